#include "devices/tqn29/TQN29DevicePresets.h"

#include "devices/common/SectionTransfer.h"
#include "devices/tqn29/TQN29Device.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <mutex>

CTQN29DevicePresets::CTQN29DevicePresets(CTQN29Device& cDevice) : m_cDevice(cDevice) {}

void CTQN29DevicePresets::vRecall(uint32_t ulPreset)
{
    std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
    if (ulPreset >= TQN29_NUM_PRESETS || m_cDevice.m_abPresetUsed[ulPreset] != 1)
        return;
    m_cDevice.vAddCommsMessage(CSectionTransfer::pcBuildRequest(
        TQN29_METHOD_RECALL_PRESET, {static_cast<int32_t>(ulPreset)}, false, TQN29_RECALL_WAIT_MS));
    vRecallLocally(ulPreset);
}

void CTQN29DevicePresets::vRecallLocally(uint32_t ulPreset)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_cDevice.m_cCommsMutex);
        if (ulPreset >= TQN29_NUM_PRESETS || m_cDevice.m_abPresetUsed[ulPreset] != 1)
            return;
        std::printf("RECALL_PRESET %u\n", ulPreset + 1);
        const TQN29DeviceMemoryInfo& sRecord = m_cDevice.m_acPresetMemInfo[ulPreset];
        const uint32_t ulFlags = sRecord.ulRecallFlags;
        CTQN29ProcObjSet& d = m_cDevice.m_cCurrentProcObjs;
        const CTQN29ProcObjSet& s = m_cDevice.m_acPresetProcObjs[ulPreset];
        if (!(ulFlags & TQN29_RECALL_SKIP_MATRIX))
        {
            for (uint32_t k = 0; k < TQN29_MATRIX_GAINS; ++k)
                d.m_cMatrixGain[k] = s.m_cMatrixGain[k];
            for (uint32_t k = 0; k < TQN29_NUM_NETWORK_INPUTS; ++k)
                d.m_cInputGain[k] = s.m_cInputGain[k];
        }
        if (!(ulFlags & TQN29_RECALL_SKIP_OUTPUTS))
        {
            for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
            {
                d.m_cOutputGain[o] = s.m_cOutputGain[o];
                d.m_cOffsetGain[o] = s.m_cOffsetGain[o];
                d.m_cDelay[o] = s.m_cDelay[o];
                d.m_cLimiter[o] = s.m_cLimiter[o];
                d.m_cHPF[o] = s.m_cHPF[o];
                d.m_cLPF[o] = s.m_cLPF[o];
            }
            for (uint32_t b = 0; b < TQN29_NUM_OUTPUTS * TQN29_NUM_PEQ_BANDS; ++b)
                d.m_cPEQ[b] = s.m_cPEQ[b];
        }
        m_cDevice.m_sCurrentMemoryInfo.vCopyForRecall(sRecord, ulFlags);
        if (!(ulFlags & TQN29_RECALL_KEEP_UNMUTED))
            for (CGainObj& cGain : d.m_cOutputGain)
                cGain.m_ucFlags |= 0x01;
        m_cDevice.m_sDeviceInfo.ucActivePreset = static_cast<uint8_t>(ulPreset + 1);
    }
    if (m_cDevice.pcFamilyPanel())
        m_cDevice.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}
