/*
 * Implements a list of equally high rows with its own vertical scroll bar, for subclasses that
 * supply the row count and texts. Row and bar rectangles are derived from m_cRect, the panel's
 * scale and m_nScrollOffset when needed, and serve both drawing and hit testing. vOnMouse works
 * the bar, while vSelectOnPress and vStateListMouse add row selection. These two read m_bDragging,
 * so vOnMouse must see a press first, or a press on the thumb would count as one on the list.
 * Renaming opens a text field over a row, and its result leaves through vCommitValue.
 */
#include "ui/toolkit/ScrollableListControl.h"

#include "core/Core.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "platform/InPlaceTextField.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/EditDelegate.h"

#include <algorithm>

namespace
{
// Cuts toward zero, so -0.5 becomes 0 and not -1.
int32_t nTrunc(float f)
{
    return static_cast<int32_t>(f);
}
} // namespace

CScrollableListControl::CScrollableListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                               const ParamRef& cRef, uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle)
{
}

CScrollableListControl::~CScrollableListControl() = default;

void CScrollableListControl::vSetListColours()
{
    m_cTextColour = CXPColour(0xFFFFFFFF);
    m_cBorderColour = CXPColour(0xFFFFFFFF);
    m_cBackgroundColour = CXPColour(0xFF000000);
    m_cSelectionColour = CXPColour(0xFF811B50);
    // Comes after the colour assignments because the style is given the value m_cTextColour holds
    // at this moment; changing the colour later does not change the style.
    m_cTextStyle.vSet("Oxygen", m_cTextColour, 11.0f);
}

// Puts a subclass's rename state at rest: no delegate in the holder and no edit under way.
void CScrollableListControl::vInitRenameEditor(EditDelegateHolder& pHolder, uint8_t& bEditing)
{
    pHolder.reset();
    bEditing = 0;
}

// A list without a panel is laid out at scale 1.
float CScrollableListControl::fScale() const
{
    return m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
}

// ---------------------------------------------------------------- geometry

uint32_t CScrollableListControl::ulGetContentHeight()
{
    // The rows are multiplied out as a float and cut once, so fractions of a row height add up as
    // they do in cCalcRowRect. A negative margin counts as 0.
    return static_cast<uint32_t>(static_cast<float>(ulGetRowCount()) * fScale() * iScale(ROW_HEIGHT)) +
           static_cast<uint32_t>(std::max(0, m_nContentMargin));
}

bool CScrollableListControl::bNeedsScrollBar()
{
    return ulGetContentHeight() > static_cast<uint32_t>(m_cRect.bottom - m_cRect.top);
}

// The rectangle follows the scroll offset and is not limited to the control, so a row scrolled out
// lies above or below m_cRect. Callers that care must test the control's rectangle themselves.
CXPRect CScrollableListControl::cCalcRowRect(uint32_t n)
{
    const float s = fScale();
    const float fRow = s * iScale(ROW_HEIGHT);
    const float fTop = static_cast<float>(m_cRect.top - m_nScrollOffset) + iScale(2);
    // A row's bottom uses the same expression as the next row's top, which leaves no gap or
    // overlap when the height is fractional. With a start of 2 and rows of 17.5 the edges fall at
    // 2, 19, 37 and 54.
    CXPRect r{m_cRect.left + iScale(1), nTrunc(fTop + static_cast<float>(n) * fRow),
              m_cRect.right - iScale(1), nTrunc(fTop + static_cast<float>(n + 1) * fRow)};
    r = cNormalised(r);
    // Rows give up the bar's width while the bar is needed, so a point on the bar is not on a row.
    if (bNeedsScrollBar())
        r.right -= nTrunc(s * iScale(BAR_WIDTH));
    return r;
}

// The rectangle nGetFirstRowAt tests. A subclass may narrow it to keep part of a row out of that
// test, while the drawing here and vSelectOnPress go on using cCalcRowRect.
CXPRect CScrollableListControl::cGetRowRect(uint32_t ulRow)
{
    return cCalcRowRect(ulRow);
}

CXPRect CScrollableListControl::cGetScrollBarRect()
{
    return cNormalised(CXPRect{nTrunc(m_cRect.right - iScale(BAR_WIDTH) * fScale()), m_cRect.top,
                               m_cRect.right, m_cRect.bottom});
}

CXPRect CScrollableListControl::cGetScrollUpRect()
{
    CXPRect r = cGetScrollBarRect();
    r.bottom = nTrunc(r.top + iScale(BAR_WIDTH) * fScale());
    return cNormalised(r);
}

CXPRect CScrollableListControl::cGetScrollDownRect()
{
    CXPRect r = cGetScrollBarRect();
    r.top = nTrunc(r.bottom - iScale(BAR_WIDTH) * fScale());
    return cNormalised(r);
}

// Needs a content height above 0, as it divides by it; the callers here get to it after
// bNeedsScrollBar has held, which ensures that.
CXPRect CScrollableListControl::cGetThumbRect()
{
    const CXPRect rBar = cGetScrollBarRect();
    const float s = fScale();
    const int32_t h = m_cRect.bottom - m_cRect.top;
    const float c = static_cast<float>(ulGetContentHeight());
    const int32_t nTrack = nTrunc(h - iScale(2 * BAR_WIDTH) * s);
    // With height 200, content 800 and a track of 160 the thumb is 40 long. At the last offset,
    // 600, it starts 120 down the track and ends exactly at the down arrow.
    const int32_t nTop = rBar.top + nTrunc(iScale(BAR_WIDTH) * s) +
                         nTrunc(static_cast<float>(m_nScrollOffset) / c * static_cast<float>(nTrack));
    const int32_t nBottom = nTop + nTrunc(static_cast<float>(h) / c * static_cast<float>(nTrack));
    return cNormalised(CXPRect{rBar.left + 1, nTop, rBar.right - 1, nBottom});
}

CXPRect CScrollableListControl::cGetPageDownRect()
{
    const CXPRect t = cGetThumbRect();
    const CXPRect d = cGetScrollDownRect();
    return cNormalised(CXPRect{t.left, t.bottom, d.right, d.top});
}

CXPRect CScrollableListControl::cGetPageUpRect()
{
    const CXPRect u = cGetScrollUpRect();
    const CXPRect t = cGetThumbRect();
    return cNormalised(CXPRect{u.left, u.bottom, t.right, t.top});
}

// ---------------------------------------------------------------- rows and selection

uint32_t CScrollableListControl::ulGetRowCount()
{
    return 0;
}

std::string CScrollableListControl::strGetRowText(uint32_t)
{
    return std::string();
}

void CScrollableListControl::vSetSelectionColour(uint32_t ulColour)
{
    m_cSelectionColour = CXPColour(ulColour);
}

// An index past the end selects row 0, also in an empty list. Neither a redraw nor a scroll to the
// row follows.
void CScrollableListControl::vSetSelectedRow(uint32_t ulRow)
{
    m_nSelectedRow = ulRow < ulGetRowCount() ? static_cast<int32_t>(ulRow) : 0;
}

// The far end is limited first and 0 last, so content shorter than the control ends at 0: height
// 200 and content 150 give -50, then 0. The 64-bit input lets callers add large steps without
// overflow.
int32_t CScrollableListControl::nLimitOffset(int64_t llOffset)
{
    const int64_t h = m_cRect.bottom - m_cRect.top;
    const int64_t c = ulGetContentHeight();
    if (llOffset + h > c)
        llOffset = c - h;
    if (llOffset < 0)
        llOffset = 0;
    return static_cast<int32_t>(llOffset);
}

void CScrollableListControl::vClampScroll()
{
    const int64_t h = m_cRect.bottom - m_cRect.top;
    const int64_t c = ulGetContentHeight();
    if (c < h || m_nScrollOffset < 0)
        m_nScrollOffset = 0;
    else if (m_nScrollOffset + h > c)
        m_nScrollOffset = static_cast<int32_t>(c - h);
    const uint32_t n = ulGetRowCount();
    // The unsigned comparison treats -1 as past the end, so with five rows a selection of -1 or 7
    // becomes 4. In an empty list the selection becomes -1.
    if (static_cast<uint32_t>(m_nSelectedRow) >= n)
        m_nSelectedRow = static_cast<int32_t>(n - 1);
}

// Returns -1 when no row holds the point. Rows scrolled out of the control are tested as well, so
// the caller has to check the point against m_cRect first.
int32_t CScrollableListControl::nGetFirstRowAt(const CXPPoint& cPoint)
{
    const uint32_t n = ulGetRowCount();
    for (uint32_t i = 0; i < n; ++i)
        if (bRectContains(cGetRowRect(i), cPoint))
            return static_cast<int32_t>(i);
    return -1;
}

// ---------------------------------------------------------------- drawing

void CScrollableListControl::vDraw(IGraphicsContext& c, const CXPRect& rDirty)
{
    // Leaves before the graphics state is saved, which keeps saving and restoring paired.
    if (!bIsVisible())
        return;
    c.vSaveGState();
    c.vClipToRect(cGfxRect(m_cRect));
    const double w = m_cRect.right - m_cRect.left;
    const double h = m_cRect.bottom - m_cRect.top;
    c.vSetFillColour(m_cBackgroundColour.cGetOpaqueDeviceRGB());
    c.vFillRect(CGfxRect{m_cRect.left + 0.5, m_cRect.top + 0.5, w, h});
    c.vSetStrokeColour(m_cBorderColour.cGetOpaqueDeviceRGB());
    // The 4-unit line is centred on its path, so its outer part falls outside m_cRect and is
    // clipped.
    c.vSetLineWidth(4.0);
    c.vStrokeRect(CGfxRect{m_cRect.left + 0.5, m_cRect.top + 0.5, w - 1.0, h - 1.0});
    const uint32_t n = ulGetRowCount();
    // The row count can change between draws, so the selection is brought to the last row here.
    // With no rows n - 1 wraps to the largest value and the selection stays as it is.
    if (static_cast<uint32_t>(m_nSelectedRow) > n - 1)
        m_nSelectedRow = static_cast<int32_t>(n - 1);
    for (uint32_t i = 0; i < n; ++i)
    {
        // Rows wholly outside the control would be clipped away: skip their text layout.
        const CXPRect r = cCalcRowRect(i);
        // Rows run downward, so once one starts below the control the rest do too.
        if (r.top > m_cRect.bottom)
            break;
        if (r.bottom < m_cRect.top)
            continue;
        vDrawRow(c, i);
    }
    if (bNeedsScrollBar())
        vDrawScrollBar(c, rDirty);
    c.vRestoreGState();
}

void CScrollableListControl::vFillSelection(IGraphicsContext& c, const CXPRect& r)
{
    // The bar stays 1.5 units clear of the row's sides and half a unit clear of its top and
    // bottom.
    c.vSetFillColour(m_cSelectionColour.cGetOpaqueDeviceRGB());
    c.vFillRect(CGfxRect{r.left + 1.5, r.top + 0.5, r.right - r.left - 3.0, r.bottom - r.top - 1.0});
}

void CScrollableListControl::vDrawRowText(IGraphicsContext& c, const CXPRect& r, const std::string& strText,
                                          CXPColour cColour)
{
    // The text size follows the panel's scale in whole units: 12 at scale 1, and 15 at 1.3, where
    // 15.6 is cut.
    vDrawText(c, r, CXPString("Oxygen"), nTrunc(fScale() * 12), CXPString(strText), 161, cColour);
}

void CScrollableListControl::vDrawRow(IGraphicsContext& c, uint32_t ulRow)
{
    const CXPRect r = cCalcRowRect(ulRow);
    // A selection of -1 turns into the largest unsigned value here and matches no row.
    if (ulRow == static_cast<uint32_t>(m_nSelectedRow))
        vFillSelection(c, r);
    vDrawRowText(c, r, strGetRowText(ulRow), m_cTextColour);
}

// Draws one line of a tree. The selection is filled before the indent is applied, so it spans the
// full row at any depth.
void CScrollableListControl::vDrawTreeLine(IGraphicsContext& c, uint32_t ulLine, int32_t nDepth, bool bBranch,
                                           bool bExpanded, const std::string& strText)
{
    const int32_t u = static_cast<int32_t>(8 * fScale());
    CXPRect r = cCalcRowRect(ulLine);
    if (ulLine == static_cast<uint32_t>(m_nSelectedRow))
        vFillSelection(c, r);
    // One unit of 8 per level plus one for the marker: at scale 1, depth 0 starts 8 to the right
    // and depth 2 starts 24.
    r.left += u * (nDepth + 1);
    if (bBranch)
    {
        const double x = r.left - u * 0.5 + 3;
        const double y = r.top + (r.bottom - r.top) * 0.5;
        // A whole-number division, so a unit of 9 gives 4, as 8 does. The triangle is twice this
        // long on its base and this high from base to tip.
        const double h = u / 2;
        const double q = 0.5 * h;
        c.vBeginPath();
        // An expanded branch points down and a collapsed one right, both around the same centre.
        if (bExpanded)
        {
            c.vMoveTo(x - h, y - q);
            c.vAddLineTo(x + h, y - q);
            c.vAddLineTo(x, y + q);
        }
        else
        {
            c.vMoveTo(x - q, y - h);
            c.vAddLineTo(x - q, y + h);
            c.vAddLineTo(x + q, y);
        }
        c.vClosePath();
        c.vSetFillColour(CGfxColour{1.0, 1.0, 1.0, 1.0});
        c.vFillPath(EFillRule::NonZero);
    }
    vDrawRowText(c, r, strText, m_cTextColour);
}

void CScrollableListControl::vDrawScrollBar(IGraphicsContext& c, const CXPRect&)
{
    auto vStroke = [&](const CXPRect& r) {
        c.vStrokeRect(
            CGfxRect{r.left + 0.5, r.top + 0.5, double(r.right - r.left), double(r.bottom - r.top)});
    };
    c.vSetLineWidth(1.0);
    c.vSetStrokeColour(m_cBorderColour.cGetOpaqueDeviceRGB());
    const CXPRect rUp = cGetScrollUpRect();
    const CXPRect rDown = cGetScrollDownRect();
    vStroke(cGetScrollBarRect());
    vStroke(rUp);
    vStroke(rDown);
    // A fixed size: the arrow boxes grow with the panel's scale, the arrows in them do not.
    const int32_t a = 4;
    auto vArrow = [&](const CXPRect& r, bool bUp)
    {
        const double cx = r.left + (r.right - r.left) / 2 + 0.5;
        const double cy = r.top + (r.bottom - r.top) / 2 + 0.5;
        // The sign turns the triangle over: with +4 the base lies below the centre and the tip
        // above it, with -4 the reverse.
        const double d = bUp ? a : -a;
        c.vBeginPath();
        c.vMoveTo(cx - a, cy + d);
        c.vAddLineTo(cx + a, cy + d);
        c.vAddLineTo(cx, cy - d);
        c.vClosePath();
        c.vStrokePath();
    };
    vArrow(rUp, true);
    vArrow(rDown, false);

    const CXPColour cBase = m_bDragging ? m_cSelectionColour : m_cBorderColour;
    // The fill is the outline colour at 60 percent, so a channel of 200 becomes 120. During a drag
    // both come from the selection colour.
    const CXPColour cFill(0xFF, static_cast<uint8_t>(0.6 * cBase.m_ucRed),
                          static_cast<uint8_t>(0.6 * cBase.m_ucGreen),
                          static_cast<uint8_t>(0.6 * cBase.m_ucBlue));
    const CXPRect t = cGetThumbRect();
    c.vSetFillColour(cFill.cGetOpaqueDeviceRGB());
    c.vFillRect(cGfxRect(t));
    c.vSetStrokeColour(cBase.cGetOpaqueDeviceRGB());
    vStroke(t);
}

// ---------------------------------------------------------------- mouse

void CScrollableListControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t,
                                      std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    const int32_t h = m_cRect.bottom - m_cRect.top;
    const int32_t nStep = nTrunc(iScale(ROW_HEIGHT) * fScale());
    // Stops at 0 without a clamp, since a step up cannot pass the far end; vStepDown can, and so
    // clamps.
    auto vStepUp = [&]
    {
        m_nScrollOffset = m_nScrollOffset > nStep ? m_nScrollOffset - nStep : 0;
        vecDirty.push_back(m_cRect);
    };
    auto vStepDown = [&]
    {
        m_nScrollOffset += nStep;
        vClampScroll();
        vecDirty.push_back(m_cRect);
    };

    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
        if (bNeedsScrollBar())
        {
            if (bRectContains(cGetScrollUpRect(), p))
                vStepUp();
            else if (bRectContains(cGetScrollDownRect(), p))
                vStepDown();
            else if (bRectContains(cGetThumbRect(), p))
            {
                m_bDragging = 1;
                // Later moves are measured from this offset and point, so coming back to the press
                // point brings back the old offset.
                m_nDragStartScroll = m_nScrollOffset;
                m_cDragStart = p;
            }
            else if (bRectContains(cGetPageDownRect(), p))
            {
                // Pages by the full height of the control; the clamp corrects a jump past either
                // end.
                m_nScrollOffset += h;
                vClampScroll();
                vecDirty.push_back(m_cRect);
            }
            else if (bRectContains(cGetPageUpRect(), p))
            {
                m_nScrollOffset -= h;
                vClampScroll();
                vecDirty.push_back(m_cRect);
            }
        }
        // Done for any press, whether or not it hit the bar; the release below undoes it.
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
        break;
    case MOUSE_LEFT_UP:
        if (bNeedsScrollBar() && m_bDragging)
        {
            vecDirty.push_back(m_cRect);
            m_bDragging = 0;
        }
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = nullptr;
        break;
    case MOUSE_MOVE:
        if (bNeedsScrollBar() && m_bDragging)
        {
            const int32_t nTrack = nTrunc(h - iScale(2 * BAR_WIDTH) * fScale());
            // A control no higher than its two arrows has no track, and the division below would
            // fail.
            if (nTrack > 0)
            {
                // With content 800 and a track of 160 each pixel of pointer travel is worth 5 of
                // content, so 40 pixels scroll by 200.
                const float f = static_cast<float>(p.y - m_cDragStart.y) *
                                static_cast<float>(ulGetContentHeight()) / static_cast<float>(nTrack);
                m_nScrollOffset = nLimitOffset(static_cast<int64_t>(nTrunc(f)) + m_nDragStartScroll);
                vecDirty.push_back(m_cRect);
            }
        }
        break;
    case MOUSE_WHEEL:
        if (bNeedsScrollBar())
        {
            m_nScrollOffset =
                nLimitOffset(static_cast<int64_t>(m_nScrollOffset) + llWheelScroll(nWheel, nStep));
            vecDirty.push_back(m_cRect);
        }
        break;
    case MOUSE_DOUBLE_CLICK:
        // Quick repeated clicks on an arrow keep stepping.
        if (bRectContains(cGetScrollUpRect(), p))
            vStepUp();
        else if (bRectContains(cGetScrollDownRect(), p))
            vStepDown();
        break;
    default:
        break;
    }
}

// Selects locally and sends nothing to the core; a list whose selection lives there uses
// vStateListMouse. The caller keeps bPressed between press and release.
void CScrollableListControl::vSelectOnPress(int32_t nType, const CXPPoint& p, std::vector<CXPRect>& vecDirty,
                                            uint8_t& bPressed, bool bOutsideBar)
{
    if (nType == MOUSE_LEFT_DOWN)
    {
        if (bRectContains(m_cRect, p) && bIsVisible() && !m_bDragging)
        {
            bPressed = 1;
            vecDirty.push_back(m_cRect);
            const uint32_t n = ulGetRowCount();
            // With bOutsideBar set, a press in the bar's column still redraws and counts as
            // pressed but selects no row, even while the list is short enough to need no bar.
            const bool bInBar = bOutsideBar && bRectContains(cGetScrollBarRect(), p);
            for (uint32_t i = 0; i < n && !bInBar; ++i)
                if (bRectContains(cCalcRowRect(i), p))
                {
                    m_nSelectedRow = static_cast<int32_t>(i);
                    vecDirty.push_back(m_cRect);
                }
        }
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
    }
    else if (nType == MOUSE_LEFT_UP)
    {
        vReleasePress(vecDirty, bPressed);
    }
}

// fnRename must hold a callable: it is called with the row index on a double click on a row, and
// an empty std::function would throw.
void CScrollableListControl::vStateListMouse(int32_t nType, const CXPPoint& p, std::vector<CXPRect>& vecDirty,
                                             uint8_t& bPressed, const std::function<void(int32_t)>& fnRename)
{
    const bool bInside = bIsVisible() && bRectContains(m_cRect, p);
    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
        if (bInside && !m_bDragging)
        {
            bPressed = 1;
            vecDirty.push_back(m_cRect);
            const int32_t i = nGetFirstRowAt(p);
            if (i >= 0)
            {
                // The row is marked here before the request goes out, so the next draw can show it
                // without waiting for an answer.
                m_nSelectedRow = i;
                vecDirty.push_back(m_cRect);
                // The list's own reference with the last two words set to 0; the value sent is the
                // row index.
                const ParamRef r{
                    m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, m_cParamRef.ulObj, m_cParamRef.ulMthd, 0, 0};
                vExecute(cMakeValue(r, PVT_INTEGER, i), vecDirty);
            }
        }
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
        break;
    case MOUSE_LEFT_UP:
        vReleasePress(vecDirty, bPressed);
        break;
    case MOUSE_DOUBLE_CLICK:
        if (bInside)
        {
            const int32_t i = nGetFirstRowAt(p);
            if (i >= 0)
                fnRename(i);
            vecDirty.push_back(m_cRect);
        }
        break;
    default:
        break;
    }
}

// Runs on a release anywhere, also when the press did not start on a row, so that neither the
// pressed mark nor the capture outlives the button.
void CScrollableListControl::vReleasePress(std::vector<CXPRect>& vecDirty, uint8_t& bPressed)
{
    bPressed = 0;
    vecDirty.push_back(m_cRect);
    if (m_pcPanel)
        m_pcPanel->m_pcCaptureControl = nullptr;
}

// Returns the area to redraw: the whole list for any non-empty value, without comparing
// references, and an empty rectangle while hidden.
CXPRect CScrollableListControl::cListChanged(const CParamValue& cValue)
{
    return bIsVisible() && cValue.ulValueType != PVT_EMPTY ? m_cRect : CXPRect{};
}

// ---------------------------------------------------------------- renaming

void CScrollableListControl::vOpenRenameField(const EditDelegateHolder& pHolder, const CXPRect& rRow,
                                              const std::string& strText)
{
    // One unit larger than the row on each side, so the field covers the row's edges.
    const CXPRect rEditor{rRow.left - 1, rRow.top - 1, rRow.right + 1, rRow.bottom + 1};
    m_pcRenameField =
        CEditDelegate::pcOpenEditor(m_pcPanel, rEditor, CXPString(sMakeValidUTF8(strText)), 0, 0, pHolder);
}

// Passes the field opened last and the list's life token along with the action, which is moved and
// not copied.
bool CScrollableListControl::bOpenAfterRenameField(std::function<void()> fnOpen)
{
    return CEditDelegate::bOpenAfterField(m_pcRenameField, cGetLifeToken(), std::move(fnOpen));
}

void CScrollableListControl::vCommitRenameValue(const ParamRef* pRef, const CXPString& strText)
{
    // Without a reference there is nothing to rename: the empty value makes vCommitValue skip the
    // command, and true has it post the redraw.
    if (pRef)
        vCommitValue(cMakeTextValue(*pRef, strText));
    else
        vCommitValue(CParamValue(), true);
}

void CScrollableListControl::vCommitValue(const CParamValue& cValue, bool bPostRedraws)
{
    std::vector<CXPRect> vecDirty;
    // The command may add areas of its own to vecDirty. Without a core, or with an empty value,
    // just the list's rectangle is left to redraw.
    if (g_pCore && cValue.ulValueType != PVT_EMPTY)
        g_pCore->ulExecuteCommand(cValue, &vecDirty, m_pcPanel, EXECUTE_USER_CHANGE);
    vecDirty.push_back(m_cRect);
    // Without posting, the collected areas are dropped on return, so the caller has to see to the
    // redraw.
    if (!bPostRedraws)
        return;
    for (const CXPRect& r : vecDirty)
        if (r.right != r.left && r.bottom != r.top)
            PostUIMessage(g_pCore, UIMSG_REDRAW_PANEL_RECT,
                          static_cast<uint64_t>(reinterpret_cast<uintptr_t>(m_pcPanel)),
                          static_cast<uint64_t>(reinterpret_cast<uintptr_t>(new CXPRect(r))));
}
