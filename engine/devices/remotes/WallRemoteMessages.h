#pragma once
// How both wall remotes queue a message: channel -1, object 0, a reply awaited for lWaitMs; a kept
// message is never removed by a later repeat of it.

#include <cstdint>

class CDevice;

void vQueueWallRemoteMessage(CDevice& cDevice, int32_t lMethod, const void* pPayload, uint32_t ulLength,
                             int32_t lWaitMs, bool bKept);
