#include "devices/remotes/WallRemoteMessages.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/Device.h"
#include "core/DeviceLink.h"
#include "core/DeviceTypeTable.h"
#include "devices/common/MatchedRequestKeep.h"
#include "foundation/ByteOrder.h"

#include <cstdio>

void vQueueWallRemoteGains(CDevice& cDevice, int32_t lMethod, uint32_t ulLength, const uint8_t* pchTable)
{
    // The table is the processor's; a frame holds at most its largest payload. Queued through the
    // one queueing path, which takes the queue's lock itself (never held here).
    if (!pchTable || ulLength == 0 || ulLength > COMMS_MAX_FRAME_PAYLOAD)
        return;
    auto* pMessage = new CCommsMessage;
    pMessage->vSetMessage(-1, 0, lMethod, ulLength, pchTable, false);
    pMessage->m_ulTimeout = 30;
    cDevice.vAddCommsMessage(pMessage);
}

bool bRelayWallRemotePageChange(CDevice& cFrom, CCore* pcCore, int32_t lMethod, uint32_t ulLength,
                                const uint8_t* p)
{
    // The processors read the bytes after the first word, and only their count: a report shorter
    // than two words carries nothing for them.
    if (!p || ulLength < 8)
        return false;
    if (!pcCore)
        return true;
    for (CDevice* pcDevice : pcCore->m_vecDevices)
    {
        if (!pcDevice || pcDevice == &cFrom)
            continue;
        const uint32_t ulFamily = pcDevice->ulGetDeviceFamily();
        if (ulFamily == DEVICE_FAMILY_PXR || ulFamily == DEVICE_FAMILY_HB6)
            continue;
        pcDevice->vHandleDeviceMessage(lMethod, ulLength - 4, p + 4);
    }
    return true;
}

void vKeepWallRemoteRequestUnlessCode(CDevice& cDevice, uint32_t ulLength)
{
    if (ulLength != 4)
        cDevice.m_pcLink->bKeepMatchedRequest();
}

void vKeepWallRemoteItemRequestUnlessAnswered(CDevice& cDevice, int32_t lMethod, uint32_t ulLength,
                                              const uint8_t* p, uint32_t ulHeaderBytes)
{
    const CCommsMessage* pcAsked = cDevice.m_pcLink->pcGetMatchedRequest();
    if (!pcAsked || pcAsked->m_ulLength < 4 || !pcAsked->pchGetPayload() || ulLength == 4)
        return;
    const int32_t lAsked = lGet32(pcAsked->pchGetPayload());
    if (bKeepRequestUnlessItemAnswered(cDevice, ulLength, p, 1, 4 + ulHeaderBytes))
        std::printf("Reply %d is no answer to the request for item %d (payload %u bytes)\n", lMethod, lAsked,
                    ulLength);
}
