/*
 * Builds the settings image that a reset unit holds, and turns a stored channel record into the
 * form in which it is read back. vInit fills the image, taking the channel records from two
 * default builders that start from zeroed bytes and write the fields that differ from zero.
 * vecBuildReadBack works on any record and copies it field by field, because the read-back orders
 * and widens the fields differently. Both rely on the offsets in the class, and since many single
 * bytes are indexed directly, a record must have its full size before it is touched.
 */
#include "families/rz8/RZ8EmulatedImage.h"

#include "EmulatorFrame.h"

#include <algorithm>
#include <string>

namespace
{
// A byte past the end is dropped and the vector never grows, so a record keeps the size its
// builder gave it.
void vPutByte(std::vector<uint8_t>& v, size_t ulOffset, uint8_t uc)
{
    if (ulOffset < v.size())
        v[ulOffset] = uc;
}

// Stores the low 16 bits, low byte first, which keeps the two's complement form of a negative
// value: -3000 is 0xF448 and is stored as 0x48, 0xF4.
void vPutInt16At(std::vector<uint8_t>& v, size_t ulOffset, int32_t l)
{
    vPutByte(v, ulOffset, static_cast<uint8_t>(l & 0xFF));
    vPutByte(v, ulOffset + 1, static_cast<uint8_t>((l >> 8) & 0xFF));
}

// A free PEQ band of the pool: 1 kHz, gain 0, Q 3, parametric, bypassed, band index 255, group -1.
void vPutFreeBand(std::vector<uint8_t>& v, size_t ulOffset)
{
    // Frequency and Q are held in hundredths, so 100000 is 1 kHz and 300 is a Q of 3.
    CRZ8EmulatedImage::vSet(v, ulOffset, 100000);
    CRZ8EmulatedImage::vSet(v, ulOffset + 4, 0);
    CRZ8EmulatedImage::vSet(v, ulOffset + 8, 300);
    // These four bytes are written without a range check, so the caller must leave 16 bytes from
    // ulOffset. The last band of a channel starts at 28 + 49 * 16 = 812 and ends at 828, where the
    // high-pass begins.
    v[ulOffset + 12] = 0;
    v[ulOffset + 13] = 1;
    v[ulOffset + 14] = 255;
    v[ulOffset + 15] = 0xFF;
}

// The frequency is in hundredths of a hertz: 1000 is 10 Hz and 2000000 is 20 kHz. The lock byte at
// +6 is left alone and keeps the zero of the fresh record.
void vPutCrossover(std::vector<uint8_t>& v, size_t ulOffset, int32_t lFrequency, uint8_t ucType,
                   uint8_t ucBypass)
{
    CRZ8EmulatedImage::vSet(v, ulOffset, lFrequency);
    v[ulOffset + 4] = ucType;
    v[ulOffset + 5] = ucBypass;
}

// Whatever is not written here stays zero from the fill, among it the gain, the delay and the
// sources 1-3.
std::vector<uint8_t> vecDefaultInput(size_t c)
{
    std::vector<uint8_t> v(CRZ8EmulatedImage::INPUT_RECORD_SIZE, 0);
    for (size_t b = 0; b < CRZ8EmulatedImage::BANDS; ++b)
        vPutFreeBand(v, CRZ8EmulatedImage::REC_BANDS + b * CRZ8EmulatedImage::BAND_SIZE);
    vPutCrossover(v, CRZ8EmulatedImage::REC_HIGH_PASS, 1000, 108, 0);
    // Compressor: threshold at the offset (0 here), attack 45 ms, release 720 ms, ratio 1, knee 4 dB.
    CRZ8EmulatedImage::vSet(v, CRZ8EmulatedImage::IN_COMPRESSOR + 4, 45000);
    // Times are in microseconds and levels in hundredths of a decibel, so 720000 is 720 ms and the
    // knee of 400 is 4 dB.
    CRZ8EmulatedImage::vSet(v, CRZ8EmulatedImage::IN_COMPRESSOR + 8, 720000);
    CRZ8EmulatedImage::vSet(v, CRZ8EmulatedImage::IN_COMPRESSOR + 12, 1);
    CRZ8EmulatedImage::vSet(v, CRZ8EmulatedImage::IN_COMPRESSOR + 16, 400);
    for (size_t k = 0; k < 3; ++k)
    {
        // The bands start at 860, 904 and 948, and the last one ends at 992, where the sources
        // begin. Their threshold and knee stay zero.
        const size_t o = CRZ8EmulatedImage::IN_DEQ + k * CRZ8EmulatedImage::DEQ_SIZE;
        CRZ8EmulatedImage::vSet(v, o + 4, 45000);
        CRZ8EmulatedImage::vSet(v, o + 8, 720000);
        CRZ8EmulatedImage::vSet(v, o + 12, 8);
        CRZ8EmulatedImage::vSet(v, o + 24, 100000);
        CRZ8EmulatedImage::vSet(v, o + 28, 1200);
        CRZ8EmulatedImage::vSet(v, o + 32, 300);
        v[o + 37] = 1;
        vPutUInt32At(v, o + 40, 0x80000002u);
    }
    // Source 0 is analogue input c.
    CRZ8EmulatedImage::vSet(v, CRZ8EmulatedImage::IN_SOURCES + 16, static_cast<int32_t>(c));
    v[CRZ8EmulatedImage::IN_SOURCES + 20] = 1;
    // With c from 0 to 7 this gives "Input A" to "Input H", seven characters in a 16-byte field
    // whose remaining zeros end the text.
    const std::string name = std::string("Input ") + static_cast<char>('A' + c);
    std::copy(name.begin(), name.end(), v.begin() + CRZ8EmulatedImage::IN_INFO + 12);
    return v;
}

// The model decides only the source selectors at the end; the rest of the record is the same for
// every model and output.
std::vector<uint8_t> vecDefaultOutput(int32_t lModel, size_t o)
{
    std::vector<uint8_t> v(CRZ8EmulatedImage::OUTPUT_RECORD_SIZE, 0);
    for (size_t b = 0; b < CRZ8EmulatedImage::BANDS; ++b)
        vPutFreeBand(v, CRZ8EmulatedImage::REC_BANDS + b * CRZ8EmulatedImage::BAND_SIZE);
    vPutCrossover(v, CRZ8EmulatedImage::REC_HIGH_PASS, 1000, 108, 0);
    // The high-pass above is active at 10 Hz, while the low-pass at 20 kHz starts bypassed.
    vPutCrossover(v, CRZ8EmulatedImage::OUT_LOW_PASS, 2000000, 208, 1);
    // Limiter: both bands at the threshold offset, attack 45 ms, release x16, clip 4 dB x16, 2 kHz, auto.
    for (size_t band = 0; band < 2; ++band)
    {
        const size_t b = CRZ8EmulatedImage::OUT_LIMITER + 20 * band;
        CRZ8EmulatedImage::vSet(v, b + 4, 45000);
        CRZ8EmulatedImage::vSet(v, b + 8, 16);
        CRZ8EmulatedImage::vSet(v, b + 12, 400);
        CRZ8EmulatedImage::vSet(v, b + 16, 16);
    }
    CRZ8EmulatedImage::vSet(v, CRZ8EmulatedImage::OUT_LIMITER + 40, 200000);
    v[CRZ8EmulatedImage::OUT_LIMITER + 44] = 1;
    // The filter name before this field and the tap count after it stay zero, so a reset output
    // has a sample rate but no taps.
    CRZ8EmulatedImage::vSet(v, CRZ8EmulatedImage::OUT_FIR + 64, 96000);
    const bool bHasInputs = !(lModel == 611 || lModel == 612);
    if (lModel == 602)
    {
        // Sources 0-3 are input channels 0-3; a source of the other parity starts muted.
        for (size_t k = 0; k < CRZ8EmulatedImage::SOURCES; ++k)
        {
            const size_t s = CRZ8EmulatedImage::OUT_SOURCES + k * CRZ8EmulatedImage::SOURCE_PAIR_SIZE;
            CRZ8EmulatedImage::vSet(v, s + 16, static_cast<int32_t>(k));
            v[s + 20] = 5;
            // The lowest bit of k ^ o is set when one is even and the other odd: output 5 starts
            // with sources 0 and 2 muted and passes 1 and 3.
            if (((k ^ o) & 1) != 0)
                v[s + 12] = 1;
        }
    }
    else
    {
        // Output o is fed from the source of its own number: input channel o (type 5), or analogue
        // input o (type 1) on the two models without input channels.
        CRZ8EmulatedImage::vSet(v, CRZ8EmulatedImage::OUT_SOURCES + 16, static_cast<int32_t>(o));
        v[CRZ8EmulatedImage::OUT_SOURCES + 20] = bHasInputs ? 5 : 1;
    }
    return v;
}

// Sign-extended byte.
int32_t lSignedByte(uint8_t uc)
{
    // The step through int8_t carries the sign: 0xFF becomes -1, where a direct cast would give
    // 255.
    return static_cast<int32_t>(static_cast<int8_t>(uc));
}
} // namespace

// The success flag of the read is not passed on, so a caller that must tell a short record from a
// stored zero checks the size first, as bIsLimitsBodyValid and vecBuildReadBack do.
int32_t CRZ8EmulatedImage::lGet(const std::vector<uint8_t>& v, size_t ulOffset)
{
    int32_t l = 0;
    bGetInt32At(v.data(), v.size(), ulOffset, l);
    return l;
}

// A value that does not fit whole is dropped, not cut: in a record of 60 bytes, 56 is the last
// offset that is written.
void CRZ8EmulatedImage::vSet(std::vector<uint8_t>& v, size_t ulOffset, int32_t lValue)
{
    if (ulOffset + 4 <= v.size())
        vPutUInt32At(v, ulOffset, static_cast<uint32_t>(lValue));
}

// This is the shortest body that bIsLimitsBodyValid accepts, 60 bytes with a band count of 0.
std::vector<uint8_t> CRZ8EmulatedImage::vecDefaultLimits()
{
    std::vector<uint8_t> v(LIMITS_FIXED_SIZE, 0);
    vPutInt16At(v, 0, -3000); // gain minimum, maximum
    vPutInt16At(v, 2, 1500);
    vSet(v, 12, 1300000); // delay minimum 0, maximum, mask 0
    vSet(v, 20, 1000);    // high-pass frequency minimum, maximum, mask 0
    vSet(v, 24, 2000000);
    vSet(v, 32, 1000); // low-pass
    vSet(v, 36, 2000000);
    vPutInt16At(v, 44, -3000); // limiter: first minimum, maximum, second minimum, maximum
    vPutInt16At(v, 46, 2200);
    vPutInt16At(v, 48, -3000);
    vPutInt16At(v, 50, 2200);
    return v; // mask 0 at 52, no bands at 56
}

bool CRZ8EmulatedImage::bIsLimitsBodyValid(const std::vector<uint8_t>& vecBody)
{
    if (vecBody.size() < LIMITS_FIXED_SIZE)
        return false;
    // The count is bounded before the cast, since a negative n would become a huge size. The
    // length must then match exactly: two bands need 60 + 2 * 24 = 108 bytes.
    const int32_t n = lGet(vecBody, LIMITS_COUNT);
    return n >= 0 && n <= static_cast<int32_t>(BANDS) &&
           vecBody.size() == LIMITS_FIXED_SIZE + LIMITS_BAND_SIZE * static_cast<size_t>(n);
}

// Every member is assigned afresh, so calling this on an image already in use leaves nothing of
// its old settings.
void CRZ8EmulatedImage::vInit(int32_t lModel)
{
    for (size_t c = 0; c < 8; ++c)
        m_avecChannels[c] = vecDefaultInput(c);
    for (size_t o = 0; o < OUTPUTS; ++o)
    {
        m_avecChannels[8 + o] = vecDefaultOutput(lModel, o);
        m_avecLimits[o] = vecDefaultLimits();
        m_avecFIR[o].assign(FIR_COEFFICIENT_BYTES, 0);
    }
    m_vecFailover.assign(FAILOVERS * FAILOVER_RECORD_SIZE, 0);
    // A reset unit drives each output with a default one-way module of its own: slot n on output n.
    for (size_t n = 0; n < MODULE_SLOTS; ++n)
    {
        std::vector<uint8_t>& m = m_avecModules[n];
        m.assign(MODULE_FORM_SIZE, 0);
        // All six ways are set to none first and way 0 gets its output afterwards, so slot 2 ends
        // up with 2 followed by five bytes of 0xFF.
        std::fill(m.begin() + MODULE_WAY_OUTPUTS, m.begin() + MODULE_WAY_OUTPUTS + 6, uint8_t{0xFF});
        // Copies without a bound or a terminator, so each text must be shorter than its field; the
        // zero fill then ends it.
        const auto vText = [&m](size_t ulOffset, const std::string& str)
        { std::copy(str.begin(), str.end(), m.begin() + static_cast<std::ptrdiff_t>(ulOffset)); };
        m[MODULE_GUID + 15] = 1;
        vText(MODULE_LABEL, "Module " + std::to_string(n + 1));
        vText(MODULE_NAME, "Default 1-Way Module");
        vText(MODULE_WAY_NAMES, "Output " + std::to_string(n + 1));
        vText(MODULE_NOTES, "Default module. All EQ flat; no crossovers or limiters in place.");
        m[MODULE_WAY_COUNT] = 1;
        m[MODULE_WAY_OUTPUTS] = static_cast<uint8_t>(n);
        m[MODULE_STATE] = 1;
    }
    for (auto& g : m_avecSystemGroups)
        g.assign(SYSTEM_GROUP_SIZE, 0);
    for (auto& l : m_avecLinkGroups)
        l.assign(LINK_GROUP_SIZE, 0);
    m_aulSystemGroupCounters.fill(0);
    m_aulLinkGroupCounters.fill(0);
    m_vecNetworkInputNames.assign(NETWORK_INPUTS * NETWORK_NAME_SIZE, 0);
}

std::vector<uint8_t> CRZ8EmulatedImage::vecBuildReadBack(size_t ulChannel, const std::vector<uint8_t>& r)
{
    const bool bInput = ulChannel < 8;
    std::vector<uint8_t> v(bInput ? INPUT_READBACK_SIZE : OUTPUT_READBACK_SIZE, 0);
    // A record of the wrong size gives a read-back of the right length that is zero throughout,
    // header included. Past this point the direct byte accesses below are within the record.
    if (r.size() != ulRecordSize(ulChannel))
        return v;
    vSet(v, 0, static_cast<int32_t>(ulChannel));
    // The length word leaves out the 12-byte header: 1480 for an input, 1356 for an output.
    vSet(v, 8, static_cast<int32_t>(v.size() - 12));
    vSet(v, 12, lGet(r, REC_GAIN));
    v[16] = r[REC_GAIN + 12];
    vSet(v, 20, lGet(r, REC_DELAY));
    vSet(v, 24, lGet(r, REC_DELAY + 4));
    v[28] = r[REC_DELAY + 8];
    for (size_t b = 0; b < BANDS; ++b)
    {
        const size_t s = REC_BANDS + b * BAND_SIZE;
        // Each 16-byte band widens to 24 bytes, so the 50 bands end at 32 + 50 * 24 = 1232, where
        // the high-pass goes.
        const size_t d = 32 + 24 * b;
        vSet(v, d, lSignedByte(r[s + 12])); // type
        vSet(v, d + 4, lGet(r, s));         // frequency
        vSet(v, d + 8, lGet(r, s + 4));     // gain
        vSet(v, d + 12, lGet(r, s + 8));    // Q
        v[d + 16] = r[s + 13];              // bypass
        v[d + 17] = r[s + 14];              // band index
        // The group is signed and the band index is not: both bytes of a free band are 255, but
        // the group reads back as -1.
        vSet(v, d + 20, lSignedByte(r[s + 15]));
    }
    auto vCrossover = [&](size_t s, size_t d)
    {
        // The type is widened unsigned, so 208 stays 208; lSignedByte would make it -48.
        vSet(v, d, r[s + 4]);
        vSet(v, d + 4, lGet(r, s));
        v[d + 8] = r[s + 5];
        v[d + 9] = r[s + 6];
    };
    vCrossover(REC_HIGH_PASS, 1232);
    size_t ulSources = 1400;
    size_t ulRecordSources = IN_SOURCES;
    if (bInput)
    {
        v[1241] = 0; // the input read-back has no lock byte there
        const size_t c = IN_COMPRESSOR;
        vSet(v, 1244, lGet(r, c));             // threshold
        vSet(v, 1248, lGet(r, c + 4));         // attack
        vSet(v, 1252, lGet(r, c + 8));         // release
        // Knee and ratio change places here, as the record holds the ratio first. The dynamic EQ
        // bands below do the same.
        vSet(v, 1256, lGet(r, c + 16));        // knee
        vSet(v, 1260, lGet(r, c + 12));        // ratio
        vSet(v, 1264, lSignedByte(r[c + 20])); // mode
        for (size_t k = 0; k < 3; ++k)
        {
            const size_t s = IN_DEQ + k * DEQ_SIZE;
            const size_t d = 1268 + k * DEQ_SIZE;
            vSet(v, d, lSignedByte(r[s + 36])); // type
            vSet(v, d + 4, lGet(r, s + 24));    // frequency
            vSet(v, d + 8, lGet(r, s + 28));    // gain
            vSet(v, d + 12, lGet(r, s + 32));   // Q
            v[d + 16] = r[s + 37];              // enable
            vSet(v, d + 20, lGet(r, s));        // threshold
            vSet(v, d + 24, lGet(r, s + 4));    // attack
            vSet(v, d + 28, lGet(r, s + 8));    // release
            vSet(v, d + 32, lGet(r, s + 16));   // knee
            vSet(v, d + 36, lGet(r, s + 12));   // ratio
            vSet(v, d + 40, lGet(r, s + 40));   // mode word
        }
        vSet(v, 1464, lGet(r, IN_INFO));
        vSet(v, 1468, lGet(r, IN_INFO + 4));
        vSet(v, 1472, lGet(r, IN_INFO + 8));
        std::copy(r.begin() + IN_INFO + 12, r.begin() + IN_INFO + 28, v.begin() + 1476);
    }
    else
    {
        vCrossover(OUT_LOW_PASS, 1244);
        const size_t l = OUT_LIMITER;
        // Both limiter bands keep their order in the read-back, so their ten words are copied in
        // one run, 1256 to 1295.
        for (size_t w = 0; w < 10; ++w)
            vSet(v, 1256 + 4 * w, lGet(r, l + 4 * w));
        vSet(v, 1296, lGet(r, l + 40));
        v[1300] = r[l + 44];
        v[1301] = r[l + 45];
        ulSources = 1304;
        ulRecordSources = OUT_SOURCES;
    }
    for (size_t j = 0; j < SOURCES; ++j)
    {
        const size_t s = ulRecordSources + j * SOURCE_PAIR_SIZE;
        // The 24 bytes of a source shrink to 16. For an input the four run from 1400 to 1464,
        // where the info words begin; for an output from 1304 to 1368, the end of the read-back.
        const size_t d = ulSources + 16 * j;
        vSet(v, d, lGet(r, s));
        // Only bit 0 of the flags byte is reported as the mute; its other bits stay behind.
        v[d + 4] = r[s + 12] & 1; // mute
        vSet(v, d + 8, lGet(r, s + 16));
        v[d + 12] = r[s + 20];
    }
    return v;
}
