// The windows an RZ8 device runs as sheets (through the family's interface services) and the
// progress it reports to them: the firmware-load window and its bar, the transfer progress dialog
// and its watchdog, the security settings, the synchronisation window of a link or group and the
// erase-firmware window (the replace-device window is the family base's). The watchdog runs on the
// comms thread; the progress dialog is only ever closed or moved through the services, which hand
// that to the main thread.

#include "devices/rz8/RZ8Device.h"

#include "devices/common/AskingCommandLock.h"
#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/rz8/RZ8UIServices.h"
#include "foundation/ByteOrder.h"

namespace
{
constexpr uint32_t s_ulRZ8TransferWatchdogMs = 10000;
constexpr int32_t s_lRZ8MethodSecurityFlags = 220;
} // namespace

IRZ8UIServices* pcSetRZ8UIServices(IRZ8UIServices* pcServices)
{
    return dynamic_cast<IRZ8UIServices*>(pcSetDeviceUIServices(DEVICE_FAMILY_RZ8, pcServices));
}

IRZ8UIServices* pcGetRZ8UIServices()
{
    return dynamic_cast<IRZ8UIServices*>(pcGetDeviceUIServices(DEVICE_FAMILY_RZ8));
}

int32_t CRZ8Device::nRunFirmwareLoadDialog(const std::wstring& strPath, bool bBatch)
{
    return CDeviceDialogs::nRunFirmwareLoadDialog(*this, strPath, bBatch);
}

bool CRZ8Device::bUpdateFirmwareProgress(int32_t lValue)
{
    IDeviceUIServices* pcUI = CDeviceDialogs::pcServicesOf(*this);
    return pcUI && pcUI->bSetProgressDialogValue(*this, lValue);
}

bool CRZ8Device::bSetProgressDialogPercent(int32_t lPercent)
{
    return bSetTransferProgressPercent(lPercent);
}

void CRZ8Device::vRunSecuritySettings()
{
    IRZ8UIServices* pcUI = pcGetRZ8UIServices();
    IRZ8UIServices::SecurityAnswer cAnswer;
    if (!pcUI)
        return;
    // The window edits a copy; the answer is stored once it has closed.
    const CSecuritySettings cCopy = m_cSecuritySettings;
    {
        const CAskingCommandLock::CWindowOpen cOpen;
        if (!pcUI->bRunSecuritySettings(*this, cCopy, cAnswer))
            return;
    }
    if (!cAnswer.bDisableSecurity)
    {
        m_cSecuritySettings = cAnswer.cSettings;
        return;
    }
    // Security removed: nobody is a user any more, nobody is logged in, and the unit hears it at
    // once.
    m_cSecuritySettings.vSetDefaults();
    m_nActiveSecurityUser = -1;
    m_cDeviceInfo.m_ulFlags &= ~RZ8_FLAG_SECURED;
    uint8_t achFlags[4];
    vPut32(achFlags, m_cDeviceInfo.m_ulFlags);
    auto* pcMessage = new CCommsMessage();
    pcMessage->vSetMessage(-1, 0, s_lRZ8MethodSecurityFlags, sizeof achFlags, achFlags, true);
    vAddCommsMessage(pcMessage);
}

int32_t CRZ8Device::nRunSyncDialog(const std::string& strName, const std::string& strOptions,
                                   uint32_t ulFlags, const CGUID& cGuid)
{
    IRZ8UIServices* pcUI = pcGetRZ8UIServices();
    const CAskingCommandLock::CWindowOpen cOpen;
    return pcUI ? pcUI->nRunSyncDialog(*this, strName, strOptions, ulFlags, cGuid) : 0;
}

void CRZ8Device::vCloseSyncDialogForGuid(const CGUID& cGuid)
{
    if (IRZ8UIServices* pcUI = pcGetRZ8UIServices())
        pcUI->vCloseSyncDialog(cGuid);
}

void CRZ8Device::vShowEraseFirmwareDialog(uint32_t ulFactoryVersion, uint32_t ulUpgrade1Version,
                                          uint32_t ulUpgrade2Version)
{
    CDeviceDialogs::vShowEraseFirmwareDialog(*this, ulFactoryVersion, ulUpgrade1Version, ulUpgrade2Version);
}

// ---- Transfer watchdog -------------------------------------------------------------------------------

void CRZ8Device::vStartTransferWatchdog()
{
    m_bUploadActive = 0;
    vArmDeviceTimer(s_ulRZ8TransferWatchdogMs, [this] { vOnTransferWatchdog(); });
}

void CRZ8Device::vStopTransferWatchdog()
{
    vCancelDeviceTimer();
}

void CRZ8Device::vOnTransferWatchdog()
{
    if (m_bUploadActive == 1)
    {
        // The unit answered in the last ten seconds: wait again.
        m_bUploadActive = 0;
        vArmDeviceTimer(s_ulRZ8TransferWatchdogMs, [this] { vOnTransferWatchdog(); });
        return;
    }
    if (bIsProgressDialogOpen())
    {
        bSetTransferProgressPercent(100);
        PostUIMessage(m_pCore, UIMSG_CONNECTION_LOST_IN_TRANSFER, 0, 0);
    }
}
