// The RZ7's settings-replaced contract (engine/devices/families/SettingsReplacedContract.h): a preset
// recalled, the current settings reset, a settings file and an output-channel file loaded and Paste Device
// leave nothing to undo.

#include "engine/devices/families/SettingsReplacedContract.h"

#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7DevicePresets.h"

#include <cstdint>
#include <string>
#include <vector>

using family_contract::SSettingsReplacedCase;

namespace
{

// Each case pairs a preparation with the one action under test, so that the fixture can tell the
// action's effect from that of the setup. Both lambdas get the device as the base type Device.
class CRZ7SettingsReplacedContract : public family_contract::CSettingsReplacedFixture<CRZ7Device, 501>
{
protected:
    std::vector<SSettingsReplacedCase> vecSettingsReplacedCases()
    {
        // The recall cases first flag their slot as used. The file cases save from the device and
        // then load the same path, so the file read is one the RZ7 wrote itself.
        return {
            cCase(
                "a preset recalled", [](Device& d) { d.m_abPresetUsed[1] = 1; },
                [](Device& d) { d.vRecallPreset(1); }),
            cCase(
                "a preset recalled on the unit", [](Device& d) { d.m_abPresetUsed[2] = 1; },
                [](Device& d)
                {
                    // One little-endian 32-bit word, 2: the same number as the slot flagged in the
                    // preparation.
                    const uint8_t aucPreset[4] = {2, 0, 0, 0};
                    d.vHandleDeviceMessage(RZ7_METHOD_RECALL_PRESET, sizeof aucPreset, aucPreset);
                }),
            cCase(
                "the current settings reset", [](Device&) {}, [](Device& d) { d.vResetCurrentSettings(); }),
            cFileCase(
                "a settings file loaded", [](Device& d, const std::wstring& p) { d.vSavePresetFile(p); },
                [](Device& d, const std::wstring& p) { d.vLoadPresetFile(p); }),
            cFileCase(
                "an output-channel file loaded",
                [](Device& d, const std::wstring& p) { d.vSaveOutputChannelFile(RZ7_NUM_INPUTS, p); },
                [](Device& d, const std::wstring& p) { d.vLoadOutputChannelFile(RZ7_NUM_INPUTS, p); }),
            cMenuPasteCase(5, 8),
        };
    }
};

} // namespace

// Runs the shared typed suite with this class as its fixture type. The RZ7 prefix must stay unique
// among the instantiations of that suite.
INSTANTIATE_TYPED_TEST_SUITE_P(RZ7, FamilySettingsReplaced, CRZ7SettingsReplacedContract);
