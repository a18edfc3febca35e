/*
 * Gives the registry J9's creation function, its copy buffer in the core and a preparation step
 * that calls for the parameter table.
 */
#include "devices/j9/J9Family.h"

#include "core/Core.h"
#include "core/DeviceFamilyRegistry.h"
#include "devices/j9/J9Device.h"

void vRegisterJ9Family()
{
    DeviceFamilyTraits cTraits;
    cTraits.fnCreate = &pcCreateJ9Device;
    cTraits.pmCopyBuffer = &CCore::m_cJ9Copy;
    cTraits.fnPrepare = [] { (void)CJ9Device::cParameterTable(); };
    CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_J9, cTraits);
}
