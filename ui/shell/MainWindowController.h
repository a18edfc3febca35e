#pragma once
// The main window: the toolbar view along the top, the side bar on the left and the main view in
// the middle, each a view that hosts one of the core's panels; and the main menu. Closing the
// window quits the application through the delegate's normal quit path (on Linux there is no dock
// to bring a hidden window back from).

#include <QMainWindow>

class AppDelegate;
class CPanelHostView;
class QAction;
class QMenu;

class MainWindowController : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindowController(AppDelegate* pDelegate);
    ~MainWindowController() override;

    CPanelHostView* toolBarView() const { return m_pcToolBarView; }
    CPanelHostView* sideBarView() const { return m_pcSideBarView; }
    CPanelHostView* mainView() const { return m_pcMainView; }

    // Menu items the delegate titles, enables and runs (each action's object name is the action's
    // own name: "about", "hide", "quit", "help", "fileNew", "fileOpen", "fileSave", "fileSaveAs",
    // "undo", "redo", "goOnline", "batchFirmware", "preferences").
    QAction* menuAbout() const { return m_pcMenuAbout; }
    QAction* menuHide() const { return m_pcMenuHide; }
    QAction* menuQuit() const { return m_pcMenuQuit; }
    QAction* menuHelp() const { return m_pcMenuHelp; }
    QAction* menuGoOnline() const { return m_pcMenuGoOnline; }
    QAction* menuBatchFirmware() const { return m_pcMenuBatchFirmware; }
    QAction* pcAction(const char* pchName) const;
    QMenu* pcDeviceMenu() const { return m_pcDeviceMenu; }
    QMenu* pcRecentMenu() const { return m_pcRecentMenu; }

    // The frame is kept in the settings under "MainWindowAutosave".
    void vSaveFrame() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void vRestoreFrame();
    void vBuildMenus();

    AppDelegate* m_pcDelegate;
    CPanelHostView* m_pcToolBarView = nullptr;
    CPanelHostView* m_pcSideBarView = nullptr;
    CPanelHostView* m_pcMainView = nullptr;
    QAction* m_pcMenuAbout = nullptr;
    QAction* m_pcMenuHide = nullptr;
    QAction* m_pcMenuQuit = nullptr;
    QAction* m_pcMenuHelp = nullptr;
    QAction* m_pcMenuGoOnline = nullptr;
    QAction* m_pcMenuBatchFirmware = nullptr;
    QMenu* m_pcDeviceMenu = nullptr;
    QMenu* m_pcRecentMenu = nullptr;
};
