#pragma once
// The page items of a button remote, read through the core from the remote device at every draw:
// each row "%d. " and the item's name, drawn in yellow when not all of the item's target devices
// are available. A press selects an item, a drag moves the selected item (the remote swaps it with
// each item the pointer enters), a double click on the selected row renames it in place.

#include "ui/toolkit/RenameablePageListControl.h"

class CPXRPageListControl;

class PXRPageListControlDelegate : public CPageListRenameDelegate
{
public:
    explicit PXRPageListControlDelegate(CPXRPageListControl* pParent);
};

class CPXRPageListControl : public CRenameablePageListControl
{
public:
    // Device-level requests of the remote (channel -1).
    enum : int32_t
    {
        METHOD_RENAME_ITEM = 8,
        METHOD_SELECTED_ITEM = 9,
        METHOD_ITEM_COUNT = 10,
        METHOD_ITEM_NAME = 11,
        METHOD_SWAP_ITEM = 49,
    };

    CPXRPageListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                        uint32_t ulStyle);
    ~CPXRPageListControl() override;

    uint32_t ulGetRowCount() override;
    // The base row rectangle: the rows have no boxes.
    CXPRect cGetRowRect(uint32_t ulRow) override;
    void vCreateEditDelegate() override;

    // The name of the page item under edit.
    std::string strGetPageName();
    // The remote's selected page item.
    uint32_t ulGetSelectedItem() { return ulGetSelection(); }
};
