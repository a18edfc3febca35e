/*
 * Turns the bytes of one J9 channel frame into a batch of parameter values and matching text
 * lines, leaving the device itself untouched. pcPrepare passes the frame to pcDecode, which
 * settles acknowledgements, unknown channels and short records before vDecodeInput or
 * vDecodeOutput reads at fixed offsets. Those two rely on its length check and make none of their
 * own. Values go through vAdd, which stamps them with the device id and the frame's channel. The
 * caller tells the outcomes apart by m_bAck and m_bRead; with both false there is nothing to
 * apply.
 */
#include "devices/j9/J9ChannelFrameDecoder.h"

#include "core/ParamValue.h"
#include "devices/j9/J9Constants.h"
#include "foundation/ByteOrder.h"

namespace
{

// The offset is in bytes from p. No bounds are checked here, so the record must have been measured
// first.
int32_t lJ9Word(const uint8_t* p, uint32_t ulOffset)
{
    return lGet32(p + ulOffset);
}

// A threshold the unit reports against its model's maximum; a nonsensical word wraps instead of
// overflowing (the whole frame's check refuses the result).
int32_t lJ9Threshold(int32_t lRecord, int32_t lMax)
{
    // Added as unsigned because signed overflow is undefined in C++. With a maximum of 2200, a
    // reported -500 becomes 1700.
    return static_cast<int32_t>(static_cast<uint32_t>(lRecord) + static_cast<uint32_t>(lMax));
}

} // namespace

CJ9ChannelFrameDecoder::CJ9ChannelFrameDecoder(int32_t lDeviceId, uint32_t ulInputs, uint32_t ulChannels,
                                               int32_t nMaxLimiter, int32_t nMaxCompressor)
    : CChannelFrameDecoder(J9_MAX_CHANNELS), m_lDeviceId(lDeviceId), m_ulInputs(ulInputs),
      m_ulChannels(ulChannels), m_nMaxLimiter(nMaxLimiter), m_nMaxCompressor(nMaxCompressor)
{
}

std::unique_ptr<CPreparedChannelFrame> CJ9ChannelFrameDecoder::pcPrepare(const CFrameView& cFrame) const
{
    return pcDecode(cFrame);
}

std::unique_ptr<CJ9ChannelFrameDecoder::CFrame>
CJ9ChannelFrameDecoder::pcDecode(const CFrameView& cView) const
{
    auto pcFrame = std::make_unique<CFrame>();
    pcFrame->vSetFrame(cView);
    CFrame& f = *pcFrame;
    // Set before any decoding, since vAdd takes the channel of its references from here.
    f.m_lChannel = cView.lChannel;
    const uint8_t* p = cView.pchPayload;
    // A null payload counts as zero bytes, so it fails the tests below without being read.
    const uint32_t ulLength = p ? cView.ulLength : 0;
    // Recognised by exact length and word whatever the channel, so this comes before the range
    // check.
    if (ulLength == 4 && lGet32(p) == int32_t(J9_ACK_WORD))
    {
        f.m_cLines << "J9 Channel " << cView.lChannel << " Message Object " << cView.lObject << " ACKed\n";
        f.m_bAck = true;
        return pcFrame;
    }
    // A channel the model does not have, -1 included, gives a frame with no flag set and no line.
    if (cView.lChannel < 0 || uint32_t(cView.lChannel) >= m_ulChannels)
        return pcFrame;
    const bool bInput = uint32_t(cView.lChannel) < m_ulInputs;
    // With two inputs an output record needs 176 + 32 + 149 = 357 bytes, an input record 264.
    // Longer records pass, and their extra bytes are ignored.
    const uint32_t ulNeeded = bInput ? INPUT_RECORD_SIZE : ulOutputRecordSize(m_ulInputs);
    if (ulLength < ulNeeded)
    {
        f.m_cLines << "J9 channel " << cView.lChannel << " read refused: " << ulLength << " bytes of "
                   << ulNeeded << "\n";
        return pcFrame;
    }
    f.m_cLines << "CJ9Device::bHandleChannelMessage channel = " << cView.lChannel << "\n";
    // Enough for a two-input unit without growing: an output gives 4 + 2*3 + 8*6 + 2*4 + 7 + 2 =
    // 75 values, an input 42.
    f.m_cBatch.vReserve(80);
    if (bInput)
        vDecodeInput(f, p);
    else
        vDecodeOutput(f, p);
    // Set last, so a refused record never looks like a read.
    f.m_bRead = true;
    return pcFrame;
}

void CJ9ChannelFrameDecoder::vAdd(CFrame& f, int32_t lObject, int32_t lMethod, int32_t lEx1, int32_t lEx2,
                                  int32_t lKind, int32_t lValue) const
{
    f.m_cBatch.vAdd(ParamRef{m_lDeviceId, f.m_lChannel, lObject, lMethod, lEx1, lEx2}, lKind, lValue);
}

// Byte layout: gain at 0, flags at 12, six 20-byte bands from 16, high-pass at 136, compressor at
// 148, delay at 260. Bytes 168 to 259 are not read.
void CJ9ChannelFrameDecoder::vDecodeInput(CFrame& f, const uint8_t* p) const
{
    const int32_t lGain = lJ9Word(p, 0);
    const uint8_t ucFlags = p[12];
    f.m_cLines << "Gain = " << CHundredths{lGain} << ", mute = " << int32_t(ucFlags) << "\n";
    vAdd(f, 0, 0, 0, 0, PVT_LEVEL, lGain);
    // Two switches share the flag byte: bit 0 goes to method 1 and bit 1 to method 2, so a byte of
    // 3 sets both. The printed line shows the raw byte.
    vAdd(f, 0, 1, 0, 0, PVT_ONOFF, ucFlags & 1);
    vAdd(f, 0, 2, 0, 0, PVT_ONOFF, (ucFlags >> 1) & 1);
    for (int32_t b = 0; b < int32_t(J9_INPUT_PEQ_BANDS); ++b)
    {
        const uint8_t* q = p + 16 + 20 * b;
        f.m_cLines << "Filter " << b << " : Type=" << lJ9Word(q, 0) << ", Freq=" << CHundredths{lJ9Word(q, 4)}
                   << ", Gain=" << CHundredths{lJ9Word(q, 8)} << ", Q=" << CHundredths{lJ9Word(q, 12)}
                   << ", bypass=" << int32_t(q[16]) << "\n";
        vAdd(f, 3, 4, b, 0, PVT_INTEGER, lJ9Word(q, 0));
        vAdd(f, 3, 2, b, 0, PVT_FREQUENCY, lJ9Word(q, 4));
        vAdd(f, 3, 1, b, 0, PVT_LEVEL, lJ9Word(q, 8));
        vAdd(f, 3, 3, b, 0, PVT_Q, lJ9Word(q, 12));
        vAdd(f, 3, 5, b, 0, PVT_ONOFF, q[16]);
    }
    const uint8_t* h = p + 136;
    f.m_cLines << "HPF : Type=" << lJ9Word(h, 0) << ", Freq=" << CHundredths{lJ9Word(h, 4)}
               << "Hz, Bypass=" << int32_t(h[8]) << "\n";
    // The high-pass is addressed as one more band of object 3, behind the six above, with only
    // type, frequency and bypass reported.
    vAdd(f, 3, 4, int32_t(J9_INPUT_HPF_BAND), 0, PVT_INTEGER, lJ9Word(h, 0));
    vAdd(f, 3, 2, int32_t(J9_INPUT_HPF_BAND), 0, PVT_FREQUENCY, lJ9Word(h, 4));
    vAdd(f, 3, 5, int32_t(J9_INPUT_HPF_BAND), 0, PVT_ONOFF, h[8]);
    const uint8_t* c = p + 148;
    f.m_cLines << "Compressor : Threshold=" << CHundredths{lJ9Word(c, 0)}
               << "dB, Attack=" << CThousandths{lJ9Word(c, 4)}
               << "ms, Release=" << CThousandths{lJ9Word(c, 8)}
               << "ms, Soft Knee=" << CHundredths{lJ9Word(c, 12)} << "dB, Ratio=" << lJ9Word(c, 16) << "\n";
    // The printed threshold is the unit's own figure; the batch gets it with the model's maximum
    // added.
    vAdd(f, 5, 0, 0, 0, PVT_LEVEL, lJ9Threshold(lJ9Word(c, 0), m_nMaxCompressor));
    vAdd(f, 5, 2, 0, 0, PVT_TIME, lJ9Word(c, 4));
    vAdd(f, 5, 3, 0, 0, PVT_TIME, lJ9Word(c, 8));
    vAdd(f, 5, 4, 0, 0, PVT_LEVEL, lJ9Word(c, 12));
    vAdd(f, 5, 1, 0, 0, PVT_PLAIN, lJ9Word(c, 16));
    f.m_cLines << "Delay = " << CThousandths{lJ9Word(p, 260)} << "ms\n";
    vAdd(f, 2, 0, 0, 0, PVT_DELAY, lJ9Word(p, 260));
}

// Offsets after the 16-byte head move with the input count, because one 16-byte matrix entry per
// input comes first. With two inputs the bands start at 48, H is 208, the limiter sits at 320 and
// the delay at 348.
void CJ9ChannelFrameDecoder::vDecodeOutput(CFrame& f, const uint8_t* p) const
{
    const int32_t lGain = lJ9Word(p, 0);
    f.m_cLines << "Gain = " << CHundredths{lGain} << ", mute = " << int32_t(p[12])
               << ", lock = " << int32_t(p[13]) << "\n";
    vAdd(f, 0, 6, 0, 0, PVT_INTEGER, p[13]);
    vAdd(f, 0, 0, 0, 0, PVT_LEVEL, lGain);
    vAdd(f, 0, 1, 0, 0, PVT_ONOFF, p[12] & 1);
    vAdd(f, 0, 2, 0, 0, PVT_ONOFF, (p[12] >> 1) & 1);
    for (uint32_t k = 0; k < m_ulInputs; ++k)
    {
        const uint8_t* m = p + 16 + 16 * k;
        const int32_t lInput = int32_t(k);
        f.m_cLines << "Matrix ch" << lInput << " = " << CHundredths{lJ9Word(m, 0)}
                   << ", mute = " << int32_t(m[12]) << ", lock = " << int32_t(m[13]) << "\n";
        // A cross-point is named by the device id and the input index, the output being the
        // frame's own channel. Its mute takes any nonzero byte as on, unlike the channel's mute,
        // where bit 0 decides.
        vAdd(f, 1, 6, m_lDeviceId, lInput, PVT_INTEGER, m[13]);
        vAdd(f, 1, 0, m_lDeviceId, lInput, PVT_LEVEL, lJ9Word(m, 0));
        vAdd(f, 1, 1, m_lDeviceId, lInput, PVT_ONOFF, m[12] != 0 ? 1 : 0);
    }
    const uint32_t ulBands = 16 + 16 * m_ulInputs;
    for (int32_t b = 0; b < int32_t(J9_OUTPUT_PEQ_BANDS); ++b)
    {
        const uint8_t* q = p + ulBands + 20 * b;
        f.m_cLines << "Filter " << b << " : Type=" << lJ9Word(q, 0) << ", Freq=" << CHundredths{lJ9Word(q, 4)}
                   << ", Gain=" << CHundredths{lJ9Word(q, 8)} << ", Q=" << CHundredths{lJ9Word(q, 12)}
                   << ", bypass=" << int32_t(q[16]) << ", lock=" << int32_t(q[17]) << "\n";
        vAdd(f, 3, 6, b, 0, PVT_INTEGER, q[17]);
        vAdd(f, 3, 4, b, 0, PVT_INTEGER, lJ9Word(q, 0));
        vAdd(f, 3, 2, b, 0, PVT_FREQUENCY, lJ9Word(q, 4));
        vAdd(f, 3, 1, b, 0, PVT_LEVEL, lJ9Word(q, 8));
        vAdd(f, 3, 3, b, 0, PVT_Q, lJ9Word(q, 12));
        vAdd(f, 3, 5, b, 0, PVT_ONOFF, q[16]);
    }
    const uint32_t H = 176 + 16 * m_ulInputs;
    for (const int32_t lBand : {int32_t(J9_OUTPUT_HPF_BAND), int32_t(J9_OUTPUT_LPF_BAND)})
    {
        // The high-pass takes the 12 bytes at H and the low-pass the next 12. The bytes from H +
        // 24 up to the limiter at H + 112 are not read.
        const uint8_t* x = p + H + (lBand == int32_t(J9_OUTPUT_HPF_BAND) ? 0 : 12);
        f.m_cLines << (lBand == int32_t(J9_OUTPUT_HPF_BAND) ? "HPF" : "LPF") << " : Type=" << lJ9Word(x, 0)
                   << ", Freq=" << CHundredths{lJ9Word(x, 4)} << "Hz, Bypass=" << int32_t(x[8])
                   << ", Lock=" << int32_t(x[9]) << "\n";
        vAdd(f, 3, 6, lBand, 0, PVT_INTEGER, x[9]);
        vAdd(f, 3, 4, lBand, 0, PVT_INTEGER, lJ9Word(x, 0));
        vAdd(f, 3, 2, lBand, 0, PVT_FREQUENCY, lJ9Word(x, 4));
        vAdd(f, 3, 5, lBand, 0, PVT_ONOFF, x[8]);
    }
    const uint8_t* l = p + H + 112;
    f.m_cLines << "Limiter : Threshold=" << CHundredths{lJ9Word(l, 0)}
               << "dB, Attack=" << CThousandths{lJ9Word(l, 4)}
               << "ms, Release=" << CThousandths{lJ9Word(l, 8)}
               << "ms, ClipThreshold=" << CHundredths{lJ9Word(l, 12)}
               << "dB, ClipRelease=" << CThousandths{lJ9Word(l, 16)} << "ms, Auto=" << lJ9Word(l, 20)
               << ", Lock=" << int32_t(l[24]) << "\n";
    vAdd(f, 4, 7, 0, 0, PVT_INTEGER, l[24]);
    vAdd(f, 4, 5, 0, 0, PVT_ONOFF, lJ9Word(l, 20));
    // Only this threshold is offset; the clip threshold goes in as reported. With a maximum of
    // 1200, -300 becomes 900.
    vAdd(f, 4, 0, 0, 0, PVT_LEVEL, lJ9Threshold(lJ9Word(l, 0), m_nMaxLimiter));
    vAdd(f, 4, 1, 0, 0, PVT_TIME, lJ9Word(l, 4));
    vAdd(f, 4, 2, 0, 0, PVT_INTEGER, lJ9Word(l, 8));
    vAdd(f, 4, 3, 0, 0, PVT_LEVEL, lJ9Word(l, 12));
    vAdd(f, 4, 4, 0, 0, PVT_INTEGER, lJ9Word(l, 16));
    f.m_cLines << "Delay = " << CThousandths{lJ9Word(p, H + 140)} << "ms, Lock=" << int32_t(p[H + 148])
               << "\n";
    // H + 148 is the last byte of the record, which is why ulOutputRecordSize ends in 149.
    vAdd(f, 2, 2, 0, 0, PVT_INTEGER, p[H + 148]);
    vAdd(f, 2, 0, 0, 0, PVT_DELAY, lJ9Word(p, H + 140));
}
