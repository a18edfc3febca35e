#pragma once
// The edit limits of one output channel record: ranges and lock masks of its gain, delay, 50 PEQ
// bands, high-pass, low-pass and limiter. The device points the output's objects at these entries;
// the objects clamp set values to them and read their view and edit locks from the masks.

#include "devices/common/OutputRecordSizes.h"
#include "model/FilterLimits.h"
#include "model/LimiterLimits.h"
#include "model/ParamLimits.h"

#include <array>

class CXPArchive;
class CParamValue;
struct ParamRef;

// The lock mask bits each part defines (bit 31 locks the whole part): gain and both crossover
// filters edit 0x0E and view 0x70; delay edit 0x02 and view 0x04; a band edit 0xF8, view 0x1F00 and
// hidden 0x2000; the limiter edit 0x4-0x4000 and view 0x8000-0x8000000.
inline constexpr uint32_t OUTPUT_LIMIT_GAIN_MASK_BITS = 0x8000007Eu;
inline constexpr uint32_t OUTPUT_LIMIT_DELAY_MASK_BITS = 0x80000006u;
inline constexpr uint32_t OUTPUT_LIMIT_BAND_MASK_BITS = 0x80003FF8u;
inline constexpr uint32_t OUTPUT_LIMIT_LIMITER_MASK_BITS = 0x8FFFFFFCu;

class COutputEditLimits
{
public:
    // The defaults of vSetDefaults.
    COutputEditLimits();

    // Gain -3000..1500, delay 0..1300000, every band the band defaults, high-pass and low-pass
    // 1000..2000000, limiter -3000..2200 for both bands; every mask 0.
    void vSetDefaults();
    // The band limit differs from the band defaults in any of its seven fields.
    static bool bIsBandModified(const FilterLimits& cBand);

    // Archive form, version 1: int32 1, then each entry as its own record: int32 1 and its int32
    // fields (gain 3, delay 3, each band 7, high-pass 3, low-pass 3, limiter 5). A record or entry of
    // another version, or one cut short, changes nothing, fails the archive and prints why.
    void vSerialize(CXPArchive& ar);
    bool bLoad(CXPArchive& ar);
    void vStore(CXPArchive& ar) const;

    bool operator==(const COutputEditLimits&) const = default;

    // Edit-limit readers: the value of one method of a limit part (ranges by method, the rest as
    // mask tests answering 1 when the mask shares a bit with the method's test value). Each test
    // value carries bit 31, which locks the whole part. A method not listed answers the empty value.
    // Gain: 0 min, 1 max (levels); 2-7 lock and hide of the gain, mute and polarity.
    static CParamValue cGetGainLimit(const ParamLimits& cLimit, const ParamRef& cRef);
    // Delay: 0 min, 1 max (microseconds); 2 locked, 3 hidden.
    static CParamValue cGetDelayLimit(const ParamLimits& cLimit, const ParamRef& cRef);
    // PEQ band: 0-1 gain, 4-5 frequency, 9-10 Q ranges; 2-3, 6-7, 11-16 lock and hide pairs, 17 the
    // band hidden (its bit alone).
    static CParamValue cGetBandLimit(const FilterLimits& cLimit, const ParamRef& cRef);
    // High-pass or low-pass: 0 min, 1 max (frequencies); 2-7 as for the gain.
    static CParamValue cGetCrossoverLimit(const ParamLimits& cLimit, const ParamRef& cRef);
    // Limiter: 6-7 first pair, 18-19 second pair (levels); 0-5, 8-17, 20-29 lock and hide pairs.
    static CParamValue cGetLimiterLimit(const LimiterLimits& cLimit, const ParamRef& cRef);

    ParamLimits m_cGainLimit;
    ParamLimits m_cDelayLimit;
    std::array<FilterLimits, OUTPUT_RECORD_BANDS> m_acBandLimits;
    ParamLimits m_cHighPassLimit;
    ParamLimits m_cLowPassLimit;
    // The limiter's entry in its record order: the first pair is the one LimiterLimits names band 2.
    LimiterLimits m_cLimiterLimit;
};
