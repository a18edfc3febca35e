/*
 * Runs a popup list that sits above a button: places it, opens and closes it, follows the mouse
 * over its entries and draws its bubble and icon row. A press and release on the button goes
 * through the fnToggle hook, moves set the hovered index, and a press on an entry hands its type
 * to fnChoose or writes it to the button's parameter. The redraw rectangles depend on the open
 * flag, so the list's area has to be taken while the flag is set. While the list is open the
 * button holds the panel's mouse capture.
 */
#include "ui/toolkit/TypePopupList.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/FilterTypeItem.h"

#include <algorithm>

namespace
{
CXPRect cGrown(const CXPRect& r)
{
    return CXPRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

CXPRect cShrunk(const CXPRect& r, int32_t n)
{
    return CXPRect{r.left + n, r.top + n, r.right - n, r.bottom - n};
}
} // namespace

CTypePopupList::CTypePopupList(CButtonControl& cButton, uint8_t& bOpen, int32_t& iHover, CHooks cHooks,
                               bool bListAlone)
    : m_cButton(cButton), m_bOpen(bOpen), m_iHover(iHover), m_cHooks(std::move(cHooks)),
      m_bListAlone(bListAlone)
{
}

float CTypePopupList::fScale() const
{
    return m_cButton.m_pcPanel ? m_cButton.m_pcPanel->fGetScale() : 1.0f;
}

bool CTypePopupList::bEntriesOffered() const
{
    // A list without this hook counts as offering its entries.
    return !m_cHooks.fnEntriesOffered || m_cHooks.fnEntriesOffered();
}

// ---------------------------------------------------------------- geometry

CXPRect CTypePopupList::cPlace(int32_t iWidth, int32_t iRise, int32_t iRightMargin) const
{
    const CXPRect& b = m_cButton.m_cRect;
    // The list is centred on the button and ends 7 scaled units above it, which leaves room for
    // the bubble's tip.
    const int32_t cx = b.left + (b.right - b.left) / 2;
    CXPRect r = CBaseControl::cNormalised(
        CXPRect{cx - iWidth / 2, b.top - iRise, cx + iWidth / 2, b.top - static_cast<int32_t>(7 * fScale())});
    const int32_t P = m_cButton.m_pcPanel ? m_cButton.m_pcPanel->m_cViewSize.x : 0;
    // The list is moved sideways as a whole and keeps its width: in a view 400 wide, a list from
    // 325 to 435 gets dx = -35 and ends up from 290 to 400.
    int32_t dx = 0;
    if (r.left < 0)
        dx = -r.left;
    else if (r.right > P)
        dx = P - r.right;
    else if (r.right > P - iRightMargin)
        dx = P - iRightMargin - r.right;
    r.left += dx;
    r.right += dx;
    return r;
}

CXPRect CTypePopupList::cPlaceIconRow(size_t n) const
{
    // Each icon takes 50 units, with 10 more for the last margin: two icons at scale 1 give a
    // width of 110. The list's height is 77 - 7 = 70.
    const float s = fScale();
    return cPlace(static_cast<int32_t>((50 * static_cast<int32_t>(n) + 10) * s), static_cast<int32_t>(77 * s),
                  0);
}

void CTypePopupList::vLayOutIconRow(const CXPRect& p, const std::vector<CFilterTypeItem*>& vItems) const
{
    // At scale 1 the icons are 40 by 40, the first from 10 to 50 and the second from 60 to 100.
    // The 20 units left below them hold the name that vDrawIconRow writes.
    const float s = fScale();
    for (size_t i = 0; i < vItems.size(); ++i)
        vItems[i]->m_cRect = CBaseControl::cNormalised(CXPRect{
            p.left + static_cast<int32_t>((10 + 50 * i) * s), p.top + static_cast<int32_t>(10 * s),
            p.left + static_cast<int32_t>((50 + 50 * i) * s), p.bottom - static_cast<int32_t>(20 * s)});
}

CXPRect CTypePopupList::cButtonAndList()
{
    CXPRect r = m_cButton.m_cRect;
    if (m_bOpen)
        bUnionRect(r, m_cButton.m_cRect, m_cHooks.fnPopupRect());
    return r;
}

CXPRect CTypePopupList::cGetRect()
{
    // The extra unit on each side takes in the bubble's outline, which vDrawBubble draws half a
    // unit past the right and bottom edges.
    if (m_bListAlone)
        return cGrown(m_bOpen ? m_cHooks.fnPopupRect() : m_cButton.m_cRect);
    return cGrown(cButtonAndList());
}

CXPRect CTypePopupList::cToggleArea()
{
    // When the list stands alone, cGetRect leaves out the button while the list is open, so button
    // and list are joined here. Call this with the open flag set, otherwise the list's area is
    // missing.
    return m_bListAlone ? cButtonAndList() : cGetRect();
}

CXPRect CTypePopupList::cOnLoseFocus()
{
    if (m_bListAlone)
    {
        // Taken before vClose, since a closed list adds nothing to the button's rectangle.
        const CXPRect r = cButtonAndList();
        vClose();
        return r;
    }
    // The areas before and after closing are joined, so that both the vanished list and the button
    // are redrawn.
    const CXPRect a = cGetRect();
    vClose();
    CXPRect r;
    bUnionRect(r, a, cGetRect());
    return r;
}

// ---------------------------------------------------------------- opening and closing

void CTypePopupList::vClose()
{
    m_bOpen = 0;
    m_iHover = -1;
}

void CTypePopupList::vCloseForNewRect(const CXPRect& cNewRect)
{
    // The comparison is with the button's present rectangle, so this has to run before the new one
    // is stored.
    if (cNewRect == m_cButton.m_cRect)
        return;
    vClose();
    if (m_cButton.m_pcPanel)
        m_cButton.m_pcPanel->m_pcCaptureControl = nullptr;
}

void CTypePopupList::vReleaseCapture()
{
    // Capture held by another control is left alone.
    if (m_cButton.m_pcPanel && m_cButton.m_pcPanel->m_pcCaptureControl == &m_cButton)
        m_cButton.m_pcPanel->m_pcCaptureControl = nullptr;
}

void CTypePopupList::vToggle(std::vector<CXPRect>& vecDirty,
                             const std::function<void(const CXPRect& rPopup)>& fnLayOut)
{
    if (m_bOpen)
    {
        vecDirty.push_back(cToggleArea());
        vClose();
        return;
    }
    // The flag is set before cToggleArea is asked, because only an open list is part of that area.
    // The entries get their rectangles from fnLayOut before any mouse move is tested against them.
    m_iHover = -1;
    m_bOpen = 1;
    fnLayOut(m_cHooks.fnPopupRect());
    vecDirty.push_back(cToggleArea());
}

// ---------------------------------------------------------------- events

void CTypePopupList::vOnMouse(int32_t nType, const CXPPoint& p, std::vector<CXPRect>& vecDirty,
                              const std::vector<const CEntry*>& vEntries)
{
    CButtonControl& b = m_cButton;
    const bool bEnabled = CBaseControl::bIsEnabled(b.m_cParamRef);
    if (nType == MOUSE_LEFT_UP)
    {
        if (b.m_bPressed && bEnabled)
        {
            // The toggle comes first, because the open flag it leaves decides whether the button
            // keeps the capture.
            m_cHooks.fnToggle(vecDirty);
            if (b.m_pcPanel)
                b.m_pcPanel->m_pcCaptureControl = m_bOpen ? &b : nullptr;
        }
        // Cleared even when the parameter is no longer editable, so that a later release cannot
        // toggle the list without a new press.
        b.m_bPressed = 0;
        return;
    }
    if (!bEnabled)
    {
        // A parameter that became uneditable while the list was open must not keep the mouse.
        if (nType == MOUSE_LEFT_DOWN && m_bOpen)
        {
            m_cHooks.fnToggle(vecDirty);
            vReleaseCapture();
        }
        return;
    }
    if (nType == MOUSE_LEFT_DOWN)
    {
        if (!b.m_bPressed && CBaseControl::bRectContains(b.m_cRect, p))
        {
            if (m_bOpen)
            {
                // An open list closes on the press itself. The pressed flag stays clear, so the
                // release that follows does not open it again.
                m_cHooks.fnToggle(vecDirty);
                vReleaseCapture();
            }
            else
            {
                b.m_bPressed = 1;
                vecDirty.push_back(b.m_cRect);
            }
        }
        else if (m_bOpen && bEntriesOffered() && CBaseControl::bRectContains(m_cHooks.fnPopupRect(), p))
        {
            // Nothing hovered, or the list has shrunk under the hovered entry: the list stays open.
            if (m_iHover < 0 || static_cast<size_t>(m_iHover) >= vEntries.size())
                return;
            // Read before the toggle, since closing sets the hovered index to -1.
            const int32_t iType = vEntries[static_cast<size_t>(m_iHover)]->m_iType;
            m_cHooks.fnToggle(vecDirty);
            if (m_cHooks.fnChoose)
                m_cHooks.fnChoose(iType, vecDirty);
            else
            {
                // The undo step is recorded ahead of the change, while the parameter still has its
                // old value.
                CBaseControl::vRecordUndoStep(b.m_pcPanel, {b.m_cParamRef});
                b.vExecute(CBaseControl::cMakeValue(b.m_cParamRef, PVT_INTEGER, static_cast<uint32_t>(iType)),
                           vecDirty);
            }
            vReleaseCapture();
        }
        else if (m_bOpen)
        {
            // Reached by a press outside button and list, and also by one inside the list while no
            // entries are offered.
            vecDirty.push_back(cToggleArea());
            vClose();
            vReleaseCapture();
        }
        return;
    }
    if (nType == MOUSE_MOVE && m_bOpen && CBaseControl::bRectContains(m_cHooks.fnPopupRect(), p) &&
        bEntriesOffered())
    {
        // Stays -1 between two entries, which clears the mark. A move outside the list does not
        // get here, so the last hovered entry remains marked.
        int32_t iHover = -1;
        for (size_t i = 0; i < vEntries.size(); ++i)
            if (CBaseControl::bRectContains(vEntries[i]->m_cRect, p))
            {
                iHover = static_cast<int32_t>(i);
                break;
            }
        if (iHover != m_iHover)
        {
            m_iHover = iHover;
            vecDirty.push_back(m_bListAlone ? m_cHooks.fnPopupRect() : cGetRect());
        }
    }
}

// ---------------------------------------------------------------- drawing

CXPColour CTypePopupList::cGlowColour(CBaseControlPanel* pPanel, bool bPlain)
{
    const CXPColour c(pPanel ? pPanel->ulGetAccentColour() : 0xFFFFFFFFu);
    if (bPlain)
        return c;
    // Brightens by a fifth, capped so that the byte cannot wrap: 200 becomes 240, while 220 would
    // give 264 and becomes 255.
    auto up = [](uint8_t v) { return static_cast<uint8_t>(std::min(255.0, v * 1.2)); };
    return CXPColour(c.m_ucAlpha, up(c.m_ucRed), up(c.m_ucGreen), up(c.m_ucBlue));
}

void CTypePopupList::vDrawBubble(IGraphicsContext& c, const CXPRect& rButton, const CXPRect& r, float s)
{
    const double cx = rButton.left + (rButton.right - rButton.left) / 2;
    // The gap has to equal the one cPlace leaves under the list, so that the base of the tip lies
    // on the bubble's bottom edge.
    const double dTip = static_cast<int32_t>(5 * s), dGap = static_cast<int32_t>(7 * s);
    // Half a unit puts the centre of the one-unit outline in the middle of a pixel, which keeps
    // straight edges sharp.
    const double L = r.left + 0.5, T = r.top + 0.5, R = r.right + 0.5, B = r.bottom + 0.5;
    auto outline = [&]
    {
        c.vBeginPath();
        // The path starts at the tip on the button's top edge, goes round the four corners with
        // radius 12 and returns to the tip's left base.
        c.vMoveTo(cx + 0.5, rButton.top + 0.5);
        c.vAddLineTo(cx + dTip + 0.5, rButton.top - dGap + 0.5);
        c.vAddArcToPoint(R, B, R, T, 12);
        c.vAddArcToPoint(R, T, L, T, 12);
        c.vAddArcToPoint(L, T, L, B, 12);
        c.vAddArcToPoint(L, B, cx - dTip + 0.5, B, 12);
        c.vAddLineTo(cx - dTip + 0.5, rButton.top - dGap + 0.5);
        c.vClosePath();
    };
    outline();
    c.vSetFillColour(CGfxColour{0.1, 0.1, 0.1, 0.9});
    c.vFillPath(EFillRule::NonZero);
    outline();
    c.vSetLineWidth(1.0);
    c.vSetStrokeColour(CGfxColour{0.9, 0.9, 0.9, 1.0});
    c.vStrokePath();
}

void CTypePopupList::vDrawIconRow(IGraphicsContext& c, const CXPRect& rPopup,
                                  const std::vector<CFilterTypeItem*>& vItems, const CXPColour& cGlow) const
{
    const float s = fScale();
    for (size_t i = 0; i < vItems.size(); ++i)
    {
        const CFilterTypeItem* p = vItems[i];
        if (!p->m_pIcon)
            continue;
        // The hovered index counts entries as vOnMouse received them, so vItems must have the same
        // order.
        if (static_cast<int32_t>(i) == m_iHover)
        {
            p->m_pIcon->vDrawGlow(c, cShrunk(p->m_cRect, 3), cGlow, 1.0f);
            vDrawText(c,
                      CXPRect{rPopup.left, rPopup.bottom - static_cast<int32_t>(20 * s), rPopup.right,
                              rPopup.bottom},
                      CXPString("Oxygen"), static_cast<int32_t>(10 * s), p->m_strName, 0x22,
                      CXPColour(0xFFFFFFFF));
        }
        else
            p->m_pIcon->vDraw(c, cShrunk(p->m_cRect, 3));
    }
}
