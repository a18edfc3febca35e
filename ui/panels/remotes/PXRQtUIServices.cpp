/*
 * Builds the control panel for a device and runs its two menus. Item lists are made by separate
 * static functions, and the chosen item's tag selects the action: it is the page kind for
 * vAddPage, or a command run by the shared menu code.
 */
#include "ui/panels/remotes/PXRQtUIServices.h"

#include "core/Core.h"
#include "devices/remotes/PXRDevice.h"
#include "ui/panels/common/ChannelMenu.h"
#include "ui/panels/remotes/PXRControlPanel.h"

#include <vector>

IWallRemotePanel* CPXRQtUIServices::pcCreateControlPanel(CDevice& cBase, CCore* pCore)
{
    // The cast is unchecked, so cBase must really be a CPXRDevice. No pointer to the new panel is
    // kept here.
    auto* pcPanel = new CPXRControlPanel(&static_cast<CPXRDevice&>(cBase), pCore);
    pcPanel->vRelayout();
    return pcPanel;
}

std::vector<CChannelMenu::CItem> CPXRQtUIServices::vecAddPageItems(CPXRDevice& cDevice)
{
    // A firmware before 100109 has no GF-series source select page.
    const uint32_t ulFirmware = cDevice.ulGetFirmwareVersion();
    std::vector<CChannelMenu::CItem> vecItems;
    CChannelMenu::vAddItem(vecItems, true, "Add Preset Recall Pane", 3);
    CChannelMenu::vAddItem(vecItems, true, "Add Gain Change Pane", 4);
    CChannelMenu::vAddItem(vecItems, true, "Add Routing Change Pane", 5);
    CChannelMenu::vAddItem(vecItems, true, "Add Source Select Pane", 35);
    // A version of 0 also enables the item: 0 and 100109 pass, 100108 does not.
    CChannelMenu::vAddItem(vecItems, ulFirmware == 0 || ulFirmware >= 100109,
                           "Add GF Series Source Select Pane", 58);
    return vecItems;
}

std::vector<CChannelMenu::CItem> CPXRQtUIServices::vecDeviceMenuItems(CPXRDevice& cDevice)
{
    // Paste is offered only while a copied button remote waits in the core's buffer.
    const CCore* pcCore = cDevice.m_pCore ? cDevice.m_pCore : g_pCore;
    std::vector<CChannelMenu::CItem> vecItems;
    CChannelMenu::vAddItem(vecItems, true, "Copy Device", 1);
    // The core is tested first because both the device's pointer and the global one may be null.
    CChannelMenu::vAddItem(vecItems,
                           pcCore && pcCore->m_cPXRItemCopy.ulState == 1 && pcCore->m_cPXRItemCopy.pcRecord,
                           "Paste Device", 2);
    return vecItems;
}

void CPXRQtUIServices::vShowAddPageMenu(CPXRDevice& cDevice, const CXPPoint&)
{
    uint32_t ulTag = 0;
    // A dismissed menu adds no page.
    if (CChannelMenu::bChoose(vecAddPageItems(cDevice), ulTag))
        cDevice.vAddPage(static_cast<int32_t>(ulTag));
}

void CPXRQtUIServices::vShowDeviceMenu(CPXRDevice& cDevice)
{
    CChannelMenu::vRun(cDevice, vecDeviceMenuItems(cDevice), 0);
}
