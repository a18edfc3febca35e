/*
 * Draws a scrollable list of numbered names and turns mouse input into select, move, access and
 * rename requests. Each request is the control's own reference with another method and row, and
 * SRequests says which ones a subclass has; a negative move or access request switches that
 * feature off. Names, counts and selection are read back through virtual methods, while
 * m_nSelectedRow holds the last known selection for drawing and dragging. A rename runs from
 * vBeginRename through the edit delegate to vCommitRename, with m_nRenameIndex naming the row.
 */
#include "ui/toolkit/RenameablePageListControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/RemoteEditorPanel.h"

#include <algorithm>
#include <cstdio>

// The row is copied when the delegate is built, so m_nRenameIndex must be set before
// vCreateEditDelegate is called.
CPageListRenameDelegate::CPageListRenameDelegate(CRenameablePageListControl* pParent)
    : CEditDelegate(pParent->cGetLifeToken(),
                    [pParent, nRow = pParent->m_nRenameIndex](const CXPString& s)
                    {
                        // The name typed in this field is the name of the row it was opened over,
                        // whichever row a later field is open over.
                        const int32_t nOpen = pParent->m_nRenameIndex;
                        // vCommitRename takes its row from the member, so the member is switched
                        // for the call and then put back: a field opened on row 2 still renames
                        // row 2 when the index already says 5.
                        pParent->m_nRenameIndex = nRow;
                        pParent->vCommitRename(s);
                        pParent->m_nRenameIndex = nOpen;
                    })
{
}

CPageListRenameDelegate::~CPageListRenameDelegate() = default;

CRenameablePageListControl::CRenameablePageListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                       const ParamRef& cRef, uint32_t ulStyle,
                                                       const SRequests& cRequests)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle), m_cRequests(cRequests)
{
    vSetListColours();
    vInitRenameEditor(m_pEditDelegateHolder, m_bEditing);
    m_bPressed = 0;
}

CRenameablePageListControl::~CRenameablePageListControl()
{
    vReleaseEditDelegate(m_pEditDelegateHolder);
}

ParamRef CRenameablePageListControl::cRequestRef(int32_t lMethod, int32_t lExData1, int32_t lExData2) const
{
    return ParamRef{
        m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, m_cParamRef.ulObj, lMethod, lExData1, lExData2};
}

uint32_t CRenameablePageListControl::ulGetSelection()
{
    // The control's own method serves both ways: reading it gives the selection, and vOnPress
    // executes it with a row number to select that row.
    return cReadValue(cRequestRef(m_cParamRef.ulMthd)).ulValue;
}

uint32_t CRenameablePageListControl::ulGetUserCount()
{
    return 0;
}

std::string CRenameablePageListControl::strGetEntryName(uint32_t ulEntry)
{
    return cReadValue(cRequestRef(m_cRequests.lName, static_cast<int32_t>(ulEntry))).strValue.sGetString();
}

std::string CRenameablePageListControl::strGetRowText(uint32_t ulRow)
{
    char ach[24];
    std::snprintf(ach, sizeof ach, "%d. ", static_cast<int>(ulRow + 1));
    return ach + strGetEntryName(ulRow);
}

std::string CRenameablePageListControl::strGetEditName()
{
    // Uses the row remembered from the last draw, press or drag and does not ask for the selection
    // again.
    return strGetEntryName(static_cast<uint32_t>(m_nSelectedRow));
}

// ---------------------------------------------------------------- geometry

CXPRect CRenameablePageListControl::cGetRowRect(uint32_t ulRow)
{
    CXPRect r = cCalcRowRect(ulRow);
    // Leaves the part of the row that belongs to the name. With boxes 10 pixels wide, a margin of
    // 1 and three users, a row ending at 200 is cut to 169, which is where cGetUserBoxRect puts
    // the first box.
    if (m_cRequests.lUserAccess >= 0)
        r.right -= static_cast<int32_t>(ulGetUserCount()) * iScale(USER_BOX_WIDTH) + iScale(1);
    return r;
}

CXPRect CRenameablePageListControl::cGetUserBoxRect(uint32_t ulRow, uint32_t ulUser)
{
    const CXPRect rRow = cCalcRowRect(ulRow);
    const int32_t n = static_cast<int32_t>(ulGetUserCount());
    // Boxes are counted back from the right edge, so the last user's box ends one scaled pixel
    // before it and user 0 is leftmost.
    const int32_t nLeft =
        rRow.right - iScale(1) - (n - static_cast<int32_t>(ulUser)) * iScale(USER_BOX_WIDTH);
    return CXPRect{nLeft, rRow.top, nLeft + iScale(USER_BOX_WIDTH), rRow.bottom};
}

// ---------------------------------------------------------------- drawing

void CRenameablePageListControl::vDraw(IGraphicsContext& c, const CXPRect& rDirty)
{
    if (!bIsVisible())
        return;
    // Must come before the base draw, because vDrawRow compares each row with this value to find
    // the one to highlight.
    m_nSelectedRow = static_cast<int32_t>(ulGetSelection());
    CScrollableListControl::vDraw(c, rDirty);
}

CXPColour CRenameablePageListControl::cGetBoxColour(uint32_t)
{
    return m_cTextColour;
}

CXPColour CRenameablePageListControl::cGetRowTextColour(uint32_t ulRow)
{
    if (!m_cRequests.bMarkUnavailable)
        return m_cTextColour;
    IRemoteEditorPanel* pEditor = dynamic_cast<IRemoteEditorPanel*>(m_pcPanel);
    // A panel that is not a remote editor cannot tell about devices, so its rows keep the normal
    // text colour.
    return !pEditor || pEditor->bPageItemDevicesAvailable(ulRow) ? m_cTextColour : CXPColour(0xFFFFFF00);
}

void CRenameablePageListControl::vDrawRow(IGraphicsContext& c, uint32_t ulRow)
{
    const CXPRect r = cCalcRowRect(ulRow);
    if (ulRow == static_cast<uint32_t>(m_nSelectedRow))
        vFillSelection(c, r);
    // Long names run under the boxes: only the list's clip stops them.
    vDrawRowText(c, r, strGetRowText(ulRow), cGetRowTextColour(ulRow));
    c.vSetLineWidth(1.0);
    if (m_cRequests.lUserAccess < 0)
        return;
    const uint32_t n = ulGetUserCount();
    for (uint32_t u = 0; u < n; ++u)
    {
        const CXPRect rBox = cGetUserBoxRect(ulRow, u);
        c.vSetStrokeColour(cGetBoxColour(ulRow).cGetOpaqueDeviceRGB());
        c.vStrokeRect(cGfxRect(rBox));
        const ParamRef rAccess =
            cRequestRef(m_cRequests.lUserAccess, static_cast<int32_t>(ulRow), static_cast<int32_t>(u));
        // Access is read anew for each box at each draw. Only the value 1 fills the box, inset by
        // 2 pixels on every side, so a 12 by 16 box gets an 8 by 12 fill.
        if (cReadValue(rAccess).ulValue == 1)
        {
            c.vSetFillColour(m_cTextColour.cGetOpaqueDeviceRGB());
            c.vFillRect(CGfxRect{rBox.left + 2.0, rBox.top + 2.0, rBox.right - rBox.left - 4.0,
                                 rBox.bottom - rBox.top - 4.0});
        }
    }
}

// ---------------------------------------------------------------- mouse

void CRenameablePageListControl::vOnPress(const CXPPoint& p, std::vector<CXPRect>& vecDirty)
{
    m_bPressed = 1;
    vecDirty.push_back(m_cRect);
    // The row count is read again for every row: a selection may change the list.
    for (uint32_t i = 0; i < ulGetRowCount(); ++i)
    {
        // Tests the full row including its boxes, so a press on a box selects the row first and
        // then toggles the box.
        if (!bRectContains(cCalcRowRect(i), p))
            continue;
        vExecute(cMakeValue(cRequestRef(m_cParamRef.ulMthd), PVT_INTEGER, i), vecDirty);
        m_nSelectedRow = static_cast<int32_t>(i);
        if (m_cRequests.lUserAccess >= 0)
        {
            const uint32_t n = ulGetUserCount();
            for (uint32_t u = 0; u < n; ++u)
            {
                if (!bRectContains(cGetUserBoxRect(i, u), p))
                    continue;
                const ParamRef r =
                    cRequestRef(m_cRequests.lUserAccess, static_cast<int32_t>(i), static_cast<int32_t>(u));
                // Sends the opposite of the value just read: 0 becomes 1, and anything else
                // becomes 0.
                vExecute(cMakeValue(r, PVT_ONOFF, cReadValue(r).ulValue == 0 ? 1 : 0), vecDirty);
            }
        }
        break;
    }
}

void CRenameablePageListControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                          std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The base class sees the event first; if m_bDragging is set after that, a press is not also
    // taken as a press on a row.
    CScrollableListControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    const bool bInside = bIsVisible() && bRectContains(m_cRect, p);
    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
        if (bInside && !m_bDragging)
            vOnPress(p, vecDirty);
        // An unhandled press leaves the list as the capture too.
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
        break;
    case MOUSE_LEFT_UP:
        vReleasePress(vecDirty, m_bPressed);
        break;
    case MOUSE_MOVE:
        if (m_bPressed && bInside && m_cRequests.lMove >= 0 && ulGetRowCount() > 0)
        {
            // The core (or the remote) moves the selected entry to row i and selects it there.
            const int32_t i = nGetFirstRowAt(p);
            // Sends one request per row entered, not one per mouse move: dragging entry 2 down
            // over rows 3 and 4 sends 3 and then 4. This relies on m_nSelectedRow being updated
            // below, and a negative i means no row is under the pointer.
            if (i >= 0 && i != m_nSelectedRow)
            {
                vExecute(cMakeValue(cRequestRef(m_cRequests.lMove), PVT_INTEGER, i), vecDirty);
                m_nSelectedRow = i;
                vecDirty.push_back(m_cRect);
            }
        }
        break;
    case MOUSE_DOUBLE_CLICK:
        if (bInside)
        {
            // Only the selected row's name area, widened by one pixel on each side, opens the
            // field. cGetRowRect leaves out the user boxes, so quick clicks on those go on
            // toggling access.
            const CXPRect r = cGetRowRect(ulGetSelection());
            if (bRectContains(CXPRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, p))
                vBeginRename();
        }
        break;
    default:
        break;
    }
}

CXPRect CRenameablePageListControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}

// ---------------------------------------------------------------- renaming

void CRenameablePageListControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = std::make_shared<CPageListRenameDelegate>(this);
}

void CRenameablePageListControl::vBeginRename()
{
    const uint32_t ulRow = ulGetSelection();
    // An empty list (or a selection past its end) has no name to edit: no field.
    if (ulRow >= ulGetRowCount())
        return;
    m_bEditing = 1;
    // A field still there hands its name on first; the new one opens after that.
    const auto fnOpen = [this, ulRow]
    {
        // Checked again because this may run later, after the earlier field has handed over its
        // name, and the list may have become shorter by then.
        if (ulRow >= ulGetRowCount())
            return;
        // The order matters: the new delegate copies this index in its constructor, and the old
        // one must be released before the holder is overwritten.
        m_nRenameIndex = static_cast<int32_t>(ulRow);
        vReleaseEditDelegate(m_pEditDelegateHolder);
        vCreateEditDelegate();
        vOpenRenameField(m_pEditDelegateHolder, cGetRowRect(ulRow), strGetEntryName(ulRow));
    };
    // A false result means that no earlier field has to finish first, so the new one is opened at
    // once.
    if (!bOpenAfterRenameField(fnOpen))
        fnOpen();
}

void CRenameablePageListControl::vCommitRename(const CXPString& strText)
{
    m_bEditing = 0;
    // The row travels in the first extra value. The delegate has set m_nRenameIndex to its own row
    // just before this call.
    const ParamRef r = cRequestRef(m_cRequests.lRename, m_nRenameIndex, 0);
    vCommitRenameValue(&r, strText);
}
