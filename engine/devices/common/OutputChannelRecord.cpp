#include "devices/common/OutputChannelRecord.h"

#include "devices/common/ObjectRecordArchive.h"

using namespace familyarchive;

// The limiter's assignment copies values only; a new copy also takes its threshold offset, without
// which a copy's loaded or set thresholds would be pulled under 0 dB.
COutputChannelRecord::COutputChannelRecord(const COutputChannelRecord& other) : m_cLimiter(other.m_cLimiter)
{
    *this = other;
    // Assignment keeps a limiter's own threshold offset; a new copy takes the original's, as the
    // limiter's own copy does, or its thresholds would be checked against another range.
    m_cLimiter.m_lThresholdOffset = other.m_cLimiter.m_lThresholdOffset;
}

COutputChannelRecord& COutputChannelRecord::operator=(const COutputChannelRecord& other)
{
    if (this == &other)
        return *this;
    // The objects' own copies leave some limits behind (filters and limiters keep or drop theirs);
    // a copied output record points at the same limits as its original.
    m_cLimiter = other.m_cLimiter;
    m_cLimiter.vSetLimits(other.m_cLimiter.pcGetLimits());
    m_acLimiterMeters = other.m_acLimiterMeters;
    for (uint32_t b = 0; b < OUTPUT_RECORD_BANDS; ++b)
    {
        m_acBands[b] = other.m_acBands[b];
        m_acBands[b].vSetLimits(other.m_acBands[b].pcGetLimits());
        m_acBands[b].vSetBandLimits(other.m_acBands[b].pcGetBandLimits());
    }
    m_cHighPass = other.m_cHighPass;
    m_cHighPass.vSetLimits(other.m_cHighPass.pcGetLimits());
    m_cLowPass = other.m_cLowPass;
    m_cLowPass.vSetLimits(other.m_cLowPass.pcGetLimits());
    m_cFIR = other.m_cFIR;
    m_cGain = other.m_cGain;
    m_cDelay = other.m_cDelay;
    m_cMeter = other.m_cMeter;
    m_acSourceGains = other.m_acSourceGains;
    m_acSourceSelects = other.m_acSourceSelects;
    return *this;
}

void COutputChannelRecord::vSetDefaults()
{
    m_cLimiter.vSetDefaults();
    for (CFilterDynObj& c : m_acBands)
        c.vSetDefaults();
    m_cHighPass.vSetDefaults();
    m_cHighPass.vSetHighPassDefaults();
    m_cLowPass.vSetDefaults();
    m_cLowPass.vSetLowPassDefaults();
    m_cFIR.vSetDefaults();
    m_cGain.m_lGain = 0;
    m_cGain.m_lExtraLevel1 = 0;
    m_cGain.m_lExtraLevel2 = 0;
    m_cGain.m_ucFlags = 0;
    m_cGain.m_ucLockByte = 0;
    m_cDelay.m_ulDelay = 0;
    m_cDelay.m_ulSecondDelay = 0;
    m_cDelay.m_ucLockByte = 0;
    for (CGainObj& c : m_acSourceGains)
        c.vSetDefaults();
    for (CSourceSelectObj& c : m_acSourceSelects)
        c.vSetDefaults();
    m_cMeter.m_lLevel = -6000;
}

void COutputChannelRecord::vStore(CXPArchive& ar)
{
    ar.vWriteInt32(2);
    vStoreUsedBands(ar, m_acBands);
    m_cHighPass.vSerialize(ar);
    m_cLowPass.vSerialize(ar);
    m_cLimiter.vSerialize(ar);
    m_cGain.vSerialize(ar);
    m_cDelay.vSerialize(ar);
    for (CGainObj& c : m_acSourceGains)
        c.vSerialize(ar);
    for (CSourceSelectObj& c : m_acSourceSelects)
        c.vSerialize(ar);
    m_cFIR.vSerialize(ar);
}

bool COutputChannelRecord::bLoad(CXPArchive& ar)
{
    int32_t lVersion = 0;
    if (!bReadVersion(ar, lVersion, 1, 2))
        return false;
    if (!(lVersion == 1 ? bXferAllBands(ar, m_acBands) : bLoadUsedBands(ar, m_acBands)))
        return false;
    if (!bXferObject(ar, m_cHighPass) || !bXferObject(ar, m_cLowPass) || !bXferObject(ar, m_cLimiter) ||
        !bXferObject(ar, m_cGain) || !bXferObject(ar, m_cDelay))
        return false;
    for (CGainObj& c : m_acSourceGains)
        if (!bXferObject(ar, c))
            return false;
    for (CSourceSelectObj& c : m_acSourceSelects)
        if (!bXferObject(ar, c))
            return false;
    // Its reader fails the archive on a record it cannot take.
    m_cFIR.vSerialize(ar);
    return ar.bIsGood();
}

void COutputChannelRecord::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
        vStore(ar);
    else
        vLoadWhole(ar, *this, "Output channel record");
}
