/*
 * Converts protocol frames to and from bytes, one byte at a time by shifting, so the result does
 * not depend on the host's byte order or alignment. Encoding writes the header words and then the
 * payload, and can append several frames to one datagram. Parsing walks such a datagram from
 * header to header, using the length word to find the next one. Replies copy the request's three
 * ids, with a single int32 as payload.
 */
#include "EmulatorFrame.h"

#include <cstdio>

void vAppendUInt32(std::vector<uint8_t>& v, uint32_t value)
{
    v.push_back(static_cast<uint8_t>(value & 0xFF));
    v.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    v.push_back(static_cast<uint8_t>((value >> 16) & 0xFF));
    v.push_back(static_cast<uint8_t>((value >> 24) & 0xFF));
}

void vAppendInt32(std::vector<uint8_t>& v, int32_t value)
{
    vAppendUInt32(v, static_cast<uint32_t>(value));
}

void vPutUInt32At(std::vector<uint8_t>& v, size_t offset, uint32_t value)
{
    // A gap between the old end and the offset is filled with zeros: writing at offset 8 into an
    // empty vector makes it 12 bytes long.
    if (v.size() < offset + 4)
        v.resize(offset + 4, 0);
    for (size_t i = 0; i < 4; ++i)
        v[offset + i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
}

bool bGetUInt32At(const uint8_t* p, size_t size, size_t offset, uint32_t& value)
{
    // The offset is compared first because size - offset is unsigned and would wrap to a huge
    // number if the offset lay beyond the end.
    if (p == nullptr || offset > size || size - offset < 4)
        return false;
    value = static_cast<uint32_t>(p[offset]) | (static_cast<uint32_t>(p[offset + 1]) << 8) |
            (static_cast<uint32_t>(p[offset + 2]) << 16) | (static_cast<uint32_t>(p[offset + 3]) << 24);
    return true;
}

bool bGetInt32At(const uint8_t* p, size_t size, size_t offset, int32_t& value)
{
    uint32_t u = 0;
    if (!bGetUInt32At(p, size, offset, u))
        return false;
    value = static_cast<int32_t>(u);
    return true;
}

CEmulatorFrame::CEmulatorFrame(int32_t lChannel, int32_t lObject, int32_t lMethod,
                               std::vector<uint8_t> vecPayload)
    : m_lChannel(lChannel), m_lObject(lObject), m_lMethod(lMethod), m_vecPayload(std::move(vecPayload))
{
}

CEmulatorFrame CEmulatorFrame::cMakeAck(const CEmulatorFrame& request)
{
    return cMakeReply(request, EMU_ACK_VALUE);
}

CEmulatorFrame CEmulatorFrame::cMakeReply(const CEmulatorFrame& request, int32_t lValue)
{
    CEmulatorFrame f(request.m_lChannel, request.m_lObject, request.m_lMethod);
    vAppendInt32(f.m_vecPayload, lValue);
    return f;
}

void CEmulatorFrame::vAppendTo(std::vector<uint8_t>& datagram) const
{
    vAppendInt32(datagram, m_lChannel);
    vAppendInt32(datagram, m_lObject);
    vAppendInt32(datagram, m_lMethod);
    // The length word counts the payload alone, not the 16 header bytes; an acknowledgement
    // therefore says 4 and takes 20 bytes.
    vAppendUInt32(datagram, static_cast<uint32_t>(m_vecPayload.size()));
    datagram.insert(datagram.end(), m_vecPayload.begin(), m_vecPayload.end());
}

std::vector<uint8_t> CEmulatorFrame::vecEncode() const
{
    std::vector<uint8_t> v;
    v.reserve(EMU_HEADER_SIZE + m_vecPayload.size());
    vAppendTo(v);
    return v;
}

// Frames are appended to the vector without clearing it, and those split off before an error stay
// there even though the result is false. An empty datagram succeeds and adds nothing.
bool CEmulatorFrame::bParseDatagram(const uint8_t* p, size_t size, std::vector<CEmulatorFrame>& frames,
                                    std::string& strError)
{
    strError.clear();
    size_t pos = 0;
    while (pos < size)
    {
        const size_t rest = size - pos;
        if (rest < EMU_HEADER_SIZE)
        {
            strError = "trailing " + std::to_string(rest) + " bytes shorter than a header";
            return false;
        }
        int32_t ch = 0, ob = 0, me = 0;
        uint32_t len = 0;
        // The results need no check here: at least 16 bytes remain, so the four words lie inside
        // the buffer.
        bGetInt32At(p, size, pos, ch);
        bGetInt32At(p, size, pos + 4, ob);
        bGetInt32At(p, size, pos + 8, me);
        bGetUInt32At(p, size, pos + 12, len);
        if (len > EMU_MAX_PAYLOAD)
        {
            strError = "length word " + std::to_string(len) + " above " + std::to_string(EMU_MAX_PAYLOAD);
            return false;
        }
        // Compared by subtraction, which cannot wrap since rest is at least a header. With 30
        // bytes left, a length of 14 fits and 15 is cut short.
        if (len > rest - EMU_HEADER_SIZE)
        {
            strError = "frame of " + std::to_string(len) + " payload bytes cut short to " +
                       std::to_string(rest - EMU_HEADER_SIZE);
            return false;
        }
        CEmulatorFrame f(ch, ob, me);
        f.m_vecPayload.assign(p + pos + EMU_HEADER_SIZE, p + pos + EMU_HEADER_SIZE + len);
        frames.push_back(std::move(f));
        // Moves on by at least 16 bytes even for an empty payload, so the loop ends.
        pos += EMU_HEADER_SIZE + len;
    }
    return true;
}

bool CEmulatorFrame::bGetFirstWord(int32_t& value) const
{
    return bGetInt32At(m_vecPayload.data(), m_vecPayload.size(), 0, value);
}

bool CEmulatorFrame::bIsPlainAck() const
{
    int32_t v = 0;
    // The payload must be exactly four bytes; a longer one that starts with 2222 does not count.
    // The method id is not looked at.
    return m_vecPayload.size() == 4 && bGetFirstWord(v) && v == EMU_ACK_VALUE;
}

std::string CEmulatorFrame::strDescribe() const
{
    char buf[96];
    // The longest text is 69 characters (three 11-character numbers, a 20-digit size and the
    // labels), so it fits the buffer.
    std::snprintf(buf, sizeof buf, "ch=%d ob=%d me=%d len=%zu", m_lChannel, m_lObject, m_lMethod,
                  m_vecPayload.size());
    return buf;
}
