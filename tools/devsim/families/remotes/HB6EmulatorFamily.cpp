/*
 * Registers a factory under family 7 that makes a new handler per call.
 */
#include "families/remotes/HB6EmulatorFamily.h"

#include "FamilyHandlerRegistry.h"
#include "families/remotes/HB6FamilyHandler.h"

void vRegisterHB6EmulatorFamily()
{
    CFamilyHandlerRegistry::vRegister(7, [] { return std::make_shared<CHB6FamilyHandler>(); });
}
