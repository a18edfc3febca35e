#pragma once
// The states of a wall-remote source-select item, each row "%d. " and the state's name. A press
// selects the state through the owner of the item (the remote device, or the core for the
// remote-file editor), which keeps the selection; a double click renames the state in place.

#include "model/RemoteSourceState.h"
#include "ui/toolkit/EditDelegate.h"
#include "ui/toolkit/ScrollableListControl.h"

class CSourceSelectListControl;

// The rename field's delegates of the two lists: the typed text reaches the list's commit while the
// list lives.
class SourceSelectListControlDelegate : public CEditDelegate
{
public:
    explicit SourceSelectListControlDelegate(CSourceSelectListControl* pParent);
    ~SourceSelectListControlDelegate() override;
};

class GFSeriesSourceSelectListControlDelegate : public SourceSelectListControlDelegate
{
public:
    using SourceSelectListControlDelegate::SourceSelectListControlDelegate;
};

class CSourceSelectListControl : public CScrollableListControl
{
public:
    CSourceSelectListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                             uint32_t ulStyle);
    ~CSourceSelectListControl() override;

    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    uint32_t ulGetRowCount() override;
    std::string strGetRowText(uint32_t ulRow) override;

    void vRemoveAllStates();
    void vAddState(const CRemoteSourceState& cState);
    // Opens the rename field over row m_nRenameIndex with the state's name.
    void vBeginRename();
    // Makes a new delegate of the list's own class into the holder.
    virtual void vCreateEditDelegate();
    // The name of the state in the selected row; empty when the selection is not a row.
    std::string strGetSelectedStateName() const;
    // The delegate's commit: the name goes to the owner with the rename reference of the panel.
    void vCommitRename(const CXPString& strText);
    // The reference of the rename command on this list's panel; ulMthd 0 and no device when the
    // panel is no remote editor (nothing is sent then).
    virtual ParamRef cGetRenameRef();

    // ---- Members, in order
    EditDelegateHolder m_pEditDelegateHolder;
    uint8_t m_bPressed = 0;
    int32_t m_nRenameIndex = 0;
    uint8_t m_bEditing = 0;
    std::vector<CRemoteSourceState> m_vecStates;

protected:
    // The remote panels' rename method of this list.
    virtual int32_t nGetRemoteRenameMethod(int32_t nEditor);
};

// The same list for the GF-series source-select items of the two remote panels: only the rename
// command differs.
class CGFSeriesSourceSelectListControl : public CSourceSelectListControl
{
public:
    using CSourceSelectListControl::CSourceSelectListControl;
    ~CGFSeriesSourceSelectListControl() override;
    void vCreateEditDelegate() override;

protected:
    int32_t nGetRemoteRenameMethod(int32_t nEditor) override;
};
