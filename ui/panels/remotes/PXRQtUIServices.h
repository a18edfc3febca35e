#pragma once
// The Qt side of the button remote family's interface services: its control panel, the add-page
// menu and the Copy/Paste Device menu. The firmware-load window and transfer progress sheet, the
// PIN dialog and the Shift key are the shared Qt half's (CFamilyQtUIServices).

#include "devices/remotes/PXRUIServices.h"
#include "ui/panels/common/ChannelMenu.h"
#include "ui/panels/common/FamilyQtUIServices.h"

#include <vector>

class CPXRQtUIServices : public CFamilyQtUIServices<IPXRUIServices>
{
public:
    CPXRQtUIServices() = default;
    ~CPXRQtUIServices() override = default;
    CPXRQtUIServices(const CPXRQtUIServices&) = delete;
    CPXRQtUIServices& operator=(const CPXRQtUIServices&) = delete;

    // Builds the panel of a button remote (only button remotes ask these services) and lays it out
    // at its requested size, so that it shows the selected page's editor at once.
    IWallRemotePanel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override;
    // The page kinds, each adding a page of its kind (CPXRDevice::vAddPage with its tag).
    void vShowAddPageMenu(CPXRDevice& cDevice, const CXPPoint& cAt) override;
    // "Copy Device" and "Paste Device".
    void vShowDeviceMenu(CPXRDevice& cDevice) override;

    // The menus' items, in order.
    static std::vector<CChannelMenu::CItem> vecAddPageItems(CPXRDevice& cDevice);
    static std::vector<CChannelMenu::CItem> vecDeviceMenuItems(CPXRDevice& cDevice);
};
