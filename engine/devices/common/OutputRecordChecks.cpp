/*
 * Decides whether output records, their edit limits and a module's own values lie within fixed
 * bounds, without changing anything. Small helpers test one range, one mask or one pair of delays,
 * and the three public checks chain them, returning false at the first value that fails. The
 * bounds are in the stored integer units, so they must follow any change of those units.
 */
#include "devices/common/OutputRecordChecks.h"

#include "devices/common/OutputChannelRecord.h"
#include "devices/common/OutputEditLimits.h"
#include "model/ModuleInfo.h"

namespace
{
// A range whose ends keep within [lLow, lHigh] and do not cross.
bool bOutputSignedRangeIn(int32_t lMinimum, int32_t lMaximum, int32_t lLow, int32_t lHigh)
{
    // Ordering the two ends makes two bound tests enough: a maximum at or above a minimum that is
    // at least lLow cannot itself lie below lLow.
    return lMinimum >= lLow && lMinimum <= lMaximum && lMaximum <= lHigh;
}

// The same for the fields compared unsigned (delays, frequencies, Q).
bool bOutputUnsignedRangeIn(uint32_t ulMinimum, uint32_t ulMaximum, uint32_t ulLow, uint32_t ulHigh)
{
    return ulMinimum >= ulLow && ulMinimum <= ulMaximum && ulMaximum <= ulHigh;
}

bool bOutputFrequencyRange(const ParamLimits& c)
{
    // The limits are stored signed but compared unsigned, so a negative one is refused as too
    // large: -1 becomes 4294967295, far above 2000000.
    return bOutputUnsignedRangeIn(uint32_t(c.lMinimum), uint32_t(c.lMaximum), 1000, 2000000);
}

bool bOutputMaskDefined(uint32_t ulMask, uint32_t ulDefined)
{
    // Any bit left after removing the defined ones is foreign: mask 0x5 against defined 0x3 leaves
    // 0x4 and fails, while an empty mask passes.
    return (ulMask & ~ulDefined) == 0;
}

bool bOutputDelaysInRange(const CDelayObj& c)
{
    // The bound itself is allowed: 1300000 passes and 1300001 fails.
    return c.m_ulDelay <= OUTPUT_RECORD_MAX_DELAY && c.m_ulSecondDelay <= OUTPUT_RECORD_MAX_DELAY;
}
} // namespace

bool bIsChannelLimitsValid(const COutputEditLimits& l)
{
    if (!bOutputSignedRangeIn(l.m_cGainLimit.lMinimum, l.m_cGainLimit.lMaximum, -3000, 1500) ||
        !bOutputMaskDefined(l.m_cGainLimit.ulLockMask, OUTPUT_LIMIT_GAIN_MASK_BITS))
        return false;
    if (!bOutputUnsignedRangeIn(uint32_t(l.m_cDelayLimit.lMinimum), uint32_t(l.m_cDelayLimit.lMaximum), 0,
                                OUTPUT_RECORD_MAX_DELAY) ||
        !bOutputMaskDefined(l.m_cDelayLimit.ulLockMask, OUTPUT_LIMIT_DELAY_MASK_BITS))
        return false;
    const LimiterLimits& m = l.m_cLimiterLimit;
    if (!bOutputSignedRangeIn(m.lBand2ThresholdMin, m.lBand2ThresholdMax, -5200, 2200) ||
        !bOutputSignedRangeIn(m.lBand1ThresholdMin, m.lBand1ThresholdMax, -5200, 2200) ||
        !bOutputMaskDefined(m.ulLockMask, OUTPUT_LIMIT_LIMITER_MASK_BITS))
        return false;
    // Both crossover limits use the same defined mask bits as the gain limit.
    for (const ParamLimits* pc : {&l.m_cHighPassLimit, &l.m_cLowPassLimit})
        if (!bOutputFrequencyRange(*pc) || !bOutputMaskDefined(pc->ulLockMask, OUTPUT_LIMIT_GAIN_MASK_BITS))
            return false;
    // Band frequencies start at 2000, not at the crossover's 1000, so the crossover helper cannot
    // serve here.
    for (const FilterLimits& b : l.m_acBandLimits)
        if (!bOutputSignedRangeIn(b.lGainMin, b.lGainMax, -3000, 1500) ||
            !bOutputUnsignedRangeIn(b.ulQMin, b.ulQMax, 40, 12800) ||
            !bOutputUnsignedRangeIn(b.ulFrequencyMin, b.ulFrequencyMax, 2000, 2000000) ||
            !bOutputMaskDefined(b.ulLockMask, OUTPUT_LIMIT_BAND_MASK_BITS))
            return false;
    return true;
}

bool bIsModuleDataValid(const CModuleInfo& cModule)
{
    // An empty module has no delay and no gain, so it passes this test as well.
    return bOutputDelaysInRange(cModule.m_cDelay) && cModule.m_cGain.bIsValid();
}

bool bIsOutputRecordInRange(const COutputChannelRecord& o)
{
    // The single objects are tested before the two arrays, and one bad band or source gain fails
    // the whole record.
    if (!o.m_cGain.bIsValid() || !bOutputDelaysInRange(o.m_cDelay) || !o.m_cLimiter.bIsValid() ||
        !o.m_cHighPass.bIsValid() || !o.m_cLowPass.bIsValid())
        return false;
    for (const CFilterDynObj& b : o.m_acBands)
        if (!b.bIsValid())
            return false;
    for (const CGainObj& g : o.m_acSourceGains)
        if (!g.bIsValid())
            return false;
    return true;
}
