#pragma once
// What every DSP family does alike once it has taken a unit's information reply (104): the address
// text read for the network editor, the firmware said on standard output, the core's global mute
// given to a unit that differs, the rack and main view redrawn, and the panel's page reset for a unit
// that is not being matched to a file's device.
//
// Comms thread, under the device's comms mutex (the link's read handler).

#include "foundation/XPString.h"

#include <cstdint>
#include <functional>

class CDSPDevice;

class CDeviceInfoReply
{
public:
    // The dotted IPv4 text as four bytes, first octet first; false (pchOut untouched) for any other
    // text.
    static bool bParseIPv4(const CXPString& strText, uint8_t* pchOut);

    // After the information was stored: "Got <family> device info, firmware version a.b.c.d", the
    // global mute, the redraws, and fnResetPage unless the device goes online in send mode or the
    // core's match list holds its MAC.
    static void vAfterInfo(CDSPDevice& cDevice, const char* pszFamily, uint32_t ulFirmware, bool bUnitMuted,
                           const std::function<void()>& fnResetPage);
};
