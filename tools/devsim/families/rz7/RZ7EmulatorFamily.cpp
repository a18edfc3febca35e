/*
 * Makes family number 5 known to the registry in two steps: a factory that returns a new handler
 * on every call, and a program entry whose callback describes one unit as text.
 */
#include "families/rz7/RZ7EmulatorFamily.h"

#include "EmulatedDevice.h"
#include "EmulatorFamilyProgram.h"
#include "FamilyHandlerRegistry.h"
#include "families/rz7/RZ7DeviceState.h"
#include "families/rz7/RZ7FamilyHandler.h"

#include <string>

void vRegisterRZ7EmulatorFamily()
{
    CFamilyHandlerRegistry::vRegister(5, [] { return std::make_shared<CRZ7FamilyHandler>(); });

    CEmulatorFamilyProgram p;
    p.m_fnStatus = [](const CEmulatedDevice& d) -> std::string
    {
        // A null state gives an empty status text.
        const CRZ7DeviceState* s = CRZ7FamilyHandler::pcGetState(d);
        return s ? CRZ7FamilyHandler::strDescribeUnit(d, "RZ7", CRZ7FamilyHandler::INFO_ACTIVE_PRESET,
                                                      std::to_string(s->m_ulBlocksReceived) + " blocks taken")
                 : std::string();
    };
    CFamilyHandlerRegistry::vRegisterProgram(5, std::move(p));
}
