/*
 * Fits the shared renameable list to a touch remote's pages by supplying the request numbers, the
 * row and user counts and the rename delegate. Both counts are read again on each call and capped,
 * so a reported 250 pages gives 100 rows.
 */
#include "ui/toolkit/HB6PageListControl.h"

#include <algorithm>

namespace
{
// A touch remote holds 100 pages and 10 users; a larger report is not believed.
constexpr uint32_t ulMaxTouchRemotePages = 100;
constexpr uint32_t ulMaxTouchRemoteUsers = 10;
} // namespace

HB6PageListControlDelegate::HB6PageListControlDelegate(CHB6PageListControl* pParent)
    : CPageListRenameDelegate(pParent)
{
}

CHB6PageListControl::CHB6PageListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                         const ParamRef& cRef, uint32_t ulStyle)
    : CRenameablePageListControl(
          pPanel, cRect, cRef, ulStyle,
          SRequests{METHOD_PAGE_NAME, METHOD_MOVE_PAGE, METHOD_RENAME_PAGE, METHOD_PAGE_USER_ACCESS, true})
{
}

CHB6PageListControl::~CHB6PageListControl() = default;

uint32_t CHB6PageListControl::ulGetRowCount()
{
    return std::min(cReadValue(cRequestRef(METHOD_PAGE_COUNT)).ulValue, ulMaxTouchRemotePages);
}

uint32_t CHB6PageListControl::ulGetUserCount()
{
    return std::min(cReadValue(cRequestRef(METHOD_USER_COUNT)).ulValue, ulMaxTouchRemoteUsers);
}

void CHB6PageListControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = std::make_shared<HB6PageListControlDelegate>(this);
}

std::string CHB6PageListControl::strGetRenamedPageName()
{
    // Valid only while m_nRenameIndex names a row: the cast would turn a negative index into a
    // huge row number.
    return strGetEntryName(static_cast<uint32_t>(m_nRenameIndex));
}
