#pragma once
// The states of the touch remote's selected amplifier source pane, each row "%d. " and the state's
// name. A press selects the state at the remote (request 110), whose targets the channel source
// list then shows; a double click renames the state in place (request 115 with the edited row).

#include "devices/remotes/KVXChannelSourceData.h"
#include "ui/toolkit/EditDelegate.h"
#include "ui/toolkit/ScrollableListControl.h"

#include <vector>

class CKVXSourceSelectListControl;

class KVXSourceSelectListControlDelegate : public CEditDelegate
{
public:
    explicit KVXSourceSelectListControlDelegate(CKVXSourceSelectListControl* pParent);
    ~KVXSourceSelectListControlDelegate() override;
};

class CKVXSourceSelectListControl : public CScrollableListControl
{
public:
    enum : int32_t
    {
        METHOD_STATE_NAME = 115,
    };

    // cRef: the remote's selected-state request {id, -1, 0, 110, 0, 0}.
    CKVXSourceSelectListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                uint32_t ulStyle);
    ~CKVXSourceSelectListControl() override;

    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    uint32_t ulGetRowCount() override;
    std::string strGetRowText(uint32_t ulRow) override;

    void vRemoveAllStates();
    void vAddState(const CKVXChannelSourceData& cState);
    // The name of the state in the selected row; empty when the selection is not a row.
    std::string strGetSelectedStateName() const;
    void vBeginRename();
    void vCreateEditDelegate();
    void vCommitRename(const CXPString& strText);

    // ---- Members, in order
    EditDelegateHolder m_pEditDelegateHolder;
    uint8_t m_bPressed = 0;
    int32_t m_nEditRow = 0;
    std::vector<CKVXChannelSourceData> m_vecStates;
};
