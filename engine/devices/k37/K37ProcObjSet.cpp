#include "devices/k37/K37ProcObjSet.h"

#include "devices/common/InOutObjectSet.h"
#include "devices/common/ObjectGrid.h"
#include "foundation/XPArchive.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

CK37ProcObjSet::CK37ProcObjSet()
{
    for (CGainObj& c : m_cChannelGain)
        c.vSetLayout(GAIN_LAYOUT_1);
    for (CGainObj& c : m_cMatrixGain)
        c.vSetLayout(GAIN_LAYOUT_1);
}

// ---- Archive -----------------------------------------------------------------------------------------

void CK37ProcObjSet::vXferObjects(CXPArchive& ar)
{
    const auto fnXfer = [&ar](auto& cObj) { cObj.vSerialize(ar); };
    const auto fnDynEQ = [&ar](CDEQObj* pcBands)
    {
        for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
            pcBands[b].vSerialize(ar);
    };
    CInOutObjectSet<CK37ProcObjSet>::vWalkArchiveOrder(
        *this, fnXfer, [&](uint32_t i) { fnDynEQ(&m_cInputDynEQ[i * K37_DEQ_BANDS]); }, [](uint32_t) {},
        [&](uint32_t o) { fnDynEQ(&m_cOutputDynEQ[o * K37_DEQ_BANDS]); });
}

namespace
{
// Bytes of the objects' archive form (every object record has one fixed size): a stored image less
// its version word. An image whose objects took another count of bytes met an object version its
// reader skipped, and what follows would be misread.
uint32_t ulObjectsArchiveSize()
{
    static const uint32_t s_ulSize = []
    {
        auto pcDefaults = std::make_unique<CK37ProcObjSet>();
        CXPArchive ar;
        const uint32_t ulStart = ar.ulGetPosition();
        pcDefaults->vSerialize(ar);
        return ar.ulGetPosition() - ulStart - 4;
    }();
    return s_ulSize;
}
} // namespace

bool CK37ProcObjSet::bReadObjects(CXPArchive& ar)
{
    // The objects' archive operations read in load mode through the same sequence.
    const uint32_t ulStart = ar.ulGetPosition();
    vXferObjects(ar);
    if (ar.bIsGood() && ar.ulGetPosition() - ulStart != ulObjectsArchiveSize())
    {
        std::printf("K37 image refused: an object record of an unknown version\n");
        ar.vSetFailed();
    }
    return ar.bIsGood();
}

void CK37ProcObjSet::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(2);
        vXferObjects(ar);
        return;
    }
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || (lVersion != 1 && lVersion != 2))
    {
        // What follows an image of another version cannot be read: the whole load fails.
        ar.vSetFailed();
        return;
    }
    // Read into a copy so that an image cut short leaves the last good settings in place.
    auto pcScratch = std::make_unique<CK37ProcObjSet>(*this);
    if (!pcScratch->bReadObjects(ar))
        return;
    if (lVersion == 1)
        pcScratch->vClearLockFlags(); // version-1 images carry no valid lock flags
    *this = *pcScratch;
}

// ---- Validity and locks -------------------------------------------------------------------------------

bool CK37ProcObjSet::bIsValid() const
{
    if (!CInOutObjectSet<CK37ProcObjSet>::bAreChannelObjectsValid(*this))
        return false;
    for (const CDEQObj& c : m_cInputDynEQ)
        if (!c.bIsValid())
            return false;
    for (const CDEQObj& c : m_cOutputDynEQ)
        if (!c.bIsValid())
            return false;
    return true;
}

void CK37ProcObjSet::vClearLockFlags()
{
    // Dynamic-EQ bands and compressors carry no lock byte.
    CInOutObjectSet<CK37ProcObjSet>::vClearLockBytes(*this);
}

bool CK37ProcObjSet::bHasLockedOutputs() const
{
    return CInOutObjectSet<CK37ProcObjSet>::bHasLockedOutputs(*this);
}

// ---- Sections -----------------------------------------------------------------------------------------

uint32_t CK37ProcObjSet::ulGetSectionSize(int32_t lSection)
{
    switch (lSection)
    {
    case K37_SECTION_INPUTS:
        return K37_SECTION0_SIZE;
    case K37_SECTION_OUTPUTS_1_4:
        return K37_SECTION1_SIZE;
    case K37_SECTION_OUTPUTS_5_8:
        return K37_SECTION2_SIZE;
    case K37_SECTION_OUTPUT_DYNAMICS:
        return K37_SECTION3_SIZE;
    default:
        return 0;
    }
}

template <class Set, class Fn> void CK37ProcObjSet::vWalkSection(Set& s, int32_t lSection, Fn fn)
{
    switch (lSection)
    {
    case K37_SECTION_INPUTS:
        for (uint32_t i = 0; i < K37_NUM_INPUTS; ++i)
        {
            fn(s.m_cChannelGain[i], false);
            for (uint32_t b = 0; b < K37_INPUT_PEQ_BANDS; ++b)
                fn(s.m_cInputPEQ[i * K37_INPUT_PEQ_BANDS + b], false);
            fn(s.m_cCompressor[i], false);
            fn(s.m_cDelay[i], false);
            fn(s.m_cInputHighPass[i], true);
            for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
                fn(s.m_cInputDynEQ[i * K37_DEQ_BANDS + b], false);
        }
        break;
    case K37_SECTION_OUTPUTS_1_4:
    case K37_SECTION_OUTPUTS_5_8:
    {
        const uint32_t ulFirst = lSection == K37_SECTION_OUTPUTS_1_4 ? 0 : 4;
        for (uint32_t o = ulFirst; o < ulFirst + 4; ++o)
        {
            for (uint32_t k = 0; k < K37_NUM_INPUTS; ++k)
                fn(s.m_cMatrixGain[k * K37_NUM_OUTPUTS + o], false);
            for (uint32_t b = 0; b < K37_OUTPUT_PEQ_BANDS; ++b)
                fn(s.m_cOutputPEQ[o * K37_OUTPUT_PEQ_BANDS + b], false);
            fn(s.m_cOutputHighPass[o], true);
            fn(s.m_cOutputLowPass[o], true);
            for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
                fn(s.m_cOutputDynEQ[o * K37_DEQ_BANDS + b], false);
        }
        break;
    }
    case K37_SECTION_OUTPUT_DYNAMICS:
        for (uint32_t o = 0; o < K37_NUM_OUTPUTS; ++o)
        {
            fn(s.m_cChannelGain[K37_NUM_INPUTS + o], false);
            fn(s.m_cLimiter[o], false);
            fn(s.m_cDelay[K37_NUM_INPUTS + o], false);
        }
        break;
    default:
        break;
    }
}

uint32_t CK37ProcObjSet::ulPackSection(int32_t lSection, uint8_t* pData, size_t nSize) const
{
    const uint32_t ulSize = ulGetSectionSize(lSection);
    if (ulSize == 0 || !pData || nSize < ulSize)
        return 0;
    // Bytes that an object's layout leaves alone go out as zeros.
    std::memset(pData, 0, ulSize);
    uint32_t ulOffset = 0;
    vWalkSection(*this, lSection,
                 [&](const CProcObj& cObj, bool bXover)
                 {
                     const size_t nLeft = ulSize - ulOffset;
                     ulOffset +=
                         bXover ? static_cast<const CFilterObj&>(cObj).ulPackXover(pData + ulOffset, nLeft)
                                : cObj.ulPack(pData + ulOffset, nLeft);
                 });
    return ulOffset;
}

bool CK37ProcObjSet::bUnpackSection(int32_t lSection, const uint8_t* pData, size_t nSize)
{
    const uint32_t ulSize = ulGetSectionSize(lSection);
    if (ulSize == 0 || !pData || nSize < ulSize)
        return false;
    // Every object is first read into a copy of itself on the stack and checked there, and only when
    // the whole section reads well is it read again into the image: the image never holds half a
    // section, and no copy of the whole image is made for one section (the comms thread reads several
    // sections per unit).
    uint32_t ulOffset = 0;
    bool bGood = true;
    const auto fnUnpack = [&](auto& cObj, bool bXover)
    {
        const size_t nLeft = ulSize - ulOffset;
        uint32_t n = 0;
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(cObj)>, CFilterObj>)
            n = bXover ? cObj.ulUnpackXover(pData + ulOffset, nLeft) : cObj.ulUnpack(pData + ulOffset, nLeft);
        else
            n = cObj.ulUnpack(pData + ulOffset, nLeft);
        bGood = bGood && n != 0;
        ulOffset += n;
    };
    vWalkSection(*this, lSection,
                 [&](const auto& cObj, bool bXover)
                 {
                     using T = std::remove_cvref_t<decltype(cObj)>;
                     T cTrial(cObj);
                     fnUnpack(cTrial, bXover);
                     // Matrix gains too, which the whole-image check of files leaves alone: a unit's
                     // preset recalled puts them into the current settings and back to the unit.
                     bGood = bGood && cTrial.bIsValid();
                 });
    if (!bGood || ulOffset != ulSize)
        return false;
    ulOffset = 0;
    vWalkSection(*this, lSection, fnUnpack);
    return true;
}

// ---- Accessors --------------------------------------------------------------------------------------

CFilterObj* CK37ProcObjSet::pcGetFilter(uint32_t ulChannel, uint32_t ulBand)
{
    return CInOutObjectSet<CK37ProcObjSet>::pcChannelFilter(*this, ulChannel, ulBand);
}

CDEQObj* CK37ProcObjSet::pcGetDynEQ(uint32_t ulChannel, uint32_t ulBand)
{
    if (ulChannel < K37_NUM_INPUTS)
        return pcGridCell<K37_DEQ_BANDS>(m_cInputDynEQ, ulChannel, ulBand);
    return pcGridCell<K37_DEQ_BANDS>(m_cOutputDynEQ, ulChannel - K37_NUM_INPUTS, ulBand);
}

CGainObj* CK37ProcObjSet::pcGetMatrixGain(uint32_t ulInput, uint32_t ulOutput)
{
    return pcGridCell<K37_NUM_OUTPUTS>(m_cMatrixGain, ulInput, ulOutput);
}

static_assert(CInOutObjectSet<CK37ProcObjSet>::INPUT_PEQ_BANDS == K37_INPUT_PEQ_BANDS &&
              CInOutObjectSet<CK37ProcObjSet>::OUTPUT_PEQ_BANDS == K37_OUTPUT_PEQ_BANDS &&
              CInOutObjectSet<CK37ProcObjSet>::NUM_INPUTS == K37_NUM_INPUTS);
