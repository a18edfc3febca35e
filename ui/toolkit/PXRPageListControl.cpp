/*
 * Binds the shared renameable list to a button remote by supplying its request numbers, its row
 * count and its own rename delegate; selection, dragging and the rename field stay with the base
 * class.
 */
#include "ui/toolkit/PXRPageListControl.h"

PXRPageListControlDelegate::PXRPageListControlDelegate(CPXRPageListControl* pParent)
    : CPageListRenameDelegate(pParent)
{
}

// The -1 leaves out the user access boxes, and true turns on the colour for items with unavailable
// devices.
CPXRPageListControl::CPXRPageListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                         const ParamRef& cRef, uint32_t ulStyle)
    : CRenameablePageListControl(pPanel, cRect, cRef, ulStyle,
                                 SRequests{METHOD_ITEM_NAME, METHOD_SWAP_ITEM, METHOD_RENAME_ITEM, -1, true})
{
}

CPXRPageListControl::~CPXRPageListControl() = default;

uint32_t CPXRPageListControl::ulGetRowCount()
{
    return cReadValue(cRequestRef(METHOD_ITEM_COUNT)).ulValue;
}

CXPRect CPXRPageListControl::cGetRowRect(uint32_t ulRow)
{
    return cCalcRowRect(ulRow);
}

void CPXRPageListControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = std::make_shared<PXRPageListControlDelegate>(this);
}

std::string CPXRPageListControl::strGetPageName()
{
    // Uses the row the rename field was opened for, which can differ from the present selection.
    return strGetEntryName(static_cast<uint32_t>(m_nRenameIndex));
}
