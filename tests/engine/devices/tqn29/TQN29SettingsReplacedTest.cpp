// The TQN29's settings-replaced contract (engine/devices/families/SettingsReplacedContract.h): a preset
// recalled, the current settings reset, a settings file and an output-channel file loaded and Paste Device
// leave nothing to undo.

#include "engine/devices/families/SettingsReplacedContract.h"

#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29DevicePresets.h"

#include <cstdint>
#include <string>
#include <vector>

using family_contract::SSettingsReplacedCase;

namespace
{

// Gives the shared typed tests what is particular to this device: its class, model number 502 and
// the list of actions to try.
class CTQN29SettingsReplacedContract : public family_contract::CSettingsReplacedFixture<CTQN29Device, 502>
{
protected:
    std::vector<SSettingsReplacedCase> vecSettingsReplacedCases()
    {
        // In each case the first lambda prepares the device and the last one replaces its
        // settings. The recall case marks its slot used first, because vRecallPreset changes
        // nothing for an unused slot and the case would then prove nothing. The file cases write
        // their file with the device's own save, so the load has a matching one to read.
        return {
            cCase(
                "a preset recalled", [](Device& d) { d.m_abPresetUsed[1] = 1; },
                [](Device& d) { d.vRecallPreset(1); }),
            cCase(
                "a preset recalled on the unit", [](Device& d) { d.m_abPresetUsed[2] = 1; },
                [](Device& d)
                {
                    // The slot index as a little-endian 32-bit word: 2, the slot marked used
                    // above.
                    const uint8_t aucPreset[4] = {2, 0, 0, 0};
                    d.vHandleDeviceMessage(TQN29_METHOD_RECALL_PRESET, sizeof aucPreset, aucPreset);
                }),
            cCase(
                "the current settings reset", [](Device&) {}, [](Device& d) { d.vResetCurrentSettings(); }),
            cFileCase(
                "a settings file loaded", [](Device& d, const std::wstring& p) { d.bSavePresetFile(p); },
                [](Device& d, const std::wstring& p) { d.bLoadPresetFile(p); }),
            cFileCase(
                "an output-channel file loaded",
                [](Device& d, const std::wstring& p) { d.bSaveOutputChannelFile(0, p); },
                [](Device& d, const std::wstring& p) { d.bLoadOutputChannelFile(0, p); }),
            cMenuPasteCase(4, 6),
        };
    }
};

} // namespace

// The tests come from the contract header, so a new case needs only an entry in the list above.
INSTANTIATE_TYPED_TEST_SUITE_P(TQN29, FamilySettingsReplaced, CTQN29SettingsReplacedContract);
