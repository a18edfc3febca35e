// Layout of the J9 panel: rectangles worked out by hand from the layout rules (strip width
// (W - 420) / nCh, inputs from x 6 and outputs from x 14, the right column from 22 + nCh sw, EQ
// columns (W - 20) / 7 or / 10, DEQ columns (W - 20) / 2) at the design size for both output counts,
// at a wider and a taller size, and a panel every view of which keeps its controls inside.

#include "J9PanelTestSupport.h"
#include "support/PanelControlOverlaps.h"

#include "ui/panels/j9/J9PresetControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <algorithm>
#include <vector>

using namespace j9panel;

namespace
{
class J9TwoOutputLayoutTest : public J9PanelTest
{
protected:
    int32_t lModel() const override { return 208; }
};

} // namespace

TEST_F(J9PanelTest, TheDesignSizeGivesTheWorkedRectanglesWithFourOutputs)
{
    CJ9ControlPanel& p = panel();
    ASSERT_EQ(p.m_cViewSize.x, 840);
    ASSERT_EQ(p.m_cViewSize.y, 700);
    // sw = 70: inputs at 6 and 76, outputs at 154, 224, 294, 364.
    EXPECT_TRUE(bRectIs(p.m_pcMuteButton[0]->m_cRect, 15, 660, 67, 675));
    EXPECT_TRUE(bRectIs(p.m_pcGainFader[2]->m_cRect, 177, 456, 201, 635));
    EXPECT_TRUE(bRectIs(p.m_pcGainFader[0]->m_cRect, 29, 455, 53, 635));
    EXPECT_TRUE(bRectIs(p.m_pcLevelMeter[0]->m_cRect, 9, 521, 21, 617));
    EXPECT_TRUE(bRectIs(p.m_pcLimiterGRMeter[0]->m_cRect, 157, 471, 169, 501));
    EXPECT_TRUE(bRectIs(p.m_pcCompGraph[1]->m_cRect, 85, 110, 137, 162));
    EXPECT_TRUE(bRectIs(p.m_pcCompKneeText[0]->m_cRect, 15, 330, 67, 345));
    EXPECT_TRUE(bRectIs(p.m_pcEQButton[0]->m_cRect, 16, 370, 66, 400));
    EXPECT_TRUE(bRectIs(p.m_pcLimiterAutoButton[0]->m_cRect, 163, 56, 215, 76));
    EXPECT_TRUE(bRectIs(p.m_pcClipReleaseText[0]->m_cRect, 163, 196, 215, 211));
    EXPECT_TRUE(bRectIs(p.m_pcMatrixKnob[1][0]->m_cRect, 172, 297, 206, 331));
    EXPECT_TRUE(bRectIs(p.m_pcMatrixText[1][0]->m_cRect, 163, 341, 215, 356));
    EXPECT_TRUE(bRectIs(p.m_pcEQButton[2]->m_cRect, 164, 371, 214, 401));
    EXPECT_TRUE(bRectIs(p.m_pcDelayText[2]->m_cRect, 159, 436, 219, 451));
    EXPECT_TRUE(bRectIs(p.m_pcChannelNameText[5]->m_cRect, 368, 680, 430, 695));
    // Header and right column (XR = 442, X = 446).
    EXPECT_TRUE(bRectIs(p.m_pcDeviceNameText->m_cRect, 157, 6, 674, 31));
    EXPECT_TRUE(bRectIs(p.m_pcIDButton->m_cRect, 784, 6, 834, 29));
    EXPECT_TRUE(bRectIs(p.m_pcOnlineText->m_cRect, 679, 6, 779, 31));
    EXPECT_TRUE(bRectIs(p.m_pcLinkingButton->m_cRect, 784, 35, 834, 55));
    EXPECT_TRUE(bRectIs(p.m_pcMixerTab->m_cRect, 446, 31, 496, 51));
    EXPECT_TRUE(bRectIs(p.m_pcEQTab->m_cRect, 501, 31, 551, 51));
    EXPECT_TRUE(bRectIs(p.m_pcPresetNameText->m_cRect, 446, 66, 779, 81));
    EXPECT_TRUE(bRectIs(p.m_pcDEQTab->m_cRect, 784, 60, 834, 80));
    EXPECT_TRUE(bRectIs(p.m_pcChannelButton[0]->m_cRect, 571, 31, 596, 51));
    EXPECT_TRUE(bRectIs(p.m_pcChannelButton[2]->m_cRect, 641, 31, 666, 51));
    EXPECT_TRUE(bRectIs(p.m_pcUpgradeFirmwareButton->m_cRect, 708, 86, 828, 101));
    EXPECT_TRUE(bRectIs(p.m_pcSavePresetFileButton->m_cRect, 568, 204, 598, 234));
    EXPECT_TRUE(bRectIs(p.m_pcOpenLibraryButton->m_cRect, 606, 250, 636, 280));
    EXPECT_TRUE(bRectIs(p.m_pcRenamePresetButton->m_cRect, 688, 327, 748, 347));
    EXPECT_TRUE(bRectIs(p.m_pcPresetList->m_cRect, 448, 372, 828, 688));
    // EQ: graph, output columns of (840 - 20) / 10 = 82, input columns of 820 / 7 = 117.
    EXPECT_TRUE(bRectIs(p.m_pcPEQGraph[3]->m_cRect, 6, 80, 834, 494));
    EXPECT_TRUE(bRectIs(p.m_pcOutputHPFTypeButton[1]->m_cRect, 17, 560, 77, 620));
    EXPECT_TRUE(bRectIs(p.m_pcOutputLPFFreqText[1]->m_cRect, 759, 635, 811, 650));
    EXPECT_TRUE(bRectIs(p.m_pcOutputBandTypeButton[0][0]->m_cRect, 114, 530, 144, 560));
    EXPECT_TRUE(bRectIs(p.m_pcInputBandGainText[0][0]->m_cRect, 138, 575, 225, 590));
    EXPECT_TRUE(bRectIs(p.m_pcInputHPFBypassButton[0]->m_cRect, 39, 655, 89, 675));
    // DEQ: dw = 410; band 1 from 416 to 826, a = 436, e = 704, m = 570.
    EXPECT_TRUE(bRectIs(p.m_sOutDEQ.pcType[1]->m_cRect, 776, 545, 806, 575));
    EXPECT_TRUE(bRectIs(p.m_sInDEQ.pcCompGraph[1]->m_cRect, 716, 585, 806, 675));
    EXPECT_TRUE(bRectIs(p.m_sInDEQ.pcGain[1]->m_cRect, 576, 585, 704, 600));
    EXPECT_TRUE(bRectIs(p.m_sInDEQ.pcRatio[1]->m_cRect, 436, 660, 564, 675));
    EXPECT_TRUE(bRectIs(p.m_sInDEQ.pcBypass[1]->m_cRect, 615, 657, 665, 677));
    EXPECT_TRUE(bRectIs(p.m_sInDEQ.pcMode[0]->m_cRect, 32, 555, 146, 570));
}

TEST_F(J9TwoOutputLayoutTest, TheDesignSizeGivesTheWorkedRectanglesWithTwoOutputs)
{
    CJ9ControlPanel& p = panel();
    // sw = 105: outputs at 224 and 329; the faders are 25 wide.
    EXPECT_TRUE(bRectIs(p.m_pcGainFader[2]->m_cRect, 264, 456, 289, 635));
    EXPECT_TRUE(bRectIs(p.m_pcGainFader[3]->m_cRect, 369, 456, 394, 635));
    EXPECT_EQ(p.m_pcDeviceNameText->m_cRect.left, 227);
    EXPECT_TRUE(bRectIs(p.m_pcPresetList->m_cRect, 448, 372, 828, 688));
    EXPECT_TRUE(bRectIs(p.m_pcChannelButton[3]->m_cRect, 671, 31, 696, 51));
}

TEST_F(J9PanelTest, AWiderOrTallerPanelMovesWhatFollowsTheEdges)
{
    CJ9ControlPanel& p = panel();
    // 60 wider: every strip grows by 10; the right column and the header follow.
    vResize(900, 700);
    EXPECT_TRUE(bRectIs(p.m_pcMuteButton[2]->m_cRect, 188, 660, 240, 675)); // x0 = 174, centre 214
    EXPECT_TRUE(bRectIs(p.m_pcPresetList->m_cRect, 508, 372, 888, 688));
    EXPECT_TRUE(bRectIs(p.m_pcMixerTab->m_cRect, 506, 31, 556, 51));
    EXPECT_TRUE(bRectIs(p.m_pcIDButton->m_cRect, 844, 6, 894, 29));
    // 200 taller: faders and meters grow, the section controls stay, the EQ controls move down.
    vResize(840, 900);
    EXPECT_TRUE(bRectIs(p.m_pcGainFader[2]->m_cRect, 177, 456, 201, 835));
    EXPECT_TRUE(bRectIs(p.m_pcLevelMeter[2]->m_cRect, 157, 588, 169, 817));
    EXPECT_TRUE(bRectIs(p.m_pcClipReleaseText[0]->m_cRect, 163, 196, 215, 211));
    EXPECT_TRUE(bRectIs(p.m_pcPresetList->m_cRect, 448, 372, 828, 888));
    EXPECT_TRUE(bRectIs(p.m_pcPEQGraph[0]->m_cRect, 6, 80, 834, 694));
    // A very low panel crosses the reduction meter's edges: the rectangle is normalised.
    vResize(840, 420);
    const CXPRect& r = p.m_pcLimiterGRMeter[0]->m_cRect;
    EXPECT_LE(r.left, r.right);
    EXPECT_LE(r.top, r.bottom);
}

TEST_F(J9PanelTest, EveryViewShowsItsControlsInsideThePanelWithoutOverlap)
{
    for (int32_t lModel : {223, 208})
    {
        SCOPED_TRACE(lModel);
        CJ9Device* pcDevice = pcAdd(lModel);
        pcDevice->m_sDeviceInfo.vSetSampleRate(48000);
        auto& p = *static_cast<CJ9ControlPanel*>(pcDevice->pcGetControlPanel());
        p.vSetSampleRate(48000);
        for (CXPPoint cSize : {CXPPoint{840, 700}, CXPPoint{1280, 800}})
        {
            p.vResize(CXPRect{0, 0, cSize.x, cSize.y});
            for (int32_t nView : {0, 1, 2})
                for (uint32_t ch : {0u, 3u})
                {
                    p.vSelectChannel(ch);
                    p.vSetView(nView);
                    // A logo whose picture did not load has no area and shows nothing.
                    std::vector<CBaseControl*> vecShown = *p.m_pvecActiveControls;
                    if (p.m_pcLogoImage->m_cRect.bottom == p.m_pcLogoImage->m_cRect.top)
                        vecShown.erase(std::find(vecShown.begin(), vecShown.end(), p.m_pcLogoImage));
                    EXPECT_EQ(panelcheck::strOverlapsAndStrays(vecShown, cSize.x, cSize.y), "")
                        << "view " << nView << " channel " << ch << " at " << cSize.x;
                }
        }
    }
}
