#pragma once
// The Qt side of the RZ7 family's interface services: the device's control panel. The firmware-load
// window and transfer progress sheet that the device's reply handler reports to from the comms
// thread, the PIN dialog, the routing wizard and the Shift key are the shared Qt half's
// (CFamilyQtUIServices).

#include "devices/common/DeviceUIServices.h"
#include "ui/panels/common/FamilyQtUIServices.h"

class CRZ7QtUIServices : public CFamilyQtUIServices<IDeviceUIServices>
{
public:
    CRZ7QtUIServices() = default;
    ~CRZ7QtUIServices() override = default;
    CRZ7QtUIServices(const CRZ7QtUIServices&) = delete;
    CRZ7QtUIServices& operator=(const CRZ7QtUIServices&) = delete;

    // Builds the panel of an RZ7 device (only RZ7 devices ask these services).
    IDevicePanel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override;
};
