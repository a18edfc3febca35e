#pragma once
// Range checks of RZ8 settings data, on the family base's checks of output records and edit limits
// (OutputRecordChecks.h). The system file's save and open, every family file,
// every report of the unit and every command use these same checks.

#include "devices/common/OutputRecordChecks.h"
#include "devices/rz8/RZ8ChannelLimits.h"

class CModuleInfo;
class CRZ8ChannelSet;

// Every one of the 8 limit records passes bIsChannelLimitsValid.
bool bIsChannelRangeValid(const CRZ8ChannelLimitsSet& acLimits);
// The data of a module file: the module record, the 8 limit records, and for each of the 8 outputs
// the gain, both delays, limiter, high-pass, low-pass, every band (free ones too) and the source
// gains in range. False at the first failure.
bool vCheckSettingsRanges(const CRZ8ChannelSet& cChannels, const CRZ8ChannelLimitsSet& acLimits,
                          const CModuleInfo& cModule);
