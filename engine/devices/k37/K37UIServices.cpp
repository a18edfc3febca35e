#include "devices/k37/K37UIServices.h"

#include "core/DeviceTypeTable.h"

// One slot for the family, the one the family-neutral code reads too.
IK37UIServices* pcSetK37UIServices(IK37UIServices* pcServices)
{
    return dynamic_cast<IK37UIServices*>(pcSetDeviceUIServices(DEVICE_FAMILY_K37, pcServices));
}

IK37UIServices* pcGetK37UIServices()
{
    return dynamic_cast<IK37UIServices*>(pcGetDeviceUIServices(DEVICE_FAMILY_K37));
}
