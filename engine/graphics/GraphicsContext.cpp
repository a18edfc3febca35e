/*
 * Builds the rectangle and line helpers, and the default bodies of the two overridable bulk fills,
 * purely from the virtual path operations, so a context that overrides neither still draws them.
 */
#include "graphics/GraphicsContext.h"

void IGraphicsContext::vFillRect(const CGfxRect& r)
{
    vBeginPath();
    vAddRect(r);
    vFillPath(EFillRule::NonZero);
}

void IGraphicsContext::vFillRects(const std::vector<CGfxRect>& vecRects)
{
    vBeginPath();
    for (const CGfxRect& r : vecRects)
        vAddRect(r);
    vFillPath(EFillRule::NonZero);
}

// Both arguments go unused here: the path already built is filled as it stands.
void IGraphicsContext::vFillRoundedRectPath(const CGfxRect&, double)
{
    vFillPath(EFillRule::NonZero);
}

void IGraphicsContext::vStrokeRect(const CGfxRect& r)
{
    vBeginPath();
    vAddRect(r);
    vStrokePath();
}

void IGraphicsContext::vClipToRect(const CGfxRect& r)
{
    vBeginPath();
    vAddRect(r);
    vClip(EFillRule::NonZero);
}

void IGraphicsContext::vStrokeLine(double x1, double y1, double x2, double y2)
{
    vBeginPath();
    vMoveTo(x1, y1);
    vAddLineTo(x2, y2);
    vStrokePath();
}
