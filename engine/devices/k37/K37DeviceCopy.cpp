// Copies into a K37 device: from another K37 device when it joins a device or channel link, and
// the channel context menu's copy and paste through the core's K37 copy buffer. The copy is made
// in the model of the current settings, which the device then receives as whole sections.
//
// Lock order: the core's lock before this device's comms mutex, as every command takes them, since
// the 96 kHz filter rule runs through the core's command interface while the image is replaced.

#include "devices/k37/K37Device.h"

#include "devices/common/InOutObjectSet.h"
#include "devices/common/LinkCopyParts.h"
#include "devices/common/RecordLayout.h"

#include "core/Core.h"
#include "devices/k37/K37CopyRecord.h"
#include "devices/k37/K37Panel.h"
#include "devices/rz6/RZ6CopyRecord.h"
#include "foundation/PlatformServices.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

// The parts of a channel the copies name: the links' parts (the family base's), and the name.
enum : uint32_t
{
    K37_PART_GAIN = LINK_PART_GAIN,
    K37_PART_DELAY = LINK_PART_DELAY,
    K37_PART_DYNAMICS = LINK_PART_DYNAMICS,
    K37_PART_EQ = LINK_PART_EQ,
    K37_PART_DEQ = LINK_PART_DEQ,
    K37_PART_MATRIX = LINK_PART_MATRIX,
    K37_PART_NAME = 0x40,
    K37_PART_CHANNEL = K37_PART_GAIN | K37_PART_DELAY | K37_PART_DYNAMICS | K37_PART_EQ | K37_PART_DEQ,
};

// The K37 has no graphic EQ.
uint32_t ulInputParts(uint32_t ulFlags)
{
    return ulLinkInputParts(ulFlags) & K37_PART_CHANNEL;
}

uint32_t ulOutputParts(uint32_t ulFlags)
{
    return ulLinkOutputParts(ulFlags);
}

// Input s of the source image into input t of the target image (both 0-3).
void vCopyInputParts(CK37ProcObjSet& T, uint32_t t, const CK37ProcObjSet& S, uint32_t s, uint32_t ulParts)
{
    CInOutObjectSet<CK37ProcObjSet>::vCopyInputParts(T, t, S, s, ulParts);
    if (ulParts & K37_PART_DEQ)
        for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
            T.m_cInputDynEQ[t * K37_DEQ_BANDS + b] = S.m_cInputDynEQ[s * K37_DEQ_BANDS + b];
}

// Output s of the source image into output t of the target image (both 0-7, not channel indexes).
// The dynamic-EQ bands are left to the caller, which copies them after the 96 kHz rule.
void vCopyOutputParts(CK37ProcObjSet& T, uint32_t t, const CK37ProcObjSet& S, uint32_t s, uint32_t ulParts)
{
    CInOutObjectSet<CK37ProcObjSet>::vCopyOutputParts(T, t, S, s, ulParts);
}

void vCopyOutputDynEQ(CK37ProcObjSet& T, uint32_t t, const CK37ProcObjSet& S, uint32_t s)
{
    for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
        T.m_cOutputDynEQ[t * K37_DEQ_BANDS + b] = S.m_cOutputDynEQ[s * K37_DEQ_BANDS + b];
}

// After a copy that may come from another K37 model (their ceilings differ: 10, 14 or 22 dB):
// every compressor, limiter and dynamic-EQ threshold under this model's own ceiling.
void vFitThresholdsToModel(CK37ProcObjSet& T, int32_t lCompressorCeiling)
{
    CInOutObjectSet<CK37ProcObjSet>::vFitDynamicsToCeilings(T, lCompressorCeiling);
    for (CDEQObj& cBand : T.m_cInputDynEQ)
        CInOutObjectSet<CK37ProcObjSet>::vCapThreshold(cBand);
    for (CDEQObj& cBand : T.m_cOutputDynEQ)
        CInOutObjectSet<CK37ProcObjSet>::vCapThreshold(cBand);
}

void vCopyChannelName(K37DeviceMemoryInfo& sTarget, uint32_t t, const K37DeviceMemoryInfo& sSource,
                      uint32_t s)
{
    std::memcpy(sTarget.ucChannelNames[t], sSource.ucChannelNames[s], K37_CHANNEL_NAME_SIZE);
}

// The buffer's record when the buffer holds a copy of the kind.
const K37CopyRecord* pcGetCopyRecord(const CCore* pcCore, int32_t lState)
{
    if (!pcCore || pcCore->m_cK37Copy.ulState != lState)
        return nullptr;
    return static_cast<const K37CopyRecord*>(pcCore->m_cK37Copy.pcRecord.get());
}

} // namespace

void CK37Device::vCopyMemoryRecordKeepingRate(K37DeviceMemoryInfo& sTarget,
                                              const K37DeviceMemoryInfo& sSource)
{
    // The sample rate, the routing mode and bytes 240-255 stay the target's.
    recordlayout::vTakeRecordKeepingBytes<K37_MEMORY_INFO_SIZE>(sTarget, sSource,
                                                                {{208, 4}, {225, 1}, {240, 16}});
}

void CK37Device::vApply96kFilterRule(uint32_t ulChannel)
{
    CCore* pcCore = pcGetCore();
    if (!pcCore || ulChannel < K37_NUM_INPUTS || ulChannel >= K37_NUM_CHANNELS ||
        m_sCurrentMemoryInfo.ulSampleRate != 96000)
        return;
    const uint32_t o = ulChannel - K37_NUM_INPUTS;
    // The steepest filter types do not exist at 96 kHz.
    const struct
    {
        uint32_t ulType;
        int32_t lExData1;
        uint32_t ulLimit;
    } filters[] = {
        {m_cCurrentSettings.m_cOutputHighPass[o].m_ulType, 8, 108},
        {m_cCurrentSettings.m_cOutputLowPass[o].m_ulType, 9, 208},
    };
    for (const auto& f : filters)
    {
        if (f.ulType <= f.ulLimit)
            continue;
        CParamValue v(ParamRef{m_ulDeviceId, static_cast<int32_t>(ulChannel), K37_OBJ_FILTER,
                               CFilterObj::TYPE, f.lExData1, 0});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = f.ulLimit;
        std::vector<CXPRect> vecRects;
        pcCore->ulExecuteCommand(
            v, &vecRects, pcGetControlPanel(),
            CExecuteFlags{.bSend = false, .bNoRepeatCheck = false, .bLinks = true, .bPeers = true});
    }
}

void CK37Device::vCopySettingsFromDevice(CDevice* pSource, uint32_t ulFlags)
{
    auto* pcSource = dynamic_cast<CK37Device*>(pSource);
    CCore* pcCore = pcGetCore();
    if (!pcSource || pcSource == this || !pcCore)
        return;
    const CK37ProcObjSet& S = pcSource->m_cCurrentSettings;
    const uint32_t ulIn = ulInputParts(ulFlags);
    const uint32_t ulOut = ulOutputParts(ulFlags);
    {
        std::lock_guard<std::recursive_mutex> coreLock(pcCore->m_cMutex);
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        CK37ProcObjSet& T = m_cCurrentSettings;
        for (uint32_t i = 0; i < K37_NUM_INPUTS; ++i)
            vCopyInputParts(T, i, S, i, ulIn);
        for (uint32_t o = 0; o < K37_NUM_OUTPUTS; ++o)
        {
            vCopyOutputParts(T, o, S, o, ulOut);
            if (ulOut & K37_PART_EQ)
                vApply96kFilterRule(K37_NUM_INPUTS + o);
            if (ulOut & K37_PART_DEQ)
                vCopyOutputDynEQ(T, o, S, o);
        }
        vFitThresholdsToModel(T, nGetMaxGain());
        std::memcpy(m_bEQBypassed, pcSource->m_bEQBypassed, sizeof m_bEQBypassed);
        std::memcpy(m_ulBypassedBands, pcSource->m_ulBypassedBands, sizeof m_ulBypassedBands);
        vCopyMemoryRecordKeepingRate(m_sCurrentMemoryInfo, pcSource->m_sCurrentMemoryInfo);
        for (int32_t lSection : {K37_SECTION_MEMORY_RECORD, K37_SECTION_INPUTS, K37_SECTION_OUTPUTS_1_4,
                                 K37_SECTION_OUTPUTS_5_8, K37_SECTION_OUTPUT_DYNAMICS})
            if (CCommsMessage* p = pcBuildSectionMessage(0, lSection))
                vAddCommsMessage(p);
    }
    // No preset is active any more, nor modified.
    m_sDeviceInfo.m_ucPresetFlags = 0;
    vForgetUndoSteps();
    vRebuildPanelCurves();
    if (m_pcControlPanel)
        vRedrawPanel();
}

void CK37Device::vCopyChannelFromDevice(CDevice* pSource, uint32_t ulSourceChannel, uint32_t ulTargetChannel,
                                        uint32_t ulFlags)
{
    auto* pcSource = dynamic_cast<CK37Device*>(pSource);
    CCore* pcCore = pcGetCore();
    if (!pcSource || !pcCore)
        return;
    const bool bInput = ulSourceChannel < ulGetNumInputs() && ulSourceChannel < K37_NUM_INPUTS;
    const bool bOutput = !bInput && ulSourceChannel >= K37_NUM_INPUTS &&
                         ulSourceChannel < ulGetNumChannels() && ulSourceChannel < K37_NUM_CHANNELS;
    // The target must be a channel of the same side (the link manager only links such channels).
    const bool bTargetFits = bInput
                                 ? ulTargetChannel < K37_NUM_INPUTS
                                 : (ulTargetChannel >= K37_NUM_INPUTS && ulTargetChannel < K37_NUM_CHANNELS);
    if ((bInput || bOutput) && bTargetFits && !(pcSource == this && ulSourceChannel == ulTargetChannel))
    {
        const CK37ProcObjSet& S = pcSource->m_cCurrentSettings;
        std::lock_guard<std::recursive_mutex> coreLock(pcCore->m_cMutex);
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        CK37ProcObjSet& T = m_cCurrentSettings;
        if (bInput)
            vCopyInputParts(T, ulTargetChannel, S, ulSourceChannel, ulInputParts(ulFlags));
        else
        {
            // A channel copy never touches the matrix.
            const uint32_t ulParts = ulOutputParts(ulFlags) & ~K37_PART_MATRIX;
            const uint32_t s = ulSourceChannel - K37_NUM_INPUTS, t = ulTargetChannel - K37_NUM_INPUTS;
            vCopyOutputParts(T, t, S, s, ulParts);
            if (ulParts & K37_PART_EQ)
                vApply96kFilterRule(ulTargetChannel);
            if (ulParts & K37_PART_DEQ)
                vCopyOutputDynEQ(T, t, S, s);
        }
        vFitThresholdsToModel(T, nGetMaxGain());
        m_bEQBypassed[ulTargetChannel] = pcSource->m_bEQBypassed[ulSourceChannel];
        m_ulBypassedBands[ulTargetChannel] = pcSource->m_ulBypassedBands[ulSourceChannel];
        const std::vector<int32_t> vecSections =
            bInput ? std::vector<int32_t>{K37_SECTION_INPUTS}
                   : std::vector<int32_t>{K37_SECTION_OUTPUTS_1_4, K37_SECTION_OUTPUTS_5_8,
                                          K37_SECTION_OUTPUT_DYNAMICS};
        for (int32_t lSection : vecSections)
            if (CCommsMessage* p = pcBuildSectionMessage(0, lSection))
                vAddCommsMessage(p);
    }
    vRebuildPanelCurves();
    if (m_pcControlPanel)
        vRedrawPanel();
}

void CK37Device::vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulChannel)
{
    CCore* pcCore = pcGetCore();
    if (!pcCore || ulChannel >= K37_NUM_CHANNELS)
        return;
    const bool bInput = ulChannel < K37_NUM_INPUTS;

    // Peer copies of the program read the whole device again (the device ignores the request).
    const auto vPeerRefresh = [&]()
    {
        CParamValue v(ParamRef{m_ulDeviceId, -1, 0, 1009, 0, 0});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = 0;
        std::vector<CXPRect> vecRects;
        pcCore->ulExecuteCommand(
            v, &vecRects, nullptr,
            CExecuteFlags{.bSend = true, .bNoRepeatCheck = false, .bLinks = true, .bPeers = true});
    };
    const auto vQueueSections = [&](std::initializer_list<int32_t> sections)
    {
        for (int32_t lSection : sections)
            if (CCommsMessage* p = pcBuildSectionMessage(0, lSection))
                vAddCommsMessage(p);
    };
    // The graphs of what a paste took: the EQ graphs, the DEQ graph, the compressor graphs with the
    // dynamic-EQ bands' graphs (which any paste of dynamic-EQ bands leaves stale).
    const auto vRefreshPanel = [&](bool bEQ, bool bMatrixEQ, bool bCompressor, bool bViewAgain)
    {
        if (bEQ && bMatrixEQ && bCompressor)
            vRebuildPanelCurves(); // every graph
        if (!m_pcControlPanel)
            return;
        if (!(bEQ && bMatrixEQ && bCompressor))
        {
            if (bEQ)
                m_pcControlPanel->vInvalidateEQGraphs();
            if (bMatrixEQ)
                m_pcControlPanel->vInvalidateMatrixEQGraph();
            if (bCompressor)
                m_pcControlPanel->vInvalidateCompressorGraphs();
        }
        if (bViewAgain)
            m_pcControlPanel->vSetView(m_pcControlPanel->nGetView());
        vRedrawPanel();
    };
    // The channels of the clicked channel's side linked with it, as indexes within that side. The
    // clicked channel is always among them, even when its link byte lacks its own bit.
    const auto vecLinkedOfSide = [&]()
    {
        std::vector<uint32_t> vec;
        const uint32_t ulOwn = bInput ? ulChannel : ulChannel - K37_NUM_INPUTS;
        const uint32_t ulCount = bInput ? K37_NUM_INPUTS : K37_NUM_OUTPUTS;
        const uint32_t ulMask = m_sCurrentMemoryInfo.ucLinks[ulChannel] | (1u << ulOwn);
        for (uint32_t k = 0; k < ulCount; ++k)
            if (ulMask & (1u << k))
                vec.push_back(k);
        return vec;
    };

    switch (ulTag)
    {
    case 1: // Load Output Channel Settings: the loader queues what it changed
        if (bInput)
            return;
        vLoadOutputChannelFileDlg(ulChannel);
        vPeerRefresh();
        return;

    case 2: // Save Output Channel Settings
        if (!bInput)
            vSaveOutputChannelFileDlg(ulChannel);
        return;

    case 3: // Copy Input Channel
    case 4: // Copy Output Channel
    case 5: // Copy Device
    {
        if ((ulTag == 3 && !bInput) || (ulTag == 4 && bInput))
            return;
        pcCore->vClearCopyBuffers();
        auto pcRecord = std::make_shared<K37CopyRecord>();
        {
            std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
            pcRecord->cSettings = m_cCurrentSettings;
            pcRecord->sMemoryInfo = m_sCurrentMemoryInfo;
        }
        if (ulTag == 3)
            pcRecord->lInputChannel = static_cast<int32_t>(ulChannel);
        if (ulTag == 4)
            pcRecord->lOutputChannel = static_cast<int32_t>(ulChannel);
        pcCore->m_cK37Copy.pcRecord = std::move(pcRecord);
        pcCore->m_cK37Copy.ulState =
            ulTag == 3 ? K37_COPY_INPUT_CHANNEL : (ulTag == 4 ? K37_COPY_OUTPUT_CHANNEL : K37_COPY_DEVICE);
        return;
    }

    case 6:  // Paste Input Channel
    case 9:  // Paste Input Channel EQ
    case 10: // Paste Input Channel DEQ
    {
        const K37CopyRecord* pcCopy = pcGetCopyRecord(pcCore, K37_COPY_INPUT_CHANNEL);
        if (!bInput || !pcCopy || pcCopy->lInputChannel < 0 ||
            pcCopy->lInputChannel >= static_cast<int32_t>(K37_NUM_INPUTS))
            return;
        const uint32_t c = static_cast<uint32_t>(pcCopy->lInputChannel);
        const uint32_t ulParts = ulTag == 6 ? K37_PART_CHANNEL : (ulTag == 9 ? K37_PART_EQ : K37_PART_DEQ);
        {
            // A read-back applied by a link handler writes the same records.
            std::lock_guard<std::recursive_mutex> coreLock(pcCore->m_cMutex);
            std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
            for (uint32_t k : vecLinkedOfSide())
            {
                vCopyInputParts(m_cCurrentSettings, k, pcCopy->cSettings, c, ulParts);
                if (ulTag == 6)
                    vCopyChannelName(m_sCurrentMemoryInfo, k, pcCopy->sMemoryInfo, c);
            }
            vFitThresholdsToModel(m_cCurrentSettings, nGetMaxGain());
            if (ulTag == 6)
                vQueueSections({K37_SECTION_MEMORY_RECORD, K37_SECTION_INPUTS});
            else
                vQueueSections({K37_SECTION_INPUTS});
        }
        // Saved with the system (the EQ and DEQ pastes send no peer refresh); no undo under it.
        vSettingsPasted();
        if (ulTag == 6)
        {
            vRefreshPanel(true, true, true, false);
            vPeerRefresh();
        }
        else
            vRefreshPanel(ulTag == 9, ulTag == 10, ulTag == 10, false);
        return;
    }

    case 7:  // Paste Output Channel
    case 11: // Paste Output Channel EQ (with the crossover filters)
    case 12: // Paste Output Channel DEQ
    {
        const K37CopyRecord* pcCopy = pcGetCopyRecord(pcCore, K37_COPY_OUTPUT_CHANNEL);
        if (bInput || !pcCopy || pcCopy->lOutputChannel < static_cast<int32_t>(K37_NUM_INPUTS) ||
            pcCopy->lOutputChannel >= static_cast<int32_t>(K37_NUM_CHANNELS))
            return;
        const uint32_t c = static_cast<uint32_t>(pcCopy->lOutputChannel);
        const uint32_t s = c - K37_NUM_INPUTS;
        {
            std::lock_guard<std::recursive_mutex> coreLock(pcCore->m_cMutex);
            std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
            for (uint32_t k : vecLinkedOfSide())
            {
                if (ulTag == 7 || ulTag == 11)
                {
                    vCopyOutputParts(m_cCurrentSettings, k, pcCopy->cSettings, s,
                                     ulTag == 7 ? (K37_PART_CHANNEL & ~K37_PART_DEQ) : K37_PART_EQ);
                    if (ulTag == 7)
                        vCopyChannelName(m_sCurrentMemoryInfo, K37_NUM_INPUTS + k, pcCopy->sMemoryInfo, c);
                    vApply96kFilterRule(K37_NUM_INPUTS + k);
                }
                if (ulTag == 7 || ulTag == 12)
                    vCopyOutputDynEQ(m_cCurrentSettings, k, pcCopy->cSettings, s);
            }
            vFitThresholdsToModel(m_cCurrentSettings, nGetMaxGain());
            if (ulTag == 7)
                vQueueSections({K37_SECTION_MEMORY_RECORD, K37_SECTION_OUTPUTS_1_4, K37_SECTION_OUTPUTS_5_8,
                                K37_SECTION_OUTPUT_DYNAMICS});
            else
                vQueueSections({K37_SECTION_OUTPUTS_1_4, K37_SECTION_OUTPUTS_5_8});
        }
        vSettingsPasted();
        if (ulTag == 7)
            vRefreshPanel(true, true, true, false);
        else
            vRefreshPanel(ulTag == 11, ulTag == 12, ulTag == 12, false);
        vPeerRefresh();
        return;
    }

    case 8: // Paste Device
    {
        const K37CopyRecord* pcCopy = pcGetCopyRecord(pcCore, K37_COPY_DEVICE);
        if (!pcCopy)
            return;
        {
            std::lock_guard<std::recursive_mutex> coreLock(pcCore->m_cMutex);
            std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
            m_cCurrentSettings = pcCopy->cSettings;
            vFitThresholdsToModel(m_cCurrentSettings, nGetMaxGain());
            for (uint32_t o = 0; o < K37_NUM_OUTPUTS; ++o)
                vApply96kFilterRule(K37_NUM_INPUTS + o);
            vCopyMemoryRecordKeepingRate(m_sCurrentMemoryInfo, pcCopy->sMemoryInfo);
            vQueueSections({K37_SECTION_MEMORY_RECORD, K37_SECTION_INPUTS, K37_SECTION_OUTPUTS_1_4,
                            K37_SECTION_OUTPUTS_5_8, K37_SECTION_OUTPUT_DYNAMICS});
        }
        m_sDeviceInfo.m_ucPresetFlags = 0;
        vSettingsPasted();
        vRefreshPanel(true, true, true, true);
        vPeerRefresh();
        return;
    }

    case 13: // Paste RZ6 Output Channel
    {
        // An RZ6's output holds the K37's output objects, with sixteen PEQ bands to its eight: the
        // first eight come, the rest stay behind; its dynamic EQ, name and matrix gains do not.
        if (bInput || !pcCore || pcCore->m_cRZ6Copy.ulState != RZ6_COPY_OUTPUT_CHANNEL)
            return;
        const auto* pcCopy = static_cast<const RZ6CopyRecord*>(pcCore->m_cRZ6Copy.pcRecord.get());
        if (!pcCopy || pcCopy->lOutputChannel < static_cast<int32_t>(RZ6_NUM_INPUTS) ||
            pcCopy->lOutputChannel >= static_cast<int32_t>(RZ6_NUM_INPUTS + RZ6_NUM_OUTPUTS))
            return;
        const uint32_t s = static_cast<uint32_t>(pcCopy->lOutputChannel) - RZ6_NUM_INPUTS;
        {
            std::lock_guard<std::recursive_mutex> coreLock(pcCore->m_cMutex);
            std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
            for (uint32_t k : vecLinkedOfSide())
            {
                CInOutObjectSet<CK37ProcObjSet>::vCopyOutputPartsFrom(
                    m_cCurrentSettings, k, pcCopy->cSettings, s, K37_PART_CHANNEL & ~K37_PART_DEQ,
                    m_cCurrentSettings);
                vApply96kFilterRule(K37_NUM_INPUTS + k);
            }
            // The RZ6's limiter thresholds may lie above this model's ceiling.
            vFitThresholdsToModel(m_cCurrentSettings, nGetMaxGain());
            vQueueSections({K37_SECTION_OUTPUTS_1_4, K37_SECTION_OUTPUTS_5_8, K37_SECTION_OUTPUT_DYNAMICS});
        }
        vSettingsPasted();
        vRefreshPanel(true, false, false, false);
        vPeerRefresh();
        return;
    }

    default:
        return;
    }
}
