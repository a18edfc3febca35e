#pragma once
// The Qt side of the touch remote family's interface services: its control panel, the device menu
// ("Copy Device" / "Paste Device"), the add-pane menu and the colour panel for a pane or the bezel.
// The firmware-load window, the PIN dialog and the progress sheets are the shared Qt half's
// (CFamilyQtUIServices).

#include "devices/remotes/HB6UIServices.h"
#include "ui/panels/common/ChannelMenu.h"
#include "ui/panels/common/FamilyQtUIServices.h"

#include <functional>
#include <vector>

class CHB6QtUIServices : public CFamilyQtUIServices<IHB6UIServices>
{
public:
    CHB6QtUIServices() = default;
    ~CHB6QtUIServices() override = default;
    CHB6QtUIServices(const CHB6QtUIServices&) = delete;
    CHB6QtUIServices& operator=(const CHB6QtUIServices&) = delete;

    // Builds the panel of a touch remote (only touch remotes ask these services).
    IHB6Panel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override;
    void vShowAddPaneMenu(CHB6Device& cDevice, const CXPPoint& cAt) override;
    void vShowDeviceMenu(CHB6Device& cDevice) override;
    // The colour chosen goes to the panel's colour operation, which routes it by the device's pending
    // flags (set here for the target).
    void vShowColourPanel(CHB6Device& cDevice, EColourTarget eTarget, uint32_t ulColour) override;

    // The menus' items, in order.
    static std::vector<CChannelMenu::CItem> vecAddPaneItems(CHB6Device& cDevice);
    static std::vector<CChannelMenu::CItem> vecDeviceMenuItems(CHB6Device& cDevice);

    // Tests: the colour a colour panel answers (false: closed without one). Empty: the real panel.
    std::function<bool(uint32_t ulStart, uint32_t& ulChosen)> m_fnChooseColour;
};
