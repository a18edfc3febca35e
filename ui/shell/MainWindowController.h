#pragma once
// The main window: the toolbar view along the top, the side bar on the left and the main view in
// the middle. Closing it quits the application through the delegate's normal quit path (on Linux
// there is no dock to bring a hidden window back from).

#include <QMainWindow>

class AppDelegate;
class QAction;

class MainWindowController : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindowController(AppDelegate* pDelegate);
    ~MainWindowController() override;

    QWidget* toolBarView() const { return m_pcToolBarView; }
    QWidget* sideBarView() const { return m_pcSideBarView; }
    QWidget* mainView() const { return m_pcMainView; }
    QAction* menuQuit() const { return m_pcMenuQuit; }

    // The frame is kept in the settings under "MainWindowAutosave".
    void vSaveFrame() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void vRestoreFrame();

    AppDelegate* m_pcDelegate;
    QWidget* m_pcToolBarView = nullptr;
    QWidget* m_pcSideBarView = nullptr;
    QWidget* m_pcMainView = nullptr;
    QAction* m_pcMenuQuit = nullptr;
};
