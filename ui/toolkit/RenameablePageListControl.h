#pragma once
// What the page lists of the wall-remote editors share: the pages of a remote (or the items of a
// page), read through the core at every draw and hit test and changed only through the core's
// execute-command request. A press selects the row and toggles the user-access box under the point,
// a drag walks the selected entry through the list one row at a time, a double click on the
// selected row renames it in place.
//
// A list names its requests (selection = its own reference; name, move, rename and user access as
// method ids on the reference's device, channel and object) and may show one access box per user
// at the right end of each row; the text part of a row (cGetRowRect) then ends before the boxes.
//
// Main thread only.

#include "ui/toolkit/EditDelegate.h"
#include "ui/toolkit/ScrollableListControl.h"

class CRenameablePageListControl;

// The rename field's delegate of a page list: the typed text reaches the list's commit while the
// list lives.
class CPageListRenameDelegate : public CEditDelegate
{
public:
    explicit CPageListRenameDelegate(CRenameablePageListControl* pParent);
    ~CPageListRenameDelegate() override;
};

class CRenameablePageListControl : public CScrollableListControl
{
public:
    // The requests of one list, all with ulExData2 0 unless said: the name of entry n (n in
    // ulExData1), moving the selected entry to the value's index (-1: entries are not dragged),
    // renaming the entry in ulExData1, and one user's access to page n (ulExData1 page, ulExData2
    // user; -1 without boxes). A remote's
    // own list draws the pages whose target devices are not all available in yellow, as its editor
    // panel reports them.
    struct SRequests
    {
        int32_t lName;
        int32_t lMove;
        int32_t lRename;
        int32_t lUserAccess;
        bool bMarkUnavailable;
    };

    CRenameablePageListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                               uint32_t ulStyle, const SRequests& cRequests);
    ~CRenameablePageListControl() override;

    // Nothing while hidden; else the selection is read into the selected row, then the base drawing.
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    void vDrawRow(IGraphicsContext& cContext, uint32_t ulRow) override;
    // "%d. " with row + 1, then the entry's name.
    std::string strGetRowText(uint32_t ulRow) override;
    // The text part of the row: the base row less the user boxes and one unit.
    CXPRect cGetRowRect(uint32_t ulRow) override;

    // ---- Operations added here
    // Access boxes per row (at most the ten users a remote holds).
    virtual uint32_t ulGetUserCount();
    // The colour of a row's text, and of its boxes' outline.
    virtual CXPColour cGetRowTextColour(uint32_t ulRow);
    virtual CXPColour cGetBoxColour(uint32_t ulRow);
    // Makes a new delegate of the list's own class into the holder.
    virtual void vCreateEditDelegate();

    // The box of user u in row n: 14 units wide, as high as the row, user 0 leftmost, the last one
    // ending one unit inside the row's right edge.
    CXPRect cGetUserBoxRect(uint32_t ulRow, uint32_t ulUser);
    // The selected entry, as the core (or the remote through it) reports it.
    uint32_t ulGetSelection();
    // The name of entry n, without the row number.
    std::string strGetEntryName(uint32_t ulEntry);
    // The current name of the selected row, to fill the rename field.
    std::string strGetEditName();
    // Opens the rename field over the selected entry, filled with its name; the edit row is the
    // selection at this moment, and the commit names that row whatever is selected by then.
    void vBeginRename();
    // The rename request with the edit row and the text; the list is redrawn in any case.
    void vCommitRename(const CXPString& strText);

    // ---- Members, in order
    EditDelegateHolder m_pEditDelegateHolder;
    uint8_t m_bPressed = 0;
    int32_t m_nRenameIndex = 0; // the edit row
    uint8_t m_bEditing = 0;

    static constexpr int32_t USER_BOX_WIDTH = 14;

protected:
    // The list's reference with other method and extra data words.
    ParamRef cRequestRef(int32_t lMethod, int32_t lExData1 = 0, int32_t lExData2 = 0) const;
    // The row rectangle of the base, without taking the boxes off.
    CXPRect cGetFullRowRect(uint32_t ulRow) { return cCalcRowRect(ulRow); }

    SRequests m_cRequests;

private:
    void vOnPress(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty);
};
