// Layout of the RZ6 panel: rectangles at the design size and at a wide, low size, worked out by
// hand from the layout rules (strip pitch (W - 20) / 12, compressor side min(S - 20, H / 8), EQ
// columns (W - 12) / 9 or / 18, DEQ columns (W - 20) / 3, GEQ pitch (W - 112) / 28).

#include "RZ6PanelTestSupport.h"

#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GEQControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/ScrollableListControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

using namespace rz6panel;

// Checks the pixel rectangles the panel gives its controls, written as left, top, right, bottom,
// against numbers worked out by hand. The fixture builds the panel, and a test then drives it
// through vResize, vSetView and vRestrict before reading m_cRect straight from the controls. The
// rectangles are state that stays in the panel between those calls, so the order of resize, view
// switch and restriction decides which layout is being read.
TEST_F(RZ6PanelTest, TheDesignSizeGivesTheWorkedRectangles)
{
    CRZ6ControlPanel& p = panel();
    // The numbers below hold only for this start state, so a wrong view or size stops the test
    // here instead of failing dozens of rectangles.
    ASSERT_EQ(p.nGetCurrentView(), CRZ6ControlPanel::VIEW_MAIN);
    ASSERT_EQ(p.m_cViewSize.x, 840);
    ASSERT_EQ(p.m_cViewSize.y, 700);
    // S = 820 / 12 = 68, c = min(48, 87) = 48; input 0 at x 6, centre 40.
    EXPECT_TRUE(bRectIs(p.m_pcInputCompGraph[0]->m_cRect, 16, 100, 64, 148));
    // Texts are 52 wide and centred on the strip: 40 - 26 = 14 and 40 + 26 = 66.
    EXPECT_TRUE(bRectIs(p.m_pcInputCompThresholdText[0]->m_cRect, 14, 176, 66, 191));
    EXPECT_TRUE(bRectIs(p.m_pcInputCompKneeText[0]->m_cRect, 14, 316, 66, 331));
    EXPECT_TRUE(bRectIs(p.m_pcChannelEQButton[0]->m_cRect, 15, 358, 65, 388));
    EXPECT_TRUE(bRectIs(p.m_pcChannelPolarityButton[0]->m_cRect, 14, 394, 66, 409));
    EXPECT_TRUE(bRectIs(p.m_pcChannelDelayText[0]->m_cRect, 11, 424, 71, 439));
    // The pitch 68 is even, so the fader is 24 wide, 12 to either side of centre 40. A and B below
    // lie 18 inside its ends: 444 + 18 = 462 and 636 - 18 = 618.
    EXPECT_TRUE(bRectIs(p.m_pcChannelFader[0]->m_cRect, 28, 444, 52, 636));
    // Meters from the fader: A = 462, B = 618.
    EXPECT_TRUE(bRectIs(p.m_pcChannelMeter[0]->m_cRect, 9, 514, 21, 618));
    // The meter above covers the lower two thirds of A to B: 462 + 156 / 3 = 514.
    EXPECT_TRUE(bRectIs(p.m_pcChannelGainText[0]->m_cRect, 14, 641, 66, 656));
    EXPECT_TRUE(bRectIs(p.m_pcChannelMuteButton[0]->m_cRect, 15, 660, 67, 675));
    EXPECT_TRUE(bRectIs(p.m_pcChannelNameText[0]->m_cRect, 11, 679, 71, 694));
    // Output 1: x 14 + 4 x 68 = 286, centre 320; the matrix rows 66 apart from 90.
    EXPECT_TRUE(bRectIs(p.m_pcChannelFader[4]->m_cRect, 308, 448, 332, 636));
    // Outputs start at 14 rather than 6, which leaves a gap of 8 pixels between the last input
    // strip and the first output strip.
    EXPECT_TRUE(bRectIs(p.m_pcChannelEQButton[4]->m_cRect, 295, 362, 345, 392));
    EXPECT_TRUE(bRectIs(p.m_pcChannelDelayText[4]->m_cRect, 290, 428, 350, 443));
    // Row 3 of the matrix starts at 90 + 3 x 66 = 288.
    EXPECT_TRUE(bRectIs(p.m_pcMatrixKnob[3][0]->m_cRect, 303, 288, 337, 322));
    EXPECT_TRUE(bRectIs(p.m_pcMatrixGainText[3][0]->m_cRect, 294, 332, 346, 347));
    EXPECT_TRUE(bRectIs(p.m_pcMatrixRouteButton[0][0]->m_cRect, 301, 90, 339, 128));
    EXPECT_TRUE(bRectIs(p.m_pcOutputLimiterThresholdText[0]->m_cRect, 294, 162, 346, 177));
    EXPECT_TRUE(bRectIs(p.m_pcOutputClipReleaseText[0]->m_cRect, 294, 322, 346, 337));
    EXPECT_TRUE(bRectIs(p.m_pcOutputGRMeter[0]->m_cRect, 289, 466, 301, 499));

    // Header.
    EXPECT_TRUE(bRectIs(p.m_pcIDButton->m_cRect, 734, 7, 834, 32));
    // The header is placed from the right edge: the ID button ends at 840 - 6 = 834, and the
    // status text ends 5 before that button, at 729.
    EXPECT_TRUE(bRectIs(p.m_pcOnlineStatusText->m_cRect, 629, 7, 729, 32));
    EXPECT_EQ(p.m_pcLogoImage->m_cRect.left, 6);
    EXPECT_EQ(p.m_pcLogoImage->m_cRect.right, 106);
    EXPECT_TRUE(bRectIs(p.m_pcDeviceNameText->m_cRect, 111, 7, 624, 32));
    // The buttons are 50 wide and 55 apart, so the eighth starts at 113 + 7 x 55 = 498.
    const std::pair<CButtonControl*, int32_t> aButtons[] = {
        {p.m_pcRoutingViewButton, 113}, {p.m_pcLimitersViewButton, 168}, {p.m_pcEQViewButton, 223},
        {p.m_pcDEQViewButton, 278},     {p.m_pcGEQViewButton, 333},      {p.m_pcPresetsViewButton, 388},
        {p.m_pcSystemViewButton, 443},  {p.m_pcMonitorViewButton, 498}};
    for (const auto& [pc, x] : aButtons)
        EXPECT_TRUE(bRectIs(pc->m_cRect, x, 34, x + 50, 54)) << pc->m_strCaption.sGetString();
    EXPECT_TRUE(bRectIs(p.m_pcRoutingModeText->m_cRect, 553, 34, 732, 49));
    EXPECT_TRUE(bRectIs(p.m_pcCurrentPresetText->m_cRect, 553, 49, 732, 64)); // as wide as the line above
    // Select buttons are 25 wide and 30 apart, with 10 more between inputs and outputs: 469 + 4 x
    // 30 + 10 = 599.
    EXPECT_TRUE(bRectIs(p.m_pcChannelSelectButton[0]->m_cRect, 469, 74, 494, 94));
    EXPECT_TRUE(bRectIs(p.m_pcChannelSelectButton[4]->m_cRect, 599, 74, 624, 94));
    EXPECT_TRUE(bRectIs(p.m_pcChannelSelectButton[11]->m_cRect, 809, 74, 834, 94));
    EXPECT_TRUE(bRectIs(p.m_pcChannelLinkText[7]->m_cRect, 16, 71, 449, 97));
    EXPECT_TRUE(bRectIs(p.m_pcLibraryView->m_cRect, 590, 73, 838, 398));

    // EQ view: input columns of 92, output columns of 46.
    EXPECT_TRUE(bRectIs(p.m_pcPEQGraph[0]->m_cRect, 6, 110, 834, 494));
    // The main view is still the one shown, so these rectangles must be in place before the EQ
    // view is first opened. Column 0 holds the high-pass: 6 to 98, centre 52, button 60 wide.
    EXPECT_TRUE(bRectIs(p.m_pcInputHPFTypeButton[0]->m_cRect, 22, 574, 82, 634));
    EXPECT_TRUE(bRectIs(p.m_pcInputPEQGainText[0][0]->m_cRect, 113, 591, 175, 606));
    // Band 7 sits in column 8, after the high-pass: 6 + 8 x 92 = 742, centre 788.
    EXPECT_TRUE(bRectIs(p.m_pcInputPEQBypassButton[0][7]->m_cRect, 763, 665, 813, 685));
    EXPECT_TRUE(bRectIs(p.m_pcOutputHPFTypeButton[0]->m_cRect, 10, 580, 48, 620));
    EXPECT_TRUE(bRectIs(p.m_pcOutputPEQFreqText[0][15]->m_cRect, 747, 647, 783, 662));
    // The low-pass takes the last of the 18 output columns: 6 + 17 x 46 = 788, centre 811.
    EXPECT_TRUE(bRectIs(p.m_pcOutputLPFBypassButton[0]->m_cRect, 794, 665, 828, 688));
    EXPECT_TRUE(bRectIs(p.m_pcFIRConfigButton->m_cRect, 77, 498, 137, 518));
    // DEQ view: D = 273, e = 65.
    EXPECT_TRUE(bRectIs(p.m_pcDEQThresholdText[1]->m_cRect, 299, 585, 358, 600));
    EXPECT_TRUE(bRectIs(p.m_pcDEQGainText[1]->m_cRect, 370, 585, 430, 600));
    EXPECT_TRUE(bRectIs(p.m_pcDEQTypeButton[1]->m_cRect, 502, 545, 532, 575));
    EXPECT_TRUE(bRectIs(p.m_pcDEQCompGraph[2]->m_cRect, 715, 585, 805, 675));
    // GEQ view: G = 26, first band at 90.
    EXPECT_TRUE(bRectIs(p.m_pcGEQGraph->m_cRect, 6, 110, 834, 394));
    EXPECT_TRUE(bRectIs(p.m_pcGEQFader[0]->m_cRect, 95, 414, 111, 670));
    // The last band starts at 90 + 27 x 26 = 792 and its text fills the whole pitch of 26.
    EXPECT_TRUE(bRectIs(p.m_pcGEQGainText[27]->m_cRect, 792, 680, 818, 695));
    // Presets and system views are fixed.
    EXPECT_TRUE(bRectIs(p.m_pcPresetDeleteButton->m_cRect, 252, 100, 312, 120));
    EXPECT_TRUE(bRectIs(p.m_pcResetSettingsButton->m_cRect, 518, 100, 718, 130));
    EXPECT_TRUE(bRectIs(p.m_pcApplyButton->m_cRect, 181, 202, 231, 217));
    EXPECT_TRUE(bRectIs(p.m_pcIOModeCombo[5]->m_cRect, 106, 530, 206, 545));
}

TEST_F(RZ6PanelTest, AWideLowViewTakesTheCompressorSideFromTheHeight)
{
    vResize(1600, 700);
    CRZ6ControlPanel& p = panel();
    // S = 1580 / 12 = 131, c = min(111, 87) = 87: 86 wide (2 x 43) and 87 high.
    const CXPRect& r = p.m_pcInputCompGraph[0]->m_cRect;
    EXPECT_TRUE(bRectIs(r, 28, 100, 114, 187));
    // The text keeps its width of 52 around the centre 6 + 131 / 2 = 71; only its top moves,
    // staying 28 below the graph (187 + 28 = 215).
    EXPECT_TRUE(bRectIs(p.m_pcInputCompThresholdText[0]->m_cRect, 45, 215, 97, 230));
    // 39 lower than at the design size, the amount the graph grew: 87 - 48.
    EXPECT_TRUE(bRectIs(p.m_pcChannelEQButton[0]->m_cRect, 46, 397, 96, 427));
    EXPECT_TRUE(bRectIs(p.m_pcIDButton->m_cRect, 1494, 7, 1594, 32));
}

TEST_F(RZ6PanelTest, AnOddPitchMakesTheFadersOnePixelWider)
{
    // 820 / 12 = 68 is even, while 852 / 12 = 71 is odd and leaves a middle pixel for the fader to
    // cover.
    for (const auto& [w, lWidth] : {std::pair{840, 24}, std::pair{872, 25}})
    {
        vResize(w, 700);
        for (uint32_t ch = 0; ch < CRZ6ControlPanel::MAX_CHANNELS; ++ch)
        {
            const CXPRect& r = panel().m_pcChannelFader[ch]->m_cRect;
            EXPECT_EQ(r.right - r.left, lWidth) << "width " << w << ", channel " << ch;
        }
    }
}

TEST_F(RZ6PanelTest, AViewNarrowerThanTheMarginsLaysOutAndOpensNoChannelMenu)
{
    // A host view not yet sized (or squeezed) hands the panel a width below the 20 of the margins.
    CRZ6ControlPanel& p = panel();
    std::vector<uint32_t> vecOpened;
    // Captures vecOpened by reference, so the callback is valid only while this test runs.
    p.m_fnChannelMenu = [&](uint32_t ulChannel, const CXPPoint&) { vecOpened.push_back(ulChannel); };
    // Less the margins these widths are -20, -10 and 5; even the positive one gives 5 / 12 = 0 as
    // its pitch.
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{10, 700}, std::pair{25, 700}})
    {
        for (int32_t nView : {CRZ6ControlPanel::VIEW_MAIN, CRZ6ControlPanel::VIEW_MONITOR})
        {
            // The view is set before the resize because a resize leaves the faders alone while
            // another view is shown.
            p.vSetView(nView);
            vResize(w, h);
            // The strips have no width: every strip's name text starts at its margin.
            EXPECT_LE(p.m_pcChannelNameText[11]->m_cRect.left, 19) << w << " x " << h;
            // x 5 lies left of the input origin 6, and x 17 lies right of the output origin 14.
            vecMouse(MOUSE_RIGHT_DOWN, 5, 300);
            vecMouse(MOUSE_RIGHT_DOWN, 17, 300);
        }
    }
    EXPECT_TRUE(vecOpened.empty());
    // Returning to the design size must give the first layout again, with nothing left over from
    // the tiny sizes.
    vResize(840, 700);
    EXPECT_TRUE(bRectIs(p.m_pcInputCompGraph[0]->m_cRect, 16, 100, 64, 148));
}

TEST_F(RZ6PanelTest, ResizingAnotherViewLeavesTheFadersUntilTheMainViewShowsAgain)
{
    CRZ6ControlPanel& p = panel();
    p.vSetView(CRZ6ControlPanel::VIEW_EQ);
    // A copy, not a reference: a reference would follow the control and the comparison after the
    // resize could never fail.
    const CXPRect rBefore = p.m_pcChannelFader[0]->m_cRect;
    vResize(1280, 800);
    EXPECT_TRUE(
        bRectIs(p.m_pcChannelFader[0]->m_cRect, rBefore.left, rBefore.top, rBefore.right, rBefore.bottom));
    p.vSetView(CRZ6ControlPanel::VIEW_MAIN);
    // S = 1260 / 12 = 105, c = min(85, 100) = 85; input 0 centre 58, fader 5 under the delay text.
    EXPECT_TRUE(bRectIs(p.m_pcChannelFader[0]->m_cRect, 46, 481, 71, 736));
    // The monitor view places the strips by its own rows.
    p.vSetView(CRZ6ControlPanel::VIEW_MONITOR);
    EXPECT_TRUE(bRectIs(p.m_pcChannelEQButton[0]->m_cRect, 33, 140, 83, 170));
    EXPECT_TRUE(bRectIs(p.m_pcChannelFader[0]->m_cRect, 46, 245, 71, 736));
    // Output 1 starts at 14 + 4 x 105 = 434, so its centre is 486 and the text begins 26 before
    // it.
    EXPECT_TRUE(bRectIs(p.m_pcOutputLimiterThresholdText[0]->m_cRect, 460, 110, 512, 125));
}

TEST_F(RZ6PanelTest, ViewButtonsHiddenByTheLockTakeNoPlace)
{
    struct SCase
    {
        uint32_t ulFlags;
        // Left edge of the EQ button, or of the DEQ button in the case that hides EQ.
        int32_t lEQLeft;
        // The monitor button is last in the row, so it moves left by 55 for each hidden button:
        // two hidden give 498 - 110 = 388.
        int32_t lMonitorLeft;
    };
    const SCase aCases[] = {
        {0, 223, 498},
        {1u << 21, 168, 443},               // no Limiters
        {(1u << 5) | (1u << 17), 223, 388}, // no DEQ, no GEQ
        {(1u << 3) | (1u << 15), 223, 443}, // no EQ: DEQ takes its place
    };
    for (const SCase& c : aCases)
    {
        vRestrict(c.ulFlags);
        // vRestrict only writes the device's lock word and bits; this resize, though to the same
        // size, is what places the buttons again.
        vResize(840, 700);
        CRZ6ControlPanel& p = panel();
        // Bit 3 is enough to tell the EQ case apart, since no other case sets it.
        if (!(c.ulFlags & (1u << 3)))
            EXPECT_EQ(p.m_pcEQViewButton->m_cRect.left, c.lEQLeft) << std::hex << c.ulFlags;
        else
            EXPECT_EQ(p.m_pcDEQViewButton->m_cRect.left, c.lEQLeft) << std::hex << c.ulFlags;
        EXPECT_EQ(p.m_pcMonitorViewButton->m_cRect.left, c.lMonitorLeft) << std::hex << c.ulFlags;
        EXPECT_EQ(p.m_pcRoutingModeText->m_cRect.left, c.lMonitorLeft + 55) << std::hex << c.ulFlags;
    }
}
