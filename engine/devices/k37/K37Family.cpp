#include "devices/k37/K37Family.h"

#include "core/DeviceFamilyRegistry.h"
#include "devices/k37/K37Device.h"

void vRegisterK37Family()
{
    vRegisterDeviceFamily(DEVICE_FAMILY_K37, &pcCreateK37Device);
}
