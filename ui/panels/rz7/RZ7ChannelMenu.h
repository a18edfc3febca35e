#pragma once
// The context menu of an RZ7 channel ("Contextual Menu"): copy and paste of input and output
// channels, their EQ and dynamic EQ, whole devices, loading and saving an output channel's settings
// file, the mutes and gains of the matrix a matrix view shows, and replacing an offline device. Which
// items appear depends on the panel's view, the channel (0-7 inputs, 8-15 outputs), what the core's
// RZ7 copy buffer holds (and for outputs the RZ6's and TQN29's), the model and, on a device locked
// with the restricted panel, its restriction bits. The chosen item's tag goes to the device's menu
// command (CDevice::vHandleDeviceMenuCommand) with the channel, through the channel menu base.

#include "ui/panels/common/ChannelMenu.h"

#include <cstdint>
#include <vector>

class CRZ7Device;

class CRZ7ChannelMenu : public CChannelMenu
{
public:
    // Tags of the RZ7's own items (the shared ones are the base's; 12 is not used).
    enum : uint32_t
    {
        TAG_MUTE_MATRIX = 13,
        TAG_UNMUTE_MATRIX = 14,
        TAG_RESET_MATRIX = 15,
        TAG_REPLACE_DEVICE = 16,
    };

    // The items for the channel in the panel's view, in menu order.
    static std::vector<CItem> vecBuildItems(CRZ7Device& cDevice, uint32_t ulChannel, int32_t nView);
    // Pops the menu up at the mouse and runs the chosen item on the device; nothing when dismissed.
    static void vShowContextMenu(CRZ7Device& cDevice, uint32_t ulChannel, int32_t nView);
};
