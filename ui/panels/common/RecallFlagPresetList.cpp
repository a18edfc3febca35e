/*
 * Draws a device's preset slots with their flag boxes and turns mouse presses into commands to the
 * device. Drawing and hit testing share cCalcRowRect, cGetFlagBoxRect and bIsRowShown, so what is
 * seen and what can be pressed stay the same. Selection, names and flags are queried afresh when
 * needed; the list itself remembers only the press and the row being renamed. A rename runs from
 * vStartRenameEditor through vOpenRenameEditorNow, which fixes the row, to vCommitPresetName,
 * which sends the name to that row.
 */
#include "ui/panels/common/RecallFlagPresetList.h"

#include "core/Core.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/PresetSlotQuery.h"

#include <algorithm>

CRecallFlagPresetList::CRecallFlagPresetList(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                             const ParamRef& cRef, uint32_t ulRows, uint32_t ulStyle,
                                             const SFamilyRequests& cRequests)
    : CPresetListBase<CScrollableListControl>(pPanel, cRect, cRef, ulStyle), m_ulRowCount(ulRows),
      m_cRequests(cRequests)
{
    m_cTextColour = CXPColour(0xFFFFFFFF);
    m_cBorderColour = CXPColour(0xFFFFFFFF);
    m_cBackgroundColour = CXPColour(0xFF000000);
    m_cSelectionColour = CXPColour(0xFF811B50);
    m_cTextStyle.vSet("Oxygen", m_cTextColour, 11.0f);
    vInitRenameEditor(m_pEditDelegateHolder, m_bPressed);
}

CRecallFlagPresetList::~CRecallFlagPresetList()
{
    vReleaseEditDelegate(m_pEditDelegateHolder);
}

// ---------------------------------------------------------------- queries

uint32_t CRecallFlagPresetList::ulGetSelectedSlot() const
{
    // Rows are numbered from 0 to m_ulRowCount - 1, which leaves the count itself free to address
    // the selection: with 20 rows, 0-19 ask for names and 20 for the selected slot.
    return cReadValue(cRequest(m_cParamRef.ulMthd, static_cast<int32_t>(m_ulRowCount), 0)).ulValue;
}

std::string CRecallFlagPresetList::strGetRowText(uint32_t ulRow)
{
    return cReadValue(cRequest(m_cParamRef.ulMthd, static_cast<int32_t>(ulRow), 0)).strValue.sGetString();
}

bool CRecallFlagPresetList::bIsFlagSet(uint32_t ulSlot, int32_t nBox) const
{
    // The index goes straight into anFlagIds, so a box outside 0-3 has to be turned away first.
    if (nBox < 0 || nBox >= FLAG_COUNT)
        return false;
    return cReadValue(cRequest(m_cRequests.nFlagMethod, static_cast<int32_t>(ulSlot),
                               m_cRequests.anFlagIds[static_cast<size_t>(nBox)]))
               .ulValue == 1;
}

bool CRecallFlagPresetList::bHasFlagBoxes() const
{
    // A list whose device has gone shows names only.
    CCore* pcCore = m_pcPanel && m_pcPanel->m_pcCore ? m_pcPanel->m_pcCore : g_pCore;
    // Looked up on every call, so the boxes go or come back at the next draw after the device
    // does.
    return pcCore && pcCore->pcGetDevice(m_cParamRef.ulDeviceId) != nullptr;
}

CXPRect CRecallFlagPresetList::cGetFlagBoxRect(const CXPRect& rRow, int32_t nBox) const
{
    const int32_t w = iScale(FLAG_BOX_WIDTH);
    // Counted from the row's right edge. With a right edge of 200 and boxes 14 wide, box 0 spans
    // 144-158 and box 3 spans 186-200; neighbours share an edge.
    return CXPRect{rRow.right - (FLAG_COUNT - nBox) * w, rRow.top, rRow.right - (FLAG_COUNT - 1 - nBox) * w,
                   rRow.bottom};
}

CXPRect CRecallFlagPresetList::cGetRowRect(uint32_t ulRow)
{
    CXPRect r = cCalcRowRect(ulRow);
    // Ends the name where box 0 begins: a right edge of 200 becomes 200 - 4 * 14 = 144. Without
    // boxes the name keeps the whole row.
    if (bHasFlagBoxes())
        r.right -= FLAG_COUNT * iScale(FLAG_BOX_WIDTH);
    return r;
}

// ---------------------------------------------------------------- drawing

void CRecallFlagPresetList::vDraw(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (!bIsVisible())
        return;
    // The selection is the device's: a recall or another copy of the program moves it.
    m_nSelectedRow = static_cast<int32_t>(ulGetSelectedSlot());
    // Has to follow the assignment above, because vDrawRow picks the highlighted row by
    // m_nSelectedRow.
    CScrollableListControl::vDraw(cContext, rDirty);
}

bool CRecallFlagPresetList::bIsRowShown(uint32_t ulRow)
{
    // Only whole rows: a name half under the list's edge cannot be read (scrolling shows it whole).
    const CXPRect r = cCalcRowRect(ulRow);
    // With the list's top at 100, a row at 95-109 is left out and one at 100-114 is drawn;
    // touching the edge still counts as whole.
    return r.top >= m_cRect.top && r.bottom <= m_cRect.bottom;
}

void CRecallFlagPresetList::vDrawRow(IGraphicsContext& c, uint32_t ulRow)
{
    if (!bIsRowShown(ulRow))
        return;
    const CXPRect r = cCalcRowRect(ulRow);
    // Colours and line width set below are undone by the restore at the end, so they do not leak
    // into the next row.
    c.vSaveGState();
    if (static_cast<int32_t>(ulRow) == m_nSelectedRow)
    {
        c.vSetFillColour(m_cSelectionColour.cGetOpaqueDeviceRGB());
        // Inset by 1.5 at the sides and 0.5 above and below: a row 200 by 14 gets a highlight 197
        // by 13.
        c.vFillRect(CGfxRect{r.left + 1.5, r.top + 0.5, static_cast<double>(r.right - r.left) - 3.0,
                             static_cast<double>(r.bottom - r.top) - 1.0});
    }
    // The name stops before the flag boxes, cut with an ellipsis: a long one ran on under the boxes
    // and hid whether its flags were set.
    CXPRect rName = r;
    if (bHasFlagBoxes())
        rName.right = cGetFlagBoxRect(r, 0).left;
    vDrawText(c, rName, CXPString("Oxygen"), 10, CXPString(strGetRowCaption(ulRow)), 161 | TEXT_END_ELLIPSIS,
              m_cTextColour);
    if (bHasFlagBoxes())
    {
        c.vSetStrokeColour(m_cTextColour.cGetOpaqueDeviceRGB());
        c.vSetFillColour(m_cTextColour.cGetOpaqueDeviceRGB());
        c.vSetLineWidth(1.0);
        for (int32_t k = 0; k < FLAG_COUNT; ++k)
        {
            const CXPRect b = cGetFlagBoxRect(r, k);
            c.vStrokeRect(cGfxRect(b));
            // One query per box, so a drawn row costs four. The fill is inset by 2 on each side,
            // which keeps a gap inside the outline: a box 14 by 14 gets a block 10 by 10.
            if (bIsFlagSet(ulRow, k))
                c.vFillRect(cGfxRect(CXPRect{b.left + 2, b.top + 2, b.right - 2, b.bottom - 2}));
        }
    }
    c.vRestoreGState();
}

void CRecallFlagPresetList::vSetSelectionColour(uint32_t ulColour)
{
    m_cSelectionColour = CXPColour(ulColour);
}

// ---------------------------------------------------------------- events

void CRecallFlagPresetList::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                     std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The base handles the event first, so m_bDragging, tested below, already reflects this press.
    CScrollableListControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
        if (bRectContains(m_cRect, p) && bIsVisible() && !m_bDragging)
        {
            // Stays set until the left button's release, where vReleasePress is given it.
            m_bPressed = 1;
            vecDirty.push_back(m_cRect);
            for (uint32_t i = 0; i < m_ulRowCount; ++i)
            {
                // A row the list does not draw is not there to be pressed: the press would select a
                // preset and toggle a flag the user cannot see.
                const CXPRect r = cCalcRowRect(i);
                if (!bRectContains(r, p) || !bIsRowShown(i))
                    continue;
                // Selecting is a write to the same address ulGetSelectedSlot reads: pressing row 3
                // of 20 sends the value 3 with ExData1 = 20. It goes out before any flag change.
                vExecute(cMakeValue(cRequest(m_cParamRef.ulMthd, static_cast<int32_t>(m_ulRowCount), 0),
                                    PVT_INTEGER, static_cast<int64_t>(i)),
                         vecDirty);
                if (bHasFlagBoxes())
                    for (int32_t k = 0; k < FLAG_COUNT; ++k)
                        if (bRectContains(cGetFlagBoxRect(r, k), p))
                        {
                            // The new value is the opposite of what the device reports at this
                            // moment, not of what was last drawn, so a flag changed elsewhere
                            // since then is still toggled correctly.
                            const bool bSet = bIsFlagSet(i, k);
                            vExecute(cMakeValue(cRequest(m_cRequests.nFlagMethod, static_cast<int32_t>(i),
                                                         m_cRequests.anFlagIds[static_cast<size_t>(k)]),
                                                PVT_ONOFF, bSet ? 0 : 1),
                                     vecDirty);
                            // At most one box is toggled per press, even for a point on an edge
                            // that two boxes share.
                            break;
                        }
                break;
            }
        }
        // Whatever the point, the list keeps the mouse until the release.
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
        break;
    case MOUSE_LEFT_UP:
        vReleasePress(vecDirty, m_bPressed);
        break;
    case MOUSE_DOUBLE_CLICK:
    {
        if (!bRectContains(m_cRect, p) || !bIsVisible())
            break;
        // The row to edit is the one the device reports as selected, not the one under the
        // pointer. The name test below then requires the pointer to be on that same row, so a
        // selection that has moved elsewhere opens nothing.
        const uint32_t ulSelected = ulGetSelectedSlot();
        if (ulSelected >= m_ulRowCount || !bIsRowShown(ulSelected))
            break;
        const CXPRect r = cGetRowRect(ulSelected);
        // Grown by 1 pixel like the rename field, so the area that answers the double click
        // matches the area the field will cover.
        const CXPRect rName{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
        if (bRectContains(rName, p) && bIsPresetSlotUsed(*this, static_cast<int32_t>(ulSelected)))
            vStartRenameEditor();
        break;
    }
    default:
        break;
    }
}

CXPRect CRecallFlagPresetList::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}

CXPRect CRecallFlagPresetList::cOnMouseLeave()
{
    // The result is the smallest rectangle holding both m_cRect and cGetRect(), so neither is left
    // with a stale hover state on screen.
    m_bHover = 0;
    const CXPRect a = m_cRect;
    const CXPRect b = cGetRect();
    return CXPRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
}

bool CRecallFlagPresetList::bIsParamRef(const CParamValue& cValue)
{
    // Names CBaseControl's test directly, which bypasses any override in the list classes between.
    return CBaseControl::bIsParamRef(cValue);
}

// ---------------------------------------------------------------- renaming

void CRecallFlagPresetList::vStartRenameEditor()
{
    // A field still there hands its name on first (to the slot it was opened over); the new one
    // opens after that name has gone in.
    if (bOpenAfterRenameField([this] { vOpenRenameEditorNow(); }))
        return;
    vOpenRenameEditorNow();
}

void CRecallFlagPresetList::vOpenRenameEditorNow()
{
    // Read here rather than in vStartRenameEditor: when the opening is deferred, the selection may
    // change before this runs.
    const uint32_t ulSelected = ulGetSelectedSlot();
    // A selection outside the list has no row to edit over.
    if (ulSelected >= m_ulRowCount)
        return;
    // Fixed before the field opens, because the commit comes later and must not follow a selection
    // that moves meanwhile.
    m_ulRenameRow = ulSelected;
    vOpenRenameEditor(m_pEditDelegateHolder, cGetRenameFieldRow(m_ulRenameRow), strGetRowText(m_ulRenameRow));
}

void CRecallFlagPresetList::vCommitPresetName(const CXPString& strText)
{
    // If the field was opened over slot 3 and the device has since moved to slot 5, the name still
    // goes to slot 3.
    const ParamRef cRef = cRequest(m_cRequests.nRenameMethod, static_cast<int32_t>(m_ulRenameRow), 0);
    vCommitRenameValue(&cRef, strText);
}
