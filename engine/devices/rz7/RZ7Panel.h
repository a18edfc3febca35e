#pragma once
// What the RZ7 device engine asks of its control panel beyond what every family's panel gives
// (IDevicePanel): the EQ graphs' global curves and their rebuild, the compressor graphs, the preset
// rename and the preset boxes of the GPIO view. The panel implements it next to its CBaseControlPanel
// base; each operation answers plainly here, so that a panel gives only what it shows.
//
// Main thread: the device's replies reach these only through messages posted to the panel.

#include "core/DevicePanel.h"

#include <cstdint>

class IRZ7Panel : public IDevicePanel
{
public:
    // Every EQ graph draws the curves of its siblings too.
    virtual void vSetShowGlobalEQ(bool /*bShow*/) {}
    // The curves of the EQ and DEQ graphs are built again when next drawn; the compressor graphs now.
    virtual void vSetEQCurvesDirty() {}
    virtual void vSetDEQCurvesDirty() {}
    virtual void vUpdateCompressorGraphs() {}
    // In-place rename of the selected preset in the Presets view.
    virtual void vStartPresetRename() {}
    // The GPIO preset boxes name presets 1-10: they follow those presets' names and use.
    virtual void vUpdatePresetComboBoxes() {}
    // The measurement program's measurements changed: its list shows them again.
    virtual void vUpdateSmaartControl() {}
};
