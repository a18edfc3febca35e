// The J9's settings-replaced contract (engine/devices/families/SettingsReplacedContract.h): a preset
// recalled, a settings file and an output-channel file loaded and Paste Device leave nothing to undo.

#include "engine/devices/families/SettingsReplacedContract.h"

#include "devices/j9/J9Device.h"

#include <string>
#include <vector>

using family_contract::SSettingsReplacedCase;

namespace
{

// Supplies a shared typed suite with the cases for one J9 model. Each file case pairs a save with
// a load of the same path, so the file loaded is one the device wrote itself. The output-channel
// case passes the number of inputs as its channel: inputs are numbered first, so with two inputs
// channel 2 is the first output.
class CJ9SettingsReplacedContract : public family_contract::CSettingsReplacedFixture<CJ9Device, 226>
{
protected:
    std::vector<SSettingsReplacedCase> vecSettingsReplacedCases()
    {
        return {
            cCase(
                "a preset recalled",
                [](Device& d)
                {
                    // The recall takes no index and works from the device's own selection, so the
                    // slot is marked used and selected beforehand.
                    d.m_ucPresetUsed[1] = 1;
                    d.m_nSelectedPreset = 1;
                },
                [](Device& d) { d.vRecallSelectedPreset(); }),
            cFileCase(
                "a settings file loaded", [](Device& d, const std::wstring& p) { d.bSavePresetFile(p); },
                [](Device& d, const std::wstring& p) { d.bLoadPresetFile(p); }),
            cFileCase(
                "an output-channel file loaded",
                [](Device& d, const std::wstring& p) { d.bSaveOutputChannelFile(d.ulGetNumInputs(), p); },
                [](Device& d, const std::wstring& p) { d.bLoadOutputChannelFile(d.ulGetNumInputs(), p); }),
            cMenuPasteCase(5, 8),
        };
    }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(J9, FamilySettingsReplaced, CJ9SettingsReplacedContract);
