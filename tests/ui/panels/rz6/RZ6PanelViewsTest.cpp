// Views of the RZ6 panel: the commands that switch and bind them, what each view shows under the
// routing mode, the restriction word and the firmware, the Tab order, the mouse rules, the graphs'
// curves after settings change behind the panel's controls, and a model without channels.

#include "RZ6PanelTestSupport.h"

#include "model/EQCurveData.h"
#include "model/FilterObj.h"
#include "platform/PanelHostView.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GEQControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace rz6panel;

namespace
{
size_t nVisible(std::initializer_list<CBaseControl*> lst)
{
    return static_cast<size_t>(
        std::count_if(lst.begin(), lst.end(), [](CBaseControl* pc) { return pc->bIsVisible(); }));
}

template <class T, size_t I, size_t O> size_t nVisible(T* const (&a)[I][O])
{
    size_t n = 0;
    for (size_t i = 0; i < I; ++i)
        for (size_t o = 0; o < O; ++o)
            n += a[i][o]->bIsVisible() ? 1 : 0;
    return n;
}

class RZ6NoChannelPanelTest : public RZ6PanelTest
{
protected:
    int32_t lModel() const override { return 307; } // a code of the family's range without channels
};
} // namespace

TEST_F(RZ6PanelTest, ViewCommandsSwitchBindAndAnswerTheirButtons)
{
    CRZ6ControlPanel& p = panel();
    const auto lButton = [&](int32_t lMthd, int32_t lObj = 0) {
        return m_pcCore->cGetParameter(ParamRef{id(), -1, lObj, lMthd, 0, 0}).ulValue;
    };
    EXPECT_EQ(lButton(0), 1u);
    EXPECT_EQ(lButton(9), 1u); // view 0 shows the matrix first
    vCommand(4);
    EXPECT_EQ(p.nGetCurrentView(), CRZ6ControlPanel::VIEW_PRESETS);
    EXPECT_EQ(lButton(4), 1u);
    EXPECT_EQ(lButton(0), 0u);
    EXPECT_EQ(lButton(9), 0u);
    // An EQ thumbnail opens the EQ view on its channel.
    vCommand(1, 0, 1, 6);
    EXPECT_EQ(p.nGetCurrentView(), CRZ6ControlPanel::VIEW_EQ);
    EXPECT_EQ(p.ulGetSelectedChannel(), 6u);
    EXPECT_TRUE(p.m_pcPEQGraph[6]->bIsVisible());
    EXPECT_FALSE(p.m_pcPEQGraph[0]->bIsVisible());
    EXPECT_EQ(lButton(7, 6), 1u);
    EXPECT_EQ(lButton(7, 5), 0u);
    // A channel select button re-shows the view on its channel; a channel out of range does nothing.
    vCommand(7, 2);
    EXPECT_EQ(p.ulGetSelectedChannel(), 2u);
    EXPECT_TRUE(p.m_pcPEQGraph[2]->bIsVisible());
    vCommand(7, 12);
    EXPECT_EQ(p.ulGetSelectedChannel(), 2u);
    // The DEQ view binds its controls to the selected input.
    vCommand(2);
    EXPECT_EQ(p.m_pcDEQGainText[1]->m_cParamRef.ulChIdx, 2);
    EXPECT_EQ(p.m_pcDEQGraph->nGetCurveCount(), 3u);
    vCommand(3);
    EXPECT_EQ(p.m_pcGEQFader[27]->m_cParamRef.ulChIdx, 2);
    EXPECT_EQ(p.m_pcGEQForceFlatButton->m_cParamRef.ulExData1, 2);
    // Limiters, and back to the matrix; the module library and the measurement list toggle.
    vCommand(10);
    EXPECT_EQ(p.nGetCurrentView(), CRZ6ControlPanel::VIEW_MAIN);
    EXPECT_EQ(p.ulGetRequestedView(), 10u);
    EXPECT_EQ(lButton(10), 1u);
    vCommand(39);
    EXPECT_TRUE(p.bIsLibraryShown());
    EXPECT_TRUE(p.m_pcLibraryView->bIsVisible());
    vCommand(39);
    EXPECT_FALSE(p.m_pcLibraryView->bIsVisible());
    vCommand(1);
    vCommand(48);
    EXPECT_TRUE(p.m_pcSmaartControl->bIsVisible());
    EXPECT_EQ(lButton(48), 1u);
}

TEST_F(RZ6PanelTest, TheMainViewShowsTheMatrixOrTheLimitersByTheCommandAndTheRoutingMode)
{
    CRZ6ControlPanel& p = panel();
    struct SCase
    {
        int32_t lCommand;
        uint8_t ucRouting;
        size_t nKnobs, nButtons, nLimiters;
    };
    const SCase aCases[] = {
        {9, 0, 32, 0, 0}, {9, 2, 0, 32, 0}, {10, 0, 0, 0, 8}, {30, 0, 0, 0, 0}, {30, 3, 0, 0, 0}};
    for (const SCase& c : aCases)
    {
        m_pcDevice->m_cCurrentMemoryInfo.ucRoutingMode = c.ucRouting;
        p.vSetRequestedView(static_cast<uint32_t>(c.lCommand));
        p.vSetView(CRZ6ControlPanel::VIEW_MAIN);
        const std::string strCase = std::to_string(c.lCommand) + "/" + std::to_string(c.ucRouting);
        EXPECT_EQ(nVisible(p.m_pcMatrixKnob), c.nKnobs) << strCase;
        EXPECT_EQ(nVisible(p.m_pcMatrixGainText), c.nKnobs) << strCase;
        EXPECT_EQ(nVisible(p.m_pcMatrixRouteButton), c.nButtons) << strCase;
        size_t nLimiters = 0;
        for (CTextControl* pc : p.m_pcOutputLimiterThresholdText)
            nLimiters += pc->bIsVisible() ? 1 : 0;
        EXPECT_EQ(nLimiters, c.nLimiters) << strCase;
    }
}

TEST_F(RZ6PanelTest, TheRestrictionWordHidesItsPartsOfEachView)
{
    CRZ6ControlPanel& p = panel();
    // Without the restricted-panel bit of the lock word the bits hide nothing.
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        m_pcDevice->m_cInfo.ulLockCode = 1234;
        m_pcDevice->m_cInfo.ulRestrictionFlags = 0xFFFFFFFF;
    }
    p.vSetView(CRZ6ControlPanel::VIEW_MAIN);
    EXPECT_TRUE(p.m_pcInputCompThresholdText[0]->bIsVisible());
    EXPECT_TRUE(p.m_pcLimitersViewButton->bIsVisible());

    vRestrict((1u << 9) | (1u << 11) | (1u << 1) | (1u << 21) | (1u << 28));
    p.vSetView(CRZ6ControlPanel::VIEW_MAIN);
    EXPECT_FALSE(p.m_pcInputCompThresholdText[0]->bIsVisible());
    EXPECT_TRUE(p.m_pcInputCompGraph[0]->bIsVisible());
    EXPECT_EQ(nVisible(p.m_pcMatrixKnob), 0u);
    EXPECT_FALSE(p.m_pcChannelFader[0]->bIsVisible());
    EXPECT_FALSE(p.m_pcChannelMuteButton[3]->bIsVisible());
    EXPECT_TRUE(p.m_pcChannelFader[4]->bIsVisible());
    EXPECT_FALSE(p.m_pcLimitersViewButton->bIsVisible());
    EXPECT_FALSE(p.m_pcRoutingWizardButton->bIsVisible());
    p.vSetView(CRZ6ControlPanel::VIEW_MONITOR);
    EXPECT_FALSE(p.m_pcOutputLimiterThresholdText[0]->bIsVisible());
    EXPECT_TRUE(p.m_pcChannelMonitorMeter[0]->bIsVisible());

    vRestrict((1u << 26) | (1u << 31));
    p.vSetView(CRZ6ControlPanel::VIEW_PRESETS);
    EXPECT_EQ(nVisible({p.m_pcPresetStoreButton, p.m_pcPresetRenameButton, p.m_pcPresetDeleteButton,
                        p.m_pcOpenPresetFileButton, p.m_pcResetSettingsButton}),
              0u);
    EXPECT_TRUE(p.m_pcPresetRecallButton->bIsVisible());
}

TEST_F(RZ6PanelTest, AHiddenEQSideHandsTheSelectionToTheOtherSide)
{
    CRZ6ControlPanel& p = panel();
    // Inputs hidden, input B selected: output 1 with its link text.
    vRestrict(1u << 3);
    p.vSelectViewChannel(1);
    p.vSetView(CRZ6ControlPanel::VIEW_EQ);
    EXPECT_EQ(p.ulGetSelectedChannel(), 4u);
    EXPECT_TRUE(p.m_pcPEQGraph[4]->bIsVisible());
    EXPECT_TRUE(p.m_pcChannelLinkText[4]->bIsVisible());
    EXPECT_EQ(nVisible({p.m_pcChannelSelectButton[0], p.m_pcChannelSelectButton[1],
                        p.m_pcChannelSelectButton[2], p.m_pcChannelSelectButton[3]}),
              0u);
    // Tab goes through the texts of output 1, which shows, not those of input B.
    ASSERT_EQ(p.m_vecTabOrder.size(), 50u);
    EXPECT_EQ(p.m_vecTabOrder[0], p.m_pcOutputHPFFreqText[0]);
    EXPECT_EQ(p.m_vecTabOrder[49], p.m_pcOutputLPFFreqText[0]);
    // Outputs hidden, output 3 selected: input A, and no link text.
    vRestrict(1u << 15);
    p.vSelectViewChannel(6);
    p.vSetView(CRZ6ControlPanel::VIEW_EQ);
    EXPECT_EQ(p.ulGetSelectedChannel(), 0u);
    EXPECT_TRUE(p.m_pcPEQGraph[0]->bIsVisible());
    for (CTextControl* pc : p.m_pcChannelLinkText)
        EXPECT_FALSE(pc->bIsVisible());
    ASSERT_EQ(p.m_vecTabOrder.size(), 25u);
    EXPECT_EQ(p.m_vecTabOrder[0], p.m_pcInputHPFFreqText[0]);
    // The DEQ view with an output selected shows the input buttons and no link text, no curves.
    vRestrict(0);
    p.vSelectViewChannel(6);
    vCommand(2);
    EXPECT_TRUE(p.m_pcChannelSelectButton[0]->bIsVisible());
    EXPECT_FALSE(p.m_pcChannelSelectButton[4]->bIsVisible());
    EXPECT_EQ(p.m_pcDEQGraph->nGetCurveCount(), 0u);
    for (CTextControl* pc : p.m_pcChannelLinkText)
        EXPECT_FALSE(pc->bIsVisible());
}

TEST_F(RZ6PanelTest, TheFIRConfigButtonNeedsFirmwareThePreferenceAndAnOutput)
{
    CRZ6ControlPanel& p = panel();
    struct SCase
    {
        uint32_t ulFirmware;
        bool bPreference;
        uint32_t ulChannel;
        uint32_t ulFIRFlags;
        bool bShown;
    };
    const SCase aCases[] = {
        {100170, true, 4, 0, true},  {100169, true, 4, 0, false}, {100170, false, 4, 0, false},
        {100170, true, 1, 0, false}, {100170, true, 4, 2, false}, {100170, true, 4, 1, true},
    };
    for (const SCase& c : aCases)
    {
        m_pcDevice->m_cInfo.ulFirmwareVersion = c.ulFirmware;
        m_pcCore->m_cAppPrefs.m_bShowFIRConfig = c.bPreference;
        m_pcDevice->m_cCurrentMemoryInfo.ulFIRFlags = c.ulFIRFlags;
        p.vSelectViewChannel(c.ulChannel);
        p.vSetView(CRZ6ControlPanel::VIEW_EQ);
        EXPECT_EQ(p.m_pcFIRConfigButton->bIsVisible(), c.bShown)
            << c.ulFirmware << " " << c.bPreference << " " << c.ulChannel << " " << c.ulFIRFlags;
    }
}

TEST_F(RZ6PanelTest, TheTabOrderFollowsTheViewAndItsChannel)
{
    CRZ6ControlPanel& p = panel();
    // Matrix: four thresholds, 32 cross-points input by input, then delays, gains and names.
    ASSERT_EQ(p.m_vecTabOrder.size(), 72u);
    EXPECT_EQ(p.m_vecTabOrder[3], p.m_pcInputCompThresholdText[3]);
    EXPECT_EQ(p.m_vecTabOrder[4], p.m_pcMatrixGainText[0][0]);
    EXPECT_EQ(p.m_vecTabOrder[11], p.m_pcMatrixGainText[0][7]);
    EXPECT_EQ(p.m_vecTabOrder[36], p.m_pcChannelDelayText[0]);
    vCommand(10);
    ASSERT_EQ(p.m_vecTabOrder.size(), 48u);
    EXPECT_EQ(p.m_vecTabOrder[4], p.m_pcOutputLimiterThresholdText[0]);
    vCommand(1, 0, 1, 6);
    ASSERT_EQ(p.m_vecTabOrder.size(), 50u);
    EXPECT_EQ(p.m_vecTabOrder[0], p.m_pcOutputHPFFreqText[2]);
    EXPECT_EQ(p.m_vecTabOrder[2], p.m_pcOutputPEQQText[2][0]);
    EXPECT_EQ(p.m_vecTabOrder[49], p.m_pcOutputLPFFreqText[2]);
    vCommand(7, 1);
    EXPECT_EQ(p.m_vecTabOrder.size(), 25u);
    vCommand(2);
    ASSERT_EQ(p.m_vecTabOrder.size(), 12u);
    EXPECT_EQ(p.m_vecTabOrder[0], p.m_pcDEQThresholdText[0]);
    EXPECT_EQ(p.m_vecTabOrder[3], p.m_pcDEQQText[0]);
    p.vSelectViewChannel(5);
    EXPECT_TRUE(p.m_vecTabOrder.empty());
    vCommand(6);
    EXPECT_EQ(p.m_vecTabOrder.size(), 44u);
    // A view the panel lacks empties the order and leaves the rest as it was.
    std::vector<CBaseControl*>* pvecActive = p.pcGetControls();
    const bool bFaderShown = p.m_pcChannelFader[0]->bIsVisible();
    p.vSetView(7);
    EXPECT_TRUE(p.m_vecTabOrder.empty());
    EXPECT_EQ(p.nGetView(), 7);
    EXPECT_EQ(p.pcGetControls(), pvecActive);
    EXPECT_EQ(p.m_pcChannelFader[0]->bIsVisible(), bFaderShown);
}

TEST_F(RZ6PanelTest, StripsAreBuiltForEveryChannelWithTheirReferences)
{
    CRZ6ControlPanel& p = panel();
    const char* apszCaptions[] = {"A", "B", "C", "D", "1", "2", "3", "4", "5", "6", "7", "8"};
    for (uint32_t ch = 0; ch < CRZ6ControlPanel::MAX_CHANNELS; ++ch)
    {
        EXPECT_EQ(p.m_pcChannelSelectButton[ch]->m_strCaption.sGetString(), apszCaptions[ch]);
        EXPECT_EQ(p.m_pcChannelFader[ch]->m_cParamRef.ulChIdx, static_cast<int32_t>(ch));
    }
    const ParamRef& r = p.m_pcMatrixKnob[2][5]->m_cParamRef;
    EXPECT_TRUE(r.ulDeviceId == id() && r.ulChIdx == 9 && r.ulObj == 1 && r.ulMthd == 0 &&
                r.ulExData1 == id() && r.ulExData2 == 2);
    EXPECT_EQ(p.m_pcChannelEQButton[7]->m_cParamRef.ulExData2, 7);
    EXPECT_EQ(p.strGetTitle().sGetString(), "QVL K37S - Stage Left");
    EXPECT_EQ(p.ulGetBackgroundColour(), 0xFF606060u);
}

TEST_F(RZ6PanelTest, PanelsShareOneImageSet)
{
    EXPECT_EQ(CRZ6ControlPanel::nGetSharedImageCount(), 1);
    EXPECT_TRUE(CRZ6ControlPanel::bSharedImagesLoaded());
    auto* pcSecond = new CRZ6ControlPanel(m_pcDevice, m_pcCore.get());
    EXPECT_EQ(CRZ6ControlPanel::nGetSharedImageCount(), 2);
    delete pcSecond;
    EXPECT_EQ(CRZ6ControlPanel::nGetSharedImageCount(), 1);
    EXPECT_TRUE(CRZ6ControlPanel::bSharedImagesLoaded());
}

TEST_F(RZ6PanelTest, RightPressesOpenTheChannelMenuByColumn)
{
    CRZ6ControlPanel& p = panel();
    std::vector<uint32_t> vecOpened;
    p.m_fnChannelMenu = [&](uint32_t ulChannel, const CXPPoint&) { vecOpened.push_back(ulChannel); };
    // S = 68: input D spans 213-275, output 1 289-351; the gap between opens nothing.
    struct SCase
    {
        int32_t nView, x, y;
        int32_t lChannel;
    };
    const SCase aCases[] = {
        {0, 100, 300, 1}, {0, 280, 300, -1}, {0, 300, 300, 4}, {0, 800, 300, 11}, {0, 100, 60, -1},
        {6, 240, 690, 3}, {4, 700, 30, 0},   {5, 10, 10, 0},   {1, 400, 300, 0},  {1, 400, 100, -1},
    };
    for (const SCase& c : aCases)
    {
        p.vSetView(c.nView);
        vecOpened.clear();
        vecMouse(MOUSE_RIGHT_DOWN, c.x, c.y);
        if (c.lChannel < 0)
            EXPECT_TRUE(vecOpened.empty()) << c.nView << " " << c.x << "," << c.y;
        else
            EXPECT_EQ(vecOpened, std::vector<uint32_t>{static_cast<uint32_t>(c.lChannel)})
                << c.nView << " " << c.x << "," << c.y;
    }
}

TEST_F(RZ6PanelTest, LeftPressesSelectBandsAndCloseTheLists)
{
    CRZ6ControlPanel& p = panel();
    // The library closes on a press outside it and its button, with one redraw of the panel.
    vCommand(39);
    ASSERT_TRUE(p.m_pcLibraryView->bIsVisible());
    m_cPlatform.vClearMessages();
    vClick(p.m_pcLibraryView);
    EXPECT_TRUE(p.m_pcLibraryView->bIsVisible());
    vecMouse(MOUSE_LEFT_DOWN, 100, 300);
    EXPECT_FALSE(p.m_pcLibraryView->bIsVisible());
    EXPECT_FALSE(p.bIsLibraryShown());
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL), 1u);

    // EQ view, input A: nine columns of 92; column 0 (the high-pass) selects nothing.
    vCommand(1, 0, 1, 0);
    const int32_t y = p.m_pcPEQGraph[0]->m_cRect.bottom + 40;
    vecMouse(MOUSE_LEFT_DOWN, 50, y);
    EXPECT_EQ(p.m_pcPEQGraph[0]->iGetSelectedCurve(), -1);
    EXPECT_EQ(vecMouse(MOUSE_LEFT_DOWN, 6 + 92 + 40, y).size(), 1u);
    EXPECT_EQ(p.m_pcPEQGraph[0]->iGetSelectedCurve(), 0);
    // Output 1: eighteen columns of 46.
    vCommand(7, 4);
    vecMouse(MOUSE_LEFT_DOWN, 6 + 2 * 46 + 20, y);
    EXPECT_EQ(p.m_pcPEQGraph[4]->iGetSelectedCurve(), 1);
    // DEQ view: three columns of 272; none with an output selected.
    vCommand(2);
    const int32_t yd = p.m_pcDEQGraph->m_cRect.bottom + 40;
    vecMouse(MOUSE_LEFT_DOWN, 6 + 272 + 40, yd);
    EXPECT_EQ(p.m_pcDEQGraph->iGetSelectedBand(), -1);
    vCommand(7, 0);
    vecMouse(MOUSE_LEFT_DOWN, 6 + 272 + 40, yd);
    EXPECT_EQ(p.m_pcDEQGraph->iGetSelectedBand(), 1);
}

TEST_F(RZ6PanelTest, PresetRenameStartsOnlyInThePresetsView)
{
    CRZ6ControlPanel& p = panel();
    int nStarted = 0;
    p.m_fnStartPresetRename = [&nStarted] { ++nStarted; };
    p.vStartPresetRename();
    EXPECT_EQ(nStarted, 0);
    p.vSetView(CRZ6ControlPanel::VIEW_PRESETS);
    p.vStartPresetRename();
    EXPECT_EQ(nStarted, 1);
}

TEST_F(RZ6NoChannelPanelTest, AModelWithoutChannelsLaysOutDrawsAndTakesClicks)
{
    CRZ6ControlPanel& p = panel();
    ASSERT_EQ(p.ulNumChannels(), 0u);
    for (int32_t nView = 0; nView < 7; ++nView)
    {
        p.vSetView(nView);
        vResize(1280, 800);
        EXPECT_FALSE(cRender().isNull()) << nView;
        vecMouse(MOUSE_RIGHT_DOWN, 300, 300);
        vecMouse(MOUSE_LEFT_DOWN, 300, 600);
    }
}

// Going offline redraws the panel when it is shown in a window (it shows the device offline); a
// panel no window shows is left alone.
TEST_F(RZ6PanelTest, GoingOfflineRedrawsAShownPanel)
{
    panel();
    for (const bool bShown : {false, true})
    {
        SCOPED_TRACE(bShown);
        CPanelHostView cView;
        if (bShown)
            cView.vSetPanel(&panel());
        m_cPlatform.vClearMessages();
        m_pcDevice->vGoOffline();
        const auto vecRedraws = m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL_2);
        ASSERT_EQ(vecRedraws.size(), bShown ? 1u : 0u);
        if (bShown)
            EXPECT_EQ(vecRedraws[0].ullData1,
                      reinterpret_cast<uint64_t>(static_cast<CBaseControlPanel*>(&panel())));
        cView.vSetPanel(nullptr);
    }
}

// The strips' EQ thumbnails (views 0 and 6) follow settings changed behind the panel's controls:
// drawn after a paste or a preset recall, they show the new curve, not the one they held.
TEST_F(RZ6PanelTest, TheStripsEQThumbnailsDrawPastedAndRecalledCurves)
{
    CRZ6Device& d = *m_pcDevice;
    vResize(1280, 800);
    CEQButtonControl* pcThumb = panel().m_pcChannelEQButton[3]; // input D
    const auto dPeak = [&]
    {
        cRender();
        const std::vector<double>& v = pcThumb->vecGetSum();
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    ASSERT_TRUE(pcThumb->bIsVisible());
    ASSERT_LT(dPeak(), 0.5);

    // Input B's third band lifted 12 dB, copied, and its EQ pasted onto input D.
    CFilterObj& cBand = d.m_cCurrentProcObjs.m_cInputPEQ[1 * 8 + 2];
    cBand.m_lGain = 1200;
    cBand.m_ucBypass = 0;
    d.vHandleDeviceMenuCommand(3, 1);
    d.vHandleDeviceMenuCommand(9, 3);
    QCoreApplication::processEvents();
    EXPECT_GT(dPeak(), 6.0);

    // A stored preset with input D flat, recalled.
    d.m_abPresetUsed[0] = 1;
    d.vRecallPreset(0);
    QCoreApplication::processEvents();
    EXPECT_LT(dPeak(), 0.5);
}

// The device asks for the DEQ and GEQ curves from its comms thread too (a recall the unit reports):
// the graphs are marked on the main thread, never under a paint.
TEST_F(RZ6PanelTest, DEQAndGEQRefreshesFromAnotherThreadRunOnTheMainThread)
{
    CRZ6ControlPanel& p = panel();
    vResize(1280, 800);
    for (const int32_t nView : {CRZ6ControlPanel::VIEW_GEQ, CRZ6ControlPanel::VIEW_DEQ})
    {
        p.vSetView(nView);
        p.vSelectViewChannel(0);
    }
    std::vector<CEQCurveData*> vecCurves;
    for (size_t n = 0; n < p.m_pcDEQGraph->nGetCurveCount(); ++n)
        vecCurves.push_back(p.m_pcDEQGraph->pcGetCurve(n));
    for (size_t n = 0; n < p.m_pcGEQGraph->nGetCurveCount(); ++n)
        vecCurves.push_back(p.m_pcGEQGraph->pcGetCurve(n));
    ASSERT_EQ(vecCurves.size(), size_t(CRZ6ControlPanel::DEQ_BANDS + CRZ6ControlPanel::GEQ_BANDS));
    for (CEQCurveData* pc : vecCurves)
        pc->m_bDirty = 0;

    IRZ6Panel& i = p;
    std::thread(
        [&i]
        {
            i.vSetDEQCurvesDirty();
            i.vSetGEQCurvesDirty();
        })
        .join();
    EXPECT_TRUE(
        std::none_of(vecCurves.begin(), vecCurves.end(), [](CEQCurveData* pc) { return pc->m_bDirty; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(
        std::all_of(vecCurves.begin(), vecCurves.end(), [](CEQCurveData* pc) { return pc->m_bDirty; }));
}

// The EQ graphs draw their curves for the unit's sample rate: a panel opened for a unit at 48 kHz
// draws for it, and a rate the unit reports later reaches the curves already drawn (they are built
// again), not only the next ones. At 48 kHz a steep low-pass's sections above 22 kHz are held
// there, so at 15 kHz it cuts the top of the graph (20 kHz) deeper.
TEST_F(RZ6PanelTest, TheEQGraphsDrawForTheUnitsSampleRate)
{
    CRZ6ControlPanel& p = panel();
    vResize(1280, 800);
    const uint32_t ulOutput1 = CRZ6ControlPanel::MAX_INPUTS;
    p.vSelectViewChannel(ulOutput1);
    p.vSetView(CRZ6ControlPanel::VIEW_EQ);
    CFilterObj& cLowPass = m_pcDevice->m_cCurrentProcObjs.m_cOutputLowPass[0];
    cLowPass.m_ulType = FILTER_TYPE_XOVER_LOW_PASS + 9;
    cLowPass.m_ulFrequency = 1500000; // 15 kHz
    cLowPass.m_ucBypass = 0;
    p.vSetChannelControlsDirty();
    QCoreApplication::processEvents();
    CPEQControl* pcGraph = p.m_pcPEQGraph[ulOutput1];
    ASSERT_TRUE(pcGraph->bIsVisible());
    const auto dAtTop = [&]
    {
        cRender();
        const std::vector<double>& v = pcGraph->m_vecSumMagnitude;
        return v.size() < 2 ? 0.0 : v[v.size() - 2];
    };
    const double dAt96k = dAtTop();

    p.vSetSampleRate(48000);
    QCoreApplication::processEvents();
    EXPECT_EQ(pcGraph->m_ulSampleRate, 48000u);
    EXPECT_LT(dAtTop(), dAt96k - 1.0);

    auto* pcUnit = new CRZ6Device(m_pcCore.get(), 301, 77, CXPString("Stage Right"));
    pcUnit->m_cInfo.ulSampleRate = 48000;
    m_pcCore->vAddDevice(pcUnit, 0, false);
    pcUnit->vBuildControlPanel();
    QCoreApplication::processEvents();
    const auto* pcOther = static_cast<CRZ6ControlPanel*>(pcUnit->pcGetControlPanel());
    ASSERT_NE(pcOther, nullptr);
    for (const CPEQControl* pc : pcOther->m_pcPEQGraph)
        if (pc)
            EXPECT_EQ(pc->m_ulSampleRate, 48000u);
}
