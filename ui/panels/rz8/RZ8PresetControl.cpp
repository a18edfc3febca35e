#include "ui/panels/rz8/RZ8PresetControl.h"

#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/EditDelegate.h"
#include "ui/toolkit/PresetSlotQuery.h"

CRZ8PresetControl::CRZ8PresetControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                     uint32_t ulRows, uint32_t ulStyle)
    : CPresetListBase<CScrollableListControl>(pPanel, cRect, cRef, ulStyle), m_ulRowCount(ulRows)
{
    vSetListColours();
    vInitRenameEditor(m_pEditDelegateHolder, m_bEditing);
}

CRZ8PresetControl::~CRZ8PresetControl()
{
    vReleaseEditDelegate(m_pEditDelegateHolder);
}

CXPString CRZ8PresetControl::strGetClassName()
{
    return CXPString("CRZ8PresetControl");
}

int32_t CRZ8PresetControl::nGetSelectedPreset() const
{
    return static_cast<int32_t>(cReadValue(cRequest(METHOD_PRESET, SELECTION_ROW, 0)).ulValue);
}

bool CRZ8PresetControl::bIsBoxUsable(uint32_t ulRow, int32_t nBox) const
{
    return cReadValue(cRequest(METHOD_USABLE, static_cast<int32_t>(ulRow), nBox)).ulValue == 1;
}

bool CRZ8PresetControl::bIsOptionSet(uint32_t ulRow, int32_t nBox) const
{
    return cReadValue(cRequest(METHOD_OPTION, static_cast<int32_t>(ulRow), nBox)).ulValue == 1;
}

std::string CRZ8PresetControl::strGetRowText(uint32_t ulRow)
{
    return cReadValue(cRequest(METHOD_PRESET, static_cast<int32_t>(ulRow), 0)).strValue.sGetString();
}

void CRZ8PresetControl::vSetSelectionColour(uint32_t ulColour)
{
    m_cSelectionColour = CXPColour(ulColour);
}

// ---------------------------------------------------------------- geometry

int32_t CRZ8PresetControl::nGetBoxWidth() const
{
    return static_cast<int32_t>(static_cast<float>(ROW_HEIGHT) * fScale());
}

CXPRect CRZ8PresetControl::cGetPresetRowRect(uint32_t ulRow)
{
    return cCalcRowRect(ulRow);
}

CXPRect CRZ8PresetControl::cGetOptionBoxRect(uint32_t ulRow, int32_t nBox)
{
    const CXPRect r = cGetPresetRowRect(ulRow);
    const int32_t w = nGetBoxWidth();
    const int32_t nLeft = r.right + (nBox - OPTION_BOXES) * w;
    return CXPRect{nLeft, r.top, nLeft + w, r.bottom};
}

bool CRZ8PresetControl::bIsRowShown(uint32_t ulRow)
{
    // Only whole rows: a name half under the list's edge cannot be read (scrolling shows it whole;
    // the name's line stands up to 3 pixels below its row).
    const CXPRect r = cGetPresetRowRect(ulRow);
    return r.top >= m_cRect.top && r.bottom + 3 <= m_cRect.bottom;
}

CXPRect CRZ8PresetControl::cGetRowRect(uint32_t ulRow)
{
    CXPRect r = cGetPresetRowRect(ulRow);
    r.right -= OPTION_BOXES * nGetBoxWidth();
    return r;
}

// ---------------------------------------------------------------- drawing

void CRZ8PresetControl::vDraw(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (!bIsVisible())
        return;
    // The selection follows the device; the base drawing limits it to the rows.
    m_nSelectedRow = nGetSelectedPreset();
    CScrollableListControl::vDraw(cContext, rDirty);
}

void CRZ8PresetControl::vDrawRow(IGraphicsContext& cContext, uint32_t ulRow)
{
    if (!bIsRowShown(ulRow))
        return;
    const CXPRect r = cGetPresetRowRect(ulRow);
    if (ulRow == static_cast<uint32_t>(m_nSelectedRow))
        vFillSelection(cContext, r);
    // The name stops before the option boxes, cut with an ellipsis: a long one ran on under the
    // boxes and hid which parts the preset holds.
    vDrawText(cContext, cGetRowRect(ulRow), CXPString("Oxygen"), static_cast<int32_t>(11 * fScale()),
              CXPString(strGetRowText(ulRow)), 161 | TEXT_END_ELLIPSIS, m_cTextColour);

    const CXPColour cInk(0xFF, m_cTextColour.m_ucRed, m_cTextColour.m_ucGreen, m_cTextColour.m_ucBlue);
    const CGfxColour cText = cInk.cGetDeviceRGB();
    const CGfxColour cGreyed{cText.dRed / 2, cText.dGreen / 2, cText.dBlue / 2, 1.0};
    for (int32_t b = 0; b < OPTION_BOXES; ++b)
    {
        const CXPRect rBox = cGetOptionBoxRect(ulRow, b);
        const bool bUsable = bIsBoxUsable(ulRow, b);
        CCheckBoxControl::vDrawTickBox(cContext, rBox, bUsable && bIsOptionSet(ulRow, b), cInk);
        if (!bUsable)
        {
            cContext.vSetFillColour(cGreyed);
            cContext.vFillRect(
                cGfxRect(CXPRect{rBox.left + 1, rBox.top + 1, rBox.right - 1, rBox.bottom - 1}));
        }
    }
}

// ---------------------------------------------------------------- events

void CRZ8PresetControl::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                 std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The scroll bar first; its press takes the capture and every release gives it back.
    CScrollableListControl::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    const bool bEnabled = bIsEnabled(m_cParamRef);
    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
        if (bEnabled && bRectContains(m_cRect, cPoint) && bIsVisible() && !m_bDragging)
            vOnPress(cPoint, vecDirty);
        break;
    case MOUSE_LEFT_UP:
        if (bEnabled && m_bPressed)
        {
            m_bPressed = 0;
            m_bSecondPressed = 0;
            vecDirty.push_back(m_cRect);
        }
        break;
    case MOUSE_DOUBLE_CLICK:
    {
        if (!bEnabled || !bRectContains(m_cRect, cPoint) || !bIsVisible())
            break;
        const int32_t v = nGetSelectedPreset();
        if (v < 0 || static_cast<uint32_t>(v) >= m_ulRowCount)
            break;
        const CXPRect r = cGetRowRect(static_cast<uint32_t>(v));
        if (bIsRowShown(static_cast<uint32_t>(v)) &&
            bRectContains(CXPRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, cPoint) &&
            bIsPresetSlotUsed(*this, v))
            vStartRenameEditor();
        break;
    }
    default:
        break;
    }
}

void CRZ8PresetControl::vOnPress(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty)
{
    m_bPressed = 1;
    vecDirty.push_back(m_cRect);
    for (uint32_t r = 0; r < m_ulRowCount; ++r)
    {
        // A row the list does not draw (cut by its top or bottom edge) is not there to be pressed:
        // the press would select a preset and toggle an option the user cannot see.
        if (!bRectContains(cGetPresetRowRect(r), cPoint) || !bIsRowShown(r))
            continue;
        vExecute(cMakeValue(cRequest(METHOD_PRESET, SELECTION_ROW, 0), PVT_INTEGER, r), vecDirty);
        for (int32_t b = 0; b < OPTION_BOXES; ++b)
        {
            if (!bRectContains(cGetOptionBoxRect(r, b), cPoint) || !bIsBoxUsable(r, b))
                continue;
            const ParamRef rOption = cRequest(METHOD_OPTION, static_cast<int32_t>(r), b);
            vRecordUndoStep({rOption});
            vExecute(cMakeValue(rOption, PVT_ONOFF, bIsOptionSet(r, b) ? 0 : 1), vecDirty);
            break;
        }
        break;
    }
    if (m_pcPanel)
        m_pcPanel->m_pcCaptureControl = this;
}

CXPRect CRZ8PresetControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}

CXPRect CRZ8PresetControl::cOnMouseLeave()
{
    m_bHover = 0;
    return m_cRect;
}

bool CRZ8PresetControl::bIsParamRef(const CParamValue& cValue)
{
    return CBaseControl::bIsParamRef(cValue);
}

// ---------------------------------------------------------------- renaming

void CRZ8PresetControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = pcMakeRenameDelegate();
}

void CRZ8PresetControl::vStartRenameEditor()
{
    // A field still there hands its name on first; the new one opens after that.
    if (bOpenAfterRenameField([this] { vOpenRenameEditorNow(); }))
        return;
    vOpenRenameEditorNow();
}

void CRZ8PresetControl::vOpenRenameEditorNow()
{
    const int32_t nPreset = nGetSelectedPreset();
    // A selection outside the list has no row to edit over.
    if (nPreset < 0 || static_cast<uint32_t>(nPreset) >= m_ulRowCount)
        return;
    m_bEditing = 1;
    m_ulRenameIndex = static_cast<uint32_t>(nPreset);
    vOpenRenameEditor(m_pEditDelegateHolder, cGetPresetRowRect(m_ulRenameIndex),
                      strGetRowText(m_ulRenameIndex));
}

void CRZ8PresetControl::vCommitPresetName(const CXPString& strText)
{
    m_bEditing = 0;
    // The device's record holds 63 bytes and a zero: a longer name is cut before a character that
    // would not fit whole, so that what is stored and sent stays valid UTF-8.
    std::string strName = strText.sGetString();
    if (strName.size() > NAME_BYTES)
        strName = sMakeValidUTF8(strName.substr(0, NAME_BYTES));
    const ParamRef r = cRequest(METHOD_RENAME, static_cast<int32_t>(m_ulRenameIndex), 0);
    vCommitRenameValue(&r, CXPString(strName));
}
