#pragma once
// The context menu of the RZ8 panel ("Contextual Menu"): for the device (index -1), for the
// channel the input and output views edit (0-15), or for a module slot on the Modules view. Which
// items appear depends on the view, the device's lock, what the core's RZ8 copy buffer holds, the
// channel's EQ bypass, its module's flags and whether the device can be replaced. The chosen
// item's tag goes to the device's menu command (CDevice::vHandleDeviceMenuCommand), through the
// channel menu base.

#include "ui/panels/common/ChannelMenu.h"

#include <cstdint>
#include <vector>

class CRZ8Device;

class CRZ8ChannelMenu : public CChannelMenu
{
public:
    enum : uint32_t
    {
        TAG_COPY_INPUT = 3,
        TAG_COPY_DEVICE = 5,
        TAG_PASTE_INPUT = 6,
        TAG_PASTE_DEVICE = 8,
        TAG_PASTE_INPUT_EQ = 9,
        TAG_PASTE_INPUT_DEQ = 10,
        TAG_REPLACE_DEVICE = 12,
        TAG_RESET_EQ = 13,
        TAG_BYPASS_EQ = 14,
        TAG_EXPORT_MODULE = 15,
    };

    // The items for the index on the view, in menu order.
    static std::vector<CItem> vecBuildItems(CRZ8Device& cDevice, int32_t lIndex, int32_t nView);
    // Pops the menu up at the mouse and runs the chosen item on the device; nothing when dismissed.
    static void vShowContextMenu(CRZ8Device& cDevice, int32_t lIndex);
};
