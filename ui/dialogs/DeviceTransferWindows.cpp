/*
 * Runs the firmware-load window and the progress sheet as local objects while letting other calls
 * reach them. Each run method stores its window's address under the mutex before the sheet starts
 * and clears it under the same mutex afterwards. The other methods touch a window only while
 * holding that mutex, and a null pointer tells them none is open.
 */
#include "ui/dialogs/DeviceTransferWindows.h"

#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/K37LoadFirmwareWindowController.h"
#include "ui/dialogs/ProgressDialogWindowController.h"

#include <QProgressBar>

#include <algorithm>

int32_t CDeviceTransferWindows::nRunFirmwareLoad(CDevice& cDevice, const std::wstring& strPath, bool bBatch,
                                                 QWidget* pParent)
{
    K37LoadFirmwareWindowController cWindow(&cDevice, strPath, bBatch);
    cWindow.progressBar()->setValue(0);
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_pcFirmware = &cWindow;
    }
    CDialogRunner::vRunSheet(cWindow, pParent);
    {
        // Taking the lock waits for a report still using the window, so the window is not
        // destroyed during that call.
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_pcFirmware = nullptr;
    }
    return static_cast<int32_t>(cWindow.result());
}

void CDeviceTransferWindows::vRunProgress(QWidget* pParent, const CDevice* pcDevice,
                                          const std::function<bool()>& fnFinished)
{
    ProgressDialogWindowController cProgress;
    cProgress.progressBar()->setValue(0);
    {
        // Stored before fnFinished is asked: a transfer that ended earlier is caught by that
        // question, one that ends later finds the sheet here.
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_pcProgress = &cProgress;
        m_pcProgressDevice = pcDevice;
    }
    // Asked outside the lock: the transfer's own lock is taken by its reply handler before ours.
    if (fnFinished && fnFinished())
        cProgress.closeModal(1);
    CDialogRunner::vRunSheet(cProgress, pParent);
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_pcProgress = nullptr;
    m_pcProgressDevice = nullptr;
}

bool CDeviceTransferWindows::bEndProgressOf(const CDevice* pcDevice)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    // A sheet run without a device stores null, and a null argument is refused, so such a sheet is
    // not ended here.
    if (!m_pcProgress || !pcDevice || m_pcProgressDevice != pcDevice)
        return false;
    m_pcProgress->closeModal(0);
    return true;
}

bool CDeviceTransferWindows::bIsFirmwareLoadOpen()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_pcFirmware != nullptr;
}

bool CDeviceTransferWindows::bIsProgressOpen()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_pcProgress != nullptr;
}

bool CDeviceTransferWindows::bSetFirmwareValue(int32_t nValue)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    if (!m_pcFirmware)
        return false;
    // Clamped before the cast, since -1 as uint64_t would become 18446744073709551615.
    m_pcFirmware->updateProgressBar(static_cast<uint64_t>(std::max(nValue, 0)));
    return true;
}

void CDeviceTransferWindows::vFirmwareLoadFailed(int32_t nCode)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    if (m_pcFirmware)
        m_pcFirmware->loadFailed(nCode);
}

bool CDeviceTransferWindows::bSetProgressPercent(int32_t nPercent)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    if (!m_pcProgress)
        return false;
    // 99 still moves the bar; 100 ends the sheet with result 1.
    if (nPercent > 99)
        m_pcProgress->closeModal(1);
    else
        m_pcProgress->vQueueProgress(nPercent);
    return true;
}
