#pragma once
// What the RZ6 device engine needs of its control panel beyond what every family's panel gives
// (IDevicePanel): what view 0 shows in the output strips, the EQ graphs' global curves and sample
// rate, and the preset rename. The panel (CRZ6ControlPanel) implements it next to its
// CBaseControlPanel base; the family's interface services build it for a device.
//
// The device owns the panel and deletes it through this interface. The getters may be called from
// any thread (the reply handlers read them); the other operations may be too, and the panel then
// hands its work to the main thread.

#include "core/DevicePanel.h"

#include <cstdint>

class IRZ6Panel : public IDevicePanel
{
public:
    // View 0's output strips: 9 the routing matrix, 10 the output limiters, any other value neither.
    virtual void vSetRequestedView(uint32_t ulCommand) = 0;
    virtual uint32_t ulGetRequestedView() const = 0;
    // Every EQ graph draws its siblings' curves too.
    virtual void vSetShowGlobalEQ(bool bShow) = 0;
    // In-place rename of the selected preset, while the Presets view is shown.
    virtual void vStartPresetRename() = 0;
    // The measurement program's streams changed: the measurement list keeps its scroll position
    // within what it now holds and, shown in the EQ view, is drawn again.
    virtual void vUpdateSmaartControl() = 0;
    // After settings changed other than through the panel's own controls (pastes, recalls, files,
    // reads from the unit): every channel's PEQ graph and EQ thumbnail, the DEQ graph and the GEQ
    // graph build their curves again when next drawn; the input compressor curves are recomputed.
    // A change of every graph's settings asks for the four at once (vRebuildCurves).
    virtual void vSetChannelControlsDirty() = 0;
    virtual void vSetDEQCurvesDirty() = 0;
    virtual void vSetGEQCurvesDirty() = 0;
    virtual void vUpdateCompressorGraphs() = 0;
};

// The panel's graphs that a change of settings leaves stale (bits; CRZ6Device::vRefreshPanelCurves).
enum ERZ6PanelCurves : uint32_t
{
    RZ6_CURVES_PEQ = 1,        // every channel's PEQ graph and EQ thumbnail
    RZ6_CURVES_DEQ = 2,        // the DEQ graph
    RZ6_CURVES_GEQ = 4,        // the GEQ graph
    RZ6_CURVES_COMPRESSOR = 8, // the input compressor curves
    // every graph (the family base's CDevice::vRebuildPanelCurves)
    RZ6_CURVES_ALL = RZ6_CURVES_PEQ | RZ6_CURVES_DEQ | RZ6_CURVES_GEQ | RZ6_CURVES_COMPRESSOR,
};
