#include "devices/rz8/RZ8SettingsChecks.h"

#include "devices/rz8/RZ8ChannelSet.h"
#include "model/ModuleInfo.h"

namespace
{
bool bFrequencyRange(const ParamLimits& c)
{
    return uint32_t(c.lMinimum) >= 1000 && uint32_t(c.lMaximum) <= 2000000;
}

bool bDelaysInRange(const CDelayObj& c)
{
    return c.m_ulDelay <= RZ8_MAX_DELAY && c.m_ulSecondDelay <= RZ8_MAX_DELAY;
}
} // namespace

bool bIsChannelRangeValid(const CRZ8ChannelLimitsSet& acLimits)
{
    for (const CRZ8ChannelLimits& l : acLimits)
    {
        if (l.m_cGainLimit.lMinimum < -3000 || l.m_cGainLimit.lMaximum > 1500 ||
            uint32_t(l.m_cDelayLimit.lMaximum) > RZ8_MAX_DELAY)
            return false;
        const LimiterLimits& m = l.m_cLimiterLimit;
        if (m.lBand2ThresholdMin < -5200 || m.lBand2ThresholdMax > 2200 || m.lBand1ThresholdMin < -5200 ||
            m.lBand1ThresholdMax > 2200)
            return false;
        if (!bFrequencyRange(l.m_cHighPassLimit) || !bFrequencyRange(l.m_cLowPassLimit))
            return false;
        for (const FilterLimits& b : l.m_acBandLimits)
            if (b.lGainMin < -3000 || b.lGainMax > 1500 || b.ulQMin < 40 || b.ulQMax > 12800 ||
                b.ulFrequencyMin < 2000 || b.ulFrequencyMax > 2000000)
                return false;
    }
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
