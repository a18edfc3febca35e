#pragma once
// The core's lock held by a device command that asks the user (CDevice::bAsksUser), for what the
// command reads and what the answer changes, and given up while one of the command's windows is
// open, so that the comms thread keeps serving links, meters and discovery meanwhile.
//
// The core runs such a command without its own lock; the device takes this one at the command's
// start and opens every window inside a CWindowOpen. A window opened where no asking command holds
// the lock on this thread changes nothing about locking. Main thread only.

#include "core/Core.h"

#include <mutex>
#include <optional>
#include <vector>

class CAskingCommandLock
{
public:
    // A null core takes no lock. The device stays in the system while the command runs (a
    // deletion meanwhile waits for it, CCore::CAskingDevice).
    explicit CAskingCommandLock(CCore* pcCore, CDevice* pcDevice = nullptr);
    ~CAskingCommandLock();
    CAskingCommandLock(const CAskingCommandLock&) = delete;
    CAskingCommandLock& operator=(const CAskingCommandLock&) = delete;

    // True while an asking command of this thread holds the lock (a window is not open).
    static bool bHeld();

    // Gives up the lock of every asking command of this thread for as long as it lives and takes
    // it back after, innermost last.
    class CWindowOpen
    {
    public:
        CWindowOpen();
        ~CWindowOpen();
        CWindowOpen(const CWindowOpen&) = delete;
        CWindowOpen& operator=(const CWindowOpen&) = delete;

    private:
        // The locks this one gave up, innermost first; a window inside a window gives up none.
        std::vector<CAskingCommandLock*> m_vecReleased;
    };

private:
    std::unique_lock<std::recursive_mutex> m_cLock;
    // After the lock, so that it ends first, while the lock is still held.
    std::optional<CCore::CAskingDevice> m_cAsking;
    CAskingCommandLock* m_pcOuter = nullptr;
};
