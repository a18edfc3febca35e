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
class IDevicePanel;

class CDeviceInfoReply
{
public:
    // The dotted IPv4 text as four bytes, first octet first; false (pchOut untouched) for any other
    // text.
    static bool bParseIPv4(const CXPString& strText, uint8_t* pchOut);

    // An information reply (payload p of ulLength bytes, the model type code first) of another model
    // than the device's: the unit at the device's address is not the device (a unit of another model
    // put in its place, or the same unit now reporting another model). Says "Reached Mismatch
    // <family> Device", closes the device's link and answers true; the caller then takes nothing of
    // the reply. A reply too short to carry the code answers false (the caller refuses it).
    static bool bRefuseOtherModel(CDSPDevice& cDevice, const char* pszFamily, const uint8_t* p,
                                  uint32_t ulLength);

    // After the information was stored: "Got <family> device info, firmware version a.b.c.d", the
    // global mute, the redraws, and fnResetPage unless the device goes online in send mode or the
    // core's match list holds its MAC.
    // After the information was stored: a unit that reports another sample rate than the one held
    // before has the panel (when it has one) draw its EQ graphs for the new rate and show its view
    // again, since what a view shows may depend on the rate. The same rate again asks nothing.
    static void vFollowSampleRate(IDevicePanel* pcPanel, uint32_t ulOldRate, uint32_t ulNewRate);

    static void vAfterInfo(CDSPDevice& cDevice, const char* pszFamily, uint32_t ulFirmware, bool bUnitMuted,
                           const std::function<void()>& fnResetPage);
};
