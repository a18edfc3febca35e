// The compressor transfer graph: curve points worked out from the compressor and dynamic-EQ laws,
// the level area and the 10 dB grid where they land on the rendered image, updates, and the
// background built once per size.

#include "ControlTestSupport.h"

#include "ui/toolkit/CompGraphControl.h"

namespace
{
class CompGraphControlTest : public ControlTest
{
protected:
    // The K37 layout: compact, 22 dB down to -30 dB (52 steps) on 104 pixels, 2 pixels per dB.
    CCompGraphControl* pcGraph(const ParamRef& r)
    {
        return pcAdd(new CCompGraphControl(m_pcPanel.get(), CXPRect{0, 0, 104, 104}, r,
                                           CCompGraphControl::STYLE_COMPACT, 2200, -3000, 0xFFCCCCCC,
                                           0xFF0000FF));
    }
    void vCompressor(int32_t lThreshold, uint32_t ulRatio, int32_t lKnee)
    {
        vSetLevel(cRef(7, 0, 5, 0), lThreshold);
        vSetValue(cRef(7, 0, 5, 1), PVT_PLAIN, ulRatio);
        vSetLevel(cRef(7, 0, 5, 4), lKnee);
    }
    void vBand(int32_t lThreshold, uint32_t ulRatio, int32_t lRange, uint32_t ulMode)
    {
        vSetLevel(cRef(7, 0, 6, 5, 1), lThreshold);
        vSetValue(cRef(7, 0, 6, 6, 1), PVT_PLAIN, ulRatio);
        vSetLevel(cRef(7, 0, 6, 1, 1), lRange);
        vSetValue(cRef(7, 0, 6, 10, 1), PVT_INTEGER, ulMode);
    }
    static double dOut(CCompGraphControl* g, double x)
    {
        double y = -999.0;
        EXPECT_TRUE(g->bTransfer(x, y));
        return y;
    }
};

TEST_F(CompGraphControlTest, CompressorLawWithAndWithoutKnee)
{
    CCompGraphControl* g = pcGraph(cRef(7, 0, 5, 0));
    struct
    {
        int32_t lKnee;
        uint32_t ulRatio;
        double x, y;
    } const cases[] = {
        {0, 1, -10.0, -10.0},                         // 1:1 is the diagonal
        {0, 4, -20.0, -20.0},                         // sharp bend exactly at the threshold
        {0, 4, -10.0, -17.5},                         // -20 + 10 / 4
        {600, 4, -26.0, -26.0},                       // the knee starts 6 dB below the threshold
        {600, 4, -20.0, -21.125},                     // -20 - 6^2 x 0.75 / 24
        {600, 4, -14.0, -18.5},                       // and joins the 4:1 line 6 dB above it
        {600, 4, 0.0, -15.0},     {0, 0, -5.0, -5.0}, // a ratio of 0 is taken as 1:1, not a division by zero
    };
    for (const auto& c : cases)
    {
        vCompressor(-2000, c.ulRatio, c.lKnee);
        EXPECT_NEAR(dOut(g, c.x), c.y, 1e-4) << "knee " << c.lKnee << " ratio " << c.ulRatio << " x " << c.x;
    }

    // Points: input -20 dB is step 10, at 2 px per dB with the half-pixel offset.
    vCompressor(-2000, 4, 600);
    g->vCalculateCurve();
    ASSERT_EQ(g->vecGetCurvePoints().size(), 53u);
    EXPECT_NEAR(g->vecGetCurvePoints()[10].x, 20.5, 1e-9);
    EXPECT_NEAR(g->vecGetCurvePoints()[10].y, 104.5 - (-21.125 + 30.0) * 2.0, 1e-4);
}

TEST_F(CompGraphControlTest, DynamicEQBandModes)
{
    CCompGraphControl* g = pcGraph(cRef(7, 0, 6, 0, 1));
    struct
    {
        uint32_t ulMode;
        double x, y;
    } const cases[] = {
        {2, -25.0, -25.0}, // below the threshold: untouched
        {2, -18.0, -19.5}, // -20 + 2 / 4
        {2, -10.0, -16.0}, // -17.5 would cut 7.5 dB: held at the 6 dB range
        {2, 10.0, 4.0},    // parallel to the diagonal, 6 dB below
        {1, -19.0, -16.0}, // expands upwards: -20 + 1 x 4, within +6
        {1, -10.0, -4.0},  // 20 dB up is held at +6
        {4, -24.0, -21.0}, // upward compression below: -20 - 4 / 4, +3
        {4, -40.0, -34.0}, // held at +6
        {8, -21.0, -24.0}, // downward expansion below: -20 - 1 x 4
        {8, -30.0, -36.0}, // held at -6
        {3, -10.0, 0.0},   // an unknown mode gives 0 dB everywhere
    };
    for (const auto& c : cases)
    {
        vBand(-2000, 4, 600, c.ulMode);
        EXPECT_NEAR(dOut(g, c.x), c.y, 1e-9) << "mode " << c.ulMode << " x " << c.x;
    }
    // Mode 0 draws no curve: every point on the bottom-left corner.
    vBand(-2000, 4, 600, 0);
    g->vCalculateCurve();
    for (const CGfxPoint& p : g->vecGetCurvePoints())
        EXPECT_EQ(p, (CGfxPoint{0.0, 104.0}));
    // Another object computes nothing.
    CCompGraphControl* other = pcGraph(cRef(7, 0, 4, 0));
    other->vCalculateCurve();
    EXPECT_TRUE(other->vecGetCurvePoints().empty());
}

TEST_F(CompGraphControlTest, UpdatesFollowTheObjectAndTheLevel)
{
    CCompGraphControl* g = pcGraph(cRef(7, 0, 5, 0));
    vCompressor(-2000, 4, 0);
    g->vCalculateCurve();
    const double yBefore = g->vecGetCurvePoints()[52].y;
    vSetValue(cRef(7, 0, 5, 1), PVT_PLAIN, 1);
    EXPECT_EQ(g->cOnParamChanged(CParamValue(cRef(7, 0, 5, 1))), (CXPRect{0, 0, 104, 104}));
    EXPECT_LT(g->vecGetCurvePoints()[52].y, yBefore); // 1:1 now: the top end rises
    EXPECT_TRUE(g->bIsParamRef(CParamValue(cRef(7, 0, 10, 0))));
    EXPECT_EQ(g->cOnParamChanged(CParamValue(cRef(7, 0, 10, 0))), (CXPRect{0, 0, 104, 104}));
    EXPECT_FALSE(g->bIsParamRef(CParamValue(cRef(7, 1, 5, 0))));
    EXPECT_TRUE(g->cOnParamChanged(CParamValue(cRef(7, 1, 5, 0))).bIsEmpty());
    // Display only: the mouse changes nothing.
    vecMouse(MOUSE_LEFT_DOWN, 50, 50);
    vecMouse(MOUSE_LEFT_UP, 50, 50);
    EXPECT_TRUE(vecSent().empty());
}

TEST_F(CompGraphControlTest, LevelAreaGridAndCurveOnTheImage)
{
    CCompGraphControl* g = pcGraph(cRef(7, 0, 5, 0));
    vCompressor(-2000, 1, 0);            // the diagonal: row 104.5 - 2 i at column 2 i
    vSetLevel(cRef(7, 0, 10, 0), -1000); // 10 dB below the top: fills up to step 42 (row 22.5)
    const QImage img = cRender(104, 104, Qt::white);
    // The grid at -30, -20, ... 20 dB: 2 px per dB from the left edge; -10 dB at column 40.
    EXPECT_TRUE(bColourNear(img, 40, 3, QColor(128, 128, 128), 8));
    EXPECT_LT(img.pixelColor(50, 3).red(), 40);
    // The curve in 0xCCCCCC, 2 px wide, on the diagonal.
    EXPECT_GT(img.pixelColor(60, 44).red(), 150);
    // The level area is green at the bottom under the curve.
    const QColor cFill = img.pixelColor(30, 101);
    EXPECT_GT(cFill.green(), 150);
    EXPECT_GT(cFill.green(), cFill.red() + 80);
    // It stops at the level's height: above row 22.5 at the right end nothing is filled.
    EXPECT_LT(img.pixelColor(96, 15).red(), 60);
    // A level of +3 dB fills to the right end of the curve; N dB below the top fills nothing.
    vSetLevel(cRef(7, 0, 10, 0), 300);
    EXPECT_GT(cRender(104, 104, Qt::white).pixelColor(96, 15).red(), 150);
    vSetLevel(cRef(7, 0, 10, 0), -5200);
    EXPECT_LT(cRender(104, 104, Qt::white).pixelColor(30, 101).green(), 60);
    EXPECT_EQ(g->nGetBackgroundBuilds(), 1);
}

TEST_F(CompGraphControlTest, BackgroundIsBuiltOncePerSize)
{
    CCompGraphControl* g = pcGraph(cRef(7, 0, 5, 0));
    vCompressor(-2000, 4, 0);
    cRender(200, 200);
    cRender(200, 200);
    EXPECT_EQ(g->nGetBackgroundBuilds(), 1);
    g->vSetRect(CXPRect{0, 0, 156, 156});
    cRender(200, 200);
    EXPECT_EQ(g->nGetBackgroundBuilds(), 2);
    // The curve follows the new size: 3 px per dB.
    EXPECT_NEAR(g->vecGetCurvePoints()[52].x, 156.5, 1e-4);
}

TEST_F(CompGraphControlTest, TheChangedFlagRendersTheBackgroundOnceMore)
{
    CCompGraphControl* g = pcGraph(cRef(7, 0, 5, 0));
    vCompressor(-2000, 4, 0);
    cRender(200, 200);
    EXPECT_FALSE(g->bIsChanged());
    // Raised by hand or by a rectangle set again, even the same one: one more render, then none.
    g->vSetChanged();
    cRender(200, 200);
    cRender(200, 200);
    EXPECT_EQ(g->nGetBackgroundBuilds(), 2);
    g->vSetRect(g->m_cRect);
    EXPECT_TRUE(g->bIsChanged());
    cRender(200, 200);
    EXPECT_EQ(g->nGetBackgroundBuilds(), 3);
    EXPECT_FALSE(g->bIsChanged());
}

TEST_F(CompGraphControlTest, FramedStyleLeavesRoomForLabels)
{
    CCompGraphControl* g = pcAdd(new CCompGraphControl(
        m_pcPanel.get(), CXPRect{0, 0, 300, 300}, cRef(7, 0, 5, 0), 0, 0, -6000, 0xFFFFFFFF, 0xFF406040));
    EXPECT_EQ(g->m_cGraphRect, (CXPRect{40, 20, 280, 260}));
    vCompressor(-2000, 4, 0);
    const QImage img = cRender(300, 300, Qt::white);
    // The dark rounded frame outside the plot, the grey rim, the plot's white frame.
    EXPECT_TRUE(bColourNear(img, 20, 150, QColor(26, 26, 26), 6));
    EXPECT_TRUE(bColourNear(img, 40, 150, QColor(255, 255, 255), 10));
}
} // namespace
