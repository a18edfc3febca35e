// The RZ6 panel's curves after settings change other than through its own controls: each paste,
// recall, file load, reset, copy, wizard and read from the unit asks the panel to build the curves of
// the graphs whose settings it changed (the channel strips' EQ thumbnails among them), in order,
// before the redraw; the panel would otherwise keep drawing the curves of the settings before.

#include "RZ6TestSupport.h"

#include "../common/ModuleTestBytes.h"
#include "core/DeviceSettingsBlob.h"
#include "devices/k37/K37CopyRecord.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"
#include "support/QuietSidePanelFactory.h"
#include "support/ScratchFileFolder.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using rz6test::CRecordingRZ6Panel;
using RZ6RefreshCalls = std::vector<std::string>;

// Every graph at once, through the family base.
const RZ6RefreshCalls kRZ6RefreshAll{"all curves"};

class RZ6PanelRefresh : public rz6test::CRZ6CoreFixture
{
protected:
    // Another RZ6 in the core whose settings differ from the defaults.
    CRZ6Device& other()
    {
        auto* p = new CRZ6Device(m_pcCore.get(), 301, 42, CXPString("Other"));
        p->m_cCurrentProcObjs.m_cInputPEQ[2].m_lGain = 600;
        m_pcCore->vAddDevice(p, 0, false);
        return *p;
    }
    // Each channel linked with itself alone.
    static std::array<uint8_t, 16> aucSelfLinks()
    {
        std::array<uint8_t, 16> a{};
        for (uint32_t c = 0; c < RZ6_NUM_CHANNELS; ++c)
            a[c] = uint8_t(1u << (c < RZ6_NUM_INPUTS ? c : c - RZ6_NUM_INPUTS));
        return a;
    }

    CHeadlessPlatformServices m_cPlatform;
    CScratchFileFolder m_cFolder{m_cPlatform};
};

bool bLoadModuleBytes(CRZ6Device& d, const std::vector<uint8_t>& data, std::array<int32_t, 6> alSelection)
{
    auto* p = new uint8_t[data.size() + 1]; // the device owns and frees it
    std::memcpy(p, data.data(), data.size());
    return d.bLoadModule(p, uint32_t(data.size()), alSelection.data(), false, false, false);
}

} // namespace

TEST_F(RZ6PanelRefresh, EveryChangeOfSettingsRefreshesTheGraphsItChanged)
{
    using Step = std::function<void(CRZ6Device&)>;
    const Step fnNothing = [](CRZ6Device&) {};
    // A channel menu command on a channel (copies before, pastes after).
    const auto fnMenu = [](uint32_t ulCommand, uint32_t ulChannel)
    { return [=](CRZ6Device& d) { d.vHandleDeviceMenuCommand(ulCommand, ulChannel); }; };
    struct
    {
        const char* pszName;
        Step fnBefore; // not recorded
        Step fnChange;
        RZ6RefreshCalls vecExpected;
    } const aCases[] = {
        // The channel menu's pastes, from the RZ6 buffer: the graphs of the parts each takes.
        {"Paste Input Channel", fnMenu(3, 1), fnMenu(6, 3), kRZ6RefreshAll},
        {"Paste Input Channel EQ Only", fnMenu(3, 1), fnMenu(9, 3), {"PEQ"}},
        {"Paste Input Channel DEQ Only", fnMenu(3, 1), fnMenu(10, 3), {"DEQ"}},
        {"Paste Input Channel GEQ Only", fnMenu(3, 1), fnMenu(12, 3), {"GEQ"}},
        {"Paste Output Channel", fnMenu(4, 9), fnMenu(7, 5), {"PEQ", "DEQ"}},
        {"Paste Output Channel EQ + Xover Only", fnMenu(4, 9), fnMenu(11, 5), {"PEQ"}},
        // A paste with nothing of its kind copied still refreshes, as it still sends its blocks.
        {"Paste Input Channel EQ Only, an output copied", fnMenu(4, 9), fnMenu(9, 3), {"PEQ"}},
        {"Paste Device", fnMenu(5, 0), fnMenu(8, 0), {"all curves", "view 0"}},
        {"Paste Device from a K37",
         [this](CRZ6Device&)
         {
             auto pcRecord = std::make_shared<K37CopyRecord>();
             pcRecord->cSettings.m_cOutputPEQ[2].m_lGain = 250;
             m_pcCore->m_cK37Copy.pcRecord = pcRecord;
             m_pcCore->m_cK37Copy.ulState = K37_COPY_DEVICE;
         },
         fnMenu(8, 0),
         {"all curves", "view 0"}},
        // The matrix has no curves.
        {"Mute Whole Matrix", fnNothing, fnMenu(13, 4), {}},
        // Presets.
        {"Preset recall", [](CRZ6Device& d) { d.m_abPresetUsed[2] = 1; },
         [](CRZ6Device& d) { d.vRecallPreset(2); }, kRZ6RefreshAll},
        {"Preset recalled at the unit (115)", [](CRZ6Device& d) { d.m_abPresetUsed[2] = 1; },
         [](CRZ6Device& d)
         {
             const uint8_t ach[4] = {2, 0, 0, 0};
             d.vHandleDeviceMessage(115, 4, ach);
         },
         kRZ6RefreshAll},
        {"Reset Current Settings to Default", fnNothing, [](CRZ6Device& d) { d.vResetCurrentSettings(); },
         kRZ6RefreshAll},
        {"Force Flat of an output's PEQ",
         fnNothing,
         [](CRZ6Device& d) { d.vResetPEQToDefaults(6, CExecuteFlags{.bSend = true}); },
         {"PEQ"}},
        // Files.
        {"Load Output Channel Settings",
         [this](CRZ6Device& d) { ASSERT_TRUE(d.bSaveOutputChannelFile(6, m_cFolder.strPath("a.rz6opc"))); },
         [this](CRZ6Device& d) { ASSERT_TRUE(d.bLoadOutputChannelFile(5, m_cFolder.strPath("a.rz6opc"))); },
         {"PEQ"}},
        {"Preset file opened",
         [this](CRZ6Device& d) { ASSERT_TRUE(d.bSavePresetFile(m_cFolder.strPath("a.rz6pre"))); },
         [this](CRZ6Device& d) { ASSERT_TRUE(d.bLoadPresetFile(m_cFolder.strPath("a.rz6pre"))); },
         kRZ6RefreshAll},
        // The core's snapshots (undo of a system edit, device copy and replacement).
        {"Settings snapshot applied", fnNothing,
         [](CRZ6Device& d)
         {
             std::unique_ptr<CDeviceSettingsBlob> pcBlob(d.pcGetSettingsBlob());
             ASSERT_TRUE(pcBlob);
             d.vApplySettingsBlob(pcBlob.get());
         },
         kRZ6RefreshAll},
        // Copies from a linked device, the module library and the routing wizard.
        {"Settings copied from a linked device", fnNothing,
         [this](CRZ6Device& d) { d.vCopySettingsFromDevice(&other(), 0); }, kRZ6RefreshAll},
        {"Channel copied from a linked device", fnNothing,
         [this](CRZ6Device& d) { d.vCopyChannelFromDevice(&other(), 2, 1, 0); }, kRZ6RefreshAll},
        {"Module loaded",
         fnNothing,
         [](CRZ6Device& d)
         {
             using namespace modulebytes;
             ASSERT_TRUE(bLoadModuleBytes(
                 d, vecModData(vecModRecord(1, {"W"}), {vecModLimits()}, {vecModOutput(-450, {})}),
                 {2, -1, -1, -1, -1, -1}));
         },
         {"PEQ", "view 0"}},
        {"Routing wizard",
         fnNothing,
         [](CRZ6Device& d)
         {
             const std::array<uint8_t, 16> aucLinks = aucSelfLinks();
             d.vApplyRoutingWizard(1, aucLinks.data(), XoverInfo{}, false, true);
         },
         {"view 0", "all curves"}},
        // Reads from the unit: the channel records of a fetch (going online with Get) come before
        // its preset-used table; those of a read of every channel are counted to their end.
        {"Get: the fetch's preset-used table", [](CRZ6Device& d) { d.vSyncSettings(0); },
         [](CRZ6Device& d)
         {
             std::vector<uint8_t> table(4 + RZ6_NUM_PRESETS, 0);
             table[0] = RZ6_NUM_PRESETS;
             d.vHandleDeviceMessage(118, uint32_t(table.size()), table.data());
         },
         kRZ6RefreshAll},
        {"Every channel read (twelve records, refreshed once at the end)",
         [](CRZ6Device& d) { d.vRequestAllSettings(); },
         [](CRZ6Device& d)
         {
             for (uint32_t c = 0; c < RZ6_NUM_CHANNELS; ++c)
                 d.vIncrementLoadProgress();
         },
         kRZ6RefreshAll},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CRZ6Device& d = dev();
        CRecordingRZ6Panel* pcPanel = CRecordingRZ6Panel::pcInstall(d);
        c.fnBefore(d);
        rz6test::vecDrainQueue(d);
        pcPanel->vecTakeCalls();
        c.fnChange(d);
        EXPECT_EQ(pcPanel->vecTakeCalls(), c.vecExpected);
        rz6test::vecDrainQueue(d);
    }
}

namespace
{
// The side-panel fan-out as the core calls it: the active preset name values handed to the open
// panels. A panel's name text redraws only for a value it is given, never for a bare reference.
class CActiveNameFanOut : public CQuietSidePanelFactory
{
public:
    void vOnParamChanged(CBaseControlPanel*, const CParamValue& v, std::vector<CXPRect>&) override
    {
        if (v.m_cParamRef.ulChIdx == -1 && v.m_cParamRef.ulMthd == 31)
            m_vecNames.push_back(v);
    }

    std::vector<CParamValue> m_vecNames;
};

// A recording panel that stands for an open panel window: the device asks its panel before it
// refreshes the name, and the core hands values to the panels it has open.
class COpenRZ6Panel : public rz6test::CRecordingRZ6Panel
{
public:
    CBaseControlPanel* pcGetBasePanel() override
    {
        return reinterpret_cast<CBaseControlPanel*>(m_achStandIn);
    }

private:
    alignas(8) char m_achStandIn[64] = {};
};
} // namespace

namespace
{
// The unit's rename of a preset (method 117): index, name length, the 64 name bytes.
void vRenameAtUnit(CRZ6Device& d, uint8_t ucIndex, const char* pszName)
{
    devtest::Bytes payload{ucIndex, 0, 0, 0, 64, 0, 0, 0};
    payload.resize(8 + 64, 0);
    std::memcpy(payload.data() + 8, pszName, std::strlen(pszName));
    d.vHandleDeviceMessage(117, uint32_t(payload.size()), payload.data());
}
} // namespace

// The panels' name line shows the active preset's name, whichever row of the preset list is
// selected.
TEST_F(RZ6PanelRefresh, TheActivePresetNameReachesTheOpenPanelsAsAValue)
{
    struct
    {
        const char* pszName;
        std::function<void(CRZ6Device&)> fnChange;
        std::string strShown;    // the name the panels are given
        uint32_t ulSelected = 3; // the list's selected row (preset 4, the active one, is row 3)
    } const aCases[] = {
        {"renamed in the list",
         [](CRZ6Device& d) { devtest::vRunDeviceCommand(d, 17, 0, 0, 3, 0, "Evening Show"); },
         "Evening Show"},
        {"renamed at the unit", [](CRZ6Device& d) { vRenameAtUnit(d, 3, "Late Show"); }, "Late Show"},
        {"the active preset renamed at the unit while another row is selected",
         [](CRZ6Device& d) { vRenameAtUnit(d, 3, "Late Show"); }, "Late Show", 7},
    };
    CActiveNameFanOut cFanOut; // before the cores, which take the factory when they are made
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        cFanOut.m_vecNames.clear();
        CRZ6Device& d = dev();
        auto pcPanel = std::make_unique<COpenRZ6Panel>();
        CBaseControlPanel* pcOpen = pcPanel->pcGetBasePanel();
        d.m_pControlPanel = std::move(pcPanel);
        m_pcCore->m_vecOpenPanels.push_back(pcOpen);
        d.m_abPresetUsed[3] = 1;
        d.m_acPresetMemoryInfo[3].vSetName(CXPString("Main Show"));
        d.m_ulSelectedPreset = c.ulSelected;
        d.m_cInfo.ucActivePreset = 4;

        c.fnChange(d);

        m_pcCore->m_vecOpenPanels.clear();
        m_pcCore.reset();
        EXPECT_FALSE(cFanOut.m_vecNames.empty());
        for (const CParamValue& v : cFanOut.m_vecNames)
        {
            EXPECT_NE(v.ulValueType, uint32_t(PVT_EMPTY));
            EXPECT_EQ(v.strValue.sGetString(), c.strShown);
        }
    }
}

// The core's reset of what the panels show of the measurement program (its streams changed or it
// went) reaches the panel's measurement list, which keeps its scroll within what it now holds; the
// list draws itself again, not the whole panel.
TEST_F(RZ6PanelRefresh, TheMeasurementProgramsResetReachesTheMeasurementList)
{
    dev();
    CRecordingRZ6Panel* pcPanel = CRecordingRZ6Panel::pcInstall(*m_pcDevice);
    m_pcCore->vResetSmaartDisplays();
    EXPECT_EQ(pcPanel->vecTakeCalls(), (RZ6RefreshCalls{"measurement list"}));
}
