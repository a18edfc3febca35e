#pragma once
// The control items of the page selected in the wall-remote file being edited, in the remote file
// configuration panel: each row "%d. " and the item's name. A press selects the item in the core, a
// drag moves it within the page, a double click on the selected row renames it in place. A view of
// the core: the page's items are read at every draw and changed through core requests.

#include "ui/toolkit/RenameablePageListControl.h"

class CRemoteBasicPageListControl;

class RemoteBasicPageListControlDelegate : public CPageListRenameDelegate
{
public:
    explicit RemoteBasicPageListControlDelegate(CRemoteBasicPageListControl* pParent);
};

class CRemoteBasicPageListControl : public CRenameablePageListControl
{
public:
    // cRef: the core's selected-item request {-2, 0, 0, CORE_METHOD_SELECT_ITEM, 0, 0}.
    CRemoteBasicPageListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                uint32_t ulStyle);
    ~CRemoteBasicPageListControl() override;

    // The items of the core's selected page (nGetRemotePageItemCount).
    uint32_t ulGetRowCount() override;
    // The base row rectangle: the rows have no boxes.
    CXPRect cGetRowRect(uint32_t ulRow) override;
    void vCreateEditDelegate() override;

    // The item count of the page at the core's selected-page index; 0 when that index is not below
    // the page count (or there is no file).
    static int32_t nGetRemotePageItemCount();
};
