#pragma once
// The locks a device's replies hold while they apply what the unit reports: the core's, then the
// device's link's (the lock order of every thread). A unit's name comes with every discovery round
// (the device-information reply), and its settings, state and firmware version with other replies,
// all set on a comms thread under these two locks. The interface thread draws a device outside its
// panel (the side bar's row, the system monitor's tile, the batch firmware panel's row, a list row
// that names it, a panel window's title) without a lock of its own, so it takes these for one
// device's drawing at a time: a reply waits for one row's drawing at most, never for a whole paint.
// A firmware load writes the version under them too (CDevice::vSetFirmwareUpdated). Never taken
// with a link's lock held alone (the core's would follow it). Released link first.

#include "core/Core.h"
#include "core/Device.h"

#include <mutex>

struct CDeviceModelLock
{
    std::unique_lock<std::recursive_mutex> cCore;
    std::unique_lock<std::recursive_mutex> cLink;
};

// The core's lock (none without a core: a test's device), then the link's.
inline CDeviceModelLock cLockDeviceModel(CCore* pcCore, std::recursive_mutex& cLinkMutex)
{
    CDeviceModelLock cLock;
    if (pcCore)
        cLock.cCore = std::unique_lock<std::recursive_mutex>(pcCore->m_cMutex);
    cLock.cLink = std::unique_lock<std::recursive_mutex>(cLinkMutex);
    return cLock;
}

inline CDeviceModelLock cLockDeviceModel(CDevice& cDevice)
{
    return cLockDeviceModel(cDevice.m_pCore, cDevice.m_cCommsMutex);
}
