/*
 * Spoils replies on purpose, so that a program's handling of bad answers can be tried. bParse
 * turns a text into a fault with a kind, a method and a count; bMatches decides whether a frame is
 * concerned, and bApply damages it in place. Most kinds depend on the method, because each reply
 * keeps its sizes and values at different offsets. The object carries its own countdown and
 * switches itself off when that runs out, so bApply changes the fault as well as the frame.
 */
#include "families/k37/K37ReplyFaults.h"

#include "EmulatorFrame.h"

#include <cstdlib>
#include <vector>

namespace
{
struct SKindName
{
    CK37ReplyFaults::EKind eKind;
    const char* pszName;
};

// Serves both directions, text to kind and kind to text, so a new kind needs one row here, plus
// its name in the error text of bParse.
const SKindName g_aKinds[] = {
    {CK37ReplyFaults::EKind::eNone, "none"},
    {CK37ReplyFaults::EKind::eShortPayload, "short"},
    {CK37ReplyFaults::EKind::eWrongSize, "size"},
    {CK37ReplyFaults::EKind::eWrongVersion, "version"},
    {CK37ReplyFaults::EKind::eOutOfRange, "range"},
    {CK37ReplyFaults::EKind::eUnknownChannel, "channel"},
    {CK37ReplyFaults::EKind::eAckInsteadOfData, "ack"},
};

// Eleven characters hold any 32-bit value and cannot overflow strtoll. The end pointer must reach
// the terminator, so "12x" is refused, and out is written only on success.
bool bParseInt(const std::string& s, int64_t lMin, int64_t lMax, int64_t& out)
{
    if (s.empty() || s.size() > 11)
        return false;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end != '\0' || v < lMin || v > lMax)
        return false;
    out = v;
    return true;
}

void vPut(std::vector<uint8_t>& p, size_t offset, uint32_t value)
{
    vPutUInt32At(p, offset, value);
}

bool bIsAck(const CEmulatorFrame& f)
{
    return f.bIsPlainAck();
}
} // namespace

bool CK37ReplyFaults::bParseKind(const std::string& strText, EKind& eKind)
{
    for (const SKindName& k : g_aKinds)
        if (strText == k.pszName)
        {
            eKind = k.eKind;
            return true;
        }
    return false;
}

const char* CK37ReplyFaults::pszKindName(EKind eKind)
{
    for (const SKindName& k : g_aKinds)
        if (k.eKind == eKind)
            return k.pszName;
    return "?";
}

// The form is kind, method and count parted by colons, the last two optional: "size:119:2" spoils
// two replies of method 119. The result is built in a local object, so out keeps its old value
// when any part is refused.
bool CK37ReplyFaults::bParse(const std::string& strText, CK37ReplyFaults& out, std::string& strWhy)
{
    CK37ReplyFaults f;
    std::vector<std::string> parts;
    size_t start = 0;
    // Adds a part even for empty text, so parts[0] exists below and an empty text fails as an
    // unknown kind.
    for (;;)
    {
        const size_t colon = strText.find(':', start);
        parts.push_back(
            strText.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    const size_t n = parts.size();
    if (n > 3)
    {
        strWhy = "too many parts in \"" + strText + "\"";
        return false;
    }
    if (!bParseKind(parts[0], f.m_eKind))
    {
        strWhy = "unknown reply fault \"" + parts[0] + "\" (short, size, version, range, channel, ack, none)";
        return false;
    }
    int64_t v = 0;
    // An empty method keeps the default just as "any" does, so a count can be given without a
    // method, as in "short::3".
    if (n >= 2 && !parts[1].empty() && parts[1] != "any")
    {
        if (!bParseInt(parts[1], 0, 0x7FFFFFFF, v))
        {
            strWhy = "bad method \"" + parts[1] + "\"";
            return false;
        }
        f.m_lMethod = static_cast<int32_t>(v);
    }
    if (n == 3)
    {
        // A count of 0 sets no limit, since bApply counts down only from values above 0.
        if (!bParseInt(parts[2], 0, 0xFFFFFFFFll, v))
        {
            strWhy = "bad count \"" + parts[2] + "\"";
            return false;
        }
        f.m_ulCount = static_cast<uint32_t>(v);
    }
    out = f;
    return true;
}

// Plain acknowledgements never match, so they pass unspoiled and do not use up the count.
bool CK37ReplyFaults::bMatches(const CEmulatorFrame& f) const
{
    return bIsActive() && (m_lMethod == ANY || m_lMethod == f.m_lMethod) &&
           (m_lChannel == ANY || m_lChannel == f.m_lChannel) && !bIsAck(f);
}

// Returns true only if the frame was changed. A matching frame that is too short for its kind of
// damage can pass as it is, without being counted.
bool CK37ReplyFaults::bApply(CEmulatorFrame& f)
{
    if (!bMatches(f))
        return false;
    std::vector<uint8_t>& p = f.m_vecPayload;
    const bool bDevice = f.m_lChannel == -1;
    bool bChanged = false;
    switch (m_eKind)
    {
    case EKind::eNone:
        break;
    case EKind::eShortPayload:
        // A payload already at or below the kept size is left alone; resizing it could lengthen it
        // with zeros.
        if (p.size() > m_ulKeepBytes)
        {
            p.resize(m_ulKeepBytes);
            bChanged = true;
        }
        break;
    case EKind::eAckInsteadOfData:
        p.clear();
        vAppendInt32(p, EMU_ACK_VALUE);
        bChanged = true;
        break;
    case EKind::eUnknownChannel:
        // Channels run from 0 to 11, so adding 12 lands past the last one: channel 5 becomes 17.
        // Device replies use -1 and get another negative number instead.
        f.m_lChannel = bDevice ? -3 : 12 + f.m_lChannel;
        bChanged = true;
        break;
    case EKind::eWrongSize:
        if (bDevice && f.m_lMethod == 119 && p.size() >= 8)
            vPut(p, 4, 512); // the record is 256 bytes
        else if (bDevice && f.m_lMethod == 120 && p.size() >= 12)
        {
            uint32_t len = 0;
            bGetUInt32At(p.data(), p.size(), 8, len);
            // Only the stated length grows, by 100, while the payload keeps its size, so the two
            // disagree.
            vPut(p, 8, len + 100);
        }
        else if (bDevice && f.m_lMethod == 118 && p.size() >= 4)
            vPut(p, 0, 200); // more flags than the payload holds, and than any unit has
        else if (bDevice && (f.m_lMethod == 136 || f.m_lMethod == 139) && p.size() >= 16)
            vPut(p, 12, 200);
        else
            p.insert(p.end(), 16, 0xEE); // a fixed layout with bytes past its end
        bChanged = true;
        break;
    case EKind::eWrongVersion:
        if (bDevice && f.m_lMethod == 119 && p.size() >= 8 + 256)
        {
            // The record follows 8 bytes of reply head, and its version byte is at 224.
            p[8 + 224] = 0xFF;
            bChanged = true;
        }
        else if (bDevice && f.m_lMethod == 104 && p.size() >= 8 + 64)
        {
            vPut(p, 8 + 60, 0xFFFFFFFFu);
            bChanged = true;
        }
        break;
    case EKind::eOutOfRange:
        // Assumed changed; branches that find too little payload, or a method with no such damage,
        // take it back.
        bChanged = true;
        if (!bDevice)
        {
            // Channel replies: a gain beyond any range, flags and bypass bytes no unit sends, type 77.
            if (f.m_lObject == -1 && p.size() >= 74)
            {
                // The highest write is at 56 + 16 = 72, so the 74 bytes required above cover both
                // layouts.
                const size_t band = f.m_lChannel < 4 ? 14 : 56; // first filter band of the read-back
                vPut(p, 0, 0x7FFFFFFF);
                p[12] = 0xFF;
                vPut(p, band, 77);
                p[band + 16] = 9;
            }
            else if (p.size() >= 4)
                vPut(p, 0, 0x7FFFFFFF);
            else
                bChanged = false;
            break;
        }
        switch (f.m_lMethod)
        {
        case 104:
            if (p.size() >= 8 + 68)
            {
                for (size_t i = 0; i < 50; ++i) // a name without a terminator
                    p[8 + i] = 'X';
                vPut(p, 8 + 64, 44100);
            }
            else
                bChanged = false;
            break;
        case 111:
            // Touches the first word of each of four 16-byte groups, at 0, 16, 32 and 48. The OR
            // keeps the lower 30 bits of the level.
            for (size_t w = 0; w + 4 <= p.size() && w < 4 * 4 * 4; w += 16) // input levels, top bits set
            {
                uint32_t level = 0;
                bGetUInt32At(p.data(), p.size(), w, level);
                vPut(p, w, level | 0xC0000000u);
            }
            break;
        case 115:
            if (p.size() >= 4)
                vPut(p, 0, 99);
            break;
        case 118:
            // One count word and one byte per flag, so count and payload agree and only the number
            // itself is out of range.
            p.assign(4 + 101, 1);
            vPut(p, 0, 101); // 101 used flags: beyond the 100 slots of any copy
            break;
        case 119:
            if (p.size() >= 4)
                vPut(p, 0, 200);
            break;
        case 120:
            if (p.size() >= 8)
            {
                vPut(p, 0, 200);
                vPut(p, 4, 9);
            }
            break;
        case 130:
        case 131:
            if (p.size() >= 4)
                vPut(p, 0, 0xFFFFFFFFu);
            break;
        case 136:
            for (size_t o = 16; o + 4 <= p.size(); o += 4)
                vPut(p, o, 0x7FFFFFFF);
            break;
        case 139:
            for (size_t o = 16; o < p.size(); ++o)
                p[o] = 0xFF;
            break;
        default:
            bChanged = false;
            break;
        }
        break;
    }
    if (!bChanged)
        return false;
    ++m_ulApplied;
    // With a count of 2, the second spoiled reply brings it to 0 and ends the fault. The kind has
    // to be cleared at that moment, because a count of 0 left with an active kind would spoil
    // replies without limit.
    if (m_ulCount > 0 && --m_ulCount == 0)
        m_eKind = EKind::eNone;
    return true;
}
