// Construction and views of the J9 panel: what each model builds, the view and channel commands and
// what each view then shows, the sample rate, the Tab order and the right-click menu's columns.

#include "J9PanelTestSupport.h"

#include "support/DeviceTestBytes.h"
#include "support/ReadSettingsCurves.h"
#include "model/DEQObj.h"
#include "model/FilterObj.h"
#include "ui/panels/j9/J9PresetControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <memory>

using namespace j9panel;
using namespace devtest;

namespace
{
bool bRefIs(const CBaseControl* pc, int32_t lCh, int32_t lObj, int32_t lMthd, int32_t lEx1, int32_t lEx2)
{
    const ParamRef& r = pc->m_cParamRef;
    return r.ulChIdx == lCh && r.ulObj == lObj && r.ulMthd == lMthd && r.ulExData1 == lEx1 &&
           r.ulExData2 == lEx2;
}

class J9TwoOutputPanelTest : public J9PanelTest
{
protected:
    int32_t lModel() const override { return 208; }
};
} // namespace

TEST_F(J9PanelTest, BothOutputCountsBuildTheirStripsAndLeaveTheRestNull)
{
    struct
    {
        int32_t lModel;
        uint32_t nOut;
    } const aCases[] = {{208, 2}, {203, 2}, {223, 4}, {234, 4}};
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.lModel);
        CJ9Device* pcDevice = pcAdd(k.lModel);
        auto& p = *static_cast<CJ9ControlPanel*>(pcDevice->pcGetControlPanel());
        const uint32_t nCh = 2 + k.nOut;
        ASSERT_EQ(p.ulNumChannels(), nCh);
        std::vector<std::string> vecCaptions;
        for (uint32_t ch = 0; ch < CJ9ControlPanel::MAX_CHANNELS; ++ch)
        {
            EXPECT_EQ(p.m_pcGainFader[ch] != nullptr, ch < nCh) << ch;
            EXPECT_EQ(p.m_pcPEQGraph[ch] != nullptr, ch < nCh) << ch;
            if (p.m_pcChannelButton[ch])
                vecCaptions.push_back(p.m_pcChannelButton[ch]->m_strCaption.sGetString());
        }
        const std::vector<std::string> vecFour{"A", "B", "1", "2", "3", "4"};
        EXPECT_EQ(vecCaptions, std::vector<std::string>(vecFour.begin(), vecFour.begin() + nCh));
        for (uint32_t i = 0; i < CJ9ControlPanel::MAX_INPUTS; ++i)
            for (uint32_t o = 0; o < CJ9ControlPanel::MAX_OUTPUTS; ++o)
                EXPECT_EQ(p.m_pcMatrixKnob[i][o] != nullptr, i < 2 && o < k.nOut) << i << o;
        // The input's gain into an output is the output's matrix object with the input in ExData2.
        EXPECT_TRUE(bRefIs(p.m_pcMatrixKnob[1][0], 2, 1, 0, pcDevice->m_ulDeviceId, 1));
        EXPECT_EQ(p.m_pcMatrixKnob[1][0]->m_iArcWidth, 6);
        // Inputs delay up to 85 ms, outputs up to 10 ms.
        EXPECT_EQ(p.m_pcDelayText[0]->m_iMax, 85000);
        EXPECT_EQ(p.m_pcDelayText[2]->m_iMax, 10000);
        // Name slots: inputs 0-1, outputs from 4.
        EXPECT_TRUE(bRefIs(p.m_pcChannelNameText[1], -1, 1, 5, 0, 0));
        EXPECT_TRUE(bRefIs(p.m_pcChannelNameText[2], -1, 4, 5, 0, 0));
        // The two dynamic-EQ sets are alike in references and limits.
        for (uint32_t b = 0; b < CJ9ControlPanel::DEQ_BANDS; ++b)
        {
            const auto vecIn = p.m_sInDEQ.vecBand(b), vecOut = p.m_sOutDEQ.vecBand(b);
            ASSERT_EQ(vecIn.size(), 11u);
            for (size_t n = 0; n < vecIn.size(); ++n)
                EXPECT_TRUE(bIsSameParamRef(vecIn[n]->m_cParamRef, vecOut[n]->m_cParamRef)) << b << " " << n;
        }
        EXPECT_EQ(p.m_pcPresetList->ulGetRowCount(), 20u);
        EXPECT_EQ(p.m_pcPresetList->m_cSelectionColour.ulGetARGB(), p.ulGetAccentColour());
    }
}

TEST_F(J9PanelTest, ColoursAndTitleFollowTheBrand)
{
    struct
    {
        int32_t lModel;
        uint32_t ulAccent, ulBackground;
        const char* pszTitle;
    } const aCases[] = {
        {223, 0xFF009CBE, 0xFF606060, "QVL M62 - Stage Left"},
        {203, 0xFF811B50, 0xFF811B50, "J9 - Stage Left"},
        {229, 0xFF009CBE, 0xFF202020, "Stage Left"},
    };
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.lModel);
        auto& p = *static_cast<CJ9ControlPanel*>(pcAdd(k.lModel)->pcGetControlPanel());
        EXPECT_EQ(p.ulGetAccentColour(), k.ulAccent);
        EXPECT_EQ(p.ulGetBackgroundColour(), k.ulBackground);
        EXPECT_EQ(p.strGetTitle().sGetString(), k.pszTitle);
    }
}

TEST_F(J9PanelTest, TheSharedImagesOutliveTheFirstPanel)
{
    const int32_t nBefore = CJ9ControlPanel::nGetSharedImageCount();
    CXPImage* pcFader = CJ9ControlPanel::pcGetSharedImage("Fader_BlueSVG");
    ASSERT_NE(pcFader, nullptr);
    auto pcSecond = std::make_unique<CJ9ControlPanel>(m_pcDevice, m_pcCore.get());
    auto pcThird = std::make_unique<CJ9ControlPanel>(m_pcDevice, m_pcCore.get());
    EXPECT_EQ(CJ9ControlPanel::nGetSharedImageCount(), nBefore + 2);
    pcSecond.reset();
    EXPECT_EQ(CJ9ControlPanel::nGetSharedImageCount(), nBefore + 1);
    EXPECT_EQ(CJ9ControlPanel::pcGetSharedImage("Fader_BlueSVG"), pcFader);
    EXPECT_EQ(pcThird->m_pcGainFader[0]->m_pThumbImage, pcFader);
}

TEST_F(J9PanelTest, TheEQViewShowsTheSelectedChannelOnly)
{
    CJ9ControlPanel& p = panel();
    vClick(p.m_pcEQTab);
    ASSERT_EQ(p.nGetCurrentView(), CJ9ControlPanel::VIEW_EQ);
    EXPECT_EQ(p.ulGetSelectedChannel(), 0u);
    EXPECT_TRUE(p.m_pcPEQGraph[0]->bIsVisible());
    EXPECT_TRUE(p.m_pcInputBandGainText[0][5]->bIsVisible());
    EXPECT_FALSE(p.m_pcInputBandGainText[1][0]->bIsVisible());
    EXPECT_FALSE(p.m_pcPresetNameText->bIsVisible());
    EXPECT_FALSE(p.m_pcGainFader[0]->bIsVisible());

    // Channel button "2": the second output.
    vClick(p.m_pcChannelButton[3]);
    EXPECT_EQ(p.ulGetSelectedChannel(), 3u);
    EXPECT_FALSE(p.m_pcPEQGraph[0]->bIsVisible());
    EXPECT_FALSE(p.m_pcInputHPFFreqText[0]->bIsVisible());
    EXPECT_TRUE(p.m_pcPEQGraph[3]->bIsVisible());
    for (uint32_t b = 0; b < CJ9ControlPanel::OUTPUT_BANDS; ++b)
        EXPECT_TRUE(p.m_pcOutputBandFreqText[1][b]->bIsVisible()) << b;
    for (CBaseControl* pc : {static_cast<CBaseControl*>(p.m_pcOutputHPFTypeButton[1]),
                             static_cast<CBaseControl*>(p.m_pcOutputLPFTypeButton[1]),
                             static_cast<CBaseControl*>(p.m_pcOutputLPFBypassButton[1])})
        EXPECT_TRUE(pc->bIsVisible());
    EXPECT_FALSE(p.m_pcOutputBandFreqText[0][0]->bIsVisible());
    // The Tab order: high-pass, then gain, Q and frequency of each band, then the low-pass.
    ASSERT_EQ(p.m_vecTabOrder.size(), 1u + 3 * 8 + 1);
    EXPECT_EQ(p.m_vecTabOrder.front(), p.m_pcOutputHPFFreqText[1]);
    EXPECT_EQ(p.m_vecTabOrder[2], p.m_pcOutputBandQText[1][0]);
    EXPECT_EQ(p.m_vecTabOrder.back(), p.m_pcOutputLPFFreqText[1]);

    // An EQ thumbnail selects its channel and shows the EQ view.
    vClick(p.m_pcMixerTab);
    EXPECT_TRUE(p.m_pcPresetNameText->bIsVisible());
    vClick(p.m_pcEQButton[1]);
    EXPECT_EQ(p.nGetCurrentView(), CJ9ControlPanel::VIEW_EQ);
    EXPECT_EQ(p.ulGetSelectedChannel(), 1u);
    EXPECT_TRUE(p.m_pcInputBandGainText[1][0]->bIsVisible());
}

TEST_F(J9PanelTest, TheDEQViewFollowsTheSelectedChannel)
{
    CJ9ControlPanel& p = panel();
    vSetRate(48000);
    ASSERT_TRUE(p.m_pcDEQTab->bIsVisible());
    vClick(p.m_pcDEQTab);
    ASSERT_EQ(p.nGetCurrentView(), CJ9ControlPanel::VIEW_DEQ);
    EXPECT_TRUE(p.m_sInDEQ.pcGain[0]->bIsVisible());
    EXPECT_FALSE(p.m_sOutDEQ.pcGain[0]->bIsVisible());
    EXPECT_EQ(p.m_pcDEQGraph->nGetCurveCount(), 2u);
    EXPECT_TRUE(p.m_vecTabOrder.empty());

    // Channel button "1": the first output's set, every control and the graph pointed at it.
    vClick(p.m_pcChannelButton[2]);
    EXPECT_FALSE(p.m_sInDEQ.pcGain[0]->bIsVisible());
    for (uint32_t b = 0; b < CJ9ControlPanel::DEQ_BANDS; ++b)
        for (CBaseControl* pc : p.m_sOutDEQ.vecBand(b))
        {
            EXPECT_TRUE(pc->bIsVisible());
            EXPECT_EQ(pc->m_cParamRef.ulChIdx, 2);
            EXPECT_EQ(pc->m_cParamRef.ulExData1, static_cast<int32_t>(b));
        }
    EXPECT_TRUE(bRefIs(p.m_sOutDEQ.pcRatio[1], 2, 6, 6, 1, 0));
    EXPECT_TRUE(bRefIs(p.m_pcDEQGraph, 2, 6, 5, 0, 0));
    EXPECT_EQ(p.m_pcDEQGraph->nGetCurveCount(), 2u);

    // At 96 kHz the DEQ button goes; the output crossovers still offer the 48 dB types.
    vSetRate(96000);
    EXPECT_FALSE(p.m_pcDEQTab->bIsVisible());
    vClick(p.m_pcMixerTab);
    EXPECT_FALSE(p.m_pcDEQTab->bIsVisible());
}

// Settings replaced wholesale while the DEQ view is shown (a file opened, a read from the unit into a
// panel in no window): the bands' transfer curves follow with the other graphs. They kept the curve of
// the settings before until the channel was picked again.
TEST_F(J9PanelTest, SettingsReplacedWholesaleRedrawTheDEQTransferCurves)
{
    CJ9ControlPanel& p = panel();
    vSetRate(48000);
    vClick(p.m_pcDEQTab);
    ASSERT_EQ(p.nGetCurrentView(), CJ9ControlPanel::VIEW_DEQ);
    for (const bool bOutput : {false, true})
    {
        const uint32_t ch = bOutput ? 2 : 0;
        vClick(p.m_pcChannelButton[ch]);
        const CJ9ControlPanel::SDEQSet& s = bOutput ? p.m_sOutDEQ : p.m_sInDEQ;
        for (uint32_t b = 0; b < CJ9ControlPanel::DEQ_BANDS; ++b)
        {
            SCOPED_TRACE(testing::Message() << "channel " << ch << " band " << b);
            const std::vector<CGfxPoint> vecBefore = s.pcCompGraph[b]->vecGetCurvePoints();
            ASSERT_FALSE(vecBefore.empty());
            // The model changed under the panel, as a file load does, without a value for each control.
            CDEQObj* pcBand = m_pcDevice->pcGetDynamicEQ(ch, b);
            ASSERT_NE(pcBand, nullptr);
            pcBand->m_lThreshold -= 2000;
            m_pcDevice->vRebuildPanelCurves();
            QCoreApplication::processEvents();
            EXPECT_NE(s.pcCompGraph[b]->vecGetCurvePoints(), vecBefore);
        }
    }
}

// The unit reports another sample rate in its information (another copy of the program changed it): the
// panel shows the DEQ tab and the new rate at once, drawn again whole; it kept the old picture until
// something else redrew it.
TEST_F(J9PanelTest, ARateReportedByTheUnitRedrawsThePanel)
{
    CJ9ControlPanel& p = panel();
    const auto fnInfo = [&](uint32_t ulRate)
    {
        // {model, 0}, then the information record: name, 2, MAC and 2, firmware, rate, mute, 8, 4.
        Bytes reply;
        vU32(reply, 223);
        vU32(reply, 0);
        vText(reply, "Stage Left", 50);
        vZeros(reply, 2 + 8);
        vU32(reply, 10000000);
        vU32(reply, ulRate);
        vU32(reply, 0);
        vZeros(reply, 8 + 4);
        ASSERT_EQ(reply.size(), 92u);
        m_pcDevice->vHandleDeviceMessage(104, uint32_t(reply.size()), reply.data());
        QCoreApplication::processEvents();
    };
    ASSERT_EQ(m_pcDevice->m_sDeviceInfo.ulGetSampleRate(), 96000u);
    fnInfo(96000);
    EXPECT_EQ(nPanelRedraws(), 0u) << "the same rate: nothing to draw again";
    EXPECT_FALSE(p.m_pcDEQTab->bIsVisible());

    fnInfo(48000);
    EXPECT_TRUE(p.m_pcDEQTab->bIsVisible());
    EXPECT_EQ(nPanelRedraws(), 1u);
    fnInfo(96000);
    EXPECT_FALSE(p.m_pcDEQTab->bIsVisible());
    EXPECT_EQ(nPanelRedraws(), 2u);
}

// A preset's record read from the unit (119 during a read of its presets) while the Mixer view lists
// the presets: the panel is drawn again whole with the name and recall options it brought; on
// another view nothing is drawn for it.
TEST_F(J9PanelTest, APresetRecordReadFromTheUnitRedrawsTheMixerView)
{
    CJ9ControlPanel& p = panel();
    const auto fnRecord = [&](uint32_t ulPreset, const char* pszName)
    {
        // {preset number, 168}, then the record: its name first.
        Bytes reply;
        vU32(reply, ulPreset);
        vU32(reply, 168);
        vText(reply, pszName, 44);
        vZeros(reply, 168 - 44);
        m_pcDevice->vHandleDeviceMessage(119, uint32_t(reply.size()), reply.data());
        QCoreApplication::processEvents();
    };
    ASSERT_EQ(p.nGetView(), 0);
    fnRecord(4, "Matinee");
    EXPECT_EQ(m_pcDevice->m_sPresetMemoryInfo[3].strGetName().sGetString(), "Matinee");
    EXPECT_EQ(nPanelRedraws(), 1u);
    EXPECT_EQ(p.nGetView(), 0);

    fnRecord(0, "Current");
    EXPECT_EQ(nPanelRedraws(), 1u) << "the current settings' record is no preset of the list";
    vCommand(1); // the EQ view
    fnRecord(5, "Evening");
    EXPECT_EQ(nPanelRedraws(), 1u) << "no preset list shown";
    EXPECT_EQ(p.nGetView(), 1);
}

// The unit's table of presets in use (118) empties every slot it does not name. A list still showing
// a preset from the system file, or one deleted on the unit, is drawn again at once on the Mixer view:
// with no preset left no record follows to redraw it, and the stale name stayed until something else
// drew the panel.
TEST_F(J9PanelTest, ThePresetTableReadFromTheUnitRedrawsTheMixerView)
{
    CJ9ControlPanel& p = panel();
    const auto fnTable = [&](std::initializer_list<uint8_t> flags)
    {
        // {count}, then a used byte per slot.
        Bytes reply;
        vU32(reply, uint32_t(flags.size()));
        reply.insert(reply.end(), flags);
        m_pcDevice->vHandleDeviceMessage(118, uint32_t(reply.size()), reply.data());
        QCoreApplication::processEvents();
    };
    m_pcDevice->m_ucPresetUsed[1] = 1;
    m_pcDevice->m_sPresetMemoryInfo[1].vSetName(CXPString("Wedding"));
    ASSERT_EQ(p.m_pcPresetList->strGetRowCaption(1), "2. Wedding");
    ASSERT_EQ(p.nGetView(), 0);

    fnTable({0, 0, 0});
    EXPECT_EQ(p.m_pcPresetList->strGetRowCaption(1), "2. --");
    EXPECT_EQ(nPanelRedraws(), 1u);
    // An acknowledgement in place of the table is refused: nothing changed, nothing to draw.
    const Bytes ack{0xAE, 0x08, 0, 0};
    m_pcDevice->vHandleDeviceMessage(118, uint32_t(ack.size()), ack.data());
    QCoreApplication::processEvents();
    EXPECT_EQ(nPanelRedraws(), 1u);

    vCommand(1); // the EQ view
    fnTable({0, 0, 0});
    EXPECT_EQ(nPanelRedraws(), 1u) << "no preset list shown";
}

TEST_F(J9PanelTest, TheMixerViewShowsTheFirmwareButtonOnlyWhenAnUpdateCanBeLoaded)
{
    CJ9ControlPanel& p = panel();
    EXPECT_FALSE(p.m_pcUpgradeFirmwareButton->bIsVisible());
    EXPECT_TRUE(p.m_pcPresetList->bIsVisible());
    EXPECT_TRUE(p.m_pcMatrixKnob[1][3]->bIsVisible());
    // The Mixer's Tab order: thresholds, matrix, delays, gains, names.
    ASSERT_EQ(p.m_vecTabOrder.size(), 2u + 4 + 8 + 6 * 3);
    EXPECT_EQ(p.m_vecTabOrder[0], p.m_pcCompThresholdText[0]);
    EXPECT_EQ(p.m_vecTabOrder[2], p.m_pcLimiterThresholdText[0]);
    EXPECT_EQ(p.m_vecTabOrder[7], p.m_pcMatrixText[0][1]);
    EXPECT_EQ(p.m_vecTabOrder.back(), p.m_pcChannelNameText[5]);
}

TEST_F(J9PanelTest, ARightClickOpensTheMenuOfTheColumnUnderIt)
{
    // 840 x 700, four outputs: w = 70; input t spans 9 + 70t .. 70(t + 1) + 3, output ch spans
    // 17 + 70ch .. 70(ch + 1) + 11, from y 80 to 694.
    struct
    {
        int32_t x, y, lChannel;
    } const aCases[] = {
        {100, 300, 1}, {200, 300, 2}, {157, 300, 2},  {221, 300, 2}, {76, 300, -1}, {100, 79, -1},
        {100, 80, 1},  {100, 694, 1}, {100, 695, -1}, {9, 300, 0},   {8, 300, -1},  {400, 300, 5},
    };
    for (const auto& k : aCases)
        EXPECT_EQ(panel().lGetChannelMenuChannel(CXPPoint{k.x, k.y}), k.lChannel) << k.x << "," << k.y;
    vecMouse(MOUSE_RIGHT_DOWN, 200, 300);
    EXPECT_EQ(m_nMenusShown, 1);
    EXPECT_EQ(m_vecMenuTitles,
              (std::vector<std::string>{"Load Output Channel Settings", "Save Output Channel Settings",
                                        "Copy Output Channel", "Copy Device"}));
    // The EQ view: from the graph's top down, across the panel.
    vClick(panel().m_pcEQTab);
    EXPECT_EQ(panel().lGetChannelMenuChannel(CXPPoint{400, 80}), 0);
    EXPECT_EQ(panel().lGetChannelMenuChannel(CXPPoint{400, 79}), -1);
}

TEST_F(J9TwoOutputPanelTest, TheMenuOffersAPasteOnlyForACopyOfItsKind)
{
    m_pcDevice->vHandleDeviceMenuCommand(3, 0); // copy input A
    vecMouse(MOUSE_RIGHT_DOWN, 100, 300);       // input A's column (w = 105)
    EXPECT_EQ(m_vecMenuTitles, (std::vector<std::string>{"Copy Input Channel", "Paste Input Channel",
                                                         "Paste Input Channel EQ Only", "Copy Device"}));
    vecMouse(MOUSE_RIGHT_DOWN, 300, 300); // output 1
    EXPECT_EQ(m_vecMenuTitles.size(), 4u);
}

TEST(J9PanelNoChannels, AModelWithoutChannelsBuildsNoStripsAndDividesByNothing)
{
    pcTestApp();
    CHeadlessPlatformServices cPlatform;
    CCore cCore;
    CScopedDeviceUIServices<CJ9QtUIServices> cServices(DEVICE_FAMILY_J9);
    // A type code outside the family has no inputs or outputs.
    auto* pcDevice = new CJ9Device(&cCore, 999, 1, CXPString("Odd"));
    cCore.vAddDevice(pcDevice, 0, false);
    pcDevice->vBuildControlPanel();
    auto* pcPanel = static_cast<CJ9ControlPanel*>(pcDevice->pcGetControlPanel());
    ASSERT_NE(pcPanel, nullptr);
    EXPECT_EQ(pcPanel->ulNumChannels(), 0u);
    pcPanel->vResize(CXPRect{0, 0, 840, 700});
    EXPECT_EQ(pcPanel->lGetChannelMenuChannel(CXPPoint{100, 300}), -1);
    for (int32_t nView : {0, 1, 2})
    {
        pcPanel->vSetView(nView);
        QImage cImage(840, 700, QImage::Format_ARGB32_Premultiplied);
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        pcPanel->vPaint(cContext, CXPRect{0, 0, 840, 700});
    }
    QCoreApplication::processEvents();
}

TEST_F(J9PanelTest, ButtonsThatChangeNothingOfTheUnitRecordNoUndoStep)
{
    CJ9ControlPanel& p = panel();
    std::vector<std::vector<CParamValue>> vecSteps;
    const auto fnPreviousRecorder = CBaseControl::fnSetUndoRecorder(
        [&](CBaseControlPanel*, std::vector<CParamValue>&& v) { vecSteps.push_back(std::move(v)); });
    int32_t nDialogs = 0;
    const auto fnPrevious = CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            ++nDialogs;
            d.reject();
        });
    p.vSetSampleRate(48000); // the DEQ tab shows at 48 kHz only
    // A change the user makes: one step.
    vClick(p.m_pcMuteButton[0]);
    ASSERT_EQ(vecSteps.size(), 1u);

    // The light flashes, the linking window opens (and is cancelled), the views switch, a channel is
    // chosen by its button or its EQ thumbnail: the undo list keeps the mute's step alone, so Undo
    // still takes it back and a Redo would survive.
    const struct
    {
        CButtonControl* pcButton;
        int32_t nDialogsAfter;
        int32_t nViewAfter;
        int32_t nChannelAfter;
    } aCases[] = {
        {p.m_pcIDButton, 0, 0, 0},         {p.m_pcLinkingButton, 1, 0, 0},    {p.m_pcEQTab, 1, 1, 0},
        {p.m_pcChannelButton[3], 1, 1, 3}, {p.m_pcChannelButton[1], 1, 1, 1}, {p.m_pcDEQTab, 1, 2, 0},
        {p.m_pcChannelButton[4], 1, 2, 4}, {p.m_pcMixerTab, 1, 0, 4},         {p.m_pcEQButton[2], 1, 1, 2},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pcButton->m_strCaption.sGetString() + " " +
                     std::to_string(c.pcButton->m_cParamRef.ulObj) + " " +
                     std::to_string(c.pcButton->m_cParamRef.ulExData2));
        vClick(c.pcButton);
        EXPECT_EQ(nDialogs, c.nDialogsAfter);
        EXPECT_EQ(p.nGetView(), c.nViewAfter);
        EXPECT_EQ(p.m_nSelectedChannel.load(), c.nChannelAfter);
        EXPECT_EQ(vecSteps.size(), 1u);
    }
    p.vSetView(CJ9ControlPanel::VIEW_MIXER);
    // A button that changes the unit still records its step.
    vClick(p.m_pcMuteButton[1]);
    EXPECT_EQ(vecSteps.size(), 2u);
    CDialogRunner::fnSetDialogDriver(fnPrevious);
    CBaseControl::fnSetUndoRecorder(fnPreviousRecorder);
}

// A read from the unit while the panel is built but shown in no window: once it has ended, the mixer's
// EQ thumbnails draw the unit's curves (input 2's first band here).
TEST_F(J9PanelTest, TheMixersEQThumbnailsDrawWhatAReadFromTheUnitBrought)
{
    panel().vSetView(CJ9ControlPanel::VIEW_MIXER);
    vExpectThumbnailDrawsReadBand(*m_pcCore, *m_pcDevice, *panel().m_pcEQButton[1],
                                  ParamRef{id(), 1, 3, 1, 0, 0}, [this] { cRender(); });
}

// A new sample rate (the unit's, or the one the user switches to) reaches the curves the EQ graphs
// already built: at 48 kHz a steep low-pass's sections above 22 kHz are held there, so at 15 kHz it
// cuts the top of the graph (20 kHz) deeper.
TEST_F(J9PanelTest, TheEQGraphsDrawForTheSampleRate)
{
    CJ9ControlPanel& p = panel();
    vResize(1280, 800);
    const uint32_t ulOutput1 = p.ulNumInputs();
    vClick(p.m_pcEQTab);
    vClick(p.m_pcChannelButton[ulOutput1]);
    CFilterObj& cLowPass = m_pcDevice->m_cCurrentSettings.m_cOutputLowPass[0];
    cLowPass.m_ulType = FILTER_TYPE_XOVER_LOW_PASS + 9;
    cLowPass.m_ulFrequency = 1500000; // 15 kHz
    cLowPass.m_ucBypass = 0;
    p.vRebuildCurves();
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

    vSetRate(48000);
    EXPECT_EQ(pcGraph->m_ulSampleRate, 48000u);
    EXPECT_LT(dAtTop(), dAt96k - 1.0);
}
