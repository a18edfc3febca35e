/*
 * Holds one complete set of channel settings and converts it between memory and the byte layouts
 * of the unit. Sections carry all inputs or all outputs in a packed form and go both ways, through
 * vecPackSection and bUnpackSection. A read-back describes a single channel in a wider form and is
 * only built, not parsed. Parameter frames change single objects in place. Gains and delays share
 * one array per kind in which the outputs start at index m_lInputs, so vSetDefaults has to set the
 * channel counts before anything else is used.
 */
#include "families/j9/J9EmulatedImage.h"

#include "EmuByteReader.h"
#include "EmuChannelObjects.h"
#include "EmuParameterFrame.h"
#include "EmulatorFrame.h"

#include <algorithm>

namespace
{
using Bytes = std::vector<uint8_t>;
using Forms = CEmuObjectForms;

// Packed sizes of the objects in a section.
constexpr size_t J9_GAIN_FORM = 16;
constexpr size_t J9_BAND_FORM = 16;
constexpr size_t J9_CROSSOVER_FORM = 8;
constexpr size_t J9_COMPRESSOR_FORM = 24;
constexpr size_t J9_DYNEQ_FORM = 44;
constexpr size_t J9_LIMITER_FORM = 28;
constexpr size_t J9_DELAY_FORM = 12;

void vJ9Word(Bytes& v, int32_t l)
{
    vAppendInt32(v, l);
}

// Two flag bytes plus nPad zeros; with a padding of 2 they fill one 4-byte word and keep the
// following fields aligned.
void vJ9Bytes(Bytes& v, uint8_t a, uint8_t b, size_t nPad)
{
    v.push_back(a);
    v.push_back(b);
    v.insert(v.end(), nPad, 0);
}

// A parametric band of a read-back: type, frequency, gain, Q, bypass, lock, two bytes.
void vJ9ReadBackBand(Bytes& v, const SEmuFilter& f)
{
    vJ9Word(v, f.lType);
    vAppendUInt32(v, f.ulFrequency);
    vJ9Word(v, f.lGain);
    vAppendUInt32(v, f.ulQ);
    vJ9Bytes(v, f.ucBypass, f.ucLock, 2);
}

// A crossover of a read-back: type, frequency, bypass, lock, two bytes.
void vJ9ReadBackCrossover(Bytes& v, const SEmuFilter& f)
{
    vJ9Word(v, f.lType);
    vAppendUInt32(v, f.ulFrequency);
    vJ9Bytes(v, f.ucBypass, f.ucLock, 2);
}
} // namespace

void CJ9EmulatedImage::vSetDefaults(int32_t lInputs, int32_t lOutputs)
{
    *this = CJ9EmulatedImage{};
    // Set after the whole image was reset, since the reset would wipe them. Counts outside 0 to
    // ROOM are clamped, so the loops over channels stay inside the arrays.
    m_lInputs = std::clamp(lInputs, 0, ROOM);
    m_lOutputs = std::clamp(lOutputs, 0, ROOM);
    // Fills every place up to ROOM, including those the model lacks, because section 1 packs all
    // output places. Whatever is not set here keeps its member default.
    for (int32_t i = 0; i < ROOM; ++i)
    {
        for (int32_t b = 0; b < INPUT_BANDS; ++b)
            m_acInputPEQ[i][b] = Forms::cBandAt(Forms::BAND_FREQUENCIES[b]);
        m_acInputHighPass[i] = Forms::cDefaultHighPass();
    }
    for (int32_t o = 0; o < ROOM; ++o)
    {
        for (int32_t b = 0; b < OUTPUT_BANDS; ++b)
            m_acOutputPEQ[o][b] = Forms::cBandAt(Forms::BAND_FREQUENCIES[b]);
        m_acOutputHighPass[o] = Forms::cDefaultHighPass();
        m_acOutputLowPass[o] = Forms::cDefaultLowPass();
    }
}

// The sums must match, byte for byte, what the pack and unpack functions handle, as bUnpackSection
// compares the received size with this one. An output takes one matrix gain per input, so section
// 1 grows by 16 bytes per output place for each input. A result of 0 means there is no such
// section.
size_t CJ9EmulatedImage::ulGetSectionSize(int32_t lSection) const
{
    const size_t n = static_cast<size_t>(m_lInputs);
    switch (lSection)
    {
    case 0:
        return n * (J9_GAIN_FORM + INPUT_BANDS * J9_BAND_FORM + J9_CROSSOVER_FORM + J9_COMPRESSOR_FORM +
                    2 * J9_DYNEQ_FORM + J9_DELAY_FORM);
    case 1:
        return ROOM * (J9_GAIN_FORM + n * J9_GAIN_FORM + OUTPUT_BANDS * J9_BAND_FORM + 2 * J9_CROSSOVER_FORM +
                       2 * J9_DYNEQ_FORM + J9_LIMITER_FORM + J9_DELAY_FORM);
    default:
        return 0;
    }
}

// The order of the calls is the wire layout; bUnpackSection must read the objects in exactly the
// same order. An unknown section gives an empty vector.
std::vector<uint8_t> CJ9EmulatedImage::vecPackSection(int32_t lSection) const
{
    Bytes v;
    v.reserve(ulGetSectionSize(lSection));
    if (lSection == 0)
    {
        for (int32_t i = 0; i < m_lInputs; ++i)
        {
            Forms::vPackGain(v, m_acGain[i]);
            for (const SEmuFilter& f : m_acInputPEQ[i])
                Forms::vPackBand(v, f);
            Forms::vPackCrossover(v, m_acInputHighPass[i]);
            Forms::vPackCompressor(v, m_acCompressor[i]);
            for (const SEmuDynEQ& q : m_acInputDynEQ[i])
                Forms::vPackDynEQ(v, q);
            Forms::vPackDelay(v, m_acDelay[i]);
        }
    }
    else if (lSection == 1)
    {
        // Always four outputs, whatever the model has.
        for (int32_t o = 0; o < ROOM; ++o)
        {
            // The channel's own gain comes first, then its column of the matrix: input k is the
            // row, output o the column.
            Forms::vPackGain(v, m_acGain[static_cast<size_t>(m_lInputs + o)]);
            for (int32_t k = 0; k < m_lInputs; ++k)
                Forms::vPackGain(v, m_acMatrix[k][o]);
            for (const SEmuFilter& f : m_acOutputPEQ[o])
                Forms::vPackBand(v, f);
            Forms::vPackCrossover(v, m_acOutputHighPass[o]);
            Forms::vPackCrossover(v, m_acOutputLowPass[o]);
            for (const SEmuDynEQ& q : m_acOutputDynEQ[o])
                Forms::vPackDynEQ(v, q);
            Forms::vPackLimiter(v, m_acLimiter[o]);
            Forms::vPackDelay(v, m_acDelay[static_cast<size_t>(m_lInputs + o)]);
        }
    }
    return v;
}

// Takes a block whole or not at all. On false the image is as it was before the call.
bool CJ9EmulatedImage::bUnpackSection(int32_t lSection, const uint8_t* p, size_t ulSize)
{
    const size_t need = ulGetSectionSize(lSection);
    // A size of 0 stands for an unknown section, and also for section 0 of an image without
    // inputs. Past this check lSection can only be 0 or 1, which is why the plain else below means
    // section 1.
    if (need == 0 || ulSize != need || p == nullptr)
        return false;
    CEmuByteReader r(p, ulSize);
    // Starting from a copy also preserves what the block does not carry: the channel counts and
    // the objects of the other section.
    CJ9EmulatedImage t = *this; // changed only when the whole block was read
    if (lSection == 0)
    {
        for (int32_t i = 0; i < m_lInputs; ++i)
        {
            Forms::vUnpackGain(r, t.m_acGain[i]);
            for (SEmuFilter& f : t.m_acInputPEQ[i])
                Forms::vUnpackBand(r, f);
            Forms::vUnpackCrossover(r, t.m_acInputHighPass[i]);
            Forms::vUnpackCompressor(r, t.m_acCompressor[i]);
            for (SEmuDynEQ& q : t.m_acInputDynEQ[i])
                Forms::vUnpackDynEQ(r, q);
            Forms::vUnpackDelay(r, t.m_acDelay[i]);
        }
    }
    else
    {
        for (int32_t o = 0; o < ROOM; ++o)
        {
            Forms::vUnpackGain(r, t.m_acGain[static_cast<size_t>(m_lInputs + o)]);
            for (int32_t k = 0; k < m_lInputs; ++k)
                Forms::vUnpackGain(r, t.m_acMatrix[k][o]);
            for (SEmuFilter& f : t.m_acOutputPEQ[o])
                Forms::vUnpackBand(r, f);
            Forms::vUnpackCrossover(r, t.m_acOutputHighPass[o]);
            Forms::vUnpackCrossover(r, t.m_acOutputLowPass[o]);
            for (SEmuDynEQ& q : t.m_acOutputDynEQ[o])
                Forms::vUnpackDynEQ(r, q);
            Forms::vUnpackLimiter(r, t.m_acLimiter[o]);
            Forms::vUnpackDelay(r, t.m_acDelay[static_cast<size_t>(m_lInputs + o)]);
        }
    }
    // Catches a form size in ulGetSectionSize that disagrees with the unpack functions: either the
    // reader runs out, or bytes are left over.
    if (!r.bOk() || r.ulGetRemaining() != 0)
        return false;
    *this = t;
    return true;
}

// The fields here are wider than in a section: a band takes 20 bytes instead of 16 and a crossover
// 12 instead of 8, so the pack functions cannot be used. A channel that is neither input nor
// output gives an empty vector.
std::vector<uint8_t> CJ9EmulatedImage::vecBuildReadBack(int32_t lChannel) const
{
    Bytes v;
    if (bIsInput(lChannel))
    {
        const int32_t i = lChannel;
        const SEmuGain& g = m_acGain[i];
        vJ9Word(v, g.lGain);
        vJ9Word(v, g.lExtra1);
        vJ9Word(v, g.lExtra2);
        vJ9Bytes(v, g.ucFlags, g.ucLock, 2);
        for (const SEmuFilter& f : m_acInputPEQ[i])
            vJ9ReadBackBand(v, f);
        vJ9ReadBackCrossover(v, m_acInputHighPass[i]);
        const SEmuCompressor& c = m_acCompressor[i];
        vJ9Word(v, c.lThreshold);
        vAppendUInt32(v, c.ulAttack);
        vAppendUInt32(v, c.ulRelease);
        vJ9Word(v, c.lKnee);
        vAppendUInt32(v, c.ulRatio);
        // The resize both pads and truncates, so fields added above must not push the size past
        // 260. The delay then lands at offset 260 and the record ends at 264.
        v.resize(260, 0); // bytes 168-259 carry nothing the program reads
        vAppendUInt32(v, m_acDelay[i].ulDelay);
    }
    else if (bIsOutput(lChannel))
    {
        // The limiter, filters and matrix columns are indexed by output number, while gain and
        // delay use the channel number. With four inputs, channel 5 is output 1.
        const int32_t o = lChannel - m_lInputs;
        const SEmuGain& g = m_acGain[lChannel];
        vJ9Word(v, g.lGain);
        vJ9Word(v, g.lExtra1);
        vJ9Word(v, g.lExtra2);
        vJ9Bytes(v, g.ucFlags, g.ucLock, 2);
        for (int32_t k = 0; k < m_lInputs; ++k)
        {
            const SEmuGain& m = m_acMatrix[k][o];
            vJ9Word(v, m.lGain);
            vJ9Word(v, m.lExtra1);
            vJ9Word(v, m.lExtra2);
            // Only bit 0 of a matrix point's flags is reported, whereas the channel gain above
            // sends its whole flag byte.
            vJ9Bytes(v, m.ucFlags & 1, m.ucLock, 2);
        }
        for (const SEmuFilter& f : m_acOutputPEQ[o])
            vJ9ReadBackBand(v, f);
        const size_t h = v.size(); // where the crossovers start: 176 + 16 x inputs
        vJ9ReadBackCrossover(v, m_acOutputHighPass[o]);
        vJ9ReadBackCrossover(v, m_acOutputLowPass[o]);
        // The 112 bytes are the two crossovers (24) and 88 zeros, the room of two 44-byte dynamic
        // EQs. The limiter therefore starts at h + 112 and the delay, 28 bytes later, at h + 140.
        v.resize(h + 112, 0); // the output's dynamic EQ is not in the record
        const SEmuLimiter& l = m_acLimiter[o];
        vJ9Word(v, l.lThreshold);
        vAppendUInt32(v, l.ulAttack);
        vAppendUInt32(v, l.ulRelease);
        vJ9Word(v, l.lClipThreshold);
        vAppendUInt32(v, l.ulClipRelease);
        vAppendUInt32(v, l.ulAutomatic);
        vJ9Bytes(v, l.ucLock, 0, 2);
        const SEmuDelay& d = m_acDelay[lChannel];
        vAppendUInt32(v, d.ulDelay);
        vAppendUInt32(v, d.ulSecondDelay);
        vJ9Bytes(v, d.ucLock, 0, 2);
    }
    return v;
}

bool CJ9EmulatedImage::bApplyParameterFrame(const CEmulatorFrame& f, std::string& strWhy)
{
    return CEmuParameterFrame::bApply(*this, f, strWhy);
}

CJ9EmulatedImage::EApply CJ9EmulatedImage::eApplyParameterFrame(const CEmulatorFrame& f, std::string& strWhy)
{
    // Decided before anything is applied, so a frame for another handler leaves both the image and
    // strWhy untouched. Frames with a negative channel go on to bApplyParameterFrame whatever
    // their object number.
    if (f.m_lChannel >= 0 && f.m_lObject >= 7)
        return EApply::eNotOurs;
    return bApplyParameterFrame(f, strWhy) ? EApply::eApplied : EApply::eRefused;
}

SEmuGain* CJ9EmulatedImage::pcGetGain(int32_t lChannel)
{
    // The limit is the number of channels the unit has, not the size of the array, so callers must
    // expect null for a place that exists only in storage.
    return (lChannel >= 0 && lChannel < lGetChannels()) ? &m_acGain[lChannel] : nullptr;
}

// Takes the input as an index but the output as a channel number: with four inputs, output channel
// 6 selects column 2.
SEmuGain* CJ9EmulatedImage::pcGetMatrix(int32_t lInput, int32_t lOutputChannel)
{
    if (lInput < 0 || lInput >= m_lInputs || !bIsOutput(lOutputChannel))
        return nullptr;
    return &m_acMatrix[lInput][lOutputChannel - m_lInputs];
}

SEmuDelay* CJ9EmulatedImage::pcGetDelay(int32_t lChannel)
{
    return (lChannel >= 0 && lChannel < lGetChannels()) ? &m_acDelay[lChannel] : nullptr;
}

SEmuLimiter* CJ9EmulatedImage::pcGetLimiter(int32_t lChannel)
{
    // Limiters exist for outputs only and compressors for inputs only; the other kind of channel
    // gets null.
    return bIsOutput(lChannel) ? &m_acLimiter[lChannel - m_lInputs] : nullptr;
}

SEmuCompressor* CJ9EmulatedImage::pcGetCompressor(int32_t lChannel)
{
    return bIsInput(lChannel) ? &m_acCompressor[lChannel] : nullptr;
}

const SEmuFilter* CJ9EmulatedImage::pcGetFilter(int32_t lChannel, int32_t lBand) const
{
    return CEmuChannelObjects::pcFilter(*this, m_lInputs, lGetChannels(), lChannel, lBand);
}

SEmuFilter* CJ9EmulatedImage::pcGetFilter(int32_t lChannel, int32_t lBand)
{
    // The cast to const selects the const overload; without it this method would call itself
    // without end. Casting the result back is allowed because this object is not const here.
    return const_cast<SEmuFilter*>(static_cast<const CJ9EmulatedImage&>(*this).pcGetFilter(lChannel, lBand));
}

const SEmuDynEQ* CJ9EmulatedImage::pcGetDynEQ(int32_t lChannel, int32_t lBand) const
{
    return CEmuChannelObjects::pcDynEQ(*this, m_lInputs, lGetChannels(), lChannel, lBand);
}

SEmuDynEQ* CJ9EmulatedImage::pcGetDynEQ(int32_t lChannel, int32_t lBand)
{
    return const_cast<SEmuDynEQ*>(static_cast<const CJ9EmulatedImage&>(*this).pcGetDynEQ(lChannel, lBand));
}

void CJ9EmulatedImage::vCopyInputsFrom(const CJ9EmulatedImage& src)
{
    CEmuChannelObjects::vCopyInputs(*this, src, m_lInputs);
}

void CJ9EmulatedImage::vCopyMatrixFrom(const CJ9EmulatedImage& src)
{
    // Copies whole rows, so each input brings its gains to all output places. The count is this
    // image's own, which expects src to have the same channel layout, as the images set up
    // together by CJ9DeviceState::vInit do.
    for (int32_t k = 0; k < m_lInputs; ++k)
        m_acMatrix[k] = src.m_acMatrix[k];
}

void CJ9EmulatedImage::vCopyOutputsFrom(const CJ9EmulatedImage& src)
{
    CEmuChannelObjects::vCopyOutputs(*this, src, m_lInputs, ROOM);
}

void CJ9EmulatedImage::vMuteOutputs()
{
    // Passes the model's real output count, whereas vCopyOutputsFrom passes ROOM and so covers the
    // unused places too.
    CEmuChannelObjects::vMuteOutputs(*this, m_lInputs, m_lOutputs);
}
