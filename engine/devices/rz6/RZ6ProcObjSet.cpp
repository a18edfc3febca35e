#include "devices/rz6/RZ6ProcObjSet.h"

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
    for (uint32_t c = 0; c < RZ6_NUM_CHANNELS; ++c)
    {
        familyarchive::bXferObject(ar, m_cChannelGain[c]);
        familyarchive::bXferObject(ar, m_cDelay[c]);
    }
    for (uint32_t i = 0; i < RZ6_NUM_INPUTS; ++i)
    {
        for (uint32_t b = 0; b < RZ6_INPUT_PEQ_BANDS; ++b)
            familyarchive::bXferObject(ar, m_cInputPEQ[i * RZ6_INPUT_PEQ_BANDS + b]);
        familyarchive::bXferObject(ar, m_cInputHighPass[i]);
        for (uint32_t b = 0; b < RZ6_DEQ_BANDS; ++b)
            familyarchive::bXferObject(ar, m_cInputDEQ[i * RZ6_DEQ_BANDS + b]);
        familyarchive::bXferObject(ar, m_cCompressor[i]);
        familyarchive::bXferObject(ar, m_cInputGEQ[i]);
    }
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
    {
        for (uint32_t b = 0; b < RZ6_OUTPUT_PEQ_BANDS; ++b)
            familyarchive::bXferObject(ar, m_cOutputPEQ[o * RZ6_OUTPUT_PEQ_BANDS + b]);
        familyarchive::bXferObject(ar, m_cOutputHighPass[o]);
        familyarchive::bXferObject(ar, m_cOutputLowPass[o]);
        familyarchive::bXferObject(ar, m_cLimiter[o]);
        for (uint32_t k = 0; k < RZ6_NUM_INPUTS; ++k)
            familyarchive::bXferObject(ar, m_cMatrixGain[k * RZ6_NUM_OUTPUTS + o]);
    }
}

void CRZ6ProcObjSet::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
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
    for (uint32_t i = 0; i < RZ6_NUM_INPUTS; ++i)
    {
        if (!m_cChannelGain[i].bIsValid() || !m_cDelay[i].bIsValid() || !m_cCompressor[i].bIsValid() ||
            !m_cInputHighPass[i].bIsValid() || !m_cInputGEQ[i].bIsValid())
            return false;
        for (uint32_t b = 0; b < RZ6_INPUT_PEQ_BANDS; ++b)
            if (!m_cInputPEQ[i * RZ6_INPUT_PEQ_BANDS + b].bIsValid())
                return false;
        for (uint32_t b = 0; b < RZ6_DEQ_BANDS; ++b)
            if (!m_cInputDEQ[i * RZ6_DEQ_BANDS + b].bIsValid())
                return false;
    }
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
    {
        const uint32_t c = RZ6_NUM_INPUTS + o;
        if (!m_cChannelGain[c].bIsValid() || !m_cDelay[c].bIsValid() || !m_cLimiter[o].bIsValid() ||
            !m_cOutputHighPass[o].bIsValid() || !m_cOutputLowPass[o].bIsValid())
            return false;
        for (uint32_t b = 0; b < RZ6_OUTPUT_PEQ_BANDS; ++b)
            if (!m_cOutputPEQ[o * RZ6_OUTPUT_PEQ_BANDS + b].bIsValid())
                return false;
    }
    for (const CGainObj& c : m_cMatrixGain)
        if (!c.bIsValid())
            return false;
    return true;
}

void CRZ6ProcObjSet::vClearLocks()
{
    // The dynamic-EQ bands, compressors and graphic EQs keep no lock flags in this model.
    for (CGainObj& c : m_cChannelGain)
        c.m_ucLockByte = 0;
    for (CDelayObj& c : m_cDelay)
        c.m_ucLockByte = 0;
    for (CFilterObj& c : m_cInputPEQ)
        c.m_ucLockByte = 0;
    for (CFilterObj& c : m_cInputHighPass)
        c.m_ucLockByte = 0;
    for (CFilterObj& c : m_cOutputPEQ)
        c.m_ucLockByte = 0;
    for (CFilterObj& c : m_cOutputHighPass)
        c.m_ucLockByte = 0;
    for (CFilterObj& c : m_cOutputLowPass)
        c.m_ucLockByte = 0;
    for (CLimiterObj& c : m_cLimiter)
        c.m_ucLockByte = 0;
    for (CGainObj& c : m_cMatrixGain)
        c.m_ucLockByte = 0;
}

bool CRZ6ProcObjSet::bHasLockedParameters() const
{
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
    {
        const uint32_t c = RZ6_NUM_INPUTS + o;
        if (m_cChannelGain[c].m_ucLockByte || m_cDelay[c].m_ucLockByte)
            return true;
        for (uint32_t b = 0; b < RZ6_OUTPUT_PEQ_BANDS; ++b)
            if (m_cOutputPEQ[o * RZ6_OUTPUT_PEQ_BANDS + b].m_ucLockByte)
                return true;
        if (m_cOutputHighPass[o].m_ucLockByte || m_cOutputLowPass[o].m_ucLockByte ||
            m_cLimiter[o].m_ucLockByte)
            return true;
    }
    return false;
}

// ---- Accessors ------------------------------------------------------------------------------------------

CFilterObj* CRZ6ProcObjSet::pcGetPEQ(uint32_t ulChannel, uint32_t ulBand)
{
    if (ulChannel < RZ6_NUM_INPUTS)
        return ulBand < RZ6_INPUT_PEQ_BANDS ? &m_cInputPEQ[ulChannel * RZ6_INPUT_PEQ_BANDS + ulBand]
                                            : nullptr;
    const uint32_t o = ulChannel - RZ6_NUM_INPUTS;
    if (o < RZ6_NUM_OUTPUTS && ulBand < RZ6_OUTPUT_PEQ_BANDS)
        return &m_cOutputPEQ[o * RZ6_OUTPUT_PEQ_BANDS + ulBand];
    return nullptr;
}

CDEQObj* CRZ6ProcObjSet::pcGetDEQ(uint32_t ulInput, uint32_t ulBand)
{
    if (ulInput < RZ6_NUM_INPUTS && ulBand < RZ6_DEQ_BANDS)
        return &m_cInputDEQ[ulInput * RZ6_DEQ_BANDS + ulBand];
    return nullptr;
}

CGainObj* CRZ6ProcObjSet::pcGetMatrixGain(uint32_t ulInput, uint32_t ulOutput)
{
    if (ulInput < RZ6_NUM_INPUTS && ulOutput < RZ6_NUM_OUTPUTS)
        return &m_cMatrixGain[ulInput * RZ6_NUM_OUTPUTS + ulOutput];
    return nullptr;
}

int32_t* CRZ6ProcObjSet::plGetFIRTaps(uint32_t ulOutput)
{
    return ulOutput < RZ6_NUM_OUTPUTS ? m_alFIRTaps.data() + ulOutput * RZ6_FIR_TAPS : nullptr;
}

const int32_t* CRZ6ProcObjSet::plGetFIRTaps(uint32_t ulOutput) const
{
    return ulOutput < RZ6_NUM_OUTPUTS ? m_alFIRTaps.data() + ulOutput * RZ6_FIR_TAPS : nullptr;
}
