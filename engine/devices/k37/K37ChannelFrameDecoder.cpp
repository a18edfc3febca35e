// Channel frames of a K37 unit, decoded from their bytes (see the header).

#include "devices/k37/K37ChannelFrameDecoder.h"

#include "core/CommsMessage.h"
#include "devices/k37/K37Constants.h"
#include "foundation/ByteOrder.h"

namespace
{

// Read-back sizes of a four-input device.
constexpr uint32_t INPUT_READBACK_SIZE = 248;
// Gain word at 0, flag byte at 12, and in an output's own gain record a lock byte at 13. Bytes
// 4-11 are not decoded.
constexpr uint32_t GAIN_RECORD_SIZE = 14;
// Four 32-bit words (type, frequency, gain, Q), then the bypass byte at 16 and one more byte at
// 17, which is decoded as a lock for outputs only.
constexpr uint32_t BAND_RECORD_SIZE = 18;
constexpr uint32_t DEQ_RECORD_SIZE = 43;
// Ends where the delay record ends: OUT_DELAY 289 plus 9 bytes. A change to any record in the tail
// has to move the later offsets and this total together.
constexpr uint32_t OUTPUT_READBACK_TAIL = 298; // everything after the matrix gain records
// Values of the largest read-back (an output: 101).
constexpr size_t READBACK_VALUES = 112;

// Offsets inside the input read-back.
constexpr uint32_t IN_BANDS = 14;
// 14 + 6 bands * 18 bytes = 122. The band loop counts with K37_INPUT_PEQ_BANDS, so that constant
// and this offset must change together.
constexpr uint32_t IN_COMPRESSOR = 122;
constexpr uint32_t IN_DELAY = 143;
constexpr uint32_t IN_HIGH_PASS = 152;
// Last block of the input read-back: two records of 43 bytes run from 162 to 248, exactly
// INPUT_READBACK_SIZE.
constexpr uint32_t IN_DEQ = 162;

// Offsets inside the output read-back, counted from the end of the matrix gain records.
constexpr uint32_t OUT_BANDS = 0;
// 8 bands * 18 bytes = 144. The two pass filters then take 10 bytes each, which puts the dynamic
// EQ at 164.
constexpr uint32_t OUT_HIGH_PASS = 144;
constexpr uint32_t OUT_LOW_PASS = 154;
constexpr uint32_t OUT_DEQ = 164;
constexpr uint32_t OUT_GAIN = 250;
constexpr uint32_t OUT_LIMITER = 264;
constexpr uint32_t OUT_DELAY = 289;

// Thresholds the device reports relative to its reference, moved by the model's headroom; a
// nonsensical word wraps instead of overflowing (the object clamps the result).
int32_t lAddHeadroom(int32_t lValue, int32_t lHeadroom)
{
    // Unsigned addition is what makes the wrap defined; a signed sum could overflow, which is
    // undefined behaviour. Example: a threshold of -500 with a headroom of 2000 gives 1500.
    return static_cast<int32_t>(static_cast<uint32_t>(lValue) + static_cast<uint32_t>(lHeadroom));
}

} // namespace

// ulInputs is the border between the two channel kinds: channels below it decode as inputs, those
// from it up to ulChannels as outputs. It also sets the number of matrix records in an output
// read-back. ulMaxChannels goes to the base class only; pcDecode checks against ulChannels.
CK37ChannelFrameDecoder::CK37ChannelFrameDecoder(int32_t lDeviceId, uint32_t ulInputs, uint32_t ulChannels,
                                                 uint32_t ulMaxChannels, int32_t nMaxGain,
                                                 int32_t nMaxInputGain)
    : CFamilyChannelFrameDecoder(ulMaxChannels), m_ulDeviceId(lDeviceId), m_ulInputs(ulInputs),
      m_ulChannels(ulChannels), m_nMaxGain(nMaxGain), m_nMaxInputGain(nMaxInputGain)
{
}

// Turns one frame into a new CFrame holding the reported values and the diagnostic lines, without
// changing the decoder. The caller always gets an object; how far decoding went shows in its
// flags. m_bReply becomes true only for a complete channel read-back. Frames for a single object
// put their values in the batch and still leave it false, so a false reply doesn't mean an empty
// batch.
std::unique_ptr<CK37ChannelFrameDecoder::CFrame>
CK37ChannelFrameDecoder::pcDecode(const CFrameView& cFrame) const
{
    auto pc = std::make_unique<CFrame>();
    const auto [p, ulLength, lChannel, lObject, lMethod, bAck] = cStartFrame(cFrame, "K37", pc->m_cLines);
    pc->m_lChannel = lChannel;
    pc->m_lObject = lObject;
    pc->m_bAck = bAck;
    // An acknowledgement is returned with its channel and object filled in, and its payload is not
    // decoded into values.
    if (bAck)
        return pc;
    // Everything below relies on this range check: ulReadBackSize and the input/output choice cast
    // the channel to unsigned, where a negative number would pass for a very high output.
    if (lChannel < 0 || static_cast<uint32_t>(lChannel) >= m_ulChannels)
        return pc;
    pc->m_bChannel = true;
    // Uses the same length test as the handlers, which refuse such a read-back and return false.
    // The flag lets a caller tell a truncated read-back from the other frames that give no reply.
    // Short single-object frames are dropped without setting it.
    pc->m_bCutShort =
        lObject == K37_OBJ_CHANNEL && lMethod == K37_DEVICE_INFO && ulLength < ulReadBackSize(lChannel);
    // An output read-back of a four-input unit adds 101 values and an input one 66. The largest
    // single-object frame, the limiter's, adds 6, so 8 is enough there.
    pc->m_cBatch.vReserve(lObject == K37_OBJ_CHANNEL ? READBACK_VALUES : 8);
    if (static_cast<uint32_t>(lChannel) < m_ulInputs)
        pc->m_bReply = bHandleInputFrame(pc->m_cBatch, pc->m_cLines, lChannel, lObject, lMethod, ulLength, p);
    else
        pc->m_bReply =
            bHandleOutputFrame(pc->m_cBatch, pc->m_cLines, lChannel, lObject, lMethod, ulLength, p);
    return pc;
}

// Smallest payload accepted as a whole read-back. An output's size grows with the input count: 14
// * 2 + 298 = 326 bytes with two inputs, 354 with four. An input's size is fixed. The channel must
// already be range-checked.
uint32_t CK37ChannelFrameDecoder::ulReadBackSize(int32_t lChannel) const
{
    return static_cast<uint32_t>(lChannel) < m_ulInputs
               ? INPUT_READBACK_SIZE
               : GAIN_RECORD_SIZE * m_ulInputs + OUTPUT_READBACK_TAIL;
}

// Every value of this decoder enters the batch here, so each reference carries this unit's device
// id. lMethod names the parameter within the object. lExData1 is the band for filters and dynamic
// EQ; matrix gains use both extra fields.
void CK37ChannelFrameDecoder::vAddChannelValue(CReportedValueBatch& cBatch, int32_t lChannel, int32_t lObject,
                                               int32_t lMethod, int32_t lExData1, int32_t lExData2,
                                               int32_t lKind, int32_t lValue) const
{
    cBatch.vAdd(ParamRef{m_ulDeviceId, lChannel, lObject, lMethod, lExData1, lExData2}, lKind, lValue);
}

// Splits the flag byte into two switches: bit 0 becomes method 1 and bit 1 method 2. Example: 0x02
// reports 0 for method 1 and 1 for method 2. Higher bits are dropped.
void CK37ChannelFrameDecoder::vAddGainValues(CReportedValueBatch& cBatch, int32_t lChannel, int32_t lGain,
                                             uint8_t ucFlags) const
{
    vAddChannelValue(cBatch, lChannel, K37_OBJ_GAIN, 0, 0, 0, PVT_LEVEL, lGain);
    vAddChannelValue(cBatch, lChannel, K37_OBJ_GAIN, 1, 0, 0, PVT_ONOFF, ucFlags & 0x01);
    vAddChannelValue(cBatch, lChannel, K37_OBJ_GAIN, 2, 0, 0, PVT_ONOFF, (ucFlags >> 1) & 0x01);
}

// Reports the five values of a parametric band, with the band number in lExData1. The method
// numbers don't follow the record order: type is 4, frequency 2, gain 1, Q 3, bypass 5.
void CK37ChannelFrameDecoder::vAddBandValues(CReportedValueBatch& cBatch, int32_t lChannel, int32_t lBand,
                                             int32_t lType, int32_t lFreq, int32_t lGain, int32_t lQ,
                                             uint8_t ucBypass) const
{
    vAddChannelValue(cBatch, lChannel, K37_OBJ_FILTER, 4, lBand, 0, PVT_INTEGER, lType);
    vAddChannelValue(cBatch, lChannel, K37_OBJ_FILTER, 2, lBand, 0, PVT_FREQUENCY, lFreq);
    vAddChannelValue(cBatch, lChannel, K37_OBJ_FILTER, 1, lBand, 0, PVT_LEVEL, lGain);
    vAddChannelValue(cBatch, lChannel, K37_OBJ_FILTER, 3, lBand, 0, PVT_Q, lQ);
    vAddChannelValue(cBatch, lChannel, K37_OBJ_FILTER, 5, lBand, 0, PVT_ONOFF, ucBypass);
}

// High-pass and low-pass records have no gain or Q, so only three of the band methods are
// reported. These filters share the filter object with the parametric bands and differ only in the
// band number, which follows the last parametric one.
void CK37ChannelFrameDecoder::vAddPassValues(CReportedValueBatch& cBatch, int32_t lChannel, int32_t lBand,
                                             int32_t lType, int32_t lFreq, uint8_t ucBypass) const
{
    vAddChannelValue(cBatch, lChannel, K37_OBJ_FILTER, 4, lBand, 0, PVT_INTEGER, lType);
    vAddChannelValue(cBatch, lChannel, K37_OBJ_FILTER, 2, lBand, 0, PVT_FREQUENCY, lFreq);
    vAddChannelValue(cBatch, lChannel, K37_OBJ_FILTER, 5, lBand, 0, PVT_ONOFF, ucBypass);
}

// Decodes one 43-byte dynamic-EQ record, the same for inputs and outputs. It has no length
// parameter: the caller must have checked that the whole record lies inside the payload, as both
// read-back branches do before their first read.
void CK37ChannelFrameDecoder::vAddDynEQBand(CReportedValueBatch& cBatch, CDiagnosticLines& cLines,
                                            int32_t lChannel, int32_t lBand, const uint8_t* p) const
{
    const int32_t lType = lGet32(p);
    const int32_t lFrequency = lGet32(p + 4);
    const int32_t lGain = lGet32(p + 8);
    const int32_t lQ = lGet32(p + 12);
    const uint8_t ucEnable = p[16];
    // The second group of words starts at 18, not 17: the byte after the enable byte is skipped,
    // so these words are not aligned to the first group.
    const int32_t lThreshold = lGet32(p + 18);
    const int32_t lAttack = lGet32(p + 22);
    const int32_t lRelease = lGet32(p + 26);
    const int32_t lKnee = lGet32(p + 30);
    const int32_t lRatio = lGet32(p + 34);
    // Held unsigned so that the masks below work on plain bits, whatever the top bit is.
    const uint32_t ulMode = static_cast<uint32_t>(lGet32(p + 38));
    cLines << "DEQ " << lBand << " : Type=" << lType << ", Freq=" << CHundredths{lFrequency}
           << ", Gain=" << CHundredths{lGain} << ", Q=" << CHundredths{lQ} << ", bypass=" << ucEnable << "\n";
    cLines << "Threshold=" << CHundredths{lThreshold} << "dB, Attack=" << CThousandths{lAttack}
           << "ms, Release=" << CThousandths{lRelease} << "ms, Soft Knee=" << CHundredths{lKnee}
           << "dB, Ratio=" << lRatio << ", FilterMode=" << CHex{ulMode} << "\n";
    const int32_t o = K37_OBJ_DYN_EQ;
    vAddChannelValue(cBatch, lChannel, o, 4, lBand, 0, PVT_INTEGER, lType);
    vAddChannelValue(cBatch, lChannel, o, 2, lBand, 0, PVT_FREQUENCY, lFrequency);
    vAddChannelValue(cBatch, lChannel, o, 1, lBand, 0, PVT_LEVEL, lGain);
    vAddChannelValue(cBatch, lChannel, o, 3, lBand, 0, PVT_Q, lQ);
    vAddChannelValue(cBatch, lChannel, o, 11, lBand, 0, PVT_ONOFF, ucEnable);
    // Only the threshold is moved by the headroom; band gain and knee are reported as received.
    // The diagnostic line above shows the threshold before the shift, so the two numbers differ by
    // nGetMaxGain().
    vAddChannelValue(cBatch, lChannel, o, 5, lBand, 0, PVT_LEVEL, lAddHeadroom(lThreshold, nGetMaxGain()));
    vAddChannelValue(cBatch, lChannel, o, 7, lBand, 0, PVT_TIME, lAttack);
    vAddChannelValue(cBatch, lChannel, o, 8, lBand, 0, PVT_TIME, lRelease);
    vAddChannelValue(cBatch, lChannel, o, 9, lBand, 0, PVT_LEVEL, lKnee);
    vAddChannelValue(cBatch, lChannel, o, 6, lBand, 0, PVT_PLAIN, lRatio);
    // One mode word feeds two parameters: its low byte goes to method 10 and its top four bits,
    // left in place, to method 12. Example: 0x10000002 gives 2 and 0x10000000. Bits 8-27 appear
    // only in the diagnostic line.
    vAddChannelValue(cBatch, lChannel, o, 10, lBand, 0, PVT_INTEGER, static_cast<int32_t>(ulMode & 0xFF));
    vAddChannelValue(cBatch, lChannel, o, 12, lBand, 0, PVT_INTEGER,
                     static_cast<int32_t>(ulMode & 0xF0000000u));
}

// Decodes a payload for an input channel. Only a full channel read-back returns true; gain, delay
// and filter frames add their values and return false. The method is tested for the channel object
// alone, so the other objects are decoded whatever method they carry.
bool CK37ChannelFrameDecoder::bHandleInputFrame(CReportedValueBatch& cBatch, CDiagnosticLines& cLines,
                                                int32_t c, int32_t lObject, int32_t ulMethod,
                                                uint32_t ulLength, const uint8_t* p) const
{
    switch (lObject)
    {
    case K37_OBJ_CHANNEL:
    {
        if (ulMethod != K37_DEVICE_INFO)
            return false;
        // This single check covers every fixed offset read below, up to the end of the second
        // dynamic-EQ band at 248. It comes before the first value is added, so a refused read-back
        // leaves the batch untouched. Extra bytes at the end are ignored.
        if (ulLength < ulReadBackSize(c))
        {
            cLines << "K37 input read-back of channel " << c << " refused: " << ulLength << " bytes\n";
            return false;
        }
        const int32_t lGain = lGet32(p);
        const uint8_t ucFlags = p[12];
        cLines << "CK37Device::bHandleChannelMessage channel = " << c << "\n";
        cLines << "Gain = " << CHundredths{lGain} << ", mute = " << ucFlags << "\n";
        vAddGainValues(cBatch, c, lGain, ucFlags);

        for (int32_t k = 0; k < static_cast<int32_t>(K37_INPUT_PEQ_BANDS); ++k)
        {
            // Band 2, for example, starts at 14 + 18 * 2 = 50.
            const uint8_t* pb = p + IN_BANDS + BAND_RECORD_SIZE * static_cast<uint32_t>(k);
            const int32_t lType = lGet32(pb), lFreq = lGet32(pb + 4), lBandGain = lGet32(pb + 8),
                          lQ = lGet32(pb + 12);
            const uint8_t ucBypass = pb[16];
            cLines << "Filter " << k << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
                   << ", Gain=" << CHundredths{lBandGain} << ", Q=" << CHundredths{lQ}
                   << ", bypass=" << ucBypass << "\n";
            vAddBandValues(cBatch, c, k, lType, lFreq, lBandGain, lQ, ucBypass);
        }

        const uint8_t* pc = p + IN_COMPRESSOR;
        const int32_t lThreshold = lGet32(pc), lAttack = lGet32(pc + 4), lRelease = lGet32(pc + 8);
        const int32_t lKnee = lGet32(pc + 12), lRatio = lGet32(pc + 16);
        cLines << "Compressor : Threshold=" << CHundredths{lThreshold}
               << "dB, Attack=" << CThousandths{lAttack} << "ms, Release=" << CThousandths{lRelease}
               << "ms, Soft Knee=" << CHundredths{lKnee} << "dB, Ratio=" << lRatio << "\n";
        // The compressor threshold uses the same headroom as the dynamic EQ, nGetMaxGain(); the
        // output limiter uses nGetMaxInputGain() instead.
        vAddChannelValue(cBatch, c, K37_OBJ_COMPRESSOR, 0, 0, 0, PVT_LEVEL,
                         lAddHeadroom(lThreshold, nGetMaxGain()));
        vAddChannelValue(cBatch, c, K37_OBJ_COMPRESSOR, 2, 0, 0, PVT_TIME, lAttack);
        vAddChannelValue(cBatch, c, K37_OBJ_COMPRESSOR, 3, 0, 0, PVT_TIME, lRelease);
        vAddChannelValue(cBatch, c, K37_OBJ_COMPRESSOR, 4, 0, 0, PVT_LEVEL, lKnee);
        vAddChannelValue(cBatch, c, K37_OBJ_COMPRESSOR, 1, 0, 0, PVT_PLAIN, lRatio);

        const int32_t lDelay = lGet32(p + IN_DELAY);
        cLines << "Delay = " << CThousandths{lDelay} << "ms\n";
        vAddChannelValue(cBatch, c, K37_OBJ_DELAY, 0, 0, 0, PVT_DELAY, lDelay);

        const uint8_t* ph = p + IN_HIGH_PASS;
        const int32_t lHPType = lGet32(ph), lHPFreq = lGet32(ph + 4);
        const uint8_t ucHPBypass = ph[8];
        cLines << "HPF : Type=" << lHPType << ", Freq=" << CHundredths{lHPFreq} << "Hz, Bypass=" << ucHPBypass
               << "\n";
        // Band 6 is the number after the parametric bands 0-5. The single-filter frame below
        // reaches the same parameter through K37_INPUT_PEQ_BANDS, so the two must stay equal.
        vAddPassValues(cBatch, c, 6, lHPType, lHPFreq, ucHPBypass);

        for (int32_t b = 0; b < static_cast<int32_t>(K37_DEQ_BANDS); ++b)
            vAddDynEQBand(cBatch, cLines, c, b, p + IN_DEQ + DEQ_RECORD_SIZE * static_cast<uint32_t>(b));
        return true;
    }
    case K37_OBJ_GAIN:
        // 13 bytes are enough, because the last byte used is the flag byte at 12; the record's
        // 14th byte isn't needed here.
        if (ulLength < 13)
            return false;
        vAddGainValues(cBatch, c, lGet32(p), p[12]);
        return false;
    case K37_OBJ_DELAY:
        if (ulLength < 4)
            return false;
        vAddChannelValue(cBatch, c, K37_OBJ_DELAY, 0, 0, 0, PVT_DELAY, lGet32(p));
        return false;
    case K37_OBJ_FILTER:
    {
        if (ulLength < 4)
            return false;
        // A single-filter frame starts with its band number, so each field sits 4 bytes later than
        // in the read-back: type at 4, bypass at 20 instead of 16.
        const int32_t lBand = lGet32(p);
        // The band number comes from the frame, hence the test on both ends. 21 bytes reach the
        // bypass byte at 20. An unknown band or a short frame adds nothing.
        if (lBand >= 0 && lBand < static_cast<int32_t>(K37_INPUT_PEQ_BANDS) && ulLength >= 21)
        {
            const int32_t lType = lGet32(p + 4), lFreq = lGet32(p + 8), lGain = lGet32(p + 12),
                          lQ = lGet32(p + 16);
            cLines << "Filter " << lBand << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
                   << ", Gain=" << CHundredths{lGain} << ", Q=" << CHundredths{lQ} << ", bypass=" << p[20]
                   << "\n";
            vAddBandValues(cBatch, c, lBand, lType, lFreq, lGain, lQ, p[20]);
        }
        else if (lBand == static_cast<int32_t>(K37_INPUT_PEQ_BANDS) && ulLength >= 13)
        {
            // Without gain and Q the bypass byte follows the frequency directly, at 12, so 13
            // bytes suffice.
            const int32_t lType = lGet32(p + 4), lFreq = lGet32(p + 8);
            cLines << "HPF : Type=" << lType << ", Freq=" << CHundredths{lFreq} << "Hz, Bypass=" << p[12]
                   << "\n";
            vAddPassValues(cBatch, c, lBand, lType, lFreq, p[12]);
        }
        return false;
    }
    // Compressor and dynamic-EQ frames end here too: for an input those values are decoded only
    // from the whole read-back.
    default:
        return false;
    }
}

// Counterpart of bHandleInputFrame for outputs, with the same meaning of the result. It
// additionally decodes matrix gains, lock bytes and the limiter; locks enter the batch only from
// the whole read-back.
bool CK37ChannelFrameDecoder::bHandleOutputFrame(CReportedValueBatch& cBatch, CDiagnosticLines& cLines,
                                                 int32_t c, int32_t lObject, int32_t ulMethod,
                                                 uint32_t ulLength, const uint8_t* p) const
{
    const uint32_t ulInputs = ulGetNumInputs();
    switch (lObject)
    {
    case K37_OBJ_CHANNEL:
    {
        if (ulMethod != K37_DEVICE_INFO)
            return false;
        // The matrix records come first and vary in number, so the rest of the read-back moves
        // with the model: it starts at 28 with two inputs and at 56 with four.
        const uint32_t ulMatrix = GAIN_RECORD_SIZE * ulInputs;
        if (ulLength < ulReadBackSize(c))
        {
            cLines << "K37 output read-back of channel " << c << " refused: " << ulLength << " bytes\n";
            return false;
        }
        cLines << "CK37Device::bHandleChannelMessage channel = " << c << "\n";
        {
            for (uint32_t i = 0; i < ulInputs; ++i)
            {
                const uint8_t* pg = p + GAIN_RECORD_SIZE * i;
                const int32_t lGain = lGet32(pg);
                // Unlike the channel gain's flags, any nonzero byte counts as muted here: a value
                // of 2 gives 1, where vAddGainValues would report bit 0 as 0.
                const int32_t lMute = pg[12] != 0 ? 1 : 0;
                cLines << "Matrix ch" << i << " = " << CHundredths{lGain} << ", mute = " << lMute << "\n";
                // The channel is the output being fed and lExData2 the input feeding it; lExData1
                // holds the device id.
                vAddChannelValue(cBatch, c, K37_OBJ_MATRIX, 0, m_ulDeviceId, static_cast<int32_t>(i),
                                 PVT_LEVEL, lGain);
                vAddChannelValue(cBatch, c, K37_OBJ_MATRIX, 1, m_ulDeviceId, static_cast<int32_t>(i),
                                 PVT_ONOFF, lMute);
            }
        }
        // From here on the OUT_ offsets apply to pt, not p, which keeps them the same for every
        // input count.
        const uint8_t* pt = p + ulMatrix;

        for (int32_t k = 0; k < static_cast<int32_t>(K37_OUTPUT_PEQ_BANDS); ++k)
        {
            const uint8_t* pb = pt + OUT_BANDS + BAND_RECORD_SIZE * static_cast<uint32_t>(k);
            const int32_t lType = lGet32(pb), lFreq = lGet32(pb + 4), lGain = lGet32(pb + 8),
                          lQ = lGet32(pb + 12);
            cLines << "Filter " << k << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
                   << ", Gain=" << CHundredths{lGain} << ", Q=" << CHundredths{lQ} << ", Bypass=" << pb[16]
                   << ", Lock=" << pb[17] << "\n";
            // The lock is method 6 of the filter object. vAddBandValues doesn't handle it, because
            // input bands have none.
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 6, k, 0, PVT_INTEGER, pb[17]);
            vAddBandValues(cBatch, c, k, lType, lFreq, lGain, lQ, pb[16]);
        }

        // The two pass filters share one 10-byte layout: type, frequency, bypass at 8, lock at 9.
        // Their band numbers 8 and 9 follow the parametric bands 0-7 and match those used by
        // single-filter frames.
        const struct
        {
            uint32_t ulOffset;
            int32_t lBand;
            const char* pszName;
        } aPass[] = {{OUT_HIGH_PASS, 8, "HPF"}, {OUT_LOW_PASS, 9, "LPF"}};
        for (const auto& pass : aPass)
        {
            const uint8_t* pf = pt + pass.ulOffset;
            const int32_t lType = lGet32(pf), lFreq = lGet32(pf + 4);
            cLines << pass.pszName << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
                   << "Hz, Bypass=" << pf[8] << ", Lock=" << pf[9] << "\n";
            vAddChannelValue(cBatch, c, K37_OBJ_FILTER, 6, pass.lBand, 0, PVT_INTEGER, pf[9]);
            vAddPassValues(cBatch, c, pass.lBand, lType, lFreq, pf[8]);
        }

        for (int32_t b = 0; b < static_cast<int32_t>(K37_DEQ_BANDS); ++b)
            vAddDynEQBand(cBatch, cLines, c, b, pt + OUT_DEQ + DEQ_RECORD_SIZE * static_cast<uint32_t>(b));

        // The output's own gain comes after its filters, not at the start as for an input. Its
        // lock byte at 13 is reported as method 6 of the gain object.
        const uint8_t* pg = pt + OUT_GAIN;
        const int32_t lGain = lGet32(pg);
        cLines << "Gain = " << CHundredths{lGain} << ", Mute = " << (pg[12] & 0x01) << ", Lock=" << pg[13]
               << "\n";
        vAddChannelValue(cBatch, c, K37_OBJ_GAIN, 6, 0, 0, PVT_INTEGER, pg[13]);
        vAddGainValues(cBatch, c, lGain, pg[12]);

        const uint8_t* pl = pt + OUT_LIMITER;
        const int32_t lThreshold = lGet32(pl), lAttack = lGet32(pl + 4), lRelease = lGet32(pl + 8);
        const int32_t lClip = lGet32(pl + 12), lClipRelease = lGet32(pl + 16), lAuto = lGet32(pl + 20);
        cLines << "Limiter : Threshold=" << CHundredths{lThreshold} << "dB, Attack=" << CThousandths{lAttack}
               << "ms, Release=" << CThousandths{lRelease} << "ms, ClipThreshold=" << CHundredths{lClip}
               << "dB, ClipRelease=" << CThousandths{lClipRelease} << "ms, Auto=" << lAuto
               << ", Lock=" << pl[24] << "\n";
        // Method numbers differ from the record order: lock is 7 and the auto switch 5, while
        // threshold, attack, release, clip threshold and clip release are 0-4.
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 7, 0, 0, PVT_INTEGER, pl[24]);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 5, 0, 0, PVT_ONOFF, lAuto);
        // Only this threshold is moved by the headroom; the clip threshold is reported as
        // received.
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 0, 0, 0, PVT_LEVEL,
                         lAddHeadroom(lThreshold, nGetMaxInputGain()));
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 1, 0, 0, PVT_TIME, lAttack);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 2, 0, 0, PVT_INTEGER, lRelease);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 3, 0, 0, PVT_LEVEL, lClip);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 4, 0, 0, PVT_INTEGER, lClipRelease);

        const uint8_t* pd = pt + OUT_DELAY;
        const int32_t lDelay = lGet32(pd);
        cLines << "Delay = " << CThousandths{lDelay} << "ms, Lock=" << pd[8] << "\n";
        // The lock byte is at 8, so bytes 4-7 of the delay record are skipped. It is the last byte
        // of the read-back, at 289 + 8 = 297 of the tail.
        vAddChannelValue(cBatch, c, K37_OBJ_DELAY, 2, 0, 0, PVT_INTEGER, pd[8]);
        vAddChannelValue(cBatch, c, K37_OBJ_DELAY, 0, 0, 0, PVT_DELAY, lDelay);
        return true;
    }
    case K37_OBJ_GAIN:
        if (ulLength < 13)
            return false;
        cLines << "Set Gain ch" << c << " = " << CHundredths{lGet32(p)} << ", mute = " << (p[12] & 0x01)
               << "\n";
        vAddGainValues(cBatch, c, lGet32(p), p[12]);
        return false;
    case K37_OBJ_DELAY:
        if (ulLength < 4)
            return false;
        vAddChannelValue(cBatch, c, K37_OBJ_DELAY, 0, 0, 0, PVT_DELAY, lGet32(p));
        return false;
    case K37_OBJ_FILTER:
    {
        if (ulLength < 4)
            return false;
        const int32_t lBand = lGet32(p);
        // One byte more than for an input band, because the diagnostic line also reads the lock at
        // 21. That lock is not added to the batch.
        if (lBand >= 0 && lBand < static_cast<int32_t>(K37_OUTPUT_PEQ_BANDS) && ulLength >= 22)
        {
            const int32_t lType = lGet32(p + 4), lFreq = lGet32(p + 8), lGain = lGet32(p + 12),
                          lQ = lGet32(p + 16);
            cLines << "Filter " << lBand << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
                   << ", Gain=" << CHundredths{lGain} << ", Q=" << CHundredths{lQ} << ", bypass=" << p[20]
                   << ", lock=" << p[21] << "\n";
            vAddBandValues(cBatch, c, lBand, lType, lFreq, lGain, lQ, p[20]);
        }
        else if ((lBand == 8 || lBand == 9) && ulLength >= 13)
        {
            const int32_t lType = lGet32(p + 4), lFreq = lGet32(p + 8);
            cLines << (lBand == 8 ? "HPF" : "LPF") << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
                   << "Hz, Bypass=" << p[12] << "\n";
            vAddPassValues(cBatch, c, lBand, lType, lFreq, p[12]);
        }
        return false;
    }
    case K37_OBJ_LIMITER:
    {
        // Six words make 24 bytes. The read-back's 25th byte, the lock, is not expected in this
        // frame, and the values are otherwise reported as in the read-back.
        if (ulLength < 24)
            return false;
        const int32_t lThreshold = lGet32(p), lAttack = lGet32(p + 4), lRelease = lGet32(p + 8);
        const int32_t lClip = lGet32(p + 12), lClipRelease = lGet32(p + 16), lAuto = lGet32(p + 20);
        cLines << "Limiter : Threshold=" << CHundredths{lThreshold} << "dB, Attack=" << CThousandths{lAttack}
               << "ms, Release=" << CThousandths{lRelease} << "ms, ClipThreshold=" << CHundredths{lClip}
               << "dB, ClipRelease=" << CThousandths{lClipRelease} << "ms, Auto=" << lAuto << "\n";
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 5, 0, 0, PVT_ONOFF, lAuto);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 0, 0, 0, PVT_LEVEL,
                         lAddHeadroom(lThreshold, nGetMaxInputGain()));
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 1, 0, 0, PVT_TIME, lAttack);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 2, 0, 0, PVT_INTEGER, lRelease);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 3, 0, 0, PVT_LEVEL, lClip);
        vAddChannelValue(cBatch, c, K37_OBJ_LIMITER, 4, 0, 0, PVT_INTEGER, lClipRelease);
        return false;
    }
    default:
        return false;
    }
}
