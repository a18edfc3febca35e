#pragma once
// What the RZ6 device engine needs of its control panel beyond what every family's panel gives
// (IDevicePanel): what view 0 shows in the output strips, the EQ graphs' global curves and sample
// rate, and the preset rename. The panel (CRZ6ControlPanel) implements it next to its
// CBaseControlPanel base; the family's interface services build it for a device.
//
// The device owns the panel and deletes it through this interface. The getters may be called from
// any thread (the reply handlers read them); the other operations may be too, and the panel then
// hands its work to the main thread.

#include "devices/common/DevicePanel.h"

#include <cstdint>

class IRZ6Panel : public IDevicePanel
{
public:
    // View 0's output strips: 9 the routing matrix, 10 the output limiters, any other value neither.
    virtual void vSetRequestedView(uint32_t ulCommand) = 0;
    virtual uint32_t ulGetRequestedView() const = 0;
    // Every EQ graph draws its siblings' curves too.
    virtual void vSetShowGlobalEQ(bool bShow) = 0;
    // The EQ graphs' sample rate; the panel is laid out again and redrawn.
    virtual void vSetSampleRate(uint32_t ulSampleRate) = 0;
    // In-place rename of the selected preset, while the Presets view is shown.
    virtual void vStartPresetRename() = 0;
    // The curves of the graphs are built again when next drawn.
    virtual void vSetChannelControlsDirty() = 0;
    virtual void vUpdateCompressorGraphs() = 0;
};
