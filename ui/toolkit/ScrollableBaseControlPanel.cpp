/*
 * Works out scroll bar geometry from the view size, the content size and the scroll positions,
 * draws the bars and turns mouse input into new positions. The rectangles are computed afresh at
 * each call, so drawing and hit testing agree as long as sizes and shown flags stay the same. A
 * mouse event first refreshes those flags, then goes to the panel's controls, then to the bars,
 * where a moved position is limited and the view queued for redraw. A thumb drag spans several
 * events by means of the drag flags and the start values saved at the press.
 */
#include "ui/toolkit/ScrollableBaseControlPanel.h"

#include "core/Core.h"
#include "graphics/DrawPrimitives.h"
#include "ui/toolkit/BaseControl.h"

#include <algorithm>

// Without a core the fixed highlight colour is used. The core's colour is read once, here, so a
// later change of the highlight does not reach m_cBarActiveColour by itself.
CScrollableBaseControlPanel::CScrollableBaseControlPanel(CCore* pCore)
    : CBaseControlPanel(pCore),
      m_cBarActiveColour(pCore ? pCore->ulGetHighlightColour() : CORE_HIGHLIGHT_COLOUR),
      m_cTextStyle("Oxygen", CXPColour(0xFFFFFFFF), 11.0f)
{
}

CScrollableBaseControlPanel::~CScrollableBaseControlPanel() = default;

// ---------------------------------------------------------------- geometry

CXPRect CScrollableBaseControlPanel::cViewRect() const
{
    return CBaseControl::cNormalised(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
}

// While the horizontal bar shows too, this one ends a bar width higher, which leaves the bottom
// right corner to neither. With a 400 by 300 view and a scaled bar size of 15 it covers x 385 to
// 400 and y 0 to 285 instead of 300.
CXPRect CScrollableBaseControlPanel::cGetVScrollBarRect() const
{
    const int32_t s = iScale(BAR_SIZE);
    const int32_t nBottom = m_bShowH ? m_cViewSize.y - s : m_cViewSize.y;
    return CBaseControl::cNormalised(CXPRect{m_cViewSize.x - s, 0, m_cViewSize.x, nBottom});
}

CXPRect CScrollableBaseControlPanel::cGetVScrollUpRect() const
{
    const CXPRect r = cGetVScrollBarRect();
    return CXPRect{r.left, r.top, r.right, r.top + iScale(BAR_SIZE)};
}

CXPRect CScrollableBaseControlPanel::cGetVScrollDownRect() const
{
    const CXPRect r = cGetVScrollBarRect();
    return CXPRect{r.left, r.bottom - iScale(BAR_SIZE), r.right, r.bottom};
}

// The thumb's length is to the track what the view is to the content, and its offset is to the
// track what the position is to the content.
CXPRect CScrollableBaseControlPanel::cGetVThumbRect()
{
    const CXPRect rBar = cGetVScrollBarRect();
    const int32_t s = iScale(BAR_SIZE);
    // With both bars shown three box sizes come off the view: the two arrows and the free corner
    // below the down arrow.
    const int32_t nTrack = m_cViewSize.y - (m_bShowH ? 3 * s : 2 * s);
    const uint32_t ulContent = static_cast<uint32_t>(nGetContentHeight());
    int32_t nLength = nTrack;
    int32_t nOffset = 0;
    // Zero content would divide by zero; the thumb then keeps the whole track.
    if (ulContent > 0)
    {
        // View 300, content 600 and a box of 15 give a track of 270 and a length of 135. At the
        // last position, 300, the offset is 135, so the thumb runs from 150 to 285 and just
        // touches the down arrow.
        nLength = static_cast<int32_t>(static_cast<float>(m_cViewSize.y) / static_cast<float>(ulContent) *
                                       static_cast<float>(nTrack));
        nOffset = static_cast<int32_t>(static_cast<float>(m_iScrollV) / static_cast<float>(ulContent) *
                                       static_cast<float>(nTrack));
    }
    const int32_t nTop = rBar.top + s + nOffset;
    return CBaseControl::cNormalised(CXPRect{rBar.left + 1, nTop, rBar.right - 1, nTop + nLength});
}

// At position 0 the thumb starts right under the arrow, so this stretch has no height and there is
// nothing to page up to.
CXPRect CScrollableBaseControlPanel::cGetVPageUpRect()
{
    const CXPRect rUp = cGetVScrollUpRect();
    const CXPRect rThumb = cGetVThumbRect();
    return CBaseControl::cNormalised(CXPRect{rUp.left, rUp.bottom, rUp.right, rThumb.top});
}

CXPRect CScrollableBaseControlPanel::cGetVPageDownRect()
{
    const CXPRect rDown = cGetVScrollDownRect();
    const CXPRect rThumb = cGetVThumbRect();
    return CBaseControl::cNormalised(CXPRect{rDown.left, rThumb.bottom, rDown.right, rDown.top});
}

CXPRect CScrollableBaseControlPanel::cGetHScrollBarRect() const
{
    const int32_t s = iScale(BAR_SIZE);
    const int32_t nRight = m_bShowV ? m_cViewSize.x - s : m_cViewSize.x;
    return CBaseControl::cNormalised(CXPRect{0, m_cViewSize.y - s, nRight, m_cViewSize.y});
}

CXPRect CScrollableBaseControlPanel::cGetHScrollLeftRect() const
{
    const CXPRect r = cGetHScrollBarRect();
    return CXPRect{r.left, r.top, r.left + iScale(BAR_SIZE), r.bottom};
}

CXPRect CScrollableBaseControlPanel::cGetHScrollRightRect() const
{
    const CXPRect r = cGetHScrollBarRect();
    return CXPRect{r.right - iScale(BAR_SIZE), r.top, r.right, r.bottom};
}

// The vertical thumb's calculation along x: the corner box comes off the track when the vertical
// bar shows, and empty content again leaves a full-length thumb.
CXPRect CScrollableBaseControlPanel::cGetHThumbRect()
{
    const CXPRect rBar = cGetHScrollBarRect();
    const int32_t s = iScale(BAR_SIZE);
    const int32_t nTrack = m_cViewSize.x - (m_bShowV ? 3 * s : 2 * s);
    const uint32_t ulContent = static_cast<uint32_t>(nGetContentWidth());
    int32_t nLength = nTrack;
    int32_t nOffset = 0;
    if (ulContent > 0)
    {
        nLength = static_cast<int32_t>(static_cast<float>(m_cViewSize.x) / static_cast<float>(ulContent) *
                                       static_cast<float>(nTrack));
        nOffset = static_cast<int32_t>(static_cast<float>(m_iScrollH) / static_cast<float>(ulContent) *
                                       static_cast<float>(nTrack));
    }
    const int32_t nLeft = rBar.left + s + nOffset;
    return CBaseControl::cNormalised(CXPRect{nLeft, rBar.top + 1, nLeft + nLength, rBar.bottom - 1});
}

CXPRect CScrollableBaseControlPanel::cGetHPageLeftRect()
{
    const CXPRect rLeft = cGetHScrollLeftRect();
    const CXPRect rThumb = cGetHThumbRect();
    return CBaseControl::cNormalised(CXPRect{rLeft.right, rLeft.top, rThumb.left, rLeft.bottom});
}

CXPRect CScrollableBaseControlPanel::cGetHPageRightRect()
{
    const CXPRect rRight = cGetHScrollRightRect();
    const CXPRect rThumb = cGetHThumbRect();
    return CBaseControl::cNormalised(CXPRect{rThumb.right, rRight.top, rRight.left, rRight.bottom});
}

// ---------------------------------------------------------------- overridden operations

void CScrollableBaseControlPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // The bars are painted after the controls, so that a control reaching into the bar area cannot
    // cover them.
    CBaseControlPanel::vPaint(cContext, rDirty);
    vDrawScrollBars(cContext, rDirty);
}

void CScrollableBaseControlPanel::vDrawScrollBars(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (m_bShowV && CBaseControl::bRectsMeet(cGetVScrollBarRect(), rDirty))
        vDrawVerticalScrollBar(cContext, rDirty, cGetVScrollBarRect(), cGetVScrollUpRect(),
                               cGetVScrollDownRect(), cGetVThumbRect(), m_cBarActiveColour, m_cBarLineColour,
                               m_bDragV != 0);
    if (m_bShowH && CBaseControl::bRectsMeet(cGetHScrollBarRect(), rDirty))
        vDrawHorizontalScrollBar(cContext, rDirty, cGetHScrollBarRect(), cGetHScrollLeftRect(),
                                 cGetHScrollRightRect(), cGetHThumbRect(), m_cBarActiveColour,
                                 m_cBarLineColour, m_bDragH != 0);
}

void CScrollableBaseControlPanel::vResize(const CXPRect& cRect)
{
    CBaseControlPanel::vResize(cRect);
    vClampScrollPositions();
}

// The order of the steps matters for content smaller than the view: with view 300 and content 200,
// position 0 first becomes -100 at the far end, and the final maximum brings it back to 0.
int32_t CScrollableBaseControlPanel::nLimitPosition(int32_t nPosition, int32_t nView, int32_t nContent)
{
    if (nPosition < 0)
        nPosition = 0;
    if (nView + nPosition > nContent)
        nPosition = nContent - nView;
    return std::max(nPosition, 0);
}

void CScrollableBaseControlPanel::vCancelMouse(std::vector<CXPRect>& vecDirty)
{
    CBaseControlPanel::vCancelMouse(vecDirty);
    // Tested before the flags are cleared, since a dragged thumb is drawn differently and has to
    // be repainted. The scroll position itself is left alone.
    if (m_bDragH || m_bDragV)
        vecDirty.push_back(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
    m_bDragH = 0;
    m_bDragV = 0;
}

void CScrollableBaseControlPanel::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                           std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // Has to come first: the bar rectangles, the branches below and vClampScrollPositions all read
    // the shown flags, and the content may have changed since the last event.
    vUpdateScrollBars();
    // The base call returns nothing about whether a control used the event, so the bar handling
    // below runs either way.
    CBaseControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);

    const int32_t W = m_cViewSize.x;
    const int32_t H = m_cViewSize.y;
    const int32_t sV = iScale(m_iLineStepV);
    const int32_t sH = iScale(m_iLineStepH);
    auto vRedrawView = [&] { vecDirty.push_back(cViewRect()); };
    auto bIn = [&](const CXPRect& r) { return CBaseControl::bRectContains(r, cPoint); };

    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
    case MOUSE_DOUBLE_CLICK:
    {
        // A double click steps only on the arrows, so quick repeated clicks keep stepping.
        const bool bPress = nType == MOUSE_LEFT_DOWN;
        if (m_bShowV)
        {
            if (bIn(cGetVScrollUpRect()))
            {
                // A position smaller than one step goes to 0 instead of below it: with a step of
                // 24, position 10 becomes 0.
                m_iScrollV = m_iScrollV > sV ? m_iScrollV - sV : 0;
                vRedrawView();
            }
            else if (bIn(cGetVScrollDownRect()))
            {
                // The step is added first and the clamp takes back any excess: with view 300,
                // content 600 and step 24, position 290 becomes 314 and then 300.
                m_iScrollV += sV;
                vClampScrollPositions();
                vRedrawView();
                vecDirty.push_back(cGetVScrollBarRect());
            }
            else if (bPress && bIn(cGetVThumbRect()))
            {
                // The press stores where the position and the pointer were; the moves that follow
                // are measured from these two and not from the previous move.
                m_bDragV = 1;
                m_iDragStartV = m_iScrollV;
                m_cDragPointV = cPoint;
                vRedrawView();
            }
            else if (bPress && bIn(cGetVPageDownRect()))
            {
                // A page is the full view height, with no overlapping line kept from the page
                // before.
                m_iScrollV += H;
                vClampScrollPositions();
                vRedrawView();
            }
            else if (bPress && bIn(cGetVPageUpRect()))
            {
                // May go negative here; the clamp turns that into 0.
                m_iScrollV -= H;
                vClampScrollPositions();
                vRedrawView();
            }
        }
        // Tested independently of the vertical bar. When both show, each stops short of the
        // corner, so one point cannot hit both.
        if (m_bShowH)
        {
            if (bIn(cGetHScrollLeftRect()))
            {
                m_iScrollH = m_iScrollH > sH ? m_iScrollH - sH : 0;
                vRedrawView();
            }
            else if (bIn(cGetHScrollRightRect()))
            {
                m_iScrollH += sH;
                vClampScrollPositions();
                vRedrawView();
            }
            else if (bPress && bIn(cGetHThumbRect()))
            {
                m_bDragH = 1;
                m_iDragStartH = m_iScrollH;
                m_cDragPointH = cPoint;
                vRedrawView();
            }
            else if (bPress && bIn(cGetHPageRightRect()))
            {
                m_iScrollH += W;
                vClampScrollPositions();
                vRedrawView();
            }
            else if (bPress && bIn(cGetHPageLeftRect()))
            {
                m_iScrollH -= W;
                vClampScrollPositions();
                vRedrawView();
            }
        }
        break;
    }

    case MOUSE_LEFT_UP:
        // A release ends a thumb drag even when the content shrank to fit meanwhile and the bar
        // went: a drag left standing would scroll the view on every later move once it came back.
        if (m_bDragV && m_bShowV)
            vecDirty.push_back(cGetVScrollBarRect());
        if (m_bDragH && m_bShowH)
            vecDirty.push_back(cGetHScrollBarRect());
        m_bDragV = 0;
        m_bDragH = 0;
        break;

    case MOUSE_MOVE:
    {
        // The track is taken as the view less both arrow boxes; a view no larger than them cannot drag.
        const int32_t nTrack = iScale(2 * BAR_SIZE);
        // The size test also keeps the divisor below above zero.
        if (m_bShowV && m_bDragV && H > nTrack)
        {
            const int32_t nContent = nGetContentHeight();
            // Pointer travel is scaled from track to content: with view 300, content 600 and boxes
            // of 15 the track is 270, so 27 pixels scroll by 60. Because the sum starts from the
            // saved position, rounding does not build up and returning to the press point restores
            // it.
            const float f = static_cast<float>(cPoint.y - m_cDragPointV.y) * static_cast<float>(nContent) /
                            static_cast<float>(H - nTrack);
            m_iScrollV = nLimitPosition(m_iDragStartV + static_cast<int32_t>(f), H, nContent);
            vRedrawView();
        }
        if (m_bShowH && m_bDragH && W > nTrack)
        {
            const int32_t nContent = nGetContentWidth();
            const float f = static_cast<float>(cPoint.x - m_cDragPointH.x) * static_cast<float>(nContent) /
                            static_cast<float>(W - nTrack);
            m_iScrollH = nLimitPosition(m_iDragStartH + static_cast<int32_t>(f), W, nContent);
            vRedrawView();
        }
        break;
    }

    case MOUSE_WHEEL:
        if (m_bShowV)
        {
            // The sum is made in 64 bits and cut to half the 32-bit range, so that nLimitPosition
            // can add the view height to it without overflow. The wheel moves the vertical axis
            // alone.
            const int64_t llTo = m_iScrollV + llWheelScroll(nWheel, iScale(m_iLineStepV));
            m_iScrollV =
                nLimitPosition(static_cast<int32_t>(std::clamp<int64_t>(llTo, INT32_MIN / 2, INT32_MAX / 2)),
                               H, nGetContentHeight());
            vClampScrollPositions();
            vRedrawView();
            vecDirty.push_back(cGetVScrollBarRect());
        }
        break;

    default:
        break;
    }
}

// ---------------------------------------------------------------- operations added here

void CScrollableBaseControlPanel::vClampScrollPositions()
{
    // Relies on the shown flags, so vUpdateScrollBars must have run for the current sizes; with a
    // stale cleared flag a valid position would drop to 0.
    auto nClamp = [](bool bShown, int32_t nPosition, int32_t nView, int32_t nContent)
    {
        if (bShown && nPosition >= 0 && nContent >= nView)
            return nView + nPosition > nContent ? nContent - nView : nPosition;
        return 0;
    };
    m_iScrollV = nClamp(m_bShowV != 0, m_iScrollV, m_cViewSize.y, nGetContentHeight());
    m_iScrollH = nClamp(m_bShowH != 0, m_iScrollH, m_cViewSize.x, nGetContentWidth());
}

void CScrollableBaseControlPanel::vUpdateScrollBars()
{
    // The comparison is strict: content exactly as large as the view gets no bar. Each axis is
    // measured against the full view, without taking off the other axis's bar.
    const CXPPoint c = cGetContentSize();
    m_bShowV = c.y > m_cViewSize.y ? 1 : 0;
    m_bShowH = c.x > m_cViewSize.x ? 1 : 0;
}

CXPPoint CScrollableBaseControlPanel::cGetContentSize()
{
    return m_cViewSize;
}

void CScrollableBaseControlPanel::vSetContentRect(const CXPRect& cRect)
{
    m_cContentRect = cRect;
}

int32_t CScrollableBaseControlPanel::nGetContentHeight()
{
    return cGetContentSize().y;
}

int32_t CScrollableBaseControlPanel::nGetContentWidth()
{
    return cGetContentSize().x;
}

// ---------------------------------------------------------------- non-virtual operations

void CScrollableBaseControlPanel::vSetScrollPosition(int32_t nH, int32_t nV)
{
    // Stored as given, without a clamp or a redraw; the caller provides for both.
    m_iScrollH = nH;
    m_iScrollV = nV;
}

void CScrollableBaseControlPanel::vAttachTo(CBaseControlPanel* pPanel)
{
    // The panel is kept as a plain pointer and not owned. Its view size is copied at this moment,
    // so a later resize of that panel needs another call; null clears the link and keeps the
    // present size.
    m_pcAttachedPanel = pPanel;
    if (pPanel)
        vSetViewSize(pPanel->m_cViewSize.x, pPanel->m_cViewSize.y);
}
