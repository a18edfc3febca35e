#pragma once
// Progress of storing a wall-remote file into a device, in units of the transfer.

#include <cstdint>

struct CRemoteFileLoadSaveInfo
{
    bool bActive = false;
    uint32_t total = 0;
    uint32_t done = 0;
};
