/*
 * Ties the K37 emulation to the emulator and its devsim program. The registration function enters
 * a handler factory under family 1, then a program description that carries the option, the
 * console commands and the status text. Both commands walk the device list and change a unit
 * inside emu.vModifyDevice; a recall then sends the frames that step handed back. Reply faults
 * reach a unit through a handler built for the option or through the fault command, and both ways
 * use the same parser.
 */
#include "families/k37/K37EmulatorFamily.h"

#include "DeviceEmulator.h"
#include "EmulatedDevice.h"
#include "EmulatorFamilyProgram.h"
#include "FamilyHandlerRegistry.h"
#include "ReplyFaults.h"
#include "families/k37/K37DeviceState.h"
#include "families/k37/K37FamilyHandler.h"

#include <cstdlib>
#include <istream>
#include <string>
#include <vector>

namespace
{

// "recall <n|all> <1-30>": a recall made on the unit's front panel, reported to the program.
void vK37ConsoleRecall(CDeviceEmulator& emu, uint32_t dev, std::istream& in,
                       const CEmulatorFamilyProgram::PrintFn& vPrint)
{
    std::string preset;
    in >> preset;
    // strtol stops at the first character it cannot use, so *end exposes trailing text: 12x leaves
    // end at the x and is refused. A number too large for long saturates far above 30 and fails
    // the range test, so the later cast of n - 1 always fits.
    char* end = nullptr;
    const long n = std::strtol(preset.c_str(), &end, 10);
    if (preset.empty() || *end != '\0' || n < 1 || n > 30)
    {
        vPrint("recall needs a preset number 1-30");
        return;
    }
    for (uint32_t i = 0; i < emu.ulGetDeviceCount(); ++i)
    {
        if (dev != CDeviceEmulator::ALL_DEVICES && dev != i)
            continue;
        std::vector<CEmulatorFrame> frames;
        std::string why;
        emu.vModifyDevice(
            i, [&](CEmulatedDevice& d)
            { frames = CK37FamilyHandler::vecFrontPanelRecall(d, static_cast<int32_t>(n - 1), why); });
        // No frames means the recall failed and why holds the reason. When bSendFrames returns
        // false the unit has still recalled the preset; only the message about it was not
        // delivered.
        if (frames.empty())
            vPrint("device " + std::to_string(i + 1) + ": no recall: " + why);
        else
            vPrint("device " + std::to_string(i + 1) + ": preset " + preset + " recalled on the front panel" +
                   (emu.bSendFrames(i, frames, false) ? "" : ", but no program to tell yet"));
    }
}

// "fault <n|all> <kind>[:<method>[:<count>]]": the replies the K37 units spoil from now on.
void vK37ConsoleFault(CDeviceEmulator& emu, uint32_t dev, std::istream& in,
                      const CEmulatorFamilyProgram::PrintFn& vPrint)
{
    std::string text, why;
    in >> text;
    // Parsed once before the loop, so a bad text changes no unit.
    CReplyFaults f;
    if (!CReplyFaults::bParse(text, f, why))
    {
        vPrint("fault: " + why);
        return;
    }
    for (uint32_t i = 0; i < emu.ulGetDeviceCount(); ++i)
        if (dev == CDeviceEmulator::ALL_DEVICES || dev == i)
        {
            bool bK37 = false;
            emu.vModifyDevice(i,
                              [&](CEmulatedDevice& d)
                              {
                                  // Only a unit with K37 state takes the fault, which replaces the
                                  // one it had. bK37 carries the outcome out of the callback for
                                  // the message.
                                  bK37 = CK37FamilyHandler::pcGetState(d) != nullptr;
                                  if (bK37)
                                      d.m_cReplyFaults = f;
                              });
            vPrint("device " + std::to_string(i + 1) +
                   (bK37 ? ": reply fault " + text : std::string(": not a K37 unit")));
        }
}

std::string strK37Status(const CEmulatedDevice& d)
{
    // A unit of another family has no K37 state and yields an empty string.
    const CK37DeviceState* s = CK37FamilyHandler::pcGetState(d);
    if (!s)
        return {};
    return "  K37: parameter frames " + std::to_string(s->m_ulParameterFrames) + ", sections in " +
           std::to_string(s->m_ulSectionsReceived) + " out " + std::to_string(s->m_ulSectionsSent) +
           ", read-backs " + std::to_string(s->m_ulReadBacksSent) + ", preset flags " +
           std::to_string(CK37FamilyHandler::ucGetInfoByte(d, CK37FamilyHandler::INFO_PRESET_FLAGS)) +
           ", not taken " + std::to_string(s->m_ulRefused) +
           (s->m_ulRefused ? " (last: " + s->m_strLastRefusal + ")" : std::string()) +
           (d.m_cReplyFaults.bIsActive()
                ? std::string(", reply fault ") + CReplyFaults::pszKindName(d.m_cReplyFaults.m_eKind)
                : std::string());
}

} // namespace

void vRegisterK37EmulatorFamily()
{
    CFamilyHandlerRegistry::vRegister(1, [] { return std::make_shared<CK37FamilyHandler>(); });

    CEmulatorFamilyProgram p;
    p.m_vecOptions.push_back(
        {"--reply-fault",
         "  --reply-fault <f>       K37 units: malformed replies, <kind>[:<method>[:<count>]] with kind\n"
         "                          short, size, version, range, channel or ack (e.g. ack:119:1)\n",
         "--reply-fault is for K37 units only",
         [](const std::string& strValue, std::string& strWhy)
         {
             // The parsed faults are dropped here; this callback only tells whether the text is
             // valid and, if not, why.
             CReplyFaults f;
             return CReplyFaults::bParse(strValue, f, strWhy);
         },
         [](const std::string& strValue) -> std::shared_ptr<CFamilyHandler>
         {
             // Parses the same text again, because the two callbacks share nothing but the string.
             // The result is not tested, so the text must have passed the check above.
             CReplyFaults f;
             std::string strWhy;
             CReplyFaults::bParse(strValue, f, strWhy);
             return std::make_shared<CK37FamilyHandler>(f);
         }});
    p.m_vecCommands.push_back({"recall", vK37ConsoleRecall});
    p.m_vecCommands.push_back({"fault", vK37ConsoleFault});
    p.m_strCommandsUsage =
        "for K37 units also recall <n|all> <preset 1-30> (the front panel), fault <n|all> <f>.\n";
    p.m_strCommandsHelp = "K37: recall <n|all> <1-30>, fault <n|all> <kind>[:<method>[:<count>]]";
    p.m_fnStatus = strK37Status;
    // p is moved from here, so every field has to be filled in before this call.
    CFamilyHandlerRegistry::vRegisterProgram(1, std::move(p));
}
