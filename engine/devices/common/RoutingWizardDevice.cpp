/*
 * Asks the device's run-time type for the interface by dynamic cast.
 */
#include "devices/common/RoutingWizardDevice.h"

#include "core/Device.h"

IRoutingWizardDevice* pcGetRoutingWizardDevice(CDevice& cDevice)
{
    return dynamic_cast<IRoutingWizardDevice*>(&cDevice);
}
