#pragma once
// Everything the engine needs from the operating system and the interface goes through these free
// functions. They forward to one installed implementation: the Qt shell installs its own at start;
// tests install a headless one that records calls and answers questions from a script. With none
// installed, questions get their cancel answer and messages are dropped.

#include "foundation/XPString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCore;
class CXPArchive;

// Result of the go-online dialog.
struct CGoOnlineChoice
{
    int32_t iResult = 0;      // 0 cancelled
    uint32_t ulOnlineMode = 0; // 0, 1 or 2
    bool bRemember = false;
};

// The one implementation behind the free functions below.
class IPlatformServices
{
public:
    virtual ~IPlatformServices() = default;

    // Interface message channel.
    virtual void vSendUIMessage(uint32_t id, uint64_t data1, uint64_t data2) = 0;
    virtual void vPostUIMessage(uint32_t id, uint64_t data1, uint64_t data2) = 0;

    // Message boxes and questions. Buttons are given in order; the result is the index pressed.
    virtual int32_t nShowAlert(const std::string& title, const std::string& text,
                               const std::vector<std::string>& buttons) = 0;
    virtual CGoOnlineChoice cRunGoOnlineDialog() = 0;
    // 1-based preset index, or 0 when cancelled.
    virtual int32_t nRunGlobalPresetDialog() = 0;
    virtual std::wstring strChooseFolder() = 0;
    virtual void vSetCursor(uint32_t index) = 0;
    virtual int32_t nRunLockCodeDialog(const std::string& title) = 0;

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

// Warning box: type 1 "OK"/"Cancel", type 0 "OK". True when the first button was pressed.
bool bShowMessageBox(const CXPString& text, int32_t type);
bool bShowMessageBox2(const CXPString& text, int32_t type);
// "Create New" 1, "Overwrite" 2, "Cancel" 0.
int32_t nAskSnapshotOverwrite(const std::string& text);
std::wstring strChooseFolder(CCore* pCore);
void vSetCursor(CCore* pCore, uint32_t index);
int32_t nRunLockCodeDialog(CCore* pCore, const std::string& title);

void vRequestFileOpen();
void vRequestFileSave();
void vShowDeviceMenu();
void vShowPreferencesDialog();
void vShowColourDialog();
void vSetMainWindowPanel();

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

std::string sWideToUTF8(const std::wstring& s);     // invalid code points become U+FFFD
std::wstring wstrFromUTF8(const std::string& s);    // throws std::range_error on invalid UTF-8
std::string sMakeValidUTF8(const std::string& s);

// Whole-file blob.
class CFileData
{
public:
    CFileData() = default;
    CFileData(const CFileData& o);
    CFileData& operator=(const CFileData& o);
    ~CFileData() = default;

    void vLoadFile(const std::wstring& path);
    void vClear();
    void vSerialize(CXPArchive& ar);

    CXPString m_strName;
    std::unique_ptr<uint8_t[]> m_pchData;
    uint32_t m_ulSize = 0;
};

template <class T>
T* pcVectorGetAt(const std::vector<T*>& v, uint32_t index)
{
    return index < v.size() ? v[index] : nullptr;
}
