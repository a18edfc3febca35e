#pragma once
// The pages of the wall-remote file being edited, in the remote file configuration panel: each row
// "%d. " and the page's name, with one access box per user of the file at the right end. A press
// selects the page in the core and toggles the box under the point, a drag moves the selected page
// to the row under the pointer, a double click on the selected row renames the page in place. A
// view of the core: the file's pages are read at every draw and changed through core requests.

#include "ui/toolkit/RenameablePageListControl.h"

class CRemotePageListControl;

class RemotePageListControlDelegate : public CPageListRenameDelegate
{
public:
    explicit RemotePageListControlDelegate(CRemotePageListControl* pParent);
};

class CRemotePageListControl : public CRenameablePageListControl
{
public:
    // cRef: the core's selected-page request {-2, 0, 0, CORE_METHOD_SELECT_PAGE, 0, 0}.
    CRemotePageListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                           uint32_t ulStyle);
    ~CRemotePageListControl() override;

    // The pages of the core's remote file.
    uint32_t ulGetRowCount() override;
    // The users of the core's remote file (at most ten).
    uint32_t ulGetUserCount() override;
    void vCreateEditDelegate() override;
};
