// The command handler of a J9 device: device-level commands (channel -1: names, presets, recall
// options, sample rate, identify; channel changes are the parameter table's rows, J9DeviceParams.cpp),
// the linking of channels and the copy of one channel onto another within the current settings.

#include "devices/j9/J9Device.h"

#include "core/Core.h"
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/PanelMessages.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

// Handed to vQueueDeviceMessage as the wait of the channel names message, which becomes that
// message's m_ulTimeout in milliseconds.
constexpr int32_t J9_NAMES_WAIT_MS = 50;
constexpr int32_t J9_STORE_WAIT_MS = 100;

} // namespace

// ---- Small services ---------------------------------------------------------------------------------

void CJ9Device::vQueueDeviceMessage(int32_t lMethod, const uint8_t* pchPayload, uint32_t ulLength,
                                    int32_t lWaitMs)
{
    // The message is allocated here and handed to vAddCommsMessage, so nothing in this method may
    // use or delete it afterwards. Channel -1 addresses the device as a whole. The caller's wait
    // goes into m_ulTimeout and must therefore be set before the message is queued.
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, lMethod, ulLength, pchPayload, true);
    pMessage->m_ulTimeout = lWaitMs;
    vAddCommsMessage(pMessage);
}

// Feeds the high-pass frequency of an output to the limiters that derive their attack from it.
// With bOnlyAutomatic set, the call follows a filter change and skips limiters that are not
// automatic. Without it, the addressed limiter and all linked ones take the value, whatever their
// mode.
void CJ9Device::vFollowHighPass(uint32_t ulChannel, bool bSend, bool bOnlyAutomatic)
{
    const uint32_t n = ulGetNumInputs();
    // Channel numbers count the inputs first, while the output arrays start at zero. With 4
    // inputs, channel 6 is output 2, and channels 0 to 3 are refused here because subtracting n
    // would wrap around.
    if (ulChannel < n || ulChannel >= ulGetNumChannels())
        return;
    // The addressed output's high-pass: its frequency, or 0 while it is bypassed.
    const CFilterObj& cHighPass = m_cCurrentSettings.m_cOutputHighPass[ulChannel - n];
    const uint32_t ulFrequency = cHighPass.m_ucBypass ? 0 : cHighPass.m_ulFrequency;
    for (uint32_t t = n; t < ulGetNumChannels(); ++t)
    {
        // The addressed output is accepted without asking for a link, so an unlinked output still
        // updates its own limiter.
        if (t != ulChannel && !bIsChannelLinked(ulChannel, t))
            continue;
        const CLimiterObj& cLimiter = m_cCurrentSettings.m_cLimiter[t - n];
        // A high-pass change moves only automatic limiters (each after its own high-pass, which the
        // linked outputs share); switching a limiter to automatic sets every linked one from this.
        if (bOnlyAutomatic && cLimiter.m_ulAutomatic != 1)
            continue;
        const CFilterObj& cOwn = m_cCurrentSettings.m_cOutputHighPass[t - n];
        // Suppose the addressed output has its high-pass at 80 and a linked one has its filter
        // bypassed. After a filter change the linked limiter gets 0, its own value; when a limiter
        // is switched to automatic, it gets 80 like the addressed one.
        const uint32_t ulOwn = bOnlyAutomatic ? (cOwn.m_ucBypass ? 0 : cOwn.m_ulFrequency) : ulFrequency;
        CParamValue cAttack(ParamRef{m_ulDeviceId, int32_t(t), 4, CLimiterObj::ATTACK_FROM_FREQUENCY, 0, 0});
        cAttack.ulValueType = PVT_INTEGER;
        cAttack.ulValue = ulOwn;
        // The attack goes through the core as an ordinary parameter change instead of being
        // written into the limiter directly. Sending is asked for on the addressed output only,
        // and then only if the caller wanted it; linked outputs are updated with bSend false.
        familycore::vExecuteThroughCore(*this, cAttack, CExecuteFlags{.bSend = bSend && t == ulChannel});
    }
}

void CJ9Device::vRedrawPanel()
{
    // Every caller may have replaced filter or compressor settings: the graphs are built again.
    vRebuildPanelCurves();
    if (CBaseControlPanel* pcPanel = pcGetControlPanel())
        vPostOrSendPanelRedraw(pcGetCore(), pcPanel);
}

// ---- Device commands --------------------------------------------------------------------------------

void CJ9Device::vExecuteDeviceCommand(const CParamValue& cValue, bool bSend)
{
    // The method number selects the command, and the other fields change meaning with it: ulObj is
    // the slot for a channel name, while ulExData1 is the preset index for preset names and recall
    // options. Unknown methods are ignored.
    const ParamRef& r = cValue.m_cParamRef;
    CCore* pcCore = pcGetCore();
    switch (r.ulMthd)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 11:
        bExecutePanelCommand(cValue);
        return;
    case J9_DEV_NAME:
    {
        // This must come first, because the next two steps work from the name the device keeps and
        // not from the text in the command.
        vKeepDeviceName(cValue.strValue);
        m_sDeviceInfo.vSetName(m_strName);
        vQueueDeviceName();
        PostUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
        PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        PostUIMessage(pcCore, UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
        return;
    }
    case J9_DEV_CHANNEL_NAME:
        // The sign is tested before the cast, so a negative slot is dropped instead of turning
        // into a large index.
        if (r.ulObj < 0 || uint32_t(r.ulObj) >= J9_NAME_SLOTS)
            return;
        // One changed name causes the whole block of names to be sent, since the message has no
        // form for a single slot.
        m_sCurrentMemoryInfo.vSetChannelName(uint32_t(r.ulObj), cValue.strValue);
        vSendChannelNames();
        return;
    case 7:
        vFlashID();
        return;
    // Store, recall and delete carry no preset index. They act on m_nSelectedPreset, which has to
    // be set beforehand through the preset list command further down.
    case 8:
        vStoreSelectedPreset();
        return;
    case 9:
        vRecallSelectedPreset();
        return;
    case 10:
        vDeleteSelectedPreset();
        return;
    case 12:
    case J9_DEV_PRESET_LIST:
        // An index below J9_LISTED_PRESETS renames that preset. For J9_DEV_PRESET_LIST, the index
        // equal to J9_LISTED_PRESETS is not a preset but means that ulValue holds the new
        // selection; method 12 ignores it.
        if (r.ulExData1 >= 0 && uint32_t(r.ulExData1) < J9_LISTED_PRESETS)
        {
            m_sPresetMemoryInfo[uint32_t(r.ulExData1)].vSetName(cValue.strValue);
            if (bSend || r.ulMthd == J9_DEV_PRESET_LIST)
            {
                vQueuePresetName(uint32_t(r.ulExData1), false);
                // The controls showing the active preset's name show the new one (the rename
                // redraws only the list).
                const uint8_t ucActive = m_sDeviceInfo.ucGetActivePreset();
                // The low seven bits hold the preset index, so 0x83 matches preset 3. The value
                // for no active preset is ruled out first, because its low bits would otherwise be
                // taken for an index.
                if (ucActive != J9_NO_ACTIVE_PRESET && (ucActive & 0x7F) == uint32_t(r.ulExData1))
                    vUpdatePanels(cGetParameter(ParamRef{m_ulDeviceId, -1, 0, J9_DEV_ACTIVE_PRESET, 0, 0}));
            }
            else if (CBaseControlPanel* pcPanel = pcGetControlPanel())
                PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcPanel), 0);
        }
        else if (r.ulMthd == J9_DEV_PRESET_LIST && r.ulExData1 == int32_t(J9_LISTED_PRESETS))
        {
            // Only the listed presets can be selected.
            const int32_t lSelected = int32_t(cValue.ulValue);
            if (lSelected >= 0 && lSelected < int32_t(J9_LISTED_PRESETS))
                m_nSelectedPreset = lSelected;
        }
        return;
    case J9_DEV_RECALL_OPTION:
        // A value of 1 sets the option and any other value clears it. In the record message below,
        // presets are numbered from 1, so preset 0 goes out as section 1.
        vSetRecallFlag(uint32_t(r.ulExData1), uint32_t(r.ulExData2), cValue.ulValue == 1);
        // Only a preset the unit holds takes its record: a record written to an empty slot makes the
        // unit keep it as a preset (one the user never stored, listed after the next read).
        if (r.ulExData1 >= 0 && uint32_t(r.ulExData1) < J9_LISTED_PRESETS &&
            bIsPresetUsed(uint32_t(r.ulExData1)))
            if (CCommsMessage* pMessage =
                    pcBuildSectionMessage(uint32_t(r.ulExData1) + 1, CSectionTransfer::RECORD_BLOCK))
                vAddCommsMessage(pMessage);
        return;
    case 15:
    {
        // The command toggles and ignores its value: 48000 becomes 96000, and any other rate
        // becomes 48000.
        const uint32_t ulRate = m_sDeviceInfo.ulGetSampleRate() == 48000 ? 96000 : 48000;
        m_sDeviceInfo.vSetSampleRate(ulRate);
        uint8_t achPayload[4];
        vPut32(achPayload, ulRate);
        vQueueDeviceMessage(J9_SAMPLE_RATE, achPayload, sizeof achPayload, 30);
        // The panel is told of the new rate before vRedrawPanel rebuilds its curves.
        vUpdatePanelSampleRate();
        vRedrawPanel();
        return;
    }
    default:
        return;
    }
}

void CJ9Device::vSendChannelNames()
{
    // The payload is the byte length of the name block followed by the block itself, copied as it
    // lies in the current memory record.
    uint8_t achPayload[4 + J9_NAME_SLOTS * J9_CHANNEL_NAME_FIELD] = {};
    vPut32(achPayload, J9_NAME_SLOTS * J9_CHANNEL_NAME_FIELD);
    std::memcpy(achPayload + 4, m_sCurrentMemoryInfo.pGetBytes() + J9_MEMORY_NAME_FIELD,
                J9_NAME_SLOTS * J9_CHANNEL_NAME_FIELD);
    vQueueDeviceMessage(J9_CHANNEL_NAMES, achPayload, sizeof achPayload, J9_NAMES_WAIT_MS);
}

// ---- Presets ----------------------------------------------------------------------------------------

void CJ9Device::vStoreSelectedPreset()
{
    // A negative selection becomes a very large number in this cast, so the single comparison
    // below refuses both ends of the range.
    const uint32_t p = uint32_t(m_nSelectedPreset);
    if (p >= J9_LISTED_PRESETS)
        return;
    J9DeviceMemoryInfo& sRecord = m_sPresetMemoryInfo[p];
    // The slot keeps its name and its recall options (the store message carries neither).
    const CXPString strName = sRecord.strGetName();
    const uint32_t ulRecallFlags = sRecord.ulGetRecallFlags();
    m_ucPresetUsed[p] = 1;
    m_cPresetSettings[p] = m_cCurrentSettings;
    // This assignment overwrites the whole record, so the name and recall flags had to be read
    // before it and are put back after it.
    sRecord = m_sCurrentMemoryInfo;
    sRecord.vSetName(strName);
    sRecord.vSetRecallFlags(ulRecallFlags);

    // {preset index, 148, name, channel names, link bytes}.
    uint8_t achPayload[8 + 148] = {};
    vPut32(achPayload, p);
    vPut32(achPayload + 4, 148);
    // The payload is built from the record only after its name has been restored; otherwise the
    // unit would store the name of the current settings. The link bytes follow the 140 copied
    // bytes, starting at offset 148 of the payload.
    std::memcpy(achPayload + 8, sRecord.pGetBytes(), 140);
    for (uint32_t s = 0; s < J9_NAME_SLOTS; ++s)
        achPayload[8 + 140 + s] = sRecord.ucGetLink(s);
    vQueueDeviceMessage(J9_STORE_PRESET, achPayload, sizeof achPayload, J9_STORE_WAIT_MS);
    // Writing the plain index leaves the top bit clear, so the preset just stored counts as
    // unmodified.
    m_sDeviceInfo.vSetActivePreset(uint8_t(p));
    vRedrawPanel();
}

void CJ9Device::vDeleteSelectedPreset()
{
    const uint32_t p = uint32_t(m_nSelectedPreset);
    if (p >= J9_LISTED_PRESETS)
        return;
    uint8_t achPayload[4];
    vPut32(achPayload, p);
    vQueueDeviceMessage(J9_DELETE_PRESET, achPayload, sizeof achPayload, 30);
    // Only the used mark is cleared; the settings and the record kept for the slot are not touched
    // here.
    m_ucPresetUsed[p] = 0;
    // The active preset goes with its slot, modified or not.
    const uint8_t ucActive = m_sDeviceInfo.ucGetActivePreset();
    if (ucActive != J9_NO_ACTIVE_PRESET && (ucActive & 0x7F) == p)
        m_sDeviceInfo.vSetActivePreset(J9_NO_ACTIVE_PRESET);
    vRedrawPanel();
}

void CJ9Device::vRecallSelectedPreset()
{
    const uint32_t p = uint32_t(m_nSelectedPreset);
    if (p >= J9_LISTED_PRESETS || !bIsPresetUsed(p))
        return;
    uint8_t achPayload[4];
    vPut32(achPayload, p);
    // The unit is told to recall by index alone. The rest of the method brings the current
    // settings kept here to the same state by copying from the kept preset.
    vQueueDeviceMessage(J9_RECALL_PRESET, achPayload, sizeof achPayload, 30);

    const CJ9ProcObjSet& cFrom = m_cPresetSettings[p];
    CJ9ProcObjSet& cTo = m_cCurrentSettings;
    const J9DeviceMemoryInfo& sFrom = m_sPresetMemoryInfo[p];
    const uint32_t ulFlags = sFrom.ulGetRecallFlags();
    const uint32_t n = ulGetNumInputs();
    using Shared = CInOutObjectSet<CJ9ProcObjSet>;
    // Flag bits 0x2, 0x4 and 0x8 each hold back one part of the preset: inputs, matrix gains and
    // outputs. With flags 0x6, inputs and matrix keep their current values and only the outputs
    // are taken over.
    if (!(ulFlags & 0x2))
        for (uint32_t i = 0; i < n; ++i)
        {
            Shared::vCopyInput(cTo, cFrom, i);
            std::copy(std::begin(cFrom.m_cInputDEQ[i]), std::end(cFrom.m_cInputDEQ[i]),
                      std::begin(cTo.m_cInputDEQ[i]));
        }
    if (!(ulFlags & 0x4))
        for (uint32_t o = 0; o < J9_MAX_OUTPUTS; ++o)
            for (uint32_t k = 0; k < n; ++k)
                cTo.m_cMatrixGain[k * J9_MAX_OUTPUTS + o] = cFrom.m_cMatrixGain[k * J9_MAX_OUTPUTS + o];
    if (!(ulFlags & 0x8))
        for (uint32_t o = 0; o < J9_MAX_OUTPUTS && n + o < J9_ENTRIES; ++o)
            Shared::vCopyOutput(cTo, cFrom, o, n);
    // Channel names and links have no flag and are taken from the preset on every recall.
    for (uint32_t s = 0; s < J9_NAME_SLOTS; ++s)
    {
        m_sCurrentMemoryInfo.vSetChannelName(s, sFrom.strGetChannelName(s));
        m_sCurrentMemoryInfo.vSetLink(s, sFrom.ucGetLink(s));
    }
    m_sDeviceInfo.vSetActivePreset(uint8_t(p));
    // Undo steps recorded before the recall refer to values that have just been replaced.
    vForgetUndoSteps();
    if (ulFlags & 0x1)
    {
        // The outputs are muted after the copying, which could otherwise overwrite the mutes. The
        // suppression keeps these changes from marking the freshly recalled preset as modified,
        // and must be lifted again once the loop ends.
        m_bSuppressPresetModified = true;
        for (uint32_t o = 0; o < ulGetNumOutputs(); ++o)
        {
            CParamValue cMute(ParamRef{m_ulDeviceId, int32_t(n + o), 0, CGainObj::FLAG_BIT0, 0, 0});
            cMute.ulValueType = PVT_ONOFF;
            cMute.ulValue = 1;
            familycore::vExecuteThroughCore(*this, cMute, CExecuteFlags{.bLinks = true});
        }
        m_bSuppressPresetModified = false;
    }
    vRedrawPanel();
}

// ---- Linking ----------------------------------------------------------------------------------------

void CJ9Device::vSetLinking(const uint8_t aucMasks[J9_NAME_SLOTS])
{
    // The masks are stored first, then sent, and only then are settings copied within each group.
    // Bit j of a slot's mask links it with slot j of the same side, inputs and outputs being
    // counted separately.
    for (uint32_t s = 0; s < J9_NAME_SLOTS; ++s)
        m_sCurrentMemoryInfo.vSetLink(s, aucMasks[s]);
    vQueueDeviceMessage(J9_LINKS, aucMasks, J9_NAME_SLOTS, 50);
    const uint32_t n = ulGetNumInputs();
    const auto fnCopyGroup = [&](uint32_t ulSlotBase, uint32_t ulCount, uint32_t ulChannelBase)
    {
        for (uint32_t i = 0; i < ulCount; ++i)
        {
            // Take mask 0b1110 on members 1, 2 and 3. For i = 1 there are higher bits and no lower
            // ones, so it copies to 2 and 3. For i = 2 the lower bit 1 is set, and for i = 3
            // nothing lies above, so both are skipped.
            const uint32_t ulMask = aucMasks[ulSlotBase + i];
            // The lowest member of a group gives its settings to the others.
            if ((ulMask >> (i + 1)) == 0 || (ulMask & ((1u << i) - 1)) != 0)
                continue;
            for (uint32_t j = i + 1; j < ulCount; ++j)
                if (ulMask & (1u << j))
                    vCopyChannelSettings(ulChannelBase + i, ulChannelBase + j);
        }
    };
    fnCopyGroup(0, n, 0);
    fnCopyGroup(J9_FIRST_OUTPUT_SLOT, ulGetNumOutputs(), n);
    // The links message carries only the masks, so the settings changed by the copies are queued
    // separately, after both groups are done.
    vQueueSections(0, true, true);
    // An edit undone now would put one old value under a group that took its lowest member's
    // settings, and through the new links onto the other members.
    vForgetUndoSteps();
    vRebuildPanelCurves();
    if (CBaseControlPanel* pcPanel = pcGetControlPanel())
        PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcPanel), 0);
}

// Changes only the current settings held here; sending and redrawing are left to the caller. An
// input can be copied only onto an input and an output only onto an output, and a mixed or
// out-of-range pair is ignored.
void CJ9Device::vCopyChannelSettings(uint32_t ulFrom, uint32_t ulTo)
{
    const uint32_t n = ulGetNumInputs();
    const uint32_t nChannels = ulGetNumChannels();
    if (ulFrom >= nChannels || ulTo >= nChannels || (ulFrom < n) != (ulTo < n))
        return;
    using Shared = CInOutObjectSet<CJ9ProcObjSet>;
    CJ9ProcObjSet& s = m_cCurrentSettings;
    s.m_cChannelMeter[ulTo] = s.m_cChannelMeter[ulFrom];
    if (ulFrom < n)
    {
        std::printf("Copy input from channel %u to channel %u\n", ulFrom, ulTo);
        Shared::vCopyInputParts(s, ulTo, s, ulFrom, Shared::PARTS_CHANNEL);
        // The dynamic EQ bands are kept in arrays of their own and are copied in addition to the
        // shared channel parts.
        std::copy(std::begin(s.m_cInputDEQ[ulFrom]), std::end(s.m_cInputDEQ[ulFrom]),
                  std::begin(s.m_cInputDEQ[ulTo]));
        return;
    }
    std::printf("Copy output from channel %u to channel %u\n", ulFrom, ulTo);
    const uint32_t a = ulFrom - n;
    const uint32_t b = ulTo - n;
    Shared::vCopyOutputParts(s, b, s, a, Shared::PARTS_CHANNEL, n);
    std::copy(std::begin(s.m_cOutputDEQ[a]), std::end(s.m_cOutputDEQ[a]), std::begin(s.m_cOutputDEQ[b]));
}
