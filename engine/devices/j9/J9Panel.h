#pragma once
// What the J9 device engine needs of its control panel beyond what every family's panel gives
// (IDevicePanel): the sample rate (the DEQ view exists at 48 kHz only) and the preset list's
// in-place rename. The panel (CJ9ControlPanel) implements it next to its CBaseControlPanel base; the
// family's interface services build it for a device.
//
// The device owns the panel and deletes it through this interface. Any thread may call these: the
// panel hands its work to the main thread.

#include "core/DevicePanel.h"

#include <cstdint>

class IJ9Panel : public IDevicePanel
{
public:
    // The preset list's in-place rename of the selected preset, on the Mixer view only.
    virtual void vBeginPresetRename() = 0;
};
