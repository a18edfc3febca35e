// The list base: row and scroll-bar geometry, the arrows, pages, thumb drag, wheel and double
// click turning into offsets that stay inside the content, and the selection kept inside the rows.

#include "ListTestSupport.h"

#include "graphics/RecordingContext.h"
#include "platform/QtGraphicsContext.h"
#include "ui/toolkit/ScrollableListControl.h"

#include <QImage>
#include <QPainter>

namespace
{

class CRowsList : public CScrollableListControl
{
public:
    CRowsList(CBaseControlPanel* p, const CXPRect& r, uint32_t ulRows)
        : CScrollableListControl(p, r, ParamRef{}, 0)
    {
        m_ulRows = ulRows;
    }
    CXPRect cOnParamChanged(const CParamValue&) override { return m_cRect; }
    uint32_t ulGetRowCount() override { return m_ulRows; }
    std::string strGetRowText(uint32_t n) override { return "Row " + std::to_string(n); }
    uint32_t m_ulRows;
};

class ScrollableListTest : public ListTest
{
protected:
    // 100 pixels high: 6 rows fit (6 x 14 + 5 = 89), 20 rows need the bar (285; end offset 185).
    CRowsList* pcList(uint32_t ulRows)
    {
        return pcAdd(new CRowsList(m_pcPanel.get(), {10, 20, 210, 120}, ulRows));
    }
};

TEST_F(ScrollableListTest, RowsAndBarGeometry)
{
    CRowsList* fit = pcList(6);
    EXPECT_EQ(fit->ulGetContentHeight(), 89u);
    EXPECT_FALSE(fit->bNeedsScrollBar());
    EXPECT_EQ(fit->cCalcRowRect(0), (CXPRect{11, 22, 209, 36}));
    EXPECT_EQ(fit->cCalcRowRect(1), (CXPRect{11, 36, 209, 50}));

    CRowsList* tall = pcList(20);
    EXPECT_TRUE(tall->bNeedsScrollBar());
    EXPECT_EQ(tall->cCalcRowRect(0), (CXPRect{11, 22, 194, 36}));
    EXPECT_EQ(tall->cGetScrollBarRect(), (CXPRect{195, 20, 210, 120}));
    EXPECT_EQ(tall->cGetScrollUpRect(), (CXPRect{195, 20, 210, 35}));
    EXPECT_EQ(tall->cGetScrollDownRect(), (CXPRect{195, 105, 210, 120}));
    // Track 70: thumb 100/285 of it, at offset/285 of it below the up box.
    EXPECT_EQ(tall->cGetThumbRect(), (CXPRect{196, 35, 209, 59}));
    tall->m_nScrollOffset = 185;
    EXPECT_EQ(tall->cGetThumbRect(), (CXPRect{196, 80, 209, 104}));
    EXPECT_EQ(tall->cCalcRowRect(0), (CXPRect{11, -163, 194, -149}));

    // A list exactly as high as its content has no bar and full-width rows.
    CRowsList* exact = pcAdd(new CRowsList(m_pcPanel.get(), {10, 200, 210, 275}, 5));
    EXPECT_EQ(exact->ulGetContentHeight(), 75u);
    EXPECT_FALSE(exact->bNeedsScrollBar());
    EXPECT_EQ(exact->cCalcRowRect(4).right, 209);
}

TEST_F(ScrollableListTest, ScrollEventsStayInsideTheContent)
{
    struct Case
    {
        const char* pchName;
        int32_t nStart;
        int32_t nType;
        CXPPoint cPoint;
        int32_t nWheel;
        int32_t nExpected;
    };
    const Case aCases[] = {
        {"up arrow within one step", 10, MOUSE_LEFT_DOWN, {200, 25}, 0, 0},
        {"up arrow", 30, MOUSE_LEFT_DOWN, {200, 25}, 0, 16},
        {"down arrow", 0, MOUSE_LEFT_DOWN, {200, 110}, 0, 14},
        {"down arrow at the end", 185, MOUSE_LEFT_DOWN, {200, 110}, 0, 185},
        {"page down", 0, MOUSE_LEFT_DOWN, {200, 80}, 0, 100},
        {"page up", 185, MOUSE_LEFT_DOWN, {200, 50}, 0, 85},
        {"page down past the end", 150, MOUSE_LEFT_DOWN, {200, 100}, 0, 185},
        {"a wheel notch towards the user: three rows down", 0, MOUSE_WHEEL, {100, 50}, -1, 42},
        {"a wheel notch away from the user: three rows up", 100, MOUSE_WHEEL, {100, 50}, 1, 58},
        {"wheel past the end", 0, MOUSE_WHEEL, {100, 50}, -100, 185},
        {"wheel before the start", 40, MOUSE_WHEEL, {100, 50}, 100, 0},
        {"double click on the down arrow", 0, MOUSE_DOUBLE_CLICK, {200, 110}, 0, 14},
        {"double click on the up arrow", 20, MOUSE_DOUBLE_CLICK, {200, 25}, 0, 6},
        {"double click on a page area", 0, MOUSE_DOUBLE_CLICK, {200, 80}, 0, 0},
        {"right press on an arrow", 30, MOUSE_RIGHT_DOWN, {200, 25}, 0, 30},
    };
    for (const Case& c : aCases)
    {
        CRowsList* l = pcList(20);
        l->m_nScrollOffset = c.nStart;
        std::vector<CXPRect> v;
        l->vOnMouse(c.nType, c.cPoint, 0, v, c.nWheel);
        EXPECT_EQ(l->m_nScrollOffset, c.nExpected) << c.pchName;
        if (c.nType == MOUSE_LEFT_DOWN)
        {
            EXPECT_EQ(m_pcPanel->m_pcCaptureControl, l) << c.pchName;
        }
        l->vOnMouse(MOUSE_LEFT_UP, c.cPoint, 0, v, 0);
        EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr) << c.pchName;
    }
}

TEST_F(ScrollableListTest, ThumbDragIsLimitedAtBothEndsAndEndsOnReleaseAnywhere)
{
    CRowsList* l = pcList(20);
    vecMouse(MOUSE_LEFT_DOWN, 200, 40);
    EXPECT_EQ(l->m_bDragging, 1);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, l);
    // 10 pixels of track are 10 x 285 / 70 pixels of content.
    vecMouse(MOUSE_MOVE, 200, 50);
    EXPECT_EQ(l->m_nScrollOffset, 40);
    vecMouse(MOUSE_MOVE, 200, 5000);
    EXPECT_EQ(l->m_nScrollOffset, 185);
    vecMouse(MOUSE_MOVE, 200, -5000);
    EXPECT_EQ(l->m_nScrollOffset, 0);
    const std::vector<CXPRect> v = vecMouse(MOUSE_LEFT_UP, 390, 390);
    EXPECT_EQ(l->m_bDragging, 0);
    EXPECT_TRUE(bContains(v, l->m_cRect));
}

TEST_F(ScrollableListTest, WithoutABarOnlyTheArrowDoubleClickClamps)
{
    CRowsList* l = pcList(5);
    l->m_nScrollOffset = 30;
    std::vector<CXPRect> v;
    l->vOnMouse(MOUSE_WHEEL, {100, 50}, 0, v, -4);
    EXPECT_EQ(l->m_nScrollOffset, 30);
    EXPECT_TRUE(v.empty());
    l->vOnMouse(MOUSE_DOUBLE_CLICK, {200, 110}, 0, v, 0);
    EXPECT_EQ(l->m_nScrollOffset, 0);
}

TEST_F(ScrollableListTest, SelectionIsKeptInsideTheRows)
{
    CRowsList* l = pcList(5);
    l->vSetSelectedRow(3);
    EXPECT_EQ(l->m_nSelectedRow, 3);
    l->vSetSelectedRow(5);
    EXPECT_EQ(l->m_nSelectedRow, 0);
    l->m_nSelectedRow = 4;
    l->m_ulRows = 2;
    l->vClampScroll();
    EXPECT_EQ(l->m_nSelectedRow, 1);
    // With no rows the selection becomes "none" (all ones) and draws nothing.
    l->m_ulRows = 0;
    l->vClampScroll();
    EXPECT_EQ(static_cast<uint32_t>(l->m_nSelectedRow), 0xFFFFFFFFu);
    CRecordingContext rec;
    l->vDraw(rec, l->m_cRect);
    EXPECT_EQ(rec.vecGetCalls(EDrawOp::Text).size(), 0u);
}

TEST_F(ScrollableListTest, RowTextIsTwelvePointsTimesTheScaleWhateverTheStyle)
{
    CRowsList* l = pcList(3);
    l->m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 30.0f);
    CRecordingContext rec;
    l->vDraw(rec, l->m_cRect);
    const std::vector<CDrawCall> vecTexts = rec.vecGetCalls(EDrawOp::Text);
    ASSERT_EQ(vecTexts.size(), 3u);
    EXPECT_EQ(vecTexts[0].strText, "Row 0");
    // vDrawText draws one point larger than asked.
    EXPECT_DOUBLE_EQ(vecTexts[0].cFont.dSize, 13.0);
}

// Rows cut by the list's top or bottom edge leave every pixel outside the list as it was: the border,
// the selection and the texts of all rows stay inside the list's rectangle.
TEST_F(ScrollableListTest, PartlyShownRowsDrawNothingOutsideTheList)
{
    CRowsList* l = pcList(20);
    // Offset 0 cuts row 6 at the bottom; offset 7 cuts row 0 at the top and row 7 at the bottom.
    for (int32_t nOffset : {0, 7})
    {
        l->m_nScrollOffset = nOffset;
        l->m_nSelectedRow = 6;
        QImage img(240, 160, QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(0, 255, 0));
        {
            QPainter cPainter(&img);
            CQtGraphicsContext cContext(&cPainter);
            l->vDraw(cContext, l->m_cRect);
        }
        const CXPRect& r = l->m_cRect;
        int nTouched = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((x < r.left || x >= r.right || y < r.top || y >= r.bottom) &&
                    img.pixelColor(x, y) != QColor(0, 255, 0))
                    ++nTouched;
        EXPECT_EQ(nTouched, 0) << "offset " << nOffset;
        // The list itself was drawn (background, rows).
        EXPECT_NE(img.pixelColor(100, 70), QColor(0, 255, 0));
    }
}

} // namespace
