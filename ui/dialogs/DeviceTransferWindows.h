#pragma once
// The two windows a device's long transfers show, shared by the device families' interface
// services: the firmware-load window (which sends the image itself and moves its bar as the device
// answers) and the progress sheet of a library or display file sent to a unit. One of each is open
// at a time for the services that own this object. The device's reply handler reports on the comms
// thread: the open windows are kept under a lock and each window queues its own drawing and its
// close to the main thread, so a report after a window has ended finds nothing and answers false.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class CDevice;
class K37LoadFirmwareWindowController;
class ProgressDialogWindowController;
class QWidget;

class CDeviceTransferWindows
{
public:
    // ---- Main thread: each runs its sheet over the parent until it ends.
    // The firmware-load window for the device and image file, its bar at 0; its result.
    int32_t nRunFirmwareLoad(CDevice& cDevice, const std::wstring& strPath, bool bBatch, QWidget* pParent);
    // The progress sheet of the device's transfer, its bar at 0, until a report of 100 or more (or
    // the user, or the device going offline) closes it. fnFinished, when given, is asked once the
    // sheet takes reports: a transfer that ended before closes it as its last report would have.
    void vRunProgress(QWidget* pParent, const CDevice* pcDevice = nullptr,
                      const std::function<bool()>& fnFinished = {});
    // Ends the progress sheet shown for the device (its result 0); false when none is.
    bool bEndProgressOf(const CDevice* pcDevice);

    // ---- Any thread.
    bool bIsFirmwareLoadOpen();
    bool bIsProgressOpen();
    // The firmware window's bar (0-10000); false when none is open.
    bool bSetFirmwareValue(int32_t nValue);
    // The device refused the image: the firmware window says so and ends.
    void vFirmwareLoadFailed(int32_t nCode);
    // 100 or more closes the progress sheet, less moves its bar; false when none is open.
    bool bSetProgressPercent(int32_t nPercent);

private:
    std::mutex m_cMutex;
    ProgressDialogWindowController* m_pcProgress = nullptr;
    const CDevice* m_pcProgressDevice = nullptr; // whose transfer the sheet shows
    K37LoadFirmwareWindowController* m_pcFirmware = nullptr;
};
