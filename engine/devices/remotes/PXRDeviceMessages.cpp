#include "devices/remotes/PXRDevice.h"

#include "core/Core.h"
#include "devices/remotes/HB6MessagePayloads.h"
#include "devices/remotes/WallRemoteMessages.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <cstdio>

namespace
{

// Methods of the button remote.
constexpr int32_t PXR_DEVICE_NAME = 113;
constexpr int32_t PXR_PAGE = 114;
constexpr int32_t PXR_LOCK = 131;
constexpr int32_t PXR_DISPLAY_SETTINGS = 138;
constexpr int32_t PXR_NETWORK_SETTINGS = 188;
constexpr int32_t PXR_PAGE_WAIT_MS = 200;

} // namespace

void CPXRDevice::vQueuePXRMessage(int32_t lMethod, const void* pPayload, uint32_t ulLength, int32_t lWaitMs,
                                  bool bKept)
{
    vQueueWallRemoteMessage(*this, lMethod, pPayload, ulLength, lWaitMs, bKept);
}

void CPXRDevice::vQueuePXRRequest(int32_t lMethod, int32_t lValue, int32_t lWaitMs, bool bKept)
{
    uint8_t aucPayload[4];
    vPut32(aucPayload, static_cast<uint32_t>(lValue));
    vQueuePXRMessage(lMethod, aucPayload, sizeof aucPayload, lWaitMs, bKept);
}

// ---- Senders ----------------------------------------------------------------------------------------

void CPXRDevice::vSendPageUpdateMessage(uint32_t ulPage)
{
    std::printf("vSendPageUpdateMessage() %u\n", ulPage);
    if (ulPage >= PXR_PAGE_SLOTS || !m_apcPages[ulPage])
        return;
    uint8_t aucPayload[PXR_MESSAGE_BUFFER_BYTES];
    const size_t n = m_apcPages[ulPage]->nEncode(static_cast<int32_t>(ulPage), aucPayload, sizeof aucPayload);
    if (n == 0)
    {
        std::printf("HB5 page %u not sent: above the message buffer\n", ulPage);
        return;
    }
    // Page messages of equal lengths stay queued side by side.
    vQueuePXRMessage(PXR_PAGE, aucPayload, static_cast<uint32_t>(n), PXR_PAGE_WAIT_MS, true);
}

void CPXRDevice::vSendDeviceNameMessage()
{
    // The same name form as the touch remote's: int32 50, then the name cut to 49 bytes in 50.
    uint8_t aucPayload[4 + CPXRDeviceSettings::NAME_FIELD];
    const size_t n = nEncodeHB6DeviceName(m_strName.sGetString(), aucPayload, sizeof aucPayload);
    vQueuePXRMessage(PXR_DEVICE_NAME, aucPayload, static_cast<uint32_t>(n));
}

void CPXRDevice::vSendDisplaySettingsMessage()
{
    uint8_t aucPayload[CPXRDeviceSettings::DISPLAY_SETTINGS_SIZE];
    m_cSettings.vToDisplaySettings(aucPayload);
    vQueuePXRMessage(PXR_DISPLAY_SETTINGS, aucPayload, sizeof aucPayload);
}

void CPXRDevice::vSendIPSettingsMessage()
{
    uint8_t aucPayload[CPXRDeviceSettings::NETWORK_SETTINGS_SIZE];
    m_cSettings.vToNetworkSettings(aucPayload);
    vQueuePXRMessage(PXR_NETWORK_SETTINGS, aucPayload, sizeof aucPayload);
}

// ---- Lock -------------------------------------------------------------------------------------------

void CPXRDevice::vLockDevice(uint32_t ulLockWord)
{
    CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    // Undo steps made before the lock could change what it now protects.
    if (pcCore)
        pcCore->vClearUndoRedo();
    vQueuePXRRequest(PXR_LOCK, static_cast<int32_t>(ulLockWord));
    m_cSettings.m_ulLockWord = ulLockWord;
    std::printf("CPXRDevice::vLockDevice\n");
    SendUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
    SendUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
}

void CPXRDevice::vUnlockDevice()
{
    // The high half survives for the next lock; the PIN goes.
    m_cSettings.m_ulLockWord &= 0xFFFF0000u;
    vQueuePXRRequest(PXR_LOCK, static_cast<int32_t>(m_cSettings.m_ulLockWord));
    SendUIMessage(m_pCore ? m_pCore : g_pCore, UIMSG_REDRAW_RACK, 0, 0);
    std::printf("CPXRDevice::vUnlockDevice\n");
}
