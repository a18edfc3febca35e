// The edit limits as parameter values, for the channel-limits editor of the control panel: the
// ranges of each part, and the lock and hide bits of its mask as on/off values.

#include "devices/common/OutputEditLimits.h"

#include "core/ParamValue.h"

#include <cstdint>
#include <initializer_list>

namespace
{
// One on/off answer: the method number that asks for it and the mask bits of which a single one is
// enough to answer 1. In a lock and hide pair the lower method tests the edit bit, the view bit
// and bit 31, and the next method leaves out the edit bit. So with the gain mask 0x10 methods 2
// and 3 both answer 1, while with 0x02 only method 2 does: what is hidden also reads as locked.
struct OutputLimitMaskTest
{
    int32_t lMethod;
    uint32_t ulTest;
};

// Gain and crossover parts share one layout of mask bits.
constexpr OutputLimitMaskTest s_acGainMaskTests[] = {
    {2, 0x80000012}, {3, 0x80000010}, {4, 0x80000024}, {5, 0x80000020}, {6, 0x80000048}, {7, 0x80000040},
};
constexpr OutputLimitMaskTest s_acDelayMaskTests[] = {{2, 0x80000006}, {3, 0x80000004}};
// Bit 13 hides the band and is part of the tests of methods 2 to 14, but not of 15 and 16. Method
// 17 tests that bit without bit 31, so the mask 0x80000000 answers 1 for every method here except
// 17.
constexpr OutputLimitMaskTest s_acBandMaskTests[] = {
    {2, 0x80002108},  {3, 0x80002100},  {6, 0x80002420},  {7, 0x80002400},
    {11, 0x80002210}, {12, 0x80002200}, {13, 0x80002840}, {14, 0x80002800},
    {15, 0x80001080}, {16, 0x80001000}, {17, 0x00002000},
};
// The edit bit of a pair lies 13 places below its view bit: method 0 tests bits 2 and 15, method
// 28 bits 14 and 27. The pairs do not follow the bit order (method 10 tests bit 20, method 20 bit
// 19), and 6, 7, 18 and 19 are left out because they ask for thresholds.
constexpr OutputLimitMaskTest s_acLimiterMaskTests[] = {
    {0, 0x80008004},  {1, 0x80008000},  {2, 0x80010008},  {3, 0x80010000},  {4, 0x80020010},
    {5, 0x80020000},  {8, 0x80040020},  {9, 0x80040000},  {10, 0x80100080}, {11, 0x80100000},
    {12, 0x80400200}, {13, 0x80400000}, {14, 0x81000800}, {15, 0x81000000}, {16, 0x84002000},
    {17, 0x84000000}, {20, 0x80080040}, {21, 0x80080000}, {22, 0x80200100}, {23, 0x80200000},
    {24, 0x80800400}, {25, 0x80800000}, {26, 0x82001000}, {27, 0x82000000}, {28, 0x88004000},
    {29, 0x88000000},
};

// Fills cAnswer only when the table lists the method. Otherwise it is left as the caller made it,
// which is how the readers below come to return an empty value without looking at the result.
template <size_t N>
bool bFindMaskTest(const OutputLimitMaskTest (&acTests)[N], const ParamRef& cRef, uint32_t ulMask,
                   CParamValue& cAnswer)
{
    for (const OutputLimitMaskTest& t : acTests)
        if (t.lMethod == cRef.ulMthd)
        {
            cAnswer = CParamValue(cRef);
            cAnswer.ulValueType = PVT_ONOFF;
            cAnswer.ulValue = (ulMask & t.ulTest) != 0 ? 1 : 0;
            return true;
        }
    return false;
}

// Levels go into the signed lValue, as minimums such as -3000 are negative.
CParamValue cLimitLevel(const ParamRef& cRef, int32_t lLevel)
{
    CParamValue v(cRef);
    v.ulValueType = PVT_LEVEL;
    v.lValue = lLevel;
    return v;
}

CParamValue cLimitValue(const ParamRef& cRef, int32_t lKind, uint32_t ulValue)
{
    CParamValue v(cRef);
    v.ulValueType = lKind;
    v.ulValue = ulValue;
    return v;
}
} // namespace

CParamValue COutputEditLimits::cGetGainLimit(const ParamLimits& cLimit, const ParamRef& cRef)
{
    if (cRef.ulMthd == 0)
        return cLimitLevel(cRef, cLimit.lMinimum);
    if (cRef.ulMthd == 1)
        return cLimitLevel(cRef, cLimit.lMaximum);
    // The tables start at method 2, so the two range methods have to be answered before this
    // point.
    CParamValue v;
    bFindMaskTest(s_acGainMaskTests, cRef, cLimit.ulLockMask, v);
    return v;
}

CParamValue COutputEditLimits::cGetDelayLimit(const ParamLimits& cLimit, const ParamRef& cRef)
{
    if (cRef.ulMthd == 0)
        return cLimitValue(cRef, PVT_DELAY, uint32_t(cLimit.lMinimum));
    if (cRef.ulMthd == 1)
        return cLimitValue(cRef, PVT_DELAY, uint32_t(cLimit.lMaximum));
    CParamValue v;
    bFindMaskTest(s_acDelayMaskTests, cRef, cLimit.ulLockMask, v);
    return v;
}

CParamValue COutputEditLimits::cGetBandLimit(const FilterLimits& cLimit, const ParamRef& cRef)
{
    switch (cRef.ulMthd)
    {
    case 0:
        return cLimitLevel(cRef, cLimit.lGainMin);
    case 1:
        return cLimitLevel(cRef, cLimit.lGainMax);
    case 4:
        return cLimitValue(cRef, PVT_FREQUENCY, cLimit.ulFrequencyMin);
    case 5:
        return cLimitValue(cRef, PVT_FREQUENCY, cLimit.ulFrequencyMax);
    case 9:
        return cLimitValue(cRef, PVT_Q, cLimit.ulQMin);
    case 10:
        return cLimitValue(cRef, PVT_Q, cLimit.ulQMax);
    default:
        break;
    }
    // Reached by the lock and hide methods and by unknown ones; the table tells them apart.
    CParamValue v;
    bFindMaskTest(s_acBandMaskTests, cRef, cLimit.ulLockMask, v);
    return v;
}

CParamValue COutputEditLimits::cGetCrossoverLimit(const ParamLimits& cLimit, const ParamRef& cRef)
{
    if (cRef.ulMthd == 0)
        return cLimitValue(cRef, PVT_FREQUENCY, uint32_t(cLimit.lMinimum));
    if (cRef.ulMthd == 1)
        return cLimitValue(cRef, PVT_FREQUENCY, uint32_t(cLimit.lMaximum));
    CParamValue v;
    // The gain's table serves here too, since the crossover masks use the same bits; a change to
    // that table changes both parts.
    bFindMaskTest(s_acGainMaskTests, cRef, cLimit.ulLockMask, v);
    return v;
}

CParamValue COutputEditLimits::cGetLimiterLimit(const LimiterLimits& cLimit, const ParamRef& cRef)
{
    // The first pair is the record's first (LimiterLimits names it band 2).
    switch (cRef.ulMthd)
    {
    case 6:
        return cLimitLevel(cRef, cLimit.lBand2ThresholdMin);
    case 7:
        return cLimitLevel(cRef, cLimit.lBand2ThresholdMax);
    case 18:
        return cLimitLevel(cRef, cLimit.lBand1ThresholdMin);
    case 19:
        return cLimitLevel(cRef, cLimit.lBand1ThresholdMax);
    default:
        break;
    }
    CParamValue v;
    bFindMaskTest(s_acLimiterMaskTests, cRef, cLimit.ulLockMask, v);
    return v;
}
