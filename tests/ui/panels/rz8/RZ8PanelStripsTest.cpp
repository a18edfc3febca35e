// The RZ8 panel's channel strips: every control's parameter reference (one table per strip
// kind), what view 1 and view 2 show of them, where they stand at the design size, and a fader
// drag reaching the device through the core as one undo step.

#include "RZ8PanelTestSupport.h"

#include "core/ParamValue.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"

#include <string>
#include <vector>

using namespace rz8panel;

namespace
{
// Each table test passes its rows to bRefIs, which compares the parameter reference a built
// control holds with the one the row expects. The other tests change the panel through commands,
// parameter writes sent by the core or simulated mouse input, then read back visibility,
// rectangles, parameter values or pixels. Inputs are channels 0 to 7 and outputs 8 to 15, so
// output n is addressed as channel n + 8. After a parameter or device change the tests call
// vSetView or vResize before reading visibility or position, and that order has to be kept.
struct SRefRow
{
    const char* pchName;
    CBaseControl* pc;
    // The row initialisers are positional, so the order here must stay channel, object, method,
    // first extra, second extra. A channel of -1 marks a reference that is not addressed by
    // channel. The device id is passed to bRefIs separately because a whole table belongs to one
    // device.
    int32_t lChannel, lObj, lMthd, lEx1, lEx2;
};

::testing::AssertionResult bRefIs(const SRefRow& r, int32_t lDevice)
{
    // A control that was never built becomes a named failure here instead of a null dereference
    // below, and the caller's loop goes on to the next row.
    if (!r.pc)
        return ::testing::AssertionFailure() << r.pchName << " was not built";
    const ParamRef& a = r.pc->cGetParamRef();
    if (a.ulDeviceId == lDevice && a.ulChIdx == r.lChannel && a.ulObj == r.lObj && a.ulMthd == r.lMthd &&
        a.ulExData1 == r.lEx1 && a.ulExData2 == r.lEx2)
        return ::testing::AssertionSuccess();
    // The device id is compared but not printed, so a failure whose five numbers equal the row's
    // means that the device id differs.
    return ::testing::AssertionFailure() << r.pchName << " has {" << a.ulChIdx << ", " << a.ulObj << ", "
                                         << a.ulMthd << ", " << a.ulExData1 << ", " << a.ulExData2 << "}";
}
} // namespace

TEST_F(RZ8PanelTest, InputStripControlsAddressTheirInput)
{
    CRZ8ControlPanel& p = panel();
    // Inputs use the same number as array index and channel. A strip other than the first is taken
    // because a control wrongly tied to channel 0 would pass unnoticed on strip 0.
    const int32_t c = 3;
    // Several controls may share one reference: gain text, fader and mixer fader all hold {3, 0,
    // 0, 0, 0}, and the compressor graph shares the threshold's. The last row names no input at
    // all, having channel -1 and both extras 0.
    const SRefRow aRows[] = {
        {"gain text", p.m_pcInputGainText[3], c, 0, 0, 0, 0},
        {"fader", p.m_pcInputFader[3], c, 0, 0, 0, 0},
        {"mixer fader", p.m_pcInputMixerFader[3], c, 0, 0, 0, 0},
        {"total gain", p.m_pcInputTotalGainText[3], c, 0, 7, 0, 0},
        {"meter", p.m_pcInputMeter[3], c, 7, 0, 0, 0},
        {"mute", p.m_pcInputMuteButton[3], c, 0, 1, 0, 0},
        {"delay", p.m_pcInputDelayText[3], c, 2, 0, 0, 0},
        {"polarity", p.m_pcInputPolarityButton[3], c, 0, 2, 0, 0},
        {"compressor reduction", p.m_pcCompGRMeter[3], c, 10, 0, 1, 0},
        {"compressor graph", p.m_pcCompGraph[3], c, 5, 0, 0, 0},
        {"threshold", p.m_pcCompThresholdText[3], c, 5, 0, 0, 0},
        {"attack", p.m_pcCompAttackText[3], c, 5, 2, 0, 0},
        {"release", p.m_pcCompReleaseText[3], c, 5, 3, 0, 0},
        {"ratio", p.m_pcCompRatioText[3], c, 5, 1, 0, 0},
        {"knee", p.m_pcCompKneeText[3], c, 5, 4, 0, 0},
        {"system view box", p.m_pcShowInSystemViewCheckBox[3], -1, 3, 74, 0, 0},
    };
    for (const SRefRow& r : aRows)
        EXPECT_TRUE(bRefIs(r, id()));
    // Meters and graphs are refreshed with the meters; the strip's own values are not.
    auto bInMeterList = [&](const CBaseControl* pc)
    {
        // The search compares pointers, so it asks for this very control and not for another one
        // with an equal reference.
        return std::find(p.m_vecMeterControls.begin(), p.m_vecMeterControls.end(), pc) !=
               p.m_vecMeterControls.end();
    };
    EXPECT_TRUE(bInMeterList(p.m_pcInputMeter[3]));
    EXPECT_TRUE(bInMeterList(p.m_pcCompGRMeter[3]));
    EXPECT_TRUE(bInMeterList(p.m_pcCompGraph[3]));
    EXPECT_FALSE(bInMeterList(p.m_pcInputGainText[3]));
}

TEST_F(RZ8PanelTest, OutputStripControlsAddressTheirOutput)
{
    CRZ8ControlPanel& p = panel();
    const int32_t c = 13; // output 5
    // The four group and module indicators hold channel -1 and carry the output's channel in the
    // first extra value, for example {-1, 0, 137, 13, 0}. The two limiter meters differ only in
    // that extra value, 0 for the first and 1 for the second.
    const SRefRow aRows[] = {
        {"gain text", p.m_pcOutputGainText[5], c, 0, 0, 0, 0},
        {"fader", p.m_pcOutputFader[5], c, 0, 0, 0, 0},
        {"total gain", p.m_pcOutputTotalGainText[5], c, 0, 7, 0, 0},
        {"meter", p.m_pcOutputMeter[5], c, 7, 0, 0, 0},
        {"mute", p.m_pcOutputMuteButton[5], c, 0, 1, 0, 0},
        {"delay", p.m_pcOutputDelayText[5], c, 2, 0, 0, 0},
        {"polarity", p.m_pcOutputPolarityButton[5], c, 0, 2, 0, 0},
        {"limiter reduction 1", p.m_pcLimiterGRMeter[0][5], c, 8, 0, 0, 0},
        {"limiter reduction 2", p.m_pcLimiterGRMeter[1][5], c, 8, 0, 1, 0},
        {"group mute", p.m_pcGroupMuteIndicator[5], -1, 0, 137, c, 0},
        {"module mute", p.m_pcModuleMuteIndicator[5], -1, 0, 136, c, 0},
        {"group polarity", p.m_pcGroupPolarityIndicator[5], -1, 0, 139, c, 0},
        {"module polarity", p.m_pcModulePolarityIndicator[5], -1, 0, 138, c, 0},
        {"crossover", p.m_pcLimiterCrossoverText[5], c, 16, 0, 0, 0},
        {"band 1 threshold", p.m_pcLimiterBand1ThresholdText[5], c, 16, 1, 0, 0},
        {"band 1 attack", p.m_pcLimiterBand1AttackText[5], c, 16, 2, 0, 0},
        {"band 1 release", p.m_pcLimiterBand1ReleaseText[5], c, 16, 3, 0, 0},
        {"band 2 threshold", p.m_pcLimiterBand2ThresholdText[5], c, 16, 4, 0, 0},
        {"band 2 attack", p.m_pcLimiterBand2AttackText[5], c, 16, 5, 0, 0},
        {"band 2 release", p.m_pcLimiterBand2ReleaseText[5], c, 16, 6, 0, 0},
        {"band 1 clip threshold", p.m_pcLimiterBand1ClipThresholdText[5], c, 16, 7, 0, 0},
        {"band 1 clip release", p.m_pcLimiterBand1ClipReleaseText[5], c, 16, 8, 0, 0},
        {"band 2 clip threshold", p.m_pcLimiterBand2ClipThresholdText[5], c, 16, 9, 0, 0},
        {"band 2 clip release", p.m_pcLimiterBand2ClipReleaseText[5], c, 16, 10, 0, 0},
        {"auto", p.m_pcLimiterAutoButton[5], c, 16, 11, 0, 0},
        {"band mode", p.m_pcLimiterModeCombo[5], c, 16, 12, 0, 0},
    };
    for (const SRefRow& r : aRows)
        EXPECT_TRUE(bRefIs(r, id()));
}

TEST_F(RZ8PanelTest, PartnerModelsStillBuildEveryStrip)
{
    // This is a second device with its own panel, separate from the one panel() returns, so the
    // checks below must go through o and not p.
    auto* pcOEM = pcAdd(RZ8_MODEL_OEM_A);
    auto& o = *static_cast<CRZ8ControlPanel*>(pcOEM->pcGetControlPanel());
    for (uint32_t i = 0; i < 8; ++i)
    {
        EXPECT_NE(o.m_pcInputFader[i], nullptr) << i;
        EXPECT_NE(o.m_pcShowInSystemViewCheckBox[i], nullptr) << i;
        EXPECT_NE(o.m_pcOutputFader[i], nullptr) << i;
        EXPECT_NE(o.m_pcLimiterModeCombo[i], nullptr) << i;
    }
}

TEST_F(RZ8PanelTest, ChannelViewsShowTheEditedChannelsStrip)
{
    CRZ8ControlPanel& p = panel();
    // Command 9 picks the input to edit and command 1 opens the input view; 10 and 2 do the same
    // for outputs further down.
    vCommand(9, 2);
    vCommand(1);
    for (uint32_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(p.m_pcInputFader[i]->bIsVisible(), i == 2) << i;
        EXPECT_EQ(p.m_pcCompThresholdText[i]->bIsVisible(), i == 2) << i;
        // Expected hidden for the edited input as well, unlike the fader and threshold above,
        // which follow i == 2.
        EXPECT_FALSE(p.m_pcInputTotalGainText[i]->bIsVisible()) << i;
        EXPECT_FALSE(p.m_pcOutputFader[i]->bIsVisible()) << i;
    }
    // The compressor's graph and timing only while its threshold is below the largest gain.
    auto vSet = [&](const ParamRef& r, uint32_t ulType, int32_t lValue)
    {
        // Both value fields are filled so that one helper serves levels and integers. A negative
        // level wraps in the unsigned field: -1000 becomes 4294966296 there, while lValue keeps
        // the sign.
        CParamValue v(r);
        v.ulValueType = ulType;
        v.lValue = lValue;
        v.ulValue = uint32_t(lValue);
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bSend = true});
    };
    // 2200 is not below the largest gain, so only the threshold stays on show; -1000 further down
    // is below it and brings the graph, ratio and knee range of controls into play.
    vSet(ParamRef{id(), 2, 5, 0, 0, 0}, PVT_LEVEL, 2200);
    // Setting the same view again makes the panel work out visibility with the new threshold, so
    // the checks do not depend on the write doing that by itself.
    p.vSetView(1);
    EXPECT_TRUE(p.m_pcCompThresholdText[2]->bIsVisible());
    EXPECT_FALSE(p.m_pcCompGraph[2]->bIsVisible());
    EXPECT_FALSE(p.m_pcCompRatioText[2]->bIsVisible());
    vSet(ParamRef{id(), 2, 5, 0, 0, 0}, PVT_LEVEL, -1000);
    p.vSetView(1);
    EXPECT_TRUE(p.m_pcCompGraph[2]->bIsVisible());
    EXPECT_TRUE(p.m_pcCompKneeText[2]->bIsVisible());

    // The output view: single-band mode edits band 2 (the band the unit limits with then), dual-band
    // mode adds band 1, its meter and the crossover.
    vCommand(10, 4);
    vCommand(2);
    // Output 4 is channel 8 + 4 = 12. The test stops here on a mismatch, because the mode writes
    // below go to channel 12 and would otherwise change a strip that is not on show.
    ASSERT_EQ(p.nGetEditedChannel(), 12);
    vSet(ParamRef{id(), 12, 16, 12, 0, 0}, PVT_INTEGER, 0);
    p.vSetView(2);
    EXPECT_TRUE(p.m_pcOutputFader[4]->bIsVisible());
    EXPECT_FALSE(p.m_pcOutputFader[3]->bIsVisible());
    // The flag in each pair is the visibility expected in single-band mode: true for the band 2
    // controls and the second meter, false for band 1, the first meter and the crossover.
    for (const auto& [pc, bSingle] :
         {std::pair<CBaseControl*, bool>{p.m_pcLimiterBand2ThresholdText[4], true},
          {p.m_pcLimiterBand2ClipReleaseText[4], true},
          {p.m_pcLimiterGRMeter[1][4], true},
          {p.m_pcLimiterBand1ThresholdText[4], false},
          {p.m_pcLimiterBand1ClipReleaseText[4], false},
          {p.m_pcLimiterGRMeter[0][4], false},
          {p.m_pcLimiterCrossoverText[4], false}})
    {
        // This has to be an ASSERT, since the next line dereferences the pointer both in the check
        // and in its message.
        ASSERT_NE(pc, nullptr);
        EXPECT_EQ(pc->bIsVisible(), bSingle) << pc->m_cParamRef.ulObj << "/" << pc->m_cParamRef.ulMthd;
    }
    vSet(ParamRef{id(), 12, 16, 12, 0, 0}, PVT_INTEGER, 1);
    p.vSetView(2);
    // The casts give the braced list one element type; the controls are of different classes and
    // the list's type could not be deduced otherwise.
    for (CBaseControl* pc : {static_cast<CBaseControl*>(p.m_pcLimiterBand1ThresholdText[4]),
                             static_cast<CBaseControl*>(p.m_pcLimiterBand2ThresholdText[4]),
                             static_cast<CBaseControl*>(p.m_pcLimiterGRMeter[0][4]),
                             static_cast<CBaseControl*>(p.m_pcLimiterGRMeter[1][4]),
                             static_cast<CBaseControl*>(p.m_pcLimiterCrossoverText[4])})
        EXPECT_TRUE(pc->bIsVisible()) << pc->m_cParamRef.ulObj << "/" << pc->m_cParamRef.ulMthd;
}

TEST_F(RZ8PanelTest, StripsStandAtTheirDesignPlaces)
{
    CRZ8ControlPanel& p = panel();
    // One resize places input and output strips alike, so the test reads both without choosing a
    // view. The expected numbers are left, top, right, bottom.
    vResize(840, 681);
    // Input: fader on gx = 802 from the graph's top + 10; compressor from 320 at the bottom.
    EXPECT_TRUE(bRectIs(p.m_pcInputFader[0]->m_cRect, 790, 120, 814, 433));
    EXPECT_TRUE(bRectIs(p.m_pcInputMeter[0]->m_cRect, 774, 229, 786, 415));
    EXPECT_TRUE(bRectIs(p.m_pcInputMuteButton[0]->m_cRect, 769, 510, 821, 524));
    // The blocks follow from each other: the graph ends at 420, its meter starts 6 further on at
    // 426 and ends at 438, and the texts start 12 after that at 450. Text rows step by 35 (541,
    // 576, 611), and the second column starts 12 past the first, at 510 + 12 = 522.
    EXPECT_TRUE(bRectIs(p.m_pcCompGraph[0]->m_cRect, 320, 541, 420, 641));
    EXPECT_TRUE(bRectIs(p.m_pcCompGRMeter[0]->m_cRect, 426, 541, 438, 641));
    EXPECT_TRUE(bRectIs(p.m_pcCompThresholdText[0]->m_cRect, 450, 541, 510, 556));
    EXPECT_TRUE(bRectIs(p.m_pcCompAttackText[0]->m_cRect, 450, 576, 510, 591));
    EXPECT_TRUE(bRectIs(p.m_pcCompKneeText[0]->m_cRect, 522, 611, 582, 626));
    EXPECT_TRUE(bRectIs(p.m_pcShowInSystemViewCheckBox[0]->m_cRect, 759, 64, 774, 79));
    // Output: mute and the two state indicators under it; the limiter from 338.
    EXPECT_TRUE(bRectIs(p.m_pcOutputMuteButton[0]->m_cRect, 769, 499, 821, 513));
    EXPECT_TRUE(bRectIs(p.m_pcModuleMuteIndicator[0]->m_cRect, 765, 514, 783, 530));
    EXPECT_TRUE(bRectIs(p.m_pcGroupMuteIndicator[0]->m_cRect, 765, 531, 783, 547));
    // The button and the drop-down below it share a centre line: (338 + 390) / 2 and (324 + 404) /
    // 2 are both 364.
    EXPECT_TRUE(bRectIs(p.m_pcLimiterAutoButton[0]->m_cRect, 338, 531, 390, 556));
    EXPECT_TRUE(bRectIs(p.m_pcLimiterModeCombo[0]->m_cRect, 324, 581, 404, 596));
    // Single band (the default): one column at 473 and both meters in one place beside it.
    EXPECT_TRUE(bRectIs(p.m_pcLimiterBand1ThresholdText[0]->m_cRect, 473, 531, 525, 546));
    // The same rectangle as band 1 does not make the texts overlap on screen, because single-band
    // mode shows only the band 2 set.
    EXPECT_TRUE(bRectIs(p.m_pcLimiterBand2ThresholdText[0]->m_cRect, 473, 531, 525, 546));
    EXPECT_TRUE(bRectIs(p.m_pcLimiterGRMeter[0][0]->m_cRect, 531, 531, 543, 591));
    EXPECT_TRUE(bRectIs(p.m_pcLimiterGRMeter[1][0]->m_cRect, 531, 531, 543, 591));
    // Dual band: two columns at 420 and 507, a meter beside each.
    CParamValue v(ParamRef{id(), 8, 16, 12, 0, 0});
    v.ulValueType = PVT_INTEGER;
    v.ulValue = 1;
    m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bSend = true});
    // The size is unchanged; the call is repeated so that the layout runs again with the new band
    // mode.
    vResize(840, 681);
    EXPECT_TRUE(bRectIs(p.m_pcLimiterBand1ThresholdText[0]->m_cRect, 420, 531, 472, 546));
    EXPECT_TRUE(bRectIs(p.m_pcLimiterBand2ClipReleaseText[0]->m_cRect, 507, 651, 559, 666));
    // Each meter starts 4 past its column: 472 + 4 = 476 here and 559 + 4 = 563 for band 2. In
    // single-band mode the distance was 525 to 531, which is 6.
    EXPECT_TRUE(bRectIs(p.m_pcLimiterGRMeter[0][0]->m_cRect, 476, 531, 488, 591));
    EXPECT_TRUE(bRectIs(p.m_pcLimiterGRMeter[1][0]->m_cRect, 563, 531, 575, 591));
}

TEST_F(RZ8PanelTest, GainColumnsPutTheGainUnderTheFaderAndTheDelayAtTheFoot)
{
    // Under the fader the gain value, the total gain under that; mute, polarity and delay hang from
    // the bottom. Input: nx = R.right - 45 sx, half width 52 s / 2; output: the two texts on
    // nx + 9 s (the total gain twice as wide), the buttons and delay 26 s either side of nx.
    CRZ8ControlPanel& p = panel();
    struct SRow
    {
        int32_t w, h;
        CXPRect rcInGain, rcInTotal, rcInMute, rcInPolarity, rcInDelay;
        CXPRect rcOutGain, rcOutTotal, rcOutMute, rcOutDelay;
    };
    // The second size stretches width and height differently, so a position using the wrong scale
    // shows up. Worked through: 1260 - 45 * 1.5 = 1192.5, cut to 1192, and 39 either side gives
    // 1153 to 1231. The output texts centre on 1192 + 13.5, cut to 1205, giving 1166 to 1244, and
    // 1127 to 1283 at double width. The gap of 5 above the input's total gain does not scale: 448
    // to 453 and 888 to 893.
    const SRow aRows[] = {
        // s = 1: fader bottom 433, mute on 517, polarity on 585, delay from 645 (input), 657 (output).
        {840,
         681,
         {769, 433, 821, 448},
         {769, 453, 821, 468},
         {769, 510, 821, 524},
         {769, 578, 821, 592},
         {769, 645, 821, 660},
         {778, 433, 830, 448},
         {752, 448, 856, 463},
         {769, 499, 821, 513},
         {769, 657, 821, 672}},
        // sx = 1.5, sy = 2, s = 1.5: nx = 1192, half width 39, line 22; fader bottom 866.
        {1260,
         1362,
         {1153, 866, 1231, 888},
         {1153, 893, 1231, 915},
         {1153, 1023, 1231, 1045},
         {1153, 1159, 1231, 1181},
         {1153, 1290, 1231, 1312},
         {1166, 866, 1244, 888},
         {1127, 888, 1283, 910},
         {1153, 1001, 1231, 1023},
         {1153, 1314, 1231, 1336}},
    };
    for (const SRow& r : aRows)
    {
        // Both sizes run the same checks, so the trace is what tells which size a failure belongs
        // to.
        SCOPED_TRACE(testing::Message() << r.w << " x " << r.h);
        vResize(r.w, r.h);
        auto bIs = [](const CBaseControl* pc, const CXPRect& e)
        { return bRectIs(pc->m_cRect, e.left, e.top, e.right, e.bottom); };
        EXPECT_TRUE(bIs(p.m_pcInputGainText[0], r.rcInGain));
        EXPECT_TRUE(bIs(p.m_pcInputTotalGainText[0], r.rcInTotal));
        EXPECT_TRUE(bIs(p.m_pcInputMuteButton[0], r.rcInMute));
        EXPECT_TRUE(bIs(p.m_pcInputPolarityButton[0], r.rcInPolarity));
        EXPECT_TRUE(bIs(p.m_pcInputDelayText[0], r.rcInDelay));
        EXPECT_TRUE(bIs(p.m_pcOutputGainText[0], r.rcOutGain));
        EXPECT_TRUE(bIs(p.m_pcOutputTotalGainText[0], r.rcOutTotal));
        EXPECT_TRUE(bIs(p.m_pcOutputMuteButton[0], r.rcOutMute));
        EXPECT_TRUE(bIs(p.m_pcOutputDelayText[0], r.rcOutDelay));
        // Every input and output stands in the same place.
        EXPECT_EQ(p.m_pcInputDelayText[7]->m_cRect, p.m_pcInputDelayText[0]->m_cRect);
        EXPECT_EQ(p.m_pcOutputDelayText[7]->m_cRect, p.m_pcOutputDelayText[0]->m_cRect);
    }
}

TEST_F(RZ8PanelTest, AFaderDragReachesTheDeviceAsOneUndoStep)
{
    CRZ8ControlPanel& p = panel();
    vCommand(9, 1);
    vCommand(1);
    vResize(840, 681);
    // The commands above may have left undo steps of their own. Starting from an empty history is
    // what lets the final bCanUndo check prove that the drag added exactly one.
    m_pcCore->vClearUndoRedo();
    const ParamRef cGain{id(), 1, 0, 0, 0, 0};
    const int32_t lBefore = m_pcCore->cGetParameter(cGain).lValue;
    CFaderControl* pcFader = p.m_pcInputFader[1];
    // Read after the resize, which places the fader, and kept as a copy: the press point stays
    // fixed while the thumb moves away during the drag.
    const CXPRect rThumb = pcFader->cGetThumbRect();
    const int32_t x = (rThumb.left + rThumb.right) / 2, y = (rThumb.top + rThumb.bottom) / 2;
    vecMouse(MOUSE_LEFT_DOWN, x, y);
    // Six separate moves, 10 to 60 upwards (y shrinks towards the top), so that a fader recording
    // a step per move would leave several steps to undo.
    for (int32_t dy = 10; dy <= 60; dy += 10)
        vecMouse(MOUSE_MOVE, x, y - dy);
    // Released where the last move ended, so letting go adds no movement of its own.
    vecMouse(MOUSE_LEFT_UP, x, y - 60);
    const int32_t lAfter = m_pcCore->cGetParameter(cGain).lValue;
    EXPECT_GT(lAfter, lBefore) << "dragged up, louder";
    ASSERT_TRUE(m_pcCore->bCanUndo());
    m_pcCore->vUndo(1);
    // Undo must return to the value before the press, not to the one before the last move.
    EXPECT_EQ(m_pcCore->cGetParameter(cGain).lValue, lBefore);
    EXPECT_FALSE(m_pcCore->bCanUndo()) << "the whole drag is one step";
}

TEST_F(RZ8PanelTest, AMeterRefreshPaintsNothingUnderTheMeter)
{
    // Drawing is recorded as the pixels that change: a meter's own layer draws no background, the
    // same rectangle grown by one draws it.
    CRZ8ControlPanel& p = panel();
    vCommand(9, 0);
    vCommand(1);
    vResize(840, 681);
    const CXPRect rMeter = p.m_pcInputMeter[0]->cGetLayerRect();
    // Draws just r onto a fresh black image and counts the pixels inside r that are no longer
    // black. Right and bottom are exclusive, and anything painted in pure black goes uncounted.
    auto nPainted = [&](const CXPRect& r)
    {
        QImage cImage(840, 681, QImage::Format_ARGB32_Premultiplied);
        cImage.fill(Qt::black);
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        p.vDrawPanel(cContext, r);
        // Painting is finished before the image's pixels are read.
        cPainter.end();
        int32_t n = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                if (cImage.pixel(x, y) != qRgb(0, 0, 0))
                    ++n;
        return n;
    };
    EXPECT_EQ(nPainted(rMeter), 0);
    EXPECT_GT(nPainted(CXPRect{rMeter.left - 1, rMeter.top - 1, rMeter.right + 1, rMeter.bottom + 1}), 0);
    // A zero-size rectangle paints nothing at all.
    QImage cImage(840, 681, QImage::Format_ARGB32_Premultiplied);
    cImage.fill(Qt::black);
    {
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        // Left equals right, so the rectangle has no width although it is 290 high; the pixel read
        // afterwards, (10, 100), lies on that line.
        p.vPaint(cContext, CXPRect{10, 10, 10, 300});
    }
    EXPECT_EQ(cImage.pixel(10, 100), qRgb(0, 0, 0));
}

TEST_F(RZ8PanelTest, OutputButtonsStandOnlyUnderTheirModules)
{
    // An output that no module drives has no place in the row under the module buttons.
    CRZ8ControlPanel& p = panel();
    (*m_pcDevice->pcGetModules(0))[7].m_ucWayOutputs[0] = 255;
    vResize(840, 681);
    // Setting the output view after the module change refreshes which buttons are shown.
    p.vSetView(2);
    // The neighbour still being visible shows that the row itself is on screen, so button 7 is
    // missing because of its module and not because of the view.
    EXPECT_TRUE(p.m_pcOutputSelectButton[6]->bIsVisible());
    EXPECT_FALSE(p.m_pcOutputSelectButton[7]->bIsVisible());
}
