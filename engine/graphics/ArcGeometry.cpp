/*
 * Computes the arc that rounds a corner, composes affine transforms and turns arcs into Bezier
 * curves. A corner arc's centre, angles and direction come in the form vArcToBeziers takes, which
 * gets its signed sweep from dArcSweep and splits it into equal steps.
 */
#include "graphics/ArcGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

bool bGetCornerArc(const CGfxPoint& p0, const CGfxPoint& p1, const CGfxPoint& p2, double dRadius,
                   CCornerArc& cArc)
{
    const double dx1 = p0.x - p1.x, dy1 = p0.y - p1.y;
    const double dx2 = p2.x - p1.x, dy2 = p2.y - p1.y;
    const double dLen1 = std::hypot(dx1, dy1), dLen2 = std::hypot(dx2, dy2);
    if (!(dRadius > 0.0) || dLen1 < 1e-12 || dLen2 < 1e-12)
        return false;
    const double ux1 = dx1 / dLen1, uy1 = dy1 / dLen1; // from the corner back towards p0
    const double ux2 = dx2 / dLen2, uy2 = dy2 / dLen2; // from the corner on towards p2
    const double dCos = std::clamp(ux1 * ux2 + uy1 * uy2, -1.0, 1.0);
    const double dAngle = std::acos(dCos); // between the two sides at the corner
    // At angle 0 the tangent and sine below would be zero; at pi the two unit vectors cancel and
    // dBisector would be zero.
    if (dAngle < 1e-9 || std::numbers::pi - dAngle < 1e-9)
        return false;

    // The radius, the tangent length and the line from corner to centre form a right triangle: for
    // a right-angled corner and radius 10, dTangent is 10 and dCentre about 14.14.
    const double dTangent = dRadius / std::tan(dAngle / 2.0);
    const double dCentre = dRadius / std::sin(dAngle / 2.0);
    double bx = ux1 + ux2, by = uy1 + uy2;
    const double dBisector = std::hypot(bx, by);
    bx /= dBisector;
    by /= dBisector;

    cArc.cStart = {p1.x + ux1 * dTangent, p1.y + uy1 * dTangent};
    cArc.cEnd = {p1.x + ux2 * dTangent, p1.y + uy2 * dTangent};
    cArc.cCentre = {p1.x + bx * dCentre, p1.y + by * dCentre};
    cArc.dRadius = dRadius;
    cArc.dStartAngle = std::atan2(cArc.cStart.y - cArc.cCentre.y, cArc.cStart.x - cArc.cCentre.x);
    cArc.dEndAngle = std::atan2(cArc.cEnd.y - cArc.cCentre.y, cArc.cEnd.x - cArc.cCentre.x);
    // With y growing downwards, a right turn (positive cross product) runs clockwise on screen.
    const double dCross = (p1.x - p0.x) * (p2.y - p1.y) - (p1.y - p0.y) * (p2.x - p1.x);
    cArc.bClockwise = dCross > 0.0;
    return true;
}

CGfxTransform CGfxTransform::cTranslated(double dx, double dy) const
{
    CGfxTransform t = *this;
    // The offset is in user space, so it passes through the linear part first: under a scale of 2,
    // moving by 5 adds 10 to tx.
    t.tx = a * dx + c * dy + tx;
    t.ty = b * dx + d * dy + ty;
    return t;
}

CGfxTransform CGfxTransform::cRotated(double dRadians) const
{
    const double s = std::sin(dRadians), k = std::cos(dRadians);
    CGfxTransform t = *this;
    t.a = a * k + c * s;
    t.b = b * k + d * s;
    t.c = -a * s + c * k;
    t.d = -b * s + d * k;
    return t;
}

CGfxTransform CGfxTransform::cScaled(double sx, double sy) const
{
    CGfxTransform t = *this;
    t.a = a * sx;
    t.b = b * sx;
    t.c = c * sy;
    t.d = d * sy;
    return t;
}

double dArcSweep(double dStart, double dEnd, bool bClockwise)
{
    constexpr double TURN = 2.0 * std::numbers::pi;
    double d = dEnd - dStart;
    if (!std::isfinite(d) || d == 0.0)
        return 0.0;
    if (bClockwise)
    {
        // Brings the sweep into one positive turn: from 3 pi / 2 to 0, d is -3 pi / 2 and becomes
        // pi / 2.
        if (d < 0.0 || d > TURN)
            d = std::fmod(d, TURN) + (d < 0.0 ? TURN : 0.0);
        // A zero remainder means whole turns, such as 4 pi, and gives a full circle; equal angles
        // have already returned.
        return d == 0.0 ? TURN : d;
    }
    if (d > 0.0 || d < -TURN)
        d = std::fmod(d, TURN) - (d > 0.0 ? TURN : 0.0);
    return d == 0.0 ? -TURN : d;
}

void vArcToBeziers(double cx, double cy, double dRadius, double dStart, double dEnd, bool bClockwise,
                   const std::function<void(const CGfxPoint&, const CGfxPoint&, const CGfxPoint&)>& fnSegment)
{
    const double dSweep = dArcSweep(dStart, dEnd, bClockwise);
    if (dSweep == 0.0 || !std::isfinite(dRadius))
        return;
    // Subtracting 1e-9 keeps rounding from adding a segment when the sweep is a hair over a whole
    // number of quarter turns.
    const int nSegments =
        std::max(1, static_cast<int>(std::ceil(std::fabs(dSweep) / (std::numbers::pi / 2.0) - 1e-9)));
    const double dStep = dSweep / nSegments;
    // Control point distance as a fraction of the radius, about 0.5523 for a quarter turn. It
    // takes the sign of dStep, which turns the control points round for an anticlockwise arc.
    const double k = 4.0 / 3.0 * std::tan(dStep / 4.0);
    double a0 = dStart;
    for (int i = 0; i < nSegments; ++i)
    {
        // The last end comes from the whole sweep, so rounding in the added steps cannot shift the
        // arc's end.
        const double a1 = (i == nSegments - 1) ? dStart + dSweep : a0 + dStep;
        const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        const CGfxPoint p0{cx + dRadius * c0, cy + dRadius * s0};
        const CGfxPoint p3{cx + dRadius * c1, cy + dRadius * s1};
        fnSegment({p0.x - k * dRadius * s0, p0.y + k * dRadius * c0},
                  {p3.x + k * dRadius * s1, p3.y - k * dRadius * c1}, p3);
        a0 = a1;
    }
}
