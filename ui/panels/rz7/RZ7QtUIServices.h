#pragma once
// The Qt side of the RZ7 family's interface services: the device's control panel, its channel context
// menu (RZ7ChannelMenu) and the locking options window the PIN dialog opens. The firmware-load
// window and transfer progress sheet that the device's reply handler reports to from the comms
// thread, the PIN dialog, the routing wizard and the Shift key are the shared Qt half's
// (CFamilyQtUIServices); the RZ7 runs its firmware window over the key window and its PIN dialog
// over the panel's window when a view shows the panel.

#include "devices/common/DeviceUIServices.h"
#include "ui/panels/common/FamilyQtUIServices.h"

class CRZ7QtUIServices : public CFamilyQtUIServices<IDeviceUIServices>
{
public:
    // The PIN dialog's edit-access button opens the RZ7 locking options window while these live.
    CRZ7QtUIServices();
    ~CRZ7QtUIServices() override;
    CRZ7QtUIServices(const CRZ7QtUIServices&) = delete;
    CRZ7QtUIServices& operator=(const CRZ7QtUIServices&) = delete;

    // Builds the panel of an RZ7 device (only RZ7 devices ask these services).
    IDevicePanel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override;
    // The context menu of a channel, for the view the panel shows.
    void vShowContextMenu(CDevice& cDevice, uint32_t ulChannel) override;

    // The PIN dialog's parent: the window of the view that shows the panel, else the key window. A
    // firmware load outside a batch update runs over the key window (null).
    QWidget* pcPinDialogParent(CDevice& cDevice) override;
    QWidget* pcFirmwareWindowParent(CDevice&) override { return nullptr; }
};
