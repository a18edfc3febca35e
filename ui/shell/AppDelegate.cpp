#include "ui/shell/AppDelegate.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/DeviceFamilyRegistry.h"
#include "core/DeviceTypeTable.h"
#include "core/ModuleLibraryScan.h"
#include "core/NetworkAdapters.h"
#include "core/ParamValue.h"
#include "foundation/PlatformServices.h"
#include "foundation/PointerWord.h"
#include "foundation/SyncDialogService.h"
#include "foundation/XPString.h"
#include "platform/FileDialogFolder.h"
#include "platform/DrawHelpers.h"
#include "platform/PanelHostView.h"
#include "platform/QtPlatformServices.h"
#include "platform/QtStrings.h"
#include "platform/SelfUpdater.h"
#include "platform/SyncSheetWrapper.h"
#include "ui/dialogs/ApplicationPrefsDialogWindowController.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/GlobalPresetWindowController.h"
#include "ui/dialogs/GoOnlineWindowController.h"
#include "ui/dialogs/MatchDeviceWindowController.h"
#include "ui/dialogs/NetworkReceivingSettingsWindowController.h"
#include "ui/dialogs/PinDialogWindowController.h"
#include "ui/dialogs/SyncWindowController.h"
#include "ui/shell/ControlPanel.h"
#include "ui/shell/MainWindowController.h"
#include "ui/shell/NetworkPrivacyAlert.h"
#include "ui/shell/UIMessageDispatcher.h"
#include "ui/shell/VantorApplication.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/ControlPanelFactory.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QThread>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/exception.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
// The undo stack and the system file belong to the core; these reach them.
bool bCoreCanUndo(CCore& c)
{
    return c.bCanUndo() && c.bNextStepRunsNow(false);
}
bool bCoreCanRedo(CCore& c)
{
    return c.bCanRedo() && c.bNextStepRunsNow(true);
}

// Menu items are validated whenever a menu opens and before a key reaches the shortcuts, so that a
// shortcut never runs a command its item would show disabled, nor misses one it would enable. A
// question window opening or closing changes what undo and redo may do: the toolbar is redrawn.
class CCommandStateWatch : public QObject
{
public:
    CCommandStateWatch(QObject* pParent, std::function<void()> fnValidate, std::function<void()> fnRedraw)
        : QObject(pParent), m_fnValidate(std::move(fnValidate)), m_fnRedraw(std::move(fnRedraw))
    {
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        const QEvent::Type eType = pEvent->type();
        // Every item with a state has a shortcut with Ctrl or Alt: plain typing validates nothing.
        if (eType == QEvent::ShortcutOverride && (static_cast<QKeyEvent*>(pEvent)->modifiers() &
                                                  (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            m_fnValidate();
        else if ((eType == QEvent::Show || eType == QEvent::Hide) && pWatched->isWidgetType())
            if (const auto* pWidget = static_cast<QWidget*>(pWatched);
                pWidget->isWindow() && pWidget->isModal())
                QTimer::singleShot(0, this, m_fnRedraw);
        return false;
    }

private:
    std::function<void()> m_fnValidate;
    std::function<void()> m_fnRedraw;
};

void vCoreUndo(CCore& c)
{
    c.vUndo(1);
}
void vCoreRedo(CCore& c)
{
    c.vRedo(1);
}
bool bCoreOpen(CCore& c, const std::wstring& strPath)
{
    return c.bOpenSystemFile(strPath);
}
// A saved system is unchanged from then on; a failed save (the user was told) leaves it changed.
bool bCoreSave(CCore& c, const std::wstring& strPath)
{
    if (!c.bSaveSystemFile(strPath))
        return false;
    c.vClearModified();
    return true;
}

// The panel fan-out for an application that has no side panels of its own: without a side-panel
// factory the core tells no panel of a changed value, so an open device panel would keep showing
// the values (and EQ curves) it drew last.
class CDevicePanelsOnlyFactory final : public CControlPanelFactory
{
public:
    CSidePanelSet cCreateSidePanels(CCore&) override { return {}; }
    void vDeleteSidePanels(const CSidePanelSet&) override {}
    void vRemoveAllObjects(CSystemView*) override {}
    void vRefresh(CLinkingPanel*) override {}
    void vRefresh(CRemoteFileConfigPanel*) override {}
    void vRebuildDeviceList(CBatchFirmwarePanel*) override {}
    void vUpdateButtonStates(CToolbarView*) override {}
    bool bIsUpdateRunning(CBatchFirmwarePanel*) override { return false; }
    void vOnDeviceFailed(CBatchFirmwarePanel*, int32_t) override {}
};

// The re-sync question over the shell's windows, asked on the main thread only.
class CShellSyncDialogService : public ISyncDialogService
{
public:
    explicit CShellSyncDialogService(const AppDelegate& rcApp) : m_rcApp(rcApp) {}
    int32_t nRunSyncDialog(CCore* pCore, int32_t lDeviceId, const std::string& strWarning,
                           const std::string& strName, uint32_t ulOptions, const CGUID& cGuid) override
    {
        if (QThread::currentThread() != qApp->thread())
            return 0;
        return static_cast<int32_t>(ulRunSyncWindow(m_rcApp.pcSyncDialogParent(pCore, lDeviceId), strWarning,
                                                    strName, ulOptions, cGuid));
    }
    void vWithdrawSyncDialog(const CGUID& cGuid) override { vWithdrawSyncWindow(cGuid); }

private:
    const AppDelegate& m_rcApp;
};

const QString RECENT_KEY = QStringLiteral("RecentDocuments");
constexpr int RECENT_MAX = 10;
constexpr int DEVICE_TYPE_CN_ONLY = 302;

// The models one can add offline from Device > Add and the toolbar's Add Device: a fixed list, not
// every type the program knows (a second code of one product, or types only ever met on the network,
// would be noise here). Every code must be one the device factory creates.
struct CDeviceMenuEntry
{
    const char* pchName;
    int32_t lType;
};
constexpr CDeviceMenuEntry DEVICE_MENU_OWN[] = {
    {"K37", 201},   {"UK37", 209},  {"K37S", 301}, {"K37X", 311}, {"UK37S", DEVICE_TYPE_CN_ONLY},
    {"TQW57", 501}, {"TQN29", 502}, {"GF73", 600}, {"GF35", 601}, {"UGF35", 602},
};
struct CDeviceSubmenu
{
    const char* pchTitle;
    bool bLeadingSeparator;
    std::vector<CDeviceMenuEntry> entries;
};
const CDeviceSubmenu DEVICE_MENU_SUBMENUS[] = {
    {"OKT",
     false,
     {{"K37 202", 202},
      {"K37 206", 206},
      {"K37 207", 207},
      {"K37 217", 217},
      {"K37 225", 225},
      {"K37 228", 228},
      {"RZ6 305", 305},
      {"RZ6 306", 306},
      {"RZ6 313", 313},
      {"RZ6 314", 314},
      {"J9 203", 203},
      {"HB6 407", 407}}},
    {"Tarpo",
     false,
     {{"K37 213", 213},
      {"K37 214", 214},
      {"K37 215", 215},
      {"K37 218", 218},
      {"K37 232", 232},
      {"K37 233", 233}}},
    {"OEM", true, {{"K37 216", 216}, {"K37 224", 224}, {"J9 229", 229}, {"RZ8-611", 611}, {"RZ8-612", 612}}},
};
} // namespace

AppDelegate::AppDelegate(CQtPlatformServices* pServices, CoreFactory factory, QObject* parent)
    : QObject(parent), m_pcServices(pServices), m_fnCoreFactory(std::move(factory)),
      m_pcDispatcher(std::make_unique<CUIMessageDispatcher>(*this))
{
    if (!m_fnCoreFactory)
        m_fnCoreFactory = [] { return new CCore(); };
    m_fnQuit = [] { QCoreApplication::exit(0); };
}

AppDelegate::~AppDelegate()
{
    applicationWillTerminate();
    if (m_pcServices)
    {
        m_pcServices->cGetMessagePump().vSetHandler({});
        m_pcServices->cGetMessagePump().vSetFailureHandler({});
        m_pcServices->vSetShellHooks({});
    }
    VantorApplication::vSetTerminalHandler({});
    if (m_pcSyncDialogs)
        pcSetSyncDialogService(m_pcPreviousSyncDialogs);
    _controlPanels.clear();
    delete _viewController; // the floating windows are its children
}

QString AppDelegate::strDisplayName()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Vantor") : name;
}

bool AppDelegate::bStart()
{
    if (!awakeFromNib())
        return false;

    _viewController = new MainWindowController(this);
    _viewController->installEventFilter(this);
    qApp->installEventFilter(new CCommandStateWatch(
        this, [this] { vValidateMenus(); },
        [this]
        {
            if (_viewController)
                vRedrawView(_viewController->toolBarView());
        }));
    _menuAbout = _viewController->menuAbout();
    _menuHide = _viewController->menuHide();
    _menuQuit = _viewController->menuQuit();
    _menuHelp = _viewController->menuHelp();
    _menuGoOnline = _viewController->menuGoOnline();
    _menuBatchFirmware = _viewController->menuBatchFirmware();
    if (m_pcServices)
    {
        m_pcServices->cGetMessagePump().vSetHandler([this](const SUIMessage& cMessage)
                                                    { m_pcDispatcher->vDispatch(cMessage); });
        m_pcServices->cGetMessagePump().vSetFailureHandler(
            [this](const std::string& text, const std::string& reason)
            { vHandleTerminalError(text, reason); });
        CShellHooks hooks;
        hooks.fnMainWindow = [this]() -> QWidget* { return _viewController; };
        hooks.fnFileOpen = [this] { OnFileOpen(); };
        hooks.fnFileSave = [this] { OnFileSave(); };
        hooks.fnDeviceMenu = [this] { OnDeviceMenu(); };
        hooks.fnSetMainWindowPanel = [this] { OnSetMainWindowPanel(); };
        hooks.fnGoOnlineDialog = [this] { return cRunGoOnlineWindow(_viewController); };
        hooks.fnPreferences = [this] { showPreferencesDialog(); };
        hooks.fnColourDialog = [this] { showColourSelectDialog(); };
        hooks.fnGlobalPresetDialog = [this] { return nRunGlobalPresetWindow(_viewController); };
        hooks.fnLockCodeDialog = [](const std::string& strPrompt) { return nRunLockCodeWindow(strPrompt); };
        m_pcServices->vSetShellHooks(std::move(hooks));
    }
    m_pcSyncDialogs = std::make_unique<CShellSyncDialogService>(*this);
    m_pcPreviousSyncDialogs = pcSetSyncDialogService(m_pcSyncDialogs.get());
    _viewController->show();
    applicationDidFinishLaunching();
    return true;
}

bool AppDelegate::awakeFromNib()
{
    _controlPanels.clear();
    std::string reason;
    try
    {
        // The core takes the installed side-panel factory when it is made.
        if (!pcGetSidePanelFactory())
        {
            m_pcOwnPanelFactory = std::make_unique<CDevicePanelsOnlyFactory>();
            pcSetSidePanelFactory(m_pcOwnPanelFactory.get());
        }
        m_pcCore = m_fnCoreFactory();
        if (m_pcCore)
            return true;
        reason = "Error creating the global core object";
    }
    catch (const boost::exception& e)
    {
        reason = boost::diagnostic_information(e);
    }
    catch (const std::exception& e)
    {
        reason = e.what();
    }
    catch (...)
    {
        reason = "Error creating the global core object";
    }
    _initError = true;
    nRunModalAlertSheet("Error initialising app", reason, {"OK"});
    return false;
}

void AppDelegate::applicationDidFinishLaunching()
{
    // An exception that escapes an event handler ends the program (terminal-error alert, then the
    // normal quit); exceptions caught by the code that raised them never get here.
    VantorApplication::vSetTerminalHandler([this](const std::string& strDescription)
                                           { vHandleEscapedException(strDescription); });

    const QString name = strDisplayName();
    const struct
    {
        QAction* pItem;
        const char* pchFormat;
    } titles[] = {
        {_menuAbout, "About %1"}, {_menuHide, "Hide %1"}, {_menuQuit, "Quit %1"}, {_menuHelp, "%1 Help"}};
    for (const auto& t : titles)
        if (t.pItem)
            t.pItem->setText(QString::fromLatin1(t.pchFormat).arg(name));

    if (QMenu* device = _viewController->pcDeviceMenu())
    {
        auto* add = new QMenu(QStringLiteral("Add"), device);
        add->setObjectName(QStringLiteral("deviceAddMenu"));
        buildDeviceMenu(add);
        QAction* item = add->menuAction();
        device->insertAction(device->actions().value(0), item);
    }

    bTestNetworkRoute(m_pcCore);
    initCustom();

    // Linux does not gate the local network per program: the answer is "granted" and no prompt
    // shows; the check stays so that a platform that does gate it asks here.
    NetworkPrivacyAlert alert;
    alert.checkAccessState(
        [this](bool bGranted)
        {
            if (!bGranted && m_pcCore)
                vShowLocalNetworkPrompt();
        });

    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState e)
            {
                if (e == Qt::ApplicationActive)
                    applicationDidBecomeActive();
            });
}

bool AppDelegate::bGetAppPrefsFilename(std::wstring& path) const
{
    path = m_pcCore ? m_pcCore->strGetAppPrefsFilename() : std::wstring();
    return !path.empty();
}

bool AppDelegate::initCustom()
{
    if (_viewController)
    {
        const struct
        {
            CPanelHostView* pView;
            CBaseControlPanel* pPanel;
        } views[] = {
            {_viewController->sideBarView(), m_pcCore->pcGetSidePanel(SIDE_PANEL_SIDEBAR)},
            {_viewController->mainView(), m_pcCore->m_pMainPanel},
            {_viewController->toolBarView(), m_pcCore->pcGetSidePanel(SIDE_PANEL_TOOLBAR)},
        };
        for (const auto& v : views)
            if (v.pView && v.pPanel)
                v.pView->vSetPanel(v.pPanel);
    }

    std::wstring prefsPath;
    if (bGetAppPrefsFilename(prefsPath))
    {
        // The core has read its own file while it was built; reading it again would tell the user
        // a second time that it does not read (and log its corrected fields twice).
        if (m_pcCore->eGetPrefsFileState() == CCore::PREFS_FILE_MISSING)
            m_pcCore->bLoadAppPreferences(prefsPath);
        m_pcCore->vUpdateToolbar();
    }

    const CAppPreferences prefs = m_pcCore->cGetAppPreferences();
    vStartAutosaveTimer(prefs.m_ulAutosaveTime);

    if (prefs.m_ulLoadLastFileOnStartup != 0)
    {
        const QStringList recent = vecRecentDocuments();
        if (!recent.isEmpty())
        {
            // A file that has gone since (deleted, moved) is forgotten, as Open Recent forgets it:
            // otherwise every start would try it again and say again that it does not open.
            if (!bCoreOpen(*m_pcCore, wstrFromQString(recent.first())) && !QFileInfo::exists(recent.first()))
                vForgetRecentDocument(recent.first());
            setTitle();
        }
    }

    secondTimer = new QTimer(this);
    secondTimer->setInterval(1000);
    connect(secondTimer, &QTimer::timeout, this, [this] { timerHandler(secondTimer); });
    secondTimer->start();

    // The module library: shipped libraries, the user's library files, then the user's modules.
    // A file that does not read is left out (with a line on standard output); start-up goes on.
    vScanModuleLibraries(m_pcCore);
    vScanUserModuleDirectory(m_pcCore);
    vLoadUserModuleLibrary(m_pcCore);

    m_pcCore->vCheckVersionUpgrade();
    return true;
}

void AppDelegate::applicationDidBecomeActive()
{
    redraw();
}

void AppDelegate::vStartAutosaveTimer(uint32_t minutes)
{
    delete autosaveTimer;
    autosaveTimer = nullptr;
    if (minutes == 0)
        return;
    autosaveTimer = new QTimer(this);
    autosaveTimer->setInterval(std::chrono::milliseconds(int64_t(minutes) * 60 * 1000));
    connect(autosaveTimer, &QTimer::timeout, this, [this] { timerHandler(autosaveTimer); });
    autosaveTimer->start();
}

void AppDelegate::showPreferencesDialog()
{
    if (!m_pcCore)
        return;
    if (m_pcPrefsDialog)
    {
        m_pcPrefsDialog->raise();
        return;
    }
    // The window shows the updater's real setting.
    CSelfUpdater& cUpdater = CSelfUpdater::sharedUpdater();
    CAppPreferences cOld = m_pcCore->cGetAppPreferences();
    cOld.m_ulCheckForUpdates = cUpdater.automaticallyChecksForUpdates() ? 1 : 0;

    CCore* pcCore = m_pcCore;
    ApplicationPrefsDialogWindowController cDialog(
        cOld, [pcCore] { return pcCore->m_bOnline.load(); }, _viewController);
    m_pcPrefsDialog = &cDialog;
    CDialogRunner::vRunSheet(cDialog, _viewController);
    m_pcPrefsDialog = nullptr;
    if (cDialog.result() == 0)
        return;

    const CAppPreferences cNew = cDialog.cGetAppPrefs();
    std::wstring strPath;
    bGetAppPrefsFilename(strPath);
    // A file that cannot be written still leaves them applied, for this run only: the user is told,
    // since the next start would otherwise bring back the old ones without a word.
    if (!m_pcCore->bSetAppPreferences(cNew, strPath) && !strPath.empty())
        nRunModalAlertSheet("Error Saving Preferences",
                            "The preferences file could not be written (check the disk space and the "
                            "folder's permissions). The new preferences apply until the program quits.",
                            {"OK"});

    cUpdater.setAutomaticallyChecksForUpdates((cNew.m_ulCheckForUpdates & 0xFF) != 0);
    if (cOld.m_ulCheckForUpdates == 0 && cNew.m_ulCheckForUpdates != 0)
        cUpdater.checkForUpdatesInBackground();

    // An unchanged period keeps the running timer and its phase.
    if (cNew.m_ulAutosaveTime != cOld.m_ulAutosaveTime)
        vStartAutosaveTimer(m_pcCore->cGetAppPreferences().m_ulAutosaveTime);

    if (cNew.m_bDisplayQasBandwidth != cOld.m_bDisplayQasBandwidth ||
        cNew.m_ulDelayUnits != cOld.m_ulDelayUnits)
        vRedrawAllOpenPanels();

    m_pcCore->vUpdateToolbar();
}

void AppDelegate::showColourSelectDialog()
{
    if (!m_pcColourPanel)
    {
        m_pcColourPanel = new QColorDialog(_viewController);
        m_pcColourPanel->setObjectName(QStringLiteral("colourPanel"));
        m_pcColourPanel->setOption(QColorDialog::ShowAlphaChannel);
        connect(m_pcColourPanel, &QColorDialog::colorSelected, this,
                [this](const QColor& c) { changeColour(c); });
    }
    m_pcColourPanel->move(QCursor::pos());
    m_pcColourPanel->show();
    m_pcColourPanel->raise();
    m_pcColourPanel->activateWindow();
}

QColorDialog* AppDelegate::pcColourPanel() const
{
    return m_pcColourPanel;
}

uint32_t AppDelegate::ulColourWord(const QColor& cColour)
{
    auto ucComponent = [](float f) -> uint32_t
    {
        const double d = std::clamp(static_cast<double>(f), 0.0, 1.0);
        return static_cast<uint32_t>(d * 255.0);
    };
    return (ucComponent(cColour.alphaF()) << 24) | (ucComponent(cColour.redF()) << 16) |
           (ucComponent(cColour.greenF()) << 8) | ucComponent(cColour.blueF());
}

void AppDelegate::changeColour(const QColor& cColour)
{
    if (m_pcColourPanel)
        m_pcColourPanel->hide();
    if (m_pcCore)
        m_pcCore->vSetSelectedItemColour(ulColourWord(cColour));
}

void AppDelegate::timerHandler(QTimer* timer)
{
    if (timer && timer == autosaveTimer)
        vAutosave();
    if (timer && timer == secondTimer)
        vOfferDeviceMatch();
}

void AppDelegate::vOfferDeviceMatch()
{
    // One question at a time: the timer keeps ticking inside the sheet's modal loop, and withdraws
    // the open sheet once its unit is in the system by another way.
    if (m_bMatchDialogOpen)
    {
        if (m_pcMatchDialog)
            m_pcMatchDialog->bWithdrawIfTaken();
        return;
    }
    if (!m_pcCore)
        return;
    // A listed unit that is a device of the system already is never offered.
    m_pcCore->nDropTakenMatches();
    if (!MatchDeviceWindowController::bHasWaitingDevice(m_pcCore))
        return;
    m_bMatchDialogOpen = true;
    {
        MatchDeviceWindowController cDialog(m_pcCore, _viewController);
        m_pcMatchDialog = &cDialog;
        CDialogRunner::vRunSheet(cDialog, _viewController);
        m_pcMatchDialog = nullptr;
    }
    m_bMatchDialogOpen = false;
}

bool AppDelegate::applicationShouldTerminate()
{
    if (_initError || !m_pcCore)
        return true;
    return closeFile();
}

void AppDelegate::applicationWillTerminate()
{
    if (m_bTerminated)
        return;
    m_bTerminated = true;
    if (secondTimer)
        secondTimer->stop();
    if (autosaveTimer)
        autosaveTimer->stop();
    if (_viewController)
        _viewController->vSaveFrame();
    // Messages still queued refer to objects the core is about to free: drop them from now on.
    if (m_pcServices)
        m_pcServices->cGetMessagePump().vSetHandler({});
    delete m_pcCore; // goes offline and joins the comms thread first
    m_pcCore = nullptr;
    if (m_pcOwnPanelFactory && pcGetSidePanelFactory() == m_pcOwnPanelFactory.get())
        pcSetSidePanelFactory(nullptr);
    m_pcOwnPanelFactory.reset();
}

void AppDelegate::vRequestQuit()
{
    if (m_bTerminated)
    {
        if (m_fnQuit)
            m_fnQuit();
        return;
    }
    if (!applicationShouldTerminate())
    {
        if (m_bQuitAfterQuestions && m_pcCore && m_pcCore->bIsAnyDeviceAsking())
            vCloseQuestionsThenQuit();
        return;
    }
    applicationWillTerminate();
    for (ControlPanel* w : _controlPanels)
        w->hide();
    if (_viewController)
        _viewController->hide();
    if (m_fnQuit)
        m_fnQuit();
}

void AppDelegate::vHandleTerminalError(const std::string& text, const std::string& reason)
{
    (void)text;
    // Logged as an exception escaping an event handler is.
    VantorApplication::vLogException();
    std::fprintf(stderr, "%s\n", reason.c_str());
    vHandleEscapedException(reason);
}

void AppDelegate::vHandleEscapedException(const std::string& strDescription)
{
    nRunModalAlertSheet("A terminal error occurred", strDescription, {"OK"});
    std::fprintf(stdout, "Exiting app\n");
    std::fflush(stdout);
    m_bQuitAfterQuestions = true;
    vRequestQuit();
}

void AppDelegate::vCloseQuestionsThenQuit()
{
    // Innermost first. Closing is the question's Cancel; a box that ignores its close is rejected.
    for (int i = 0; i < 32; ++i)
    {
        QWidget* pWindow = QApplication::activeModalWidget();
        if (!pWindow)
            break;
        if (auto* pSync = dynamic_cast<SyncWindowController*>(pWindow))
        {
            // Withdrawn, not declined: declining would take the device out of its link or group.
            pSync->closeModal(3);
            if (!pSync->isVisible())
                continue;
        }
        pWindow->close();
        if (pWindow->isVisible())
        {
            if (auto* pDialog = qobject_cast<QDialog*>(pWindow))
                pDialog->reject();
            else
                pWindow->hide();
        }
    }
    // The commands go on once their modal loops have returned; the quit is tried again after them.
    QTimer::singleShot(0, this, [this] { vRequestQuit(); });
}

CPanelHostView* AppDelegate::pcGetMainView() const
{
    return _viewController ? _viewController->mainView() : nullptr;
}

// ---------------------------------------------------------------- system file commands

QStringList AppDelegate::vecRecentDocuments() const
{
    return QSettings().value(RECENT_KEY).toStringList();
}

void AppDelegate::noteNewRecentDocument(const QString& strPath)
{
    const QString strAbsolute = QFileInfo(strPath).absoluteFilePath();
    QStringList list = vecRecentDocuments();
    list.removeAll(strAbsolute);
    list.prepend(strAbsolute);
    while (list.size() > RECENT_MAX)
        list.removeLast();
    QSettings().setValue(RECENT_KEY, list);
}

void AppDelegate::vFillRecentMenu()
{
    QMenu* menu = _viewController ? _viewController->pcRecentMenu() : nullptr;
    if (!menu)
        return;
    menu->clear();
    for (const QString& path : vecRecentDocuments())
        connect(menu->addAction(QFileInfo(path).fileName()), &QAction::triggered, this,
                [this, path] { OnFileOpenRecent(path); });
    menu->setEnabled(!menu->isEmpty());
}

void AppDelegate::vRemoveAllPanelWindows()
{
    const QList<ControlPanel*> windows = _controlPanels;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        removePanel(*it);
    _controlPanels.clear();
}

bool AppDelegate::closeFile()
{
    if (!m_pcCore)
        return true;
    // A device's window is asking the user, and its command goes on with the device after it: the
    // system stays (closing it would free the device under the command). The window comes forward.
    if (m_pcCore->bIsAnyDeviceAsking())
    {
        if (QWidget* pWindow = QApplication::activeModalWidget())
        {
            pWindow->raise();
            pWindow->activateWindow();
        }
        return false;
    }
    if (!m_pcCore->bIsModified())
        return true;
    const long code = nRunModalAlertSheet(
        "Close File", "This file has been modified, do you want to save it?", {"Yes", "No", "Cancel"});
    if (code == 1002)
        return false;
    if (code == 1000)
    {
        if (m_pcCore->m_strFileName.empty())
            return fileSaveAsDlg();
        // A save that failed (the core has said why) stops the quit or close: going on would
        // throw away the changes the user asked to keep.
        const bool bSaved = bCoreSave(*m_pcCore, m_pcCore->m_strFileName);
        setTitle();
        return bSaved;
    }
    return true;
}

bool AppDelegate::OnFileNew()
{
    if (!m_pcCore || m_pcCore->m_bOnline || !closeFile())
        return true;
    vRemoveAllPanelWindows();
    m_pcCore->vResetSystem(true);
    setTitleToUntitled();
    return true;
}

bool AppDelegate::bLoadFile(const QString& strPath)
{
    // The core replaces the open system only with a file that read whole; a file that does not
    // open leaves the system as it was (the user has been told why), and with it the windows of
    // its panels. The windows of a replaced system go once it has gone (a panel that went with it
    // has already let its window go).
    if (!bCoreOpen(*m_pcCore, wstrFromQString(strPath)))
        return false;
    vRemoveAllPanelWindows();
    return true;
}

bool AppDelegate::OnFileOpen()
{
    if (!m_pcCore || m_pcCore->m_bOnline || !closeFile())
        return true;
    const QString strPath =
        m_fnChooseFile ? m_fnChooseFile(false)
                       : QFileDialog::getOpenFileName(_viewController, QString(), strFileDialogFolder(),
                                                      QStringLiteral("System files (*.qvl)"));
    if (strPath.isEmpty())
        return false;
    vRememberFileDialogChoice(strPath);
    vOpenChosenFile(strPath);
    return true;
}

bool AppDelegate::OnFileOpenNamed(const QString& strPath)
{
    if (!m_pcCore || m_pcCore->m_bOnline || !closeFile())
        return true;
    vOpenChosenFile(strPath);
    return true;
}

void AppDelegate::vOpenChosenFile(const QString& strPath)
{
    // Only a file that opened is offered again: one the program refused would be refused again
    // from the Open Recent menu.
    if (bLoadFile(strPath))
        noteNewRecentDocument(strPath);
    setTitle();
}

void AppDelegate::vForgetRecentDocument(const QString& strPath)
{
    QStringList list = vecRecentDocuments();
    if (list.removeAll(QFileInfo(strPath).absoluteFilePath()) == 0)
        return;
    // The menu is filled again as it opens (not here: this runs from one of its actions).
    QSettings().setValue(RECENT_KEY, list);
}

bool AppDelegate::OnFileOpenRecent(const QString& strPath)
{
    if (!m_pcCore || m_pcCore->m_bOnline || !closeFile())
        return true;
    // A recent file that has been deleted or moved away stays out of the menu from now on; one
    // that is still there but did not open (a drive not mounted, a file being copied) is kept.
    if (!bLoadFile(strPath) && !QFileInfo::exists(strPath))
        vForgetRecentDocument(strPath);
    setTitle();
    return true;
}

bool AppDelegate::OnFileSave()
{
    if (!m_pcCore)
        return false;
    if (m_pcCore->m_strFileName.empty())
        return fileSaveAsDlg();
    bCoreSave(*m_pcCore, m_pcCore->m_strFileName);
    setTitle();
    return true;
}

bool AppDelegate::OnFileSaveAs()
{
    return fileSaveAsDlg();
}

bool AppDelegate::fileSaveAsDlg()
{
    if (!m_pcCore)
        return false;
    QString strPath = m_fnChooseFile
                          ? m_fnChooseFile(true)
                          : QFileDialog::getSaveFileName(_viewController, QString(), strFileDialogFolder(),
                                                         QStringLiteral("System files (*.qvl)"));
    if (strPath.isEmpty())
        return false;
    if (QFileInfo(strPath).suffix().compare(QStringLiteral("qvl"), Qt::CaseInsensitive) != 0)
    {
        strPath += QStringLiteral(".qvl");
        // The file dialog asked about the name as typed; a system file of the completed name would
        // otherwise be replaced without a word.
        if (QFileInfo::exists(strPath) &&
            nRunModalAlertSheet("Save As",
                                "\"" + QFileInfo(strPath).fileName().toStdString() +
                                    "\" already exists. Do you want to replace it?",
                                {"Replace", "Cancel"}) != 1000)
            return false;
    }
    const bool bSaved = bCoreSave(*m_pcCore, wstrFromQString(strPath));
    // The file just saved is the one to offer again (and the one "Load last file on startup" opens),
    // and its folder is where the next file dialog opens; a folder the save failed in is not.
    if (bSaved)
    {
        noteNewRecentDocument(strPath);
        vRememberFileDialogChoice(strPath);
    }
    setTitle();
    return bSaved;
}

void AppDelegate::setTitle()
{
    if (!_viewController || !m_pcCore)
        return;
    if (m_pcCore->m_strFileName.empty())
    {
        setTitleToUntitled();
        return;
    }
    _viewController->setWindowTitle(QFileInfo(qstrFromWString(m_pcCore->m_strFileName)).completeBaseName());
}

void AppDelegate::setTitleToUntitled()
{
    if (_viewController)
        _viewController->setWindowTitle(QStringLiteral("Untitled"));
}

void AppDelegate::vAutosave()
{
    std::printf("> autosaveTimer\n");
    std::fflush(stdout);
    // Only a named system with changes is written: saving an unchanged file every period gains
    // nothing and runs the save's checks (and their warnings) for no reason.
    if (!m_pcCore || m_pcCore->m_strFileName.empty() || !m_pcCore->bIsModified())
        return;
    // The timer goes on inside the box of a save that failed: a tick meanwhile saves nothing, or
    // the boxes would pile up one a period, each inside the last, while the user is away.
    if (m_bAutosaving)
        return;
    m_bAutosaving = true;
    // A group or link that no device keeps is not written and is not asked about here: the system
    // stays modified, so that closing it still offers the save that asks.
    const bool bAllKept = m_pcCore->vecGroupsNotKept().empty();
    const bool bSaved = m_pcCore->bSaveSystemFile(m_pcCore->m_strFileName, false);
    m_bAutosaving = false;
    if (bSaved && bAllKept)
        m_pcCore->vClearModified();
    setTitle();
}

// ---------------------------------------------------------------- device menu and panel windows

void AppDelegate::buildDeviceMenu(QMenu* pMenu)
{
    if (!pMenu)
        return;
    QString strCountry = m_strCountryCode;
    if (strCountry.isEmpty())
        strCountry = QLocale::territoryToCode(QLocale::system().territory());

    auto addEntry = [this](QMenu* menu, const CDeviceMenuEntry& e)
    {
        QAction* a = menu->addAction(QString::fromLatin1(e.pchName));
        a->setData(e.lType);
        a->setObjectName(QStringLiteral("createDevice"));
        const int32_t lType = e.lType;
        connect(a, &QAction::triggered, this, [this, lType] { createDevice(lType); });
        // Models whose family this build has no class for make nothing.
        const CDeviceTypeInfo* pInfo = CDeviceTypeTable::pcFind(lType);
        a->setEnabled(pInfo && CDeviceFamilyRegistry::bIsRegistered(pInfo->eFamily));
    };

    for (const CDeviceMenuEntry& e : DEVICE_MENU_OWN)
        if (e.lType != DEVICE_TYPE_CN_ONLY || strCountry == QStringLiteral("CN"))
            addEntry(pMenu, e);
    for (const CDeviceSubmenu& g : DEVICE_MENU_SUBMENUS)
    {
        QMenu* sub = pMenu->addMenu(QString::fromLatin1(g.pchTitle));
        if (g.bLeadingSeparator)
            sub->addSeparator();
        for (const CDeviceMenuEntry& e : g.entries)
            addEntry(sub, e);
    }
}

bool AppDelegate::OnDeviceMenu()
{
    auto* menu = new QMenu(QStringLiteral("Contextual Menu"), _viewController);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    buildDeviceMenu(menu);
    menu->popup(QCursor::pos());
    return true;
}

void AppDelegate::createDevice(int32_t lTypeId)
{
    if (m_pcCore)
        m_pcCore->pcCreateDevice(lTypeId, std::string());
}

ControlPanel* AppDelegate::pcFindWindow(const CBaseControlPanel* pPanel) const
{
    if (!pPanel)
        return nullptr;
    for (ControlPanel* w : _controlPanels)
        if (w->pcPanelKey() == pPanel && w->bPanelAlive())
            return w;
    return nullptr;
}

QWidget* AppDelegate::pcSyncDialogParent(CCore* pCore, int32_t lDeviceId) const
{
    // The device list and the device's panel are read without the core's lock, which the main thread
    // needs for neither: only it changes them. Any other thread gets no parent and reads nothing.
    if (QThread::currentThread() != qApp->thread())
        return nullptr;
    CDevice* pDevice = (pCore && lDeviceId != 0) ? pCore->pcGetDevice(lDeviceId) : nullptr;
    if (pDevice)
        if (ControlPanel* w = pcFindWindow(pDevice->pcGetControlPanel()); w && w->isVisible())
            return w;
    return _viewController;
}

ControlPanel* AppDelegate::createControlPanel(CBaseControlPanel* pPanel)
{
    if (!pPanel || !m_pcCore)
        return nullptr;
    // One window per panel: a panel already shown comes to the front (two windows would fight over
    // the panel's one hosting view, and closing one would close the other).
    for (ControlPanel* w : _controlPanels)
        if (w->pcPanelKey() == pPanel && w->bPanelAlive() && !w->bIsClosing())
        {
            w->show();
            w->raise();
            w->activateWindow();
            return w;
        }

    QWidget* pMain = _viewController;
    QRect rSide;
    if (_viewController && _viewController->sideBarView())
        rSide = QRect(_viewController->sideBarView()->mapToGlobal(QPoint(0, 0)),
                      _viewController->sideBarView()->size());
    // The panel opens beside the side bar (which stays usable), on the main window's screen.
    QScreen* pScreen = pMain ? pMain->screen() : QGuiApplication::primaryScreen();
    const QRect rAvailable = pScreen ? pScreen->availableGeometry() : QRect();
    const QSize cSize(std::max(1, pPanel->m_cRequestedSize.x), std::max(1, pPanel->m_cRequestedSize.y));
    QList<QPoint> vecTaken;
    for (const ControlPanel* w : std::as_const(_controlPanels))
        if (!w->bIsClosing())
            vecTaken.append(w->pos());
    const QRect rContent(ControlPanel::ptFirstPosition(cSize, rSide, rAvailable, vecTaken), cSize);

    auto* w = new ControlPanel(rContent, pMain, m_pcCore);
    w->setPanelName(QStringLiteral("\"%1\"").arg(qstrFromUTF8(pPanel->strGetTitle().m_strString)));
    _controlPanels.append(w);
    w->setPanel(pPanel);
    pPanel->vSetOwnWindow(true);
    w->installEventFilter(this);
    connect(w, &ControlPanel::willClose, this, [this](ControlPanel* p) { controlPanelWillClose(p); });
    w->show();
    return w;
}

void AppDelegate::removePanel(ControlPanel* pWindow)
{
    if (!pWindow)
        return;
    pWindow->removeEventFilter(this);
    pWindow->hide();
    // The view lets the panel go without calling it (the panel may be gone, or shown elsewhere).
    if (const CBaseControlPanel* pKey = pWindow->pcPanelKey())
        pWindow->panelSubView()->vDetachPanel(const_cast<CBaseControlPanel*>(pKey));
    _controlPanels.removeAll(pWindow);
    pWindow->deleteLater();
}

void AppDelegate::vRedrawAllOpenPanels()
{
    for (ControlPanel* w : _controlPanels)
        w->redrawView();
}

void AppDelegate::redraw()
{
    // The side bar, the toolbar and the main view (the redraw messages' handlers without a panel).
    if (_viewController)
    {
        vRedrawView(_viewController->sideBarView());
        vRedrawView(_viewController->toolBarView());
    }
    vRedrawView(pcGetMainView());
}

void AppDelegate::controlPanelWillClose(ControlPanel* pWindow)
{
    if (!pWindow)
        return;
    // Inside the window's own close: the window leaves the list later, through the message.
    PostUIMessage(m_pcCore, UIMSG_PANEL_WINDOW_CLOSING, ullPointer(pWindow->pcPanelKey()), 0);
}

bool AppDelegate::OnSetMainWindowPanel()
{
    if (CPanelHostView* pView = pcGetMainView(); pView && m_pcCore)
    {
        pView->vSetPanel(m_pcCore->m_pMainPanel);
        vRedrawView(pView);
    }
    return true;
}

bool AppDelegate::validateMenuItem(QAction* pItem)
{
    if (!pItem || !m_pcCore)
        return false;
    const QString strAction = pItem->objectName();
    const bool bOnline = m_pcCore->m_bOnline;
    if (strAction == QLatin1String("fileNew") || strAction == QLatin1String("fileOpen"))
        return !bOnline;
    if (strAction == QLatin1String("fileSave"))
        return m_pcCore->bIsModified();
    if (strAction == QLatin1String("undo"))
        return bCoreCanUndo(*m_pcCore);
    if (strAction == QLatin1String("redo"))
        return bCoreCanRedo(*m_pcCore);
    if (strAction == QLatin1String("goOnline"))
    {
        if (_menuGoOnline)
            _menuGoOnline->setText(bOnline ? QStringLiteral("Go Offline") : QStringLiteral("Go Online"));
        return true;
    }
    if (strAction == QLatin1String("batchFirmware"))
        return m_pcCore->bAnyDeviceNeedsUpdate();
    return true;
}

void AppDelegate::vValidateMenus()
{
    if (!_viewController || !m_pcCore)
        return;
    // The main menu's own items; the Add entries keep the enabling their device family gave them.
    for (const char* pchName : {"about", "hide", "quit", "help", "fileNew", "fileOpen", "fileSave",
                                "fileSaveAs", "undo", "redo", "goOnline", "batchFirmware"})
        if (QAction* a = _viewController->pcAction(pchName))
            a->setEnabled(validateMenuItem(a));
    if (QMenu* recent = _viewController->pcRecentMenu())
        recent->setEnabled(!m_pcCore->m_bOnline && !vecRecentDocuments().isEmpty());
}

void AppDelegate::about()
{
    const std::string strName = strDisplayName().toStdString();
    nRunModalAlertSheet(strName, "Version " + strGetProgramVersion(m_pcCore), {"OK"});
}

void AppDelegate::hide()
{
    if (_viewController)
        _viewController->showMinimized();
}

void AppDelegate::help()
{
    const QString strFile =
        QDir(CQtPlatformServices::strFindResourceFolder()).filePath(QStringLiteral("Help/index.html"));
    if (QFileInfo(strFile).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(strFile)))
        return;
    nRunModalAlertSheet(QStringLiteral("Help isn't available for %1.").arg(strDisplayName()).toStdString(),
                        "", {"OK"});
}

void AppDelegate::goOnline()
{
    if (m_pcCore)
        m_pcCore->vSetOnline(!m_pcCore->m_bOnline);
}

void AppDelegate::undo()
{
    if (m_pcCore)
        vCoreUndo(*m_pcCore);
}

void AppDelegate::redo()
{
    if (m_pcCore)
        vCoreRedo(*m_pcCore);
}

void AppDelegate::batchFirmware()
{
    if (m_pcCore)
        m_pcCore->vShowBatchFirmwarePanel();
}

void AppDelegate::K37MenuHandler(int64_t tag)
{
    std::printf("The menu item's object ID is %ld\n", static_cast<long>(tag));
    selectedK37MenuItem = tag;
}

bool AppDelegate::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Moving or resizing any window of the application redraws the main window's views.
    if (pEvent->type() == QEvent::Move || pEvent->type() == QEvent::Resize)
        if (pWatched == _viewController || _controlPanels.contains(qobject_cast<ControlPanel*>(pWatched)))
            QTimer::singleShot(0, this, [this] { redraw(); });
    return QObject::eventFilter(pWatched, pEvent);
}

// ---------------------------------------------------------------- views

void AppDelegate::vRedrawView(CPanelHostView* pView)
{
    if (!pView)
        return;
    if (auto* pPanel = dynamic_cast<CBaseControlPanel*>(pView->pcGetPanel()))
    {
        pPanel->vMarkAllDirty();
        pView->vUpdateMeterLayers();
        pView->vRedrawAll();
    }
}

void AppDelegate::vUpdateMeterLayers(CPanelHostView* pView)
{
    if (pView)
        pView->vUpdateMeterLayers();
}

void AppDelegate::vUpdateRects(CPanelHostView* pView, std::vector<CXPRect>& vecRects)
{
    if (!pView)
        return;
    // During a meter batch only the meter layers are redrawn.
    if (m_pcCore && m_pcCore->m_ucPendingActionKind != 0)
        pView->vUpdateRectsMeters(vecRects);
    else
        pView->vUpdateRects(vecRects);
}

void AppDelegate::vEndMultiUpdate(CPanelHostView* pView)
{
    if (!pView)
        return;
    auto* pPanel = dynamic_cast<CBaseControlPanel*>(pView->pcGetPanel());
    if (!pPanel)
        return;
    std::vector<CXPRect> vecRects;
    pPanel->vTakePendingRects(vecRects);
    DrawHelpers::removeDuplicateRects(&vecRects);
    vUpdateRects(pView, vecRects);
}

void AppDelegate::handleSysMonMeterUpdate(CDevice* pDevice, bool bFull)
{
    CPanelHostView* pView = pcGetMainView();
    auto* pPanel = pView ? dynamic_cast<CBaseControlPanel*>(pView->pcGetPanel()) : nullptr;
    if (!pPanel)
        return;
    std::vector<CXPRect> vecRects{pPanel->cGetMeterRect(pDevice, bFull)};
    if (!vecRects.front().bIsEmpty())
        pView->vUpdateRectsMeters(vecRects);
}

void AppDelegate::handleSysViewMeterUpdate(CDevice* pDevice, bool)
{
    CPanelHostView* pView = pcGetMainView();
    auto* pPanel = pView ? dynamic_cast<CBaseControlPanel*>(pView->pcGetPanel()) : nullptr;
    if (!pPanel)
        return;
    std::vector<CXPRect> vecRects;
    pPanel->vGetDeviceRects(pDevice, vecRects);
    pView->vUpdateRectsMeters(vecRects);
}
