#include "families/rz6/RZ6EmulatorFamily.h"

#include "EmulatedDevice.h"
#include "EmulatorFamilyProgram.h"
#include "FamilyHandlerRegistry.h"
#include "families/rz6/RZ6DeviceState.h"
#include "families/rz6/RZ6FamilyHandler.h"

#include <string>

void vRegisterRZ6EmulatorFamily()
{
    CFamilyHandlerRegistry::vRegister(2, [] { return std::make_shared<CRZ6FamilyHandler>(); });

    CEmulatorFamilyProgram p;
    p.m_fnStatus = [](const CEmulatedDevice& d) -> std::string
    {
        const CRZ6DeviceState* s = CRZ6FamilyHandler::pcGetState(d);
        if (!s)
            return {};
        uint32_t ulUsed = 0;
        for (uint8_t u : s->m_cPresets.m_vecUsed)
            ulUsed += u != 0;
        return "  RZ6: " + std::to_string(ulUsed) + " presets in use, active " +
               std::to_string(d.ucGetInfoByte(CRZ6FamilyHandler::INFO_ACTIVE_PRESET) & 0x7F) + ", " +
               std::to_string(s->m_ulParameterFrames) + " parameter frames, " +
               std::to_string(s->m_ulRefused) + " refused";
    };
    CFamilyHandlerRegistry::vRegisterProgram(2, std::move(p));
}
