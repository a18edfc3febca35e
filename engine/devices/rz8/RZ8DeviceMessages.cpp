// The RZ8 send queue and the settings messages: every message the engine sends a unit's settings
// with, built byte by byte from the device's records, and the short read-back requests. All values
// are little-endian; padding and the rest of a name field past its zero are written as zeros.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "model/ByteWriter.h"
#include "model/GroupMembers.h"
#include "model/LinkGroup.h"
#include "model/SystemGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

constexpr int32_t RZ8_DEVICE_CHANNEL = -1;
// Record sizes behind the header words. The builders size their buffers and fill the length word
// from these, so a change in what a record packs has to be matched here.
constexpr uint32_t RZ8_INPUT_RECORD_LENGTH = 1116;
constexpr uint32_t RZ8_OUTPUT_RECORD_LENGTH = 1064;
constexpr uint32_t RZ8_GROUP_RECORD_LENGTH = 508;
constexpr uint32_t RZ8_LINK_RECORD_LENGTH = 224;
// Two 16-bit gains and five 32-bit words: 2 * 2 + 5 * 4 = 24 bytes.
constexpr uint32_t RZ8_BAND_LIMIT_SIZE = 24;
// The coefficients of one output go out as 4 blocks of 256, 1024 in all.
constexpr uint32_t RZ8_MESSAGE_FIR_BLOCKS = 4;
constexpr uint32_t RZ8_MESSAGE_FIR_BLOCK_TAPS = 256;
constexpr int32_t RZ8_FIR_OBJECT = 18;

// A message on channel -1, object 0 that expects a reply; its wait and no-repeat flag set after
// the frame is made (making the frame clears them).
CCommsMessage* pcRZ8DeviceMessage(int32_t lMethod, const std::vector<uint8_t>& vecPayload, int32_t lWait,
                                  bool bNoRepeat, int32_t lChannel = RZ8_DEVICE_CHANNEL, int32_t lObject = 0)
{
    // The message is newly allocated and handed back through the builders, so their caller has to
    // queue it or free it.
    auto* p = new CCommsMessage();
    p->vSetMessage(lChannel, lObject, lMethod, static_cast<uint32_t>(vecPayload.size()), vecPayload.data(),
                   true);
    p->m_ulTimeout = lWait;
    p->m_bNoRepeatCheck = bNoRepeat;
    return p;
}

// Writes an object's packed form at the writer's place and steps over its fixed size, whatever the
// object wrote, so that one short form can never shift the rest of the record.
template <class T>
void vPackObject(std::vector<uint8_t>& vec, CByteWriter& w, const T& cObject, uint32_t ulSize)
{
    // An object that would reach past the end is not packed, and its place keeps the zeros the
    // buffer was made with.
    const size_t nPos = w.nGetPosition();
    if (nPos + ulSize <= vec.size())
        (void)cObject.ulPack(vec.data() + nPos, ulSize);
    w.vSkip(ulSize);
}

// The same stepping for crossover filters, which have a packed form of their own.
template <class T>
void vPackXover(std::vector<uint8_t>& vec, CByteWriter& w, const T& cObject, uint32_t ulSize)
{
    const size_t nPos = w.nGetPosition();
    if (nPos + ulSize <= vec.size())
        (void)cObject.ulPackXover(vec.data() + nPos, ulSize);
    w.vSkip(ulSize);
}

// The gain in the 16-byte form of layout 1, whatever layout the object keeps.
void vPackGainLayout1(std::vector<uint8_t>& vec, CByteWriter& w, const CGainObj& cGain)
{
    // The layout is switched on a copy, so the device's own gain object is not changed by sending
    // it.
    CGainObj c(cGain);
    c.vSetLayout(GAIN_LAYOUT_1);
    vPackObject(vec, w, c, 16);
}

// Sends the low 16 bits in two's complement, low byte first: -100 is 0xFF9C and goes out as 9C FF.
// The value has to fit 16 bits, since the upper half is dropped.
void vWriteInt16(CByteWriter& w, int32_t l)
{
    const auto us = static_cast<uint16_t>(static_cast<uint32_t>(l) & 0xFFFFu);
    w.vUInt8(static_cast<uint8_t>(us & 0xFF));
    w.vUInt8(static_cast<uint8_t>(us >> 8));
}

// A member travels as its MAC and a 16-bit member number. The device id is not sent, which is why
// missing MACs are filled in beforehand by vCompleteMemberMACs.
void vWriteMember(CByteWriter& w, const CRZ8GroupMember& m)
{
    w.vBytes(m.ucMAC.data(), m.ucMAC.size());
    vWriteInt16(w, m.ulMember);
}

// Six zero bytes stand for a MAC that is not known yet.
bool bIsRZ8MessageZeroMAC(const uint8_t* puc)
{
    return std::all_of(puc, puc + 6, [](uint8_t uc) { return uc == 0; });
}

} // namespace

// ---- Queue -----------------------------------------------------------------------------------------------

void CRZ8Device::vAddCommsMessage(CCommsMessage* pMessage)
{
    // Repeats of a queued message and superseded cross-point changes (object 1 or 12 with the same
    // payload word at bytes 4-7) go; during a bulk transfer a new message goes right behind the
    // head, except the transfer's own requests (method 120).
    vQueueCommsMessage(pMessage, eQueueAtEndUnlessBulk, true);
}

// ---- Device-level settings messages --------------------------------------------------------------------

void CRZ8Device::vSendDeviceName()
{
    vSendDeviceNameMessage(50);
}

// The length word counts the packed security settings and not itself; they start right behind it,
// at byte 4.
CCommsMessage* CRZ8Device::pcBuildIOConfigMessage()
{
    std::vector<uint8_t> vec(4 + CSecuritySettings::PACKED_SIZE, 0);
    CByteWriter w(vec.data(), vec.size());
    w.vInt32(static_cast<int32_t>(CSecuritySettings::PACKED_SIZE));
    m_cSecuritySettings.vPack(vec.data() + 4);
    return pcRZ8DeviceMessage(218, vec, 60, true);
}

// Returns nullptr when the image has no preset record, so the result has to be checked before it
// is queued. The same holds for the other settings builders that take an image.
CCommsMessage* CRZ8Device::pcBuildPresetNameMessage(uint32_t ulImage)
{
    const RZ8PresetInfo* pcRecord = pcGetPresetInfo(ulImage);
    if (!pcRecord)
        return nullptr;
    std::vector<uint8_t> vec(8 + RZ8PresetInfo::PACKED_SIZE, 0);
    CByteWriter w(vec.data(), vec.size());
    w.vInt32(static_cast<int32_t>(ulImage));
    w.vInt32(static_cast<int32_t>(RZ8PresetInfo::PACKED_SIZE));
    pcRecord->vPack(vec.data() + 8);
    return pcRZ8DeviceMessage(125, vec, 100, true);
}

// The routing of an image goes out whole, as one block of RZ8_ROUTING_ENTRIES entries of fixed
// size.
CCommsMessage* CRZ8Device::pcBuildChannelMapMessage(uint32_t ulImage)
{
    const CRZ8OutputRouting* pcRouting = pcGetRouting(ulImage);
    if (!pcRouting)
        return nullptr;
    std::vector<uint8_t> vec(8 + RZ8_ROUTING_ENTRIES * CSourceSelectObj::PACKED_SIZE, 0);
    CByteWriter w(vec.data(), vec.size());
    w.vInt32(static_cast<int32_t>(ulImage));
    w.vInt32(static_cast<int32_t>(RZ8_ROUTING_ENTRIES * CSourceSelectObj::PACKED_SIZE));
    for (const CSourceSelectObj& c : pcRouting->m_acEntries)
        vPackObject(vec, w, c, CSourceSelectObj::PACKED_SIZE);
    return pcRZ8DeviceMessage(186, vec, 100, true);
}

// Sends the settings of one channel as a single record behind a 12-byte header. Channel numbers
// below RZ8_NUM_INPUTS get the input form and the rest the output form. The order of the pack
// calls is the layout of the record, so moving one shifts the parts behind it.
CCommsMessage* CRZ8Device::pcBuildChannelSettingsMessage(uint32_t ulChannel, uint32_t ulImage)
{
    const CRZ8ChannelSet* pcSet = pcGetChannelSet(ulImage);
    if (!pcSet || ulChannel >= RZ8_NUM_CHANNELS)
        return nullptr;
    const bool bInput = ulChannel < RZ8_NUM_INPUTS;
    const uint32_t ulLength = bInput ? RZ8_INPUT_RECORD_LENGTH : RZ8_OUTPUT_RECORD_LENGTH;
    std::vector<uint8_t> vec(12 + ulLength, 0);
    CByteWriter w(vec.data(), vec.size());
    w.vInt32(static_cast<int32_t>(ulChannel));
    w.vInt32(static_cast<int32_t>(ulImage));
    w.vInt32(static_cast<int32_t>(ulLength));
    if (bInput)
    {
        const CRZ8InputChannel& c = pcSet->m_acInputs[ulChannel];
        vPackGainLayout1(vec, w, c.m_cGain);
        vPackObject(vec, w, c.m_cDelay, CDelayObj::PACKED_SIZE);
        // All pool positions are packed, free ones included, so that the parts behind the bands
        // keep fixed offsets.
        for (const CFilterDynObj& b : c.m_acBands)
            vPackObject(vec, w, b, 16);
        vPackXover(vec, w, c.m_cHighPass, 8);
        vPackObject(vec, w, c.m_cCompressor, CCompressorObj::PACKED_SIZE);
        for (const CDEQObj& d : c.m_acDynEQ)
            vPackObject(vec, w, d, 44);
        for (uint32_t k = 0; k < RZ8_SOURCES; ++k)
        {
            vPackGainLayout1(vec, w, c.m_acSourceGains[k]);
            vPackObject(vec, w, c.m_acSourceSelects[k], CSourceSelectObj::PACKED_SIZE);
        }
        // The info block closes the input record; the output record has no counterpart to it.
        w.vInt32(c.m_cInputInfo.m_lX);
        w.vInt32(c.m_cInputInfo.m_lY);
        w.vInt32(c.m_cInputInfo.m_lFlags);
        w.vBytes(c.m_cInputInfo.m_achName.data(), c.m_cInputInfo.m_achName.size());
    }
    else
    {
        const CRZ8OutputChannel& c = pcSet->m_acOutputs[ulChannel - RZ8_NUM_INPUTS];
        vPackGainLayout1(vec, w, c.m_cGain);
        vPackObject(vec, w, c.m_cDelay, CDelayObj::PACKED_SIZE);
        for (const CFilterDynObj& b : c.m_acBands)
            vPackObject(vec, w, b, 16);
        vPackXover(vec, w, c.m_cHighPass, 8);
        vPackXover(vec, w, c.m_cLowPass, 8);
        vPackObject(vec, w, c.m_cLimiter, CDBLimiterObj::PACKED_SIZE);
        // The packed FIR cannot include the coefficients: 1024 of them at 4 bytes take 4096 bytes,
        // more than the 1064 of the whole record. They travel separately, through
        // vQueueFIRCoefficients.
        vPackObject(vec, w, c.m_cFIR, CRZ8OutputFIRObj::PACKED_SIZE);
        for (uint32_t k = 0; k < RZ8_SOURCES; ++k)
        {
            vPackGainLayout1(vec, w, c.m_acSourceGains[k]);
            vPackObject(vec, w, c.m_acSourceSelects[k], CSourceSelectObj::PACKED_SIZE);
        }
    }
    return pcRZ8DeviceMessage(180, vec, 60, true);
}

// Limits exist for outputs, so an input channel gives nullptr. The record has a fixed part of 60
// bytes (gain 8, delay 12, crossovers 24, limiter 12, band count 4) and 24 more for each own band.
// With 3 own bands the length word says 132, and the payload is 144 bytes with its 12-byte header.
CCommsMessage* CRZ8Device::pcBuildChannelLimitsMessage(uint32_t ulChannel, uint32_t ulImage)
{
    CRZ8ChannelSet* pcSet = pcGetChannelSet(ulImage);
    const CRZ8ChannelLimitsSet* pacLimits = pcGetLimits(ulImage);
    if (!pcSet || !pacLimits || ulChannel < RZ8_NUM_INPUTS || ulChannel >= RZ8_NUM_CHANNELS)
        return nullptr;
    const uint32_t ulOutput = ulChannel - RZ8_NUM_INPUTS;
    const CRZ8ChannelLimits& l = (*pacLimits)[ulOutput];
    const CRZ8OutputChannel& cOut = pcSet->m_acOutputs[ulOutput];
    // Counted before the buffer is made, because the count sets both its size and the length word.
    // Bands owned by a group are left out.
    uint32_t ulBands = 0;
    for (const CFilterDynObj& b : cOut.m_acBands)
        ulBands += b.lGetGroupId() == FILTER_GROUP_CHANNEL ? 1 : 0;

    std::vector<uint8_t> vec(72 + RZ8_BAND_LIMIT_SIZE * ulBands, 0);
    CByteWriter w(vec.data(), vec.size());
    w.vInt32(static_cast<int32_t>(ulChannel));
    w.vInt32(static_cast<int32_t>(ulImage));
    w.vInt32(static_cast<int32_t>(60 + RZ8_BAND_LIMIT_SIZE * ulBands));
    vWriteInt16(w, l.m_cGainLimit.lMinimum);
    vWriteInt16(w, l.m_cGainLimit.lMaximum);
    w.vUInt32(l.m_cGainLimit.ulLockMask);
    w.vInt32(l.m_cDelayLimit.lMinimum);
    w.vInt32(l.m_cDelayLimit.lMaximum);
    w.vUInt32(l.m_cDelayLimit.ulLockMask);
    for (const ParamLimits* pc : {&l.m_cHighPassLimit, &l.m_cLowPassLimit})
    {
        w.vUInt32(static_cast<uint32_t>(pc->lMinimum));
        w.vUInt32(static_cast<uint32_t>(pc->lMaximum));
        w.vUInt32(pc->ulLockMask);
    }
    // The record has the thresholds of band 2 ahead of those of band 1.
    vWriteInt16(w, l.m_cLimiterLimit.lBand2ThresholdMin);
    vWriteInt16(w, l.m_cLimiterLimit.lBand2ThresholdMax);
    vWriteInt16(w, l.m_cLimiterLimit.lBand1ThresholdMin);
    vWriteInt16(w, l.m_cLimiterLimit.lBand1ThresholdMax);
    w.vUInt32(l.m_cLimiterLimit.ulLockMask);
    w.vInt32(static_cast<int32_t>(ulBands));
    for (uint32_t j = 0; j < ulBands; ++j)
    {
        // The limits of the output's own band j; a band position no own band carries (band indexes
        // with gaps) sends the band defaults rather than another band's limits.
        const int32_t nPos = nGetFilterIndexByKind(ulChannel, j, ulImage);
        // Limits are stored by pool position but sent by band index: if own band 0 sits at
        // position 5, the first entry sent is m_acBandLimits[5].
        const FilterLimits c = nPos >= 0 ? l.m_acBandLimits[static_cast<size_t>(nPos)] : FilterLimits();
        vWriteInt16(w, c.lGainMin);
        vWriteInt16(w, c.lGainMax);
        w.vUInt32(c.ulQMin);
        w.vUInt32(c.ulQMax);
        w.vUInt32(c.ulFrequencyMin);
        w.vUInt32(c.ulFrequencyMax);
        w.vUInt32(c.ulLockMask);
    }
    return pcRZ8DeviceMessage(182, vec, 150, true);
}

// Slot, image and length take the first 12 bytes, and the module packs itself into the rest.
CCommsMessage* CRZ8Device::pcBuildModuleInfoMessage(uint32_t ulSlot, uint32_t ulImage)
{
    const auto* pacModules = pcGetModules(ulImage);
    if (!pacModules || ulSlot >= RZ8_MODULE_SLOTS)
        return nullptr;
    std::vector<uint8_t> vec(12 + MODULE_INFO_PACKED_SIZE, 0);
    CByteWriter w(vec.data(), vec.size());
    w.vInt32(static_cast<int32_t>(ulSlot));
    w.vInt32(static_cast<int32_t>(ulImage));
    w.vInt32(static_cast<int32_t>(MODULE_INFO_PACKED_SIZE));
    (*pacModules)[ulSlot].ulPack(vec.data() + 12);
    return pcRZ8DeviceMessage(178, vec, 200, true);
}

// Sends the failover sources of one input. pcBuildAllFailoverMessage packs the same record for
// several inputs at once; neither sends the failover meter.
CCommsMessage* CRZ8Device::pcBuildFailoverMessage(uint32_t ulInput, uint32_t ulImage)
{
    const CRZ8ChannelSet* pcSet = pcGetChannelSet(ulImage);
    if (!pcSet || ulInput >= RZ8_NUM_INPUTS)
        return nullptr;
    constexpr uint32_t ulRecord = RZ8_FAILOVER_SOURCES * CFailoverSourceSelectObj::PACKED_SIZE;
    std::vector<uint8_t> vec(12 + ulRecord, 0);
    CByteWriter w(vec.data(), vec.size());
    w.vInt32(static_cast<int32_t>(ulInput));
    w.vInt32(static_cast<int32_t>(ulImage));
    w.vInt32(static_cast<int32_t>(ulRecord));
    for (const CFailoverSourceSelectObj& c : pcSet->m_acFailovers[ulInput].m_acSources)
        vPackObject(vec, w, c, CFailoverSourceSelectObj::PACKED_SIZE);
    return pcRZ8DeviceMessage(184, vec, 60, true);
}

CCommsMessage* CRZ8Device::pcBuildAllFailoverMessage(uint32_t ulImage)
{
    const CRZ8ChannelSet* pcSet = pcGetChannelSet(ulImage);
    if (!pcSet)
        return nullptr;
    // The unit's count is capped at the number of inputs, so that the loop stays inside
    // m_acFailovers. The length word covers the records together: for 2 inputs it is twice
    // ulRecord.
    const uint32_t ulCount = std::min(ulGetNumFailoverSources(), RZ8_NUM_INPUTS);
    constexpr uint32_t ulRecord = RZ8_FAILOVER_SOURCES * CFailoverSourceSelectObj::PACKED_SIZE;
    std::vector<uint8_t> vec(8 + ulRecord * ulCount, 0);
    CByteWriter w(vec.data(), vec.size());
    w.vInt32(static_cast<int32_t>(ulImage));
    w.vInt32(static_cast<int32_t>(ulRecord * ulCount));
    for (uint32_t f = 0; f < ulCount; ++f)
        for (const CFailoverSourceSelectObj& c : pcSet->m_acFailovers[f].m_acSources)
            vPackObject(vec, w, c, CFailoverSourceSelectObj::PACKED_SIZE);
    return pcRZ8DeviceMessage(225, vec, 150, true);
}

// Fills in the MAC of members known by device id alone, since the messages identify a member by
// MAC. Members that have one and places with device id 0 are passed over. If the core does not
// know the device, or the device's own MAC is still zero, the member stays as it is: zeros go out
// now, and a later message tries again.
void CRZ8Device::vCompleteMemberMACs(std::span<CRZ8GroupMember> asMembers, CSystemGroup* pcGroup,
                                     CLinkGroup* pcLink)
{
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    bool bCopiedToCore = false;
    for (CRZ8GroupMember& m : asMembers)
    {
        if (m.bHasMAC() || m.ulDeviceId == 0)
            continue;
        CDevice* pcDevice = pcCore->pcGetDevice(m.ulDeviceId);
        if (!pcDevice || bIsRZ8MessageZeroMAC(pcDevice->m_ucMAC))
            continue;
        std::memcpy(m.ucMAC.data(), pcDevice->m_ucMAC, 6);
        if (bCopiedToCore)
            continue;
        // The core's group or link learns the MAC as well, once per message.
        bCopiedToCore = true;
        if (pcGroup)
            pcGroup->vFillMemberMacs(m.ulDeviceId);
        if (pcLink)
            pcLink->vFillMemberMacs(m.ulDeviceId);
    }
}

// For image 0 this also changes the slot: the counter is recorded, and missing MACs are filled in
// before the members are packed, so that this message already carries them. For other images the
// slot is left alone and the counter is just sent.
CCommsMessage* CRZ8Device::pcBuildSystemGroupMessage(uint32_t ulSlot, uint32_t ulImage, uint32_t ulCounter)
{
    auto* pacSlots = pcGetSystemGroups(ulImage);
    if (!pacSlots || ulSlot >= RZ8_SYSTEM_GROUP_SLOTS)
        return nullptr;
    CRZ8SystemGroupSlot& s = (*pacSlots)[ulSlot];
    if (ulImage == 0)
    {
        s.ulMessageCounter = ulCounter;
        CCore* pcCore = pcGetCore();
        vCompleteMemberMACs(s.sMember, pcCore ? pcCore->pcGetSystemGroupFromGUID(s.cGuid) : nullptr, nullptr);
    }
    std::vector<uint8_t> vec(16 + RZ8_GROUP_RECORD_LENGTH, 0);
    CByteWriter w(vec.data(), vec.size());
    w.vInt32(static_cast<int32_t>(ulSlot));
    w.vInt32(static_cast<int32_t>(ulImage));
    w.vUInt32(ulCounter);
    w.vInt32(static_cast<int32_t>(RZ8_GROUP_RECORD_LENGTH));
    w.vBytes(s.chName.data(), s.chName.size());
    w.vBytes(s.cGuid.m_UUID.data(), s.cGuid.m_UUID.size());
    w.vInt32(s.lPosX);
    w.vInt32(s.lPosY);
    w.vInt32(s.cGain.m_lGain);
    w.vUInt8(s.cGain.m_ucFlags);
    // Three bytes of padding behind a single byte bring the next word back to a 4-byte boundary;
    // the lock byte of the delay is treated the same way.
    w.vSkip(3);
    w.vUInt32(s.cDelay.m_ulDelay);
    w.vUInt32(s.cDelay.m_ulSecondDelay);
    w.vUInt8(s.cDelay.m_ucLockByte);
    w.vSkip(3);
    for (const CRZ8GroupMember& m : s.sMember)
        vWriteMember(w, m);
    // The callers set the no-repeat flag as each needs it.
    return pcRZ8DeviceMessage(198, vec, 60, false);
}

// Works like the system group message, with a link in place of the group for the MACs and a
// shorter record.
CCommsMessage* CRZ8Device::pcBuildLinkGroupMessage(uint32_t ulSlot, uint32_t ulImage, uint32_t ulCounter)
{
    auto* pacSlots = pcGetLinkGroups(ulImage);
    if (!pacSlots || ulSlot >= RZ8_LINK_GROUP_SLOTS)
        return nullptr;
    CRZ8LinkGroupSlot& s = (*pacSlots)[ulSlot];
    if (ulImage == 0)
    {
        // A counter below the slot's is reported on the console, then stored and sent all the
        // same. An equal one passes silently, so the same counter can be sent again.
        if (ulCounter < s.ulMessageCounter)
            std::printf("Link Info MessageCounter error\n");
        s.ulMessageCounter = ulCounter;
        CCore* pcCore = pcGetCore();
        vCompleteMemberMACs(s.sMember, nullptr, pcCore ? pcCore->pcGetLinkGroupFromGUID(s.cGuid) : nullptr);
    }
    std::vector<uint8_t> vec(16 + RZ8_LINK_RECORD_LENGTH, 0);
    CByteWriter w(vec.data(), vec.size());
    w.vInt32(static_cast<int32_t>(ulSlot));
    w.vInt32(static_cast<int32_t>(ulImage));
    w.vUInt32(ulCounter);
    w.vInt32(static_cast<int32_t>(RZ8_LINK_RECORD_LENGTH));
    w.vBytes(s.chName.data(), s.chName.size());
    w.vBytes(s.cGuid.m_UUID.data(), s.cGuid.m_UUID.size());
    w.vInt32(s.lPosX);
    w.vInt32(s.lPosY);
    w.vInt32(s.ulKind);
    w.vInt32(s.ulReserved);
    for (const CRZ8GroupMember& m : s.sMember)
        vWriteMember(w, m);
    return pcRZ8DeviceMessage(202, vec, 60, true);
}

// The header is the image word alone, with no length word, so the number of names shows in the
// payload size. That number is what the unit has, capped at the size of the name table.
CCommsMessage* CRZ8Device::pcBuildInputNameTableMessage(uint32_t ulImage)
{
    const CRZ8SettingsImage* pcImage = pcGetImage(ulImage);
    if (!pcImage)
        return nullptr;
    const uint32_t ulCount = std::min(ulGetNumDanteInputs(), RZ8_NETWORK_INPUTS);
    std::vector<uint8_t> vec(4 + RZ8_NETWORK_INPUT_NAME_SIZE * ulCount, 0);
    CByteWriter w(vec.data(), vec.size());
    w.vInt32(static_cast<int32_t>(ulImage));
    for (uint32_t i = 0; i < ulCount; ++i)
        w.vBytes(pcImage->m_aszDanteInputNames[i].data(), RZ8_NETWORK_INPUT_NAME_SIZE);
    return pcRZ8DeviceMessage(222, vec, 800, true);
}

// Queues its message itself instead of returning it. The I/O names are held once for the device,
// so there is no image word.
void CRZ8Device::vSendMatrixBlock()
{
    std::vector<uint8_t> vec(4 + RZ8_IO_NAMES * RZ8_IO_NAME_SIZE, 0);
    CByteWriter w(vec.data(), vec.size());
    w.vInt32(static_cast<int32_t>(RZ8_IO_NAMES * RZ8_IO_NAME_SIZE));
    for (const auto& a : m_szIONames)
        w.vBytes(a.data(), a.size());
    vAddCommsMessage(pcRZ8DeviceMessage(122, vec, 50, false));
}

// Builds requests that differ in little but their number. 199 and 203 carry the slot in the first
// of two words and leave the second zero; the others ignore lSlot and send one zero word. 119
// differs from those in its no-repeat flag. A method not listed gives nullptr, so the result needs
// a check.
CCommsMessage* CRZ8Device::pcBuildRequest(int32_t lMethod, int32_t lSlot)
{
    switch (lMethod)
    {
    case 124:
        return pcRZ8DeviceMessage(124, std::vector<uint8_t>(4, 0), 30, false);
    case 199:
    case 203:
    {
        std::vector<uint8_t> vec(8, 0);
        CByteWriter w(vec.data(), vec.size());
        w.vInt32(lSlot);
        return pcRZ8DeviceMessage(lMethod, vec, 30, true);
    }
    case 104:
    case 118:
    case 153:
    case 154:
    case 161:
    case 166:
    case 168:
    case 213:
    case 214:
    case 217:
    case 221:
        return pcRZ8DeviceMessage(lMethod, std::vector<uint8_t>(4, 0), 30, false);
    case 119:
        return pcRZ8DeviceMessage(119, std::vector<uint8_t>(4, 0), 30, true);
    default:
        return nullptr;
    }
}

// ---- FIR coefficients ------------------------------------------------------------------------------------

void CRZ8Device::vSendFIRCoefficientBlock(uint32_t ulOutput, uint32_t ulImage)
{
    const CRZ8ChannelSet* pcSet = pcGetChannelSet(ulImage);
    if (!pcSet || ulOutput >= RZ8_NUM_OUTPUTS)
        return;
    // What goes out here is the packed form of the FIR object, not its coefficients. It is
    // addressed to the output's own channel, RZ8_NUM_INPUTS + ulOutput, and to object 18, unlike
    // the device-level messages on channel -1.
    std::vector<uint8_t> vec(4 + CRZ8OutputFIRObj::PACKED_SIZE, 0);
    CByteWriter w(vec.data(), vec.size());
    w.vInt32(static_cast<int32_t>(ulImage));
    vPackObject(vec, w, pcSet->m_acOutputs[ulOutput].m_cFIR, CRZ8OutputFIRObj::PACKED_SIZE);
    vAddCommsMessage(pcRZ8DeviceMessage(1, vec, 100, true, static_cast<int32_t>(RZ8_NUM_INPUTS + ulOutput),
                                        RZ8_FIR_OBJECT));
}

// Adds the coefficient blocks first and the packed FIR after them, five messages in all. Without
// FLAG_COEFFICIENTS the blocks are left out and the packed FIR goes alone.
void CRZ8Device::vQueueFIRCoefficients(uint32_t ulOutput, uint32_t ulImage)
{
    const CRZ8ChannelSet* pcSet = pcGetChannelSet(ulImage);
    if (!pcSet || ulOutput >= RZ8_NUM_OUTPUTS)
        return;
    const CRZ8OutputFIRObj& cFIR = pcSet->m_acOutputs[ulOutput].m_cFIR;
    if (cFIR.m_ulFlags & CRZ8OutputFIRObj::FLAG_COEFFICIENTS)
        for (uint32_t b = 0; b < RZ8_MESSAGE_FIR_BLOCKS; ++b)
        {
            // Image and block number, then 256 coefficients: 8 + 256 * 4 = 1032 bytes.
            std::vector<uint8_t> vec(8 + RZ8_MESSAGE_FIR_BLOCK_TAPS * 4, 0);
            CByteWriter w(vec.data(), vec.size());
            w.vInt32(static_cast<int32_t>(ulImage));
            w.vInt32(static_cast<int32_t>(b));
            for (uint32_t t = 0; t < RZ8_MESSAGE_FIR_BLOCK_TAPS; ++t)
            {
                uint32_t ul = 0;
                // Copies the bits of the coefficient unchanged, where a cast would convert its
                // value. Block 2, tap 5 reads coefficient 2 * 256 + 5 = 517.
                std::memcpy(&ul, &cFIR.m_afCoefficients[b * RZ8_MESSAGE_FIR_BLOCK_TAPS + t], 4);
                w.vUInt32(ul);
            }
            vAddCommsMessage(pcRZ8DeviceMessage(
                3, vec, 150, true, static_cast<int32_t>(RZ8_NUM_INPUTS + ulOutput), RZ8_FIR_OBJECT));
        }
    vSendFIRCoefficientBlock(ulOutput, ulImage);
}

// ---- Read-back requests ----------------------------------------------------------------------------------

namespace
{
// The payload is as long as the list, 4 bytes for each word.
CCommsMessage* pcRZ8ReadBack(int32_t lMethod, std::initializer_list<int32_t> alWords)
{
    std::vector<uint8_t> vec(4 * alWords.size(), 0);
    CByteWriter w(vec.data(), vec.size());
    for (int32_t l : alWords)
        w.vInt32(l);
    return pcRZ8DeviceMessage(lMethod, vec, 50, true);
}
} // namespace

// The read-back builders look nothing up, so they return a message for any slot or image, and the
// caller has to pass valid numbers. The request number is one below that of the matching settings
// message, here 177 for 178.
CCommsMessage* CRZ8Device::pcBuildModuleInfoRequest(uint32_t ulSlot, uint32_t ulImage)
{
    return pcRZ8ReadBack(177, {static_cast<int32_t>(ulSlot), static_cast<int32_t>(ulImage)});
}

// An input channel is not turned away here, though pcBuildChannelLimitsMessage refuses it.
CCommsMessage* CRZ8Device::pcBuildChannelLimitsRequest(uint32_t ulChannel, uint32_t ulImage)
{
    return pcRZ8ReadBack(181, {static_cast<int32_t>(ulChannel), static_cast<int32_t>(ulImage)});
}

CCommsMessage* CRZ8Device::pcBuildFailoverRequest(uint32_t ulInput, uint32_t ulImage)
{
    return pcRZ8ReadBack(183, {static_cast<int32_t>(ulInput), static_cast<int32_t>(ulImage)});
}

// The routing belongs to the whole image, so the image is the one word needed.
CCommsMessage* CRZ8Device::pcBuildChannelMapRequest(uint32_t ulImage)
{
    return pcRZ8ReadBack(185, {static_cast<int32_t>(ulImage)});
}

// Here the numbers run the other way: the request is 226 and the settings message 225.
CCommsMessage* CRZ8Device::pcBuildAllFailoverRequest(uint32_t ulImage)
{
    return pcRZ8ReadBack(226, {static_cast<int32_t>(ulImage)});
}
