// The application menu (About, Hide, Quit) and Help titled with the program's name and doing what
// they say; every main-menu item enabled from the system's state through one validation, with the
// Add entries left as their family made them; the module library read at start from the user's
// module folder, a bad file skipped with a log line; and the local-network probe on Linux, which
// opens no socket.

#include "ShellTestSupport.h"

#include "core/CoreMethods.h"
#include "core/Device.h"
#include "core/ModuleLibraryEntry.h"
#include "core/ModuleLibraryFolder.h"
#include "core/ModuleLibraryManufacturer.h"
#include "devices/k37/K37Family.h"
#include "foundation/XPString.h"
#include "platform/QtStrings.h"
#include "ui/shell/NetworkPrivacyAlert.h"

#include "engine/core/TestDevice.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>

#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <thread>

// Every socket, connect and send of the test program passes through these counters while a test
// watches its own thread; the calls go on to the C library unchanged.
namespace
{
std::atomic<bool> g_bWatch{false};
std::thread::id g_cWatched;
std::atomic<int> g_nSocketCalls{0};

bool bWatched()
{
    return g_bWatch.load() && std::this_thread::get_id() == g_cWatched;
}

template <class F> F pfnNext(const char* pszName)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, pszName));
}
} // namespace

extern "C" int socket(int domain, int type, int protocol)
{
    static auto next = pfnNext<int (*)(int, int, int)>("socket");
    if (bWatched())
        ++g_nSocketCalls;
    return next(domain, type, protocol);
}

extern "C" int connect(int fd, const struct sockaddr* addr, socklen_t len)
{
    static auto next = pfnNext<int (*)(int, const struct sockaddr*, socklen_t)>("connect");
    if (bWatched())
        ++g_nSocketCalls;
    return next(fd, addr, len);
}

extern "C" ssize_t sendto(int fd, const void* buf, size_t n, int flags, const struct sockaddr* addr,
                          socklen_t len)
{
    static auto next =
        pfnNext<ssize_t (*)(int, const void*, size_t, int, const struct sockaddr*, socklen_t)>("sendto");
    if (bWatched())
        ++g_nSocketCalls;
    return next(fd, buf, n, flags, addr, len);
}

namespace
{
struct CSocketWatch
{
    CSocketWatch()
    {
        g_nSocketCalls = 0;
        g_cWatched = std::this_thread::get_id();
        g_bWatch = true;
    }
    ~CSocketWatch() { g_bWatch = false; }
};

std::string le32(int32_t v)
{
    const auto u = uint32_t(v);
    return {char(u & 0xFF), char(u >> 8 & 0xFF), char(u >> 16 & 0xFF), char(u >> 24 & 0xFF)};
}

// A module file with no ways: archive header, then the blob as Base64 text (version 1, length).
std::string strModuleFile(const std::string& strName, const std::string& strNotes)
{
    auto counted = [](const std::string& s) { return le32(int32_t(s.size())) + s; };
    const std::string blob = le32(2) + le32(1) + le32(2) + counted("") + counted(strName) +
                             counted(strNotes) + le32(0) + le32(0) + std::string(16, '\0');
    const std::string b64 = CXPString(blob).strBase64Encode().m_strString;
    return le32(2) + le32(1) + le32(int32_t(b64.size())) + b64;
}

void vWriteFile(const QString& strPath, const std::string& strBytes)
{
    QFile f(strPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(strBytes.data(), qint64(strBytes.size()));
}

class CUpdateDevice : public CTestDevice
{
public:
    CUpdateDevice() : CTestDevice(201, 77) {}
    bool bIsFirmwareUpdateAvailable() override { return true; }
};
} // namespace

TEST_F(ShellTest, ApplicationMenuItemsCarryTheNameAndDoWhatTheySay)
{
    MainWindowController* w = m_pcDelegate->viewController();
    const QString name = AppDelegate::strDisplayName();
    const struct
    {
        QAction* pItem;
        const char* pszObject;
        QString strTitle;
    } rows[] = {
        {m_pcDelegate->menuAbout(), "about", "About " + name},
        {m_pcDelegate->menuHide(), "hide", "Hide " + name},
        {m_pcDelegate->menuQuit(), "quit", "Quit " + name},
        {m_pcDelegate->menuHelp(), "help", name + " Help"},
    };
    for (const auto& r : rows)
    {
        ASSERT_NE(r.pItem, nullptr) << r.pszObject;
        EXPECT_EQ(r.pItem, w->pcAction(r.pszObject));
        EXPECT_EQ(r.pItem->text(), r.strTitle);
    }
    // About, Preferences, Hide and Quit share the application menu, in that order.
    auto* app = w->findChild<QMenu*>(QStringLiteral("applicationMenu"));
    ASSERT_NE(app, nullptr);
    QList<QAction*> items;
    for (QAction* a : app->actions())
        if (!a->isSeparator())
            items << a;
    EXPECT_EQ(items, (QList<QAction*>{m_pcDelegate->menuAbout(), w->pcAction("preferences"),
                                      m_pcDelegate->menuHide(), m_pcDelegate->menuQuit()}));

    auto about = pcAnswerNextBox("OK");
    m_pcDelegate->menuAbout()->trigger();
    ASSERT_TRUE(about->bSeen);
    EXPECT_EQ(about->strText, name);
    EXPECT_TRUE(about->strInformativeText.startsWith("Version ")) << about->strInformativeText.toStdString();

    // No help is installed with the test program: the item says so instead of doing nothing.
    auto help = pcAnswerNextBox("OK");
    m_pcDelegate->menuHelp()->trigger();
    ASSERT_TRUE(help->bSeen);
    EXPECT_EQ(help->strText, "Help isn't available for " + name + ".");

    ASSERT_FALSE(w->isMinimized());
    m_pcDelegate->menuHide()->trigger();
    vPump();
    EXPECT_TRUE(w->isMinimized());
    EXPECT_NE(m_pcDelegate->pcGetCore(), nullptr) << "hiding is not quitting";
    EXPECT_EQ(m_nQuits, 0);

    m_pcDelegate->menuQuit()->trigger();
    EXPECT_EQ(m_nQuits, 1);
    EXPECT_EQ(m_pcDelegate->pcGetCore(), nullptr);
    m_pcCore = nullptr;
}

TEST_F(ShellTest, EveryMenuItemIsEnabledFromTheSystemsStateThroughOneValidation)
{
    vRegisterK37Family();
    MainWindowController* w = m_pcDelegate->viewController();
    const char* const names[] = {"fileNew", "fileOpen", "fileSave", "undo", "redo", "batchFirmware"};
    // Items no state disables.
    const char* const always[] = {"about", "hide", "quit", "help", "fileSaveAs", "goOnline"};
    struct Step
    {
        const char* pszWhat;
        std::function<void()> fnDo;
        std::array<bool, 6> abEnabled; // in the order of names
        const char* pszOnlineTitle;
    };
    CUpdateDevice* pBehind = nullptr;
    const Step steps[] = {
        {"start", [] {}, {true, true, false, false, false, false}, "Go Online"},
        {"a device added",
         [&] { m_pcDelegate->createDevice(201); },
         {true, true, true, true, false, false},
         "Go Online"},
        {"the addition undone",
         [&] { w->pcAction("undo")->trigger(); },
         {true, true, true, false, true, false},
         "Go Online"},
        {"and redone",
         [&] { w->pcAction("redo")->trigger(); },
         {true, true, true, true, false, false},
         "Go Online"},
        {"a device behind the newest firmware",
         [&]
         {
             pBehind = new CUpdateDevice;
             m_pcCore->m_vecDevices.push_back(pBehind);
         },
         {true, true, true, true, false, true},
         "Go Online"},
        // The flag alone: nothing goes on the network.
        {"online",
         [&] { m_pcCore->m_bOnline = true; },
         {false, false, true, false, false, true},
         "Go Offline"},
        {"saved and offline",
         [&]
         {
             m_pcCore->m_bOnline = false;
             m_pcCore->vClearModified();
         },
         {true, true, false, true, false, true},
         "Go Online"},
    };
    for (const Step& s : steps)
    {
        s.fnDo();
        // Opening any menu of the bar validates every item.
        emit w->findChild<QMenu*>(QStringLiteral("applicationMenu"))->aboutToShow();
        for (size_t i = 0; i < std::size(names); ++i)
        {
            EXPECT_EQ(w->pcAction(names[i])->isEnabled(), s.abEnabled[i]) << s.pszWhat << ": " << names[i];
            EXPECT_EQ(m_pcDelegate->validateMenuItem(w->pcAction(names[i])), s.abEnabled[i])
                << s.pszWhat << ": " << names[i];
        }
        for (const char* psz : always)
            EXPECT_TRUE(w->pcAction(psz)->isEnabled()) << s.pszWhat << ": " << psz;
        EXPECT_EQ(m_pcDelegate->menuGoOnline()->text(), s.pszOnlineTitle) << s.pszWhat;
    }

    // Models whose family this build cannot make stay disabled in the Add menu through validation.
    QMenu* add = w->pcDeviceMenu()->actions().front()->menu();
    ASSERT_NE(add, nullptr);
    int nDisabled = 0;
    for (QAction* a : add->findChildren<QAction*>())
        nDisabled += !a->isEnabled() && a->data().toInt() != 0;
    m_pcDelegate->vValidateMenus();
    int nStillDisabled = 0;
    for (QAction* a : add->findChildren<QAction*>())
        nStillDisabled += !a->isEnabled() && a->data().toInt() != 0;
    EXPECT_GT(nDisabled, 0) << "only the K37 family is registered here";
    EXPECT_EQ(nStillDisabled, nDisabled);

    m_pcCore->m_vecDevices.erase(
        std::find(m_pcCore->m_vecDevices.begin(), m_pcCore->m_vecDevices.end(), pBehind));
    delete pBehind;
}

// A step that would take out a device whose question is open waits for the answer: its menu item,
// its toolbar button and its shortcut are disabled meanwhile, and enabled again after.
TEST_F(ShellTest, UndoAndRedoThatWouldTakeOutAnAskingDeviceAreDisabledUntilTheQuestionEnds)
{
    vRegisterK37Family();
    MainWindowController* w = m_pcDelegate->viewController();
    const struct
    {
        const char* pszWhat;
        const char* pszAction;
        int32_t lRequest;
        std::function<void(CDevice*)> fnPrepare; // leaves the device's removal as the next step
    } cases[] = {
        {"undo of the adding", "undo", CORE_METHOD_UNDO, [](CDevice*) {}},
        {"redo of the adding undone", "redo", CORE_METHOD_REDO,
         [this](CDevice* p)
         {
             m_pcCore->vDeleteDevice(p->m_ulDeviceId, true);
             m_pcCore->vUndo(1);
         }},
    };
    for (const auto& c : cases)
    {
        m_pcCore->vResetSystem(true);
        m_pcDelegate->createDevice(201);
        ASSERT_EQ(m_pcCore->m_vecDevices.size(), 1u) << c.pszWhat;
        CDevice* pDevice = m_pcCore->m_vecDevices.front();
        c.fnPrepare(pDevice);
        ASSERT_EQ(m_pcCore->m_vecDevices.size(), 1u) << c.pszWhat;
        pDevice = m_pcCore->m_vecDevices.front();
        QAction* a = w->pcAction(c.pszAction);
        const ParamRef cButton{PARAMREF_CORE, 0, 0, c.lRequest, 0, 0};
        {
            const CCore::CAskingDevice cAsking(m_pcCore, pDevice);
            m_pcDelegate->vValidateMenus();
            EXPECT_FALSE(a->isEnabled()) << c.pszWhat;
            EXPECT_FALSE(m_pcCore->bIsParameterEnabled(cButton)) << c.pszWhat << ": toolbar";
        }
        // The question has ended: a key pressed now finds the item enabled without opening a menu.
        QKeyEvent cKey(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::sendEvent(w, &cKey);
        EXPECT_TRUE(a->isEnabled()) << c.pszWhat;
        EXPECT_TRUE(m_pcCore->bIsParameterEnabled(cButton)) << c.pszWhat << ": toolbar";
        a->trigger();
        EXPECT_TRUE(m_pcCore->m_vecDevices.empty()) << c.pszWhat;
        vPump();
    }
}

TEST_F(ShellTest, StartReadsTheUserModuleFolderAndSkipsABadFileWithALogLine)
{
    // A fresh start whose preferences name a user module folder with a good and a corrupt module.
    m_pcDelegate.reset();
    const QString strUser = QDir(m_cHome.path()).filePath("Modules");
    ASSERT_TRUE(QDir().mkpath(strUser));
    vWriteFile(strUser + "/Good.QVLmod", strModuleFile("Good Strip", "kept"));
    vWriteFile(strUser + "/Broken.QVLmod",
               std::string("\x02\x00\x00\x00\x01\x00\x00\x00\xff\xff\xff\x7f", 12));

    m_pcDelegate =
        std::make_unique<AppDelegate>(&m_cServices,
                                      [&]
                                      {
                                          auto* pCore = new CCore();
                                          CAppPreferences prefs = pCore->cGetAppPreferences();
                                          prefs.m_strUserModuleDirectory = wstrFromQString(strUser);
                                          pCore->bSetAppPreferences(prefs, pCore->strGetAppPrefsFilename());
                                          return pCore;
                                      });
    m_pcDelegate->vSetQuitFunction([this] { ++m_nQuits; });
    ::testing::internal::CaptureStdout();
    const bool bStarted = m_pcDelegate->bStart();
    const std::string strLog = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bStarted);
    m_pcCore = m_pcDelegate->pcGetCore();

    ASSERT_FALSE(m_pcCore->m_vecModuleLibrary.empty());
    const CModuleLibraryManufacturer* pUser = m_pcCore->m_vecModuleLibrary.back();
    EXPECT_EQ(pUser->m_strName, "User Library");
    ASSERT_EQ(pUser->m_vecFolders.size(), 1u);
    const CModuleLibraryFolder* pModules = pUser->m_vecFolders[0];
    ASSERT_EQ(pModules->m_vecEntries.size(), 1u);
    EXPECT_EQ(pModules->m_vecEntries[0]->m_strName, "Good Strip");
    EXPECT_EQ(pModules->m_vecEntries[0]->m_strNotes, "kept");
    EXPECT_NE(strLog.find("Module library: skipped " + (strUser + "/Broken.QVLmod").toStdString()),
              std::string::npos)
        << strLog;
    EXPECT_TRUE(m_pcDelegate->viewController()->isVisible()) << "start-up went on";
}

TEST_F(ShellTest, TheLocalNetworkProbesOnLinuxGrantAccessAndOpenNoSocket)
{
    bool bGranted = false;
    std::string strLog;
    {
        CSocketWatch watch;
        // The watch itself must see a socket call, or a quiet result below would prove nothing.
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_EQ(g_nSocketCalls.load(), 1);
        ::close(fd);
        g_nSocketCalls = 0;

        NetworkPrivacyAlert::triggerLocalNetworkPrivacyAlert();
        ::testing::internal::CaptureStdout();
        bGranted = NetworkPrivacyAlert::checkLocalNetworkAccessEnabled();
        strLog = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(g_nSocketCalls.load(), 0);
    }
    EXPECT_TRUE(bGranted);
    EXPECT_EQ(strLog, "Local network access enabled\n");
}
