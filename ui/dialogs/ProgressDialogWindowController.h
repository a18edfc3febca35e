#pragma once
// The progress window of the device families' long transfers (a library upload into a device, for
// example): a determinate bar of 0-100 that the device's reports move, closed by the transfer's end.
// The reports come from the comms thread, so the bar update and the close are queued to the main
// thread; the result is set at once.

#include <QDialog>

#include <atomic>
#include <cstdint>

class QProgressBar;
class QLabel;

class ProgressDialogWindowController : public QDialog
{
public:
    explicit ProgressDialogWindowController(QWidget* pParent = nullptr);
    ~ProgressDialogWindowController() override;

    QProgressBar* progressBar() const { return m_pcProgressBar; }
    QLabel* captionLabel() const { return m_pcCaption; }
    // Any thread: the bar moves on the main thread.
    void vQueueProgress(int32_t nPercent);
    // Any thread: result = value now, the window ends on the main thread.
    void closeModal(uint32_t ulValue);
    uint32_t result() const { return m_ulResult.load(); }
    void setResult(uint32_t ulValue) { m_ulResult = ulValue; }

    // Escape and closing the window end it with 0.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* m_pcCaption;
    QProgressBar* m_pcProgressBar;
    std::atomic<uint32_t> m_ulResult{0};
};
