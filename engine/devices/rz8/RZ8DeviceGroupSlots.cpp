// The device's side of system groups: the 20 group slots of the current settings follow the core's
// groups through the commands the groups send their member devices (channel -3): gain, delay, group
// PEQ band values, name and position, band reset, add and remove, member added and removed, claim,
// group deleted, write and place, join and leave.
//
// The group PEQ bands live on the outputs the member modules drive: each is a band of the output's
// pool whose owner is the group's slot (0-19) and whose band index is the band's number in the group,
// beside the channel's own bands (owner -2), which nothing here touches. Every path that frees a
// slot or takes a module out first frees that module's bands of the slot and tells the unit (208).

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"
#include "model/FilterDynObj.h"
#include "model/LinkGroup.h"
#include "model/SystemGroup.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{

// The same -3 appears at two depths of a ParamRef. In the core's own addresses it stands first,
// with the group id second: {-3, g, 100, 101, 0, 0}. In the commands a device gets it stands
// second, after the device id, and the group id moves to ulExData1. Methods of the group itself
// carry -3 as their object too.
constexpr int32_t RZ8_GROUP_LEVEL = -3;
// Object that holds a group's name (method 101) and its position (method 109).
constexpr int32_t RZ8_GROUP_OBJECT = 100;
// Goes out through pcBuildRequest with the slot number as its argument, not as one of the group
// payloads built below.
constexpr int32_t RZ8_GROUP_METHOD_CLEARED = 199;
constexpr int32_t RZ8_GROUP_GAIN_MESSAGE = 204;
constexpr int32_t RZ8_GROUP_DELAY_MESSAGE = 205;
// The three band messages share one payload layout. pcBuildGroupBandMessage picks between them
// from the command that caused the message.
constexpr int32_t RZ8_GROUP_BAND_CHANGED = 206;
constexpr int32_t RZ8_GROUP_BAND_ADDED = 207;
constexpr int32_t RZ8_GROUP_BAND_REMOVED = 208;
constexpr int32_t RZ8_GROUP_MESSAGE_WAIT_MS = 60;
// Values compared with the panel's nGetView(), to skip redraws in views that do not show group
// data.
constexpr int32_t RZ8_GROUP_MODULE_VIEW = 4;
constexpr int32_t RZ8_GROUP_OUTPUT_VIEW = 2;

// Wraps a finished payload in a newly allocated message. The raw pointer belongs to the caller,
// which either hands it to vAddCommsMessage or stores it in a unique_ptr.
CCommsMessage* pcRZ8GroupMessage(int32_t lMethod, const std::vector<uint8_t>& vec)
{
    auto* p = new CCommsMessage();
    p->vSetMessage(-1, 0, lMethod, uint32_t(vec.size()), vec.data(), true);
    p->m_ulTimeout = RZ8_GROUP_MESSAGE_WAIT_MS;
    return p;
}

// Appends x low byte first whatever the byte order of the host: 0x12345678 goes in as 78 56 34 12.
void vPutGroupWord(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}

// Six zero bytes mean the MAC is not known yet. Callers test for this before comparing MACs, since
// two unknown devices would otherwise match each other.
bool bGroupMacIsZero(const uint8_t* p)
{
    return std::all_of(p, p + 6, [](uint8_t c) { return c == 0; });
}

} // namespace

// ---- Messages ---------------------------------------------------------------------------------------

CCommsMessage* CRZ8Device::pcBuildSystemGroupGainMessage(uint32_t ulSlot, uint32_t ulImage,
                                                         uint32_t ulCounter)
{
    // Returns null for an image without group slots or for a slot past the end. vQueueGroupMessage
    // drops a null, and a unique_ptr reset with one is simply empty, so callers need no test of
    // their own.
    auto* pacSlots = pcGetSystemGroups(ulImage);
    if (!pacSlots || ulSlot >= RZ8_SYSTEM_GROUP_SLOTS)
        return nullptr;
    // The slot remembers the counter of the last message built for it. vRemoveGroupBandsFromModule
    // sends this value, because it is given a slot and no group to read a counter from.
    m_cCurrentSystemGroups[ulSlot].ulMessageCounter = ulCounter;
    uint8_t achGain[32] = {};
    // The size that ulPack reports is capped at the buffer, so the insert below cannot read past
    // achGain. The payload is four header words, the last being n, followed by n bytes.
    const uint32_t n =
        std::min<uint32_t>((*pacSlots)[ulSlot].cGain.ulPack(achGain, sizeof achGain), sizeof achGain);
    std::vector<uint8_t> v;
    for (uint32_t x : {ulSlot, ulImage, ulCounter, n})
        vPutGroupWord(v, x);
    v.insert(v.end(), achGain, achGain + n);
    return pcRZ8GroupMessage(RZ8_GROUP_GAIN_MESSAGE, v);
}

CCommsMessage* CRZ8Device::pcBuildSystemGroupDelayMessage(uint32_t ulSlot, uint32_t ulImage,
                                                          uint32_t ulCounter)
{
    auto* pacSlots = pcGetSystemGroups(ulImage);
    if (!pacSlots || ulSlot >= RZ8_SYSTEM_GROUP_SLOTS)
        return nullptr;
    m_cCurrentSystemGroups[ulSlot].ulMessageCounter = ulCounter;
    const CDelayObj& d = (*pacSlots)[ulSlot].cDelay;
    std::vector<uint8_t> v;
    // The 12 is the byte count of what follows the four header words: two delay words (8), the
    // lock byte (1) and three zero bytes of padding (3). The whole payload is 28 bytes.
    for (uint32_t x : {ulSlot, ulImage, ulCounter, 12u, d.m_ulDelay, d.m_ulSecondDelay})
        vPutGroupWord(v, x);
    v.push_back(d.m_ucLockByte);
    v.insert(v.end(), 3, 0);
    return pcRZ8GroupMessage(RZ8_GROUP_DELAY_MESSAGE, v);
}

// Tells which outputs a band message has to name, depending on the command. ulSlot is used as an
// index without a test, so the caller must have checked it.
std::vector<uint32_t> CRZ8Device::vecGetGroupBandOutputs(const CParamValue& cRequest, uint32_t ulSlot)
{
    const ParamRef& r = cRequest.m_cParamRef;
    std::vector<int32_t> vecModules;
    // For 104 the value is the module itself; for 105 it is the member's index in the slot and is
    // turned into a module here. A 105 message therefore has to be built before that member record
    // is emptied. Other commands concern each module of this device in the slot.
    if (r.ulObj == RZ8_GROUP_LEVEL && r.ulMthd == 104)
        vecModules.push_back(int32_t(cRequest.ulValue));
    else if (r.ulObj == RZ8_GROUP_LEVEL && r.ulMthd == 105)
    {
        if (cRequest.ulValue < CRZ8SystemGroupSlot::MEMBERS)
            vecModules.push_back(m_cCurrentSystemGroups[ulSlot].sMember[cRequest.ulValue].ulMember);
    }
    else
        for (const CRZ8GroupMember& m : m_cCurrentSystemGroups[ulSlot].sMember)
            if (!m.bIsEmpty() && m.ulDeviceId == m_ulDeviceId)
                vecModules.push_back(m.ulMember);
    std::vector<uint32_t> vecOutputs;
    for (int32_t lModule : vecModules)
        for (uint32_t o : vecGetModuleWayOutputs(lModule))
            vecOutputs.push_back(o);
    return vecOutputs;
}

// Builds the 206, 207 or 208 message for one band of the group. The pool positions it sends are
// looked up at the time of the call, so a placed band must already carry its slot and number, and
// a removed band must still carry them: add messages are built after the change, remove messages
// before it.
CCommsMessage* CRZ8Device::pcBuildGroupBandMessage(const CParamValue& cRequest, uint32_t ulSlot,
                                                   uint32_t ulBandIndex, uint32_t ulCounter)
{
    if (ulSlot >= RZ8_SYSTEM_GROUP_SLOTS)
        return nullptr;
    const ParamRef& r = cRequest.m_cParamRef;
    // Examples: a band value change arrives with object 3 and stays 206; object -3 with method 3
    // or 104 gives 207; object -3 with method 2, 4, 105 or 108 gives 208.
    int32_t lMethod = RZ8_GROUP_BAND_CHANGED;
    if (r.ulObj == RZ8_GROUP_LEVEL && (r.ulMthd == 3 || r.ulMthd == 104))
        lMethod = RZ8_GROUP_BAND_ADDED;
    else if (r.ulObj == RZ8_GROUP_LEVEL &&
             (r.ulMthd == 2 || r.ulMthd == 4 || r.ulMthd == 105 || r.ulMthd == 108))
        lMethod = RZ8_GROUP_BAND_REMOVED;
    // A removed band goes with the values of a free band; the others with the group's band.
    CFilterDynObj cValues;
    cValues.m_lGain = 0;
    cValues.m_ulFrequency = 100000;
    cValues.m_ulQ = 300;
    cValues.m_ulType = 0;
    cValues.m_ucBypass = 1;
    if (lMethod != RZ8_GROUP_BAND_REMOVED)
    {
        CCore* pcCore = pcGetCore();
        CSystemGroup* pcGroup =
            pcCore ? pcCore->pcGetSystemGroupFromGUID(m_cCurrentSystemGroups[ulSlot].cGuid) : nullptr;
        // The values come from the core's group band and not from cRequest, so the group must have
        // taken the change before this runs. When the group or the band is not found, the free
        // band's values above are sent.
        if (const CFilterDynObj* pcBand = pcGroup ? pcGroup->pcGetBand(int32_t(ulBandIndex)) : nullptr)
            cValues = *pcBand;
    }
    m_cCurrentSystemGroups[ulSlot].ulMessageCounter = ulCounter;
    const std::vector<uint32_t> vecOutputs = vecGetGroupBandOutputs(cRequest, ulSlot);
    std::vector<uint8_t> v;
    // The length word counts the bytes after itself: the output count (4), an output and position
    // pair for each way (8), and the band's values (20). With two ways that is 4 + 16 + 20 = 40,
    // and 56 for the whole payload.
    for (uint32_t x : {ulSlot, ulBandIndex, ulCounter, uint32_t(4 + 8 * vecOutputs.size() + 20),
                       uint32_t(vecOutputs.size())})
        vPutGroupWord(v, x);
    for (uint32_t o : vecOutputs)
    {
        vPutGroupWord(v, o);
        // Position of the band in this output's pool. It can differ from one output to the next,
        // which is why each output has its own.
        vPutGroupWord(v, uint32_t(nGetOutputFilterIndexByKind(o, int32_t(ulSlot), int32_t(ulBandIndex))));
    }
    vPutGroupWord(v, uint32_t(cValues.m_lGain));
    // Frequencies up to and including 1000 are sent as 0: 1000 becomes 0, 1001 goes out unchanged.
    vPutGroupWord(v, cValues.m_ulFrequency <= 1000 ? 0 : cValues.m_ulFrequency);
    vPutGroupWord(v, cValues.m_ulQ);
    vPutGroupWord(v, cValues.m_ulType);
    v.push_back(cValues.m_ucBypass);
    v.insert(v.end(), 3, 0);
    return pcRZ8GroupMessage(lMethod, v);
}

// Accepts the null that a builder returns for an unusable slot, so build and queue can be written
// as one call.
void CRZ8Device::vQueueGroupMessage(CCommsMessage* pcMessage, bool bNoRepeat)
{
    if (!pcMessage)
        return;
    pcMessage->m_bNoRepeatCheck = bNoRepeat;
    vAddCommsMessage(pcMessage);
}

// ---- Slots -----------------------------------------------------------------------------------------

int32_t CRZ8Device::nFindFreeSystemGroupSlot() const
{
    // A nil GUID is what marks a slot as free. The lowest free slot is taken, and -1 means that
    // none is left.
    for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
        if (m_cCurrentSystemGroups[s].cGuid.bIsNil())
            return int32_t(s);
    return -1;
}

// The array is zeroed first so that nothing of a longer old name can stay behind a shorter new
// one.
void CRZ8Device::vSetGroupSlotName(CRZ8SystemGroupSlot& cSlot, const std::string& strText)
{
    cSlot.chName.fill(0);
    cSlot.vSetName(strText);
}

// Empties the slot's record and asks the unit to do the same. The bands on the outputs are not
// touched here: a caller has to free them first, while the member records still say which modules
// have them. The request goes into *ppcMessage if one is given, replacing what it held, and into
// the queue otherwise.
void CRZ8Device::vClearSystemGroupSlot(uint32_t ulSlot, std::unique_ptr<CCommsMessage>* ppcMessage)
{
    if (ulSlot >= RZ8_SYSTEM_GROUP_SLOTS)
        return;
    m_cCurrentSystemGroups[ulSlot].vInit();
    // Only bit 0 is the in-use mark; the other bits keep their values, so 0x03 becomes 0x02.
    m_sCurrentPresetInfo.ucSystemGroupInUse[ulSlot] &= uint8_t(~1u);
    CCommsMessage* pcCleared = pcBuildRequest(RZ8_GROUP_METHOD_CLEARED, int32_t(ulSlot));
    if (ppcMessage)
        ppcMessage->reset(pcCleared);
    else
        vAddCommsMessage(pcCleared);
}

// Copies the whole group into the slot and announces it, or clears the slot again when no member
// is a module of this device. Callers that took a free slot must therefore look at its GUID
// afterwards: nil means the group was not kept.
void CRZ8Device::vWriteSystemGroupSlot(CSystemGroup& cGroup, uint32_t ulSlot)
{
    CCore* pcCore = pcGetCore();
    if (ulSlot >= RZ8_SYSTEM_GROUP_SLOTS || !pcCore)
        return;
    cGroup.vUpdateMemberMac(0);
    CRZ8SystemGroupSlot& s = m_cCurrentSystemGroups[ulSlot];
    const int32_t g = cGroup.ulGetGroupId();
    vSetGroupSlotName(s, pcCore->cGetParameter(ParamRef{RZ8_GROUP_LEVEL, g, RZ8_GROUP_OBJECT, 101, 0, 0})
                             .strValue.sGetString());
    s.cGuid = cGroup.cGetGuid();
    const int64_t llPosition =
        pcCore->cGetParameter(ParamRef{RZ8_GROUP_LEVEL, g, RZ8_GROUP_OBJECT, 109, 0, 0}).llValue;
    // The position is two signed 32-bit numbers in one 64-bit value, x in the low half and y in
    // the high half: 0x0000000200000005 is x = 5, y = 2.
    s.lPosX = int32_t(uint64_t(llPosition) & 0xFFFFFFFFu);
    s.lPosY = int32_t(uint64_t(llPosition) >> 32);
    for (int32_t m : {0, 1, 2})
    {
        CParamValue v = pcCore->cGetParameter(ParamRef{RZ8_GROUP_LEVEL, g, 0, m, 0, 0});
        // The value was read at the core's address of the group. Before the slot's own object
        // takes it, it is readdressed to the form a device command has, with the group id in
        // ulExData1.
        v.m_cParamRef = ParamRef{m_ulDeviceId, RZ8_GROUP_LEVEL, 0, m, g, 0};
        s.cGain.pcSetParameter(v, false);
    }
    for (int32_t m : {0, 1})
    {
        CParamValue v = pcCore->cGetParameter(ParamRef{RZ8_GROUP_LEVEL, g, 2, m, 0, 0});
        v.m_cParamRef = ParamRef{m_ulDeviceId, RZ8_GROUP_LEVEL, 2, m, g, 0};
        s.cDelay.pcSetParameter(v, false);
    }
    bool bHoldsThis = false;
    for (uint32_t i = 0; i < CRZ8SystemGroupSlot::MEMBERS; ++i)
    {
        // The slot's member count and the group's are separate constants. This test keeps i inside
        // the group's span should the slot have more.
        if (i >= uint32_t(SYSTEM_GROUP_SLOTS))
            break;
        // A member named by MAC alone takes the id of the device that has it (in the group as well).
        const CGroupMember cMember = cGroup.m_cMembers.xWithSlots(
            [&](std::span<CGroupMember> slots)
            {
                CGroupMember& m = slots[i];
                if (!m.bMacIsZero() && m.m_ulDeviceId == 0)
                    if (CDevice* pcDevice = pcCore->pcGetDeviceFromMAC(m.m_ucMAC))
                        m.m_ulDeviceId = pcDevice->m_ulDeviceId;
                return m;
            });
        CRZ8GroupMember& t = s.sMember[i];
        t.ulMember = cMember.m_ulIndex;
        std::memcpy(t.ucMAC.data(), cMember.m_ucMAC, 6);
        t.ulDeviceId = cMember.m_ulDeviceId;
        bHoldsThis = bHoldsThis || bIsOwnGroupMember(cMember);
    }
    // A slot is kept only for a group that has at least one of this device's modules. Without one,
    // the record just written is taken back and the unit gets the cleared request.
    if (bHoldsThis)
        vQueueGroupMessage(pcBuildSystemGroupMessage(ulSlot, 0, cGroup.m_ulMessageCounter), true);
    else
        vClearSystemGroupSlot(ulSlot, nullptr);
}

// ---- Group bands on module outputs -------------------------------------------------------------------

void CRZ8Device::vApplyGroupPEQToModule(CSystemGroup& cGroup, int32_t lModule)
{
    // Makes the module's outputs match the group's PEQ: each group band is copied into the pool of
    // each way and sent as a 207, then bands of the slot that the group no longer has are sent as
    // 208 and freed. Nothing happens unless the group already has a slot, so the slot must be
    // written first.
    const int32_t s = nFindSystemGroupById(cGroup.cGetGuid());
    const std::vector<uint32_t> vecOutputs = vecGetModuleWayOutputs(lModule);
    if (s < 0 || vecOutputs.empty())
        return;
    const uint32_t B = cGroup.ulGetBandCount();
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    // A stand-alone 104 command used as the request for the messages below. It makes the builder
    // choose 207 and name just this module's outputs, leaving out other modules of the device.
    CParamValue cPlace(
        ParamRef{m_ulDeviceId, RZ8_GROUP_LEVEL, RZ8_GROUP_LEVEL, 104, cGroup.ulGetGroupId(), 0});
    cPlace.ulValueType = PVT_INTEGER;
    cPlace.ulValue = uint32_t(lModule);
    // An output can take band e if it already holds it or has a free place. This is asked again
    // for each band, because the bands placed before it have used up places.
    const auto bHasRoom = [this, s](uint32_t o, uint32_t e)
    {
        const auto& acBands = m_cCurrentChannels.m_acOutputs[o].m_acBands;
        return nGetOutputFilterIndexByKind(o, s, int32_t(e)) >= 0 ||
               std::any_of(acBands.begin(), acBands.end(),
                           [](const CFilterDynObj& b) { return b.bIsFree(); });
    };
    for (uint32_t e = 0; e < B; ++e)
    {
        // A band goes onto every way or onto none: placed on some ways only, it would sit on outputs
        // the unit is never told of (its 207 names all the ways). No room: the rest stay where they are.
        if (!std::all_of(vecOutputs.begin(), vecOutputs.end(), [&](uint32_t o) { return bHasRoom(o, e); }))
            return;
        const CFilterDynObj* pcGroupBand = cGroup.pcGetBand(int32_t(e));
        for (uint32_t o : vecOutputs)
        {
            auto& acBands = m_cCurrentChannels.m_acOutputs[o].m_acBands;
            // Cleared once, before the first band, so that the curves added for the bands of this
            // pass stay.
            if (e == 0 && pcPanel)
                pcPanel->vClearOwnerFilterCurves(o);
            // A band that is already there is written over in its place. Applying the group again
            // thus refreshes the bands and does not add second copies.
            int32_t p = nGetOutputFilterIndexByKind(o, s, int32_t(e));
            if (p < 0)
            {
                const auto it = std::find_if(acBands.begin(), acBands.end(),
                                             [](const CFilterDynObj& b) { return b.bIsFree(); });
                if (it == acBands.end())
                    return;
                p = int32_t(it - acBands.begin());
            }
            CFilterDynObj& cBand = acBands[size_t(p)];
            // The limits belong to the output's band, not to the group's. The assignment below
            // overwrites the pointer, so it is saved here and put back afterwards. Owner and band
            // index are set after the copy for the same reason.
            const FilterLimits* pcLimits = cBand.pcGetBandLimits();
            if (pcGroupBand)
                cBand = *pcGroupBand;
            cBand.vSetBandLimits(pcLimits);
            cBand.vSetGroupId(s);
            cBand.vSetBandIndex(uint8_t(e));
            if (pcPanel)
                pcPanel->vAddOwnerFilterCurve(o, int32_t(e), s);
        }
        // Queued once per band, after the loop over the ways, because the builder looks up the
        // band's position on each of them.
        vQueueGroupMessage(pcBuildGroupBandMessage(cPlace, uint32_t(s), e, cGroup.m_ulMessageCounter), true);
    }
    // Bands of the slot past the group's count go, on the unit first.
    int32_t lMember = -1;
    // A 105 request names a member by its index in the slot, so the module has to be found there.
    // If it is not found, the surplus bands are still freed below but no message is sent.
    for (uint32_t i = 0; i < CRZ8SystemGroupSlot::MEMBERS && lMember < 0; ++i)
    {
        const CRZ8GroupMember& m = m_cCurrentSystemGroups[size_t(s)].sMember[i];
        if (!m.bIsEmpty() && m.ulMember == lModule && bIsThisDevice(m))
            lMember = int32_t(i);
    }
    if (lMember >= 0)
    {
        CParamValue cRemove(
            ParamRef{m_ulDeviceId, RZ8_GROUP_LEVEL, RZ8_GROUP_LEVEL, 105, cGroup.ulGetGroupId(), 0});
        cRemove.ulValue = uint32_t(lMember);
        // One way is enough to find the surplus bands, as the ways hold the same band numbers and
        // each message names them all. If a group went from five bands to three, numbers 3 and 4
        // are sent as 208. This has to come before the freeing loop, which erases the owner the
        // builder searches by.
        for (const CFilterDynObj& b : m_cCurrentChannels.m_acOutputs[vecOutputs[0]].m_acBands)
            if (b.lGetGroupId() == s && b.ucGetBandIndex() != FILTER_BAND_INDEX_NONE &&
                b.ucGetBandIndex() >= B)
                vQueueGroupMessage(pcBuildGroupBandMessage(cRemove, uint32_t(s), b.ucGetBandIndex(),
                                                           cGroup.m_ulMessageCounter),
                                   false);
    }
    for (uint32_t o : vecOutputs)
        for (CFilterDynObj& b : m_cCurrentChannels.m_acOutputs[o].m_acBands)
            if (b.lGetGroupId() == s && b.ucGetBandIndex() != FILTER_BAND_INDEX_NONE &&
                b.ucGetBandIndex() >= B)
                vFreeGroupBand(b);
}

// Puts a pool entry back to its defaults but keeps its limits pointer, which vSetDefaults might
// otherwise replace. The unit is not told; callers queue the message themselves.
void CRZ8Device::vFreeGroupBand(CFilterDynObj& cBand)
{
    const FilterLimits* pcLimits = cBand.pcGetBandLimits();
    cBand.vSetDefaults();
    cBand.vSetBandLimits(pcLimits);
}

// Takes the slot's bands off one module's outputs, on the unit and here. The module's member
// record must still be in the slot: its index goes into the 105 request, and without it the bands
// are freed here with no message sent.
void CRZ8Device::vRemoveGroupBandsFromModule(uint32_t ulSlot, int32_t lModule)
{
    if (ulSlot >= RZ8_SYSTEM_GROUP_SLOTS)
        return;
    const std::vector<uint32_t> vecOutputs = vecGetModuleWayOutputs(lModule);
    if (vecOutputs.empty())
        return;
    const int32_t s = int32_t(ulSlot);
    int32_t lMember = -1;
    for (uint32_t i = 0; i < CRZ8SystemGroupSlot::MEMBERS && lMember < 0; ++i)
    {
        const CRZ8GroupMember& m = m_cCurrentSystemGroups[ulSlot].sMember[i];
        if (!m.bIsEmpty() && m.ulMember == lModule && bIsThisDevice(m))
            lMember = int32_t(i);
    }
    CParamValue cRemove(ParamRef{m_ulDeviceId, RZ8_GROUP_LEVEL, RZ8_GROUP_LEVEL, 105, 0, 0});
    cRemove.ulValue = uint32_t(std::max(lMember, 0));
    // The messages are built before the loop that frees the bands, since the builder finds each
    // position by owner and band index.
    if (lMember >= 0)
        for (const CFilterDynObj& b : m_cCurrentChannels.m_acOutputs[vecOutputs[0]].m_acBands)
            if (b.lGetGroupId() == s && b.ucGetBandIndex() != FILTER_BAND_INDEX_NONE)
                vQueueGroupMessage(pcBuildGroupBandMessage(cRemove, ulSlot, b.ucGetBandIndex(),
                                                           m_cCurrentSystemGroups[ulSlot].ulMessageCounter),
                                   false);
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    for (uint32_t o : vecOutputs)
    {
        // Goes by owner alone, so an entry of this slot without a band index is freed as well,
        // although no message was sent for it.
        for (CFilterDynObj& b : m_cCurrentChannels.m_acOutputs[o].m_acBands)
            if (b.lGetGroupId() == s)
                vFreeGroupBand(b);
        if (pcPanel)
        {
            // The panel counts in two ways here: the owner curves take the output number, while
            // band selection takes the channel number, in which the inputs come first. Output 0 is
            // channel RZ8_NUM_INPUTS.
            pcPanel->vClearOwnerFilterCurves(o);
            pcPanel->vSelectPEQBand(o + RZ8_NUM_INPUTS, -1, FILTER_GROUP_CHANNEL);
        }
    }
}

// ---- Join and leave -------------------------------------------------------------------------------

CSystemGroup* CRZ8Device::pcJoinOrLeaveGroup(const CParamValue& cValue, bool bSend, bool bRequestSettings)
{
    // Finds the group named by the GUID text of a join or leave command. It returns the group only
    // if the core knows it and the command is to be sent; otherwise the command ends here, with
    // the settings requested again for a join and an open sync dialog of that group closed.
    CCore* pcCore = pcGetCore();
    CGUID cGuid(1);
    std::string str = cValue.strValue.sGetString();
    // A GUID in braces is 38 characters long; the 36 between them are what gets parsed.
    if (str.size() == 38 && str.front() == '{' && str.back() == '}')
        str = str.substr(1, 36);
    bParseGuidText(str, cGuid);
    CSystemGroup* pcGroup = pcCore && !cGuid.bIsNil() ? pcCore->pcGetSystemGroupFromGUID(cGuid) : nullptr;
    if (pcGroup && bSend)
        return pcGroup;
    if (bRequestSettings)
        vRequestAllSettings();
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    vCloseSyncDialogForGuid(cGuid);
    return nullptr;
}

// Mode 2 (method 13) only refreshes the missing MACs and the PEQ of a module that slot and group
// both already hold. The other mode (method 12) brings the whole slot in line with the group,
// taking a free slot if there is none yet.
void CRZ8Device::vJoinSystemGroup(CSystemGroup& cGroup, int32_t lModule, int32_t lMode)
{
    const uint8_t* ucMAC = m_ucMAC;
    int32_t s = nFindSystemGroupById(cGroup.cGetGuid());
    if (lMode == 2)
    {
        if (s >= 0 && bIsSelfInGroup(uint32_t(lModule), &m_cCurrentSystemGroups[size_t(s)]) &&
            cGroup.bHasMember(m_ulDeviceId, ucMAC, lModule))
        {
            vUpdateSystemGroup(cGroup.cGetGuid(), 0, 1);
            vApplyGroupPEQToModule(cGroup, lModule);
        }
        return;
    }
    if (s < 0)
    {
        s = nFindFreeSystemGroupSlot();
        if (s < 0)
            return;
        vWriteSystemGroupSlot(cGroup, uint32_t(s));
        // Nil here means that vWriteSystemGroupSlot found no module of this device in the group
        // and cleared the slot, so it must not be marked as in use.
        if (m_cCurrentSystemGroups[size_t(s)].cGuid.bIsNil())
            return;
        m_sCurrentPresetInfo.ucSystemGroupInUse[size_t(s)] |= 1u;
        for (int i = 0; i < int(CRZ8SystemGroupSlot::MEMBERS); ++i)
            if (const CGroupMember m = cGroup.cGetMember(i); bIsOwnGroupMember(m))
            {
                vApplyGroupPEQToModule(cGroup, m.m_ulIndex);
                break;
            }
        return;
    }
    // Modules of this device in the slot that the group no longer holds leave it with their bands.
    CRZ8SystemGroupSlot& cSlot = m_cCurrentSystemGroups[size_t(s)];
    // Must run before the slot is written again: the old member records are the only list here of
    // the modules that had bands. Records are matched by MAC, so a device whose own MAC is unknown
    // skips this.
    for (const CRZ8GroupMember& m : cSlot.sMember)
    {
        if (m.bIsEmpty() || bGroupMacIsZero(m_ucMAC) || std::memcmp(m.ucMAC.data(), ucMAC, 6) != 0 ||
            cGroup.bHasMember(m_ulDeviceId, ucMAC, m.ulMember))
            continue;
        std::printf("STOP\n");
        vRemoveGroupBandsFromModule(uint32_t(s), m.ulMember);
    }
    // Applies while the device is offline: a slot counter ahead of the group's, say 9 against 7,
    // goes back to 0 before the slot is written from the group.
    if (!m_bConnected && cSlot.ulMessageCounter > cGroup.m_ulMessageCounter)
        cSlot.ulMessageCounter = 0;
    vWriteSystemGroupSlot(cGroup, uint32_t(s));
}

// The two flags come from bits 0 and 1 of the command's ulExData1. 1 takes one module out; 0 takes
// each member with this device's MAC out of the group and clears the slot; 3 clears the slot and
// its bands but leaves the group's member list alone.
void CRZ8Device::vLeaveSystemGroup(CSystemGroup& cGroup, bool bRemoveOne, bool bClearAlways, int32_t lModule)
{
    const int32_t s = nFindSystemGroupById(cGroup.cGetGuid());
    // The device has no record of the group, so there are no bands or slot to clean up and just
    // the group's own list changes.
    if (s < 0)
    {
        cGroup.bRemoveMember(m_ulDeviceId, m_ucMAC, lModule, false, false);
        return;
    }
    const bool bHasMAC = !bGroupMacIsZero(m_ucMAC);
    if (bRemoveOne && !bClearAlways)
    {
        // The module leaves with its bands; the slot goes with this device's last module (the group
        // does not tell a device it removes at its own request).
        vRemoveGroupBandsFromModule(uint32_t(s), lModule);
        cGroup.bRemoveMember(m_ulDeviceId, m_ucMAC, lModule, false, false);
        CRZ8SystemGroupSlot& cSlot = m_cCurrentSystemGroups[size_t(s)];
        bool bOther = false;
        // Empties the leaving module's record and at the same time finds out whether another
        // module of this device stays. That decides between announcing the changed slot and
        // clearing it.
        for (CRZ8GroupMember& m : cSlot.sMember)
        {
            if (m.bIsEmpty() || !bIsThisDevice(m))
                continue;
            if (m.ulMember == lModule)
                m = CRZ8GroupMember{};
            else
                bOther = true;
        }
        if (!bOther)
            vClearSystemGroupSlot(uint32_t(s), nullptr);
        else
            vQueueGroupMessage(pcBuildSystemGroupMessage(uint32_t(s), 0, cGroup.m_ulMessageCounter), true);
        return;
    }
    if (!bRemoveOne && bHasMAC && cGroup.bContainsMac(m_ucMAC))
        for (int i = 0; i < int(CRZ8SystemGroupSlot::MEMBERS); ++i)
            if (const CGroupMember cCopy = cGroup.cGetMember(i); cCopy.bIsUsed() && cCopy.bHasMac(m_ucMAC))
            {
                cGroup.bRemoveMember(cCopy.m_ulDeviceId, cCopy.m_ucMAC, cCopy.m_ulIndex, false, false);
            }
    if (m_cCurrentSystemGroups[size_t(s)].cGuid.bIsNil())
        return;
    // The bands go first: once the slot is cleared, neither the modules nor the owner of the bands
    // could be found from it.
    for (const CRZ8GroupMember& m : m_cCurrentSystemGroups[size_t(s)].sMember)
        if (!m.bIsEmpty() && bIsThisDevice(m))
            vRemoveGroupBandsFromModule(uint32_t(s), m.ulMember);
    vClearSystemGroupSlot(uint32_t(s), nullptr);
}

// ---- The command branch --------------------------------------------------------------------------

void CRZ8Device::vRefreshGroupPanel()
{
    // The panel pointer may be null, and the two views take different updates; other views need
    // none.
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    if (!pcPanel)
        return;
    if (pcPanel->nGetView() == RZ8_GROUP_MODULE_VIEW)
        pcPanel->vUpdateEdfFileButton();
    else if (pcPanel->nGetView() == RZ8_GROUP_OUTPUT_VIEW)
        pcPanel->vLayoutGroupSlotButtons();
}

// Carries out one group command on the device's copy of the group. The object chooses the target:
// 0 gain, 2 delay, 3 a PEQ band, 100 name and position, -3 the methods of the group itself. One
// message can be handed back through pcMessage; messages made per band are queued directly, since
// a single command may need several.
void CRZ8Device::vExecuteSystemGroupCommand(const CParamValue& cValue, CExecuteFlags cFlags,
                                            std::unique_ptr<CCommsMessage>& pcMessage)
{
    const ParamRef& r = cValue.m_cParamRef;
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    // Handled before the group is looked up by id, because ulExData1 is not a group id in these
    // commands: for 14 it holds the flags of the leave. The group is found from the GUID text in
    // the value.
    if (r.ulObj == RZ8_GROUP_LEVEL && (r.ulMthd == 12 || r.ulMthd == 13 || r.ulMthd == 14))
    {
        CSystemGroup* pcGroup = pcJoinOrLeaveGroup(cValue, cFlags.bSend, r.ulMthd != 14);
        if (!pcGroup)
            return;
        if (r.ulMthd == 14)
            vLeaveSystemGroup(*pcGroup, (r.ulExData1 & 1) != 0, (r.ulExData1 & 2) != 0, r.ulExData2);
        else
            vJoinSystemGroup(*pcGroup, r.ulExData2, r.ulMthd == 12 ? 1 : 2);
        return;
    }
    CSystemGroup* pcGroup = pcCore->pcGetSystemGroup(r.ulExData1);
    if (!pcGroup)
        return;
    // -1 when the device has no slot for the group. Most cases stop on that, but 104, 106 and 111
    // take a free slot instead.
    const int32_t s = nFindSystemGroupById(pcGroup->cGetGuid());
    const uint32_t ulCounter = pcGroup->m_ulMessageCounter;
    switch (r.ulObj)
    {
    case 0:
        // A value that would take the slot's gain, delay or a band copy out of range (a peer's, a
        // link's) is not taken: the system file's check would refuse the device's settings.
        if (s < 0 || !bChangeKeepsInRange(m_cCurrentSystemGroups[size_t(s)].cGain, cValue))
            return;
        m_cCurrentSystemGroups[size_t(s)].cGain.pcSetParameter(cValue, false);
        if (cFlags.bSend)
            pcMessage.reset(pcBuildSystemGroupGainMessage(uint32_t(s), 0, ulCounter));
        if (r.ulMthd == 0 && pcPanel && pcPanel->nGetView() == RZ8_GROUP_OUTPUT_VIEW)
        {
            // The panel's channel shows its total gain, which holds the group's.
            const int32_t lChannel = int32_t(pcPanel->ulGetSelectedChannel());
            std::vector<CXPRect> vecRects;
            pcCore->vUpdatePanelsForParameter(cGetParameter(ParamRef{m_ulDeviceId, lChannel, 0, 7, 0, 0}),
                                              vecRects, nullptr);
        }
        if ((r.ulMthd == 1 || r.ulMthd == 2) && pcPanel &&
            (pcPanel->nGetView() == RZ8_GROUP_MODULE_VIEW || pcPanel->nGetView() == RZ8_GROUP_OUTPUT_VIEW))
            vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
        return;
    case 2:
        if (s < 0 || !bChangeKeepsInRange(m_cCurrentSystemGroups[size_t(s)].cDelay, cValue))
            return;
        m_cCurrentSystemGroups[size_t(s)].cDelay.pcSetParameter(cValue, false);
        if (cFlags.bSend)
            pcMessage.reset(pcBuildSystemGroupDelayMessage(uint32_t(s), 0, ulCounter));
        return;
    case 3:
    {
        // ulExData2 is the band's number in the group, and a negative one names no band.
        if (s < 0 || r.ulExData2 < 0)
            return;
        for (const CRZ8GroupMember& m : m_cCurrentSystemGroups[size_t(s)].sMember)
        {
            if (m.bIsEmpty() || m.ulDeviceId != m_ulDeviceId)
                continue;
            for (uint32_t o : vecGetModuleWayOutputs(m.ulMember))
            {
                // The group's band number is translated to the position in this output's pool.
                // Group band 2 may sit at position 5 on one output and 7 on another, so each
                // output gets its own copy of the command with its own position.
                const int32_t p = nGetOutputFilterIndexByKind(o, s, r.ulExData2);
                if (p < 0)
                    continue;
                CFilterDynObj& cBand = m_cCurrentChannels.m_acOutputs[o].m_acBands[size_t(p)];
                CParamValue v = cValue;
                v.m_cParamRef.ulExData1 = p;
                // Checked for each output by itself: one whose band would leave its range keeps
                // the old value, and the loop goes on with the others.
                if (!bChangeKeepsInRange(cBand, v))
                    continue;
                cBand.pcSetParameter(v, false);
                if (pcPanel)
                    pcPanel->vClearOwnerFilterCurves(o);
            }
        }
        if (cFlags.bSend)
            vQueueGroupMessage(pcBuildGroupBandMessage(cValue, uint32_t(s), uint32_t(r.ulExData2), ulCounter),
                               cFlags.bNoRepeatCheck);
        return;
    }
    case RZ8_GROUP_OBJECT:
        // Fills in MACs the slot was still missing, without sending, so that the messages built
        // below already contain them. A group without a slot is ignored there.
        vUpdateSystemGroup(pcGroup->cGetGuid(), 0, 0);
        if (s < 0)
            return;
        if (r.ulMthd == 101)
        {
            vSetGroupSlotName(m_cCurrentSystemGroups[size_t(s)], cValue.strValue.sGetString());
            pcMessage.reset(pcBuildSystemGroupMessage(uint32_t(s), 0, ulCounter));
            if (pcPanel)
                pcPanel->vUpdateGroupSlotLabels();
        }
        else if (r.ulMthd == 109)
        {
            m_cCurrentSystemGroups[size_t(s)].lPosX = int32_t(uint64_t(cValue.llValue) & 0xFFFFFFFFu);
            m_cCurrentSystemGroups[size_t(s)].lPosY = int32_t(uint64_t(cValue.llValue) >> 32);
            pcMessage.reset(pcBuildSystemGroupMessage(uint32_t(s), 0, ulCounter));
        }
        return;
    case RZ8_GROUP_LEVEL:
        break;
    default:
        return;
    }
    // The meaning depends on the method: a member index for 104 and 105, a module for 111, the
    // kind of check for 9.
    const uint32_t k = cValue.ulValue;
    switch (r.ulMthd)
    {
    case 2:
    case 108:
    {
        if (s < 0)
            return;
        // Both commands take the bands off this device's modules. 2 stops there and keeps the
        // slot; 108 also clears it, which has to come second because the modules are read from the
        // slot.
        for (const CRZ8GroupMember& m : m_cCurrentSystemGroups[size_t(s)].sMember)
            if (!m.bIsEmpty() && m.ulDeviceId == m_ulDeviceId)
                vRemoveGroupBandsFromModule(uint32_t(s), m.ulMember);
        if (r.ulMthd == 108)
        {
            vClearSystemGroupSlot(uint32_t(s), &pcMessage);
            if (pcPanel && pcPanel->nGetView() == RZ8_GROUP_OUTPUT_VIEW)
                pcPanel->vLayoutGroupSlotButtons();
            vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        }
        else if (pcPanel && pcPanel->nGetView() == RZ8_GROUP_OUTPUT_VIEW)
            vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
        return;
    }
    case 3:
        vAddGroupBand(*pcGroup, s, r.ulExData2, cValue, cFlags.bSend);
        return;
    case 9:
        vCheckSystemGroupSync(*pcGroup, r.ulExData2, int32_t(k));
        return;
    case 4:
        vRemoveGroupBand(*pcGroup, s, r.ulExData2, cValue);
        return;
    case 104:
    {
        // k indexes the slot's fixed member array, so it is checked before either branch uses it.
        if (k >= CRZ8SystemGroupSlot::MEMBERS)
            return;
        if (s < 0)
        {
            const int32_t lFree = nFindFreeSystemGroupSlot();
            if (lFree < 0)
                return;
            vWriteSystemGroupSlot(*pcGroup, uint32_t(lFree));
            if (!m_cCurrentSystemGroups[size_t(lFree)].cGuid.bIsNil())
            {
                m_sCurrentPresetInfo.ucSystemGroupInUse[size_t(lFree)] |= 1u;
                // The slot has just been filled from the group, so index k is the same member in
                // both. Only a member of this device has outputs here to put the bands on.
                const CRZ8GroupMember& t = m_cCurrentSystemGroups[size_t(lFree)].sMember[k];
                if (!t.bIsEmpty() && bIsThisDevice(t))
                    vApplyGroupPEQToModule(*pcGroup, t.ulMember);
            }
        }
        else if (k < uint32_t(SYSTEM_GROUP_SLOTS))
        {
            // The slot exists, so just record k is copied from the group. This comes before the
            // bands are applied, because vApplyGroupPEQToModule looks the module up in the slot
            // when it has surplus bands to remove.
            const CGroupMember m = pcGroup->cGetMember(int(k));
            CRZ8GroupMember& t = m_cCurrentSystemGroups[size_t(s)].sMember[k];
            t.ulDeviceId = m.m_ulDeviceId;
            std::memcpy(t.ucMAC.data(), m.m_ucMAC, 6);
            t.ulMember = m.m_ulIndex;
            if (!t.bIsEmpty() && bIsThisDevice(t))
                vApplyGroupPEQToModule(*pcGroup, t.ulMember);
            pcMessage.reset(pcBuildSystemGroupMessage(uint32_t(s), 0, ulCounter));
        }
        vRefreshGroupPanel();
        vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        return;
    }
    case 105:
    {
        if (s < 0 || k >= CRZ8SystemGroupSlot::MEMBERS)
            return;
        // Asks the group whether another member belongs to this device. Index k is left out, as
        // the group may still list the member that is going. A connected device is recognised by
        // its MAC, an offline one by its id.
        bool bOther = false;
        for (uint32_t i = 0; i < CRZ8SystemGroupSlot::MEMBERS && !bOther; ++i)
        {
            const CGroupMember m = pcGroup->cGetMember(int(i));
            if (i == k || !m.bIsUsed())
                continue;
            bOther = m_bConnected ? m.bHasMac(m_ucMAC) : m.m_ulDeviceId == m_ulDeviceId;
        }
        // The order matters: the bands are removed while the record still names the module, and
        // after that the record is emptied or the whole slot cleared.
        CRZ8GroupMember& t = m_cCurrentSystemGroups[size_t(s)].sMember[k];
        if (!t.bIsEmpty() && bIsThisDevice(t))
            vRemoveGroupBandsFromModule(uint32_t(s), t.ulMember);
        if (bOther)
        {
            t = CRZ8GroupMember{};
            pcMessage.reset(pcBuildSystemGroupMessage(uint32_t(s), 0, ulCounter));
        }
        else
            vClearSystemGroupSlot(uint32_t(s), &pcMessage);
        vRefreshGroupPanel();
        return;
    }
    case 106:
    {
        // A group that already has a slot needs nothing. Otherwise the device takes a free one and
        // puts the bands on each of its modules in the group.
        if (s >= 0)
            return;
        const int32_t lFree = nFindFreeSystemGroupSlot();
        if (lFree < 0)
            return;
        vWriteSystemGroupSlot(*pcGroup, uint32_t(lFree));
        if (m_cCurrentSystemGroups[size_t(lFree)].cGuid.bIsNil())
            return;
        m_sCurrentPresetInfo.ucSystemGroupInUse[size_t(lFree)] |= 1u;
        for (const CRZ8GroupMember& t : m_cCurrentSystemGroups[size_t(lFree)].sMember)
            if (!t.bIsEmpty() && t.ulDeviceId == m_ulDeviceId)
                vApplyGroupPEQToModule(*pcGroup, t.ulMember);
        vRefreshGroupPanel();
        return;
    }
    case 111:
    {
        int32_t lTarget = s;
        if (lTarget < 0)
        {
            lTarget = nFindFreeSystemGroupSlot();
            if (lTarget < 0)
                return;
            // Marked before the write, unlike in 104 and 106: if the group holds no module of this
            // device, vWriteSystemGroupSlot clears the slot and this mark with it. The call that
            // applies the PEQ then finds no slot and returns.
            m_sCurrentPresetInfo.ucSystemGroupInUse[size_t(lTarget)] = 1;
        }
        vWriteSystemGroupSlot(*pcGroup, uint32_t(lTarget));
        vApplyGroupPEQToModule(*pcGroup, int32_t(k));
        return;
    }
    default:
        return;
    }
}

// Inserts band n on the outputs of each module this device has in the slot. It runs in two passes,
// one that only checks and one that changes, so a refusal leaves everything as it was.
void CRZ8Device::vAddGroupBand(CSystemGroup& cGroup, int32_t s, int32_t n, const CParamValue& cValue,
                               bool bSend)
{
    if (s < 0 || n < 0)
        return;
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    CCore* pcCore = pcGetCore();
    const bool bBypassAll = pcCore && pcCore->cGetParameter(ParamRef{RZ8_GROUP_LEVEL, cGroup.ulGetGroupId(),
                                                                     RZ8_GROUP_LEVEL, 1, 0, 0})
                                              .ulValue != 0;
    // Every way of every module of this device must take the band before any changes: a band added
    // on some outputs only would leave the others, the group's numbering and the unit (no 207)
    // disagreeing.
    {
        // Counted per output and not just flagged: an output reached through two modules would
        // need two free bands, as the second pass takes one for each.
        std::array<uint32_t, RZ8_NUM_OUTPUTS> aulNeeded{};
        for (const CRZ8GroupMember& m : m_cCurrentSystemGroups[size_t(s)].sMember)
            if (!m.bIsEmpty() && m.ulDeviceId == m_ulDeviceId)
                for (uint32_t o : vecGetModuleWayOutputs(m.ulMember))
                    ++aulNeeded[o];
        // A trial value for the range check; the new type is tested against the free bands that
        // would receive it before any of them is changed.
        CParamValue cType(ParamRef{0, 0, 3, CFilterObj::TYPE, 0, 0});
        cType.ulValueType = PVT_INTEGER;
        cType.ulValue = cValue.ulValue;
        for (uint32_t o = 0; o < RZ8_NUM_OUTPUTS; ++o)
        {
            uint32_t ulFound = 0;
            for (const CFilterDynObj& b : m_cCurrentChannels.m_acOutputs[o].m_acBands)
            {
                // Stops once enough bands are found. An output that needs none stops at once, so
                // its bands are not tested against the type.
                if (ulFound == aulNeeded[o])
                    break;
                if (!b.bIsFree())
                    continue;
                // A type no band can hold adds nothing (the system file's check would refuse the band).
                if (!bChangeKeepsInRange(b, cType))
                    return;
                ++ulFound;
            }
            if (ulFound < aulNeeded[o])
                return; // no room: the command changes nothing
        }
    }
    for (const CRZ8GroupMember& m : m_cCurrentSystemGroups[size_t(s)].sMember)
    {
        if (m.bIsEmpty() || m.ulDeviceId != m_ulDeviceId)
            continue;
        for (uint32_t o : vecGetModuleWayOutputs(m.ulMember))
        {
            auto& acBands = m_cCurrentChannels.m_acOutputs[o].m_acBands;
            const auto it = std::find_if(acBands.begin(), acBands.end(),
                                         [](const CFilterDynObj& b) { return b.bIsFree(); });
            if (it == acBands.end())
                return; // checked above
            const ParamRef cBandRef{
                m_ulDeviceId, int32_t(o + RZ8_NUM_INPUTS), 3, 0, int32_t(it - acBands.begin()), 0};
            // Makes a setting for the same pool band with another method, so type and bypass can
            // go through the band's own pcSetParameter.
            const auto cSetting = [&cBandRef](int32_t lMethod, uint32_t ulValue)
            {
                CParamValue v(cBandRef);
                v.m_cParamRef.ulMthd = lMethod;
                v.ulValueType = PVT_INTEGER;
                v.ulValue = ulValue;
                return v;
            };
            if (pcPanel)
                pcPanel->vClearEQCurves(o + RZ8_NUM_INPUTS);
            // Bands from n upward move one up to make the gap. This must come before the new band
            // gets number n, or it would be moved too. Inserting at 1 into 0, 1, 2 gives 0, 2, 3
            // plus the new 1. Entries without an index are skipped so that their marker value is
            // not changed.
            for (CFilterDynObj& b : acBands)
                if (b.lGetGroupId() == s && b.ucGetBandIndex() != FILTER_BAND_INDEX_NONE &&
                    b.ucGetBandIndex() >= n)
                    b.vSetBandIndex(uint8_t(b.ucGetBandIndex() + 1));
            const size_t p = size_t(it - acBands.begin());
            CFilterDynObj& cBand = acBands[p];
            cBand.vSetBandIndex(uint8_t(n));
            cBand.vSetGroupId(s);
            if (pcPanel)
                pcPanel->vAddOwnerFilterCurve(o, n, s);
            // One bit per pool position p, not per band number of the group. While the group's
            // bypass is on, the bit is set and the new band's own bypass is left alone; otherwise
            // the band is switched on and the bit cleared.
            uint64_t& ullMask = m_aullBypassedBands[o + RZ8_NUM_INPUTS];
            if (bBypassAll)
                ullMask |= uint64_t(1) << p;
            else
            {
                cBand.pcSetParameter(cSetting(CFilterObj::BYPASS, 0), false);
                ullMask &= ~(uint64_t(1) << p);
            }
            // Through the band's own method: a new type brings its Q (a shelf's, a phase band's) and
            // its gain range with it, as the group's own band gets them. Set alone, a shelf kept the
            // free band's Q, out of a shelf's range, and no save of the system went through.
            cBand.pcSetParameter(cSetting(CFilterObj::TYPE, cValue.ulValue), false);
            if (pcPanel)
                pcPanel->vRebuildEQCurves(o + RZ8_NUM_INPUTS);
            vAddCommsMessage(pcBuildChannelSettingsMessage(o + RZ8_NUM_INPUTS, 0));
        }
    }
    // Built after the bands are in place, so the 207 can name their positions on each output.
    if (bSend)
        vQueueGroupMessage(
            pcBuildGroupBandMessage(cValue, uint32_t(s), uint32_t(n), cGroup.m_ulMessageCounter), true);
    vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}

// Takes band n out on each module of this device and closes the gap in the numbering, the reverse
// of vAddGroupBand.
void CRZ8Device::vRemoveGroupBand(CSystemGroup& cGroup, int32_t s, int32_t n, const CParamValue& cValue)
{
    if (s < 0 || n < 0)
        return;
    // Queued first, while the band still has its owner and number and the builder can find its
    // position.
    vQueueGroupMessage(pcBuildGroupBandMessage(cValue, uint32_t(s), uint32_t(n), cGroup.m_ulMessageCounter),
                       false);
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    int32_t lFirstOutput = -1;
    for (const CRZ8GroupMember& m : m_cCurrentSystemGroups[size_t(s)].sMember)
    {
        if (m.bIsEmpty() || m.ulDeviceId != m_ulDeviceId)
            continue;
        const std::vector<uint32_t> vecOutputs = vecGetModuleWayOutputs(m.ulMember);
        if (lFirstOutput < 0 && !vecOutputs.empty())
            lFirstOutput = int32_t(vecOutputs[0]);
        for (uint32_t o : vecOutputs)
        {
            auto& acBands = m_cCurrentChannels.m_acOutputs[o].m_acBands;
            // Looked up before the renumbering: afterwards the old band n + 1 also has number n,
            // and the search could free the wrong one. Removing 1 from 0, 1, 2, 3 turns 2 into 1
            // and 3 into 2.
            const int32_t p = nGetOutputFilterIndexByKind(o, s, n);
            if (pcPanel)
                pcPanel->vRemoveBandCurve(o + RZ8_NUM_INPUTS, n);
            for (CFilterDynObj& b : acBands)
                if (b.lGetGroupId() == s && b.ucGetBandIndex() != FILTER_BAND_INDEX_NONE &&
                    b.ucGetBandIndex() > n)
                    b.vSetBandIndex(uint8_t(b.ucGetBandIndex() - 1));
            if (p >= 0)
                vFreeGroupBand(acBands[size_t(p)]);
        }
    }
    // The bands that moved down are told their new place.
    if (lFirstOutput >= 0)
        for (const CFilterDynObj& b : m_cCurrentChannels.m_acOutputs[size_t(lFirstOutput)].m_acBands)
            if (b.lGetGroupId() == s && b.ucGetBandIndex() != FILTER_BAND_INDEX_NONE &&
                b.ucGetBandIndex() >= n)
            {
                // Object 3 makes the builder choose 206, a changed band. The values are read from
                // the group under the new number, so the group must already have closed the gap in
                // its own list.
                CParamValue cMoved(ParamRef{m_ulDeviceId, lFirstOutput, 3, 0, 0, 0});
                cMoved.ulValueType = PVT_INTEGER;
                vQueueGroupMessage(pcBuildGroupBandMessage(cMoved, uint32_t(s), b.ucGetBandIndex(),
                                                           cGroup.m_ulMessageCounter),
                                   false);
            }
    vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}

// ---- The out-of-sync check ----------------------------------------------------------------------------

void CRZ8Device::vCheckSystemGroupSync(CSystemGroup& cGroup, int32_t lModule, int32_t lValue)
{
    // Compares this device's modules in the slot with those in the group, describes the difference
    // as text and ends in one of three ways: the group's data is removed with a notice, it is
    // removed because a sync is impossible, or the user is asked. The changes are made by running
    // commands 12, 13 or 14 through the core.
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    const std::string strGuid = strGuidToString(cGroup.cGetGuid());
    const bool bOwnMac = !bGroupMacIsZero(m_ucMAC);
    const auto bNilModule = [&](int32_t lKey)
    {
        const CGUID* pcGuid = pcGetModuleGuid(lKey);
        return !pcGuid || pcGuid->bIsNil();
    };
    const auto label = [&](int32_t lKey) { return strGetModuleName(lKey).sGetString(); };
    std::string strText =
        "Device: " + m_strName.sGetString() + " has fallen out of sync with " + cGroup.strGetName() + "\n";
    bool bPass = true;
    bool bRemoveAll = false;
    const int32_t s = nFindSystemGroupById(cGroup.cGetGuid());
    if (s < 0)
    {
        // Not knowing the group is no obstacle as long as a slot is free, because a join can then
        // write it.
        bPass = nFindFreeSystemGroupSlot() >= 0;
        strText += bPass
                       ? "Device Doesn't Know About The Group but there is enough space to add the group\n"
                       : "Device Doesn't Know About the Group and doesn't have the space to hold the group\n";
    }
    else
    {
        const CRZ8SystemGroupSlot& cSlot = m_cCurrentSystemGroups[size_t(s)];
        // Starts with each slot record that has this device's MAC and loses those the group still
        // holds; what remains has been removed. vecAdded works the other way, dropping a module as
        // soon as it is matched. Slot modules 1 and 2 against group modules 2 and 3 leave 1
        // removed and 3 added. Note that vecRemoved holds slot indexes and vecAdded module
        // numbers.
        std::vector<uint32_t> vecRemoved;
        for (uint32_t i = 0; i < CRZ8SystemGroupSlot::MEMBERS; ++i)
            if (bOwnMac && std::memcmp(cSlot.sMember[i].ucMAC.data(), m_ucMAC, 6) == 0)
                vecRemoved.push_back(i);
        std::vector<int32_t> vecAdded;
        for (int i = 0; i < int(CRZ8SystemGroupSlot::MEMBERS); ++i)
        {
            const CGroupMember cMember = cGroup.cGetMember(i);
            const CGroupMember* m = &cMember;
            if (!m->bIsUsed() || !bOwnMac || !m->bHasMac(m_ucMAC))
                continue;
            vecAdded.push_back(m->m_ulIndex);
            for (auto it = vecRemoved.begin(); it != vecRemoved.end(); ++it)
            {
                const int32_t lSlotKey = cSlot.sMember[*it].ulMember;
                if (bPass && (bNilModule(m->m_ulIndex) || bNilModule(lSlotKey)))
                {
                    strText += "Module Configuration Has Changed unable to sync\n";
                    bPass = false;
                }
                if (lSlotKey == m->m_ulIndex)
                {
                    // The erase makes the iterator invalid, so the loop has to be left right after
                    // it.
                    vecRemoved.erase(it);
                    vecAdded.pop_back();
                    break;
                }
            }
        }
        if (bPass && bOwnMac && cGroup.bContainsMac(m_ucMAC))
        {
            if (!vecRemoved.empty())
            {
                strText += "Modules: ";
                for (uint32_t i : vecRemoved)
                    strText += label(cSlot.sMember[i].ulMember) + ", ";
                strText += " have been removed from the group.\n";
            }
            if (!vecAdded.empty())
            {
                strText += "Modules: ";
                for (int32_t lAdded : vecAdded)
                    strText += label(lAdded) + ", ";
                strText += "Have been added\n";
            }
        }
        else if (bPass)
        {
            strText +=
                "All modules from this device have been removed from the group. This group's data will be "
                "removed from the device.\n";
            bRemoveAll = true;
        }
    }

    // Runs a join or leave for this device. The group is named by GUID text and bSend is set,
    // because pcJoinOrLeaveGroup needs both to return the group. lEx1 holds the flags for 14 and
    // the message counter for 12 and 13; the module goes in ulExData2.
    const auto run = [&](int32_t lMethod, int32_t lEx1)
    {
        CParamValue v(ParamRef{m_ulDeviceId, RZ8_GROUP_LEVEL, RZ8_GROUP_LEVEL, lMethod, lEx1, lModule});
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(strGuid);
        pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bSend = true});
    };
    if (bRemoveAll)
    {
        bShowMessageBox(CXPString(strText), 0);
        // 3 sets both flags: the slot and its bands go, and the group's member list is left alone,
        // as it has no module of this device any more.
        run(14, 3);
    }
    else if (!bPass)
    {
        bShowMessageBox(
            CXPString("The Device has fallen out of sync with the group and is unable to re-sync, Group "
                      "data will be removed from the device"),
            0);
        // 0 sets neither flag, so this device's members are taken out of the group as well as the
        // slot being cleared.
        run(14, 0);
    }
    else
    {
        strText += "\nModule To Sync: " + label(lModule);
        bool bOther = false;
        for (int i = 0; i < int(CRZ8SystemGroupSlot::MEMBERS) && !bOther; ++i)
        {
            const CGroupMember m = cGroup.cGetMember(i);
            // True when the group holds another module of this device. If not, the text warns that
            // refusing the sync would remove the group's data too.
            bOther = m.bIsUsed() && bOwnMac && m.bHasMac(m_ucMAC) && m.m_ulIndex != lModule;
        }
        if (!bOther)
            strText += "\nRemoving devices last module from the Group will remove the group's data from the "
                       "device. ";
        if (lValue == 2)
            strText += "\nGroup PEQ Needs Syncing";
        // Copied before the dialog opens, because cGroup must not be used once the window has
        // closed; from there on the group is looked up again by this GUID.
        const CGUID cGuid = cGroup.cGetGuid();
        const int32_t lAnswer = nRunSyncDialog(cGroup.strGetName(), strText, 0, cGuid);
        // The core's lock was given up while the window was open: the group may have gone meanwhile,
        // and its counter may have moved on.
        const CSystemGroup* pcGroup = pcCore->pcGetSystemGroupFromGUID(cGuid);
        // Answer 1 joins: lValue 2 runs 13 to refresh the PEQ, lValue 1 runs 12 to write the slot.
        // Answer 0 runs a leave with flag 1, which takes out just lModule. Any other answer
        // changes nothing.
        if (lAnswer == 1 && pcGroup && (lValue == 1 || lValue == 2))
            run(lValue == 2 ? 13 : 12, int32_t(pcGroup->m_ulMessageCounter));
        else if (lAnswer == 0)
            run(14, 1);
    }
    pcCore->vClearUndoRedo();
    PostUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
}
