// The touch remote's control panel, headless: what it builds for each brand, what each view and
// pane type shows, the refresh rules, the editors' changes to the device's panes, the menus and the
// colour panel's answer, and the layout at two sizes.

#include "../../QtTestSupport.h"
#include "core/Core.h"
#include "devices/remotes/HB6Device.h"
#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6KVXGainChangeItemData.h"
#include "devices/remotes/HB6KVXSourceSelectItemData.h"
#include "devices/remotes/HB6PageTable.h"
#include "devices/remotes/HB6ParameterTable.h"
#include "devices/remotes/HB6PresetRecallItemData.h"
#include "devices/remotes/HB6RoutingChangeItemData.h"
#include "devices/remotes/HB6SourceSelectItemData.h"
#include "graphics/RecordingContext.h"
#include "graphics/XPImage.h"
#include "support/PanelControlOverlaps.h"
#include "support/QtServicesPanelFixture.h"
#include "support/TestFamilyDevice.h"
#include "ui/panels/remotes/HB6ControlPanel.h"
#include "ui/panels/remotes/HB6QtUIServices.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/DeviceMuteListControl.h"
#include "ui/toolkit/DevicePresetListControl.h"
#include "ui/toolkit/GFSeriesDSPChannelListControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/TextControl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <set>
#include <string>
#include <vector>

namespace
{
// The touch remote as the fixture opens it.
class CHB6PanelTestDevice : public CHB6Device
{
public:
    using CHB6Device::CHB6Device;
    void vBuildControlPanel() { pcGetPanel(); }
};

class HB6PanelTest : public CQtServicesPanelFixture<CHB6PanelTestDevice, CHB6ControlPanel, CHB6QtUIServices,
                                                    DEVICE_FAMILY_HB6>
{
protected:
    int32_t lModel() const override { return m_lModel; }

    // A pane of the type on a new last row, selected.
    template <class T> T* pcAddPane(int32_t nType)
    {
        CHB6Device& d = *m_pcDevice;
        const uint32_t ulRow = d.ulGetUsedRowCount();
        uint32_t ulSlot = 0;
        while (d.m_apcPanes[ulSlot])
            ++ulSlot;
        d.m_apcPanes[ulSlot] = pcCreateHB6Item(nType);
        d.m_aulPageTable[ulRow] = ulSlot << 24 | static_cast<uint32_t>(nType);
        d.m_nSelectedRow = static_cast<int32_t>(ulRow);
        return dynamic_cast<T*>(d.m_apcPanes[ulSlot].get());
    }

    // A target of device id lId without a MAC (or with one when ucMACByte is not 0).
    static CRemoteParamTarget cTarget(int32_t lId, int32_t lChannel, uint8_t ucMACByte = 0)
    {
        CRemoteParamTarget t;
        t.m_ucMAC[5] = ucMACByte;
        t.m_alWords[2] = lChannel;
        t.m_alWords[5] = lId;
        return t;
    }

    // The pane-editor controls of the Panes view that are shown now.
    std::set<CBaseControl*> setShownEditorControls()
    {
        std::set<CBaseControl*> set;
        for (int32_t t = 1; t <= 8; ++t)
            for (CBaseControl* pc : panel().vecEditorControls(t))
                if (pc && pc->bIsVisible())
                    set.insert(pc);
        for (CBaseControl* pc : {static_cast<CBaseControl*>(panel().m_pcKVXGainOffsetText),
                                 static_cast<CBaseControl*>(panel().m_pcKVXGainMinMutesCheck)})
            if (pc->bIsVisible())
                set.insert(pc);
        return set;
    }

    int32_t m_lModel = 405;
};

// A processor of the system offering its presets to the editors.
class CHB6PresetOfferingDevice : public CTestFamilyDevice
{
public:
    CHB6PresetOfferingDevice(CCore* pCore, int32_t lId, int32_t nPresets)
        : CTestFamilyDevice(pCore, 215, lId, CXPString("Offering"), DEVICE_FAMILY_K37), m_nPresets(nPresets)
    {
    }
    void vGetPresetList(std::vector<CRemotePresetTarget>& vec) override
    {
        for (int32_t p = 0; p < m_nPresets; ++p)
        {
            CRemotePresetTarget t;
            t.m_lPresetIndex = p;
            t.m_lDeviceId = m_ulDeviceId;
            vec.push_back(t);
        }
    }
    int32_t m_nPresets;
};

class HB6PanelBrandTest : public HB6PanelTest, public ::testing::WithParamInterface<int32_t>
{
protected:
    int32_t lModel() const override { return GetParam(); }
};

struct SHB6Brand
{
    int32_t lModel;
    uint32_t ulAccent;
    uint32_t ulBackground;
    CHB6ControlPanel::EImage eLogo;
    bool bTabImage;
};

const SHB6Brand s_asBrands[] = {
    {405, 0xFF009CBE, 0xFF606060, CHB6ControlPanel::IMG_MAKER_LOGO, false},
    {406, 0xFF93ADB2, 0xFF202020, CHB6ControlPanel::IMG_KVX_LOGO, false},
    {407, 0xFF811B50, 0xFF811B50, CHB6ControlPanel::IMG_OKT_LOGO, true},
};

} // namespace

TEST_P(HB6PanelBrandTest, BrandSetsColoursLogoAndTabImages)
{
    const SHB6Brand* ps = nullptr;
    for (const SHB6Brand& s : s_asBrands)
        if (s.lModel == GetParam())
            ps = &s;
    ASSERT_NE(ps, nullptr);
    CHB6ControlPanel& p = panel();
    EXPECT_EQ(p.ulGetAccentColour(), ps->ulAccent);
    EXPECT_EQ(p.ulGetBackgroundColour(), ps->ulBackground);
    EXPECT_EQ(p.m_pcAddPaneButton->m_cColour.ulGetARGB(), ps->ulAccent);
    ASSERT_NE(CHB6ControlPanel::pcGetSharedImage(ps->eLogo), nullptr);
    // Every logo takes a quarter of the OKT logo's size.
    const CXPImage* pcOKT = CHB6ControlPanel::pcGetSharedImage(CHB6ControlPanel::IMG_OKT_LOGO);
    EXPECT_TRUE(bRectIs(p.m_pcBrandLogoImage->m_cRect, p.m_pcBrandLogoImage->m_cRect.left,
                        p.m_pcBrandLogoImage->m_cRect.top,
                        p.m_pcBrandLogoImage->m_cRect.left + pcOKT->nGetWidth() / 4,
                        p.m_pcBrandLogoImage->m_cRect.top + pcOKT->nGetHeight() / 4));
    for (CButtonControl* pc : {p.m_pcPanesTabButton, p.m_pcTimedPresetsTabButton, p.m_pcSettingsTabButton})
        EXPECT_EQ(pc->m_pOnImage != nullptr, ps->bTabImage) << pc->m_strCaption.sGetString();
    // The title: the model's name, then the device's.
    const std::string strTitle = p.strGetTitle().sGetString();
    EXPECT_NE(strTitle.find(" - Stage Left"), std::string::npos) << strTitle;
}

INSTANTIATE_TEST_SUITE_P(Models, HB6PanelBrandTest, ::testing::Values(405, 406, 407));

TEST_F(HB6PanelTest, RegionComboOffersSixteenRegionsWithoutTwo)
{
    const CComboBoxControl& c = *panel().m_pcDSTRegionCombo;
    ASSERT_EQ(c.m_vecValues.size(), 16u);
    EXPECT_EQ(c.m_vecItems[1].sGetString(), "Moldova");
    EXPECT_EQ(c.m_vecValues[1], 3);
    std::vector<int32_t> vecExpected = {1};
    for (int32_t v = 3; v <= 17; ++v)
        vecExpected.push_back(v);
    EXPECT_EQ(c.m_vecValues, vecExpected);
}

TEST_F(HB6PanelTest, SharedImagesLiveWhileAnyPanelDoes)
{
    ASSERT_EQ(CHB6ControlPanel::nGetSharedImageUsers(), 1);
    auto* pcSecond = new CHB6ControlPanel(m_pcDevice, m_pcCore.get());
    EXPECT_EQ(CHB6ControlPanel::nGetSharedImageUsers(), 2);
    delete pcSecond;
    EXPECT_EQ(CHB6ControlPanel::nGetSharedImageUsers(), 1);
    EXPECT_NE(CHB6ControlPanel::pcGetSharedImage(CHB6ControlPanel::IMG_ADD), nullptr);
    m_pcCore.reset();
    EXPECT_EQ(CHB6ControlPanel::nGetSharedImageUsers(), 0);
    EXPECT_EQ(CHB6ControlPanel::pcGetSharedImage(CHB6ControlPanel::IMG_ADD), nullptr);
}

TEST_F(HB6PanelTest, EachPaneTypeShowsItsOwnEditorOnly)
{
    // No pane: only the page list's buttons of the view's own controls.
    panel().vUpdateControls();
    EXPECT_TRUE(setShownEditorControls().empty());
    EXPECT_TRUE(panel().m_pcAddPaneButton->bIsVisible());

    for (int32_t t = 1; t <= 8; ++t)
    {
        SCOPED_TRACE(t);
        CHB6ItemData* pc = pcAddPane<CHB6ItemData>(t);
        pc->vSetColour(0xFF102030 + static_cast<uint32_t>(t));
        panel().vUpdateControls();
        std::set<CBaseControl*> setExpected;
        for (CBaseControl* c : panel().vecEditorControls(t))
            if (c)
                setExpected.insert(c);
        EXPECT_EQ(setShownEditorControls(), setExpected);
        // The amplifier gain pane never shows its display offset or "Minimum Value Mutes".
        EXPECT_FALSE(panel().m_pcKVXGainOffsetText->bIsVisible());
        EXPECT_FALSE(panel().m_pcKVXGainMinMutesCheck->bIsVisible());
        // The swatch shows the pane's colour.
        CButtonControl* pcSwatch = nullptr;
        for (CBaseControl* c : panel().vecEditorControls(t))
            if (c && c->m_cParamRef.ulMthd == HB6_PARAM_PANE_COLOUR)
                pcSwatch = static_cast<CButtonControl*>(c);
        ASSERT_NE(pcSwatch, nullptr);
        EXPECT_EQ(pcSwatch->m_cColour.ulGetARGB(), 0xFF102030 + static_cast<uint32_t>(t));
    }
    // Another view hides every editor; back on Panes the selected one shows again.
    panel().vSetView(CHB6ControlPanel::VIEW_SETTINGS);
    EXPECT_TRUE(setShownEditorControls().empty());
    EXPECT_FALSE(panel().m_pcAddPaneButton->bIsVisible());
    EXPECT_TRUE(panel().m_pcLockButton->bIsVisible());
    EXPECT_TRUE(panel().m_pcFlashIDButton->bIsVisible());
    panel().vSetView(CHB6ControlPanel::VIEW_PANES);
    EXPECT_TRUE(panel().m_pcGFSourceTypeCombo->bIsVisible());
    EXPECT_FALSE(panel().m_pcLockButton->bIsVisible());
}

TEST_F(HB6PanelTest, SetDeviceTimeShowsForAClockOffBeyondAMinute)
{
    struct SRow
    {
        int32_t nOffset;
        bool bConnected;
        bool bService;
        bool bShown;
    };
    const SRow asRows[] = {
        {60, true, false, false}, {-60, true, false, false},  {61, true, false, true},
        {-61, true, false, true}, {-9999, true, false, true}, {600, false, false, false},
        {600, false, true, true}, {0, true, true, true},
    };
    for (const SRow& r : asRows)
    {
        m_pcDevice->m_nClockOffset = r.nOffset;
        m_pcDevice->m_bConnected = r.bConnected;
        m_pcDevice->m_bServiceControls = r.bService;
        panel().vUpdateControls();
        EXPECT_EQ(panel().m_pcSetDeviceTimeButton->bIsVisible(), r.bShown)
            << "offset " << r.nOffset << " connected " << r.bConnected << " service " << r.bService;
        EXPECT_EQ(panel().m_pcSendRTCFrequencyButton->bIsVisible(), r.bService);
    }
}

TEST_F(HB6PanelTest, LockCaptionAndBezelColourFollowTheDevice)
{
    m_pcDevice->m_cSettings.m_ulLockWord = 1234;
    m_pcDevice->m_cSettings.m_ulBezelColour = 0xFF00FF00;
    panel().vUpdateControls();
    EXPECT_EQ(panel().m_pcLockButton->m_strCaption.sGetString(), "Unlock Device");
    EXPECT_EQ(panel().m_pcBezelColourButton->m_cColour.ulGetARGB(), 0xFF00FF00u);
    m_pcDevice->m_cSettings.m_ulLockWord = 0;
    panel().vUpdateControls();
    EXPECT_EQ(panel().m_pcLockButton->m_strCaption.sGetString(), "Lock Device");
}

TEST_F(HB6PanelTest, TimedPresetEditorOnlyForAnEnabledTimedPreset)
{
    m_pcDevice->m_nSelectedTimedPreset = 3;
    panel().vSetView(CHB6ControlPanel::VIEW_TIMED_PRESETS);
    EXPECT_FALSE(panel().m_pcTimedPresetHourText->bIsVisible());
    EXPECT_FALSE(panel().m_pcTimedPresetDayCheck[0]->bIsVisible());
    m_pcDevice->m_acTimedPresets[3].m_ucSchedule[0] |= 1;
    panel().vUpdateControls();
    EXPECT_TRUE(panel().m_pcTimedPresetHourText->bIsVisible());
    EXPECT_TRUE(panel().m_pcTimedPresetDayCheck[6]->bIsVisible());
    EXPECT_TRUE(panel().m_pcAddTimedPresetTargetButton->bIsVisible());
    // An index out of range counts as no enabled preset.
    m_pcDevice->m_nSelectedTimedPreset = 10;
    panel().vUpdateControls();
    EXPECT_FALSE(panel().m_pcTimedPresetHourText->bIsVisible());
}

TEST_F(HB6PanelTest, NetworkFieldsFollowTheEditorAndDHCP)
{
    panel().vSetView(CHB6ControlPanel::VIEW_SETTINGS);
    EXPECT_FALSE(panel().m_pcDHCPCheck->bIsVisible());
    EXPECT_FALSE(panel().m_pcSubnetPrefixText->bIsVisible());
    EXPECT_TRUE(panel().m_pcIPAddressText->bIsVisible());
    m_pcDevice->m_bIPEditorOpen = true;
    m_pcDevice->m_cEditSettings.m_ucStaticIP = 0; // DHCP
    panel().vUpdateControls();
    EXPECT_TRUE(panel().m_pcDHCPCheck->bIsVisible());
    EXPECT_TRUE(panel().m_pcApplyIPButton->bIsVisible());
    EXPECT_FALSE(panel().m_pcSubnetPrefixText->bIsVisible());
    m_pcDevice->m_cEditSettings.m_ucStaticIP = 1;
    panel().vUpdateControls();
    EXPECT_TRUE(panel().m_pcSubnetPrefixText->bIsVisible());
}

// ---------------------------------------------------------------- editing

TEST_F(HB6PanelTest, OnePresetPerDeviceAndAFullPresetPaneRefusesTheNext)
{
    for (int32_t lId : {20, 21, 22})
        m_pcCore->vAddDevice(new CHB6PresetOfferingDevice(m_pcCore.get(), lId, 2), 0, false);
    auto* pc = pcAddPane<CHB6PresetRecallItemData>(HB6_PANE_PRESET_RECALL);
    CRemotePresetTarget cHeld;
    cHeld.m_lDeviceId = 20;
    cHeld.m_lPresetIndex = 1;
    pc->m_vecTargets.assign(131, CRemotePresetTarget{}); // of no device of the system
    pc->m_vecTargets.push_back(cHeld);
    ASSERT_EQ(pc->llGetEncodedSize(), 1400);
    panel().vUpdateControls();
    // Device 20 has a preset in the pane: none of its presets is offered; both of 21 and 22 are.
    std::vector<int32_t> vecOffered;
    for (const CRemotePresetTarget& t : panel().m_pcAvailablePresetList->m_vecTargets)
        vecOffered.push_back(t.m_lDeviceId * 10 + t.m_lPresetIndex);
    EXPECT_EQ(vecOffered, (std::vector<int32_t>{210, 211, 220, 221}));
    // 1400 bytes take one more (1410); the next is refused with its message.
    panel().m_pcAvailablePresetList->m_nSelectedRow = 1;
    panel().vAddPresetTarget();
    ASSERT_EQ(pc->m_vecTargets.size(), 133u);
    EXPECT_EQ(pc->m_vecTargets.back().m_lDeviceId, 21);
    EXPECT_EQ(pc->m_vecTargets.back().m_lPresetIndex, 1);
    EXPECT_EQ(panel().m_pcAvailablePresetList->m_vecTargets.size(), 2u);
    panel().vAddPresetTarget();
    EXPECT_EQ(pc->m_vecTargets.size(), 133u);
    EXPECT_EQ(m_cPlatform.vecAlertTexts(),
              (std::vector<std::string>{"Page contains too many presets, cannot add preset"}));
    // Removing the selected row of the pane's list offers that device again.
    panel().m_pcPresetTargetList->m_nSelectedRow = 132;
    panel().vRemovePresetTarget();
    EXPECT_EQ(pc->m_vecTargets.size(), 132u);
    EXPECT_EQ(panel().m_pcAvailablePresetList->m_vecTargets.size(), 4u);
}

TEST_F(HB6PanelTest, TimedPresetTargetsComeAndGoOnTheSelectedTimedPreset)
{
    m_pcCore->vAddDevice(new CHB6PresetOfferingDevice(m_pcCore.get(), 30, 3), 0, false);
    m_pcDevice->m_nSelectedTimedPreset = 4;
    m_pcDevice->m_acTimedPresets[4].m_ucSchedule[0] |= 1;
    panel().vSetView(CHB6ControlPanel::VIEW_TIMED_PRESETS);
    ASSERT_EQ(panel().m_pcTimedPresetAvailableList->m_vecTargets.size(), 3u);
    panel().m_pcTimedPresetAvailableList->m_nSelectedRow = 2;
    panel().vAddTimedPresetTarget();
    ASSERT_EQ(m_pcDevice->m_acTimedPresets[4].m_vecTargets.size(), 1u);
    EXPECT_EQ(m_pcDevice->m_acTimedPresets[4].m_vecTargets[0].m_lPresetIndex, 2);
    EXPECT_TRUE(m_pcDevice->m_acTimedPresets[3].m_vecTargets.empty());
    EXPECT_TRUE(panel().m_pcTimedPresetAvailableList->m_vecTargets.empty());
    panel().m_pcTimedPresetTargetList->m_nSelectedRow = 0;
    panel().vRemoveTimedPresetTarget();
    EXPECT_TRUE(m_pcDevice->m_acTimedPresets[4].m_vecTargets.empty());
}

TEST_F(HB6PanelTest, RoutingTargetRemovedAtTheSelectedRow)
{
    auto* pc = pcAddPane<CHB6RoutingChangeItemData>(HB6_PANE_ROUTING_CHANGE);
    pc->m_vecTargets = {cTarget(3, 0, 1), cTarget(3, 1, 1)};
    panel().vUpdateControls();
    ASSERT_EQ(panel().m_pcRoutingTargetList->m_vecTargets.size(), 2u);
    panel().m_pcRoutingTargetList->m_nSelectedRow = 0;
    panel().vRemoveRoutingTarget();
    EXPECT_EQ(pc->m_vecTargets, (std::vector<CRemoteParamTarget>{cTarget(3, 1, 1)}));
}

TEST_F(HB6PanelTest, SourceStatesStopAtFourAndAreNumberedByCount)
{
    auto* pc = pcAddPane<CHB6SourceSelectItemData>(HB6_PANE_SOURCE_SELECT);
    panel().vUpdateControls();
    for (int i = 0; i < 5; ++i)
        panel().vAddSourceState();
    ASSERT_EQ(pc->m_vecStates.size(), 4u);
    EXPECT_EQ(pc->m_vecStates[3].m_strName, "State 4");
    // Removing the first and adding one names it by the count: "State 4" again.
    panel().m_pcSourceStateList->m_nSelectedRow = 0;
    panel().vRemoveSourceState();
    panel().vAddSourceState();
    ASSERT_EQ(pc->m_vecStates.size(), 4u);
    EXPECT_EQ(pc->m_vecStates[0].m_strName, "State 2");
    EXPECT_EQ(pc->m_vecStates[3].m_strName, "State 4");
    EXPECT_TRUE(m_cPlatform.vecAlertTexts().empty());
}

TEST_F(HB6PanelTest, RemovingAnOutputTakesItsSourcesFromEveryState)
{
    auto* pc = pcAddPane<CHB6SourceSelectItemData>(HB6_PANE_SOURCE_SELECT);
    pc->m_vecOutputs = {cTarget(7, 1, 0xA1), cTarget(7, 2, 0xA1)};
    pc->m_vecStates.resize(2);
    pc->m_vecStates[0].m_vecTargets = {cTarget(7, 1, 0xA1), cTarget(7, 2, 0xA1)};
    pc->m_vecStates[1].m_vecTargets = {cTarget(7, 2, 0xA1), cTarget(7, 1, 0xB2), cTarget(7, 1, 0xA1)};
    panel().vUpdateControls();
    ASSERT_EQ(panel().m_pcOutputTargetList->m_vecTargets.size(), 2u);
    panel().m_pcOutputTargetList->m_nSelectedRow = 0;
    panel().vRemoveSourceOutput();
    ASSERT_EQ(pc->m_vecOutputs.size(), 1u);
    EXPECT_EQ(pc->m_vecOutputs[0].m_alWords[2], 2);
    // Channel 1 of the output's device went from both states; another device's channel 1 stayed.
    EXPECT_EQ(pc->m_vecStates[0].m_vecTargets, (std::vector<CRemoteParamTarget>{cTarget(7, 2, 0xA1)}));
    EXPECT_EQ(pc->m_vecStates[1].m_vecTargets,
              (std::vector<CRemoteParamTarget>{cTarget(7, 2, 0xA1), cTarget(7, 1, 0xB2)}));
    EXPECT_EQ(panel().m_pcOutputTargetList->m_vecTargets.size(), 1u);
}

TEST_F(HB6PanelTest, AFullSourcePaneRefusesAStateWithItsMessage)
{
    auto* pc = pcAddPane<CHB6SourceSelectItemData>(HB6_PANE_SOURCE_SELECT);
    // 80 + 4 + 22 per output: 60 outputs make 1404 bytes.
    pc->m_vecOutputs.assign(60, cTarget(7, 1));
    ASSERT_GT(pc->llGetEncodedSize(), 1400);
    panel().vUpdateControls();
    panel().vAddSourceState();
    EXPECT_TRUE(pc->m_vecStates.empty());
    ASSERT_EQ(m_cPlatform.vecAlertTexts().size(), 1u);
    EXPECT_EQ(m_cPlatform.vecAlertTexts()[0],
              "Page contains too many active sources, cannot add pages state");
}

TEST_F(HB6PanelTest, GainTargetRemovedAtTheSelectedRow)
{
    auto* pc = pcAddPane<CHB6GainChangeItemData>(HB6_PANE_GAIN_CHANGE);
    pc->m_vecTargets = {cTarget(3, 0, 1), cTarget(3, 1, 1), cTarget(3, 2, 1)};
    panel().vUpdateControls();
    panel().m_pcGainTargetList->m_nSelectedRow = 1;
    EXPECT_EQ(panel().nGetSelectedGainTargetRow(), 1);
    panel().vRemoveGainTarget();
    EXPECT_EQ(pc->m_vecTargets, (std::vector<CRemoteParamTarget>{cTarget(3, 0, 1), cTarget(3, 2, 1)}));
    // A selection past the rows removes nothing.
    panel().m_pcGainTargetList->m_nSelectedRow = 5;
    panel().vRemoveGainTarget();
    EXPECT_EQ(pc->m_vecTargets.size(), 2u);
}

TEST_F(HB6PanelTest, AmplifierPanesGrowWithoutSizeTestAndEmptyRemovalsChangeNothing)
{
    auto* pcGain = pcAddPane<CHB6KVXGainChangeItemData>(HB6_PANE_KVX_GAIN_CHANGE);
    pcGain->m_vecTargets.assign(120, CKVXGainTarget{});
    panel().vUpdateControls();
    panel().vAddKVXGainTarget();
    EXPECT_EQ(pcGain->m_vecTargets.size(), 121u);
    EXPECT_TRUE(m_cPlatform.vecAlertTexts().empty());

    auto* pcSource = pcAddPane<CHB6KVXSourceSelectItemData>(HB6_PANE_KVX_SOURCE_SELECT);
    panel().vUpdateControls();
    panel().vAddKVXChannelTarget(); // no state yet: nothing
    EXPECT_TRUE(pcSource->m_vecStates.empty());
    for (int i = 0; i < 5; ++i)
        panel().vAddKVXSourceState();
    ASSERT_EQ(pcSource->m_vecStates.size(), 4u);
    m_pcDevice->m_nSelectedKVXStateRow = 2;
    panel().vAddKVXChannelTarget();
    ASSERT_EQ(pcSource->m_vecStates[2].m_vecTargets.size(), 1u);
    EXPECT_EQ(pcSource->m_vecStates[2].m_vecTargets[0].m_lChannel, 1);
}

TEST_F(HB6PanelTest, ADeletedDevicesTargetsGoOnlyWhenNeverKnownByMAC)
{
    auto* pcGain = pcAddPane<CHB6GainChangeItemData>(HB6_PANE_GAIN_CHANGE);
    pcGain->m_vecTargets = {cTarget(9, 0), cTarget(9, 1, 0x42), cTarget(4, 0)};
    auto* pcSource = pcAddPane<CHB6SourceSelectItemData>(HB6_PANE_SOURCE_SELECT);
    pcSource->m_vecOutputs = {cTarget(9, 1)};
    pcSource->m_vecStates.resize(1);
    pcSource->m_vecStates[0].m_vecTargets = {cTarget(4, 1), cTarget(9, 1)};
    auto* pcPreset = pcAddPane<CHB6PresetRecallItemData>(HB6_PANE_PRESET_RECALL);
    CRemotePresetTarget cPreset;
    cPreset.m_lDeviceId = 9;
    cPreset.m_ucMAC[0] = 0x10;
    pcPreset->m_vecTargets = {cPreset};

    CHB6PanelTestDevice cDeleted(nullptr, 405, 9, CXPString("gone"));
    EXPECT_TRUE(panel().bRemoveDeviceGainTargets(&cDeleted));
    EXPECT_EQ(pcGain->m_vecTargets, (std::vector<CRemoteParamTarget>{cTarget(9, 1, 0x42), cTarget(4, 0)}));
    EXPECT_TRUE(panel().bRemoveDeviceSourceTargets(&cDeleted));
    EXPECT_TRUE(pcSource->m_vecOutputs.empty());
    EXPECT_EQ(pcSource->m_vecStates[0].m_vecTargets, (std::vector<CRemoteParamTarget>{cTarget(4, 1)}));
    // Known by MAC: stays, and nothing is reported removed.
    EXPECT_FALSE(panel().bRemoveDevicePresetTargets(&cDeleted));
    EXPECT_EQ(pcPreset->m_vecTargets.size(), 1u);
    EXPECT_FALSE(panel().bRemoveDeviceRoutingTargets(&cDeleted));
    EXPECT_FALSE(panel().bRemoveDeviceGainTargets(nullptr));
}

// Without a chosen source row (or its device gone) both choosers are emptied, not read through a
// null device.
TEST_F(HB6PanelTest, SourceChoosersEmptyWithoutAChosenDevice)
{
    pcAddPane<CHB6ItemData>(HB6_PANE_GF_SERIES_SOURCE_SELECT);
    panel().vUpdateControls();
    panel().m_pcGFSourceTypeCombo->vAddItem(CXPString("stale"), 9);
    panel().m_pcGFSourceChannelCombo->vAddItem(CXPString("stale"), 9);
    panel().vFillSourceTypeCombo();
    EXPECT_TRUE(panel().m_pcGFSourceTypeCombo->m_vecItems.empty());
    EXPECT_TRUE(panel().m_pcGFSourceChannelCombo->m_vecItems.empty());
    panel().m_pcGFSourceChannelCombo->vAddItem(CXPString("stale"), 9);
    panel().vFillSourceChannelCombo(5);
    EXPECT_TRUE(panel().m_pcGFSourceChannelCombo->m_vecItems.empty());
    EXPECT_FALSE(panel().bIsGainTreeLeafSelected());
}

// ---------------------------------------------------------------- menus and colours

TEST_F(HB6PanelTest, AddPaneMenuByModelAndFirmware)
{
    struct SRow
    {
        int32_t lModel;
        uint32_t ulFirmware;
        std::vector<std::string> vecTitles;
    };
    const std::vector<std::string> vecDSP = {"Add Preset Recall Pane", "Add Gain Change Pane",
                                             "Add Routing Change Pane", "Add Source Select Pane",
                                             "Add IP Command Pane"};
    std::vector<std::string> vecWithGF = vecDSP;
    vecWithGF.push_back("Add GF Series Source Select Pane");
    const SRow asRows[] = {
        {405, 100413, vecDSP},
        {405, 0, vecWithGF},
        {405, 100414, vecWithGF},
        {406, 0, {"Add KVX Gain Change Pane", "Add KVX Source Select Pane"}},
    };
    for (const SRow& r : asRows)
    {
        CHB6PanelTestDevice* pc = pcAdd(r.lModel);
        pc->m_cSettings.m_ulFirmwareVersion = r.ulFirmware;
        std::vector<std::string> vecTitles;
        for (const CChannelMenu::CItem& c : CHB6QtUIServices::vecAddPaneItems(*pc))
            vecTitles.push_back(c.strTitle);
        EXPECT_EQ(vecTitles, r.vecTitles) << r.lModel << " firmware " << r.ulFirmware;
    }
    // The amplifier model's items stand below a separator.
    EXPECT_TRUE(CHB6QtUIServices::vecAddPaneItems(*pcAdd(406))[0].bSeparatorBefore);
}

TEST_F(HB6PanelTest, ChosenAddPaneItemAddsThatPaneAndDismissedAddsNone)
{
    CDialogRunner::fnSetMenuDriver(
        [](QMenu& cMenu) -> QAction*
        {
            for (QAction* pc : cMenu.actions())
                if (pc->text() == QStringLiteral("Add Routing Change Pane"))
                    return pc;
            return nullptr;
        });
    m_cServices.services().vShowAddPaneMenu(*m_pcDevice, CXPPoint{});
    ASSERT_EQ(m_pcDevice->ulGetUsedRowCount(), 1u);
    EXPECT_EQ(ulHB6RowPaneType(m_pcDevice->m_aulPageTable[0]),
              static_cast<uint32_t>(HB6_PANE_ROUTING_CHANGE));
    CDialogRunner::fnSetMenuDriver([](QMenu&) -> QAction* { return nullptr; });
    m_cServices.services().vShowAddPaneMenu(*m_pcDevice, CXPPoint{});
    EXPECT_EQ(m_pcDevice->ulGetUsedRowCount(), 1u);
}

TEST_F(HB6PanelTest, RightPressOpensTheDeviceMenuWithPasteOnlyAfterACopy)
{
    vResize(840, 700);
    vecMouse(MOUSE_RIGHT_DOWN, 700, 650);
    EXPECT_EQ(m_nMenusShown, 1);
    EXPECT_EQ(m_vecMenuTitles, (std::vector<std::string>{"Copy Device"}));
    m_pcDevice->vCopyDevice();
    vecMouse(MOUSE_RIGHT_DOWN, 700, 650);
    EXPECT_EQ(m_vecMenuTitles, (std::vector<std::string>{"Copy Device", "Paste Device"}));
}

TEST_F(HB6PanelTest, ColourGoesWhereThePanelWasOpenedFor)
{
    auto* pc = pcAddPane<CHB6ItemData>(HB6_PANE_IP_COMMAND);
    pc->vSetColour(0xFF000000);
    m_pcDevice->m_cSettings.m_ulBezelColour = 0xFF111111;
    m_cServices.services().m_fnChooseColour = [](uint32_t, uint32_t& ul)
    {
        ul = 0xFF336699;
        return true;
    };
    m_pcDevice->vPickPaneColour();
    EXPECT_EQ(pc->ulGetColour(), 0xFF336699u);
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulBezelColour, 0xFF111111u);
    EXPECT_FALSE(m_pcDevice->m_bPaneColourPending);
    m_pcDevice->vPickBezelColour();
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulBezelColour, 0xFF336699u);
    // A closed panel changes nothing and leaves no flag behind.
    m_cServices.services().m_fnChooseColour = [](uint32_t, uint32_t&) { return false; };
    pc->vSetColour(0xFF000000);
    m_pcDevice->vPickPaneColour();
    EXPECT_EQ(pc->ulGetColour(), 0xFF000000u);
    EXPECT_FALSE(m_pcDevice->m_bPaneColourPending || m_pcDevice->m_bBezelColourPending);
    // The panel's colour operation with no flag set changes nothing.
    panel().vSetColour(0xFFABCDEF);
    EXPECT_EQ(pc->ulGetColour(), 0xFF000000u);
}

// ---------------------------------------------------------------- layout and drawing

TEST_F(HB6PanelTest, EveryViewFitsThePanelAtTwoSizes)
{
    for (int32_t t = 1; t <= 8; ++t)
        pcAddPane<CHB6ItemData>(t);
    m_pcDevice->m_bIPEditorOpen = true;
    m_pcDevice->m_cEditSettings.m_ucStaticIP = 1;
    m_pcDevice->m_bServiceControls = true;
    m_pcDevice->m_acTimedPresets[0].m_ucSchedule[0] |= 1;
    for (const CXPPoint& cSize : {CXPPoint{840, 700}, CXPPoint{1280, 800}})
        for (uint32_t r = 0; r < 8; ++r)
        {
            m_pcDevice->m_nSelectedRow = static_cast<int32_t>(r);
            for (int32_t nView : {CHB6ControlPanel::VIEW_PANES, CHB6ControlPanel::VIEW_TIMED_PRESETS,
                                  CHB6ControlPanel::VIEW_SETTINGS})
            {
                vResize(cSize.x, cSize.y);
                panel().vSetView(nView);
                panel().vUpdateControls();
                const std::vector<CBaseControl*>* pvec = panel().pvecGetViewControls(nView);
                ASSERT_NE(pvec, nullptr);
                EXPECT_EQ(panelcheck::strOverlapsAndStrays(*pvec, cSize.x, cSize.y), "")
                    << "view " << nView << " row " << r << " at " << cSize.x << "x" << cSize.y;
                if (r == 0 || nView == CHB6ControlPanel::VIEW_PANES)
                {
                    const QImage cImage = cRender();
                    vSaveToGallery(("hb6_view" + std::to_string(nView) + "_pane" + std::to_string(r + 1) +
                                    "_" + std::to_string(cSize.x))
                                       .c_str(),
                                   cImage);
                    EXPECT_EQ(cImage.pixel(cSize.x - 2, cSize.y - 2) | 0xFF000000u,
                              panel().ulGetBackgroundColour());
                }
            }
        }
}

// The tile's warning icon (drawn where the images load): an unread clock or a pane's missing device.
TEST_F(HB6PanelTest, TileWarnsOfAnUnsetClockOrAMissingDevice)
{
    const auto fnWarns = [&]
    {
        CRecordingContext c;
        m_pcDevice->vDrawDeviceTile(&c, {0, 0, 300, 40});
        // The icon's place: left of the status light at the tile's bottom right.
        for (const CDrawCall& d : c.vecGetCalls(EDrawOp::Image))
            if (d.cRect.x >= 250 && d.cRect.x < 262 && d.cRect.y > 15)
                return true;
        return false;
    };
    m_pcDevice->m_nClockOffset = HB6_CLOCK_UNREAD;
    EXPECT_FALSE(fnWarns()); // offline
    m_pcDevice->m_bConnected = true;
    EXPECT_TRUE(fnWarns());
    m_pcDevice->m_nClockOffset = 0;
    EXPECT_FALSE(fnWarns());
    auto* pc = pcAddPane<CHB6GainChangeItemData>(HB6_PANE_GAIN_CHANGE);
    pc->m_vecTargets = {cTarget(77, 0, 0x42)};
    EXPECT_TRUE(fnWarns());
}
