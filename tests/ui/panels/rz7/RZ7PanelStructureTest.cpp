// Structure of the RZ7 panel: which lists each strip's controls stand in for 8- and 4-input models,
// the header's references and captions, the per-output limiter ceiling, and the images the panels
// share.

#include "RZ7PanelTestSupport.h"

#include "ui/panels/rz7/RZ7PanelImages.h"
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

// The views a control stands in, as a string of view numbers ("0 37 8").
template <class TFixture> std::string strViews(TFixture& f, const CBaseControl* pc)
{
    // Walks the panel's own order of views, so the string follows that order and not the numeric
    // one (37 comes before 2). A space goes in front of every number but the first, and a control
    // in no list gives an empty string. A control that stands twice in one list still gives its
    // number once.
    std::string s;
    for (int32_t n : f.panel().vecGetViewNumbers())
        if (f.bInViewPublic(n, pc))
            s += (s.empty() ? "" : " ") + std::to_string(n);
    return s;
}
} // namespace

// The helper strViews is a free function, so it can't reach the fixture's protected members. This
// class opens the two it needs, the panel and the membership check, and holds the strip check that
// both models run.
class RZ7StructureTest : public RZ7PanelTest
{
public:
    bool bInViewPublic(int32_t n, const CBaseControl* pc) { return bInView(n, pc); }
    using RZ7PanelTest::panel;

protected:
    // The strip lists of every channel against the model's count of inputs.
    void vCheckStripLists(uint32_t ulInputs)
    {
        P& p = panel();
        for (uint32_t ch = 0; ch < P::MAX_CHANNELS; ++ch)
        {
            SCOPED_TRACE("channel " + std::to_string(ch));
            // Channels 0-7 are inputs and 8-15 outputs. With four inputs, channel 2 expects "0
            // 37", channel 5 an empty string and channel 9 "1 37". With eight inputs the empty
            // case does not arise.
            const std::string strStrip = ch < ulInputs ? "0 37" : ch >= 8 ? "1 37" : "";
            // View 8 is added for every channel, even an input the model lacks. The empty case is
            // handled apart so that the expected text is "8" and not " 8".
            const std::string strStrip8 = strStrip.empty() ? "8" : strStrip + " 8";
            // Views are listed in the set's order: 0 1 37 2 3 4 5 39 6 7 8.
            EXPECT_EQ(strViews(*this, p.m_apcGainText[ch]), strStrip8);
            EXPECT_EQ(strViews(*this, p.m_apcFader[ch]), strStrip8);
            EXPECT_EQ(strViews(*this, p.m_apcMuteButton[ch]), strStrip8);
            EXPECT_EQ(strViews(*this, p.m_apcDelayText[ch]), strStrip8);
            EXPECT_EQ(strViews(*this, p.m_apcPhaseButton[ch]), strStrip8);
            EXPECT_EQ(strViews(*this, p.m_apcChannelNameText[ch]), strStrip8);
            EXPECT_EQ(strViews(*this, p.m_apcEQThumbButton[ch]), strStrip8);
            // The strip's meter is left out of view 8, which has a meter of its own for each
            // channel. For an input the model lacks, this expects no view at all.
            EXPECT_EQ(strViews(*this, p.m_apcMeter[ch]), strStrip);
            EXPECT_EQ(strViews(*this, p.m_apcMonitorMeter[ch]), "8");
            // Titles and select buttons do not depend on the count of inputs: all channels stand
            // in views 2 and 3.
            EXPECT_EQ(strViews(*this, p.m_apcChannelTitleText[ch]), "2 3");
            EXPECT_EQ(strViews(*this, p.m_apcChannelSelectButton[ch]), "2 3");
            EXPECT_TRUE(bIsMeter(p.m_apcMeter[ch]));
            EXPECT_TRUE(bIsMeter(p.m_apcMonitorMeter[ch]));
            // The fader is blue on the inputs the model has.
            EXPECT_EQ(p.m_apcFader[ch]->m_pThumbImage,
                      CRZ7PanelImages::pcImage(ch < ulInputs ? RZ7_IMG_FADER_BLUE : RZ7_IMG_FADER_RED));
            if (ch < 8)
            {
                // Every input's compressor stands in views 0 and 37, whatever the count.
                EXPECT_EQ(strViews(*this, p.m_apcCompGraph[ch]), "0 37");
                // Standing in a list is not the same as being shown. On a 4-input model the
                // compressors of inputs 4-7 pass here, while the view switch is still expected to
                // hide them.
                EXPECT_EQ(strViews(*this, p.m_apcCompKneeText[ch]), "0 37");
                EXPECT_TRUE(bIsMeter(p.m_apcCompGraph[ch]));
            }
            else
            {
                // The limiter arrays are indexed by output, not by channel: channel 12 is entry 4.
                const uint32_t o = ch - 8;
                EXPECT_EQ(strViews(*this, p.m_apcLimiterGRMeter[o]), "1 37");
                EXPECT_EQ(strViews(*this, p.m_apcMonitorGRMeter[o]), "8");
                EXPECT_EQ(strViews(*this, p.m_apcLimiterAutoButton[o]), "1 37");
                // The threshold is the one limiter text here that view 8 shares with the strips;
                // the gain reduction meter has a separate control there.
                EXPECT_EQ(strViews(*this, p.m_apcLimiterThresholdText[o]), "1 37 8");
                EXPECT_EQ(strViews(*this, p.m_apcClipReleaseText[o]), "1 37");
                EXPECT_TRUE(bIsMeter(p.m_apcLimiterGRMeter[o]));
            }
        }
    }
};

// Derives from the structure fixture to keep its strip check, and changes only the model the panel
// is built for.
class RZ7LetteredStructureTest : public RZ7StructureTest
{
protected:
    int32_t lModel() const override { return 521; }
};

TEST_F(RZ7StructureTest, EveryStripStandsInItsLists)
{
    vCheckStripLists(8);
}

TEST_F(RZ7LetteredStructureTest, TheInputsAFourInputModelLacksStandOnlyInTheMonitorList)
{
    vCheckStripLists(4);
}

TEST_F(RZ7StructureTest, HeaderControlsCarryTheirReferencesAndLists)
{
    P& p = panel();
    const int32_t d = id();
    // Each row gives a control, its full reference and its views. The channel's place in the
    // reference differs by control: "gain 3" has it second, "select 10" third with -1 before it,
    // and "thumb 10" last. Outputs count from channel 8, so "GR meter 4" refers to channel 12 and
    // "clip threshold 2" to channel 10.
    const struct
    {
        const char* pszName;
        CBaseControl* pc;
        ParamRef r;
        std::string strViews;
    } aCases[] = {
        {"ID", p.m_pcIDButton, {d, -1, 0, 12, 0, 0}, "0 1 37 2 3 4 5 39 6 7 8"},
        {"online", p.m_pcOnlineText, {d, -1, 0, 51, 0, 0}, "0 1 37 2 3 4 5 39 6 7 8"},
        {"mixer tab", p.m_pcMixerButton, {d, -1, 0, 37, 0, 0}, "0 1 37 2 3 4 5 39 6 7 8"},
        {"network out tab", p.m_pcNetworkOutButton, {d, -1, 0, 39, 0, 0}, "0 1 37 2 3 4 5 39 6 7 8"},
        {"method 23", p.m_pcMethod23Text, {d, -1, 0, 23, 0, 0}, "0 1 37 2 3 4 5 39 6 7 8"},
        {"preset name", p.m_pcPresetNameText, {d, -1, 0, 31, 0, 0}, "0 37 3 4 5 39 6 7 8"},
        {"device name", p.m_pcDeviceNameText, {d, -1, 0, 10, 0, 0}, "0 1 37 2 3 4 5 39 6 7 8"},
        {"logo", p.m_pcLogoImage, {d, 0, 500, 0, 0, 0}, "0 1 37 2 3 4 5 39 6 7 8"},
        {"routing wizard", p.m_pcRoutingWizardButton, {d, -1, 0, 22, 0, 0}, "0 1 37"},
        {"SMAART", p.m_pcSmaartButton, {d, -1, 0, 53, 0, 0}, "2"},
        {"global EQ", p.m_pcShowGlobalEQButton, {d, -1, 0, 33, 0, 0}, "2"},
        {"measurement", p.m_pcSmaartControl, {d, -1, 0, 54, 0, 0}, "2"},
        {"module library", p.m_pcModuleLibraryButton, {d, -1, 0, 43, 0, 0}, "1 37"},
        {"library view", p.m_pcLibraryView, {d, -1, 0, 44, 0, 0}, "1 37"},
        {"select 10", p.m_apcChannelSelectButton[10], {d, -1, 10, 9, 0, 0}, "2 3"},
        {"title 10", p.m_apcChannelTitleText[10], {d, -1, 10, 30, 0, 0}, "2 3"},
        {"thumb 10", p.m_apcEQThumbButton[10], {d, -1, 0, 2, 1, 10}, "1 37 8"},
        {"name 3", p.m_apcChannelNameText[3], {d, -1, 3, 21, 0, 0}, "0 37 8"},
        {"gain 3", p.m_apcGainText[3], {d, 3, 0, 0, 0, 0}, "0 37 8"},
        {"meter 12", p.m_apcMeter[12], {d, 12, 7, 0, 0, 0}, "1 37"},
        {"GR meter 4", p.m_apcLimiterGRMeter[4], {d, 12, 8, 0, 0, 0}, "1 37"},
        {"comp ratio 2", p.m_apcCompRatioText[2], {d, 2, 5, 1, 0, 0}, "0 37"},
        {"clip threshold 2", p.m_apcClipThresholdText[2], {d, 10, 4, 3, 0, 0}, "1 37"},
    };
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.pszName);
        // A null control ends the whole test here, since the next lines read through the pointer;
        // the later rows are then not checked.
        ASSERT_NE(k.pc, nullptr);
        const ParamRef& r = k.pc->m_cParamRef;
        EXPECT_TRUE(r.ulDeviceId == k.r.ulDeviceId && r.ulChIdx == k.r.ulChIdx && r.ulObj == k.r.ulObj &&
                    r.ulMthd == k.r.ulMthd && r.ulExData1 == k.r.ulExData1 && r.ulExData2 == k.r.ulExData2)
            << r.ulChIdx << " " << r.ulObj << " " << r.ulMthd << " " << r.ulExData1 << " " << r.ulExData2;
        EXPECT_EQ(strViews(*this, k.pc), k.strViews);
    }
    // The measurement list is drawn last in the EQ view: it stands there twice, at the end.
    // The library's tree keeps 20 below its last row (the lists' default is 5).
    EXPECT_EQ(p.m_pcLibraryView->m_nContentMargin, 20);
    // The table's "2" for this control can't show a second entry in the same list, so the list
    // itself is read for the count and the last place.
    const auto* pvecEQ = p.pvecGetViewControls(P::VIEW_EQ);
    EXPECT_EQ(pvecEQ->back(), p.m_pcSmaartControl);
    EXPECT_EQ(std::count(pvecEQ->begin(), pvecEQ->end(), p.m_pcSmaartControl), 2);
}

TEST_F(RZ7LetteredStructureTest, SelectButtonsAreNumberedAndLimitersTakeTheirOutputsCeiling)
{
    P& p = panel();
    // The numbering starts again at the outputs: channel 7 is captioned "8", channel 8 "1" and
    // channel 11 "4".
    for (uint32_t ch = 0; ch < P::MAX_CHANNELS; ++ch)
        EXPECT_EQ(p.m_apcChannelSelectButton[ch]->m_strCaption.sGetString(), std::to_string(ch % 8 + 1));
    // The first four outputs of a lettered model have 14 dB of headroom, the rest 22 dB.
    for (uint32_t o = 0; o < 8; ++o)
    {
        // Limits are held in hundredths of a dB, so 1400 is 14 dB. The lower limit, -3000 or -30
        // dB, is the same for all eight outputs.
        EXPECT_EQ(p.m_apcLimiterThresholdText[o]->m_iMax, o < 4 ? 1400 : 2200) << o;
        EXPECT_EQ(p.m_apcLimiterThresholdText[o]->m_iMin, -3000) << o;
    }
    // The lettered unit starts on the Mixer view.
    EXPECT_EQ(p.nGetCurrentView(), P::VIEW_MIXER);
}

TEST_F(RZ7StructureTest, ThePanelsShareOneSetOfImages)
{
    const int32_t nBefore = P::nGetSharedImageCount();
    // The fixture's own panel is the one counted here, so the test needs no other panel to be
    // alive when it starts.
    EXPECT_EQ(nBefore, 1);
    EXPECT_TRUE(P::bSharedImagesLoaded());
    {
        // The inner block ends the second device's life, and its panel's share of the images,
        // before the last checks run.
        CRZ7Device cSecond(m_pcCore.get(), 508, 99, CXPString("Second"));
        cSecond.vBuildControlPanel();
        ASSERT_NE(cSecond.pcGetControlPanel(), nullptr);
        // The count is of panels using the images, not of image sets: it rises to 2 while both
        // faders point to the same image.
        EXPECT_EQ(P::nGetSharedImageCount(), 2);
        EXPECT_EQ(P::s_ulPanelCount, 2u);
        EXPECT_EQ(panel().m_apcFader[0]->m_pThumbImage,
                  static_cast<CRZ7ControlPanel*>(cSecond.pcGetControlPanel())->m_apcFader[0]->m_pThumbImage);
    }
    // Giving up one share must leave the images loaded, because the first panel's controls still
    // point to them.
    EXPECT_EQ(P::nGetSharedImageCount(), 1);
    EXPECT_EQ(P::s_ulPanelCount, 1u);
    EXPECT_TRUE(P::bSharedImagesLoaded());
}
