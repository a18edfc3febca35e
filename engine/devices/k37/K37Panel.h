#pragma once
// What the K37 device engine needs of its family control panel beyond what every family's panel
// gives (IDevicePanel): the overview variants, the sample rate of the EQ graphs and the graphs'
// invalidation. The panel (CK37ControlPanel) implements it next to its CBaseControlPanel base, and
// the family's interface services (IK37UIServices) create it for a device.
//
// The device owns the panel and deletes it through this interface. Every operation here only
// changes panel state and may be called from the comms thread; redraws are asked for with
// interface messages.

#include "core/DevicePanel.h"

#include <cstdint>

class IK37Panel : public IDevicePanel
{
public:
    // Views: 0 overview, 1 and 2 channel views, 3 presets, 4 and 5 further views; the channel
    // (0-11) that the channel views show.

    // Variant of view 0 shown next (8, 9 or 29) and the one recorded last.
    virtual void vSetOverviewMode(uint32_t ulMode) = 0;
    virtual uint32_t ulGetOverviewMode() const = 0;

    virtual void vInvalidateEQGraphs() = 0;
    virtual void vInvalidateMatrixEQGraph() = 0;
    virtual void vInvalidateCompressorGraphs() = 0;
    virtual void vShowEQBandCurves(bool bShow) = 0;
    virtual void vBeginPresetRename() = 0;
};
