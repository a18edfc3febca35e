#pragma once
// A change a device makes to itself, run as the core runs every change: through the core's command
// interface (links and peers as the flags say, the panels following), or straight to the device's own
// rows when it has no core (a device made on its own, as the tests make one).

#include "core/ExecuteFlags.h"

class CDevice;
class CParamValue;

namespace familycore
{
void vExecuteThroughCore(CDevice& cDevice, const CParamValue& cValue, CExecuteFlags cFlags);
} // namespace familycore
