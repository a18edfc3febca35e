// What the RZ8 panel draws around the failover view's controls, read from a recording context:
// the boxes and titles, the source-column headings and the channel names of each row's source
// kind, the priority labels beside the monitor, and what a small dirty rectangle leaves out.

#include "RZ8PanelTestSupport.h"

#include "core/ParamValue.h"
#include "graphics/RecordingContext.h"
#include "ui/panels/rz8/RZ8FailoverConfigControl.h"
#include "ui/panels/rz8/RZ8FailoverMonitorView.h"
#include "ui/toolkit/ComboBoxControl.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace rz8panel;

namespace
{
class RZ8FailoverDrawingTest : public RZ8PanelTest
{
protected:
    void SetUp() override
    {
        RZ8PanelTest::SetUp();
        for (uint32_t i = 0; i < 32; ++i)
        {
            const std::string strName = "IO" + std::to_string(i);
            auto& a = m_pcDevice->m_szIONames[i];
            a.fill(0);
            std::memcpy(a.data(), strName.data(), std::min(strName.size(), a.size()));
        }
        vResize(840, 681);
        vCommand(65, 2);
    }
    std::vector<CDrawCall> vecDraw(const CXPRect& rDirty)
    {
        CRecordingContext cContext;
        panel().vDrawPanel(cContext, rDirty);
        return cContext.vecGetCalls(EDrawOp::Text);
    }
    std::vector<CDrawCall> vecDrawAll() { return vecDraw(CXPRect{0, 0, 840, 681}); }
    static size_t nCount(const std::vector<CDrawCall>& v, const std::string& s)
    {
        return size_t(std::count_if(v.begin(), v.end(), [&](const CDrawCall& c) { return c.strText == s; }));
    }
    void vSetSourceKind(int32_t lChannel, int32_t lPriority, uint32_t ulKind)
    {
        CParamValue v(ParamRef{id(), -1, lChannel, 66, lPriority, 0});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = ulKind;
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{});
    }
};
} // namespace

TEST_F(RZ8FailoverDrawingTest, TitlesHeadingsAndLabelsOfTheView)
{
    const auto v = vecDrawAll();
    for (const char* pch :
         {"Failover Channel Priority Selection", "Reset Failover", "Failover Input Monitor",
          "Failover Channel Configuration", "Recovery", "time", "Disable", "recovery time", "Ripple"})
        EXPECT_EQ(nCount(v, pch), 1u) << pch;
    for (const char* pch : {"Force", "No Source", "Analogue in.", "AES in.", "Dante in."})
        EXPECT_EQ(nCount(v, pch), 3u) << pch;
    // A row label beside each row and a label beside the monitor for each priority.
    for (const char* pch : {"Priority 1", "Priority 2", "Priority 3"})
        EXPECT_EQ(nCount(v, pch), 2u) << pch;
    // Sizes as set before each group (drawn one point larger): header 11, row texts 9, headings 9 s,
    // row labels 14 s, monitor labels 10 s.
    const auto dSize = [&v](const std::string& s)
    {
        for (const CDrawCall& c : v)
            if (c.strText == s)
                return c.cFont.dSize;
        return 0.0;
    };
    EXPECT_EQ(dSize("Failover Channel Priority Selection"), 12.0);
    EXPECT_EQ(dSize("Reset Failover"), 12.0);
    EXPECT_EQ(dSize("Force"), 10.0);
    EXPECT_EQ(dSize("No Source"), 10.0);
    EXPECT_EQ(dSize("Failover Channel Configuration"), 15.0);
    EXPECT_EQ(dSize("Recovery"), 11.0);
}

TEST_F(RZ8FailoverDrawingTest, EachRowNamesTheChannelsOfItsSourceKind)
{
    // Failover channel 2 shown: priority 1 analogue, 2 AES, 3 a kind without channel names.
    vSetSourceKind(2, 0, 1);
    vSetSourceKind(2, 1, 2);
    vSetSourceKind(2, 2, 5);
    const auto v = vecDrawAll();
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(nCount(v, "IO" + std::to_string(i)), 1u) << i; // analogue inputs 0-7
    for (uint32_t i = 8; i < 16; ++i)
        EXPECT_EQ(nCount(v, "IO" + std::to_string(i)), 1u) << i; // AES inputs after them
    EXPECT_EQ(nCount(v, "IO16"), 0u);
    // The names stand one column apart from column 11 of the row, pivoted at the row's top.
    const CRZ8FailoverConfigControl* c = panel().m_pcFailoverConfig[2][0];
    const int32_t u = (c->m_cRect.right - c->m_cRect.left) / 26;
    for (const CDrawCall& k : v)
        if (k.strText == "IO0" || k.strText == "IO3")
        {
            const int32_t i = k.strText == "IO0" ? 0 : 3;
            EXPECT_DOUBLE_EQ(k.cState.cTransform.tx, double(c->m_cRect.left + 10 * u - 5 + (i + 1) * u));
            EXPECT_DOUBLE_EQ(k.cState.cTransform.ty, double(c->m_cRect.top));
        }
    // Another failover channel's kinds are not drawn.
    vSetSourceKind(3, 0, 2);
    vSetSourceKind(3, 1, 6);
    vSetSourceKind(3, 2, 4);
    vCommand(112, 3); // the failover channel buttons
    const auto w = vecDrawAll();
    EXPECT_EQ(nCount(w, "IO0"), 0u);
    EXPECT_EQ(nCount(w, "IO8"), 1u);
}

TEST_F(RZ8FailoverDrawingTest, MonitorPriorityLabelsStandAThirdApart)
{
    // A monitor 200 high at s = 1: third = 60, so the labels end at m.b - 135, - 75 and - 15.
    CRZ8FailoverMonitorView* m = panel().m_pcFailoverMonitor;
    m->vSetRect(CXPRect{112, 200, 705, 400});
    const auto v = vecDrawAll();
    std::vector<double> vecY;
    for (const CDrawCall& c : v)
        if (c.strText.rfind("Priority ", 0) == 0 && c.cFont.dSize == 11.0)
            vecY.push_back(c.cPoint.y);
    ASSERT_EQ(vecY.size(), 3u);
    const int32_t anBottom[3] = {400 - 135, 400 - 75, 400 - 15};
    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_GT(vecY[k], anBottom[k] - 20) << k;
        EXPECT_LE(vecY[k], anBottom[k]) << k;
    }
}

TEST_F(RZ8FailoverDrawingTest, AMonitorLowerThanTheLabelsKeepsThemAtItsFoot)
{
    // 10 high at s = 1: no room for a third between the labels; all three end 15 above its foot
    // (a wrapped distance would put them far off the panel, or fail on the sign).
    panel().m_pcFailoverMonitor->vSetRect(CXPRect{112, 200, 705, 210});
    const auto v = vecDrawAll();
    size_t n = 0;
    for (const CDrawCall& c : v)
        if (c.strText.rfind("Priority ", 0) == 0 && c.cFont.dSize == 11.0)
        {
            ++n;
            EXPECT_GT(c.cPoint.y, 210 - 15 - 20) << c.strText;
            EXPECT_LE(c.cPoint.y, 210 - 15) << c.strText;
        }
    EXPECT_EQ(n, 3u);
}

TEST_F(RZ8FailoverDrawingTest, ASmallDirtyRectangleDrawsOnlyWhatItMeets)
{
    // Only the recovery box: its four texts, no row, title or ripple texts.
    const CXPRect& t = panel().m_pcFailoverTimeCombo->m_cRect;
    const auto v = vecDraw(CXPRect{t.left, t.top - 30, t.right, t.top - 25});
    EXPECT_EQ(nCount(v, "Recovery"), 1u);
    EXPECT_EQ(nCount(v, "Force"), 0u);
    EXPECT_EQ(nCount(v, "No Source"), 0u);
    EXPECT_EQ(nCount(v, "Ripple"), 0u);
    EXPECT_EQ(nCount(v, "Failover Channel Priority Selection"), 0u);
    // A model without failover inputs draws no rows and does not fail.
    auto& p = *static_cast<CRZ8ControlPanel*>(pcAdd(RZ8_MODEL_UGF35)->pcGetControlPanel());
    p.vSetViewSize(840, 681);
    p.vResize(CXPRect{0, 0, 840, 681});
    p.vSetView(65);
    CRecordingContext cContext;
    p.vDrawPanel(cContext, CXPRect{0, 0, 840, 681});
    const auto w = cContext.vecGetTexts();
    EXPECT_EQ(std::count(w.begin(), w.end(), "Force"), 0);
}
