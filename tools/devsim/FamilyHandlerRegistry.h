#pragma once
// The handler each device family uses in the emulator, and what the family adds to the devsim program
// (start-up options, console commands, its status line: EmulatorFamilyProgram.h). A family with more
// than the generic device lives in its own folder (families/<family>/) and registers both for its
// family number with one call, listed once in families/EmulatorFamilies.cpp. Registration is explicit, not
// done by static initialisers, because the emulator is a static library and would drop such objects.

#include "EmulatorFamilyProgram.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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

    // Installs what the family adds to the devsim program (replacing what it had); any thread.
    static void vRegisterProgram(uint32_t ulFamily, CEmulatorFamilyProgram cProgram);
    // Every family's, in the order of the family numbers, each with its m_ulFamily. The families
    // listed in families/EmulatorFamilies.cpp are registered on the first call.
    static std::vector<CEmulatorFamilyProgram> vecGetPrograms();
};

// Registers every family the emulator knows (families/EmulatorFamilies.cpp); more calls do nothing.
void vRegisterEmulatorFamilies();
