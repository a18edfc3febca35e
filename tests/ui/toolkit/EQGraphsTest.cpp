// The EQ thumbnail button and the dynamic-EQ graph: the thumbnail's 1 px per dB picture and which
// bands it sums; the dynamic-EQ handles, drags (range by mode, frequency, one undo step), the
// wheel on Q, the active-band request, bypassed bands, resizing and the momentary area's pixels.

#include "ControlTestSupport.h"

#include "model/DEQObj.h"
#include "model/EQCurveData.h"
#include "model/FilterObj.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"

#include <algorithm>

namespace
{
class EQGraphsTest : public ControlTest
{
protected:
    CEQButtonControl* pcThumb(const CXPRect& r)
    {
        return pcAdd(new CEQButtonControl(m_pcPanel.get(), r, cRef(7, -1, 0, 20, 0, 2), nullptr, nullptr,
                                          0xFF303030, 0));
    }
    static double dPeak(const CEQButtonControl* b)
    {
        const auto& v = b->vecGetSum();
        return *std::max_element(v.begin(), v.end());
    }

    // 40 px left margin, plot 10 .. 226 (216 px: 6 px per dB), 0 dB at row 118.
    CDEQControl* pcDEQ(uint32_t ulStyle = 0)
    {
        CDEQControl* g =
            pcAdd(new CDEQControl(m_pcPanel.get(), CXPRect{0, 0, 400, 256}, cRef(7, 0, 6, 0), ulStyle));
        m_acBand[0].m_lGain = 1200; // cutting (mode 2, the default)
        m_acBand[1].m_lGain = 600;
        m_acBand[1].m_ulFrequency = 400000;
        m_acBand[1].m_ulModeWord = 0x80000001u; // boosting
        for (int i = 0; i < 2; ++i)
        {
            m_acBand[i].m_ucEnable = 0; // at work (a fresh band is bypassed)
            g->vAddCurve(&m_acBand[i]);
            vSetLevel(cRef(7, 0, 6, 1, i), m_acBand[i].m_lGain);
            vSetValue(cRef(7, 0, 6, 2, i), PVT_FREQUENCY, m_acBand[i].m_ulFrequency);
            vSetValue(cRef(7, 0, 6, 3, i), PVT_Q, m_acBand[i].m_ulQ);
        }
        g->vSetAllCurvesDirty();
        return g;
    }
    static CXPPoint cCentre(const CXPRect& r)
    {
        return CXPPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    CFilterObj m_acFilter[3];
    CDEQObj m_acBand[2];
};

TEST_F(EQGraphsTest, ThumbnailIsOnePixelPerDBWhateverItsHeight)
{
    m_acFilter[0].m_lGain = 600;
    m_acFilter[0].m_ulFrequency = 100000;
    m_acFilter[0].m_ulQ = 100;
    for (int h : {40, 80})
    {
        CEQButtonControl* b = pcThumb(CXPRect{0, 0, 120, h});
        b->vAddCurve(&m_acFilter[0]);
        cRender(120, h);
        EXPECT_NEAR(dPeak(b), 6.0, 0.1);
        // Zero line: inner top + 18 x (inner height / 36).
        const double y0 = 2 + 18 * ((h - 4) / 36.0);
        EXPECT_DOUBLE_EQ(b->dGetZeroLine(), y0);
        double yMin = 1e9;
        for (const CGfxPoint& p : b->vecGetPoints())
            yMin = std::min(yMin, p.y);
        EXPECT_NEAR(y0 - yMin, 6.0, 0.1);
        b->vSetVisible(false);
    }
}

TEST_F(EQGraphsTest, ThumbnailLeavesLockedBandsOutButNotCrossovers)
{
    CEQButtonControl* b = pcThumb(CXPRect{0, 0, 120, 40});
    m_acFilter[0].m_lGain = 600;
    m_acFilter[0].m_ucLockByte = 0x80;
    m_acFilter[1].m_ulType = 108; // a 24 dB high pass at 100 Hz
    m_acFilter[1].m_ulFrequency = 10000;
    m_acFilter[1].m_ucLockByte = 0x80;
    b->vAddCurve(&m_acFilter[0]);
    cRender(120, 40);
    EXPECT_NEAR(dPeak(b), 0.0, 1e-9);
    b->vAddCurve(&m_acFilter[1]);
    cRender(120, 40);
    EXPECT_LT(b->vecGetSum()[0], -40.0);

    // A change of another channel of the device leaves the curves alone; its own channel marks one.
    EXPECT_TRUE(b->cOnParamChanged(CParamValue(cRef(7, 3, 3, 1, 0))).bIsEmpty());
    EXPECT_EQ(b->pcGetCurve(0)->m_bDirty, 0);
    EXPECT_FALSE(b->bIsParamRef(CParamValue(cRef(7, 3, 3, 1, 0))));
    EXPECT_EQ(b->cOnParamChanged(CParamValue(cRef(7, 2, 3, 1, 1))), (CXPRect{0, 0, 120, 40}));
    EXPECT_EQ(b->pcGetCurve(1)->m_bDirty, 1);
    EXPECT_FALSE(b->bIsParamRef(CParamValue(cRef(7, 2, 3, 1, 2)))); // no third curve

    // A new width recomputes every curve at the new number of points.
    b->vSetRect(CXPRect{0, 0, 200, 40});
    EXPECT_EQ(b->pcGetCurve(0)->m_ulNumPoints, 200u);
    EXPECT_EQ(b->pcGetCurve(0)->m_bDirty, 1);
    cRender(200, 40);
    EXPECT_EQ(b->vecGetSum().size(), 200u);
    EXPECT_LT(b->vecGetSum()[0], -40.0);
}

TEST_F(EQGraphsTest, ThumbnailWithoutCurvesSaysNoEQ)
{
    pcThumb(CXPRect{0, 0, 120, 40});
    const QImage img = cRender(120, 40, Qt::black);
    int nWhite = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            nWhite += img.pixelColor(x, y).red() > 120;
    EXPECT_GT(nWhite, 10);
    // Centred: nothing near the ends.
    EXPECT_LT(img.pixelColor(5, 20).red(), 50);
    EXPECT_LT(img.pixelColor(114, 20).red(), 50);
}

TEST_F(EQGraphsTest, DEQHandlesSitAtTheSignedRange)
{
    CDEQControl* g = pcDEQ();
    EXPECT_DOUBLE_EQ(g->dPixelsPerDB(), 6.0);
    EXPECT_DOUBLE_EQ(g->dZeroLine(), 118.0);
    // 1 kHz: 345 / log10(2000) x 2 from the plot's left edge.
    EXPECT_EQ(cCentre(g->cGetBandHandleRect(0)), (CXPPoint{249, 190})); // cut 12 dB: below the line
    EXPECT_EQ(cCentre(g->cGetBandHandleRect(1)), (CXPPoint{311, 82}));  // boost 6 dB: above it
    EXPECT_EQ(g->cGetLayerRect(), (CXPRect{40, 10, 385, 226}));
}

TEST_F(EQGraphsTest, DEQDragSetsRangeByModeWithOneUndoStep)
{
    CDEQControl* g = pcDEQ();
    vecMouse(MOUSE_LEFT_DOWN, 249, 190);
    EXPECT_EQ(g->iGetSelectedBand(), 0);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, g);
    // The press tells the device the active channel and band.
    ASSERT_FALSE(vecSent().empty());
    EXPECT_TRUE(bIsSameParamRef(vecSent().back().m_cParamRef, cRef(7, -1, 0, 1001, 0, 0)));
    EXPECT_EQ(vecSent().back().ulValue, 0u);
    vForget();

    vecMouse(MOUSE_MOVE, 249, 80); // above 0 dB: a cutting band has no range there
    EXPECT_EQ(cValue(cRef(7, 0, 6, 1, 0)).lValue, 0);
    vecMouse(MOUSE_MOVE, 249, 154); // 6 dB below
    EXPECT_EQ(cValue(cRef(7, 0, 6, 1, 0)).lValue, 600);
    EXPECT_NEAR(cValue(cRef(7, 0, 6, 2, 0)).ulValue, 100000u, 100u);
    ASSERT_EQ(m_vecUndo.size(), 1u);
    ASSERT_EQ(m_vecUndo[0].vecValues.size(), 3u);
    EXPECT_EQ(m_vecUndo[0].vecValues[0].lValue, 1200);

    vecMouse(MOUSE_WHEEL, 249, 154, 10);
    EXPECT_EQ(cValue(cRef(7, 0, 6, 3, 0)).ulValue, 600u); // doubled
    vecMouse(MOUSE_WHEEL, 249, 154, 100);
    EXPECT_EQ(cValue(cRef(7, 0, 6, 3, 0)).ulValue, 12800u);
    vecMouse(MOUSE_WHEEL, 249, 154, -300);
    EXPECT_EQ(cValue(cRef(7, 0, 6, 3, 0)).ulValue, 40u);
    EXPECT_EQ(m_vecUndo.size(), 1u);

    // A release lets go even when the graph became uneditable meanwhile.
    m_pcDevice->m_setDisabled.insert(cRef(7, 0, 6, 0));
    vecMouse(MOUSE_LEFT_UP, 249, 154);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    m_pcDevice->m_setDisabled.clear();

    // A boosting band dragged below 0 dB has no range; above, the range follows.
    vForget();
    vecMouse(MOUSE_LEFT_DOWN, 311, 82);
    vecMouse(MOUSE_MOVE, 311, 130);
    EXPECT_EQ(cValue(cRef(7, 0, 6, 1, 1)).lValue, 0);
    vecMouse(MOUSE_MOVE, 311, 64);
    EXPECT_EQ(cValue(cRef(7, 0, 6, 1, 1)).lValue, 900);
    vecMouse(MOUSE_LEFT_UP, 311, 64);
}

TEST_F(EQGraphsTest, DEQPressOnEmptySpaceAnnouncesNoBand)
{
    CDEQControl* g = pcDEQ();
    vecMouse(MOUSE_LEFT_DOWN, 100, 30);
    EXPECT_EQ(g->iGetSelectedBand(), -1);
    ASSERT_EQ(vecSent().size(), 1u);
    EXPECT_EQ(vecSent()[0].ulValueType, PVT_INTEGER);
    EXPECT_EQ(vecSent()[0].ulValue, 0xFFFFFFFFu);
    vecMouse(MOUSE_LEFT_UP, 100, 30);
    // With band buttons, a button selects without a drag.
    CDEQControl* b = pcDEQ(CDEQControl::STYLE_BAND_BUTTONS);
    b->vSetRect(CXPRect{0, 0, 400, 256});
    const CXPRect r = b->cGetBandButtonRect(1);
    EXPECT_EQ(r.top, 256 - (256 - 196) / 3 - 10);
    g->vSetVisible(false);
    vecMouse(MOUSE_LEFT_DOWN, cCentre(r).x, cCentre(r).y);
    EXPECT_EQ(b->iGetSelectedBand(), 1);
    EXPECT_EQ(b->m_bDragging, 0);
}

TEST_F(EQGraphsTest, DEQBypassedBandIsFlatAndResizingRecomputes)
{
    CDEQControl* g = pcDEQ();
    // Bypass (method 11) on for both, as a fresh band has it and its lit button shows it.
    m_acBand[0].m_ucEnable = CDEQObj().m_ucEnable;
    m_acBand[1].m_ucEnable = 1;
    cRender(400, 256);
    for (double d : g->vecGetSum())
        EXPECT_NEAR(d, 0.0, 1e-9);
    EXPECT_FALSE(g->cGetBandHandleRect(0).bIsEmpty());

    m_acBand[0].m_ucEnable = 0;
    g->vSetRect(CXPRect{0, 0, 300, 256});
    EXPECT_EQ(g->nGetPlotWidth(), 245);
    EXPECT_EQ(g->pcGetCurve(0)->m_ulNumPoints, 245u);
    EXPECT_EQ(g->pcGetCurve(0)->m_bDirty, 1);
    cRender(300, 256);
    EXPECT_LT(*std::min_element(g->vecGetSum().begin(), g->vecGetSum().end()), -11.0);

    // Meter changes repaint the plot area only; band changes the whole graph.
    EXPECT_EQ(g->cOnParamChanged(CParamValue(cRef(7, 0, 9, 0, 1))), g->cGetLayerRect());
    EXPECT_EQ(g->cOnParamChanged(CParamValue(cRef(7, 0, 6, 2, 1))), (CXPRect{0, 0, 300, 256}));
    EXPECT_TRUE(g->cOnParamChanged(CParamValue(cRef(7, 1, 6, 2, 1))).bIsEmpty());
}

TEST_F(EQGraphsTest, DEQMomentaryAreaFollowsTheMeter)
{
    pcDEQ();
    vSetLevel(cRef(7, 0, 9, 0, 0), -600); // half the 12 dB range at work: -6 dB at 1 kHz
    const QImage img = cRender(400, 256, Qt::black);
    const QColor cIn = img.pixelColor(251, 130);
    EXPECT_GT(cIn.green(), 120);
    EXPECT_GT(cIn.green(), cIn.blue() + 60);
    EXPECT_LT(img.pixelColor(251, 105).green(), 100); // above 0 dB: nothing
    EXPECT_LT(img.pixelColor(251, 164).green(), 100); // below -6 dB: nothing
    vSaveToGallery("deq_graph_meter", img);
}
} // namespace
