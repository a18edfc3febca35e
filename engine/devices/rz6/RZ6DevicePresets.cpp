#include "devices/rz6/RZ6DevicePresets.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/ExecuteFlags.h"
#include "core/SettingsTransferScope.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/RecordLayout.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/SectionTransfer.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6DeviceSync.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{

constexpr int32_t RZ6_STORE_WAIT_MS = 200;
constexpr int32_t RZ6_DELETE_WAIT_MS = 100;
constexpr int32_t RZ6_RECALL_WAIT_MS = 200;

CCore* pcCoreOf(CRZ6Device& d)
{
    return d.m_pCore ? d.m_pCore : g_pCore;
}

} // namespace

CRZ6DevicePresets::CRZ6DevicePresets(CRZ6Device& cDevice) : m_cDevice(cDevice) {}

void CRZ6DevicePresets::vPostPanelRedraw() const
{
    vPostOrSendPanelRedraw(pcCoreOf(m_cDevice), m_cDevice.pcGetControlPanel());
}

// ---- Store, delete, reset ---------------------------------------------------------------------------------

void CRZ6DevicePresets::vStore(uint32_t ulPreset, bool bRestoreBypassAll)
{
    if (ulPreset >= RZ6_NUM_PRESETS)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        RZ6DeviceMemoryInfo& sSlot = m_cDevice.m_acPresetMemoryInfo[ulPreset];
        const RZ6DeviceMemoryInfo& sCurrent = m_cDevice.m_cCurrentMemoryInfo;
        std::array<uint8_t, RZ6_STORE_PAYLOAD_SIZE> achPayload{};
        vPut32(achPayload.data(), ulPreset);
        vPut32(achPayload.data() + 4, RZ6_STORE_PAYLOAD_SIZE - 8);
        std::memcpy(achPayload.data() + 8, sSlot.chName, sizeof sSlot.chName);
        std::memcpy(achPayload.data() + 72, sCurrent.chChannelNames, sizeof sCurrent.chChannelNames);
        std::memcpy(achPayload.data() + 216, sCurrent.ucLinks, sizeof sCurrent.ucLinks);
        achPayload[228] = sCurrent.ucRoutingMode;
        char chName[RZ6_MEMORY_NAME_SIZE];
        std::memcpy(chName, sSlot.chName, sizeof chName);

        // The slot's recall options survive a store; a fresh slot starts with every part recalled.
        m_cDevice.m_cCurrentMemoryInfo.ulRecallFlags =
            m_cDevice.m_abPresetUsed[ulPreset] == 1 ? sSlot.ulRecallFlags : 0;
        m_cDevice.m_abPresetUsed[ulPreset] = 1;
        CRZ6ProcObjSet& cStored = m_cDevice.m_acPresetProcObjs[ulPreset];
        cStored = m_cDevice.m_cCurrentProcObjs;
        sSlot = m_cDevice.m_cCurrentMemoryInfo;
        if (bRestoreBypassAll)
            for (uint32_t c = 0; c < RZ6_NUM_CHANNELS; ++c)
            {
                if (!m_cDevice.m_abEQBypassAll[c])
                    continue;
                const bool bInput = c < RZ6_NUM_INPUTS;
                const uint32_t ulBands = bInput ? RZ6_INPUT_PEQ_BANDS : RZ6_OUTPUT_PEQ_BANDS;
                for (uint32_t b = 0; b < ulBands; ++b)
                {
                    CFilterObj& cBand =
                        bInput ? cStored.m_cInputPEQ[c * RZ6_INPUT_PEQ_BANDS + b]
                               : cStored.m_cOutputPEQ[(c - RZ6_NUM_INPUTS) * RZ6_OUTPUT_PEQ_BANDS + b];
                    if (m_cDevice.m_aulEQBypassSaved[c] & (1u << b))
                        cBand.m_ucBypass = 0;
                    else if (!(cBand.m_ucLockByte & 0x90))
                        cBand.m_ucBypass = 1;
                }
            }
        std::memcpy(sSlot.chName, chName, sizeof chName);

        auto* pMessage = new CCommsMessage();
        pMessage->vSetMessage(-1, 0, RZ6_METHOD_STORE_PRESET, RZ6_STORE_PAYLOAD_SIZE, achPayload.data(),
                              true);
        pMessage->m_ulTimeout = m_cDevice.lReplyWait(RZ6_STORE_WAIT_MS, 300);
        // Stores of different presets share a header: the index keeps them apart in the queue.
        pMessage->vSetRepeatKey(0, 4);
        m_cDevice.vAddCommsMessage(pMessage);
        m_cDevice.m_cInfo.ucActivePreset = static_cast<uint8_t>(ulPreset + 1);
    }
    vPostPanelRedraw();
}

void CRZ6DevicePresets::vDelete(uint32_t ulPreset)
{
    if (ulPreset >= RZ6_NUM_PRESETS)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        CCommsMessage* pMessage =
            CSectionTransfer::pcBuildRequest(RZ6_METHOD_DELETE_PRESET, {static_cast<int32_t>(ulPreset)},
                                             false, m_cDevice.lReplyWait(RZ6_DELETE_WAIT_MS, 250));
        // Deletes of different presets share a header: only a repeat of the same preset's replaces
        // it in the queue, so that deleting two presets quickly deletes both at the unit.
        pMessage->vSetRepeatKey(0, 4);
        m_cDevice.vAddCommsMessage(pMessage);
        m_cDevice.m_abPresetUsed[ulPreset] = 0;
        RZ6DeviceMemoryInfo& s = m_cDevice.m_acPresetMemoryInfo[ulPreset];
        s.vSetName(CXPString("Preset " + std::to_string(ulPreset + 1)));
        s.ulRecallFlags = 0;
        if ((m_cDevice.m_cInfo.ucActivePreset & 0x7F) == ulPreset + 1)
            m_cDevice.m_cInfo.ucActivePreset = 0;
    }
    if (CCore* pcCore = pcCoreOf(m_cDevice); pcCore && m_cDevice.pcGetControlPanel())
    {
        std::vector<CXPRect> vecRects;
        // The name as a value: a bare reference carries no value, and the name text does not redraw for one.
        pcCore->vUpdatePanelsForParameter(
            m_cDevice.cGetParameter(ParamRef{m_cDevice.m_ulDeviceId, -1, 0, 31, 0, 0}), vecRects, nullptr);
    }
    vPostPanelRedraw();
}

void CRZ6DevicePresets::vResetCurrentSettings()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        const CSettingsTransferScope cTransfer(m_cDevice);
        m_cDevice.vInitSettingsRecord(m_cDevice.m_cCurrentProcObjs, m_cDevice.m_cCurrentMemoryInfo,
                                      CXPString("Current Settings"));
        m_cDevice.vClearEQBypassAll();
        for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
            m_cDevice.m_cCurrentProcObjs.m_cChannelGain[RZ6_NUM_INPUTS + o].m_ucFlags |= 1;
        for (int32_t lBlock : {2, CSectionTransfer::RECORD_BLOCK, 0, 1, 3, 4})
            if (CCommsMessage* pMessage = m_cDevice.cGetSync().pcBuildSectionMessage(0, lBlock))
                m_cDevice.vAddCommsMessage(pMessage);
        // The defaults have no FIR: the unit drops the configuration it runs (a unit without FIR
        // support is sent nothing).
        m_cDevice.vSendFIRSettingsOf(0);
        m_cDevice.m_cInfo.ucActivePreset = 0;
    }
    m_cDevice.vForgetUndoSteps();
    m_cDevice.vRebuildPanelCurves();
    vPostPanelRedraw();
}

// ---- Recall -------------------------------------------------------------------------------------------

void CRZ6DevicePresets::vRecall(uint32_t ulPreset, EMutes eMutes)
{
    if (ulPreset >= RZ6_NUM_PRESETS || m_cDevice.m_abPresetUsed[ulPreset] != 1)
        return;
    m_cDevice.vAddCommsMessage(
        CSectionTransfer::pcBuildRequest(RZ6_METHOD_RECALL_PRESET, {static_cast<int32_t>(ulPreset)}, false,
                                         m_cDevice.lReplyWait(RZ6_RECALL_WAIT_MS, 400)));
    vApplyRecall(ulPreset, eMutes);
}

void CRZ6DevicePresets::vApplyRecall(uint32_t ulPreset, EMutes eMutes)
{
    if (ulPreset >= RZ6_NUM_PRESETS || m_cDevice.m_abPresetUsed[ulPreset] != 1)
        return;
    bool bMute = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        std::printf("RECALL_PRESET %u\n", ulPreset + 1);
        const CRZ6ProcObjSet& p = m_cDevice.m_acPresetProcObjs[ulPreset];
        CRZ6ProcObjSet& c = m_cDevice.m_cCurrentProcObjs;
        const uint32_t ulFlags = m_cDevice.m_acPresetMemoryInfo[ulPreset].ulRecallFlags;
        using Shared = CInOutObjectSet<CRZ6ProcObjSet>;
        if (!(ulFlags & RZ6_RECALL_KEEP_INPUTS))
            for (uint32_t i = 0; i < RZ6_NUM_INPUTS; ++i)
            {
                Shared::vCopyInput(c, p, i);
                for (uint32_t b = 0; b < RZ6_DEQ_BANDS; ++b)
                    c.m_cInputDEQ[i * RZ6_DEQ_BANDS + b] = p.m_cInputDEQ[i * RZ6_DEQ_BANDS + b];
                c.m_cInputGEQ[i] = p.m_cInputGEQ[i];
            }
        if (!(ulFlags & RZ6_RECALL_KEEP_MATRIX))
            Shared::vCopyMatrix(c, p);
        if (!(ulFlags & RZ6_RECALL_KEEP_OUTPUTS))
            for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
            {
                Shared::vCopyOutput(c, p, o);
                std::memcpy(c.plGetFIRTaps(o), p.plGetFIRTaps(o), RZ6_FIR_TAPS * sizeof(int32_t));
                c.m_strFIRName[o] = p.m_strFIRName[o];
            }
        vCopyRecalledMemoryInfo(m_cDevice.m_cCurrentMemoryInfo, m_cDevice.m_acPresetMemoryInfo[ulPreset],
                                ulFlags);
        // Whoever recalled it (the panel, the core, the unit, a wall remote): the bands a bypass-all
        // kept aside are those of the settings before, and switching it off would unbypass bands of
        // the preset.
        m_cDevice.vClearEQBypassAll();
        bMute = !(ulFlags & RZ6_RECALL_KEEP_MUTES);
        if (bMute && eMutes == EMutes::eHere)
            for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
                c.m_cChannelGain[RZ6_NUM_INPUTS + o].m_ucFlags |= 1;
        m_cDevice.m_cInfo.ucActivePreset = static_cast<uint8_t>(ulPreset + 1);
    }
    // The unit mutes its outputs itself; the program's copy, its linked devices and its peers follow
    // as they follow a change, without marking the recalled preset changed. Outside the device's
    // lock: the core takes its own first.
    CCore* pcCore = pcCoreOf(m_cDevice);
    if (bMute && eMutes == EMutes::eThroughCore && pcCore)
    {
        m_cDevice.m_bApplyingSettings = true;
        for (uint32_t o = 0; o < m_cDevice.ulGetNumOutputs(); ++o)
        {
            CParamValue cMute(ParamRef{m_cDevice.m_ulDeviceId,
                                       static_cast<int32_t>(m_cDevice.ulGetNumInputs() + o), 0, 1, 0, 0});
            cMute.ulValueType = PVT_ONOFF;
            cMute.ulValue = 1;
            pcCore->ulExecuteCommand(cMute, nullptr, nullptr, EXECUTE_DEVICE_REPORT);
        }
        m_cDevice.m_bApplyingSettings = false;
    }
    m_cDevice.vForgetUndoSteps();
    // Also for a recall the unit reports (comms thread): the panel queues the refresh.
    m_cDevice.vRebuildPanelCurves();
    vPostPanelRedraw();
}

void CRZ6DevicePresets::vCopyRecalledMemoryInfo(RZ6DeviceMemoryInfo& d, const RZ6DeviceMemoryInfo& s,
                                                uint32_t ulFlags)
{
    // A side the recall keeps keeps its channels' names and links.
    recordlayout::vTakeRecordKeepingChannels<RZ6_MEMORY_INFO_SIZE>(
        d, s, {{64, RZ6_CHANNEL_NAME_SIZE}, {228, 1}}, RZ6_NUM_CHANNELS,
        [ulFlags](uint32_t c)
        { return (ulFlags & (c < RZ6_NUM_INPUTS ? RZ6_RECALL_KEEP_INPUTS : RZ6_RECALL_KEEP_OUTPUTS)) != 0; });
}
