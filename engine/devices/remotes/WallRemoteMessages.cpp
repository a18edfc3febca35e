#include "devices/remotes/WallRemoteMessages.h"

#include "core/CommsMessage.h"
#include "core/Device.h"

void vQueueWallRemoteMessage(CDevice& cDevice, int32_t lMethod, const void* pPayload, uint32_t ulLength,
                             int32_t lWaitMs, bool bKept)
{
    auto* pMessage = new CCommsMessage;
    pMessage->vSetMessage(-1, 0, lMethod, ulLength, pPayload, true);
    pMessage->m_ulTimeout = lWaitMs;
    pMessage->m_bNoRepeatCheck = bKept;
    cDevice.vAddCommsMessage(pMessage);
}
