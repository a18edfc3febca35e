#pragma once
// The application delegate: builds the one engine core before any window shows, owns the main
// window and the two timers, handles the interface messages the engine sends, and deletes the core
// when the application quits.

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class CCore;
class CDevice;
class CQtPlatformServices;
class MainWindowController;
class QTimer;
class QWidget;

class AppDelegate : public QObject
{
    Q_OBJECT

public:
    using CoreFactory = std::function<CCore*()>;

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
    // True: quit now. False: the user cancelled.
    bool applicationShouldTerminate();
    // Deletes the core (once).
    void applicationWillTerminate();
    // The normal quit path (menu, window close): asks, then deletes the core and leaves the event loop.
    void vRequestQuit();
    // How the event loop is left (default QCoreApplication::exit(0)); tests count the calls instead,
    // since leaving with no loop running makes every later modal loop return at once.
    void vSetQuitFunction(std::function<void()> fn) { m_fnQuit = std::move(fn); }

    // One interface message, on the main thread (the dispatch table).
    void vHandleMessage(uint32_t id, uint64_t data1, uint64_t data2);
    // A handler failed: "A terminal error occurred", then quit.
    void vHandleTerminalError(const std::string& text, const std::string& reason);

    CCore* pcGetCore() const { return m_pcCore; }
    bool bInitError() const { return _initError; }
    MainWindowController* viewController() const { return _viewController; }
    QTimer* pcAutosaveTimer() const { return autosaveTimer; }
    QTimer* pcSecondTimer() const { return secondTimer; }
    bool bGetAppPrefsFilename(std::wstring& path) const;

    // Handlers (ids in the dispatch table of the .cpp).
    void OnHandleCoreMessageRedrawPanelRect(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageRedrawRack(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageRedrawToolbar(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageRedrawMainView(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageRedrawMainviewRect(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageMultiUpdateParameter(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageMeterUpdateParameter(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageFactoryFirmwareReset(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageDeviceConnectionLostDuringTransfer(uint64_t data1, uint64_t data2);
    void OnHandleCoreMessageShowOkMessageBoxWithString(uint64_t data1, uint64_t data2);
    void OnHandleEraseFirmwareDialog(uint64_t data1, uint64_t data2);

private:
    void timerHandler(QTimer* timer);
    CDevice* pcLiveDevice(uint64_t word) const;
    void vStartAutosaveTimer(uint32_t minutes);

    // Members in the order of the application delegate's record.
    QList<QPointer<QWidget>> _controlPanels; // floating panel windows, in opening order
    CCore* m_pcCore = nullptr;
    bool _initError = false;
    int64_t selectedK37MenuItem = 0;
    QTimer* autosaveTimer = nullptr;
    QTimer* secondTimer = nullptr;
    MainWindowController* _viewController = nullptr;

    CQtPlatformServices* m_pcServices;
    CoreFactory m_fnCoreFactory;
    std::function<void()> m_fnQuit;
    bool m_bTerminated = false;
};
