#pragma once
// The context menu of a K37 channel ("Contextual Menu"): copy and paste of input and output
// channels, their EQ and dynamic EQ, whole devices and RZ6 output channels, and loading and saving
// an output channel's settings file. Which items appear depends on the side of the channel, what
// the core's K37 and RZ6 copy buffers hold, the sample rate (the dynamic-EQ pastes only at
// 48000 Hz) and, on a device locked in restricted-control-panel mode, its restriction flags. The
// chosen item's tag goes to the device's menu command (CDevice::vHandleDeviceMenuCommand), through
// the channel menu base.

#include "ui/panels/common/ChannelMenu.h"

#include <cstdint>
#include <vector>

class CK37Device;

class CK37ChannelMenu : public CChannelMenu
{
public:
    // Tags of the K37's own items (the shared ones are the base's).
    enum : uint32_t
    {
        TAG_PASTE_OUTPUT_DEQ = 12,
        TAG_PASTE_RZ6_OUTPUT = 13,
    };

    // The items for the channel (0-3 inputs, 4-11 outputs), in menu order.
    static std::vector<CItem> vecBuildItems(CK37Device& cDevice, uint32_t ulChannel);
    // Bit b of the restriction flags permits its item: the device is not locked, or locked without
    // restricted-control-panel access (lock word bit 17), or the bit is clear.
    static bool bIsPermitted(CK37Device& cDevice, uint32_t ulBit);
    // Pops the menu up at the mouse and runs the chosen item on the device; nothing when dismissed.
    static void vShowContextMenu(CK37Device& cDevice, uint32_t ulChannel);
};
