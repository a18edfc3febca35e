/*
 * Hooks the TQN29 unit into the emulator by registering, under family number 6, its handler
 * factory and a status line for the console.
 */
#include "families/tqn29/TQN29EmulatorFamily.h"

#include "EmulatedDevice.h"
#include "EmulatorFamilyProgram.h"
#include "FamilyHandlerRegistry.h"
#include "families/tqn29/TQN29DeviceState.h"
#include "families/tqn29/TQN29FamilyHandler.h"

#include <string>

void vRegisterTQN29EmulatorFamily()
{
    CFamilyHandlerRegistry::vRegister(6, [] { return std::make_shared<CTQN29FamilyHandler>(); });

    CEmulatorFamilyProgram p;
    p.m_fnStatus = [](const CEmulatedDevice& d)
    {
        // A null state adds no section count, but the unit itself is still described.
        const CTQN29DeviceState* s = CTQN29FamilyHandler::pcGetState(d);
        return CTQN29FamilyHandler::strDescribeUnit(
            d, "TQN29", CTQN29FamilyHandler::INFO_ACTIVE_PRESET,
            s ? std::to_string(s->m_ulSectionsReceived) + " sections taken" : std::string());
    };
    CFamilyHandlerRegistry::vRegisterProgram(6, std::move(p));
}
