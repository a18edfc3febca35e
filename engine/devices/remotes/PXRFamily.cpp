/*
 * Registers the PXR family with its create function, its copy buffer and a prepare hook that makes
 * cGet build the parameter table.
 */
#include "devices/remotes/PXRFamily.h"

#include "core/Core.h"
#include "core/DeviceFamilyRegistry.h"
#include "devices/remotes/PXRDevice.h"
#include "devices/remotes/PXRParameterTable.h"

void vRegisterPXRFamily()
{
    DeviceFamilyTraits cTraits;
    cTraits.fnCreate = &pcCreatePXRDevice;
    cTraits.pmCopyBuffer = &CCore::m_cPXRItemCopy;
    cTraits.fnPrepare = [] { (void)CPXRParameterTable::cGet(); };
    CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_PXR, cTraits);
}
