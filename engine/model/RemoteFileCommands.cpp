/*
 * Carries out the editing commands for the remote file held by the core. bExecute switches on the
 * method number, changes the file or the core's selection, and then refreshes the editor, requests
 * a redraw or both. Pages, items and users are addressed by index, either the core's current
 * selection or an index sent with the command, so commands that delete or move something must also
 * mend the selection and the access masks. Storing, loading and deleting on a device go through
 * helpers that ask for confirmation and respect the lock code.
 */
#include "model/RemoteFileCommands.h"

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "core/Device.h"
#include "foundation/PlatformServices.h"
#include "model/RemoteFile.h"
#include "model/RemoteFileBasicPage.h"
#include "model/RemoteGainChangeItemData.h"
#include "model/RemoteGainMuteItemData.h"
#include "model/RemoteMetersItemData.h"
#include "model/RemotePresetRecallItemData.h"
#include "model/RemoteSourceSelectItemData.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace
{

// Gain-change limits, dB x 100.
constexpr int32_t REMOTE_GAIN_FLOOR = -3000;
// 1500 stands for +15 dB. Items for which bHasSpecialGainTargets is true are held to 0 instead.
constexpr int32_t REMOTE_GAIN_CEILING = 1500;
constexpr int32_t REMOTE_METER_FLOOR = -6000;
constexpr int32_t REMOTE_METER_CEILING = 0;

void vPostMainView(CCore& cCore)
{
    PostUIMessage(&cCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

// The selected page when it is a basic page.
CRemoteFileBasicPage* pcSelectedBasicPage(CCore& cCore)
{
    if (!cCore.m_pRemoteFile)
        return nullptr;
    // pcGetPage returns null for a selection past the end and dynamic_cast passes null on, so a
    // stale index and a page of another class both end as null.
    return dynamic_cast<CRemoteFileBasicPage*>(cCore.m_pRemoteFile->pcGetPage(cCore.m_ulSelectedRemotePage));
}

// The selected item of the selected basic page when it is of the class T.
template <class T> T* pcSelectedItem(CCore& cCore)
{
    CRemoteFileBasicPage* pPage = pcSelectedBasicPage(cCore);
    if (!pPage || cCore.m_ulSelectedPageItem >= pPage->m_vecItems.size())
        return nullptr;
    // Null also when the selected item is of another class, so a gain command does nothing while,
    // say, a meters item is selected.
    return dynamic_cast<T*>(pPage->m_vecItems[cCore.m_ulSelectedPageItem]);
}

// The leading decimal digits of the text, when there are any and they fit a PIN.
bool bReadLeadingNumber(const std::string& str, int32_t& lOut)
{
    // The limit is tested after each digit, so the 64-bit value cannot overflow however long the
    // text is. "12ab" gives 12, while "ab", an empty text and "2147483648" are refused and leave
    // lOut alone.
    int64_t llValue = 0;
    size_t n = 0;
    for (; n < str.size() && std::isdigit(static_cast<unsigned char>(str[n])); ++n)
    {
        llValue = llValue * 10 + (str[n] - '0');
        if (llValue > INT32_MAX)
            return false;
    }
    if (n == 0)
        return false;
    lOut = static_cast<int32_t>(llValue);
    return true;
}

// The user-access mask without the bit of the deleted user: lower bits stay, higher bits move down.
int32_t lMaskWithoutUser(int32_t lMask, uint32_t ulUser)
{
    // Only the low sixteen bits are kept. A user index of 16 or more has no bit among them, so
    // nothing is moved for it.
    const uint32_t ulMask = static_cast<uint32_t>(lMask) & 0xFFFFu;
    if (ulUser >= 16)
        return static_cast<int32_t>(ulMask);
    // With mask 1011 in binary and user 1 deleted, the bits below give 1, the bits above give 10
    // and move to 100, and the result is 101: the former users 2 and 3 are now 1 and 2.
    const uint32_t ulBelow = (1u << ulUser) - 1u;
    return static_cast<int32_t>((ulMask & ulBelow) | ((ulMask >> (ulUser + 1)) << ulUser));
}

// The store ends early when an item has no resolved MAC, the target device is not found, the file
// on the device is locked with another code, or the user declines to overwrite. The transfer data
// is built first because the printed size is read from it.
void vStore(CCore& cCore, CRemoteFile& cFile)
{
    cFile.bBuildTransferData();
    std::printf("CORE_METHOD_STORE_REMOTE_FILE file size = %d\n",
                static_cast<int>(cFile.ulGetTransferDataSize()));
    if (!cFile.bAllTargetsResolved())
    {
        bShowMessageBox(CXPString("Unable To Store Remote File for devices without a MAC address"), 0);
        return;
    }
    CDevice* pDevice = cCore.pcGetDevice(static_cast<int32_t>(cCore.m_ulRemoteTargetDeviceId));
    if (!pDevice)
        return;
    if (pDevice->bHasRemoteFile())
    {
        const CRemoteFile* pStored = pDevice->pcGetRemoteFile();
        // Code 0 means unlocked. If the stored file has code 1234, only a file that itself carries
        // 1234 may replace it; the user is not asked for the code here.
        const int32_t lStoredCode = pStored ? pStored->m_cInfo.m_lLockCode : 0;
        if (lStoredCode != 0 && lStoredCode != cFile.m_cInfo.m_lLockCode)
        {
            bShowMessageBox(CXPString("Cannot overwrite a locked remote file"), 0);
            return;
        }
        if (!bShowMessageBox(
                CXPString(
                    "This will overwrite current remote file stored on this devce. Continue file store?"),
                1))
            return;
    }
    pDevice->vStoreRemoteFile(cFile, cCore.m_cRemoteFileLoadSaveInfo);
}

// Replaces the file being edited with the one held for the target device. The questions come
// before the assignment because that clears the edited file at once; an empty file has nothing to
// lose, so no confirmation is asked.
void vLoad(CCore& cCore, CRemoteFile& cFile)
{
    CDevice* pDevice = cCore.pcGetDevice(static_cast<int32_t>(cCore.m_ulRemoteTargetDeviceId));
    if (!pDevice)
        return;
    if (!cFile.bIsEmpty() &&
        !bShowMessageBox(
            CXPString("This will delete the current remote file being edited. Continue remote file load?"),
            1))
        return;
    // A device that holds no file has nothing to load.
    const CRemoteFile* pStored = pDevice->bHasRemoteFile() ? pDevice->pcGetRemoteFile() : nullptr;
    // The device's file may be the very object being edited, in which case there is nothing to
    // copy.
    if (!pStored || pStored == &cFile)
        return;
    if (!CRemoteFileCommands::bCheckLockCode(cCore, *pDevice, pStored->m_cInfo.m_lLockCode,
                                             "Enter lock code to load remote file"))
        return;
    // The assignment copies through an archive, so later edits do not reach the device's own
    // object.
    cFile = *pStored;
    cCore.vRefreshRemoteFileEditor();
    vPostMainView(cCore);
}

// The lock code is asked for before the confirmation, so a wrong or abandoned code ends the
// command with the stored file still in place.
void vDelete(CCore& cCore)
{
    CDevice* pDevice = cCore.pcGetDevice(static_cast<int32_t>(cCore.m_ulRemoteTargetDeviceId));
    if (!pDevice)
        return;
    const CRemoteFile* pStored = pDevice->pcGetRemoteFile();
    if (pStored && !CRemoteFileCommands::bCheckLockCode(cCore, *pDevice, pStored->m_cInfo.m_lLockCode,
                                                        "Enter lock code to delete remote file"))
        return;
    if (!bShowMessageBox(
            CXPString("This will delete remote file stored on this device. Continue remote file delete?"), 1))
        return;
    pDevice->vDeleteRemoteFile();
    vPostMainView(cCore);
}

// The user in row lRow of the file, or null.
CRemoteFileUser* pcUserOfRow(CRemoteFile& cFile, int32_t lRow)
{
    return lRow >= 0 ? cFile.pcGetUser(static_cast<uint32_t>(lRow)) : nullptr;
}

} // namespace

// Works like CRemoteFile::vMovePage: ulTo counts places after the item has been taken out, and a
// value past the end puts it last. False means ulFrom named no item and nothing moved, so the
// caller should leave the selection alone.
bool vMovePageItem(CRemoteFileBasicPage& cPage, uint32_t ulFrom, uint32_t ulTo)
{
    if (ulFrom >= cPage.m_vecItems.size())
        return false;
    CRemoteControlItemData* pItem = cPage.m_vecItems[ulFrom];
    cPage.m_vecItems.erase(cPage.m_vecItems.begin() + ulFrom);
    const size_t nTo = std::min<size_t>(ulTo, cPage.m_vecItems.size());
    cPage.m_vecItems.insert(cPage.m_vecItems.begin() + static_cast<std::ptrdiff_t>(nTo), pItem);
    return true;
}

void vSetPageName(CRemoteFileBasePage& cPage, const std::string& strName)
{
    cPage.m_strName = strName;
    std::printf("Set page name = %s\n", strName.c_str());
}

// The page owns its items, so the object is deleted before its pointer is erased. Later items move
// down one place, and the caller has to bring the selection back into range.
void vDeletePageItem(CRemoteFileBasicPage& cPage, uint32_t ulIndex)
{
    if (ulIndex >= cPage.m_vecItems.size())
        return;
    delete cPage.m_vecItems[ulIndex];
    cPage.m_vecItems.erase(cPage.m_vecItems.begin() + ulIndex);
}

// One target whose word 1 is 1 or 12 is enough; an empty list gives false. The result decides
// whether the item's maximum gain may rise above 0.
bool bHasSpecialGainTargets(const CRemoteGainChangeItemData& cItem)
{
    return std::any_of(cItem.m_vecTargets.begin(), cItem.m_vecTargets.end(),
                       [](const CRemoteParamTarget& t)
                       { return t.m_alWords[1] == 1 || t.m_alWords[1] == 12; });
}

// True means that the caller may go on. Code 0 passes without a dialog, and a locked-out device is
// turned away before the dialog opens. The lockout record belongs to the device, so failures on
// one device are not counted for another.
bool CRemoteFileCommands::bCheckLockCode(CCore& cCore, CDevice& cDevice, int32_t lLockCode,
                                         const std::string& strPrompt)
{
    if (lLockCode == 0)
        return true;
    if (cCore.m_cPINLockout.bIsLockedOut(cDevice))
    {
        bShowMessageBox(CXPString("PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes."),
                        0);
        return false;
    }
    const int32_t lCode = nRunLockCodeDialog(&cCore, strPrompt);
    // A negative result ends the check without counting as a wrong attempt.
    if (lCode < 0)
        return false;
    if (lCode != lLockCode)
    {
        bShowMessageBox(CXPString("Wrong PIN number"), 0);
        cCore.m_cPINLockout.vAddFailedAttempt(cDevice);
        return false;
    }
    // The right code wipes the device's failed attempts, so the next count starts afresh.
    cCore.m_cPINLockout.vRemoveDevice(cDevice);
    return true;
}

void CRemoteFileCommands::vAddControlToSelectedPage(CCore& cCore, uint32_t ulTag)
{
    CRemoteFileBasicPage* pPage = pcSelectedBasicPage(cCore);
    if (!pPage)
        return;
    // The unique_ptr owns the new item until the page takes it, so returning at the item limit
    // frees it. A tag without a case returns before any message.
    std::unique_ptr<CRemoteControlItemData> pcItem;
    switch (ulTag)
    {
    case 63:
        pcItem = std::make_unique<CRemotePresetRecallItemData>("Preset Recall", 0xFF009CBE);
        break;
    case 64:
        pcItem = std::make_unique<CRemoteGainChangeItemData>("Gain Change", 0xFF009CBE);
        break;
    case 66:
        pcItem = std::make_unique<CRemoteSourceSelectItemData>("Source Select", 0xFF009CBE);
        break;
    case 68:
        pcItem = std::make_unique<CRemoteMetersItemData>("Meters", 0xFF009CBE);
        break;
    case 128:
        pcItem = std::make_unique<CRemoteGainMuteItemData>("Mute", 0xFFFF0000);
        break;
    default:
        return;
    }
    if (pPage->m_vecItems.size() >= REMOTE_PAGE_MAX_ITEMS)
    {
        char achText[64];
        std::snprintf(achText, sizeof achText, "Maximum number of controls on a page is %d",
                      static_cast<int>(REMOTE_PAGE_MAX_ITEMS));
        bShowMessageBox(CXPString(achText), 0);
        return;
    }
    // From here the page owns the item and its destructor deletes it.
    pPage->m_vecItems.push_back(pcItem.release());
    cCore.vRefreshRemoteFileEditor();
    vPostMainView(cCore);
}

void CRemoteFileCommands::vImportRemoteLogo(CCore& cCore)
{
    if (!cCore.m_pRemoteFile)
        return;
    const std::wstring strPath = strChooseFileToOpen({"png", "jpg", "svg"});
    // An empty path means that no file was chosen; the command ends without a message and the logo
    // stays.
    if (strPath.empty())
        return;
    if (!cCore.m_pRemoteFile->bSetLogoImageFile(strPath))
    {
        char achText[64];
        std::snprintf(achText, sizeof achText, "Logo file cannot exceed %dkB", REMOTE_LOGO_LIMIT_KB);
        bShowMessageBox(CXPString(achText), 0);
        return;
    }
    vPostMainView(cCore);
}

// True means that the method belongs to this function, even when a stale index or a refused value
// meant nothing changed. False means that there is no file to edit or that the method has no case
// here.
bool CRemoteFileCommands::bExecute(CCore& cCore, const CParamValue& cValue, std::vector<CXPRect>& vecRects)
{
    CRemoteFile* pFile = cCore.m_pRemoteFile;
    if (!pFile)
        return false;
    CRemoteFile& cFile = *pFile;
    const ParamRef& r = cValue.m_cParamRef;
    const uint32_t ulValue = cValue.ulValue;
    const int32_t lValue2 = cValue.lValue;
    const std::string strText = cValue.strValue.sGetString();
    const auto vRefresh = [&]() { cCore.vRefreshRemoteFileEditor(); };
    const auto vPost = [&]() { vPostMainView(cCore); };

    switch (r.ulMthd)
    {
    case CORE_METHOD_STORE_REMOTE_FILE:
        vStore(cCore, cFile);
        return true;
    case CORE_METHOD_LOAD_REMOTE_FILE:
        vLoad(cCore, cFile);
        return true;
    case CORE_METHOD_DELETE_REMOTE_FILE:
        vDelete(cCore);
        return true;

    case CORE_METHOD_REMOTE_FILE_NAME:
        cFile.m_cInfo.m_strName = strText;
        vPost();
        return true;
    case CORE_METHOD_REMOTE_FILE_LOCK_CODE:
        // A code above the limit is ignored and the old one stays. The comparison is unsigned, so
        // a negative number sent as ulValue counts as very large and is refused too.
        if (ulValue <= static_cast<uint32_t>(REMOTE_FILE_MAX_LOCK_CODE))
        {
            cFile.m_cInfo.m_lLockCode = static_cast<int32_t>(ulValue);
            vPost();
        }
        return true;
    case CORE_METHOD_REMOTE_FILE_LOGO:
        vImportRemoteLogo(cCore);
        return true;
    case CORE_METHOD_REMOVE_REMOTE_FILE_LOGO:
        cFile.vClearLogoImage();
        vPost();
        return true;
    case CORE_METHOD_SELECT_TARGET_DEVICE:
        cCore.m_ulRemoteTargetDeviceId = ulValue;
        vPost();
        return true;

    // ---- Users
    case CORE_METHOD_SELECT_USER:
        cCore.m_ulSelectedRemoteUser = ulValue;
        vPost();
        return true;
    case CORE_METHOD_ADD_USER:
    {
        if (cFile.m_vecUsers.size() >= REMOTE_FILE_MAX_USERS)
        {
            char achText[64];
            std::snprintf(achText, sizeof achText, "Maximum number of remote file users = %d",
                          static_cast<int>(REMOTE_FILE_MAX_USERS));
            bShowMessageBox(CXPString(achText), 0);
            return true;
        }
        // The index is taken before the user is added. With three users present the new one has
        // index 3, is named "User 4" and gets bit 3, value 8, on each page, so it starts with
        // access to all of them.
        const uint32_t ulUser = static_cast<uint32_t>(cFile.m_vecUsers.size());
        char achName[32];
        std::snprintf(achName, sizeof achName, "User %d", static_cast<int>(ulUser + 1));
        cFile.m_vecUsers.push_back(new CRemoteFileUser(achName, 0, 0));
        for (CRemoteFileBasePage* pPage : cFile.m_vecPages)
            pPage->m_lUserAccess |= static_cast<int32_t>(1u << ulUser);
        vPost();
        return true;
    }
    case CORE_METHOD_DELETE_USER:
    {
        const uint32_t ulUser = cCore.m_ulSelectedRemoteUser;
        // The masks may change only if a user was really removed; otherwise the remaining users
        // would inherit each other's access.
        if (!cFile.bDeleteUser(ulUser))
            return true;
        for (CRemoteFileBasePage* pPage : cFile.m_vecPages)
            pPage->m_lUserAccess = lMaskWithoutUser(pPage->m_lUserAccess, ulUser);
        // Deleting the last of three users leaves the selection at 2 with two users left, so it
        // steps back to 1. In other cases the selection now names the user that moved into the
        // gap.
        if (!cFile.m_vecUsers.empty() && cCore.m_ulSelectedRemoteUser == cFile.m_vecUsers.size())
            cCore.m_ulSelectedRemoteUser = static_cast<uint32_t>(cFile.m_vecUsers.size() - 1);
        vPost();
        return true;
    }
    // A user's name and PIN go to the user in ulExData1: the user list's field names the row it
    // was opened over, whatever is selected by the time its editing ends.
    case CORE_METHOD_USER_NAME:
        if (CRemoteFileUser* pUser = pcUserOfRow(cFile, r.ulExData1); pUser && !strText.empty())
        {
            pUser->m_strName = strText;
            vPost();
        }
        return true;
    case CORE_METHOD_USER_PIN:
    {
        int32_t lPIN = 0;
        // A text without leading digits, or with a number too large, leaves the PIN as it was.
        if (CRemoteFileUser* pUser = pcUserOfRow(cFile, r.ulExData1);
            pUser && bReadLeadingNumber(strText, lPIN))
        {
            pUser->m_lPIN = lPIN;
            vPost();
        }
        return true;
    }

    // ---- Pages
    case CORE_METHOD_PAGE_USER_ACCESS:
    {
        CRemoteFileBasePage* pPage =
            r.ulExData1 >= 0 ? cFile.pcGetPage(static_cast<uint32_t>(r.ulExData1)) : nullptr;
        // Bit n stands for user n: there is no bit for a user the file cannot hold.
        if (!pPage || r.ulExData2 < 0 || static_cast<uint32_t>(r.ulExData2) >= REMOTE_FILE_MAX_USERS)
            return true;
        const uint32_t ulBit = 1u << r.ulExData2;
        uint32_t ulMask = static_cast<uint32_t>(pPage->m_lUserAccess);
        // Value 1 grants access and any other value takes it away. For user 2 the bit is 4, so
        // mask 3 becomes 7 when granted and 7 becomes 3 when taken away.
        ulMask = ulValue == 1 ? (ulMask | ulBit) : (ulMask & ~ulBit);
        pPage->m_lUserAccess = static_cast<int32_t>(ulMask);
        vRefresh();
        vPost();
        return true;
    }
    case CORE_METHOD_MOVE_PAGE:
        // Both indexes are checked, so vMovePage neither returns early nor shortens the target,
        // and the selection set below is where the page really lands.
        if (ulValue < cFile.m_vecPages.size() && cCore.m_ulSelectedRemotePage < cFile.m_vecPages.size())
        {
            cFile.vMovePage(cCore.m_ulSelectedRemotePage, ulValue);
            cCore.m_ulSelectedRemotePage = ulValue;
            vRefresh();
            vPost();
        }
        return true;
    case CORE_METHOD_MOVE_ITEM:
        if (CRemoteFileBasicPage* pPage = pcSelectedBasicPage(cCore))
        {
            // The target may lie past the end here, so the selection is limited in the same way as
            // the move: with three items and target 9 the item lands at 2. A successful move
            // proves that the page is not empty, so size() - 1 cannot wrap.
            if (vMovePageItem(*pPage, cCore.m_ulSelectedPageItem, ulValue))
                cCore.m_ulSelectedPageItem =
                    static_cast<uint32_t>(std::min<size_t>(ulValue, pPage->m_vecItems.size() - 1));
            vRefresh();
            vPost();
        }
        return true;
    case CORE_METHOD_RENAME_PAGE:
        // The page the rename field was opened over (ulExData1): the selection may have moved on
        // by the time the field's editing ends.
        if (CRemoteFileBasePage* pPage =
                r.ulExData1 >= 0 ? cFile.pcGetPage(static_cast<uint32_t>(r.ulExData1)) : nullptr;
            pPage && !strText.empty())
        {
            vSetPageName(*pPage, strText);
            vPost();
        }
        return true;
    case CORE_METHOD_SELECT_PAGE:
        cCore.m_ulSelectedRemotePage = ulValue;
        vRefresh();
        vPost();
        return true;
    case CORE_METHOD_ADD_PAGE:
    {
        char achName[32];
        std::snprintf(achName, sizeof achName, "Page %d", static_cast<int>(cFile.m_vecPages.size() + 1));
        auto* pPage = new CRemoteFileBasicPage(achName);
        uint32_t ulMask = 0;
        // A new page is open to the users present: three users give mask 7. The limit of 32 keeps
        // the shift within the width of the mask.
        for (size_t u = 0; u < cFile.m_vecUsers.size() && u < 32; ++u)
            ulMask |= 1u << u;
        pPage->m_lUserAccess = static_cast<int32_t>(ulMask);
        cFile.m_vecPages.push_back(pPage);
        vRefresh();
        vPost();
        return true;
    }
    case CORE_METHOD_DELETE_PAGE:
        if (cFile.bDeletePage(cCore.m_ulSelectedRemotePage))
        {
            vRefresh();
            if (!cFile.m_vecPages.empty() && cCore.m_ulSelectedRemotePage == cFile.m_vecPages.size())
            {
                cCore.m_ulSelectedRemotePage = static_cast<uint32_t>(cFile.m_vecPages.size() - 1);
                // The selection has changed since the refresh above, so the editor is refreshed
                // again for the page now selected.
                vRefresh();
            }
            vPost();
        }
        return true;

    // ---- Items
    case CORE_METHOD_SELECT_ITEM:
        cCore.m_ulSelectedPageItem = ulValue;
        vRefresh();
        vPost();
        return true;
    case CORE_METHOD_ADD_ITEM:
        cCore.vShowAddControlMenu();
        vRefresh();
        vPost();
        return true;
    case CORE_METHOD_DELETE_ITEM:
        if (CRemoteFileBasicPage* pPage = pcSelectedBasicPage(cCore))
        {
            vDeletePageItem(*pPage, cCore.m_ulSelectedPageItem);
            // The selection is pulled back to the last item, or to 0 on an empty page, where
            // size() - 1 would wrap to a huge index.
            if (cCore.m_ulSelectedPageItem >= pPage->m_vecItems.size())
                cCore.m_ulSelectedPageItem =
                    pPage->m_vecItems.empty() ? 0 : static_cast<uint32_t>(pPage->m_vecItems.size() - 1);
            vRefresh();
            vPost();
        }
        return true;
    case CORE_METHOD_RENAME_ITEM:
        if (CRemoteFileBasePage* pPage = cFile.pcGetPage(cCore.m_ulSelectedRemotePage))
        {
            // The item the rename field was opened over (ulExData1), as for a page.
            auto* pBasic = dynamic_cast<CRemoteFileBasicPage*>(pPage);
            const size_t ulItem = static_cast<size_t>(static_cast<uint32_t>(r.ulExData1));
            // A negative ulExData1 becomes a large ulItem in the cast above, so the sign is tested
            // as well as the range. An empty text keeps the old name.
            if (!strText.empty() && pBasic && r.ulExData1 >= 0 && ulItem < pBasic->m_vecItems.size())
                pBasic->m_vecItems[ulItem]->m_strName = strText;
            vRefresh();
            vPost();
        }
        return true;
    case CORE_METHOD_ITEM_COLOUR:
        vShowColourDialog();
        return true;

    // ---- Gain-change items
    case CORE_METHOD_GAIN_ITEM_MIN:
        // The new minimum must lie below the present maximum, and is then raised to the floor if
        // needed: -4000 is stored as -3000, or -30 dB.
        if (auto* pItem = pcSelectedItem<CRemoteGainChangeItemData>(cCore);
            pItem && lValue2 < pItem->m_lMaxGain)
        {
            pItem->m_lMinGain = std::max(lValue2, REMOTE_GAIN_FLOOR);
            vPost();
        }
        return true;
    case CORE_METHOD_GAIN_ITEM_MAX:
        if (auto* pItem = pcSelectedItem<CRemoteGainChangeItemData>(cCore);
            pItem && pItem->m_lMinGain < lValue2)
        {
            // For an ordinary item 2000 is cut to 1500; with a special target the limit is 0.
            pItem->m_lMaxGain = std::min(lValue2, bHasSpecialGainTargets(*pItem) ? 0 : REMOTE_GAIN_CEILING);
            vPost();
        }
        return true;
    case CORE_METHOD_GAIN_ITEM_INCREMENT:
        if (auto* pItem = pcSelectedItem<CRemoteGainChangeItemData>(cCore))
        {
            pItem->m_lIncrement = static_cast<int32_t>(ulValue);
            vPost();
        }
        return true;
    case CORE_METHOD_GAIN_ITEM_OFFSET:
        if (auto* pItem = pcSelectedItem<CRemoteGainChangeItemData>(cCore))
        {
            pItem->m_lDisplayOffset = lValue2;
            vPost();
        }
        return true;
    case CORE_METHOD_GAIN_ITEM_FLAG1:
    case CORE_METHOD_GAIN_ITEM_FLAG2:
    case CORE_METHOD_GAIN_ITEM_FLAG4:
    case CORE_METHOD_GAIN_ITEM_FLAG8:
        if (auto* pItem = pcSelectedItem<CRemoteGainChangeItemData>(cCore))
        {
            // Four methods share this body and differ only in the bit they touch. A non-zero value
            // sets it and zero clears it, leaving the other flags alone.
            const int32_t lBit = r.ulMthd == CORE_METHOD_GAIN_ITEM_FLAG1   ? 0x1
                                 : r.ulMthd == CORE_METHOD_GAIN_ITEM_FLAG2 ? 0x2
                                 : r.ulMthd == CORE_METHOD_GAIN_ITEM_FLAG4 ? 0x4
                                                                           : 0x8;
            pItem->m_lFlags = ulValue != 0 ? (pItem->m_lFlags | lBit) : (pItem->m_lFlags & ~lBit);
            vPost();
        }
        return true;
    case CORE_METHOD_ADD_GAIN_TARGET:
        if (auto* pItem = pcSelectedItem<CRemoteGainChangeItemData>(cCore))
        {
            cCore.vRunRemoteFileEditorOperation(r.ulMthd, cValue, vecRects);
            // The test follows the operation so that it sees the target list as the operation left
            // it. If a special target is now present, a maximum of 1500 drops to 0, in line with
            // the limit that the maximum-gain command applies.
            if (bHasSpecialGainTargets(*pItem) && pItem->m_lMaxGain > 0)
                pItem->m_lMaxGain = 0;
            vPost();
        }
        return true;

    // ---- The editor's own target and source lists
    case CORE_METHOD_EDITOR_OP_83:
    case CORE_METHOD_EDITOR_OP_98:
    case CORE_METHOD_EDITOR_OP_99:
    case CORE_METHOD_EDITOR_OP_131:
    case CORE_METHOD_EDITOR_OP_132:
        cCore.vRunRemoteFileEditorOperation(r.ulMthd, cValue, vecRects);
        vPost();
        return true;
    case CORE_METHOD_EDITOR_OP_78:
    case CORE_METHOD_EDITOR_OP_79:
    case CORE_METHOD_EDITOR_OP_86:
    case CORE_METHOD_EDITOR_OP_87:
    case CORE_METHOD_EDITOR_OP_89:
    case CORE_METHOD_EDITOR_OP_91:
    case CORE_METHOD_EDITOR_OP_94:
    case CORE_METHOD_EDITOR_OP_95:
        cCore.vRunRemoteFileEditorOperation(r.ulMthd, cValue, vecRects);
        // Unlike the group above, these operations are followed by an editor refresh as well as
        // the redraw.
        vRefresh();
        vPost();
        return true;
    case 88:
    case 92:
    case 93:
        vRefresh();
        vPost();
        return true;
    case CORE_METHOD_SOURCE_ITEM_NAME:
        if (auto* pItem = pcSelectedItem<CRemoteSourceSelectItemData>(cCore))
        {
            // An index outside the states renames nothing. An empty text is accepted here, unlike
            // for users, pages and items.
            if (r.ulExData1 >= 0 && static_cast<size_t>(r.ulExData1) < pItem->m_vecStates.size())
                pItem->m_vecStates[static_cast<size_t>(r.ulExData1)].m_strName = strText;
            vRefresh();
            vPost();
        }
        return true;

    case CORE_METHOD_ITEM_VALUE:
        // The one page type, a basic page, has no value of its own to set.
        return true;

    case CORE_METHOD_STORE_PROGRESS:
    {
        CRemoteFileLoadSaveInfo& cInfo = cCore.m_cRemoteFileLoadSaveInfo;
        cInfo.done = ulValue;
        // The product is 64-bit because done * 100 passes 32 bits once done exceeds 42949672, and
        // a total of 0 must not reach the division.
        const uint64_t ullPercent = cInfo.total == 0 ? 0 : uint64_t(cInfo.done) * 100 / cInfo.total;
        // The record is kept only from 1 to 99 percent. 50 of 200 gives 25 and stays; 200 of 200
        // gives 100, and the whole record returns to its defaults.
        if (cInfo.total == 0 || cInfo.done == 0 || ullPercent < 1 || ullPercent > 99)
            cInfo = CRemoteFileLoadSaveInfo{};
        vRefresh();
        vPost();
        return true;
    }

    // ---- Meters items
    case CORE_METHOD_METERS_ITEM_FLAG:
        if (auto* pItem = pcSelectedItem<CRemoteMetersItemData>(cCore))
        {
            // Only bit 0 changes; other flags of the item are kept.
            pItem->m_lFlags = ulValue != 0 ? (pItem->m_lFlags | 1) : (pItem->m_lFlags & ~1);
            vPost();
        }
        return true;
    case CORE_METHOD_METERS_ITEM_VALUE2:
        if (auto* pItem = pcSelectedItem<CRemoteMetersItemData>(cCore); pItem && lValue2 < pItem->m_lMeterMax)
        {
            // The value has already been found to lie below the maximum; one under the floor is
            // raised, so -7000 is stored as -6000.
            pItem->m_lMeterMin = std::max(lValue2, REMOTE_METER_FLOOR);
            vPost();
        }
        return true;
    case CORE_METHOD_METERS_ITEM_VALUE1:
        if (auto* pItem = pcSelectedItem<CRemoteMetersItemData>(cCore); pItem && pItem->m_lMeterMin < lValue2)
        {
            // The mirror of the minimum: the value must lie above it, and anything over the
            // ceiling is cut, so 500 is stored as 0.
            pItem->m_lMeterMax = std::min(lValue2, REMOTE_METER_CEILING);
            vPost();
        }
        return true;

    default:
        return false;
    }
}
