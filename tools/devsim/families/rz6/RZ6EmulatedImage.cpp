/*
 * Keeps one unit's settings as raw block, record and FIR data and translates between that form and
 * the messages. vSetDefaults gives each buffer its size and starting values, and the other methods
 * rely on those sizes when they index bytes. Parameter frames are checked first and then written
 * field by field into the blocks, while vecBuildReadBack gathers a channel's fields from the same
 * blocks in another order, so a layout change has to be made on both paths. The FIR mode and mask
 * in the record decide how coefficient block numbers map to outputs. The copy and mute methods
 * move whole parts between two images.
 */
#include "families/rz6/RZ6EmulatedImage.h"

#include "EmulatorFrame.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
using Img = CRZ6EmulatedImage;

int32_t lRZ6Word(const std::vector<uint8_t>& v, size_t ulOffset)
{
    // The vector's size goes along with the offset, and the result starts at 0. The parameter
    // frame code counts on this helper for fields it reads before it has checked the payload's
    // length.
    int32_t l = 0;
    bGetInt32At(v.data(), v.size(), ulOffset, l);
    return l;
}

void vRZ6SetWord(std::vector<uint8_t>& v, size_t ulOffset, int32_t lValue)
{
    vPutUInt32At(v, ulOffset, static_cast<uint32_t>(lValue));
}

void vRZ6CopyWords(std::vector<uint8_t>& to, size_t ulTo, const std::vector<uint8_t>& from, size_t ulFrom,
                   size_t ulWords)
{
    for (size_t w = 0; w < ulWords; ++w)
        vRZ6SetWord(to, ulTo + 4 * w, lRZ6Word(from, ulFrom + 4 * w));
}

// Default band frequencies (Hz x 100) of a reset unit.
constexpr std::array<int32_t, 8> kRZ6InputBandFrequency = {3175,  6250,   12500,  25000,
                                                           50000, 100000, 200000, 400000};
constexpr std::array<int32_t, 16> kRZ6OutputBandFrequency = {3175,   4375,   6250,   8750,  12500,  17500,
                                                             25000,  35000,  50000,  70000, 100000, 140000,
                                                             200000, 280000, 400000, 560000};

// Writes 15 of the band's 16 bytes. The spare byte keeps what it held, which is 0 when
// vSetDefaults calls this, because the block has just been cleared.
void vRZ6DefaultBand(std::vector<uint8_t>& b, size_t at, int32_t lFrequency)
{
    vRZ6SetWord(b, at, lFrequency);
    vRZ6SetWord(b, at + 4, 0);   // gain
    vRZ6SetWord(b, at + 8, 300); // Q
    b[at + 12] = 0;              // type
    b[at + 13] = 0;              // bypass
    b[at + 14] = 0;              // lock
}

// A crossover has no gain or Q, so type and bypass follow the frequency directly, at bytes 4 and 5
// instead of a band's 12 and 13.
void vRZ6Xover(std::vector<uint8_t>& b, size_t at, int32_t lFrequency, uint8_t ucType, uint8_t ucBypass)
{
    vRZ6SetWord(b, at, lFrequency);
    b[at + 4] = ucType;
    b[at + 5] = ucBypass;
    b[at + 6] = 0;
}

// A band's read-back form (20 bytes): type, frequency, gain, Q, bypass, lock, 2 spare.
void vRZ6BandReadBack(std::vector<uint8_t>& r, size_t at, const std::vector<uint8_t>& b, size_t from)
{
    // The type byte is widened with its sign, so a stored 0xFF is reported as the word -1.
    vRZ6SetWord(r, at, static_cast<int8_t>(b[from + 12]));
    vRZ6SetWord(r, at + 4, lRZ6Word(b, from));
    vRZ6SetWord(r, at + 8, lRZ6Word(b, from + 4));
    vRZ6SetWord(r, at + 12, lRZ6Word(b, from + 8));
    r[at + 16] = b[from + 13];
    r[at + 17] = b[from + 14];
}

// A crossover filter's read-back form (12 bytes): type, frequency, bypass, lock, 2 spare.
void vRZ6XoverReadBack(std::vector<uint8_t>& r, size_t at, const std::vector<uint8_t>& b, size_t from)
{
    // Unlike a band's type, this one is widened without sign. The default low-pass type 208 has to
    // come out as 208; through int8_t it would become -48.
    vRZ6SetWord(r, at, b[from + 4]);
    vRZ6SetWord(r, at + 4, lRZ6Word(b, from));
    r[at + 8] = b[from + 5];
    r[at + 9] = b[from + 6];
}

} // namespace

CRZ6EmulatedImage::CRZ6EmulatedImage()
{
    // Gives the buffers their sizes, so that even a fresh image can be indexed. Each
    // default-constructed image, a preset included, carries this name until it is renamed.
    vSetDefaults("Current Settings");
}

size_t CRZ6EmulatedImage::ulGetBlockSize(int32_t lBlock)
{
    // The sizes come to 688, 1008, 656, 1264 and 1264 bytes. Blocks 3 and 4 share one layout, each
    // for four outputs.
    switch (lBlock)
    {
    case 0:
        return INPUTS * B0_INPUT;
    case 1:
        return INPUTS * B1_INPUT;
    case 2:
        return B2_DELAYS + CHANNELS * DELAY_SIZE;
    case 3:
    case 4:
        return 4 * B3_OUTPUT;
    default:
        return 0;
    }
}

void CRZ6EmulatedImage::vSetDefaults(const std::string& strName)
{
    // Has to come before any field is written: assign sets the length and also clears old
    // contents, so the fields not named below, such as gains and delays, become 0.
    for (int32_t b = 0; b < BLOCKS; ++b)
        m_avecBlocks[size_t(b)].assign(ulGetBlockSize(b), 0);
    std::vector<uint8_t>& b0 = m_avecBlocks[0];
    std::vector<uint8_t>& b1 = m_avecBlocks[1];
    std::vector<uint8_t>& b2 = m_avecBlocks[2];
    for (int32_t i = 0; i < INPUTS; ++i)
    {
        // Gain 0; the compressor: threshold 0 (relative), attack, release, ratio 1, knee 4 dB.
        const size_t c = B0_INPUT * size_t(i) + GAIN_SIZE;
        vRZ6SetWord(b0, c + 4, 45000);
        vRZ6SetWord(b0, c + 8, 720000);
        vRZ6SetWord(b0, c + 12, 1);
        vRZ6SetWord(b0, c + 16, 400);
        for (int32_t k = 0; k < DEQ_BANDS; ++k)
        {
            // Band k follows the gain and compressor of its input. For input 1, band 2, c is 172 +
            // 16 = 188 and d is 188 + 24 + 88 = 300.
            const size_t d = c + COMPRESSOR_SIZE + DEQ_SIZE * size_t(k);
            vRZ6SetWord(b0, d + 4, 45000);
            vRZ6SetWord(b0, d + 8, 720000);
            vRZ6SetWord(b0, d + 12, 8);
            vRZ6SetWord(b0, d + 24, 100000);
            vRZ6SetWord(b0, d + 28, 1200);
            vRZ6SetWord(b0, d + 32, 300);
            b0[d + 37] = 1; // enabled
            vPutUInt32At(b0, d + 40, 0x80000002u);
        }
        for (int32_t k = 0; k < INPUT_BANDS; ++k)
            vRZ6DefaultBand(b1, ulInputBandAt(i, k), kRZ6InputBandFrequency[size_t(k)]);
        // The high-pass sits behind the eight bands, at 252i + 128. In Hz x 100 the frequency 1000
        // is 10 Hz, and the filter is not bypassed.
        vRZ6Xover(b1, B1_INPUT * size_t(i) + 8 * BAND_SIZE, 1000, 108, 0);
    }
    // Inputs A and C feed the odd outputs, B and D the even ones.
    for (int32_t o = 0; o < OUTPUTS; ++o)
        for (int32_t k = 0; k < INPUTS; ++k)
            b2[ulMatrixAt(k, o) + 12] = (k % 2 != o % 2) ? 1 : 0;
    // Outputs 0-3 live in block 3 and 4-7 in block 4. ulOutputBaseAt takes the output modulo 4, so
    // the block has to be chosen separately: output 5 is block 4, byte 316.
    for (int32_t o = 0; o < OUTPUTS; ++o)
    {
        std::vector<uint8_t>& b = m_avecBlocks[o < 4 ? 3 : 4];
        const size_t at = ulOutputBaseAt(o);
        for (int32_t k = 0; k < OUTPUT_BANDS; ++k)
            vRZ6DefaultBand(b, at + BAND_SIZE * size_t(k), kRZ6OutputBandFrequency[size_t(k)]);
        vRZ6Xover(b, at + 16 * BAND_SIZE, 1000, 108, 0);
        // The low-pass is the second crossover slot. It is set to 20000 Hz but bypassed, whereas
        // the high-pass before it is active at 10 Hz.
        vRZ6Xover(b, at + 16 * BAND_SIZE + XOVER_SIZE, 2000000, 208, 1);
        // The limiter starts 288 bytes into the output: 256 for the bands, 16 for the two
        // crossovers and 16 for the gain. Its threshold, the first word, stays 0 from the clearing
        // above.
        const size_t l = at + 16 * BAND_SIZE + 2 * XOVER_SIZE + GAIN_SIZE;
        vRZ6SetWord(b, l + 4, 45000); // attack
        vRZ6SetWord(b, l + 8, 16);    // release factor
        vRZ6SetWord(b, l + 12, 400);  // clip threshold
        vRZ6SetWord(b, l + 16, 16);   // clip release factor
        vRZ6SetWord(b, l + 20, 1);    // automatic
    }

    // The record needs its 256 bytes before vSetName, the memcpy and the link bytes below write
    // into it.
    m_vecRecord.assign(RECORD_SIZE, 0);
    vSetName(strName);
    for (int32_t c = 0; c < CHANNELS; ++c)
    {
        const std::string n =
            c < INPUTS ? std::string("Input ") + char('A' + c) : "Output " + std::to_string(c - INPUTS + 1);
        // At most 11 of the 12 bytes are filled, so a channel name always ends in a zero byte.
        std::memcpy(&m_vecRecord[REC_CHANNEL_NAMES + 12 * size_t(c)], n.data(),
                    std::min<size_t>(n.size(), 11));
        // Each channel starts linked only to itself. The bits are counted separately for inputs
        // and outputs: input D (channel 3) gets 0x08, output 1 (channel 4) starts again at 0x01,
        // and output 8 gets 0x80.
        m_vecRecord[REC_LINKS + size_t(c)] = uint8_t(1u << (c < INPUTS ? c : c - INPUTS));
    }
    vSetRecordWord(REC_SAMPLE_RATE, 96000);
    m_vecTaps.assign(OUTPUTS * TAPS, 0);
    m_vecFIRNames.assign(OUTPUTS * FIR_NAME, 0);
}

bool CRZ6EmulatedImage::bSetBlock(int32_t lBlock, const uint8_t* p, size_t ulSize)
{
    const size_t n = ulGetBlockSize(lBlock);
    // The test for 0 turns away an unknown block number even when ulSize is 0 too, before the
    // number is used as an index. The exact size keeps every fixed offset in this class inside its
    // block.
    if (n == 0 || ulSize != n || p == nullptr)
        return false;
    m_avecBlocks[size_t(lBlock)].assign(p, p + n);
    return true;
}

uint32_t CRZ6EmulatedImage::ulGetFIRTaps() const
{
    switch (m_vecRecord[REC_FIR_MODE])
    {
    case 1:
        return 256;
    case 2:
        return 512;
    case 3:
        return 1024;
    default:
        return 0;
    }
}

uint32_t CRZ6EmulatedImage::ulGetFIRBlocks() const
{
    // Only outputs whose mask bit is set take up blocks. With mode 2 (512 taps) and mask 0x05, two
    // outputs give 512 * 2 / 256 = 4 blocks.
    return ulGetFIRTaps() * uint32_t(std::popcount(m_vecRecord[REC_FIR_MASK])) / TAP_BLOCK;
}

// Blocks are numbered through the enabled outputs only, in rising order. With mode 2 and mask
// 0x05, block 3 is the second block of the second enabled output: ulPerOutput is 2, ulNth is 1,
// output 1 is skipped, and the result is output 2 with first tap 256. When false is returned, both
// reference arguments are unchanged.
bool CRZ6EmulatedImage::bLocateFIRBlock(uint32_t ulBlock, uint32_t& ulOutput, uint32_t& ulFirstTap) const
{
    const uint32_t ulPerOutput = ulGetFIRTaps() / TAP_BLOCK;
    // Without taps there is nothing to divide by, so this has to return before the division below.
    if (ulPerOutput == 0 || ulBlock >= ulGetFIRBlocks())
        return false;
    uint32_t ulNth = ulBlock / ulPerOutput;
    for (uint32_t o = 0; o < uint32_t(OUTPUTS); ++o)
        if (m_vecRecord[REC_FIR_MASK] & (1u << o))
        {
            // ulNth counts down only on enabled outputs, and the comparison uses its value before
            // the decrement.
            if (ulNth-- == 0)
            {
                ulOutput = o;
                ulFirstTap = TAP_BLOCK * (ulBlock % ulPerOutput);
                return true;
            }
        }
    return false;
}

std::vector<uint8_t> CRZ6EmulatedImage::vecGetFIRBlock(uint32_t ulBlock) const
{
    uint32_t o = 0, t = 0;
    if (!bLocateFIRBlock(ulBlock, o, t))
        return {};
    std::vector<uint8_t> v;
    v.reserve(4 * TAP_BLOCK);
    // Each output owns 1024 places in m_vecTaps whatever the mode, so the stride is TAPS and not
    // the mode's tap count. In mode 1 only the first 256 places of an output can be read here.
    for (size_t i = 0; i < TAP_BLOCK; ++i)
        vAppendInt32(v, m_vecTaps[TAPS * o + t + i]);
    return v;
}

std::vector<uint8_t> CRZ6EmulatedImage::vecGetFIRNames() const
{
    return m_vecFIRNames;
}

// Inputs and outputs have different layouts, both padded with zeros to the same 464 bytes. Bytes
// not written below stay 0. Delays and cross-points come from block 2, everything else from the
// blocks of the channel's own side.
std::vector<uint8_t> CRZ6EmulatedImage::vecBuildReadBack(int32_t lChannel) const
{
    if (lChannel < 0 || lChannel >= CHANNELS)
        return {};
    std::vector<uint8_t> r(READBACK_SIZE, 0);
    const std::vector<uint8_t>& b2 = m_avecBlocks[2];
    const size_t d = ulDelayAt(lChannel);
    if (lChannel < INPUTS)
    {
        const std::vector<uint8_t>& b0 = m_avecBlocks[0];
        const std::vector<uint8_t>& b1 = m_avecBlocks[1];
        const size_t g = B0_INPUT * size_t(lChannel);
        vRZ6CopyWords(r, 0, b0, g, 3);
        r[12] = b0[g + 12];
        const size_t c = g + GAIN_SIZE;
        vRZ6SetWord(r, 16, lRZ6Word(b0, c));      // threshold
        vRZ6SetWord(r, 20, lRZ6Word(b0, c + 4));  // attack
        vRZ6SetWord(r, 24, lRZ6Word(b0, c + 8));  // release
        // Knee and ratio change places: the block keeps ratio at 12 and knee at 16, while the
        // read-back puts knee first. The dynamic-EQ bands below do the same.
        vRZ6SetWord(r, 28, lRZ6Word(b0, c + 16)); // knee
        vRZ6SetWord(r, 32, lRZ6Word(b0, c + 12)); // ratio
        vRZ6SetWord(r, 36, static_cast<int8_t>(b0[c + 20]));
        for (size_t k = 0; k < size_t(DEQ_BANDS); ++k)
        {
            const size_t q = c + COMPRESSOR_SIZE + DEQ_SIZE * k;
            // The three bands fill bytes 40 to 171, 44 bytes each, and the parametric bands follow
            // at 172. Here the filter fields come before the dynamics, the reverse of the block's
            // order.
            const size_t at = 40 + 44 * k;
            vRZ6SetWord(r, at, static_cast<int8_t>(b0[q + 36])); // type
            vRZ6SetWord(r, at + 4, lRZ6Word(b0, q + 24));        // frequency
            vRZ6SetWord(r, at + 8, lRZ6Word(b0, q + 28));        // gain
            vRZ6SetWord(r, at + 12, lRZ6Word(b0, q + 32));       // Q
            r[at + 16] = b0[q + 37];                             // enable
            vRZ6SetWord(r, at + 20, lRZ6Word(b0, q));            // threshold
            vRZ6SetWord(r, at + 24, lRZ6Word(b0, q + 4));        // attack
            vRZ6SetWord(r, at + 28, lRZ6Word(b0, q + 8));        // release
            vRZ6SetWord(r, at + 32, lRZ6Word(b0, q + 16));       // knee
            vRZ6SetWord(r, at + 36, lRZ6Word(b0, q + 12));       // ratio
            vRZ6SetWord(r, at + 40, lRZ6Word(b0, q + 40));       // mode word
        }
        for (int32_t k = 0; k < INPUT_BANDS; ++k)
            vRZ6BandReadBack(r, 172 + 20 * size_t(k), b1, ulInputBandAt(lChannel, k));
        const size_t h = B1_INPUT * size_t(lChannel) + 8 * BAND_SIZE;
        vRZ6SetWord(r, 332, b1[h + 4]);
        vRZ6SetWord(r, 336, lRZ6Word(b1, h));
        r[340] = b1[h + 5];
        vRZ6CopyWords(r, 344, b1, h + XOVER_SIZE, GEQ_BANDS);
        r[456] = b1[h + XOVER_SIZE + 4 * GEQ_BANDS];
        // An input reports only the first delay word, which takes the last four bytes, 460-463. An
        // output also reports the second delay and the lock.
        vRZ6SetWord(r, 460, lRZ6Word(b2, d));
        return r;
    }
    const int32_t o = lChannel - INPUTS;
    const std::vector<uint8_t>& b = m_avecBlocks[o < 4 ? 3 : 4];
    const size_t at = ulOutputBaseAt(o);
    // Sixteen bands of 20 bytes fill 0 to 319, which is why the crossovers start at 320.
    for (int32_t k = 0; k < OUTPUT_BANDS; ++k)
        vRZ6BandReadBack(r, 20 * size_t(k), b, at + BAND_SIZE * size_t(k));
    vRZ6XoverReadBack(r, 320, b, at + 16 * BAND_SIZE);
    vRZ6XoverReadBack(r, 332, b, at + 16 * BAND_SIZE + XOVER_SIZE);
    const size_t g = at + 16 * BAND_SIZE + 2 * XOVER_SIZE;
    vRZ6CopyWords(r, 344, b, g, 3);
    r[356] = b[g + 12];
    r[357] = b[g + 13];
    const size_t l = g + GAIN_SIZE;
    // Six words run from threshold to the automatic setting in block order; the lock byte behind
    // them is copied separately so that the spare bytes stay 0.
    vRZ6CopyWords(r, 360, b, l, 6);
    r[384] = b[l + 24];
    for (int32_t i = 0; i < INPUTS; ++i)
    {
        // The block is ordered by output, so the four cross-points of one output lie together. For
        // output 2 and input 1 the offset is 16 * (2 * 4 + 1) = 144.
        const size_t m = ulMatrixAt(i, o);
        vRZ6CopyWords(r, 388 + 16 * size_t(i), b2, m, 3);
        r[388 + 16 * size_t(i) + 12] = b2[m + 12];
    }
    vRZ6CopyWords(r, 452, b2, d, 2);
    r[460] = b2[d + 8];
    return r;
}

// Each case checks length, channel side and index before its first write, so a refused frame
// leaves the image as it was. strWhy is set only on refusal. The method number matters only for
// the graphic EQ; for the other objects any method but -1 is taken as a write.
CRZ6EmulatedImage::EApply CRZ6EmulatedImage::eApplyParameterFrame(const CEmulatorFrame& f,
                                                                  std::string& strWhy)
{
    const std::vector<uint8_t>& p = f.m_vecPayload;
    const size_t n = p.size();
    const int32_t c = f.m_lChannel;
    if (f.m_lMethod == -1 || c < 0 || c >= CHANNELS)
        return EApply::eNotOurs;
    const bool bInput = c < INPUTS;
    auto refuse = [&](const std::string& why)
    {
        strWhy = why;
        return EApply::eRefused;
    };
    // A gain in the message form {gain, flags, lock, extra 1, extra 2} at `from`, into a block's form.
    auto putGain = [&](std::vector<uint8_t>& b, size_t at, size_t from)
    {
        vRZ6SetWord(b, at, lRZ6Word(p, from));
        vRZ6SetWord(b, at + 4, lRZ6Word(p, from + 6));
        vRZ6SetWord(b, at + 8, lRZ6Word(p, from + 10));
        b[at + 12] = p[from + 4];
        b[at + 13] = p[from + 5];
    };
    switch (f.m_lObject)
    {
    case 0: // channel gain: 14 bytes, or 22 with the two reference words first
    {
        if (n != 14 && n != 22)
            return refuse("a gain of 14 or 22 bytes expected");
        int32_t lBlock = 0;
        const size_t at = ulGainAt(c, lBlock);
        // Counting back from the end finds the gain in both lengths: 22 - 14 = 8 skips the two
        // leading words, and 14 - 14 = 0 skips nothing.
        putGain(m_avecBlocks[size_t(lBlock)], at, n - 14);
        return EApply::eApplied;
    }
    case 1: // cross-point of output c: {reference word, input} precede the gain; without them input 0
    {
        int32_t lInput = 0;
        if (n == 22)
            lInput = lRZ6Word(p, 4);
        if ((n != 14 && n != 22) || bInput || lInput < 0 || lInput >= INPUTS)
            return refuse("a cross-point of an output {.., input 0-3, gain ...} of 14 or 22 bytes expected");
        putGain(m_avecBlocks[2], ulMatrixAt(lInput, c - INPUTS), n - 14);
        return EApply::eApplied;
    }
    case 2: // delay {delay, second delay, lock}
    {
        if (n != 9)
            return refuse("a delay of 9 bytes expected");
        std::vector<uint8_t>& b = m_avecBlocks[2];
        const size_t at = ulDelayAt(c);
        vRZ6CopyWords(b, at, p, 0, 2);
        b[at + 8] = p[8];
        return EApply::eApplied;
    }
    case 3: // filter {gain, frequency, Q, type, filter index, bypass, lock}
    {
        // Read before the length is known; the test of n below still refuses the frame whatever
        // value came out.
        const int32_t x = lRZ6Word(p, 16);
        const int32_t lBands = bInput ? INPUT_BANDS : OUTPUT_BANDS;
        const int32_t lLast = bInput ? 8 : 17;
        if (n != 22 || x < 0 || x > lLast)
            return refuse("a filter {gain, frequency, Q, type, index 0-" + std::to_string(lLast) +
                          ", bypass, lock} of 22 bytes expected");
        std::vector<uint8_t>& b = m_avecBlocks[bInput ? 1 : (c - INPUTS < 4 ? 3 : 4)];
        const size_t base = bInput ? B1_INPUT * size_t(c) : ulOutputBaseAt(c - INPUTS);
        // Indexes past the parametric bands select crossover slots. On an output, x = 17 gives
        // base + 256 + 8 * (17 - 16) = base + 264, the low-pass. The gain and Q of such a frame
        // are not stored.
        if (x < lBands)
        {
            const size_t at = base + BAND_SIZE * size_t(x);
            // Frequency and gain swap places: the message leads with gain, the block with
            // frequency.
            vRZ6SetWord(b, at, lRZ6Word(p, 4));
            vRZ6SetWord(b, at + 4, lRZ6Word(p, 0));
            vRZ6SetWord(b, at + 8, lRZ6Word(p, 8));
            b[at + 12] = p[12];
            b[at + 13] = p[20];
            b[at + 14] = p[21];
        }
        else
        {
            const size_t at = base + BAND_SIZE * size_t(lBands) + XOVER_SIZE * size_t(x - lBands);
            vRZ6SetWord(b, at, lRZ6Word(p, 4));
            b[at + 4] = p[12];
            b[at + 5] = p[20];
            b[at + 6] = p[21];
        }
        return EApply::eApplied;
    }
    case 4: // output limiter: the block's first 25 bytes
    {
        if (n != 25 || bInput)
            return refuse("an output limiter of 25 bytes expected");
        const int32_t o = c - INPUTS;
        std::vector<uint8_t>& b = m_avecBlocks[o < 4 ? 3 : 4];
        const size_t at = ulOutputBaseAt(o) + 16 * BAND_SIZE + 2 * XOVER_SIZE + GAIN_SIZE;
        // Message and block agree byte for byte here, so the 25 bytes (six words and the lock) are
        // copied unchanged. The three spare bytes behind them are not touched.
        std::copy(p.begin(), p.end(), b.begin() + std::ptrdiff_t(at));
        return EApply::eApplied;
    }
    case 5: // input compressor {threshold, ratio, attack, release, knee, mode}
    {
        if (n != 21 || !bInput)
            return refuse("an input compressor of 21 bytes expected");
        std::vector<uint8_t>& b = m_avecBlocks[0];
        const size_t at = B0_INPUT * size_t(c) + GAIN_SIZE;
        vRZ6SetWord(b, at, lRZ6Word(p, 0));
        vRZ6SetWord(b, at + 4, lRZ6Word(p, 8));
        vRZ6SetWord(b, at + 8, lRZ6Word(p, 12));
        // The ratio is second in the message but fourth in the block, so attack and release move
        // up by one word.
        vRZ6SetWord(b, at + 12, lRZ6Word(p, 4));
        vRZ6SetWord(b, at + 16, lRZ6Word(p, 16));
        b[at + 20] = p[20];
        return EApply::eApplied;
    }
    case 6: // input dynamic-EQ band {band 0-2, gain, frequency, Q, type, threshold, ratio, attack,
            // release, knee, mode word, enable, second flag, third flag}
    {
        const int32_t k = lRZ6Word(p, 0);
        if (n != 47 || !bInput || k < 0 || k >= DEQ_BANDS)
            return refuse("an input dynamic-EQ band {band 0-2, ...} of 47 bytes expected");
        std::vector<uint8_t>& b = m_avecBlocks[0];
        // For input 2, band 1 this is 344 + 16 + 24 + 44 = 428.
        const size_t at = B0_INPUT * size_t(c) + GAIN_SIZE + COMPRESSOR_SIZE + DEQ_SIZE * size_t(k);
        vRZ6SetWord(b, at, lRZ6Word(p, 20));
        vRZ6SetWord(b, at + 4, lRZ6Word(p, 28));
        vRZ6SetWord(b, at + 8, lRZ6Word(p, 32));
        vRZ6SetWord(b, at + 12, lRZ6Word(p, 24));
        vRZ6SetWord(b, at + 16, lRZ6Word(p, 36));
        // The last byte of the message, the third flag, lands in the middle of the stored band,
        // between the knee and the frequency. Enable and the second flag go behind the type, at 37
        // and 38.
        b[at + 20] = p[46];
        vRZ6SetWord(b, at + 24, lRZ6Word(p, 8));
        vRZ6SetWord(b, at + 28, lRZ6Word(p, 4));
        vRZ6SetWord(b, at + 32, lRZ6Word(p, 12));
        b[at + 36] = p[16];
        b[at + 37] = p[44];
        b[at + 38] = p[45];
        vRZ6SetWord(b, at + 40, lRZ6Word(p, 40));
        return EApply::eApplied;
    }
    case 11: // input graphic EQ: band {band 0-27, gain}, bypass {bypass, 3 zero}, flatten {28 gains}
    {
        if (!bInput)
            return refuse("a graphic EQ on an output");
        std::vector<uint8_t>& b = m_avecBlocks[1];
        // The graphic EQ follows the bands and the high-pass, at 252c + 136. For input 1 that is
        // 388, so its last gain is at 388 + 108 = 496 and its bypass at 500.
        const size_t at = B1_INPUT * size_t(c) + 8 * BAND_SIZE + XOVER_SIZE;
        if (f.m_lMethod == 0)
        {
            const int32_t k = lRZ6Word(p, 0);
            if (n != 8 || k < 0 || k >= GEQ_BANDS)
                return refuse("a graphic EQ band {band 0-27, gain} of 8 bytes expected");
            vRZ6SetWord(b, at + 4 * size_t(k), lRZ6Word(p, 4));
            return EApply::eApplied;
        }
        if (f.m_lMethod == 1)
        {
            if (n != 4)
                return refuse("a graphic EQ bypass of 4 bytes expected");
            b[at + 4 * GEQ_BANDS] = p[0];
            return EApply::eApplied;
        }
        if (f.m_lMethod == 2)
        {
            if (n != 4 * size_t(GEQ_BANDS))
                return refuse("28 graphic EQ gains of 112 bytes expected");
            vRZ6CopyWords(b, at, p, 0, GEQ_BANDS);
            return EApply::eApplied;
        }
        return refuse("no graphic EQ method " + std::to_string(f.m_lMethod));
    }
    default:
        // An unknown object is reported as not ours, without a reason, so the caller can tell it
        // from a malformed frame.
        return EApply::eNotOurs;
    }
}

// Does no range check of its own; callers pass a channel of 0-11. Channel 9 is output index 5,
// which gives block 4 and offset 316 + 272 = 588.
size_t CRZ6EmulatedImage::ulGainAt(int32_t lChannel, int32_t& lBlock)
{
    if (lChannel < INPUTS)
    {
        lBlock = 0;
        return B0_INPUT * size_t(lChannel);
    }
    const int32_t o = lChannel - INPUTS;
    lBlock = o < 4 ? 3 : 4;
    return ulOutputBaseAt(o) + 16 * BAND_SIZE + 2 * XOVER_SIZE;
}

// Input delays are kept in block 2 beside the matrix and the output delays, so only their 48 bytes
// (512-559) are copied. None of the three part copies touches the record, so names, FIR mode and
// FIR mask stay those of the target.
void CRZ6EmulatedImage::vCopyInputsFrom(const CRZ6EmulatedImage& src)
{
    m_avecBlocks[0] = src.m_avecBlocks[0];
    m_avecBlocks[1] = src.m_avecBlocks[1];
    std::copy_n(src.m_avecBlocks[2].begin() + std::ptrdiff_t(ulDelayAt(0)), INPUTS * DELAY_SIZE,
                m_avecBlocks[2].begin() + std::ptrdiff_t(ulDelayAt(0)));
}

void CRZ6EmulatedImage::vCopyMatrixFrom(const CRZ6EmulatedImage& src)
{
    // The first 512 bytes are the 32 cross-points; stopping there leaves the delays alone.
    std::copy_n(src.m_avecBlocks[2].begin(), B2_DELAYS, m_avecBlocks[2].begin());
}

void CRZ6EmulatedImage::vCopyOutputsFrom(const CRZ6EmulatedImage& src)
{
    m_avecBlocks[3] = src.m_avecBlocks[3];
    m_avecBlocks[4] = src.m_avecBlocks[4];
    // The eight output delays are the last 96 bytes of block 2, from 560 to 655.
    std::copy_n(src.m_avecBlocks[2].begin() + std::ptrdiff_t(ulDelayAt(INPUTS)), OUTPUTS * DELAY_SIZE,
                m_avecBlocks[2].begin() + std::ptrdiff_t(ulDelayAt(INPUTS)));
    m_vecTaps = src.m_vecTaps;
    m_vecFIRNames = src.m_vecFIRNames;
}

void CRZ6EmulatedImage::vMuteOutputs()
{
    for (int32_t c = INPUTS; c < CHANNELS; ++c)
    {
        int32_t lBlock = 0;
        const size_t at = ulGainAt(c, lBlock);
        // Bit 0 of the gain flags is the mute; the OR keeps the other bits. This has to run after
        // vCopyOutputsFrom, which replaces blocks 3 and 4 and with them these flags.
        m_avecBlocks[size_t(lBlock)][at + 12] |= 1;
    }
}

int32_t CRZ6EmulatedImage::lGetGain(int32_t lChannel) const
{
    // A result of 0 for a channel outside 0-11 cannot be told from a stored gain of 0.
    if (lChannel < 0 || lChannel >= CHANNELS)
        return 0;
    int32_t lBlock = 0;
    const size_t at = ulGainAt(lChannel, lBlock);
    return lGetWord(lBlock, at);
}

uint8_t CRZ6EmulatedImage::ucGetGainFlags(int32_t lChannel) const
{
    if (lChannel < 0 || lChannel >= CHANNELS)
        return 0;
    int32_t lBlock = 0;
    const size_t at = ulGainAt(lChannel, lBlock);
    return m_avecBlocks[size_t(lBlock)][at + 12];
}

SEmuGain CRZ6EmulatedImage::sGetGainForm(int32_t lChannel) const
{
    SEmuGain s;
    if (lChannel < 0 || lChannel >= CHANNELS)
        return s;
    int32_t lBlock = 0;
    const size_t at = ulGainAt(lChannel, lBlock);
    s.lGain = lGetWord(lBlock, at);
    s.lExtra1 = lGetWord(lBlock, at + 4);
    s.lExtra2 = lGetWord(lBlock, at + 8);
    s.ucFlags = m_avecBlocks[size_t(lBlock)][at + 12];
    s.ucLock = m_avecBlocks[size_t(lBlock)][at + 13];
    return s;
}

void CRZ6EmulatedImage::vSetGainForm(int32_t lChannel, const SEmuGain& s)
{
    if (lChannel < 0 || lChannel >= CHANNELS)
        return;
    int32_t lBlock = 0;
    const size_t at = ulGainAt(lChannel, lBlock);
    // The two spare bytes of the 16-byte form are not part of SEmuGain and keep their values.
    vSetWord(lBlock, at, s.lGain);
    vSetWord(lBlock, at + 4, s.lExtra1);
    vSetWord(lBlock, at + 8, s.lExtra2);
    m_avecBlocks[size_t(lBlock)][at + 12] = s.ucFlags;
    m_avecBlocks[size_t(lBlock)][at + 13] = s.ucLock;
}

int32_t CRZ6EmulatedImage::lGetMatrixGain(int32_t lInput, int32_t lOutput) const
{
    if (lInput < 0 || lInput >= INPUTS || lOutput < 0 || lOutput >= OUTPUTS)
        return 0;
    return lGetWord(2, ulMatrixAt(lInput, lOutput));
}

uint8_t CRZ6EmulatedImage::ucGetMatrixFlags(int32_t lInput, int32_t lOutput) const
{
    if (lInput < 0 || lInput >= INPUTS || lOutput < 0 || lOutput >= OUTPUTS)
        return 0;
    return m_avecBlocks[2][ulMatrixAt(lInput, lOutput) + 12];
}

uint32_t CRZ6EmulatedImage::ulGetDelay(int32_t lChannel) const
{
    if (lChannel < 0 || lChannel >= CHANNELS)
        return 0;
    return static_cast<uint32_t>(lGetWord(2, ulDelayAt(lChannel)));
}

int32_t CRZ6EmulatedImage::lGetWord(int32_t lBlock, size_t ulOffset) const
{
    if (lBlock < 0 || lBlock >= BLOCKS)
        return 0;
    return lRZ6Word(m_avecBlocks[size_t(lBlock)], ulOffset);
}

void CRZ6EmulatedImage::vSetWord(int32_t lBlock, size_t ulOffset, int32_t lValue)
{
    // A write that would not fit is dropped silently, so a block never grows and a wrong offset
    // shows only as a missing change.
    if (lBlock >= 0 && lBlock < BLOCKS && ulOffset + 4 <= m_avecBlocks[size_t(lBlock)].size())
        vRZ6SetWord(m_avecBlocks[size_t(lBlock)], ulOffset, lValue);
}

uint32_t CRZ6EmulatedImage::ulGetRecordWord(size_t ulOffset) const
{
    uint32_t u = 0;
    bGetUInt32At(m_vecRecord.data(), m_vecRecord.size(), ulOffset, u);
    return u;
}

void CRZ6EmulatedImage::vSetRecordWord(size_t ulOffset, uint32_t ulValue)
{
    if (ulOffset + 4 <= m_vecRecord.size())
        vPutUInt32At(m_vecRecord, ulOffset, ulValue);
}

std::string CRZ6EmulatedImage::strGetName() const
{
    const auto first = m_vecRecord.begin();
    // The search stops after 64 bytes, so a record whose name field has no zero byte yields 64
    // characters and does not run on into the channel names.
    return std::string(first, std::find(first, first + 64, uint8_t{0}));
}

void CRZ6EmulatedImage::vSetName(const std::string& strName)
{
    // Clearing the whole field first removes the tail of a longer old name, which operator== would
    // otherwise count as a difference. Copying at most 63 bytes leaves the last one as the
    // terminator.
    std::fill_n(m_vecRecord.begin(), 64, uint8_t{0});
    std::memcpy(m_vecRecord.data(), strName.data(), std::min<size_t>(strName.size(), 63));
}
