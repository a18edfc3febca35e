// The RZ8's settings-replaced contract (engine/devices/families/SettingsReplacedContract.h): a preset
// recalled, here and at the unit, the current settings reset and a settings file loaded (the
// panel's commands, which end the history whatever the outcome), and Paste Device leave nothing to
// undo and ask for the panel's curves. The RZ8 keeps no snapshot of its settings, and an input or
// module joining a link takes the link's values one by one through the core: no other device's
// settings reach it through vCopySettingsFromDevice.

#include "engine/devices/families/SettingsReplacedContract.h"

#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Panel.h"
#include "devices/rz8/RZ8PresetInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using family_contract::SSettingsReplacedCase;

namespace
{

// A device with the family's panel, so that its own panel steps run (the family base reaches the
// contract's counting panel).
class CRZ8PanelledDevice : public CRZ8Device
{
public:
    CRZ8PanelledDevice(CCore* pCore, int32_t lModel, int32_t lId, const CXPString& strName)
        : CRZ8Device(pCore, lModel, lId, strName)
    {
        m_pControlPanel = std::make_unique<family_contract::CInertPanel<IRZ8Panel>>();
    }
};

class CRZ8SettingsReplacedContract : public family_contract::CSettingsReplacedFixture<CRZ8PanelledDevice, 600>
{
protected:
    static constexpr bool bCopiesSettingsFromDevice = false;

    static void vUsePreset(Device& d, uint32_t ulPreset)
    {
        d.m_ucPresetInUse[ulPreset] = 1;
        d.m_sPresetInfo[ulPreset].ulRecallFlags = RZ8_PRESET_INPUT_PROCESSING;
    }
    // A device command of the panel (the reset's question answered OK).
    static void vRunCommand(Device& d, int32_t lMethod)
    {
        CParamValue c(ParamRef{d.m_ulDeviceId, -1, 0, lMethod, 0, 0});
        c.ulValueType = PVT_ONOFF;
        c.ulValue = 1;
        d.ulExecuteCommand(c, CExecuteFlags{.bSend = true});
    }

    std::vector<SSettingsReplacedCase> vecSettingsReplacedCases()
    {
        // The open dialog offers the family's own file type only.
        const std::wstring strPath = wstrFromUTF8((m_cPlatform.cGetRoot() / "settings.RZ8pre").string());
        return {
            cCase(
                "a preset recalled", [](Device& d) { vUsePreset(d, 1); },
                [](Device& d) { d.vRecallPreset(1); }),
            cCase(
                "a preset recalled at the unit", [](Device& d) { vUsePreset(d, 2); },
                [](Device& d)
                {
                    const uint8_t aucPreset[4] = {2, 0, 0, 0};
                    d.vHandleDeviceMessage(RZ8_REPLY_RECALL_PRESET, sizeof aucPreset, aucPreset);
                }),
            cCase(
                "the current settings reset", [](Device&) {}, [](Device& d) { vRunCommand(d, 27); }),
            cCase(
                "a settings file loaded", [strPath](Device& d) { d.bSavePresetFile(strPath); },
                [this, strPath](Device& d)
                {
                    m_cPlatform.vQueueFileToOpen(strPath);
                    vRunCommand(d, 25);
                }),
            cMenuPasteCase(5, 8),
        };
    }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ8, FamilySettingsReplaced, CRZ8SettingsReplacedContract);
