#pragma once
// The core's requests on the wall-remote file being edited (CCore::m_pRemoteFile): its name, lock
// code and logo, its users and pages, the control items of a page and their values, and storing
// the file into a device, loading it from one and deleting it there, guarded by the file's lock
// code under the PIN lockout. Every request works on the core's selections (target device, user,
// page, item); a selection that names nothing makes the request do nothing.
//
// Main thread. The core reaches this through its object factory (the file's classes live here,
// above the core).

#include "core/ParamValue.h"
#include "foundation/XPRect.h"

#include <cstdint>
#include <string>
#include <vector>

class CCore;
class CDevice;
class CRemoteFileBasePage;
class CRemoteFileBasicPage;
class CRemoteGainChangeItemData;

inline constexpr uint32_t REMOTE_FILE_MAX_USERS = 10;
inline constexpr uint32_t REMOTE_PAGE_MAX_ITEMS = 20;
inline constexpr int32_t REMOTE_FILE_MAX_LOCK_CODE = 999999;
inline constexpr int32_t REMOTE_LOGO_LIMIT_KB = 50;

class CRemoteFileCommands
{
public:
    // Runs the request (ulMthd of the core reference, 37-132); false when it is not a request on
    // the wall-remote file.
    static bool bExecute(CCore& cCore, const CParamValue& cValue, std::vector<CXPRect>& vecRects);
    // The add-control menu's tag (63 preset recall, 64 gain change, 66 source select, 68 meters,
    // 128 mute) adds that item, named and coloured by its kind, to the selected basic page; a full
    // page (20 items) is refused with a message; other tags do nothing.
    static void vAddControlToSelectedPage(CCore& cCore, uint32_t ulTag);
    // An open panel for a png, jpg or svg file; a file the remote file refuses (over 50 kB) is
    // reported and the logo stays.
    static void vImportRemoteLogo(CCore& cCore);
    // The lock-code check of a device's stored file: nothing to check for code 0; otherwise refused
    // while the device's PIN entry is locked out, cancelled, or with a wrong code (counted). True
    // when the command may go on.
    static bool bCheckLockCode(CCore& cCore, CDevice& cDevice, int32_t lLockCode,
                               const std::string& strPrompt);
};

// Page edits of requests 52, 54 and 60. Moving: an item index at or past the end moves nothing, and
// the target is clamped to the list; false when nothing moved.
bool vMovePageItem(CRemoteFileBasicPage& cPage, uint32_t ulFrom, uint32_t ulTo);
// Also prints "Set page name = <name>".
void vSetPageName(CRemoteFileBasePage& cPage, const std::string& strName);
void vDeletePageItem(CRemoteFileBasicPage& cPage, uint32_t ulIndex);
// A target of the item is a processor's object 1 or 12 (whose gains may not go above 0 dB).
bool bHasSpecialGainTargets(const CRemoteGainChangeItemData& cItem);
