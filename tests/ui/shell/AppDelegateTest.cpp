// Application start and stop: the core is built before the main window shows and deleted on quit;
// a core that cannot be built is reported as "Error initialising app"; interface messages from the
// comms side reach their handlers on the main thread; a failing handler ends the application.

#include "ui/shell/AppDelegate.h"

#include "../QtTestSupport.h"
#include "core/Core.h"
#include "foundation/XPRect.h"
#include "foundation/XPString.h"
#include "platform/QtPlatformServices.h"
#include "ui/dialogs/SyncWindowController.h"
#include "ui/shell/MainWindowController.h"

#include "engine/core/TestDevice.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <boost/exception/exception.hpp>
#include <boost/throw_exception.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

namespace
{
// Counters at namespace scope, since the delegate deletes the core during a quit and the test
// can't ask the core afterwards. CCountedCore writes both values and SetUp resets them, so each
// test starts from zero deletions and a clear flag.
int g_nCoresDeleted = 0;
bool g_bWindowShownBeforeCore = false;

// Stands in for the real core in tests that start normally: it is a full CCore that also notes
// when it was built relative to the window and when it was deleted.
class CCountedCore : public CCore
{
public:
    // The body runs after the CCore base is built, so a main window that became visible before or
    // during that construction is seen here too. Hidden main windows don't count.
    CCountedCore()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindowController*>(w) && w->isVisible())
                g_bWindowShownBeforeCore = true;
    }
    ~CCountedCore() override { ++g_nCoresDeleted; }
};

// Fails after the base core (and its comms thread) has been built.
class CLateFailingCore : public CCore
{
public:
    // The base is complete when this throws, so C++ runs ~CCore during unwinding and frees the
    // memory. The factory returns no pointer, and the delegate has no core it could delete.
    CLateFailingCore() { throw std::runtime_error("panel resources missing"); }
};

// Gives each test its own home folder and its own installed platform services. A test makes one or
// more delegates with pcDelegate, starts them and quits them; the counters tell what the quit did.
class AppDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pcTestApp();
        ASSERT_TRUE(m_cHome.isValid());
        // Both folders must be redirected before a delegate starts, because the core reads and
        // writes its preferences during a run. Delegates of the same test share the folder, so a
        // later start sees what an earlier one saved.
        qputenv("XDG_DATA_HOME", QDir(m_cHome.path()).filePath("share").toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(m_cHome.path()).filePath("config").toUtf8());
        // Messages posted through the free functions go to the pump of the installed services, so
        // these must be in place before a test posts anything.
        m_pcPrevious = pcSetPlatformServices(&m_cServices);
        g_nCoresDeleted = 0;
        g_bWindowShownBeforeCore = false;
    }
    // The services are a member of the fixture and end with it; putting the previous ones back
    // first keeps the global pointer from outliving them.
    void TearDown() override { pcSetPlatformServices(m_pcPrevious); }

    static AppDelegate::CoreFactory fnCounted()
    {
        return [] { return new CCountedCore(); };
    }

    // A delegate whose quit is counted rather than leaving an event loop.
    std::unique_ptr<AppDelegate> pcDelegate(AppDelegate::CoreFactory factory = fnCounted())
    {
        auto d = std::make_unique<AppDelegate>(&m_cServices, std::move(factory));
        // The lambda holds the fixture's address, so a delegate must not outlive its test. The
        // tests keep it in a local variable.
        d->vSetQuitFunction([this] { ++m_nQuits; });
        return d;
    }

    // Counts over the whole test, so a test that runs several delegates sees the sum of their
    // quits.
    int m_nQuits = 0;
    // Declared before the services, so it is destroyed after them and the folder is still there
    // while they shut down.
    QTemporaryDir m_cHome;
    CQtPlatformServices m_cServices;
    IPlatformServices* m_pcPrevious = nullptr;
};
} // namespace

// No events are pumped between the calls and the checks: the start and the quit must both have
// finished their work when they return.
TEST_F(AppDelegateTest, StartBuildsTheCoreBeforeTheWindowAndQuitDeletesIt)
{
    auto pDelegate = pcDelegate();
    AppDelegate& delegate = *pDelegate;
    ASSERT_TRUE(delegate.bStart());
    ASSERT_NE(delegate.pcGetCore(), nullptr);
    EXPECT_EQ(g_pCore, delegate.pcGetCore());
    EXPECT_FALSE(g_bWindowShownBeforeCore);
    ASSERT_NE(delegate.viewController(), nullptr);
    EXPECT_TRUE(delegate.viewController()->isVisible());
    EXPECT_EQ(delegate.viewController()->windowTitle(), "Untitled");
    EXPECT_NE(delegate.pcSecondTimer(), nullptr);
    EXPECT_EQ(delegate.pcSecondTimer()->interval(), 1000);
    EXPECT_EQ(delegate.pcAutosaveTimer(), nullptr) << "autosave is off by default";

    delegate.vRequestQuit();
    EXPECT_EQ(m_nQuits, 1);
    EXPECT_EQ(g_nCoresDeleted, 1);
    EXPECT_EQ(delegate.pcGetCore(), nullptr);
    // The global pointer must be cleared along with the delegate's own, or code that tests it for
    // null would go on to use a deleted core.
    EXPECT_EQ(g_pCore, nullptr);
    delegate.vRequestQuit(); // a second quit deletes nothing more
    EXPECT_EQ(g_nCoresDeleted, 1);
}

TEST_F(AppDelegateTest, ClosingTheMainWindowQuitsThroughTheDelegate)
{
    auto pDelegate = pcDelegate();
    AppDelegate& delegate = *pDelegate;
    ASSERT_TRUE(delegate.bStart());
    delegate.viewController()->close();
    EXPECT_EQ(g_nCoresDeleted, 1);
    EXPECT_EQ(m_nQuits, 1);
}

// Two starts in the same home folder: the first saves the preference, the second must build its
// timer from the saved file.
TEST_F(AppDelegateTest, AutosaveTimerFollowsThePreferences)
{
    // Preferences with autosave every 5 minutes, written where the core reads them.
    {
        auto pWriter = pcDelegate();
        AppDelegate& writer = *pWriter;
        ASSERT_TRUE(writer.bStart());
        // Starts from a copy of the current preferences, so just the autosave time differs when
        // the record is written back.
        CAppPreferences prefs = writer.pcGetCore()->cGetAppPreferences();
        prefs.m_ulAutosaveTime = 5;
        ASSERT_TRUE(
            writer.pcGetCore()->bSetAppPreferences(prefs, writer.pcGetCore()->strGetAppPrefsFilename()));
        writer.vRequestQuit();
    }
    auto pDelegate = pcDelegate();
    AppDelegate& delegate = *pDelegate;
    ASSERT_TRUE(delegate.bStart());
    ASSERT_NE(delegate.pcAutosaveTimer(), nullptr);
    // The preference is in minutes and the timer in milliseconds: 5 minutes are 300 seconds, or
    // 300,000 ms.
    EXPECT_EQ(delegate.pcAutosaveTimer()->interval(), 300 * 1000);
    delegate.vRequestQuit();
}

TEST_F(AppDelegateTest, LoadLastFileForgetsAFileThatHasGoneAndStartsUntitled)
{
    // A path in the temporary home at which no file is made; the assertion after the first run
    // confirms that.
    const QString strGone = QDir(m_cHome.path()).filePath("gone.qvl");
    {
        auto pWriter = pcDelegate();
        ASSERT_TRUE(pWriter->bStart());
        CAppPreferences prefs = pWriter->pcGetCore()->cGetAppPreferences();
        prefs.m_ulLoadLastFileOnStartup = 1;
        ASSERT_TRUE(
            pWriter->pcGetCore()->bSetAppPreferences(prefs, pWriter->pcGetCore()->strGetAppPrefsFilename()));
        // The recent documents outlive a test (the settings' folder is read once per process).
        for (const QString& strPath : pWriter->vecRecentDocuments())
            pWriter->vForgetRecentDocument(strPath);
        // With the list emptied first, this path is the sole entry and so the last file that the
        // next start will try.
        pWriter->noteNewRecentDocument(strGone);
        pWriter->vRequestQuit();
    }
    ASSERT_FALSE(QFileInfo::exists(strGone));
    // Start 0 finds the entry, shows a box and drops the entry; start 1 finds no entry and must
    // show no box. A second box would mean that the entry was not forgotten.
    for (int nStart = 0; nStart < 2; ++nStart)
    {
        SCOPED_TRACE(nStart);
        // Set up before bStart, because the box opens and waits for its answer inside that call.
        auto seen = pcAnswerNextBox("OK");
        auto pDelegate = pcDelegate();
        ASSERT_TRUE(pDelegate->bStart());
        EXPECT_EQ(seen->bSeen, nStart == 0) << "only the first start tries the file that has gone";
        EXPECT_EQ(pDelegate->viewController()->windowTitle(), "Untitled");
        EXPECT_FALSE(pDelegate->vecRecentDocuments().contains(QFileInfo(strGone).absoluteFilePath()));
        pDelegate->vRequestQuit();
    }
}

TEST_F(AppDelegateTest, APreferencesFileThatDoesNotReadIsReportedOnceAtStart)
{
    std::wstring strPrefs;
    {
        // This run serves to learn the file name from the core; it must have quit before the file
        // is overwritten.
        auto pWriter = pcDelegate();
        ASSERT_TRUE(pWriter->bStart());
        strPrefs = pWriter->pcGetCore()->strGetAppPrefsFilename();
        pWriter->vRequestQuit();
    }
    // The lengths 12 and 8 are passed explicitly because the bytes contain zeros, at which a plain
    // C string would end.
    const struct
    {
        const char* name;
        std::string bytes; // the file as it lies on disk: the archive's word 2, then the record's version
        QString expected;
    } cases[] = {
        {"newer version", std::string("\x02\x00\x00\x00\x0D\x00\x00\x00\x01\x02\x03\x04", 12),
         "Cannot open file (probably created in a more recent version)"},
        {"damaged version word", std::string("\x02\x00\x00\x00\xFF\xFF\xFF\x7F", 8),
         "Cannot open file (the file is damaged or incomplete)"},
    };
    for (const auto& c : cases)
    {
        {
            // Truncation matters for the second case: its 8 bytes replace a file of 12, whose tail
            // would otherwise remain. The block closes the stream, so the bytes are on disk before
            // the delegate starts.
            std::ofstream out(std::filesystem::path(strPrefs), std::ios::binary | std::ios::trunc);
            out.write(c.bytes.data(), std::streamsize(c.bytes.size()));
        }
        // Answers every box that shows during the start, and notes its text.
        QStringList vecTexts;
        // A repeating timer instead of pcAnswerNextBox, so that a second box would be answered and
        // recorded too. The timer fires while bStart waits, because the box's modal loop handles
        // events.
        QTimer cAnswer;
        cAnswer.setInterval(5);
        QObject::connect(&cAnswer, &QTimer::timeout,
                         [&vecTexts]
                         {
                             for (QWidget* w : QApplication::topLevelWidgets())
                                 if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                                 {
                                     vecTexts << box->informativeText();
                                     box->buttons().front()->click();
                                     // One box per tick: the widget list was taken before the
                                     // click and may be out of date after it. A further box is
                                     // found 5 ms later.
                                     return;
                                 }
                         });
        cAnswer.start();
        auto pDelegate = pcDelegate();
        ASSERT_TRUE(pDelegate->bStart()) << c.name;
        cAnswer.stop();
        // Comparing with a list of one text checks both the wording and that exactly one box
        // appeared.
        EXPECT_EQ(vecTexts, QStringList{c.expected}) << c.name;
        EXPECT_EQ(pDelegate->pcGetCore()->eGetPrefsFileState(), CCore::PREFS_FILE_UNREADABLE) << c.name;
        // Quits before the size is compared, so a write during the start or the quit that changed
        // the file's length would show.
        pDelegate->vRequestQuit();
        // The settings the program could not read are still there for the program that wrote them.
        EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(strPrefs)), c.bytes.size()) << c.name;
    }
}

TEST_F(AppDelegateTest, CoreConstructionFailureShowsErrorInitialisingApp)
{
    const struct
    {
        const char* name;
        // The throwing lambdas below name their return type because a lambda that just throws
        // would return void and not fit a factory of CCore pointers.
        AppDelegate::CoreFactory factory;
        QString expected; // informative text; empty: only check it is not empty
    } cases[] = {
        {"standard exception", []() -> CCore* { throw std::runtime_error("M"); }, "M"},
        {"failure after the comms thread started", []() -> CCore* { return new CLateFailingCore(); },
         "panel resources missing"},
        {"anything else", []() -> CCore* { throw 5; }, "Error creating the global core object"},
        {"boost exception", []() -> CCore* { BOOST_THROW_EXCEPTION(std::runtime_error("socket")); }, ""},
    };
    for (const auto& c : cases)
    {
        auto pDelegate = pcDelegate(c.factory);
        AppDelegate& delegate = *pDelegate;
        auto seen = pcAnswerNextBox("OK");
        EXPECT_FALSE(delegate.bStart()) << c.name;
        EXPECT_TRUE(delegate.bInitError()) << c.name;
        ASSERT_TRUE(seen->bSeen) << c.name;
        EXPECT_EQ(seen->strText, "Error initialising app") << c.name;
        EXPECT_EQ(seen->vecButtons, QStringList{"OK"}) << c.name;
        // The boost case has no fixed text to compare, so its text is searched for the message
        // given to the exception.
        if (!c.expected.isEmpty())
            EXPECT_EQ(seen->strInformativeText, c.expected) << c.name;
        else
            EXPECT_TRUE(seen->strInformativeText.contains("socket")) << c.name;
        EXPECT_EQ(delegate.viewController(), nullptr) << "no window after a failed start: " << c.name;
        EXPECT_EQ(delegate.pcGetCore(), nullptr);
        // Matters most for the late failure, where a whole base core existed for a moment before
        // it was unwound.
        EXPECT_EQ(g_pCore, nullptr) << c.name;
        EXPECT_TRUE(delegate.applicationShouldTerminate()) << "no save question after a failed start";
    }
}

TEST_F(AppDelegateTest, MessagesFromTheCommsSideRunOnTheMainThread)
{
    auto pDelegate = pcDelegate();
    AppDelegate& delegate = *pDelegate;
    ASSERT_TRUE(delegate.bStart());

    // All four messages wait in the queue when the worker ends. The send is queued as well, since
    // it comes from another thread; if it waited for the main thread, the join below would
    // deadlock.
    std::thread worker(
        []
        {
            PostUIMessage(nullptr, UIMSG_BRING_PANEL_TO_FRONT, 0, 0); // no handler: dropped
            // The words carry pointers to heap objects, which are still there when the message is
            // handled after the worker has ended.
            PostUIMessage(nullptr, UIMSG_REDRAW_MAIN_VIEW_RECT, 0,
                          reinterpret_cast<uintptr_t>(new CXPRect{0, 0, 10, 10}));
            PostUIMessage(nullptr, UIMSG_REDRAW_MAIN_VIEW_RECT, 0,
                          0); // a missing rectangle is not dereferenced
            SendUIMessage(nullptr, UIMSG_SHOW_OK_MESSAGE_BOX,
                          reinterpret_cast<uintptr_t>(new CXPString("Hello")), 0);
        });
    worker.join();
    // Early enough here, because no message runs until the main thread pumps events in the next
    // line.
    auto seen = pcAnswerNextBox("OK");
    // The box belongs to the last message and messages keep their order, so by then the three
    // earlier ones have been passed without harm.
    ASSERT_TRUE(bPumpUntil([&] { return seen->bSeen; }));
    EXPECT_EQ(seen->strText, "Warning");
    EXPECT_EQ(seen->strInformativeText, "Hello");
    delegate.vRequestQuit();
}

TEST_F(AppDelegateTest, FirmwareMessagesShowTheirTexts)
{
    auto pDelegate = pcDelegate();
    AppDelegate& delegate = *pDelegate;
    ASSERT_TRUE(delegate.bStart());
    const struct
    {
        uint32_t id;
        uint64_t d1;
        const char* text;
    } cases[] = {
        {UIMSG_FACTORY_FIRMWARE_RESET, 5, "Failed to erase boot images - Error code 5kB"},
        {UIMSG_FACTORY_FIRMWARE_RESET, 0, "Device reset to factory firmware - please reboot device"},
        {UIMSG_CONNECTION_LOST_IN_TRANSFER, 0, "Progress Failed Lost Connection"},
    };
    for (const auto& c : cases)
    {
        auto seen = pcAnswerNextBox("OK");
        // On the main thread a send runs its handler before returning. The box has thus been shown
        // and answered inside this call, and its text can be checked at once.
        SendUIMessage(nullptr, c.id, c.d1, 0);
        EXPECT_EQ(seen->strInformativeText, c.text);
    }
    delegate.vRequestQuit();
}

TEST_F(AppDelegateTest, AFailingHandlerShowsATerminalErrorAndQuits)
{
    auto pDelegate = pcDelegate();
    AppDelegate& delegate = *pDelegate;
    ASSERT_TRUE(delegate.bStart());
    auto seen = pcAnswerNextBox("OK");
    // The erase-firmware text must hold three numbers.
    PostUIMessage(nullptr, UIMSG_ERASE_FIRMWARE_DIALOG, 0,
                  reinterpret_cast<uintptr_t>(new CXPString("3,x,7")));
    // Capturing must begin before events are pumped, because the posted message fails inside the
    // wait below.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // Waits for the box and the quit, since the box can be answered before the quit has run.
    const bool bSeen = bPumpUntil([&] { return seen->bSeen && m_nQuits == 1; });
    // Both captures end before the assertion, which would otherwise leave the function with the
    // output still redirected.
    const std::string strOut = testing::internal::GetCapturedStdout();
    const std::string strErr = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(bSeen);
    EXPECT_NE(strErr.find("EXCEPTION OCCURRED\nStack trace: "), std::string::npos) << strErr;
    EXPECT_NE(strOut.find("Exiting app\n"), std::string::npos) << strOut;
    EXPECT_EQ(seen->strText, "A terminal error occurred");
    // The text is compared up to the first data word; the second is a heap address that differs
    // from run to run.
    EXPECT_TRUE(seen->strInformativeText.contains("Failure processing custom event type 1047, data:0, "))
        << seen->strInformativeText.toStdString();
    EXPECT_TRUE(seen->strInformativeText.startsWith("\"")) << "the conversion error comes first, quoted";
    EXPECT_EQ(g_nCoresDeleted, 1);
    EXPECT_EQ(m_nQuits, 1);
}

// An error inside a device's question (its modal loop runs the failing handler): the question is
// closed unanswered, and the program ends once the command that asked has returned. A
// synchronisation question is withdrawn (3), since declining it (0) would change the device.
TEST_F(AppDelegateTest, ATerminalErrorDuringAQuestionClosesItUnansweredAndQuitsAfterItsCommand)
{
    const struct
    {
        const char* pszWhat;
        // Opens the question over the given window, blocks in its modal loop and returns the
        // answer as a number.
        std::function<int(QWidget*)> fnAsk;
        int nUnanswered;
    } cases[] = {
        {"a question",
         [](QWidget* pParent)
         {
             QDialog question(pParent);
             question.setWindowModality(Qt::WindowModal);
             return question.exec();
         },
         QDialog::Rejected},
        {"a synchronisation question",
         [](QWidget* pParent)
         {
             return static_cast<int>(
                 ulRunSyncWindow(pParent, "Device: A has fallen out of sync with L\n", "L", 0, CGUID()));
         },
         3},
    };
    for (const auto& c : cases)
    {
        // The counters run on through both cases, so each case compares with the values at its own
        // start.
        const int nQuitsBefore = m_nQuits;
        const int nDeletedBefore = g_nCoresDeleted;
        auto pDelegate = pcDelegate();
        AppDelegate& delegate = *pDelegate;
        ASSERT_TRUE(delegate.bStart());
        CTestDevice device;
        auto seen = pcAnswerNextBox("OK");
        bool bOpenAfterError = false;
        // Matches neither expected result, which are 0 for the rejected dialog and 3 for the
        // synchronisation question.
        int nAnswer = -1;
        {
            // Marks the device as asking for as long as this block lasts. It plays the command
            // that asked, so the quit must hold off until the block has ended.
            const CCore::CAskingDevice cAsking(delegate.pcGetCore(), &device);
            // The zero timer can't fire before events are handled, which first happens in the
            // question's own modal loop. That places the error inside the question.
            QTimer::singleShot(0, delegate.viewController(),
                               [&]
                               {
                                   delegate.vHandleEscapedException("the unit's reply could not be read");
                                   // So that the test ends either way: hiding ends a modal loop.
                                   if (QWidget* pOpen = QApplication::activeModalWidget())
                                   {
                                       // Reached if a modal window is still open after the error
                                       // was handled; the flag records the failure and hiding the
                                       // window lets fnAsk return.
                                       bOpenAfterError = true;
                                       pOpen->hide();
                                   }
                               });
            nAnswer = c.fnAsk(delegate.viewController());
            EXPECT_EQ(m_nQuits, nQuitsBefore) << c.pszWhat << ": not while the command that asked runs";
        }
        EXPECT_TRUE(seen->bSeen) << c.pszWhat;
        EXPECT_FALSE(bOpenAfterError) << c.pszWhat << ": still waiting for an answer after the error";
        EXPECT_EQ(nAnswer, c.nUnanswered) << c.pszWhat;
        // The quit is left to the event queue once the command has returned. Several rounds give
        // an event posted during one round the chance to run in the next.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(m_nQuits, nQuitsBefore + 1) << c.pszWhat;
        EXPECT_EQ(g_nCoresDeleted, nDeletedBefore + 1) << c.pszWhat;
    }
}

TEST_F(AppDelegateTest, MessagesQueuedAtQuitAreDropped)
{
    auto pDelegate = pcDelegate();
    AppDelegate& delegate = *pDelegate;
    ASSERT_TRUE(delegate.bStart());
    // A post on the main thread stays queued until events are handled, and none are before the
    // quit. With a running core this message would show a box.
    PostUIMessage(nullptr, UIMSG_CONNECTION_LOST_IN_TRANSFER, 0, 0);
    delegate.vRequestQuit();
    // Set up after the quit, so a box it sees can come just from the message left in the queue.
    auto seen = pcAnswerNextBox("OK");
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(seen->bSeen) << "a message handled after the core is gone";
}
