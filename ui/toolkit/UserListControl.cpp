/*
 * Shows the users of a wall remote as rows with a name cell and a PIN cell, and sends selections
 * and edits back through requests. The type of the panel decides where the data comes from:
 * bGetRequests picks the request numbers, and the reading and committing methods go through it.
 * Nothing is cached here but the selected row, so counts, names and PINs are read again whenever
 * they are needed. A double click leads through vBeginCellEdit to an in-place field, whose
 * delegate calls vCommitEdit. The editing flags and m_nEditRow tie the two ends together, so they
 * must describe the open field until its text has been committed.
 */
#include "ui/toolkit/UserListControl.h"

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "foundation/PlatformServices.h"
#include "model/RemoteFile.h"
#include "model/RemoteFileCommands.h"
#include "model/RemoteFileUser.h"
#include "platform/InPlaceTextField.h"
#include "platform/UserPinValueFormatter.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/RemoteEditorPanel.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The touch remote's user requests (device-level, channel -1): name and PIN by row, the count.
constexpr int32_t lTouchRemoteUserName = 54;
constexpr int32_t lTouchRemoteUserCount = 56;
constexpr int32_t lTouchRemoteUserPIN = 61;
// Upper limit on the count the device reports, which also bounds the loops over the rows.
constexpr uint32_t ulTouchRemoteMaxUsers = 10;
} // namespace

UserListControlDelegate::UserListControlDelegate(CUserListControl* pParent)
    : CEditDelegate(pParent->cGetLifeToken(), [pParent](const CXPString& s) { pParent->vCommitEdit(s); })
{
}

UserListControlDelegate::~UserListControlDelegate() = default;

CUserListControl::CUserListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                   uint32_t ulStyle)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle)
{
    vSetListColours();
    vInitRenameEditor(m_pEditDelegateHolder, m_bEditingName);
    m_bEditingPIN = 0;
}

CUserListControl::~CUserListControl()
{
    // The delegate calls back into this list through a raw pointer, so it is let go before the
    // members are destroyed.
    vReleaseEditDelegate(m_pEditDelegateHolder);
}

// On false, c is left unset, so callers must test the result before using the request numbers.
bool CUserListControl::bGetRequests(SUserRequests& c) const
{
    switch (IRemoteEditorPanel::eEditorOf(m_pcPanel))
    {
    case IRemoteEditorPanel::REMOTE_EDITOR_REMOTE_FILE:
        c = SUserRequests{CORE_METHOD_USER_NAME, CORE_METHOD_USER_PIN, true};
        return true;
    case IRemoteEditorPanel::REMOTE_EDITOR_HB6:
        c = SUserRequests{lTouchRemoteUserName, lTouchRemoteUserPIN, false};
        return true;
    default:
        return false;
    }
}

// Keeps the device, channel and object of the list's own reference and replaces the method and the
// first extra datum, which carries the row. On a touch remote, the name of row 3 becomes {id, -1,
// 0, 54, 3, 0}.
ParamRef CUserListControl::cRequestRef(int32_t lMethod, int32_t lExData1) const
{
    return ParamRef{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, m_cParamRef.ulObj, lMethod, lExData1, 0};
}

// Reads the selection from the source on each call instead of using m_nSelectedRow. The value is
// not checked against the row count, so whoever uses it as a row has to do that.
uint32_t CUserListControl::ulGetSelection()
{
    return cReadValue(cRequestRef(m_cParamRef.ulMthd)).ulValue;
}

// ---------------------------------------------------------------- rows

uint32_t CUserListControl::ulGetRowCount()
{
    SUserRequests c;
    if (!bGetRequests(c))
        return 0;
    if (c.bCoreFile)
    {
        // Without a core or an open remote file the list is simply empty. The row check in
        // strGetUsername and strGetPIN relies on this: with 0 rows they return before
        // dereferencing either pointer.
        const CRemoteFile* pFile = g_pCore ? g_pCore->m_pRemoteFile : nullptr;
        return pFile
                   ? static_cast<uint32_t>(std::min<size_t>(pFile->m_vecUsers.size(), REMOTE_FILE_MAX_USERS))
                   : 0;
    }
    // A reported count of 12 gives 10 rows.
    return std::min(cReadValue(cRequestRef(lTouchRemoteUserCount)).ulValue, ulTouchRemoteMaxUsers);
}

std::string CUserListControl::strGetUsername(uint32_t ulRow)
{
    SUserRequests c;
    if (ulRow >= ulGetRowCount() || !bGetRequests(c))
        return std::string();
    if (c.bCoreFile)
    {
        // No null test on the core or the file is needed, because ulRow is below a row count that
        // is 0 when either is absent.
        const CRemoteFileUser* pUser = g_pCore->m_pRemoteFile->pcGetUser(ulRow);
        return pUser ? pUser->m_strName : std::string();
    }
    return cReadValue(cRequestRef(c.lName, static_cast<int32_t>(ulRow))).strValue.sGetString();
}

std::string CUserListControl::strGetPIN(uint32_t ulRow)
{
    SUserRequests c;
    if (ulRow >= ulGetRowCount() || !bGetRequests(c))
        return std::string();
    // Stays 0 when the file returns no user for the row, which then reads "000000".
    int32_t lPIN = 0;
    if (c.bCoreFile)
    {
        const CRemoteFileUser* pUser = g_pCore->m_pRemoteFile->pcGetUser(ulRow);
        lPIN = pUser ? pUser->m_lPIN : 0;
    }
    else
        lPIN = static_cast<int32_t>(cReadValue(cRequestRef(c.lPIN, static_cast<int32_t>(ulRow))).ulValue);
    char ach[16];
    // Pads with leading zeros, so 42 becomes "000042". Six is a minimum width: a longer number is
    // not cut, and 16 bytes hold any 32-bit value with its sign.
    std::snprintf(ach, sizeof ach, "%06d", static_cast<int>(lPIN));
    return ach;
}

std::string CUserListControl::strGetRowText(uint32_t ulRow)
{
    char ach[24];
    std::snprintf(ach, sizeof ach, "%d. ", static_cast<int>(ulRow + 1));
    return ach + strGetUsername(ulRow);
}

// With a row from 10 to 110, the left edge is 9 and the right edge 9 + (110 - 9 + 1) / 2 = 60.
CXPRect CUserListControl::cGetUsernameRect(uint32_t ulRow)
{
    const CXPRect r = cCalcRowRect(ulRow);
    return CXPRect{r.left - 1, r.top - 1, (r.left - 1) + (r.right - (r.left - 1) + 1) / 2, r.bottom + 1};
}

// Measured from the right edge: for the same row, 111 - (111 - 10 + 1) / 2 = 60, so the two cells
// meet. With a right edge of 111 the halves round down and the PIN cell starts at 61, one unit
// after the name cell.
CXPRect CUserListControl::cGetPINRect(uint32_t ulRow)
{
    const CXPRect r = cCalcRowRect(ulRow);
    return CXPRect{(r.right + 1) - ((r.right + 1) - r.left + 1) / 2, r.top - 1, r.right + 1, r.bottom + 1};
}

// ---------------------------------------------------------------- drawing

void CUserListControl::vDraw(IGraphicsContext& c, const CXPRect& rDirty)
{
    if (!bIsVisible())
        return;
    // Read before the base draws, since vDrawRow compares its row with this member; a selection
    // changed elsewhere shows at the next repaint.
    m_nSelectedRow = static_cast<int32_t>(ulGetSelection());
    CScrollableListControl::vDraw(c, rDirty);
}

void CUserListControl::vDrawRow(IGraphicsContext& c, uint32_t ulRow)
{
    // A negative selected row turns into a huge unsigned number here and so matches no row.
    if (ulRow == static_cast<uint32_t>(m_nSelectedRow))
        vFillSelection(c, cCalcRowRect(ulRow));
    vDrawRowText(c, cGetUsernameRect(ulRow), strGetUsername(ulRow), m_cTextColour);
    vDrawRowText(c, cGetPINRect(ulRow), strGetPIN(ulRow), m_cTextColour);
}

// ---------------------------------------------------------------- mouse

void CUserListControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The base goes first, so m_bDragging is tested below after it has dealt with the event.
    CScrollableListControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    const bool bInside = bIsVisible() && bRectContains(m_cRect, p);
    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
        if (bInside && !m_bDragging)
        {
            m_bPressed = 1;
            vecDirty.push_back(m_cRect);
            // The bar's column never selects, shown or not.
            const CXPRect rBar = cGetScrollBarRect();
            for (uint32_t i = 0; i < ulGetRowCount(); ++i)
                if (bRectContains(cCalcRowRect(i), p) && !bRectContains(rBar, p))
                {
                    // Sends the row index to the list's own request. The member is also set at
                    // once, but vDraw replaces it with whatever the source then reports.
                    vExecute(cMakeValue(cRequestRef(m_cParamRef.ulMthd), PVT_INTEGER, i), vecDirty);
                    m_nSelectedRow = static_cast<int32_t>(i);
                    vecDirty.push_back(m_cRect);
                }
        }
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
        break;
    case MOUSE_LEFT_UP:
        vReleasePress(vecDirty, m_bPressed);
        break;
    // Tests the cells of the selected row, not of the row under the pointer, so a double click
    // elsewhere opens nothing. The name is tried first and wins if both cells contain the point.
    case MOUSE_DOUBLE_CLICK:
        if (bInside)
        {
            const uint32_t ulRow = ulGetSelection();
            if (bRectContains(cGetUsernameRect(ulRow), p))
                vBeginEditUsername();
            else if (bRectContains(cGetPINRect(ulRow), p))
                vBeginEditPIN();
        }
        break;
    default:
        break;
    }
}

CXPRect CUserListControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}

// ---------------------------------------------------------------- editing

void CUserListControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = std::make_shared<UserListControlDelegate>(this);
}

void CUserListControl::vBeginCellEdit(bool bName)
{
    // The row is fixed now and captured by value, so a selection change before the field opens
    // does not move the edit to another user.
    const uint32_t ulRow = ulGetSelection();
    // A field still there hands its text on first, to the user and cell it was opened over (the
    // editing state is still its own); the new one opens after that.
    const auto fnOpen = [this, bName, ulRow]
    {
        // Set inside the lambda and not earlier, because the commit of a previous field still
        // reads these flags to tell a name from a PIN.
        m_bEditingName = bName ? 1 : 0;
        m_bEditingPIN = bName ? 0 : 1;
        // No user there (an empty list): no field.
        if (ulRow >= ulGetRowCount())
            return;
        // Kept for vCommitEdit, so the text goes to this row even if the selection changes while
        // the field is open.
        m_nEditRow = static_cast<int32_t>(ulRow);
        const CXPRect r = bName ? cGetUsernameRect(ulRow) : cGetPINRect(ulRow);
        // Stored names may hold bytes that are not valid UTF-8 and are repaired before reaching
        // the field; a PIN is formatted here from a number and needs no repair.
        const std::string strText = bName ? sMakeValidUTF8(strGetUsername(ulRow)) : strGetPIN(ulRow);
        vReleaseEditDelegate(m_pEditDelegateHolder);
        vCreateEditDelegate();
        CInPlaceTextField* pcField =
            CEditDelegate::pcOpenEditor(m_pcPanel, r, CXPString(strText), 0, 0, m_pEditDelegateHolder);
        m_pcEditField = pcField;
        // The field pointer can be null, and names are entered without this validator.
        if (pcField && !bName)
            pcField->setValidator(new UserPinValueFormatter(pcField));
    };
    // On true the opening is left to the callee, which may run the lambda after this method has
    // returned; hence the captures by value, and the life token alongside the raw this. On false
    // the field opens right here.
    if (!CEditDelegate::bOpenAfterField(m_pcEditField, cGetLifeToken(), fnOpen))
        fnOpen();
}

void CUserListControl::vBeginEditUsername()
{
    vBeginCellEdit(true);
}

void CUserListControl::vBeginEditPIN()
{
    vBeginCellEdit(false);
}

// The flags choose the request, and m_nEditRow the user. With neither flag set, or in a panel
// without a user source, the text is dropped.
void CUserListControl::vCommitEdit(const CXPString& strText)
{
    SUserRequests c;
    if (!bGetRequests(c))
        return;
    if (m_bEditingName)
    {
        // Cleared before sending, so a second commit arriving for the same field finds no flag and
        // does nothing.
        m_bEditingName = 0;
        const ParamRef r = cRequestRef(c.lName, m_nEditRow);
        vCommitRenameValue(&r, strText);
    }
    else if (m_bEditingPIN)
    {
        m_bEditingPIN = 0;
        const ParamRef r = cRequestRef(c.lPIN, m_nEditRow);
        vCommitRenameValue(&r, strText);
    }
}
