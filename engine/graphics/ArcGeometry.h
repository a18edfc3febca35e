#pragma once
// Geometry shared by the contexts: the arc that rounds a corner between two lines, and the
// affine transform of user space.

#include "graphics/GraphicsTypes.h"

#include <functional>

// The arc of a given radius tangent to the line from p0 to the corner p1 and to the line from
// p1 to p2 (angles as in the drawing interface: radians, growing clockwise on screen).
struct CCornerArc
{
    CGfxPoint cStart; // tangent point on p0-p1
    CGfxPoint cEnd;   // tangent point on p1-p2
    CGfxPoint cCentre;
    double dRadius = 0.0;
    double dStartAngle = 0.0;
    double dEndAngle = 0.0;
    bool bClockwise = false;
};

// False when there is no such arc (zero radius, a zero-length side, or the three points on one
// line); the corner is then drawn as a line to p1.
bool bGetCornerArc(const CGfxPoint& p0, const CGfxPoint& p1, const CGfxPoint& p2, double dRadius,
                   CCornerArc& cArc);

// The arc of dRadius round (cx, cy) from dStart to dEnd (clockwise on screen: the angle grows) as
// cubic Bezier segments of at most a quarter turn each. fnSegment gets each segment's two control
// points and end point; the first segment starts at the arc's start point. A clockwise sweep is
// taken in (0, 2 pi], whole turns beyond one dropped; equal angles give no segment.
void vArcToBeziers(
    double cx, double cy, double dRadius, double dStart, double dEnd, bool bClockwise,
    const std::function<void(const CGfxPoint&, const CGfxPoint&, const CGfxPoint&)>& fnSegment);
// The sweep vArcToBeziers uses: positive clockwise, negative anticlockwise, at most one turn.
double dArcSweep(double dStart, double dEnd, bool bClockwise);

// Affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct CGfxTransform
{
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    CGfxPoint cApply(const CGfxPoint& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This transform preceded by a translation, rotation or scale of user space.
    CGfxTransform cTranslated(double dx, double dy) const;
    CGfxTransform cRotated(double dRadians) const;
    CGfxTransform cScaled(double sx, double sy) const;
    bool operator==(const CGfxTransform&) const = default;
};
