// Views, channel selection, lock options, Tab order and edits of the K37 panel, driven by synthetic
// clicks and keys through the core and the real K37 device.

#include "K37PanelTestSupport.h"

#include "model/EQCurveData.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <QThread>

#include <thread>

using namespace k37panel;

namespace
{
class K37PanelViewsTest : public K37PanelTest
{
protected:
    // Locks the device in restricted-panel mode with the given lock-option bits.
    void vLockWith(uint32_t ulOptions)
    {
        m_pcDevice->m_sDeviceInfo.m_ulLockCode = 1234u | (1u << 17);
        m_pcDevice->m_sDeviceInfo.m_ulLockOptions = ulOptions;
        panel().vRelayout();
        panel().vSetView(panel().nGetView());
    }
    int32_t lGain(int32_t ch) { return m_pcDevice->cGetParameter(ParamRef{id(), ch, 0, 0, 0, 0}).lValue; }
};

uint32_t bit(uint32_t n)
{
    return 1u << n;
}
} // namespace

TEST_F(K37PanelViewsTest, ConstructionShowsTheOverviewInRoutingModeWithChannelZeroSelected)
{
    CK37ControlPanel& p = panel();
    EXPECT_EQ(p.nGetView(), 0);
    EXPECT_EQ(p.ulGetOverviewMode(), 8u);
    EXPECT_EQ(p.ulGetSelectedChannel(), 0u);
    EXPECT_EQ(p.m_pvecActiveControls, &p.m_vecViewControls[0]);
    // Mix matrix (routing mode 0): knobs and texts, no route buttons, no limiters.
    EXPECT_TRUE(p.m_pcMatrixGainKnob[2][5]->bIsVisible());
    EXPECT_TRUE(p.m_pcMatrixGainText[2][5]->bIsVisible());
    EXPECT_FALSE(p.m_pcMatrixRouteButton[2][5]->bIsVisible());
    EXPECT_FALSE(p.m_pcLimiterThresholdText[0]->bIsVisible());
    EXPECT_FALSE(p.m_pcPEQGraph[0]->bIsVisible());
    EXPECT_FALSE(p.m_pcMonitorLevelMeter[0]->bIsVisible());
    EXPECT_TRUE(p.m_pcLevelMeter[11]->bIsVisible());
    // Every control is in the base list once, every meter in the meter list.
    EXPECT_EQ(std::count(p.m_vecControls.begin(), p.m_vecControls.end(), p.m_pcGainFader[3]), 1);
    EXPECT_EQ(std::count(p.m_vecMeterControls.begin(), p.m_vecMeterControls.end(), p.m_pcMonitorGRMeter[7]),
              1);
    EXPECT_EQ(p.strGetTitle().sGetString(), "QVL K37 - Stage Left");
    EXPECT_EQ(p.ulGetBackgroundColour(), 0xFF606060u);
    EXPECT_EQ(p.ulGetAccentColour(), 0xFF009CBEu);
}

TEST_F(K37PanelViewsTest, ClicksOnTheViewAndChannelButtonsSwitchViewsAndSelectChannels)
{
    CK37ControlPanel& p = panel();
    vClick(p.m_pcEQViewButton);
    EXPECT_EQ(p.nGetView(), 1);
    EXPECT_TRUE(p.m_pcPEQGraph[0]->bIsVisible());
    EXPECT_TRUE(p.m_pcInputBandGainText[0][5]->bIsVisible());
    EXPECT_FALSE(p.m_pcGainFader[0]->bIsVisible());
    EXPECT_TRUE(p.m_pcChannelTitleText[0]->bIsVisible());
    EXPECT_TRUE(p.m_pcBandCurvesButton->bIsVisible());
    EXPECT_FALSE(p.m_pcRoutingWizardButton->bIsVisible());

    vClick(p.m_pcChannelSelectButton[6]);
    EXPECT_EQ(p.ulGetSelectedChannel(), 6u);
    EXPECT_EQ(p.nGetView(), 1);
    EXPECT_FALSE(p.m_pcPEQGraph[0]->bIsVisible());
    EXPECT_TRUE(p.m_pcPEQGraph[6]->bIsVisible());
    EXPECT_TRUE(p.m_pcOutputLPFFreqText[2]->bIsVisible());
    EXPECT_FALSE(p.m_pcOutputLPFFreqText[1]->bIsVisible());
    EXPECT_TRUE(p.m_pcChannelTitleText[6]->bIsVisible());
    EXPECT_FALSE(p.m_pcChannelTitleText[0]->bIsVisible());
    // The selected channel's button shows pressed: the device answers from the panel.
    EXPECT_EQ(m_pcDevice->cGetParameter(p.m_pcEQViewButton->cGetParamRef()).ulValue, 1u);

    // DEQ: the output set, pointed at the selected channel.
    vClick(p.m_pcDEQViewButton);
    EXPECT_EQ(p.nGetView(), 2);
    EXPECT_TRUE(p.m_pcDEQGraph->bIsVisible());
    EXPECT_TRUE(p.m_pcOutDEQGainText[1]->bIsVisible());
    EXPECT_FALSE(p.m_pcInDEQGainText[1]->bIsVisible());
    EXPECT_EQ(p.m_pcOutDEQGainText[1]->cGetParamRef().ulChIdx, 6);
    EXPECT_EQ(p.m_pcOutDEQGainText[1]->cGetParamRef().ulExData1, 1);
    EXPECT_EQ(p.m_pcDEQGraph->cGetParamRef().ulChIdx, 6);
    vClick(p.m_pcChannelSelectButton[1]);
    EXPECT_EQ(p.nGetView(), 2);
    EXPECT_TRUE(p.m_pcInDEQModeCombo[0]->bIsVisible());
    EXPECT_EQ(p.m_pcInDEQModeCombo[0]->cGetParamRef().ulChIdx, 1);

    vClick(p.m_pcPresetsViewButton);
    EXPECT_EQ(p.nGetView(), 3);
    EXPECT_TRUE(p.m_pcStorePresetButton->bIsVisible());
    EXPECT_FALSE(p.m_pcChannelSelectButton[1]->bIsVisible());
    vClick(p.m_pcSystemViewButton);
    EXPECT_EQ(p.nGetView(), 4);
    EXPECT_TRUE(p.m_pcInputSourceCombo[0]->bIsVisible()); // type 201: matrix and lockable
    EXPECT_TRUE(p.m_pcInputSourceCombo[5]->bIsVisible());
    EXPECT_EQ(p.m_pcLockButton->m_strCaption.sGetString(), "Lock Device");
    vClick(p.m_pcMonitorViewButton);
    EXPECT_EQ(p.nGetView(), 5);
    EXPECT_TRUE(p.m_pcMonitorLevelMeter[0]->bIsVisible());
    EXPECT_FALSE(p.m_pcLevelMeter[0]->bIsVisible());
    EXPECT_TRUE(p.m_pcLimiterThresholdText[3]->bIsVisible());
    EXPECT_FALSE(p.m_pcLimiterAttackText[3]->bIsVisible());

    // Limiters: view 0 in mode 9, no matrix; then the EQ thumbnail opens the EQ of its channel.
    vClick(p.m_pcLimitersViewButton);
    EXPECT_EQ(p.nGetView(), 0);
    EXPECT_EQ(p.ulGetOverviewMode(), 9u);
    EXPECT_TRUE(p.m_pcLimiterAttackText[3]->bIsVisible());
    EXPECT_TRUE(p.m_pcClipReleaseText[3]->bIsVisible());
    EXPECT_FALSE(p.m_pcMatrixGainKnob[0][0]->bIsVisible());
    vClick(p.m_pcEQThumbnail[9]);
    EXPECT_EQ(p.nGetView(), 1);
    EXPECT_EQ(p.ulGetSelectedChannel(), 9u);
    EXPECT_TRUE(p.m_pcPEQGraph[9]->bIsVisible());
}

TEST_F(K37PanelViewsTest, AnyOtherRoutingModeShowsRouteButtonsAndAViewAboveFiveChangesNoVisibility)
{
    CK37ControlPanel& p = panel();
    m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode = 3;
    p.vSetView(0);
    EXPECT_FALSE(p.m_pcMatrixGainKnob[1][1]->bIsVisible());
    EXPECT_TRUE(p.m_pcMatrixRouteButton[1][1]->bIsVisible());
    p.vSetOverviewMode(29);
    p.vSetView(0);
    EXPECT_FALSE(p.m_pcMatrixRouteButton[1][1]->bIsVisible());
    EXPECT_FALSE(p.m_pcLimiterAutoButton[1]->bIsVisible());

    p.vSetView(7);
    EXPECT_EQ(p.nGetView(), 7);
    EXPECT_TRUE(p.m_vecTabOrder.empty());
    EXPECT_EQ(p.m_pvecActiveControls, &p.m_vecViewControls[0]);
    EXPECT_TRUE(p.m_pcGainFader[0]->bIsVisible());
}

TEST_F(K37PanelViewsTest, ViewTabClicksRecordNoUndoStepSoUndoStillTakesBackTheLastChange)
{
    CK37ControlPanel& p = panel();
    // A change the user makes: one step.
    CFaderControl* f = p.m_pcGainFader[2];
    const CXPRect rThumb = f->cGetThumbRect();
    const int32_t x = (rThumb.left + rThumb.right) / 2, y = (rThumb.top + rThumb.bottom) / 2;
    vecMouse(MOUSE_MOVE, x, y);
    vecMouse(MOUSE_LEFT_DOWN, x, y);
    vecMouse(MOUSE_MOVE, x, y - 40);
    vecMouse(MOUSE_LEFT_UP, x, y - 40);
    ASSERT_GT(lGain(2), 0);
    ASSERT_EQ(m_vecUndo.size(), 1u);

    // Every tab, and back to the overview: the view changes, the undo list does not (its last
    // step is still the gain's).
    const std::vector<std::pair<CButtonControl*, int32_t>> tabs = {
        {p.m_pcEQViewButton, 1},      {p.m_pcDEQViewButton, 2},     {p.m_pcPresetsViewButton, 3},
        {p.m_pcSystemViewButton, 4},  {p.m_pcMonitorViewButton, 5}, {p.m_pcLimitersViewButton, 0},
        {p.m_pcRoutingViewButton, 0},
    };
    for (const auto& [pc, nView] : tabs)
    {
        SCOPED_TRACE(pc->m_strCaption.sGetString());
        vClick(pc);
        EXPECT_EQ(p.nGetView(), nView);
        EXPECT_EQ(m_vecUndo.size(), 1u);
    }
    ASSERT_EQ(m_vecUndo.back().vecValues.size(), 1u);
    EXPECT_EQ(m_vecUndo.back().vecValues[0].m_cParamRef.ulChIdx, 2);
    // A button that changes the unit still records its step (the overview is shown again).
    vClick(p.m_pcMuteButton[3]);
    EXPECT_EQ(m_vecUndo.size(), 2u);
}

TEST_F(K37PanelViewsTest, ButtonsThatOnlyOpenAWindowOrFlashTheLightRecordNoUndoStep)
{
    CK37ControlPanel& p = panel();
    // A change the user makes: one step.
    vClick(p.m_pcMuteButton[1]);
    ASSERT_EQ(m_vecUndo.size(), 1u);

    // Each button, on the view that shows it (reached through its tab): the light, the routing
    // wizard, the preset rename editor, the file windows, a channel's select button leave the undo
    // list as it was, the mute's
    // step on top. (The "Show Global EQ" toggle keeps its step: undone, it hides the curves again.)
    const struct
    {
        CButtonControl* pcTab;
        CButtonControl* pcButton;
    } aCases[] = {
        {p.m_pcRoutingViewButton, p.m_pcIdentifyButton},
        {p.m_pcRoutingViewButton, p.m_pcRoutingWizardButton},
        {p.m_pcPresetsViewButton, p.m_pcRenamePresetButton},
        {p.m_pcPresetsViewButton, p.m_pcSavePresetFileButton},
        {p.m_pcPresetsViewButton, p.m_pcLoadPresetFileButton},
        {p.m_pcPresetsViewButton, p.m_pcSaveLibraryButton},
        {p.m_pcPresetsViewButton, p.m_pcLoadLibraryButton},
        {p.m_pcEQViewButton, p.m_pcChannelSelectButton[3]},
        {p.m_pcDEQViewButton, p.m_pcChannelSelectButton[1]},

    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pcButton->m_strCaption.sGetString());
        vClick(c.pcTab);
        ASSERT_TRUE(c.pcButton->bIsVisible());
        vClick(c.pcButton);
        EXPECT_EQ(m_vecUndo.size(), 1u);
    }
    ASSERT_EQ(m_vecUndo.back().vecValues.size(), 1u);
    EXPECT_TRUE(
        bIsSameParamRef(m_vecUndo.back().vecValues[0].m_cParamRef, p.m_pcMuteButton[1]->cGetParamRef()));
    // A button that changes the unit still records its step.
    vClick(p.m_pcRoutingViewButton);
    vClick(p.m_pcMuteButton[2]);
    EXPECT_EQ(m_vecUndo.size(), 2u);
}

TEST_F(K37PanelViewsTest, AGainDragReachesTheDeviceThroughTheCoreWithOneUndoStep)
{
    CK37ControlPanel& p = panel();
    ASSERT_EQ(lGain(2), 0);
    CFaderControl* f = p.m_pcGainFader[2];
    const CXPRect rThumb = f->cGetThumbRect();
    const int32_t x = (rThumb.left + rThumb.right) / 2, y = (rThumb.top + rThumb.bottom) / 2;
    vecMouse(MOUSE_MOVE, x, y);
    vecMouse(MOUSE_LEFT_DOWN, x, y);
    EXPECT_EQ(p.m_pcCaptureControl, f);
    vecMouse(MOUSE_MOVE, x, y - 20);
    vecMouse(MOUSE_MOVE, x, y - 40);
    vecMouse(MOUSE_LEFT_UP, x, y - 40);
    EXPECT_EQ(p.m_pcCaptureControl, nullptr);
    EXPECT_GT(lGain(2), 0);
    EXPECT_EQ(lGain(1), 0);
    ASSERT_EQ(m_vecUndo.size(), 1u);
    EXPECT_EQ(m_vecUndo[0].pcOwner, &p);
    ASSERT_EQ(m_vecUndo[0].vecValues.size(), 1u);
    EXPECT_EQ(m_vecUndo[0].vecValues[0].m_cParamRef.ulChIdx, 2);
    EXPECT_EQ(m_vecUndo[0].vecValues[0].lValue, 0);
}

TEST_F(K37PanelViewsTest, LockOptionsHideWhatTheyNameAndEditOptionsDisableIt)
{
    CK37ControlPanel& p = panel();
    // View options: input gains (1), matrix (11), input polarity (22), output limiters (21).
    vLockWith(bit(1) | bit(11) | bit(22) | bit(21));
    EXPECT_FALSE(p.m_pcGainFader[0]->bIsVisible());
    EXPECT_FALSE(p.m_pcMuteButton[3]->bIsVisible());
    EXPECT_FALSE(p.m_pcPolarityButton[3]->bIsVisible());
    EXPECT_TRUE(p.m_pcPolarityButton[4]->bIsVisible());
    EXPECT_TRUE(p.m_pcGainFader[4]->bIsVisible());
    EXPECT_FALSE(p.m_pcMatrixGainKnob[0][0]->bIsVisible());
    EXPECT_FALSE(p.m_pcLimitersViewButton->bIsVisible());
    // The view row closes up over the skipped Limiters button.
    EXPECT_EQ(p.m_pcEQViewButton->m_cRect.left, p.m_pcRoutingViewButton->m_cRect.right + 5);
    p.vSetView(5);
    EXPECT_FALSE(p.m_pcPolarityButton[0]->bIsVisible());
    EXPECT_FALSE(p.m_pcGainText[0]->bIsVisible());
    EXPECT_FALSE(p.m_pcLimiterThresholdText[0]->bIsVisible());

    // EQ view options on both sides hide the EQ button; input EQ alone moves the selection.
    vLockWith(bit(3));
    p.vSelectChannel(2);
    p.vSetView(1);
    EXPECT_EQ(p.ulGetSelectedChannel(), 4u);
    EXPECT_FALSE(p.m_pcChannelSelectButton[0]->bIsVisible());
    EXPECT_TRUE(p.m_pcChannelSelectButton[4]->bIsVisible());
    EXPECT_TRUE(p.m_pcPEQGraph[4]->bIsVisible());
    EXPECT_TRUE(p.m_pcEQViewButton->bIsVisible());
    vLockWith(bit(3) | bit(15));
    EXPECT_FALSE(p.m_pcEQViewButton->bIsVisible());

    // Presets and system options.
    vLockWith(bit(26) | bit(31) | bit(29) | bit(30));
    p.vSetView(3);
    EXPECT_FALSE(p.m_pcStorePresetButton->bIsVisible());
    EXPECT_TRUE(p.m_pcRecallPresetButton->bIsVisible());
    EXPECT_FALSE(p.m_pcLoadLibraryButton->bIsVisible());
    p.vSetView(4);
    EXPECT_FALSE(p.m_pcSampleRateButton->bIsVisible());
    EXPECT_FALSE(p.m_pcInputSourceCombo[0]->bIsVisible());
    EXPECT_EQ(p.m_pcLockButton->m_strCaption.sGetString(), "Unlock Device");

    // Without restricted mode (bit 17) nothing is hidden, whatever the word says.
    m_pcDevice->m_sDeviceInfo.m_ulLockCode = 1234u;
    p.vSetView(0);
    EXPECT_TRUE(p.m_pcGainFader[0]->bIsVisible());

    // Edit option 0 (input gains): the fader stays but the device refuses the drag.
    vLockWith(bit(0));
    p.vSetView(0);
    CFaderControl* f = p.m_pcGainFader[1];
    ASSERT_TRUE(f->bIsVisible());
    const CXPRect rThumb = f->cGetThumbRect();
    const int32_t x = (rThumb.left + rThumb.right) / 2, y = (rThumb.top + rThumb.bottom) / 2;
    vecMouse(MOUSE_LEFT_DOWN, x, y);
    vecMouse(MOUSE_MOVE, x, y - 40);
    vecMouse(MOUSE_LEFT_UP, x, y - 40);
    EXPECT_EQ(lGain(1), 0);
    EXPECT_EQ(p.m_pcCaptureControl, nullptr);
}

TEST_F(K37PanelViewsTest, ALockedSideHandsTheSelectionToTheOtherSideWhoseTitleIsShown)
{
    CK37ControlPanel& p = panel();
    // Model 201: inputs 0-3, outputs 4-11. The channel views' options: EQ 3 (inputs) and 15
    // (outputs), dynamic EQ 5 and 17.
    const struct
    {
        uint32_t ulLock;
        int32_t nView;
        uint32_t ulFrom, ulTo;
    } aCases[] = {
        {bit(3), 1, 2, 4}, {bit(15), 1, 7, 0}, {bit(3) | bit(15), 1, 2, 0}, {bit(3) | bit(15), 1, 9, 0},
        {bit(5), 2, 1, 4}, {bit(17), 2, 6, 0}, {bit(15), 1, 2, 2},          {0, 2, 10, 10},
    };
    for (const auto& c : aCases)
    {
        vLockWith(c.ulLock);
        p.vSetView(0);
        p.vSelectChannel(c.ulFrom);
        p.vSetView(c.nView);
        const std::string strCase = "lock " + std::to_string(c.ulLock) + " view " + std::to_string(c.nView) +
                                    " from " + std::to_string(c.ulFrom);
        EXPECT_EQ(p.ulGetSelectedChannel(), c.ulTo) << strCase;
        const bool bSideLocked =
            (c.ulLock & bit(c.nView == 1 ? (c.ulTo < 4 ? 3 : 15) : (c.ulTo < 4 ? 5 : 17))) != 0;
        for (uint32_t ch = 0; ch < 12; ++ch)
            EXPECT_EQ(p.m_pcChannelTitleText[ch]->bIsVisible(), ch == c.ulTo && !bSideLocked)
                << strCase << " title " << ch;
    }
}

TEST_F(K37PanelViewsTest, ALockThatMovesTheDynamicEQSelectionPointsItsBandsAndGraphAtTheNewChannel)
{
    CK37ControlPanel& p = panel();
    // The dynamic EQ of output 6 is shown; then the unit is locked with the outputs' DEQ view option.
    p.vSetView(2);
    p.vSelectChannel(6);
    ASSERT_EQ(p.m_pcDEQGraph->cGetParamRef().ulChIdx, 6);
    vLockWith(bit(17));
    ASSERT_EQ(p.ulGetSelectedChannel(), 0u);
    ASSERT_TRUE(p.m_pcInDEQGainText[0]->bIsVisible());
    ASSERT_FALSE(p.m_pcOutDEQGainText[0]->bIsVisible());
    // What is shown under input A's title is input A's, and edits go there.
    EXPECT_EQ(p.m_pcDEQGraph->cGetParamRef().ulChIdx, 0);
    for (uint32_t b = 0; b < 2; ++b)
    {
        EXPECT_EQ(p.m_pcInDEQGainText[b]->cGetParamRef().ulChIdx, 0) << b;
        EXPECT_EQ(p.m_pcInDEQModeCombo[b]->cGetParamRef().ulChIdx, 0) << b;
        ASSERT_NE(p.m_pcDEQGraph->pcGetCurve(b), nullptr);
        EXPECT_EQ(p.m_pcDEQGraph->pcGetCurve(b)->m_pcProcObj, m_pcDevice->pcGetChannelDEQObject(0, b)) << b;
    }
}

TEST_F(K37PanelViewsTest, TabNeverLandsOnOrOpensAnEditorOverAHiddenControl)
{
    CK37ControlPanel& p = panel();
    // Overview in routing mode: compressor thresholds, then the 32 matrix texts.
    ASSERT_EQ(p.m_vecTabOrder.size(), 4u + 32u + 3u * 12u);
    EXPECT_EQ(p.m_vecTabOrder[4], p.m_pcMatrixGainText[0][0]);
    std::vector<CXPRect> vecDirty;
    p.m_pcFocusControl = p.m_pcCompThresholdText[3];
    p.vOnKey(KEY_TAB, 0, vecDirty);
    EXPECT_EQ(p.m_pcFocusControl, p.m_pcMatrixGainText[0][0]);

    // A routing mode with route buttons hides the matrix texts: Tab goes on to the delays.
    m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode = 1;
    p.vSetView(0);
    EXPECT_EQ(p.m_pcFocusControl, nullptr); // the view switch clears the focus
    p.m_pcFocusControl = p.m_pcCompThresholdText[3];
    p.vOnKey(KEY_TAB, 0, vecDirty);
    EXPECT_EQ(p.m_pcFocusControl, p.m_pcDelayText[0]);

    // Delay view options hide the input delays: Tab from an editor goes past them too.
    vLockWith(bit(7));
    p.m_pcFocusControl = p.m_pcCompThresholdText[3];
    p.vFocusNextTextControl();
    EXPECT_EQ(p.m_pcFocusControl, p.m_pcDelayText[4]);
    QCoreApplication::processEvents();
    for (CBaseControl* pc : p.m_vecTabOrder)
    {
        if (!pc->bIsVisible())
        {
            EXPECT_EQ(static_cast<CTextControl*>(pc)->m_bEditing, 0);
        }
    }

    // Limiters mode: thresholds follow the compressor thresholds.
    m_pcDevice->m_sDeviceInfo.m_ulLockCode = 0;
    p.vSetOverviewMode(9);
    p.vSetView(0);
    EXPECT_EQ(p.m_vecTabOrder[4], p.m_pcLimiterThresholdText[0]);
    // EQ view of an output: HPF, 8 x (gain, Q, frequency), LPF.
    p.vSelectChannel(7);
    p.vSetView(1);
    ASSERT_EQ(p.m_vecTabOrder.size(), 26u);
    EXPECT_EQ(p.m_vecTabOrder.front(), p.m_pcOutputHPFFreqText[3]);
    EXPECT_EQ(p.m_vecTabOrder.back(), p.m_pcOutputLPFFreqText[3]);
    p.vSetView(3);
    EXPECT_TRUE(p.m_vecTabOrder.empty());

    // An input asked for while the inputs' EQ view is locked: the view shows the first output, and
    // Tab goes through that output's texts.
    vLockWith(bit(3));
    p.vSetView(0);
    p.vSelectChannel(2);
    p.vSetView(1);
    ASSERT_EQ(p.ulGetSelectedChannel(), 4u);
    ASSERT_EQ(p.m_vecTabOrder.size(), 26u);
    EXPECT_EQ(p.m_vecTabOrder.front(), p.m_pcOutputHPFFreqText[0]);
    vecDirty.clear();
    const CXPRect rGain = p.m_pcOutputBandGainText[0][0]->m_cRect;
    p.vOnMouse(MOUSE_LEFT_DOWN, CXPPoint{(rGain.left + rGain.right) / 2, (rGain.top + rGain.bottom) / 2}, 0,
               vecDirty, 0);
    p.vOnMouse(MOUSE_LEFT_UP, CXPPoint{(rGain.left + rGain.right) / 2, (rGain.top + rGain.bottom) / 2}, 0,
               vecDirty, 0);
    ASSERT_EQ(p.m_pcFocusControl, p.m_pcOutputBandGainText[0][0]);
    p.vOnKey(KEY_TAB, 0, vecDirty);
    EXPECT_EQ(p.m_pcFocusControl, p.m_pcOutputBandQText[0][0]);
}

TEST_F(K37PanelViewsTest, RightClicksOpenTheChannelMenuOnlyInsideAColumn)
{
    CK37ControlPanel& p = panel();
    std::vector<uint32_t> vecMenus;
    p.m_fnChannelMenu = [&](uint32_t ch, const CXPPoint&) { vecMenus.push_back(ch); };
    // colW = (840 - 20) / 12 = 68. Input 0 covers x 9-71; output 4 (first output) 14 + 272 + 3 = 289 to 351.
    const struct
    {
        int32_t x, y;
        int32_t lExpected;
    } aCases[] = {
        {9, 70, 0},     {71, 694, 0},  {8, 300, -1},  {72, 300, -1}, {77, 300, 1},
        {284, 300, -1}, {289, 300, 4}, {351, 300, 4}, {40, 69, -1},  {40, 695, -1},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(p.lGetChannelMenuChannel(CXPPoint{c.x, c.y}), c.lExpected) << c.x << ", " << c.y;
    vecMouse(MOUSE_RIGHT_DOWN, 300, 300);
    vecMouse(MOUSE_RIGHT_DOWN, 8, 300);
    EXPECT_EQ(vecMenus, (std::vector<uint32_t>{4}));
    // On the EQ view, anywhere below the graph's top is the selected channel; none on presets.
    p.vSelectChannel(5);
    p.vSetView(1);
    EXPECT_EQ(p.lGetChannelMenuChannel(CXPPoint{400, 500}), 5);
    EXPECT_EQ(p.lGetChannelMenuChannel(CXPPoint{400, 100}), -1);
    p.vSetView(3);
    EXPECT_EQ(p.lGetChannelMenuChannel(CXPPoint{400, 500}), -1);
}

TEST_F(K37PanelViewsTest, UpdatesFromAnotherThreadReachThePanelOnlyOnTheMainThread)
{
    CK37ControlPanel& p = panel();
    std::thread t(
        [&]()
        {
            p.vSetView(3);
            p.vSelectChannel(7);
            m_pcDevice->m_sDeviceInfo.m_ulSampleRate = 96000;
            p.vSetSampleRate(96000);
        });
    t.join();
    // Nothing has touched the panel yet.
    EXPECT_EQ(p.nGetView(), 0);
    EXPECT_EQ(p.m_pcPEQGraph[0]->m_ulSampleRate, 48000u);
    EXPECT_EQ(p.m_pcOutputLPFTypeButton[4]->vecGetItems().size(), 12u);
    ASSERT_TRUE(bPumpUntil([&]() { return p.m_pcPEQGraph[0]->m_ulSampleRate == 96000u; }));
    EXPECT_EQ(p.nGetView(), 3);
    EXPECT_EQ(p.ulGetSelectedChannel(), 7u);
    EXPECT_FALSE(p.m_pcDEQViewButton->bIsVisible());
    // The crossover lists lose their 48 dB entries on the main thread, with the rest.
    EXPECT_EQ(p.m_pcOutputLPFTypeButton[4]->vecGetItems().size(), 9u);
}

TEST_F(K37PanelViewsTest, PanelsShareOneSetOfImagesWhileAnyIsAlive)
{
    EXPECT_EQ(CK37ControlPanel::nGetSharedImageCount(), 1);
    CK37Device* pcSecond = pcAdd(209);
    EXPECT_EQ(CK37ControlPanel::nGetSharedImageCount(), 2);
    EXPECT_EQ(static_cast<CK37ControlPanel*>(pcSecond->pcGetControlPanel())->ulGetBackgroundColour(),
              0xFF202020u);
    m_pcCore.reset();
    EXPECT_EQ(CK37ControlPanel::nGetSharedImageCount(), 0);
    EXPECT_FALSE(CK37ControlPanel::bSharedImagesLoaded());
    m_pcCore = std::make_unique<CCore>();
    m_pcDevice = pcAdd(202); // an OKT model: the view buttons get the OKT pressed image
    EXPECT_TRUE(CK37ControlPanel::bSharedImagesLoaded());
    EXPECT_NE(panel().m_pcEQViewButton->m_pOnImage, nullptr);
    EXPECT_NE(panel().m_pcForceFlatButton[0]->m_pOnImage, nullptr);
    EXPECT_EQ(panel().m_pcMuteButton[0]->m_pOnImage, panel().m_pcMuteButton[5]->m_pOnImage);
}

#include "platform/PanelHostView.h"

TEST_F(K37PanelViewsTest, AHostingViewLaysThePanelOutAtItsSizeAndGetsALayerPerVisibleMeter)
{
    CK37ControlPanel& p = panel();
    EXPECT_FALSE(p.bIsShown());
    {
        CPanelHostView cView;
        cView.resize(1280, 800);
        cView.vSetPanel(&p);
        EXPECT_TRUE(p.bIsShown());
        EXPECT_EQ(p.m_cViewSize.x, 1280);
        EXPECT_TRUE(bRectIs(p.m_pcGainFader[0]->m_cRect, 46, 481, 70, 736));
        // Overview: 12 level meters, 8 gain-reduction meters and 4 compressor graphs.
        EXPECT_EQ(cView.vecGetMeterLayers().size(), 24u);
        p.vSetView(CK37ControlPanel::VIEW_MONITOR);
        EXPECT_EQ(cView.vecGetMeterLayers().size(), 20u);
        p.vSetView(CK37ControlPanel::VIEW_EQ);
        EXPECT_EQ(cView.vecGetMeterLayers().size(), 0u);
        cView.resize(1000, 760);
        QCoreApplication::processEvents();
        cView.vSetPanel(&p); // as after a resize of the window
        EXPECT_EQ(p.m_cViewSize.x, 1000);
        EXPECT_TRUE(bRectIs(p.m_pcPEQGraph[0]->m_cRect, 6, 110, 994, 554));
    }
    EXPECT_FALSE(p.bIsShown());
}

namespace
{
// A type code outside the family has no channels: the panel still builds, lays out, paints and
// takes right clicks without dividing by the channel count.
class K37NoChannelPanelTest : public K37PanelTest
{
protected:
    int32_t lModel() const override { return 999; }
};
} // namespace

TEST_F(K37NoChannelPanelTest, APanelWithoutChannelsOpensNoMenuAndDrawsOnlyItsHeader)
{
    CK37ControlPanel& p = panel();
    ASSERT_EQ(p.ulNumChannels(), 0u);
    std::vector<uint32_t> vecMenus;
    p.m_fnChannelMenu = [&](uint32_t ch, const CXPPoint&) { vecMenus.push_back(ch); };
    for (int32_t nView : {0, 1, 2, 5})
    {
        p.vSetView(nView);
        vecMouse(MOUSE_RIGHT_DOWN, 300, 300);
        vResize(900, 720);
        EXPECT_FALSE(cRender().isNull());
    }
    EXPECT_TRUE(vecMenus.empty());
    EXPECT_EQ(p.strGetTitle().sGetString(), "Stage Left");
}

namespace
{
// Stands where the preset list goes: counts the rename editors it is asked to open.
class CListProbe : public CBaseControl
{
public:
    explicit CListProbe(CBaseControlPanel* p) : CBaseControl(p, CXPRect{0, 0, 300, 250}, ParamRef{}, 0) {}
    void vDraw(IGraphicsContext&, const CXPRect&) override {}
    void vOnMouse(int32_t, const CXPPoint&, int32_t, std::vector<CXPRect>&, int32_t) override {}
    CXPRect cOnParamChanged(const CParamValue&) override { return CXPRect{}; }
    void vBeginEdit() override { ++m_nRenames; }
    int m_nRenames = 0;
};
} // namespace

TEST_F(K37PanelViewsTest, ThePresetListIsPlacedAfterRenameAndOpensItsEditorOnlyOnThePresetsView)
{
    CK37ControlPanel& p = panel();
    auto* pcList = new CListProbe(&p);
    p.vSetPresetList(pcList);
    EXPECT_EQ(p.m_pcPresetList, pcList);
    auto it = std::find(p.m_vecControls.begin(), p.m_vecControls.end(), p.m_pcRenamePresetButton);
    ASSERT_NE(it, p.m_vecControls.end());
    EXPECT_EQ(*(it + 1), pcList);
    EXPECT_TRUE(bRectIs(pcList->m_cRect, 12, 200, 312, 680));
    EXPECT_FALSE(pcList->bIsVisible());
    p.vBeginPresetRename();
    EXPECT_EQ(pcList->m_nRenames, 0);
    p.vSetView(3);
    EXPECT_TRUE(pcList->bIsVisible());
    p.vBeginPresetRename();
    EXPECT_EQ(pcList->m_nRenames, 1);
    // A second list is refused; the panel owns and deletes the first.
    auto cSecond = std::make_unique<CListProbe>(&p);
    p.vSetPresetList(cSecond.get());
    EXPECT_EQ(p.m_pcPresetList, pcList);
}
