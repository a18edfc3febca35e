// Channel frames of an RZ8 unit, decoded from their bytes (see the header).

#include "devices/rz8/RZ8ChannelFrameDecoder.h"

#include "core/CommsMessage.h"
#include "devices/rz8/RZ8Constants.h"
#include "model/ByteReader.h"
#include "core/ParamValue.h"

#include <algorithm>

namespace
{
// Layouts of the read-backs and single reports (payload bytes).
constexpr uint32_t RZ8_FRAME_INPUT_READBACK_SIZE = 1180;
constexpr uint32_t RZ8_FRAME_OUTPUT_READBACK_SIZE = 1136;
// A 32-bit gain and one flag byte.
constexpr uint32_t RZ8_FRAME_GAIN_SIZE = 5;
constexpr uint32_t RZ8_FRAME_DELAY_SIZE = 4;
// Band index, type, frequency, gain and Q at 4 bytes each, then the bypass byte: 5 * 4 + 1 = 21.
// An output's report carries a lock byte as well, hence 22.
constexpr uint32_t RZ8_FRAME_INPUT_BAND_SIZE = 21;
constexpr uint32_t RZ8_FRAME_OUTPUT_BAND_SIZE = 22;
// Band index, type and frequency, then the bypass byte: 3 * 4 + 1 = 13.
constexpr uint32_t RZ8_FRAME_PASS_SIZE = 13;
constexpr uint32_t RZ8_FRAME_LIMITER_SIZE = 24;

// In hundredths of a dB: -100 dB to +15 dB, both ends included.
constexpr int32_t RZ8_REPORTED_GAIN_LOWEST = -10000;
constexpr int32_t RZ8_REPORTED_GAIN_HIGHEST = 1500;

// Thresholds travel in absolute terms; a nonsensical word wraps rather than overflows, and the
// check refuses the result.
int32_t lRZ8FrameThreshold(int32_t lValue)
{
    // A word of -1000 becomes 1200. Adding in unsigned arithmetic keeps the overflow defined:
    // 2147483647 ends up as -2147481449, far outside any sensible level.
    return static_cast<int32_t>(static_cast<uint32_t>(lValue) + 2200u);
}
} // namespace

// The output count is capped here because pcDecode uses it as the upper bound for channels: with 4
// outputs and 8 inputs, channels 8 to 11 are accepted as outputs.
CRZ8ChannelFrameDecoder::CRZ8ChannelFrameDecoder(int32_t lDeviceId, uint32_t ulOutputs,
                                                 uint32_t ulMaxChannels)
    : CFamilyChannelFrameDecoder(ulMaxChannels), m_lDeviceId(lDeviceId),
      m_ulOutputs(std::min(ulOutputs, RZ8_NUM_OUTPUTS))
{
}

bool CRZ8ChannelFrameDecoder::bGainInRange(int32_t lGain)
{
    return lGain >= RZ8_REPORTED_GAIN_LOWEST && lGain <= RZ8_REPORTED_GAIN_HIGHEST;
}

// Sorts a frame by acknowledgement, channel and object, and fills the matching part of the result.
// A frame that is not understood still comes back as an object, with its lines but with m_bApply
// false and m_lFIRMethod at -1, so the caller need not expect null from here.
std::unique_ptr<CRZ8ChannelFrameDecoder::CFrame>
CRZ8ChannelFrameDecoder::pcDecode(const CFrameView& cFrame) const
{
    auto pc = std::make_unique<CFrame>();
    const auto [p, ulLength, lChannel, lObject, lMethod, bAck] = cStartFrame(cFrame, "RZ8", pc->m_cLines);
    // Set before any decoding, since vAdd takes the channel of each value from the frame.
    pc->m_lChannel = lChannel;
    // An acknowledgement answers a request of ours.
    pc->m_bReply = bAck;
    if (bAck)
        return pc;
    // This test has to come before the input test below, which a negative channel would pass as
    // well.
    if (lChannel < 0)
        return pc;
    const bool bInput = lChannel < int32_t(RZ8_NUM_INPUTS);
    if (!bInput && lChannel >= int32_t(RZ8_NUM_INPUTS + m_ulOutputs))
        return pc;

    if (lObject == OBJ_READBACK)
    {
        if (lMethod != METHOD_READBACK)
            return pc;
        // Set ahead of the length check, so a read-back that is too short is still marked as one,
        // while m_bReply and m_bApply stay false and none of its values are decoded.
        pc->m_bReadBack = true;
        if (ulLength < (bInput ? RZ8_FRAME_INPUT_READBACK_SIZE : RZ8_FRAME_OUTPUT_READBACK_SIZE))
        {
            pc->m_cLines << "RZ8 " << (bInput ? "input" : "output") << " read-back of channel " << lChannel
                         << " refused: " << ulLength << " bytes\n";
            return pc;
        }
        CByteReader r(p, ulLength);
        pc->m_cLines << "CRZ8Device::bHandleChannelMessage channel = " << lChannel << "\n";
        if (bInput)
            vDecodeInputReadBack(*pc, r);
        else
            vDecodeOutputReadBack(*pc, r);
        pc->m_bReply = true;
        pc->m_bApply = true;
        return pc;
    }
    // FIR data belongs to outputs. The same object on an input falls through to
    // vDecodeSingleReport, which has no case for it and applies nothing.
    if (lObject == OBJ_FIR && !bInput)
    {
        // Size 0 stands for a method that is neither block nor information and is turned away
        // below.
        const uint32_t ulSize = lMethod == FIR_BLOCK  ? FIR_BLOCK_SIZE
                                : lMethod == FIR_INFO ? FIR_INFO_SIZE
                                                      : 0;
        if (ulSize == 0 || ulLength < ulSize)
            return pc;
        pc->m_lFIRMethod = lMethod;
        // Copies exactly the layout's length, dropping any bytes after it. m_bApply stays false,
        // because this data travels in m_vecFIR and not in the batch.
        pc->m_vecFIR.assign(p, p + ulSize);
        return pc;
    }
    // The method is not handed on: a single report is recognised by its object alone and is
    // expected to hold that object's whole layout.
    vDecodeSingleReport(*pc, lObject, ulLength, p);
    return pc;
}

// Adds one value to the frame's batch, addressed by this device and the frame's channel. The
// meaning of the extra data depends on the object: filters put the band in lExData1, source gains
// put the device id there and the source index in lExData2.
void CRZ8ChannelFrameDecoder::vAdd(CFrame& cFrame, int32_t lObject, int32_t lMethod, int32_t lKind,
                                   int32_t lValue, int32_t lExData1, int32_t lExData2) const
{
    cFrame.m_cBatch.vAdd(ParamRef{m_lDeviceId, cFrame.m_lChannel, lObject, lMethod, lExData1, lExData2},
                         lKind, lValue);
}

// Decodes one object's values as reported by the unit. Each return leaves m_bApply false, so the
// report is dropped; a break leads to the end, where the batch is released for checking and
// applying. The lengths are tested before the fields they cover are read.
void CRZ8ChannelFrameDecoder::vDecodeSingleReport(CFrame& cFrame, int32_t lObject, uint32_t ulLength,
                                                  const uint8_t* p) const
{
    const int32_t lChannel = cFrame.m_lChannel;
    const bool bInput = lChannel < int32_t(RZ8_NUM_INPUTS);
    CDiagnosticLines& cLines = cFrame.m_cLines;
    CByteReader r(p, ulLength);
    switch (lObject)
    {
    case OBJ_GAIN:
    {
        if (ulLength < RZ8_FRAME_GAIN_SIZE)
            return;
        const int32_t lGain = r.lInt32();
        const uint8_t ucFlags = r.ucUInt8();
        // Printed before the range check, so the lines also show a gain that is then refused.
        if (!bInput)
            cLines << "Set Gain ch" << lChannel << " = " << CHundredths{lGain} << ", mute = " << ucFlags
                   << "\n";
        // An out-of-range gain takes the flags of the same report down with it. The read-backs do
        // not test here and leave the range to the device.
        if (!bGainInRange(lGain))
            return;
        vAdd(cFrame, OBJ_GAIN, 0, PVT_LEVEL, lGain);
        // Bit 0 goes to method 1 and bit 1 to method 2: flags of 0x02 report 0 and 1. The higher
        // bits are ignored.
        vAdd(cFrame, OBJ_GAIN, 1, PVT_ONOFF, ucFlags & 0x01);
        vAdd(cFrame, OBJ_GAIN, 2, PVT_ONOFF, (ucFlags >> 1) & 0x01);
        break;
    }
    case OBJ_DELAY:
    {
        if (ulLength < RZ8_FRAME_DELAY_SIZE)
            return;
        const int32_t lDelay = r.lInt32();
        if (!bInput)
            cLines << "Delay = " << CThousandths{lDelay} << "ms\n";
        vAdd(cFrame, OBJ_DELAY, 0, PVT_DELAY, lDelay);
        break;
    }
    case OBJ_FILTER:
    {
        // The band index must be readable first, since it decides which layout, and so which
        // length, the rest has to have.
        if (ulLength < 4)
            return;
        const int32_t lBand = r.lInt32();
        if (lBand >= 0 && lBand < int32_t(RZ8_PEQ_BANDS))
        {
            if (ulLength < (bInput ? RZ8_FRAME_INPUT_BAND_SIZE : RZ8_FRAME_OUTPUT_BAND_SIZE))
                return;
            // Initializers within one declaration are completed from left to right, so the reads
            // follow the byte order. Moving them into the arguments of one call would leave their
            // order open.
            const int32_t lType = r.lInt32(), lFreq = r.lInt32(), lGain = r.lInt32(), lQ = r.lInt32();
            const uint8_t ucBypass = r.ucUInt8();
            cLines << "Filter " << lBand << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
                   << ", Gain=" << CHundredths{lGain} << ", Q=" << CHundredths{lQ} << ", bypass=" << ucBypass;
            // The lock byte exists for outputs and is read inside the print. It yields no value
            // here; the output read-back is where it is added, as method 6.
            if (!bInput)
                cLines << ", lock=" << r.ucUInt8();
            cLines << "\n";
            vAdd(cFrame, OBJ_FILTER, 4, PVT_INTEGER, lType, lBand);
            vAdd(cFrame, OBJ_FILTER, 2, PVT_FREQUENCY, lFreq, lBand);
            vAdd(cFrame, OBJ_FILTER, 1, PVT_LEVEL, lGain, lBand);
            vAdd(cFrame, OBJ_FILTER, 3, PVT_Q, lQ, lBand);
            vAdd(cFrame, OBJ_FILTER, 5, PVT_ONOFF, ucBypass, lBand);
        }
        else if (lBand == int32_t(RZ8_HIGH_PASS_BAND) || (!bInput && lBand == int32_t(RZ8_LOW_PASS_BAND)))
        {
            // The pass filters have no gain or Q. The high-pass exists on every channel, the
            // low-pass on outputs, so a low-pass index reported for an input adds no values.
            if (ulLength < RZ8_FRAME_PASS_SIZE)
                return;
            const int32_t lType = r.lInt32(), lFreq = r.lInt32();
            const uint8_t ucBypass = r.ucUInt8();
            cLines << (lBand == int32_t(RZ8_HIGH_PASS_BAND) ? "HPF" : "LPF") << " : Type=" << lType
                   << ", Freq=" << CHundredths{lFreq} << "Hz, Bypass=" << ucBypass << "\n";
            vAdd(cFrame, OBJ_FILTER, 4, PVT_INTEGER, lType, lBand);
            vAdd(cFrame, OBJ_FILTER, 2, PVT_FREQUENCY, lFreq, lBand);
            vAdd(cFrame, OBJ_FILTER, 5, PVT_ONOFF, ucBypass, lBand);
        }
        break;
    }
    case OBJ_LIMITER:
    {
        // Limiters belong to outputs; such a report for an input is dropped.
        if (bInput || ulLength < RZ8_FRAME_LIMITER_SIZE)
            return;
        const int32_t lThreshold = r.lInt32(), lAttack = r.lInt32(), lRelease = r.lInt32();
        const int32_t lClip = r.lInt32(), lClipRelease = r.lInt32(), lAuto = r.lInt32();
        cLines << "Limiter : Threshold=" << CHundredths{lThreshold} << "dB, Attack=" << CThousandths{lAttack}
               << "ms, Release=" << CThousandths{lRelease} << "ms, ClipThreshold=" << CHundredths{lClip}
               << "dB, ClipRelease=" << CThousandths{lClipRelease} << "ms, Auto=" << lAuto << "\n";
        vAdd(cFrame, OBJ_LIMITER, 5, PVT_ONOFF, lAuto);
        // The threshold alone gets the offset; the clip threshold further down is passed on as
        // received. The line printed above shows the threshold without the offset.
        vAdd(cFrame, OBJ_LIMITER, 0, PVT_LEVEL, lRZ8FrameThreshold(lThreshold));
        vAdd(cFrame, OBJ_LIMITER, 1, PVT_TIME, lAttack);
        // Both limiter release times are added as PVT_INTEGER, while the compressor's release is a
        // PVT_TIME. The output read-back uses the same kinds, and the two should stay alike.
        vAdd(cFrame, OBJ_LIMITER, 2, PVT_INTEGER, lRelease);
        vAdd(cFrame, OBJ_LIMITER, 3, PVT_LEVEL, lClip);
        vAdd(cFrame, OBJ_LIMITER, 4, PVT_INTEGER, lClipRelease);
        break;
    }
    // An object without a layout here leaves m_bApply false.
    default:
        return;
    }
    cFrame.m_bApply = true;
}

// Reads an input's records strictly in sequence: gain, compressor, dynamic EQ bands, PEQ bands,
// high-pass, delay. Nothing seeks to an offset, so a read or skip that is added, dropped or moved
// shifts every field after it. pcDecode has already checked the total length.
void CRZ8ChannelFrameDecoder::vDecodeInputReadBack(CFrame& cFrame, CByteReader& r) const
{
    const int32_t lChannel = cFrame.m_lChannel;
    CDiagnosticLines& cLines = cFrame.m_cLines;

    const int32_t lGain = r.lInt32();
    const uint8_t ucFlags = r.ucUInt8();
    // The flag byte is padded to a word, which makes the gain record 4 + 1 + 3 = 8 bytes.
    r.vSkip(3);
    cLines << "Gain = " << CHundredths{lGain} << ", mute = " << ucFlags << "\n";
    vAdd(cFrame, OBJ_GAIN, 0, PVT_LEVEL, lGain);
    vAdd(cFrame, OBJ_GAIN, 1, PVT_ONOFF, ucFlags & 0x01);
    vAdd(cFrame, OBJ_GAIN, 2, PVT_ONOFF, (ucFlags >> 1) & 0x01);

    const int32_t lThreshold = r.lInt32(), lAttack = r.lInt32(), lRelease = r.lInt32();
    const int32_t lKnee = r.lInt32(), lRatio = r.lInt32();
    // Five words and this unused one make a 24-byte compressor record.
    r.vSkip(4);
    cLines << "Compressor : Threshold=" << CHundredths{lThreshold} << "dB, Attack=" << CThousandths{lAttack}
           << "ms, Release=" << CThousandths{lRelease} << "ms, Soft Knee=" << CHundredths{lKnee}
           << "dB, Ratio=" << lRatio << "\n";
    // Method numbers do not follow the order of the bytes: the ratio is read last but is method 1,
    // and attack, release and knee are methods 2 to 4.
    vAdd(cFrame, OBJ_COMPRESSOR, 0, PVT_LEVEL, lRZ8FrameThreshold(lThreshold));
    vAdd(cFrame, OBJ_COMPRESSOR, 2, PVT_TIME, lAttack);
    vAdd(cFrame, OBJ_COMPRESSOR, 3, PVT_TIME, lRelease);
    vAdd(cFrame, OBJ_COMPRESSOR, 4, PVT_LEVEL, lKnee);
    vAdd(cFrame, OBJ_COMPRESSOR, 1, PVT_PLAIN, lRatio);

    for (int32_t k = 0; k < int32_t(RZ8_DEQ_BANDS); ++k)
        vAddDynEQBand(cFrame.m_cBatch, cLines, m_lDeviceId, lChannel, k, r);

    for (int32_t i = 0; i < int32_t(RZ8_PEQ_BANDS); ++i)
    {
        const int32_t lType = r.lInt32(), lFreq = r.lInt32(), lBandGain = r.lInt32(), lQ = r.lInt32();
        const uint8_t ucBypass = r.ucUInt8();
        // Four words, the bypass byte and 3 bytes of padding: 20 bytes per band. A single report
        // has no such padding.
        r.vSkip(3);
        cLines << "Filter " << i << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
               << ", Gain=" << CHundredths{lBandGain} << ", Q=" << CHundredths{lQ} << ", bypass=" << ucBypass
               << "\n";
        vAdd(cFrame, OBJ_FILTER, 4, PVT_INTEGER, lType, i);
        vAdd(cFrame, OBJ_FILTER, 2, PVT_FREQUENCY, lFreq, i);
        vAdd(cFrame, OBJ_FILTER, 1, PVT_LEVEL, lBandGain, i);
        vAdd(cFrame, OBJ_FILTER, 3, PVT_Q, lQ, i);
        vAdd(cFrame, OBJ_FILTER, 5, PVT_ONOFF, ucBypass, i);
    }

    const int32_t lHPType = r.lInt32(), lHPFreq = r.lInt32();
    const uint8_t ucHPBypass = r.ucUInt8();
    r.vSkip(3);
    cLines << "HPF : Type=" << lHPType << ", Freq=" << CHundredths{lHPFreq} << "Hz, Bypass=" << ucHPBypass
           << "\n";
    // The high-pass is addressed as one more filter band behind the same object, which is why its
    // index goes where the PEQ band number goes.
    const int32_t lHP = int32_t(RZ8_HIGH_PASS_BAND);
    vAdd(cFrame, OBJ_FILTER, 4, PVT_INTEGER, lHPType, lHP);
    vAdd(cFrame, OBJ_FILTER, 2, PVT_FREQUENCY, lHPFreq, lHP);
    vAdd(cFrame, OBJ_FILTER, 5, PVT_ONOFF, ucHPBypass, lHP);

    const int32_t lDelay = r.lInt32();
    cLines << "Delay = " << CThousandths{lDelay} << "ms\n";
    vAdd(cFrame, OBJ_DELAY, 0, PVT_DELAY, lDelay);
}

// Takes one record from the reader and adds twelve values for it. The record is 16 bytes of filter
// words, 4 of bypass and padding, 20 of dynamics and 4 of mode, 44 in all, and the reader must be
// left exactly at its end for the next one. Being static, it gets batch, lines, device and channel
// from the caller instead of a CFrame.
void CRZ8ChannelFrameDecoder::vAddDynEQBand(CReportedValueBatch& cBatch, CDiagnosticLines& cLines,
                                            int32_t lDeviceId, int32_t lChannel, int32_t lBand,
                                            CByteReader& r)
{
    const int32_t lType = r.lInt32(), lFreq = r.lInt32(), lGain = r.lInt32(), lQ = r.lInt32();
    const uint8_t ucBypass = r.ucUInt8();
    r.vSkip(3);
    const int32_t lThreshold = r.lInt32(), lAttack = r.lInt32(), lRelease = r.lInt32();
    const int32_t lKnee = r.lInt32(), lRatio = r.lInt32();
    const uint32_t ulMode = r.ulUInt32();
    cLines << "DEQ " << lBand << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
           << ", Gain=" << CHundredths{lGain} << ", Q=" << CHundredths{lQ} << ", bypass=" << ucBypass << "\n";
    cLines << "Threshold=" << CHundredths{lThreshold} << "dB, Attack=" << CThousandths{lAttack}
           << "ms, Release=" << CThousandths{lRelease} << "ms, Soft Knee=" << CHundredths{lKnee}
           << "dB, Ratio=" << lRatio << ", FilterMode=" << CHex{ulMode} << "\n";
    // The band goes into lExData1, as it does for the ordinary filters.
    auto fnAdd = [&](int32_t lMethod, int32_t lKind, int32_t lValue) {
        cBatch.vAdd(ParamRef{lDeviceId, lChannel, OBJ_DYN_EQ, lMethod, lBand, 0}, lKind, lValue);
    };
    fnAdd(4, PVT_INTEGER, lType);
    fnAdd(2, PVT_FREQUENCY, lFreq);
    fnAdd(1, PVT_LEVEL, lGain);
    fnAdd(3, PVT_Q, lQ);
    fnAdd(11, PVT_ONOFF, ucBypass);
    fnAdd(5, PVT_LEVEL, lRZ8FrameThreshold(lThreshold));
    fnAdd(7, PVT_TIME, lAttack);
    fnAdd(8, PVT_TIME, lRelease);
    fnAdd(9, PVT_LEVEL, lKnee);
    fnAdd(6, PVT_PLAIN, lRatio);
    // The mode word is split in two: the low byte becomes method 10 and the top four bits method
    // 12. Those four bits are not shifted down, so 0x10000002 gives 2 and 0x10000000, and a set
    // top bit makes the second value negative. Bits 8 to 27 are printed but not passed on.
    fnAdd(10, PVT_INTEGER, static_cast<int32_t>(ulMode & 0xFFu));
    fnAdd(12, PVT_INTEGER, static_cast<int32_t>(ulMode & 0xF0000000u));
}

// Reads an output's records in sequence, in a different order from an input's: PEQ bands,
// high-pass, low-pass, gain, limiter, matrix, delay. In each record that has a lock byte, the lock
// is added to the batch ahead of the record's other values.
void CRZ8ChannelFrameDecoder::vDecodeOutputReadBack(CFrame& cFrame, CByteReader& r) const
{
    CDiagnosticLines& cLines = cFrame.m_cLines;

    for (int32_t i = 0; i < int32_t(RZ8_PEQ_BANDS); ++i)
    {
        const int32_t lType = r.lInt32(), lFreq = r.lInt32(), lGain = r.lInt32(), lQ = r.lInt32();
        const uint8_t ucBypass = r.ucUInt8(), ucLock = r.ucUInt8();
        // The lock takes one of the padding bytes of an input's band, so the record is 16 + 2 + 2
        // = 20 bytes here too.
        r.vSkip(2);
        cLines << "Filter " << i << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
               << ", Gain=" << CHundredths{lGain} << ", Q=" << CHundredths{lQ} << ", bypass=" << ucBypass
               << ", lock=" << ucLock << "\n";
        vAdd(cFrame, OBJ_FILTER, 6, PVT_INTEGER, ucLock, i);
        vAdd(cFrame, OBJ_FILTER, 4, PVT_INTEGER, lType, i);
        vAdd(cFrame, OBJ_FILTER, 2, PVT_FREQUENCY, lFreq, i);
        vAdd(cFrame, OBJ_FILTER, 1, PVT_LEVEL, lGain, i);
        vAdd(cFrame, OBJ_FILTER, 3, PVT_Q, lQ, i);
        vAdd(cFrame, OBJ_FILTER, 5, PVT_ONOFF, ucBypass, i);
    }
    // The table's order is the order of the records in the read-back; swapping the entries would
    // give each filter the other's values.
    const struct
    {
        int32_t lBand;
        const char* pszName;
    } aPass[] = {{int32_t(RZ8_HIGH_PASS_BAND), "HPF"}, {int32_t(RZ8_LOW_PASS_BAND), "LPF"}};
    for (const auto& pass : aPass)
    {
        const int32_t lType = r.lInt32(), lFreq = r.lInt32();
        const uint8_t ucBypass = r.ucUInt8(), ucLock = r.ucUInt8();
        // Two words, two bytes and 2 of padding: 12 bytes per pass filter.
        r.vSkip(2);
        cLines << pass.pszName << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
               << "Hz, Bypass=" << ucBypass << ", Lock=" << CHex{ucLock} << "\n";
        vAdd(cFrame, OBJ_FILTER, 6, PVT_INTEGER, ucLock, pass.lBand);
        vAdd(cFrame, OBJ_FILTER, 4, PVT_INTEGER, lType, pass.lBand);
        vAdd(cFrame, OBJ_FILTER, 2, PVT_FREQUENCY, lFreq, pass.lBand);
        vAdd(cFrame, OBJ_FILTER, 5, PVT_ONOFF, ucBypass, pass.lBand);
    }

    const int32_t lGain = r.lInt32();
    const uint8_t ucFlags = r.ucUInt8(), ucGainLock = r.ucUInt8();
    r.vSkip(2);
    cLines << "Gain = " << CHundredths{lGain} << ", Mute = " << ucFlags << ", Lock=" << ucGainLock << "\n";
    vAdd(cFrame, OBJ_GAIN, 6, PVT_INTEGER, ucGainLock);
    vAdd(cFrame, OBJ_GAIN, 0, PVT_LEVEL, lGain);
    vAdd(cFrame, OBJ_GAIN, 1, PVT_ONOFF, ucFlags & 0x01);
    vAdd(cFrame, OBJ_GAIN, 2, PVT_ONOFF, (ucFlags >> 1) & 0x01);

    const int32_t lThreshold = r.lInt32(), lAttack = r.lInt32(), lRelease = r.lInt32();
    const int32_t lClip = r.lInt32(), lClipRelease = r.lInt32(), lAuto = r.lInt32();
    const uint8_t ucLimiterLock = r.ucUInt8();
    // With the lock byte and its padding the limiter record is 24 + 1 + 3 = 28 bytes; the single
    // report ends after the first 24.
    r.vSkip(3);
    cLines << "Limiter : Threshold=" << CHundredths{lThreshold} << "dB, Attack=" << CThousandths{lAttack}
           << "ms, Release=" << CThousandths{lRelease} << "ms, ClipThreshold=" << CHundredths{lClip}
           << "dB, ClipRelease=" << CThousandths{lClipRelease} << "ms, Auto=" << lAuto
           << ", Lock=" << ucLimiterLock << "\n";
    vAdd(cFrame, OBJ_LIMITER, 7, PVT_INTEGER, ucLimiterLock);
    vAdd(cFrame, OBJ_LIMITER, 5, PVT_ONOFF, lAuto);
    vAdd(cFrame, OBJ_LIMITER, 0, PVT_LEVEL, lRZ8FrameThreshold(lThreshold));
    vAdd(cFrame, OBJ_LIMITER, 1, PVT_TIME, lAttack);
    vAdd(cFrame, OBJ_LIMITER, 2, PVT_INTEGER, lRelease);
    vAdd(cFrame, OBJ_LIMITER, 3, PVT_LEVEL, lClip);
    vAdd(cFrame, OBJ_LIMITER, 4, PVT_INTEGER, lClipRelease);

    // The read-back holds eight cross-points of 8 bytes each. All eight have to be read, even
    // those that are dropped, because the delay record starts after the last one.
    for (int32_t j = 0; j < 8; ++j)
    {
        const int32_t lMatrixGain = r.lInt32();
        // Any non-zero byte counts as muted, unlike the gain flags, where bit 0 alone decides.
        const int32_t lMute = r.ucUInt8() != 0 ? 1 : 0;
        r.vSkip(3);
        cLines << "Matrix ch" << j << " = " << CHundredths{lMatrixGain} << ", mute = " << lMute << "\n";
        // An output mixes four sources: a cross-point beyond them addresses nothing and is dropped.
        if (j >= int32_t(RZ8_SOURCES))
            continue;
        // A source is named by a device and an index, and this unit's own id is given for the
        // device: j = 2 becomes its source 2.
        vAdd(cFrame, OBJ_SOURCE_GAIN, 0, PVT_LEVEL, lMatrixGain, m_lDeviceId, j);
        vAdd(cFrame, OBJ_SOURCE_GAIN, 1, PVT_ONOFF, lMute, m_lDeviceId, j);
    }

    const int32_t lDelay = r.lInt32();
    // Four bytes between the delay and its lock are passed over; without this skip the lock would
    // be taken from the first of them.
    r.vSkip(4);
    const uint8_t ucDelayLock = r.ucUInt8();
    cLines << "Delay = " << CThousandths{lDelay} << "ms, lock=" << CHex{ucDelayLock} << "\n";
    vAdd(cFrame, OBJ_DELAY, 2, PVT_INTEGER, ucDelayLock);
    vAdd(cFrame, OBJ_DELAY, 0, PVT_DELAY, lDelay);
}
