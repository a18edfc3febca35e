/*
 * Keeps one complete set of RZ6 processing settings: saves and loads it, checks it, clears its
 * locks and hands out single objects. The work common to devices with inputs and outputs is left
 * to CInOutObjectSet, and the code here adds the dynamic and graphic EQs, the matrix and the FIR
 * data. Loading goes through a copy that replaces the set only once everything has been read.
 */
#include "devices/rz6/RZ6ProcObjSet.h"

#include "devices/common/ObjectGrid.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/ObjectRecordArchive.h"
#include "foundation/XPArchive.h"

#include <memory>

CRZ6ProcObjSet::CRZ6ProcObjSet()
{
    for (CGainObj& c : m_cChannelGain)
        c.vSetLayout(GAIN_LAYOUT_1);
    for (CGainObj& c : m_cMatrixGain)
        c.vSetLayout(GAIN_LAYOUT_1);
}

// ---- Archive --------------------------------------------------------------------------------------------

void CRZ6ProcObjSet::vXferObjects(CXPArchive& ar)
{
    // One walk serves both saving and loading, so the two cannot drift apart. The order is the
    // file format: moving an object makes existing sets unreadable.
    const auto fnXfer = [&ar](auto& cObj) { familyarchive::bXferObject(ar, cObj); };
    CInOutObjectSet<CRZ6ProcObjSet>::vWalkArchiveOrder(
        *this, fnXfer,
        [&](uint32_t i)
        {
            for (uint32_t b = 0; b < RZ6_DEQ_BANDS; ++b)
                fnXfer(m_cInputDEQ[i * RZ6_DEQ_BANDS + b]);
        },
        [&](uint32_t i) { fnXfer(m_cInputGEQ[i]); }, [](uint32_t) {});
}

void CRZ6ProcObjSet::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        // Saving uses the newest version. Data added later belongs at the end, under a higher
        // number, with the limit in bReadVersion raised to match.
        ar.vWriteInt32(4);
        vXferObjects(ar);
        for (int32_t lTap : m_alFIRTaps)
            ar.vWriteInt32(lTap);
        for (CXPString& str : m_strFIRName)
            str.vSerialize(ar);
        return;
    }
    // What follows a set of another version cannot be found: the whole load fails.
    int32_t lVersion = 0;
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 4))
        return;
    // Read into a copy so that a set cut short leaves the last good settings in place.
    auto pcScratch = std::make_unique<CRZ6ProcObjSet>(*this);
    pcScratch->vXferObjects(ar);
    if (!ar.bIsGood())
        return;
    // The copy started from the current settings, so the FIR data is emptied first; otherwise an
    // older set would keep the taps and names loaded before it. Version 2 ends with both empty,
    // version 3 with taps but no names.
    pcScratch->m_alFIRTaps.fill(0);
    for (CXPString& str : pcScratch->m_strFIRName)
        str = CXPString();
    if (lVersion >= 3)
    {
        for (int32_t& lTap : pcScratch->m_alFIRTaps)
            if (!ar.bReadInt32(lTap))
                return;
    }
    if (lVersion >= 4)
    {
        for (CXPString& str : pcScratch->m_strFIRName)
        {
            str.vSerialize(ar);
            if (!ar.bIsGood())
                return;
        }
    }
    if (!ar.bIsGood())
        return;
    if (lVersion == 1)
        pcScratch->vClearLocks(); // version-1 sets carry no valid lock flags
    *this = *pcScratch;
}

// ---- Validity and locks ---------------------------------------------------------------------------------

bool CRZ6ProcObjSet::bIsValid() const
{
    // Stops at the first invalid object. FIR taps and names are not checked here.
    if (!CInOutObjectSet<CRZ6ProcObjSet>::bAreChannelObjectsValid(*this))
        return false;
    for (const CGEQObj& c : m_cInputGEQ)
        if (!c.bIsValid())
            return false;
    for (const CDEQObj& c : m_cInputDEQ)
        if (!c.bIsValid())
            return false;
    for (const CGainObj& c : m_cMatrixGain)
        if (!c.bIsValid())
            return false;
    return true;
}

void CRZ6ProcObjSet::vClearLocks()
{
    // The dynamic-EQ bands, compressors and graphic EQs keep no lock flags in this model.
    CInOutObjectSet<CRZ6ProcObjSet>::vClearLockBytes(*this);
}

bool CRZ6ProcObjSet::bHasLockedParameters() const
{
    return CInOutObjectSet<CRZ6ProcObjSet>::bHasLockedOutputs(*this);
}

// ---- Accessors ------------------------------------------------------------------------------------------

CFilterObj* CRZ6ProcObjSet::pcGetPEQ(uint32_t ulChannel, uint32_t ulBand)
{
    return CInOutObjectSet<CRZ6ProcObjSet>::pcChannelPEQ(*this, ulChannel, ulBand);
}

CDEQObj* CRZ6ProcObjSet::pcGetDEQ(uint32_t ulInput, uint32_t ulBand)
{
    return pcGridCell<RZ6_DEQ_BANDS>(m_cInputDEQ, ulInput, ulBand);
}

CGainObj* CRZ6ProcObjSet::pcGetMatrixGain(uint32_t ulInput, uint32_t ulOutput)
{
    // Cells run input by input, eight outputs each: input 1, output 2 is cell 10.
    return pcGridCell<RZ6_NUM_OUTPUTS>(m_cMatrixGain, ulInput, ulOutput);
}

int32_t* CRZ6ProcObjSet::plGetFIRTaps(uint32_t ulOutput)
{
    // Takes the output number 0-7, not the channel number 4-11. The pointer covers RZ6_FIR_TAPS
    // values; beyond them the next output's taps begin.
    return ulOutput < RZ6_NUM_OUTPUTS ? m_alFIRTaps.data() + ulOutput * RZ6_FIR_TAPS : nullptr;
}

const int32_t* CRZ6ProcObjSet::plGetFIRTaps(uint32_t ulOutput) const
{
    return ulOutput < RZ6_NUM_OUTPUTS ? m_alFIRTaps.data() + ulOutput * RZ6_FIR_TAPS : nullptr;
}

// The shared set has band and input counts of its own; a mismatch with the RZ6 constants stops the
// build instead of shifting objects.
static_assert(CInOutObjectSet<CRZ6ProcObjSet>::INPUT_PEQ_BANDS == RZ6_INPUT_PEQ_BANDS &&
              CInOutObjectSet<CRZ6ProcObjSet>::OUTPUT_PEQ_BANDS == RZ6_OUTPUT_PEQ_BANDS &&
              CInOutObjectSet<CRZ6ProcObjSet>::NUM_INPUTS == RZ6_NUM_INPUTS);
