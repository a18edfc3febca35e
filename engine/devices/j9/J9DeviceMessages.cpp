// Device-level frames (channel -1) of a J9 device and the settings transfer: the queue, the
// go-online sync in both directions, the replies (firmware, device information, meters, the preset
// chain, transfer progress) and the start of a firmware upgrade. Replies run on the comms thread
// under the device's comms mutex.
//
// Every reply is checked against its layout before a byte of it is read; an acknowledgement (4 bytes
// holding 2222) is never read as data; indexes and counts from the unit are bounded by the records
// they address. A refused reply is reported on standard output and changes nothing.

#include "devices/j9/J9Device.h"

#include "devices/common/DeviceInfoReply.h"

#include "core/Core.h"
#include "devices/common/FixedTextField.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/MeterStatusBatch.h"
#include "devices/common/SectionTransfer.h"
#include "devices/common/SettingsSync.h"
#include "devices/j9/J9Panel.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace
{

constexpr uint32_t J9_INFO_REPLY_SIZE = 8 + J9_DEVICE_INFO_SIZE; // 92
constexpr uint32_t J9_REPLY_128_SIZE = 44;
constexpr double J9_FULL_SCALE_23 = 8388608.0;
constexpr double J9_FULL_SCALE_24 = 16777216.0;
// The level-meter offset of the unit's input and output level words.
constexpr int32_t J9_LEVEL_OFFSET = 76;

// The messages whose acknowledgement is told.
constexpr int32_t s_alJ9Acked[] = {112, 113, 114, 115, 116, 117, 121, 122, 123,
                                   124, 125, 127, 130, 131, 133, 134, 148};

void vRefuseJ9(int32_t lMethod, const char* pszWhy, uint32_t ulLength)
{
    std::printf("J9 reply %d refused: %s (payload %u bytes)\n", lMethod, pszWhy, ulLength);
}

// Hundredths of a dB of a meter word; silence (0, and the unit's no-signal word 0xFFFFFFFF) is the
// bottom of every meter's scale.
int32_t lJ9Level(uint32_t ulWord, double dFullScale, int32_t lOffset)
{
    if (ulWord == 0xFFFFFFFFu)
        ulWord = 0;
    const int32_t lLevel = CMeterStatusBatch::lMeterLevel(ulWord, dFullScale);
    if (lLevel == INT32_MIN)
        return J9_METER_SILENCE;
    return lLevel + lOffset;
}

} // namespace

// ---- Queue and sync ---------------------------------------------------------------------------------

void CJ9Device::vQueueJ9Request(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lValue,
                                bool bNoRepeat, int32_t lWaitMs)
{
    uint8_t achPayload[4];
    vPut32(achPayload, static_cast<uint32_t>(lValue));
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(lChannel, lObject, lMethod, sizeof achPayload, achPayload, true);
    pMessage->m_bNoRepeatCheck = bNoRepeat;
    pMessage->m_ulTimeout = lWaitMs;
    vAddCommsMessage(pMessage);
}

void CJ9Device::vQueueChannelReads()
{
    for (uint32_t c = 0; c < ulGetNumChannels(); ++c)
        vQueueJ9Request(static_cast<int32_t>(c), -1, J9_DEVICE_INFO, 0);
}

void CJ9Device::vQueuePresetName(uint32_t ulSlot, bool bNoRepeat)
{
    if (ulSlot >= J9_DEVICE_PRESETS)
        return;
    uint8_t achPayload[8 + J9_MEMORY_NAME_FIELD] = {};
    vPut32(achPayload, ulSlot);
    vPut32(achPayload + 4, J9_MEMORY_NAME_FIELD);
    std::memcpy(achPayload + 8, m_sPresetMemoryInfo[ulSlot].pGetBytes(), J9_MEMORY_NAME_FIELD);
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, J9_PRESET_NAME, sizeof achPayload, achPayload, true);
    pMessage->m_bNoRepeatCheck = bNoRepeat;
    if (!bNoRepeat)
        pMessage->vSetRepeatKey(0, 4); // a newer name of the same preset only
    vAddCommsMessage(pMessage);
}

CCommsMessage* CJ9Device::pcBuildSectionMessage(uint32_t ulPreset, int32_t lKind) const
{
    if (ulPreset > J9_DEVICE_PRESETS)
        return nullptr;
    return m_pcSections->pcBuildSectionMessage(ulPreset, lKind);
}

void CJ9Device::vQueueSettingsImage(uint32_t ulPreset)
{
    if (ulPreset <= J9_DEVICE_PRESETS)
        m_pcSections->ulQueueImage(ulPreset);
}

void CJ9Device::vQueueSections(uint32_t ulPreset, bool bInputs, bool bOutputs)
{
    for (int32_t lSection : {J9_SECTION_INPUTS, J9_SECTION_OUTPUTS})
        if ((lSection == J9_SECTION_INPUTS ? bInputs : bOutputs))
            if (CCommsMessage* pMessage = pcBuildSectionMessage(ulPreset, lSection))
                vAddCommsMessage(pMessage);
}

void CJ9Device::vSyncSettings(uint32_t ulMode)
{
    m_pcSettingsSync->vSync(ulMode);
}

uint32_t CJ9Device::ulCountUsedDevicePresets() const
{
    uint32_t n = 0;
    for (uint32_t p = 0; p < J9_DEVICE_PRESETS; ++p)
        n += m_ucPresetUsed[p] ? 1 : 0;
    return n;
}

CSettingsSync::Hooks CJ9Device::cSyncHooks()
{
    CSettingsSync::Hooks cHooks;
    cHooks.fnQueueFetch = [this]
    {
        // The replies drive the rest: 118 asks for the used presets' records, each record for its
        // two sections.
        vQueueJ9Request(-1, 0, J9_DEVICE_INFO, 0);
        m_pcSections->vRequestRecord(0);
        vQueueChannelReads();
        vQueueJ9Request(-1, 0, J9_PRESET_COUNT, 0);
    };
    // The unit takes lock flags with every firmware.
    cHooks.fnHoldsLockedSettings = [] { return false; };
    cHooks.fnFirmwareTakesLocks = [] { return true; };
    cHooks.fnCountSendReplies = [this]
    { return m_pcSections->ulCountSendReplies(ulCountUsedDevicePresets()); };
    cHooks.fnQueueSend = [this]
    {
        // The file's records are sent, not read back over: the current record is not asked for
        // (its reply would replace the file's names, links and recall options), and every used
        // preset goes with its own record. The system's name for the unit goes first: the
        // information reply names the device after the unit, which would otherwise replace the
        // name the user gave it with the unit's old one.
        vQueueDeviceName();
        vQueueJ9Request(-1, 0, J9_DEVICE_INFO, 0);
        vQueueSettingsImage(0);
        vQueueJ9Request(-1, 0, J9_START_UPLOAD, 0);
        for (uint32_t p = 0; p < J9_DEVICE_PRESETS; ++p)
            if (m_ucPresetUsed[p])
            {
                vQueuePresetName(p, true);
                vQueueSettingsImage(p + 1);
            }
    };
    return cHooks;
}

void CJ9Device::vQueueDeviceName()
{
    vSendDeviceNameMessage(30);
}

CSectionTransfer::Hooks CJ9Device::cSectionHooks()
{
    CSectionTransfer::Hooks cHooks;
    cHooks.fnPackBlock = [this](uint32_t ulImage, int32_t lBlock, uint8_t* pch, uint32_t ulRoom)
    {
        const CJ9ProcObjSet* pcImage = pcGetSettings(ulImage);
        return pcImage ? pcImage->ulPackSection(lBlock, ulGetNumInputs(), pch, ulRoom) : 0u;
    };
    cHooks.fnCopyRecord = [this](uint32_t ulImage, uint8_t* pch)
    {
        if (const J9DeviceMemoryInfo* ps = pcGetMemoryInfo(ulImage))
            std::memcpy(pch, ps->pGetBytes(), J9_MEMORY_INFO_SIZE);
    };
    cHooks.fnQueue = [this](CCommsMessage* p) { vAddCommsMessage(p); };
    cHooks.fnIsUsed = [this](uint32_t p) { return bIsPresetUsed(p); };
    cHooks.fnSetUsed = [this](uint32_t p, bool b)
    {
        if (p < J9_DEVICE_PRESETS)
            m_ucPresetUsed[p] = b ? 1 : 0;
    };
    cHooks.fnStoreRecord = [this](uint32_t ulImage, const uint8_t* pch)
    {
        if (J9DeviceMemoryInfo* ps = pcGetMemoryInfo(ulImage))
            ps->vSetBytes(pch);
    };
    cHooks.fnUnpackBlock = [this](uint32_t ulPreset, int32_t lBlock, const uint8_t* pch, uint32_t ulLength)
    {
        CJ9ProcObjSet* pcImage = pcGetSettings(ulPreset + 1);
        return pcImage && pcImage->bUnpackSection(lBlock, ulGetNumInputs(), pch, ulLength);
    };
    return cHooks;
}

CSectionTransfer::Layout CJ9Device::cSectionLayout() const
{
    CSectionTransfer::Layout cLayout;
    cLayout.ulPresets = J9_DEVICE_PRESETS;
    cLayout.ulRecordSize = J9_MEMORY_INFO_SIZE;
    cLayout.vecBlockOrder = {J9_SECTION_INPUTS, J9_SECTION_OUTPUTS};
    const uint32_t nInputs = ulGetModelInputs(m_ulModelId);
    cLayout.vecBlockSizes = {CJ9ProcObjSet::ulGetSectionSize(J9_SECTION_INPUTS, nInputs),
                             CJ9ProcObjSet::ulGetSectionSize(J9_SECTION_OUTPUTS, nInputs)};
    return cLayout;
}

// ---- Replies ----------------------------------------------------------------------------------------

void CJ9Device::vHandleDeviceMessage(int32_t lMethod, uint32_t ulLength, const uint8_t* p)
{
    if (!p)
        ulLength = 0;
    const bool bAck = ulLength == 4 && ulGet32(p) == J9_ACK_WORD;
    if (m_pcFirmwareTransfer->bIsTransferMethod(lMethod))
    {
        m_pcFirmwareTransfer->vHandleReply(lMethod, ulLength, p, bAck);
        return;
    }
    switch (lMethod)
    {
    case J9_DEVICE_INFO:
        if (!bAck)
            vHandleDeviceInfo(ulLength, p);
        return;
    case J9_METERS:
        if (!bAck)
            vHandleMeters(ulLength, p);
        return;
    case J9_PRESET_COUNT:
    {
        const int32_t lAsked = m_pcSections->lHandlePresetUsed(ulLength, p);
        if (lAsked < 0)
            return;
        // The table empties every slot the unit does not name: a list still showing a preset the
        // unit no longer holds (from the system file, or deleted on the unit) is drawn again now,
        // since no record of it follows to do so.
        vRedrawPresetList();
        if (lAsked > 0)
            m_pcSettingsSync->vBeginLoad(static_cast<uint32_t>(lAsked) * m_pcSections->ulGetBlockCount());
        return;
    }
    case J9_MEMORY_REQUEST:
    {
        if (m_pcSections->bKeepUnlessAnswered(*this, CSectionTransfer::GET_MEMORY_RECORD, ulLength, p))
            return;
        const int32_t lImage = m_pcSections->lHandleMemoryRecord(ulLength, p);
        if (lImage > 0)
        {
            const J9DeviceMemoryInfo& s = m_sPresetMemoryInfo[static_cast<size_t>(lImage - 1)];
            std::printf("Preset %d, recall flags = %x, MemVersion=%d\n", lImage, s.ulGetRecallFlags(),
                        s.ucGetMemoryVersion());
            // The Mixer view lists the presets: it shows the name and recall options as they come.
            vRedrawPresetList();
        }
        return;
    }
    case J9_GET_PRESET_DATA:
    {
        if (m_pcSections->bKeepUnlessAnswered(*this, CSectionTransfer::GET_SECTION, ulLength, p))
            return;
        if (ulLength >= 12)
            std::printf("Got GET_PRESET_DATA, preset index = %d, section ID = %d, data size = %d\n",
                        lGet32(p), lGet32(p + 4), lGet32(p + 8));
        m_pcSections->cHandleSection(ulLength, p);
        // Every answer to a block request counts, so that a load always ends.
        m_pcSettingsSync->vCountLoadReply();
        return;
    }
    case J9_PRESET_DATA_BLOCK:
        m_pcSettingsSync->vCountSendReply(
            [&](uint32_t ulPercent)
            {
                // A data reply echoes the block's preset and section; an acknowledgement names none.
                const bool bHead = !bAck && ulLength >= 8;
                std::printf("Set preset data block %d, %d - %d\n", bHead ? lGet32(p) : -1,
                            bHead ? lGet32(p + 4) : -1, static_cast<int32_t>(ulPercent));
            });
        return;
    case J9_CALIBRATION_WORDS:
        if (bAck || ulLength < J9_REPLY_128_SIZE)
        {
            vRefuseJ9(lMethod, "too short", ulLength);
            return;
        }
        for (uint32_t i = 0; i < 11; ++i)
            m_ulReply128Words[i] = ulGet32(p + 4 * i);
        return;
    case J9_SET_CAL_INFO:
        if (ulLength >= 4)
            std::printf("SET_CAL_INFO retval = %d\n", lGet32(p));
        return;
    default:
        // Acknowledgements of the program's own messages are only told.
        if (bAck &&
            std::find(std::begin(s_alJ9Acked), std::end(s_alJ9Acked), lMethod) != std::end(s_alJ9Acked))
            std::printf("J9 Message %d ACKed\n", lMethod);
        return;
    }
}

void CJ9Device::vRedrawPresetList()
{
    if (IJ9Panel* pcPanel = m_pControlPanel.get(); pcPanel && pcPanel->nGetView() == 0)
    {
        pcPanel->vSetView(0);
        PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL_2,
                      reinterpret_cast<uintptr_t>(pcPanel->pcGetBasePanel()), 0);
    }
}

void CJ9Device::vHandleDeviceInfo(uint32_t ulLength, const uint8_t* p)
{
    J9DeviceInfo sInfo;
    const char* pszRefusal = "too short";
    if (ulLength >= J9_INFO_REPLY_SIZE)
    {
        sInfo.vSetBytes(p + 8);
        const uint32_t ulRate = sInfo.ulGetSampleRate();
        pszRefusal = ulRate == 48000 || ulRate == 96000 ? nullptr : "unknown sample rate";
    }
    if (pszRefusal)
        return vRefuseJ9(J9_DEVICE_INFO, pszRefusal, ulLength);
    if (CDeviceInfoReply::bRefuseOtherModel(*this, "J9", p, ulLength))
        return;
    // An active preset beyond the unit's presets names none.
    const uint8_t ucActive = sInfo.ucGetActivePreset();
    if (ucActive != J9_NO_ACTIVE_PRESET && (ucActive & 0x7F) >= J9_DEVICE_PRESETS)
    {
        std::printf("J9 device information: active preset %d dropped\n", ucActive & 0x7F);
        sInfo.vSetActivePreset(J9_NO_ACTIVE_PRESET);
    }
    const uint8_t ucActiveBefore = m_sDeviceInfo.ucGetActivePreset();
    const uint32_t ulRateBefore = m_sDeviceInfo.ulGetSampleRate();
    const CXPString strNameBefore = m_strName;
    m_sDeviceInfo = sInfo;
    vKeepDeviceName(m_sDeviceInfo.strGetName());
    // A name given at the unit (or by another copy of the program): the panel's name field shows it
    // too, not only the rack and the main view.
    if (m_strName.m_strString != strNameBefore.m_strString)
        vUpdatePanels(cGetParameter(ParamRef{m_ulDeviceId, -1, 0, J9_DEV_NAME, 0, 0}));
    const uint32_t v = m_sDeviceInfo.ulGetFirmwareVersion();
    std::printf("Got J9 device info, firmware version %u.%u.%u.%u\n", v / 10000000, v % 10000000 / 100000,
                v % 100000 / 1000, v % 1000);
    CCore* pcCore = pcGetCore();
    if (pcCore && (m_sDeviceInfo.ulGetGlobalMute() != 0) != (pcCore->m_bGlobalMute != 0))
        vSendGlobalMute(pcCore->m_bGlobalMute);
    // A preset recalled, stored or changed at the unit: the controls showing the active preset's
    // name (and its modified mark) show the unit's.
    if (m_sDeviceInfo.ucGetActivePreset() != ucActiveBefore)
        vUpdatePanels(cGetParameter(ParamRef{m_ulDeviceId, -1, 0, J9_DEV_ACTIVE_PRESET, 0, 0}));
    // The panel follows the unit's rate and shows its view again (handed to the main thread).
    vUpdatePanelSampleRate();
    // Another rate shows or hides the DEQ tab and changes the information text: the panel is drawn
    // again (behind the calls above, which the main thread runs first).
    if (m_sDeviceInfo.ulGetSampleRate() != ulRateBefore)
        if (CBaseControlPanel* pcPanel = pcGetControlPanel())
            PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcPanel), 0);
    PostUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
    PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

uint32_t CJ9Device::ulGetMeterWords(uint32_t nInputs)
{
    // Per input 4 words, per output 2 dynamic-EQ words, then 4 limiter and 4 output level words.
    return 4 * nInputs + 2 * J9_MAX_OUTPUTS + 4 + 4;
}

void CJ9Device::vHandleMeters(uint32_t ulLength, const uint8_t* p)
{
    const uint32_t nInputs = std::min(ulGetNumInputs(), J9_MAX_INPUTS);
    if (ulLength < 4 * ulGetMeterWords(nInputs))
    {
        vRefuseJ9(J9_METERS, "too short", ulLength);
        return;
    }
    uint32_t w = 0;
    const auto fnNext = [&] { return ulGet32(p + 4 * w++); };
    CMeterStatusBatch cMeters(m_ulDeviceId);
    for (uint32_t i = 0; i < nInputs; ++i)
    {
        const int32_t c = static_cast<int32_t>(i);
        // Bits 30-31 of an input's level word are not part of the level.
        const uint32_t ulLevel = fnNext();
        cMeters.vAddLevel(
            c, 7, 0,
            lJ9Level(ulLevel == 0xFFFFFFFFu ? 0 : ulLevel & 0x3FFFFFFFu, J9_FULL_SCALE_23, J9_LEVEL_OFFSET));
        cMeters.vAddLevel(c, 10, 0, lJ9Level(fnNext(), J9_FULL_SCALE_24, 0));
        for (int32_t b = 0; b < 2; ++b)
            cMeters.vAddLevel(c, 9, b, lJ9Level(fnNext(), J9_FULL_SCALE_24, 0));
    }
    for (uint32_t o = 0; o < J9_MAX_OUTPUTS; ++o)
        for (int32_t b = 0; b < 2; ++b)
            cMeters.vAddLevel(static_cast<int32_t>(nInputs + o), 9, b,
                              lJ9Level(fnNext(), J9_FULL_SCALE_24, 0));
    for (uint32_t o = 0; o < J9_MAX_OUTPUTS; ++o)
        cMeters.vAddLevel(static_cast<int32_t>(nInputs + o), 8, 0, lJ9Level(fnNext(), J9_FULL_SCALE_24, 0));
    for (uint32_t o = 0; o < J9_MAX_OUTPUTS; ++o)
        cMeters.vAddLevel(static_cast<int32_t>(nInputs + o), 7, 0,
                          lJ9Level(fnNext(), J9_FULL_SCALE_23, -J9_LEVEL_OFFSET));
    CCore* pcCore = pcGetCore();
    cMeters.bPost(pcCore);
    if (pcCore && pcCore->bIsMainPanel(SIDE_PANEL_SYSMON))
        PostUIMessage(pcCore, UIMSG_UPDATE_SYSMON_METERS, reinterpret_cast<uintptr_t>(this), 0);
}

// ---- Firmware ---------------------------------------------------------------------------------------

bool CJ9Device::bStartFirmwareUpgrade(const std::wstring& strPath)
{
    m_strFirmwarePath = strPath;
    // An image that cannot be read sends nothing and leaves no transfer running.
    return m_pcFirmwareTransfer->bStart(strPath);
}
