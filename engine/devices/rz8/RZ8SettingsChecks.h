#pragma once
// Range checks of RZ8 settings data: the edit limits against their fixed bounds, a module record,
// and the output channels a module carries. The system file's save and open, every family file,
// every report of the unit and every command use these same checks.

#include "devices/rz8/RZ8ChannelLimits.h"

class CModuleInfo;
class CRZ8ChannelSet;

// One limit record keeps within the bounds (gain -3000..1500, delay up to 1300000, limiter
// thresholds -5200..2200, crossover frequencies 1000..2000000, band gain -3000..1500, Q 40..12800,
// frequency 2000..2000000), no minimum lies above its maximum, and every lock mask holds only the
// bits its part defines. A record out of these would let the objects it limits be clamped out of
// their own ranges (a minimum above the maximum) or lock what no control can unlock.
bool bIsChannelLimitsValid(const CRZ8ChannelLimits& cLimits);
// Every one of the 8 limit records passes bIsChannelLimitsValid.
bool bIsChannelRangeValid(const CRZ8ChannelLimitsSet& acLimits);
// Both module delays at most 1300000 and the module gain in its range.
bool bIsModuleDataValid(const CModuleInfo& cModule);
// The data of a module file: the module record, the 8 limit records, and for each of the 8 outputs
// the gain, both delays, limiter, high-pass, low-pass, every band (free ones too) and the source
// gains in range. False at the first failure.
bool vCheckSettingsRanges(const CRZ8ChannelSet& cChannels, const CRZ8ChannelLimitsSet& acLimits,
                          const CModuleInfo& cModule);
