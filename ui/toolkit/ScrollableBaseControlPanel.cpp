#include "ui/toolkit/ScrollableBaseControlPanel.h"

#include "core/Core.h"
#include "graphics/DrawPrimitives.h"

#include <algorithm>

namespace
{

constexpr int32_t BAR = 15;

CXPRect cNormalised(CXPRect r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

bool bIn(const CXPRect& r, const CXPPoint& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace

CScrollableBaseControlPanel::CScrollableBaseControlPanel(CCore* pCore)
    : CBaseControlPanel(pCore),
      m_cBarActiveColour(pCore ? pCore->ulGetHighlightColour() : 0xFF009CBEu),
      m_cTextStyle("Oxygen", m_cTextColour, 11.0f)
{
}

CScrollableBaseControlPanel::~CScrollableBaseControlPanel() = default;

CXPPoint CScrollableBaseControlPanel::cGetContentSize()
{
    return m_cViewSize;
}

void CScrollableBaseControlPanel::vAttachTo(CBaseControlPanel* pPanel)
{
    m_pcAttachedPanel = pPanel;
    if (pPanel)
        vSetViewSize(pPanel->m_cViewSize.x, pPanel->m_cViewSize.y);
}

void CScrollableBaseControlPanel::vUpdateScrollBars()
{
    const CXPPoint c = cGetContentSize();
    m_bShowV = c.y > m_cViewSize.y;
    m_bShowH = c.x > m_cViewSize.x;
}

void CScrollableBaseControlPanel::vClampScrollPositions()
{
    const CXPPoint c = cGetContentSize();
    auto clamp = [](int32_t& iPos, bool bShown, int32_t iView, int32_t iContent)
    {
        if (bShown && iPos >= 0 && iContent >= iView)
        {
            if (iView + iPos > iContent)
                iPos = iContent - iView;
        }
        else
            iPos = 0;
    };
    clamp(m_iScrollV, m_bShowV != 0, m_cViewSize.y, c.y);
    clamp(m_iScrollH, m_bShowH != 0, m_cViewSize.x, c.x);
}

int32_t CScrollableBaseControlPanel::iLimit(int32_t iPosition, int32_t iView, int32_t iContent)
{
    if (iPosition < 0)
        return 0;
    if (iView + iPosition > iContent)
        return std::max(0, iContent - iView);
    return iPosition;
}

CXPRect CScrollableBaseControlPanel::cWholeView() const
{
    return cNormalised({0, 0, m_cViewSize.x, m_cViewSize.y});
}

// ---- Geometry

CXPRect CScrollableBaseControlPanel::cGetVScrollBarRect() const
{
    const int32_t b = iScale(BAR);
    return cNormalised(
        {m_cViewSize.x - b, 0, m_cViewSize.x, m_cViewSize.y - (m_bShowH ? b : 0)});
}

CXPRect CScrollableBaseControlPanel::cGetVScrollUpRect() const
{
    CXPRect r = cGetVScrollBarRect();
    r.bottom = r.top + iScale(BAR);
    return r;
}

CXPRect CScrollableBaseControlPanel::cGetVScrollDownRect() const
{
    CXPRect r = cGetVScrollBarRect();
    r.top = r.bottom - iScale(BAR);
    return r;
}

CXPRect CScrollableBaseControlPanel::cGetVThumbRect()
{
    const CXPRect bar = cGetVScrollBarRect();
    const float fContent = static_cast<float>(static_cast<uint32_t>(std::max(1, nGetContentHeight())));
    const float fTrack = static_cast<float>(m_cViewSize.y - iScale(m_bShowH ? 45 : 30));
    const int32_t iLength = static_cast<int32_t>(static_cast<float>(m_cViewSize.y) / fContent * fTrack);
    const int32_t iTop = bar.top + iScale(BAR) + static_cast<int32_t>(static_cast<float>(m_iScrollV) / fContent * fTrack);
    return {bar.left + 1, iTop, bar.right - 1, iTop + iLength};
}

CXPRect CScrollableBaseControlPanel::cGetVPageUpRect()
{
    const CXPRect up = cGetVScrollUpRect();
    const CXPRect thumb = cGetVThumbRect();
    return cNormalised({up.left, up.bottom, up.right, thumb.top});
}

CXPRect CScrollableBaseControlPanel::cGetVPageDownRect()
{
    const CXPRect down = cGetVScrollDownRect();
    const CXPRect thumb = cGetVThumbRect();
    return cNormalised({down.left, thumb.bottom, down.right, down.top});
}

CXPRect CScrollableBaseControlPanel::cGetHScrollBarRect() const
{
    const int32_t b = iScale(BAR);
    return cNormalised(
        {0, m_cViewSize.y - b, m_cViewSize.x - (m_bShowV ? b : 0), m_cViewSize.y});
}

CXPRect CScrollableBaseControlPanel::cGetHScrollLeftRect() const
{
    CXPRect r = cGetHScrollBarRect();
    r.right = r.left + iScale(BAR);
    return r;
}

CXPRect CScrollableBaseControlPanel::cGetHScrollRightRect() const
{
    CXPRect r = cGetHScrollBarRect();
    r.left = r.right - iScale(BAR);
    return r;
}

CXPRect CScrollableBaseControlPanel::cGetHThumbRect()
{
    const CXPRect bar = cGetHScrollBarRect();
    const float fContent = static_cast<float>(static_cast<uint32_t>(std::max(1, nGetContentWidth())));
    const float fTrack = static_cast<float>(m_cViewSize.x - iScale(m_bShowV ? 45 : 30));
    const int32_t iLength = static_cast<int32_t>(static_cast<float>(m_cViewSize.x) / fContent * fTrack);
    const int32_t iLeft = bar.left + iScale(BAR) + static_cast<int32_t>(static_cast<float>(m_iScrollH) / fContent * fTrack);
    return {iLeft, bar.top + 1, iLeft + iLength, bar.bottom - 1};
}

CXPRect CScrollableBaseControlPanel::cGetHPageLeftRect()
{
    const CXPRect left = cGetHScrollLeftRect();
    const CXPRect thumb = cGetHThumbRect();
    return cNormalised({left.right, left.top, thumb.left, left.bottom});
}

CXPRect CScrollableBaseControlPanel::cGetHPageRightRect()
{
    const CXPRect right = cGetHScrollRightRect();
    const CXPRect thumb = cGetHThumbRect();
    return cNormalised({thumb.right, right.top, right.left, right.bottom});
}

// ---- Painting, resize, mouse

void CScrollableBaseControlPanel::vDrawScrollBars(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (m_bShowV)
        vDrawVerticalScrollBar(cContext, rDirty, cGetVScrollBarRect(), cGetVScrollUpRect(), cGetVScrollDownRect(),
                               cGetVThumbRect(), m_cBarActiveColour, m_cBarLineColour, m_bDragV != 0);
    if (m_bShowH)
        vDrawHorizontalScrollBar(cContext, rDirty, cGetHScrollBarRect(), cGetHScrollLeftRect(),
                                 cGetHScrollRightRect(), cGetHThumbRect(), m_cBarActiveColour, m_cBarLineColour,
                                 m_bDragH != 0);
}

void CScrollableBaseControlPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    CBaseControlPanel::vPaint(cContext, rDirty);
    vDrawScrollBars(cContext, rDirty);
}

void CScrollableBaseControlPanel::vResize(const CXPRect& cRect)
{
    CBaseControlPanel::vResize(cRect);
    vUpdateScrollBars();
    vClampScrollPositions();
}

void CScrollableBaseControlPanel::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                           std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    vUpdateScrollBars();
    CBaseControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);

    const int32_t sV = iScale(m_iLineStepV);
    const int32_t sH = iScale(m_iLineStepH);
    const CXPPoint content = cGetContentSize();
    auto redraw = [&] { vecDirty.push_back(cWholeView()); };

    if (nType == 1 || nType == 7)
    {
        const bool bPress = nType == 1;
        if (m_bShowV)
        {
            if (bIn(cGetVScrollUpRect(), cPoint))
            {
                m_iScrollV = m_iScrollV > sV ? m_iScrollV - sV : 0;
                redraw();
            }
            else if (bIn(cGetVScrollDownRect(), cPoint))
            {
                m_iScrollV += sV;
                vClampScrollPositions();
                redraw();
                vecDirty.push_back(cGetVScrollBarRect());
            }
            else if (bPress && bIn(cGetVThumbRect(), cPoint))
            {
                m_bDragV = 1;
                m_iDragStartV = m_iScrollV;
                m_cDragPointV = cPoint;
                redraw();
            }
            else if (bPress && bIn(cGetVPageDownRect(), cPoint))
            {
                m_iScrollV += m_cViewSize.y;
                vClampScrollPositions();
                redraw();
            }
            else if (bPress && bIn(cGetVPageUpRect(), cPoint))
            {
                m_iScrollV -= m_cViewSize.y;
                vClampScrollPositions();
                redraw();
            }
        }
        if (m_bShowH)
        {
            if (bIn(cGetHScrollLeftRect(), cPoint))
            {
                m_iScrollH = m_iScrollH > sH ? m_iScrollH - sH : 0;
                redraw();
            }
            else if (bIn(cGetHScrollRightRect(), cPoint))
            {
                m_iScrollH += sH;
                vClampScrollPositions();
                redraw();
            }
            else if (bPress && bIn(cGetHThumbRect(), cPoint))
            {
                m_bDragH = 1;
                m_iDragStartH = m_iScrollH;
                m_cDragPointH = cPoint;
                redraw();
            }
            else if (bPress && bIn(cGetHPageRightRect(), cPoint))
            {
                m_iScrollH += m_cViewSize.x;
                vClampScrollPositions();
                redraw();
            }
            else if (bPress && bIn(cGetHPageLeftRect(), cPoint))
            {
                m_iScrollH -= m_cViewSize.x;
                vClampScrollPositions();
                redraw();
            }
        }
    }
    else if (nType == 2)
    {
        if (m_bShowV && m_bDragV)
        {
            m_bDragV = 0;
            vecDirty.push_back(cGetVScrollBarRect());
        }
        if (m_bShowH && m_bDragH)
        {
            m_bDragH = 0;
            vecDirty.push_back(cGetHScrollBarRect());
        }
    }
    else if (nType == 5)
    {
        const float fTrackV = static_cast<float>(m_cViewSize.y - iScale(30));
        const float fTrackH = static_cast<float>(m_cViewSize.x - iScale(30));
        if (m_bShowV && m_bDragV && fTrackV > 0.0f)
        {
            const float f = static_cast<float>(cPoint.y - m_cDragPointV.y) * static_cast<float>(content.y) / fTrackV;
            m_iScrollV = iLimit(m_iDragStartV + static_cast<int32_t>(f), m_cViewSize.y, content.y);
            redraw();
        }
        if (m_bShowH && m_bDragH && fTrackH > 0.0f)
        {
            const float f = static_cast<float>(cPoint.x - m_cDragPointH.x) * static_cast<float>(content.x) / fTrackH;
            m_iScrollH = iLimit(m_iDragStartH + static_cast<int32_t>(f), m_cViewSize.x, content.x);
            redraw();
        }
    }
    else if (nType == 6 && m_bShowV)
    {
        m_iScrollV = iLimit(m_iScrollV + nWheel, m_cViewSize.y, content.y);
        vClampScrollPositions();
        redraw();
        vecDirty.push_back(cGetVScrollBarRect());
    }
}
