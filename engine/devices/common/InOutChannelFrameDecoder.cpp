/*
 * Turns the raw bytes of one channel frame into a batch of parameter values and the diagnostic
 * lines that go with them. pcDecode sorts out acknowledgements and foreign channels first, then
 * picks a decoder by the frame's object and, for whole records and limiters, by whether the
 * channel is an input or an output. The decoders check the length, read fields at fixed offsets or
 * at those of the family's layout, and pass values through vAdd, which files them under the
 * frame's channel. The decoder's own members stay constant; results gather in a fresh CFrame,
 * whose flags tell the caller what was recognised.
 */
#include "devices/common/InOutChannelFrameDecoder.h"

#include "core/CommsMessage.h"
#include "foundation/ByteOrder.h"
#include "model/FilterObj.h"
#include "model/GainObj.h"
#include "model/LimiterObj.h"

#include <utility>

namespace
{
// Objects of a channel reference.
constexpr int32_t INOUT_OBJ_CHANNEL = -1;
constexpr int32_t INOUT_OBJ_GAIN = 0;
// Matrix, compressor and dynamic EQ values come out of whole records here; pcDecode has no case
// for a single report of them.
constexpr int32_t INOUT_OBJ_MATRIX = 1;
constexpr int32_t INOUT_OBJ_DELAY = 2;
constexpr int32_t INOUT_OBJ_FILTER = 3;
constexpr int32_t INOUT_OBJ_LIMITER = 4;
constexpr int32_t INOUT_OBJ_COMPRESSOR = 5;
constexpr int32_t INOUT_OBJ_DEQ = 6;
// Record parts of the same size in every family.
constexpr uint32_t INOUT_COMPRESSOR_AT = 16;
// Band b starts at 40 + 44 * b, so band 1 lies at 84.
constexpr uint32_t INOUT_DEQ_AT = 40;
constexpr uint32_t INOUT_DEQ_BAND_SIZE = 44;
// Four int32 values, then the bypass byte at 16 and, on outputs, the lock byte at 17; bytes 18 and
// 19 are not read.
constexpr uint32_t INOUT_BAND_SIZE = 20;
// The gain is at 0 and the mute byte at 12; the bytes between are not read.
constexpr uint32_t INOUT_CROSSPOINT_SIZE = 16;
} // namespace

// The layout is copied by value, but its pszFamily is a bare pointer, so that text must outlive
// the decoder.
CInOutChannelFrameDecoder::CInOutChannelFrameDecoder(const Layout& cLayout, int32_t lDeviceId,
                                                     uint32_t ulInputs, uint32_t ulChannels,
                                                     uint32_t ulMaxChannels)
    : CChannelFrameDecoder(ulMaxChannels), m_cLayout(cLayout), m_lDeviceId(lDeviceId), m_ulInputs(ulInputs),
      m_ulChannels(ulChannels)
{
}

int32_t CInOutChannelFrameDecoder::lRaised(const uint8_t* p, int32_t lHeadroom)
{
    // The addition is unsigned because signed overflow is undefined in C++. A reported -1200 with
    // a headroom of 2200 becomes 1000, that is -12 dB becomes 10 dB.
    return static_cast<int32_t>(ulGet32(p) + static_cast<uint32_t>(lHeadroom));
}

int32_t CInOutChannelFrameDecoder::lLimiterHeadroom(int32_t lChannel) const
{
    // 64-bit arithmetic lets an input channel come out negative instead of wrapping to a large
    // output number. With 4 inputs and 2 low-headroom outputs, channels 4 and 5 get lLowHeadroom,
    // while channel 6 and input 3 (output -1) get lHeadroom.
    const int64_t llOutput = int64_t(lChannel) - int64_t(m_ulInputs);
    return llOutput >= 0 && llOutput < int64_t(m_cLayout.ulLowHeadroomOutputs) ? m_cLayout.lLowHeadroom
                                                                               : m_cLayout.lHeadroom;
}

std::unique_ptr<CPreparedChannelFrame> CInOutChannelFrameDecoder::pcPrepare(const CFrameView& cFrame) const
{
    return pcDecode(cFrame);
}

void CInOutChannelFrameDecoder::vAdd(CFrame& f, int32_t lObject, int32_t lMethod, int32_t lExData1,
                                     int32_t lKind, int32_t lValue, int32_t lExData2) const
{
    // The channel comes from the frame, so m_lChannel has to be set before the first value is
    // added.
    f.m_cBatch.vAdd(ParamRef{m_lDeviceId, f.m_lChannel, lObject, lMethod, lExData1, lExData2}, lKind, lValue);
}

std::unique_ptr<CInOutChannelFrameDecoder::CFrame>
CInOutChannelFrameDecoder::pcDecode(const CFrameView& cFrame) const
{
    // A frame is returned even when nothing could be decoded; the caller tells the outcomes apart
    // by m_bAck, m_bChannel and m_bRecord.
    auto f = std::make_unique<CFrame>();
    f->vSetFrame(cFrame);
    f->m_lChannel = cFrame.lChannel;
    f->m_lObject = cFrame.lObject;
    const uint8_t* p = cFrame.pchPayload;
    // A null payload counts as length 0, so the length checks of the single reports refuse it
    // before reading.
    const uint32_t n = p ? cFrame.ulLength : 0;
    // This test must come before the object switch: a delay report is also 4 bytes long, and the
    // acknowledgement value would otherwise be taken for a delay. It also precedes the channel
    // check, so an acknowledgement counts whatever its channel.
    if (n == 4 && lGet32(p) == DEVICE_ACK_VALUE)
    {
        f->m_cLines << m_cLayout.pszFamily << " Channel " << cFrame.lChannel << " Message Object "
                    << cFrame.lObject << " ACKed\n";
        f->m_bAck = true;
        return f;
    }
    // Only the unit's own channels; anything else is no reply and applies nothing.
    if (cFrame.lChannel < 0 || static_cast<uint32_t>(cFrame.lChannel) >= m_ulChannels)
        return f;
    const bool bInput = static_cast<uint32_t>(cFrame.lChannel) < m_ulInputs;
    bool bDecoded = false;
    // Only the whole-channel object also looks at the method; the other cases go by the object
    // alone.
    switch (cFrame.lObject)
    {
    case INOUT_OBJ_CHANNEL:
        if (cFrame.lMethod == RECORD_METHOD)
        {
            f->m_cLines << "C" << m_cLayout.pszFamily
                        << "Device::bHandleChannelMessage channel = " << cFrame.lChannel << "\n";
            bDecoded = bInput ? bDecodeInputRecord(*f, p, n) : bDecodeOutputRecord(*f, p, n);
            // Set from the result, so a record that is too short is not counted as a loaded
            // section.
            f->m_bRecord = bDecoded;
        }
        break;
    case INOUT_OBJ_GAIN:
        bDecoded = bDecodeGain(*f, p, n);
        break;
    case INOUT_OBJ_DELAY:
        bDecoded = bDecodeDelay(*f, p, n);
        break;
    case INOUT_OBJ_FILTER:
        bDecoded = bDecodeFilter(*f, p, n);
        break;
    case INOUT_OBJ_LIMITER:
        // Limiters belong to outputs; the same object on an input channel is refused without
        // reading the payload.
        bDecoded = !bInput && bDecodeLimiter(*f, p, n);
        break;
    default:
        break;
    }
    // A refused frame must carry no values. Its lines are kept, so a short record still shows the
    // line with its channel.
    if (!bDecoded)
        f->m_cBatch.vClear();
    f->m_bChannel = bDecoded;
    return f;
}

// ---- Records ---------------------------------------------------------------------------------------------

void CInOutChannelFrameDecoder::vAddBand(CFrame& f, int32_t lBand, const uint8_t* p, bool bLock) const
{
    // The caller decides whether byte 17 is a lock: output records pass true, input records false,
    // and then the byte is ignored.
    if (bLock)
        vAdd(f, INOUT_OBJ_FILTER, CFilterObj::LOCK, lBand, PVT_INTEGER, p[17]);
    vAdd(f, INOUT_OBJ_FILTER, CFilterObj::TYPE, lBand, PVT_INTEGER, lGet32(p));
    vAdd(f, INOUT_OBJ_FILTER, CFilterObj::FREQUENCY, lBand, PVT_FREQUENCY, lGet32(p + 4));
    vAdd(f, INOUT_OBJ_FILTER, CFilterObj::GAIN, lBand, PVT_LEVEL, lGet32(p + 8));
    vAdd(f, INOUT_OBJ_FILTER, CFilterObj::Q, lBand, PVT_Q, lGet32(p + 12));
    vAdd(f, INOUT_OBJ_FILTER, CFilterObj::BYPASS, lBand, PVT_ONOFF, p[16]);
    f.m_cLines << "Filter " << lBand << " : Type=" << lGet32(p) << ", Freq=" << CHundredths{lGet32(p + 4)}
               << ", Gain=" << CHundredths{lGet32(p + 8)} << ", Q=" << CHundredths{lGet32(p + 12)}
               << ", bypass=" << int32_t(p[16]);
    if (bLock)
        f.m_cLines << ", lock=" << int32_t(p[17]);
    f.m_cLines << "\n";
}

void CInOutChannelFrameDecoder::vAddPass(CFrame& f, int32_t lBand, const uint8_t* p, bool bLock) const
{
    // Type at 0, frequency at 4, bypass at 8 and lock at 9; a pass filter has no gain or Q. No
    // line is written here, because the callers know whether it is the high-pass or the low-pass.
    if (bLock)
        vAdd(f, INOUT_OBJ_FILTER, CFilterObj::LOCK, lBand, PVT_INTEGER, p[9]);
    vAdd(f, INOUT_OBJ_FILTER, CFilterObj::TYPE, lBand, PVT_INTEGER, lGet32(p));
    vAdd(f, INOUT_OBJ_FILTER, CFilterObj::FREQUENCY, lBand, PVT_FREQUENCY, lGet32(p + 4));
    vAdd(f, INOUT_OBJ_FILTER, CFilterObj::BYPASS, lBand, PVT_ONOFF, p[8]);
}

bool CInOutChannelFrameDecoder::bDecodeInputRecord(CFrame& f, const uint8_t* p, uint32_t n) const
{
    const Layout& L = m_cLayout;
    // This one check covers all the reads below, vDecodeInputExtra's included, so every offset in
    // the layout must lie within ulInputRecordSize. A longer record is accepted and its extra
    // bytes are ignored.
    if (n < L.ulInputRecordSize)
        return false;
    f.m_cBatch.vReserve(120);
    const int32_t lGain = lGet32(p);
    vAdd(f, INOUT_OBJ_GAIN, CGainObj::GAIN, 0, PVT_LEVEL, lGain);
    // The two flags share byte 12: a value of 2 gives FLAG_BIT0 = 0 and FLAG_BIT1 = 1.
    vAdd(f, INOUT_OBJ_GAIN, CGainObj::FLAG_BIT0, 0, PVT_ONOFF, p[12] & 1);
    vAdd(f, INOUT_OBJ_GAIN, CGainObj::FLAG_BIT1, 0, PVT_ONOFF, (p[12] >> 1) & 1);
    f.m_cLines << "Gain = " << CHundredths{lGain} << ", mute = " << int32_t(p[12] & 1) << "\n";
    // Compressor: threshold, attack, release, knee, ratio.
    vAdd(f, INOUT_OBJ_COMPRESSOR, 0, 0, PVT_LEVEL, lRaised(p + INOUT_COMPRESSOR_AT, L.lHeadroom));
    vAdd(f, INOUT_OBJ_COMPRESSOR, 2, 0, PVT_TIME, lGet32(p + 20));
    vAdd(f, INOUT_OBJ_COMPRESSOR, 3, 0, PVT_TIME, lGet32(p + 24));
    vAdd(f, INOUT_OBJ_COMPRESSOR, 4, 0, PVT_LEVEL, lGet32(p + 28));
    // The method numbers do not follow the byte order: the ratio is method 1 but lies last, at 32.
    // It is passed on unscaled.
    vAdd(f, INOUT_OBJ_COMPRESSOR, 1, 0, PVT_PLAIN, lGet32(p + 32));
    f.m_cLines << "Compressor : Threshold=" << CHundredths{lRaised(p + INOUT_COMPRESSOR_AT, L.lHeadroom)}
               << "dB, Attack=" << CThousandths{lGet32(p + 20)}
               << "ms, Release=" << CThousandths{lGet32(p + 24)}
               << "ms, Soft Knee=" << CHundredths{lGet32(p + 28)} << "dB, Ratio=" << lGet32(p + 32) << "\n";
    for (int32_t b = 0; b < int32_t(L.ulDEQBands); ++b)
    {
        const uint8_t* q = p + INOUT_DEQ_AT + INOUT_DEQ_BAND_SIZE * uint32_t(b);
        vAdd(f, INOUT_OBJ_DEQ, 4, b, PVT_INTEGER, lGet32(q));
        vAdd(f, INOUT_OBJ_DEQ, 2, b, PVT_FREQUENCY, lGet32(q + 4));
        vAdd(f, INOUT_OBJ_DEQ, 1, b, PVT_LEVEL, lGet32(q + 8));
        vAdd(f, INOUT_OBJ_DEQ, 3, b, PVT_Q, lGet32(q + 12));
        vAdd(f, INOUT_OBJ_DEQ, 11, b, PVT_ONOFF, q[16]);
        // From here to method 6 the fields have the same order and value kinds as the compressor's
        // five, and the threshold is raised by the same headroom.
        vAdd(f, INOUT_OBJ_DEQ, 5, b, PVT_LEVEL, lRaised(q + 20, L.lHeadroom));
        vAdd(f, INOUT_OBJ_DEQ, 7, b, PVT_TIME, lGet32(q + 24));
        vAdd(f, INOUT_OBJ_DEQ, 8, b, PVT_TIME, lGet32(q + 28));
        vAdd(f, INOUT_OBJ_DEQ, 9, b, PVT_LEVEL, lGet32(q + 32));
        vAdd(f, INOUT_OBJ_DEQ, 6, b, PVT_PLAIN, lGet32(q + 36));
        // One word carries two settings: the low byte goes to method 10 and the top four bits to
        // method 12, while bits 8 to 27 are dropped. The top bits are not shifted down: 0x20000003
        // gives 3 and 0x20000000.
        const uint32_t ulMode = ulGet32(q + 40);
        vAdd(f, INOUT_OBJ_DEQ, 10, b, PVT_INTEGER, int32_t(ulMode & 0xFFu));
        vAdd(f, INOUT_OBJ_DEQ, 12, b, PVT_INTEGER, int32_t(ulMode & 0xF0000000u));
        f.m_cLines << "DEQ " << b << " : Type=" << lGet32(q) << ", Freq=" << CHundredths{lGet32(q + 4)}
                   << ", Gain=" << CHundredths{lGet32(q + 8)} << ", Q=" << CHundredths{lGet32(q + 12)}
                   << ", bypass=" << int32_t(q[16]) << "\n";
    }
    for (int32_t b = 0; b < int32_t(L.ulInputBands); ++b)
        vAddBand(f, b, p + L.ulInPEQAt + INOUT_BAND_SIZE * uint32_t(b), false);
    // The high-pass is numbered after the last PEQ band: with 8 bands it is band 8, the same index
    // bDecodeFilter expects in a single report.
    vAddPass(f, int32_t(L.ulInputBands), p + L.ulInHPFAt, false);
    f.m_cLines << "HPF : Type=" << lGet32(p + L.ulInHPFAt)
               << ", Freq=" << CHundredths{lGet32(p + L.ulInHPFAt + 4)}
               << "Hz, Bypass=" << int32_t(p[L.ulInHPFAt + 8]) << "\n";
    vDecodeInputExtra(f, p);
    vAdd(f, INOUT_OBJ_DELAY, 0, 0, PVT_DELAY, lGet32(p + L.ulInDelayAt));
    f.m_cLines << "Delay = " << CThousandths{lGet32(p + L.ulInDelayAt)} << "ms\n";
    return true;
}

bool CInOutChannelFrameDecoder::bDecodeOutputRecord(CFrame& f, const uint8_t* p, uint32_t n) const
{
    const Layout& L = m_cLayout;
    // As with inputs, this check stands for all the reads below, so the output offsets, the matrix
    // cross-points and the delay lock must lie within ulOutputRecordSize.
    if (n < L.ulOutputRecordSize)
        return false;
    f.m_cBatch.vReserve(140);
    // The bands start at byte 0. With the default 16 bands of 20 bytes they end at 320, where the
    // default high-pass begins; changing the band count means checking the offsets after it.
    for (int32_t b = 0; b < int32_t(L.ulOutputBands); ++b)
        vAddBand(f, b, p + INOUT_BAND_SIZE * uint32_t(b), true);
    // With 16 bands the high-pass is band 16 and the low-pass band 17.
    vAddPass(f, int32_t(L.ulOutputBands), p + L.ulOutHPFAt, true);
    vAddPass(f, int32_t(L.ulOutputBands) + 1, p + L.ulOutLPFAt, true);
    for (const auto& [pszPass, ulAt] : {std::pair{"HPF", L.ulOutHPFAt}, std::pair{"LPF", L.ulOutLPFAt}})
        f.m_cLines << pszPass << " : Type=" << lGet32(p + ulAt)
                   << ", Freq=" << CHundredths{lGet32(p + ulAt + 4)} << "Hz, Bypass=" << int32_t(p[ulAt + 8])
                   << ", Lock=" << CHex{p[ulAt + 9]} << "\n";
    // A block of 16 bytes: gain at 0, flags at 12, lock at 13.
    const uint8_t* g = p + L.ulOutGainAt;
    vAdd(f, INOUT_OBJ_GAIN, CGainObj::LOCK, 0, PVT_INTEGER, g[13]);
    vAdd(f, INOUT_OBJ_GAIN, CGainObj::GAIN, 0, PVT_LEVEL, lGet32(g));
    vAdd(f, INOUT_OBJ_GAIN, CGainObj::FLAG_BIT0, 0, PVT_ONOFF, g[12] & 1);
    vAdd(f, INOUT_OBJ_GAIN, CGainObj::FLAG_BIT1, 0, PVT_ONOFF, (g[12] >> 1) & 1);
    // The line prints the whole flags byte, so both bits set shows as 3, while the batch gets them
    // as two separate values.
    f.m_cLines << "Gain = " << CHundredths{lGet32(g)} << ", Mute = " << int32_t(g[12])
               << ", Lock=" << int32_t(g[13]) << "\n";
    // The first 24 bytes are laid out as in a single limiter report; the lock byte at 24 is found
    // only in the record.
    const uint8_t* l = p + L.ulOutLimiterAt;
    vAdd(f, INOUT_OBJ_LIMITER, 7, 0, PVT_INTEGER, l[24]);
    vAdd(f, INOUT_OBJ_LIMITER, CLimiterObj::AUTOMATIC, 0, PVT_ONOFF, lGet32(l + 20));
    vAdd(f, INOUT_OBJ_LIMITER, CLimiterObj::THRESHOLD, 0, PVT_LEVEL,
         lRaised(l, lLimiterHeadroom(f.m_lChannel)));
    vAdd(f, INOUT_OBJ_LIMITER, 1, 0, PVT_TIME, lGet32(l + 4));
    vAdd(f, INOUT_OBJ_LIMITER, 2, 0, PVT_INTEGER, lGet32(l + 8));
    vAdd(f, INOUT_OBJ_LIMITER, CLimiterObj::CLIP_THRESHOLD, 0, PVT_LEVEL, lGet32(l + 12));
    vAdd(f, INOUT_OBJ_LIMITER, 4, 0, PVT_INTEGER, lGet32(l + 16));
    vLimiterLine(f, l);
    f.m_cLines << ", Lock=" << int32_t(l[24]) << "\n";
    // The frame's channel is the destination output. The source input i travels in lExData2 and
    // the device id in lExData1, so swapping the two would address another cross-point.
    for (int32_t i = 0; i < int32_t(L.ulMatrixInputs); ++i)
    {
        const uint8_t* x = p + L.ulOutMatrixAt + INOUT_CROSSPOINT_SIZE * uint32_t(i);
        vAdd(f, INOUT_OBJ_MATRIX, CGainObj::GAIN, m_lDeviceId, PVT_LEVEL, lGet32(x), i);
        // Any non-zero byte means on here, unlike the channel gain, where single bits are tested.
        vAdd(f, INOUT_OBJ_MATRIX, CGainObj::FLAG_BIT0, m_lDeviceId, PVT_ONOFF, x[12] ? 1 : 0, i);
        f.m_cLines << "Matrix ch" << i << " = " << CHundredths{lGet32(x)}
                   << ", mute = " << int32_t(x[12] ? 1 : 0) << "\n";
    }
    // -1 marks a layout without a delay lock; the test keeps it from being used as an index, here
    // and in the line below.
    if (L.lOutDelayLockAt >= 0)
        vAdd(f, INOUT_OBJ_DELAY, 2, 0, PVT_INTEGER, p[L.lOutDelayLockAt]);
    vAdd(f, INOUT_OBJ_DELAY, 0, 0, PVT_DELAY, lGet32(p + L.ulOutDelayAt));
    f.m_cLines << "Delay = " << CThousandths{lGet32(p + L.ulOutDelayAt)} << "ms";
    if (L.lOutDelayLockAt >= 0)
        f.m_cLines << ", lock=" << CHex{p[L.lOutDelayLockAt]};
    f.m_cLines << "\n";
    return true;
}

// ---- Single reports --------------------------------------------------------------------------------------

bool CInOutChannelFrameDecoder::bDecodeGain(CFrame& f, const uint8_t* p, uint32_t n) const
{
    // 13 bytes reach just past the flags byte at offset 12.
    if (n < 13)
        return false;
    vAdd(f, INOUT_OBJ_GAIN, CGainObj::GAIN, 0, PVT_LEVEL, lGet32(p));
    vAdd(f, INOUT_OBJ_GAIN, CGainObj::FLAG_BIT0, 0, PVT_ONOFF, p[12] & 1);
    vAdd(f, INOUT_OBJ_GAIN, CGainObj::FLAG_BIT1, 0, PVT_ONOFF, (p[12] >> 1) & 1);
    // The whole flags byte: mute in bit 0, polarity in bit 1.
    f.m_cLines << "Set Gain ch" << f.m_lChannel << " = " << CHundredths{lGet32(p)}
               << ", mute = " << int32_t(p[12]) << "\n";
    return true;
}

bool CInOutChannelFrameDecoder::bDecodeDelay(CFrame& f, const uint8_t* p, uint32_t n) const
{
    if (n < 4)
        return false;
    vAdd(f, INOUT_OBJ_DELAY, 0, 0, PVT_DELAY, lGet32(p));
    f.m_cLines << "Delay = " << CThousandths{lGet32(p)} << "ms\n";
    return true;
}

bool CInOutChannelFrameDecoder::bDecodeFilter(CFrame& f, const uint8_t* p, uint32_t n) const
{
    if (n < 4)
        return false;
    // pcDecode has already refused negative channels, so the cast does not change the value.
    const bool bInput = static_cast<uint32_t>(f.m_lChannel) < m_ulInputs;
    // A single report starts with the band index, which moves the fields 4 bytes on from their
    // place in a record.
    const int32_t x = lGet32(p);
    const int32_t lBands = int32_t(bInput ? m_cLayout.ulInputBands : m_cLayout.ulOutputBands);
    // An input has a high-pass alone, an output also a low-pass. With 8 input bands index 8 is
    // accepted and 9 refused; with 16 output bands 16 and 17 are accepted.
    const int32_t lPasses = bInput ? 1 : 2;
    if (x >= 0 && x < lBands)
    {
        // 21 bytes reach the bypass byte at offset 20. The length is checked before anything is
        // added.
        if (n < 21)
            return false;
        vAdd(f, INOUT_OBJ_FILTER, CFilterObj::TYPE, x, PVT_INTEGER, lGet32(p + 4));
        vAdd(f, INOUT_OBJ_FILTER, CFilterObj::FREQUENCY, x, PVT_FREQUENCY, lGet32(p + 8));
        vAdd(f, INOUT_OBJ_FILTER, CFilterObj::GAIN, x, PVT_LEVEL, lGet32(p + 12));
        vAdd(f, INOUT_OBJ_FILTER, CFilterObj::Q, x, PVT_Q, lGet32(p + 16));
        vAdd(f, INOUT_OBJ_FILTER, CFilterObj::BYPASS, x, PVT_ONOFF, p[20]);
        f.m_cLines << "Filter " << x << " : Type=" << lGet32(p + 4) << ", Freq=" << CHundredths{lGet32(p + 8)}
                   << ", Gain=" << CHundredths{lGet32(p + 12)} << ", Q=" << CHundredths{lGet32(p + 16)}
                   << ", bypass=" << int32_t(p[20]);
        // An output's band also reports its lock byte, which is printed only.
        if (!bInput && n >= 22)
            f.m_cLines << ", lock=" << int32_t(p[21]);
        f.m_cLines << "\n";
        return true;
    }
    if (x >= lBands && x < lBands + lPasses)
    {
        if (n < 13)
            return false;
        // Skipping the index lets the record's reader be used: its bypass at 8 is byte 12 here,
        // hence the minimum of 13. The lock is not taken from a single report.
        vAddPass(f, x, p + 4, false);
        f.m_cLines << (x == lBands ? "HPF" : "LPF") << " : Type=" << lGet32(p + 4)
                   << ", Freq=" << CHundredths{lGet32(p + 8)} << "Hz, Bypass=" << int32_t(p[12]) << "\n";
        return true;
    }
    return false;
}

bool CInOutChannelFrameDecoder::bDecodeLimiter(CFrame& f, const uint8_t* p, uint32_t n) const
{
    // Six int32 values make 24 bytes; a lock byte after them is not required or read.
    if (n < 24)
        return false;
    vAdd(f, INOUT_OBJ_LIMITER, CLimiterObj::AUTOMATIC, 0, PVT_ONOFF, lGet32(p + 20));
    // The objects get the raised threshold, while vLimiterLine prints the value as received, so
    // the two differ by the headroom.
    const int32_t lThreshold = lRaised(p, lLimiterHeadroom(f.m_lChannel));
    vAdd(f, INOUT_OBJ_LIMITER, CLimiterObj::THRESHOLD, 0, PVT_LEVEL, lThreshold);
    vAdd(f, INOUT_OBJ_LIMITER, 1, 0, PVT_TIME, lGet32(p + 4));
    vAdd(f, INOUT_OBJ_LIMITER, 2, 0, PVT_INTEGER, lGet32(p + 8));
    vAdd(f, INOUT_OBJ_LIMITER, CLimiterObj::CLIP_THRESHOLD, 0, PVT_LEVEL, lGet32(p + 12));
    vAdd(f, INOUT_OBJ_LIMITER, 4, 0, PVT_INTEGER, lGet32(p + 16));
    vLimiterLine(f, p);
    f.m_cLines << "\n";
    return true;
}

void CInOutChannelFrameDecoder::vLimiterLine(CFrame& f, const uint8_t* p)
{
    // The threshold as the unit sends it, below the headroom; the release factors in thousandths.
    f.m_cLines << "Limiter : Threshold=" << CHundredths{lGet32(p)}
               << "dB, Attack=" << CThousandths{lGet32(p + 4)}
               << "ms, Release=" << CThousandths{lGet32(p + 8)}
               << "ms, ClipThreshold=" << CHundredths{lGet32(p + 12)}
               << "dB, ClipRelease=" << CThousandths{lGet32(p + 16)} << "ms, Auto=" << lGet32(p + 20);
}
