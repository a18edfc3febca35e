// What wall-mounted remotes do to an RZ8 unit and what they can point at on it. A page change the
// remote made on the units (135: preset recalls, gains, mutes, routing and source selections) is applied to
// this device's model for the items that carry its MAC; the remote editors list this device's preset, gain
// and source targets and describe them in words; two small channel queries serve the link-group
// synchronisation.
//
// The page change runs on the comms thread under the device's comms mutex; the target and text
// operations on the main thread, reading the model only. Every count of a page is held to its
// payload and every index to the device's records before anything is applied.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "foundation/ByteOrder.h"
#include "model/RemoteParamTarget.h"
#include "model/RemotePresetTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Offsets count from the first byte of the payload. The item count is a 4-byte value, so the items
// start right behind it: 68 + 4 = 72. A gain page has the same pair 12 bytes further on, at 80 and
// 84.
constexpr uint32_t RZ8_PAGE_COUNT_OFFSET = 68;
constexpr uint32_t RZ8_PAGE_ITEMS_OFFSET = 72;
constexpr uint32_t RZ8_GAIN_PAGE_COUNT_OFFSET = 80;
constexpr uint32_t RZ8_GAIN_PAGE_ITEMS_OFFSET = 84;
// A 6-byte MAC and the 4-byte preset number at offset 6 make 10 bytes.
constexpr uint32_t RZ8_PRESET_ITEM_SIZE = 10;
constexpr uint32_t RZ8_WIDE_ITEM_SIZE = 26; // gain, routing and touch-remote source items
// The last field read from such an item is the source at offset 18, which ends at byte 22.
constexpr uint32_t RZ8_SOURCE_ITEM_SIZE = 22;

// The lower bound matters because channels arrive as signed numbers from the payload, and a
// negative one would otherwise pass the upper bound.
bool bIsRZ8Channel(int32_t lChannel)
{
    return lChannel >= 0 && lChannel < static_cast<int32_t>(RZ8_NUM_CHANNELS);
}

// How many items of nSize from nOffset the payload holds, of lCount announced (none for a negative count).
uint32_t ulRZ8ItemsInPayload(int32_t lCount, uint32_t ulLength, uint32_t ulOffset, uint32_t ulSize)
{
    // The length is tested before the subtraction below, which is unsigned and would wrap to a
    // huge room for a payload shorter than the offset.
    if (lCount <= 0 || ulLength < ulOffset)
        return 0;
    // The division counts whole items only. With 5 items announced in 100 bytes, offset 72 and
    // size 10, there is room for 28 / 10 = 2, so 2 is returned and the cut third item is never
    // read.
    return std::min(static_cast<uint32_t>(lCount), (ulLength - ulOffset) / ulSize);
}

} // namespace

// ---- Page change (135) ----------------------------------------------------------------------------------

bool CRZ8Device::bIsOwnItem(const uint8_t* pItem) const
{
    // Compares the first six bytes of an item, so the caller must have made sure that the item
    // lies inside the payload. One page can carry items for several units, and this test picks out
    // the ones meant for this unit.
    return std::memcmp(pItem, m_ucMAC, 6) == 0;
}

// Gain, mute, routing and source changes of a page are applied through here; preset recalls are
// not. The kind decides which field carries the number: a level goes into the signed lValue, so a
// negative gain keeps its sign, and any other kind goes into ulValue. Links and peers are both
// switched on for the execution.
void CRZ8Device::vExecutePageValue(const ParamRef& cRef, int32_t lKind, int32_t lValue)
{
    CParamValue cValue(cRef);
    cValue.ulValueType = lKind;
    if (lKind == PVT_LEVEL)
        cValue.lValue = lValue;
    else
        cValue.ulValue = static_cast<uint32_t>(lValue);
    vExecuteReportedValue(cValue, CExecuteFlags{.bLinks = true, .bPeers = true});
}

void CRZ8Device::vHandlePageChange(uint32_t ulLength, const uint8_t* p)
{
    // The page type occupies bytes 4 to 7, so eight bytes are the least that can be read here.
    // Each page type then tests its own, larger minimum before it touches its count.
    if (ulLength < 8)
    {
        vRefuseReply(135, "too short", ulLength);
        return;
    }
    const int32_t lDevice = m_ulDeviceId;
    // The type picks the layout of the rest of the payload. A type without a case is dropped
    // without a refusal.
    switch (lGet32(p + 4))
    {
    case 1:
    {
        // The units recalled the preset already: only the mirror follows.
        if (ulLength < RZ8_PAGE_ITEMS_OFFSET)
            return vRefuseReply(135, "too short", ulLength);
        // An announced count that is too large is cut down to the items present, and those are
        // still applied. The source select page of type 4 is stricter and refuses the whole page
        // instead.
        const uint32_t n = ulRZ8ItemsInPayload(lGet32(p + RZ8_PAGE_COUNT_OFFSET), ulLength,
                                               RZ8_PAGE_ITEMS_OFFSET, RZ8_PRESET_ITEM_SIZE);
        for (uint32_t i = 0; i < n; ++i)
        {
            const uint8_t* q = p + RZ8_PAGE_ITEMS_OFFSET + i * RZ8_PRESET_ITEM_SIZE;
            // The preset number is counted from 0, as in the targets that vGetPresetList hands
            // out, and is range-checked before it is cast to unsigned.
            const int32_t lPreset = lGet32(q + 6);
            if (bIsOwnItem(q) && lPreset >= 0 && lPreset < static_cast<int32_t>(RZ8_PRESET_SLOTS))
                vApplyPresetRecalledByUnit(static_cast<uint32_t>(lPreset));
        }
        return;
    }
    case 2:
    {
        // This minimum also covers the gain read below: at 84 bytes it is taken from offset 76,
        // still inside the payload.
        if (ulLength < RZ8_GAIN_PAGE_ITEMS_OFFSET)
            return vRefuseReply(135, "too short", ulLength);
        // A gain page carries one gain for all its items, placed 8 bytes before the end of the
        // payload. With one item and 118 bytes, the item fills 84 to 109 and the gain is read at
        // 110.
        const int32_t lGain = lGet32(p + ulLength - 8);
        const uint32_t n = ulRZ8ItemsInPayload(lGet32(p + RZ8_GAIN_PAGE_COUNT_OFFSET), ulLength,
                                               RZ8_GAIN_PAGE_ITEMS_OFFSET, RZ8_WIDE_ITEM_SIZE);
        for (uint32_t i = 0; i < n; ++i)
        {
            const uint8_t* q = p + RZ8_GAIN_PAGE_ITEMS_OFFSET + i * RZ8_WIDE_ITEM_SIZE;
            if (!bIsOwnItem(q))
                continue;
            // The kind tells how the next two numbers are read: 22 is a module gain with a slot in
            // the channel field, 1 a matrix gain of a channel and a source, 0 the gain of the
            // channel itself. These are the kinds vGetGainTargets writes into its targets. Items
            // of another kind are skipped.
            const int32_t lKind = lGet32(q + 10);
            const int32_t lChannel = lGet32(q + 14);
            const int32_t lSource = lGet32(q + 18);
            if (lKind == 22)
            {
                // For a module gain the slot travels in the fifth field of the reference, and -2
                // stands where the other kinds put the channel.
                if (bIsModuleSlotUsed(lChannel))
                    vExecutePageValue(ParamRef{lDevice, -2, 0, 0, lChannel, 0}, PVT_LEVEL, lGain);
            }
            else if (lKind == 1 && bIsRZ8Channel(lChannel) && lSource >= 0 && lSource < int32_t(RZ8_SOURCES))
            {
                std::printf("HB_PAGE_TYPE_GAIN DeviceID = %d, matrix gain = %d\n", lDevice, lGain);
                // A matrix reference names the source by device and number. The source is one of
                // this unit's own, so its device id appears twice.
                vExecutePageValue(ParamRef{lDevice, lChannel, 1, 0, lDevice, lSource}, PVT_LEVEL, lGain);
            }
            else if (lKind == 0 && bIsRZ8Channel(lChannel))
            {
                std::printf("HB_PAGE_TYPE_GAIN DeviceID = %d, gain = %d\n", lDevice, lGain);
                vExecutePageValue(ParamRef{lDevice, lChannel, 0, 0, 0, 0}, PVT_LEVEL, lGain);
            }
        }
        return;
    }
    case 3:
    {
        if (ulLength < RZ8_PAGE_ITEMS_OFFSET)
            return vRefuseReply(135, "too short", ulLength);
        const uint32_t n = ulRZ8ItemsInPayload(lGet32(p + RZ8_PAGE_COUNT_OFFSET), ulLength,
                                               RZ8_PAGE_ITEMS_OFFSET, RZ8_WIDE_ITEM_SIZE);
        for (uint32_t i = 0; i < n; ++i)
        {
            const uint8_t* q = p + RZ8_PAGE_ITEMS_OFFSET + i * RZ8_WIDE_ITEM_SIZE;
            const int32_t lKind = lGet32(q + 10);
            const int32_t lOutput = lGet32(q + 14);
            const int32_t lInput = lGet32(q + 18);
            // Unlike the gain page, each routing item brings its own value. It fills bytes 22 to
            // 25, the end of the 26-byte item.
            const int32_t lValue = lGet32(q + 22);
            // The fields above may be read before the MAC is compared because n counts only items
            // that lie wholly inside the payload.
            if (!bIsOwnItem(q) || !bIsRZ8Channel(lOutput))
                continue;
            // Kind 0 mutes the output as a whole, kind 1 only the crossing of that output with one
            // source. The source number is therefore checked only for kind 1.
            if (lKind == 0)
            {
                std::printf("HB_PAGE_TYPE_ROUTING DeviceID = %d, mute = %d\n", lDevice, lValue);
                vExecutePageValue(ParamRef{lDevice, lOutput, 0, 1, 0, 0}, PVT_ONOFF, lValue);
            }
            else if (lKind == 1 && lInput >= 0 && lInput < int32_t(RZ8_SOURCES))
            {
                std::printf("HB_PAGE_TYPE_ROUTING DeviceID = %d, op=%d, ip=%d, matrix mute = %d\n", lDevice,
                            lOutput, lInput, lValue);
                vExecutePageValue(ParamRef{lDevice, lOutput, 1, 1, lDevice, lInput}, PVT_ONOFF, lValue);
            }
        }
        return;
    }
    // This page holds two lists, the second placed behind the first, so its bounds cannot be
    // checked with one count and it has a method of its own.
    case 4:
        vHandleSourceSelectPage(ulLength, p);
        return;
    case 8:
    {
        if (ulLength < RZ8_PAGE_ITEMS_OFFSET)
            return vRefuseReply(135, "too short", ulLength);
        const int32_t lCount = lGet32(p + RZ8_PAGE_COUNT_OFFSET);
        std::printf("HB6_PAGE_TYPE_GF_SERIES_SOURCE_SELECT numOnStates = %d\n", lCount);
        // The trace above prints the count as announced; the loop runs over the checked one.
        const uint32_t n = ulRZ8ItemsInPayload(lCount, ulLength, RZ8_PAGE_ITEMS_OFFSET, RZ8_WIDE_ITEM_SIZE);
        for (uint32_t i = 0; i < n; ++i)
        {
            const uint8_t* q = p + RZ8_PAGE_ITEMS_OFFSET + i * RZ8_WIDE_ITEM_SIZE;
            // These items have no kind field: the channel stands at offset 10, where gain and
            // routing items keep their kind, and the selector follows at 14.
            const int32_t lChannel = lGet32(q + 10);
            const int32_t lSelector = lGet32(q + 14);
            if (!bIsOwnItem(q) || !bIsRZ8Channel(lChannel) || lSelector < 0 ||
                lSelector >= int32_t(RZ8_SOURCES))
                continue;
            // One item sets two integers of the same channel and selector: the one at offset 18
            // goes to index 1 of parameter 17, then the one at 22 to index 0.
            vExecutePageValue(ParamRef{lDevice, lChannel, 17, 1, lSelector, 0}, PVT_INTEGER, lGet32(q + 18));
            vExecutePageValue(ParamRef{lDevice, lChannel, 17, 0, lSelector, 0}, PVT_INTEGER, lGet32(q + 22));
        }
        return;
    }
    default:
        return;
    }
}

// Turns a list of what is on into matrix mutes. For each listed output of this unit, sources 0 to
// 7 are unmuted when an on item names them and muted when none does. An output listed without any
// on item therefore ends with all eight muted, while outputs that are not listed keep their
// routing.
void CRZ8Device::vHandleSourceSelectPage(uint32_t ulLength, const uint8_t* p)
{
    // N output items, then M on items, the whole page checked before anything is applied.
    if (ulLength < RZ8_PAGE_ITEMS_OFFSET)
        return vRefuseReply(135, "too short", ulLength);
    const int32_t lOutputs = lGet32(p + RZ8_PAGE_COUNT_OFFSET);
    // Dividing the room by the item size, instead of multiplying the count, keeps a huge count
    // from overflowing and slipping through the test. The negative case comes first because the
    // cast would turn it into a large positive number.
    if (lOutputs < 0 ||
        static_cast<uint32_t>(lOutputs) > (ulLength - RZ8_PAGE_ITEMS_OFFSET) / RZ8_SOURCE_ITEM_SIZE)
        return vRefuseReply(135, "output items beyond the payload", ulLength);
    // The second list starts where the first ends. With 2 outputs its count lies at 72 + 2 * 22 =
    // 116 and its items start at 120.
    const uint32_t ulOnOffset =
        RZ8_PAGE_ITEMS_OFFSET + static_cast<uint32_t>(lOutputs) * RZ8_SOURCE_ITEM_SIZE;
    // The check above guarantees that ulOnOffset does not exceed the length, so this subtraction
    // cannot wrap. In turn, this test makes the further - 4 below valid.
    if (ulLength - ulOnOffset < 4)
        return vRefuseReply(135, "no on-item count", ulLength);
    const int32_t lOn = lGet32(p + ulOnOffset);
    if (lOn < 0 || static_cast<uint32_t>(lOn) > (ulLength - ulOnOffset - 4) / RZ8_SOURCE_ITEM_SIZE)
        return vRefuseReply(135, "on items beyond the payload", ulLength);
    std::printf("HB_PAGE_TYPE_SOURCE_SELECT numOutputs = %d\n", lOutputs);
    std::printf("PXR_SOURCE_SELECT_ITEM numOnStates = %d\n", lOn);

    const int32_t lDevice = m_ulDeviceId;
    const uint8_t* pOn = p + ulOnOffset + 4;
    for (int32_t i = 0; i < lOutputs; ++i)
    {
        const uint8_t* q = p + RZ8_PAGE_ITEMS_OFFSET + static_cast<uint32_t>(i) * RZ8_SOURCE_ITEM_SIZE;
        const int32_t lOutput = lGet32(q + 14);
        if (!bIsOwnItem(q) || !bIsRZ8Channel(lOutput))
            continue;
        // Sources from 8 on are not touched by this page, and an on item that names one matches
        // nothing here.
        for (int32_t ip = 0; ip < 8; ++ip)
        {
            bool bOn = false;
            for (int32_t k = 0; k < lOn && !bOn; ++k)
            {
                const uint8_t* o = pOn + static_cast<uint32_t>(k) * RZ8_SOURCE_ITEM_SIZE;
                // The MAC is compared here too, since an on item of another unit may carry the
                // same output and source numbers. The search stops at the first match, so
                // duplicate on items do no harm.
                bOn = bIsOwnItem(o) && lGet32(o + 14) == lOutput && lGet32(o + 18) == ip;
            }
            // The page speaks of sources that are on, the model of mutes, so the sense is turned
            // round: on gives mute 0.
            const int32_t lMute = bOn ? 0 : 1;
            std::printf(
                "PXR_SOURCE_SELECT_ITEM routing change DeviceID = %d, op=%d, ip=%d, matrix mute = %d\n",
                lDevice, lOutput, ip, lMute);
            vExecutePageValue(ParamRef{lDevice, lOutput, 1, 1, lDevice, ip}, PVT_ONOFF, lMute);
        }
    }
}

// ---- Preset, gain and source targets and their texts ------------------------------------------------------

CXPString CRZ8Device::strGetPresetItemText(uint32_t ulPreset)
{
    // ulPreset counts from 0, while pcGetPresetInfo numbers the current settings 0 and the presets
    // from 1, hence the + 1. Preset 4 is looked up as record 5. The record is asked for only when
    // the preset is in use.
    std::string s = m_strName.sGetString() + " - ";
    const RZ8PresetInfo* pcRecord = bIsPresetUsed(ulPreset) ? pcGetPresetInfo(ulPreset + 1) : nullptr;
    s += pcRecord ? pcRecord->strGetName() : std::string("Invalid Preset");
    return CXPString(s);
}

// Appends one target for each preset in use and leaves what the list already holds. The index
// stored is the slot counted from 0, the form strGetPresetItemText expects.
void CRZ8Device::vGetPresetList(std::vector<CRemotePresetTarget>& vecList)
{
    for (uint32_t p = 0; p < RZ8_PRESET_SLOTS; ++p)
    {
        if (!bIsPresetUsed(p))
            continue;
        CRemotePresetTarget t;
        std::memcpy(t.m_ucMAC, m_ucMAC, 6);
        t.m_lPresetIndex = static_cast<int32_t>(p);
        t.m_lDeviceId = m_ulDeviceId;
        vecList.push_back(t);
    }
}

// Fills the six words of a target: model id, three words given by the caller, 0 and the device id.
// The meaning of the middle words depends on the list: gain targets put kind, channel or slot, and
// source there; source targets put channel, source and 0.
CRemoteParamTarget CRZ8Device::cMakeRemoteTarget(int32_t w2, int32_t w3, int32_t w4) const
{
    CRemoteParamTarget t;
    std::memcpy(t.m_ucMAC, m_ucMAC, 6);
    t.m_alWords[0] = m_ulModelId;
    t.m_alWords[1] = w2;
    t.m_alWords[2] = w3;
    t.m_alWords[3] = w4;
    t.m_alWords[4] = 0;
    t.m_alWords[5] = m_ulDeviceId;
    return t;
}

// Gives the channel number of the output driven by the module's way 0. Outputs follow the eight
// inputs, so output 3 becomes channel 11. The result is -1 when the module has no valid output,
// and callers must skip it then.
int32_t CRZ8Device::nGetModuleFirstOutputChannel(int32_t nSlot)
{
    const int32_t nOutput = nGetModuleChannelOutput(nSlot, 0);
    return nOutput >= 0 && nOutput < static_cast<int32_t>(RZ8_NUM_OUTPUTS) ? nOutput + 8 : -1;
}

// Appends the targets that the filter f selects: 1 outputs, 2 matrix gains, 3 inputs, 4 modules, 5
// and 6 the signals at the unit's inputs and outputs. Filter 0 joins the groups 1 to 4 but leaves
// out 5 and 6.
void CRZ8Device::vGetGainTargets(std::vector<CRemoteParamTarget>& vecList, int32_t f)
{
    const int32_t nInputs = static_cast<int32_t>(ulGetNumInputs());
    // The reported number of modules is capped at the number of slots, so the loops below stay
    // within them.
    const int32_t nSlots = static_cast<int32_t>(std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS));
    const int32_t nOutputs = static_cast<int32_t>(ulGetNumOutputs());
    for (int32_t i = 0; i < nInputs; ++i)
        if (f == 0 || f == 3 || (f == 1 && i >= 8))
            vecList.push_back(cMakeRemoteTarget(0, i, 0));
    if (f == 0 || f == 4)
        for (int32_t s = 0; s < nSlots; ++s)
            if (bIsModuleSlotUsed(s))
                vecList.push_back(cMakeRemoteTarget(22, s, 0));
    // Output channels start at 8, so a unit with 4 outputs lists channels 8 to 11.
    if (f == 0 || f == 1)
        for (int32_t c = 8; c < 8 + nOutputs; ++c)
            vecList.push_back(cMakeRemoteTarget(0, c, 0));
    if (f == 0 || f == 2)
    {
        for (int32_t i = 0; i < nInputs; ++i)
            for (int32_t j = 0; j < static_cast<int32_t>(RZ8_SOURCES); ++j)
                vecList.push_back(cMakeRemoteTarget(1, i, j));
        // On the output side a matrix gain is listed once per module, under its first output
        // channel, and not once per output. Modules that are unused or drive no output are left
        // out.
        for (int32_t s = 0; s < nSlots; ++s)
        {
            const int32_t nChannel = bIsModuleSlotUsed(s) ? nGetModuleFirstOutputChannel(s) : -1;
            if (nChannel < 0)
                continue;
            for (int32_t j = 0; j < static_cast<int32_t>(RZ8_SOURCES); ++j)
                vecList.push_back(cMakeRemoteTarget(1, nChannel, j));
        }
    }
    // Each group of signals has a fixed first number, whatever the unit is fitted with, so the
    // number alone tells the group. The ranges must match those that case 7 of strGetGainItemText
    // decodes: the second AES input is 9 even on a unit with four analogue inputs.
    const auto vSources = [&](int32_t lFirst, uint32_t ulCount)
    {
        for (uint32_t k = 0; k < ulCount; ++k)
            vecList.push_back(cMakeRemoteTarget(7, lFirst + static_cast<int32_t>(k), 0));
    };
    if (f == 5)
    {
        vSources(0, ulGetNumAnalogueInputs());
        vSources(8, ulGetNumAESInputs());
        vSources(16, ulGetNumDanteInputs());
        vSources(32, ulGetNumFailoverSources());
    }
    if (f == 6)
    {
        vSources(65, ulGetNumAnalogueOutputs());
        vSources(73, ulGetNumAESOutputs());
        vSources(81, ulGetNumDanteOutputs());
    }
}

// Lists every source for each input channel and for the first output channel of each module in
// use. These targets carry no kind: the channel takes the word where gain targets keep it, so the
// two lists must not be read alike.
void CRZ8Device::vGetSourceTargets(std::vector<CRemoteParamTarget>& vecList)
{
    for (int32_t i = 0; i < static_cast<int32_t>(RZ8_NUM_INPUTS); ++i)
        for (int32_t j = 0; j < static_cast<int32_t>(RZ8_SOURCES); ++j)
            vecList.push_back(cMakeRemoteTarget(i, j, 0));
    const int32_t nSlots = static_cast<int32_t>(std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS));
    for (int32_t s = 0; s < nSlots; ++s)
    {
        const int32_t nChannel = bIsModuleSlotUsed(s) ? nGetModuleFirstOutputChannel(s) : -1;
        if (nChannel < 0)
            continue;
        for (int32_t j = 0; j < static_cast<int32_t>(RZ8_SOURCES); ++j)
            vecList.push_back(cMakeRemoteTarget(nChannel, j, 0));
    }
}

void CRZ8Device::vGetMuteTargets(std::vector<CRemoteParamTarget>& /*vecList*/)
{
    // The family offers no mute targets.
}

// Reads one entry of the table of input and output names. The search ends at the array's end at
// the latest, so a name that fills its array without a terminator is still read correctly. An
// entry beyond the table gives an empty text.
std::string CRZ8Device::strGetIONameText(uint32_t ulEntry) const
{
    if (ulEntry >= RZ8_IO_NAMES)
        return std::string();
    const auto& a = m_szIONames[ulEntry];
    return std::string(a.begin(), std::find(a.begin(), a.end(), '\0'));
}

// Input channels, below 8, belong to no module here and give an empty text, as does an output that
// no module drives.
std::string CRZ8Device::strGetModuleOfChannelName(uint32_t ulChannel)
{
    // The module whose way drives the output; the module order only says where the panel shows it.
    const int32_t nSlot = ulChannel >= 8 ? nGetModuleOfChannel(static_cast<int32_t>(ulChannel)) : -1;
    return nSlot >= 0 && nSlot < static_cast<int32_t>(RZ8_MODULE_SLOTS) ? strGetModuleName(nSlot).sGetString()
                                                                        : std::string();
}

// Describes a target made by vGetGainTargets: k is its kind, b the channel, module slot or signal
// number, and c the source, used only by kind 1. An unknown kind still gives a readable text
// behind the device name.
CXPString CRZ8Device::strGetGainItemText(uint32_t b, uint32_t c, int32_t k)
{
    std::string s = m_strName.sGetString() + " - ";
    switch (k)
    {
    case 0:
        if (b <= 7)
            s += strGetChannelName(b).sGetString();
        else
            s += strGetModuleOfChannelName(b) + " - " + strGetChannelName(b).sGetString();
        break;
    case 1:
        s += b <= 7 ? strGetChannelName(b).sGetString() : strGetModuleOfChannelName(b);
        // Sources are shown counted from 1. The widening to 64 bits comes before the addition, so
        // the largest c cannot wrap round to 0.
        s += " - Source " + std::to_string(static_cast<uint64_t>(c) + 1);
        break;
    case 7:
    {
        // The name table is packed in the order analogue inputs, AES inputs, analogue outputs, AES
        // outputs, so the place of a name depends on how many of each the unit has.
        const uint32_t ulAnalogueIn = ulGetNumAnalogueInputs();
        const uint32_t ulAESIn = ulGetNumAESInputs();
        const uint32_t ulAnalogueOut = ulGetNumAnalogueOutputs();
        // Each range is brought back to its place in the packed table. With 4 analogue and 2 AES
        // inputs, b = 9 reads entry 4 + 9 - 8 = 5, and b = 66 reads entry 4 + 2 + 1 = 7. Failover
        // sources have no stored name and count from 1, so 32 becomes Failover 1. Numbers outside
        // the ranges, such as 40 to 64, add nothing to the device name.
        if (b <= 7)
            s += strGetIONameText(b);
        else if (b <= 15)
            s += strGetIONameText(ulAnalogueIn + b - 8);
        else if (b <= 31)
            s += strGetNetworkInputName(b - 16).sGetString(); // under the labels' lock: 153 renames them
        else if (b <= 39)
            s += "Failover " + std::to_string(b - 31);
        else if (b >= 65 && b <= 72)
            s += strGetIONameText(ulAnalogueIn + ulAESIn + b - 65);
        else if (b >= 73 && b <= 80)
            s += strGetIONameText(ulAnalogueIn + ulAESIn + ulAnalogueOut + b - 73);
        else if (b >= 81 && b <= 96)
            s += strGetNetworkOutputLabel(b - 81);
        break;
    }
    case 22:
        s += bIsModuleSlotUsed(static_cast<int32_t>(b))
                 ? strGetModuleName(static_cast<int32_t>(b)).sGetString()
                 : std::string("Module Unused");
        break;
    default:
        s += "Device Unavailable";
        break;
    }
    return CXPString(s);
}

// Describes a target of vGetSourceTargets, where b is the channel and c the source. Channels above
// 7 are named by their module alone, since that list holds one channel per module.
CXPString CRZ8Device::strGetSourceItemText(uint32_t b, uint32_t c)
{
    std::string s = m_strName.sGetString() + " - ";
    s += b <= 7 ? strGetChannelName(b).sGetString() : strGetModuleOfChannelName(b);
    s += " - Source " + std::to_string(static_cast<uint64_t>(c) + 1);
    return CXPString(s);
}

CXPString CRZ8Device::strGetMuteItemText(uint32_t /*ulChannel*/, uint32_t /*ulSource*/, int32_t k)
{
    std::string s = m_strName.sGetString() + " - ";
    if (k == 1)
        s += " - Matrix Mute from ";
    else if (k != 0)
        s += "Invalid Mute";
    return CXPString(s);
}

// ---- Channel queries ------------------------------------------------------------------------------------

bool CRZ8Device::bGetChannelFlag(uint32_t ulChannel)
{
    // Returns bit 0 of the channel's gain flags. The output array counts from 0, so channel 8
    // reads output 0. A channel beyond the last gives false.
    if (ulChannel < RZ8_NUM_INPUTS)
        return (m_cCurrentChannels.m_acInputs[ulChannel].m_cGain.m_ucFlags & 1) != 0;
    if (ulChannel < RZ8_NUM_CHANNELS)
        return (m_cCurrentChannels.m_acOutputs[ulChannel - 8].m_cGain.m_ucFlags & 1) != 0;
    return false;
}

// Counts the equaliser bands whose group id is that of the channel itself; a band that carries
// another group id is not free. An unknown channel has none.
uint32_t CRZ8Device::ulGetNumFreeBands(uint32_t ulChannel)
{
    const auto count = [](const std::array<CFilterDynObj, RZ8_PEQ_BANDS>& bands)
    {
        return static_cast<uint32_t>(std::count_if(bands.begin(), bands.end(),
                                                   [](const CFilterDynObj& b)
                                                   { return b.lGetGroupId() == FILTER_GROUP_CHANNEL; }));
    };
    if (ulChannel < RZ8_NUM_INPUTS)
        return count(m_cCurrentChannels.m_acInputs[ulChannel].m_acBands);
    if (ulChannel < RZ8_NUM_CHANNELS)
        return count(m_cCurrentChannels.m_acOutputs[ulChannel - 8].m_acBands);
    return 0;
}
