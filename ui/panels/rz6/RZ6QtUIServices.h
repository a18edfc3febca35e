#pragma once
// The Qt side of the RZ6 family's interface services: the device's control panel and its channel
// context menu. The firmware-load window and transfer progress sheet that the device's reply handler
// reports to from the comms thread, the PIN dialog and the Shift key are the shared Qt half's
// (CFamilyQtUIServices).

#include "devices/common/DeviceUIServices.h"
#include "ui/panels/common/FamilyQtUIServices.h"

class CRZ6QtUIServices : public CFamilyQtUIServices<IDeviceUIServices>
{
public:
    CRZ6QtUIServices() = default;
    ~CRZ6QtUIServices() override = default;
    CRZ6QtUIServices(const CRZ6QtUIServices&) = delete;
    CRZ6QtUIServices& operator=(const CRZ6QtUIServices&) = delete;

    // Builds the panel of an RZ6 device (only RZ6 devices ask these services).
    IDevicePanel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override;
};
