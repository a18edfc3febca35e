// The RZ6's settings-replaced contract (engine/devices/families/SettingsReplacedContract.h): a preset
// recalled, the current settings reset, a settings file and an output-channel file loaded and Paste Device
// leave nothing to undo.

#include "engine/devices/families/SettingsReplacedContract.h"

#include "devices/rz6/RZ6Device.h"

#include <string>
#include <vector>

using family_contract::SSettingsReplacedCase;

namespace
{

class CRZ6SettingsReplacedContract : public family_contract::CSettingsReplacedFixture<CRZ6Device, 301>
{
protected:
    std::vector<SSettingsReplacedCase> vecSettingsReplacedCases()
    {
        return {
            cCase(
                "a preset recalled", [](Device& d) { d.m_abPresetUsed[1] = 1; },
                [](Device& d) { d.vRecallPreset(1); }),
            cCase(
                "the current settings reset", [](Device&) {}, [](Device& d) { d.vResetCurrentSettings(); }),
            cFileCase(
                "a settings file loaded", [](Device& d, const std::wstring& p) { d.bSavePresetFile(p); },
                [](Device& d, const std::wstring& p) { d.bLoadPresetFile(p); }),
            // An output's PEQ bands and crossovers, without the DEQ, GEQ and compressors of the inputs
            // (RZ6PanelRefreshTest).
            cSomeGraphs(cFileCase(
                "an output-channel file loaded",
                [](Device& d, const std::wstring& p) { d.bSaveOutputChannelFile(RZ6_NUM_INPUTS, p); },
                [](Device& d, const std::wstring& p) { d.bLoadOutputChannelFile(RZ6_NUM_INPUTS, p); })),
            cMenuPasteCase(5, 8),
        };
    }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ6, FamilySettingsReplaced, CRZ6SettingsReplacedContract);
