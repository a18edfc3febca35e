#include "families/rz8/RZ8EmulatorFamily.h"

#include "FamilyHandlerRegistry.h"
#include "families/rz8/RZ8FamilyHandler.h"

void vRegisterRZ8EmulatorFamily()
{
    CFamilyHandlerRegistry::vRegister(8, [] { return std::make_shared<CRZ8FamilyHandler>(); });
}
