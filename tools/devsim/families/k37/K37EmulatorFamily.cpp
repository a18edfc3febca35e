#include "families/k37/K37EmulatorFamily.h"

#include "FamilyHandlerRegistry.h"
#include "families/k37/K37FamilyHandler.h"

void vRegisterK37EmulatorFamily()
{
    CFamilyHandlerRegistry::vRegister(1, [] { return std::make_shared<CK37FamilyHandler>(); });
}
