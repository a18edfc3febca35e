#include "ui/system/ZoomableControlPanel.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/BaseControl.h"

#include <algorithm>
#include <cmath>

CZoomableControlPanel::CZoomableControlPanel(CCore* pCore) : CScrollableBaseControlPanel(pCore)
{
    vSetScrollPosition(0, 0);
}

CZoomableControlPanel::~CZoomableControlPanel() = default;

double CZoomableControlPanel::dUpdateZoom()
{
    m_dZoomFactor = m_lZoom / 1000.0;
    return m_dZoomFactor;
}

void CZoomableControlPanel::vSetZoom(int32_t lZoom)
{
    m_lZoom = std::clamp(lZoom, MIN_ZOOM_FLOOR, MAX_ZOOM);
    dUpdateZoom();
}

void CZoomableControlPanel::vSetMinimumZoom(int32_t lZoom)
{
    m_lMinZoom = std::max(lZoom, MIN_ZOOM_FLOOR);
}

void CZoomableControlPanel::vSetScrollOrigin(int32_t nX, int32_t nY)
{
    m_cScrollOrigin = CXPPoint{nX, nY};
    vSetScrollPosition(nX, nY);
}

int32_t CZoomableControlPanel::nWorldToViewX(uint32_t ulWorld)
{
    return static_cast<int32_t>(static_cast<int64_t>(dScaled(ulWorld)) - m_cScrollOrigin.x);
}

int32_t CZoomableControlPanel::nWorldToViewY(uint32_t ulWorld)
{
    return static_cast<int32_t>(static_cast<int64_t>(dScaled(ulWorld)) - m_cScrollOrigin.y);
}

uint32_t CZoomableControlPanel::ulViewToWorldX(int32_t nView)
{
    return static_cast<uint32_t>(static_cast<int64_t>((m_cScrollOrigin.x + nView) / dUpdateZoom()));
}

uint32_t CZoomableControlPanel::ulViewToWorldY(int32_t nView)
{
    return static_cast<uint32_t>(static_cast<int64_t>((m_cScrollOrigin.y + nView) / dUpdateZoom()));
}

void CZoomableControlPanel::vUpdateMinimumZoom()
{
    m_lMinZoom = 100;
}

void CZoomableControlPanel::vResetZoom()
{
    vUpdateMinimumZoom();
    vSetScrollPosition(0, 0);
    vSetZoom(m_lMinZoom);
}

// ---------------------------------------------------------------- drawing

void CZoomableControlPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    vDrawBackground(cContext, rDirty);
    CScrollableBaseControlPanel::vPaint(cContext, rDirty);
    vDrawGrid(cContext, rDirty);
}

void CZoomableControlPanel::vDrawGrid(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (!m_bShowGrid)
        return;
    vUpdateMinimumZoom();
    const double f = dUpdateZoom();
    const int32_t ox = m_cScrollOrigin.x;
    const int32_t oy = m_cScrollOrigin.y;
    const int64_t x0 = static_cast<int64_t>((ox + rDirty.left) / f);
    const int64_t x1 = static_cast<int64_t>((ox + rDirty.right) / f);
    const int64_t y0 = static_cast<int64_t>((oy + rDirty.top) / f);
    const int64_t y1 = static_cast<int64_t>((oy + rDirty.bottom) / f);
    const CXPColour c(ulGetHighlightColour());
    cContext.vSetFillColour(
        pcCreateCGColour(c.m_ucRed / 255.0, c.m_ucGreen / 255.0, c.m_ucBlue / 255.0, 1.0));
    int64_t nStep = iScale(10);
    // Below two pixels apart the dots would merge into a solid fill (and cost millions of rectangles
    // at the lowest zooms): every other grid line is left out until they are two pixels apart.
    while (f * nStep < 2.0)
        nStep *= 2;
    const int64_t nLead = 3 * nStep;
    const double dDot = iScale(1);
    std::vector<CGfxRect>& vecDots = m_vecGridDots;
    vecDots.clear();
    for (int64_t x = std::min(x0, x1) / nStep * nStep - nLead; x < std::max(x0, x1) + nStep; x += nStep)
        for (int64_t y = std::min(y0, y1) / nStep * nStep - nLead; y < std::max(y0, y1) + nStep; y += nStep)
            vecDots.push_back(CGfxRect{std::trunc(f * x - ox), std::trunc(f * y - oy), dDot, dDot});
    // The dots never overlap: the context fills them one by one, without building a path of
    // tens of thousands of rectangles.
    cContext.vFillRects(vecDots);
}

// ---------------------------------------------------------------- mouse

void CZoomableControlPanel::vCancelMouse(std::vector<CXPRect>& vecDirty)
{
    CScrollableBaseControlPanel::vCancelMouse(vecDirty);
    m_bScrollBarPress = false;
}

void CZoomableControlPanel::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                     std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The bars follow the present content first, so that the clamp keeps a position they allow.
    vUpdateScrollBars();
    vClampScrollPositions();
    CScrollableBaseControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    const CXPRect rView = cViewRect();

    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
        if (!m_pcCaptureControl && (CBaseControl::bRectContains(cGetVScrollBarRect(), cPoint) ||
                                    CBaseControl::bRectContains(cGetHScrollBarRect(), cPoint)))
        {
            // The strip pans with the mouse; undo the page step the base may just have made.
            m_bScrollBarPress = true;
            vSetScrollPosition(m_cScrollOrigin.x, m_cScrollOrigin.y);
            m_iDragStartH = m_cScrollOrigin.x;
            m_iDragStartV = m_cScrollOrigin.y;
            m_cDragPointH = cPoint;
            m_cDragPointV = cPoint;
        }
        break;

    case MOUSE_LEFT_UP:
        m_bScrollBarPress = false;
        break;

    case MOUSE_MOVE:
    {
        if (bIsThumbDragging() || !m_bScrollBarPress)
            break;
        const double f = dUpdateZoom();
        const int32_t nTrack = iScale(30);
        bool bMoved = false;
        auto nPan = [&](int32_t nPoint, int32_t nStartPoint, int32_t nStart, int32_t nView, int32_t nContent)
        {
            const float fRatio = static_cast<float>(nContent) / static_cast<float>(nView - nTrack);
            const int32_t nDelta =
                static_cast<int32_t>(static_cast<int32_t>(nPoint / f - nStartPoint / f) * fRatio);
            int32_t n = nStart - nDelta;
            if (n < 0)
                n = 0;
            if (n + nView > nContent)
                n = nContent - nView;
            bMoved = true;
            return n;
        };
        if (m_bShowV && m_cViewSize.y > nTrack)
            m_iScrollV = nPan(cPoint.y, m_cDragPointV.y, m_iDragStartV, m_cViewSize.y, nGetContentHeight());
        if (m_bShowH && m_cViewSize.x > nTrack)
            m_iScrollH = nPan(cPoint.x, m_cDragPointH.x, m_iDragStartH, m_cViewSize.x, nGetContentWidth());
        if (bMoved)
            vecDirty.push_back(rView);
        break;
    }

    case MOUSE_WHEEL:
    {
        const int32_t z0 = m_lZoom;
        const CXPPoint p0{static_cast<int32_t>(cPoint.x * z0 / 1000.0),
                          static_cast<int32_t>(cPoint.y * z0 / 1000.0)};
        // In a zoomable panel the wheel zooms: undo the base's wheel scrolling.
        vSetScrollPosition(m_cScrollOrigin.x, m_cScrollOrigin.y);
        vUpdateMinimumZoom();
        if (m_lZoom < m_lMinZoom)
            m_lZoom = m_lMinZoom;
        else
        {
            // A notch is 120 angle units: a tenth of the zoom at entry.
            const double dAngle = static_cast<double>(nWheel) * WHEEL_NOTCH_ANGLE;
            const int32_t nStep = static_cast<int32_t>(std::clamp(dAngle * (z0 / 10) / 120.0, -1e9, 1e9));
            const int32_t n = m_lZoom + nStep;
            if (n > MAX_ZOOM)
            {
                // dropped, not clamped
            }
            else if (m_bShowV || m_bShowH)
                m_lZoom = std::max(n, m_lMinZoom);
            else if (nStep > 0)
                m_lZoom = n; // the content fits: only zooming in
        }
        dUpdateZoom();
        int32_t ox = m_cScrollOrigin.x + static_cast<int32_t>(cPoint.x * m_lZoom / 1000.0) - p0.x;
        int32_t oy = m_cScrollOrigin.y + static_cast<int32_t>(cPoint.y * m_lZoom / 1000.0) - p0.y;
        const CXPPoint cContent = cGetContentSize();
        if (oy + m_cViewSize.y > cContent.y)
            oy = cContent.y - m_cViewSize.y;
        if (ox + m_cViewSize.x > cContent.x)
            ox = cContent.x - m_cViewSize.x;
        vSetScrollPosition(ox, oy);
        vecDirty.push_back(rView);
        break;
    }

    default:
        break;
    }

    // The bars follow the new content before the positions are clamped, so that a zoom that makes a
    // bar appear keeps the origin it has just computed.
    vUpdateScrollBars();
    vClampScrollPositions();
    m_iScrollH = std::max(m_iScrollH, 0);
    m_iScrollV = std::max(m_iScrollV, 0);
    m_cScrollOrigin = CXPPoint{m_iScrollH, m_iScrollV};
}
