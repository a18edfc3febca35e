#pragma once
// A device whose settings may hold what older firmware of its unit cannot take (a wall remote's
// page of a later kind). Before the system file's settings of an offline device are sent to a unit
// found on the network, the unit's firmware version is checked here; a device without the
// capability takes any firmware. Asked on the main thread, of an offline device.

#include <cstdint>
#include <string>

class IDeviceFirmwareCompatibility
{
public:
    virtual ~IDeviceFirmwareCompatibility() = default;
    // True when the settings may be sent to a unit running ulFirmwareVersion (packed decimal, 0
    // unknown); otherwise strWarning is what the user is told, and nothing may be sent.
    virtual bool bSettingsSendableToFirmware(uint32_t ulFirmwareVersion, std::string& strWarning) const = 0;
};
