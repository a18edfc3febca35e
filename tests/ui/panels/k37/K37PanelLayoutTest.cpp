// Layout of the K37 panel: rectangles at the design size and at 1280 x 800, worked out by hand from
// the layout rules (margin 6, content top 70, strip width (W - 20) / channels, EQ columns
// (W - 12) / 7 or / 10, DEQ columns (W - 20) / 2), the 96 kHz header and the six-output model.

#include "K37PanelTestSupport.h"

#include "graphics/XPImage.h"
#include "model/EQCurveData.h"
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

using namespace k37panel;

namespace
{
class K37PanelLayoutTest : public K37PanelTest
{
};

class K37SixOutputLayoutTest : public K37PanelTest
{
protected:
    int32_t lModel() const override { return 221; } // lettered outputs, six of them
};
} // namespace

TEST_F(K37PanelLayoutTest, TheDesignSizeGivesTheStripsOfTheWorkedExample)
{
    CK37ControlPanel& p = panel();
    ASSERT_EQ(p.ulNumChannels(), 12u);
    EXPECT_EQ(p.m_cMinSize.x, 840);
    EXPECT_EQ(p.m_cMinSize.y, 700);
    EXPECT_EQ(p.m_cViewSize.x, 840);
    // colW = 820 / 12 = 68; input 0: x0 = 6, centre 40.
    EXPECT_TRUE(bRectIs(p.m_pcCompGraph[0]->m_cRect, 16, 100, 64, 148));
    EXPECT_TRUE(bRectIs(p.m_pcGainFader[0]->m_cRect, 28, 444, 52, 636));
    EXPECT_TRUE(bRectIs(p.m_pcLevelMeter[0]->m_cRect, 9, 514, 21, 618));
    // Compressor texts from graph bottom + 28, 35 apart; thumbnail 27 under the knee text.
    EXPECT_TRUE(bRectIs(p.m_pcCompThresholdText[0]->m_cRect, 14, 176, 66, 191));
    EXPECT_TRUE(bRectIs(p.m_pcCompKneeText[0]->m_cRect, 14, 316, 66, 331));
    EXPECT_TRUE(bRectIs(p.m_pcEQThumbnail[0]->m_cRect, 15, 358, 65, 388));
    EXPECT_TRUE(bRectIs(p.m_pcPolarityButton[0]->m_cRect, 14, 394, 66, 409));
    EXPECT_TRUE(bRectIs(p.m_pcDelayText[0]->m_cRect, 11, 424, 71, 439));
    // Bottom rows: names H - 21, mutes H - 40 (centre + 1), gains H - 59.
    EXPECT_TRUE(bRectIs(p.m_pcChannelNameText[0]->m_cRect, 11, 679, 71, 694));
    EXPECT_TRUE(bRectIs(p.m_pcMuteButton[0]->m_cRect, 15, 660, 67, 675));
    EXPECT_TRUE(bRectIs(p.m_pcGainText[0]->m_cRect, 14, 641, 66, 656));

    // Header: the maker's logo (400 x 100 picture) 100 wide; ID at the right edge.
    EXPECT_TRUE(bRectIs(p.m_pcLogo->m_cRect, 6, 6, 106, 31));
    EXPECT_TRUE(bRectIs(p.m_pcIdentifyButton->m_cRect, 784, 4, 834, 27));
    EXPECT_TRUE(bRectIs(p.m_pcOnlineStatusText->m_cRect, 679, 4, 779, 29));
    EXPECT_TRUE(bRectIs(p.m_pcDeviceNameText->m_cRect, 111, 4, 674, 29));
    // View row at name bottom + 2 from logo right + 7, 5 apart; 48 kHz shows the DEQ button.
    EXPECT_TRUE(bRectIs(p.m_pcRoutingViewButton->m_cRect, 113, 31, 163, 51));
    EXPECT_TRUE(bRectIs(p.m_pcLimitersViewButton->m_cRect, 168, 31, 218, 51));
    EXPECT_TRUE(bRectIs(p.m_pcDEQViewButton->m_cRect, 278, 31, 328, 51));
    EXPECT_TRUE(bRectIs(p.m_pcMonitorViewButton->m_cRect, 443, 31, 493, 51));
    EXPECT_TRUE(bRectIs(p.m_pcRoutingWizardButton->m_cRect, 732, 31, 832, 46));
    EXPECT_TRUE(bRectIs(p.m_pcPresetNameText->m_cRect, 498, 46, 832, 61));
    EXPECT_TRUE(bRectIs(p.m_pcRoutingModeText->m_cRect, 498, 31, 730, 46));
    // Channel buttons: last ends at W - 6, 30 apart, inputs 10 further left.
    EXPECT_TRUE(bRectIs(p.m_pcChannelSelectButton[11]->m_cRect, 809, 71, 834, 91));
    EXPECT_TRUE(bRectIs(p.m_pcChannelSelectButton[4]->m_cRect, 599, 71, 624, 91));
    EXPECT_TRUE(bRectIs(p.m_pcChannelSelectButton[3]->m_cRect, 559, 71, 584, 91));
    EXPECT_TRUE(bRectIs(p.m_pcChannelSelectButton[0]->m_cRect, 469, 71, 494, 91));
    EXPECT_TRUE(bRectIs(p.m_pcChannelTitleText[5]->m_cRect, 16, 68, 449, 94));
}

TEST_F(K37PanelLayoutTest, AtTwelveEightyByEightHundredEveryViewFollowsTheWidthAndTheBottomEdge)
{
    vResize(1280, 800);
    CK37ControlPanel& p = panel();
    EXPECT_EQ(p.m_cViewSize.x, 1280);
    EXPECT_EQ(p.m_cViewSize.y, 800);

    // Strips: colW = 1260 / 12 = 105. Input 0: x0 6, centre 58; graph side 85.
    EXPECT_TRUE(bRectIs(p.m_pcCompGraph[0]->m_cRect, 16, 100, 100, 185));
    EXPECT_TRUE(bRectIs(p.m_pcCompThresholdText[0]->m_cRect, 32, 213, 84, 228));
    EXPECT_TRUE(bRectIs(p.m_pcEQThumbnail[0]->m_cRect, 33, 395, 83, 425));
    EXPECT_TRUE(bRectIs(p.m_pcDelayText[0]->m_cRect, 29, 461, 89, 476));
    EXPECT_TRUE(bRectIs(p.m_pcGainFader[0]->m_cRect, 46, 481, 70, 736));
    EXPECT_TRUE(bRectIs(p.m_pcLevelMeter[0]->m_cRect, 9, 572, 21, 718));
    // Output 1 (channel 4): x0 = 14 + 4 x 105 = 434, centre 486.
    EXPECT_TRUE(bRectIs(p.m_pcMatrixGainKnob[0][0]->m_cRect, 469, 90, 503, 124));
    EXPECT_TRUE(bRectIs(p.m_pcMatrixRouteButton[3][0]->m_cRect, 467, 288, 505, 326));
    EXPECT_TRUE(bRectIs(p.m_pcMatrixGainText[1][0]->m_cRect, 460, 200, 512, 215));
    EXPECT_TRUE(bRectIs(p.m_pcLimiterAutoButton[0]->m_cRect, 460, 110, 512, 132));
    EXPECT_TRUE(bRectIs(p.m_pcLimiterThresholdText[0]->m_cRect, 460, 162, 512, 177));
    EXPECT_TRUE(bRectIs(p.m_pcClipReleaseText[0]->m_cRect, 460, 322, 512, 337));
    EXPECT_TRUE(bRectIs(p.m_pcEQThumbnail[4]->m_cRect, 461, 362, 511, 392));
    EXPECT_TRUE(bRectIs(p.m_pcPolarityButton[4]->m_cRect, 460, 397, 512, 412));
    EXPECT_TRUE(bRectIs(p.m_pcDelayText[4]->m_cRect, 457, 428, 517, 443));
    // Gain-reduction meter from delay bottom + 20 to 20 above the level meter (fader 448-736).
    EXPECT_TRUE(bRectIs(p.m_pcGainReductionMeter[0]->m_cRect, 437, 463, 449, 530));

    // EQ view: graph to H - 206; input columns 1268 / 7 = 181, output columns 126.
    EXPECT_TRUE(bRectIs(p.m_pcPEQGraph[0]->m_cRect, 6, 110, 1274, 594));
    EXPECT_TRUE(bRectIs(p.m_pcForceFlatButton[0]->m_cRect, 12, 598, 62, 618));
    EXPECT_TRUE(bRectIs(p.m_pcInputEQBypassButton[0]->m_cRect, 1218, 598, 1268, 618));
    EXPECT_TRUE(bRectIs(p.m_pcInputHPFTypeButton[0]->m_cRect, 66, 670, 126, 730));
    EXPECT_TRUE(bRectIs(p.m_pcInputBandTypeButton[0][0]->m_cRect, 262, 640, 292, 670));
    EXPECT_TRUE(bRectIs(p.m_pcInputBandGainText[0][0]->m_cRect, 202, 685, 352, 700));
    EXPECT_TRUE(bRectIs(p.m_pcInputBandQText[0][0]->m_cRect, 202, 715, 352, 730));
    EXPECT_TRUE(bRectIs(p.m_pcInputBandFreqText[0][0]->m_cRect, 202, 745, 352, 760));
    EXPECT_TRUE(bRectIs(p.m_pcInputBandBypassButton[0][0]->m_cRect, 252, 765, 302, 785));
    EXPECT_TRUE(bRectIs(p.m_pcOutputLPFTypeButton[0]->m_cRect, 1173, 670, 1233, 730));
    EXPECT_TRUE(bRectIs(p.m_pcOutputLPFFreqText[0]->m_cRect, 1155, 745, 1251, 760));

    // DEQ view: d = 630, t = 238; band 2 starts at 636.
    EXPECT_TRUE(bRectIs(p.m_pcDEQGraph->m_cRect, 6, 110, 1274, 594));
    EXPECT_TRUE(bRectIs(p.m_pcOutDEQModeCombo[1]->m_cRect, 662, 655, 776, 670));
    EXPECT_TRUE(bRectIs(p.m_pcInDEQThresholdText[1]->m_cRect, 656, 685, 894, 700));
    EXPECT_TRUE(bRectIs(p.m_pcInDEQRatioText[1]->m_cRect, 656, 760, 894, 775));
    EXPECT_TRUE(bRectIs(p.m_pcInDEQGainText[1]->m_cRect, 906, 685, 1144, 700));
    EXPECT_TRUE(bRectIs(p.m_pcInDEQQText[1]->m_cRect, 906, 735, 1144, 750));
    EXPECT_TRUE(bRectIs(p.m_pcInDEQBypassButton[1]->m_cRect, 1000, 757, 1050, 777));
    EXPECT_TRUE(bRectIs(p.m_pcInDEQTypeButton[1]->m_cRect, 1216, 645, 1246, 675));
    EXPECT_TRUE(bRectIs(p.m_pcInDEQCompGraph[1]->m_cRect, 1156, 685, 1246, 775));

    // Presets and system: fixed places, the list down to H - 20.
    EXPECT_TRUE(bRectIs(p.m_pcStorePresetButton->m_cRect, 12, 100, 72, 120));
    EXPECT_TRUE(bRectIs(p.m_pcDeletePresetButton->m_cRect, 252, 100, 312, 120));
    EXPECT_TRUE(bRectIs(p.m_pcResetSettingsButton->m_cRect, 518, 100, 718, 130));
    EXPECT_TRUE(bRectIs(p.m_pcLoadLibraryButton->m_cRect, 468, 186, 498, 216));
    EXPECT_TRUE(bRectIs(p.m_pcUpgradeFirmwareButton->m_cRect, 16, 265, 136, 280));
    EXPECT_TRUE(bRectIs(p.m_pcInputSourceCombo[1]->m_cRect, 106, 390, 206, 405));
    EXPECT_TRUE(bRectIs(p.m_pcInputSourceCombo[5]->m_cRect, 106, 510, 206, 525));
}

TEST_F(K37PanelLayoutTest, TheMonitorViewRearrangesTheStripsAndTheFadersKeepTheirLength)
{
    vResize(1280, 800);
    panel().vSetView(CK37ControlPanel::VIEW_MONITOR);
    CK37ControlPanel& p = panel();
    EXPECT_TRUE(bRectIs(p.m_pcEQThumbnail[0]->m_cRect, 33, 140, 83, 170));
    EXPECT_TRUE(bRectIs(p.m_pcLimiterThresholdText[0]->m_cRect, 460, 110, 512, 125));
    // Fader from gain-text top - 356 to gain-text top - 5, whatever the height.
    EXPECT_TRUE(bRectIs(p.m_pcGainFader[0]->m_cRect, 46, 385, 70, 736));
    EXPECT_TRUE(bRectIs(p.m_pcMonitorLevelMeter[0]->m_cRect, 10, 508, 25, 718));
    EXPECT_TRUE(bRectIs(p.m_pcMonitorGRMeter[0]->m_cRect, 438, 403, 453, 473));
    vResize(1280, 900);
    EXPECT_EQ(p.m_pcGainFader[0]->m_cRect.bottom - p.m_pcGainFader[0]->m_cRect.top, 351);
    panel().vSetView(CK37ControlPanel::VIEW_OVERVIEW);
    EXPECT_TRUE(bRectIs(p.m_pcEQThumbnail[0]->m_cRect, 33, 395, 83, 425));
}

TEST_F(K37PanelLayoutTest, AtNinetySixKilohertzTheDEQButtonIsSkippedAndTheRestCloseUp)
{
    const int32_t lPresets48 = panel().m_pcPresetsViewButton->m_cRect.left;
    const int32_t lText48 = panel().m_pcPresetNameText->m_cRect.left;
    panel().vSetView(1);
    cRender(); // the graphs compute their curves
    m_pcDevice->m_sDeviceInfo.m_ulSampleRate = 96000;
    panel().vSetSampleRate(96000);
    // The rate limits the crossover sections: every graph computes its curves again.
    for (uint32_t ch : {0u, 5u})
        EXPECT_TRUE(panel().m_pcPEQGraph[ch]->pcGetCurve(0)->m_bDirty) << ch;
    EXPECT_EQ(panel().m_pcPresetsViewButton->m_cRect.left, lPresets48 - 55);
    EXPECT_EQ(panel().m_pcMonitorViewButton->m_cRect.left, 443 - 55);
    EXPECT_EQ(panel().m_pcPresetNameText->m_cRect.left, lText48 - 55);
    EXPECT_FALSE(panel().m_pcDEQViewButton->bIsVisible());
    EXPECT_EQ(panel().m_pcPEQGraph[5]->m_ulSampleRate, 96000u);
    // The whole panel is redrawn by message.
    EXPECT_GT(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL_2), 0u);

    m_pcDevice->m_sDeviceInfo.m_ulSampleRate = 48000;
    panel().vSetSampleRate(48000);
    EXPECT_EQ(panel().m_pcPresetsViewButton->m_cRect.left, lPresets48);
    EXPECT_TRUE(panel().m_pcDEQViewButton->bIsVisible());
}

TEST_F(K37SixOutputLayoutTest, SixOutputsGiveTenStripsAndTenChannelButtons)
{
    CK37ControlPanel& p = panel();
    ASSERT_EQ(p.ulNumChannels(), 10u);
    EXPECT_EQ(p.m_pcChannelSelectButton[10], nullptr);
    // colW = 820 / 10 = 82: output 1 (strip 4) starts at 14 + 328 = 342, centre 383.
    EXPECT_TRUE(bRectIs(p.m_pcLimiterAutoButton[0]->m_cRect, 357, 110, 409, 132));
    EXPECT_TRUE(bRectIs(p.m_pcChannelSelectButton[9]->m_cRect, 809, 71, 834, 91));
    EXPECT_EQ(p.m_pcChannelSelectButton[4]->m_cRect.left - p.m_pcChannelSelectButton[3]->m_cRect.left, 40);
    EXPECT_EQ(p.m_pcChannelSelectButton[5]->m_cRect.left - p.m_pcChannelSelectButton[4]->m_cRect.left, 30);
    EXPECT_EQ(p.m_pcChannelSelectButton[4]->m_strCaption.sGetString(), "A");
}

TEST_F(K37PanelLayoutTest, RelayingOutAtTheSameSizeInvalidatesNoGraphButANewSizeDoes)
{
    CK37ControlPanel& p = panel();
    p.m_pcPEQGraph[0]->vSetAllCurvesDirty();
    cRender(); // the thumbnails compute their curves
    auto bThumbnailDirty = [&]()
    {
        for (size_t n = 0; n < p.m_pcEQThumbnail[3]->nGetCurveCount(); ++n)
            if (p.m_pcEQThumbnail[3]->pcGetCurve(n)->m_bDirty)
                return true;
        return false;
    };
    ASSERT_FALSE(bThumbnailDirty());
    vResize(840, 700);
    // Sizes are kept; nothing moved.
    EXPECT_TRUE(bRectIs(p.m_pcGainFader[0]->m_cRect, 28, 444, 52, 636));
    EXPECT_FALSE(bThumbnailDirty());
    vResize(900, 700);
    // The thumbnails keep their width: only the invalidation of a new size marks their curves.
    EXPECT_TRUE(bThumbnailDirty());
    EXPECT_EQ(p.m_pcGainFader[0]->m_cRect.right - p.m_pcGainFader[0]->m_cRect.left, 24);
    // Taller: the bottom rows move down by the same amount and the fader grows.
    const CXPRect rMute = p.m_pcMuteButton[7]->m_cRect;
    const CXPRect rFader = p.m_pcGainFader[7]->m_cRect;
    vResize(900, 760);
    EXPECT_EQ(p.m_pcMuteButton[7]->m_cRect.top, rMute.top + 60);
    EXPECT_EQ(p.m_pcGainFader[7]->m_cRect.top, rFader.top);
    EXPECT_EQ(p.m_pcGainFader[7]->m_cRect.bottom, rFader.bottom + 60);
    EXPECT_EQ(p.m_pcCompGraph[0]->m_cRect.top, 100);
}
