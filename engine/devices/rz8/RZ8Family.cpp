#include "devices/rz8/RZ8Family.h"

#include "core/ModuleLibraryScan.h"
#include "devices/rz8/RZ8ModuleData.h"

void vRegisterRZ8Family()
{
    vSetModuleChannelReader(&cCheckRZ8ModuleChannels);
}

void vUnregisterRZ8Family()
{
    vSetModuleChannelReader(ModuleChannelReader());
}
