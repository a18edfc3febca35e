// Copies into an RZ6 device from another RZ6 device when it joins a device or channel link, and
// from one channel to another within the current settings. The copy is made in the current
// settings, which the device then receives as whole blocks.

#include "devices/rz6/RZ6Device.h"

#include "core/Core.h"
#include "devices/common/LinkCopyParts.h"
#include "devices/common/RecordLayout.h"
#include "devices/common/PanelMessages.h"
#include "devices/rz6/RZ6DeviceSync.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <mutex>

// Input s of the source set into input t of the target set (both 0-3).
void CRZ6Device::vCopyInputParts(CRZ6ProcObjSet& T, uint32_t t, const CRZ6ProcObjSet& S, uint32_t s,
                                 uint32_t ulParts)
{
    if (ulParts & LINK_PART_GAIN)
        T.m_cChannelGain[t] = S.m_cChannelGain[s];
    if (ulParts & LINK_PART_DELAY)
        T.m_cDelay[t] = S.m_cDelay[s];
    if (ulParts & LINK_PART_DYNAMICS)
        T.m_cCompressor[t] = S.m_cCompressor[s];
    if (ulParts & LINK_PART_GEQ)
        T.m_cInputGEQ[t] = S.m_cInputGEQ[s];
    if (ulParts & LINK_PART_EQ)
    {
        for (uint32_t b = 0; b < RZ6_INPUT_PEQ_BANDS; ++b)
            T.m_cInputPEQ[t * RZ6_INPUT_PEQ_BANDS + b] = S.m_cInputPEQ[s * RZ6_INPUT_PEQ_BANDS + b];
        T.m_cInputHighPass[t] = S.m_cInputHighPass[s];
    }
    if (ulParts & LINK_PART_DEQ)
        for (uint32_t b = 0; b < RZ6_DEQ_BANDS; ++b)
            T.m_cInputDEQ[t * RZ6_DEQ_BANDS + b] = S.m_cInputDEQ[s * RZ6_DEQ_BANDS + b];
}

// Output s of the source set into output t of the target set (both 0-7). The matrix part takes the
// four cross-points feeding the output; the FIR taps and file name go with the EQ only when asked.
void CRZ6Device::vCopyOutputParts(CRZ6ProcObjSet& T, uint32_t t, const CRZ6ProcObjSet& S, uint32_t s,
                                  uint32_t ulParts, bool bWithFIR)
{
    if (ulParts & LINK_PART_MATRIX)
        for (uint32_t k = 0; k < RZ6_NUM_INPUTS; ++k)
            T.m_cMatrixGain[k * RZ6_NUM_OUTPUTS + t] = S.m_cMatrixGain[k * RZ6_NUM_OUTPUTS + s];
    if (ulParts & LINK_PART_GAIN)
        T.m_cChannelGain[RZ6_NUM_INPUTS + t] = S.m_cChannelGain[RZ6_NUM_INPUTS + s];
    if (ulParts & LINK_PART_DELAY)
        T.m_cDelay[RZ6_NUM_INPUTS + t] = S.m_cDelay[RZ6_NUM_INPUTS + s];
    if (ulParts & LINK_PART_DYNAMICS)
        T.m_cLimiter[t] = S.m_cLimiter[s];
    if (ulParts & LINK_PART_EQ)
    {
        for (uint32_t b = 0; b < RZ6_OUTPUT_PEQ_BANDS; ++b)
            T.m_cOutputPEQ[t * RZ6_OUTPUT_PEQ_BANDS + b] = S.m_cOutputPEQ[s * RZ6_OUTPUT_PEQ_BANDS + b];
        T.m_cOutputHighPass[t] = S.m_cOutputHighPass[s];
        T.m_cOutputLowPass[t] = S.m_cOutputLowPass[s];
        if (bWithFIR)
        {
            std::memcpy(T.plGetFIRTaps(t), S.plGetFIRTaps(s), RZ6_FIR_TAPS * sizeof(int32_t));
            T.m_strFIRName[t] = S.m_strFIRName[s];
        }
    }
}

void CRZ6Device::vTakeMemoryRecord(RZ6DeviceMemoryInfo& M, const RZ6DeviceMemoryInfo& R)
{
    // The sample rate and the routing mode stay the unit's own.
    recordlayout::vTakeRecordKeepingBytes<RZ6_MEMORY_INFO_SIZE>(M, R, {{208, 4}, {225, 1}});
}

void CRZ6Device::vCopyChannelSettings(uint32_t ulFrom, uint32_t ulTo)
{
    if (ulFrom >= RZ6_NUM_CHANNELS || ulTo >= RZ6_NUM_CHANNELS)
        return;
    const bool bInput = ulFrom < RZ6_NUM_INPUTS;
    if (bInput != (ulTo < RZ6_NUM_INPUTS))
        return; // only within one side
    CRZ6ProcObjSet& c = m_cCurrentProcObjs;
    c.m_cChannelMeter[ulTo] = c.m_cChannelMeter[ulFrom];
    if (bInput)
        vCopyInputParts(c, ulTo, c, ulFrom, ulLinkInputParts(0));
    else
        vCopyOutputParts(c, ulTo - RZ6_NUM_INPUTS, c, ulFrom - RZ6_NUM_INPUTS,
                         ulLinkOutputParts(0) & ~LINK_PART_MATRIX, false);
}

void CRZ6Device::vCopySettingsFromDevice(CDevice* pSource, uint32_t ulFlags)
{
    auto* pcSource = dynamic_cast<CRZ6Device*>(pSource);
    if (!pcSource || pcSource == this)
        return;
    const CRZ6ProcObjSet& S = pcSource->m_cCurrentProcObjs;
    const RZ6DeviceMemoryInfo& R = pcSource->m_cCurrentMemoryInfo;
    const uint32_t ulIn = ulLinkInputParts(ulFlags), ulOut = ulLinkOutputParts(ulFlags);
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        CRZ6ProcObjSet& T = m_cCurrentProcObjs;
        for (uint32_t i = 0; i < RZ6_NUM_INPUTS; ++i)
            vCopyInputParts(T, i, S, i, ulIn);
        for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
            vCopyOutputParts(T, o, S, o, ulOut, true);
        m_abEQBypassAll = pcSource->m_abEQBypassAll;
        m_aulEQBypassSaved = pcSource->m_aulEQBypassSaved;
        // The record, keeping this unit's sample rate and routing mode.
        vTakeMemoryRecord(m_cCurrentMemoryInfo, R);
        m_pcSync->vQueueImage(0);
        vSendFIRSettingsOf(0);
    }
    m_cInfo.ucActivePreset = 0;
    vForgetUndoSteps();
    vRebuildPanelCurves();
    vPostOrSendPanelRedraw(m_pCore ? m_pCore : g_pCore, pcGetControlPanel());
}

void CRZ6Device::vCopyChannelFromDevice(CDevice* pSource, uint32_t ulSourceChannel, uint32_t ulTargetChannel,
                                        uint32_t ulFlags)
{
    auto* pcSource = dynamic_cast<CRZ6Device*>(pSource);
    if (!pcSource || ulSourceChannel >= RZ6_NUM_CHANNELS || ulTargetChannel >= RZ6_NUM_CHANNELS)
        return;
    const bool bInput = ulSourceChannel < ulGetNumInputs();
    // The target is a channel of the same side (the linking panel links only such channels).
    if (bInput != (ulTargetChannel < RZ6_NUM_INPUTS) || (!bInput && ulSourceChannel < RZ6_NUM_INPUTS))
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        const CRZ6ProcObjSet& S = pcSource->m_cCurrentProcObjs;
        CRZ6ProcObjSet& T = m_cCurrentProcObjs;
        if (bInput)
            vCopyInputParts(T, ulTargetChannel, S, ulSourceChannel, ulLinkInputParts(ulFlags));
        else
            vCopyOutputParts(T, ulTargetChannel - RZ6_NUM_INPUTS, S, ulSourceChannel - RZ6_NUM_INPUTS,
                             ulLinkOutputParts(ulFlags) & ~LINK_PART_MATRIX, false);
        m_abEQBypassAll[ulTargetChannel] = pcSource->m_abEQBypassAll[ulSourceChannel];
        m_aulEQBypassSaved[ulTargetChannel] = pcSource->m_aulEQBypassSaved[ulSourceChannel];
        // The blocks that carry the side's channels (a list chosen by a condition would outlive the
        // array behind it: static arrays instead).
        static constexpr std::array<int32_t, 3> kInputBlocks{0, 1, 2};
        static constexpr std::array<int32_t, 3> kOutputBlocks{3, 4, 2};
        for (int32_t lBlock : bInput ? kInputBlocks : kOutputBlocks)
            if (CCommsMessage* p = m_pcSync->pcBuildSectionMessage(0, lBlock))
                vAddCommsMessage(p);
    }
    vRebuildPanelCurves();
    vPostOrSendPanelRedraw(m_pCore ? m_pCore : g_pCore, pcGetControlPanel());
}
