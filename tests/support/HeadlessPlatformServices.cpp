/*
 * Stands in for the platform in tests: engine calls arrive through the IPlatformServices
 * overrides, are recorded in memory, and get their answers from queues the test filled beforehand.
 * Messages, alerts and commands go one step further: they wake waiting tests and then run an
 * optional callback. One mutex guards the recorded lists, scripts, callbacks and changeable paths,
 * and one condition variable serves both kinds of wait. Scripts and callbacks must be set before
 * the engine code that needs them runs, since an empty queue is answered at once with a default.
 * Pointers inside recorded messages stay usable only until the messages are cleared.
 */
#include "support/HeadlessPlatformServices.h"

#include "core/ParamValue.h"
#include "foundation/XPRect.h"
#include "foundation/XPString.h"

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace
{
// The unique name lets several recorders, or several test processes, exist at once without sharing
// files. Throws when the folder cannot be made, so a recorder never exists without its root.
std::filesystem::path cMakeTempRoot()
{
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. With TMPDIR=/var/tmp the template is
    // /var/tmp/vantor-test-XXXXXX, and mkdtemp replaces the six X characters.
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantor-test-XXXXXX";
    // mkdtemp writes the final name into its argument, so it needs a writable, null-terminated
    // copy; the result is read back from the same buffer.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("cannot create a temporary folder for the test");
    return std::filesystem::path(buf.data());
}

// An empty path stays an empty string, which is how a missing folder is reported to the engine.
std::wstring wstrOf(const std::filesystem::path& p)
{
    return p.empty() ? std::wstring() : wstrFromUTF8(p.string());
}
} // namespace

// The message id decides whether data2 is a pointer at all; for other ids the number must not be
// cast. The result points at the sender's own block, not at a copy.
const CXPRect* CRecordedUIMessage::pcRect() const
{
    if (ulId == UIMSG_REDRAW_PANEL_RECT || ulId == UIMSG_REDRAW_MAIN_VIEW_RECT)
        return reinterpret_cast<const CXPRect*>(static_cast<uintptr_t>(ullData2));
    return nullptr;
}

// The two text messages carry their pointer in different words, so each id is tested separately.
const CXPString* CRecordedUIMessage::pcText() const
{
    if (ulId == UIMSG_SHOW_OK_MESSAGE_BOX)
        return reinterpret_cast<const CXPString*>(static_cast<uintptr_t>(ullData1));
    if (ulId == UIMSG_ERASE_FIRMWARE_DIALOG)
        return reinterpret_cast<const CXPString*>(static_cast<uintptr_t>(ullData2));
    return nullptr;
}

// Both the list and the values in it are heap objects that vFreeOwnedData deletes, so callers must
// not keep either past a clear.
const std::vector<CParamValue*>* CRecordedUIMessage::pcParamList() const
{
    if (ulId == UIMSG_MULTI_UPDATE_PARAMETER || ulId == UIMSG_METER_UPDATE_PARAMETER)
        return reinterpret_cast<const std::vector<CParamValue*>*>(static_cast<uintptr_t>(ullData1));
    return nullptr;
}

// Only Temp and the two Resources subfolders are created; AppData is just a path until something
// makes the folder.
CHeadlessPlatformServices::CHeadlessPlatformServices() : m_cRoot(cMakeTempRoot())
{
    m_cAppData = m_cRoot / "AppData";
    m_cTemp = m_cRoot / "Temp";
    m_cResources = m_cRoot / "Resources";
    std::filesystem::create_directories(m_cTemp);
    std::filesystem::create_directories(m_cResources / "Firmware");
    std::filesystem::create_directories(m_cResources / "ModuleLibraries");
    // Installed last, so engine code that asks for a folder finds the paths already set. The
    // returned pointer is kept for the destructor, so nested recorders must be destroyed in
    // reverse order.
    m_pcPrevious = pcSetPlatformServices(this);
}

// The previous services go back in first, so that new calls no longer reach this object while its
// messages are being freed.
CHeadlessPlatformServices::~CHeadlessPlatformServices()
{
    pcSetPlatformServices(m_pcPrevious);
    vClearMessages();
    // Any non-empty value keeps the folder for inspection, even "0".
    const char* keep = std::getenv("VANTOR_KEEP_TEST_FILES");
    if (!(keep && *keep))
    {
        // The error_code overload reports a failed removal in ec instead of throwing a filesystem
        // error out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_cRoot, ec);
    }
}

// ---- Interface messages

void CHeadlessPlatformServices::vRecord(uint32_t id, uint64_t data1, uint64_t data2, bool bSent)
{
    CRecordedUIMessage m;
    m.ulId = id;
    m.ullData1 = data1;
    m.ullData2 = data2;
    m.bSent = bSent;
    m.cThread = std::this_thread::get_id();
    // The handler is copied under the lock and called after it is released. The mutex is not
    // recursive, so a handler that asks the recorder for its messages would otherwise lock up.
    std::function<void(const CRecordedUIMessage&)> fn;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_vecMessages.push_back(m);
        fn = m_fnMessageHandler;
    }
    // The message is already stored here, so a woken test can see it before the handler has run or
    // finished.
    m_cChanged.notify_all();
    if (fn)
        fn(m);
}

// Differs from posting only in the recorded flag: both run the handler on the calling thread and
// return when it is done.
void CHeadlessPlatformServices::vSendUIMessage(uint32_t id, uint64_t data1, uint64_t data2)
{
    vRecord(id, data1, data2, true);
}

void CHeadlessPlatformServices::vPostUIMessage(uint32_t id, uint64_t data1, uint64_t data2)
{
    vRecord(id, data1, data2, false);
}

// A snapshot: later messages do not show up in it, but its entries share their data blocks with
// the recorder, so a clear leaves those pointers dangling.
std::vector<CRecordedUIMessage> CHeadlessPlatformServices::vecMessages() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vecMessages;
}

std::vector<CRecordedUIMessage> CHeadlessPlatformServices::vecMessages(uint32_t id) const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    std::vector<CRecordedUIMessage> out;
    for (const auto& m : m_vecMessages)
        if (m.ulId == id)
            out.push_back(m);
    return out;
}

size_t CHeadlessPlatformServices::nCount(uint32_t id) const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    size_t n = 0;
    for (const auto& m : m_vecMessages)
        n += m.ulId == id;
    return n;
}

// Counts every message since the last clear, including those that came before the wait began. To
// wait for a fresh one, clear first or ask for a count one higher than the present one.
bool CHeadlessPlatformServices::bWaitForMessage(uint32_t id, std::chrono::milliseconds timeout,
                                                size_t count) const
{
    return bWaitUntil(
        [id, count](const std::vector<CRecordedUIMessage>& v)
        {
            size_t n = 0;
            for (const auto& m : v)
                n += m.ulId == id;
            return n >= count;
        },
        timeout);
}

bool CHeadlessPlatformServices::bWaitUntil(
    const std::function<bool(const std::vector<CRecordedUIMessage>&)>& pred,
    std::chrono::milliseconds timeout) const
{
    // The predicate is tested before the first sleep and after each wake-up, so a condition that
    // already holds returns at once. It runs with the mutex held and must not call the recorder's
    // locking methods; it should use the vector it is given.
    std::unique_lock<std::mutex> lock(m_cMutex);
    return m_cChanged.wait_for(lock, timeout, [&] { return pred(m_vecMessages); });
}

// Ids without a case here carry no block the recorder owns. A new message that hands over heap
// data needs a case, with the type and data word its sender uses.
void CHeadlessPlatformServices::vFreeOwnedData(const CRecordedUIMessage& m)
{
    switch (m.ulId)
    {
    case UIMSG_REDRAW_PANEL_RECT:
    case UIMSG_REDRAW_MAIN_VIEW_RECT:
        delete m.pcRect();
        break;
    case UIMSG_SHOW_OK_MESSAGE_BOX:
    case UIMSG_ERASE_FIRMWARE_DIALOG:
        delete m.pcText();
        break;
    case UIMSG_MAIN_THREAD_CALL:
        // Recorded, never run: no main thread here.
        delete reinterpret_cast<std::function<void()>*>(static_cast<uintptr_t>(m.ullData2));
        break;
    case UIMSG_MULTI_UPDATE_PARAMETER:
    case UIMSG_METER_UPDATE_PARAMETER:
        // The values go before the list that holds their pointers; the null test is needed because
        // the loop dereferences the list.
        if (const auto* list = m.pcParamList())
        {
            for (CParamValue* v : *list)
                delete v;
            delete list;
        }
        break;
    default:
        break;
    }
}

void CHeadlessPlatformServices::vClearMessages()
{
    // The list is swapped out under the lock and freed outside it, so senders are not held up
    // while blocks are deleted.
    std::vector<CRecordedUIMessage> old;
    bool bOwns;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        old.swap(m_vecMessages);
        bOwns = m_bOwnsMessageData;
    }
    // The flag is read at the time of clearing and covers the whole batch, including messages
    // recorded before it was last changed.
    if (bOwns)
        for (const auto& m : old)
            vFreeOwnedData(m);
}

// An empty function turns the callback off. A sender that has already copied the old handler may
// still call it once after this returns.
void CHeadlessPlatformServices::vSetMessageHandler(std::function<void(const CRecordedUIMessage&)> fn)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_fnMessageHandler = std::move(fn);
}

void CHeadlessPlatformServices::vSetOwnsMessageData(bool b)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_bOwnsMessageData = b;
}

// ---- Alerts

void CHeadlessPlatformServices::vQueueAlertAnswers(std::initializer_list<int32_t> answers)
{
    // Answers are appended to what is left: queueing {1} and then {0, 2} answers 1, 0, 2.
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_dqAlertAnswers.insert(m_dqAlertAnswers.end(), answers.begin(), answers.end());
}

void CHeadlessPlatformServices::vSetDefaultAlertAnswer(int32_t answer)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_nDefaultAlertAnswer = answer;
}

void CHeadlessPlatformServices::vSetAlertHook(std::function<void(const CRecordedAlert&)> fn)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_fnAlertHook = std::move(fn);
}

std::vector<CRecordedAlert> CHeadlessPlatformServices::vecAlerts() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vecAlerts;
}

std::vector<std::string> CHeadlessPlatformServices::vecAlertTexts() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    std::vector<std::string> v;
    for (const CRecordedAlert& a : m_vecAlerts)
        v.push_back(a.strText);
    return v;
}

// Alerts that took the default answer because the script was empty; zero shows that the test
// foresaw each alert.
size_t CHeadlessPlatformServices::nUnscriptedAlerts() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nUnscriptedAlerts;
}

bool CHeadlessPlatformServices::bWaitForAlerts(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_cMutex);
    return m_cChanged.wait_for(lock, timeout, [&] { return m_vecAlerts.size() >= count; });
}

// With {1} queued and a default of 0, the first alert returns 1, the second returns 0 and counts
// as unscripted.
int32_t CHeadlessPlatformServices::nShowAlert(const std::string& title, const std::string& text,
                                              const std::vector<std::string>& buttons)
{
    CRecordedAlert a;
    std::function<void(const CRecordedAlert&)> fnHook; // run outside the lock: it may wait a while
    a.strTitle = title;
    a.strText = text;
    a.vecButtons = buttons;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        // The answer is settled before the hook runs, so the hook sees it in nAnswer, and answers
        // it queues serve later alerts.
        if (!m_dqAlertAnswers.empty())
        {
            a.nAnswer = m_dqAlertAnswers.front();
            m_dqAlertAnswers.pop_front();
        }
        else
        {
            a.nAnswer = m_nDefaultAlertAnswer;
            ++m_nUnscriptedAlerts;
        }
        m_vecAlerts.push_back(a);
        fnHook = m_fnAlertHook;
    }
    // Waiters wake before the hook runs, so bWaitForAlerts can return while the engine thread is
    // still inside this alert.
    m_cChanged.notify_all();
    if (fnHook)
        fnHook(a);
    return a.nAnswer;
}

// ---- Dialogs

void CHeadlessPlatformServices::vQueueGoOnlineChoice(const CGoOnlineChoice& c)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_dqGoOnline.push_back(c);
}

void CHeadlessPlatformServices::vQueueGlobalPresetAnswer(int32_t presetIndex)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_dqGlobalPreset.push_back(presetIndex);
}

void CHeadlessPlatformServices::vQueueLockCode(int32_t code)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_dqLockCodes.push_back(code);
}

// A queued empty path is a scripted cancel: it uses up one turn, and the next queued folder serves
// the following call.
void CHeadlessPlatformServices::vQueueFolderChoice(const std::wstring& path)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_dqFolders.push_back(path);
}

size_t CHeadlessPlatformServices::nGoOnlineDialogs() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nGoOnlineDialogs;
}

size_t CHeadlessPlatformServices::nGlobalPresetDialogs() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nGlobalPresetDialogs;
}

size_t CHeadlessPlatformServices::nFolderChoosers() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nFolderChoosers;
}

std::vector<std::string> CHeadlessPlatformServices::vecLockCodeTitles() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vecLockCodeTitles;
}

std::vector<uint32_t> CHeadlessPlatformServices::vecCursors() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vecCursors;
}

// The dialog is counted before the script is looked at, so cancelled dialogs count too.
CGoOnlineChoice CHeadlessPlatformServices::cRunGoOnlineDialog()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    ++m_nGoOnlineDialogs;
    if (m_dqGoOnline.empty())
        return CGoOnlineChoice{};
    CGoOnlineChoice c = m_dqGoOnline.front();
    m_dqGoOnline.pop_front();
    return c;
}

// With 3 queued, the first call returns 3 and the next returns 0.
int32_t CHeadlessPlatformServices::nRunGlobalPresetDialog()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    ++m_nGlobalPresetDialogs;
    if (m_dqGlobalPreset.empty())
        return 0;
    int32_t v = m_dqGlobalPreset.front();
    m_dqGlobalPreset.pop_front();
    return v;
}

std::wstring CHeadlessPlatformServices::strChooseFolder()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    ++m_nFolderChoosers;
    if (m_dqFolders.empty())
        return std::wstring();
    std::wstring v = m_dqFolders.front();
    m_dqFolders.pop_front();
    return v;
}

// Each call is kept, even when the same cursor is set twice in a row.
void CHeadlessPlatformServices::vSetCursor(uint32_t index)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_vecCursors.push_back(index);
}

int32_t CHeadlessPlatformServices::nRunLockCodeDialog(const std::string& title)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_vecLockCodeTitles.push_back(title);
    if (m_dqLockCodes.empty())
        return -1;
    int32_t v = m_dqLockCodes.front();
    m_dqLockCodes.pop_front();
    return v;
}

// The items are ignored: the queued tag is returned whether or not the menu offers it, so the test
// must queue one that fits.
int32_t CHeadlessPlatformServices::nRunPopUpMenu(const std::string& title, const std::vector<CPopUpMenuItem>&)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_vecMenuTitles.push_back(title);
    if (m_dqMenuChoices.empty())
        return -1;
    int32_t v = m_dqMenuChoices.front();
    m_dqMenuChoices.pop_front();
    return v;
}

// The extensions are recorded but not checked against the queued path.
std::wstring CHeadlessPlatformServices::strChooseFileToOpen(const std::vector<std::string>& extensions)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_vecOpenExtensions.push_back(extensions);
    if (m_dqFilesToOpen.empty())
        return std::wstring();
    std::wstring v = m_dqFilesToOpen.front();
    m_dqFilesToOpen.pop_front();
    return v;
}

void CHeadlessPlatformServices::vQueueMenuChoice(int32_t tag)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_dqMenuChoices.push_back(tag);
}

void CHeadlessPlatformServices::vQueueFileToOpen(const std::wstring& path)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_dqFilesToOpen.push_back(path);
}

std::wstring CHeadlessPlatformServices::strChooseFileToSave(const std::string& extension)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_vecSaveExtensions.push_back(extension);
    if (m_dqFilesToSave.empty())
        return std::wstring();
    std::wstring v = m_dqFilesToSave.front();
    m_dqFilesToSave.pop_front();
    return v;
}

void CHeadlessPlatformServices::vQueueFileToSave(const std::wstring& path)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_dqFilesToSave.push_back(path);
}

std::vector<std::string> CHeadlessPlatformServices::vecSaveExtensions() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vecSaveExtensions;
}

std::vector<std::vector<std::string>> CHeadlessPlatformServices::vecOpenExtensions() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vecOpenExtensions;
}

std::vector<std::string> CHeadlessPlatformServices::vecMenuTitles() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vecMenuTitles;
}

// ---- Application commands

void CHeadlessPlatformServices::vCommand(const char* name)
{
    // Same pattern as vRecord: store and copy under the lock, then notify and call outside it, so
    // the handler may query the recorder.
    std::function<void(const std::string&)> fn;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_vecCommands.emplace_back(name);
        fn = m_fnCommandHandler;
    }
    m_cChanged.notify_all();
    if (fn)
        fn(name);
}

std::vector<std::string> CHeadlessPlatformServices::vecCommands() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vecCommands;
}

// The comparison is exact, so the name must match the string passed to vCommand below, including
// its leading v.
size_t CHeadlessPlatformServices::nCommandCount(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    size_t n = 0;
    for (const auto& c : m_vecCommands)
        n += c == name;
    return n;
}

void CHeadlessPlatformServices::vSetCommandHandler(std::function<void(const std::string&)> fn)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_fnCommandHandler = std::move(fn);
}

void CHeadlessPlatformServices::vRequestFileOpen()
{
    vCommand("vRequestFileOpen");
}
void CHeadlessPlatformServices::vRequestFileSave()
{
    vCommand("vRequestFileSave");
}
void CHeadlessPlatformServices::vShowDeviceMenu()
{
    vCommand("vShowDeviceMenu");
}
void CHeadlessPlatformServices::vShowPreferencesDialog()
{
    vCommand("vShowPreferencesDialog");
}
void CHeadlessPlatformServices::vShowColourDialog()
{
    vCommand("vShowColourDialog");
}
void CHeadlessPlatformServices::vSetMainWindowPanel()
{
    vCommand("vSetMainWindowPanel");
}

// ---- Paths

std::filesystem::path CHeadlessPlatformServices::cGetAppDataPath() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_cAppData;
}

std::filesystem::path CHeadlessPlatformServices::cGetResourcePath() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_cResources;
}

// Changes only the reported path: nothing is created or moved, and a folder outside the root is
// not removed by the destructor.
void CHeadlessPlatformServices::vSetAppDataFolder(const std::filesystem::path& p)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_cAppData = p;
}

void CHeadlessPlatformServices::vSetResourceFolder(const std::filesystem::path& p)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_cResources = p;
}

void CHeadlessPlatformServices::vSetProgramVersion(const std::string& v)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_strProgramVersion = v;
}

// Read afresh on each call, so a folder changed in mid-test takes effect at the next request.
std::wstring CHeadlessPlatformServices::strGetAppDataFolder()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return wstrOf(m_cAppData);
}

std::wstring CHeadlessPlatformServices::strGetTempFolder()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return wstrOf(m_cTemp);
}

std::wstring CHeadlessPlatformServices::strGetResourceFolder()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return wstrOf(m_cResources);
}

std::string CHeadlessPlatformServices::strGetProgramVersion()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_strProgramVersion;
}
