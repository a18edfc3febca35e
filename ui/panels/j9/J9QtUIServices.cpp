/*
 * Creates the J9 control panel, composes and runs its channel menu, and runs the linking window. A
 * panel made here calls back into this object when a channel menu is wanted, and the menu is
 * composed anew at that moment from the copy state held in the core.
 */
#include "ui/panels/j9/J9QtUIServices.h"

#include "core/Core.h"
#include "devices/j9/J9CopyRecord.h"
#include "devices/j9/J9Device.h"
#include "ui/panels/common/DevicePanelWindow.h"
#include "ui/panels/j9/J9ControlPanel.h"
#include "ui/panels/j9/J9LinkingWindowController.h"

IDevicePanel* CJ9QtUIServices::pcCreateControlPanel(CDevice& cBase, CCore* pCore)
{
    // Installed as the J9 family's services: only J9 devices ask.
    CJ9Device& cDevice = static_cast<CJ9Device&>(cBase);
    auto* pcPanel = new CJ9ControlPanel(&cDevice, pCore);
    CJ9Device* pcDevice = &cDevice;
    // The callback keeps this object and the device as plain pointers, so both have to outlive the
    // last menu call from the panel.
    pcPanel->m_fnChannelMenu = [this, pcDevice](uint32_t ulChannel, const CXPPoint&)
    { vShowContextMenu(*pcDevice, ulChannel); };
    return pcPanel;
}

std::vector<CChannelMenu::CItem> CJ9QtUIServices::vecMenuItems(CJ9Device& cDevice, uint32_t ulChannel)
{
    // A device without a core of its own uses the global one; with neither, the copy state reads
    // 0.
    const CCore* pcCore = cDevice.m_pCore ? cDevice.m_pCore : g_pCore;
    const int32_t lCopied = pcCore ? pcCore->m_cJ9Copy.ulState : 0;
    std::vector<CChannelMenu::CItem> vecItems;
    const auto vAdd =
        [&vecItems](bool bShow, const char* pszTitle, uint32_t ulTag, bool bSeparatorBefore = false)
    { CChannelMenu::vAddItem(vecItems, bShow, pszTitle, ulTag, bSeparatorBefore); };
    if (ulChannel < cDevice.ulGetNumInputs())
    {
        vAdd(true, "Copy Input Channel", 3);
        vAdd(lCopied == J9_COPY_INPUT, "Paste Input Channel", 6);
        vAdd(lCopied == J9_COPY_INPUT, "Paste Input Channel EQ Only", 9);
    }
    else
    {
        vAdd(true, "Load Output Channel Settings", 1);
        vAdd(true, "Save Output Channel Settings", 2);
        vAdd(true, "Copy Output Channel", 4, true);
        vAdd(lCopied == J9_COPY_OUTPUT, "Paste Output Channel", 7);
        vAdd(lCopied == J9_COPY_OUTPUT, "Paste Output Channel EQ + Xover Only", 10);
    }
    vAdd(true, "Copy Device", 5);
    vAdd(lCopied == J9_COPY_DEVICE, "Paste Device", 8);
    return vecItems;
}

void CJ9QtUIServices::vShowContextMenu(CDevice& cBase, uint32_t ulChannel)
{
    CJ9Device& cDevice = static_cast<CJ9Device&>(cBase);
    CChannelMenu::vRun(cDevice, vecMenuItems(cDevice, ulChannel), ulChannel);
}

int32_t CJ9QtUIServices::nRunLinkingDialog(CDevice& cBase)
{
    J9LinkingWindowController cWindow(&static_cast<CJ9Device&>(cBase));
    vRunSheetWhereLeft(cWindow, cBase);
    // Read only after the sheet has run, while the window is still alive on the stack.
    return static_cast<int32_t>(cWindow.result());
}
