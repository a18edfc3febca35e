#pragma once
// The pre-rendered background of the graph controls (compressor curve, dynamic EQ): frame, plot
// fill, grid and labels painted once per control size, at the screen's backing scale, into an
// off-screen surface, and then drawn as one image. The control keeps the surface and the image;
// these operations fill and draw them.

#include "foundation/XPRect.h"
#include "graphics/GraphicsTypes.h"
#include "graphics/XPColour.h"

#include <functional>
#include <memory>

class IGraphicsContext;
class IGraphicsImage;

class CGraphBackground
{
public:
    // Paints the background in control-relative coordinates multiplied by s.
    using PaintFn = std::function<void(IGraphicsContext& cContext, double s)>;

    // Drops the old surface and image and paints a new one of the control's size times the backing
    // scale. Both stay empty for an empty control or when no surface can be made. A graph of the
    // same size whose background draws the same (recorded first, which costs little) shares the
    // image another one painted: the surface then stays empty.
    static void vBuild(const CXPRect& rControl, std::unique_ptr<IGraphicsContext>& pBitmapContext,
                       std::shared_ptr<IGraphicsImage>& pBackgroundImage, const PaintFn& fnPaint);
    // Forgets the images the graphs share (each graph keeps the one it draws).
    static void vForgetShared();
    // Draws the image over the control rectangle; without one (no off-screen surface: no platform)
    // paints the same drawing straight into the context at scale 1.
    static void vDraw(IGraphicsContext& cContext, const CXPRect& rControl,
                      const IGraphicsImage* pBackgroundImage, const PaintFn& fnPaint);
    // The plot's fill: a gradient from black through the background colour (opaque) back to black,
    // between the two points, clipped to the plot.
    static void vFillPlot(IGraphicsContext& cContext, const CGfxRect& rPlot, const CXPColour& cBackground,
                          const CGfxPoint& cFrom, const CGfxPoint& cTo);
};
