#pragma once
// The 2D drawing surface every control, panel and self-drawing engine object paints into.
//
// User space has its origin at the top left and y growing downwards (the panels' own pixel
// coordinates); text and pictures are drawn upright in it. Angles are in radians, 0 pointing
// along +x and growing clockwise on screen (towards +y).
//
// As in the classic path-based model: a path is built with the path operations and consumed by
// the next fill, stroke or clip; the path is not part of the graphics state, everything else
// (colours, line style, alpha, compositing, transform and clip) is, and vSaveGState /
// vRestoreGState push and pop it. Path coordinates are taken through the transform in force
// when they are added.

#include "graphics/GraphicsImage.h"
#include "graphics/GraphicsTypes.h"

#include <memory>
#include <string>
#include <vector>

class IGraphicsContext
{
public:
    virtual ~IGraphicsContext() = default;

    // Graphics state.
    virtual void vSaveGState() = 0;
    virtual void vRestoreGState() = 0;
    virtual void vTranslate(double dx, double dy) = 0;
    virtual void vRotate(double dRadians) = 0;
    virtual void vScale(double sx, double sy) = 0;
    virtual void vSetFillColour(const CGfxColour& c) = 0; // also the colour of text
    virtual void vSetStrokeColour(const CGfxColour& c) = 0;
    virtual void vSetLineWidth(double dWidth) = 0;
    virtual void vSetLineCap(ELineCap eCap) = 0;
    virtual void vSetLineJoin(ELineJoin eJoin) = 0;
    // Alternating on and off lengths; an empty list draws solid lines.
    virtual void vSetLineDash(const std::vector<double>& vecLengths, double dPhase) = 0;
    virtual void vSetAlpha(double dAlpha) = 0; // applied to everything drawn afterwards
    virtual void vSetCompositeMode(ECompositeMode eMode) = 0;
    virtual void vSetShouldAntialias(bool bAntialias) = 0;

    // Path construction.
    virtual void vBeginPath() = 0;
    virtual void vMoveTo(double x, double y) = 0;
    virtual void vAddLineTo(double x, double y) = 0;
    virtual void vAddCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) = 0;
    virtual void vAddQuadCurveTo(double cx, double cy, double x, double y) = 0;
    // Circular arc round (cx, cy) from dStart to dEnd; clockwise on screen when bClockwise (the
    // angle grows), anticlockwise otherwise. A line joins the current point to the arc's start.
    virtual void vAddArc(double cx, double cy, double dRadius, double dStart, double dEnd,
                         bool bClockwise) = 0;
    // Arc of dRadius tangent to the line from the current point to (x1, y1) and to the line from
    // (x1, y1) to (x2, y2), preceded by a straight line to its first tangent point: the rounded
    // corner at (x1, y1). Degenerate corners add a line to (x1, y1).
    virtual void vAddArcToPoint(double x1, double y1, double x2, double y2, double dRadius) = 0;
    virtual void vAddRect(const CGfxRect& r) = 0;
    virtual void vAddEllipseInRect(const CGfxRect& r) = 0;
    virtual void vClosePath() = 0;

    // Painting with the current path; each consumes the path.
    virtual void vFillPath(EFillRule eRule) = 0;
    virtual void vStrokePath() = 0;
    // Intersects the clip with the path.
    virtual void vClip(EFillRule eRule) = 0;

    // Gradients fill the whole clip area (the path is left alone), limited to the band between
    // the ends unless the options extend them.
    virtual void vDrawLinearGradient(const std::vector<CGradientStop>& vecStops, const CGfxPoint& cStart,
                                     const CGfxPoint& cEnd, uint32_t ulOptions) = 0;
    virtual void vDrawRadialGradient(const std::vector<CGradientStop>& vecStops,
                                     const CGfxPoint& cStartCentre, double dStartRadius,
                                     const CGfxPoint& cEndCentre, double dEndRadius, uint32_t ulOptions) = 0;

    // One line of UTF-8 text in the fill colour, its baseline starting at (x, yBaseline).
    virtual void vShowText(const CFontSpec& cFont, const std::string& strText, double x,
                           double yBaseline) = 0;

    // The whole picture scaled into r, at the current alpha and composite mode.
    virtual void vDrawImage(const IGraphicsImage& cImage, const CGfxRect& r) = 0;

    // Makes the pixels of r fully transparent (bitmap contexts; a window repaints over them).
    virtual void vClearRect(const CGfxRect& r) = 0;

    // For a bitmap context: a picture of its current pixels. Null for any other context.
    virtual std::unique_ptr<IGraphicsImage> pcCreateImage() { return nullptr; }
    // The same for a bitmap context that is done with: the picture takes its pixels over instead of
    // copying them (a panel-sized copy is dear), and the context draws nothing afterwards.
    virtual std::unique_ptr<IGraphicsImage> pcFinishImage() { return pcCreateImage(); }

    // Fills many separate rectangles in the fill colour, as one path of them would be filled
    // (they must not overlap). A context may do it without building the path: a dot grid holds
    // tens of thousands. Replaces the current path.
    virtual void vFillRects(const std::vector<CGfxRect>& vecRects);

    // Fills the current path, which the caller built as the rounded rectangle r with corners of
    // dRadius (vAddRoundedRectPath's path), as vFillPath fills it. A context may fill the rows between
    // the corners without building their spans: the tall frames of channel strips are such fills.
    // Consumes the path.
    virtual void vFillRoundedRectPath(const CGfxRect& r, double dRadius);

    // Conveniences built on the path operations above (they replace the current path).
    void vFillRect(const CGfxRect& r);
    void vStrokeRect(const CGfxRect& r);
    void vClipToRect(const CGfxRect& r);
    void vStrokeLine(double x1, double y1, double x2, double y2);
};
