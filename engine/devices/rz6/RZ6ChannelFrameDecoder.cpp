#include "devices/rz6/RZ6ChannelFrameDecoder.h"

#include "core/CommsMessage.h"
#include "devices/rz6/RZ6Constants.h"
#include "devices/rz6/RZ6ParameterTable.h"
#include "foundation/ByteOrder.h"
#include "model/FilterObj.h"
#include "model/GEQObj.h"
#include "model/GainObj.h"
#include "model/LimiterObj.h"

namespace
{
using RT = CRZ6ParameterTable;

// Thresholds are reported against the headroom; the sum wraps rather than overflows, and a value
// that wraps is refused by the objects' range check.
int32_t lRZ6Raised(const uint8_t* p)
{
    return static_cast<int32_t>(ulGet32(p) + static_cast<uint32_t>(RZ6_DYNAMICS_OFFSET));
}

// Record layouts.
constexpr uint32_t RZ6_IN_DEQ_AT = 40;
constexpr uint32_t RZ6_DEQ_BAND_SIZE = 44;
constexpr uint32_t RZ6_IN_PEQ_AT = 172;
constexpr uint32_t RZ6_BAND_SIZE = 20;
constexpr uint32_t RZ6_IN_HPF_AT = 332;
constexpr uint32_t RZ6_IN_GEQ_AT = 344;
constexpr uint32_t RZ6_IN_GEQ_BYPASS_AT = 456;
constexpr uint32_t RZ6_IN_DELAY_AT = 460;
constexpr uint32_t RZ6_OUT_HPF_AT = 320;
constexpr uint32_t RZ6_OUT_LPF_AT = 332;
constexpr uint32_t RZ6_OUT_GAIN_AT = 344;
constexpr uint32_t RZ6_OUT_LIMITER_AT = 360;
constexpr uint32_t RZ6_OUT_MATRIX_AT = 388;
constexpr uint32_t RZ6_CROSSPOINT_SIZE = 16;
constexpr uint32_t RZ6_OUT_DELAY_AT = 452;
constexpr uint32_t RZ6_OUT_DELAY_LOCK_AT = 460;
} // namespace

CRZ6ChannelFrameDecoder::CRZ6ChannelFrameDecoder(int32_t lDeviceId, uint32_t ulInputs, uint32_t ulChannels,
                                                 uint32_t ulMaxChannels)
    : CChannelFrameDecoder(ulMaxChannels), m_lDeviceId(lDeviceId), m_ulInputs(ulInputs),
      m_ulChannels(ulChannels)
{
}

std::unique_ptr<CPreparedChannelFrame> CRZ6ChannelFrameDecoder::pcPrepare(const CFrameView& cFrame) const
{
    return pcDecode(cFrame);
}

void CRZ6ChannelFrameDecoder::vAdd(CFrame& f, int32_t lObject, int32_t lMethod, int32_t lExData1,
                                   int32_t lKind, int32_t lValue, int32_t lExData2) const
{
    f.m_cBatch.vAdd(ParamRef{m_lDeviceId, f.m_lChannel, lObject, lMethod, lExData1, lExData2}, lKind, lValue);
}

std::unique_ptr<CRZ6ChannelFrameDecoder::CFrame>
CRZ6ChannelFrameDecoder::pcDecode(const CFrameView& cFrame) const
{
    auto f = std::make_unique<CFrame>();
    f->vSetFrame(cFrame);
    f->m_lChannel = cFrame.lChannel;
    f->m_lObject = cFrame.lObject;
    const uint8_t* p = cFrame.pchPayload;
    const uint32_t n = p ? cFrame.ulLength : 0;
    if (n == 4 && lGet32(p) == DEVICE_ACK_VALUE)
    {
        f->m_cLines << "RZ6 Channel " << cFrame.lChannel << " Message Object " << cFrame.lObject
                    << " ACKed\n";
        f->m_bAck = true;
        return f;
    }
    // Only the unit's own channels; anything else is no reply and applies nothing.
    if (cFrame.lChannel < 0 || static_cast<uint32_t>(cFrame.lChannel) >= m_ulChannels)
        return f;
    const bool bInput = static_cast<uint32_t>(cFrame.lChannel) < m_ulInputs;
    bool bDecoded = false;
    switch (cFrame.lObject)
    {
    case RT::OBJ_CHANNEL:
        if (cFrame.lMethod == RECORD_METHOD)
        {
            f->m_cLines << "CRZ6Device::bHandleChannelMessage channel = " << cFrame.lChannel << "\n";
            bDecoded = bInput ? bDecodeInputRecord(*f, p, n) : bDecodeOutputRecord(*f, p, n);
            f->m_bRecord = bDecoded;
        }
        break;
    case RT::OBJ_GAIN:
        bDecoded = bDecodeGain(*f, p, n);
        break;
    case RT::OBJ_DELAY:
        bDecoded = bDecodeDelay(*f, p, n);
        break;
    case RT::OBJ_FILTER:
        bDecoded = bDecodeFilter(*f, p, n);
        break;
    case RT::OBJ_LIMITER:
        bDecoded = !bInput && bDecodeLimiter(*f, p, n);
        break;
    default:
        break;
    }
    if (!bDecoded)
        f->m_cBatch.vClear();
    f->m_bChannel = bDecoded;
    return f;
}

// ---- Records ---------------------------------------------------------------------------------------------

void CRZ6ChannelFrameDecoder::vAddBand(CFrame& f, int32_t lBand, const uint8_t* p, bool bLock) const
{
    if (bLock)
        vAdd(f, RT::OBJ_FILTER, CFilterObj::LOCK, lBand, PVT_INTEGER, p[17]);
    vAdd(f, RT::OBJ_FILTER, CFilterObj::TYPE, lBand, PVT_INTEGER, lGet32(p));
    vAdd(f, RT::OBJ_FILTER, CFilterObj::FREQUENCY, lBand, PVT_FREQUENCY, lGet32(p + 4));
    vAdd(f, RT::OBJ_FILTER, CFilterObj::GAIN, lBand, PVT_LEVEL, lGet32(p + 8));
    vAdd(f, RT::OBJ_FILTER, CFilterObj::Q, lBand, PVT_Q, lGet32(p + 12));
    vAdd(f, RT::OBJ_FILTER, CFilterObj::BYPASS, lBand, PVT_ONOFF, p[16]);
    f.m_cLines << "Filter " << lBand << " : Type=" << lGet32(p) << ", Freq=" << CHundredths{lGet32(p + 4)}
               << ", Gain=" << CHundredths{lGet32(p + 8)} << ", Q=" << CHundredths{lGet32(p + 12)}
               << ", bypass=" << int32_t(p[16]);
    if (bLock)
        f.m_cLines << ", lock=" << int32_t(p[17]);
    f.m_cLines << "\n";
}

void CRZ6ChannelFrameDecoder::vAddPass(CFrame& f, int32_t lBand, const uint8_t* p, bool bLock) const
{
    if (bLock)
        vAdd(f, RT::OBJ_FILTER, CFilterObj::LOCK, lBand, PVT_INTEGER, p[9]);
    vAdd(f, RT::OBJ_FILTER, CFilterObj::TYPE, lBand, PVT_INTEGER, lGet32(p));
    vAdd(f, RT::OBJ_FILTER, CFilterObj::FREQUENCY, lBand, PVT_FREQUENCY, lGet32(p + 4));
    vAdd(f, RT::OBJ_FILTER, CFilterObj::BYPASS, lBand, PVT_ONOFF, p[8]);
}

bool CRZ6ChannelFrameDecoder::bDecodeInputRecord(CFrame& f, const uint8_t* p, uint32_t n) const
{
    if (n < RECORD_SIZE)
        return false;
    f.m_cBatch.vReserve(120);
    const int32_t lGain = lGet32(p);
    vAdd(f, RT::OBJ_GAIN, CGainObj::GAIN, 0, PVT_LEVEL, lGain);
    vAdd(f, RT::OBJ_GAIN, CGainObj::FLAG_BIT0, 0, PVT_ONOFF, p[12] & 1);
    vAdd(f, RT::OBJ_GAIN, CGainObj::FLAG_BIT1, 0, PVT_ONOFF, (p[12] >> 1) & 1);
    f.m_cLines << "Gain = " << CHundredths{lGain} << ", mute = " << int32_t(p[12] & 1) << "\n";
    // Compressor: threshold, attack, release, knee, ratio.
    vAdd(f, RT::OBJ_COMPRESSOR, 0, 0, PVT_LEVEL, lRZ6Raised(p + 16));
    vAdd(f, RT::OBJ_COMPRESSOR, 2, 0, PVT_TIME, lGet32(p + 20));
    vAdd(f, RT::OBJ_COMPRESSOR, 3, 0, PVT_TIME, lGet32(p + 24));
    vAdd(f, RT::OBJ_COMPRESSOR, 4, 0, PVT_LEVEL, lGet32(p + 28));
    vAdd(f, RT::OBJ_COMPRESSOR, 1, 0, PVT_PLAIN, lGet32(p + 32));
    f.m_cLines << "Compressor : Threshold=" << CHundredths{lRZ6Raised(p + 16)}
               << "dB, Attack=" << CThousandths{lGet32(p + 20)}
               << "ms, Release=" << CThousandths{lGet32(p + 24)}
               << "ms, Soft Knee=" << CHundredths{lGet32(p + 28)} << "dB, Ratio=" << lGet32(p + 32) << "\n";
    for (int32_t b = 0; b < int32_t(RZ6_DEQ_BANDS); ++b)
    {
        const uint8_t* q = p + RZ6_IN_DEQ_AT + RZ6_DEQ_BAND_SIZE * uint32_t(b);
        vAdd(f, RT::OBJ_DEQ, 4, b, PVT_INTEGER, lGet32(q));
        vAdd(f, RT::OBJ_DEQ, 2, b, PVT_FREQUENCY, lGet32(q + 4));
        vAdd(f, RT::OBJ_DEQ, 1, b, PVT_LEVEL, lGet32(q + 8));
        vAdd(f, RT::OBJ_DEQ, 3, b, PVT_Q, lGet32(q + 12));
        vAdd(f, RT::OBJ_DEQ, 11, b, PVT_ONOFF, q[16]);
        vAdd(f, RT::OBJ_DEQ, 5, b, PVT_LEVEL, lRZ6Raised(q + 20));
        vAdd(f, RT::OBJ_DEQ, 7, b, PVT_TIME, lGet32(q + 24));
        vAdd(f, RT::OBJ_DEQ, 8, b, PVT_TIME, lGet32(q + 28));
        vAdd(f, RT::OBJ_DEQ, 9, b, PVT_LEVEL, lGet32(q + 32));
        vAdd(f, RT::OBJ_DEQ, 6, b, PVT_PLAIN, lGet32(q + 36));
        const uint32_t ulMode = ulGet32(q + 40);
        vAdd(f, RT::OBJ_DEQ, 10, b, PVT_INTEGER, int32_t(ulMode & 0xFFu));
        vAdd(f, RT::OBJ_DEQ, 12, b, PVT_INTEGER, int32_t(ulMode & 0xF0000000u));
        f.m_cLines << "DEQ " << b << " : Type=" << lGet32(q) << ", Freq=" << CHundredths{lGet32(q + 4)}
                   << ", Gain=" << CHundredths{lGet32(q + 8)} << ", Q=" << CHundredths{lGet32(q + 12)}
                   << ", bypass=" << int32_t(q[16]) << "\n";
    }
    for (int32_t b = 0; b < int32_t(RZ6_INPUT_PEQ_BANDS); ++b)
        vAddBand(f, b, p + RZ6_IN_PEQ_AT + RZ6_BAND_SIZE * uint32_t(b), false);
    vAddPass(f, int32_t(RZ6_INPUT_PEQ_BANDS), p + RZ6_IN_HPF_AT, false);
    f.m_cLines << "HPF : Type=" << lGet32(p + RZ6_IN_HPF_AT)
               << ", Freq=" << CHundredths{lGet32(p + RZ6_IN_HPF_AT + 4)}
               << "Hz, Bypass=" << int32_t(p[RZ6_IN_HPF_AT + 8]) << "\n";
    f.m_cLines << "GEQ = ";
    for (int32_t k = 0; k < GEQ_BAND_COUNT; ++k)
    {
        const int32_t lBand = lGet32(p + RZ6_IN_GEQ_AT + 4 * uint32_t(k));
        vAdd(f, RT::OBJ_GEQ, CGEQObj::BAND_GAIN, k, PVT_LEVEL, lBand);
        f.m_cLines << CHundredths{lBand} << " ";
    }
    vAdd(f, RT::OBJ_GEQ, CGEQObj::BYPASS, 0, PVT_ONOFF, p[RZ6_IN_GEQ_BYPASS_AT]);
    f.m_cLines << " Bypass=" << int32_t(p[RZ6_IN_GEQ_BYPASS_AT]) << "\n";
    vAdd(f, RT::OBJ_DELAY, 0, 0, PVT_DELAY, lGet32(p + RZ6_IN_DELAY_AT));
    f.m_cLines << "Delay = " << CThousandths{lGet32(p + RZ6_IN_DELAY_AT)} << "ms\n";
    return true;
}

bool CRZ6ChannelFrameDecoder::bDecodeOutputRecord(CFrame& f, const uint8_t* p, uint32_t n) const
{
    if (n < RECORD_SIZE)
        return false;
    f.m_cBatch.vReserve(140);
    for (int32_t b = 0; b < int32_t(RZ6_OUTPUT_PEQ_BANDS); ++b)
        vAddBand(f, b, p + RZ6_BAND_SIZE * uint32_t(b), true);
    vAddPass(f, int32_t(RZ6_OUTPUT_PEQ_BANDS), p + RZ6_OUT_HPF_AT, true);
    vAddPass(f, int32_t(RZ6_OUTPUT_PEQ_BANDS) + 1, p + RZ6_OUT_LPF_AT, true);
    const uint8_t* g = p + RZ6_OUT_GAIN_AT;
    vAdd(f, RT::OBJ_GAIN, CGainObj::LOCK, 0, PVT_INTEGER, g[13]);
    vAdd(f, RT::OBJ_GAIN, CGainObj::GAIN, 0, PVT_LEVEL, lGet32(g));
    vAdd(f, RT::OBJ_GAIN, CGainObj::FLAG_BIT0, 0, PVT_ONOFF, g[12] & 1);
    vAdd(f, RT::OBJ_GAIN, CGainObj::FLAG_BIT1, 0, PVT_ONOFF, (g[12] >> 1) & 1);
    f.m_cLines << "Gain = " << CHundredths{lGet32(g)} << ", Mute = " << int32_t(g[12] & 1)
               << ", Lock=" << int32_t(g[13]) << "\n";
    const uint8_t* l = p + RZ6_OUT_LIMITER_AT;
    vAdd(f, RT::OBJ_LIMITER, 7, 0, PVT_INTEGER, l[24]);
    vAdd(f, RT::OBJ_LIMITER, CLimiterObj::AUTOMATIC, 0, PVT_ONOFF, lGet32(l + 20));
    vAdd(f, RT::OBJ_LIMITER, CLimiterObj::THRESHOLD, 0, PVT_LEVEL, lRZ6Raised(l));
    vAdd(f, RT::OBJ_LIMITER, 1, 0, PVT_TIME, lGet32(l + 4));
    vAdd(f, RT::OBJ_LIMITER, 2, 0, PVT_INTEGER, lGet32(l + 8));
    vAdd(f, RT::OBJ_LIMITER, CLimiterObj::CLIP_THRESHOLD, 0, PVT_LEVEL, lGet32(l + 12));
    vAdd(f, RT::OBJ_LIMITER, 4, 0, PVT_INTEGER, lGet32(l + 16));
    for (int32_t i = 0; i < int32_t(RZ6_NUM_INPUTS); ++i)
    {
        const uint8_t* x = p + RZ6_OUT_MATRIX_AT + RZ6_CROSSPOINT_SIZE * uint32_t(i);
        vAdd(f, RT::OBJ_MATRIX, CGainObj::GAIN, m_lDeviceId, PVT_LEVEL, lGet32(x), i);
        vAdd(f, RT::OBJ_MATRIX, CGainObj::FLAG_BIT0, m_lDeviceId, PVT_ONOFF, x[12] ? 1 : 0, i);
        f.m_cLines << "Matrix ch" << i << " = " << CHundredths{lGet32(x)}
                   << ", mute = " << int32_t(x[12] ? 1 : 0) << "\n";
    }
    vAdd(f, RT::OBJ_DELAY, 2, 0, PVT_INTEGER, p[RZ6_OUT_DELAY_LOCK_AT]);
    vAdd(f, RT::OBJ_DELAY, 0, 0, PVT_DELAY, lGet32(p + RZ6_OUT_DELAY_AT));
    f.m_cLines << "Delay = " << CThousandths{lGet32(p + RZ6_OUT_DELAY_AT)}
               << "ms, lock=" << CHex{p[RZ6_OUT_DELAY_LOCK_AT]} << "\n";
    return true;
}

// ---- Single reports --------------------------------------------------------------------------------------

bool CRZ6ChannelFrameDecoder::bDecodeGain(CFrame& f, const uint8_t* p, uint32_t n) const
{
    if (n < 13)
        return false;
    vAdd(f, RT::OBJ_GAIN, CGainObj::GAIN, 0, PVT_LEVEL, lGet32(p));
    vAdd(f, RT::OBJ_GAIN, CGainObj::FLAG_BIT0, 0, PVT_ONOFF, p[12] & 1);
    vAdd(f, RT::OBJ_GAIN, CGainObj::FLAG_BIT1, 0, PVT_ONOFF, (p[12] >> 1) & 1);
    f.m_cLines << "Set Gain ch" << f.m_lChannel << " = " << CHundredths{lGet32(p)}
               << ", mute = " << int32_t(p[12] & 1) << "\n";
    return true;
}

bool CRZ6ChannelFrameDecoder::bDecodeDelay(CFrame& f, const uint8_t* p, uint32_t n) const
{
    if (n < 4)
        return false;
    vAdd(f, RT::OBJ_DELAY, 0, 0, PVT_DELAY, lGet32(p));
    f.m_cLines << "Delay = " << CThousandths{lGet32(p)} << "ms\n";
    return true;
}

bool CRZ6ChannelFrameDecoder::bDecodeFilter(CFrame& f, const uint8_t* p, uint32_t n) const
{
    if (n < 4)
        return false;
    const bool bInput = static_cast<uint32_t>(f.m_lChannel) < m_ulInputs;
    const int32_t x = lGet32(p);
    const int32_t lBands = int32_t(bInput ? RZ6_INPUT_PEQ_BANDS : RZ6_OUTPUT_PEQ_BANDS);
    const int32_t lPasses = bInput ? 1 : 2;
    if (x >= 0 && x < lBands)
    {
        if (n < 21)
            return false;
        vAdd(f, RT::OBJ_FILTER, CFilterObj::TYPE, x, PVT_INTEGER, lGet32(p + 4));
        vAdd(f, RT::OBJ_FILTER, CFilterObj::FREQUENCY, x, PVT_FREQUENCY, lGet32(p + 8));
        vAdd(f, RT::OBJ_FILTER, CFilterObj::GAIN, x, PVT_LEVEL, lGet32(p + 12));
        vAdd(f, RT::OBJ_FILTER, CFilterObj::Q, x, PVT_Q, lGet32(p + 16));
        vAdd(f, RT::OBJ_FILTER, CFilterObj::BYPASS, x, PVT_ONOFF, p[20]);
        f.m_cLines << "Filter " << x << " : Type=" << lGet32(p + 4) << ", Freq=" << CHundredths{lGet32(p + 8)}
                   << ", Gain=" << CHundredths{lGet32(p + 12)} << ", Q=" << CHundredths{lGet32(p + 16)}
                   << ", bypass=" << int32_t(p[20]) << "\n";
        return true;
    }
    if (x >= lBands && x < lBands + lPasses)
    {
        if (n < 13)
            return false;
        vAddPass(f, x, p + 4, false);
        f.m_cLines << (x == lBands ? "HPF" : "LPF") << " : Type=" << lGet32(p + 4)
                   << ", Freq=" << CHundredths{lGet32(p + 8)} << "Hz, Bypass=" << int32_t(p[12]) << "\n";
        return true;
    }
    return false;
}

bool CRZ6ChannelFrameDecoder::bDecodeLimiter(CFrame& f, const uint8_t* p, uint32_t n) const
{
    if (n < 24)
        return false;
    vAdd(f, RT::OBJ_LIMITER, CLimiterObj::AUTOMATIC, 0, PVT_ONOFF, lGet32(p + 20));
    vAdd(f, RT::OBJ_LIMITER, CLimiterObj::THRESHOLD, 0, PVT_LEVEL, lRZ6Raised(p));
    vAdd(f, RT::OBJ_LIMITER, 1, 0, PVT_TIME, lGet32(p + 4));
    vAdd(f, RT::OBJ_LIMITER, 2, 0, PVT_INTEGER, lGet32(p + 8));
    vAdd(f, RT::OBJ_LIMITER, CLimiterObj::CLIP_THRESHOLD, 0, PVT_LEVEL, lGet32(p + 12));
    vAdd(f, RT::OBJ_LIMITER, 4, 0, PVT_INTEGER, lGet32(p + 16));
    f.m_cLines << "Limiter : Threshold=" << CHundredths{lRZ6Raised(p)}
               << "dB, Attack=" << CThousandths{lGet32(p + 4)} << "ms, Auto=" << lGet32(p + 20) << "\n";
    return true;
}
