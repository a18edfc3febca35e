#pragma once
// The Qt side of the RZ6 family's interface services: the device's control panel, its channel context
// menu (RZ6ChannelMenu) and the FIR configuration window (RZ6FIRConfigWindowController). The
// firmware-load window and transfer progress sheet that the device's reply handler reports to from
// the comms thread, the PIN dialog and the Shift key are the shared Qt half's (CFamilyQtUIServices).

#include "devices/rz6/RZ6UIServices.h"
#include "ui/panels/common/FamilyQtUIServices.h"

class CRZ6QtUIServices : public CFamilyQtUIServices<IRZ6UIServices>
{
public:
    // The PIN dialog's edit-access button opens the RZ6 locking options window while these live.
    CRZ6QtUIServices();
    ~CRZ6QtUIServices() override;
    CRZ6QtUIServices(const CRZ6QtUIServices&) = delete;
    CRZ6QtUIServices& operator=(const CRZ6QtUIServices&) = delete;

    // Builds the panel of an RZ6 device (only RZ6 devices ask these services).
    IDevicePanel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override;
    // The context menu of a channel, for the panel's view.
    void vShowContextMenu(CDevice& cDevice, uint32_t ulChannel) override;
    // The FIR configuration window as a sheet over the key window.
    uint32_t ulRunFIRConfigDialog(CRZ6Device& cDevice) override;
};
