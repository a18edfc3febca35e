/*
 * Implements construction, archiving, validity checks, lock handling and recall copies for one set
 * of RZ7 settings. The shared template walks the set's own member arrays through the reference it
 * is given, and the code here adds the parts particular to this set, such as output EQ gains,
 * dynamic-EQ bands and the network matrix. The set holds all its objects by value, so accessor
 * pointers stay valid only as long as the set does.
 */
#include "devices/rz7/RZ7ProcObjSet.h"

#include "devices/common/ObjectGrid.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/ObjectRecordArchive.h"
#include "foundation/XPArchive.h"

#include <memory>

using RZ7SharedObjects = CInOutObjectSet<CRZ7ProcObjSet>;

CRZ7ProcObjSet::CRZ7ProcObjSet()
{
    // Array elements are default-constructed first, so the layout has to be set in the body; a new
    // gain array needs its own loop here.
    for (CGainObj& c : m_cChannelGain)
        c.vSetLayout(GAIN_LAYOUT_1);
    for (CGainObj& c : m_cOutputEQGain)
        c.vSetLayout(GAIN_LAYOUT_1);
    for (CGainObj& c : m_cMatrixGain)
        c.vSetLayout(GAIN_LAYOUT_1);
    for (CGainObj& c : m_cNetworkMatrixGain)
        c.vSetLayout(GAIN_LAYOUT_1);
}

// ---- Archive --------------------------------------------------------------------------------------------

void CRZ7ProcObjSet::vXferObjects(CXPArchive& ar)
{
    const auto fnXfer = [&ar](auto& cObj) { familyarchive::bXferObject(ar, cObj); };
    // One walk serves loading and saving, so its order is the stored format: moving a step makes
    // existing version 1 archives load into the wrong objects.
    RZ7SharedObjects::vWalkArchiveOrder(
        *this, fnXfer,
        [&](uint32_t i)
        {
            for (uint32_t b = 0; b < RZ7_DEQ_BANDS; ++b)
                fnXfer(m_cInputDEQ[i * RZ7_DEQ_BANDS + b]);
        },
        [](uint32_t) {}, [&](uint32_t o) { fnXfer(m_cOutputEQGain[o]); },
        [&](uint32_t o)
        {
            // Gains are archived output by output although the array is input-major, hence the
            // stride: output 2 takes elements 2, 10, 18 and so on up to 58.
            for (uint32_t i = 0; i < RZ7_NUM_INPUTS; ++i)
                fnXfer(m_cNetworkMatrixGain[i * RZ7_NUM_OUTPUTS + o]);
        });
}

void CRZ7ProcObjSet::vSerialize(CXPArchive& ar)
{
    // The lambda walks the set it is handed rather than this, leaving the choice of target to the
    // helper.
    familyarchive::vSerializeOneVersionSet(ar, *this, 1, [&ar](CRZ7ProcObjSet& s) { s.vXferObjects(ar); });
}

// ---- Validity and locks ---------------------------------------------------------------------------------

bool CRZ7ProcObjSet::bIsValid() const
{
    if (!RZ7SharedObjects::bAreChannelObjectsValid(*this))
        return false;
    for (const CGainObj& c : m_cOutputEQGain)
        if (!c.bIsValid())
            return false;
    for (const CDEQObj& c : m_cInputDEQ)
        if (!c.bIsValid())
            return false;
    // Both matrices have the same size, so one index checks them together.
    for (uint32_t k = 0; k < RZ7_MATRIX_GAINS; ++k)
        if (!m_cMatrixGain[k].bIsValid() || !m_cNetworkMatrixGain[k].bIsValid())
            return false;
    return true;
}

void CRZ7ProcObjSet::vClearLocks()
{
    RZ7SharedObjects::vClearLockBytes(*this);
    for (CGainObj& c : m_cOutputEQGain)
        c.m_ucLockByte = 0;
    // A dynamic-EQ band keeps its locks in its two flag bytes.
    for (CDEQObj& c : m_cInputDEQ)
    {
        c.m_ucFlag2 = 0;
        c.m_ucFlag3 = 0;
    }
    // A compressor carries no lock: its mode is a setting and stays.
}

bool CRZ7ProcObjSet::bHasLockedParameters() const
{
    if (RZ7SharedObjects::bHasLockedOutputs(*this))
        return true;
    for (const CGainObj& c : m_cOutputEQGain)
        if (c.m_ucLockByte)
            return true;
    return false;
}

// ---- Recall copies --------------------------------------------------------------------------------------

void CRZ7ProcObjSet::vCopyInputValues(const CRZ7ProcObjSet& s, uint32_t i)
{
    if (i >= RZ7_NUM_INPUTS)
        return;
    RZ7SharedObjects::vCopyInput(*this, s, i);
    for (uint32_t b = 0; b < RZ7_DEQ_BANDS; ++b)
        m_cInputDEQ[i * RZ7_DEQ_BANDS + b] = s.m_cInputDEQ[i * RZ7_DEQ_BANDS + b];
}

void CRZ7ProcObjSet::vCopyOutputValues(const CRZ7ProcObjSet& s, uint32_t o)
{
    // Takes an output number, not a channel index: channel 8 is output 0 here, and passing 8
    // copies nothing.
    if (o >= RZ7_NUM_OUTPUTS)
        return;
    RZ7SharedObjects::vCopyOutput(*this, s, o);
    m_cOutputEQGain[o] = s.m_cOutputEQGain[o];
}

void CRZ7ProcObjSet::vCopyMatrixValues(const CRZ7ProcObjSet& s)
{
    RZ7SharedObjects::vCopyMatrix(*this, s);
    for (uint32_t k = 0; k < RZ7_MATRIX_GAINS; ++k)
        m_cNetworkMatrixGain[k] = s.m_cNetworkMatrixGain[k];
}

// Run this after the copies, since a later output copy can bring in a threshold above the ceiling
// again.
void CRZ7ProcObjSet::vFitLimiterThresholds()
{
    for (CLimiterObj& cLimiter : m_cLimiter)
        RZ7SharedObjects::vCapThreshold(cLimiter);
}

// ---- Accessors ------------------------------------------------------------------------------------------

CFilterObj* CRZ7ProcObjSet::pcGetPEQ(uint32_t ulChannel, uint32_t ulBand)
{
    return RZ7SharedObjects::pcChannelPEQ(*this, ulChannel, ulBand);
}

CDEQObj* CRZ7ProcObjSet::pcGetDEQ(uint32_t ulInput, uint32_t ulBand)
{
    return pcGridCell<RZ7_DEQ_BANDS>(m_cInputDEQ, ulInput, ulBand);
}

CGainObj* CRZ7ProcObjSet::pcGetMatrixGain(uint32_t ulInput, uint32_t ulOutput)
{
    // The template argument is the row length: input 2 to output 5 is element 2 * 8 + 5 = 21.
    return pcGridCell<RZ7_NUM_OUTPUTS>(m_cMatrixGain, ulInput, ulOutput);
}

CGainObj* CRZ7ProcObjSet::pcGetNetworkMatrixGain(uint32_t ulInput, uint32_t ulOutput)
{
    static_assert(RZ7_MATRIX_GAINS == RZ7_NUM_NETWORK_CHANNELS * RZ7_NUM_OUTPUTS);
    return pcGridCell<RZ7_NUM_OUTPUTS>(m_cNetworkMatrixGain, ulInput, ulOutput);
}

// The template loops by its own counts over arrays sized by the RZ7 constants; a mismatch would
// skip objects or run past an array's end.
static_assert(RZ7SharedObjects::INPUT_PEQ_BANDS == RZ7_INPUT_PEQ_BANDS &&
              RZ7SharedObjects::OUTPUT_PEQ_BANDS == RZ7_OUTPUT_PEQ_BANDS &&
              RZ7SharedObjects::NUM_INPUTS == RZ7_NUM_INPUTS &&
              RZ7SharedObjects::NUM_OUTPUTS == RZ7_NUM_OUTPUTS);
