/*
 * Supplies the shared renameable list with the core's page requests and with the page and user
 * counts of its remote file. Both counts are read from the file at each call and are 0 without a
 * core or file, so the list is then simply empty.
 */
#include "ui/toolkit/RemotePageListControl.h"

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "model/RemoteFile.h"
#include "model/RemoteFileCommands.h"

#include <algorithm>

RemotePageListControlDelegate::RemotePageListControlDelegate(CRemotePageListControl* pParent)
    : CPageListRenameDelegate(pParent)
{
}

// The user access request is what makes the base class draw the boxes, shorten the rows by them
// and toggle them on a press.
CRemotePageListControl::CRemotePageListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                               const ParamRef& cRef, uint32_t ulStyle)
    : CRenameablePageListControl(pPanel, cRect, cRef, ulStyle,
                                 SRequests{CORE_METHOD_GET_PAGE_NAME, CORE_METHOD_MOVE_PAGE,
                                           CORE_METHOD_RENAME_PAGE, CORE_METHOD_PAGE_USER_ACCESS, false})
{
}

CRemotePageListControl::~CRemotePageListControl() = default;

uint32_t CRemotePageListControl::ulGetRowCount()
{
    const CRemoteFile* pFile = g_pCore ? g_pCore->m_pRemoteFile : nullptr;
    return pFile ? static_cast<uint32_t>(pFile->m_vecPages.size()) : 0;
}

uint32_t CRemotePageListControl::ulGetUserCount()
{
    const CRemoteFile* pFile = g_pCore ? g_pCore->m_pRemoteFile : nullptr;
    // The base class lays out, draws and hit-tests boxes from this one count, so the cap applies
    // to all three alike.
    return pFile ? static_cast<uint32_t>(std::min<size_t>(pFile->m_vecUsers.size(), REMOTE_FILE_MAX_USERS))
                 : 0;
}

void CRemotePageListControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = std::make_shared<RemotePageListControlDelegate>(this);
}
