// The parametric EQ graph: a handle drag sends gain and frequency through the core with one undo
// step, the gain is pinned at the top limit, the wheel narrows within 0.40 .. 128, a frequency lock
// leaves the gain free, clicks on empty space deselect, and the graph renders (gallery image).

#include "ControlTestSupport.h"

#include "graphics/RecordingContext.h"
#include "graphics/TextEngine.h"
#include "model/FilterObj.h"
#include "ui/toolkit/PEQControl.h"
#include "support/GalleryDir.h"

#include <cmath>

namespace
{
class PEQControlTest : public ControlTest
{
protected:
    CPEQControl* pcGraph(uint32_t ulStyle = 0, uint32_t ulFrequency = 100000, int32_t lGain = 0)
    {
        CPEQControl* g =
            pcAdd(new CPEQControl(m_pcPanel.get(), CXPRect{0, 0, 400, 240}, cRef(7, 0, 3, 0), ulStyle));
        g->vSetRect(CXPRect{0, 0, 400, 240});
        m_cBand.m_ulFrequency = ulFrequency;
        m_cBand.m_lGain = lGain;
        m_cBand.m_ulQ = 100;
        g->vAddCurve(&m_cBand);
        vSetLevel(cRef(7, 0, 3, 1, 0), lGain);
        vSetValue(cRef(7, 0, 3, 2, 0), PVT_FREQUENCY, ulFrequency);
        vSetValue(cRef(7, 0, 3, 3, 0), PVT_Q, 100);
        return g;
    }
    CFilterObj m_cBand;
};

TEST_F(PEQControlTest, ADragPinsTheGainAtTheTopAndRecordsOneUndoStep)
{
    CPEQControl* g = pcGraph();
    const CXPRect h = g->cGetHandleRect(0);
    const int32_t x = (h.left + h.right) / 2, y = (h.top + h.bottom) / 2;
    EXPECT_EQ(y, 110); // zero line: 18 dB x 200/36 px below the plot top (10)
    vecMouse(MOUSE_LEFT_DOWN, x, y);
    EXPECT_EQ(g->iGetSelectedCurve(), 0);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, g);
    vForget();
    vecMouse(MOUSE_MOVE, x, -100);
    vecMouse(MOUSE_MOVE, x, -120);
    EXPECT_EQ(cValue(cRef(7, 0, 3, 1, 0)).lValue, 1800);
    ASSERT_EQ(m_vecUndo.size(), 1u);
    EXPECT_EQ(m_vecUndo[0].vecValues.size(), 3u);

    vecMouse(MOUSE_WHEEL, x, -120, -100); // far below 0.40
    EXPECT_EQ(cValue(cRef(7, 0, 3, 3, 0)).ulValue, 40u);
    vecMouse(MOUSE_LEFT_UP, x, -120);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);

    // Empty space deselects and announces -1.
    vForget();
    vecMouse(MOUSE_LEFT_DOWN, 60, 200);
    EXPECT_EQ(g->iGetSelectedCurve(), -1);
    ASSERT_FALSE(vecSent().empty());
    EXPECT_EQ(vecSent().back().ulValue, 0xFFFFFFFFu);
}

TEST_F(PEQControlTest, AFrequencyLockLeavesTheGainFree)
{
    CPEQControl* g = pcGraph();
    m_cBand.m_ucLockByte = 0x82;
    const CXPRect h = g->cGetHandleRect(0);
    vecMouse(MOUSE_LEFT_DOWN, (h.left + h.right) / 2, (h.top + h.bottom) / 2);
    vecMouse(MOUSE_MOVE, 300, 60);
    EXPECT_NE(cValue(cRef(7, 0, 3, 1, 0)).lValue, 0);
    EXPECT_EQ(cValue(cRef(7, 0, 3, 2, 0)).ulValue, 100000u);
}

TEST_F(PEQControlTest, EachLockByteHoldsWhatItNamesAndBitSevenAloneHoldsTheWholeBand)
{
    // The handle of a locked band is not drawn, yet a press where it lies still takes it.
    struct
    {
        uint8_t ucLock;
        bool bGainMoves, bFrequencyMoves, bQMoves;
    } const aCases[] = {
        {0x00, true, true, true},  {0x81, false, true, true},   {0x82, true, false, true},
        {0x84, true, true, false}, {0x87, false, false, false}, {0x80, false, false, false},
    };
    for (const auto& t : aCases)
    {
        SCOPED_TRACE(testing::Message() << "lock 0x" << std::hex << int(t.ucLock));
        m_pcPanel->vDeleteControls();
        CPEQControl* g = pcGraph();
        m_cBand.m_ucLockByte = t.ucLock;
        const CXPRect h = g->cGetHandleRect(0);
        vecMouse(MOUSE_LEFT_DOWN, (h.left + h.right) / 2, (h.top + h.bottom) / 2);
        ASSERT_EQ(g->iGetSelectedCurve(), 0);
        vecMouse(MOUSE_MOVE, 300, 60);
        vecMouse(MOUSE_WHEEL, 300, 60, 10);
        vecMouse(MOUSE_LEFT_UP, 300, 60);
        EXPECT_EQ(cValue(cRef(7, 0, 3, 1, 0)).lValue != 0, t.bGainMoves);
        EXPECT_EQ(cValue(cRef(7, 0, 3, 2, 0)).ulValue != 100000u, t.bFrequencyMoves);
        EXPECT_EQ(cValue(cRef(7, 0, 3, 3, 0)).ulValue != 100u, t.bQMoves);
    }
}

TEST_F(PEQControlTest, ADragAlongOneAxisLeavesTheOtherValueAlone)
{
    // 250 Hz at +4.5 dB sits between pixel columns and rows: converting the unmoved coordinate back
    // would give 245.54 Hz or +4.41 dB.
    struct
    {
        const char* pchName;
        int32_t dx, dy;
        bool bGainMoves, bFrequencyMoves;
    } const aCases[] = {
        {"straight up", 0, -30, true, false},
        {"straight down", 0, 25, true, false},
        {"straight right", 40, 0, false, true},
        {"diagonal", -35, 20, true, true},
    };
    for (const auto& t : aCases)
    {
        SCOPED_TRACE(t.pchName);
        m_pcPanel->vDeleteControls();
        CPEQControl* g = pcGraph(0, 25000, 450);
        const CXPRect h = g->cGetHandleRect(0);
        const int32_t x = (h.left + h.right) / 2, y = (h.top + h.bottom) / 2;
        vecMouse(MOUSE_LEFT_DOWN, x, y);
        ASSERT_EQ(g->iGetSelectedCurve(), 0);
        vecMouse(MOUSE_MOVE, x + t.dx / 2, y + t.dy / 2);
        vecMouse(MOUSE_MOVE, x + t.dx, y + t.dy);
        vecMouse(MOUSE_LEFT_UP, x + t.dx, y + t.dy);
        EXPECT_EQ(cValue(cRef(7, 0, 3, 1, 0)).lValue != 450, t.bGainMoves);
        EXPECT_EQ(cValue(cRef(7, 0, 3, 2, 0)).ulValue != 25000u, t.bFrequencyMoves);
    }
}

TEST_F(PEQControlTest, TheRedrawAreaIsThePlotWithTheFixedMarginsWhateverTheStyle)
{
    // With the band-button strip the plot ends 20 pixels higher; the area still reaches the
    // fixed bottom margin so that the frequency labels under the plot are redrawn with it.
    for (uint32_t ulStyle : {0u, uint32_t(CPEQControl::STYLE_BAND_BUTTONS)})
    {
        SCOPED_TRACE(ulStyle);
        m_pcPanel->vDeleteControls();
        CPEQControl* g = pcGraph(ulStyle);
        g->vSetRect(CXPRect{20, 30, 420, 270});
        const CXPRect r = g->cGetRect();
        EXPECT_EQ(r.left, 20 + 40 - 1);
        EXPECT_EQ(r.top, 30 + 10 - 1);
        EXPECT_EQ(r.right, 420 - 40 + 1);
        EXPECT_EQ(r.bottom, 270 - 30 + 1);
    }
}

// A double click shows the phase scale with its rotated axis captions: each caption keeps clear of
// the scale labels on its side (they used to touch them) and inside the graph, and the plot narrows
// to make the room.
TEST_F(PEQControlTest, PhaseScaleCaptionsKeepClearOfTheScaleLabels)
{
    CPEQControl* g = pcGraph();
    const int32_t nPlotWidth = g->nGetPlotWidth();
    vecMouse(MOUSE_DOUBLE_CLICK, 200, 60);
    ASSERT_TRUE(g->m_bShowPhase);
    EXPECT_EQ(g->nGetPlotWidth(), nPlotWidth - 28);

    CRecordingContext cContext;
    g->vDraw(cContext, g->m_cRect);
    struct SSpan
    {
        std::string strText;
        double dLeft, dRight, dTop, dBottom;
    };
    std::vector<SSpan> vecCaptions, vecLabels;
    for (const CDrawCall& c : cContext.vecGetCalls(EDrawOp::Text))
    {
        const CGfxRect b = cGetTextEngine().cGetGlyphBounds(c.cFont, c.strText);
        const CGfxTransform& t = c.cState.cTransform;
        // The ink box's corners taken to the page, whatever the rotation.
        double l = 1e9, r = -1e9, top = 1e9, bottom = -1e9;
        for (const CGfxPoint p : {CGfxPoint{c.cPoint.x + b.x, c.cPoint.y + b.y},
                                  CGfxPoint{c.cPoint.x + b.x + b.width, c.cPoint.y + b.y + b.height}})
        {
            const CGfxPoint q = t.cApply(p);
            l = std::min(l, q.x), r = std::max(r, q.x), top = std::min(top, q.y),
            bottom = std::max(bottom, q.y);
        }
        (std::abs(t.b) > 0.5 ? vecCaptions : vecLabels).push_back({c.strText, l, r, top, bottom});
    }
    ASSERT_EQ(vecCaptions.size(), 2u);
    for (const SSpan& c : vecCaptions)
    {
        EXPECT_GE(c.dLeft, g->m_cRect.left) << c.strText;
        EXPECT_LE(c.dRight, g->m_cRect.right) << c.strText;
        for (const SSpan& l : vecLabels)
        {
            // Inks closer than a quarter of the text size read as one.
            const double d = 3.0;
            const bool bMeet = l.dLeft < c.dRight + d && c.dLeft < l.dRight + d && l.dTop < c.dBottom + d &&
                               c.dTop < l.dBottom + d;
            EXPECT_FALSE(bMeet) << c.strText << " meets " << l.strText;
        }
    }

    // A second double click hides the scale and gives the plot its width back.
    vecMouse(MOUSE_DOUBLE_CLICK, 200, 60);
    EXPECT_FALSE(g->m_bShowPhase);
    EXPECT_EQ(g->nGetPlotWidth(), nPlotWidth);
}

// The summed curve ends where the curves end, one column short of the upper limit: a high shelf
// cutting 12 dB stays down to its last point instead of jumping back to 0 dB in the last column.
TEST_F(PEQControlTest, TheSummedCurveEndsAtItsLastComputedPoint)
{
    CPEQControl* g = pcGraph(0, 1500000, -1200);
    m_cBand.m_ulType = 2; // high shelf
    g->vSetAllCurvesDirty();
    CRecordingContext cContext;
    g->vDraw(cContext, g->m_cRect);
    const std::vector<CDrawCall> vecStrokes = cContext.vecGetCalls(EDrawOp::StrokePath);
    // The longest stroke is the sum: a point a column.
    const CDrawCall* pcSum = nullptr;
    for (const CDrawCall& c : vecStrokes)
        if (!pcSum || c.vecPath.size() > pcSum->vecPath.size())
            pcSum = &c;
    ASSERT_NE(pcSum, nullptr);
    ASSERT_GT(pcSum->vecPath.size(), 10u);
    const CPathElement& cLast = pcSum->vecPath.back();
    const CPathElement& cBefore = pcSum->vecPath[pcSum->vecPath.size() - 2];
    ASSERT_EQ(cLast.vecArgs.size(), 2u);
    EXPECT_NEAR(cLast.vecArgs[1], cBefore.vecArgs[1], 2.0) << "the last point stays on the curve";
    EXPECT_LT(cLast.vecArgs[0], double(g->m_cRect.left + g->m_cPlotRect.right));
}

TEST_F(PEQControlTest, GalleryImage)
{
    CPEQControl* g = pcGraph();
    m_cBand.m_lGain = 600;
    g->m_bShowPhase = 1;
    g->vSetSelectedCurve(0);
    const QImage img = cRender(400, 240);
    img.save(cGalleryDir().filePath(QStringLiteral("peq_graph.png")));
    EXPECT_NE(img.pixel(200, 100), QColor(Qt::white).rgb());
}
} // namespace
