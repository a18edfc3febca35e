#pragma once
// What a wall remote's panel reads of the remote's own model on the main thread outside a command
// (its pages or panes, their names, states and targets, the users and timed presets the editors
// fill their lists from): the remote's replies replace that data on a comms thread under the core's
// lock and the remote's link's, so the panel reads it under both, in that order (cLockDeviceModel),
// and copies into its lists what it draws. Held for a refresh of the editors, never for a paint.
// Never taken with a link's lock held alone.

#include "core/DeviceModelLock.h"

class CWallRemoteModelLock
{
public:
    // No lock for a panel without a remote.
    explicit CWallRemoteModelLock(CDevice* pcRemote)
    {
        if (pcRemote)
            m_cLock = cLockDeviceModel(*pcRemote);
    }
    CWallRemoteModelLock(const CWallRemoteModelLock&) = delete;
    CWallRemoteModelLock& operator=(const CWallRemoteModelLock&) = delete;

private:
    CDeviceModelLock m_cLock;
};
