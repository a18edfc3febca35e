/*
 * Registers with the core how a TQN29 device is created, which copy buffer it uses and a prepare
 * step that builds its parameter table.
 */
#include "devices/tqn29/TQN29Family.h"

#include "core/Core.h"
#include "core/DeviceFamilyRegistry.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29ParameterTable.h"

void vRegisterTQN29Family()
{
    DeviceFamilyTraits cTraits;
    cTraits.fnCreate = &pcCreateTQN29Device;
    cTraits.pmCopyBuffer = &CCore::m_cTQN29Copy;
    cTraits.fnPrepare = [] { (void)CTQN29ParameterTable::cGet(); };
    CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_TQN29, cTraits);
}
