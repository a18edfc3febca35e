// Layout of the TQN29 panel: rectangles worked out by hand from the layout rules at the design size
// 840 x 700 (strip width SW = 828 / 8 = 103, band columns BW = 828 / 18 = 46, matrix columns
// MW = 790 / 17 = 46, meter columns VW = 828 / 16 = 51) and at 1280 x 800, the second page's strips
// standing where the first page's stood, the tab row closing up under the restriction word, a model
// without outputs, and every view of every model keeping its visible controls inside the panel.

#include "TQN29PanelTestSupport.h"
#include "support/PanelCaptionFit.h"
#include "support/PanelControlOverlaps.h"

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

#include <string>
#include <vector>

using namespace tqn29panel;

namespace
{
// Overriding lModel() is all these fixtures do; the panel under test then belongs to that model.
// Code 503 leaves the panel with no outputs, so it covers the empty arrays and the column sums
// that have no output count to work with.
class TQN29NoOutputsLayoutTest : public TQN29PanelTest
{
protected:
    // A code of the family's range without outputs: the engine makes no device of it, a test can.
    int32_t lModel() const override { return 503; }
};

class TQN29WENLayoutTest : public TQN29PanelTest
{
protected:
    int32_t lModel() const override { return 505; }
};
} // namespace

// The expected numbers are absolute and hold for 840 x 700 only, hence the two size checks that
// stop the test first. A change to a shared width moves whole groups: one more pixel of SW shifts
// output 8's strip by about seven, so failures along a row usually have a single cause.
TEST_F(TQN29PanelTest, TheDesignSizeGivesTheWorkedRectangles)
{
    CTQN29ControlPanel& p = panel();
    ASSERT_EQ(p.m_cViewSize.x, 840);
    ASSERT_EQ(p.m_cViewSize.y, 700);
    // Header: the 200 x 80 logo at width 100, the name between it and the status and ID.
    EXPECT_TRUE(bRectIs(p.m_pcLogo->m_cRect, 6, 6, 106, 46));
    // The gaps are 5: the name starts 5 after the logo's right edge (106) and ends 5 before the
    // status text (629), which itself ends 5 before the ID button (734).
    EXPECT_TRUE(bRectIs(p.m_pcDeviceNameText->m_cRect, 111, 7, 624, 32));
    EXPECT_TRUE(bRectIs(p.m_pcIDButton->m_cRect, 734, 7, 834, 32));
    EXPECT_TRUE(bRectIs(p.m_pcStatusText->m_cRect, 629, 7, 729, 32));
    // Tab row from x 113 at y 34: Matrix, EQ, the two pages, Presets, System.
    EXPECT_TRUE(bRectIs(p.m_pcMatrixTab->m_cRect, 113, 34, 187, 54));
    // Tabs are 74 wide with a gap of 5, a step of 79. The EQ tab is at 113 + 79 = 192 and System,
    // the sixth, at 113 + 5 x 79 = 508.
    EXPECT_TRUE(bRectIs(p.m_pcEQTab->m_cRect, 192, 34, 266, 54));
    EXPECT_TRUE(bRectIs(p.m_pcOutputs1to8Tab->m_cRect, 271, 34, 345, 54));
    EXPECT_TRUE(bRectIs(p.m_pcSystemTab->m_cRect, 508, 34, 582, 54));
    EXPECT_TRUE(bRectIs(p.m_pcLinkingButton->m_cRect, 734, 34, 834, 49));
    // The same rectangle as the linking button's, so the two would cover each other if a view
    // showed both.
    EXPECT_TRUE(bRectIs(p.m_pcShowGlobalEQButton->m_cRect, 734, 34, 834, 49));
    EXPECT_TRUE(bRectIs(p.m_pcSmaartButton->m_cRect, 734, 54, 834, 69));
    EXPECT_TRUE(bRectIs(p.m_pcSmaartControl->m_cRect, 590, 74, 838, 419));
    EXPECT_TRUE(bRectIs(p.m_pcCurrentPresetText->m_cRect, 587, 49, 732, 64)); // as wide as the line above
    EXPECT_TRUE(bRectIs(p.m_pcHeaderInfoText->m_cRect, 587, 34, 732, 49));
    EXPECT_TRUE(bRectIs(p.m_pcModuleLibraryButton->m_cRect, 734, 51, 834, 66));
    EXPECT_TRUE(bRectIs(p.m_pcLibraryView->m_cRect, 590, 73, 838, 398));
    // Output 1's strip, centred on 57 (SW 103).
    EXPECT_TRUE(bRectIs(p.m_apcMuteButton[0]->m_cRect, 32, 660, 84, 675));
    // The strip's centre is 6 + 103 / 2 = 57 in whole numbers. The controls are set around it by
    // their own widths, so odd widths and roundings put some a pixel or so off it.
    EXPECT_TRUE(bRectIs(p.m_apcChannelNameText[0]->m_cRect, 11, 678, 106, 693));
    EXPECT_TRUE(bRectIs(p.m_apcGainText[0]->m_cRect, 31, 641, 83, 656));
    EXPECT_TRUE(bRectIs(p.m_apcLimiterAutoButton[0]->m_cRect, 31, 95, 83, 117));
    EXPECT_TRUE(bRectIs(p.m_apcThresholdText[0]->m_cRect, 31, 132, 83, 147));
    EXPECT_TRUE(bRectIs(p.m_apcReleaseText[0]->m_cRect, 31, 192, 83, 207));
    EXPECT_TRUE(bRectIs(p.m_apcClipReleaseText[0]->m_cRect, 31, 272, 83, 287));
    EXPECT_TRUE(bRectIs(p.m_apcEQThumbnail[0]->m_cRect, 32, 305, 82, 335));
    EXPECT_TRUE(bRectIs(p.m_apcPolarityButton[0]->m_cRect, 31, 340, 83, 355));
    EXPECT_TRUE(bRectIs(p.m_apcOffsetGainText[0]->m_cRect, 27, 374, 87, 389));
    EXPECT_TRUE(bRectIs(p.m_apcDelayText[0]->m_cRect, 27, 408, 87, 423));
    // The fader takes the height left between the delay text and the gain text: it starts 5 below
    // the one (423) and ends 5 above the other (641).
    EXPECT_TRUE(bRectIs(p.m_apcFader[0]->m_cRect, 45, 428, 69, 636));
    EXPECT_TRUE(bRectIs(p.m_apcMeter[0]->m_cRect, 16, 503, 32, 618));
    EXPECT_TRUE(bRectIs(p.m_apcGRMeter[0]->m_cRect, 16, 446, 32, 484));
    // Seven strips on from output 1: 32 + 7 x 103 = 753.
    EXPECT_TRUE(bRectIs(p.m_apcMuteButton[7]->m_cRect, 753, 660, 805, 675));
    // Channel buttons 25 wide, 5 apart: output 16's ends at 834, output 1's 450 further left.
    EXPECT_TRUE(bRectIs(p.m_apcChannelButton[15]->m_cRect, 809, 74, 834, 94));
    EXPECT_TRUE(bRectIs(p.m_apcChannelButton[0]->m_cRect, 359, 74, 384, 94));
    // The names of linked outputs end 20 before the first channel button at 359, so a long list
    // cannot run under the buttons.
    EXPECT_TRUE(bRectIs(p.m_apcLinkedNamesText[9]->m_cRect, 16, 71, 339, 97));
    // EQ: every output's controls at the same places.
    for (uint32_t o : {0u, 15u})
    {
        // The view has 18 columns of BW: HPF first, the sixteen bands, LPF last. Column k is
        // centred on 29 + 46k, which gives 29 for the HPF, 75 for the first band and 811 for the
        // LPF. Testing outputs 1 and 16 shows that the output's number plays no part in the place.
        EXPECT_TRUE(bRectIs(p.m_apcPEQGraph[o]->m_cRect, 6, 110, 834, 494));
        EXPECT_TRUE(bRectIs(p.m_apcHPFTypeButton[o]->m_cRect, 10, 580, 48, 620));
        EXPECT_TRUE(bRectIs(p.m_apcLPFTypeButton[o]->m_cRect, 792, 580, 830, 620));
        EXPECT_TRUE(bRectIs(p.m_apcHPFFreqText[o]->m_cRect, 11, 647, 47, 662));
        EXPECT_TRUE(bRectIs(p.m_apcLPFFreqText[o]->m_cRect, 793, 647, 829, 662));
        EXPECT_TRUE(bRectIs(p.m_apcBypassAllEQButton[o]->m_cRect, 778, 498, 828, 518));
        EXPECT_TRUE(bRectIs(p.m_apcForceFlatButton[o]->m_cRect, 12, 498, 86, 518));
        EXPECT_TRUE(bRectIs(p.m_apcLPFBypassButton[o]->m_cRect, 794, 665, 828, 688));
        EXPECT_TRUE(bRectIs(p.m_apcBandTypeButton[o][0]->m_cRect, 60, 548, 90, 578));
        EXPECT_TRUE(bRectIs(p.m_apcBandGainText[o][0]->m_cRect, 57, 591, 93, 606));
        EXPECT_TRUE(bRectIs(p.m_apcBandQText[o][0]->m_cRect, 57, 619, 93, 634));
        EXPECT_TRUE(bRectIs(p.m_apcBandFreqText[o][0]->m_cRect, 57, 647, 93, 662));
        EXPECT_TRUE(bRectIs(p.m_apcBandBypassButton[o][0]->m_cRect, 58, 665, 92, 688));
        // The last band is fifteen columns after the first: 57 + 15 x 46 = 747.
        EXPECT_TRUE(bRectIs(p.m_apcBandFreqText[o][15]->m_cRect, 747, 647, 783, 662));
    }
    // Matrix: columns centred on (c + 1) 46 + 73, rows 33 apart from 120.
    EXPECT_TRUE(bRectIs(p.m_apcCrosspointKnob[0][0]->m_cRect, 111, 120, 127, 136));
    EXPECT_TRUE(bRectIs(p.m_apcCrosspointText[0][0]->m_cRect, 100, 141, 138, 151));
    // The first index is the row and the second the column: column 2 is centred on 3 x 46 + 73 =
    // 211 and row 1 starts at 120 + 33 = 153. Swapped indices would fail here, while [0][0] would
    // still pass.
    EXPECT_TRUE(bRectIs(p.m_apcCrosspointKnob[1][2]->m_cRect, 203, 153, 219, 169));
    // The input gains stand one column before the first crosspoint, centred on 73, and share the
    // rows of the crosspoints.
    EXPECT_TRUE(bRectIs(p.m_apcInputGainKnob[0]->m_cRect, 65, 120, 81, 136));
    // The sixteenth row: 141 + 15 x 33 = 636.
    EXPECT_TRUE(bRectIs(p.m_apcInputGainText[15]->m_cRect, 54, 636, 92, 646));
    // System.
    EXPECT_TRUE(bRectIs(p.m_pcLockButton->m_cRect, 16, 255, 136, 270));
    EXPECT_TRUE(bRectIs(p.m_pcUpgradeFirmwareButton->m_cRect, 16, 280, 136, 295));
    EXPECT_TRUE(bRectIs(p.m_pcFactoryResetFirmwareButton->m_cRect, 16, 305, 136, 320));
    EXPECT_TRUE(bRectIs(p.m_pcGetFirmwareImagesButton->m_cRect, 146, 305, 266, 320));
    EXPECT_TRUE(bRectIs(p.m_apcGPIOFunctionCombo[0]->m_cRect, 31, 365, 221, 380));
    // The fourth row, with rows 30 apart from 365: 365 + 3 x 30 = 455.
    EXPECT_TRUE(bRectIs(p.m_apcGPIOPresetCombo[3]->m_cRect, 246, 455, 321, 470));
    EXPECT_TRUE(bRectIs(p.m_pcIPAddressText->m_cRect, 31, 182, 131, 197));
    EXPECT_TRUE(bRectIs(p.m_pcAdvancedButton->m_cRect, 181, 182, 231, 197));
    EXPECT_TRUE(bRectIs(p.m_pcDHCPCheckBox->m_cRect, 56, 200, 66, 210));
    EXPECT_TRUE(bRectIs(p.m_pcSubnetMaskText->m_cRect, 86, 213, 131, 228));
    EXPECT_TRUE(bRectIs(p.m_pcApplyIPButton->m_cRect, 181, 202, 231, 217));
    // Presets.
    EXPECT_TRUE(bRectIs(p.m_pcRecallButton->m_cRect, 92, 100, 152, 120));
    EXPECT_TRUE(bRectIs(p.m_pcDeleteButton->m_cRect, 252, 100, 312, 120));
    // The list ends 20 above the panel's bottom edge, so it grows with the height; the test at
    // 1280 x 800 expects 780.
    EXPECT_TRUE(bRectIs(p.m_pcPresetList->m_cRect, 12, 200, 312, 680));
    EXPECT_TRUE(bRectIs(p.m_pcResetSettingsButton->m_cRect, 518, 100, 718, 130));
    EXPECT_TRUE(bRectIs(p.m_pcOpenLibraryFileButton->m_cRect, 468, 186, 498, 216));
    // Restricted volume page.
    EXPECT_TRUE(bRectIs(p.m_pcVolumeKnob->m_cRect, 320, 150, 520, 350));
    EXPECT_TRUE(bRectIs(p.m_pcVolumeText->m_cRect, 380, 390, 460, 410));
    EXPECT_TRUE(bRectIs(p.m_apcRecallButton[2]->m_cRect, 12, 160, 212, 180));
    EXPECT_TRUE(bRectIs(p.m_pcUnlockButton->m_cRect, 734, 37, 834, 62));
    EXPECT_TRUE(bRectIs(p.m_apcVolumeMeter[0]->m_cRect, 21, 450, 41, 620));
    // Fifteen columns of VW after the first meter: 21 + 15 x 51 = 786.
    EXPECT_TRUE(bRectIs(p.m_apcVolumeMeter[15]->m_cRect, 786, 450, 806, 620));
}

TEST_F(TQN29PanelTest, AWiderAndTallerPanelMovesTheColumnsWithItsWidth)
{
    vResize(1280, 800);
    CTQN29ControlPanel& p = panel();
    // SW = 1268 / 8 = 158, BW = 1268 / 18 = 70, MW = 1230 / 17 = 72.
    EXPECT_TRUE(bRectIs(p.m_apcMuteButton[1]->m_cRect, 218, 760, 270, 775));
    // The top stays at 428 and the bottom follows the panel, so the whole 100 of extra height goes
    // into the fader.
    EXPECT_TRUE(bRectIs(p.m_apcFader[1]->m_cRect, 231, 428, 255, 736));
    // The text is BW - 10 wide, 60 here and 36 at the design size, and is centred on the first
    // band at 6 + 35 + 70 = 111.
    EXPECT_TRUE(bRectIs(p.m_apcBandGainText[3][0]->m_cRect, 81, 691, 141, 706));
    // The type button keeps its 38 x 40 size; only its centre moves, to 41 + 17 x 70 = 1231.
    EXPECT_TRUE(bRectIs(p.m_apcLPFTypeButton[3]->m_cRect, 1212, 680, 1250, 720));
    // The 73 of the design size is 50 plus half a column, so it changes with MW: 50 + 36 + 72 =
    // 158 is the centre here.
    EXPECT_TRUE(bRectIs(p.m_apcCrosspointKnob[0][0]->m_cRect, 150, 120, 166, 136));
    EXPECT_TRUE(bRectIs(p.m_pcIDButton->m_cRect, 1174, 7, 1274, 32));
    // The channel buttons hang on the right edge: both sides move by 440, the growth in width, and
    // the size stays.
    EXPECT_TRUE(bRectIs(p.m_apcChannelButton[15]->m_cRect, 1249, 74, 1274, 94));
    EXPECT_TRUE(bRectIs(p.m_pcPresetList->m_cRect, 12, 200, 312, 780));
}

TEST_F(TQN29PanelTest, TheSecondPageStandsItsStripsWhereTheFirstPagesStood)
{
    CTQN29ControlPanel& p = panel();
    // A copy, taken before the page changes, because the switch moves output 1's own rectangle.
    const CXPRect rFirst = p.m_apcFader[0]->m_cRect;
    vShow(CTQN29ControlPanel::VIEW_OUTPUTS_9_16);
    // The strips shift by a whole page of eight, 8 x 103 = 824, so output 9 lands exactly on
    // output 1's place and output 8's fader ends at 790 - 824 = -34.
    EXPECT_TRUE(bRectIs(p.m_apcFader[8]->m_cRect, rFirst.left, rFirst.top, rFirst.right, rFirst.bottom));
    // Outputs 1-8 then lie left of the panel.
    EXPECT_LT(p.m_apcFader[7]->m_cRect.right, 0);
}

// One set of offset gain texts serves two views, so their rectangles depend on the view showing
// and not on the size alone. The switch has to move them both ways, and a resize in between must
// not put them back into the strips.
TEST_F(TQN29PanelTest, OffsetGainsStandRightOfForceFlatOnlyWhileTheEQViewShows)
{
    CTQN29ControlPanel& p = panel();
    vShow(CTQN29ControlPanel::VIEW_EQ);
    // 100 right of Force Flat's right edge (86), at its top, keeping its size.
    EXPECT_TRUE(bRectIs(p.m_apcOffsetGainText[4]->m_cRect, 186, 498, 246, 513));
    // A layout pass while the EQ view shows must end with the text beside Force Flat again.
    vResize(840, 700);
    EXPECT_TRUE(bRectIs(p.m_apcOffsetGainText[4]->m_cRect, 186, 498, 246, 513));
    vShow(CTQN29ControlPanel::VIEW_OUTPUTS_1_8);
    // Back in output 5's strip: 27 + 4 x 103 = 439.
    EXPECT_TRUE(bRectIs(p.m_apcOffsetGainText[4]->m_cRect, 439, 374, 499, 389));
}

// Each hidden tab pulls those after it left by one step of 79: the first page's tab goes from 271
// to 192 with one tab gone and to 113 with two. The resize after each vLock makes the panel lay
// the row out anew.
TEST_F(TQN29PanelTest, RestrictedViewsTakeTheirTabsOutOfTheRow)
{
    struct SCase
    {
        const char* pszName;
        uint32_t ulOptions;
        int32_t nEQLeft;      // -1: the tab keeps where it was
        int32_t nOutputsLeft; // the first page tab
    };
    const SCase aCases[] = {
        {"nothing restricted", 0, 192, 271},
        {"matrix hidden", 1u << 5, 113, 192},
        {"matrix and EQ hidden", (1u << 5) | (1u << 3), -1, 113},
        {"EQ hidden", 1u << 3, -1, 192},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // Each case starts from a locked panel with an empty word, so that the EQ tab's remembered
        // place is the full row's and not one left by the case before.
        vLock(true, 0);
        vResize(840, 700);
        const CXPRect rEQBefore = panel().m_pcEQTab->m_cRect;
        vLock(true, c.ulOptions);
        vResize(840, 700);
        EXPECT_EQ(panel().m_pcEQTab->m_cRect.left, c.nEQLeft < 0 ? rEQBefore.left : c.nEQLeft);
        EXPECT_EQ(panel().m_pcOutputs1to8Tab->m_cRect.left, c.nOutputsLeft);
    }
    // Without the restricted panel the word does not count.
    vLock(false, (1u << 5) | (1u << 3));
    vResize(840, 700);
    EXPECT_EQ(panel().m_pcMatrixTab->m_cRect.left, 113);
}

TEST_F(TQN29NoOutputsLayoutTest, AModelWithoutOutputsBuildsNoStripsAndLaysOutWithoutDividing)
{
    CTQN29ControlPanel& p = panel();
    EXPECT_EQ(p.ulNumOutputs(), 0u);
    EXPECT_EQ(p.m_apcFader[0], nullptr);
    EXPECT_EQ(p.m_apcPEQGraph[0], nullptr);
    EXPECT_EQ(p.m_apcCrosspointKnob[0][0], nullptr);
    // Views are drawn at the design size's successor too, 400 x 300, smaller than the fixed
    // offsets allow for; the loop passes if nothing divides by the output count or follows a null
    // control.
    for (int32_t nView : p.vecGetViewNumbers())
    {
        vShow(nView);
        vResize(840, 700);
        vResize(400, 300);
        (void)cRender();
    }
    // A right press finds no strip to open a menu on.
    vShow(CTQN29ControlPanel::VIEW_OUTPUTS_1_8);
    // At the design size x 60 falls in output 1's strip, so only the missing output makes this -1.
    EXPECT_EQ(p.lGetChannelMenuChannel(CXPPoint{60, 300}), -1);
}

TEST_F(TQN29PanelTest, EveryViewOfEveryModelKeepsItsVisibleControlsInsideThePanel)
{
    for (int32_t lModel : {502, 505, 507})
    {
        // The added devices have panels of their own, and m_pcDevice stays as it was, so the panel
        // is asked of the device and not taken from panel().
        CTQN29Device* pcDevice = lModel == 502 ? m_pcDevice : pcAdd(lModel);
        auto& p = *static_cast<CTQN29ControlPanel*>(pcDevice->pcGetControlPanel());
        for (const CXPPoint& cSize : {CXPPoint{840, 700}, CXPPoint{1280, 800}})
            for (int32_t nView : p.vecGetViewNumbers())
            {
                p.vResize(CXPRect{0, 0, cSize.x, cSize.y});
                p.vSetView(nView);
                // Lets Qt deliver what the resize and the view change queued before the rectangles
                // are read.
                QCoreApplication::processEvents();
                std::string strStrays;
                for (CBaseControl* pc : *p.pvecGetViewControls(nView))
                {
                    // Hidden controls may lie outside on purpose, as the strips of the page not
                    // showing do.
                    if (!pc->bIsVisible())
                        continue;
                    // A rectangle may have its edges reversed; put in order, left and top are the
                    // smaller ones and the four comparisons hold.
                    const CXPRect r = CBaseControl::cNormalised(pc->m_cRect);
                    // A right or bottom edge equal to the panel's size still counts as inside.
                    if (r.left < 0 || r.top < 0 || r.right > cSize.x || r.bottom > cSize.y)
                        strStrays += panelcheck::strControl(pc) + "\n";
                }
                // The strays are gathered first, so one failure names all of them for this view
                // and size.
                EXPECT_EQ(strStrays, "") << "model " << lModel << " view " << nView << " at " << cSize.x;
            }
    }
}

TEST_F(TQN29WENLayoutTest, TheWENLogoHidesTheModuleLibrary)
{
    CTQN29ControlPanel& p = panel();
    EXPECT_TRUE(bRectIs(p.m_pcLogo->m_cRect, 6, 6, 106, 46));
    EXPECT_FALSE(p.m_pcModuleLibraryButton->bIsVisible());
    EXPECT_EQ(p.m_pcEQTab->m_cColour.ulGetARGB(), 0xFF6B816Bu);
}

// Every view: each visible button holds its caption inside its frame.
TEST_F(TQN29PanelTest, EveryViewsButtonsHoldTheirCaptions)
{
    // The helper returns the captions that do not fit as text, so an empty string means that none
    // was found.
    EXPECT_EQ(panelcheck::strEveryViewCaptions(panel()), "");
}
