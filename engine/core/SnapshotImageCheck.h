#pragma once
// Checks of snapshot images by device family: a system file's snapshots are checked when it opens,
// and a snapshot's images again before a recall sends anything. A family adds its check once (its
// devices' constructors do); a check answers true for devices that are not of its family.

class CDevice;
class CDeviceSettingsBlob;

using FnSnapshotImageCheck = bool (*)(CDevice& cDevice, const CDeviceSettingsBlob& cImage);

// Adds a check; adding the same one again changes nothing.
void vAddSnapshotImageCheck(FnSnapshotImageCheck fnCheck);
// Whether every check takes the image for the device.
bool bIsSnapshotImageValid(CDevice& cDevice, const CDeviceSettingsBlob& cImage);
