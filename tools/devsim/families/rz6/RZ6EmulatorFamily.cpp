/*
 * Registers under family number 2 a factory that makes a new handler on each call, and a program
 * whose status text comes from that handler class's static describe function.
 */
#include "families/rz6/RZ6EmulatorFamily.h"

#include "EmulatedDevice.h"
#include "EmulatorFamilyProgram.h"
#include "FamilyHandlerRegistry.h"
#include "families/rz6/RZ6FamilyHandler.h"

#include <string>

void vRegisterRZ6EmulatorFamily()
{
    CFamilyHandlerRegistry::vRegister(2, [] { return std::make_shared<CRZ6FamilyHandler>(); });

    CEmulatorFamilyProgram p;
    p.m_fnStatus = [](const CEmulatedDevice& d)
    { return CRZ6FamilyHandler::strDescribeUnit(d, "RZ6", CRZ6FamilyHandler::INFO_ACTIVE_PRESET); };
    CFamilyHandlerRegistry::vRegisterProgram(2, std::move(p));
}
