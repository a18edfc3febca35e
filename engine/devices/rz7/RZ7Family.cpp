/*
 * Gives the core's registry one traits record for the RZ7: its factory, its copy buffer, its first
 * output channel and a step that builds the parameter table.
 */
#include "devices/rz7/RZ7Family.h"

#include "core/Core.h"
#include "core/DeviceFamilyRegistry.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7ParameterTable.h"

void vRegisterRZ7Family()
{
    DeviceFamilyTraits cTraits;
    cTraits.fnCreate = &pcCreateRZ7Device;
    cTraits.pmCopyBuffer = &CCore::m_cRZ7Copy;
    // Outputs are channels 8-15 on every model, the four-input ones too.
    cTraits.ulFirstOutputChannel = RZ7_NUM_INPUT_SLOTS;
    cTraits.fnPrepare = [] { (void)CRZ7ParameterTable::cGet(); };
    CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_RZ7, cTraits);
}
