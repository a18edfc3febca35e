// Settings synchronisation of an RZ8 unit that goes online, on the family base's CSettingsSync:
// fetch (the unit's current settings and every preset in use read section by section) or send (the
// object's settings, normally from a system file, written to the unit), and the full read of the
// current settings that both a fetch and a peer's re-read use.
//
// Both directions count the replies they expect as they queue the requests: a request whose reply
// counts adds one to the total when it is queued, so the total is never more than the replies the
// unit can send (a load always ends) and grows as replies reveal more work (presets in use, the
// sections each preset holds, the FIR blocks of an output). The progress bar may move backwards
// while it grows.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/SettingsSync.h"
#include "devices/rz8/RZ8Panel.h"
#include "model/LinkGroup.h"
#include "model/SystemGroup.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace
{

constexpr int32_t RZ8_REQUEST_WAIT_MS = 30;

// Firmware from which the wall-remote file is synchronised.
constexpr uint32_t RZ8_FIRMWARE_REMOTE_FILE = 10100850;
// Up to this firmware the GF73 sends and reads its failover records one input at a time.
constexpr uint32_t RZ8_FIRMWARE_SINGLE_FAILOVER = 10200949;
// Up to this firmware the GF73's presets send their failover records one input at a time.
constexpr uint32_t RZ8_FIRMWARE_PRESET_SINGLE_FAILOVER = 10200950;
// Up to this firmware the fetch also asks for the current network input names.
constexpr uint32_t RZ8_FIRMWARE_ASK_NETWORK_NAMES = 100609;
// From this firmware presets send their network input names.
constexpr uint32_t RZ8_FIRMWARE_PRESET_NETWORK_NAMES = 100611;

void vPutSyncWord(uint8_t* p, int32_t lValue)
{
    const auto v = static_cast<uint32_t>(lValue);
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

} // namespace

// ---- Requests and the counts of a transfer ------------------------------------------------------------

CCommsMessage* CRZ8Device::pcBuildDeviceRequest(int32_t ulMethod, std::initializer_list<int32_t> alWords,
                                                bool bNoRepeat, int32_t lWaitMs)
{
    uint8_t chPayload[16] = {};
    uint32_t ulLength = 0;
    for (int32_t lWord : alWords)
    {
        if (ulLength + 4 > sizeof chPayload)
            break;
        vPutSyncWord(chPayload + ulLength, lWord);
        ulLength += 4;
    }
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, ulMethod, ulLength, chPayload, true);
    pMessage->m_bNoRepeatCheck = bNoRepeat;
    pMessage->m_ulTimeout = lWaitMs;
    return pMessage;
}

void CRZ8Device::vQueueDeviceRequest(int32_t ulMethod, int32_t lWord, bool bNoRepeat)
{
    vAddCommsMessage(pcBuildDeviceRequest(ulMethod, {lWord}, bNoRepeat, RZ8_REQUEST_WAIT_MS));
}

void CRZ8Device::vQueueLoadRequest(CCommsMessage* pMessage)
{
    if (!pMessage)
        return;
    if (m_bBulkLoad)
        ++m_ulLoadExpected;
    vAddCommsMessage(pMessage);
}

void CRZ8Device::vCountLoadReply()
{
    vIncrementLoadProgress();
}

void CRZ8Device::vIncrementLoadProgress()
{
    CDSPDevice::vIncrementLoadProgress();
    vShowLoadProgress();
}

bool CRZ8Device::bIsSendStepMethod(int32_t ulMethod)
{
    switch (ulMethod)
    {
    case 116:
    case 125:
    case 178:
    case 180:
    case 182:
    case 184:
    case 186:
    case 198:
    case 202:
    case 222:
    case 225:
    case 227:
    case 228:
    case 230:
        return true;
    default:
        return false;
    }
}

void CRZ8Device::vQueueSendMessage(CCommsMessage* pMessage)
{
    if (!pMessage)
        return;
    if (pMessage->m_lChannel == -1 && bIsSendStepMethod(pMessage->m_ulMethod))
        ++m_ulNetSectionsExpected;
    vAddCommsMessage(pMessage);
}

CSettingsSync& CRZ8Device::cGetSettingsSync()
{
    if (!m_pcSettingsSync)
        m_pcSettingsSync = std::make_unique<CSettingsSync>(*this, "RZ8", cSyncHooks());
    return *m_pcSettingsSync;
}

uint32_t CRZ8Device::ulFirmware() const
{
    return m_cDeviceInfo.m_ulFirmwareVersion;
}

bool CRZ8Device::bSendsAllFailoversAtOnce() const
{
    return ulFirmware() > RZ8_FIRMWARE_SINGLE_FAILOVER || !bIsGF73();
}

// ---- Go-online sync -----------------------------------------------------------------------------------

void CRZ8Device::vSyncSettings(uint32_t ulMode)
{
    // Replies are handled under the comms mutex: none is counted before the whole transfer is queued.
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    cGetSettingsSync().vSync(ulMode);
}

CSettingsSync::Hooks CRZ8Device::cSyncHooks()
{
    CSettingsSync::Hooks cHooks;
    cHooks.fnQueueFetch = [this] { vQueueFetch(); };
    cHooks.fnHoldsLockedSettings = [this]
    {
        bool bLocked = m_cCurrentChannels.bHasLockedObjects();
        // A preset image never built holds the defaults, which carry no lock.
        for (uint32_t p = 0; p < RZ8_PRESET_SLOTS && !bLocked; ++p)
            if (const CRZ8SettingsImage* pcImage = m_cImages.pcFindPreset(p))
                bLocked = pcImage->m_cChannels.bHasLockedObjects();
        return bLocked;
    };
    // Only a unit whose firmware is not known yet is sent settings with locks.
    cHooks.fnFirmwareTakesLocks = [this] { return ulFirmware() == 0; };
    // The total grows as the send queues its messages.
    cHooks.fnCountSendReplies = [] { return 0u; };
    cHooks.fnQueueSend = [this] { vQueueSend(); };
    return cHooks;
}

void CRZ8Device::vQueueFetch()
{
    if (m_pControlPanel)
        m_pControlPanel->vShowTransferProgress(0);
    vQueueDeviceRequest(RZ8_REPLY_DEVICE_INFO, 0, false);
    vQueueDeviceRequest(217, 0, false);
    if (ulFirmware() >= RZ8_FIRMWARE_REMOTE_FILE)
    {
        m_cDeviceRemoteFile.vClear();
        vQueueDeviceRequest(161, 0, false);
    }
    vQueueDeviceRequest(168, 0, false);

    // The preset information of the current settings is read once, by the full read below.
    m_bBulkLoad = true;
    m_ulLoadReceived = 0;
    m_ulLoadExpected = 0;
    vCountExpectedReplies();
    vRequestAllSettings();
    // The presets in use lead to every preset's read-back; the reply counts, so that the load cannot
    // end before the presets are known.
    vQueueLoadRequest(pcBuildDeviceRequest(RZ8_REPLY_PRESETS_IN_USE, {0}, false, RZ8_REQUEST_WAIT_MS));
    if (ulFirmware() <= RZ8_FIRMWARE_ASK_NETWORK_NAMES)
        vQueueDeviceRequest(221, 0, false);
    vQueueCommonTail();
}

void CRZ8Device::vCountExpectedReplies()
{
    // The total is what has been queued so far; each request that counts adds to it when queued.
    // Nothing to recompute, and a total above what is queued would keep the load open for ever.
    if (m_ulLoadExpected < m_ulLoadReceived)
        m_ulLoadExpected = m_ulLoadReceived;
}

void CRZ8Device::vQueueCommonTail()
{
    for (int32_t ulMethod : {213, 166, 214, 153, 154})
        vQueueDeviceRequest(ulMethod, 0, false);
}

void CRZ8Device::vRequestAllSettings()
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    if (!m_bBulkLoad)
    {
        if (m_pControlPanel)
            m_pControlPanel->vShowTransferProgress(0);
        m_ulLoadExpected = 0;
        m_ulLoadReceived = 0;
        m_bBulkLoad = true;
    }
    const int32_t lInputs = static_cast<int32_t>(std::min(ulGetNumInputs(), RZ8_NUM_INPUTS));
    const int32_t lOutputs = static_cast<int32_t>(std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS));
    const int32_t lModules = static_cast<int32_t>(std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS));

    vQueueDeviceRequest(RZ8_REPLY_DEVICE_INFO, 0, false);
    vQueueDeviceRequest(217, 0, false);
    vQueueLoadRequest(pcBuildDeviceRequest(RZ8_REPLY_GET_NAME_RECORD, {0}, true, RZ8_REQUEST_WAIT_MS));
    for (int32_t s = 0; s < lModules; ++s)
        vQueueLoadRequest(pcBuildDeviceRequest(177, {s, 0}, true, 50));
    vQueueLoadRequest(pcBuildDeviceRequest(185, {0}, true, 50));
    for (int32_t o = 0; o < lOutputs; ++o)
        vQueueLoadRequest(pcBuildDeviceRequest(181, {8 + o, 0}, true, 50));
    for (int32_t i = 0; i < lInputs; ++i)
        vQueueLoadRequest(pcBuildDeviceRequest(179, {i}, true, RZ8_REQUEST_WAIT_MS));
    for (int32_t o = 0; o < lOutputs; ++o)
        vQueueLoadRequest(pcBuildDeviceRequest(179, {8 + o}, true, RZ8_REQUEST_WAIT_MS));
    for (int32_t o = 0; o < lOutputs; ++o)
    {
        // The FIR information itself does not count; the coefficient blocks it asks for do.
        uint8_t chPayload[4] = {};
        auto* pMessage = new CCommsMessage();
        pMessage->vSetMessage(8 + o, RZ8_REPLY_OBJ_FIR, 0, sizeof chPayload, chPayload, true);
        pMessage->m_bNoRepeatCheck = true;
        pMessage->m_ulTimeout = RZ8_REQUEST_WAIT_MS;
        vAddCommsMessage(pMessage);
    }
    if (!bSendsAllFailoversAtOnce())
    {
        const int32_t lRecords = static_cast<int32_t>(std::min(ulGetNumFailoverSources(), RZ8_NUM_INPUTS));
        for (int32_t r = 0; r < lRecords; ++r)
            vQueueLoadRequest(pcBuildDeviceRequest(183, {r, 0}, true, 50));
    }
    else
    {
        vQueueLoadRequest(pcBuildDeviceRequest(226, {0}, true, 50));
    }
    vQueueDeviceRequest(216, 0, false);
    vQueueDeviceRequest(RZ8_REPLY_GET_SYSTEM_GROUPS_IN_USE, 0, false);
    vQueueDeviceRequest(RZ8_REPLY_GET_LINK_GROUPS_IN_USE, 0, false);
    if (m_pControlPanel)
        PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL_2,
                      reinterpret_cast<uintptr_t>(m_pControlPanel->pcGetBasePanel()), 0);
}

// ---- Send -------------------------------------------------------------------------------------------

void CRZ8Device::vQueueSend()
{
    if (m_pControlPanel)
        m_pControlPanel->vShowTransferProgress(1);
    vSendDeviceName();
    vQueueSendMessage(pcBuildIOConfigMessage());
    vSendCurrentSettings();
    vQueueDeviceRequest(RZ8_REPLY_DEVICE_INFO, 0, false);
    vSendAllPresets();
    if (ulFirmware() >= RZ8_FIRMWARE_REMOTE_FILE)
    {
        if (bHasRemoteFile())
            m_cDeviceRemoteFile = m_cRemoteFile;
        else
            m_cDeviceRemoteFile.vClear();
        vQueueDeviceRequest(161, 0, false);
    }
    vQueueCommonTail();
}

void CRZ8Device::vSendCurrentSettings()
{
    vQueueSendMessage(pcBuildPresetNameMessage(0));
    vQueueSendMessage(pcBuildChannelMapMessage(0));
    for (uint32_t c = 0; c < RZ8_NUM_CHANNELS; ++c)
        vQueueSendMessage(pcBuildChannelSettingsMessage(c, 0));
    const uint32_t ulOutputs = std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS);
    for (uint32_t o = 0; o < ulOutputs; ++o)
        vQueueFIRCoefficients(o, 0);
    for (uint32_t c = RZ8_NUM_INPUTS; c < RZ8_NUM_CHANNELS; ++c)
        vQueueSendMessage(pcBuildChannelLimitsMessage(c, 0));
    for (uint32_t s = 0; s < RZ8_MODULE_SLOTS; ++s)
        vQueueSendMessage(pcBuildModuleInfoMessage(s, 0));
    if (bSendsAllFailoversAtOnce())
        vQueueSendMessage(pcBuildAllFailoverMessage(0));
    else
        for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
            vQueueSendMessage(pcBuildFailoverMessage(i, 0));

    // The unit's slots are emptied first, then the ones in use written again.
    for (int32_t s = 0; s < static_cast<int32_t>(RZ8_SYSTEM_GROUP_SLOTS); ++s)
        vAddCommsMessage(
            pcBuildDeviceRequest(RZ8_REPLY_CLEAR_SYSTEM_GROUP, {s, 0}, true, RZ8_REQUEST_WAIT_MS));
    for (int32_t s = 0; s < static_cast<int32_t>(RZ8_LINK_GROUP_SLOTS); ++s)
        vAddCommsMessage(pcBuildDeviceRequest(RZ8_REPLY_CLEAR_LINK_GROUP, {s, 0}, true, RZ8_REQUEST_WAIT_MS));

    CCore* pcCore = pcGetCore();
    for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
    {
        CRZ8SystemGroupSlot& cSlot = m_cCurrentSystemGroups[s];
        if (!m_sCurrentPresetInfo.bIsSystemGroupInUse(s))
        {
            cSlot.vInit();
            continue;
        }
        // Members added while their devices had no MAC (this one included, prepared offline and now
        // matched to its unit) take the MACs the devices have now: the unit knows members by MAC.
        vUpdateSystemGroup(cSlot.cGuid, 0, 0);
        const CSystemGroup* pcGroup = pcCore ? pcCore->pcGetSystemGroupFromGUID(cSlot.cGuid) : nullptr;
        if (CCommsMessage* pMessage = pcBuildSystemGroupMessage(
                s, 0, pcGroup ? pcGroup->m_ulMessageCounter : cSlot.ulMessageCounter))
        {
            pMessage->m_bNoRepeatCheck = true;
            vQueueSendMessage(pMessage);
        }
    }
    for (uint32_t s = 0; s < RZ8_LINK_GROUP_SLOTS; ++s)
    {
        CRZ8LinkGroupSlot& cSlot = m_cCurrentLinkGroups[s];
        if (!m_sCurrentPresetInfo.bIsLinkGroupInUse(s))
        {
            cSlot.vInit();
            continue;
        }
        // A link the engine does not know is not written back.
        const CLinkGroup* pcLink = pcCore ? pcCore->pcGetLinkGroupFromGUID(cSlot.cGuid) : nullptr;
        if (!pcLink)
            continue;
        vResendLinkGroup(cSlot.cGuid, 0, 0);
        if (CCommsMessage* pMessage = pcBuildLinkGroupMessage(s, 0, pcLink->m_ulMessageCounter))
        {
            pMessage->m_bNoRepeatCheck = true;
            vQueueSendMessage(pMessage);
        }
    }
    vQueueSendMessage(pcBuildInputNameTableMessage(0));
    vSendMatrixBlock();
}

void CRZ8Device::vSendAllPresets()
{
    vAddCommsMessage(pcBuildDeviceRequest(124, {0}, false, RZ8_REQUEST_WAIT_MS));
    const bool bAllFailovers = ulFirmware() > RZ8_FIRMWARE_PRESET_SINGLE_FAILOVER || !bIsGF73();
    for (uint32_t p = 0; p < RZ8_PRESET_SLOTS; ++p)
    {
        if (!m_ucPresetInUse[p])
            continue;
        const uint32_t n = p + 1;
        const uint32_t F = m_sPresetInfo[p].ulStoreFlags;
        vQueueSendMessage(pcBuildPresetNameMessage(n));
        if (F & RZ8_PRESET_INPUTS)
            for (uint32_t c = 0; c < RZ8_NUM_INPUTS; ++c)
                vQueueSendMessage(pcBuildChannelSettingsMessage(c, n));
        if (F & RZ8_PRESET_MODULES)
        {
            for (uint32_t c = RZ8_NUM_INPUTS; c < RZ8_NUM_CHANNELS; ++c)
                vQueueSendMessage(pcBuildChannelSettingsMessage(c, n));
            for (uint32_t c = RZ8_NUM_INPUTS; c < RZ8_NUM_CHANNELS; ++c)
                vQueueSendMessage(pcBuildChannelLimitsMessage(c, n));
            for (uint32_t s = 0; s < RZ8_MODULE_SLOTS; ++s)
                vQueueSendMessage(pcBuildModuleInfoMessage(s, n));
        }
        if (F & RZ8_PRESET_FAILOVERS)
        {
            if (bAllFailovers)
                vQueueSendMessage(pcBuildAllFailoverMessage(n));
            else
                for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
                    vQueueSendMessage(pcBuildFailoverMessage(i, n));
        }
        // The preset's image (built now if no one has used it yet: it then holds its defaults).
        const CRZ8SettingsImage* pcImage = pcGetImage(n);
        if ((F & RZ8_PRESET_MODULES) && pcImage)
            for (uint32_t o = 0; o < RZ8_NUM_OUTPUTS; ++o)
                if (pcImage->m_cChannels.m_acOutputs[o].m_cFIR.m_ulFlags & 1u)
                    vQueueFIRCoefficients(o, n);
        if (F & RZ8_PRESET_OUTPUT_ROUTING)
            vQueueSendMessage(pcBuildChannelMapMessage(n));
        if ((F & RZ8_PRESET_GROUPS) && pcImage)
            for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
                if (m_sPresetInfo[p].bIsSystemGroupInUse(s))
                    if (CCommsMessage* pMessage =
                            pcBuildSystemGroupMessage(s, n, pcImage->m_acSystemGroups[s].ulMessageCounter))
                    {
                        pMessage->m_bNoRepeatCheck = true;
                        vQueueSendMessage(pMessage);
                    }
        if ((F & RZ8_PRESET_LINKS) && pcImage)
            for (uint32_t s = 0; s < RZ8_LINK_GROUP_SLOTS; ++s)
                if (m_sPresetInfo[p].bIsLinkGroupInUse(s))
                    if (CCommsMessage* pMessage =
                            pcBuildLinkGroupMessage(s, n, pcImage->m_acLinkGroups[s].ulMessageCounter))
                    {
                        pMessage->m_bNoRepeatCheck = true;
                        vQueueSendMessage(pMessage);
                    }
        if ((F & RZ8_PRESET_DANTE_INPUT_SOURCES) && ulFirmware() >= RZ8_FIRMWARE_PRESET_NETWORK_NAMES)
            vQueueSendMessage(pcBuildInputNameTableMessage(n));
    }
}

// ---- The transfer dialog ---------------------------------------------------------------------------

bool CRZ8Device::bIsProgressDialogOpen()
{
    return CDeviceDialogs::bIsTransferProgressShown(*this);
}

bool CRZ8Device::bSetTransferProgressPercent(int32_t lPercent)
{
    return CDeviceDialogs::bSetTransferProgress(*this, lPercent);
}
