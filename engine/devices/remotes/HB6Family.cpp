#include "devices/remotes/HB6Family.h"

#include "core/Core.h"
#include "core/DeviceFamilyRegistry.h"
#include "devices/remotes/HB6Device.h"

void vRegisterHB6Family()
{
    DeviceFamilyTraits cTraits;
    cTraits.fnCreate = &pcCreateHB6Device;
    cTraits.pmCopyBuffer = &CCore::m_cHB6ItemCopy;
    CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_HB6, cTraits);
}
