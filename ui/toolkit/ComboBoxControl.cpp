/*
 * Draws a drop-down box in a control panel and turns mouse presses into parameter changes. The
 * current value is read from the parameter whenever it is needed, while the items' texts and
 * values lie in two vectors with a common index. A press on the box opens the list and takes the
 * panel's mouse capture; a press on an item sets the highlight and then sends the value the
 * highlight names. Drawing and hit tests compute the same rectangles from the control rectangle,
 * the item count and the opening side, so the side is settled before the list is shown.
 */
#include "ui/toolkit/ComboBoxControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <algorithm>

namespace
{
// An enumerated value of all bits set selects nothing.
constexpr uint32_t NO_CHOICE = 0xFFFFFFFF;

// The margin takes in the outline: for a box from 100 to 220, vStrokeOutline centres the right
// edge on 220.5 and so paints the column from 220 to 221, one past the rectangle.
CXPRect cGrown(const CXPRect& r, int32_t n)
{
    return CXPRect{r.left - n, r.top - n, r.right + n, r.bottom + n};
}

void vStrokeOutline(IGraphicsContext& cContext, const CXPRect& r)
{
    // The half pixel centres a line of width 1 on a pixel row or column, so that it is not spread
    // over two.
    cContext.vStrokeRect(CGfxRect{r.left + 0.5, r.top + 0.5, static_cast<double>(r.right - r.left),
                                  static_cast<double>(r.bottom - r.top)});
}

} // namespace

CComboBoxControl::CComboBoxControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                   uint32_t ulColour, uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_cColour(ulColour)
{
}

CComboBoxControl::~CComboBoxControl() = default;

// ---------------------------------------------------------------- items

void CComboBoxControl::vAddItem(const CXPString& strText, int32_t lValue)
{
    // Both vectors grow together, since one index names an item's text in the first and its value
    // in the second.
    m_vecItems.push_back(strText);
    m_vecValues.push_back(lValue);
    m_nHighlighted = -1;
}

void CComboBoxControl::vRemoveAllItems()
{
    m_vecItems.clear();
    m_vecValues.clear();
    // The highlight named an item of the old list.
    m_nHighlighted = -1;
}

// ---------------------------------------------------------------- geometry

CXPRect CComboBoxControl::cGetArrowRect() const
{
    // The square's side is the box height: a box from 100 to 220 that is 20 high has its arrow
    // from 200 to 220.
    const int32_t h = m_cRect.bottom - m_cRect.top;
    return cNormalised(CXPRect{m_cRect.right - h, m_cRect.top, m_cRect.right, m_cRect.bottom});
}

CXPRect CComboBoxControl::cGetListRect() const
{
    const int32_t h = m_cRect.bottom - m_cRect.top;
    const int32_t n = static_cast<int32_t>(m_vecItems.size());
    // There are n + 1 rows because the box itself is one. For a box from 50 to 70 and three items
    // the list runs from 50 to 130 when it opens down and from -10 to 70 when it opens up.
    if (m_bOpensUp)
        return cNormalised(
            CXPRect{m_cRect.left, m_cRect.bottom - (n + 1) * h, m_cRect.right - h, m_cRect.bottom});
    return cNormalised(CXPRect{m_cRect.left, m_cRect.top, m_cRect.right - h, m_cRect.top + (n + 1) * h});
}

CXPRect CComboBoxControl::cGetItemRect(int32_t nIndex) const
{
    const int32_t h = m_cRect.bottom - m_cRect.top;
    // Item 0 is next to the box on either side: for a box from 50 to 70 it lies at 30 to 50 going
    // up and at 70 to 90 going down.
    if (m_bOpensUp)
        return cNormalised(CXPRect{m_cRect.left, m_cRect.bottom - (nIndex + 2) * h, m_cRect.right - h,
                                   m_cRect.bottom - (nIndex + 1) * h});
    return cNormalised(CXPRect{m_cRect.left, m_cRect.top + (nIndex + 1) * h, m_cRect.right - h,
                               m_cRect.top + (nIndex + 2) * h});
}

int32_t CComboBoxControl::nGetItemAt(const CXPPoint& cPoint) const
{
    for (int32_t i = 0; i < static_cast<int32_t>(m_vecItems.size()); ++i)
    {
        if (bRectContains(cGetItemRect(i), cPoint))
            return i;
    }
    // A point on the box row or the arrow square ends here too, as the item rows cover neither.
    return -1;
}

void CComboBoxControl::vUpdateOpeningSide()
{
    // With neither style bit set the side is left as it is, which is downward from the member's
    // initial 0.
    if (m_ulStyle & STYLE_OPEN_BY_ROOM)
    {
        const int64_t llHeight = m_cRect.bottom - m_cRect.top;
        // The end is measured as if the list opened down. A box at 300 that is 20 high ends at 400
        // with four items and still fits a panel 400 high; a fifth item makes 420 and turns the
        // list upward.
        const int64_t llEnd = m_cRect.top + (static_cast<int64_t>(m_vecItems.size()) + 1) * llHeight;
        const int64_t llPanelHeight = m_pcPanel ? m_pcPanel->m_cRequestedSize.y : 0;
        m_bOpensUp = llEnd > llPanelHeight ? 1 : 0;
    }
    else if (m_ulStyle & STYLE_OPEN_UP)
        m_bOpensUp = 1;
}

CXPRect CComboBoxControl::cGetRect()
{
    return cGrown(m_bOpen ? cGetListRect() : m_cRect, 1);
}

// ---------------------------------------------------------------- drawing

void CComboBoxControl::vDraw(IGraphicsContext& cContext, const CXPRect&)
{
    if (!bIsVisible())
        return;
    cContext.vSaveGState();
    // Items or panel height may have changed since the list was opened, so the side is decided
    // again before any rectangle is taken.
    vUpdateOpeningSide();

    // A disabled control is drawn opaque at half brightness: a component of 255 becomes 127.
    const CXPColour cLine = bIsEnabled(m_cParamRef)
                                ? m_cTextColour
                                : CXPColour(0xFF, static_cast<uint8_t>(m_cTextColour.m_ucRed / 2),
                                            static_cast<uint8_t>(m_cTextColour.m_ucGreen / 2),
                                            static_cast<uint8_t>(m_cTextColour.m_ucBlue / 2));
    cContext.vSetStrokeColour(cLine.cGetDeviceRGB());
    cContext.vSetLineWidth(1.0);

    const CXPRect rArrow = cGetArrowRect();
    if (m_bOpen)
    {
        const double dGrey = 32.0 / 255.0;
        cContext.vSetFillColour(CGfxColour{dGrey, dGrey, dGrey, 1.0});
        // The fill covers the box row as well, so it has to come before the outlines.
        cContext.vFillRect(cGfxRect(cGetListRect()));
        vStrokeOutline(cContext, m_cRect);
        vStrokeOutline(cContext, rArrow);
        vStrokeOutline(cContext, cGetListRect());
    }
    else
    {
        vStrokeOutline(cContext, m_cRect);
        vStrokeOutline(cContext, rArrow);
    }

    // The arrow: an outlined triangle pointing down in the middle of its square.
    const float fScale = m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
    const int32_t nHalf = static_cast<int32_t>(fScale * static_cast<float>(iScale(6))) / 2;
    const int32_t cx = rArrow.left + (rArrow.right - rArrow.left) / 2;
    const int32_t cy = m_cRect.top + (m_cRect.bottom - m_cRect.top) / 2;
    cContext.vBeginPath();
    cContext.vMoveTo(cx - nHalf + 0.5, cy - nHalf + 0.5);
    cContext.vAddLineTo(cx + nHalf + 0.5, cy - nHalf + 0.5);
    cContext.vAddLineTo(cx + 0.5, cy + nHalf + 0.5);
    cContext.vAddLineTo(cx - nHalf + 0.5, cy - nHalf + 0.5);
    cContext.vStrokePath();

    if (!bIsHidden(m_cParamRef))
    {
        if (m_bOpen)
        {
            for (int32_t i = 0; i < static_cast<int32_t>(m_vecItems.size()); ++i)
            {
                const CXPRect rItem = cGetItemRect(i);
                if (i == m_nHighlighted)
                {
                    // The highlight stays one pixel inside the row to spare the list's outline,
                    // and is filled before the text so that the text lies on top.
                    cContext.vSetFillColour(m_cColour.cGetOpaqueDeviceRGB());
                    cContext.vFillRect(
                        cGfxRect(CXPRect{rItem.left + 1, rItem.top + 1, rItem.right - 1, rItem.bottom - 1}));
                }
                vDrawValueText(cContext, i, rItem, cLine);
            }
        }
        else
        {
            const CParamValue cValue = cReadValue(m_cParamRef);
            const int32_t nIndex = nGetCurrentIndex(cValue);
            if (nIndex >= 0)
                vDrawValueText(cContext, nIndex,
                               CXPRect{m_cRect.left, m_cRect.top, rArrow.left, m_cRect.bottom}, cLine);
        }
    }
    cContext.vRestoreGState();
}

int32_t CComboBoxControl::nGetCurrentIndex(const CParamValue& cValue) const
{
    // The index does not matter for a text parameter as long as it is not negative: vDrawValueText
    // takes the string from the value itself.
    if (cValue.ulValueType == PVT_TEXT)
        return 0;
    // NO_CHOICE is ruled out before the cast below, which would turn it into -1 and could match an
    // item of that value.
    if (cValue.ulValueType != PVT_INTEGER || cValue.ulValue == NO_CHOICE)
        return -1;
    // With item values 0, 2 and 5, a value of 5 gives index 2, and a value of 3 gives -1, which
    // leaves the box without text. Among equal values the first item wins.
    const auto it = std::find(m_vecValues.begin(), m_vecValues.end(), static_cast<int32_t>(cValue.ulValue));
    return it == m_vecValues.end() ? -1 : static_cast<int32_t>(it - m_vecValues.begin());
}

void CComboBoxControl::vDrawValueText(IGraphicsContext& cContext, int32_t nIndex, const CXPRect& r,
                                      CXPColour cColour)
{
    const CParamValue cValue = cReadValue(m_cParamRef);
    CXPString strText;
    if (cValue.ulValueType == PVT_TEXT)
        strText = cValue.strValue;
    else if (cValue.ulValueType == PVT_INTEGER && cValue.ulValue != NO_CHOICE && nIndex >= 0 &&
             nIndex < static_cast<int32_t>(m_vecItems.size()))
        strText = m_vecItems[static_cast<size_t>(nIndex)];
    else
        return;
    const float fScale = m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
    vDrawText(cContext, r, CXPString("Oxygen"),
              static_cast<int32_t>(fScale * static_cast<float>(m_nFontSize)), strText, 161, cColour);
}

// ---------------------------------------------------------------- events

void CComboBoxControl::vClose()
{
    m_bOpen = 0;
    // A capture that another control holds by now is left alone.
    if (m_pcPanel && m_pcPanel->m_pcCaptureControl == this)
        m_pcPanel->m_pcCaptureControl = nullptr;
}

void CComboBoxControl::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t,
                                std::vector<CXPRect>& vecDirty, int32_t)
{
    if (!bIsEnabled(m_cParamRef))
    {
        // A list that became locked while open still closes on a press, so that it lets go of the
        // panel's mouse; it chooses nothing.
        if (m_bOpen && nType == MOUSE_LEFT_DOWN)
        {
            // The rectangle is taken before vClose, while cGetRect still answers with the list;
            // afterwards it would cover only the box and leave the list on the screen.
            vecDirty.push_back(cGetRect());
            vClose();
        }
        return;
    }

    if (nType == MOUSE_LEFT_DOWN)
    {
        if (!m_bOpen)
        {
            if (!bRectContains(m_cRect, cPoint))
                return;
            // The order matters: cGetRect needs both the side and the open flag to cover the list
            // that is about to appear.
            vUpdateOpeningSide();
            m_bOpen = 1;
            // A highlight left from an earlier opening may name a place the pointer is not at.
            m_nHighlighted = -1;
            vecDirty.push_back(cGetRect());
            if (m_pcPanel)
                m_pcPanel->m_pcCaptureControl = this;
            return;
        }
        // The list rectangle leaves out the arrow square, so a press on the arrow of an open list
        // closes it without a choice.
        if (bRectContains(cGetListRect(), cPoint))
        {
            // The choice is the item under the press, whatever the last move highlighted.
            const int32_t nItem = nGetItemAt(cPoint);
            if (nItem != m_nHighlighted)
            {
                // vSelectItem sends what m_nHighlighted names, so the index is stored before that
                // call.
                m_nHighlighted = nItem;
                vecDirty.push_back(cGetRect());
            }
            if (m_nHighlighted < 0)
                return; // the box row: the list stays open
            vSelectItem(vecDirty);
        }
        vecDirty.push_back(cGetRect());
        vClose();
        return;
    }

    // A move outside the list keeps the last highlight, while one onto the box row clears it.
    if (nType == MOUSE_MOVE && m_bOpen && bRectContains(cGetListRect(), cPoint))
    {
        const int32_t nItem = nGetItemAt(cPoint);
        if (nItem != m_nHighlighted)
        {
            m_nHighlighted = nItem;
            vecDirty.push_back(cGetRect());
        }
    }
}

void CComboBoxControl::vSelectItem(std::vector<CXPRect>& vecDirty)
{
    const int32_t nCount = static_cast<int32_t>(m_vecItems.size());
    const bool bUndo = !(m_ulStyle & STYLE_NO_UNDO);
    const CParamValue cCurrent = cReadValue(m_cParamRef);
    const bool bValid = m_nHighlighted >= 0 && m_nHighlighted < nCount &&
                        m_nHighlighted < static_cast<int32_t>(m_vecValues.size());

    ParamRef cIndexRef{};
    if (m_pcPanel && m_pcPanel->bGetDependentSelection(m_cParamRef, cIndexRef))
    {
        if (!bValid)
            return;
        // A new selection (a source type) may leave the value that depends on it (the source index)
        // past what it now offers: that goes back to the first, in the same undo step.
        const uint32_t ulOldIndex = cReadValue(cIndexRef).ulValue;
        // The scope object must exist before the first send and outlive the second, so that both
        // fall into it.
        const CUndoStepScope cUndo(m_pcPanel, {m_cParamRef, cIndexRef}, bUndo);
        vExecute(cMakeValue(m_cParamRef, PVT_INTEGER, m_vecValues[static_cast<size_t>(m_nHighlighted)]),
                 vecDirty);
        // The selection is read back so that the count belongs to the value now held. With a count
        // of 8 an old index of 12 goes to 0 and an old index of 3 is kept.
        const uint32_t ulSelected = cReadValue(m_cParamRef).ulValue;
        const uint32_t ulCount = m_pcPanel->ulGetDependentCount(m_cParamRef, ulSelected);
        if (ulCount == 0 || ulOldIndex >= ulCount)
            vExecute(cMakeValue(cIndexRef, PVT_INTEGER, 0), vecDirty);
        return;
    }

    switch (cCurrent.ulValueType)
    {
    case PVT_TEXT:
    {
        // The values vector plays no part here, so bValid is not checked.
        const CUndoStepScope cUndo(m_pcPanel, {m_cParamRef}, bUndo);
        // The first item stands for no text.
        const bool bItemText = m_nHighlighted > 0 && m_nHighlighted < nCount;
        vExecute(cMakeTextValue(m_cParamRef,
                                bItemText ? m_vecItems[static_cast<size_t>(m_nHighlighted)] : CXPString()),
                 vecDirty);
        break;
    }
    case PVT_INTEGER:
    {
        if (!bValid)
            return;
        const CUndoStepScope cUndo(m_pcPanel, {m_cParamRef}, bUndo);
        // The item's value is sent, not its position: with item values 0, 2 and 5 the third item
        // sends 5.
        vExecute(cMakeValue(m_cParamRef, PVT_INTEGER, m_vecValues[static_cast<size_t>(m_nHighlighted)]),
                 vecDirty);
        break;
    }
    default:
        break; // nothing this box can send
    }
}

CXPRect CComboBoxControl::cOnParamChanged(const CParamValue&)
{
    // The new value need not be stored, because vDraw reads it again. A hidden control asks for no
    // redraw.
    return bIsVisible() ? cGetRect() : CXPRect{};
}

CXPString CComboBoxControl::strGetClassName()
{
    return CXPString("CComboBoxControl");
}

CXPRect CComboBoxControl::cOnMouseLeave()
{
    // Only the hover flag is cleared; an open list stays open and keeps its highlight.
    m_bHover = 0;
    return cGetRect();
}

CXPRect CComboBoxControl::cOnLoseFocus()
{
    if (!m_bOpen)
        return m_cRect;
    const CXPRect r = cGetListRect();
    // Nothing is sent here, so the highlighted item is not chosen.
    vClose();
    return r;
}
