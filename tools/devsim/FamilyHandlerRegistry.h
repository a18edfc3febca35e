#pragma once
// The handler each device family uses in the emulator. A family with more than the generic device
// lives in its own folder (families/<family>/) and registers a factory for its family number with one
// call, listed once in families/EmulatorFamilies.cpp. Registration is explicit, not done by static
// initialisers, because the emulator is a static library and would drop such objects.

#include <cstdint>
#include <functional>
#include <memory>

class CFamilyHandler;

using FamilyHandlerFactory = std::function<std::shared_ptr<CFamilyHandler>()>;

class CFamilyHandlerRegistry
{
public:
    // Never null: families without their own handler get the generic one. The families listed in
    // families/EmulatorFamilies.cpp are registered on the first call.
    static std::shared_ptr<CFamilyHandler> pcCreate(uint32_t ulFamily);
    // Installs the factory of a family (an empty one removes it); any thread.
    static void vRegister(uint32_t ulFamily, FamilyHandlerFactory fnFactory);
};

// Registers every family the emulator knows (families/EmulatorFamilies.cpp); more calls do nothing.
void vRegisterEmulatorFamilies();
