// Presets and device-level operations of a K37 device: storing, overwriting and deleting presets
// (the device keeps thirty; the program keeps a copy of each and mirrors every change it asks for),
// the recall options, the sample rate, resetting the current settings or the EQ of linked
// channels, the channel names and links message, the routing wizard and the wall-remote gains.
// The commands that call these, with their confirmations, are in K37DeviceCommands.cpp.

#include "devices/k37/K37Device.h"
#include "foundation/ByteOrder.h"

#include "core/Core.h"
#include "core/SettingsTransferScope.h"
#include "devices/k37/K37Panel.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{

constexpr int32_t PRESET_TIMEOUT_MS = 100;
constexpr int32_t NAMES_TIMEOUT_MS = 50;
constexpr int32_t K37_STORE_PRESET = 114;
constexpr int32_t K37_DELETE_PRESET = 116;
constexpr int32_t K37_SET_SAMPLE_RATE = 121;

// Preset information record of method 114: index, 221, name, channel names, links, routing mode.
constexpr uint32_t PRESET_INFO_SIZE =
    8 + K37_MEMORY_NAME_SIZE + K37_MEMORY_CHANNELS * K37_CHANNEL_NAME_SIZE + K37_MEMORY_CHANNELS + 1; // 229
constexpr uint32_t NAMES_PAYLOAD = 4 + K37_MEMORY_CHANNELS * K37_CHANNEL_NAME_SIZE + 1;               // 149
// 12 channel gains plus 32 matrix gains (8 outputs with 4 inputs each). With the four header words
// the table is 4 * (4 + 44) = 192 bytes, which the assertion below ties to the size declared in
// the class.
constexpr uint32_t REMOTE_GAINS_VALUES = K37_NUM_CHANNELS + K37_MATRIX_GAINS;                         // 44
static_assert(CK37Device::REMOTE_GAINS_SIZE == 4 * (4 + REMOTE_GAINS_VALUES));

// PEQ band reset frequencies (1/100 Hz), band 0 upwards; inputs use the first six.
constexpr uint32_t s_aulBandFrequencies[K37_OUTPUT_PEQ_BANDS] = {6350,   12500,  25000,  50000,
                                                                 100000, 200000, 400000, 800000};

// A device-level message (channel -1, object 0) with a reply expected. Messages that name their
// preset in the first payload word replace only a queued one for the same preset.
void vQueueDeviceMessage(CK37Device& d, int32_t lMethod, const uint8_t* pPayload, uint32_t ulLength,
                         int32_t lTimeout, bool bPresetKeyed = false)
{
    // The message is handed over to vAddCommsMessage and is not touched or deleted here
    // afterwards.
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, lMethod, ulLength, pPayload, true);
    pMessage->m_ulTimeout = lTimeout;
    // The key covers payload bytes 0 to 3, so a preset-keyed payload must begin with the preset
    // index. A store of preset 5 then leaves a queued store of preset 6 in place.
    if (bPresetKeyed)
        pMessage->vSetRepeatKey(0, 4);
    d.vAddCommsMessage(pMessage);
}

} // namespace

// ---- Presets ------------------------------------------------------------------------------------

void CK37Device::vStorePreset(uint32_t ulPreset)
{
    vStorePresetAs(ulPreset, true);
}

void CK37Device::vStoreSelectedPreset()
{
    // The bands are stored as they are, a running EQ bypass included.
    vStorePresetAs(m_ulSelectedPreset, false);
}

// Stores the current settings as preset ulPreset (zero-based) in the program's copy and queues the
// store message for the device. The preset keeps its own name and recall flags; everything else in
// its record comes from the current one. With bRestoreBypassedBands the stored copy is corrected
// for a running EQ bypass, while the current settings stay bypassed.
void CK37Device::vStorePresetAs(uint32_t ulPreset, bool bRestoreBypassedBands)
{
    // Only presets 1-30 exist (a global preset number of 0 arrives here as 0xFFFFFFFF).
    if (ulPreset >= K37_NUM_PRESETS)
        return;
    const uint32_t n = ulPreset;
    K37DeviceMemoryInfo& sRecord = m_sPresetMemoryInfo[n];

    // Layout: index at 0, length at 4, preset name at 8, channel names at 72, links at 216,
    // routing mode at 228. The name must be read from sRecord before the record is overwritten
    // further down.
    uint8_t chInfo[PRESET_INFO_SIZE] = {};
    vPut32(chInfo, n);
    vPut32(chInfo + 4, PRESET_INFO_SIZE - 8);
    std::memcpy(chInfo + 8, sRecord.ucName, K37_MEMORY_NAME_SIZE);
    std::memcpy(chInfo + 72, m_sCurrentMemoryInfo.ucChannelNames, sizeof m_sCurrentMemoryInfo.ucChannelNames);
    std::memcpy(chInfo + 216, m_sCurrentMemoryInfo.ucLinks, sizeof m_sCurrentMemoryInfo.ucLinks);
    chInfo[228] = m_sCurrentMemoryInfo.ucRoutingMode;

    m_ucPresetUsed[n] = 1;
    m_cPresetSettings[n] = m_cCurrentSettings;
    // The assignment of the whole record below would replace the preset's name and recall flags
    // with those of the current settings, so both are saved first and put back afterwards.
    uint8_t chName[K37_MEMORY_NAME_SIZE];
    std::memcpy(chName, sRecord.ucName, sizeof chName);
    const uint32_t ulRecallFlags = sRecord.ulRecallFlags;
    sRecord = m_sCurrentMemoryInfo;
    sRecord.ulRecallFlags = ulRecallFlags;

    // The EQ bypass is a listening aid, not a setting: the stored copy gets back the bands that
    // the bypass turned off. Bands it left alone keep their own state.
    for (uint32_t c = 0; c < K37_NUM_CHANNELS && bRestoreBypassedBands; ++c)
    {
        if (!m_bEQBypassed[c])
            continue;
        const uint32_t ulBands = bIsK37Input(c) ? K37_INPUT_PEQ_BANDS : K37_OUTPUT_PEQ_BANDS;
        for (uint32_t b = 0; b < ulBands; ++b)
        {
            // Bit b stands for band b: a mask of 0x05 restores bands 0 and 2 and skips the rest.
            if (!(m_ulBypassedBands[c] & (1u << b)))
                continue;
            if (CFilterObj* pcBand = m_cPresetSettings[n].pcGetFilter(c, b))
            {
                CParamValue cActive(ParamRef{m_ulDeviceId, static_cast<int32_t>(c), K37_OBJ_FILTER,
                                             CFilterObj::BYPASS, static_cast<int32_t>(b), 0});
                cActive.ulValueType = PVT_ONOFF;
                // The parameter is the bypass switch, so 0 means the band is active again. It is
                // set in the preset's copy, not in m_cCurrentSettings.
                cActive.ulValue = 0;
                pcBand->pcSetParameter(cActive, false);
            }
        }
    }

    std::memcpy(sRecord.ucName, chName, sizeof chName);
    vQueueDeviceMessage(*this, K37_STORE_PRESET, chInfo, sizeof chInfo, PRESET_TIMEOUT_MS, true);
    // The current preset is kept one-based, so that 0 can mean none: storing index 4 writes 5.
    m_sDeviceInfo.m_ucPresetFlags = static_cast<uint8_t>(n + 1);
    if (m_pcControlPanel)
        SendUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pcGetControlPanel()),
                      0);
}

// Queues the deletion, then returns the program's copy of the preset to an unused state with a
// default name. The stored settings in m_cPresetSettings are left as they are; m_ucPresetUsed
// marks the preset as empty.
void CK37Device::vDeleteSelectedPreset()
{
    const uint32_t n = m_ulSelectedPreset;
    if (n >= K37_NUM_PRESETS)
        return;
    uint8_t chIndex[4];
    vPut32(chIndex, n);
    vQueueDeviceMessage(*this, K37_DELETE_PRESET, chIndex, sizeof chIndex, PRESET_TIMEOUT_MS, true);

    m_ucPresetUsed[n] = 0;
    char chName[16];
    // Names count from 1 while indexes count from 0. The longest, "Preset 30", fits the 16 bytes
    // with its terminator.
    std::snprintf(chName, sizeof chName, "Preset %u", n + 1);
    m_sPresetMemoryInfo[n].vSetName(CXPString(chName));
    // Because options 0 to 3 are stored inverted, zero leaves those four on and option 4 off.
    m_sPresetMemoryInfo[n].ulRecallFlags = 0;
    // The comparison leaves out the top bit and is one-based like the value written by a store.
    // Deleting a preset other than the current one leaves the mark alone.
    if ((m_sDeviceInfo.m_ucPresetFlags & 0x7Fu) == n + 1)
        m_sDeviceInfo.m_ucPresetFlags = 0;

    if (m_pcControlPanel)
        vUpdatePanels(cGetParameter(ParamRef{m_ulDeviceId, -1, 0, 30, 0, 0}));
    SendUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pcGetControlPanel()), 0);
}

// ---- Recall options, names and links, wall-remote gains, EQ reset -------------------------------

void CK37Device::vSetPresetRecallFlag(uint32_t ulPreset, uint32_t ulFlag, bool bValue)
{
    if (ulPreset >= K37_NUM_PRESETS || !m_ucPresetUsed[ulPreset])
        return;
    uint32_t& ulFlags = m_sPresetMemoryInfo[ulPreset].ulRecallFlags;
    if (ulFlag <= 3)
    {
        // Stored inverted: a clear bit means the option is on.
        if (bValue)
            ulFlags &= ~(1u << ulFlag);
        else
            ulFlags |= 1u << ulFlag;
    }
    else if (ulFlag == 4)
    {
        // Unlike options 0 to 3, this one is stored directly: a set bit means on.
        if (bValue)
            ulFlags |= 0x10u;
        else
            ulFlags &= ~0x10u;
    }
}

void CK37Device::vSendChannelNamesAndLinks()
{
    uint8_t chNames[NAMES_PAYLOAD] = {};
    // The length word does not count itself: 149 - 4 = 145, that is 144 bytes of names and the
    // routing mode as the last byte. The links follow in a message of their own, without a length
    // word.
    vPut32(chNames, NAMES_PAYLOAD - 4);
    std::memcpy(chNames + 4, m_sCurrentMemoryInfo.ucChannelNames, sizeof m_sCurrentMemoryInfo.ucChannelNames);
    chNames[NAMES_PAYLOAD - 1] = m_sCurrentMemoryInfo.ucRoutingMode;
    vQueueDeviceMessage(*this, K37_SET_NAMES_AND_ROUTING, chNames, sizeof chNames, NAMES_TIMEOUT_MS);
    vQueueDeviceMessage(*this, K37_SET_LINKS, m_sCurrentMemoryInfo.ucLinks,
                        sizeof m_sCurrentMemoryInfo.ucLinks, NAMES_TIMEOUT_MS);
}

// Fills a buffer that must hold REMOTE_GAINS_SIZE bytes: a 16-byte header, the channel gains, then
// the matrix gains output by output. The gain of output index 1 from input index 2 therefore lies
// at 16 + 48 + 4 * (1 * 4 + 2) = 88.
void CK37Device::vBuildRemoteGainsTable(uint8_t* pchTable)
{
    std::memset(pchTable, 0, REMOTE_GAINS_SIZE);
    vPut32(pchTable, static_cast<uint32_t>(m_ulModelId));
    std::memcpy(pchTable + 4, m_ucMAC, 4);
    // The six address bytes take up two words; the last two bytes of the second word stay zero
    // from the memset.
    std::memcpy(pchTable + 8, m_ucMAC + 4, 2);
    vPut32(pchTable + 12, REMOTE_GAINS_VALUES);
    uint8_t* p = pchTable + 16;
    for (uint32_t c = 0; c < K37_NUM_CHANNELS; ++c, p += 4)
    {
        const ParamRef cRef{m_ulDeviceId, static_cast<int32_t>(c), K37_OBJ_GAIN, CGainObj::GAIN, 0, 0};
        // The cast keeps the bit pattern, so negative gains go out in two's complement.
        vPut32(p, static_cast<uint32_t>(cGetParameter(cRef).lValue));
    }
    for (uint32_t o = 0; o < K37_NUM_OUTPUTS; ++o)
        for (uint32_t k = 0; k < K37_NUM_INPUTS; ++k, p += 4)
        {
            const ParamRef cRef{m_ulDeviceId,
                                static_cast<int32_t>(K37_NUM_INPUTS + o),
                                K37_OBJ_MATRIX,
                                CGainObj::GAIN,
                                0,
                                static_cast<int32_t>(k)};
            vPut32(p, static_cast<uint32_t>(cGetParameter(cRef).lValue));
        }
}

// Resets the PEQ bands of a channel and of the channels linked to it, then queues the settings of
// the whole input or output side. Links are followed only within the same side, since the band
// counts differ.
void CK37Device::vResetLinkedEQ(uint32_t ulChannel)
{
    if (ulChannel >= K37_NUM_CHANNELS)
        return;
    const bool bInput = bIsK37Input(ulChannel);
    const uint32_t ulBands = bInput ? K37_INPUT_PEQ_BANDS : K37_OUTPUT_PEQ_BANDS;
    const uint32_t ulFirst = bInput ? 0 : K37_NUM_INPUTS;
    const uint32_t ulEnd = bInput ? K37_NUM_INPUTS : K37_NUM_CHANNELS;
    for (uint32_t t = ulFirst; t < ulEnd; ++t)
    {
        if (t != ulChannel && !bIsChannelLinked(ulChannel, t))
            continue;
        for (uint32_t b = 0; b < ulBands; ++b)
        {
            CFilterObj* pcBand = m_cCurrentSettings.pcGetFilter(t, b);
            // Locked bands keep their settings. An unlocked band 0 goes to 6350, which is 63.5 Hz,
            // and band 5 to 2 kHz.
            if (pcBand && pcBand->m_ucLockByte == 0)
                pcBand->vSetDefaultsAtFrequency(s_aulBandFrequencies[b]);
        }
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        if (bInput)
        {
            if (CCommsMessage* p = pcBuildSectionMessage(0, K37_SECTION_INPUTS))
                vAddCommsMessage(p);
        }
        else
        {
            if (CCommsMessage* p = pcBuildSectionMessage(0, K37_SECTION_OUTPUTS_1_4))
                vAddCommsMessage(p);
            if (CCommsMessage* p = pcBuildSectionMessage(0, K37_SECTION_OUTPUTS_5_8))
                vAddCommsMessage(p);
        }
    }
    if (m_pcControlPanel)
    {
        m_pcControlPanel->vInvalidateEQGraphs();
        vRedrawPanel();
    }
}

// ---- Device-level operations --------------------------------------------------------------------

void CK37Device::vToggleSampleRate()
{
    // Any rate other than 48000 switches to 48000. The record and the panel take the new rate at
    // once, without waiting for the device's reply.
    const uint32_t ulRate = m_sDeviceInfo.m_ulSampleRate == 48000 ? 96000 : 48000;
    m_sDeviceInfo.m_ulSampleRate = ulRate;
    uint8_t chRate[4];
    vPut32(chRate, ulRate);
    vQueueDeviceMessage(*this, K37_SET_SAMPLE_RATE, chRate, sizeof chRate, 30);
    if (m_pcControlPanel)
    {
        m_pcControlPanel->vSetSampleRate(ulRate);
        vRedrawPanel();
    }
}

// Puts the current settings and their memory record back to defaults and queues them section by
// section. The sections are built last, so that they carry the defaults and the output mutes.
void CK37Device::vResetCurrentSettings()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        const CSettingsTransferScope cTransfer(*this);
        vInitSettingsRecord(m_cCurrentSettings, m_sCurrentMemoryInfo, CXPString("Current Settings"));
        // The bypass state belongs to the old settings. Left in place, the next vStorePreset would
        // use the old masks to switch bands of the new settings.
        std::memset(m_bEQBypassed, 0, sizeof m_bEQBypassed);
        std::memset(m_ulBypassedBands, 0, sizeof m_ulBypassedBands);
        // A reset device starts with its outputs muted.
        for (uint32_t o = 0; o < K37_NUM_OUTPUTS; ++o)
            m_cCurrentSettings.m_cChannelGain[K37_NUM_INPUTS + o].m_ucFlags |= 0x01;
        const int32_t alSections[] = {K37_SECTION_OUTPUT_DYNAMICS, K37_SECTION_MEMORY_RECORD,
                                      K37_SECTION_INPUTS, K37_SECTION_OUTPUTS_1_4, K37_SECTION_OUTPUTS_5_8};
        for (int32_t lSection : alSections)
            if (CCommsMessage* p = pcBuildSectionMessage(0, lSection))
                vAddCommsMessage(p);
    }
    // The current settings no longer come from a preset, so none is marked as current.
    m_sDeviceInfo.m_ucPresetFlags = 0;
    vForgetUndoSteps();
    vRebuildPanelCurves();
    if (m_pcControlPanel)
        vRedrawPanel();
}

void CK37Device::vRunRoutingDialog()
{
    // Set before the wizard opens and not cleared here; it stays set until vClearDialogOpenFlag is
    // called.
    m_bKeepRoutingMode = true;
    bShowRoutingWizard();
}

void CK37Device::vClearDialogOpenFlag()
{
    m_bKeepRoutingMode = false;
}

void CK37Device::vStoreFirmwareVersion(uint32_t ulVersion)
{
    m_sDeviceInfo.m_ulFirmwareVersion = ulVersion;
}

void CK37Device::vShowFirmwareUpdated()
{
    // A panel showing a different view is not switched; view 4 is set again and redrawn only where
    // it is already showing.
    if (m_pcControlPanel && m_pcControlPanel->nGetView() == 4)
    {
        m_pcControlPanel->vSetView(4);
        vRedrawPanel();
    }
}
