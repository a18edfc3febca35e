#pragma once
// The Qt side of the J9 family's interface services: the device's control panel, its channel
// context menu and its linking window. The firmware-load window and transfer progress sheet, the
// password and locked preset windows of its files and the Shift key are the shared Qt half's
// (CFamilyQtUIServices); the family has no PIN.

#include "devices/common/DeviceUIServices.h"
#include "ui/panels/common/ChannelMenu.h"
#include "ui/panels/common/FamilyQtUIServices.h"

#include <string>
#include <vector>

class CJ9Device;

class CJ9QtUIServices : public CFamilyQtUIServices<IDeviceUIServices>
{
public:
    CJ9QtUIServices() = default;
    ~CJ9QtUIServices() override = default;
    CJ9QtUIServices(const CJ9QtUIServices&) = delete;
    CJ9QtUIServices& operator=(const CJ9QtUIServices&) = delete;

    // Builds the panel of a J9 device (only J9 devices ask these services).
    IDevicePanel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override;
    // The context menu of a channel ("Copy Input Channel", ...).
    void vShowContextMenu(CDevice& cDevice, uint32_t ulChannel) override;
    // The linking window as a sheet over the key window: its result.
    int32_t nRunLinkingDialog(CDevice& cDevice) override;

    // The menu's items for a channel, in order: the pastes only for a copy of their kind.
    static std::vector<CChannelMenu::CItem> vecMenuItems(CJ9Device& cDevice, uint32_t ulChannel);
};
