#pragma once
// What a hosting view (CPanelHostView) needs of the panel it shows. The interface toolkit's panel
// base implements it; the view knows nothing else of panels and controls.
//
// Coordinates are the panel's: origin at the top left of the view, y growing downwards. Dirty lists
// collect the rectangles to redraw; the view removes repeated and empty ones and redraws the rest.

#include "foundation/XPPoint.h"
#include "foundation/XPRect.h"
#include "foundation/XPString.h"

#include <cstdint>
#include <vector>

class CPanelHostView;
class IGraphicsContext;

class IHostedPanel
{
public:
    // Paints rDirty: the panel's background and drawing, then its controls.
    virtual void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) = 0;
    // Paints a meter layer: rDirty is the layer's rectangle, in view coordinates.
    virtual void vPaintMeters(IGraphicsContext& cContext, const CXPRect& rDirty) = 0;
    // The view's bounds, after it took the panel and whenever it is resized.
    virtual void vResize(const CXPRect& cBounds) = 0;
    // Mouse event codes 1-7 (left press, left release, right press, right release, move, wheel,
    // double click); nWheel is the vertical wheel delta for code 6.
    virtual void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                          std::vector<CXPRect>& vecDirty, int32_t nWheel) = 0;
    // Key codes 9 Tab, 13 Return, 16 Shift, 27 Escape, 37-40 arrows; other codes pass unchanged.
    virtual void vOnKey(int32_t nKey, int32_t nSecond, std::vector<CXPRect>& vecDirty) = 0;
    // The pointer left the view: the rectangle to redraw.
    virtual CXPRect cOnMouseExit() = 0;
    // The left button's press ended without its release reaching the panel (a window opened over
    // the view, or the release went elsewhere): whatever the press started (a drag, a capture) ends
    // as cancelled, and no later event continues it.
    virtual void vCancelMouse(std::vector<CXPRect>& vecDirty) = 0;
    // After a left press: true when the press starts a window drag.
    virtual bool bIsDragArea(const CXPPoint& cPoint) = 0;
    // A colour chosen in the colour dialog, 0xAARRGGBB.
    virtual void vSetColour(uint32_t ulColour) = 0;
    virtual CXPString strGetTitle() = 0;

    // The view takes the panel (pView) or lets it go (null).
    virtual void vAttachHostView(CPanelHostView* pView) = 0;
    // The rectangles of the panel's meter layers (as a rule one per visible meter control), and
    // whether those layers cover what is under them (false: overlays drawn over the panel).
    virtual void vGetMeterLayerRects(std::vector<CXPRect>& vecRects) = 0;
    virtual bool bMeterLayersOpaque() { return true; }
    // Multi-updates: while deferring, parameter redraws are held back in the panel; at the end the
    // view takes them (the list is emptied) and redraws them once.
    virtual void vSetDeferRedraw(bool bDefer) = 0;
    virtual void vTakePendingRects(std::vector<CXPRect>& vecRects) = 0;
    // The smallest and first size of the panel's own window, and whether it is shown in one.
    virtual CXPPoint cGetMinSize() = 0;
    virtual void vSetOwnWindow(bool bOwnWindow) = 0;

protected:
    ~IHostedPanel() = default;
};
