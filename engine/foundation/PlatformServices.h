#pragma once
// Everything the engine needs from the operating system and the interface goes through these free
// functions. They forward to one installed implementation: the Qt shell installs its own at start;
// tests install a headless one that records calls and answers questions from a script. With none
// installed, questions get their cancel answer and messages are dropped.

#include "foundation/BoundedFileRead.h"
#include "foundation/XPString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCore;
class CXPArchive;

// Interface message ids (1000-1049). Data words are plain numbers, engine objects that stay the
// engine's, or blocks allocated for the message which the handler frees (marked "owned").
enum EUIMessage : uint32_t
{
    UIMSG_ADD_DEVICE = 1000,              // data1 CDevice*
    UIMSG_DELETE_DEVICE = 1001,           // data1 CBaseControlPanel*
    UIMSG_SHOW_DEVICE_PANEL = 1005,       // data1 CBaseControlPanel*
    UIMSG_SHOW_PROCOBJ_PANEL = 1007,      // data1 CBaseControlPanel*
    UIMSG_CLOSE_PROCOBJ_PANEL = 1008,     // data1 CBaseControlPanel*
    UIMSG_PANEL_WINDOW_CLOSING = 1010,    // data1 CBaseControlPanel*
    UIMSG_BRING_PANEL_TO_FRONT = 1011,    // data1 CBaseControlPanel*
    UIMSG_REDRAW_PANEL_ALL = 1012,        // data1 CBaseControlPanel*
    UIMSG_REDRAW_PANEL_RECT = 1013,       // data1 CBaseControlPanel*, data2 owned CXPRect*
    UIMSG_BATCH_FIRMWARE_PROGRESS = 1014, // data1 percent, data2 device id
    UIMSG_DEVICE_CONNECTED = 1016,        // data1 CDevice*
    UIMSG_DEVICE_OFFLINE = 1017,          // data1 CDevice*
    UIMSG_MULTI_UPDATE_PARAMETER = 1019,  // data1 owned std::vector<CParamValue*>* (records owned too)
    UIMSG_METER_UPDATE_PARAMETER = 1020,  // data1 owned std::vector<CParamValue*>* (records owned too)
    UIMSG_UPDATE_SYSMON_METERS = 1021,    // data1 CDevice* or 0, data2 full-redraw flag
    UIMSG_REDRAW_RACK = 1022,
    UIMSG_REDRAW_TOOLBAR = 1023,
    UIMSG_REDRAW_PANEL_ALL_2 = 1025, // data1 CBaseControlPanel*
    UIMSG_REDRAW_MAIN_VIEW = 1026,
    UIMSG_REDRAW_MAIN_VIEW_RECT = 1027, // data2 owned CXPRect*
    UIMSG_UPDATE_REMOTE_PANELS = 1036,
    UIMSG_UPDATE_SYSMON_METER_LAYERS = 1037,
    UIMSG_UPDATE_SYSVIEW_METERS = 1040, // data1 CDevice* or 0, data2 full-redraw flag
    UIMSG_UPDATE_SYSVIEW_METER_LAYERS = 1041,
    UIMSG_FACTORY_FIRMWARE_RESET = 1042, // data1 error code
    UIMSG_CONNECTION_LOST_IN_TRANSFER = 1043,
    UIMSG_SYNC_GROUPS_AND_LINKS = 1044,    // data1 CDevice*
    UIMSG_SHOW_OK_MESSAGE_BOX = 1045,      // data1 owned CXPString*
    UIMSG_RESET_ACTIVE_PAGE = 1046,        // data1 CBaseControlPanel*
    UIMSG_ERASE_FIRMWARE_DIALOG = 1047,    // data1 CDevice*, data2 owned CXPString* "a,b,c"
    UIMSG_NETWORK_RECEIVING_DIALOG = 1049, // data1 NETWORK_RECEIVING_SHOW or NETWORK_RECEIVING_CLOSE
    // Work the comms thread hands to the main thread (CCore::vCallOnMainThread): data1 CDevice* or 0
    // (the call is dropped when that device has gone), data2 owned std::function<void()>*.
    UIMSG_MAIN_THREAD_CALL = 1100,
};

// data1 of 1049: show the network-receiving window (the handler sets CCore::m_bNetworkReceivingShown
// while it runs and clears it when it ends), or close it (the core has released the devices).
inline constexpr uint64_t NETWORK_RECEIVING_SHOW = 0;
inline constexpr uint64_t NETWORK_RECEIVING_CLOSE = 1;

// Result of the go-online dialog.
struct CGoOnlineChoice
{
    int32_t iResult = 0;       // 0 cancelled
    uint32_t ulOnlineMode = 0; // 0, 1 or 2
    bool bRemember = false;
};

// An entry of a pop-up menu: its text and the tag that choosing it answers.
struct CPopUpMenuItem
{
    std::string strText;
    int32_t lTag = 0;
};

// The one implementation behind the free functions below.
class IPlatformServices
{
public:
    virtual ~IPlatformServices() = default;

    // Interface message channel.
    virtual void vSendUIMessage(uint32_t id, uint64_t data1, uint64_t data2) = 0;
    virtual void vPostUIMessage(uint32_t id, uint64_t data1, uint64_t data2) = 0;

    // Message boxes and questions. The title is the alert's message text, the text its informative
    // text; buttons are given in order (none: the platform's single default button). The result is
    // the index of the button pressed, or -1 when the alert could not be shown.
    virtual int32_t nShowAlert(const std::string& title, const std::string& text,
                               const std::vector<std::string>& buttons) = 0;
    virtual CGoOnlineChoice cRunGoOnlineDialog() = 0;
    // 1-based preset index, or 0 when cancelled.
    virtual int32_t nRunGlobalPresetDialog() = 0;
    virtual std::wstring strChooseFolder() = 0;
    virtual void vSetCursor(uint32_t index) = 0;
    virtual int32_t nRunLockCodeDialog(const std::string& title) = 0;
    // A pop-up menu with the title at the mouse: the chosen entry's tag, or -1 when dismissed (and
    // without a platform that shows menus).
    virtual int32_t nRunPopUpMenu(const std::string& /*title*/, const std::vector<CPopUpMenuItem>& /*items*/)
    {
        return -1;
    }
    // An open panel limited to files with the extensions ("png"): the chosen path, or empty.
    virtual std::wstring strChooseFileToOpen(const std::vector<std::string>& /*extensions*/) { return {}; }
    // A save panel for a file of the extension ("J9lib"): the chosen path, ending in that extension,
    // or empty when cancelled (and without a platform that shows panels).
    virtual std::wstring strChooseFileToSave(const std::string& /*extension*/) { return {}; }

    // Application commands, run as if chosen from the menu.
    virtual void vRequestFileOpen() = 0;
    virtual void vRequestFileSave() = 0;
    virtual void vShowDeviceMenu() = 0;
    virtual void vShowPreferencesDialog() = 0;
    virtual void vShowColourDialog() = 0;
    virtual void vSetMainWindowPanel() = 0;

    // Paths.
    virtual std::wstring strGetAppDataFolder() = 0;
    virtual std::wstring strGetTempFolder() = 0;
    virtual std::wstring strGetResourceFolder() = 0;
    virtual std::string strGetProgramVersion() = 0;
};

// Installs the implementation (not owned); null removes it. Returns the previous one.
IPlatformServices* pcSetPlatformServices(IPlatformServices* p);
IPlatformServices* pcGetPlatformServices();

// Interface messages (ids 1000-1049, two 64-bit data words).
void SendUIMessage(CCore* pCore, uint32_t id, uint64_t data1, uint64_t data2);
void PostUIMessage(CCore* pCore, uint32_t id, uint64_t data1, uint64_t data2);

// Any alert (see IPlatformServices::nShowAlert); -1 with no implementation installed.
int32_t nShowAlert(const std::string& title, const std::string& text,
                   const std::vector<std::string>& buttons);
// Warning box: type 1 "OK"/"Cancel", type 0 "OK". True when the first button was pressed.
bool bShowMessageBox(const CXPString& text, int32_t type);
bool bShowMessageBox2(const CXPString& text, int32_t type);
// The text in a box with "OK" alone.
inline void vTell(const char* pszText)
{
    bShowMessageBox(CXPString(pszText), 0);
}
// "Create New" 1, "Overwrite" 2, "Cancel" 0.
int32_t nAskSnapshotOverwrite(const std::string& text);
CGoOnlineChoice cRunGoOnlineDialog();
int32_t nRunGlobalPresetDialog();
std::wstring strChooseFolder(CCore* pCore);
void vSetCursor(CCore* pCore, uint32_t index);
int32_t nRunLockCodeDialog(CCore* pCore, const std::string& title);
int32_t nRunPopUpMenu(const std::string& title, const std::vector<CPopUpMenuItem>& items);
std::wstring strChooseFileToOpen(const std::vector<std::string>& extensions);
std::wstring strChooseFileToSave(const std::string& extension);

void vRequestFileOpen();
void vRequestFileSave();
void vShowDeviceMenu();
void vShowPreferencesDialog();
void vShowColourDialog();
void vSetMainWindowPanel();

// Application data folder, created with its parents; empty when the platform gives none.
std::wstring strGetAppDataFolder();
std::wstring strGetTempFilePath();
std::wstring strGetFirmwareFolderPath();
std::wstring strGetModuleLibrariesFolderPath();
std::string strGetProgramVersion(CCore* pCore);
bool bFileExists(CCore* pCore, const std::wstring& path);

// A wide path in the file system's byte form (UTF-8 here).
class CFileSystemPath
{
public:
    explicit CFileSystemPath(const std::wstring& path);
    const char* pchGetPath() const { return m_strPath.c_str(); }

private:
    std::string m_strPath;
};

std::string sWideToUTF8(const std::wstring& s);  // invalid code points become U+FFFD
std::wstring wstrFromUTF8(const std::string& s); // throws std::range_error on invalid UTF-8
bool bIsValidUTF8(const std::string& s);         // strict: no overlong forms, surrogates or > U+10FFFF
// The text when it is valid UTF-8, else its longest valid prefix (empty when there is none).
std::string sMakeValidUTF8(const std::string& s);
// At most nMaxBytes of the text, cut before a character that would not fit whole. Bytes that are
// not UTF-8 are cut where the limit falls.
std::string sCutUTF8(const std::string& s, size_t nMaxBytes);

// Whole-file blob.
class CFileData
{
public:
    CFileData() = default;
    CFileData(const CFileData& o);
    CFileData& operator=(const CFileData& o);
    ~CFileData() = default;

    // The whole file, when it is no bigger than the limit of its kind; otherwise (or when it cannot
    // be read) the blob is left empty and the reason printed.
    void vLoadFile(const std::wstring& path, EFileKind eKind);
    void vClear();
    void vSerialize(CXPArchive& ar);

    CXPString m_strName;
    std::unique_ptr<uint8_t[]> m_pchData;
    uint32_t m_ulSize = 0;
};

template <class T> T* pcVectorGetAt(const std::vector<T*>& v, uint32_t index)
{
    return index < v.size() ? v[index] : nullptr;
}
