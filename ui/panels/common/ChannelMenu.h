#pragma once
// Base of the device families' context menus ("Contextual Menu") of a channel, a module slot or
// the device: a family builds its items (which appear depends on its own rules), and the base pops
// them up at the mouse and hands the chosen item's tag, with the index the menu was opened on, to
// the device's menu command (CDevice::vHandleDeviceMenuCommand).
//
//   std::vector<CChannelMenu::CItem> vecItems;
//   vAddItem(vecItems, bCopied, "Paste Input Channel", TAG_PASTE_INPUT);
//   vRun(cDevice, vecItems, ulChannel);

#include <cstdint>
#include <string>
#include <vector>

class CDevice;

class CChannelMenu
{
public:
    // The device menu commands the processor families share (a family adds its own from 12).
    enum : uint32_t
    {
        TAG_LOAD_OUTPUT_CHANNEL = 1,
        TAG_SAVE_OUTPUT_CHANNEL = 2,
        TAG_COPY_INPUT = 3,
        TAG_COPY_OUTPUT = 4,
        TAG_COPY_DEVICE = 5,
        TAG_PASTE_INPUT = 6,
        TAG_PASTE_OUTPUT = 7,
        TAG_PASTE_DEVICE = 8,
        TAG_PASTE_INPUT_EQ = 9,
        TAG_PASTE_INPUT_DEQ = 10,
        TAG_PASTE_OUTPUT_EQ_XOVER = 11,
    };
    // What a family's copy buffer (CCopyBuffer::ulState) holds.
    enum : int32_t
    {
        COPY_EMPTY = 0,
        COPY_DEVICE = 1,
        COPY_OUTPUT_CHANNEL = 2,
        COPY_INPUT_CHANNEL = 3,
    };

    struct CItem
    {
        std::string strTitle;
        uint32_t ulTag = 0;
        bool bSeparatorBefore = false;
        bool bSeparatorAfter = false;
    };

    // Adds the item when it is shown.
    static void vAddItem(std::vector<CItem>& vecItems, bool bShow, const char* pchTitle, uint32_t ulTag,
                         bool bSeparatorBefore = false, bool bSeparatorAfter = false);
    // Pops the items up at the mouse (a menu with no items still pops up, empty) and runs the
    // chosen one on the device with the index; nothing when dismissed.
    static void vRun(CDevice& cDevice, const std::vector<CItem>& vecItems, uint32_t ulIndex);
    // Pops the items up at the mouse: true with the chosen item's tag, false when dismissed (for a
    // menu whose choice goes elsewhere than the device's menu command).
    static bool bChoose(const std::vector<CItem>& vecItems, uint32_t& ulTag);
};
