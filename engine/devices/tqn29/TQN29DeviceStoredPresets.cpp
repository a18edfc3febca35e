// The TQN29 device's stored presets as the panel and the core's global store change them (store,
// delete, reset of the current settings), what it offers the wall remotes (its used presets, output
// gains and mutes, network matrix points, and their labels) and the wall-remote file the unit keeps.

#include "devices/tqn29/TQN29Device.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/SettingsTransferScope.h"
#include "devices/common/InOutRemoteTargets.h"
#include "devices/common/RemoteFileTransfer.h"
#include "devices/tqn29/TQN29DevicePresets.h"
#include "devices/tqn29/TQN29DeviceSync.h"
#include "devices/tqn29/TQN29Panel.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace
{

constexpr uint32_t TQN29_STORE_PAYLOAD = 457;
constexpr int32_t TQN29_STORE_WAIT_MS = 300;
constexpr int32_t TQN29_DELETE_WAIT_MS = 100;
// Firmware of types 502 and 505 up to this one keeps no remote file.
constexpr uint32_t TQN29_LAST_FIRMWARE_WITHOUT_REMOTE_FILE = 200079;

SInOutTargetDevice cTQN29TargetDevice(CTQN29Device& d)
{
    SInOutTargetDevice t;
    t.pucMAC = d.m_ucMAC;
    t.lModel = static_cast<int32_t>(d.m_ulModelId);
    t.lDeviceId = d.m_ulDeviceId;
    t.ulInputs = 0;
    t.ulOutputs = d.ulGetNumOutputs();
    t.ulMaxInputs = 0;
    t.ulMaxChannels = TQN29_NUM_OUTPUTS;
    t.ulNetworkInputs = d.ulGetNumOutputs();
    t.ulNetworkOutputs = d.ulGetNumOutputs();
    return t;
}

CXPString strTQN29TargetLabel(CTQN29Device& d, uint32_t ulOutput, uint32_t ulInput, int32_t lObject,
                              const char* pszInvalid)
{
    const std::string strDevice = d.m_strName.sGetString();
    const auto fnName = [&d](uint32_t o) { return d.m_sCurrentMemoryInfo.strGetOutputName(o).sGetString(); };
    if (lObject == REMOTE_TARGET_NETWORK_CROSSPOINT && ulOutput < TQN29_NUM_OUTPUTS &&
        ulInput < d.m_strNetworkInputNames.size())
        return CXPString(strDevice + " - " + fnName(ulOutput) + " - Network In " +
                         d.m_strNetworkInputNames[ulInput].sGetString());
    const SInOutTargetDevice t = cTQN29TargetDevice(d);
    return CXPString(strInOutTargetLabel(strDevice, t, fnName, ulOutput, ulInput,
                                         lObject == REMOTE_TARGET_NETWORK_CROSSPOINT ? -1 : lObject, "",
                                         pszInvalid));
}

} // namespace

// ---- Store, delete, reset -------------------------------------------------------------------------------

namespace
{

// Steps shared by both stores (under the comms mutex): 114 queued with the slot's present name and
// the current record's output names, masks and byte 273; the recall options kept by a re-stored
// preset; the slot takes the current settings and record but keeps its name; the preset is active.
void vStoreCurrentAsPreset(CTQN29Device& d, uint32_t n)
{
    TQN29DeviceMemoryInfo& sSlot = *d.pcGetMemoryInfo(n + 1);
    const TQN29DeviceMemoryInfo& sCurrent = d.m_sCurrentMemoryInfo;
    uint8_t achRecord[TQN29_MEMORY_INFO_SIZE];
    sCurrent.vToBytes(achRecord);
    uint8_t achPayload[TQN29_STORE_PAYLOAD] = {};
    vPut32(achPayload, n);
    vPut32(achPayload + 4, TQN29_STORE_PAYLOAD - 8);
    std::memcpy(achPayload + 8, sSlot.acName, TQN29_MEMORY_NAME_SIZE);
    std::memcpy(achPayload + 72, achRecord + 64, 192);   // output names
    std::memcpy(achPayload + 264, achRecord + 276, 192); // the three mask arrays
    achPayload[456] = sCurrent.ucLayout;

    char acName[TQN29_MEMORY_NAME_SIZE];
    std::memcpy(acName, sSlot.acName, sizeof acName);
    const bool bWasUsed = d.m_abPresetUsed[n] == 1;
    d.m_sCurrentMemoryInfo.ulRecallFlags = bWasUsed ? sSlot.ulRecallFlags : 0;
    d.m_abPresetUsed[n] = 1;
    *d.pcGetSettings(n + 1) = d.m_cCurrentProcObjs;
    sSlot = d.m_sCurrentMemoryInfo;
    std::memcpy(sSlot.acName, acName, sizeof acName);

    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, TQN29_METHOD_STORE_PRESET, sizeof achPayload, achPayload, true);
    pMessage->m_ulTimeout = TQN29_STORE_WAIT_MS;
    d.vAddCommsMessage(pMessage);
    d.m_sDeviceInfo.ucActivePreset = static_cast<uint8_t>(n + 1);
}

} // namespace

void CTQN29Device::vStorePreset(uint32_t ulPreset)
{
    if (ulPreset >= TQN29_NUM_PRESETS)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        vStoreCurrentAsPreset(*this, ulPreset);
        // An output whose EQ bypass switch is on stores the bands the switch bypassed as they were
        // before it: active. Bands bypassed by hand, or locked against the switch, stay as they are.
        CTQN29ProcObjSet& cStored = *pcGetSettings(ulPreset + 1);
        for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
        {
            if (m_abEQBypassed[o] != 1)
                continue;
            for (uint32_t b = 0; b < TQN29_NUM_PEQ_BANDS; ++b)
                if ((m_aulEQBypassBandMask[o] >> b) & 1u)
                    cStored.m_cPEQ[o * TQN29_NUM_PEQ_BANDS + b].m_ucBypass = 0;
        }
    }
    vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

void CTQN29Device::vStoreSelectedPreset()
{
    const int32_t lPreset = m_nSelectedPreset;
    if (lPreset < 0 || lPreset >= static_cast<int32_t>(TQN29_NUM_PRESETS))
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        vStoreCurrentAsPreset(*this, static_cast<uint32_t>(lPreset));
    }
    CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    if (IDevicePanel* pcPanel = pcFamilyPanel(); pcPanel && pcCore)
        PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uint64_t>(pcPanel->pcGetBasePanel()),
                      0);
}

void CTQN29Device::vDeleteSelectedPreset()
{
    const int32_t lPreset = m_nSelectedPreset;
    if (lPreset < 0 || lPreset >= static_cast<int32_t>(TQN29_NUM_PRESETS))
        return;
    const auto n = static_cast<uint32_t>(lPreset);
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        // Kept beside other deletes in the queue: each names its own slot.
        m_pcSync->vQueueRequest(TQN29_METHOD_DELETE_PRESET, lPreset, true, TQN29_DELETE_WAIT_MS);
        m_abPresetUsed[n] = 0;
        TQN29DeviceMemoryInfo& sSlot = *pcGetMemoryInfo(n + 1);
        sSlot.vSetName(CXPString("Preset " + std::to_string(n + 1)));
        sSlot.ulRecallFlags = 0;
        if ((m_sDeviceInfo.ucActivePreset & 0x7F) == n + 1)
            m_sDeviceInfo.ucActivePreset = 0;
    }
    m_pcPresets->vRefreshCurrentPresetName();
    vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

void CTQN29Device::vResetCurrentSettings()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        const CSettingsTransferScope cTransfer(*this);
        vInitSettingsRecord(m_cCurrentProcObjs, m_sCurrentMemoryInfo, CXPString("Current Settings"));
        vClearEQBypass();
        for (CGainObj& c : m_cCurrentProcObjs.m_cOutputGain)
            c.m_ucFlags |= 0x01;
        m_pcSync->cSettingsSync().vBeginSend(10);
        m_pcSync->vQueueImage(0);
        m_sDeviceInfo.ucActivePreset = 0;
    }
    vForgetUndoSteps();
    vRebuildPanelCurves();
    if (pcFamilyPanel())
        vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

CXPString CTQN29Device::strGetPresetName(uint32_t ulSlot) const
{
    if (ulSlot >= TQN29_NUM_PRESETS)
        return CXPString();
    return m_acPresetMemInfo[ulSlot].strGetName();
}

// ---- Wall-remote targets ---------------------------------------------------------------------------------

CXPString CTQN29Device::strGetPresetItemText(uint32_t ulPreset)
{
    const bool bUsed = ulPreset < TQN29_NUM_PRESETS && m_abPresetUsed[ulPreset] == 1;
    return CXPString(strRemotePresetLabel(
        m_strName.sGetString(), bUsed, bUsed ? m_acPresetMemInfo[ulPreset].strGetName().sGetString() : ""));
}

void CTQN29Device::vGetPresetList(std::vector<CRemotePresetTarget>& vecList)
{
    vAppendUsedPresetTargets(vecList, cTQN29TargetDevice(*this), m_abPresetUsed.data(), TQN29_NUM_PRESETS);
}

void CTQN29Device::vGetGainTargets(std::vector<CRemoteParamTarget>& vecList, int32_t lKind)
{
    if (lKind >= 0 && lKind <= 2)
        vAppendInOutGainTargets(vecList, cTQN29TargetDevice(*this), lKind);
}

CXPString CTQN29Device::strGetGainItemText(uint32_t ulOutput, uint32_t ulInput, int32_t lObject)
{
    return strTQN29TargetLabel(*this, ulOutput, ulInput, lObject, "Invalid Gain");
}

void CTQN29Device::vGetMuteTargets(std::vector<CRemoteParamTarget>& vecList)
{
    vAppendInOutGainTargets(vecList, cTQN29TargetDevice(*this), 0);
}

CXPString CTQN29Device::strGetMuteItemText(uint32_t ulOutput, uint32_t ulInput, int32_t lObject)
{
    return strTQN29TargetLabel(*this, ulOutput, ulInput, lObject, "Invalid Mute");
}

// ---- Wall-remote file ------------------------------------------------------------------------------------

bool CTQN29Device::bSupportsRemoteFile()
{
    if (m_ulModelId != 502 && m_ulModelId != 505)
        return false;
    // The version as the unit is taken to run it: 200154 is an early 200076.
    const uint32_t ulVersion = ulGetFirmwareVersion();
    return ulVersion == 0 || ulVersion > TQN29_LAST_FIRMWARE_WITHOUT_REMOTE_FILE;
}

void CTQN29Device::vStoreRemoteFile(const CRemoteFile& cFile, CRemoteFileLoadSaveInfo& cProgress)
{
    m_pcRemoteFiles->vStore(cFile, cProgress);
}

void CTQN29Device::vDeleteRemoteFile()
{
    std::printf("vDeleteRemoteFile()\n");
    m_pcRemoteFiles->vDeleteStored();
}

bool CTQN29Device::bHasRemoteFile()
{
    return m_pcRemoteFiles->bHasStoredFile();
}
