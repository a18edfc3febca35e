/*
 * Holds one complete set of settings, current or preset, as typed objects plus a raw memory record
 * for names, links and flags. Sections 0-9 carry the typed objects in binary form; one shared walk
 * fixes their order for both packing and unpacking. Single changes come in as parameter frames and
 * reach the objects through the range-checked pcGet methods, while a recall merges another image
 * into this one under that image's own flags. vReset must run before the record is used, because
 * it gives the record its size.
 */
#include "families/tqn29/TQN29EmulatedImage.h"

#include "EmuByteReader.h"
#include "EmuParameterFrame.h"
#include "EmulatorFrame.h"

#include <algorithm>
#include <cstring>

namespace
{
// Band frequencies of a reset unit (Hz x100), band 1 upwards: 31.75 Hz to 5.6 kHz.
constexpr uint32_t TQN29_EMU_BAND_FREQUENCIES[CTQN29EmulatedImage::BANDS] = {
    3175,  4375,  6250,   8750,   12500,  17500,  25000,  35000,
    50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};
// Sections 2-5 (matrix) and 6-9 (output processing) each cover four of the sixteen outputs.
constexpr int32_t TQN29_EMU_OUTPUTS_PER_SECTION = 4;

// Reads least significant byte first, on any host. The caller must make sure that n + 3 lies
// within the buffer.
uint32_t ulTQN29EmuWordAt(const std::vector<uint8_t>& a, size_t n)
{
    return static_cast<uint32_t>(a[n]) | static_cast<uint32_t>(a[n + 1]) << 8 |
           static_cast<uint32_t>(a[n + 2]) << 16 | static_cast<uint32_t>(a[n + 3]) << 24;
}

void vTQN29EmuPutWord(std::vector<uint8_t>& a, size_t n, uint32_t ul)
{
    for (size_t k = 0; k < 4; ++k)
        a[n + k] = static_cast<uint8_t>(ul >> (8 * k));
}

// The whole field is cleared first, so a shorter name leaves no tail of the old one. At most
// nField - 1 bytes are copied, which keeps a closing zero.
void vTQN29EmuPutText(std::vector<uint8_t>& a, size_t n, size_t nField, const std::string& str)
{
    std::fill(a.begin() + static_cast<std::ptrdiff_t>(n), a.begin() + static_cast<std::ptrdiff_t>(n + nField),
              0);
    std::memcpy(a.data() + n, str.data(), std::min(str.size(), nField - 1));
}

// The objects of a section in order, each with its form: fn(gain), fn(delay), fn(band), fn(crossover)
// and fn(limiter) overloads, told apart by a tag.
struct STQN29EmuCrossover
{
    // Bands and crossovers are both SEmuFilter but have different packed forms; this wrapper lets
    // overloading tell them apart.
    SEmuFilter* p;
};

// The visiting order is the byte order of a section, so changing it changes the format for packing
// and unpacking alike. Image may be const or not, and a section outside 0-9 visits nothing.
template <class Image, class Fn> void vTQN29EmuWalk(Image& img, int32_t s, Fn&& fn)
{
    if (s == 0)
    {
        for (auto& d : img.m_aDelay)
            fn(d);
    }
    else if (s == 1)
    {
        for (auto& g : img.m_aInputGain)
            fn(g);
    }
    else if (s >= 2 && s <= 5)
    {
        // Section 3 starts at (3 - 2) * 4 = 4 and so covers outputs 4-7, each with its 16 inputs
        // in turn.
        const int32_t lFirst = (s - 2) * TQN29_EMU_OUTPUTS_PER_SECTION;
        for (int32_t o = lFirst; o < lFirst + TQN29_EMU_OUTPUTS_PER_SECTION; ++o)
            for (auto& g : img.m_aMatrix[static_cast<size_t>(o)])
                fn(g);
    }
    else if (s >= 6 && s <= 9)
    {
        const int32_t lFirst = (s - 6) * TQN29_EMU_OUTPUTS_PER_SECTION;
        for (int32_t o = lFirst; o < lFirst + TQN29_EMU_OUTPUTS_PER_SECTION; ++o)
        {
            const auto k = static_cast<size_t>(o);
            for (auto& b : img.m_aBand[k])
                fn(b);
            // The wrapper holds a plain pointer, so a const image needs the cast. SPack must
            // therefore just read through it; writing is for SUnpack, which walks a non-const
            // copy.
            fn(STQN29EmuCrossover{const_cast<SEmuFilter*>(&img.m_aHighPass[k])});
            fn(STQN29EmuCrossover{const_cast<SEmuFilter*>(&img.m_aLowPass[k])});
            fn(img.m_aOffsetGain[k]);
            fn(img.m_aOutputGain[k]);
            fn(img.m_aLimiter[k]);
        }
    }
}
} // namespace

void CTQN29EmulatedImage::vReset(const std::string& strName)
{
    for (int32_t o = 0; o < OUTPUTS; ++o)
    {
        const auto k = static_cast<size_t>(o);
        m_aDelay[k] = SEmuDelay{};
        m_aInputGain[k] = SEmuGain{};
        m_aOffsetGain[k] = SEmuGain{};
        m_aOutputGain[k] = SEmuGain{};
        m_aLimiter[k] = SEmuLimiter{};
        m_aHighPass[k] = CEmuObjectForms::cDefaultHighPass();
        m_aLowPass[k] = CEmuObjectForms::cDefaultLowPass();
        for (int32_t b = 0; b < BANDS; ++b)
            m_aBand[k][static_cast<size_t>(b)] = CEmuObjectForms::cBandAt(TQN29_EMU_BAND_FREQUENCIES[b]);
        for (int32_t i = 0; i < INPUTS; ++i)
        {
            SEmuGain g;
            // Bit 0 is the mute, so 16 of the 256 cross-points start open.
            g.ucFlags = i == o ? 0 : 1; // network input k feeds output k
            m_aMatrix[k][static_cast<size_t>(i)] = g;
        }
    }
    // The record needs its full size before the names and words below are written, as the helpers
    // do not check bounds.
    m_vecRecord.assign(RECORD_SIZE, 0);
    vSetName(strName);
    for (int32_t o = 0; o < OUTPUTS; ++o)
    {
        vTQN29EmuPutText(m_vecRecord, REC_CHANNEL_NAMES + OUTPUT_NAME * static_cast<size_t>(o), OUTPUT_NAME,
                         "Output " + std::to_string(o + 1));
        // Fills three tables of 16 words, 64 bytes apart. Each output's word has just its own bit,
        // for example 1 << 5 = 32 for output index 5, so no output is linked to another.
        for (size_t a = 0; a < 3; ++a)
            vTQN29EmuPutWord(m_vecRecord, REC_LINKS + 64 * a + 4 * static_cast<size_t>(o), 1u << o);
    }
    vTQN29EmuPutWord(m_vecRecord, REC_SAMPLE_RATE, 96000);
}

// Must agree with what vTQN29EmuWalk visits: section 0 has 192 bytes, section 1 has 256, a matrix
// section 1024 and an output section 4 * 332 = 1328. 0 marks an unknown section.
size_t CTQN29EmulatedImage::ulGetBlockSize(int32_t lSection)
{
    if (lSection == 0)
        return 16 * 12;
    if (lSection == 1)
        return 16 * 16;
    if (lSection >= 2 && lSection <= 5)
        return 4 * 16 * 16;
    if (lSection >= 6 && lSection <= 9)
        return 4 * (16 * 16 + 8 + 8 + 16 + 16 + 28);
    return 0;
}

CTQN29EmulatedImage::Bytes CTQN29EmulatedImage::vecPackSection(int32_t lSection) const
{
    using F = CEmuObjectForms;
    Bytes v;
    v.reserve(ulGetBlockSize(lSection));
    struct SPack
    {
        Bytes& v;
        void operator()(const SEmuDelay& d) const { F::vPackDelay(v, d); }
        void operator()(const SEmuGain& g) const { F::vPackGain(v, g); }
        void operator()(const SEmuFilter& f) const { F::vPackBand(v, f); }
        void operator()(STQN29EmuCrossover c) const { F::vPackCrossover(v, *c.p); }
        void operator()(const SEmuLimiter& l) const { F::vPackLimiter(v, l); }
    };
    vTQN29EmuWalk(*this, lSection, SPack{v});
    return v;
}

bool CTQN29EmulatedImage::bUnpackBlock(int32_t lSection, const uint8_t* p, size_t ulSize)
{
    using F = CEmuObjectForms;
    // The test for 0 keeps an empty block for an unknown section from passing as a correct size.
    if (ulGetBlockSize(lSection) == 0 || ulSize != ulGetBlockSize(lSection))
        return false;
    // Read into a copy: the set changes only when the whole section was read.
    CTQN29EmulatedImage cCopy = *this;
    CEmuByteReader r(p, ulSize);
    struct SUnpack
    {
        CEmuByteReader& r;
        void operator()(SEmuDelay& d) const { F::vUnpackDelay(r, d); }
        void operator()(SEmuGain& g) const { F::vUnpackGain(r, g); }
        void operator()(SEmuFilter& f) const { F::vUnpackBand(r, f); }
        void operator()(STQN29EmuCrossover c) const { F::vUnpackCrossover(r, *c.p); }
        void operator()(SEmuLimiter& l) const { F::vUnpackLimiter(r, l); }
    };
    vTQN29EmuWalk(cCopy, lSection, SUnpack{r});
    // On a failed read the copy is dropped and this image keeps all its old values.
    if (!r.bOk())
        return false;
    *this = cCopy;
    return true;
}

// The search stops after 64 bytes, so a name field without a closing zero does not run into the
// data behind it.
std::string CTQN29EmulatedImage::strGetName() const
{
    const auto* p = reinterpret_cast<const char*>(m_vecRecord.data());
    return std::string(p, std::find(p, p + 64, '\0'));
}

void CTQN29EmulatedImage::vSetName(const std::string& strName)
{
    vTQN29EmuPutText(m_vecRecord, 0, 64, strName);
}

uint32_t CTQN29EmulatedImage::ulGetRecallFlags() const
{
    return ulTQN29EmuWordAt(m_vecRecord, REC_RECALL_FLAGS);
}

// A word that would not fit inside the record is ignored without notice.
void CTQN29EmulatedImage::vSetRecordWord(size_t ulOffset, uint32_t ulValue)
{
    if (ulOffset + 4 <= RECORD_SIZE)
        vTQN29EmuPutWord(m_vecRecord, ulOffset, ulValue);
}

// The flags come from the recalled preset, not from the current settings. With bits 0 and 2 set
// (5), the matrix and input gains stay, the outputs are loaded and nothing is muted; with 0
// everything is loaded and every output is muted.
void CTQN29EmulatedImage::vRecallFrom(const CTQN29EmulatedImage& p)
{
    const uint32_t ulFlags = p.ulGetRecallFlags();
    if (!(ulFlags & RECALL_KEEP_MATRIX))
    {
        m_aMatrix = p.m_aMatrix;
        m_aInputGain = p.m_aInputGain;
    }
    if (!(ulFlags & RECALL_KEEP_OUTPUTS))
    {
        m_aDelay = p.m_aDelay;
        m_aBand = p.m_aBand;
        m_aHighPass = p.m_aHighPass;
        m_aLowPass = p.m_aLowPass;
        m_aOffsetGain = p.m_aOffsetGain;
        m_aOutputGain = p.m_aOutputGain;
        m_aLimiter = p.m_aLimiter;
        // Channel names and link tables belong to the outputs, so they are kept or replaced
        // together with them.
        std::copy(p.m_vecRecord.begin() + REC_CHANNEL_NAMES, p.m_vecRecord.begin() + REC_SAMPLE_RATE,
                  m_vecRecord.begin() + REC_CHANNEL_NAMES);
        std::copy(p.m_vecRecord.begin() + REC_LINKS, p.m_vecRecord.begin() + REC_LINKS + 3 * 64,
                  m_vecRecord.begin() + REC_LINKS);
    }
    // These three ranges are the rest of the record, the preset's name among them, and are taken
    // over whatever the flags say. Together with the two ranges above they cover the record
    // without overlap.
    std::copy(p.m_vecRecord.begin(), p.m_vecRecord.begin() + REC_CHANNEL_NAMES, m_vecRecord.begin());
    std::copy(p.m_vecRecord.begin() + REC_SAMPLE_RATE, p.m_vecRecord.begin() + REC_LINKS,
              m_vecRecord.begin() + REC_SAMPLE_RATE);
    std::copy(p.m_vecRecord.begin() + REC_LINKS + 3 * 64, p.m_vecRecord.end(),
              m_vecRecord.begin() + REC_LINKS + 3 * 64);
    // Has to follow the copy of the output gains, which would overwrite the mute bits. It also
    // mutes outputs whose settings were kept.
    if (!(ulFlags & RECALL_NO_MUTE))
        for (SEmuGain& g : m_aOutputGain)
            g.ucFlags |= 1;
}

// Like the other pcGet methods, returns a pointer into this image for direct writing, or null for
// an index out of range.
SEmuGain* CTQN29EmulatedImage::pcGetGain(int32_t o)
{
    return o >= 0 && o < OUTPUTS ? &m_aOutputGain[static_cast<size_t>(o)] : nullptr;
}

// The input comes first in the arguments, but the storage is indexed by output first.
SEmuGain* CTQN29EmulatedImage::pcGetMatrix(int32_t i, int32_t o)
{
    if (i < 0 || i >= INPUTS || o < 0 || o >= OUTPUTS)
        return nullptr;
    return &m_aMatrix[static_cast<size_t>(o)][static_cast<size_t>(i)];
}

SEmuDelay* CTQN29EmulatedImage::pcGetDelay(int32_t o)
{
    return o >= 0 && o < OUTPUTS ? &m_aDelay[static_cast<size_t>(o)] : nullptr;
}

// Besides bands 0-15, two special band numbers select the high-pass and low-pass filters, so
// callers can address all filters of an output in one way.
SEmuFilter* CTQN29EmulatedImage::pcGetFilter(int32_t o, int32_t b)
{
    if (o < 0 || o >= OUTPUTS)
        return nullptr;
    const auto k = static_cast<size_t>(o);
    if (b >= 0 && b < BANDS)
        return &m_aBand[k][static_cast<size_t>(b)];
    if (b == BAND_HIGH_PASS)
        return &m_aHighPass[k];
    if (b == BAND_LOW_PASS)
        return &m_aLowPass[k];
    return nullptr;
}

SEmuLimiter* CTQN29EmulatedImage::pcGetLimiter(int32_t o)
{
    return o >= 0 && o < OUTPUTS ? &m_aLimiter[static_cast<size_t>(o)] : nullptr;
}

SEmuGain* CTQN29EmulatedImage::pcGetOffsetGain(int32_t o)
{
    return o >= 0 && o < OUTPUTS ? &m_aOffsetGain[static_cast<size_t>(o)] : nullptr;
}

SEmuGain* CTQN29EmulatedImage::pcGetInputGain(int32_t i)
{
    return i >= 0 && i < INPUTS ? &m_aInputGain[static_cast<size_t>(i)] : nullptr;
}

// Builds 392 bytes: 16 bands of 20, two crossovers of 12, the output gain with 16, the limiter
// with 28 and the delay with 4. The order is fixed by position alone, and an unknown output gives
// an empty result.
CTQN29EmulatedImage::Bytes CTQN29EmulatedImage::vecBuildReport(int32_t lOutput) const
{
    if (lOutput < 0 || lOutput >= OUTPUTS)
        return {};
    const auto o = static_cast<size_t>(lOutput);
    Bytes v;
    v.reserve(OUTPUT_REPORT_SIZE);
    const auto vFlagsAndLock = [&v](uint8_t ucFirst, uint8_t ucSecond, size_t nSpare)
    {
        v.push_back(ucFirst);
        v.push_back(ucSecond);
        v.insert(v.end(), nSpare, 0);
    };
    for (const SEmuFilter& b : m_aBand[o])
    {
        vAppendInt32(v, b.lType);
        vAppendUInt32(v, b.ulFrequency);
        vAppendInt32(v, b.lGain);
        vAppendUInt32(v, b.ulQ);
        vFlagsAndLock(b.ucBypass, b.ucLock, 2);
    }
    // Crossovers leave out gain and Q, which makes them 8 bytes shorter than a band.
    for (const SEmuFilter* x : {&m_aHighPass[o], &m_aLowPass[o]})
    {
        vAppendInt32(v, x->lType);
        vAppendUInt32(v, x->ulFrequency);
        vFlagsAndLock(x->ucBypass, x->ucLock, 2);
    }
    const SEmuGain& g = m_aOutputGain[o];
    vAppendInt32(v, g.lGain);
    vAppendInt32(v, g.lExtra1);
    vAppendInt32(v, g.lExtra2);
    vFlagsAndLock(g.ucFlags, g.ucLock, 2);
    const SEmuLimiter& l = m_aLimiter[o];
    // The casts put signed and unsigned fields in one list; the bits sent stay the same.
    for (int32_t w :
         {l.lThreshold, static_cast<int32_t>(l.ulAttack), static_cast<int32_t>(l.ulRelease), l.lClipThreshold,
          static_cast<int32_t>(l.ulClipRelease), static_cast<int32_t>(l.ulAutomatic)})
        vAppendInt32(v, w);
    v.push_back(l.ucLock);
    v.insert(v.end(), 3, 0);
    vAppendUInt32(v, m_aDelay[o].ulDelay);
    return v;
}

// eNotOurs means that the frame has no setting to change here, eRefused that it is wrong, with the
// reason in strWhy.
CTQN29EmulatedImage::EApply CTQN29EmulatedImage::eApplyParameterFrame(const CEmulatorFrame& f,
                                                                      std::string& strWhy)
{
    // Meters and the outputs' EQ switches keep no value in the unit.
    if (f.m_lObject == -1 || f.m_lObject == 7 || f.m_lObject == 8)
        return EApply::eNotOurs;
    if (f.m_lObject == 13 || f.m_lObject == 14)
    {
        // A gain of its own: the output's offset gain, or the gain of the network input the channel
        // names.
        SEmuGain* pcGain = f.m_lObject == 13 ? pcGetOffsetGain(f.m_lChannel) : pcGetInputGain(f.m_lChannel);
        if (!pcGain)
            strWhy = "no channel " + std::to_string(f.m_lChannel);
        else if (f.m_lMethod < 0 || f.m_lMethod > 6)
            strWhy = "gain method " + std::to_string(f.m_lMethod);
        else if (f.m_vecPayload.size() != CEmuObjectForms::GAIN_MESSAGE)
            strWhy = std::to_string(f.m_vecPayload.size()) + " payload bytes where " +
                     std::to_string(CEmuObjectForms::GAIN_MESSAGE) + " belong";
        else
        {
            // Reached after channel, method and size have passed, so a refused frame leaves the
            // gain as it was. Methods 0-6 all carry the whole gain message, so the method does not
            // select a field.
            CEmuByteReader r(f.m_vecPayload);
            CEmuObjectForms::vReadGainMessage(r, *pcGain);
            return EApply::eApplied;
        }
        return EApply::eRefused;
    }
    // Object 1 is refused as well: this unit's matrix is addressed as object 12.
    if (f.m_lObject != 0 && f.m_lObject != 2 && f.m_lObject != 3 && f.m_lObject != 4 && f.m_lObject != 12)
    {
        strWhy = "no object " + std::to_string(f.m_lObject);
        return EApply::eRefused;
    }
    // The network matrix takes the cross-point form the generic frame knows as object 1.
    CEmulatorFrame g = f;
    // Renumbers the copy, so the caller's frame keeps its own object number.
    if (f.m_lObject == 12)
        g.m_lObject = 1;
    return CEmuParameterFrame::bApply(*this, g, strWhy) ? EApply::eApplied : EApply::eRefused;
}
