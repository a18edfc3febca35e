/*
 * Registers a factory under family 4 that makes a new handler per call.
 */
#include "families/remotes/PXREmulatorFamily.h"

#include "FamilyHandlerRegistry.h"
#include "families/remotes/PXRFamilyHandler.h"

void vRegisterPXREmulatorFamily()
{
    CFamilyHandlerRegistry::vRegister(4, [] { return std::make_shared<CPXRFamilyHandler>(); });
}
