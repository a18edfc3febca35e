/*
 * Runs one link whose members are either all inputs or all modules of one type. Commands arrive in
 * pcSetParameter, which updates the link's own state or hands a membership request to
 * vChangeMembership, and passes the others to vSendToMembers, where each member device gets at
 * most one copy. m_ulKind follows the slots: set with the first member, back to empty when the
 * last is removed. Loops that reach devices walk a copy of the slots, so the slot lock is not held
 * while a device is changed.
 */
#include "model/LinkGroup.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/Device.h"
#include "core/GroupRecords.h"
#include "core/SidePanelFactory.h"
#include "foundation/PlatformServices.h"
#include "foundation/SharedHelpers.h"
#include "model/GroupMembers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

constexpr int32_t kLinkObject = 100;
constexpr int32_t kLinkLevel = PARAMREF_LINK_GROUP;

bool bIsListed(const std::vector<int32_t>& vec, int32_t l)
{
    return std::find(vec.begin(), vec.end(), l) != vec.end();
}

} // namespace

// Copies only the field that the value type uses and zeroes the other word of a level or a plain
// value, so that no leftover number travels with it.
void vCopyGroupPayload(CParamValue& out, const CParamValue& in)
{
    out.ulValueType = in.ulValueType;
    switch (in.ulValueType)
    {
    case PVT_INT64:
        out.llValue = in.llValue;
        break;
    case PVT_TEXT:
        out.strValue = in.strValue;
        break;
    case PVT_LEVEL:
        out.ulValue = 0;
        out.lValue = in.lValue;
        break;
    default:
        out.ulValue = in.ulValue;
        out.lValue = 0;
        break;
    }
}

bool bSetGroupName(char (&szName)[64], const std::string& strText)
{
    // An empty text keeps the old name, and the false result stops pcSetParameter from forwarding
    // it to the members.
    if (strText.empty())
        return false;
    // Cut to the field before a character that would not fit whole: a name cut inside one would
    // reach the units, the file and the peers as bytes no one can show.
    const std::string strKept = sCutUTF8(strText, sizeof(szName) - 1);
    // The text is cut to 63 bytes and the whole field is cleared first, so the name stays
    // zero-terminated and no tail of a longer old name remains.
    std::memset(szName, 0, sizeof(szName));
    std::memcpy(szName, strKept.data(), strKept.size());
    return true;
}

void vPrintUnhandledParameter(const ParamRef& r)
{
    std::printf(
        "Unhandled Parameter Received. ParamRef: ulChIdx=%d ulObj=%d ulMthd=%d ulExData1=%d ulExData2=%d \n",
        r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1, r.ulExData2);
}

bool bParseGuidText(const std::string& s, CGUID& out)
{
    return bParseGroupGuid(s, out);
}

CLinkGroup::CLinkGroup(CCore* pCore, int32_t linkId) : m_cMembers(pCore), m_ulLinkId(linkId), m_pCore(pCore)
{
    bSetGroupName(m_szName, "Link Object");
}

void CLinkGroup::vSetGuidFromString(const std::string& strText)
{
    bParseGuidText(strText, m_cGuid);
}

void CLinkGroup::vSetModuleGuidFromString(const std::string& strText)
{
    bParseGuidText(strText, m_cModuleGuid);
}

uint32_t CLinkGroup::ulGetMemberCount() const
{
    return groupmembers::ulCount(m_cMembers.cCopy());
}

bool CLinkGroup::bCanAddInput() const
{
    // An empty link takes either kind; the first member then fixes it in nTakeFreeSlot.
    return m_ulKind == LINK_KIND_EMPTY ||
           (m_ulKind == LINK_KIND_INPUTS && ulGetMemberCount() < static_cast<uint32_t>(LINK_GROUP_SLOTS));
}

bool CLinkGroup::bCanAddModule(const CGUID& moduleGuid) const
{
    // Once the link holds modules, a further one must have the link's module GUID. An empty link
    // accepts any type, as the first module sets it.
    return m_ulKind == LINK_KIND_EMPTY || (m_ulKind == LINK_KIND_MODULES && moduleGuid == m_cModuleGuid &&
                                           ulGetMemberCount() < static_cast<uint32_t>(LINK_GROUP_SLOTS));
}

bool CLinkGroup::bHasMember(int32_t deviceId, const uint8_t mac[6], int32_t index) const
{
    return groupmembers::bHas(m_cMembers.cCopy(), deviceId, mac, index);
}

bool CLinkGroup::bContainsMac(const uint8_t mac[6]) const
{
    return groupmembers::bContainsMac(m_cMembers.cCopy(), mac);
}

bool CLinkGroup::bAllMembersOnline() const
{
    return groupmembers::bAllOnline(m_pCore, m_cMembers.cCopy());
}

// Returns the slot that was filled, or -1 when all are taken; in that case neither the kind nor a
// slot changes.
int CLinkGroup::nTakeFreeSlot(uint32_t ulKind, int32_t deviceId, const uint8_t mac[6], int32_t index)
{
    // Found and filled under one hold of the lock: a report on the other thread may fill a slot too.
    return m_cMembers.xWithSlots(
        [&](std::span<CGroupMember> slots)
        {
            // A slot with id 0 but a MAC belongs to an offline member and is not free, so both
            // have to be empty.
            for (size_t i = 0; i < slots.size(); ++i)
                if (slots[i].m_ulDeviceId == 0 && slots[i].bMacIsZero())
                {
                    // Counted before the slot is filled, so 0 means that this is the first member
                    // and it decides the kind of the link.
                    if (groupmembers::ulCount(slots) == 0)
                        m_ulKind = ulKind;
                    slots[i].vSet(deviceId, mac, index);
                    return static_cast<int>(i);
                }
            return -1;
        });
}

void CLinkGroup::vAddInputMember(int32_t deviceId, const uint8_t mac[6], int32_t channel)
{
    const int nSlot = nTakeFreeSlot(LINK_KIND_INPUTS, deviceId, mac, channel);
    if (nSlot < 0)
        return;
    // Sent after the slot is filled, so the new member's own device is among the receivers. The
    // device word stays 0 because vSendToMembers puts in each member's id.
    CParamValue v(ParamRef{0, kLinkLevel, kLinkLevel, 103, 0, 0});
    v.ulValueType = PVT_INTEGER;
    v.ulValue = static_cast<uint32_t>(nSlot);
    vSendToMembers(v, true, false, 0);
}

void CLinkGroup::vAddModuleMember(int32_t deviceId, const uint8_t mac[6], int32_t module,
                                  const CGUID& moduleGuid)
{
    // Has to be asked before the slot is taken, since the count is at least 1 afterwards.
    const bool bFirst = ulGetMemberCount() == 0;
    const int nSlot = nTakeFreeSlot(LINK_KIND_MODULES, deviceId, mac, module);
    if (nSlot < 0)
        return;
    if (bFirst)
    {
        // Through the core, so that peer copies of the program learn the link's module type too.
        CParamValue v(ParamRef{kLinkLevel, m_ulLinkId, kLinkObject, 108, 0, 0});
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(strGuidToString(moduleGuid));
        if (m_pCore)
            m_pCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bSend = true, .bPeers = true});
        // The 108 handler in pcSetParameter already sets the GUID if there was none. This covers
        // the case where it is still nil, such as a link without a core.
        if (m_cModuleGuid.bIsNil())
            m_cModuleGuid = moduleGuid;
    }
    CParamValue v(ParamRef{0, kLinkLevel, kLinkLevel, 103, 0, 0});
    v.ulValueType = PVT_INTEGER;
    v.ulValue = static_cast<uint32_t>(nSlot);
    vSendToMembers(v, true, false, 0);
}

void CLinkGroup::vRemoveMember(int32_t deviceId, const uint8_t mac[6], int32_t index, bool tellRemovedDevice)
{
    const auto aSlots = m_cMembers.cCopy();
    int nSlot = -1;
    for (int i = 0; i < LINK_GROUP_SLOTS && nSlot < 0; ++i)
        if (aSlots[i].bIsUsed() && aSlots[i].bIs(deviceId, mac, index))
            nSlot = i;
    if (nSlot < 0)
        return;
    // The link id goes into the first extra word; vSendToMembers moves that word to the second and
    // writes the link id into the first.
    CParamValue v(ParamRef{aSlots[nSlot].m_ulDeviceId, kLinkLevel, kLinkLevel, 107, m_ulLinkId, 0});
    v.ulValueType = PVT_INTEGER;
    v.ulValue = static_cast<uint32_t>(nSlot);
    // Sent while the member is still in its slot, because the receivers are taken from the slots:
    // clearing first would leave out its device. Excluding the device leaves it out as a whole,
    // even if it has other members in the link.
    vSendToMembers(v, true, false, tellRemovedDevice ? 0 : deviceId);
    const bool bEmpty = m_cMembers.xWithSlots(
        [&](std::span<CGroupMember> slots)
        {
            // Only the member found above: the slot may have been given to another meanwhile.
            if (slots[nSlot] == aSlots[nSlot])
                slots[nSlot].vClear();
            const bool bNone = groupmembers::ulCount(slots) == 0;
            // Counted under the same lock as the clearing, so a member added meanwhile by another
            // thread keeps the link from being marked empty.
            if (bNone)
                m_ulKind = LINK_KIND_EMPTY;
            return bNone;
        });
    if (bEmpty)
        m_cModuleGuid = CGUID(1);
}

// Tells each member device once that the link goes away; the slots here stay filled, so clearing
// them is up to the caller.
void CLinkGroup::vSendRemoveLink()
{
    CParamValue v(ParamRef{0, kLinkLevel, kLinkLevel, 106, m_ulLinkId, 0});
    v.ulValueType = PVT_ONOFF;
    v.ulValue = 1;
    vSendToMembers(v, true, false, 0);
}

void CLinkGroup::vSendMemberSlot(int32_t deviceId)
{
    const auto aSlots = m_cMembers.cCopy();
    // Stays at LINK_GROUP_SLOTS, one past the last slot, when the device has no member in the
    // link.
    int32_t a = LINK_GROUP_SLOTS;
    for (int i = 0; i < LINK_GROUP_SLOTS; ++i)
        if (aSlots[i].m_ulDeviceId == deviceId)
        {
            a = i;
            break;
        }
    if (!m_pCore)
        return;
    // Goes out per member and not per device, as each command carries that member's index. With
    // devices 5, 5, 7 in the slots and deviceId 7, the slot sent is 2 and device 5 gets two
    // commands.
    for (const CGroupMember& m : aSlots)
    {
        if (m.m_ulDeviceId == 0 || m.m_ulDeviceId == deviceId)
            continue;
        CParamValue v(ParamRef{m.m_ulDeviceId, kLinkLevel, kLinkLevel, 117, m_ulLinkId, a});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = static_cast<uint32_t>(m.m_ulIndex);
        m_pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    }
}

void CLinkGroup::vSendToMembers(const CParamValue& value, bool bSend, bool bNoRepeatCheck,
                                int32_t excludedDeviceId)
{
    if (bSend)
    {
        // Counts changes and not receivers: one call adds one, however many devices it reaches.
        // The delivered mark starts again at 0 and turns 1 at the first connected device.
        ++m_ulMessageCounter;
        m_bCounterFromDevice = 0;
        m_bDelivered = 0;
    }
    std::vector<int32_t> vecHandled;
    // Listing the excluded device as already handled lets the one test in the loop skip it like a
    // repeated device.
    if (excludedDeviceId != 0)
        vecHandled.push_back(excludedDeviceId);
    for (const CGroupMember& m : m_cMembers.cCopy())
    {
        // One command per device is enough, since it names the link and not a member: three
        // members on device 5 give one command.
        if (!m.bIsUsed() || bIsListed(vecHandled, m.m_ulDeviceId))
            continue;
        CDevice* pDevice = m_pCore ? m_pCore->pcGetDevice(m.m_ulDeviceId) : nullptr;
        if (pDevice)
        {
            // The command is addressed anew for each member: its device, the link level and the
            // link id in the first extra word. The first extra word of the incoming change moves
            // to the second, and its own second word is dropped.
            const ParamRef& r = value.m_cParamRef;
            CParamValue cMember(
                ParamRef{m.m_ulDeviceId, kLinkLevel, r.ulObj, r.ulMthd, m_ulLinkId, r.ulExData1});
            vCopyGroupPayload(cMember, value);
            // The device is changed under the core's lock, as the core changes it; a check that asks
            // the user takes the lock itself and gives it up while its window is open.
            groupmembers::CDevicesLock cLock(*m_pCore);
            groupmembers::vApplyToMember(cLock, *pDevice, cMember, bSend, bNoRepeatCheck, m_bDelivered);
        }
        // Noted even when the core does not know the device, so its other members do not cause
        // another lookup.
        vecHandled.push_back(m.m_ulDeviceId);
    }
}

CParamValue CLinkGroup::cGetParameter(const ParamRef& ref) const
{
    if (ref.ulObj != kLinkObject)
        return CParamValue();
    CParamValue v(ref);
    switch (ref.ulMthd)
    {
    case 101:
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(m_szName);
        return v;
    case 102:
        v.vSetInt64(m_llPosition);
        return v;
    case 108:
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(strGuidToString(m_cModuleGuid));
        return v;
    case 109:
        v.ulValueType = PVT_INTEGER;
        v.ulValue = ulGetMemberCount();
        return v;
    default:
        return CParamValue();
    }
}

// Handles 113 and 114 (add input, add module) and 115 and 116 (remove). The first extra word names
// the device and the second the input or module index; a device that cannot be named by id or by
// MAC ends the request without a change.
void CLinkGroup::vChangeMembership(const CParamValue& value)
{
    const ParamRef& r = value.m_cParamRef;
    const int32_t m = r.ulMthd;
    CDevice* pDevice = m_pCore ? m_pCore->pcGetDevice(r.ulExData1) : nullptr;
    IGroupRecords* pRecords = pcGetDeviceGroupRecords(pDevice);
    int32_t lDeviceId = 0;
    uint8_t ucMAC[6] = {};
    // For an offline member nothing can be asked of the device, so the link's own GUID stands in
    // and the type test in bCanAddModule passes.
    CGUID cModule = m_cModuleGuid;
    if (pDevice && pRecords)
    {
        // The comms thread writes the MAC and the module records as the unit reports them.
        const groupmembers::CDevicesLock cLock(*m_pCore);
        // Only copies are taken, and the lock ends with this block. It must not reach the calls
        // below: vSendToMembers takes the same recursive lock, and an outer hold would stay in
        // force while a device asks the user.
        lDeviceId = pDevice->m_ulDeviceId;
        std::memcpy(ucMAC, pDevice->m_ucMAC, 6);
        if (m == 114)
        {
            const CGUID* p = pRecords->pcGetModuleGuid(r.ulExData2);
            if (!p)
                return; // the device has no such module slot
            cModule = *p;
        }
    }
    else if (r.ulExData1 == 0 && value.ulValueType == PVT_TEXT && value.strValue.sGetString().size() >= 6)
    {
        // An offline member: its MAC is the first six bytes of the text.
        std::memcpy(ucMAC, value.strValue.sGetString().data(), 6);
        std::printf("\nDevice Mac: %s \n", strMacToText(ucMAC).sGetString().c_str());
    }
    else
        return;
    switch (m)
    {
    case 113:
        if (bCanAddInput())
            vAddInputMember(lDeviceId, ucMAC, r.ulExData2);
        break;
    case 114:
        if (bCanAddModule(cModule))
            vAddModuleMember(lDeviceId, ucMAC, r.ulExData2, cModule);
        break;
    // 115 and 116 need no kind, because the member is found by its device and index; the removed
    // device is told as well.
    default:
        vRemoveMember(lDeviceId, ucMAC, r.ulExData2, true);
        break;
    }
    // The member's object shows whether it is in the link now (inputs 113 and 115, modules 114 and
    // 116; a link holds members of one kind).
    if (m_pCore && lDeviceId != 0)
    {
        // Membership is looked up again instead of assumed, as an add is refused when the link is
        // full or holds the other kind. For a removal the flag is always false.
        const bool bModule = m == 114 || m == 116;
        const bool bMember = (m == 113 || m == 114) &&
                             m_ulKind == (bModule ? LINK_KIND_MODULES : LINK_KIND_INPUTS) &&
                             bHasMember(lDeviceId, ucMAC, r.ulExData2);
        vFlagMemberObject(*m_pCore, bModule, lDeviceId, r.ulExData2, bMember);
    }
    if (m_pCore)
        PostUIMessage(m_pCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

// Applies a change to the link itself, then forwards it to the member devices if the caller allows
// it and the method is not one that ends here. Objects other than the two tested below are
// forwarded untouched.
void CLinkGroup::pcSetParameter(const CParamValue& value, bool bSend, bool, bool bForward)
{
    const ParamRef& r = value.m_cParamRef;
    bool bForwardIt = true;
    if (r.ulObj == kLinkObject)
    {
        switch (r.ulMthd)
        {
        case 101:
            bForwardIt = bSetGroupName(m_szName, value.strValue.sGetString());
            if (bForwardIt && m_pCore)
                PostUIMessage(m_pCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
            break;
        case 102:
            m_llPosition = value.llValue;
            if (m_pCore)
                vMoveGroupObject(*m_pCore, PARAMREF_LINK_GROUP, m_ulLinkId, m_llPosition);
            break;
        case 108:
            // The module type is taken only while there is none, so a late or repeated 108 cannot
            // change the type under existing members.
            if (m_cModuleGuid.bIsNil())
                vSetModuleGuidFromString(value.strValue.sGetString());
            bForwardIt = false;
            break;
        default:
            break;
        }
    }
    else if (r.ulObj == kLinkLevel)
    {
        switch (r.ulMthd)
        {
        case 112:
            if (m_pCore)
                vMarkGroupMembers(*m_pCore, PARAMREF_LINK_GROUP, m_ulLinkId);
            break;
        case 113:
        case 114:
        case 115:
        case 116:
            vChangeMembership(value);
            // The add and remove methods send their own slot messages (103 and 107) to the
            // devices, so the request itself goes no further.
            bForwardIt = false;
            break;
        default:
            break;
        }
    }
    if (bForward && bForwardIt)
        vSendToMembers(value, bSend, false, 0);
}

bool CLinkGroup::bIsParameterSharedWithPeers(const ParamRef& ref) const
{
    const bool bMembership = ref.ulMthd >= 113 && ref.ulMthd <= 116;
    // Being known only decides whether the parameter is printed, not the answer: 112 at the link
    // level is known and yet not shared.
    const bool bKnown =
        (ref.ulObj == kLinkObject && (ref.ulMthd == 101 || ref.ulMthd == 102 || ref.ulMthd == 108)) ||
        (ref.ulMthd >= 112 && ref.ulMthd <= 116);
    if (!bKnown)
        vPrintUnhandledParameter(ref);
    return bMembership || ref.ulObj == kLinkObject;
}

void CLinkGroup::vApplyPeerParameter(const CParamValue& value)
{
    const ParamRef& r = value.m_cParamRef;
    // Membership requests are taken only from objects other than kLinkObject, and 112 is not
    // accepted from a peer at all.
    const bool bHandled =
        (r.ulObj == kLinkObject && (r.ulMthd == 101 || r.ulMthd == 102 || r.ulMthd == 108)) ||
        (r.ulObj != kLinkObject && r.ulMthd >= 113 && r.ulMthd <= 116);
    if (!bHandled || !m_pCore)
    {
        vPrintUnhandledParameter(r);
        return;
    }
    // Goes through the core and comes back to this link like a local change, but without the
    // bPeers flag that vAddModuleMember sets for its GUID.
    m_pCore->ulExecuteCommand(value, nullptr, nullptr, CExecuteFlags{.bSend = true, .bLinks = true});
}

std::vector<CParamValue> CLinkGroup::vecPeerState() const
{
    std::vector<CParamValue> vec;
    const bool bModules = m_ulKind == LINK_KIND_MODULES;
    // The GUID has to come before the members. A peer that adds a module by MAC alone uses the
    // GUID its own link holds, so it must have that first.
    if (bModules && !m_cModuleGuid.bIsNil())
    {
        CParamValue v(ParamRef{kLinkLevel, m_ulLinkId, kLinkObject, 108, 0, 0});
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(strGuidToString(m_cModuleGuid));
        vec.push_back(v);
    }
    // Each member becomes an ordinary add request, which the receiver runs through
    // vChangeMembership.
    for (const CGroupMember& m : m_cMembers.cCopy())
        if (m.bIsUsed())
            vec.push_back(groupmembers::cPeerMembership(
                m_pCore, ParamRef{kLinkLevel, m_ulLinkId, kLinkLevel, bModules ? 114 : 113, 0, 0}, m));
    return vec;
}

void CLinkGroup::vUpdateMemberMac(int32_t deviceId)
{
    if (!m_pCore)
        return;
    // Held over the whole pass, so the MACs filled in and the records sent again belong to the
    // same state of the devices. The slot lock is taken inside it, which keeps the group-list lock
    // last.
    const groupmembers::CDevicesLock cLock(*m_pCore);
    vFillMemberMacs(deviceId);
    for (CDevice* pDevice : groupmembers::vecDevices(*m_pCore, m_cMembers.cCopy()))
        if (IGroupRecords* p = pcGetDeviceGroupRecords(pDevice))
            p->vResendLinkGroup(m_cGuid, 0, 1);
}

void CLinkGroup::vFillMemberMacs(int32_t deviceId)
{
    if (m_pCore)
        m_cMembers.xWithSlots([&](std::span<CGroupMember> slots)
                              { groupmembers::vFillMacs(*m_pCore, slots, deviceId); });
}

void CLinkGroup::vResolveDeviceIds()
{
    if (m_pCore)
        m_cMembers.xWithSlots([&](std::span<CGroupMember> slots)
                              { groupmembers::vResolveDeviceIds(*m_pCore, slots); });
}

bool CLinkGroup::bReplaceDeviceMac(const uint8_t oldMac[6], const uint8_t newMac[6])
{
    // Runs without a core too, unlike the two methods above: the MACs are then replaced and the
    // ids stay as they were.
    return m_cMembers.xWithSlots([&](std::span<CGroupMember> slots)
                                 { return groupmembers::bReplaceMac(m_pCore, slots, oldMac, newMac); });
}
