// The K37's settings-replaced contract (engine/devices/families/SettingsReplacedContract.h): recalls,
// here and on the unit's front panel, the reset, the file loads and Paste Device leave nothing to undo.

#include "K37TestSupport.h"

#include "engine/devices/families/SettingsReplacedContract.h"

#include <string>
#include <vector>

using namespace k37test;
using family_contract::SSettingsReplacedCase;

namespace
{

// Gives the shared typed tests a K37 of model 201 and the list of actions that replace its
// settings.
class CK37SettingsReplacedContract : public family_contract::CSettingsReplacedFixture<CK37Device, 201>
{
protected:
    std::vector<SSettingsReplacedCase> vecSettingsReplacedCases()
    {
        // Each case pairs a preparation with the action under test. The recalls first mark their
        // preset as used, and the file cases save to the path that they then load.
        return {
            cCase(
                "a preset recalled", [](Device& d) { d.m_ucPresetUsed[0] = 1; },
                [](Device& d) { d.vRecallPreset(0); }),
            cCase(
                "a preset recalled on the unit", [](Device& d) { d.m_ucPresetUsed[2] = 1; },
                [](Device& d)
                {
                    // A little-endian word counted from zero, so it names index 2, the preset
                    // marked above.
                    const uint8_t aucPreset[4] = {2, 0, 0, 0};
                    d.vHandleDeviceMessage(K37_RECALL_PRESET, sizeof aucPreset, aucPreset);
                }),
            cCase(
                "the current settings reset", [](Device&) {}, [](Device& d) { d.vResetCurrentSettings(); }),
            cFileCase(
                "a settings file loaded", [](Device& d, const std::wstring& p) { d.vSavePresetFile(p); },
                [](Device& d, const std::wstring& p) { d.vLoadPresetFile(p); }),
            cFileCase(
                "an output-channel file loaded",
                [](Device& d, const std::wstring& p) { d.vSaveOutputChannelFile(K37_NUM_INPUTS, p); },
                [](Device& d, const std::wstring& p) { d.vLoadOutputChannelFile(K37_NUM_INPUTS, p); }),
            cMenuPasteCase(5, 8),
        };
    }

    // Held as a member so that it lives as long as the fixture, through both steps of a case.
    CFakeK37UIServices m_cUI;
};

} // namespace

// Binds the shared suite to this fixture; without it none of the cases above would run.
INSTANTIATE_TYPED_TEST_SUITE_P(K37, FamilySettingsReplaced, CK37SettingsReplacedContract);
