/*
 * Shows a list of named states as numbered rows and lets a double click rename one in place. The
 * states live in m_vecStates, where a state's position is both its row and the index sent with a
 * rename. A double click stores the row in m_nRenameIndex, opens a field over it and gives that
 * field a delegate. The delegate's commit builds a command reference from the panel's editor kind
 * and that same index, so the index has to be set before the delegate is made.
 */
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/BaseControlPanel.h"

#include "core/CoreMethods.h"
#include "ui/toolkit/RemoteEditorPanel.h"

#include <cstdio>

SourceSelectListControlDelegate::SourceSelectListControlDelegate(CSourceSelectListControl* pParent)
    : CEditDelegate(pParent->cGetLifeToken(),
                    [pParent, nRow = pParent->m_nRenameIndex](const CXPString& s)
                    {
                        // The name typed in this field is the name of the row it was opened over,
                        // whichever row a later field is open over.
                        const int32_t nOpen = pParent->m_nRenameIndex;
                        // vCommitRename takes no row: cGetRenameRef reads it from m_nRenameIndex,
                        // so the index is swapped for the call and put back after it. If row 2's
                        // field commits while the index is 5, the command carries 2 and the index
                        // returns to 5.
                        pParent->m_nRenameIndex = nRow;
                        pParent->vCommitRename(s);
                        pParent->m_nRenameIndex = nOpen;
                    })
{
}

SourceSelectListControlDelegate::~SourceSelectListControlDelegate() = default;

CSourceSelectListControl::CSourceSelectListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                   const ParamRef& cRef, uint32_t ulStyle)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle)
{
    vSetListColours();
    vInitRenameEditor(m_pEditDelegateHolder, m_bEditing);
}

CSourceSelectListControl::~CSourceSelectListControl()
{
    vReleaseEditDelegate(m_pEditDelegateHolder);
}

CGFSeriesSourceSelectListControl::~CGFSeriesSourceSelectListControl() = default;

int32_t CSourceSelectListControl::nGetRemoteRenameMethod(int32_t)
{
    return 48;
}

int32_t CGFSeriesSourceSelectListControl::nGetRemoteRenameMethod(int32_t nEditor)
{
    // cGetRenameRef calls this only for the PXR and HB6 editors, so 71 is the PXR case.
    return nEditor == IRemoteEditorPanel::REMOTE_EDITOR_HB6 ? 142 : 71;
}

ParamRef CSourceSelectListControl::cGetRenameRef()
{
    const int32_t nEditor = IRemoteEditorPanel::eEditorOf(m_pcPanel);
    switch (nEditor)
    {
    case IRemoteEditorPanel::REMOTE_EDITOR_PXR:
    case IRemoteEditorPanel::REMOTE_EDITOR_HB6:
        return ParamRef{m_cParamRef.ulDeviceId,          m_cParamRef.ulChIdx, m_cParamRef.ulObj,
                        nGetRemoteRenameMethod(nEditor), m_nRenameIndex,      0};
    case IRemoteEditorPanel::REMOTE_EDITOR_REMOTE_FILE:
        // The remote-file editor's states are renamed through the core, so the list's own device,
        // channel and object are not used here.
        return ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_SOURCE_ITEM_NAME, m_nRenameIndex, 0};
    default:
        return ParamRef{0, 0, 0, 0, 0, 0};
    }
}

void CSourceSelectListControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                        std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    CScrollableListControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    vStateListMouse(nType, p, vecDirty, m_bPressed,
                    [this](int32_t i)
                    {
                        // vBeginRename takes its row from this index, so it is set first.
                        m_nRenameIndex = i;
                        vBeginRename();
                    });
}

CXPRect CSourceSelectListControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}

uint32_t CSourceSelectListControl::ulGetRowCount()
{
    return static_cast<uint32_t>(m_vecStates.size());
}

std::string CSourceSelectListControl::strGetRowText(uint32_t ulRow)
{
    if (ulRow >= m_vecStates.size())
        return std::string();
    // Room for the longest int, the dot, the space and the terminator. Row 0 reads "1. " before
    // its name.
    char ach[24];
    std::snprintf(ach, sizeof ach, "%d. ", static_cast<int>(ulRow + 1));
    return ach + m_vecStates[ulRow].m_strName;
}

void CSourceSelectListControl::vRemoveAllStates()
{
    // The selected row and m_nRenameIndex stay as they were and may now lie past the end, which is
    // why their users check the range.
    m_vecStates.clear();
}

void CSourceSelectListControl::vAddState(const CRemoteSourceState& cState)
{
    m_vecStates.push_back(cState);
}

void CSourceSelectListControl::vBeginRename()
{
    // A negative index becomes a huge unsigned one, so the single comparison below rejects it too.
    const uint32_t n = static_cast<uint32_t>(m_nRenameIndex);
    if (n >= m_vecStates.size())
        return;
    m_bEditing = 1;
    // A field still there hands its name on first; the new one opens after that.
    const auto fnOpen = [this, n]
    {
        // The list may have shrunk by the time a deferred opening runs, so the row is checked
        // again.
        if (n >= m_vecStates.size())
            return;
        // The new delegate copies this index when it is constructed, so it must be set before
        // vCreateEditDelegate.
        m_nRenameIndex = static_cast<int32_t>(n);
        // The field holds the name alone: with the row's number in it, every rename would prefix
        // the name with one more number.
        vReleaseEditDelegate(m_pEditDelegateHolder);
        vCreateEditDelegate();
        vOpenRenameField(m_pEditDelegateHolder, cGetRowRect(n), m_vecStates[n].m_strName);
    };
    if (!bOpenAfterRenameField(fnOpen))
        fnOpen();
}

void CSourceSelectListControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = std::make_shared<SourceSelectListControlDelegate>(this);
}

void CGFSeriesSourceSelectListControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = std::make_shared<GFSeriesSourceSelectListControlDelegate>(this);
}

std::string CSourceSelectListControl::strGetSelectedStateName() const
{
    if (m_nSelectedRow < 0 || static_cast<size_t>(m_nSelectedRow) >= m_vecStates.size())
        return std::string();
    return m_vecStates[static_cast<size_t>(m_nSelectedRow)].m_strName;
}

void CSourceSelectListControl::vCommitRename(const CXPString& strText)
{
    m_bEditing = 0;
    const ParamRef r = cGetRenameRef();
    // Without an editor owning the list there is no one to rename the state.
    const bool bOwned = IRemoteEditorPanel::eEditorOf(m_pcPanel) != IRemoteEditorPanel::REMOTE_EDITOR_NONE;
    vCommitRenameValue(bOwned ? &r : nullptr, strText);
}
