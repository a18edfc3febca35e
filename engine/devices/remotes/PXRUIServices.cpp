#include "devices/remotes/PXRUIServices.h"

#include "core/DeviceTypeTable.h"

// One slot for the family, the one the family-neutral code reads too.
IPXRUIServices* pcSetPXRUIServices(IPXRUIServices* pcServices)
{
    return dynamic_cast<IPXRUIServices*>(pcSetDeviceUIServices(DEVICE_FAMILY_PXR, pcServices));
}

IPXRUIServices* pcGetPXRUIServices()
{
    return dynamic_cast<IPXRUIServices*>(pcGetDeviceUIServices(DEVICE_FAMILY_PXR));
}
