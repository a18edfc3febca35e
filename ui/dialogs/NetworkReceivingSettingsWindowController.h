#pragma once
// The window shown while a device's settings are being received from the network: a short notice
// with OK and Cancel. It closes by itself when the core's receiving wait runs out (closeModal with
// 1). The user may dismiss it sooner (OK 1, Cancel, Escape or the title bar 0): the core's shown
// flag then stays set while the wait runs, so the core still releases the held devices when it
// runs out and no second window opens for the same wait.
//
// One controller serves every showing: vShowNetworkReceivingWindow creates it on first use and runs
// it as a sheet; vCloseNetworkReceivingWindow ends that sheet. Both run on the main thread, from
// the handler of interface message 1049.

#include <QDialog>

#include <cstdint>

class CCore;
class QLabel;
class QWidget;

class NetworkReceivingSettingsWindowController : public QDialog
{
public:
    explicit NetworkReceivingSettingsWindowController(QWidget* pParent = nullptr);
    ~NetworkReceivingSettingsWindowController() override;

    QLabel* messageLabel() const { return m_pcMessage; }
    // Ends the sheet with the result: the window is ordered out and its run returns.
    void closeModal(uint32_t ulCode);
    uint32_t result() const { return m_ulResult; }

    void okPressed() { closeModal(1); }
    void cancelPressed() { closeModal(0); }
    // Escape cancels.
    void reject() override { cancelPressed(); }

protected:
    // Closing from the title bar ends the window with 0.
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* m_pcMessage;
    uint32_t m_ulResult = 0;
};

// Shows the window as a sheet of pParent (free-standing without one) unless it is already visible,
// and returns when the sheet has ended. The core's shown flag is 1 while the sheet runs and 0 after.
void vShowNetworkReceivingWindow(CCore& core, QWidget* pParent);
// Ends the running sheet with result 1; does nothing when the window was never made or is not shown.
// The core has already released the held devices when it asks for the close.
void vCloseNetworkReceivingWindow(CCore& core);
// The one controller, or null before the first showing (and after its parent window has gone).
NetworkReceivingSettingsWindowController* pcNetworkReceivingController();
