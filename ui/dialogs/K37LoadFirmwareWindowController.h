#pragma once
// The firmware-load window of every device family. The family's firmware command has chosen the
// image; the window checks the image's 30-byte header against what the device expects, asks for
// confirmation (not in a batch update), starts the device's upgrade and shows the progress the
// device reports from its comms thread (0-10000) until the device has taken the whole image. It
// then says to reboot the device (not in a batch update) and ends with result 1; Cancel or closing
// before the load has started ends it with 0. Once loading has started only the device's final
// report, its refusal, or the watchdog ends it: a unit that goes quiet (offline, unplugged) for
// the watchdog's time (15 s) ends the load with "Progress Failed Lost Connection" and result 0,
// instead of leaving a window that nothing can close.

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <string>

class CDevice;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class K37LoadFirmwareWindowController : public QDialog
{
public:
    // initWithDevice:withFirmwareFilePath:withBatchUpdate:
    K37LoadFirmwareWindowController(CDevice* pDevice, const std::wstring& strPath, bool bBatchUpdate,
                                    QWidget* pParent = nullptr);
    ~K37LoadFirmwareWindowController() override;

    // The header checks, the confirmation and the start; nothing while loading.
    void loadFirmwarePressed();
    void cancelPressed();
    void closeModal(uint32_t ulValue);
    // A progress report from any thread: 0-9999 move the bar, the first 10000 while loading ends the
    // load; 1 when taken, 0 when refused.
    uint32_t updateProgressBar(uint64_t ullValue);
    // Any thread: the device refused the image while loading. The load ends without success: the
    // user is told the device's error code and the window ends with 0. Refused (0) when not loading.
    uint32_t loadFailed(int32_t lCode);

    uint32_t result() const { return m_ulResult.load(); }
    bool bIsLoading() const { return _loading.load(); }
    QProgressBar* progressBar() const { return m_pcProgressBar; }
    QPushButton* loadFirmwareButton() const { return m_pcLoadButton; }
    QPushButton* cancelButton() const { return m_pcCancelButton; }
    QLabel* eraseFirmwareText() const { return m_pcEraseText; }

    // Header signatures and the image's version word (a x 10,000,000 + b x 100,000 + c x 1,000 + d).
    static constexpr uint32_t SIGNATURE_BIT_REVERSED = 0x00FF51DEu;
    static constexpr uint32_t SIGNATURE_PLAIN = 0x00FF8A7Bu;
    static constexpr size_t HEADER_SIZE = 30;

    void reject() override;

    // The watchdog's time without a report, in milliseconds (tests shorten it); returns the previous.
    static int nSetWatchdogMs(int nMs);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    CDevice* _device;
    std::wstring _hostFilename;
    std::atomic<bool> _loading{false};
    bool _batchUpdate;
    bool m_bStarted = false; // the checks ran once, when the window was first shown
    std::atomic<uint32_t> m_ulResult{0};
    // Steady-clock milliseconds of the start or the last report; the watchdog (main thread) ends
    // the load when it is older than its time.
    std::atomic<int64_t> m_llLastReportMs{0};
    QTimer* m_pcWatchdog;
    void vWatchdogTick();

    QLabel* m_pcCaption;
    QProgressBar* m_pcProgressBar;
    QPushButton* m_pcLoadButton;
    QPushButton* m_pcCancelButton;
    QLabel* m_pcEraseText;
};
