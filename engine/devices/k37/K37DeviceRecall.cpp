// The program's mirror of a preset recall (made here, on the device or by a wall remote), the
// channel names of the current settings, the start of a firmware upgrade and the PIN gate in front
// of the control panel.

#include "devices/k37/K37Device.h"
#include "foundation/ByteOrder.h"

#include "core/Core.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/RecordLayout.h"
#include "devices/common/PINGate.h"
#include "devices/k37/K37Panel.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// Recall options 0-3 are stored inverted: a clear bit means the option is on.
constexpr uint32_t RECALL_KEEP_OUTPUTS_UNMUTED = 1u << 0;
constexpr uint32_t RECALL_SKIP_INPUTS = 1u << 1;
constexpr uint32_t RECALL_SKIP_MATRIX = 1u << 2;
constexpr uint32_t RECALL_SKIP_OUTPUTS = 1u << 3;

constexpr int32_t RECALL_TIMEOUT_MS = 200;

// The last component of a path.
std::wstring strFileName(const std::wstring& strPath)
{
    const size_t n = strPath.find_last_of(L'/');
    return n == std::wstring::npos ? strPath : strPath.substr(n + 1);
}

} // namespace

void CK37Device::vCopyMemoryInfo(K37DeviceMemoryInfo& sTarget, const K37DeviceMemoryInfo& sSource,
                                 uint32_t ulRecallFlags)
{
    // A side the recall skips keeps its channels' names and links.
    recordlayout::vTakeRecordKeepingChannels<K37_MEMORY_INFO_SIZE>(
        sTarget, sSource, {{64, K37_CHANNEL_NAME_SIZE}, {228, 1}}, K37_MEMORY_CHANNELS,
        [ulRecallFlags](uint32_t c)
        { return (ulRecallFlags & (c < K37_NUM_INPUTS ? RECALL_SKIP_INPUTS : RECALL_SKIP_OUTPUTS)) != 0; });
}

void CK37Device::vApplyPresetRecall(uint32_t ulPreset)
{
    if (ulPreset >= K37_NUM_PRESETS || !m_ucPresetUsed[ulPreset])
        return;
    std::printf("RECALL_PRESET %u\n", ulPreset + 1);

    const CK37ProcObjSet& cPreset = m_cPresetSettings[ulPreset];
    CK37ProcObjSet& cCurrent = m_cCurrentSettings;
    const uint32_t ulFlags = m_sPresetMemoryInfo[ulPreset].ulRecallFlags;

    using Shared = CInOutObjectSet<CK37ProcObjSet>;
    if (!(ulFlags & RECALL_SKIP_INPUTS))
    {
        for (uint32_t i = 0; i < K37_NUM_INPUTS; ++i)
        {
            Shared::vCopyInput(cCurrent, cPreset, i);
            for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
                cCurrent.m_cInputDynEQ[i * K37_DEQ_BANDS + b] = cPreset.m_cInputDynEQ[i * K37_DEQ_BANDS + b];
        }
    }
    if (!(ulFlags & RECALL_SKIP_MATRIX))
        Shared::vCopyMatrix(cCurrent, cPreset);
    if (!(ulFlags & RECALL_SKIP_OUTPUTS))
    {
        for (uint32_t o = 0; o < K37_NUM_OUTPUTS; ++o)
        {
            Shared::vCopyOutput(cCurrent, cPreset, o);
            for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
                cCurrent.m_cOutputDynEQ[o * K37_DEQ_BANDS + b] =
                    cPreset.m_cOutputDynEQ[o * K37_DEQ_BANDS + b];
        }
    }
    // The EQ bypass of a channel whose bands were just replaced knows nothing of the new bands:
    // ending it later would switch on bands the preset keeps bypassed, and a store would save them
    // on. Whoever recalled the preset (the unit's front panel, a wall remote, the global preset),
    // the recalled side's channels leave the bypass off.
    for (uint32_t c = 0; c < K37_NUM_CHANNELS; ++c)
    {
        if (ulFlags & (bIsK37Input(c) ? RECALL_SKIP_INPUTS : RECALL_SKIP_OUTPUTS))
            continue;
        m_bEQBypassed[c] = 0;
        m_ulBypassedBands[c] = 0;
    }
    vCopyMemoryInfo(m_sCurrentMemoryInfo, m_sPresetMemoryInfo[ulPreset], ulFlags);
    if (!(ulFlags & RECALL_KEEP_OUTPUTS_UNMUTED))
        for (uint32_t o = 0; o < K37_NUM_OUTPUTS; ++o)
            cCurrent.m_cChannelGain[K37_NUM_INPUTS + o].m_ucFlags |= 0x01;
    m_sDeviceInfo.m_ucPresetFlags = static_cast<uint8_t>(ulPreset + 1);
    // Whoever recalled it, here or on the unit's front panel.
    vForgetUndoSteps();

    vRebuildPanelCurves();
    if (m_pcControlPanel)
        PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pcGetControlPanel()),
                      0);
}

CXPString CK37Device::strGetChannelName(uint32_t ulChannel)
{
    return m_sCurrentMemoryInfo.strGetChannelName(ulChannel);
}

// ---- Preset recall on the device -----------------------------------------------------------------

void CK37Device::vRecallPreset(uint32_t ulPreset)
{
    if (ulPreset >= K37_NUM_PRESETS || !m_ucPresetUsed[ulPreset])
        return;
    uint8_t chPayload[4];
    vPut32(chPayload, ulPreset);
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, K37_RECALL_PRESET, sizeof chPayload, chPayload, true);
    pMessage->m_ulTimeout = RECALL_TIMEOUT_MS;
    // Replaces a queued recall of the same preset only (see the recall command).
    pMessage->vSetRepeatKey(0, 4);
    vAddCommsMessage(pMessage);
    vApplyPresetRecall(ulPreset);
}

// ---- Firmware start ---------------------------------------------------------------------------------

bool CK37Device::bStartFirmwareUpgrade(const std::wstring& strPath)
{
    if (strFileName(strPath).find(L"K37") == std::wstring::npos)
    {
        bShowMessageBox(CXPString("Error : Incompatible firmware file, aborting"), 0);
        return false;
    }
    m_strFirmwarePath = strPath;
    return m_pcFirmwareTransfer->bStart(strPath);
}

// ---- PIN gate ------------------------------------------------------------------------------------------

void CK37Device::vOpenControlPanel()
{
    // Restricted access opens the panel and lets the lock options decide what it shows.
    if (!m_pcPINGate->bMayOpenPanel())
        return;
    CCore* pcCore = pcGetCore();
    vBuildControlPanel();
    CBaseControlPanel* pcPanel = pcGetControlPanel();
    if (pcCore && pcPanel)
        pcCore->vShowControlPanel(pcPanel);
}
