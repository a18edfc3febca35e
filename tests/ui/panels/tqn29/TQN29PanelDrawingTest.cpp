// Drawing of the TQN29 panel: what each view draws (a recording context), the labels the restriction
// word takes away, the early end of a meter's or the graph's own redraw, the global-mute frame, the
// status text's colour and banner, the information text's lines, and a gallery of every view of every
// model rendered to PNG files, and the matrix view's labels whole and apart at two sizes.

#include "TQN29PanelTestSupport.h"

#include "foundation/AppPreferences.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/RecordingContext.h"
#include "graphics/TextEngine.h"
#include "support/PanelDrawingFixture.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"

#include <QColor>

#include <algorithm>
#include <string>
#include <vector>

using namespace tqn29panel;

namespace
{
using P = CTQN29ControlPanel;

class TQN29PanelDrawingTest : public CPanelDrawingFixture<TQN29PanelTest>
{
};
} // namespace

TEST_F(TQN29PanelDrawingTest, EachViewDrawsItsLabels)
{
    struct
    {
        int32_t nView;
        std::vector<std::pair<const char*, size_t>> vecCounts;
    } const aCases[] = {
        {P::VIEW_OUTPUTS_1_8,
         {{"View", 1},
          {"1", 1},
          {"8", 1},
          {"9", 0},
          {"Limiter", 8},
          {"Threshold", 16},
          {"Clip", 16},
          {"EQ", 8},
          {"Offset Gain", 8},
          {"Delay", 8},
          {"TQN29", 1}}},
        {P::VIEW_OUTPUTS_9_16, {{"9", 1}, {"16", 1}, {"1", 0}, {"Release", 16}}},
        {P::VIEW_EQ,
         {{"Outputs", 1},
          {"HPF", 1},
          {"LPF", 1},
          {"1", 1},
          {"16", 1},
          {"Type", 18},
          {"Freq", 18},
          {"Gain", 16},
          {"Q", 16},
          {"Bypass All EQ", 1},
          {"Offset Gain", 1}}},
        {P::VIEW_MATRIX, {{"Output Channels", 1}, {"Input Gain", 1}, {"Input", 1}, {"N16", 1}}},
        {P::VIEW_PRESETS,
         {{"Presets", 1},
          {"Current Settings", 1},
          {"Preset Library", 1},
          {"Mute On Recall", 1},
          {"Network Sources", 1}}},
        {P::VIEW_SYSTEM, {{"Information", 1}, {"GPIO Configuration", 1}, {"IP : ", 1}}},
        {P::VIEW_ALL_OUTPUTS, {{"16", 1}, {"Limiter", 16}, {"Delay", 16}, {"View", 1}}},
        {P::VIEW_RESTRICTED, {{"Volume", 1}, {"View", 0}}},
    };
    // A short name: the input names' column is 38 wide.
    m_pcDevice->m_strNetworkInputNames[15] = CXPString("N16");
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nView);
        vShow(c.nView);
        const auto vec = vecAllPanelTexts();
        for (const auto& [pszText, nCount] : c.vecCounts)
            EXPECT_EQ(nOf(vec, pszText), nCount) << pszText;
    }
}

TEST_F(TQN29PanelDrawingTest, TheRestrictionWordTakesItsLabelsAway)
{
    struct
    {
        const char* pszName;
        uint32_t ulOptions;
        int32_t nView;
        const char* pszLabel;
        size_t nCount;
    } const aCases[] = {
        {"limiters page 0", 1u << 9, P::VIEW_OUTPUTS_1_8, "Limiter", 0},
        {"limiters page 1", 1u << 9, P::VIEW_OUTPUTS_9_16, "Attack", 0},
        {"limiters compact", 1u << 9, P::VIEW_ALL_OUTPUTS, "Threshold", 0},
        // The offset gains hide with the EQ on both pages, and their labels with them.
        {"EQ: page 0 loses its offset gains", 1u << 3, P::VIEW_OUTPUTS_1_8, "Offset Gain", 0},
        {"EQ: page 1 loses its offset gains too", 1u << 3, P::VIEW_OUTPUTS_9_16, "Offset Gain", 0},
        {"delay: page 1 keeps its offset gains labelled", 1u << 7, P::VIEW_OUTPUTS_9_16, "Offset Gain", 8},
        {"delay: page 0 keeps its", 1u << 7, P::VIEW_OUTPUTS_1_8, "Offset Gain", 8},
        {"delay", 1u << 7, P::VIEW_OUTPUTS_1_8, "Delay", 0},
        {"EQ label on the EQ view", 1u << 3, P::VIEW_EQ, "Outputs", 0},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        vLock(true, c.ulOptions);
        vShow(c.nView);
        EXPECT_EQ(nOf(vecAllPanelTexts(), c.pszLabel), c.nCount);
    }
}

TEST_F(TQN29PanelDrawingTest, AMetersOrTheGraphsOwnRedrawPaintsNothingOfThePanel)
{
    P& p = panel();
    EXPECT_EQ(nCalls(p.m_apcMeter[3]->cGetLayerRect()), 0u);
    EXPECT_EQ(nCalls(p.m_apcGRMeter[7]->cGetLayerRect()), 0u);
    EXPECT_GT(nCalls(p.m_apcGainText[3]->m_cRect), 0u);
    // A meter of the other page is not on this one: its rectangle is painted.
    EXPECT_GT(nCalls(p.m_apcMeter[12]->cGetLayerRect()), 0u);
    vShow(P::VIEW_OUTPUTS_9_16);
    EXPECT_EQ(nCalls(p.m_apcMeter[12]->cGetLayerRect()), 0u);
    // The graph's whole rectangle (a live trace, a band changed) is no layer of its own: the hosting
    // view clears it first, and the panel's background under its scale and margins is painted again
    // (left out, the margins showed the window's light grey while a measurement streamed).
    vShow(P::VIEW_EQ);
    EXPECT_GT(nCalls(p.m_apcPEQGraph[0]->m_cRect), 0u);
    EXPECT_GT(nCalls(p.m_apcBandGainText[0][3]->m_cRect), 0u);
}

TEST_F(TQN29PanelDrawingTest, GlobalMuteFramesEveryViewAndTheStatusFollowsTheUnit)
{
    P& p = panel();
    m_pcCore->m_bGlobalMute = true;
    for (int32_t nView : {0, 1, 2, 3, 4, 5, 6, 35})
    {
        vShow(nView);
        const QImage cImage = cRender();
        EXPECT_EQ(QColor(cImage.pixel(4, 350)), QColor(255, 0, 0)) << nView;
        EXPECT_EQ(QColor(cImage.pixel(420, 696)), QColor(255, 0, 0)) << nView;
    }
    m_pcCore->m_bGlobalMute = false;
    vShow(P::VIEW_OUTPUTS_1_8);
    m_pcDevice->m_bConnected = false;
    m_pcDevice->m_ulFireAlarmMute = 1;
    auto vec = vecPanelTexts(p.m_pcStatusText->m_cRect);
    EXPECT_EQ(p.m_pcStatusText->m_cTextColour, CXPColour(0xFFE60000));
    EXPECT_EQ(nOf(vec, "Fire Alarm Mute"), 0u) << "no banner offline";
    m_pcDevice->m_bConnected = true;
    vec = vecPanelTexts(p.m_pcStatusText->m_cRect);
    EXPECT_EQ(p.m_pcStatusText->m_cTextColour, CXPColour(0xFF00A000));
    EXPECT_EQ(nOf(vec, "Fire Alarm Mute"), 1u);
    EXPECT_EQ(nOf(vec, "Firmware Update Available"), 0u);
}

TEST_F(TQN29PanelDrawingTest, TheSystemViewsLabelsAreDrawnWhole)
{
    vShow(P::VIEW_SYSTEM);
    std::vector<std::string> vecCut;
    const TextCutObserver fnPrevious = fnSetTextCutObserver(
        [&vecCut](const std::string& strText, const CXPRect&) { vecCut.push_back(strText); });
    const auto vec = vecAllPanelTexts();
    fnSetTextCutObserver(fnPrevious);
    EXPECT_EQ(nOf(vec, "1."), 1u);
    EXPECT_EQ(nOf(vec, "4."), 1u);
    EXPECT_TRUE(vecCut.empty()) << vecCut.front();
}

TEST_F(TQN29PanelDrawingTest, QShowsAsBandwidthWhenThePreferenceSaysSo)
{
    vShow(P::VIEW_EQ);
    m_pcCore->m_cAppPrefs.m_bDisplayQasBandwidth = true;
    const auto vec = vecAllPanelTexts();
    EXPECT_EQ(nOf(vec, "BW"), 16u);
    EXPECT_EQ(nOf(vec, "Q"), 0u);
}

TEST_F(TQN29PanelDrawingTest, TheInformationShowsEachLineOfTheUnit)
{
    m_pcDevice->m_sDeviceInfo.ulFirmwareVersion = 200154;
    m_pcDevice->m_sDeviceInfo.ulSampleRate = 96000;
    const uint8_t aucMAC[6] = {0, 1, 2, 3, 0xAB, 255};
    std::copy(aucMAC, aucMAC + 6, m_pcDevice->m_sDeviceInfo.aucMAC);
    vShow(P::VIEW_SYSTEM);
    const auto vec = vecAllPanelTexts();
    // No serial number: the first line is empty.
    EXPECT_EQ(m_pcDevice->strGetDeviceInfoText().sGetString().substr(0, 1), "\n");
    EXPECT_EQ(nOf(vec, "MAC : 0:1:2:3:171:255 / 00:01:02:03:AB:FF"), 1u);
    EXPECT_EQ(nOf(vec, "Sample Rate : 96000"), 1u);
    EXPECT_EQ(nOf(vec, "Firmware Version : 0.2.0.154"), 1u);
    EXPECT_EQ(nOf(vec, "Message Error Count : 0"), 1u);
}

TEST_F(TQN29PanelDrawingTest, TheGalleryRendersEveryViewOfEveryModel)
{
    for (int32_t lModel : {502, 505, 507, 503})
    {
        m_pcDevice = lModel == 502 ? m_pcDevice : pcAdd(lModel);
        m_pcDevice->m_bConnected = true;
        for (int32_t nView : panel().vecGetViewNumbers())
        {
            vShow(nView);
            const QImage cImage = cRender();
            // Something is drawn besides the background.
            EXPECT_NE(cImage.pixel(420, 20), QColor(0x20, 0x20, 0x20).rgb()) << lModel << " " << nView;
            vSaveToGallery(
                (std::string("tqn29_") + std::to_string(lModel) + "_view" + std::to_string(nView)).c_str(),
                cImage);
        }
    }
}

namespace
{
// The box a recorded text takes: its advance and line height from the baseline origin.
struct STextBox
{
    std::string strText;
    double l, t, r, b;
};
STextBox cTextBox(const CDrawCall& d)
{
    const CTextMetrics m = cGetTextEngine().cGetLineMetrics(d.cFont, d.strText);
    const CGfxPoint a = d.cState.cTransform.cApply({d.cPoint.x, d.cPoint.y - m.dAscent});
    const CGfxPoint b = d.cState.cTransform.cApply({d.cPoint.x + m.dWidth, d.cPoint.y + m.dDescent});
    return {d.strText, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
bool bOverlap(const STextBox& a, const STextBox& b)
{
    return std::min(a.r, b.r) - std::max(a.l, b.l) > 1.0 && std::min(a.b, b.b) - std::max(a.t, b.t) > 1.0;
}
} // namespace

TEST_F(TQN29PanelDrawingTest, TheMatrixLabelsStandWholeAndApart)
{
    // The unit's names: the defaults, and a longer one the user gave an input.
    m_pcDevice->m_strNetworkInputNames[3] = CXPString("Lectern Mic");
    for (const auto& [w, h] : {std::pair{840, 700}, std::pair{1280, 800}})
    {
        SCOPED_TRACE(w);
        vResize(w, h);
        vShow(P::VIEW_MATRIX);
        std::vector<std::string> vecCut;
        const TextCutObserver fnPrevious = fnSetTextCutObserver(
            [&vecCut](const std::string& strText, const CXPRect&) { vecCut.push_back(strText); });
        CRecordingContext c;
        panel().vDrawPanel(c, CXPRect{0, 0, w, h});
        fnSetTextCutObserver(fnPrevious);
        EXPECT_TRUE(vecCut.empty()) << vecCut.size() << " cut, the first: " << vecCut.front();

        std::vector<STextBox> vecBoxes;
        for (const CDrawCall& d : c.vecGetCalls(EDrawOp::Text))
            vecBoxes.push_back(cTextBox(d));
        const auto nNamed = [&](const std::string& s)
        {
            return std::count_if(vecBoxes.begin(), vecBoxes.end(),
                                 [&](const STextBox& b) { return b.strText == s; });
        };
        for (const char* p : {"Output Channels", "Input Gain", "Input", "Dante In 1", "Dante In 16",
                              "Lectern Mic", "Output 1", "Output 16"})
            EXPECT_EQ(nNamed(p), 1) << p;
        for (size_t i = 0; i < vecBoxes.size(); ++i)
        {
            const STextBox& a = vecBoxes[i];
            EXPECT_TRUE(a.l >= -0.5 && a.r <= w + 0.5) << a.strText << " leaves the panel";
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(bOverlap(a, vecBoxes[j])) << a.strText << " over " << vecBoxes[j].strText;
        }
        // Each input's name stays left of the input gain column's frame (from 52), all at one size.
        std::vector<double> vecHeights;
        for (const STextBox& b : vecBoxes)
            if (b.strText.rfind("Dante In", 0) == 0 || b.strText == "Lectern Mic")
            {
                EXPECT_LE(b.r, 50) << b.strText;
                vecHeights.push_back(b.b - b.t);
            }
        ASSERT_EQ(vecHeights.size(), 16u);
        EXPECT_EQ(std::count(vecHeights.begin(), vecHeights.end(), vecHeights.front()), 16);
    }

    // Short names stand in the boxes left of the input gain column at the full 10 points, in place of
    // the smaller size the longer names were drawn at before.
    const auto vecInputBoxes = [&]
    {
        CRecordingContext c;
        panel().vDrawPanel(c, CXPRect{0, 0, 1280, 800});
        std::vector<STextBox> vec;
        // The names are the texts left of the input gain column under its heading.
        for (const CDrawCall& d : c.vecGetCalls(EDrawOp::Text))
            if (const STextBox b = cTextBox(d); b.r < 52 && b.t > 105)
                vec.push_back(b);
        return vec;
    };
    const std::vector<STextBox> vecBefore = vecInputBoxes();
    for (uint32_t k = 0; k < 16; ++k)
        m_pcDevice->m_strNetworkInputNames[k] = CXPString("In " + std::to_string(k + 1));
    const std::vector<STextBox> vecAfter = vecInputBoxes();
    ASSERT_EQ(vecBefore.size(), 16u);
    ASSERT_EQ(vecAfter.size(), 16u);
    for (const STextBox& b : vecAfter)
    {
        EXPECT_LE(b.r, 43.5) << b.strText;
        EXPECT_GT(b.b - b.t, vecBefore.front().b - vecBefore.front().t) << b.strText;
    }
}
