/*
 * Lists the states of a source pane and lets the user rename one in place. The state vector
 * supplies both row count and names, while selecting and renaming go to the remote as requests. A
 * rename runs from vOnMouse through vBeginRename, which opens a field, to the delegate's callback
 * and vCommitRename. m_nEditRow carries the row through that path, so it must be set before the
 * delegate is created.
 */
#include "ui/panels/remotes/KVXSourceSelectListControl.h"

#include "ui/toolkit/BaseControlPanel.h"

#include <cstdio>

KVXSourceSelectListControlDelegate::KVXSourceSelectListControlDelegate(CKVXSourceSelectListControl* pParent)
    : CEditDelegate(pParent->cGetLifeToken(),
                    [pParent, nRow = pParent->m_nEditRow](const CXPString& s)
                    {
                        // The name typed in this field is the name of the row it was opened over,
                        // whichever row a later field is open over.
                        const int32_t nOpen = pParent->m_nEditRow;
                        // vCommitRename takes its row from the member, so the member is swapped
                        // for the call and then put back for a field opened since.
                        pParent->m_nEditRow = nRow;
                        pParent->vCommitRename(s);
                        pParent->m_nEditRow = nOpen;
                    })
{
}

KVXSourceSelectListControlDelegate::~KVXSourceSelectListControlDelegate() = default;

CKVXSourceSelectListControl::CKVXSourceSelectListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                         const ParamRef& cRef, uint32_t ulStyle)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle)
{
    vSetListColours();
}

CKVXSourceSelectListControl::~CKVXSourceSelectListControl()
{
    vReleaseEditDelegate(m_pEditDelegateHolder);
}

void CKVXSourceSelectListControl::vRemoveAllStates()
{
    m_vecStates.clear();
}

void CKVXSourceSelectListControl::vAddState(const CKVXChannelSourceData& cState)
{
    m_vecStates.push_back(cState);
}

uint32_t CKVXSourceSelectListControl::ulGetRowCount()
{
    return static_cast<uint32_t>(m_vecStates.size());
}

std::string CKVXSourceSelectListControl::strGetRowText(uint32_t ulRow)
{
    if (ulRow >= m_vecStates.size())
        return std::string();
    char ach[24];
    // Rows count from 0 but are shown from 1, so row 0 reads "1. ". The 24 characters hold the
    // longest int with its sign, the two added characters and the end mark.
    std::snprintf(ach, sizeof ach, "%d. ", static_cast<int>(ulRow + 1));
    return ach + m_vecStates[ulRow].m_strName;
}

std::string CKVXSourceSelectListControl::strGetSelectedStateName() const
{
    // A negative selection is tested before the cast, which would otherwise turn it into a huge
    // index.
    if (m_nSelectedRow < 0 || static_cast<size_t>(m_nSelectedRow) >= m_vecStates.size())
        return std::string();
    return m_vecStates[static_cast<size_t>(m_nSelectedRow)].m_strName;
}

void CKVXSourceSelectListControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                           std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The base class handles the event first; m_bPressed is handed to vStateListMouse by the list
    // because it has to last from one mouse event to the next.
    CScrollableListControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    vStateListMouse(nType, p, vecDirty, m_bPressed,
                    [this](int32_t i)
                    {
                        m_nEditRow = i;
                        vBeginRename();
                    });
}

CXPRect CKVXSourceSelectListControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}

void CKVXSourceSelectListControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = std::make_shared<KVXSourceSelectListControlDelegate>(this);
}

void CKVXSourceSelectListControl::vBeginRename()
{
    if (m_nEditRow < 0 || static_cast<size_t>(m_nEditRow) >= m_vecStates.size())
        return;
    // A field still there hands its name on first; the new one opens after that.
    const auto fnOpen = [this, nRow = m_nEditRow]
    {
        // Opening may have waited for an earlier field, and the states may have been refilled
        // meanwhile, so the row is checked again. It can't be negative, as that was ruled out
        // before the capture.
        if (static_cast<size_t>(nRow) >= m_vecStates.size())
            return;
        // Set before vCreateEditDelegate, whose delegate copies the edit row as it is built. The
        // earlier field's commit may also have run since the capture.
        m_nEditRow = nRow;
        vReleaseEditDelegate(m_pEditDelegateHolder);
        vCreateEditDelegate();
        // The field over the edited row, holding that row's name (the row the first click selected).
        vOpenRenameField(m_pEditDelegateHolder, cCalcRowRect(static_cast<uint32_t>(nRow)),
                         m_vecStates[static_cast<size_t>(nRow)].m_strName);
    };
    if (!bOpenAfterRenameField(fnOpen))
        fnOpen();
}

void CKVXSourceSelectListControl::vCommitRename(const CXPString& strText)
{
    // Keeps the list's own device, channel and object and changes the method and row: renaming row
    // 2 sends {id, -1, 0, 115, 2, 0}.
    const ParamRef r{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, m_cParamRef.ulObj,
                     METHOD_STATE_NAME,      m_nEditRow,          0};
    vCommitRenameValue(&r, strText);
}
