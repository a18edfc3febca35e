/*
 * Hooks the RZ8 device creator, the file-opened callback and the module reader into the core, and
 * takes them out again.
 */
#include "devices/rz8/RZ8Family.h"

#include "core/DeviceFamilyRegistry.h"
#include "core/ModuleLibraryScan.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8ModuleData.h"

void vRegisterRZ8Family()
{
    vSetModuleChannelReader(&cCheckRZ8ModuleChannels);
    // Starts from the family's present traits, so fields not set here keep their values.
    DeviceFamilyTraits cTraits = CDeviceFamilyRegistry::cGetTraits(DEVICE_FAMILY_RZ8);
    cTraits.fnCreate = &pcCreateRZ8Device;
    cTraits.fnSystemFileOpened = [](CDevice& cDevice)
    {
        if (auto* pcDevice = dynamic_cast<CRZ8Device*>(&cDevice))
            pcDevice->vSystemFileOpened();
    };
    CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_RZ8, cTraits);
}

void vUnregisterRZ8Family()
{
    // An empty reader replaces the RZ8 one.
    vSetModuleChannelReader(ModuleChannelReader());
    vUnregisterDeviceFamily(DEVICE_FAMILY_RZ8);
}
