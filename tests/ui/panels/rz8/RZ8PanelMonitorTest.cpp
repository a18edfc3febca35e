// The RZ8 panel's monitor view: its impedance graphs (built, placed two to a row, shown per
// output, fed from the comms thread and redrawn alone), the "Monitor Info:" box with the status
// text in columns, and the mixer's channel-name boxes built with them.

#include "RZ8PanelTestSupport.h"

#include "foundation/PlatformServices.h"
#include "graphics/RecordingContext.h"
#include "ui/toolkit/ImpedanceGraphControl.h"
#include "ui/toolkit/TextControl.h"

#include <thread>

using namespace rz8panel;

namespace
{
class RZ8MonitorViewTest : public RZ8PanelTest
{
protected:
    int32_t lModel() const override { return RZ8_MODEL_OEM_A; } // the models with the "Monitor" button

    std::vector<std::pair<int32_t, float>> vecCurve(float fOhms)
    {
        std::vector<std::pair<int32_t, float>> v;
        for (int32_t f = 10; f <= 20000; f *= 2)
            v.emplace_back(f, fOhms);
        return v;
    }
};
} // namespace

TEST_F(RZ8MonitorViewTest, GraphsAndNameBoxesAreBuiltOnEveryModel)
{
    for (int32_t lModel : {RZ8_MODEL_GF73, RZ8_MODEL_UGF35, RZ8_MODEL_OEM_B})
    {
        auto& p = *static_cast<CRZ8ControlPanel*>(pcAdd(lModel)->pcGetControlPanel());
        for (uint32_t n = 0; n < 8; ++n)
        {
            const CImpedanceGraphControl* g = p.m_pcImpedanceGraph[n];
            ASSERT_NE(g, nullptr) << lModel;
            EXPECT_EQ(g->m_cParamRef.ulChIdx, int32_t(n));
            EXPECT_EQ(g->m_cParamRef.ulObj, 500);
            EXPECT_EQ(g->m_cBackgroundColour.ulGetARGB(), 0xFF006D85u);
            EXPECT_EQ(g->m_cCurveColour.ulGetARGB(), 0xFFD0D0D0u);
            const CTextControl* t = p.m_pcMixerChannelNameText[n];
            ASSERT_NE(t, nullptr);
            EXPECT_TRUE(t->m_cParamRef.ulChIdx == -1 && t->m_cParamRef.ulObj == int32_t(n) &&
                        t->m_cParamRef.ulMthd == 22 && t->m_cParamRef.ulExData1 == 0);
            EXPECT_EQ(t->m_iMax, 1300000);
            EXPECT_EQ(t->m_cBackgroundColour.ulGetARGB(), 0xFFDDDDDDu);
            EXPECT_EQ(t->m_cTextColour.ulGetARGB(), 0xFF000000u);
            EXPECT_EQ(t->m_cTextStyle.m_iSize, 800);
        }
    }
}

TEST_F(RZ8MonitorViewTest, GraphsStandTwoToARowForTheOutputsTheDeviceHas)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    vCommand(133);
    // Four outputs at the design size: m = 10, half = 420, top0 = 227, pitch = (454 - 6) / 2 - 3.
    struct SRow
    {
        uint32_t n;
        int32_t l, t, r, b;
    };
    const SRow aRows[] = {
        {0, 6, 227, 400, 448}, {1, 426, 227, 820, 448}, {2, 6, 448, 400, 669}, {3, 426, 448, 820, 669}};
    for (const SRow& r : aRows)
    {
        EXPECT_TRUE(bRectIs(p.m_pcImpedanceGraph[r.n]->m_cRect, r.l, r.t, r.r, r.b)) << r.n;
        EXPECT_TRUE(p.m_pcImpedanceGraph[r.n]->bIsVisible()) << r.n;
    }
    for (uint32_t n = 4; n < 8; ++n)
        EXPECT_FALSE(p.m_pcImpedanceGraph[n]->bIsVisible()) << n;
    // Eight outputs twice as wide: four rows, the odd graphs from the middle on.
    auto& g = *static_cast<CRZ8ControlPanel*>(pcAdd(RZ8_MODEL_GF73)->pcGetControlPanel());
    g.vSetViewSize(1680, 681);
    g.vResize(CXPRect{0, 0, 1680, 681});
    EXPECT_TRUE(bRectIs(g.m_pcImpedanceGraph[7]->m_cRect, 852, 227 + 3 * 109, 1640, 227 + 4 * 109));
    vCommand(4);
    EXPECT_FALSE(p.m_pcImpedanceGraph[0]->bIsVisible());
}

TEST_F(RZ8MonitorViewTest, ImpedanceCurvesArriveOnTheMainThreadAndRedrawOnlyTheirGraph)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    vCommand(133);
    CImpedanceGraphControl* g = p.m_pcImpedanceGraph[1];
    std::thread t([&p, this]() { p.vSetImpedanceData(9, vecCurve(10.0f)); }); // output 1 by its channel
    t.join();
    EXPECT_TRUE(g->m_vData.empty());
    m_cPlatform.vClearMessages();
    QCoreApplication::processEvents();
    ASSERT_EQ(g->m_vData.size(), 11u); // 10 Hz to 10240 Hz in octaves
    // 10 Hz at the plot's left edge, 20 kHz would be at its right; 10 ohms a third of the way up.
    const CXPRect& r = g->m_cGraphRect;
    EXPECT_EQ(g->m_vData.front().x, 0u);
    EXPECT_NEAR(double(g->m_vData.back().x), double(r.right - r.left) * std::log(1024.0) / std::log(2000.0),
                1.0);
    EXPECT_NEAR(g->m_vData[0].y, float(r.bottom - r.top) / 3.0f, 0.01f);
    const auto v = m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_RECT);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_TRUE(
        bRectIs(*v[0].pcRect(), g->m_cRect.left, g->m_cRect.top, g->m_cRect.right, g->m_cRect.bottom));
    // Another view: the graph takes the points without a redraw; a resize draws them at the new size.
    vCommand(4);
    m_cPlatform.vClearMessages();
    p.vOnImpedanceData(vecCurve(1000.0f), 1);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_RECT), 0u);
    vResize(1680, 1362);
    EXPECT_NEAR(g->m_vData[0].y, float(g->m_cGraphRect.bottom - g->m_cGraphRect.top), 0.01f);
    // Channels and values past the graphs are refused or held at the edges.
    p.vSetImpedanceData(16, vecCurve(10.0f));
    p.vOnImpedanceData({{-5, -1.0f}, {99999, std::nanf("")}, {100, 1e9f}}, 1);
    EXPECT_EQ(g->m_vData[0].x, 0u);
    EXPECT_EQ(g->m_vData[0].y, 0.0f);
    EXPECT_EQ(int32_t(g->m_vData[1].x), g->m_cGraphRect.right - g->m_cGraphRect.left);
    EXPECT_EQ(g->m_vData[1].y, 0.0f);
    EXPECT_NEAR(g->m_vData[2].y, float(g->m_cGraphRect.bottom - g->m_cGraphRect.top), 0.01f);
}

TEST_F(RZ8MonitorViewTest, StatusTextFillsUpToThreeColumnsOfNineLines)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    vCommand(133);
    // Twenty fan readings: twenty lines.
    std::vector<int32_t> alFans(20);
    for (int32_t i = 0; i < 20; ++i)
        alFans[size_t(i)] = 1000 + i;
    m_pcDevice->vStoreExtendedStatus({}, alFans, {});
    CRecordingContext cContext;
    p.vDrawPanel(cContext, CXPRect{0, 0, 840, 681});
    std::vector<CDrawCall> vecLines;
    bool bTitle = false;
    for (const CDrawCall& c : cContext.vecGetCalls(EDrawOp::Text))
    {
        if (c.strText.rfind("Fan Tacho ", 0) == 0)
            vecLines.push_back(c);
        bTitle |= c.strText == "Monitor Info:";
    }
    EXPECT_TRUE(bTitle);
    ASSERT_EQ(vecLines.size(), 20u);
    // Box [5, 72, v.r, q.t - 5]; lines 0-8 from its left, 9-17 from half its width, 18-19 from three
    // quarters less 5; 15 apart; each column from the box's top + 5 after the first.
    const double x0 = vecLines[0].cPoint.x;
    EXPECT_NEAR(vecLines[8].cPoint.x, x0, 0.01);
    EXPECT_NEAR(vecLines[1].cPoint.y - vecLines[0].cPoint.y, 15.0, 0.01);
    EXPECT_GT(vecLines[9].cPoint.x, x0 + 300);
    EXPECT_NEAR(vecLines[9].cPoint.y, vecLines[0].cPoint.y - 15.0, 0.01);
    EXPECT_GT(vecLines[18].cPoint.x, vecLines[9].cPoint.x + 100);
    EXPECT_NEAR(vecLines[18].cPoint.y, vecLines[9].cPoint.y, 0.01);
    for (const CDrawCall& c : vecLines)
        EXPECT_EQ(c.cFont.dSize, 11.0);
}
