#include "ui/shell/AppDelegate.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/DeviceFamilyRegistry.h"
#include "core/DeviceTypeTable.h"
#include "core/ModuleLibraryScan.h"
#include "core/NetworkAdapters.h"
#include "core/ParamValue.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPString.h"
#include "platform/DrawHelpers.h"
#include "platform/PanelHostView.h"
#include "platform/QtPlatformServices.h"
#include "platform/QtStrings.h"
#include "platform/SyncSheetWrapper.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/GoOnlineWindowController.h"
#include "ui/dialogs/MatchDeviceWindowController.h"
#include "ui/dialogs/NetworkReceivingSettingsWindowController.h"
#include "ui/shell/ControlPanel.h"
#include "ui/shell/MainWindowController.h"
#include "ui/shell/NetworkPrivacyAlert.h"
#include "ui/shell/VantorApplication.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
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
template <class T> T* pcFromWord(uint64_t w)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(w));
}

uint64_t ullWord(const void* p)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

// The standard string-to-unsigned conversion of one part of the erase-firmware text; throws when
// the part holds no number.
uint32_t ulToUInt32(const std::string& s)
{
    if (s.empty())
        throw std::invalid_argument("stoul");
    return static_cast<uint32_t>(std::stoul(s, nullptr, 10));
}

// The undo stack and the system file belong to the core; these reach them.
bool bCoreCanUndo(CCore& c)
{
    return c.bCanUndo();
}
bool bCoreCanRedo(CCore& c)
{
    return c.bCanRedo();
}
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

const QString RECENT_KEY = QStringLiteral("RecentDocuments");
constexpr int RECENT_MAX = 10;
constexpr int DEVICE_TYPE_CN_ONLY = 302;
} // namespace

AppDelegate::AppDelegate(CQtPlatformServices* pServices, CoreFactory factory, QObject* parent)
    : QObject(parent), m_pcServices(pServices), m_fnCoreFactory(std::move(factory))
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
    _menuAbout = _viewController->menuAbout();
    _menuHide = _viewController->menuHide();
    _menuQuit = _viewController->menuQuit();
    _menuHelp = _viewController->menuHelp();
    _menuGoOnline = _viewController->menuGoOnline();
    _menuBatchFirmware = _viewController->menuBatchFirmware();
    if (m_pcServices)
    {
        m_pcServices->cGetMessagePump().vSetHandler([this](uint32_t id, uint64_t d1, uint64_t d2)
                                                    { vHandleMessage(id, d1, d2); });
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
        m_pcServices->vSetShellHooks(std::move(hooks));
    }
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
            bCoreOpen(*m_pcCore, wstrFromQString(recent.first()));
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

void AppDelegate::timerHandler(QTimer* timer)
{
    if (timer && timer == autosaveTimer)
        vAutosave();
    if (timer && timer == secondTimer)
        vOfferDeviceMatch();
}

void AppDelegate::vOfferDeviceMatch()
{
    // One question at a time: the timer keeps ticking inside the sheet's modal loop.
    if (m_bMatchDialogOpen || !m_pcCore || !MatchDeviceWindowController::bHasWaitingDevice(m_pcCore))
        return;
    m_bMatchDialogOpen = true;
    {
        MatchDeviceWindowController cDialog(m_pcCore, _viewController);
        CDialogRunner::vRunSheet(cDialog, _viewController);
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
        return;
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
    std::fprintf(stderr, "%s\n", reason.c_str());
    vHandleEscapedException(reason);
}

void AppDelegate::vHandleEscapedException(const std::string& strDescription)
{
    nRunModalAlertSheet("A terminal error occurred", strDescription, {"OK"});
    std::fprintf(stdout, "Exiting app\n");
    std::fflush(stdout);
    vRequestQuit();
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
    if (!m_pcCore || !m_pcCore->bIsModified())
        return true;
    const long code = nRunModalAlertSheet(
        "Close File", "This file has been modified, do you want to save it?", {"Yes", "No", "Cancel"});
    if (code == 1002)
        return false;
    if (code == 1000)
    {
        if (m_pcCore->m_strFileName.empty())
            return fileSaveAsDlg();
        bCoreSave(*m_pcCore, m_pcCore->m_strFileName);
        setTitle();
        return true;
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

void AppDelegate::vLoadFile(const QString& strPath)
{
    // The core replaces the open system only with a file that read whole; a file that does not
    // open leaves the system as it was (the user has been told why).
    vRemoveAllPanelWindows();
    bCoreOpen(*m_pcCore, wstrFromQString(strPath));
}

bool AppDelegate::OnFileOpen()
{
    if (!m_pcCore || m_pcCore->m_bOnline || !closeFile())
        return true;
    const QString strPath = m_fnChooseFile
                                ? m_fnChooseFile(false)
                                : QFileDialog::getOpenFileName(_viewController, QString(), QString(),
                                                               QStringLiteral("System files (*.qvl)"));
    if (strPath.isEmpty())
        return false;
    vLoadFile(strPath);
    noteNewRecentDocument(strPath);
    setTitle();
    return true;
}

bool AppDelegate::OnFileOpenRecent(const QString& strPath)
{
    if (!m_pcCore || m_pcCore->m_bOnline || !closeFile())
        return true;
    vLoadFile(strPath);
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
    QString strPath = m_fnChooseFile ? m_fnChooseFile(true)
                                     : QFileDialog::getSaveFileName(_viewController, QString(), QString(),
                                                                    QStringLiteral("System files (*.qvl)"));
    if (strPath.isEmpty())
        return false;
    if (QFileInfo(strPath).suffix().compare(QStringLiteral("qvl"), Qt::CaseInsensitive) != 0)
        strPath += QStringLiteral(".qvl");
    bCoreSave(*m_pcCore, wstrFromQString(strPath));
    setTitle();
    return true;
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
    bCoreSave(*m_pcCore, m_pcCore->m_strFileName);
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

    auto addEntry = [this](QMenu* menu, int32_t lType)
    {
        QAction* a = menu->addAction(QString::fromStdString(CDeviceTypeTable::strGetDisplayName(lType)));
        a->setData(lType);
        a->setObjectName(QStringLiteral("createDevice"));
        connect(a, &QAction::triggered, this, [this, lType] { createDevice(lType); });
        // Models whose family this build has no class for make nothing.
        const CDeviceTypeInfo* pInfo = CDeviceTypeTable::pcFind(lType);
        a->setEnabled(pInfo && CDeviceFamilyRegistry::bIsRegistered(pInfo->eFamily));
    };

    // The maker's own models first, then one submenu per partner brand, then "OEM" (models sold
    // under no brand); the peer program is not a device one adds.
    std::vector<std::pair<EDeviceBrand, std::vector<int32_t>>> groups;
    for (const CDeviceTypeInfo& r : CDeviceTypeTable::vecAll())
    {
        if (r.lModelId == DEVICE_MODEL_PEER)
            continue;
        if (r.lModelId == DEVICE_TYPE_CN_ONLY && strCountry != QStringLiteral("CN"))
            continue;
        auto it =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == r.eBrand; });
        if (it == groups.end())
        {
            groups.push_back({r.eBrand, {}});
            it = groups.end() - 1;
        }
        it->second.push_back(r.lModelId);
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b)
                     {
                         auto rank = [](EDeviceBrand e) {
                             return e == DEVICE_BRAND_QVL ? 0 : e == DEVICE_BRAND_NONE ? 2 : 1;
                         };
                         if (rank(a.first) != rank(b.first))
                             return rank(a.first) < rank(b.first);
                         return a.first < b.first;
                     });
    for (const auto& g : groups)
    {
        if (g.first == DEVICE_BRAND_QVL)
        {
            for (int32_t lType : g.second)
                addEntry(pMenu, lType);
            continue;
        }
        const QString strTitle = g.first == DEVICE_BRAND_NONE
                                     ? QStringLiteral("OEM")
                                     : QString::fromLatin1(CDeviceTypeTable::pchBrandName(g.first));
        QMenu* sub = pMenu->addMenu(strTitle);
        if (g.first == DEVICE_BRAND_NONE)
            sub->addSeparator();
        for (int32_t lType : g.second)
            addEntry(sub, lType);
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
    QRect rMain = pMain ? pMain->geometry() : QRect();
    QRect rSide;
    if (_viewController && _viewController->sideBarView())
        rSide = QRect(_viewController->sideBarView()->mapToGlobal(QPoint(0, 0)),
                      _viewController->sideBarView()->size());
    const QRect rContent(rMain.x(), pMain ? rSide.y() : 0, pPanel->m_cRequestedSize.x,
                         pPanel->m_cRequestedSize.y);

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
    OnHandleCoreMessageRedrawPanelAll(0, 0);
    OnHandleCoreMessageRedrawRack(0, 0);
    OnHandleCoreMessageRedrawToolbar(0, 0);
    OnHandleCoreMessageRedrawMainView(0, 0);
}

void AppDelegate::controlPanelWillClose(ControlPanel* pWindow)
{
    if (!pWindow)
        return;
    // Inside the window's own close: the window leaves the list later, through the message.
    PostUIMessage(m_pcCore, UIMSG_PANEL_WINDOW_CLOSING, ullWord(pWindow->pcPanelKey()), 0);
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

bool AppDelegate::bMainViewShows(int ePanel) const
{
    return m_pcCore && m_pcCore->bIsMainPanel(static_cast<ESidePanel>(ePanel));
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

// ---------------------------------------------------------------- dispatch

void AppDelegate::vHandleMessage(uint32_t id, uint64_t data1, uint64_t data2)
{
    switch (id)
    {
    case UIMSG_ADD_DEVICE:
        // Devices found by the comms thread join the system here, on the main thread.
        if (data1 == 0 && data2 == ADD_DEVICE_HANDOVER && m_pcCore)
            m_pcCore->vAddPendingDevices();
        else
            OnHandleCoreMessageAddDevice(data1, data2);
        break;
    case UIMSG_DELETE_DEVICE:
        OnHandleCoreMessageDeleteDevice(data1, data2);
        break;
    case UIMSG_SHOW_DEVICE_PANEL:
    case UIMSG_SHOW_PROCOBJ_PANEL:
        OnHandleCoreMessageShowControlPanel(data1, data2);
        break;
    case UIMSG_BRING_PANEL_TO_FRONT:
        OnHandleCoreMessageBringPanelToFront(data1, data2);
        break;
    case UIMSG_CLOSE_PROCOBJ_PANEL:
    case UIMSG_PANEL_WINDOW_CLOSING:
        OnHandleCoreMessageCloseProcObjControlPanel(data1, data2);
        break;
    case UIMSG_REDRAW_PANEL_ALL:
    case UIMSG_REDRAW_PANEL_ALL_2:
        OnHandleCoreMessageRedrawPanelAll(data1, data2);
        break;
    case UIMSG_REDRAW_PANEL_RECT:
        OnHandleCoreMessageRedrawPanelRect(data1, data2);
        break;
    case UIMSG_BATCH_FIRMWARE_PROGRESS:
        OnHandleBatchFirmwareUpdateProgress(data1, data2);
        break;
    case UIMSG_DEVICE_CONNECTED:
    case UIMSG_DEVICE_OFFLINE:
        OnHandleCoreMessageDeviceOffline(data1, data2);
        break;
    case UIMSG_MULTI_UPDATE_PARAMETER:
        OnHandleCoreMessageMultiUpdateParameter(data1, data2);
        break;
    case UIMSG_METER_UPDATE_PARAMETER:
        OnHandleCoreMessageMeterUpdateParameter(data1, data2);
        break;
    case UIMSG_UPDATE_SYSMON_METERS:
        OnHandleCoreMessageUpdateSysMonMeters(data1, data2);
        break;
    case UIMSG_REDRAW_RACK:
        OnHandleCoreMessageRedrawRack(data1, data2);
        break;
    case UIMSG_REDRAW_TOOLBAR:
        OnHandleCoreMessageRedrawToolbar(data1, data2);
        break;
    case UIMSG_REDRAW_MAIN_VIEW:
        OnHandleCoreMessageRedrawMainView(data1, data2);
        break;
    case UIMSG_REDRAW_MAIN_VIEW_RECT:
        OnHandleCoreMessageRedrawMainviewRect(data1, data2);
        break;
    case UIMSG_UPDATE_REMOTE_PANELS:
        OnHandleCoreMessageUpdateRemoteControlPanels(data1, data2);
        break;
    case UIMSG_UPDATE_SYSMON_METER_LAYERS:
    case UIMSG_UPDATE_SYSVIEW_METER_LAYERS:
        OnHandleCoreMessageUpdateSysMonMeterLayers(data1, data2);
        break;
    case UIMSG_UPDATE_SYSVIEW_METERS:
        OnHandleCoreMessageUpdateSysViewMeters(data1, data2);
        break;
    case UIMSG_FACTORY_FIRMWARE_RESET:
        OnHandleCoreMessageFactoryFirmwareReset(data1, data2);
        break;
    case UIMSG_CONNECTION_LOST_IN_TRANSFER:
        OnHandleCoreMessageDeviceConnectionLostDuringTransfer(data1, data2);
        break;
    case UIMSG_SYNC_GROUPS_AND_LINKS:
        OnHandleCoreMessageSyncGroupsAndLinks(data1, data2);
        break;
    case UIMSG_SHOW_OK_MESSAGE_BOX:
        OnHandleCoreMessageShowOkMessageBoxWithString(data1, data2);
        break;
    case UIMSG_RESET_ACTIVE_PAGE:
        OnHandleResetActivePage(data1, data2);
        break;
    case UIMSG_ERASE_FIRMWARE_DIALOG:
        OnHandleEraseFirmwareDialog(data1, data2);
        break;
    case UIMSG_NETWORK_RECEIVING_DIALOG:
        OnHandleNetworkReceivingDialog(data1, data2);
        break;
    default:
        // Ids without a handler are dropped.
        break;
    }
}

CDevice* AppDelegate::pcLiveDevice(uint64_t word) const
{
    // A message may outlive its device: only a device the core still holds is used.
    if (!m_pcCore || word == 0)
        return nullptr;
    for (CDevice* d : m_pcCore->m_vecDevices)
        if (ullWord(d) == word)
            return d;
    return nullptr;
}

CBaseControlPanel* AppDelegate::pcLivePanel(uint64_t word) const
{
    // A message may outlive its panel: only a panel the core or a live window still holds is used.
    if (!m_pcCore || word == 0)
        return nullptr;
    for (CBaseControlPanel* p : m_pcCore->m_vecOpenPanels)
        if (ullWord(p) == word)
            return p;
    for (int e = 0; e < SIDE_PANEL_COUNT; ++e)
        if (CBaseControlPanel* p = m_pcCore->pcGetSidePanel(static_cast<ESidePanel>(e));
            p && ullWord(p) == word)
            return p;
    for (CDevice* d : m_pcCore->m_vecDevices)
        if (CBaseControlPanel* p = d ? d->pcGetControlPanel() : nullptr; p && ullWord(p) == word)
            return p;
    for (ControlPanel* w : _controlPanels)
        if (CBaseControlPanel* p = w->getPanel(); p && ullWord(p) == word)
            return p;
    return nullptr;
}

// ---------------------------------------------------------------- handlers: panels and windows

void AppDelegate::OnHandleCoreMessageAddDevice(uint64_t data1, uint64_t)
{
    if (data1 == 0)
        return;
    CPanelHostView* pMain = pcGetMainView();
    vRedrawView(pMain);
    vUpdateMeterLayers(pMain);
    if (_viewController)
        vRedrawView(_viewController->sideBarView());
}

void AppDelegate::OnHandleCoreMessageDeleteDevice(uint64_t data1, uint64_t)
{
    if (data1 != 0)
    {
        // The core closes the window; here it leaves the list and the core forgets the panel.
        for (ControlPanel* w : _controlPanels)
            if (ullWord(w->pcPanelKey()) == data1)
            {
                if (m_pcCore)
                    m_pcCore->vRemoveOpenPanel(pcFromWord<CBaseControlPanel>(data1));
                removePanel(w);
                break;
            }
    }
    vUpdateMeterLayers(pcGetMainView());
}

void AppDelegate::OnHandleCoreMessageShowControlPanel(uint64_t data1, uint64_t)
{
    CBaseControlPanel* pPanel = pcLivePanel(data1);
    // A panel sent from the main thread is alive while its sender waits, before the core lists it.
    if (!pPanel && data1 != 0 && m_pcServices && m_pcServices->cGetMessagePump().bInSend())
        pPanel = pcFromWord<CBaseControlPanel>(data1);
    if (pPanel)
        createControlPanel(pPanel);
}

void AppDelegate::OnHandleCoreMessageBringPanelToFront(uint64_t data1, uint64_t)
{
    if (ControlPanel* w = pcFindWindow(pcLivePanel(data1)))
    {
        w->show();
        w->raise();
        w->activateWindow();
    }
}

void AppDelegate::OnHandleCoreMessageCloseProcObjControlPanel(uint64_t data1, uint64_t)
{
    if (data1 == 0)
        return;
    // The window closing already (its close button) goes first; else the panel's open window.
    ControlPanel* pWindow = nullptr;
    for (ControlPanel* w : _controlPanels)
        if (ullWord(w->pcPanelKey()) == data1 && w->bIsClosing())
        {
            pWindow = w;
            break;
        }
    if (!pWindow)
        for (ControlPanel* w : _controlPanels)
            if (ullWord(w->pcPanelKey()) == data1)
            {
                pWindow = w;
                break;
            }
    if (!pWindow)
        return;
    if (CBaseControlPanel* pPanel = pWindow->getPanel())
        pPanel->vCloseHostWindow();
    removePanel(pWindow);
    if (m_pcCore)
        m_pcCore->vRemoveOpenPanel(pcFromWord<CBaseControlPanel>(data1));
}

void AppDelegate::OnHandleCoreMessageRedrawPanelAll(uint64_t data1, uint64_t)
{
    if (data1 == 0)
        return;
    for (ControlPanel* w : _controlPanels)
        if (ullWord(w->pcPanelKey()) == data1 && w->bPanelAlive())
        {
            w->redrawView();
            return;
        }
}

void AppDelegate::OnHandleCoreMessageRedrawPanelRect(uint64_t data1, uint64_t data2)
{
    std::unique_ptr<CXPRect> rect(pcFromWord<CXPRect>(data2));
    if (data1 == 0 || !rect)
        return;
    for (ControlPanel* w : _controlPanels)
        if (ullWord(w->pcPanelKey()) == data1 && w->bPanelAlive())
        {
            std::vector<CXPRect> vecRects{*rect};
            w->updateRects(vecRects);
            return;
        }
}

void AppDelegate::OnHandleResetActivePage(uint64_t data1, uint64_t)
{
    CBaseControlPanel* pPanel = pcLivePanel(data1);
    if (!pPanel)
        return;
    pPanel->vSetView(pPanel->nGetView());
    if (ControlPanel* w = pcFindWindow(pPanel))
        w->redrawView();
}

// ---------------------------------------------------------------- handlers: main window views

void AppDelegate::OnHandleCoreMessageRedrawRack(uint64_t, uint64_t)
{
    if (_viewController)
        vRedrawView(_viewController->sideBarView());
}

void AppDelegate::OnHandleCoreMessageRedrawToolbar(uint64_t, uint64_t)
{
    if (_viewController)
        vRedrawView(_viewController->toolBarView());
}

void AppDelegate::OnHandleCoreMessageRedrawMainView(uint64_t, uint64_t)
{
    vRedrawView(pcGetMainView());
}

void AppDelegate::OnHandleCoreMessageRedrawMainviewRect(uint64_t, uint64_t data2)
{
    std::unique_ptr<CXPRect> rect(pcFromWord<CXPRect>(data2));
    if (!rect)
        return;
    std::vector<CXPRect> vecRects{*rect};
    vUpdateRects(pcGetMainView(), vecRects);
}

void AppDelegate::OnHandleCoreMessageUpdateSysMonMeterLayers(uint64_t, uint64_t)
{
    vUpdateMeterLayers(pcGetMainView());
}

void AppDelegate::OnHandleCoreMessageUpdateSysMonMeters(uint64_t data1, uint64_t data2)
{
    if (!bMainViewShows(SIDE_PANEL_SYSMON))
        return;
    if (data1 == 0)
        vRedrawView(pcGetMainView());
    else if (CDevice* pDevice = pcLiveDevice(data1))
        handleSysMonMeterUpdate(pDevice, data2 != 0);
}

void AppDelegate::OnHandleCoreMessageUpdateSysViewMeters(uint64_t data1, uint64_t data2)
{
    if (!bMainViewShows(SIDE_PANEL_SYSTEM_VIEW))
        return;
    if (data1 == 0)
        vRedrawView(pcGetMainView());
    else if (CDevice* pDevice = pcLiveDevice(data1))
        handleSysViewMeterUpdate(pDevice, data2 != 0);
}

void AppDelegate::OnHandleCoreMessageDeviceOffline(uint64_t data1, uint64_t)
{
    if (_viewController)
        vRedrawView(_viewController->sideBarView());
    CDevice* pDevice = pcLiveDevice(data1);
    if (!pDevice)
        return;
    if (bMainViewShows(SIDE_PANEL_SYSMON))
    {
        std::printf("Device Going Offline\n");
        vRedrawView(pcGetMainView());
    }
    if (CBaseControlPanel* pPanel = pDevice->pcGetControlPanel(); pPanel && pPanel->m_bOwnWindow)
        PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL_2, ullWord(pPanel), 0);
}

// ---------------------------------------------------------------- handlers: batches

void AppDelegate::OnHandleCoreMessageMultiUpdateParameter(uint64_t data1, uint64_t)
{
    auto* pList = pcFromWord<std::vector<CParamValue*>>(data1);
    if (!pList)
        return;
    if (!m_pcCore)
    {
        for (CParamValue* v : *pList)
            delete v;
        delete pList;
        return;
    }
    m_pcCore->vApplyParameterBatch(pList,
                                   [this]
                                   {
                                       vEndMultiUpdate(pcGetMainView());
                                       for (ControlPanel* w : _controlPanels)
                                           w->endMultiUpdate();
                                   });
}

void AppDelegate::OnHandleCoreMessageMeterUpdateParameter(uint64_t data1, uint64_t)
{
    auto* pList = pcFromWord<std::vector<CParamValue*>>(data1);
    if (!pList)
        return;
    if (!m_pcCore)
    {
        for (CParamValue* v : *pList)
            delete v;
        delete pList;
        return;
    }
    m_pcCore->bApplyMeterBatch(
        pList,
        [this]
        {
            for (ControlPanel* w : _controlPanels)
                w->startMultiUpdate();
        },
        [this]
        {
            vEndMultiUpdate(pcGetMainView());
            for (ControlPanel* w : _controlPanels)
                w->endMultiUpdate();
        });
}

// ---------------------------------------------------------------- handlers: firmware, devices, dialogs

void AppDelegate::OnHandleBatchFirmwareUpdateProgress(uint64_t data1, uint64_t data2)
{
    const uint32_t ulPercent = static_cast<uint32_t>(data1);
    const int32_t lDeviceId = static_cast<int32_t>(static_cast<uint32_t>(data2));
    ISidePanelFactory* pFactory = pcGetSidePanelFactory();
    if (!m_pcCore || !pFactory || !m_pcCore->m_pBatchFirmwarePanel)
        return;
    std::vector<CXPRect> vecRects{pFactory->cGetDeviceRowRect(m_pcCore->m_pBatchFirmwarePanel, lDeviceId)};
    vUpdateRects(pcGetMainView(), vecRects);
    if (ulPercent == 100)
        pFactory->vOnDeviceFinished(m_pcCore->m_pBatchFirmwarePanel, lDeviceId);
}

void AppDelegate::OnHandleCoreMessageFactoryFirmwareReset(uint64_t data1, uint64_t)
{
    char text[96];
    if (data1 != 0)
        std::snprintf(text, sizeof text, "Failed to erase boot images - Error code %ukB", unsigned(data1));
    else
        std::snprintf(text, sizeof text, "Device reset to factory firmware - please reboot device");
    bShowMessageBox(CXPString(text), 0);
}

void AppDelegate::OnHandleCoreMessageDeviceConnectionLostDuringTransfer(uint64_t, uint64_t)
{
    bShowMessageBox(CXPString("Progress Failed Lost Connection"), 0);
}

void AppDelegate::OnHandleCoreMessageShowOkMessageBoxWithString(uint64_t data1, uint64_t)
{
    std::unique_ptr<CXPString> text(pcFromWord<CXPString>(data1));
    if (text)
        bShowMessageBox(CXPString(*text), 0);
}

void AppDelegate::OnHandleEraseFirmwareDialog(uint64_t data1, uint64_t data2)
{
    std::unique_ptr<CXPString> text(pcFromWord<CXPString>(data2));
    if (!text)
        return;
    const std::string& s = text->m_strString;
    const size_t c1 = s.find(',');
    const size_t c2 = c1 == std::string::npos ? std::string::npos : s.find(',', c1 + 1);
    const std::string a = s.substr(0, c1);
    const std::string b = c1 == std::string::npos
                              ? std::string()
                              : s.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
    const std::string c = c2 == std::string::npos ? std::string() : s.substr(c2 + 1);
    const uint32_t factory = ulToUInt32(a);
    const uint32_t upgrade1 = ulToUInt32(b);
    const uint32_t upgrade2 = ulToUInt32(c);
    if (CDevice* device = pcLiveDevice(data1))
        device->vShowEraseFirmwareDialog(factory, upgrade1, upgrade2);
}

void AppDelegate::OnHandleCoreMessageSyncGroupsAndLinks(uint64_t data1, uint64_t)
{
    CDevice* pDevice = pcLiveDevice(data1);
    if (!pDevice)
        return;
    // The comms thread may still be writing the device's MAC from a discovery reply: copy it under
    // the core's lock, then re-send without it (the groups queue their own messages).
    uint8_t ucMAC[6];
    int32_t lDeviceId = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcCore->m_cMutex);
        std::copy(pDevice->m_ucMAC, pDevice->m_ucMAC + 6, ucMAC);
        lDeviceId = pDevice->m_ulDeviceId;
    }
    m_pcCore->vSyncSystemGroupsForDevice(ucMAC, lDeviceId);
    m_pcCore->vSyncLinkGroupsForDevice(ucMAC, lDeviceId);
}

void AppDelegate::OnHandleCoreMessageUpdateRemoteControlPanels(uint64_t, uint64_t)
{
    if (m_pcCore)
        m_pcCore->vUpdateRemoteControlPanels();
}

void AppDelegate::OnHandleNetworkReceivingDialog(uint64_t data1, uint64_t)
{
    if (!m_pcCore)
        return;
    if (data1 == NETWORK_RECEIVING_CLOSE)
    {
        vCloseNetworkReceivingWindow(*m_pcCore);
        return;
    }
    // A sheet of the window that shows the main view's panel, or of the main window.
    CPanelHostView* pMain = pcGetMainView();
    QWidget* pParent = pMain ? pMain->window() : nullptr;
    if (!pParent)
        pParent = _viewController;
    vShowNetworkReceivingWindow(*m_pcCore, pParent);
}
