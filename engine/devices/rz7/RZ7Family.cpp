#include "devices/rz7/RZ7Family.h"

#include "core/Core.h"
#include "core/DeviceFamilyRegistry.h"
#include "devices/rz7/RZ7Device.h"

void vRegisterRZ7Family()
{
    DeviceFamilyTraits cTraits;
    cTraits.fnCreate = &pcCreateRZ7Device;
    cTraits.pmCopyBuffer = &CCore::m_cRZ7Copy;
    CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_RZ7, cTraits);
}
