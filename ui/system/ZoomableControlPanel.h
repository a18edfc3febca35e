#pragma once
// The scrolling canvas the system view is built on: content in world units shown at an adjustable
// zoom (thousandths, 1000 = 1:1), a dot grid every 10 world units, wheel zoom about the mouse point,
// panning by a press on a scroll-bar strip, and zoom to fit. The scroll origin is the top-left of
// the visible area in zoomed pixels and mirrors the base's scroll positions after every mouse event.
//
//   view = trunc(world x zoom / 1000) - origin        world = trunc((origin + view) / (zoom / 1000))
//
// Main thread only.

#include "graphics/GraphicsContext.h"
#include "ui/toolkit/ScrollableBaseControlPanel.h"

#include <vector>

class CZoomableControlPanel : public CScrollableBaseControlPanel
{
public:
    // Zoom limits: the wheel never goes above the maximum; the minimum is never below the floor, so
    // that the conversions never divide by zero.
    static constexpr int32_t MAX_ZOOM = 29999;
    static constexpr int32_t MIN_ZOOM_FLOOR = 10;

    explicit CZoomableControlPanel(CCore* pCore);
    ~CZoomableControlPanel() override;

    // ---- Overridden operations
    // Background, the scrollable base paint (controls, bars), then the dot grid over them.
    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    void vCancelMouse(std::vector<CXPRect>& vecDirty) override;

    // ---- Operations added here
    // Recomputes the lowest zoom (100 here; the system view its fit zoom).
    virtual void vUpdateMinimumZoom();
    // Zoom to fit: minimum recomputed, positions 0, zoom = minimum.
    virtual void vResetZoom();

    // zoom / 1000, also kept in m_dZoomFactor.
    double dUpdateZoom();
    void vDrawGrid(IGraphicsContext& cContext, const CXPRect& rDirty);

    // A world length in zoomed pixels, before the origin: world x zoom / 1000.
    double dScaled(double dWorld) const { return dWorld * m_lZoom / 1000.0; }
    // Conversions with the present zoom and origin.
    int32_t nWorldToViewX(uint32_t ulWorld);
    int32_t nWorldToViewY(uint32_t ulWorld);
    uint32_t ulViewToWorldX(int32_t nView);
    uint32_t ulViewToWorldY(int32_t nView);

    int32_t nGetZoom() const { return m_lZoom; }
    // Sets the zoom, never below the floor nor above the maximum.
    void vSetZoom(int32_t lZoom);
    int32_t nGetMinimumZoom() const { return m_lMinZoom; }
    // Sets the minimum zoom, never below the floor.
    void vSetMinimumZoom(int32_t lZoom);
    const CXPPoint& cGetScrollOrigin() const { return m_cScrollOrigin; }
    // Origin and both base positions.
    void vSetScrollOrigin(int32_t nX, int32_t nY);
    bool bIsGridShown() const { return m_bShowGrid; }
    void vSetGridShown(bool bShown) { m_bShowGrid = bShown; }

    // ---- Members, in order (after those of CScrollableBaseControlPanel)
    int32_t m_lZoom = 1000;
    double m_dZoomFactor = 1.0;
    CXPPoint m_cScrollOrigin;
    bool m_bScrollBarPress = false;
    bool m_bShowGrid = true;
    int32_t m_lMinZoom = 100;
    // Working store of the grid's dots, kept between paints so that a paint allocates nothing.
    std::vector<CGfxRect> m_vecGridDots;
};
