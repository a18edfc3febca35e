#pragma once
// Splits one received datagram into device frames. Pure: reads only the bytes it is given and keeps
// nothing between datagrams.
//
// A datagram holds frames laid back to back, each a 16-byte header (little-endian int32 channel,
// object, method, uint32 payload length) and its payload. The walk stops at the first frame whose
// channel is not -1, -2 or -5 and not a channel index below the device's channel bound, or whose
// length is over 4096; a frame that does not fit in the rest of the datagram, and any trailing piece
// shorter than a header, is dropped.

#include <cstddef>
#include <cstdint>

// One frame inside the datagram; the payload points into the walked bytes.
struct CFrameView
{
    int32_t lChannel = 0;
    int32_t lObject = 0;
    int32_t lMethod = 0;
    uint32_t ulLength = 0;
    const uint8_t* pchPayload = nullptr;
};

class CFrameWalker
{
public:
    // Why the walk ended.
    enum EEnd
    {
        eNotEnded = 0,
        eEndOfData,  // every byte belonged to a whole frame
        eBadChannel, // a frame on a channel the device does not accept
        eTooLong,    // a frame longer than the largest payload
        eCutShort,   // a frame or header cut off by the end of the datagram
    };

    CFrameWalker(const uint8_t* pchData, size_t nLength, uint32_t ulMaxChannels);

    // The next whole frame; false when the walk has ended (see eGetEnd).
    bool bNext(CFrameView& out);
    EEnd eGetEnd() const { return m_eEnd; }
    // Bytes consumed by the frames handed out so far.
    size_t nGetOffset() const { return m_nOffset; }

    // -1 device, -2 module and -5 peer messages, or a channel index below the bound.
    static bool bIsValidChannel(int32_t lChannel, uint32_t ulMaxChannels);
    static int32_t lReadInt32(const uint8_t* p);

private:
    const uint8_t* m_pchData;
    size_t m_nLength;
    size_t m_nOffset = 0;
    uint32_t m_ulMaxChannels;
    EEnd m_eEnd = eNotEnded;
};
