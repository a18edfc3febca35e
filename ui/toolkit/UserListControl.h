#pragma once
// The users of a wall-remote user set: one row per user, the name in the left half and the PIN
// ("%06d") in the right half. A press selects a user; a double click on the name or the PIN of the
// selected user opens a field over that cell to change it. The list finds its users through the
// panel it is in: the core's edited remote file in the remote-file editor, the touch remote's users
// (read by row through the core) in the touch remote's panel; in any other panel it has no rows and
// commits nothing. Users are not reordered by dragging.
//
// Main thread only.

#include "ui/toolkit/EditDelegate.h"
#include "ui/toolkit/ScrollableListControl.h"

class CUserListControl;

// The name and PIN fields' delegate: the typed text reaches the list's commit while the list lives.
class UserListControlDelegate : public CEditDelegate
{
public:
    explicit UserListControlDelegate(CUserListControl* pParent);
    ~UserListControlDelegate() override;
};

class CUserListControl : public CScrollableListControl
{
public:
    // cRef: the selected-user request of the panel's source (the core's {-2, 0, 0, 45, 0, 0}, or the
    // touch remote's {id, -1, 0, 55, 0, 0}).
    CUserListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, uint32_t ulStyle);
    ~CUserListControl() override;

    // Nothing while hidden; else the selected user is read into the selected row, then the base.
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    void vDrawRow(IGraphicsContext& cContext, uint32_t ulRow) override;
    // The users of the source (the touch remote holds ten at most); 0 in any other panel.
    uint32_t ulGetRowCount() override;
    // "%d. " with row + 1, then the user's name.
    std::string strGetRowText(uint32_t ulRow) override;

    // The name cell (left half) and the PIN cell (right half) of a row, one unit outside the row.
    CXPRect cGetUsernameRect(uint32_t ulRow);
    CXPRect cGetPINRect(uint32_t ulRow);
    // The user's name, and PIN as "%06d"; empty for a row that is not a user.
    std::string strGetUsername(uint32_t ulRow);
    std::string strGetPIN(uint32_t ulRow);
    // Open the field over the selected user's name or PIN (the PIN field takes six digits at most).
    void vBeginEditUsername();
    void vBeginEditPIN();
    void vCreateEditDelegate();
    // The field's commit: the name or PIN of the edited row, through the core.
    void vCommitEdit(const CXPString& strText);

    // ---- Members, in order
    EditDelegateHolder m_pEditDelegateHolder;
    uint8_t m_bPressed = 0;
    int32_t m_nEditRow = 0;
    uint8_t m_bEditingName = 0;
    uint8_t m_bEditingPIN = 0;

private:
    // The requests of the panel's source; false in a panel that is neither editor.
    struct SUserRequests
    {
        int32_t lName;
        int32_t lPIN;
        bool bCoreFile;
    };
    bool bGetRequests(SUserRequests& cRequests) const;
    ParamRef cRequestRef(int32_t lMethod, int32_t lExData1 = 0) const;
    uint32_t ulGetSelection();
    // Opens the field of one cell over the selected user; while the list's last field is still
    // there, after that field's text has gone in.
    void vBeginCellEdit(bool bName);

    // The field this list opened last, while it is there.
    QPointer<CInPlaceTextField> m_pcEditField;
};
