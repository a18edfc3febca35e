/*
 * Paints one level bar from top to bottom: over box, level area, signal box. The level is first
 * turned into a count of unlit pixels, which splits the area into a dark part and a gradient part.
 * The caller's graphics state is saved and restored around it all.
 */
#include "devices/common/DeviceMeterBar.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"

#include <algorithm>

namespace
{

const CGfxColour METER_BAR_DARK{0.2, 0.2, 0.2, 1.0};

void vFillMeterBarPart(IGraphicsContext& c, const CXPRect& r, const CGfxColour& col)
{
    c.vSetFillColour(col);
    c.vFillRect(cGfxRect(r));
}

} // namespace

CXPRect vDrawDeviceMeterBar(IGraphicsContext* pContext, const CXPRect& rcBar, const SDeviceMeterBar& cBar)
{
    if (!pContext)
        return rcBar;
    IGraphicsContext& c = *pContext;
    const int32_t u = std::max<int32_t>(cBar.lUnit, 0);
    const int32_t x = rcBar.left, y0 = rcBar.top, y1 = rcBar.bottom;
    c.vSaveGState();
    // Over box.
    vFillMeterBarPart(c, {x, y0, x + u, y0 + u / 2},
                      (cBar.bOver || cBar.bMuted || cBar.bFireAlarm) ? CGfxColour{1, 0, 0, 1}
                                                                     : METER_BAR_DARK);
    // Level area: unlit from the top, the gradient under it.
    const int32_t lAreaTop = y0 + u, lAreaBottom = y1 - u;
    // A bar shorter than two units has no level area: A and D are then both 0 and neither part is
    // painted.
    const int32_t A = std::max(0, lAreaBottom - lAreaTop);
    int32_t D = 0;
    // With fTop 0, fBottom -60, a level of -15 and A 200, D is 50 and the lower 150 pixels are
    // lit. An over leaves D at 0, the area fully lit, and so does a scale of no extent, which
    // would divide by zero. The clamp holds levels outside the scale.
    if (!cBar.bOver && cBar.fTop != cBar.fBottom)
        D = std::clamp(static_cast<int32_t>((cBar.fTop - cBar.fLevel) / (cBar.fTop - cBar.fBottom) * A), 0,
                       A);
    // Comes after the over case so that the alarm wins when both are set.
    if (cBar.bFireAlarm)
        D = A;
    if (D > 0)
        vFillMeterBarPart(c, {x, lAreaTop, x + u, lAreaTop + D}, METER_BAR_DARK);
    if (D < A)
    {
        c.vSaveGState();
        c.vBeginPath();
        c.vAddRect({double(x), double(lAreaTop + D), double(u), double(A - D)});
        c.vClip(EFillRule::NonZero);
        // The gradient spans the whole bar, not the lit part, so a colour keeps its height as the
        // level moves; the clip uncovers it up to the level.
        c.vDrawLinearGradient({{0.0, {0.9, 0, 0, 1}}, {0.5, {0.9, 0.9, 0, 1}}, {1.0, {0, 0.9, 0, 1}}},
                              CGfxPoint{double(x), double(y0)}, CGfxPoint{double(x), double(y1)}, 0);
        c.vRestoreGState();
    }
    // Signal box.
    const CGfxColour cSignal = cBar.bFireAlarm                   ? CGfxColour{1, 1, 0, 1}
                               : cBar.fLevel > cBar.fTop - 60.0f ? CGfxColour{0, 0.9, 0, 1}
                                                                 : METER_BAR_DARK;
    vFillMeterBarPart(c, {x, y1 - u / 2, x + u, y1}, cSignal);
    c.vRestoreGState();
    return rcBar;
}
