/*
 * Draws a list of presets with a row of option boxes on each, and turns mouse presses into
 * parameter writes. Names, options and the selected slot are read through requests whenever they
 * are needed, so the control keeps no copy of them. Drawing and hit testing share the same row and
 * box rectangles. A double click on the selected name leads through vStartRenameEditor to
 * vOpenRenameEditorNow, which notes the slot in m_nRenameIndex for vCommitPresetName to write to.
 */
#include "ui/panels/k37/K37PresetControl.h"

#include "core/Core.h"
#include "foundation/PlatformServices.h"
#include "foundation/PointerWord.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/CheckBoxControl.h"

#include <cstdio>
#include <string>

CK37PresetControl::CK37PresetControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                     int32_t nRows, uint32_t ulStyle)
    : CPresetListBase<CBaseControl>(pPanel, cRect, cRef, ulStyle), m_nRows(nRows)
{
    vResetEditorState();
}

CK37PresetControl::~CK37PresetControl()
{
    vReleaseEditDelegate(m_pEditDelegateHolder);
}

void CK37PresetControl::vResetEditorState()
{
    m_pEditDelegateHolder.reset();
    m_bEditing = 0;
}

CXPString CK37PresetControl::strGetClassName()
{
    return CXPString("CK37PresetControl");
}

CXPRect CK37PresetControl::cGetPresetRowRect(int32_t n) const
{
    // The row height is scaled before it is multiplied, so rows meet without gaps at any scale.
    // The index is not checked against the control's height, and late rows may fall below its
    // bottom edge.
    const int32_t nTop = m_cRect.top + iScale(2) + iScale(ROW_HEIGHT) * n;
    return cNormalised(
        CXPRect{m_cRect.left + iScale(1), nTop, m_cRect.right - iScale(1), nTop + iScale(ROW_HEIGHT)});
}

CXPRect CK37PresetControl::cGetOptionBoxRect(const CXPRect& rRow, int32_t nOption) const
{
    // Boxes are placed from the right edge of the row: with four options, option 0 starts four box
    // widths from it and option 3 one width.
    const int32_t nLeft = rRow.right - iScale(OPTION_BOX_WIDTH) * (OPTION_COUNT - nOption);
    return CXPRect{nLeft, rRow.top, nLeft + iScale(OPTION_BOX_WIDTH), rRow.bottom};
}

CXPString CK37PresetControl::strGetPresetName(int32_t nSlot) const
{
    return cReadValue(cRequest(PRESET_METHOD_SLOT, nSlot, 0)).strValue;
}

int32_t CK37PresetControl::nGetSelectedSlot() const
{
    // The presets take indices 0 to m_nRows - 1, and the index after them stands for the
    // selection: with thirty rows it is asked for at 30. The answer is not range checked here, so
    // callers that use it as a row must do so.
    return static_cast<int32_t>(cReadValue(cRequest(PRESET_METHOD_SLOT, m_nRows, 0)).ulValue);
}

bool CK37PresetControl::bIsOptionOn(int32_t nSlot, int32_t nOption) const
{
    return cReadValue(cRequest(PRESET_METHOD_OPTION, nSlot, nOption)).ulValue == 1;
}

// ---------------------------------------------------------------- drawing

void CK37PresetControl::vDraw(IGraphicsContext& cContext, const CXPRect&)
{
    if (!bIsVisible())
        return;
    // Saved here and restored at the end, so that the clip set below does not stay in force for
    // later drawing.
    cContext.vSaveGState();
    // Thirty rows may be more than the control is high: nothing is drawn outside it.
    vAddRoundedRectPath(cContext, cGetRect(), 0);
    cContext.vClip(EFillRule::NonZero);

    vFillRoundedRectColour(cContext, m_cRect, static_cast<uint32_t>(iScale(4)), m_cBackgroundColour);
    vStrokeRoundedRectColour(cContext, m_cRect, static_cast<uint32_t>(iScale(4)),
                             static_cast<uint32_t>(iScale(2)), m_cBorderColour);

    const int32_t nSelected = nGetSelectedSlot();
    for (int32_t i = 0; i < m_nRows; ++i)
    {
        const CXPRect r = cGetPresetRowRect(i);
        // The highlight is painted before the text and boxes, which would otherwise be covered. A
        // selection outside the list matches no row and highlights nothing.
        if (i == nSelected)
        {
            cContext.vSetFillColour(m_cSelectionColour.cGetOpaqueDeviceRGB());
            cContext.vFillRect(cGfxRect(r));
        }
        char chNumber[16];
        // Slots count from 0 but are shown from 1, so slot 0 reads "1. ". Sixteen characters hold
        // any int32_t with the point, the space and the terminator.
        std::snprintf(chNumber, sizeof chNumber, "%d. ", i + 1);
        const std::string strText = std::string(chNumber) + strGetPresetName(i).sGetString();
        // The name stops before the option boxes, cut with an ellipsis: a long one ran on under the
        // boxes and hid whether its options were on.
        CXPRect rName = r;
        rName.right = cGetOptionBoxRect(r, 0).left;
        vDrawText(cContext, rName, CXPString("Oxygen"), 12, CXPString(strText), 161 | TEXT_END_ELLIPSIS,
                  m_cTextColour);

        const CXPColour cInk(0xFF, m_cTextColour.m_ucRed, m_cTextColour.m_ucGreen, m_cTextColour.m_ucBlue);
        for (int32_t k = 0; k < OPTION_COUNT; ++k)
            CCheckBoxControl::vDrawTickBox(cContext, cGetOptionBoxRect(r, k), bIsOptionOn(i, k), cInk);
    }
    cContext.vRestoreGState();
}

// ---------------------------------------------------------------- events

void CK37PresetControl::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t,
                                 std::vector<CXPRect>& vecDirty, int32_t)
{
    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
    {
        vecDirty.push_back(m_cRect);
        if (bRectContains(m_cRect, cPoint) && bIsVisible() && m_nRows > 0)
        {
            for (int32_t i = 0; i < m_nRows; ++i)
            {
                const CXPRect r = cGetPresetRowRect(i);
                const bool bHit = bRectContains(r, cPoint);
                // Selecting a row is a write of its number to the index after the last preset, the
                // one nGetSelectedSlot reads.
                if (bHit)
                    vExecute(cMakeValue(cRequest(PRESET_METHOD_SLOT, m_nRows, 0), PVT_INTEGER, i), vecDirty);
                // A box of any row toggles its option, and selects the row with it.
                for (int32_t k = 0; k < OPTION_COUNT; ++k)
                {
                    const CXPRect b = cGetOptionBoxRect(r, k);
                    if (cPoint.x >= b.left && cPoint.x <= b.right && cPoint.y >= r.top &&
                        cPoint.y <= r.bottom)
                    {
                        const bool bOn = bIsOptionOn(i, k);
                        // The state is read just before the write and inverted: an option that
                        // reads 1 is written as 0, and one that reads anything else as 1.
                        vExecute(cMakeValue(cRequest(PRESET_METHOD_OPTION, i, k), PVT_ONOFF, bOn ? 0 : 1),
                                 vecDirty);
                        // Both side edges of a box count as inside, so a point on the edge two
                        // boxes share would match both; stopping here gives it to the left one.
                        break;
                    }
                }
                if (bHit)
                    break;
            }
        }
        // The capture is taken on any left press that arrives, even one that hit no row.
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
        break;
    }
    case MOUSE_LEFT_UP:
        vecDirty.push_back(m_cRect);
        // The capture is cleared only if this control still holds it, so another control's capture
        // is left alone.
        if (m_pcPanel && m_pcPanel->m_pcCaptureControl == this)
            m_pcPanel->m_pcCaptureControl = nullptr;
        break;
    case MOUSE_DOUBLE_CLICK:
    {
        if (!bRectContains(m_cRect, cPoint) || !bIsVisible())
            break;
        // The row tested is the selected one, not the one under the pointer, so a double click
        // over any other row opens no editor.
        const int32_t nSelected = nGetSelectedSlot();
        if (nSelected < 0 || nSelected >= m_nRows)
            break;
        const CXPRect r = cGetPresetRowRect(nSelected);
        // The name part of the row, widened by a pixel, without the four boxes.
        const bool bOnName = cPoint.x >= r.left - 1 && cPoint.x <= r.right - iScale(56) + 1 &&
                             cPoint.y >= r.top - 1 && cPoint.y <= r.bottom + 1;
        if (bOnName && bIsPresetSlotUsed(*this, nSelected))
            vStartRenameEditor();
        break;
    }
    default:
        break;
    }
}

CXPRect CK37PresetControl::cOnParamChanged(const CParamValue& cValue)
{
    // Any value that is not empty redraws the whole control, without working out which row it
    // concerns; an empty rectangle means nothing to redraw.
    if (cValue.ulValueType != PVT_EMPTY && bIsVisible())
        return cGetRect();
    return CXPRect{};
}

CXPRect CK37PresetControl::cOnMouseLeave()
{
    m_bHover = 0;
    // The result is the smallest rectangle that covers both the control's stored rectangle and the
    // one cGetRect reports.
    const CXPRect a = m_cRect;
    const CXPRect b = cGetRect();
    return CXPRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
}

bool CK37PresetControl::bIsParamRef(const CParamValue& cValue)
{
    return CBaseControl::bIsParamRef(cValue);
}

// ---------------------------------------------------------------- renaming

void CK37PresetControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = pcMakeRenameDelegate();
}

void CK37PresetControl::vStartRenameEditor()
{
    // When this returns true the opening is left to the callback; the early return keeps the
    // editor from being opened twice. The callback holds a bare pointer to this control, which
    // must still exist when it runs.
    if (bOpenAfterRenameField([this] { vOpenRenameEditorNow(); }))
        return;
    vOpenRenameEditorNow();
}

void CK37PresetControl::vOpenRenameEditorNow()
{
    // The selection is read again because this may run later than the double click that asked for
    // it.
    const int32_t nSlot = nGetSelectedSlot();
    // A selection outside the list has no row to edit over.
    if (nSlot < 0 || nSlot >= m_nRows)
        return;
    m_bEditing = 1;
    // The slot is fixed here so that the new name goes to the row the editor was opened on, even
    // if the selection moves while the user types.
    m_nRenameIndex = nSlot;
    vOpenRenameEditor(m_pEditDelegateHolder, cGetPresetRowRect(m_nRenameIndex),
                      strGetPresetName(m_nRenameIndex).sGetString());
}

void CK37PresetControl::vCommitPresetName(const CXPString& strText)
{
    m_bEditing = 0;
    std::vector<CXPRect> vecDirty;
    vExecute(cMakeTextValue(cRequest(PRESET_METHOD_RENAME, m_nRenameIndex, 0), strText), vecDirty);
    // The control's own rectangle joins those gathered by vExecute, so the list is redrawn even if
    // the write reported none.
    vecDirty.push_back(m_cRect);
    for (const CXPRect& r : vecDirty)
    {
        // Rectangles without width or height are skipped. The message carries only a pointer, so
        // each rectangle is copied to the heap instead of pointing into vecDirty, which ends with
        // this method; the copy is not freed here.
        if (r.right != r.left && r.bottom != r.top)
            PostUIMessage(g_pCore, UIMSG_REDRAW_PANEL_RECT, ullPointer(m_pcPanel),
                          ullPointer(new CXPRect(r)));
    }
}
