#include "devices/rz8/RZ8SettingsChecks.h"

#include "devices/rz8/RZ8ChannelSet.h"
#include "model/ModuleInfo.h"

namespace
{
// A range whose ends keep within [lLow, lHigh] and do not cross.
bool bSignedRangeIn(int32_t lMinimum, int32_t lMaximum, int32_t lLow, int32_t lHigh)
{
    return lMinimum >= lLow && lMinimum <= lMaximum && lMaximum <= lHigh;
}

// The same for the fields compared unsigned (delays, frequencies, Q).
bool bUnsignedRangeIn(uint32_t ulMinimum, uint32_t ulMaximum, uint32_t ulLow, uint32_t ulHigh)
{
    return ulMinimum >= ulLow && ulMinimum <= ulMaximum && ulMaximum <= ulHigh;
}

bool bFrequencyRange(const ParamLimits& c)
{
    return bUnsignedRangeIn(uint32_t(c.lMinimum), uint32_t(c.lMaximum), 1000, 2000000);
}

bool bMaskDefined(uint32_t ulMask, uint32_t ulDefined)
{
    return (ulMask & ~ulDefined) == 0;
}

bool bDelaysInRange(const CDelayObj& c)
{
    return c.m_ulDelay <= RZ8_MAX_DELAY && c.m_ulSecondDelay <= RZ8_MAX_DELAY;
}
} // namespace

bool bIsChannelLimitsValid(const CRZ8ChannelLimits& l)
{
    if (!bSignedRangeIn(l.m_cGainLimit.lMinimum, l.m_cGainLimit.lMaximum, -3000, 1500) ||
        !bMaskDefined(l.m_cGainLimit.ulLockMask, RZ8_GAIN_LIMIT_MASK_BITS))
        return false;
    if (!bUnsignedRangeIn(uint32_t(l.m_cDelayLimit.lMinimum), uint32_t(l.m_cDelayLimit.lMaximum), 0,
                          RZ8_MAX_DELAY) ||
        !bMaskDefined(l.m_cDelayLimit.ulLockMask, RZ8_DELAY_LIMIT_MASK_BITS))
        return false;
    const LimiterLimits& m = l.m_cLimiterLimit;
    if (!bSignedRangeIn(m.lBand2ThresholdMin, m.lBand2ThresholdMax, -5200, 2200) ||
        !bSignedRangeIn(m.lBand1ThresholdMin, m.lBand1ThresholdMax, -5200, 2200) ||
        !bMaskDefined(m.ulLockMask, RZ8_LIMITER_LIMIT_MASK_BITS))
        return false;
    for (const ParamLimits* pc : {&l.m_cHighPassLimit, &l.m_cLowPassLimit})
        if (!bFrequencyRange(*pc) || !bMaskDefined(pc->ulLockMask, RZ8_GAIN_LIMIT_MASK_BITS))
            return false;
    for (const FilterLimits& b : l.m_acBandLimits)
        if (!bSignedRangeIn(b.lGainMin, b.lGainMax, -3000, 1500) ||
            !bUnsignedRangeIn(b.ulQMin, b.ulQMax, 40, 12800) ||
            !bUnsignedRangeIn(b.ulFrequencyMin, b.ulFrequencyMax, 2000, 2000000) ||
            !bMaskDefined(b.ulLockMask, RZ8_BAND_LIMIT_MASK_BITS))
            return false;
    return true;
}

bool bIsChannelRangeValid(const CRZ8ChannelLimitsSet& acLimits)
{
    for (const CRZ8ChannelLimits& l : acLimits)
        if (!bIsChannelLimitsValid(l))
            return false;
    return true;
}

bool bIsModuleDataValid(const CModuleInfo& cModule)
{
    // An empty module has no delay and no gain, so it passes this test as well.
    return bDelaysInRange(cModule.m_cDelay) && cModule.m_cGain.bIsValid();
}

bool vCheckSettingsRanges(const CRZ8ChannelSet& cChannels, const CRZ8ChannelLimitsSet& acLimits,
                          const CModuleInfo& cModule)
{
    if (!bIsModuleDataValid(cModule) || !bIsChannelRangeValid(acLimits))
        return false;
    for (const CRZ8OutputChannel& o : cChannels.m_acOutputs)
    {
        if (!o.m_cGain.bIsValid() || !bDelaysInRange(o.m_cDelay) || !o.m_cLimiter.bIsValid() ||
            !o.m_cHighPass.bIsValid() || !o.m_cLowPass.bIsValid())
            return false;
        for (const CFilterDynObj& b : o.m_acBands)
            if (!b.bIsValid())
                return false;
        for (const CGainObj& g : o.m_acSourceGains)
            if (!g.bIsValid())
                return false;
    }
    return true;
}
