#pragma once
// The pages of a touch remote in its control panel, read through the core from the remote device
// at every draw and hit test: each row "%d. " and the name of the page's pane, yellow when not all
// of the page's target devices are available, with one access box per user of the remote at the
// right end. A press selects the page and toggles the box under the point, a drag moves the page
// (the remote swaps it with each page the pointer enters), a double click on the selected row
// renames the page in place.

#include "ui/toolkit/RenameablePageListControl.h"

class CHB6PageListControl;

class HB6PageListControlDelegate : public CPageListRenameDelegate
{
public:
    explicit HB6PageListControlDelegate(CHB6PageListControl* pParent);
};

class CHB6PageListControl : public CRenameablePageListControl
{
public:
    // Device-level requests of the remote (channel -1, object 0).
    enum : int32_t
    {
        METHOD_RENAME_PAGE = 8,
        METHOD_SELECTED_PAGE = 9,
        METHOD_PAGE_COUNT = 10,
        METHOD_PAGE_NAME = 11,
        METHOD_MOVE_PAGE = 49,
        METHOD_USER_COUNT = 56,
        METHOD_PAGE_USER_ACCESS = 62,
    };

    // cRef: the remote's selected-page request (device id, -1, 0, 9, 0, 0).
    CHB6PageListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                        uint32_t ulStyle);
    ~CHB6PageListControl() override;

    uint32_t ulGetRowCount() override;
    // The remote's users, at most the ten it holds.
    uint32_t ulGetUserCount() override;
    void vCreateEditDelegate() override;

    // The name of the page under edit.
    std::string strGetRenamedPageName();
};
