#include "ui/toolkit/PXRPageListControl.h"
#include "ui/toolkit/BaseControlPanel.h"

#include "ui/toolkit/RemoteEditorPanel.h"

#include <cstdio>

CPXRPageListControl::CPXRPageListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                         const ParamRef& cRef, uint32_t ulStyle)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle)
{
    vSetListColours();
    vInitRenameEditor(m_pEditDelegateHolder, m_bEditing);
}

CPXRPageListControl::~CPXRPageListControl()
{
    vReleaseEditDelegate(m_pEditDelegateHolder);
}

uint32_t CPXRPageListControl::ulGetSelectedItem()
{
    return cReadValue(ParamRef{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, m_cParamRef.ulObj,
                               m_cParamRef.ulMthd, 0, 0})
        .ulValue;
}

uint32_t CPXRPageListControl::ulGetRowCount()
{
    return cReadValue(ParamRef{m_cParamRef.ulDeviceId, -1, 0, METHOD_ITEM_COUNT, 0, 0}).ulValue;
}

std::string CPXRPageListControl::strGetItemName(uint32_t ulItem)
{
    return cReadValue(
               ParamRef{m_cParamRef.ulDeviceId, -1, 0, METHOD_ITEM_NAME, static_cast<int32_t>(ulItem), 0})
        .strValue.sGetString();
}

std::string CPXRPageListControl::strGetRowText(uint32_t ulRow)
{
    char ach[24];
    std::snprintf(ach, sizeof ach, "%d. ", static_cast<int>(ulRow + 1));
    return ach + strGetItemName(ulRow);
}

std::string CPXRPageListControl::strGetPageName()
{
    return strGetItemName(static_cast<uint32_t>(m_nRenameIndex));
}

void CPXRPageListControl::vDraw(IGraphicsContext& c, const CXPRect& rDirty)
{
    m_nSelectedRow = static_cast<int32_t>(ulGetSelectedItem());
    CScrollableListControl::vDraw(c, rDirty);
}

void CPXRPageListControl::vDrawRow(IGraphicsContext& c, uint32_t ulRow)
{
    const CXPRect r = cCalcRowRect(ulRow);
    if (ulRow == static_cast<uint32_t>(m_nSelectedRow))
        vFillSelection(c, r);
    IRemoteEditorPanel* pEditor = dynamic_cast<IRemoteEditorPanel*>(m_pcPanel);
    const bool bAvailable = !pEditor || pEditor->bPageItemDevicesAvailable(ulRow);
    vDrawRowText(c, r, strGetRowText(ulRow), bAvailable ? m_cTextColour : CXPColour(0xFFFFFF00));
}

void CPXRPageListControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                   std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    CScrollableListControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    const bool bInside = bIsVisible() && bRectContains(m_cRect, p);
    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
        if (bInside && !m_bDragging)
        {
            m_bPressed = 1;
            vecDirty.push_back(m_cRect);
            const int32_t i = nGetFirstRowAt(p);
            if (i >= 0)
            {
                const ParamRef r{
                    m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, m_cParamRef.ulObj, m_cParamRef.ulMthd, 0, 0};
                vExecute(cMakeValue(r, PVT_INTEGER, i), vecDirty);
                m_nSelectedRow = i;
                vecDirty.push_back(m_cRect);
            }
        }
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
        break;
    case MOUSE_LEFT_UP:
        vReleasePress(vecDirty, m_bPressed);
        break;
    case MOUSE_MOVE:
        if (m_bPressed && bInside && !m_bDragging)
        {
            const int32_t i = nGetFirstRowAt(p);
            if (i >= 0 && i != m_nSelectedRow)
            {
                // The remote swaps the selected item with item i and selects i.
                const ParamRef r{
                    m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, m_cParamRef.ulObj, METHOD_SWAP_ITEM, 0, 0};
                vExecute(cMakeValue(r, PVT_INTEGER, i), vecDirty);
                m_nSelectedRow = i;
                vecDirty.push_back(m_cRect);
            }
        }
        break;
    case MOUSE_DOUBLE_CLICK:
        if (bInside)
        {
            const CXPRect r = cGetRowRect(ulGetSelectedItem());
            if (bRectContains(CXPRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, p))
                vBeginRename();
        }
        break;
    default:
        break;
    }
}

CXPRect CPXRPageListControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}

void CPXRPageListControl::vBeginRename()
{
    m_nRenameIndex = static_cast<int32_t>(ulGetSelectedItem());
    m_bEditing = 1;
    vOpenRenameField(m_pEditDelegateHolder, cGetRowRect(static_cast<uint32_t>(m_nRenameIndex)),
                     strGetPageName(), [this](const CXPString& s) { vCommitRename(s); });
}

void CPXRPageListControl::vCommitRename(const CXPString& strText)
{
    m_bEditing = 0;
    const ParamRef r{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, m_cParamRef.ulObj,
                     METHOD_RENAME_ITEM,     m_nRenameIndex,      0};
    vCommitRenameValue(&r, strText);
}
