#pragma once
// The context menu of an RZ6 channel ("Contextual Menu"): copy and paste of input and output
// channels, their EQ, dynamic and graphic EQ, whole devices, loading and saving an output channel's
// settings file, the whole-matrix mutes and gains, and replacing an offline device. Which items
// appear depends on the panel's view, the side of the channel, what the core's RZ6, K37 and RZ7 copy
// buffers hold, the routing mode and, on a device locked with the restricted panel, its restriction
// bits. The chosen item's tag goes to the device's menu command (CDevice::vHandleDeviceMenuCommand),
// through the channel menu base.

#include "ui/panels/common/ChannelMenu.h"

#include <cstdint>
#include <vector>

class CRZ6Device;

class CRZ6ChannelMenu : public CChannelMenu
{
public:
    // Tags of the RZ6's own items, the device's menu commands (the shared ones are the base's).
    enum : uint32_t
    {
        TAG_PASTE_INPUT_GEQ = 12,
        TAG_MUTE_MATRIX = 13,
        TAG_UNMUTE_MATRIX = 14,
        TAG_RESET_MATRIX = 15,
        TAG_REPLACE_DEVICE = 16,
    };

    // The items for the channel (0-3 inputs, 4-11 outputs) in the panel's view, in menu order.
    static std::vector<CItem> vecBuildItems(CRZ6Device& cDevice, uint32_t ulChannel, int32_t nView);
    // Pops the menu up at the mouse and runs the chosen item on the device; nothing when dismissed.
    static void vShowContextMenu(CRZ6Device& cDevice, uint32_t ulChannel, int32_t nView);
};
