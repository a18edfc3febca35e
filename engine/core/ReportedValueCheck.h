#pragma once
// Whether a value a device reports about itself would change it, by the rule of the core's command
// interface, asked before the value takes any further step.

#include "core/ExecuteFlags.h"

class CDevice;
class CParamValue;

// Whether CCore::ulExecuteReportedValue would drop the value unexecuted: it names the reporter itself,
// is not to be executed even if the same, and equals the reporter's current value as the command
// compares them. Asked under the core's lock, as the reporter's values are read.
bool bIsReportedValueCurrent(CDevice& cReporter, const CParamValue& cValue, CExecuteFlags cFlags);
// The same with the reporter's current value of the reference given (cCurrent): a family that holds
// the value's object already reads it there, where the device's parameter query would read it.
bool bIsReportedValueCurrent(const CDevice& cReporter, const CParamValue& cValue, CExecuteFlags cFlags,
                             const CParamValue& cCurrent);
