#pragma once
// The list of the core's system snapshots in the System Snapshots side panel: one row per
// snapshot, the core's selected snapshot highlighted; a press selects a snapshot through the core,
// a double click renames the selected one in place. It keeps no copy: count, names and selection
// are read from the core at every draw. No scroll bar; rows that do not fit are cut at its edge.

#include "foundation/GUID.h"
#include "graphics/XPColour.h"
#include "graphics/XPTextStyle.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/EditDelegate.h"

#include <QPointer>

class CInPlaceTextField;
class CSnapshotListControl;
class CSystemSnapshot;

// The rename field's delegate: its commit reaches CSnapshotListControl::vCommitRename while the list
// lives.
class SnapshotListControlDelegate : public CEditDelegate
{
public:
    explicit SnapshotListControlDelegate(CSnapshotListControl* pParent);
    ~SnapshotListControlDelegate() override;
};

class CSnapshotListControl : public CBaseControl
{
public:
    CSnapshotListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                         uint32_t ulStyle);
    ~CSnapshotListControl() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPRect cOnMouseLeave() override;
    bool bIsParamRef(const CParamValue& cValue) override;

    // Row n: 14 pixels high from 2 below the top, inset 2 left and 3 right.
    CXPRect cGetRowRect(int32_t n) const;
    // Opens the rename field over the core's selected snapshot; while the list's last field is still
    // there, after that field's name has gone in.
    void vBeginRename();
    // The field over the core's selected snapshot, now.
    void vOpenRenameFieldNow();
    void vCreateEditDelegate();
    // The delegate's commit: renames the snapshot whose rename began (the selection may have moved
    // since: a click in the list leaves the field open) and redraws the main view.
    void vCommitRename(const CXPString& strName, uint32_t ulSnapshot);
    // The same for the snapshot that was selected when the rename began, wherever it stands now;
    // nothing but the redraw when it has been deleted since.
    void vCommitRenameOf(const CXPString& strName, const CSystemSnapshot* pSnapshot, const CGUID& cGUID);
    // Ends an open rename as a click elsewhere would: what was typed goes to its snapshot.
    void vEndRename();
    void vInitRenameEditor();

    // The core's selected snapshot and the number of snapshots.
    static uint32_t ulGetSelectedSnapshot();
    static uint32_t ulGetSnapshotCount();

    // ---- Members, in order
    EditDelegateHolder m_pEditDelegateHolder;
    CXPColour m_cTextColour{0xFFFFFFFF};
    CXPColour m_cBorderColour{0xFFFFFFFF};
    CXPColour m_cBackgroundColour{0xFF000000};
    CXPColour m_cSelectionColour{0xFF811B50};
    CXPTextStyle m_cTextStyle;
    uint8_t m_bPressed = 0;
    uint8_t m_bEditing = 0;
    // The open rename field, gone once it has ended.
    QPointer<CInPlaceTextField> m_pcRenameField;
};
