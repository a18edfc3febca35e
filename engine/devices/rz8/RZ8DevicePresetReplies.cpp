// Preset replies of an RZ8 unit: which presets are in use (118), the preset information of each settings
// image (119) and the channel sections of a preset (120), read back section by section while the
// settings are fetched; the presets the unit stores, recalls, deletes or renames by itself (114-117),
// the progress of a bulk preset send (126, 147) and a crossover changed on the unit (132).
// Comms thread, under the device's comms mutex.
//
// Indexes, numbers, channels and name lengths from the unit are checked before use; a section is
// decoded into a scratch channel and checked whole before the preset takes it.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "core/DeviceLink.h"
#include "devices/common/MatchedRequestKeep.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t RZ8_NAME_RECORD_REPLY_SIZE = 8 + RZ8PresetInfo::PACKED_SIZE; // 428
constexpr uint32_t RZ8_PRESETS_IN_USE_SIZE = 4 + RZ8_PRESET_SLOTS;              // 68
constexpr uint32_t RZ8_SECTION_HEAD_SIZE = 12;
constexpr uint32_t RZ8_INPUT_SECTION_SIZE = 1116;
constexpr uint32_t RZ8_OUTPUT_SECTION_SIZE = 1064;
constexpr uint32_t RZ8_GAIN_RECORD_SIZE = 16; // a channel gain travels in its long form
constexpr uint32_t RZ8_INPUT_INFO_SIZE = 28;

int32_t lPresetWord(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// Reads one object of a section in place; false when the bytes left do not hold its span.
class CSectionReader
{
public:
    CSectionReader(const uint8_t* p, uint32_t ulSize) : m_p(p), m_ulSize(ulSize) {}

    template <class TObj> bool bRead(TObj& cObj, uint32_t ulSpan)
    {
        if (!m_bOk || m_ulSize - m_ulPos < ulSpan || cObj.ulUnpack(m_p + m_ulPos, ulSpan) != ulSpan)
            return m_bOk = false;
        m_ulPos += ulSpan;
        return true;
    }
    bool bReadCrossover(CFilterObj& cFilter)
    {
        const uint32_t ulSpan = CFilterObj::XOVER_PACKED_SIZE;
        if (!m_bOk || m_ulSize - m_ulPos < ulSpan || cFilter.ulUnpackXover(m_p + m_ulPos, ulSpan) != ulSpan)
            return m_bOk = false;
        m_ulPos += ulSpan;
        return true;
    }
    // A gain in the 16-byte form (gain, two extra levels, flags, lock byte), whatever the layout
    // the model keeps it in.
    bool bReadLongGain(CGainObj& cGain)
    {
        CGainObj cLong(GAIN_LAYOUT_1);
        if (!bRead(cLong, RZ8_GAIN_RECORD_SIZE))
            return false;
        cGain.m_lGain = cLong.m_lGain;
        cGain.m_lExtraLevel1 = cLong.m_lExtraLevel1;
        cGain.m_lExtraLevel2 = cLong.m_lExtraLevel2;
        cGain.m_ucFlags = cLong.m_ucFlags;
        cGain.m_ucLockByte = cLong.m_ucLockByte;
        return true;
    }
    bool bReadInputInfo(CInputInfo& cInfo)
    {
        if (!m_bOk || m_ulSize - m_ulPos < RZ8_INPUT_INFO_SIZE)
            return m_bOk = false;
        const uint8_t* p = m_p + m_ulPos;
        cInfo.m_lX = lPresetWord(p);
        cInfo.m_lY = lPresetWord(p + 4);
        cInfo.m_lFlags = lPresetWord(p + 8);
        std::memcpy(cInfo.m_achName.data(), p + 12, CInputInfo::NAME_SIZE);
        m_ulPos += RZ8_INPUT_INFO_SIZE;
        return true;
    }
    bool bOk() const { return m_bOk; }

private:
    const uint8_t* m_p;
    uint32_t m_ulSize;
    uint32_t m_ulPos = 0;
    bool m_bOk = true;
};

bool bIsSourceSelectionValid(const CSourceSelectObj& cSelect)
{
    // Source types 0-6 and the highest source number of the family (network outputs end at 96).
    return (cSelect.m_ucEnable & 0xF7u) <= RZ8_SOURCE_OUTPUT_CHANNEL && cSelect.m_ulSource <= 96;
}

// A band's owner is free (-1), the channel (-2) or one of the 20 system group slots; its index in
// the owner's bands 0-49, or none (255).
bool bIsBandOwnerValid(const CFilterDynObj& cBand)
{
    const int32_t lOwner = cBand.lGetGroupId();
    const uint8_t ucIndex = cBand.ucGetBandIndex();
    return lOwner >= -2 && lOwner < static_cast<int32_t>(RZ8_SYSTEM_GROUP_SLOTS) &&
           (ucIndex < RZ8_PEQ_BANDS || ucIndex == FILTER_BAND_INDEX_NONE);
}

template <class TChannel> bool bSourcesValid(const TChannel& c)
{
    for (const CGainObj& g : c.m_acSourceGains)
        if (!g.bIsValid())
            return false;
    for (const CSourceSelectObj& s : c.m_acSourceSelects)
        if (!bIsSourceSelectionValid(s))
            return false;
    return true;
}

template <class TChannel> bool bReadSources(CSectionReader& r, TChannel& c)
{
    for (uint32_t k = 0; k < RZ8_SOURCES; ++k)
        if (!r.bReadLongGain(c.m_acSourceGains[k]) ||
            !r.bRead(c.m_acSourceSelects[k], CSourceSelectObj::PACKED_SIZE))
            return false;
    return true;
}

// The 1116 bytes of an input's section into a scratch copy; false when cut short or out of range.
bool bDecodeInputSection(const uint8_t* p, uint32_t ulSize, CRZ8InputChannel& c)
{
    CSectionReader r(p, ulSize);
    r.bReadLongGain(c.m_cGain);
    r.bRead(c.m_cDelay, CDelayObj::PACKED_SIZE);
    for (CFilterDynObj& cBand : c.m_acBands)
        r.bRead(cBand, CFilterObj::PACKED_SIZE);
    r.bReadCrossover(c.m_cHighPass);
    r.bRead(c.m_cCompressor, CCompressorObj::PACKED_SIZE);
    for (CDEQObj& cBand : c.m_acDynEQ)
    {
        if (r.bRead(cBand, CDEQObj::PACKED_SIZE))
        {
            // The two flag bytes after the enable switch are the unit's own.
            cBand.m_ucFlag2 = 0;
            cBand.m_ucFlag3 = 0;
        }
    }
    bReadSources(r, c);
    r.bReadInputInfo(c.m_cInputInfo);
    if (!r.bOk())
        return false;

    c.m_cDelay.vClampToRange();
    c.m_cHighPass.vClampToRange();
    c.m_cCompressor.vClampToRange();
    bool bValid = c.m_cGain.bIsValid() && c.m_cDelay.bIsValid() && c.m_cHighPass.bIsValid() &&
                  c.m_cCompressor.bIsValid() && bSourcesValid(c);
    for (CFilterDynObj& cBand : c.m_acBands)
    {
        cBand.vClampToRange();
        bValid = bValid && cBand.bIsValid() && bIsBandOwnerValid(cBand);
    }
    for (CDEQObj& cBand : c.m_acDynEQ)
    {
        cBand.vClampToRange();
        bValid = bValid && cBand.bIsValid();
    }
    return bValid;
}

// The 1064 bytes of an output's section; the FIR coefficients travel separately.
bool bDecodeOutputSection(const uint8_t* p, uint32_t ulSize, CRZ8OutputChannel& c)
{
    CSectionReader r(p, ulSize);
    r.bReadLongGain(c.m_cGain);
    r.bRead(c.m_cDelay, CDelayObj::PACKED_SIZE);
    for (CFilterDynObj& cBand : c.m_acBands)
        r.bRead(cBand, CFilterObj::PACKED_SIZE);
    r.bReadCrossover(c.m_cHighPass);
    r.bReadCrossover(c.m_cLowPass);
    r.bRead(c.m_cLimiter, CDBLimiterObj::PACKED_SIZE);
    r.bRead(c.m_cFIR, CRZ8OutputFIRObj::PACKED_SIZE);
    bReadSources(r, c);
    if (!r.bOk())
        return false;

    c.m_cDelay.vClampToRange();
    c.m_cHighPass.vClampToRange();
    c.m_cLowPass.vClampToRange();
    bool bValid = c.m_cGain.bIsValid() && c.m_cDelay.bIsValid() && c.m_cHighPass.bIsValid() &&
                  c.m_cLowPass.bIsValid() && c.m_cLimiter.bIsValid() && bSourcesValid(c);
    for (CFilterDynObj& cBand : c.m_acBands)
    {
        cBand.vClampToRange();
        bValid = bValid && cBand.bIsValid() && bIsBandOwnerValid(cBand);
    }
    return bValid;
}

// A name from the unit into a 64-byte name field: at most 63 bytes and zeros after them, so that
// a short name never leaves the tail of the old one behind. A frame that ends before the bytes the
// name's length announces leaves the name as it was (false): a cut name, or none, is not the unit's.
bool bSetNameField(std::array<char, RZ8PresetInfo::NAME_SIZE>& achName, const uint8_t* pchName,
                   int32_t lLength, uint32_t ulAvailable)
{
    if (lLength <= 0)
        return true;
    const uint32_t ulCopy =
        std::min(static_cast<uint32_t>(lLength), static_cast<uint32_t>(achName.size() - 1));
    if (ulAvailable < ulCopy)
        return false;
    achName.fill(0);
    std::memcpy(achName.data(), pchName, ulCopy);
    return true;
}

} // namespace

// ---- Dispatch ---------------------------------------------------------------------------------------

void CRZ8Device::vHandlePresetReply(int32_t ulMethod, uint32_t ulLength, const uint8_t* p)
{
    switch (ulMethod)
    {
    case RZ8_REPLY_PRESETS_IN_USE:
        vHandlePresetsInUse(ulLength, p);
        return;
    case RZ8_REPLY_GET_NAME_RECORD:
        vHandleNameRecord(ulLength, p);
        return;
    case RZ8_REPLY_GET_PRESET_SECTION:
        vHandlePresetSection(ulLength, p);
        return;
    case 114:
        vHandlePresetStored(ulLength, p);
        return;
    case RZ8_REPLY_RECALL_PRESET:
        vHandlePresetRecalled(ulLength, p);
        return;
    case 116:
        vHandlePresetDeleted(ulLength, p);
        return;
    case 117:
        vHandlePresetRenamed(ulLength, p);
        return;
    case 126:
    case 147:
        vHandlePresetSendProgress(ulMethod, ulLength, p);
        return;
    case 132:
        vHandleNewCrossover();
        return;
    default:
        return;
    }
}

bool CRZ8Device::bIsAckPayload(uint32_t ulLength, const uint8_t* p)
{
    return ulLength == 4 && p && lPresetWord(p) == RZ8_REPLY_ACK_CODE;
}

// ---- Read-back: presets in use, preset information records, sections
// ---------------------------------------------

void CRZ8Device::vHandlePresetsInUse(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < RZ8_PRESETS_IN_USE_SIZE)
    {
        vRefuseReply(RZ8_REPLY_PRESETS_IN_USE, "too short", ulLength);
        vCountLoadReply();
        return;
    }
    if (m_cDeviceInfo.m_ulFirmwareVersion != 0)
        m_cCurrentChannels.vClearLockFlags();
    uint32_t ulQueued = 0;
    for (uint32_t k = 0; k < RZ8_PRESET_SLOTS; ++k)
        m_ucPresetInUse[k] = p[4 + k] == 1 ? 1 : 0;
    for (uint32_t k = 0; k < RZ8_PRESET_SLOTS; ++k)
    {
        if (!m_ucPresetInUse[k])
            continue;
        vQueueLoadRequest(
            pcBuildDeviceRequest(RZ8_REPLY_GET_NAME_RECORD, {static_cast<int32_t>(k + 1)}, true, 30));
        ++ulQueued;
    }
    if (ulQueued > 0 && m_pControlPanel)
        m_pControlPanel->vFillPresetCombos();
    vCountLoadReply();
}

void CRZ8Device::vHandleNameRecord(uint32_t ulLength, const uint8_t* p)
{
    // A record of another preset than the one asked for (a late second answer), or one cut short,
    // leaves the request to go again and counts for nothing; the unit's return code answers it.
    if (ulLength != 4 && bKeepRequestUnlessItemAnswered(*this, ulLength, p, 1, RZ8_NAME_RECORD_REPLY_SIZE))
        return;
    if (bIsAckPayload(ulLength, p) || ulLength < RZ8_NAME_RECORD_REPLY_SIZE)
    {
        vRefuseReply(RZ8_REPLY_GET_NAME_RECORD, "too short", ulLength);
        vCountLoadReply();
        return;
    }
    const int32_t n = lPresetWord(p);
    if (n < 0 || n > static_cast<int32_t>(RZ8_PRESET_SLOTS))
    {
        vRefuseReply(RZ8_REPLY_GET_NAME_RECORD, "no such settings image", ulLength);
        vCountLoadReply();
        return;
    }
    if (lPresetWord(p + 4) == 1)
        std::printf("STOP\n");

    CBaseControlPanel* pcPanel = m_pControlPanel ? m_pControlPanel->pcGetBasePanel() : nullptr;
    if (n == 0)
    {
        m_sCurrentPresetInfo.vUnpack(p + 8);
        vHoldGroupFlagsUntilRecords(m_sCurrentPresetInfo, &m_cImages.cGetCurrent());
        if (m_pControlPanel && m_pControlPanel->nGetView() == 5)
            PostUIMessage(pcGetCore(), UIMSG_RESET_ACTIVE_PAGE, reinterpret_cast<uintptr_t>(pcPanel), 0);
        // The answer to a crossover re-read is no section of a load: counted, a load running meanwhile
        // would end a section early, before its last section came.
        if (!bAnswersCrossoverReread())
            vCountLoadReply();
        return;
    }

    RZ8PresetInfo& cRecord = m_sPresetInfo[static_cast<uint32_t>(n - 1)];
    cRecord.vUnpack(p + 8);
    std::printf("Preset %d, recall flags = %x, MemVersion=%d\n", n, cRecord.ulRecallFlags,
                static_cast<int32_t>(cRecord.ulMemVersion));
    vQueuePresetSectionRequests(static_cast<uint32_t>(n), cRecord);
    vHoldGroupFlagsUntilRecords(cRecord, m_cImages.pcFindPreset(static_cast<uint32_t>(n - 1)));
    if (m_pControlPanel && m_pControlPanel->nGetView() == 3)
        PostUIMessage(pcGetCore(), UIMSG_RESET_ACTIVE_PAGE, reinterpret_cast<uintptr_t>(pcPanel), 0);
    vCountLoadReply();
}

void CRZ8Device::vQueuePresetSectionRequests(uint32_t n, const RZ8PresetInfo& cRecord)
{
    const uint32_t F = cRecord.ulStoreFlags;
    const int32_t lNumber = static_cast<int32_t>(n);
    const int32_t lIndex = lNumber - 1;
    const uint32_t ulVersion = m_cDeviceInfo.m_ulFirmwareVersion;
    if (F & RZ8_PRESET_OUTPUT_ROUTING)
        vQueueLoadRequest(pcBuildDeviceRequest(185, {lNumber}, true, 50));
    for (int32_t c = 0; c < static_cast<int32_t>(RZ8_NUM_CHANNELS); ++c)
        if ((c <= 7 && (F & RZ8_PRESET_INPUTS)) || (c >= 8 && (F & RZ8_PRESET_MODULES)))
            vQueueLoadRequest(pcBuildDeviceRequest(RZ8_REPLY_GET_PRESET_SECTION, {lIndex, c}, true, 50));
    if (F & RZ8_PRESET_MODULES)
        for (int32_t s = 0; s < static_cast<int32_t>(RZ8_MODULE_SLOTS); ++s)
            vQueueLoadRequest(pcBuildDeviceRequest(177, {s, lNumber}, true, 50));
    if (F & RZ8_PRESET_FAILOVERS)
    {
        if (ulVersion <= 10200949 && bIsGF73())
            for (int32_t j = 0; j < static_cast<int32_t>(RZ8_NUM_INPUTS); ++j)
                vQueueLoadRequest(pcBuildDeviceRequest(183, {j, lNumber}, true, 50));
        else
            vQueueLoadRequest(pcBuildDeviceRequest(226, {lNumber}, true, 100));
    }
    if (F & RZ8_PRESET_GROUPS)
        for (int32_t g = 0; g < static_cast<int32_t>(RZ8_SYSTEM_GROUP_SLOTS); ++g)
            if (cRecord.bIsSystemGroupInUse(static_cast<uint32_t>(g)))
                vQueueLoadRequest(pcBuildDeviceRequest(197, {g, lNumber}, true, 300));
    if (F & RZ8_PRESET_LINKS)
        for (int32_t l = 0; l < static_cast<int32_t>(RZ8_LINK_GROUP_SLOTS); ++l)
            if (cRecord.bIsLinkGroupInUse(static_cast<uint32_t>(l)))
                vQueueLoadRequest(pcBuildDeviceRequest(201, {l, lNumber}, true, 300));
    // The network input names are not read back as a section that counts.
    if ((F & RZ8_PRESET_DANTE_INPUT_SOURCES) && ulVersion >= 100611)
        vAddCommsMessage(pcBuildDeviceRequest(221, {lNumber}, true, 30));
}

void CRZ8Device::vHoldGroupFlagsUntilRecords(RZ8PresetInfo& cRecord, const CRZ8SettingsImage* pcImage)
{
    // A slot in use names a group: a slot still empty (every slot of an image not built) is marked
    // once its record has arrived, so that the settings stay ones a system file can hold meanwhile.
    for (uint32_t g = 0; g < RZ8_SYSTEM_GROUP_SLOTS; ++g)
        if (!pcImage || pcImage->m_acSystemGroups[g].cGuid.bIsNil())
            cRecord.ucSystemGroupInUse[g] &= static_cast<uint8_t>(~1u);
    for (uint32_t l = 0; l < RZ8_LINK_GROUP_SLOTS; ++l)
        if (!pcImage || pcImage->m_acLinkGroups[l].cGuid.bIsNil())
            cRecord.ucLinkGroupInUse[l] &= static_cast<uint8_t>(~1u);
}

void CRZ8Device::vHandlePresetSection(uint32_t ulLength, const uint8_t* p)
{
    // Every answer counts, so that a load always ends.
    // A section of another preset or channel than the one asked for (a late second answer), or one
    // cut short, leaves the request to go again and counts for nothing; the unit's return code
    // answers it.
    if (ulLength != 4)
    {
        const bool bInputAsked = ulLength >= RZ8_SECTION_HEAD_SIZE && p &&
                                 lPresetWord(p + 4) < static_cast<int32_t>(RZ8_NUM_INPUTS);
        const uint32_t ulWhole =
            RZ8_SECTION_HEAD_SIZE + (bInputAsked ? RZ8_INPUT_SECTION_SIZE : RZ8_OUTPUT_SECTION_SIZE);
        if (bKeepRequestUnlessItemAnswered(*this, ulLength, p, 2, ulWhole))
            return;
    }
    struct CCountOnExit
    {
        CRZ8Device& d;
        ~CCountOnExit() { d.vCountLoadReply(); }
    } cCount{*this};

    if (bIsAckPayload(ulLength, p) || ulLength < RZ8_SECTION_HEAD_SIZE)
    {
        vRefuseReply(RZ8_REPLY_GET_PRESET_SECTION, "too short", ulLength);
        return;
    }
    const int32_t lPreset = lPresetWord(p);
    const int32_t lChannel = lPresetWord(p + 4);
    if (lPreset < 0 || lPreset >= static_cast<int32_t>(RZ8_PRESET_SLOTS) || lChannel < 0 ||
        lChannel >= static_cast<int32_t>(RZ8_NUM_CHANNELS))
    {
        vRefuseReply(RZ8_REPLY_GET_PRESET_SECTION, "no such preset or channel", ulLength);
        return;
    }
    CRZ8SettingsImage* pcImage = pcGetImage(static_cast<uint32_t>(lPreset) + 1);
    if (!pcImage)
        return;
    const uint8_t* pSection = p + RZ8_SECTION_HEAD_SIZE;
    const uint32_t ulSection = ulLength - RZ8_SECTION_HEAD_SIZE;
    CRZ8ChannelSet& cSet = pcImage->m_cChannels;

    if (lChannel < static_cast<int32_t>(RZ8_NUM_INPUTS))
    {
        CRZ8InputChannel cInput = cSet.m_acInputs[static_cast<uint32_t>(lChannel)];
        if (ulSection < RZ8_INPUT_SECTION_SIZE || !bDecodeInputSection(pSection, ulSection, cInput))
        {
            vRefuseReply(RZ8_REPLY_GET_PRESET_SECTION, "input section cut short or out of range", ulLength);
            return;
        }
        cSet.m_acInputs[static_cast<uint32_t>(lChannel)] = cInput;
    }
    else
    {
        const uint32_t ulOutput = static_cast<uint32_t>(lChannel) - RZ8_NUM_INPUTS;
        CRZ8OutputChannel cOutput = cSet.m_acOutputs[ulOutput];
        if (ulSection < RZ8_OUTPUT_SECTION_SIZE || !bDecodeOutputSection(pSection, ulSection, cOutput))
        {
            vRefuseReply(RZ8_REPLY_GET_PRESET_SECTION, "output section cut short or out of range", ulLength);
            return;
        }
        // The coefficients are not part of the section: the preset keeps its own until its blocks
        // arrive.
        cOutput.m_cFIR.m_afCoefficients = cSet.m_acOutputs[ulOutput].m_cFIR.m_afCoefficients;
        cSet.m_acOutputs[ulOutput] = cOutput;
        if (cOutput.m_cFIR.m_ulFlags != 0)
        {
            for (int32_t b = 0; b < 4; ++b)
            {
                uint8_t chPayload[8] = {};
                vPutPresetWord(chPayload, lPreset + 1);
                vPutPresetWord(chPayload + 4, b);
                auto* pMessage = new CCommsMessage();
                pMessage->vSetMessage(lChannel, RZ8_REPLY_OBJ_FIR, 2, sizeof chPayload, chPayload, true);
                pMessage->m_bNoRepeatCheck = true;
                pMessage->m_ulTimeout = 30;
                vQueueLoadRequest(pMessage);
            }
        }
        vQueueLoadRequest(pcBuildDeviceRequest(181, {lChannel, lPreset + 1}, true, 50));
    }
    // A unit that reports its firmware keeps no lock flags in a stored preset: none of the preset's
    // channels keeps one, whichever of them its sections bring (a file or a copy may have set them on
    // a channel the unit sends no section of).
    if (m_cDeviceInfo.m_ulFirmwareVersion != 0)
        cSet.vClearLockFlags();
}

void CRZ8Device::vPutPresetWord(uint8_t* p, int32_t lValue)
{
    const auto v = static_cast<uint32_t>(lValue);
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// ---- Presets changed on the unit ---------------------------------------------------------------------

void CRZ8Device::vSendPanelAndRemoteRedraws()
{
    // Posted: this runs on the comms thread under the comms mutex, which the main thread may be
    // waiting for.
    CCore* pcCore = pcGetCore();
    CBaseControlPanel* pcPanel = m_pControlPanel ? m_pControlPanel->pcGetBasePanel() : nullptr;
    PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pcPanel), 0);
    PostUIMessage(pcCore, UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
}

void CRZ8Device::vRefreshActivePresetName()
{
    CCore* pcCore = pcGetCore();
    if (!m_pControlPanel || !pcCore)
        return;
    const ParamRef cRef{m_ulDeviceId, -1, 0, 31, 0, 0};
    std::vector<CXPRect> vecRects;
    pcCore->vUpdatePanelsForParameter(cGetParameter(cRef), vecRects, nullptr);
}

void CRZ8Device::vHandlePresetStored(uint32_t ulLength, const uint8_t* p)
{
    if (bIsAckPayload(ulLength, p) || ulLength < 12)
    {
        vRefuseReply(114, "too short", ulLength);
        return;
    }
    const int32_t lPreset = lPresetWord(p);
    if (lPreset < 0 || lPreset >= static_cast<int32_t>(RZ8_PRESET_SLOTS))
    {
        vRefuseReply(114, "no such preset", ulLength);
        return;
    }
    const uint32_t ulPreset = static_cast<uint32_t>(lPreset);
    CRZ8SettingsImage* pcPreset = pcGetImage(ulPreset + 1);
    if (!pcPreset)
        return;
    m_ucPresetInUse[ulPreset] = 1;
    // The preset holds the whole current image now: channels with their limits, modules,
    // routing, group and link records and network names.
    *pcPreset = m_cImages.cGetCurrent();
    RZ8PresetInfo& cRecord = m_sPresetInfo[ulPreset];
    cRecord = m_sCurrentPresetInfo;
    cRecord.ulRecallFlags = static_cast<uint32_t>(lPresetWord(p + 4));
    if (!bSetNameField(cRecord.szName, p + 12, lPresetWord(p + 8), ulLength - 12))
        vRefuseReply(114, "name cut short (the current name kept)", ulLength);
    m_cDeviceInfo.m_ucActivePresetFlags = static_cast<uint8_t>(ulPreset + 1);
    if (m_pControlPanel)
        m_pControlPanel->vFillPresetCombos();
    vSendPanelAndRemoteRedraws();
}

void CRZ8Device::vHandlePresetRecalled(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefuseReply(RZ8_REPLY_RECALL_PRESET, "too short", ulLength);
        return;
    }
    const int32_t lPreset = lPresetWord(p);
    if (lPreset < 0 || lPreset >= static_cast<int32_t>(RZ8_PRESET_SLOTS))
    {
        vRefuseReply(RZ8_REPLY_RECALL_PRESET, "no such preset", ulLength);
        return;
    }
    // The unit already runs the preset: the mirror applies its own copy of it; nothing but the link
    // and group records it adopts goes back to the unit (or, when the mirror cannot follow, the
    // requests that read the unit's settings again).
    vApplyPresetRecalledByUnit(static_cast<uint32_t>(lPreset));
    CBaseControlPanel* pcPanel = m_pControlPanel ? m_pControlPanel->pcGetBasePanel() : nullptr;
    PostUIMessage(pcGetCore(), UIMSG_RESET_ACTIVE_PAGE, reinterpret_cast<uintptr_t>(pcPanel), 0);
    PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcPanel), 0);
}

void CRZ8Device::vHandlePresetDeleted(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefuseReply(116, "too short", ulLength);
        return;
    }
    const int32_t lPreset = lPresetWord(p);
    if (lPreset < 0 || lPreset >= static_cast<int32_t>(RZ8_PRESET_SLOTS))
    {
        vRefuseReply(116, "no such preset", ulLength);
        return;
    }
    const uint32_t ulPreset = static_cast<uint32_t>(lPreset);
    m_ucPresetInUse[ulPreset] = 0;
    RZ8PresetInfo& cRecord = m_sPresetInfo[ulPreset];
    cRecord.vSetName("Preset " + std::to_string(ulPreset + 1));
    cRecord.ulRecallFlags = 0;
    if ((m_cDeviceInfo.m_ucActivePresetFlags & 0x7Fu) == ulPreset + 1)
        m_cDeviceInfo.m_ucActivePresetFlags = 0;
    vRefreshActivePresetName();
    vSendPanelAndRemoteRedraws();
}

void CRZ8Device::vHandlePresetRenamed(uint32_t ulLength, const uint8_t* p)
{
    if (bIsAckPayload(ulLength, p) || ulLength < 8)
    {
        vRefuseReply(117, "too short", ulLength);
        return;
    }
    const int32_t lPreset = lPresetWord(p);
    if (lPreset < 0 || lPreset >= static_cast<int32_t>(RZ8_PRESET_SLOTS))
    {
        vRefuseReply(117, "no such preset", ulLength);
        return;
    }
    if (!bSetNameField(m_sPresetInfo[static_cast<uint32_t>(lPreset)].szName, p + 8, lPresetWord(p + 4),
                       ulLength - 8))
    {
        vRefuseReply(117, "name cut short", ulLength);
        return;
    }
    if (m_pControlPanel && (m_cDeviceInfo.m_ucActivePresetFlags & 0x7Fu) == m_ulActivePreset + 1)
        vRefreshActivePresetName();
    vSendPanelAndRemoteRedraws();
}

void CRZ8Device::vHandlePresetSendProgress(int32_t ulMethod, uint32_t ulLength, const uint8_t* p)
{
    ++m_ulNetSectionsReceived;
    if (m_ulNetSectionsExpected == 0 || !bIsProgressDialogOpen())
        return;
    const int32_t lPercent = static_cast<int32_t>(
        std::min<uint64_t>(100, uint64_t{m_ulNetSectionsReceived} * 100 / m_ulNetSectionsExpected));
    const int32_t lWord0 = ulLength >= 4 ? lPresetWord(p) : 0;
    const int32_t lWord1 = ulLength >= 8 ? lPresetWord(p + 4) : 0;
    if (ulMethod == 126)
        std::printf("Set preset data block %d, %d - %d\n", lWord0, lWord1, lPercent);
    else
        std::printf("Set preset data block %d - %d\n", lWord0, lPercent);
    bSetTransferProgressPercent(lPercent);
}

bool CRZ8Device::bAnswersCrossoverReread()
{
    // Every other request of a name record goes with the no-repeat flag.
    const CCommsMessage* pcAsked = m_pcLink ? m_pcLink->pcGetMatchedRequest() : nullptr;
    return pcAsked && pcAsked->m_ulMethod == RZ8_REPLY_GET_NAME_RECORD && !pcAsked->m_bNoRepeatCheck;
}

void CRZ8Device::vHandleNewCrossover()
{
    std::printf("Received SET_NEW_XOVER\n");
    // The current settings' name record, without the no-repeat flag: a second report while it waits
    // asks once, and its answer is told from a load's request of the same record, which has the flag
    // (bAnswersCrossoverReread).
    vAddCommsMessage(pcBuildDeviceRequest(RZ8_REPLY_GET_NAME_RECORD, {0}, false, 30));
    const auto vReadBack = [this](int32_t lChannel)
    {
        uint8_t chPayload[4] = {};
        auto* pMessage = new CCommsMessage();
        pMessage->vSetMessage(lChannel, -1, RZ8_REPLY_DEVICE_INFO, sizeof chPayload, chPayload, true);
        pMessage->m_ulTimeout = 30;
        vAddCommsMessage(pMessage);
    };
    for (int32_t c = 0; c < static_cast<int32_t>(RZ8_NUM_INPUTS); ++c)
        vReadBack(c);
    const uint32_t ulOutputs = std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS);
    for (uint32_t o = 0; o < ulOutputs; ++o)
        vReadBack(static_cast<int32_t>(RZ8_NUM_INPUTS + o));
}
