/*
 * Puts the touch remote into the core's family registry with a creator, a copy buffer and a
 * prepare step that calls the parameter table's accessor, discarding the result.
 */
#include "devices/remotes/HB6Family.h"

#include "core/Core.h"
#include "core/DeviceFamilyRegistry.h"
#include "devices/remotes/HB6Device.h"
#include "devices/remotes/HB6ParameterTable.h"

void vRegisterHB6Family()
{
    DeviceFamilyTraits cTraits;
    cTraits.fnCreate = &pcCreateHB6Device;
    cTraits.pmCopyBuffer = &CCore::m_cHB6ItemCopy;
    cTraits.fnPrepare = [] { (void)CHB6ParameterTable::cGet(); };
    CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_HB6, cTraits);
}
