#pragma once
// The window shown while a device's settings are being received from the network: a short notice,
// no buttons. It closes by itself when the core's receiving wait runs out (closeModal with 1); the
// user cannot dismiss it, because the core releases the held devices only on that close.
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

    // Escape does nothing: the window closes by itself.
    void reject() override {}

protected:
    // Closing from the title bar is refused for the same reason.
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
