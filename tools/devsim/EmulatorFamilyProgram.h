#pragma once
// What a family adds to the devsim program besides its handler: start-up options (EmulatorOptions.cpp),
// console commands and a line of its own in the "status" answer (main.cpp). A family registers it
// with its handler (CFamilyHandlerRegistry::vRegisterProgram, from its vRegister...EmulatorFamily), so
// that the program's own files name no family.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class CDeviceEmulator;
class CEmulatedDevice;
class CFamilyHandler;

class CEmulatorFamilyProgram
{
public:
    using PrintFn = std::function<void(const std::string&)>;

    // A start-up option with a value, for units of the family only.
    struct Option
    {
        std::string strName;  // "--reply-fault"
        std::string strUsage; // its lines of the usage text, each ending in a newline
        // The error when the model is of another family.
        std::string strOtherFamily;
        // Checks the value; false when it is refused, with the reason in strWhy (may stay empty).
        std::function<bool(const std::string& strValue, std::string& strWhy)> fnCheck;
        // The family's handler for a checked value; the last option given decides.
        std::function<std::shared_ptr<CFamilyHandler>(const std::string& strValue)> fnMakeHandler;
    };

    // A console command "<name> <n|all> ...": run once the device argument has been read (a 0-based
    // device or CDeviceEmulator::ALL_DEVICES), with the rest of the line.
    struct Command
    {
        std::string strName;
        std::function<void(CDeviceEmulator& cEmulator, uint32_t ulDevice, std::istream& cRest,
                           const PrintFn& fnPrint)>
            fnRun;
    };

    uint32_t m_ulFamily = 0; // set by the registry
    std::vector<Option> m_vecOptions;
    std::vector<Command> m_vecCommands;
    std::string m_strCommandsUsage; // the usage text's lines on the commands, each ending in a newline
    std::string m_strCommandsHelp;  // the console's help on them, one line without a newline
    // The status line of a device of the family (printed after its generic one); empty for none.
    std::function<std::string(const CEmulatedDevice& d)> m_fnStatus;
};
