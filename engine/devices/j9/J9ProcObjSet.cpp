/*
 * Keeps a J9 device's processing objects in one set and carries them in and out in two forms: an
 * archive record, and packed bytes for an input or an output section. Sizing, packing and
 * unpacking a section share one walk, which hands the objects to a callable in a fixed order, so
 * the three cannot disagree on the layout. Output channels follow the inputs in the gain and delay
 * arrays, so a section must be unpacked with the input count it was packed with. The lookups turn
 * channel, band and parameter references into pointers into the set, or null.
 */
#include "devices/j9/J9ProcObjSet.h"

#include "devices/common/InOutObjectSet.h"
#include "devices/common/ObjectGrid.h"
#include "devices/common/ObjectRecordArchive.h"
#include "foundation/XPArchive.h"

#include <array>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

CJ9ProcObjSet::CJ9ProcObjSet()
{
    // The size table further down measures a set built by this constructor, so it sees these
    // layouts too.
    for (CGainObj& c : m_cChannelGain)
        c.vSetLayout(GAIN_LAYOUT_1);
    for (CGainObj& c : m_cMatrixGain)
        c.vSetLayout(GAIN_LAYOUT_1);
}

using J9Shared = CInOutObjectSet<CJ9ProcObjSet>;
// The shared helpers carry their own counts; a J9 constant that differed from them stops the build
// here.
static_assert(J9Shared::NUM_INPUTS == J9_MAX_INPUTS && J9Shared::NUM_OUTPUTS == J9_MAX_OUTPUTS &&
              J9Shared::INPUT_PEQ_BANDS == J9_INPUT_PEQ_BANDS &&
              J9Shared::OUTPUT_PEQ_BANDS == J9_OUTPUT_PEQ_BANDS);

// ---- Walks ----------------------------------------------------------------------------------------

template <class Set, class Fn> void CJ9ProcObjSet::vWalkArchive(Set& s, Fn&& fn)
{
    // The shared order, with the dynamic-EQ bands after each high-pass (inputs) or low-pass (outputs).
    J9Shared::vWalkArchiveOrder(
        s, fn,
        [&](uint32_t i)
        {
            for (auto& cBand : s.m_cInputDEQ[i])
                fn(cBand);
        },
        [](uint32_t) {},
        [&](uint32_t o)
        {
            for (auto& cBand : s.m_cOutputDEQ[o])
                fn(cBand);
        });
}

// The order of the calls is the byte order of a packed section, so moving one changes the format.
// Set is a template parameter so that const and writable sets take the same walk. The role marks
// the crossover filters, which pack in a form of their own.
template <class Set, class Fn>
void CJ9ProcObjSet::vWalkSection(Set& s, int32_t lSection, uint32_t nInputs, Fn&& fn)
{
    // Too many inputs visit nothing, which keeps the indices below inside their arrays.
    if (nInputs > J9_MAX_INPUTS)
        return;
    if (lSection == J9_SECTION_INPUTS)
    {
        for (uint32_t i = 0; i < nInputs; ++i)
        {
            fn(s.m_cChannelGain[i], ERole::Plain);
            for (auto& cBand : s.m_cInputPEQ[i])
                fn(cBand, ERole::Plain);
            fn(s.m_cInputHighPass[i], ERole::Crossover);
            fn(s.m_cCompressor[i], ERole::Plain);
            for (auto& cBand : s.m_cInputDEQ[i])
                fn(cBand, ERole::Plain);
            fn(s.m_cDelay[i], ERole::Plain);
        }
    }
    else if (lSection == J9_SECTION_OUTPUTS)
    {
        // All outputs are walked whatever the input count; only their place in the gain and delay
        // arrays and the number of matrix gains depend on it.
        for (uint32_t o = 0; o < J9_MAX_OUTPUTS; ++o)
        {
            fn(s.m_cChannelGain[nInputs + o], ERole::Plain);
            // The matrix is stored one input after another, so an output's gains lie
            // J9_MAX_OUTPUTS apart: input 1 to output 2 is cell J9_MAX_OUTPUTS + 2.
            for (uint32_t k = 0; k < nInputs; ++k)
                fn(s.m_cMatrixGain[k * J9_MAX_OUTPUTS + o], ERole::Matrix);
            for (auto& cBand : s.m_cOutputPEQ[o])
                fn(cBand, ERole::Plain);
            fn(s.m_cOutputHighPass[o], ERole::Crossover);
            fn(s.m_cOutputLowPass[o], ERole::Crossover);
            for (auto& cBand : s.m_cOutputDEQ[o])
                fn(cBand, ERole::Plain);
            fn(s.m_cLimiter[o], ERole::Plain);
            fn(s.m_cDelay[nInputs + o], ERole::Plain);
        }
    }
}

// ---- Archive --------------------------------------------------------------------------------------

void CJ9ProcObjSet::vSerialize(CXPArchive& ar)
{
    // The walk runs over the set the helper passes in, which need not be this one.
    familyarchive::vSerializeOneVersionSet(
        ar, *this, 1,
        [&](CJ9ProcObjSet& s)
        { vWalkArchive(s, [&](auto& cObj) { familyarchive::bXferObject(ar, cObj); }); });
}

// ---- Validity and locks ---------------------------------------------------------------------------

bool CJ9ProcObjSet::bIsValid() const
{
    if (!J9Shared::bAreChannelObjectsValid(*this))
        return false;
    // Listing both addresses in one loop compiles only while the two arrays have the same type.
    for (const auto* pcBands : {&m_cInputDEQ, &m_cOutputDEQ})
        for (const auto& acBands : *pcBands)
            for (const CDEQObj& cBand : acBands)
                if (!cBand.bIsValid())
                    return false;
    return true;
}

bool CJ9ProcObjSet::bHasLockedParameters(uint32_t nInputs) const
{
    return J9Shared::bHasLockedOutputs(*this, nInputs);
}

void CJ9ProcObjSet::vClearLocks()
{
    // Dynamic-EQ bands and compressors carry no lock byte.
    J9Shared::vClearLockBytes(*this);
}

// ---- Sections -------------------------------------------------------------------------------------

uint32_t CJ9ProcObjSet::ulGetSectionSize(int32_t lSection, uint32_t nInputs)
{
    // 0 means refused, and packing and unpacking both treat it so. An input section with no inputs
    // is also 0, since its walk visits nothing.
    if ((lSection != J9_SECTION_INPUTS && lSection != J9_SECTION_OUTPUTS) || nInputs > J9_MAX_INPUTS)
        return 0;
    // Every object packs to a fixed size: summed once per section and input count.
    static const auto s_aulSizes = []
    {
        // Indexed by section number, which therefore has to be 0 or 1, then by input count from 0
        // up to and including the maximum.
        std::array<std::array<uint32_t, J9_MAX_INPUTS + 1>, 2> aul{};
        const auto pcDefaults = std::make_unique<CJ9ProcObjSet>();
        // Each object is packed at the start of the buffer over the one before, so it need only
        // hold the largest object, not a section.
        std::vector<uint8_t> vecScratch(4096);
        for (int32_t lSec = 0; lSec < 2; ++lSec)
            for (uint32_t n = 0; n <= J9_MAX_INPUTS; ++n)
                vWalkSection(
                    *pcDefaults, lSec, n,
                    [&](const auto& cObj, ERole eRole)
                    {
                        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(cObj)>, CFilterObj>)
                            if (eRole == ERole::Crossover)
                            {
                                // Crossover filters must be measured in the form they are packed
                                // in, or the total would not match the section.
                                aul[lSec][n] += cObj.ulPackXover(vecScratch.data(), vecScratch.size());
                                return;
                            }
                        aul[lSec][n] += cObj.ulPack(vecScratch.data(), vecScratch.size());
                    });
        return aul;
    }();
    return s_aulSizes[static_cast<size_t>(lSection)][nInputs];
}

// Returns the bytes written, or 0 with the buffer untouched when the section is refused or the
// buffer is too small.
uint32_t CJ9ProcObjSet::ulPackSection(int32_t lSection, uint32_t nInputs, uint8_t* pData, size_t nSize) const
{
    const uint32_t ulSize = ulGetSectionSize(lSection, nInputs);
    if (ulSize == 0 || !pData || nSize < ulSize)
        return 0;
    // Bytes that an object leaves unwritten then go out as zero instead of old buffer content.
    std::memset(pData, 0, ulSize);
    uint32_t ulAt = 0;
    vWalkSection(*this, lSection, nInputs,
                 [&](const auto& cObj, ERole eRole)
                 {
                     if constexpr (std::is_same_v<std::remove_cvref_t<decltype(cObj)>, CFilterObj>)
                         if (eRole == ERole::Crossover)
                         {
                             ulAt += cObj.ulPackXover(pData + ulAt, ulSize - ulAt);
                             return;
                         }
                     ulAt += cObj.ulPack(pData + ulAt, ulSize - ulAt);
                 });
    return ulAt;
}

bool CJ9ProcObjSet::bUnpackSection(int32_t lSection, uint32_t nInputs, const uint8_t* pData, size_t nSize)
{
    const uint32_t ulSize = ulGetSectionSize(lSection, nInputs);
    if (ulSize == 0 || !pData || nSize < ulSize)
        return false;
    // Each object is read into a copy of itself and checked first; only a whole section that reads
    // well is read again into the image.
    uint32_t ulAt = 0;
    // Reads one object at ulAt and moves on by what it consumed; an object that consumes nothing
    // has failed. Both passes share this position.
    const auto fnRead = [&](auto& cObj, ERole eRole) -> bool
    {
        uint32_t n = 0;
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(cObj)>, CFilterObj>)
            n = eRole == ERole::Crossover ? cObj.ulUnpackXover(pData + ulAt, ulSize - ulAt)
                                          : cObj.ulUnpack(pData + ulAt, ulSize - ulAt);
        else
            n = cObj.ulUnpack(pData + ulAt, ulSize - ulAt);
        ulAt += n;
        return n != 0;
    };
    bool bGood = true;
    vWalkSection(*this, lSection, nInputs,
                 [&](const auto& cObj, ERole eRole)
                 {
                     // Matrix gains too, which the whole-image check of files leaves alone: a preset
                     // recalled puts them into the current settings and back to the unit.
                     auto cTrial = cObj;
                     // The read stands first so that it runs, and ulAt advances, even after an
                     // earlier object has failed; bGood in front would skip it.
                     bGood = fnRead(cTrial, eRole) && cTrial.bIsValid() && bGood;
                 });
    // The objects must use up exactly the expected size; until this point the set itself is
    // unchanged.
    if (!bGood || ulAt != ulSize)
        return false;
    // The second pass has to start at the first byte again. Its results can be ignored, as the
    // same bytes have just been read and checked.
    ulAt = 0;
    vWalkSection(*this, lSection, nInputs, [&](auto& cObj, ERole eRole) { fnRead(cObj, eRole); });
    return true;
}

// ---- Lookups --------------------------------------------------------------------------------------

CFilterObj* CJ9ProcObjSet::pcGetFilter(uint32_t c, uint32_t nInputs, uint32_t b)
{
    // Channels count inputs first, then outputs: with 4 inputs, channel 5 is output 1. Bands past
    // the equaliser's select the high-pass or low-pass, and other numbers give null.
    if (c < nInputs && c < J9_MAX_INPUTS)
    {
        if (b < J9_INPUT_PEQ_BANDS)
            return &m_cInputPEQ[c][b];
        return b == J9_INPUT_HPF_BAND ? &m_cInputHighPass[c] : nullptr;
    }
    // The first test catches an input number beyond the arrays, and does so before the unsigned
    // subtraction could wrap.
    if (c < nInputs || c - nInputs >= J9_MAX_OUTPUTS)
        return nullptr;
    const uint32_t o = c - nInputs;
    if (b < J9_OUTPUT_PEQ_BANDS)
        return &m_cOutputPEQ[o][b];
    if (b == J9_OUTPUT_HPF_BAND)
        return &m_cOutputHighPass[o];
    return b == J9_OUTPUT_LPF_BAND ? &m_cOutputLowPass[o] : nullptr;
}

CDEQObj* CJ9ProcObjSet::pcGetDynamicEQ(uint32_t c, uint32_t nInputs, uint32_t b)
{
    if (b >= J9_DEQ_BANDS)
        return nullptr;
    if (c < nInputs)
        return c < J9_MAX_INPUTS ? &m_cInputDEQ[c][b] : nullptr;
    // c is at least nInputs here, so the subtraction cannot wrap.
    return c - nInputs < J9_MAX_OUTPUTS ? &m_cOutputDEQ[c - nInputs][b] : nullptr;
}

CGainObj* CJ9ProcObjSet::pcGetMatrixGain(uint32_t ulInput, uint32_t ulOutput)
{
    return pcGridCell<J9_MAX_OUTPUTS>(m_cMatrixGain, ulInput, ulOutput);
}

// Finds the object a parameter reference names, or null if the channel is out of range or its side
// has no such object: matrix gains and limiters belong to outputs, compressors to inputs.
CProcObj* CJ9ProcObjSet::pcGetObject(const ParamRef& r, uint32_t nInputs)
{
    const uint32_t c = static_cast<uint32_t>(r.ulChIdx);
    // The sign is tested on the original value, because the cast turns a negative channel into a
    // huge one.
    if (r.ulChIdx < 0 || nInputs > J9_MAX_INPUTS || c >= nInputs + J9_MAX_OUTPUTS)
        return nullptr;
    const bool bInput = c < nInputs;
    switch (r.ulObj)
    {
    case 0:
        return &m_cChannelGain[c];
    case 1:
        // ulExData2 names the source input and the channel gives the output.
        return bInput ? nullptr : pcGetMatrixGain(static_cast<uint32_t>(r.ulExData2), c - nInputs);
    case 2:
        return &m_cDelay[c];
    case 3:
        // ulExData1 is the band; a negative one becomes a huge number after the cast.
        return pcGetFilter(c, nInputs, static_cast<uint32_t>(r.ulExData1));
    case 4:
        return bInput ? nullptr : &m_cLimiter[c - nInputs];
    case 5:
        return bInput ? &m_cCompressor[c] : nullptr;
    case 6:
        return pcGetDynamicEQ(c, nInputs, static_cast<uint32_t>(r.ulExData1));
    default:
        return nullptr;
    }
}
