/*
 * Turns one settings section from the unit into a batch of reported parameter values and a
 * matching set of log lines. The decoder checks the header, looks up the size the section must
 * have and compares it with the bytes received, all before the first value is added. After that
 * single check the record functions read at fixed offsets without further tests. A small helper
 * binds device and channel, so the record functions name just the object, method, kind and value.
 * Values enter the batch in the order they are to be applied, which is not the order of the bytes.
 */
#include "devices/rz7/RZ7CurrentSection.h"

#include "devices/rz7/RZ7Constants.h"
#include "devices/rz7/RZ7ParameterTable.h"
#include "foundation/ByteOrder.h"
#include "model/CompressorObj.h"
#include "model/DEQObj.h"
#include "model/DelayObj.h"
#include "model/FilterObj.h"
#include "model/GainObj.h"
#include "model/LimiterObj.h"

namespace
{
using RT = CRZ7ParameterTable;

// Where the parts of an input record lie.
constexpr uint32_t RZ7_SEC_IN_PEQ_AT = 16;
// A PEQ band takes 16 bytes: frequency at 0, gain at 4, Q at 8, type at 12, bypass at 13 and, for
// outputs, the lock at 14.
constexpr uint32_t RZ7_SEC_PEQ_SIZE = 16;
// The eight input bands end here: 16 + 8 x 16 = 144. The offsets in this list follow from the
// sizes before them, so resizing one part moves those behind it.
constexpr uint32_t RZ7_SEC_IN_HPF_AT = 144;
constexpr uint32_t RZ7_SEC_IN_COMP_AT = 152;
constexpr uint32_t RZ7_SEC_IN_DEQ_AT = 176;
// Two bands of 44 bytes from 176 on end at 264, the full input record.
constexpr uint32_t RZ7_SEC_DEQ_SIZE = 44;
// And of an output record.
constexpr uint32_t RZ7_SEC_OUT_HPF_AT = 256;
// High-pass and low-pass take 8 bytes apiece, without gain or Q, so the low-pass follows at 256 +
// 8.
constexpr uint32_t RZ7_SEC_OUT_LPF_AT = 264;
constexpr uint32_t RZ7_SEC_OUT_EQ_GAIN_AT = 272;
constexpr uint32_t RZ7_SEC_OUT_GAIN_AT = 288;
// The limiter fills the last 28 bytes of the record: 304 + 28 = 332.
constexpr uint32_t RZ7_SEC_OUT_LIMITER_AT = 304;
constexpr uint32_t RZ7_SEC_RECORDS_PER_SIDE = 4;

// A threshold against its headroom; the sum wraps rather than overflows, and a value that wraps is
// refused by the objects' range check.
int32_t lRZ7SecRaised(const uint8_t* p, int32_t lHeadroom)
{
    // The addition is done unsigned because signed overflow would be undefined. A raw threshold of
    // -1200 with a headroom of 2200 becomes 1000, which is 10 dB in the hundredths used here.
    return static_cast<int32_t>(ulGet32(p) + static_cast<uint32_t>(lHeadroom));
}

// The values of one channel's record, in the order they are applied.
class CRZ7SectionValues
{
public:
    // The batch is held by reference, so it has to outlive this helper; the decoder makes a fresh
    // helper for each channel.
    CRZ7SectionValues(int32_t lDeviceId, int32_t lChannel, CReportedValueBatch& cBatch)
        : m_lDeviceId(lDeviceId), m_lChannel(lChannel), m_cBatch(cBatch)
    {
    }
    void vAdd(int32_t lObject, int32_t lMethod, int32_t lKind, int32_t lValue, int32_t lExData1 = 0,
              int32_t lExData2 = 0)
    {
        // The two extra words tell apart objects of one channel: filters and dynamic-EQ bands put
        // the band index in the first, matrix cross-points the device id in the first and the
        // input in the second. Single objects such as the gain leave both 0.
        m_cBatch.vAdd(ParamRef{m_lDeviceId, m_lChannel, lObject, lMethod, lExData1, lExData2}, lKind, lValue);
    }

private:
    int32_t m_lDeviceId;
    int32_t m_lChannel;
    CReportedValueBatch& m_cBatch;
};

// Reports one input record. The caller guarantees 264 readable bytes at p; nothing is checked
// here. Values pass on as they came, apart from thresholds, which are raised by the headroom, and
// packed flags, which are split. Range checking is left to the objects that receive the values.
void vRZ7SecInput(CRZ7SectionValues& v, int32_t lChannel, const uint8_t* p, CDiagnosticLines& cLines)
{
    cLines << "CRZ7Device::bHandleChannelMessage channel = " << lChannel << "\n";
    v.vAdd(RT::OBJ_GAIN, CGainObj::GAIN, PVT_LEVEL, lGet32(p));
    // Byte 12 packs two flags that are reported separately: a value of 3 gives 1 for both, a value
    // of 2 gives 0 and then 1. Bit 0 is the mute.
    v.vAdd(RT::OBJ_GAIN, CGainObj::FLAG_BIT0, PVT_ONOFF, p[12] & 1);
    v.vAdd(RT::OBJ_GAIN, CGainObj::FLAG_BIT1, PVT_ONOFF, (p[12] >> 1) & 1);
    cLines << "Gain = " << CHundredths{lGet32(p)} << ", mute = " << int32_t(p[12] & 1) << "\n";
    for (int32_t j = 0; j < int32_t(RZ7_INPUT_PEQ_BANDS); ++j)
    {
        // Band 3 of an input starts at 16 + 3 x 16 = 64 within the record.
        const uint8_t* b = p + RZ7_SEC_IN_PEQ_AT + RZ7_SEC_PEQ_SIZE * uint32_t(j);
        v.vAdd(RT::OBJ_FILTER, CFilterObj::TYPE, PVT_INTEGER, b[12], j);
        v.vAdd(RT::OBJ_FILTER, CFilterObj::FREQUENCY, PVT_FREQUENCY, lGet32(b), j);
        v.vAdd(RT::OBJ_FILTER, CFilterObj::GAIN, PVT_LEVEL, lGet32(b + 4), j);
        v.vAdd(RT::OBJ_FILTER, CFilterObj::Q, PVT_Q, lGet32(b + 8), j);
        v.vAdd(RT::OBJ_FILTER, CFilterObj::BYPASS, PVT_ONOFF, b[13], j);
        cLines << "Filter " << j << " : Type=" << int32_t(b[12]) << ", Freq=" << CHundredths{lGet32(b)}
               << ", Gain=" << CHundredths{lGet32(b + 4)} << ", Q=" << CHundredths{lGet32(b + 8)}
               << ", bypass=" << int32_t(b[13]) << "\n";
    }
    const uint8_t* h = p + RZ7_SEC_IN_HPF_AT;
    // The high-pass shares the filter object type with the PEQ and takes the index after the last
    // band, 8 for an input.
    const int32_t lHighPass = int32_t(RZ7_INPUT_PEQ_BANDS);
    v.vAdd(RT::OBJ_FILTER, CFilterObj::TYPE, PVT_INTEGER, h[4], lHighPass);
    v.vAdd(RT::OBJ_FILTER, CFilterObj::FREQUENCY, PVT_FREQUENCY, lGet32(h), lHighPass);
    v.vAdd(RT::OBJ_FILTER, CFilterObj::BYPASS, PVT_ONOFF, h[5], lHighPass);
    cLines << "HPF : Type=" << int32_t(h[4]) << ", Freq=" << CHundredths{lGet32(h)}
           << "Hz, Bypass=" << int32_t(h[5]) << "\n";
    const uint8_t* c = p + RZ7_SEC_IN_COMP_AT;
    // The raised value is computed once, so the batch and the log line show the same threshold.
    const int32_t lThreshold = lRZ7SecRaised(c, RZ7_DYNAMICS_OFFSET);
    v.vAdd(RT::OBJ_COMPRESSOR, CCompressorObj::THRESHOLD, PVT_LEVEL, lThreshold);
    v.vAdd(RT::OBJ_COMPRESSOR, CCompressorObj::ATTACK, PVT_TIME, lGet32(c + 4));
    v.vAdd(RT::OBJ_COMPRESSOR, CCompressorObj::RELEASE, PVT_TIME, lGet32(c + 8));
    // The knee lies behind the ratio in the record (16 against 12) but is added before it. Keep
    // the offsets tied to their methods when moving these lines.
    v.vAdd(RT::OBJ_COMPRESSOR, CCompressorObj::KNEE, PVT_LEVEL, lGet32(c + 16));
    v.vAdd(RT::OBJ_COMPRESSOR, CCompressorObj::RATIO, PVT_PLAIN, lGet32(c + 12));
    cLines << "Compressor : Threshold=" << CHundredths{lThreshold}
           << "dB, Attack=" << CThousandths{lGet32(c + 4)} << "ms, Release=" << CThousandths{lGet32(c + 8)}
           << "ms, Soft Knee=" << CHundredths{lGet32(c + 16)} << "dB, Ratio=" << lGet32(c + 12) << "\n";
    for (int32_t b = 0; b < int32_t(RZ7_DEQ_BANDS); ++b)
    {
        // A band opens with the same five words as the compressor: threshold, attack, release,
        // ratio and knee. Its filter part starts at byte 24 and the mode word lies at 40, so band
        // 1 has its mode at 176 + 44 + 40 = 260.
        const uint8_t* q = p + RZ7_SEC_IN_DEQ_AT + RZ7_SEC_DEQ_SIZE * uint32_t(b);
        const uint32_t ulMode = ulGet32(q + 40);
        const int32_t lBandThreshold = lRZ7SecRaised(q, RZ7_DYNAMICS_OFFSET);
        v.vAdd(RT::OBJ_DEQ, CDEQObj::TYPE, PVT_INTEGER, q[36], b);
        v.vAdd(RT::OBJ_DEQ, CDEQObj::FREQUENCY, PVT_FREQUENCY, lGet32(q + 24), b);
        v.vAdd(RT::OBJ_DEQ, CDEQObj::GAIN, PVT_LEVEL, lGet32(q + 28), b);
        v.vAdd(RT::OBJ_DEQ, CDEQObj::Q, PVT_Q, lGet32(q + 32), b);
        v.vAdd(RT::OBJ_DEQ, CDEQObj::ENABLE, PVT_ONOFF, q[37], b);
        v.vAdd(RT::OBJ_DEQ, CDEQObj::THRESHOLD, PVT_LEVEL, lBandThreshold, b);
        v.vAdd(RT::OBJ_DEQ, CDEQObj::ATTACK, PVT_TIME, lGet32(q + 4), b);
        v.vAdd(RT::OBJ_DEQ, CDEQObj::RELEASE, PVT_TIME, lGet32(q + 8), b);
        v.vAdd(RT::OBJ_DEQ, CDEQObj::KNEE, PVT_LEVEL, lGet32(q + 16), b);
        v.vAdd(RT::OBJ_DEQ, CDEQObj::RATIO, PVT_PLAIN, lGet32(q + 12), b);
        // One mode word yields two values: the low byte is the filter mode and the top four bits
        // are the flags. A word of 0x80000003 gives mode 3 and flags 0x80000000. Bits 8 to 27 are
        // not reported, but the log prints the whole word.
        v.vAdd(RT::OBJ_DEQ, CDEQObj::FILTER_MODE, PVT_INTEGER, int32_t(ulMode & 0xFFu), b);
        v.vAdd(RT::OBJ_DEQ, CDEQObj::MODE_FLAGS, PVT_INTEGER, int32_t(ulMode & 0xF0000000u), b);
        cLines << "DEQ " << b << " : Type=" << int32_t(q[36]) << ", Freq=" << CHundredths{lGet32(q + 24)}
               << ", Gain=" << CHundredths{lGet32(q + 28)} << ", Q=" << CHundredths{lGet32(q + 32)}
               << ", bypass=" << int32_t(q[37]) << "\n";
        cLines << "Threshold=" << CHundredths{lBandThreshold} << "dB, Attack=" << CThousandths{lGet32(q + 4)}
               << "ms, Release=" << CThousandths{lGet32(q + 8)}
               << "ms, Soft Knee=" << CHundredths{lGet32(q + 16)} << "dB, Ratio=" << lGet32(q + 12)
               << ", FilterMode=" << CHex{ulMode} << "\n";
    }
}

// A high- or low-pass of an output: frequency, type, bypass, lock.
void vRZ7SecPass(CRZ7SectionValues& v, int32_t lBand, const uint8_t* h, const char* pszName,
                 CDiagnosticLines& cLines)
{
    // The lock leads the batch here, as it does in the output's other objects; input records
    // report no locks.
    v.vAdd(RT::OBJ_FILTER, CFilterObj::LOCK, PVT_INTEGER, h[6], lBand);
    v.vAdd(RT::OBJ_FILTER, CFilterObj::TYPE, PVT_INTEGER, h[4], lBand);
    v.vAdd(RT::OBJ_FILTER, CFilterObj::FREQUENCY, PVT_FREQUENCY, lGet32(h), lBand);
    v.vAdd(RT::OBJ_FILTER, CFilterObj::BYPASS, PVT_ONOFF, h[5], lBand);
    cLines << pszName << " : Type=" << int32_t(h[4]) << ", Freq=" << CHundredths{lGet32(h)}
           << "Hz, Bypass=" << int32_t(h[5]) << ", Lock=" << CHex{h[6]} << "\n";
}

// Reports one output record of 332 bytes, whose length the caller has checked. The headroom is
// passed in because it depends on model and output; it is applied to the limiter threshold alone,
// not to the clip threshold.
void vRZ7SecOutput(CRZ7SectionValues& v, int32_t lChannel, int32_t lHeadroom, const uint8_t* p,
                   CDiagnosticLines& cLines)
{
    cLines << "CRZ7Device::bHandleChannelMessage channel = " << lChannel << "\n";
    for (int32_t j = 0; j < int32_t(RZ7_OUTPUT_PEQ_BANDS); ++j)
    {
        const uint8_t* b = p + RZ7_SEC_PEQ_SIZE * uint32_t(j);
        v.vAdd(RT::OBJ_FILTER, CFilterObj::LOCK, PVT_INTEGER, b[14], j);
        v.vAdd(RT::OBJ_FILTER, CFilterObj::TYPE, PVT_INTEGER, b[12], j);
        v.vAdd(RT::OBJ_FILTER, CFilterObj::FREQUENCY, PVT_FREQUENCY, lGet32(b), j);
        v.vAdd(RT::OBJ_FILTER, CFilterObj::GAIN, PVT_LEVEL, lGet32(b + 4), j);
        v.vAdd(RT::OBJ_FILTER, CFilterObj::Q, PVT_Q, lGet32(b + 8), j);
        v.vAdd(RT::OBJ_FILTER, CFilterObj::BYPASS, PVT_ONOFF, b[13], j);
        cLines << "Filter " << j << " : Type=" << int32_t(b[12]) << ", Freq=" << CHundredths{lGet32(b)}
               << ", Gain=" << CHundredths{lGet32(b + 4)} << ", Q=" << CHundredths{lGet32(b + 8)}
               << ", bypass=" << int32_t(b[13]) << ", lock=" << int32_t(b[14]) << "\n";
    }
    // The two pass filters continue the band numbering after the sixteen PEQ bands: high-pass 16,
    // low-pass 17.
    vRZ7SecPass(v, int32_t(RZ7_OUTPUT_PEQ_BANDS), p + RZ7_SEC_OUT_HPF_AT, "HPF", cLines);
    vRZ7SecPass(v, int32_t(RZ7_OUTPUT_PEQ_BANDS) + 1, p + RZ7_SEC_OUT_LPF_AT, "LPF", cLines);
    const uint8_t* e = p + RZ7_SEC_OUT_EQ_GAIN_AT;
    // This gain belongs to the output's EQ and has its own object number, so it does not collide
    // with the channel gain below. Its mute bit goes to the log and is not reported.
    v.vAdd(RT::OBJ_OUTPUT_EQ_GAIN, CGainObj::LOCK, PVT_INTEGER, e[13]);
    v.vAdd(RT::OBJ_OUTPUT_EQ_GAIN, CGainObj::GAIN, PVT_LEVEL, lGet32(e));
    cLines << "Band Gain = " << CHundredths{lGet32(e)} << ", Mute = " << int32_t(e[12] & 1)
           << ", Lock=" << CHex{e[13]} << "\n";
    const uint8_t* g = p + RZ7_SEC_OUT_GAIN_AT;
    v.vAdd(RT::OBJ_GAIN, CGainObj::LOCK, PVT_INTEGER, g[13]);
    v.vAdd(RT::OBJ_GAIN, CGainObj::GAIN, PVT_LEVEL, lGet32(g));
    v.vAdd(RT::OBJ_GAIN, CGainObj::FLAG_BIT0, PVT_ONOFF, g[12] & 1);
    v.vAdd(RT::OBJ_GAIN, CGainObj::FLAG_BIT1, PVT_ONOFF, (g[12] >> 1) & 1);
    cLines << "Gain = " << CHundredths{lGet32(g)} << ", Mute = " << int32_t(g[12] & 1)
           << ", Lock=" << CHex{g[13]} << "\n";
    const uint8_t* l = p + RZ7_SEC_OUT_LIMITER_AT;
    const int32_t lThreshold = lRZ7SecRaised(l, lHeadroom);
    // The lock is a byte at 24, behind six whole words; the automatic switch just before it is
    // read as a word.
    v.vAdd(RT::OBJ_LIMITER, CLimiterObj::LOCK, PVT_INTEGER, l[24]);
    v.vAdd(RT::OBJ_LIMITER, CLimiterObj::AUTOMATIC, PVT_ONOFF, lGet32(l + 20));
    v.vAdd(RT::OBJ_LIMITER, CLimiterObj::THRESHOLD, PVT_LEVEL, lThreshold);
    v.vAdd(RT::OBJ_LIMITER, CLimiterObj::ATTACK, PVT_TIME, lGet32(l + 4));
    // Both release values go out as plain integers and are logged unscaled, unlike the
    // compressor's release, which is a time in thousandths.
    v.vAdd(RT::OBJ_LIMITER, CLimiterObj::RELEASE, PVT_INTEGER, lGet32(l + 8));
    v.vAdd(RT::OBJ_LIMITER, CLimiterObj::CLIP_THRESHOLD, PVT_LEVEL, lGet32(l + 12));
    v.vAdd(RT::OBJ_LIMITER, CLimiterObj::CLIP_RELEASE, PVT_INTEGER, lGet32(l + 16));
    cLines << "Limiter : Threshold=" << CHundredths{lThreshold}
           << "dB, Attack=" << CThousandths{lGet32(l + 4)} << "ms, Release=" << lGet32(l + 8)
           << ", ClipThreshold=" << CHundredths{lGet32(l + 12)} << "dB, ClipRelease=" << lGet32(l + 16)
           << ", Auto=" << lGet32(l + 20) << ", Lock=" << int32_t(l[24]) << "\n";
}

} // namespace

uint32_t CRZ7CurrentSection::ulSectionSize(uint32_t ulSection)
{
    switch (ulSection)
    {
    case 0:
    case 1:
        // Four records of 264 bytes make 1056; the output sections come to 4 x 332 = 1328.
        return RZ7_SEC_RECORDS_PER_SIDE * INPUT_RECORD_SIZE;
    case 2:
        // The delays of both sides share one section: 16 x 12 = 192 bytes.
        return RZ7_NUM_CHANNELS * DELAY_RECORD_SIZE;
    case 3:
    case 4:
        // Local and network matrix have the same layout of 64 cross-points, 1024 bytes.
        return RZ7_MATRIX_GAINS * CROSSPOINT_SIZE;
    case 5:
    case 6:
        return RZ7_SEC_RECORDS_PER_SIDE * OUTPUT_RECORD_SIZE;
    default:
        // Zero doubles as the decoder's test for a section that does not exist, so a real section
        // must not have size 0.
        return 0;
    }
}

bool CRZ7CurrentSection::bDecode(int32_t lDeviceId, bool bLettered, const uint8_t* p, uint32_t ulLength,
                                 CReportedValueBatch& cBatch, CDiagnosticLines& cLines)
{
    // This test comes first because both header words are read below, and because it keeps the
    // later subtraction of the header size from wrapping below zero.
    if (!p || ulLength < HEADER_SIZE)
    {
        cLines << "RZ7 message 140 refused: no section header (" << ulLength << " bytes)\n";
        return false;
    }
    const uint32_t ulSection = ulGet32(p);
    cLines << "Got GET_CURRENT_SETTINGS_SECTION, section ID = " << int32_t(ulSection)
           << ", data size = " << lGet32(p + 4) << "\n";
    const uint32_t ulSize = ulSectionSize(ulSection);
    if (ulSize == 0)
        return false;
    // The unit's own word for the size is not trusted: the bytes that came are.
    if (ulLength - HEADER_SIZE < ulSize)
    {
        cLines << "RZ7 message 140 refused: section " << int32_t(ulSection) << " cut short (" << ulLength
               << " bytes)\n";
        return false;
    }
    const uint8_t* d = p + HEADER_SIZE;
    // Sixteen delays with two values each make exactly 32.
    cBatch.vReserve(ulSection == 2 ? 32 : 160);
    if (ulSection <= 1)
    {
        for (uint32_t k = 0; k < RZ7_SEC_RECORDS_PER_SIDE; ++k)
        {
            // Section 1, record 2 is channel 1 x 4 + 2 = 6.
            const int32_t lChannel = int32_t(ulSection * RZ7_SEC_RECORDS_PER_SIDE + k);
            CRZ7SectionValues v(lDeviceId, lChannel, cBatch);
            vRZ7SecInput(v, lChannel, d + k * INPUT_RECORD_SIZE, cLines);
        }
    }
    else if (ulSection == 2)
    {
        for (uint32_t c = 0; c < RZ7_NUM_CHANNELS; ++c)
        {
            const uint8_t* r = d + c * DELAY_RECORD_SIZE;
            CRZ7SectionValues v(lDeviceId, int32_t(c), cBatch);
            v.vAdd(RT::OBJ_DELAY, CDelayObj::LOCK, PVT_INTEGER, r[8]);
            v.vAdd(RT::OBJ_DELAY, CDelayObj::DELAY, PVT_DELAY, lGet32(r));
            cLines << "Delay Channel " << int32_t(c) << " = " << CThousandths{lGet32(r)}
                   << "ms, lock=" << CHex{r[8]} << "\n";
        }
    }
    else if (ulSection <= 4)
    {
        const bool bNetwork = ulSection == 4;
        const int32_t lObject = bNetwork ? RT::OBJ_NETWORK_MATRIX : RT::OBJ_MATRIX;
        for (uint32_t o = 0; o < RZ7_NUM_OUTPUTS; ++o)
        {
            const int32_t lChannel = int32_t(RZ7_NUM_INPUTS + o);
            CRZ7SectionValues v(lDeviceId, lChannel, cBatch);
            for (uint32_t k = 0; k < RZ7_NUM_INPUTS; ++k)
            {
                // The reply is output-major: output 1, input 2 lies at (8 + 2) x 16 = 160. The
                // settings set stores its matrices input-major, so an index from here does not fit
                // there.
                const uint8_t* x = d + (o * RZ7_NUM_INPUTS + k) * CROSSPOINT_SIZE;
                v.vAdd(lObject, CGainObj::GAIN, PVT_LEVEL, lGet32(x), lDeviceId, int32_t(k));
                // A nonzero byte counts as mute and is reduced to 1, whereas the channel gains
                // look at single bits.
                v.vAdd(lObject, CGainObj::FLAG_BIT0, PVT_ONOFF, x[12] ? 1 : 0, lDeviceId, int32_t(k));
                cLines << (bNetwork ? "Network Matrix OpCh" : "Local Matrix OpCh") << lChannel
                       << (bNetwork ? " NetCh" : " IpCh") << int32_t(k) << "= " << CHundredths{lGet32(x)}
                       << ", mute = " << int32_t(x[12] ? 1 : 0) << "\n";
            }
        }
    }
    else
    {
        for (uint32_t k = 0; k < RZ7_SEC_RECORDS_PER_SIDE; ++k)
        {
            // Sections above 6 were turned away with size 0, so this branch sees 5 or 6. Section
            // 6, record 1 is output 5, channel 13.
            const uint32_t o = (ulSection - 5) * RZ7_SEC_RECORDS_PER_SIDE + k;
            const int32_t lChannel = int32_t(RZ7_NUM_INPUTS + o);
            // The first four outputs of a lettered model have the smaller headroom; the rest the usual.
            const int32_t lHeadroom = bLettered && o < RZ7_LETTERED_SMALL_OFFSET_OUTPUTS
                                          ? RZ7_LETTERED_LIMITER_OFFSET
                                          : RZ7_DYNAMICS_OFFSET;
            CRZ7SectionValues v(lDeviceId, lChannel, cBatch);
            vRZ7SecOutput(v, lChannel, lHeadroom, d + k * OUTPUT_RECORD_SIZE, cLines);
        }
    }
    return true;
}
