#pragma once
// What the TQN29 device engine needs of its control panel beyond what every family's panel gives
// (IDevicePanel): the global EQ curves, the measurement control, the preset rename and the contact
// inputs' preset lists. The panel implements it next to its CBaseControlPanel base; the family's
// interface services build it.
//
// Every operation may be called from any thread: the panel hands its work to the main thread.

#include "core/DevicePanel.h"

class ITQN29Panel : public IDevicePanel
{
public:
    // Every EQ graph draws the other outputs' curves too.
    virtual void vSetShowGlobalEQ(bool bShow) = 0;
    // The measurement control shows the program's state again.
    virtual void vUpdateSmaartControl() = 0;
    // In-place rename of the selected preset in the preset list.
    virtual void vStartPresetRename() = 0;
    // The contact inputs' preset lists are filled again from the preset names.
    virtual void vUpdatePresetComboBoxes() = 0;
};
