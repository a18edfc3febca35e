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
};
