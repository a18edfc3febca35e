#pragma once
// The application delegate: builds the one engine core before any window shows, puts the core's
// panels into the main window's views, owns the floating panel windows and the two timers, runs
// the file, device and menu commands, hands the interface messages the engine sends to their
// dispatch table (UIMessageDispatcher), and deletes the core when the application quits.

#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "foundation/XPRect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBaseControlPanel;
class CCore;
class CDevice;
class CPanelHostView;
class CQtPlatformServices;
class ISidePanelFactory;
class ISyncDialogService;
class ControlPanel;
class CUIMessageDispatcher;
class MainWindowController;
class MatchDeviceWindowController;
class ApplicationPrefsDialogWindowController;
class QColor;
class QColorDialog;
class QMenu;
class QTimer;
class QWidget;

class AppDelegate : public QObject
{
    Q_OBJECT

public:
    using CoreFactory = std::function<CCore*()>;
    // The open and save panels: returns the chosen path, or an empty text when cancelled.
    using FileChooser = std::function<QString(bool bSave)>;

    // pServices: the installed Qt platform services whose messages this delegate handles (null when a
    // test installs other services). factory builds the core (default: a new CCore).
    explicit AppDelegate(CQtPlatformServices* pServices, CoreFactory factory = {}, QObject* parent = nullptr);
    ~AppDelegate() override;

    static QString strDisplayName();

    // Start: the core, the main window, then the launch steps. False when the core could not be
    // built; the user has then been told and the caller ends the program.
    bool bStart();

    bool awakeFromNib();
    void applicationDidFinishLaunching();
    bool initCustom();
    void applicationDidBecomeActive();
    // True: quit now. False: the user cancelled.
    bool applicationShouldTerminate();
    // Deletes the core (once).
    void applicationWillTerminate();
    // The normal quit path (menu, window close): asks, then deletes the core and leaves the event loop.
    void vRequestQuit();
    // How the event loop is left (default QCoreApplication::exit(0)); tests count the calls instead,
    // since leaving with no loop running makes every later modal loop return at once.
    void vSetQuitFunction(std::function<void()> fn) { m_fnQuit = std::move(fn); }

    // The interface messages reach their handlers through this (on the main thread).
    CUIMessageDispatcher& cGetDispatcher() const { return *m_pcDispatcher; }
    // A handler failed: "A terminal error occurred", then quit.
    void vHandleTerminalError(const std::string& text, const std::string& reason);
    // An exception escaped an event handler: the same alert with its description, then quit. A
    // device's question still open is closed unanswered (its command goes on as after Cancel) and
    // the quit follows once that command has ended.
    void vHandleEscapedException(const std::string& strDescription);

    // ---- Application menu
    // The program's name and version in an alert.
    void about();
    // Minimises the main window, and with it the floating panels it owns (nothing else brings a
    // hidden window back on this desktop).
    void hide();
    // Opens the local help (resources "Help/index.html") when it is installed; otherwise says
    // there is none. Nothing is fetched from the network.
    void help();
    QAction* menuAbout() const { return _menuAbout; }
    QAction* menuHide() const { return _menuHide; }
    QAction* menuQuit() const { return _menuQuit; }
    QAction* menuHelp() const { return _menuHelp; }
    QAction* menuGoOnline() const { return _menuGoOnline; }
    QAction* menuBatchFirmware() const { return _menuBatchFirmware; }

    CCore* pcGetCore() const { return m_pcCore; }
    CQtPlatformServices* pcGetServices() const { return m_pcServices; }
    bool bInitError() const { return _initError; }
    MainWindowController* viewController() const { return _viewController; }
    CPanelHostView* pcGetMainView() const;
    QTimer* pcAutosaveTimer() const { return autosaveTimer; }
    QTimer* pcSecondTimer() const { return secondTimer; }
    // The one-second timer's check: a device found on the network waiting to be matched with an
    // offline device of the system gets the matching sheet (one at a time).
    void vOfferDeviceMatch();
    bool bGetAppPrefsFilename(std::wstring& path) const;
    // Replaces or stops the autosave timer (0 minutes: none).
    void vStartAutosaveTimer(uint32_t minutes);

    // ---- Preferences and colour selection
    // Menu action of "Preferences...".
    void onPreferences() { showPreferencesDialog(); }
    // Runs the preferences window as a sheet of the main window; after Save hands the new record to
    // the core (which writes the preferences file) and applies it: update checks, autosave timer,
    // panel redraws, toolbar. Cancel changes nothing.
    void showPreferencesDialog();
    // The preferences window while it runs, else null.
    ApplicationPrefsDialogWindowController* pcPrefsDialog() const { return m_pcPrefsDialog; }
    // Shows the shared colour panel at the mouse; the colour picked there goes to changeColour.
    void showColourSelectDialog();
    // Closes the colour panel (one pick per opening) and hands the colour to the core as one word.
    void changeColour(const QColor& cColour);
    QColorDialog* pcColourPanel() const;
    // 0xAARRGGBB: each component clamped to 0..1, times 255, truncated.
    static uint32_t ulColourWord(const QColor& cColour);

    // ---- System file commands
    void fileNew() { OnFileNew(); }
    void fileOpen() { OnFileOpen(); }
    void fileSave() { OnFileSave(); }
    void fileSaveAs() { OnFileSaveAs(); }
    bool OnFileNew();
    bool OnFileOpen();
    bool OnFileOpenRecent(const QString& strPath);
    // A file named on the command line (a file manager's "open with"): opened as File > Open opens
    // the file the user chose, with the same questions and error alerts.
    bool OnFileOpenNamed(const QString& strPath);
    bool OnFileSave();
    bool OnFileSaveAs();
    // Asks to save a modified system: true when the caller may go on, false when cancelled.
    bool closeFile();
    bool fileSaveAsDlg();
    void setTitle();
    void setTitleToUntitled();
    // The autosave tick.
    void vAutosave();
    void vSetFileChooser(FileChooser fn) { m_fnChooseFile = std::move(fn); }
    // Recent documents, most recent first (kept in the settings).
    QStringList vecRecentDocuments() const;
    void noteNewRecentDocument(const QString& strPath);
    void vForgetRecentDocument(const QString& strPath);
    void vFillRecentMenu();

    // ---- Device menu, floating panel windows and menu validation
    void buildDeviceMenu(QMenu* pMenu);
    bool OnDeviceMenu();
    void createDevice(int32_t lTypeId);
    // Shows the panel in a floating window; a panel already shown is brought to the front.
    ControlPanel* createControlPanel(CBaseControlPanel* pPanel);
    void removePanel(ControlPanel* pWindow);
    void vRedrawAllOpenPanels();
    void redraw();
    void controlPanelWillClose(ControlPanel* pWindow);
    bool OnSetMainWindowPanel();
    // Whether the item may be chosen now, from the system's state (its action decides); titles the
    // online item on the way.
    bool validateMenuItem(QAction* pItem);
    // Enables and titles every item of the main menu (each time one of its menus opens).
    void vValidateMenus();
    void goOnline();
    void undo();
    void redo();
    void batchFirmware();
    void K37MenuHandler(int64_t tag);
    int getSelectedK37MenuItem() const { return static_cast<int>(selectedK37MenuItem); }
    const QList<ControlPanel*>& vecControlPanels() const { return _controlPanels; }
    // The floating window showing the live panel, or null.
    ControlPanel* pcFindWindow(const CBaseControlPanel* pPanel) const;
    // The window a re-sync question about the device is shown over: the floating window showing
    // its control panel, else the main window. Main thread only (null elsewhere).
    QWidget* pcSyncDialogParent(CCore* pCore, int32_t lDeviceId) const;
    // The locale's country code for the Device menu (tests set it; empty: the system's).
    void vSetCountryCode(const QString& strCode) { m_strCountryCode = strCode; }

    // ---- Main view operations (main window views and the floating windows' views)
    void vRedrawView(CPanelHostView* pView);
    void vUpdateMeterLayers(CPanelHostView* pView);
    void vUpdateRects(CPanelHostView* pView, std::vector<CXPRect>& vecRects);
    void vEndMultiUpdate(CPanelHostView* pView);
    void handleSysMonMeterUpdate(CDevice* pDevice, bool bFull);
    void handleSysViewMeterUpdate(CDevice* pDevice, bool bFull);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void timerHandler(QTimer* timer);
    // After a terminal error: closes the open modal windows and tries the quit again after them.
    void vCloseQuestionsThenQuit();
    void vRemoveAllPanelWindows();
    // Loads a file into an emptied system (Open and Open Recent).
    bool bLoadFile(const QString& strPath);
    // Open's steps after the file is chosen: load, note it among the recent documents, retitle.
    void vOpenChosenFile(const QString& strPath);

    // Members in the order of the application delegate's record.
    QList<ControlPanel*> _controlPanels; // floating panel windows, in opening order
    CCore* m_pcCore = nullptr;
    bool _initError = false;
    int64_t selectedK37MenuItem = 0;
    QTimer* autosaveTimer = nullptr;
    QTimer* secondTimer = nullptr;
    bool m_bMatchDialogOpen = false;
    bool m_bAutosaving = false;                             // an autosave runs (its error box may be open)
    MatchDeviceWindowController* m_pcMatchDialog = nullptr; // the open matching sheet
    ApplicationPrefsDialogWindowController* m_pcPrefsDialog = nullptr;
    QPointer<QColorDialog> m_pcColourPanel;
    MainWindowController* _viewController = nullptr;
    // Items of the main menu (the main window owns them).
    QPointer<QAction> _menuAbout;
    QPointer<QAction> _menuHide;
    QPointer<QAction> _menuQuit;
    QPointer<QAction> _menuHelp;
    QPointer<QAction> _menuGoOnline;
    QPointer<QAction> _menuBatchFirmware;

    CQtPlatformServices* m_pcServices;
    CoreFactory m_fnCoreFactory;
    std::function<void()> m_fnQuit;
    FileChooser m_fnChooseFile;
    QString m_strCountryCode;
    bool m_bTerminated = false;
    // A terminal error has happened: the program ends as soon as no device's command asks the user.
    bool m_bQuitAfterQuestions = false;
    // Installed for the core's lifetime when the application installed no side-panel factory.
    std::unique_ptr<ISidePanelFactory> m_pcOwnPanelFactory;
    std::unique_ptr<CUIMessageDispatcher> m_pcDispatcher;
    // The re-sync question's service, installed while the delegate runs.
    std::unique_ptr<ISyncDialogService> m_pcSyncDialogs;
    ISyncDialogService* m_pcPreviousSyncDialogs = nullptr;
};
