/*
 * Supplies the control panel, menus and colour choice for CHB6Device objects. Each menu is built
 * as a list of tagged items by a static function, shown through CChannelMenu::bChoose, and the
 * chosen tag is handed back to the device to act on. The colour path instead leaves pending flags
 * on the device, which must be set before the panel receives the colour.
 */
#include "ui/panels/remotes/HB6QtUIServices.h"

#include "core/Core.h"
#include "devices/remotes/HB6Device.h"
#include "ui/panels/remotes/HB6ControlPanel.h"

#include <QColor>
#include <QColorDialog>

IHB6Panel* CHB6QtUIServices::pcCreateControlPanel(CDevice& cBase, CCore* pCore)
{
    // A device of another type makes the cast yield null, and the caller then gets nullptr instead
    // of a panel.
    auto* pcDevice = dynamic_cast<CHB6Device*>(&cBase);
    return pcDevice ? new CHB6ControlPanel(pcDevice, pCore) : nullptr;
}

std::vector<CChannelMenu::CItem> CHB6QtUIServices::vecAddPaneItems(CHB6Device& cDevice)
{
    std::vector<CChannelMenu::CItem> vecItems;
    if (cDevice.m_ulModelId == 406)
    {
        // The amplifier model offers only its two panes, below a separator.
        CChannelMenu::vAddItem(vecItems, true, "Add KVX Gain Change Pane", 103, true);
        CChannelMenu::vAddItem(vecItems, true, "Add KVX Source Select Pane", 104);
        return vecItems;
    }
    // A firmware version of 0 passes the test below just as 100414 and later do; 100413 does not.
    // The tags are what vShowAddPaneMenu passes to vAddPane, so they are pane numbers rather than
    // list positions and must not be renumbered when items move.
    const uint32_t ulFirmware = cDevice.ulGetFirmwareVersion();
    CChannelMenu::vAddItem(vecItems, true, "Add Preset Recall Pane", 3);
    CChannelMenu::vAddItem(vecItems, true, "Add Gain Change Pane", 4);
    CChannelMenu::vAddItem(vecItems, true, "Add Routing Change Pane", 5);
    CChannelMenu::vAddItem(vecItems, true, "Add Source Select Pane", 35);
    CChannelMenu::vAddItem(vecItems, true, "Add IP Command Pane", 63);
    CChannelMenu::vAddItem(vecItems, ulFirmware == 0 || ulFirmware >= 100414,
                           "Add GF Series Source Select Pane", 129);
    return vecItems;
}

std::vector<CChannelMenu::CItem> CHB6QtUIServices::vecDeviceMenuItems(CHB6Device& cDevice)
{
    // The device's own core comes first, then the global one. Both may be null, so the paste
    // condition tests the pointer before it reads the copied item, and needs both a nonzero state
    // and a record.
    const CCore* pcCore = cDevice.m_pCore ? cDevice.m_pCore : g_pCore;
    std::vector<CChannelMenu::CItem> vecItems;
    CChannelMenu::vAddItem(vecItems, true, "Copy Device", 1);
    CChannelMenu::vAddItem(vecItems,
                           pcCore && pcCore->m_cHB6ItemCopy.ulState != 0 && pcCore->m_cHB6ItemCopy.pcRecord,
                           "Paste Device", 2);
    return vecItems;
}

void CHB6QtUIServices::vShowAddPaneMenu(CHB6Device& cDevice, const CXPPoint&)
{
    uint32_t ulTag = 0;
    if (CChannelMenu::bChoose(vecAddPaneItems(cDevice), ulTag))
        cDevice.vAddPane(static_cast<int32_t>(ulTag));
}

void CHB6QtUIServices::vShowDeviceMenu(CHB6Device& cDevice)
{
    uint32_t ulTag = 0;
    if (CChannelMenu::bChoose(vecDeviceMenuItems(cDevice), ulTag))
        cDevice.vHandleDeviceMenuCommand(ulTag, 0);
}

void CHB6QtUIServices::vShowColourPanel(CHB6Device& cDevice, EColourTarget eTarget, uint32_t ulColour)
{
    // At most one flag ends up true, because both are assigned from the same target; this also
    // clears a flag left from an earlier choice.
    cDevice.m_bPaneColourPending = eTarget == COLOUR_PANE;
    cDevice.m_bBezelColourPending = eTarget == COLOUR_BEZEL;
    uint32_t ulChosen = 0;
    bool bChosen = false;
    if (m_fnChooseColour)
        bChosen = m_fnChooseColour(ulColour, ulChosen);
    else
    {
        // fromRgba keeps the alpha byte, which the plain QColor constructor for a QRgb would drop;
        // rgba() below returns it the same way.
        const QColor cStart = QColor::fromRgba(ulColour);
        const QColor cColour =
            QColorDialog::getColor(cStart, pcFirmwareWindowParent(cDevice), QStringLiteral("Colours"),
                                   QColorDialog::ShowAlphaChannel);
        // A cancelled dialog returns an invalid colour, so validity is what tells cancelling from
        // choosing black.
        bChosen = cColour.isValid();
        ulChosen = cColour.rgba();
    }
    if (!bChosen)
    {
        // With no colour chosen, neither target may stay pending, or a later colour would be
        // routed to it.
        cDevice.m_bPaneColourPending = false;
        cDevice.m_bBezelColourPending = false;
        return;
    }
    if (CBaseControlPanel* pcPanel = cDevice.pcGetControlPanel())
        pcPanel->vSetColour(ulChosen);
}
