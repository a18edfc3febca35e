#pragma once
// The Qt side of the TQN29 family's interface services: the device's control panel and, while these
// services live, the locking options window behind the PIN dialog's edit-access button, and the linking
// window, and the outputs' context menu. The firmware-load window and transfer progress sheet, the PIN dialog
// and the Shift key are the shared Qt half's (CFamilyQtUIServices).

#include "devices/common/DeviceUIServices.h"
#include "ui/panels/common/FamilyQtUIServices.h"

class CTQN29QtUIServices : public CFamilyQtUIServices<IDeviceUIServices>
{
public:
    CTQN29QtUIServices();
    ~CTQN29QtUIServices() override;
    CTQN29QtUIServices(const CTQN29QtUIServices&) = delete;
    CTQN29QtUIServices& operator=(const CTQN29QtUIServices&) = delete;

    // Builds the panel of a TQN29 device (only TQN29 devices ask these services), at the family's
    // sample rate.
    IDevicePanel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override;
    // The linking window as a sheet over the key window: its result (1 OK, 0 Cancel, -1 closed).
    int32_t nRunLinkingDialog(CDevice& cDevice) override;
    // The output's context menu (CTQN29ChannelMenu), which a right press on the panel opens too.
    void vShowContextMenu(CDevice& cDevice, uint32_t ulChannel) override;
};
