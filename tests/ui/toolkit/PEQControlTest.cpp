// The parametric EQ graph: a handle drag sends gain and frequency through the core with one undo
// step, the gain is pinned at the top limit, the wheel narrows within 0.40 .. 128, a frequency lock
// leaves the gain free, clicks on empty space deselect, and the graph renders (gallery image).

#include "ControlTestSupport.h"

#include "model/FilterObj.h"
#include "ui/toolkit/PEQControl.h"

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

TEST_F(PEQControlTest, GalleryImage)
{
    CPEQControl* g = pcGraph();
    m_cBand.m_lGain = 600;
    g->m_bShowPhase = 1;
    g->vSetSelectedCurve(0);
    const QImage img = cRender(400, 240);
    QDir().mkpath("gallery");
    img.save("gallery/peq_graph.png");
    EXPECT_NE(img.pixel(200, 100), QColor(Qt::white).rgb());
}
} // namespace
