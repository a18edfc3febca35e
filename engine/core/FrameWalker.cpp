/*
 * Steps through a datagram one frame at a time: each call checks the header at the current offset,
 * fills a view that points into the caller's bytes, and moves the offset past the payload. The
 * first failed check records its reason and ends the walk for good. The caller's buffer must
 * outlive both the walker and the views it fills.
 */
#include "core/FrameWalker.h"

#include "core/CommsMessage.h"

// Null data counts as an empty datagram, so the first bNext ends with eEndOfData.
CFrameWalker::CFrameWalker(const uint8_t* pchData, size_t nLength, uint32_t ulMaxChannels)
    : m_pchData(pchData), m_nLength(pchData ? nLength : 0), m_ulMaxChannels(ulMaxChannels)
{
}

int32_t CFrameWalker::lReadInt32(const uint8_t* p)
{
    const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(u);
}

bool CFrameWalker::bIsValidChannel(int32_t lChannel, uint32_t ulMaxChannels)
{
    if (lChannel == -1 || lChannel == -2 || lChannel == -5)
        return true;
    return lChannel >= 0 && static_cast<uint32_t>(lChannel) < ulMaxChannels;
}

bool CFrameWalker::bNext(CFrameView& out)
{
    if (m_eEnd != eNotEnded)
        return false;
    const size_t nLeft = m_nLength - m_nOffset;
    if (nLeft == 0)
    {
        m_eEnd = eEndOfData;
        return false;
    }
    if (nLeft < COMMS_HEADER_SIZE)
    {
        m_eEnd = eCutShort;
        return false;
    }
    const uint8_t* p = m_pchData + m_nOffset;
    const int32_t lChannel = lReadInt32(p);
    const uint32_t ulLength = static_cast<uint32_t>(lReadInt32(p + 12));
    if (!bIsValidChannel(lChannel, m_ulMaxChannels))
    {
        m_eEnd = eBadChannel;
        return false;
    }
    if (ulLength > COMMS_MAX_FRAME_PAYLOAD)
    {
        m_eEnd = eTooLong;
        return false;
    }
    // At least a header is left here, so the subtraction cannot wrap. With 20 bytes left, a length
    // of 4 fits and 5 is cut short.
    if (ulLength > nLeft - COMMS_HEADER_SIZE)
    {
        m_eEnd = eCutShort;
        return false;
    }
    out.lChannel = lChannel;
    out.lObject = lReadInt32(p + 4);
    out.lMethod = lReadInt32(p + 8);
    out.ulLength = ulLength;
    out.pchPayload = p + COMMS_HEADER_SIZE;
    m_nOffset += COMMS_HEADER_SIZE + ulLength;
    return true;
}
