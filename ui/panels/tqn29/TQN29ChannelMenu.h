#pragma once
// The TQN29 panel's context menu ("Contextual Menu") on an output: which of the device's menu
// commands it offers on the panel's view, under the restriction word of a restricted lock and by
// what the core's copy buffers hold. The chosen command runs on the device (vHandleDeviceMenuCommand).

#include "ui/panels/common/ChannelMenu.h"

#include <cstdint>
#include <vector>

class CTQN29Device;

class CTQN29ChannelMenu
{
public:
    // The items for output ulOutput while the panel shows view nView (the panel's view numbers).
    static std::vector<CChannelMenu::CItem> vecItems(CTQN29Device& cDevice, uint32_t ulOutput, int32_t nView);
    // Pops the items of the panel's current view up at the mouse and runs the chosen one.
    static void vShow(CTQN29Device& cDevice, uint32_t ulOutput);
};
