// Layout of the RZ7 panel's header and strips: rectangles worked out by hand from the layout rules
// (strip pitch (W - 12) / inputs or outputs in views 0 and 1, (W - 20) / channels in views 37 and 8;
// rows hung from the top, the fader, meters, gain, mute and name from the bottom) at two sizes, the
// tab row with the tabs a lock or a model leaves out, and a model without channels.

#include "RZ7PanelTestSupport.h"
#include "support/PanelCaptionFit.h"

#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"

#include <string>

using namespace rz7panel;

namespace
{
using P = CRZ7ControlPanel;

struct SRZ7StripRect
{
    const char* pszName;
    const CBaseControl* pc;
    int32_t l, t, r, b;
};

void vExpectStripRects(std::initializer_list<SRZ7StripRect> lst)
{
    for (const SRZ7StripRect& s : lst)
    {
        ASSERT_NE(s.pc, nullptr) << s.pszName;
        EXPECT_TRUE(bRectIs(s.pc->m_cRect, s.l, s.t, s.r, s.b)) << s.pszName;
    }
}

int32_t nStripWidth(const CBaseControl* pc)
{
    return pc->m_cRect.right - pc->m_cRect.left;
}
} // namespace

TEST_F(RZ7PanelTest, InputsAndOutputsAtTheConstructedSize)
{
    P& p = panel();
    ASSERT_EQ(p.nGetCurrentView(), P::VIEW_INPUTS);
    ASSERT_EQ(p.m_cViewSize.x, 840);
    ASSERT_EQ(p.m_cViewSize.y, 700);
    // S = 828 / 8 = 103, centre 57; the graph min(700 / 8, 103 - 40) = 63.
    vExpectStripRects({{"graph 0", p.m_apcCompGraph[0], 26, 100, 88, 163},
                       {"fader 0", p.m_apcFader[0], 45, 459, 70, 636},
                       {"meter 0", p.m_apcMeter[0], 16, 524, 32, 618},
                       {"name 0", p.m_apcChannelNameText[0], 11, 678, 106, 693}});
    p.vSwitchView(P::VIEW_OUTPUTS);
    vExpectStripRects({{"fader 8", p.m_apcFader[8], 45, 428, 70, 636},
                       {"GR meter 0", p.m_apcLimiterGRMeter[0], 16, 446, 32, 484},
                       {"meter 8", p.m_apcMeter[8], 16, 503, 32, 618}});
}

TEST_F(RZ7PanelTest, InputsAndOutputsAtAWideTallSize)
{
    P& p = panel();
    vResize(1400, 900);
    // S = 1388 / 8 = 173, centre 92; the graph min(112, 133) = 112.
    vExpectStripRects({{"graph", p.m_apcCompGraph[0], 36, 100, 148, 212},
                       {"threshold", p.m_apcCompThresholdText[0], 66, 240, 118, 255},
                       {"attack", p.m_apcCompAttackText[0], 66, 275, 118, 290},
                       {"release", p.m_apcCompReleaseText[0], 66, 310, 118, 325},
                       {"ratio", p.m_apcCompRatioText[0], 66, 345, 118, 360},
                       {"knee", p.m_apcCompKneeText[0], 66, 380, 118, 395},
                       {"EQ button", p.m_apcEQThumbButton[0], 67, 422, 117, 452},
                       {"polarity", p.m_apcPhaseButton[0], 66, 458, 118, 473},
                       {"delay", p.m_apcDelayText[0], 63, 488, 123, 503},
                       {"fader", p.m_apcFader[0], 80, 508, 105, 836},
                       {"meter", p.m_apcMeter[0], 16, 623, 32, 818},
                       {"gain", p.m_apcGainText[0], 66, 841, 118, 856},
                       {"mute", p.m_apcMuteButton[0], 67, 860, 119, 875},
                       {"name", p.m_apcChannelNameText[0], 11, 878, 176, 893},
                       // Input 7 one pitch further on each.
                       {"fader 7", p.m_apcFader[7], 80 + 7 * 173, 508, 105 + 7 * 173, 836}});
    p.vSwitchView(P::VIEW_OUTPUTS);
    vExpectStripRects({{"auto", p.m_apcLimiterAutoButton[0], 66, 95, 118, 117},
                       {"threshold", p.m_apcLimiterThresholdText[0], 66, 132, 118, 147},
                       {"attack", p.m_apcLimiterAttackText[0], 66, 162, 118, 177},
                       {"release", p.m_apcLimiterReleaseText[0], 66, 192, 118, 207},
                       {"clip threshold", p.m_apcClipThresholdText[0], 66, 232, 118, 247},
                       {"clip release", p.m_apcClipReleaseText[0], 66, 272, 118, 287},
                       {"EQ button", p.m_apcEQThumbButton[8], 67, 305, 117, 335},
                       {"polarity", p.m_apcPhaseButton[8], 66, 340, 118, 355},
                       {"delay", p.m_apcDelayText[8], 62, 408, 122, 423},
                       {"fader", p.m_apcFader[8], 80, 428, 105, 836},
                       {"GR meter", p.m_apcLimiterGRMeter[0], 16, 446, 32, 528},
                       {"meter", p.m_apcMeter[8], 16, 570, 32, 818}});
}

TEST_F(RZ7PanelTest, TheCompressorGraphAndTheFaderFollowThePitch)
{
    P& p = panel();
    const struct
    {
        int32_t W, H;
        int32_t nGraph, nFader;
    } aCases[] = {
        {700, 900, 46, 24},   // S = 86: S - 40 is below H / 8; an even pitch gives a 24-wide fader
        {1400, 900, 112, 25}, // S = 173, odd: the fader is 25 wide
        {1396, 900, 112, 25}, // S = 173 as well
        {1404, 900, 112, 24}, // S = 174, even: 24 wide
        {840, 700, 63, 25},
    };
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(std::to_string(k.W) + " x " + std::to_string(k.H));
        vResize(k.W, k.H);
        EXPECT_EQ(p.m_apcCompGraph[3]->m_cRect.bottom - p.m_apcCompGraph[3]->m_cRect.top, k.nGraph);
        EXPECT_EQ(nStripWidth(p.m_apcFader[3]), k.nFader);
    }
}

TEST_F(RZ7LetteredPanelTest, MixerAndMonitorStripsOfAFourInputModel)
{
    P& p = panel();
    ASSERT_EQ(p.nGetCurrentView(), P::VIEW_MIXER);
    const CXPRect rFader4 = p.m_apcFader[4]->m_cRect;
    vResize(1400, 900);
    // N = 12, S = 1380 / 12 = 115; input 0 at 6, output 0 at 14 + 4 x 115 = 474.
    vExpectStripRects({{"graph 0", p.m_apcCompGraph[0], 16, 100, 110, 195},
                       {"fader 0", p.m_apcFader[0], 51, 491, 76, 836},
                       {"meter 0", p.m_apcMeter[0], 9, 612, 25, 818},
                       {"auto 0", p.m_apcLimiterAutoButton[0], 505, 110, 557, 132},
                       {"threshold 0", p.m_apcLimiterThresholdText[0], 505, 162, 557, 177},
                       {"attack 0", p.m_apcLimiterAttackText[0], 505, 197, 557, 212},
                       {"release 0", p.m_apcLimiterReleaseText[0], 505, 232, 557, 247},
                       {"clip threshold 0", p.m_apcClipThresholdText[0], 505, 282, 557, 297},
                       {"clip release 0", p.m_apcClipReleaseText[0], 505, 322, 557, 337},
                       {"EQ button 8", p.m_apcEQThumbButton[8], 506, 364, 556, 394},
                       {"polarity 8", p.m_apcPhaseButton[8], 505, 399, 557, 414},
                       {"delay 8", p.m_apcDelayText[8], 501, 430, 561, 445},
                       {"fader 8", p.m_apcFader[8], 519, 450, 544, 836},
                       {"GR meter 0", p.m_apcLimiterGRMeter[0], 477, 468, 493, 545},
                       {"meter 8", p.m_apcMeter[8], 477, 584, 493, 818},
                       {"name 8", p.m_apcChannelNameText[8], 479, 879, 586, 894}});
    // The inputs the model lacks are not placed.
    EXPECT_TRUE(bRectIs(p.m_apcFader[4]->m_cRect, rFader4.left, rFader4.top, rFader4.right, rFader4.bottom));

    p.vSwitchView(P::VIEW_MONITOR);
    // The same columns; the rows hang from 140 (inputs) and 110 (outputs).
    vExpectStripRects({{"EQ button 0", p.m_apcEQThumbButton[0], 38, 140, 88, 170},
                       {"polarity 0", p.m_apcPhaseButton[0], 37, 176, 89, 191},
                       {"delay 0", p.m_apcDelayText[0], 34, 206, 94, 221},
                       {"fader 0", p.m_apcFader[0], 51, 226, 76, 836},
                       {"threshold 0", p.m_apcLimiterThresholdText[0], 505, 110, 557, 125},
                       {"EQ button 8", p.m_apcEQThumbButton[8], 506, 140, 556, 170},
                       {"polarity 8", p.m_apcPhaseButton[8], 505, 175, 557, 190},
                       {"delay 8", p.m_apcDelayText[8], 501, 206, 561, 221},
                       {"fader 8", p.m_apcFader[8], 519, 226, 544, 836}});
    // Monitor meters 4 from the strip's left; the gain-reduction meter keeps its own width.
    EXPECT_EQ(p.m_apcMonitorMeter[0]->m_cRect.left, 10);
    EXPECT_EQ(p.m_apcMonitorGRMeter[0]->m_cRect.left, 478);
    EXPECT_EQ(nStripWidth(p.m_apcMonitorGRMeter[0]), 15);
    EXPECT_EQ(p.m_apcMonitorGRMeter[0]->m_cRect.top, 244);
}

TEST_F(RZ7PanelTest, HeaderAndRightColumnAtTheConstructedSize)
{
    P& p = panel();
    vResize(840, 700);
    vExpectStripRects({{"ID", p.m_pcIDButton, 734, 7, 834, 32},
                       {"online", p.m_pcOnlineText, 629, 7, 729, 32},
                       {"device name", p.m_pcDeviceNameText, 111, 7, 624, 32},
                       {"routing wizard", p.m_pcRoutingWizardButton, 734, 34, 834, 49},
                       {"global EQ", p.m_pcShowGlobalEQButton, 734, 34, 834, 49},
                       {"SMAART", p.m_pcSmaartButton, 734, 54, 834, 69},
                       {"measurement", p.m_pcSmaartControl, 590, 74, 838, 419},
                       {"preset name", p.m_pcPresetNameText, 509, 57, 699, 69},
                       // The Monitor tab is hidden on an 8-input model: the field starts after System.
                       {"method 23", p.m_pcMethod23Text, 704, 45, 732, 57},
                       {"module library", p.m_pcModuleLibraryButton, 734, 51, 834, 66},
                       {"library view", p.m_pcLibraryView, 590, 73, 838, 398}});
    // The maker's model: the logo 100 wide from 6, 6 down.
    EXPECT_EQ(p.m_pcLogoImage->m_cRect.left, 6);
    EXPECT_EQ(p.m_pcLogoImage->m_cRect.right, 106);
    EXPECT_EQ(p.m_pcLogoImage->m_cRect.top, 6);
}

TEST_F(RZ7PanelTest, TheTabRowClosesUpOverTabsLeftOut)
{
    struct STab
    {
        int32_t nView;
        int32_t l, r;
    };
    const auto vExpectRow = [this](const std::vector<STab>& vec)
    {
        P& p = panel();
        for (const STab& t : vec)
        {
            const CBaseControl* pc = nullptr;
            for (CButtonControl* pcTab :
                 {p.m_pcInputsButton, p.m_pcEQButton, p.m_pcDEQButton, p.m_pcMatrixButton,
                  p.m_pcNetworkInButton, p.m_pcNetworkOutButton, p.m_pcOutputsButton, p.m_pcPresetsButton,
                  p.m_pcSystemButton, p.m_pcMonitorButton})
                if (pcTab->m_cParamRef.ulMthd == t.nView)
                    pc = pcTab;
            ASSERT_NE(pc, nullptr);
            EXPECT_TRUE(bRectIs(pc->m_cRect, t.l, 34, t.r, 54)) << "tab of view " << t.nView;
        }
    };
    vResize(840, 700);
    vExpectRow({{0, 113, 173},
                {2, 178, 232},
                {3, 237, 291},
                {4, 296, 350},
                {5, 355, 427},
                {39, 432, 504},
                {1, 509, 569},
                {6, 574, 634},
                {7, 639, 699},
                {8, 704, 764}});
    // Restricted: DEQ (5), Matrix (11), Network In (17) and Network Out (30) out; bit 3 alone keeps EQ.
    vRestrict((1u << 3) | (1u << 5) | (1u << 11) | (1u << 17) | (1u << 30));
    vResize(840, 700);
    vExpectRow({{0, 113, 173}, {2, 178, 232}, {1, 237, 297}, {6, 302, 362}, {7, 367, 427}, {8, 432, 492}});
    // Both EQ bits take the EQ tab out too.
    vRestrict((1u << 3) | (1u << 15));
    vResize(840, 700);
    vExpectRow({{0, 113, 173}, {3, 178, 232}, {4, 237, 291}});
}

class RZ7NoNetworkPanelTest : public RZ7PanelTest
{
protected:
    int32_t lModel() const override { return 508; }
};

TEST_F(RZ7NoNetworkPanelTest, TheNetworkTabsAreLeftOut)
{
    P& p = panel();
    vResize(840, 700);
    // 154 further left than with them: two tabs of 72 and two gaps of 5.
    EXPECT_TRUE(bRectIs(p.m_pcOutputsButton->m_cRect, 355, 34, 415, 54));
    EXPECT_TRUE(bRectIs(p.m_pcMonitorButton->m_cRect, 550, 34, 610, 54));
    EXPECT_FALSE(p.m_pcNetworkInButton->bIsVisible());
    EXPECT_FALSE(p.m_pcNetworkOutButton->bIsVisible());
}

// A model without channels: its panel is built, laid out, switched through every view, clicked and
// painted without dividing by its zero counts.
TEST_F(RZ7PanelTest, AModelWithoutChannelsHasAPanelThatNeverDividesByItsCounts)
{
    for (int32_t lModel : {502, 507, 515, 520})
    {
        SCOPED_TRACE(lModel);
        CRZ7Device cDevice(m_pcCore.get(), lModel, 90, CXPString("Empty"));
        ASSERT_EQ(cDevice.ulGetNumChannels(), 0u);
        cDevice.vBuildControlPanel();
        auto* pcPanel = static_cast<P*>(cDevice.pcGetControlPanel());
        ASSERT_NE(pcPanel, nullptr);
        int nMenus = 0;
        pcPanel->m_fnChannelMenu = [&nMenus](uint32_t, const CXPPoint&) { ++nMenus; };
        for (const CXPRect& r : {CXPRect{0, 0, 840, 700}, CXPRect{0, 0, 1400, 900}})
        {
            pcPanel->vResize(r);
            for (int32_t nView : pcPanel->vecGetViewNumbers())
            {
                pcPanel->vSwitchView(nView);
                std::vector<CXPRect> vecDirty;
                const int nBefore = nMenus;
                pcPanel->vOnMouse(MOUSE_RIGHT_DOWN, CXPPoint{100, 300}, 0, vecDirty, 0);
                // No strip to open a channel's menu from.
                if (nView == P::VIEW_INPUTS || nView == P::VIEW_OUTPUTS || nView == P::VIEW_MIXER ||
                    nView == P::VIEW_MONITOR)
                {
                    EXPECT_EQ(nMenus, nBefore) << "view " << nView;
                }
                pcPanel->vOnMouse(MOUSE_LEFT_DOWN, CXPPoint{100, 600}, 0, vecDirty, 0);
                pcPanel->vOnMouse(MOUSE_LEFT_UP, CXPPoint{100, 600}, 0, vecDirty, 0);
                QImage cImage(r.right, r.bottom, QImage::Format_ARGB32_Premultiplied);
                QPainter cPainter(&cImage);
                CQtGraphicsContext cContext(&cPainter);
                pcPanel->vPaint(cContext, r);
            }
        }
    }
}

// Every view, on an 8-input and a lettered 4-input unit: each visible button holds its caption.
TEST_F(RZ7PanelTest, EveryViewsButtonsHoldTheirCaptions)
{
    EXPECT_EQ(panelcheck::strEveryViewCaptions(panel()), "");
}

TEST_F(RZ7LetteredPanelTest, EveryViewsButtonsHoldTheirCaptions)
{
    EXPECT_EQ(panelcheck::strEveryViewCaptions(panel()), "");
}
