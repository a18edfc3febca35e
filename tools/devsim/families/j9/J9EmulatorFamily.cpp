/*
 * Adds the J9 family to the emulator's registry: a factory for its frame handler and a program
 * entry whose status function prints the counters in the unit's CJ9DeviceState.
 */
#include "families/j9/J9EmulatorFamily.h"

#include "EmulatedDevice.h"
#include "EmulatorFamilyProgram.h"
#include "FamilyHandlerRegistry.h"
#include "families/j9/J9DeviceState.h"
#include "families/j9/J9FamilyHandler.h"

#include <string>

namespace
{
constexpr uint32_t EMU_FAMILY_J9 = 3;

std::string strJ9Status(const CEmulatedDevice& d)
{
    // A device without J9 state yields an empty text, not a line of zeros.
    const CJ9DeviceState* s = CJ9FamilyHandler::pcGetState(d);
    if (!s)
        return {};
    // The active preset is printed as the raw information byte: 255 means none, and 130 is index 2
    // with the changed bit (128) set.
    return "  J9: parameter frames " + std::to_string(s->m_ulParameterFrames) + ", sections in " +
           std::to_string(s->m_ulSectionsReceived) + " out " + std::to_string(s->m_ulSectionsSent) +
           ", read-backs " + std::to_string(s->m_ulReadBacksSent) + ", active preset " +
           std::to_string(d.ucGetInfoByte(CJ9FamilyHandler::INFO_ACTIVE_PRESET)) + ", not taken " +
           std::to_string(s->m_ulRefused) +
           (s->m_ulRefused ? " (last: " + s->m_strLastRefusal + ")" : std::string());
}
} // namespace

void vRegisterJ9EmulatorFamily()
{
    CFamilyHandlerRegistry::vRegister(EMU_FAMILY_J9, [] { return std::make_shared<CJ9FamilyHandler>(); });
    CEmulatorFamilyProgram p;
    p.m_fnStatus = strJ9Status;
    CFamilyHandlerRegistry::vRegisterProgram(EMU_FAMILY_J9, std::move(p));
}
