#pragma once
// The list of the system's links on the left of the Linking Manager: one row per link in the core's
// order, the core's selected link highlighted. A press selects a link through the core; a double
// click renames the selected link in place. Count, names and selection are read from the core at
// every draw; the list keeps no copy.
//
// Main thread only.

#include "ui/toolkit/EditDelegate.h"
#include "ui/toolkit/ScrollableListControl.h"

#include <QPointer>

class CInPlaceTextField;

class CLinkListControl;

// The rename field's delegate: its commit reaches CLinkListControl::vSetSelectedLinkName while the
// list lives.
class LinkListControlDelegate : public CEditDelegate
{
public:
    explicit LinkListControlDelegate(CLinkListControl* pParent);
    ~LinkListControlDelegate() override;
};

class CLinkListControl : public CScrollableListControl
{
public:
    CLinkListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, uint32_t ulStyle);
    ~CLinkListControl() override;

    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPRect cOnMouseLeave() override;
    bool bIsParamRef(const CParamValue& cValue) override;
    uint32_t ulGetRowCount() override;
    std::string strGetRowText(uint32_t ulRow) override;
    // Rows are highlighted by the core's selected link, not by a copy of it.
    void vDrawRow(IGraphicsContext& cContext, uint32_t ulRow) override;

    // Gives the core's selected link the name (an empty one too) and redraws the main view.
    void vSetSelectedLinkName(const CXPString& strText);
    // The rename's commit: names the link whose rename began (CLinkInfo::m_ullKey; the selection
    // may have moved since, and links may have been added or deleted: the field stays open), and
    // nothing when it has gone.
    void vSetLinkName(const CXPString& strText, uint64_t ullLinkKey);
    // Ends an open rename as a click elsewhere would: what was typed goes to its link.
    void vEndRename();
    // The in-place rename of the core's selected link, wherever the double click fell.
    void vInitRenameEditor();
    // While the last field is still there, after that field's name has gone in.
    void vBeginRename();
    // The field over the core's selected link, now.
    void vOpenRenameFieldNow();
    void vCreateEditDelegate();

    // The core's selected link index (request 15).
    static uint32_t ulGetSelectedLink();
    // The key of the core's link at the index, 0 when there is none.
    static uint64_t ullGetLinkKey(uint32_t ulLink);

    // ---- Members, in order
    EditDelegateHolder m_pEditDelegateHolder;
    uint8_t m_bPressed = 0;
    uint8_t m_bEditing = 0;
    // The open rename field, gone once it has ended.
    QPointer<CInPlaceTextField> m_pcRenameField;
};
