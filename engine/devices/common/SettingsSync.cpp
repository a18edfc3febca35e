#include "devices/common/SettingsSync.h"

#include "core/Core.h"
#include "core/DSPDevice.h"
#include "devices/common/DeviceUIServices.h"
#include "foundation/PlatformServices.h"

#include <cstdio>

CSettingsSync::CSettingsSync(CDSPDevice& cDevice, const char* pszFamily, Hooks cHooks)
    : m_cDevice(cDevice), m_pszFamily(pszFamily ? pszFamily : ""), m_cHooks(std::move(cHooks))
{
}

void CSettingsSync::vSync(uint32_t ulMode)
{
    if (ulMode == 0)
    {
        if (m_cHooks.fnQueueFetch)
            m_cHooks.fnQueueFetch();
        return;
    }

    const bool bLocked = m_cHooks.fnHoldsLockedSettings && m_cHooks.fnHoldsLockedSettings();
    const bool bTakesLocks = !m_cHooks.fnFirmwareTakesLocks || m_cHooks.fnFirmwareTakesLocks();
    if (bLocked && !bTakesLocks)
    {
        // This runs on the comms thread when a device comes online: the notice goes to the main
        // thread instead of blocking here on a message box.
        std::printf("%s settings with locks not sent: firmware too old\n", m_pszFamily);
        // The interface frees the text; without one there is nobody to show it to.
        if (pcGetPlatformServices())
        {
            CCore* pcCore = m_cDevice.m_pCore ? m_cDevice.m_pCore : g_pCore;
            PostUIMessage(pcCore, UIMSG_SHOW_OK_MESSAGE_BOX,
                          reinterpret_cast<uintptr_t>(new CXPString(
                              "Cannot load locked settings into this firmware version. Getting settings from "
                              "device instead")),
                          0);
        }
        vSync(0);
        return;
    }

    vBeginSend(m_cHooks.fnCountSendReplies ? m_cHooks.fnCountSendReplies() : 0);
    if (m_cHooks.fnQueueSend)
        m_cHooks.fnQueueSend();
}

void CSettingsSync::vBeginLoad(uint32_t ulExpected)
{
    m_cDevice.m_bBulkLoad = true;
    m_cDevice.m_ulLoadReceived = 0;
    m_cDevice.m_ulLoadExpected = ulExpected;
}

void CSettingsSync::vCountLoadReply()
{
    m_cDevice.vIncrementLoadProgress();
    if (m_cHooks.fnLoadProgress)
        m_cHooks.fnLoadProgress(ulGetLoadPercent());
}

void CSettingsSync::vBeginSend(uint32_t ulExpected)
{
    m_cDevice.m_ulNetSectionsExpected = ulExpected;
    m_cDevice.m_ulNetSectionsReceived = 0;
}

bool CSettingsSync::bCountSendReply(const std::function<void(uint32_t ulPercent)>& fnBeforeSheet)
{
    const bool bShown = CDeviceDialogs::bIsTransferProgressShown(m_cDevice);
    // A reply the link matched to none of its requests (a late second answer to a message it sent
    // twice, which names no section) answers nothing of the send: counted, it would bring the total
    // one reply early, before the last section was answered.
    if (m_cDevice.m_ulNetSectionsReceived >= m_cDevice.m_ulNetSectionsExpected ||
        m_cDevice.bIsApplyingUnaskedFrame())
        return bShown;
    ++m_cDevice.m_ulNetSectionsReceived;
    if (bShown)
    {
        const uint32_t ulPercent = ulGetSendPercent();
        if (fnBeforeSheet)
            fnBeforeSheet(ulPercent);
        CDeviceDialogs::bSetTransferProgress(m_cDevice, static_cast<int32_t>(ulPercent));
    }
    m_cDevice.vCheckNetworkReceivingDone();
    return bShown;
}

uint32_t CSettingsSync::ulGetLoadPercent() const
{
    const uint32_t ulExpected = m_cDevice.m_ulLoadExpected;
    return ulExpected
               ? static_cast<uint32_t>(static_cast<double>(m_cDevice.m_ulLoadReceived) * 100.0 / ulExpected)
               : 0;
}

uint32_t CSettingsSync::ulGetSendPercent() const
{
    const uint32_t ulExpected = m_cDevice.m_ulNetSectionsExpected;
    return ulExpected ? m_cDevice.m_ulNetSectionsReceived * 100 / ulExpected : 100;
}
