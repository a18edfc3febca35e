#include "ui/dialogs/K37LoadFirmwareWindowController.h"

#include "core/Device.h"
#include "foundation/PlatformServices.h"
#include "foundation/BoundedFileRead.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
uint8_t ucReverseBits(uint8_t b)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            r = static_cast<uint8_t>(r | (0x80u >> i));
    return r;
}

std::atomic<int> s_nFirmwareWatchdogMs{15000};

int64_t llFirmwareNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

uint32_t ulGet32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

K37LoadFirmwareWindowController::K37LoadFirmwareWindowController(CDevice* pDevice,
                                                                 const std::wstring& strPath,
                                                                 bool bBatchUpdate, QWidget* pParent)
    : QDialog(pParent), _device(pDevice), _hostFilename(strPath), _batchUpdate(bBatchUpdate)
{
    setObjectName(QStringLiteral("K37LoadFirmwareWindowController"));
    setWindowTitle(QStringLiteral("Load Firmware"));
    auto* pcLayout = new QVBoxLayout(this);
    m_pcCaption = new QLabel(QStringLiteral("Firmware image: ") + QString::fromStdWString(strPath), this);
    m_pcCaption->setWordWrap(true);
    m_pcProgressBar = new QProgressBar(this);
    m_pcProgressBar->setObjectName(QStringLiteral("progressBar"));
    m_pcProgressBar->setRange(0, 10000);
    m_pcProgressBar->setValue(0);
    m_pcProgressBar->setTextVisible(false);
    m_pcProgressBar->setMinimumWidth(360);
    m_pcEraseText = new QLabel(QStringLiteral("Erasing Firmware Image, this may take a moment."), this);
    m_pcEraseText->setObjectName(QStringLiteral("eraseFirmwareText"));
    m_pcEraseText->setVisible(false);
    auto* pcButtons = new QHBoxLayout;
    m_pcCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_pcCancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_pcLoadButton = new QPushButton(QStringLiteral("Load"), this);
    m_pcLoadButton->setObjectName(QStringLiteral("loadFirmwareButton"));
    pcButtons->addStretch(1);
    pcButtons->addWidget(m_pcCancelButton);
    pcButtons->addWidget(m_pcLoadButton);
    pcLayout->addWidget(m_pcCaption);
    pcLayout->addWidget(m_pcProgressBar);
    pcLayout->addWidget(m_pcEraseText);
    pcLayout->addLayout(pcButtons);
    connect(m_pcLoadButton, &QPushButton::clicked, this, [this] { loadFirmwarePressed(); });
    connect(m_pcCancelButton, &QPushButton::clicked, this, [this] { cancelPressed(); });
    m_pcWatchdog = new QTimer(this);
    connect(m_pcWatchdog, &QTimer::timeout, this, [this] { vWatchdogTick(); });
}

int K37LoadFirmwareWindowController::nSetWatchdogMs(int nMs)
{
    return s_nFirmwareWatchdogMs.exchange(nMs);
}

void K37LoadFirmwareWindowController::vWatchdogTick()
{
    if (!_loading)
    {
        m_pcWatchdog->stop();
        return;
    }
    if (llFirmwareNowMs() - m_llLastReportMs.load() < s_nFirmwareWatchdogMs.load())
        return;
    // Nothing heard for the watchdog's time: the unit is gone. A report arriving now finds the load
    // over and is refused.
    bool bExpected = true;
    if (!_loading.compare_exchange_strong(bExpected, false))
        return;
    m_pcWatchdog->stop();
    if (!_batchUpdate)
        bShowMessageBox(CXPString("Progress Failed Lost Connection"), 0);
    closeModal(0);
}

K37LoadFirmwareWindowController::~K37LoadFirmwareWindowController() = default;

void K37LoadFirmwareWindowController::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The checks and the confirmation come up as soon as the window is shown.
    if (!m_bStarted)
    {
        m_bStarted = true;
        QMetaObject::invokeMethod(
            this, [this] { loadFirmwarePressed(); }, Qt::QueuedConnection);
    }
}

void K37LoadFirmwareWindowController::loadFirmwarePressed()
{
    if (_loading || !_device)
        return;
    const CFileSystemPath cPath(_hostFilename);
    std::error_code ec;
    const bool bFolder = std::filesystem::is_directory(cPath.pchGetPath(), ec);
    // A named pipe or a device is refused before it is opened (the open would wait for a writer),
    // and so is a file far bigger than any image (the device would read it whole).
    const std::string strNotFile =
        bFolder ? std::string() : strCheckFileToRead(cPath.pchGetPath(), EFileKind::FirmwareImage, true);
    if (!strNotFile.empty())
    {
        bShowMessageBox(
            CXPString(("Firmware file could not be read (" + strNotFile + "). Aborting.").c_str()), 0);
        return;
    }
    errno = 0;
    std::ifstream cFile(cPath.pchGetPath(), std::ios::binary);
    if (!cFile || bFolder)
    {
        // Say why nothing happens: the user chose this file a moment ago.
        const int nError = bFolder ? EISDIR : errno;
        std::string strText = "Firmware file could not be read";
        if (nError != 0)
            strText += std::string(" (") + std::strerror(nError) + ")";
        strText += ". Aborting.";
        bShowMessageBox(CXPString(strText.c_str()), 0);
        return;
    }
    uint8_t ucHeader[HEADER_SIZE] = {};
    cFile.read(reinterpret_cast<char*>(ucHeader), HEADER_SIZE);
    // A short image has no whole header: it is taken as one with the wrong signature.
    const bool bWholeHeader = cFile.gcount() == static_cast<std::streamsize>(HEADER_SIZE);
    cFile.close();

    bool bChecked = false;
    if (_device->bFirmwareHeaderBitReversed())
    {
        for (uint8_t& b : ucHeader)
            b = ucReverseBits(b);
        if (!bWholeHeader || ulGet32(ucHeader) != SIGNATURE_BIT_REVERSED)
        {
            bShowMessageBox(CXPString("Firmware file does not contain correct signature. Aborting."), 0);
            return;
        }
        bChecked = true;
    }
    else if (_device->bFirmwareHeaderPlain())
    {
        if (!bWholeHeader || ulGet32(ucHeader) != SIGNATURE_PLAIN)
        {
            bShowMessageBox(CXPString("Firmware file does not contain correct signature. Aborting."), 0);
            return;
        }
        bChecked = true;
    }
    if (bChecked)
    {
        const uint32_t ulImage = ulGet32(ucHeader + 20);
        const uint32_t ulDevice = _device->ulGetFirmwareVersion();
        if (!(ulImage > ulDevice && ulDevice != 0))
        {
            bShowMessageBox(CXPString("Firmware file version invalid. Aborting."), 0);
            return;
        }
    }
    if (!_batchUpdate &&
        !bShowMessageBox(
            CXPString("Don't touch ANYTHING while firmware is loading. Are you sure you want to continue?"),
            1))
        return;
    // Loading before the start: the device sends at once and may report, finish or refuse from the
    // comms thread before bStartFirmwareUpgrade returns here; a report that found the window idle
    // would be refused and the load's end lost.
    m_llLastReportMs = llFirmwareNowMs();
    _loading = true;
    if (!_device->bStartFirmwareUpgrade(_hostFilename))
    {
        _loading = false;
        return;
    }
    // Already over: the report that ended it closes the window.
    if (!_loading)
        return;
    m_pcWatchdog->start(std::clamp(s_nFirmwareWatchdogMs.load() / 4, 10, 1000));
    // While loading the window refuses to close (closeEvent, reject); changing its flags would
    // hide it and end its modal loop.
    m_pcCancelButton->setVisible(false);
    m_pcLoadButton->setEnabled(false);
    m_pcEraseText->setVisible(true);
    // The window grows for the line it now shows: left at its size, the layout would squeeze the
    // image's path (two lines when long) and cut it.
    adjustSize();
}

uint32_t K37LoadFirmwareWindowController::updateProgressBar(uint64_t ullValue)
{
    std::printf("Set firmware load progress bar %lu\n", static_cast<unsigned long>(ullValue));
    m_llLastReportMs = llFirmwareNowMs();
    if (ullValue < 10000)
    {
        const int nValue = static_cast<int>(ullValue);
        QMetaObject::invokeMethod(
            this, [this, nValue] { m_pcProgressBar->setValue(nValue); }, Qt::QueuedConnection);
        return 1;
    }
    if (ullValue > 10000)
        return 0;
    // The first 10000 while loading ends the load; a repeat is refused.
    bool bExpected = true;
    if (!_loading.compare_exchange_strong(bExpected, false))
        return 0;
    QMetaObject::invokeMethod(
        this,
        [this]
        {
            m_pcProgressBar->setValue(10000);
            if (!_batchUpdate)
                bShowMessageBox(CXPString("Firmware load complete. Now reboot the device."), 0);
            closeModal(1);
        },
        Qt::QueuedConnection);
    return 1;
}

uint32_t K37LoadFirmwareWindowController::loadFailed(int32_t lCode)
{
    bool bExpected = true;
    if (!_loading.compare_exchange_strong(bExpected, false))
        return 0;
    QMetaObject::invokeMethod(
        this,
        [this, lCode]
        {
            if (!_batchUpdate)
                nShowAlert("Error",
                           "Firmware load failed - the device reported error code " + std::to_string(lCode),
                           {"OK"});
            closeModal(0);
        },
        Qt::QueuedConnection);
    return 1;
}

void K37LoadFirmwareWindowController::cancelPressed()
{
    if (!_loading)
        closeModal(0);
}

void K37LoadFirmwareWindowController::closeModal(uint32_t ulValue)
{
    m_ulResult = ulValue;
    QDialog::done(static_cast<int>(ulValue));
}

void K37LoadFirmwareWindowController::reject()
{
    // Escape: only before the load has started.
    cancelPressed();
}

void K37LoadFirmwareWindowController::closeEvent(QCloseEvent* e)
{
    if (_loading)
    {
        e->ignore();
        return;
    }
    m_ulResult = 0;
    QDialog::closeEvent(e);
}
