// Construction and views of the TQN29 panel: which view lists each output's controls stand in, the
// references the device reads, the brands, the shared images, the view commands and what each view
// then shows under the restriction word, the contact inputs, the Tab order, the mouse's own handling
// (channel menu columns, band columns, closing the library list) and the calls the device makes from
// its comms thread.

#include "TQN29PanelTestSupport.h"

#include "ui/PanelsOnlyFactory.h"

#include "platform/PanelHostView.h"

#include "devices/tqn29/TQN29DevicePresets.h"
#include "model/FilterObj.h"
#include "support/ReadSettingsCurves.h"
#include "support/RecalledSettingsThumbnail.h"
#include "ui/panels/tqn29/TQN29PresetControl.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace tqn29panel;

namespace
{
using P = CTQN29ControlPanel;

bool bIn(CTQN29ControlPanel& p, int32_t nView, const CBaseControl* pc)
{
    const std::vector<CBaseControl*>* pvec = p.pvecGetViewControls(nView);
    return pvec && std::find(pvec->begin(), pvec->end(), pc) != pvec->end();
}

std::vector<std::string> vecItems(const CComboBoxControl* pc)
{
    std::vector<std::string> vec;
    for (const CXPString& s : pc->m_vecItems)
        vec.push_back(s.sGetString());
    return vec;
}
} // namespace

TEST_F(TQN29PanelTest, EachOutputsControlsStandOnItsPageAndTheCompactView)
{
    P& p = panel();
    for (uint32_t o = 0; o < 16; ++o)
    {
        SCOPED_TRACE(o);
        const int32_t nPage = o < 8 ? P::VIEW_OUTPUTS_1_8 : P::VIEW_OUTPUTS_9_16;
        const int32_t nOther = o < 8 ? P::VIEW_OUTPUTS_9_16 : P::VIEW_OUTPUTS_1_8;
        for (CBaseControl* pc : std::initializer_list<CBaseControl*>{
                 p.m_apcGainText[o], p.m_apcFader[o], p.m_apcChannelNameText[o], p.m_apcMuteButton[o],
                 p.m_apcDelayText[o], p.m_apcPolarityButton[o], p.m_apcThresholdText[o],
                 p.m_apcEQThumbnail[o]})
        {
            EXPECT_TRUE(bIn(p, nPage, pc));
            EXPECT_FALSE(bIn(p, nOther, pc));
            EXPECT_TRUE(bIn(p, P::VIEW_ALL_OUTPUTS, pc));
        }
        for (CBaseControl* pc : std::initializer_list<CBaseControl*>{
                 p.m_apcMeter[o], p.m_apcGRMeter[o], p.m_apcLimiterAutoButton[o], p.m_apcAttackText[o],
                 p.m_apcReleaseText[o], p.m_apcClipText[o], p.m_apcClipReleaseText[o]})
        {
            EXPECT_TRUE(bIn(p, nPage, pc));
            EXPECT_FALSE(bIn(p, P::VIEW_ALL_OUTPUTS, pc));
        }
        EXPECT_TRUE(bIn(p, nPage, p.m_apcOffsetGainText[o]));
        EXPECT_TRUE(bIn(p, P::VIEW_EQ, p.m_apcOffsetGainText[o]));
        EXPECT_FALSE(bIn(p, nOther, p.m_apcOffsetGainText[o]));
        EXPECT_TRUE(bIn(p, P::VIEW_EQ, p.m_apcChannelButton[o]));
        char chCaption[4];
        std::snprintf(chCaption, sizeof chCaption, "%u", o + 1);
        EXPECT_EQ(p.m_apcChannelButton[o]->m_strCaption.sGetString(), chCaption);
        // The thumbnail asks for the EQ view on its output; the graph and the thumbnail show its 18 filters.
        const ParamRef& r = p.m_apcEQThumbnail[o]->m_cParamRef;
        EXPECT_EQ(r.ulChIdx, -1);
        EXPECT_EQ(r.ulMthd, 2);
        EXPECT_EQ(r.ulExData1, 1);
        EXPECT_EQ(r.ulExData2, static_cast<int32_t>(o));
    }
    // The meters are refreshed with the others; the header's controls stand on every page.
    EXPECT_NE(std::find(p.m_vecMeterControls.begin(), p.m_vecMeterControls.end(), p.m_apcGRMeter[9]),
              p.m_vecMeterControls.end());
    for (int32_t nView : {0, 1, 2, 3, 4, 5, 6, 35})
    {
        EXPECT_TRUE(bIn(p, nView, p.m_pcIDButton)) << nView;
        EXPECT_TRUE(bIn(p, nView, p.m_pcLogo)) << nView;
        EXPECT_EQ(bIn(p, nView, p.m_pcEQTab), nView != 35) << nView;
    }
    EXPECT_TRUE(bIn(p, P::VIEW_EQ, p.m_pcSmaartControl));
    EXPECT_TRUE(bIn(p, P::VIEW_OUTPUTS_9_16, p.m_pcLibraryView));
}

TEST_F(TQN29PanelTest, CrosspointsNameTheirDeviceSoTwoPanelsNeverShareOne)
{
    CTQN29Device* pcSecond = pcAdd(502);
    auto& q = *static_cast<P*>(pcSecond->pcGetControlPanel());
    const ParamRef& a = panel().m_apcCrosspointKnob[3][5]->m_cParamRef;
    const ParamRef& b = q.m_apcCrosspointKnob[3][5]->m_cParamRef;
    EXPECT_EQ(a.ulChIdx, 5);
    EXPECT_EQ(a.ulObj, 12);
    EXPECT_EQ(a.ulExData1, id());
    EXPECT_EQ(a.ulExData2, 3);
    EXPECT_EQ(b.ulExData1, pcSecond->m_ulDeviceId);
    EXPECT_NE(a.ulExData1, b.ulExData1);
    EXPECT_EQ(panel().m_apcInputGainText[3]->m_cParamRef.ulObj, 14);
    EXPECT_EQ(panel().m_apcInputGainText[3]->m_cParamRef.ulChIdx, 3);
}

TEST_F(TQN29PanelTest, BrandsGiveTheirColoursAndLogo)
{
    struct
    {
        int32_t lModel;
        uint32_t ulAccent;
        uint32_t ulGraph;
        uint32_t ulHighlight;
        const char* pszLogo;
    } const aCases[] = {
        {502, 0xFF009CBE, 0xFF006D85, 0xFF009CBE, "QVLLogosOriginforDarkBkgdRGB"},
        {505, 0xFF6B816B, 0xFF4B514B, 0xFF8BA18B, "WENLogoSVG"},
        {507, 0xFF6B816B, 0xFF4B514B, 0xFF8BA18B, "WENLogoSVG"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.lModel);
        auto& p = *static_cast<P*>(pcAdd(c.lModel)->pcGetControlPanel());
        EXPECT_EQ(p.ulGetAccentColour(), c.ulAccent);
        EXPECT_EQ(p.ulGetHighlightColour(), c.ulHighlight);
        EXPECT_EQ(p.ulGetBackgroundColour(), 0xFF202020u);
        EXPECT_EQ(p.m_pcMatrixTab->m_cColour.ulGetARGB(), c.ulAccent);
        EXPECT_EQ(p.m_pcStoreButton->m_cColour.ulGetARGB(), c.ulAccent);
        EXPECT_EQ(p.m_apcPEQGraph[2]->m_cBackgroundColour.ulGetARGB(), c.ulGraph);
        EXPECT_EQ(p.m_pcLogo->m_pImage, P::pcGetSharedImage(c.pszLogo));
        EXPECT_NE(p.strGetTitle().sGetString().find("Stage Left"), std::string::npos);
    }
}

TEST_F(TQN29PanelTest, TheSecondPanelSharesTheImagesAndTheLastFreesThem)
{
    ASSERT_EQ(P::nGetSharedImageCount(), 1);
    auto* pcSecond = new P(m_pcDevice, m_pcCore.get());
    EXPECT_EQ(P::nGetSharedImageCount(), 2);
    EXPECT_NE(P::pcGetSharedImage("Dante_LogoSVG"), nullptr);
    EXPECT_EQ(pcSecond->m_pcLogo->m_pImage, panel().m_pcLogo->m_pImage);
    delete pcSecond;
    EXPECT_EQ(P::nGetSharedImageCount(), 1);
    EXPECT_TRUE(P::bSharedImagesLoaded());
    m_pcCore.reset();
    EXPECT_EQ(P::nGetSharedImageCount(), 0);
    EXPECT_FALSE(P::bSharedImagesLoaded());
}

TEST_F(TQN29PanelTest, ContactInputsOfferTheirFunctionsAndPresetsByFunction)
{
    P& p = panel();
    EXPECT_EQ(vecItems(p.m_apcGPIOFunctionCombo[0]),
              (std::vector<std::string>{"Disabled", "Fire Alarm Mute Contact Closed",
                                        "Fire Alarm Mute Contact Open", "Preset Recall Contact Closed"}));
    for (uint32_t i = 1; i < 4; ++i)
        EXPECT_EQ(vecItems(p.m_apcGPIOFunctionCombo[i]),
                  (std::vector<std::string>{"Disabled", "Preset Recall Contact Closed"}));
    // Preset combos show while the input's function (bits 0-2) is 3 or 4.
    const uint8_t aucFunctions[4] = {0, 3, 0x0C | 2, 0x28 | 4};
    std::memcpy(m_pcDevice->m_sDeviceInfo.ucGPIOConfig, aucFunctions, 4);
    vShow(P::VIEW_SYSTEM);
    EXPECT_FALSE(p.m_apcGPIOPresetCombo[0]->bIsVisible());
    EXPECT_TRUE(p.m_apcGPIOPresetCombo[1]->bIsVisible());
    EXPECT_FALSE(p.m_apcGPIOPresetCombo[2]->bIsVisible());
    EXPECT_TRUE(p.m_apcGPIOPresetCombo[3]->bIsVisible());
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(p.m_apcGPIOFunctionCombo[i]->bIsVisible());
}

TEST_F(TQN29PanelTest, PresetCombosAreRefilledWithTheStoredPresetsNames)
{
    m_pcDevice->m_abPresetUsed[1] = 1;
    m_pcDevice->m_acPresetMemInfo[1].vSetName(CXPString("Lobby"));
    m_pcDevice->m_abPresetUsed[6] = 1;
    m_pcDevice->m_acPresetMemInfo[6].vSetName(CXPString("Bar"));
    panel().vUpdatePresetComboBoxes();
    const std::vector<std::string> vecWanted = {"1 ", "Lobby", "3 ", "4 ", "5 ",
                                                "6 ", "Bar",   "8 ", "9 ", "10 "};
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(vecItems(panel().m_apcGPIOPresetCombo[i]), vecWanted) << i;
        EXPECT_EQ(panel().m_apcGPIOPresetCombo[i]->m_vecValues.back(), 9);
    }
}

// Presets the device held before its panel was built (a system file opened, a preset library
// loaded): the System view names them in the contact inputs' preset lists when it is shown.
TEST_F(TQN29PanelTest, TheSystemViewNamesThePresetsTheDeviceHeldBeforeThePanel)
{
    m_pcDevice->m_abPresetUsed[0] = 1;
    m_pcDevice->m_acPresetMemInfo[0].vSetName(CXPString("Hall A"));
    vShow(P::VIEW_SYSTEM);
    const std::vector<std::string> vecWanted = {"Hall A", "2 ", "3 ", "4 ", "5 ",
                                                "6 ",     "7 ", "8 ", "9 ", "10 "};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(vecItems(panel().m_apcGPIOPresetCombo[i]), vecWanted) << i;
}

TEST_F(TQN29PanelTest, TheViewCommandsShowTheirControlsAndHideTheOthers)
{
    P& p = panel();
    struct
    {
        int32_t nView;
        CBaseControl* pcShown;
        CBaseControl* pcHidden;
    } const aCases[] = {
        {P::VIEW_OUTPUTS_1_8, p.m_apcFader[3], p.m_apcFader[11]},
        {P::VIEW_OUTPUTS_9_16, p.m_apcFader[11], p.m_apcFader[3]},
        {P::VIEW_EQ, p.m_apcBandGainText[0][4], p.m_apcFader[0]},
        {P::VIEW_MATRIX, p.m_apcCrosspointKnob[15][15], p.m_apcBandGainText[0][4]},
        {P::VIEW_PRESETS, p.m_pcPresetList, p.m_apcCrosspointKnob[0][0]},
        {P::VIEW_SYSTEM, p.m_pcLockButton, p.m_pcPresetList},
        {P::VIEW_ALL_OUTPUTS, p.m_apcFader[15], p.m_apcMeter[0]},
        {P::VIEW_RESTRICTED, p.m_pcVolumeKnob, p.m_pcEQTab},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nView);
        if (c.nView == P::VIEW_RESTRICTED)
            vShow(c.nView);
        else
            vCommand(c.nView);
        EXPECT_EQ(p.nGetView(), c.nView);
        EXPECT_EQ(p.pcGetControls(), p.pvecGetViewControls(c.nView));
        EXPECT_TRUE(c.pcShown->bIsVisible());
        EXPECT_FALSE(c.pcHidden->bIsVisible());
    }
    // The EQ view shows the selected output's bands only; an EQ thumbnail selects its output.
    vCommand(2, 0, 1, 5);
    EXPECT_EQ(p.ulGetSelectedChannel(), 5u);
    EXPECT_TRUE(p.m_apcBandGainText[5][0]->bIsVisible());
    EXPECT_TRUE(p.m_apcOffsetGainText[5]->bIsVisible());
    EXPECT_FALSE(p.m_apcBandGainText[0][0]->bIsVisible());
    EXPECT_FALSE(p.m_apcOffsetGainText[0]->bIsVisible());
    EXPECT_TRUE(p.m_apcLinkedNamesText[5]->bIsVisible());
    EXPECT_FALSE(p.m_apcLinkedNamesText[0]->bIsVisible());
}

TEST_F(TQN29PanelTest, TheSelectedOutputsLinkButtonIsLitWhenItsMaskLacksItsOwnBit)
{
    // Outputs 6 and 7 linked by masks that name the other only (a unit's record or a file can hold
    // them so): the selected output's own button is lit as its partner's is.
    vCommand(2, 0, 1, 5);
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        m_pcDevice->m_sCurrentMemoryInfo.aulLinkMask[5] = 1u << 6;
        m_pcDevice->m_sCurrentMemoryInfo.aulLinkMask[6] = 1u << 5;
    }
    const auto ulLit = [this](int32_t lOutput) {
        return m_pcDevice->cGetParameter(ParamRef{m_pcDevice->m_ulDeviceId, -1, lOutput, 7, 0, 0}).ulValue;
    };
    EXPECT_EQ(ulLit(5), 1u);
    EXPECT_EQ(ulLit(6), 1u);
    EXPECT_EQ(ulLit(7), 0u);
}

TEST_F(TQN29PanelTest, AnUnknownViewIsStoredAndChangesNothingElse)
{
    P& p = panel();
    const auto* pvecBefore = p.pcGetControls();
    vShow(9);
    EXPECT_EQ(p.nGetView(), 9);
    EXPECT_TRUE(p.m_vecTabOrder.empty());
    EXPECT_EQ(p.pcGetControls(), pvecBefore);
    EXPECT_TRUE(p.m_apcFader[0]->bIsVisible());
}

TEST_F(TQN29PanelTest, TheRestrictionWordHidesWhatItNamesOnlyUnderTheRestrictedPanel)
{
    P& p = panel();
    struct
    {
        const char* pszName;
        uint32_t ulBit;
        int32_t nView;
        CBaseControl* pcHidden;
        CBaseControl* pcKept;
    } const aCases[] = {
        {"gains", 1, P::VIEW_OUTPUTS_1_8, p.m_apcFader[2], p.m_apcMuteButton[2]},
        {"EQ", 3, P::VIEW_OUTPUTS_1_8, p.m_apcEQThumbnail[2], p.m_apcFader[2]},
        {"EQ offset", 3, P::VIEW_OUTPUTS_9_16, p.m_apcOffsetGainText[9], p.m_apcDelayText[9]},
        {"EQ tab", 3, P::VIEW_PRESETS, p.m_pcEQTab, p.m_pcMatrixTab},
        {"matrix tab", 5, P::VIEW_SYSTEM, p.m_pcMatrixTab, p.m_pcEQTab},
        {"delay", 7, P::VIEW_ALL_OUTPUTS, p.m_apcDelayText[12], p.m_apcFader[12]},
        {"limiters", 9, P::VIEW_OUTPUTS_1_8, p.m_apcClipText[1], p.m_apcFader[1]},
        {"limiter threshold", 9, P::VIEW_ALL_OUTPUTS, p.m_apcThresholdText[14], p.m_apcFader[14]},
        {"polarity", 10, P::VIEW_OUTPUTS_9_16, p.m_apcPolarityButton[8], p.m_apcMuteButton[8]},
        {"mutes", 12, P::VIEW_OUTPUTS_1_8, p.m_apcMuteButton[0], p.m_apcPolarityButton[0]},
        {"store", 13, P::VIEW_PRESETS, p.m_pcRenameButton, p.m_pcRecallButton},
        {"recall", 14, P::VIEW_PRESETS, p.m_pcRecallButton, p.m_pcStoreButton},
        {"linking", 15, P::VIEW_OUTPUTS_1_8, p.m_pcLinkingButton, p.m_pcOutputs9to16Tab},
        {"files", 16, P::VIEW_PRESETS, p.m_pcOpenLibraryFileButton, p.m_pcPresetList},
        {"EQ channel buttons", 3, P::VIEW_EQ, p.m_apcChannelButton[4], p.m_pcShowGlobalEQButton},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        vLock(false, 1u << c.ulBit);
        vShow(c.nView);
        EXPECT_TRUE(c.pcHidden->bIsVisible()) << "locked without the restricted panel";
        vLock(true, 1u << c.ulBit);
        vShow(c.nView);
        EXPECT_FALSE(c.pcHidden->bIsVisible());
        EXPECT_TRUE(c.pcKept->bIsVisible());
        vLock(true, 0);
        vShow(c.nView);
        EXPECT_TRUE(c.pcHidden->bIsVisible()) << "with the bit clear";
    }
}

TEST_F(TQN29PanelTest, TheSystemViewFollowsTheLockTheFirmwareAndTheNetworkEditor)
{
    P& p = panel();
    m_pcDevice->m_bConnected = true;
    m_pcDevice->m_sDeviceInfo.ulFirmwareVersion = 200088;
    m_pcDevice->m_bShiftAtPanelOpen = true;
    vShow(P::VIEW_SYSTEM);
    EXPECT_EQ(p.m_pcLockButton->m_strCaption.sGetString(), "Lock Device");
    EXPECT_TRUE(p.m_pcFactoryResetFirmwareButton->bIsVisible());
    EXPECT_TRUE(p.m_pcGetFirmwareImagesButton->bIsVisible());
    EXPECT_FALSE(p.m_pcDHCPCheckBox->bIsVisible());
    EXPECT_FALSE(p.m_pcApplyIPButton->bIsVisible());
    m_pcDevice->m_sDeviceInfo.ulFirmwareVersion = 200087;
    vLock(false, 0);
    m_pcDevice->m_bStaticIPSelected = true;
    vShow(P::VIEW_SYSTEM);
    EXPECT_EQ(p.m_pcLockButton->m_strCaption.sGetString(), "Unlock Device");
    EXPECT_TRUE(p.m_pcFactoryResetFirmwareButton->bIsVisible());
    EXPECT_FALSE(p.m_pcGetFirmwareImagesButton->bIsVisible());
    EXPECT_TRUE(p.m_pcDHCPCheckBox->bIsVisible());
    EXPECT_TRUE(p.m_pcApplyIPButton->bIsVisible());
    m_pcDevice->m_bShiftAtPanelOpen = false;
    m_pcDevice->m_bConnected = false;
    vShow(P::VIEW_SYSTEM);
    EXPECT_FALSE(p.m_pcFactoryResetFirmwareButton->bIsVisible());
    EXPECT_FALSE(p.m_pcUpgradeFirmwareButton->bIsVisible());
}

// A lock code the unit reports (locked at its side, or by another copy of the program) sets the
// System view again: the lock button's caption follows it. The view was only drawn again, and kept
// offering "Lock Device" for a locked unit.
TEST_F(TQN29PanelTest, ALockCodeTheUnitReportsRelabelsTheLockButton)
{
    P& p = panel();
    vShow(P::VIEW_SYSTEM);
    ASSERT_EQ(p.m_pcLockButton->m_strCaption.sGetString(), "Lock Device");
    const auto vReport = [&](uint32_t ulCode)
    {
        const uint8_t ach[4] = {uint8_t(ulCode), uint8_t(ulCode >> 8), uint8_t(ulCode >> 16),
                                uint8_t(ulCode >> 24)};
        m_pcDevice->vHandleDeviceMessage(131, sizeof ach, ach);
        QCoreApplication::processEvents();
    };
    vReport(1234);
    EXPECT_EQ(p.m_pcLockButton->m_strCaption.sGetString(), "Unlock Device");
    vReport(0);
    EXPECT_EQ(p.m_pcLockButton->m_strCaption.sGetString(), "Lock Device");
}

TEST_F(TQN29PanelTest, TheRestrictedViewOffersTheUsedPresetsByName)
{
    P& p = panel();
    m_pcDevice->m_abPresetUsed[0] = 1;
    m_pcDevice->m_abPresetUsed[4] = 1;
    m_pcDevice->m_acPresetMemInfo[4].vSetName(CXPString("Evening"));
    vShow(P::VIEW_RESTRICTED);
    for (uint32_t k = 0; k < P::RECALL_BUTTONS; ++k)
        EXPECT_EQ(p.m_apcRecallButton[k]->bIsVisible(), k == 0 || k == 4) << k;
    EXPECT_EQ(p.m_apcRecallButton[4]->m_strCaption.sGetString(), "Evening");
    EXPECT_TRUE(p.m_pcUnlockButton->bIsVisible());
    EXPECT_TRUE(p.m_pcDeviceNameText->bIsVisible());
}

TEST_F(TQN29PanelTest, TheTabOrderWalksEachViewsValueTexts)
{
    P& p = panel();
    struct
    {
        int32_t nView;
        size_t nCount;
        CBaseControl* pcFirst;
        CBaseControl* pcLast;
    } const aCases[] = {
        {P::VIEW_OUTPUTS_1_8, 40, p.m_apcThresholdText[0], p.m_apcChannelNameText[7]},
        {P::VIEW_OUTPUTS_9_16, 40, p.m_apcThresholdText[8], p.m_apcChannelNameText[15]},
        {P::VIEW_EQ, 51, p.m_apcHPFFreqText[0], p.m_apcLPFFreqText[0]},
        {P::VIEW_MATRIX, 272, p.m_apcInputGainText[0], p.m_apcCrosspointText[15][15]},
        {P::VIEW_ALL_OUTPUTS, 48, p.m_apcThresholdText[0], p.m_apcGainText[15]},
        {P::VIEW_PRESETS, 0, nullptr, nullptr},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nView);
        vShow(c.nView);
        ASSERT_EQ(p.m_vecTabOrder.size(), c.nCount);
        if (c.nCount == 0)
            continue;
        EXPECT_EQ(p.m_vecTabOrder.front(), c.pcFirst);
        EXPECT_EQ(p.m_vecTabOrder.back(), c.pcLast);
    }
    // Selecting an output builds the EQ view's order for it.
    vShow(P::VIEW_EQ);
    vCommand(7, 6);
    ASSERT_EQ(p.m_vecTabOrder.size(), 51u);
    EXPECT_EQ(p.m_vecTabOrder.front(), p.m_apcHPFFreqText[6]);
    EXPECT_EQ(p.m_vecTabOrder[1], p.m_apcOffsetGainText[6]);
}

TEST_F(TQN29PanelTest, ARightPressOpensTheMenuOfTheOutputUnderIt)
{
    P& p = panel();
    struct
    {
        int32_t nView;
        int32_t x, y;
        int32_t lChannel;
    } const aCases[] = {
        {P::VIEW_OUTPUTS_1_8, 60, 300, 0},    // strip 0 spans 9..106
        {P::VIEW_OUTPUTS_1_8, 107, 300, -1},  // between strips 0 and 1
        {P::VIEW_OUTPUTS_1_8, 112, 300, 1},   // strip 1 from 112
        {P::VIEW_OUTPUTS_1_8, 60, 69, -1},    // above the strips
        {P::VIEW_OUTPUTS_9_16, 800, 690, 15}, // strip 7 of the second page
        {P::VIEW_OUTPUTS_9_16, 800, 695, -1}, // below the strips
        {P::VIEW_EQ, 400, 200, 0},            // within the graph's height
        {P::VIEW_EQ, 400, 100, -1},           // above the graph
        {P::VIEW_MATRIX, 5, 5, 0},
        {P::VIEW_PRESETS, 700, 600, 0},
        {P::VIEW_SYSTEM, 20, 20, 0},
        {P::VIEW_ALL_OUTPUTS, 60, 300, -1},
        {P::VIEW_RESTRICTED, 60, 300, -1},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(std::to_string(c.nView) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        vShow(c.nView);
        EXPECT_EQ(p.lGetChannelMenuChannel(CXPPoint{c.x, c.y}), c.lChannel);
    }
}

TEST_F(TQN29PanelTest, ALeftPressInABandsColumnSelectsItsCurve)
{
    P& p = panel();
    vCommand(2, 0, 1, 3);
    // Column of band 4 (BW 46): x from 6 + 5 x 46 + 5 = 241 to 6 + 6 x 46 - 5 = 277, below the graph.
    const std::vector<CXPRect> vecDirty = vecMouse(MOUSE_LEFT_DOWN, 250, 600);
    vecMouse(MOUSE_LEFT_UP, 250, 600);
    EXPECT_EQ(p.m_apcPEQGraph[3]->iGetSelectedCurve(), 4);
    ASSERT_FALSE(vecDirty.empty());
    EXPECT_TRUE(bRectIs(vecDirty.back(), 6, 110, 834, 494));
    // The high-pass column selects nothing.
    vecMouse(MOUSE_LEFT_DOWN, 20, 600);
    EXPECT_EQ(p.m_apcPEQGraph[3]->iGetSelectedCurve(), 4);
}

TEST_F(TQN29PanelTest, APressOutsideTheOpenLibraryListClosesIt)
{
    P& p = panel();
    vCommand(39);
    ASSERT_TRUE(p.bIsLibraryShown());
    ASSERT_TRUE(p.m_pcLibraryView->bIsVisible());
    const CXPRect r = p.m_pcLibraryView->m_cRect;
    vecMouse(MOUSE_LEFT_DOWN, (r.left + r.right) / 2, r.top + 5);
    vecMouse(MOUSE_LEFT_UP, (r.left + r.right) / 2, r.top + 5);
    EXPECT_TRUE(p.bIsLibraryShown());
    vecMouse(MOUSE_LEFT_DOWN, 60, 300);
    vecMouse(MOUSE_LEFT_UP, 60, 300);
    EXPECT_FALSE(p.bIsLibraryShown());
    EXPECT_FALSE(p.m_pcLibraryView->bIsVisible());
}

TEST_F(TQN29PanelTest, CallsFromAnotherThreadRunOnTheMainThreadAndNotOnAGonePanel)
{
    P& p = panel();
    std::thread(
        [&p]
        {
            p.vSetView(P::VIEW_MATRIX);
            p.vSelectChannel(4);
            p.vUpdatePresetComboBoxes();
            p.vRebuildCurves();
        })
        .join();
    // Nothing has touched the controls off the main thread.
    EXPECT_EQ(p.nGetView(), P::VIEW_OUTPUTS_1_8);
    EXPECT_EQ(p.ulGetSelectedChannel(), 0u);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.nGetView(), P::VIEW_MATRIX);
    EXPECT_EQ(p.ulGetSelectedChannel(), 4u);
    EXPECT_EQ(p.m_apcGPIOPresetCombo[0]->m_vecItems.size(), 10u);
    // Queued for a panel that goes before the queue runs: dropped.
    auto* pq = new P(m_pcDevice, m_pcCore.get());
    std::thread([pq] { pq->vSetView(P::VIEW_SYSTEM); }).join();
    delete pq;
    QCoreApplication::processEvents();
    EXPECT_EQ(p.nGetView(), P::VIEW_MATRIX);
}

// A preset recalled, here or at the unit, and a snapshot applied change the outputs behind the panel's
// controls: the strips' EQ thumbnails draw the new curves, not the ones they held.
TEST_F(TQN29PanelTest, TheStripsEQThumbnailsDrawRecalledSettings)
{
    vShow(P::VIEW_OUTPUTS_1_8);
    // Output 3's third band lifted 12 dB.
    vExpectThumbnailDrawsRecalledSettings<CTQN29ProcObjSet>(
        *m_pcDevice, *panel().m_apcEQThumbnail[2], TQN29_METHOD_RECALL_PRESET,
        [](CTQN29ProcObjSet& s)
        {
            CFilterObj& c = s.m_cPEQ[2 * TQN29_NUM_PEQ_BANDS + 2];
            c.m_lGain = 1200;
            c.m_ucBypass = 0;
        },
        [this] { cRender(); });
}

// A read from the unit while the panel is built but shown in no window: once it has ended, the strips'
// EQ thumbnails draw the unit's curves (output 3's third band here).
TEST_F(TQN29PanelTest, TheStripsEQThumbnailsDrawWhatAReadFromTheUnitBrought)
{
    vShow(P::VIEW_OUTPUTS_1_8);
    vExpectThumbnailDrawsReadBand(*m_pcCore, *m_pcDevice, *panel().m_apcEQThumbnail[2],
                                  ParamRef{id(), 2, 3, 1, 2, 0}, [this] { cRender(); });
}

// The panel open as the program holds it: the core's fan-out reaches it and posts its redraws.
class TQN29OpenPanelTest : public TQN29PanelTest
{
protected:
    void SetUp() override
    {
        m_pcFactory = std::make_unique<CPanelsOnlyFactory>();
        TQN29PanelTest::SetUp();
        m_pcCore->vAddOpenPanel(&panel());
    }
    void TearDown() override
    {
        m_pcCore->vRemoveOpenPanel(&panel());
        TQN29PanelTest::TearDown();
        m_pcFactory.reset();
    }
    std::vector<CXPRect> vecRedrawn() const
    {
        std::vector<CXPRect> v;
        for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_RECT))
            if (m.ullData1 == reinterpret_cast<uintptr_t>(m_pcDevice->pcGetControlPanel()) && m.pcRect())
                v.push_back(*m.pcRect());
        return v;
    }
    std::unique_ptr<CPanelsOnlyFactory> m_pcFactory;
};

// The first change after a store or recall marks the preset modified: the header's preset name is
// redrawn with its "*" at once, not at the next repaint of the whole panel. A mute marks nothing.
TEST_F(TQN29OpenPanelTest, TheHeadersPresetNameTakesItsStarWithTheFirstChange)
{
    vShow(P::VIEW_OUTPUTS_1_8);
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        m_pcDevice->m_abPresetUsed[2] = 1;
        m_pcDevice->m_acPresetMemInfo[2].vSetName(CXPString("Hall A"));
        m_pcDevice->m_sDeviceInfo.ucActivePreset = 3;
    }
    const CTextControl* pcHeader = panel().m_pcCurrentPresetText;
    const auto vChange = [this](int32_t lMethod, int32_t lType, int32_t lValue)
    {
        CParamValue v;
        v.m_cParamRef = ParamRef{id(), 4, 0, lMethod, 0, 0};
        v.ulValueType = lType;
        v.lValue = lValue;
        v.ulValue = static_cast<uint32_t>(lValue);
        std::vector<CXPRect> vecDirty;
        m_pcCore->ulExecuteCommand(v, &vecDirty, &panel(), EXECUTE_USER_CHANGE);
    };
    const auto bHeaderRedrawn = [&]
    {
        const std::vector<CXPRect> v = vecRedrawn();
        return std::find(v.begin(), v.end(), pcHeader->m_cRect) != v.end();
    };

    m_cPlatform.vClearMessages();
    vChange(1, PVT_ONOFF, 1); // output 5 muted
    EXPECT_FALSE(bHeaderRedrawn());
    EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucActivePreset, 3);

    vChange(0, PVT_LEVEL, -600); // output 5 at -6 dB
    EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucActivePreset, 0x83);
    EXPECT_TRUE(bHeaderRedrawn());
    EXPECT_EQ(m_pcCore->cGetParameter(pcHeader->cGetParamRef()).strValue.sGetString(), "*Hall A");
}

// The matrix view draws the outputs' names over its columns. A rename that reaches it, sent to the
// unit or not (an undo or redo of a rename is sent like the rename), redraws the whole panel while the
// view is shown; on another view nothing needs it.
TEST_F(TQN29PanelTest, ARenamedOutputRedrawsTheMatrixColumnsSentOrNot)
{
    QWidget cWindow;
    auto* pcView = new CPanelHostView(&cWindow);
    pcView->vSetPanel(&panel());
    const auto nRedraws = [this](const char* pchName, bool bSend)
    {
        CParamValue v;
        v.m_cParamRef = ParamRef{id(), -1, 2, 19, 0, 0};
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(pchName);
        CExecuteFlags cFlags;
        cFlags.bSend = bSend;
        m_cPlatform.vClearMessages();
        std::vector<CXPRect> vecDirty;
        m_pcCore->ulExecuteCommand(v, &vecDirty, nullptr, cFlags);
        size_t n = 0;
        for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL_2))
            n += m.ullData1 == reinterpret_cast<uintptr_t>(panel().pcGetBasePanel());
        return n;
    };
    vShow(P::VIEW_MATRIX);
    EXPECT_EQ(nRedraws("Sub L", true), 1u);
    EXPECT_EQ(nRedraws("Sub R", false), 1u);
    EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.strGetOutputName(2).sGetString(), "Sub R");
    vShow(P::VIEW_OUTPUTS_1_8);
    EXPECT_EQ(nRedraws("Fill", true), 0u);
    pcView->vSetPanel(nullptr);
}

// The firmware version shows on the system view: a load's new version draws that view afresh, and
// leaves any other view as it stands.
TEST_F(TQN29PanelTest, ANewFirmwareVersionRedrawsTheSystemViewOnly)
{
    const auto nRedraws = [&]
    {
        m_cPlatform.vClearMessages();
        m_pcDevice->vSetFirmwareUpdated();
        QCoreApplication::processEvents();
        size_t n = 0;
        for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL))
            n += m.ullData1 == reinterpret_cast<uintptr_t>(panel().pcGetBasePanel());
        return n;
    };
    vShow(P::VIEW_MATRIX);
    EXPECT_EQ(nRedraws(), 0u);
    EXPECT_EQ(panel().nGetView(), P::VIEW_MATRIX);
    vShow(P::VIEW_SYSTEM);
    EXPECT_EQ(nRedraws(), 1u);
    EXPECT_EQ(panel().nGetView(), P::VIEW_SYSTEM);
    EXPECT_EQ(m_pcDevice->ulGetFirmwareVersion(), m_pcDevice->ulGetLatestFirmwareVersion());
}
