// The scrollable panel base: which bars show, their geometry, and the arrows, pages, thumb drags
// and the wheel turning into positions that never leave the content.

#include "ToolkitTestSupport.h"

#include "ui/toolkit/ScrollableBaseControlPanel.h"

namespace
{

// A panel whose content size the test sets.
class CContentPanel : public CScrollableBaseControlPanel
{
public:
    CContentPanel() : CScrollableBaseControlPanel(g_pCore) {}
    CXPString strGetTitle() override { return CXPString("Content"); }
    CXPPoint cGetContentSize() override { return cContent; }
    CXPPoint cContent{400, 300};
};

class ScrollableTest : public ToolkitTest
{
public:
    void vMouse(int32_t t, int32_t x, int32_t y, int32_t w = 0)
    {
        std::vector<CXPRect> v;
        m_pcPanel->vOnMouse(t, CXPPoint{x, y}, 0, v, w);
    }

protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_pcPanel = std::make_unique<CContentPanel>();
        m_pcPanel->vResize(CXPRect{0, 0, 400, 300});
    }
    void TearDown() override
    {
        m_pcPanel.reset();
        ToolkitTest::TearDown();
    }
    std::unique_ptr<CContentPanel> m_pcPanel;
};

TEST_F(ScrollableTest, BarsShowOnlyForAxesThatDoNotFitAndNeverOverlap)
{
    CContentPanel& p = *m_pcPanel;
    p.m_iScrollV = 40;
    p.vUpdateScrollBars();
    p.vClampScrollPositions();
    // Exactly as high as the view: no bar, position back to 0.
    EXPECT_FALSE(p.m_bShowV);
    EXPECT_EQ(p.m_iScrollV, 0);
    p.cContent = CXPPoint{1000, 900};
    p.vUpdateScrollBars();
    ASSERT_TRUE(p.m_bShowV && p.m_bShowH);
    EXPECT_EQ(p.cGetVScrollBarRect(), (CXPRect{385, 0, 400, 285}));
    EXPECT_EQ(p.cGetHScrollBarRect(), (CXPRect{0, 285, 385, 300}));
    // Thumb: track 300 - 45, length 300/900 of it, below the up arrow.
    EXPECT_EQ(p.cGetVThumbRect(), (CXPRect{386, 15, 399, 15 + 85}));
}

TEST_F(ScrollableTest, ArrowsPagesDragsAndTheWheelStayWithinTheContent)
{
    struct Row
    {
        const char* pchCase;
        int32_t nStart;
        std::function<void(ScrollableTest&)> fnDo;
        int32_t nEnd;
    };
    const Row rows[] = {
        {"up arrow from 10 stops at 0", 10, [](ScrollableTest& t) { t.vMouse(MOUSE_LEFT_DOWN, 392, 5); }, 0},
        {"down arrow steps 24", 0, [](ScrollableTest& t) { t.vMouse(MOUSE_LEFT_DOWN, 392, 290); }, 24},
        {"a double click on an arrow steps too", 0,
         [](ScrollableTest& t) { t.vMouse(MOUSE_DOUBLE_CLICK, 392, 290); }, 24},
        {"page below the thumb", 0, [](ScrollableTest& t) { t.vMouse(MOUSE_LEFT_DOWN, 392, 250); }, 300},
        // A notch is three arrow steps, towards the top when the wheel turns away from the user.
        {"a notch towards the user scrolls down", 0,
         [](ScrollableTest& t) { t.vMouse(MOUSE_WHEEL, 100, 100, -1); }, 72},
        {"a notch away from the user scrolls up", 100,
         [](ScrollableTest& t) { t.vMouse(MOUSE_WHEEL, 100, 100, 1); }, 28},
        {"the wheel past the end stops at content - view", 500,
         [](ScrollableTest& t) { t.vMouse(MOUSE_WHEEL, 100, 100, -10); }, 600},
        {"the wheel past the top stops at 0", 50,
         [](ScrollableTest& t) { t.vMouse(MOUSE_WHEEL, 100, 100, 5); }, 0},
        {"a thumb dragged far beyond the bottom", 0,
         [](ScrollableTest& t)
         {
             t.vMouse(MOUSE_LEFT_DOWN, 392, 30);
             t.vMouse(MOUSE_MOVE, 392, 2000);
             t.vMouse(MOUSE_LEFT_UP, 392, 2000);
         },
         600},
    };
    m_pcPanel->cContent = CXPPoint{400, 900};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.pchCase);
        m_pcPanel->m_iScrollV = r.nStart;
        r.fnDo(*this);
        EXPECT_EQ(m_pcPanel->m_iScrollV, r.nEnd);
        EXPECT_FALSE(m_pcPanel->m_bDragV);
    }
}

TEST_F(ScrollableTest, AReleaseEndsAThumbDragWhoseBarWentMeanwhile)
{
    CContentPanel& p = *m_pcPanel;
    for (bool bVertical : {true, false})
    {
        SCOPED_TRACE(bVertical ? "vertical" : "horizontal");
        p.cContent = bVertical ? CXPPoint{400, 900} : CXPPoint{1200, 300};
        p.m_iScrollV = p.m_iScrollH = 0;
        if (bVertical)
            vMouse(MOUSE_LEFT_DOWN, 392, 30);
        else
            vMouse(MOUSE_LEFT_DOWN, 30, 292);
        ASSERT_TRUE(bVertical ? p.m_bDragV : p.m_bDragH);
        // The content shrinks to fit during the drag: the bar goes, then the button is let go.
        p.cContent = CXPPoint{400, 300};
        vMouse(MOUSE_LEFT_UP, 200, 200);
        EXPECT_FALSE(p.m_bDragV);
        EXPECT_FALSE(p.m_bDragH);
        // Once the content grows again, a move without a press scrolls nothing.
        p.cContent = bVertical ? CXPPoint{400, 900} : CXPPoint{1200, 300};
        vMouse(MOUSE_MOVE, 392, 250);
        vMouse(MOUSE_MOVE, 250, 292);
        EXPECT_EQ(p.m_iScrollV, 0);
        EXPECT_EQ(p.m_iScrollH, 0);
    }
}

} // namespace
