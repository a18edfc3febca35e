#include "devices/remotes/HB6UIServices.h"

#include "core/DeviceTypeTable.h"

// One slot for the family, the one the family-neutral code reads too.
IHB6UIServices* pcSetHB6UIServices(IHB6UIServices* pcServices)
{
    return dynamic_cast<IHB6UIServices*>(pcSetDeviceUIServices(DEVICE_FAMILY_HB6, pcServices));
}

IHB6UIServices* pcGetHB6UIServices()
{
    return dynamic_cast<IHB6UIServices*>(pcGetDeviceUIServices(DEVICE_FAMILY_HB6));
}
