/*
 * Fills the shared renameable list with the items of the core's selected remote page by supplying
 * the core's item requests and a row count. The count is looked up through core, file and page at
 * each call, so no pointer to them is kept here.
 */
#include "ui/toolkit/RemoteBasicPageListControl.h"

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "model/RemoteFile.h"
#include "model/RemoteFileBasePage.h"

#include <algorithm>

RemoteBasicPageListControlDelegate::RemoteBasicPageListControlDelegate(CRemoteBasicPageListControl* pParent)
    : CPageListRenameDelegate(pParent)
{
}

CRemoteBasicPageListControl::CRemoteBasicPageListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                         const ParamRef& cRef, uint32_t ulStyle)
    : CRenameablePageListControl(
          pPanel, cRect, cRef, ulStyle,
          SRequests{CORE_METHOD_GET_ITEM_TEXT, CORE_METHOD_MOVE_ITEM, CORE_METHOD_RENAME_ITEM, -1, false})
{
}

CRemoteBasicPageListControl::~CRemoteBasicPageListControl() = default;

int32_t CRemoteBasicPageListControl::nGetRemotePageItemCount()
{
    // A missing core, file or page each leads to 0 rows. A negative count is raised to 0 as well,
    // since the cast in ulGetRowCount would turn -1 into 4294967295 rows.
    const CRemoteFile* pFile = g_pCore ? g_pCore->m_pRemoteFile : nullptr;
    const CRemoteFileBasePage* pPage = pFile ? pFile->pcGetPage(g_pCore->m_ulSelectedRemotePage) : nullptr;
    return pPage ? std::max(pPage->nGetItemCount(), 0) : 0;
}

uint32_t CRemoteBasicPageListControl::ulGetRowCount()
{
    return static_cast<uint32_t>(nGetRemotePageItemCount());
}

CXPRect CRemoteBasicPageListControl::cGetRowRect(uint32_t ulRow)
{
    return cCalcRowRect(ulRow);
}

void CRemoteBasicPageListControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = std::make_shared<RemoteBasicPageListControlDelegate>(this);
}
