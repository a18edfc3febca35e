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
        const CRZ7DeviceState* s = CRZ7FamilyHandler::pcGetState(d);
        if (!s)
            return {};
        uint32_t ulUsed = 0;
        for (uint8_t u : s->m_cPresets.m_vecUsed)
            ulUsed += u != 0;
        return "  RZ7: " + std::to_string(ulUsed) + " presets in use, active " +
               std::to_string(d.ucGetInfoByte(CRZ7FamilyHandler::INFO_ACTIVE_PRESET) & 0x7F) + ", " +
               std::to_string(s->m_ulParameterFrames) + " parameter frames, " +
               std::to_string(s->m_ulBlocksReceived) + " blocks taken, " + std::to_string(s->m_ulRefused) +
               " refused";
    };
    CFamilyHandlerRegistry::vRegisterProgram(5, std::move(p));
}
