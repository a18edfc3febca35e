#pragma once
// Platform services for tests without a display. Constructing one installs it (the previous
// implementation comes back when it is destroyed); every interface message is recorded, alerts and
// dialogs are answered from scripts, and the paths point into a temporary folder of this object
// that is removed afterwards.
//
//   CHeadlessPlatformServices platform;
//   platform.vQueueAlertAnswers({1});                         // press "Cancel" on the next alert
//   ... run engine code ...
//   ASSERT_TRUE(platform.bWaitForMessage(UIMSG_REDRAW_TOOLBAR, std::chrono::seconds(2)));
//
// Message blocks that an interface message hands to its handler (rectangles of 1013 and 1027,
// parameter lists of 1019 and 1020, texts of 1045 and 1047) are owned by the recorder and freed when
// the messages are cleared or the recorder goes, so tests can look at them in place.
//
// All methods are thread-safe; the comms thread may send and post while a test waits.

#include "foundation/PlatformServices.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct CXPRect;
class CParamValue;

// One interface message as the engine sent or posted it.
struct CRecordedUIMessage
{
    uint32_t ulId = 0;
    uint64_t ullData1 = 0;
    uint64_t ullData2 = 0;
    bool bSent = false;      // SendUIMessage (true) or PostUIMessage (false)
    std::thread::id cThread; // the thread that sent or posted it

    // Views of the owned blocks (null when the message carries none of that kind).
    const CXPRect* pcRect() const;                        // 1013, 1027: data2
    const CXPString* pcText() const;                      // 1045: data1; 1047: data2
    const std::vector<CParamValue*>* pcParamList() const; // 1019, 1020: data1
};

// One alert as shown, with the answer it got.
struct CRecordedAlert
{
    std::string strTitle;
    std::string strText;
    std::vector<std::string> vecButtons;
    int32_t nAnswer = -1;
};

class CHeadlessPlatformServices : public IPlatformServices
{
public:
    CHeadlessPlatformServices();
    ~CHeadlessPlatformServices() override;

    CHeadlessPlatformServices(const CHeadlessPlatformServices&) = delete;
    CHeadlessPlatformServices& operator=(const CHeadlessPlatformServices&) = delete;

    // ---- Interface messages
    std::vector<CRecordedUIMessage> vecMessages() const;
    std::vector<CRecordedUIMessage> vecMessages(uint32_t id) const;
    size_t nCount(uint32_t id) const;
    // Waits until at least `count` messages with the id have arrived; false at the deadline.
    bool bWaitForMessage(uint32_t id, std::chrono::milliseconds timeout, size_t count = 1) const;
    // Waits until the predicate holds for the messages so far (evaluated under the lock).
    bool bWaitUntil(const std::function<bool(const std::vector<CRecordedUIMessage>&)>& pred,
                    std::chrono::milliseconds timeout) const;
    // Forgets the messages and frees the blocks they own.
    void vClearMessages();
    // Called on the sender's thread after each message is recorded (outside the lock).
    void vSetMessageHandler(std::function<void(const CRecordedUIMessage&)> fn);
    // Whether the recorder frees the blocks of owned messages (default true). Turn it off when a
    // handler set above frees them itself.
    void vSetOwnsMessageData(bool b);

    // ---- Alerts
    // Button indexes for the next alerts, in order; -1 means closed without a button.
    void vQueueAlertAnswers(std::initializer_list<int32_t> answers);
    // The answer once the script is used up (default 0: the first button, as the Return key gives).
    void vSetDefaultAlertAnswer(int32_t answer);
    std::vector<CRecordedAlert> vecAlerts() const;
    // The texts of the alerts so far, in order.
    std::vector<std::string> vecAlertTexts() const;
    size_t nUnscriptedAlerts() const;
    bool bWaitForAlerts(size_t count, std::chrono::milliseconds timeout) const;
    // Runs on every alert before it is answered (a user who reads it for a while).
    void vSetAlertHook(std::function<void(const CRecordedAlert&)> fn);

    // ---- Dialogs (each answers its cancel value once its script is used up)
    void vQueueGoOnlineChoice(const CGoOnlineChoice& c);
    void vQueueGlobalPresetAnswer(int32_t presetIndex); // 1-based; 0 = cancelled
    void vQueueLockCode(int32_t code);                  // -1 = cancelled
    void vQueueFolderChoice(const std::wstring& path);  // empty = cancelled
    void vQueueMenuChoice(int32_t tag);                 // -1 = dismissed
    void vQueueFileToOpen(const std::wstring& path);    // empty = cancelled
    void vQueueFileToSave(const std::wstring& path);    // empty = cancelled
    // The extension of every save panel shown, in order.
    std::vector<std::string> vecSaveExtensions() const;
    // The extensions of every open panel shown, in order.
    std::vector<std::vector<std::string>> vecOpenExtensions() const;
    std::vector<std::string> vecMenuTitles() const;
    size_t nGoOnlineDialogs() const;
    size_t nGlobalPresetDialogs() const;
    size_t nFolderChoosers() const;
    std::vector<std::string> vecLockCodeTitles() const;
    std::vector<uint32_t> vecCursors() const;

    // ---- Application commands ("vRequestFileOpen", "vRequestFileSave", "vShowDeviceMenu",
    // "vShowPreferencesDialog", "vShowColourDialog", "vSetMainWindowPanel"), in call order.
    std::vector<std::string> vecCommands() const;
    size_t nCommandCount(const std::string& name) const;
    void vSetCommandHandler(std::function<void(const std::string&)> fn);

    // ---- Paths: <root>/AppData, <root>/Temp, <root>/Resources (with Firmware and ModuleLibraries).
    std::filesystem::path cGetRoot() const { return m_cRoot; }
    std::filesystem::path cGetAppDataPath() const;
    std::filesystem::path cGetResourcePath() const;
    // Empty path: the platform has no such folder.
    void vSetAppDataFolder(const std::filesystem::path& p);
    void vSetResourceFolder(const std::filesystem::path& p);
    void vSetProgramVersion(const std::string& v);

    // ---- IPlatformServices
    void vSendUIMessage(uint32_t id, uint64_t data1, uint64_t data2) override;
    void vPostUIMessage(uint32_t id, uint64_t data1, uint64_t data2) override;
    int32_t nShowAlert(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override;
    CGoOnlineChoice cRunGoOnlineDialog() override;
    int32_t nRunGlobalPresetDialog() override;
    std::wstring strChooseFolder() override;
    void vSetCursor(uint32_t index) override;
    int32_t nRunLockCodeDialog(const std::string& title) override;
    int32_t nRunPopUpMenu(const std::string& title, const std::vector<CPopUpMenuItem>& items) override;
    std::wstring strChooseFileToOpen(const std::vector<std::string>& extensions) override;
    std::wstring strChooseFileToSave(const std::string& extension) override;
    void vRequestFileOpen() override;
    void vRequestFileSave() override;
    void vShowDeviceMenu() override;
    void vShowPreferencesDialog() override;
    void vShowColourDialog() override;
    void vSetMainWindowPanel() override;
    std::wstring strGetAppDataFolder() override;
    std::wstring strGetTempFolder() override;
    std::wstring strGetResourceFolder() override;
    std::string strGetProgramVersion() override;

private:
    void vRecord(uint32_t id, uint64_t data1, uint64_t data2, bool bSent);
    void vCommand(const char* name);
    static void vFreeOwnedData(const CRecordedUIMessage& m);

    IPlatformServices* m_pcPrevious = nullptr;
    std::filesystem::path m_cRoot;

    mutable std::mutex m_cMutex;
    mutable std::condition_variable m_cChanged;
    std::vector<CRecordedUIMessage> m_vecMessages;
    std::function<void(const CRecordedUIMessage&)> m_fnMessageHandler;
    bool m_bOwnsMessageData = true;

    std::deque<int32_t> m_dqAlertAnswers;
    int32_t m_nDefaultAlertAnswer = 0;
    std::vector<CRecordedAlert> m_vecAlerts;
    size_t m_nUnscriptedAlerts = 0;

    std::deque<CGoOnlineChoice> m_dqGoOnline;
    std::deque<int32_t> m_dqGlobalPreset;
    std::deque<int32_t> m_dqLockCodes;
    std::deque<std::wstring> m_dqFolders;
    std::deque<int32_t> m_dqMenuChoices;
    std::deque<std::wstring> m_dqFilesToOpen;
    std::deque<std::wstring> m_dqFilesToSave;
    std::vector<std::string> m_vecSaveExtensions;
    std::vector<std::vector<std::string>> m_vecOpenExtensions;
    std::vector<std::string> m_vecMenuTitles;
    size_t m_nGoOnlineDialogs = 0;
    size_t m_nGlobalPresetDialogs = 0;
    size_t m_nFolderChoosers = 0;
    std::vector<std::string> m_vecLockCodeTitles;
    std::vector<uint32_t> m_vecCursors;

    std::vector<std::string> m_vecCommands;
    std::function<void(const std::string&)> m_fnCommandHandler;
    std::function<void(const CRecordedAlert&)> m_fnAlertHook;

    std::filesystem::path m_cAppData;
    std::filesystem::path m_cTemp;
    std::filesystem::path m_cResources;
    std::string m_strProgramVersion = "1.0.0.1";
};
