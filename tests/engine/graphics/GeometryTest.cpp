// Corner arcs and transforms of the drawing interface.
#include "graphics/ArcGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double PI = 3.14159265358979323846;

void vExpectPoint(const CGfxPoint& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}
} // namespace

// The four corners of a rounded rectangle traced as the drawing helpers trace it: along the top
// to the right, down, back along the bottom and up. Every corner turns clockwise on screen.
TEST(CornerArcTest, RoundedRectangleCorners)
{
    const double l = 10, t = 20, r = 110, b = 70, k = 8;
    struct
    {
        CGfxPoint p0, p1, p2;
        CGfxPoint cStart, cEnd, cCentre;
        double dStart, dEnd;
    } const aCorners[] = {
        {{l + k, t}, {r, t}, {r, b}, {r - k, t}, {r, t + k}, {r - k, t + k}, -PI / 2, 0.0},
        {{r, t + k}, {r, b}, {l, b}, {r, b - k}, {r - k, b}, {r - k, b - k}, 0.0, PI / 2},
        {{r - k, b}, {l, b}, {l, t}, {l + k, b}, {l, b - k}, {l + k, b - k}, PI / 2, PI},
        {{l, b - k}, {l, t}, {r, t}, {l, t + k}, {l + k, t}, {l + k, t + k}, -PI, -PI / 2},
    };
    for (const auto& c : aCorners)
    {
        CCornerArc a;
        ASSERT_TRUE(bGetCornerArc(c.p0, c.p1, c.p2, k, a));
        vExpectPoint(a.cStart, c.cStart.x, c.cStart.y);
        vExpectPoint(a.cEnd, c.cEnd.x, c.cEnd.y);
        vExpectPoint(a.cCentre, c.cCentre.x, c.cCentre.y);
        EXPECT_TRUE(a.bClockwise);
        // atan2 gives +pi or -pi for the left direction; both are the same angle.
        EXPECT_NEAR(std::remainder(a.dStartAngle - c.dStart, 2 * PI), 0.0, 1e-9);
        EXPECT_NEAR(std::remainder(a.dEndAngle - c.dEnd, 2 * PI), 0.0, 1e-9);
        EXPECT_DOUBLE_EQ(a.dRadius, k);
    }
}

TEST(CornerArcTest, LeftTurnIsAnticlockwiseAndAcuteCornersReachFurther)
{
    CCornerArc a;
    // Right along y = 0, then up (negative y): a left turn on screen.
    ASSERT_TRUE(bGetCornerArc({0, 0}, {10, 0}, {10, -10}, 2, a));
    EXPECT_FALSE(a.bClockwise);
    vExpectPoint(a.cCentre, 8, -2);

    // A 60-degree corner: the tangent points lie r / tan(30 deg) from the corner.
    const CGfxPoint p2{10 + 10 * std::cos(2 * PI / 3), 10 * std::sin(2 * PI / 3)};
    ASSERT_TRUE(bGetCornerArc({0, 0}, {10, 0}, p2, 1, a));
    EXPECT_NEAR(10 - a.cStart.x, 1 / std::tan(PI / 6), 1e-9);
    EXPECT_NEAR(std::hypot(a.cCentre.x - 10, a.cCentre.y), 1 / std::sin(PI / 6), 1e-9);
}

TEST(CornerArcTest, DegenerateCornersHaveNoArc)
{
    CCornerArc a;
    EXPECT_FALSE(bGetCornerArc({0, 0}, {10, 0}, {20, 0}, 3, a));   // straight on
    EXPECT_FALSE(bGetCornerArc({0, 0}, {10, 0}, {0, 0}, 3, a));    // straight back
    EXPECT_FALSE(bGetCornerArc({10, 0}, {10, 0}, {10, 10}, 3, a)); // no first side
    EXPECT_FALSE(bGetCornerArc({0, 0}, {10, 0}, {10, 0}, 3, a));   // no second side
    EXPECT_FALSE(bGetCornerArc({0, 0}, {10, 0}, {10, 10}, 0, a));  // no radius
    EXPECT_FALSE(bGetCornerArc({0, 0}, {10, 0}, {10, 10}, std::nan(""), a));
}

TEST(TransformTest, OperationsApplyToUserSpaceInOrder)
{
    // Translate, then rotate a quarter turn clockwise on screen, then scale.
    const CGfxTransform t = CGfxTransform().cTranslated(100, 50).cRotated(PI / 2).cScaled(2, 3);
    vExpectPoint(t.cApply({0, 0}), 100, 50);
    vExpectPoint(t.cApply({1, 0}), 100, 52); // +x of user space points down the screen
    vExpectPoint(t.cApply({0, 1}), 97, 50);
    EXPECT_EQ(CGfxTransform().cTranslated(0, 0), CGfxTransform());
}

TEST(ArcBeziersTest, SweepDirectionAndRange)
{
    struct
    {
        double dStart, dEnd;
        bool bClockwise;
        double dSweep;
    } const aCases[] = {
        {0, PI / 2, true, PI / 2},      {0, PI / 2, false, -3 * PI / 2},
        {0, -PI / 2, true, 3 * PI / 2}, {0, 2 * PI, true, 2 * PI},
        {0, 3 * PI, true, PI},          {0, 4 * PI, true, 2 * PI},
        {0, -2 * PI, false, -2 * PI},   {1, 1, true, 0},
        {0, std::nan(""), true, 0},
    };
    for (const auto& c : aCases)
        EXPECT_NEAR(dArcSweep(c.dStart, c.dEnd, c.bClockwise), c.dSweep, 1e-12)
            << c.dStart << " " << c.dEnd << " " << c.bClockwise;
}

TEST(ArcBeziersTest, SegmentsStayOnTheCircle)
{
    // The knob's track: from -240 to 60 degrees, clockwise through the top (angle 0 on the right).
    const double dStart = -240 * PI / 180, dEnd = 60 * PI / 180;
    std::vector<CGfxPoint> vecEnds;
    double dWorst = 0;
    vArcToBeziers(50, 40, 20, dStart, dEnd, true,
                  [&](const CGfxPoint& c1, const CGfxPoint& c2, const CGfxPoint& p)
                  {
                      const CGfxPoint p0 =
                          vecEnds.empty() ? CGfxPoint{50 + 20 * std::cos(dStart), 40 + 20 * std::sin(dStart)}
                                          : vecEnds.back();
                      // The curve's midpoint lies on the circle to within the approximation's error.
                      const double mx = (p0.x + 3 * c1.x + 3 * c2.x + p.x) / 8,
                                   my = (p0.y + 3 * c1.y + 3 * c2.y + p.y) / 8;
                      dWorst = std::max(dWorst, std::fabs(std::hypot(mx - 50, my - 40) - 20));
                      vecEnds.push_back(p);
                  });
    ASSERT_EQ(vecEnds.size(), 4u); // 300 degrees in quarter turns at most
    EXPECT_LT(dWorst, 0.01);
    vExpectPoint(vecEnds.back(), 50 + 20 * std::cos(dEnd), 40 + 20 * std::sin(dEnd));
    // Clockwise through the top: the segment ends pass above the centre (smaller y).
    EXPECT_LT(std::min({vecEnds[0].y, vecEnds[1].y, vecEnds[2].y}), 40 - 15);
}
