// The unit's records of the system groups and link groups it belongs to: which slots are in use
// (196, 200), the record of one slot (197, 201) in the current settings or a preset, a slot cleared
// on the unit (199, 203), and whether the unit's record of a group agrees with the engine's.
// A current-settings record is reconciled with the engine's group or link of the same identity:
// created when the engine has none, taken over by the message-counter rule otherwise; members with
// a member number but no device (zombies) are removed and the cleaned record goes back to the unit.
// Comms thread, under the device's comms mutex.
//
// Counts, slots, kinds and member numbers from the unit are checked before use; a record is decoded
// whole before any slot or group takes it.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/common/MatchedRequestKeep.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/PlatformServices.h"
#include "model/LinkGroup.h"
#include "model/SystemGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{

// A record is a fixed head followed by members of 8 bytes: 124 + 50 * 8 = 524 for a system group,
// 112 + 16 * 8 = 240 for a link. Changing a count or an offset means changing the matching size
// too.
constexpr uint32_t RZ8_SYSTEM_GROUP_RECORD_SIZE = 524;
constexpr uint32_t RZ8_LINK_GROUP_RECORD_SIZE = 240;
constexpr uint32_t RZ8_SYSTEM_GROUP_MEMBERS_AT = 124;
constexpr uint32_t RZ8_LINK_GROUP_MEMBERS_AT = 112;
constexpr uint32_t RZ8_GROUP_MEMBER_SIZE = 8;
constexpr int32_t RZ8_HIGHEST_MEMBER_NUMBER = 7; // module slots and input channels are 0-7
constexpr uint32_t RZ8_SYSTEM_GROUP_MEMBER_COUNT = 50;
constexpr uint32_t RZ8_LINK_GROUP_MEMBER_COUNT = 16;
constexpr int32_t RZ8_GROUP_RECORD_LINK_KIND_MODULES = 2; // 0 no members yet, 1 inputs, 2 modules
// The loops below index sMember up to these counts, and vResolveRecordMembers writes that many
// entries through a bare pointer, so the slot arrays must have exactly this many.
static_assert(sizeof(CRZ8SystemGroupSlot::sMember) ==
              RZ8_SYSTEM_GROUP_MEMBER_COUNT * sizeof(CRZ8GroupMember));
static_assert(sizeof(CRZ8LinkGroupSlot::sMember) == RZ8_LINK_GROUP_MEMBER_COUNT * sizeof(CRZ8GroupMember));

// An all-zero MAC marks an entry that names no device. Whether such an entry is empty or a zombie
// depends on its member number.
bool bMemberMacIsZero(const CRZ8GroupMember& m)
{
    return std::all_of(std::begin(m.ucMAC), std::end(m.ucMAC), [](uint8_t uc) { return uc == 0; });
}

void vClearMember(CRZ8GroupMember& m)
{
    m.ulDeviceId = 0;
    std::fill(std::begin(m.ucMAC), std::end(m.ucMAC), uint8_t{0});
    m.ulMember = 0;
}

int32_t lGroupWord(const uint8_t* p)
{
    // The words are little-endian and are put together byte by byte, so p needs no alignment: 0C
    // 02 00 00 gives 524. The shifts are done unsigned because a top byte of 0x80 or more would
    // not fit a signed int.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// One record as the unit sent it, decoded before anything takes it.
struct SRZ8GroupRecord
{
    int32_t lSlot = 0;
    int32_t lPreset = 0;
    // Compared with the engine's counter in the vTakeCurrent methods. Records of presets are
    // stored without it.
    uint32_t ulCounter = 0;
    std::array<char, 64> achName{};
    CGUID cGuid{1};
    int32_t lPosX = 0;
    int32_t lPosY = 0;
    // System groups.
    CGainObj cGain{GAIN_LAYOUT_2};
    CDelayObj cDelay;
    // Links.
    int32_t lKind = 0;
    int32_t lReserved = 0;
    // Holds 50 entries for a system group and 16 for a link once decoded, empty ones included, so
    // that an entry's index is its position in the group.
    std::vector<CRZ8GroupMember> vecMembers;
};

// The members at p: MAC and uint16 member number each; false when a member of a device carries
// a number no slot or channel has.
bool bDecodeMembers(const uint8_t* p, uint32_t ulCount, std::vector<CRZ8GroupMember>& vecMembers)
{
    vecMembers.resize(ulCount);
    for (uint32_t m = 0; m < ulCount; ++m)
    {
        const uint8_t* pm = p + RZ8_GROUP_MEMBER_SIZE * m;
        CRZ8GroupMember& cMember = vecMembers[m];
        // The record carries no device id. vResolveRecordMembers looks it up later from the MAC,
        // and only for the current settings.
        std::memcpy(std::data(cMember.ucMAC), pm, 6);
        cMember.ulMember =
            static_cast<int32_t>(static_cast<uint32_t>(pm[6]) | (static_cast<uint32_t>(pm[7]) << 8));
        // The number comes from 16 bits and cannot be negative, so the upper bound is enough: 07
        // 00 passes, 08 00 refuses the whole record. An entry with a zero MAC passes with any
        // number, since the zombie handling deals with it later.
        if (!bMemberMacIsZero(cMember) && cMember.ulMember > RZ8_HIGHEST_MEMBER_NUMBER)
            return false;
    }
    return true;
}

// Returns nullptr when the record is good, otherwise the reason that goes to vRefuseReply. After a
// refusal r may be half filled and must not be used.
const char* pszDecodeGroupRecord(const uint8_t* p, uint32_t ulLength, bool bLink, SRZ8GroupRecord& r)
{
    const uint32_t ulSize = bLink ? RZ8_LINK_GROUP_RECORD_SIZE : RZ8_SYSTEM_GROUP_RECORD_SIZE;
    // This one check covers the fixed offsets read below. A longer payload is accepted and its
    // extra bytes are ignored.
    if (ulLength < ulSize)
        return "too short";
    r.lSlot = lGroupWord(p);
    r.lPreset = lGroupWord(p + 4);
    r.ulCounter = static_cast<uint32_t>(lGroupWord(p + 8));
    const uint32_t ulSlots = bLink ? RZ8_LINK_GROUP_SLOTS : RZ8_SYSTEM_GROUP_SLOTS;
    // The slot is used as an array index by the callers without another check, so it has to be
    // refused here.
    if (r.lSlot < 0 || r.lSlot >= static_cast<int32_t>(ulSlots))
        return "no such slot";
    // Image 0 is the current settings and 1 to RZ8_PRESET_SLOTS are the presets, which is why the
    // upper bound itself is allowed here but not for slots.
    if (r.lPreset < 0 || r.lPreset > static_cast<int32_t>(RZ8_PRESET_SLOTS))
        return "no such settings image";
    std::memcpy(r.achName.data(), p + 16, r.achName.size());
    // The unit may fill all 64 bytes. The last one is forced to zero because the name is later
    // read as a C string, which leaves 63 characters at most.
    r.achName.back() = 0;
    std::memcpy(r.cGuid.m_UUID.data(), p + 80, 16);
    r.lPosX = lGroupWord(p + 96);
    r.lPosY = lGroupWord(p + 100);
    if (bLink)
    {
        r.lKind = lGroupWord(p + 104);
        r.lReserved = lGroupWord(p + 108);
        // Bytes 104 to 111 hold kind and reserved word in a link record but the gain in a system
        // group record, so the two layouts part here.
        if (r.lKind < 0 || r.lKind > RZ8_GROUP_RECORD_LINK_KIND_MODULES)
            return "no such link kind";
        if (!bDecodeMembers(p + RZ8_LINK_GROUP_MEMBERS_AT, RZ8_LINK_GROUP_MEMBER_COUNT, r.vecMembers))
            return "member number out of range";
        return nullptr;
    }
    if (r.cGain.ulUnpack(p + 104, 8) != 8 ||
        r.cDelay.ulUnpack(p + 112, CDelayObj::PACKED_SIZE) != CDelayObj::PACKED_SIZE)
        return "too short";
    // The delay is clamped before it is checked, so a value beyond the range is pulled in where
    // clamping can do it. The gain gets no such step: an invalid one refuses the record.
    r.cDelay.vClampToRange();
    if (!r.cGain.bIsValid() || !r.cDelay.bIsValid())
        return "gain or delay out of range";
    if (!bDecodeMembers(p + RZ8_SYSTEM_GROUP_MEMBERS_AT, RZ8_SYSTEM_GROUP_MEMBER_COUNT, r.vecMembers))
        return "member number out of range";
    return nullptr;
}

// Works for both slot types because they share these field names. The message counter is left out,
// as this is used for preset images alone.
template <class TSlot> void vStoreRecordHead(TSlot& cSlot, const SRZ8GroupRecord& r)
{
    std::copy(r.achName.begin(), r.achName.end(), cSlot.chName.begin());
    cSlot.cGuid = r.cGuid;
    cSlot.lPosX = r.lPosX;
    cSlot.lPosY = r.lPosY;
}

// Copies the values field by field, so anything else the slot's own gain and delay objects hold
// stays as it was.
void vStoreSystemGroupValues(CRZ8SystemGroupSlot& cSlot, const SRZ8GroupRecord& r)
{
    cSlot.cGain.m_lGain = r.cGain.m_lGain;
    cSlot.cGain.m_ucFlags = r.cGain.m_ucFlags;
    cSlot.cDelay.m_ulDelay = r.cDelay.m_ulDelay;
    cSlot.cDelay.m_ulSecondDelay = r.cDelay.m_ulSecondDelay;
    cSlot.cDelay.m_ucLockByte = r.cDelay.m_ucLockByte;
}

int64_t llPosition(int32_t lX, int32_t lY)
{
    // X goes into the low 32 bits and Y into the high ones. Both pass through uint32_t first, or a
    // negative X would spread its sign over Y: X = -1, Y = 2 gives 0x00000002FFFFFFFF.
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(lX)) |
                                (static_cast<uint64_t>(static_cast<uint32_t>(lY)) << 32));
}

} // namespace

// ---- Dispatch ---------------------------------------------------------------------------------------

void CRZ8Device::vHandleGroupReply(int32_t ulMethod, uint32_t ulLength, const uint8_t* p)
{
    // System groups and links share their handlers. The flag worked out from the method number
    // picks the slot array, the limits and the record layout.
    switch (ulMethod)
    {
    case RZ8_REPLY_GET_SYSTEM_GROUPS_IN_USE:
    case RZ8_REPLY_GET_LINK_GROUPS_IN_USE:
        vHandleGroupsInUse(ulMethod == RZ8_REPLY_GET_LINK_GROUPS_IN_USE, ulLength, p);
        return;
    case RZ8_REPLY_GET_SYSTEM_GROUP:
    case RZ8_REPLY_GET_LINK_GROUP:
        vHandleGroupRecord(ulMethod == RZ8_REPLY_GET_LINK_GROUP, ulLength, p);
        return;
    case RZ8_REPLY_CLEAR_SYSTEM_GROUP:
    case RZ8_REPLY_CLEAR_LINK_GROUP:
        vHandleGroupCleared(ulMethod == RZ8_REPLY_CLEAR_LINK_GROUP, ulLength, p);
        return;
    default:
        return;
    }
}

// ---- Slots in use, slots cleared ----------------------------------------------------------------------

void CRZ8Device::vHandleGroupsInUse(bool bLinks, uint32_t ulLength, const uint8_t* p)
{
    const int32_t ulMethod = bLinks ? RZ8_REPLY_GET_LINK_GROUPS_IN_USE : RZ8_REPLY_GET_SYSTEM_GROUPS_IN_USE;
    // The order of the tests matters: the count word is read only once at least four bytes are
    // known to be there. This also keeps ulLength - 4 below from wrapping round.
    if (bIsAckPayload(ulLength, p) || ulLength < 4 || lGroupWord(p) < 0)
    {
        vRefuseReply(ulMethod, "no count", ulLength);
        return;
    }
    const uint32_t ulSlots = bLinks ? RZ8_LINK_GROUP_SLOTS : RZ8_SYSTEM_GROUP_SLOTS;
    uint8_t* pucInUse = bLinks ? m_sCurrentPresetInfo.ucLinkGroupInUse.data()
                               : m_sCurrentPresetInfo.ucSystemGroupInUse.data();
    // The flags the unit announced, as far as the slots and the bytes that arrived go.
    const uint32_t ulCount = std::min({static_cast<uint32_t>(lGroupWord(p)), ulSlots, ulLength - 4});
    if (ulCount != static_cast<uint32_t>(lGroupWord(p)))
        std::printf("RZ8 reply %d: %d in-use flags announced, %u taken\n", ulMethod, lGroupWord(p), ulCount);
    // Flags past ulCount keep the value they had, and the loop below goes by them as well.
    std::memcpy(pucInUse, p + 4, ulCount);

    for (uint32_t s = 0; s < ulSlots; ++s)
    {
        // Bit 0 alone says that a slot is in use. The other bits of the byte are kept wherever the
        // flag is changed in this code.
        if (pucInUse[s] & 1u)
        {
            // The two words are the slot and the settings image, 0 being the current settings. The
            // answer carries the same two words at its start, and vHandleGroupRecord matches it to
            // the request by them.
            vAddCommsMessage(
                pcBuildDeviceRequest(bLinks ? RZ8_REPLY_GET_LINK_GROUP : RZ8_REPLY_GET_SYSTEM_GROUP,
                                     {static_cast<int32_t>(s), 0}, true, 30));
            // A slot in use names a group: until its record has arrived an empty slot is not
            // marked, so that the settings stay ones a system file can hold.
            const bool bEmpty =
                bLinks ? m_cCurrentLinkGroups[s].cGuid.bIsNil() : m_cCurrentSystemGroups[s].cGuid.bIsNil();
            // A slot that already holds a group keeps its mark while the fresh record is under
            // way. For an empty one vHandleGroupRecord sets the bit again once a record with a
            // GUID arrives.
            if (bEmpty)
                pucInUse[s] &= static_cast<uint8_t>(~1u);
        }
        else if (bLinks)
        {
            // The unit has no link here, so this device's copy is reset. No command goes to the
            // engine, whose own link group is not removed by this.
            m_cCurrentLinkGroups[s].vInit();
        }
        else
        {
            m_cCurrentSystemGroups[s].vInit();
            // Bands the channel images left to this slot's record belong to no group on the unit.
            vFreeGroupBandsOfSlot(static_cast<int32_t>(s));
        }
    }
}

void CRZ8Device::vHandleGroupCleared(bool bLinks, uint32_t ulLength, const uint8_t* p)
{
    const int32_t ulMethod = bLinks ? RZ8_REPLY_CLEAR_LINK_GROUP : RZ8_REPLY_CLEAR_SYSTEM_GROUP;
    if (ulLength < 4)
    {
        vRefuseReply(ulMethod, "too short", ulLength);
        return;
    }
    const int32_t lSlot = lGroupWord(p);
    const uint32_t ulSlots = bLinks ? RZ8_LINK_GROUP_SLOTS : RZ8_SYSTEM_GROUP_SLOTS;
    // The slot comes from the unit and indexes the flag array below, so negative and too large
    // numbers are both refused first.
    if (lSlot < 0 || lSlot >= static_cast<int32_t>(ulSlots))
    {
        vRefuseReply(ulMethod, "no such slot", ulLength);
        return;
    }
    uint8_t* pucInUse = bLinks ? m_sCurrentPresetInfo.ucLinkGroupInUse.data()
                               : m_sCurrentPresetInfo.ucSystemGroupInUse.data();
    // Only the mark goes. The slot's GUID, name and members stay in place, which is why
    // bRecordMatches has to test the flag as well as the GUID.
    pucInUse[lSlot] &= static_cast<uint8_t>(~1u);
    vSendPanelAndRemoteRedraws();
}

// ---- Records ----------------------------------------------------------------------------------------

void CRZ8Device::vHandleGroupRecord(bool bLink, uint32_t ulLength, const uint8_t* p)
{
    const int32_t ulMethod = bLink ? RZ8_REPLY_GET_LINK_GROUP : RZ8_REPLY_GET_SYSTEM_GROUP;
    // A record of another slot or settings image than the one asked for (a late second answer), or
    // one cut short, leaves the request to go again and counts for nothing; the unit's return code
    // answers it.
    if (ulLength != 4 &&
        bKeepRequestUnlessItemAnswered(*this, ulLength, p, 2,
                                       bLink ? RZ8_LINK_GROUP_RECORD_SIZE : RZ8_SYSTEM_GROUP_RECORD_SIZE))
        return;
    // A preset's record counts for the load whatever it holds; which one it was is only known once
    // its head has arrived.
    const bool bPresetHead = ulLength >= 8 && lGroupWord(p + 4) > 0;
    SRZ8GroupRecord r;
    // A four-byte return code skipped the matching above and ends here as too short. The length
    // test comes first, so nothing that small reaches the decoder.
    const char* pszWhy = ulLength <= 12 ? "too short" : pszDecodeGroupRecord(p, ulLength, bLink, r);
    if (pszWhy)
    {
        // A refused record changes no flag, slot or group. For a preset it is still counted, or
        // the load would wait for a reply that has already come.
        vRefuseReply(ulMethod, pszWhy, ulLength);
        if (bPresetHead)
            vCountLoadReply();
        return;
    }

    // The slot is in use exactly when the record names a group.
    RZ8PresetInfo& cNames =
        r.lPreset > 0 ? m_sPresetInfo[static_cast<uint32_t>(r.lPreset - 1)] : m_sCurrentPresetInfo;
    // Presets are numbered from 1 but m_sPresetInfo from 0, so preset 3 uses entry 2. pcGetImage
    // below takes the preset number as it is.
    uint8_t& ucInUse = bLink ? cNames.ucLinkGroupInUse[static_cast<uint32_t>(r.lSlot)]
                             : cNames.ucSystemGroupInUse[static_cast<uint32_t>(r.lSlot)];
    ucInUse = r.cGuid.bIsNil() ? static_cast<uint8_t>(ucInUse & ~1u) : static_cast<uint8_t>(ucInUse | 1u);

    // A preset's record is only stored. No engine group is created or changed, no device ids are
    // looked up and no zombies are removed, since those steps belong to the current settings.
    if (r.lPreset > 0)
    {
        CRZ8SettingsImage* pcImage = pcGetImage(static_cast<uint32_t>(r.lPreset));
        if (pcImage)
        {
            // Takes either slot type's member array and stops at the shorter of the two lists.
            // Device ids are not written, because the decoded record has none.
            const auto vMembers = [&r](auto& aMembers)
            {
                for (size_t m = 0; m < aMembers.size() && m < r.vecMembers.size(); ++m)
                {
                    std::memcpy(std::data(aMembers[m].ucMAC), std::data(r.vecMembers[m].ucMAC), 6);
                    aMembers[m].ulMember = r.vecMembers[m].ulMember;
                }
            };
            if (bLink)
            {
                CRZ8LinkGroupSlot& cSlot = pcImage->m_acLinkGroups[static_cast<uint32_t>(r.lSlot)];
                vStoreRecordHead(cSlot, r);
                cSlot.ulKind = r.lKind;
                cSlot.ulReserved = r.lReserved;
                vMembers(cSlot.sMember);
            }
            else
            {
                CRZ8SystemGroupSlot& cSlot = pcImage->m_acSystemGroups[static_cast<uint32_t>(r.lSlot)];
                vStoreRecordHead(cSlot, r);
                vStoreSystemGroupValues(cSlot, r);
                vMembers(cSlot.sMember);
            }
        }
        // Counted even when there was no image to store into, as the reply itself has arrived.
        vCountLoadReply();
        return;
    }
    if (bLink)
        vTakeCurrentLinkGroup(r.lSlot, r.ulCounter, r.lKind, r.lReserved, r.achName.data(), r.cGuid, r.lPosX,
                              r.lPosY, r.vecMembers);
    else
        vTakeCurrentSystemGroup(r.lSlot, r.ulCounter, r.achName.data(), r.cGuid, r.lPosX, r.lPosY, r.cGain,
                                r.cDelay, r.vecMembers);
}

void CRZ8Device::vResolveRecordMembers(std::vector<CRZ8GroupMember>& vecIn, CRZ8GroupMember* pMembers,
                                       const CGUID& cGuid, bool bLink, bool& bZombies)
{
    CCore* pcCore = pcGetCore();
    // Devices already dealt with in this record. A unit that holds five members of the group is
    // told once, not five times.
    std::vector<int32_t> vecAsked;
    bZombies = false;
    for (size_t m = 0; m < vecIn.size(); ++m)
    {
        // MAC and number are stored before the lookup, so a member whose device is not known to
        // the engine still keeps its place in the slot.
        CRZ8GroupMember& cMember = pMembers[m];
        std::memcpy(std::data(cMember.ucMAC), std::data(vecIn[m].ucMAC), 6);
        cMember.ulMember = vecIn[m].ulMember;
        const bool bZeroMAC = bMemberMacIsZero(cMember);
        // A link takes a device found by MAC even for the zero MAC (an offline device of this system).
        CDevice* pcFound =
            (pcCore && (bLink || !bZeroMAC)) ? pcCore->pcGetDeviceFromMAC(std::data(cMember.ucMAC)) : nullptr;
        if (pcFound)
        {
            cMember.ulDeviceId = pcFound->m_ulDeviceId;
            // This device is passed over, since its own slot is the one being filled.
            if (pcFound->m_ulDeviceId != m_ulDeviceId &&
                std::find(vecAsked.begin(), vecAsked.end(), pcFound->m_ulDeviceId) == vecAsked.end())
            {
                // Only another unit of this type keeps such records. It is given this device's
                // MAC, so that its entries naming this device get the current device id. Other
                // kinds of device are just noted as done.
                if (auto* pcOther = dynamic_cast<CRZ8Device*>(pcFound))
                {
                    if (bLink)
                        pcOther->bUpdateLinkIndexes(cGuid, m_ucMAC);
                    else
                        pcOther->bUpdateGroupIndexes(cGuid, m_ucMAC);
                }
                vecAsked.push_back(pcFound->m_ulDeviceId);
            }
        }
        else if (bZeroMAC)
        {
            // With a zero MAC and no device found, number 0 is an empty entry and is wiped, while
            // number 5, say, is a zombie. It is only reported here; the caller clears it, as
            // system groups and links judge it differently.
            if (cMember.ulMember == 0)
                vClearMember(cMember);
            else
                bZombies = true;
        }
    }
}

void CRZ8Device::vTakeCurrentSystemGroup(int32_t lSlot, uint32_t ulCounter, const char* pszName,
                                         const CGUID& cGuid, int32_t lPosX, int32_t lPosY,
                                         const CGainObj& cGain, const CDelayObj& cDelay,
                                         std::vector<CRZ8GroupMember>& vecMembers)
{
    // The head is stored before the engine is asked, so the slot carries the record's name, GUID
    // and position even if the method returns early below.
    CRZ8SystemGroupSlot& cSlot = m_cCurrentSystemGroups[static_cast<uint32_t>(lSlot)];
    std::memset(cSlot.chName.data(), 0, cSlot.chName.size());
    // The array was zeroed just before and one byte is held back, so the name is terminated
    // whatever its length.
    std::strncpy(cSlot.chName.data(), pszName, cSlot.chName.size() - 1);
    cSlot.cGuid = cGuid;
    cSlot.lPosX = lPosX;
    cSlot.lPosY = lPosY;

    CCore* pcCore = pcGetCore();
    CSystemGroup* pcGroup = pcCore ? pcCore->pcGetSystemGroupFromGUID(cGuid) : nullptr;
    const bool bExisted = pcGroup != nullptr;
    if (!pcGroup)
    {
        // A nil GUID means the slot holds no group, so there is nothing to create.
        if (cGuid.bIsNil() || !pcCore)
            return;
        // The new group gets the record's GUID, passed as text, so that it can be found again by
        // it below and by other records of the same group.
        CParamValue cCreate(ParamRef{PARAMREF_CORE, 0, 0, 104, lPosX, lPosY});
        cCreate.ulValueType = PVT_TEXT;
        cCreate.strValue = CXPString(strGuidToString(cGuid));
        std::vector<CXPRect> vecRects;
        pcCore->ulExecuteCommand(cCreate, &vecRects, nullptr, EXECUTE_DEVICE_REPORT);
        pcGroup = pcCore->pcGetSystemGroupFromGUID(cGuid);
        // The group is fetched anew by its GUID after each command instead of keeping a pointer
        // across it, and a failed creation shows up here as null.
        if (!pcGroup)
            return;
        CParamValue cName(ParamRef{PARAMREF_SYSTEM_GROUP, pcGroup->ulGetGroupId(), 100, 101, 0, 0});
        cName.ulValueType = PVT_TEXT;
        cName.strValue = CXPString(cSlot.chName.data());
        pcCore->ulExecuteCommand(cName, &vecRects, nullptr, EXECUTE_DEVICE_REPORT);
        pcGroup = pcCore->pcGetSystemGroupFromGUID(cGuid);
        if (!pcGroup)
            return;
        // A new group starts with the record's counter, marked as coming from a device, so a later
        // record with the same or a lower counter does not override it until a local change is
        // made.
        pcGroup->m_ulMessageCounter = ulCounter;
        pcGroup->m_bCounterFromDevice = 1;
    }
    const int32_t lGroupId = pcGroup->ulGetGroupId();
    cSlot.ulMessageCounter = ulCounter;
    cSlot.cGain.m_lGain = cGain.m_lGain;
    cSlot.cGain.m_ucFlags = cGain.m_ucFlags;
    cSlot.cDelay.m_ulDelay = cDelay.m_ulDelay;
    cSlot.cDelay.m_ulSecondDelay = cDelay.m_ulSecondDelay;
    cSlot.cDelay.m_ucLockByte = cDelay.m_ucLockByte;

    // The group's values at this device's group level: the model follows, nothing goes back.
    const auto vValue = [&](int32_t lObject, int32_t lMethod, int32_t lKind, int32_t lValue) -> CParamValue
    {
        CParamValue v(ParamRef{m_ulDeviceId, -3, lObject, lMethod, lGroupId, 0});
        v.ulValueType = lKind;
        // Levels are signed and go into lValue; the on/off and delay values go into ulValue. The
        // kind decides which field is filled.
        if (lKind == PVT_LEVEL)
            v.lValue = lValue;
        else
            v.ulValue = static_cast<uint32_t>(lValue);
        return v;
    };
    // The two lowest flag bits become separate on/off values: flags of 2 give off for the first
    // and on for the second. The list is used twice, here for the device's level and further down
    // for the group itself.
    const CParamValue acValues[5] = {
        vValue(0, 0, PVT_LEVEL, cGain.m_lGain),
        vValue(0, 1, PVT_ONOFF, cGain.m_ucFlags & 1),
        vValue(0, 2, PVT_ONOFF, (cGain.m_ucFlags >> 1) & 1),
        vValue(2, 0, PVT_DELAY, static_cast<int32_t>(cDelay.m_ulDelay)),
        vValue(2, 1, PVT_DELAY, static_cast<int32_t>(cDelay.m_ulSecondDelay)),
    };
    {
        // This runs before the counters are compared, so the device's own level follows the unit
        // even when the engine's group turns out to be newer and keeps its values.
        std::vector<CXPRect> vecRects;
        for (const CParamValue& v : acValues)
            pcCore->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_DEVICE_REPORT);
    }

    bool bZombies = false;
    vResolveRecordMembers(vecMembers, cSlot.sMember.data(), cGuid, false, bZombies);
    if (bZombies)
    {
        // The zombies must be wiped before the record is queued, because the message is built from
        // the slot number and not from a list of members.
        for (CRZ8GroupMember& m : cSlot.sMember)
            if (m.ulMember != 0 && bMemberMacIsZero(m))
                vClearMember(m);
        std::printf("Contains Zombie Modules \n");
        vQueueCleanedRecord(false, lSlot, ulCounter);
    }
    cSlot.ulMessageCounter = ulCounter;

    // A group the engine already had takes the record only when it is newer, or when the engine's
    // counter came from a local change.
    pcGroup = pcCore->pcGetSystemGroupFromGUID(cGuid);
    if (!pcGroup)
        return;
    if (bExisted)
    {
        // With the engine at 10, a record at 10 is skipped and one at 12 is taken. One at 8 is
        // skipped if the 10 came from a device, but taken if it came from a local change. On a
        // skip the slot keeps the unit's members and the group its own, which bIsSystemGroupInSync
        // then reports as a difference.
        if (ulCounter == pcGroup->m_ulMessageCounter ||
            (ulCounter < pcGroup->m_ulMessageCounter && pcGroup->m_bCounterFromDevice))
            return;
        pcGroup->m_ulMessageCounter = ulCounter;
        pcGroup->m_bCounterFromDevice = 1;
        CParamValue cPosition(ParamRef{PARAMREF_SYSTEM_GROUP, lGroupId, 100, 109, 0, 0});
        cPosition.vSetInt64(llPosition(lPosX, lPosY));
        pcGroup->pcSetParameter(cPosition, false, false, false);
        CParamValue cName(ParamRef{PARAMREF_SYSTEM_GROUP, lGroupId, 100, 101, 0, 0});
        cName.ulValueType = PVT_TEXT;
        cName.strValue = CXPString(cSlot.chName.data());
        pcGroup->pcSetParameter(cName, false, false, false);
        pcGroup->vResetAllPEQ(false);
    }
    // Each value is copied so that its reference can be turned from the device to the group;
    // object and method stay the same. Here lGroupId takes the place of the group level.
    for (CParamValue v : acValues)
    {
        v.m_cParamRef.ulDeviceId = PARAMREF_SYSTEM_GROUP;
        v.m_cParamRef.ulChIdx = lGroupId;
        pcGroup->pcSetParameter(v, false, false, false);
    }
    for (uint32_t m = 0; m < RZ8_SYSTEM_GROUP_MEMBER_COUNT; ++m)
    {
        CRZ8GroupMember& cMember = cSlot.sMember[m];
        // The slot may still hold an id from an earlier record in this position. It must not reach
        // the group with a MAC that names nobody.
        if (bMemberMacIsZero(cMember))
            cMember.ulDeviceId = 0;
        // All 50 positions are written, empty ones too, so members the group had before and the
        // record lacks are gone afterwards.
        pcGroup->m_cMembers.vSet(static_cast<int>(m), cMember.ulDeviceId, std::data(cMember.ucMAC),
                                 cMember.ulMember);
    }
    // The channel images came before this record: the bands the unit holds for the slot are the
    // group's bands now (the reset above emptied an existing group's).
    vMatchGroupBandsOfSlot(lSlot);
    // The redraw is posted as a message, since this runs on the comms thread. A group without an
    // open panel needs none.
    if (CBaseControlPanel* pcPanel = pcGroup->pcGetControlPanel())
        PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcPanel), 0);
}

void CRZ8Device::vTakeCurrentLinkGroup(int32_t lSlot, uint32_t ulCounter, int32_t lKind, int32_t lReserved,
                                       const char* pszName, const CGUID& cGuid, int32_t lPosX, int32_t lPosY,
                                       std::vector<CRZ8GroupMember>& vecMembers)
{
    // Unlike a system group, a link has its slot filled completely, members included, before the
    // engine is looked at. A missing core or a nil GUID therefore still leaves the whole record in
    // the slot.
    CRZ8LinkGroupSlot& cSlot = m_cCurrentLinkGroups[static_cast<uint32_t>(lSlot)];
    std::memset(cSlot.chName.data(), 0, cSlot.chName.size());
    std::strncpy(cSlot.chName.data(), pszName, cSlot.chName.size() - 1);
    cSlot.cGuid = cGuid;
    cSlot.lPosX = lPosX;
    cSlot.lPosY = lPosY;
    cSlot.ulKind = lKind;
    cSlot.ulReserved = lReserved;
    cSlot.ulMessageCounter = ulCounter;

    bool bZombies = false;
    vResolveRecordMembers(vecMembers, cSlot.sMember.data(), cGuid, true, bZombies);
    if (bZombies)
    {
        // A link member is a zombie only when nothing resolved it either.
        for (CRZ8GroupMember& m : cSlot.sMember)
            if (m.ulMember != 0 && bMemberMacIsZero(m) && m.ulDeviceId == 0)
                vClearMember(m);
        // The cleaned record goes back under the counter it came with, so the cleaning does not
        // pass for a newer change.
        cSlot.ulMessageCounter = ulCounter;
        std::printf("Contains Zombie Modules \n");
        vQueueCleanedRecord(true, lSlot, ulCounter);
    }

    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    // From here on the engine's link is found, or created and named, as for a system group. A link
    // the engine already has must pass the counter rule; a new one takes the record as it is.
    CLinkGroup* pcLink = pcCore->pcGetLinkGroupFromGUID(cGuid);
    if (!pcLink)
    {
        if (cGuid.bIsNil())
            return;
        CParamValue cCreate(ParamRef{PARAMREF_CORE, 0, 0, 112, lPosX, lPosY});
        cCreate.ulValueType = PVT_TEXT;
        cCreate.strValue = CXPString(strGuidToString(cGuid));
        std::vector<CXPRect> vecRects;
        pcCore->ulExecuteCommand(cCreate, &vecRects, nullptr, EXECUTE_DEVICE_REPORT);
        pcLink = pcCore->pcGetLinkGroupFromGUID(cGuid);
        if (!pcLink)
            return;
        CParamValue cName(ParamRef{PARAMREF_LINK_GROUP, pcLink->ulGetLinkId(), 100, 101, 0, 0});
        cName.ulValueType = PVT_TEXT;
        cName.strValue = CXPString(cSlot.chName.data());
        pcCore->ulExecuteCommand(cName, &vecRects, nullptr, EXECUTE_DEVICE_REPORT);
        pcLink = pcCore->pcGetLinkGroupFromGUID(cGuid);
        if (!pcLink)
            return;
        // The kind has no command here and is set on the link directly, in this branch and in the
        // one for an existing link.
        pcLink->m_ulKind = static_cast<uint32_t>(lKind);
        pcLink->m_ulMessageCounter = ulCounter;
        pcLink->m_bCounterFromDevice = 1;
        cSlot.ulMessageCounter = ulCounter;
    }
    else
    {
        // The same rule as for system groups. Returning here also skips the member loop below, so
        // the engine's link keeps its members.
        if (ulCounter == pcLink->m_ulMessageCounter ||
            (ulCounter < pcLink->m_ulMessageCounter && pcLink->m_bCounterFromDevice))
            return;
        cSlot.ulMessageCounter = ulCounter;
        pcLink->m_ulMessageCounter = ulCounter;
        pcLink->m_bCounterFromDevice = 1;
        CParamValue cName(ParamRef{PARAMREF_LINK_GROUP, pcLink->ulGetLinkId(), 100, 101, 0, 0});
        cName.ulValueType = PVT_TEXT;
        cName.strValue = CXPString(cSlot.chName.data());
        pcLink->pcSetParameter(cName, false, false, false);
        CParamValue cPosition(ParamRef{PARAMREF_LINK_GROUP, pcLink->ulGetLinkId(), 100, 102, 0, 0});
        cPosition.vSetInt64(llPosition(lPosX, lPosY));
        pcLink->pcSetParameter(cPosition, false, false, false);
        pcLink->m_ulKind = static_cast<uint32_t>(lKind);
    }
    for (uint32_t m = 0; m < RZ8_LINK_GROUP_MEMBER_COUNT; ++m)
    {
        CRZ8GroupMember& cMember = cSlot.sMember[m];
        // This drops the id that vResolveRecordMembers may have found for a zero MAC. That id
        // served to tell an offline device's member from a zombie; neither the link nor the slot
        // keeps it.
        if (bMemberMacIsZero(cMember))
            cMember.ulDeviceId = 0;
        pcLink->m_cMembers.vSet(static_cast<int>(m), cMember.ulDeviceId, std::data(cMember.ucMAC),
                                cMember.ulMember);
    }
}

void CRZ8Device::vQueueCleanedRecord(bool bLink, int32_t lSlot, uint32_t ulCounter)
{
    const auto ulSlot = static_cast<uint32_t>(lSlot);
    // The 0 names the current settings. Presets never get here, as their records are stored
    // without cleaning.
    CCommsMessage* pMessage = bLink ? pcBuildLinkGroupMessage(ulSlot, 0, ulCounter)
                                    : pcBuildSystemGroupMessage(ulSlot, 0, ulCounter);
    if (!pMessage)
        return;
    // Set before the message is handed to the queue. If no message could be built, nothing is sent
    // and the slot stays cleaned on this side only.
    pMessage->m_bNoRepeatCheck = true;
    vAddCommsMessage(pMessage);
}

// ---- Member ids of another device's records -----------------------------------------------------

template <class TSlots>
static bool bUpdateIndexesIn(CCore* pcCore, TSlots& aSlots, const CGUID& cGuid, const uint8_t* ucMAC)
{
    for (auto& cSlot : aSlots)
    {
        if (cSlot.cGuid != cGuid)
            continue;
        for (CRZ8GroupMember& m : cSlot.sMember)
        {
            // The first empty entry ends the search, so entries behind a gap are not looked at.
            if (m.ulDeviceId == 0 && bMemberMacIsZero(m))
                break;
            // The loop goes on after a match, because one device can hold several members of the
            // group.
            if (std::memcmp(std::data(m.ucMAC), ucMAC, 6) != 0)
                continue;
            if (CDevice* pcFound = pcCore ? pcCore->pcGetDeviceFromMAC(ucMAC) : nullptr)
                m.ulDeviceId = pcFound->m_ulDeviceId;
        }
        // True means that a slot with this GUID was found, even if none of its members had the MAC
        // or the engine did not know the device.
        return true;
    }
    return false;
}

bool CRZ8Device::bUpdateLinkIndexes(const CGUID& cGuid, const uint8_t* ucMAC)
{
    std::printf("Update Link Indexes\n");
    // Called by another unit while it resolves its own record. A null MAC gives false without a
    // search, and only the current settings are updated, not preset images.
    return ucMAC && bUpdateIndexesIn(pcGetCore(), m_cCurrentLinkGroups, cGuid, ucMAC);
}

bool CRZ8Device::bUpdateGroupIndexes(const CGUID& cGuid, const uint8_t* ucMAC)
{
    std::printf("Update Group Indexes\n");
    return ucMAC && bUpdateIndexesIn(pcGetCore(), m_cCurrentSystemGroups, cGuid, ucMAC);
}

// ---- In step with the engine ------------------------------------------------------------------------

template <class TSlots, class TGroup>
static bool bRecordMatches(const TSlots& aSlots, const uint8_t* pucInUse, const TGroup& cGroup,
                           uint32_t ulMembers)
{
    for (size_t s = 0; s < aSlots.size(); ++s)
    {
        // The first slot with the group's GUID decides; without one the unit has no record of the
        // group and the answer is false.
        if (aSlots[s].cGuid != cGroup.cGetGuid())
            continue;
        if ((pucInUse[s] & 1u) == 0)
            return false;
        // Working on one copy keeps the whole comparison on a single state of the engine's list.
        const auto aTheirs = cGroup.m_cMembers.cCopy();
        for (uint32_t m = 0; m < ulMembers; ++m)
        {
            const CRZ8GroupMember& cOurs = aSlots[s].sMember[m];
            // Members are compared position by position, so the same members in another order do
            // not match. The size is tested before the entry is read, and a shorter engine list is
            // a mismatch. Name, position, gain and device ids play no part.
            if (m >= aTheirs.size() || cOurs.ulMember != aTheirs[m].m_ulIndex ||
                std::memcmp(std::data(cOurs.ucMAC), aTheirs[m].m_ucMAC, 6) != 0)
                return false;
        }
        return true;
    }
    return false;
}

bool CRZ8Device::bIsSystemGroupInSync(int32_t lGroupId)
{
    CCore* pcCore = pcGetCore();
    const CSystemGroup* pcGroup = pcCore ? pcCore->pcGetSystemGroup(lGroupId) : nullptr;
    // A group id the engine does not know, or a missing core, counts as not in sync.
    return pcGroup && bRecordMatches(m_cCurrentSystemGroups, m_sCurrentPresetInfo.ucSystemGroupInUse.data(),
                                     *pcGroup, RZ8_SYSTEM_GROUP_MEMBER_COUNT);
}

bool CRZ8Device::bIsLinkGroupInSync(int32_t lGroupId)
{
    CCore* pcCore = pcGetCore();
    const CLinkGroup* pcLink = pcCore ? pcCore->pcGetLinkGroup(lGroupId) : nullptr;
    return pcLink && bRecordMatches(m_cCurrentLinkGroups, m_sCurrentPresetInfo.ucLinkGroupInUse.data(),
                                    *pcLink, RZ8_LINK_GROUP_MEMBER_COUNT);
}
