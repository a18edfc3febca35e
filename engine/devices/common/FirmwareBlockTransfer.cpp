#include "devices/common/FirmwareBlockTransfer.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DSPDevice.h"
#include "core/DeviceLink.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr int32_t CORE_METHOD_NETWORK_RECEIVING_DONE = 122;

} // namespace

CFirmwareBlockTransfer::CFirmwareBlockTransfer(CDSPDevice& cDevice, const Settings& cSettings,
                                               DialogHooks cHooks)
    : m_cDevice(cDevice), m_cSettings(cSettings), m_cHooks(std::move(cHooks))
{
}

CCore* CFirmwareBlockTransfer::pcGetCore() const
{
    return m_cDevice.m_pCore ? m_cDevice.m_pCore : g_pCore;
}

bool CFirmwareBlockTransfer::bIsTransferMethod(int32_t lMethod) const
{
    return lMethod == m_cSettings.lStartMethod || lMethod == m_cSettings.lBlockMethod ||
           lMethod == m_cSettings.lEndMethod || lMethod == m_cSettings.lErrorMethod;
}

bool CFirmwareBlockTransfer::bStart(const std::wstring& strPath)
{
    CHostDataFile& cImage = m_cDevice.m_cHostDataFile;
    m_cDevice.m_bFirmwareLoading = true; // the idle keep-alive stops
    if (!cImage.bOpen(strPath, m_cSettings.ulBlockSize) || cImage.ulGetLength() == 0)
    {
        // Nothing can be sent: the link must keep watching the device as before.
        cImage.vClear();
        m_cDevice.m_bFirmwareLoading = false;
        std::printf("Firmware image could not be read\n");
        return false;
    }
    uint8_t chPayload[8];
    vPut32(chPayload, cImage.ulGetLength());
    vPut32(chPayload + 4, static_cast<uint32_t>(m_cSettings.lTransferKind));
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, m_cSettings.lStartMethod, sizeof chPayload, chPayload, true);
    pMessage->m_ulTimeout = m_cSettings.lStartTimeoutMs;
    m_cDevice.vAddCommsMessage(pMessage);
    std::printf("Sending firmware upgrade request\n");
    m_cDevice.vStartNetworkReceiving(m_cSettings.ulStartReceivingWaitMs, 1);
    return true;
}

void CFirmwareBlockTransfer::vRefuse(int32_t lMethod, const char* pszWhy, uint32_t ulLength) const
{
    std::printf("%s reply %d refused: %s (payload %u bytes)\n", m_cSettings.pszFamily, lMethod, pszWhy,
                ulLength);
}

void CFirmwareBlockTransfer::vHandleReply(int32_t lMethod, uint32_t ulLength, const uint8_t* p, bool bAck)
{
    if (!p)
        ulLength = 0;
    if (ulLength < 4 && lMethod != m_cSettings.lEndMethod)
    {
        vRefuse(lMethod, "too short", ulLength);
        return;
    }
    const int32_t lCode = ulLength >= 4 ? lGet32(p) : 0;
    if (lMethod == m_cSettings.lErrorMethod)
    {
        std::printf("Firmware load error code %d\n", lCode);
        if (m_cDevice.m_bFirmwareLoading)
            vAbort(lCode);
        return;
    }
    const bool bDeviceRefused =
        (lMethod == m_cSettings.lStartMethod || lMethod == m_cSettings.lBlockMethod) && (bAck || lCode != 0);
    // A transfer step only while a transfer runs: a stray frame must not reboot a device. A refusal
    // of the device is still printed as the device's own line.
    if (!m_cDevice.m_bFirmwareLoading)
    {
        if (bDeviceRefused)
            vPrintDeviceRefusal(lMethod, lCode);
        else
            vRefuse(lMethod, "no firmware transfer running", ulLength);
        return;
    }
    // A reply the link matched to none of its requests, or one that did not complete the transfer's
    // message in flight, answers an earlier send of a resent block: the transfer has moved on, and
    // acting on it again would put a second block out (whatever else is in flight meanwhile, a
    // change of the user's) and end the load before its last block was answered.
    const CCommsMessage* pcInFlight = m_cDevice.m_pcLink->m_pcInFlight.get();
    if (m_cDevice.bIsApplyingUnaskedFrame() ||
        (pcInFlight && pcInFlight->m_lChannel == -1 && bIsTransferMethod(pcInFlight->m_ulMethod) &&
         pcInFlight->m_ulMethod != m_cSettings.lErrorMethod))
    {
        vRefuse(lMethod, "reply to an earlier send", ulLength);
        return;
    }
    if (bDeviceRefused)
    {
        vPrintDeviceRefusal(lMethod, lCode);
        vAbort(lCode);
    }
    else if (lMethod == m_cSettings.lStartMethod)
    {
        vSendNextBlock(true);
    }
    else if (lMethod == m_cSettings.lBlockMethod)
    {
        vSendNextBlock(false);
    }
    else if (lMethod == m_cSettings.lEndMethod)
    {
        vFinish();
    }
}

void CFirmwareBlockTransfer::vPrintDeviceRefusal(int32_t lMethod, int32_t lCode) const
{
    if (lMethod == m_cSettings.lStartMethod)
        std::printf("Received START_FIRMWARE_LOAD error code %d\n", lCode);
    else
        std::printf("Received SEND_FIRMWARE_BLOCK error code %d\n", lCode);
}

void CFirmwareBlockTransfer::vSendNextBlock(bool bFirst)
{
    CHostDataFile& cImage = m_cDevice.m_cHostDataFile;
    uint32_t ulBlockLength = 0;
    const uint8_t* pchBlock = cImage.pchGetNextHostDataBlock(ulBlockLength);
    if (!pchBlock || ulBlockLength == 0)
    {
        if (bFirst)
            return; // nothing to send
        uint8_t chZero[4] = {};
        auto* pMessage = new CCommsMessage();
        pMessage->vSetMessage(-1, 0, m_cSettings.lEndMethod, sizeof chZero, chZero, true);
        m_cDevice.vAddCommsMessage(pMessage);
        std::printf("Finishing firmware load...\n");
        m_cDevice.vStartNetworkReceiving(m_cSettings.ulReplyReceivingWaitMs,
                                         m_cSettings.lReplyReceivingValue);
        return;
    }
    const int32_t lBlock = static_cast<int32_t>(cImage.ulGetBlockCounter()) - 1;
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, lBlock, m_cSettings.lBlockMethod, ulBlockLength, pchBlock, true);
    m_cDevice.vAddCommsMessage(pMessage);
    if (bFirst)
        std::printf("Start firmware load - sending firmware block %d\n", lBlock);
    else
        std::printf("Sending firmware block %d\n", lBlock);
    vReportProgress();
    m_cDevice.vStartNetworkReceiving(m_cSettings.ulReplyReceivingWaitMs, m_cSettings.lReplyReceivingValue);
}

void CFirmwareBlockTransfer::vReportProgress()
{
    const float fPercent = m_cDevice.m_cHostDataFile.fGetPercentComplete();
    CCore* pcCore = pcGetCore();
    if (pcCore && pcCore->bIsBatchFirmwareUpdating())
    {
        // At most 99 while blocks go: the batch takes 100 as the device's end (its row done, the run
        // over and the user told to reboot), which only the device's answer to the end of the load
        // brings (vFinish). Sending the last block is not that: the device may still refuse it, and
        // a reboot before it has taken the image would leave it without firmware.
        const int32_t nPercent = std::clamp(static_cast<int32_t>(fPercent), 0, 99);
        PostUIMessage(pcCore, UIMSG_BATCH_FIRMWARE_PROGRESS, static_cast<uint64_t>(nPercent),
                      static_cast<uint64_t>(m_cDevice.m_ulDeviceId));
        return;
    }
    // Hundredths of a percent, below 10000 even for the last block: only the device's answer to
    // the end of the load (vFinish) completes it.
    if (m_cHooks.fnSetProgress)
        m_cHooks.fnSetProgress(std::clamp(static_cast<int32_t>(fPercent * 100.0f), 0, 9999));
}

void CFirmwareBlockTransfer::vAbort(int32_t lCode)
{
    // The device refused the image: the transfer is over, the link watches the device again and
    // whoever runs the load hears of it (a stalled transfer would hold the device for good).
    m_cDevice.m_cHostDataFile.vClear();
    m_cDevice.m_bFirmwareLoading = false;
    CCore* pcCore = pcGetCore();
    if (pcCore && pcCore->bIsBatchFirmwareUpdating())
        pcCore->vBatchFirmwareDeviceRefused(m_cDevice.m_ulDeviceId, lCode);
    else if (m_cHooks.fnFailed)
        m_cHooks.fnFailed(lCode);
    vNetworkReceivingDone();
}

void CFirmwareBlockTransfer::vFinish()
{
    uint8_t chZero[4] = {};
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, m_cSettings.lRebootMethod, sizeof chZero, chZero, false);
    m_cDevice.vAddCommsMessage(pMessage);
    std::printf("Rebooting device...\n");
    CCore* pcCore = pcGetCore();
    if (pcCore && pcCore->bIsBatchFirmwareUpdating())
        PostUIMessage(pcCore, UIMSG_BATCH_FIRMWARE_PROGRESS, 100,
                      static_cast<uint64_t>(m_cDevice.m_ulDeviceId));
    else if (m_cHooks.fnSetProgress)
        m_cHooks.fnSetProgress(10000);
    // The device holds the image now: the copy read for the transfer (as big as the image, for each
    // device of a batch) is let go, and the device shows no transfer under way any more.
    m_cDevice.m_cHostDataFile.vClear();
    m_cDevice.m_bFirmwareLoading = false;
    vNetworkReceivingDone();
}

void CFirmwareBlockTransfer::vNetworkReceivingDone()
{
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    CParamValue cValue(
        ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_NETWORK_RECEIVING_DONE, m_cDevice.m_ulDeviceId, 0});
    cValue.ulValueType = PVT_INTEGER;
    cValue.ulValue = 1;
    pcCore->ulExecuteCommand(cValue, nullptr, nullptr, EXECUTE_USER_CHANGE);
}

bool CFirmwareBlockTransfer::bStartImageOf(const std::wstring& strPath, const wchar_t* pszFamilyWord,
                                           std::wstring& strKeptPath)
{
    if (strPath.find(pszFamilyWord) == std::wstring::npos)
    {
        bShowMessageBox(CXPString("Error : Incompatible firmware file, aborting"), 0);
        return false;
    }
    strKeptPath = strPath;
    if (!bStart(strPath))
    {
        bShowMessageBox(CXPString("Error : Unable to read the firmware file, aborting"), 0);
        return false;
    }
    return true;
}
