// The device's side of link groups: the 16 link slots of the current settings follow the core's
// links through the commands the links send their member devices (channel -4): join, leave, member
// added or removed, link deleted, claim, re-synchronise one channel, the slot's counter, name and
// position, and the out-of-sync check that offers the user to bring this device back in step with
// a link or to leave it.
//
// A slot is free while its identity is nil; a slot whose link no longer holds a member of this
// device is emptied and the unit told (203). Member keys and indexes come from the link objects and
// from the unit: each is checked before use.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/PlatformServices.h"
#include "model/LinkGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{

// Serves both as the level of a link's own parameters in the core and, in commands to a device, as
// the channel and the object of join and leave.
constexpr int32_t RZ8_LINK_LEVEL = -4;
constexpr int32_t RZ8_LINK_OBJECT = 100;
constexpr int32_t RZ8_LINK_METHOD_CLEARED = 203;
constexpr int32_t RZ8_MODULE_VIEW = 4;
// Text form of a nil identity, compared with the module identity texts the core returns; equality
// is taken to mean that the module place is empty.
constexpr const char* RZ8_LINK_NIL_GUID_TEXT = "00000000-0000-0000-0000-000000000000";
constexpr char s_szRZ8LinkUnableToSync[] = "The Device has fallen out of sync with the link and is unable to "
                                           "re-sync, Link data will be removed from the device";

// Reads exactly six bytes, so the pointer must lead to a full MAC. A MAC of zeros stands for "not
// known yet" throughout these methods.
bool bLinkMacIsZero(const uint8_t* p)
{
    return std::all_of(p, p + 6, [](uint8_t c) { return c == 0; });
}

// "{...}" is taken as well as the bare 8-4-4-4-12 text.
bool bParseLinkGuid(std::string str, CGUID& cGuid)
{
    // 38 characters are the 36 of the bare text plus two braces, so substr(1, 36) drops just the
    // braces. Text of another length goes to the parser unchanged.
    if (str.size() == 38 && str.front() == '{' && str.back() == '}')
        str = str.substr(1, 36);
    return bParseGuidText(str, cGuid);
}

} // namespace

// ---- Lookups -------------------------------------------------------------------------------------------

int32_t CRZ8Device::nFindLinkSlot(const CGUID& cGuid) const
{
    // Free slots hold a nil identity, so without this test a nil search would return the first
    // free slot as if it held the link.
    if (cGuid.bIsNil())
        return -1;
    for (uint32_t s = 0; s < RZ8_LINK_GROUP_SLOTS; ++s)
        if (m_cCurrentLinkGroups[s].cGuid == cGuid)
            return int32_t(s);
    return -1;
}

// Returns the lowest free slot, or -1 when the 16 are taken. It reserves nothing: the caller sets
// bit 0 of ucLinkGroupInUse and then fills the slot, and until the identity is written a second
// call gives the same slot.
int32_t CRZ8Device::nFindFreeLinkSlot() const
{
    for (uint32_t s = 0; s < RZ8_LINK_GROUP_SLOTS; ++s)
        if (m_cCurrentLinkGroups[s].cGuid.bIsNil())
            return int32_t(s);
    return -1;
}

// Membership is decided by MAC and not by device id. A device whose own MAC is still zero holds no
// member by this test, whatever the link contains.
bool CRZ8Device::bLinkHoldsOwnMac(const CLinkGroup& cLink) const
{
    return !bLinkMacIsZero(m_ucMAC) && cLink.bContainsMac(m_ucMAC);
}

// Empties the slot and builds the message that tells the unit. With ppcMessage the message
// replaces what the caller's pointer held and the caller passes it on; with null it is queued
// here.
void CRZ8Device::vClearLinkSlot(uint32_t ulSlot, std::unique_ptr<CCommsMessage>* ppcMessage)
{
    if (ulSlot >= RZ8_LINK_GROUP_SLOTS)
        return;
    m_cCurrentLinkGroups[ulSlot].vInit();
    // Drops bit 0, the in-use mark set when a slot is taken, and keeps the other bits: 0x03
    // becomes 0x02.
    m_sCurrentPresetInfo.ucLinkGroupInUse[ulSlot] &= uint8_t(~1u);
    CCommsMessage* pcCleared = pcBuildRequest(RZ8_LINK_METHOD_CLEARED, int32_t(ulSlot));
    if (ppcMessage)
        ppcMessage->reset(pcCleared);
    else
        vAddCommsMessage(pcCleared);
}

// ---- Writing, joining, leaving -----------------------------------------------------------------------

void CRZ8Device::vWriteLinkGroupSlot(CLinkGroup& cLink, uint32_t ulSlot)
{
    // Copies name, identity, kind, position and members from the link into the slot, then sends
    // the slot to the unit. The slot's message counter is not touched. If no member belongs to
    // this device the slot is cleared again, so a caller must not assume it is filled afterwards.
    CCore* pcCore = pcGetCore();
    if (ulSlot >= RZ8_LINK_GROUP_SLOTS || !pcCore)
        return;
    cLink.vUpdateMemberMac(0);
    CRZ8LinkGroupSlot& s = m_cCurrentLinkGroups[ulSlot];
    const int32_t lId = cLink.ulGetLinkId();
    s.vSetName(pcCore->cGetParameter(ParamRef{RZ8_LINK_LEVEL, lId, RZ8_LINK_OBJECT, 101, 0, 0})
                   .strValue.sGetString());
    s.cGuid = cLink.cGetGuid();
    s.ulKind = int32_t(cLink.ulGetLinkKind());
    const int64_t llPosition =
        pcCore->cGetParameter(ParamRef{RZ8_LINK_LEVEL, lId, RZ8_LINK_OBJECT, 102, 0, 0}).llValue;
    // One 64-bit value carries both coordinates, X in the low half and Y in the high half:
    // 0x00000002FFFFFFFF gives X -1 and Y 2. The unsigned cast keeps a negative value's sign out
    // of the shift.
    s.lPosX = int32_t(uint64_t(llPosition) & 0xFFFFFFFFu);
    s.lPosY = int32_t(uint64_t(llPosition) >> 32);
    bool bHoldsThis = false;
    // The slot and the link each have their own member count, and the loop stops at the smaller
    // one so that neither array is overrun. Position i means the same member on both sides.
    for (uint32_t i = 0; i < CRZ8LinkGroupSlot::MEMBERS && i < uint32_t(LINK_GROUP_SLOTS); ++i)
    {
        // A member named by MAC alone takes the id of the device that has it (in the link as well).
        const CGroupMember m = cLink.m_cMembers.xWithSlots(
            [&](std::span<CGroupMember> slots)
            {
                // Works on the link's own entry by reference, so a device id found here stays in
                // the link; the copy returned is what fills the slot.
                CGroupMember& cSlot = slots[i];
                if (!cSlot.bMacIsZero() && cSlot.m_ulDeviceId == 0)
                    if (CDevice* pcDevice = pcCore->pcGetDeviceFromMAC(cSlot.m_ucMAC))
                        cSlot.m_ulDeviceId = pcDevice->m_ulDeviceId;
                return cSlot;
            });
        CRZ8GroupMember& t = s.sMember[i];
        t.ulMember = m.m_ulIndex;
        std::memcpy(t.ucMAC.data(), m.m_ucMAC, 6);
        t.ulDeviceId = m.m_ulDeviceId;
        bHoldsThis = bHoldsThis || bIsOwnGroupMember(m);
    }
    if (bHoldsThis)
    {
        if (CCommsMessage* pcMessage = pcBuildLinkGroupMessage(ulSlot, 0, cLink.m_ulMessageCounter))
        {
            pcMessage->m_bNoRepeatCheck = true;
            vAddCommsMessage(pcMessage);
        }
        // Leaving here keeps the slot. Falling through would clear what was just written.
        return;
    }
    // The link has no member of this device, so the slot is emptied, its in-use mark dropped and
    // the unit told, which also undoes a reservation the caller made just before.
    vClearLinkSlot(ulSlot, nullptr);
}

// Completes slot members known by device id but lacking a MAC. lDeviceId 0 means members of
// whichever device, another value limits the search to that device. With lSend 0 the slot is
// completed silently; otherwise it is sent, provided a MAC was filled in.
void CRZ8Device::vResendLinkGroup(const CGUID& cGuid, int32_t lDeviceId, int32_t lSend)
{
    CCore* pcCore = pcGetCore();
    const int32_t lSlot = nFindLinkSlot(cGuid);
    if (!pcCore || lSlot < 0)
        return;
    bool bFilled = false;
    for (CRZ8GroupMember& m : m_cCurrentLinkGroups[size_t(lSlot)].sMember)
    {
        if (m.ulDeviceId == 0 || m.bHasMAC() || (lDeviceId != 0 && m.ulDeviceId != lDeviceId))
            continue;
        // A device the core does not have, or whose MAC is still zero, is passed over. The member
        // then stays without a MAC and a later call can complete it.
        if (const CDevice* pcDevice = pcCore->pcGetDevice(m.ulDeviceId))
            if (!bLinkMacIsZero(pcDevice->m_ucMAC))
            {
                std::memcpy(m.ucMAC.data(), pcDevice->m_ucMAC, 6);
                bFilled = true;
            }
    }
    const CLinkGroup* pcLink = pcCore->pcGetLinkGroupFromGUID(cGuid);
    if (lSend && bFilled && pcLink)
        if (CCommsMessage* pcMessage =
                pcBuildLinkGroupMessage(uint32_t(lSlot), 0, pcLink->m_ulMessageCounter))
        {
            pcMessage->m_bNoRepeatCheck = true;
            vAddCommsMessage(pcMessage);
        }
}

// The link a join or leave names by its identity text; null (after the fallback) when the core has
// none or the command is not sent: the unit's settings are read again instead.
CLinkGroup* CRZ8Device::pcJoinOrLeaveLink(const CParamValue& cValue, bool bSend, bool bRequestSettings)
{
    CCore* pcCore = pcGetCore();
    CGUID cGuid(1);
    bParseLinkGuid(cValue.strValue.sGetString(), cGuid);
    CLinkGroup* pcLink = pcCore && !cGuid.bIsNil() ? pcCore->pcGetLinkGroupFromGUID(cGuid) : nullptr;
    if (pcLink && bSend)
        return pcLink;
    // Reached when the link is unknown or the command is not to be sent. The slots are left alone
    // here; what they hold comes from reading the unit again.
    if (bRequestSettings)
        vRequestAllSettings();
    // The sync window for this link is closed under the comms lock, as the question it asks no
    // longer applies.
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    vCloseSyncDialogForGuid(cGuid);
    return nullptr;
}

// Uses the slot that already holds the link, or else reserves a free one; with 16 other links held
// the join ends without effect. ulKey is the module or input that joins, and ulSource is handed on
// to the copying of settings.
void CRZ8Device::vJoinLinkGroup(CLinkGroup& cLink, uint32_t ulKey, uint32_t ulSource)
{
    int32_t lSlot = nFindLinkSlot(cLink.cGetGuid());
    if (lSlot < 0)
    {
        lSlot = nFindFreeLinkSlot();
        if (lSlot < 0)
            return;
        m_sCurrentPresetInfo.ucLinkGroupInUse[size_t(lSlot)] |= 1u;
    }
    CRZ8LinkGroupSlot& s = m_cCurrentLinkGroups[size_t(lSlot)];
    // Without a connection, a slot counter ahead of the link's restarts at zero: slot 9 against
    // link 4 becomes 0. Left at 9, the next linked change numbered 5 would be reported as a
    // counter error when its message is built.
    if (!m_bConnected && s.ulMessageCounter > cLink.m_ulMessageCounter)
        s.ulMessageCounter = 0;
    // Writing comes before copying because the copy chooses by the slot's kind, which is set by
    // the write.
    vWriteLinkGroupSlot(cLink, uint32_t(lSlot));
    vCopyLinkedSettingsByKind(cLink, uint32_t(lSlot), ulKey, ulSource);
}

// Copies values when slot and link agree on the kind, inputs or modules. A mismatch, or another
// kind, copies nothing, so a key is not taken for a module when it means an input.
void CRZ8Device::vCopyLinkedSettingsByKind(CLinkGroup& cLink, uint32_t ulSlot, uint32_t ulKey,
                                           uint32_t ulSource)
{
    if (ulSlot >= RZ8_LINK_GROUP_SLOTS)
        return;
    const int32_t lKind = m_cCurrentLinkGroups[ulSlot].ulKind;
    if (lKind == LINK_KIND_INPUTS && cLink.ulGetLinkKind() == LINK_KIND_INPUTS)
        vCopyLinkedInputSettings(cLink, ulKey, ulSource);
    else if (lKind == LINK_KIND_MODULES && cLink.ulGetLinkKind() == LINK_KIND_MODULES)
        vCopyLinkedModuleSettings(cLink, ulKey, ulSource);
}

// With bRemoveOne the member with ulKey goes, and the slot stays while the link still holds
// another member of this device, unless bClearAlways is set. Without bRemoveOne the members with
// this device's MAC are removed and the slot is cleared.
void CRZ8Device::vLeaveLinkGroup(CLinkGroup& cLink, bool bRemoveOne, bool bClearAlways, uint32_t ulKey)
{
    const int32_t lSlot = nFindLinkSlot(cLink.cGetGuid());
    if (bRemoveOne)
    {
        cLink.vRemoveMember(m_ulDeviceId, m_ucMAC, int32_t(ulKey), false);
        // Tested after the removal, so the device's last member takes the slot with it.
        if (!bLinkHoldsOwnMac(cLink) && lSlot >= 0)
            vClearLinkSlot(uint32_t(lSlot), nullptr);
    }
    else if (bLinkHoldsOwnMac(cLink))
        for (const CGroupMember& cCopy : cLink.m_cMembers.cCopy())
            if (cCopy.bIsUsed() && cCopy.bHasMac(m_ucMAC))
            {
                cLink.vRemoveMember(cCopy.m_ulDeviceId, cCopy.m_ucMAC, cCopy.m_ulIndex, false);
            }
    // The nil test covers a slot already cleared above; without it bClearAlways would send the
    // unit a second cleared message.
    if (lSlot < 0 || (bRemoveOne && !bClearAlways) || m_cCurrentLinkGroups[size_t(lSlot)].cGuid.bIsNil())
        return;
    vClearLinkSlot(uint32_t(lSlot), nullptr);
}

// ---- The command branch --------------------------------------------------------------------------

void CRZ8Device::vExecuteLinkGroupCommand(const CParamValue& cValue, CExecuteFlags cFlags,
                                          std::unique_ptr<CCommsMessage>& pcMessage)
{
    // Runs one link command on this device. Join and leave come first, since they name the link by
    // identity text; the other methods find it by ulExData1. A reply for the unit is left in
    // pcMessage for the caller, while some paths queue their messages themselves and leave it
    // alone.
    const ParamRef& r = cValue.m_cParamRef;
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    if (r.ulMthd == 3 || r.ulMthd == 4)
    {
        CLinkGroup* pcLink = pcJoinOrLeaveLink(cValue, cFlags.bSend, true);
        if (!pcLink)
            return;
        // For a join the low 16 bits of ulExData2 are the key and the high 16 the source:
        // 0x00020005 means key 5 from source 2. A leave passes the whole value as its key.
        const uint32_t ulKey = uint32_t(r.ulExData2) & 0xFFFFu;
        if (r.ulMthd == 3)
            vJoinLinkGroup(*pcLink, ulKey, uint32_t(r.ulExData2) >> 16);
        else
            vLeaveLinkGroup(*pcLink, (r.ulExData1 & 1) != 0, (r.ulExData1 & 2) != 0, uint32_t(r.ulExData2));
        return;
    }
    CLinkGroup* pcLink = pcCore->pcGetLinkGroup(r.ulExData1);
    if (!pcLink)
        return;
    // Is -1 when this device holds no slot for the link, which several cases below take as the
    // sign to reserve one.
    const int32_t lSlot = nFindLinkSlot(pcLink->cGetGuid());
    const uint32_t k = cValue.ulValue;
    // Commands addressed to the link object go on to the second switch, which keeps counter, name
    // and position; the others end after the first.
    bool bObjectStep = r.ulObj == RZ8_LINK_OBJECT;
    switch (r.ulMthd)
    {
    case 1:
    {
        // Copied beforehand because pcLink may point to a deleted link when the check returns.
        const CGUID cGuid = pcLink->cGetGuid();
        vCheckLinkSync(*pcLink, r.ulExData2, int32_t(cValue.ulValue));
        // Its window let the user delete the link meanwhile (the undo step that kept it is cleared
        // at the check's end).
        pcLink = pcCore->pcGetLinkGroupFromGUID(cGuid);
        if (!pcLink)
            return;
        break;
    }
    // Member k was added or changed. A slot that holds the link gets just this entry and is sent;
    // otherwise a free slot is reserved and the whole link written into it.
    case 103:
    {
        if (k >= uint32_t(LINK_GROUP_SLOTS))
            return;
        const CGroupMember m = pcLink->cGetMember(int(k));
        if (lSlot >= 0)
        {
            CRZ8GroupMember& t = m_cCurrentLinkGroups[size_t(lSlot)].sMember[k];
            t.ulDeviceId = m.m_ulDeviceId;
            std::memcpy(t.ucMAC.data(), m.m_ucMAC, 6);
            t.ulMember = m.m_ulIndex;
            pcMessage.reset(pcBuildLinkGroupMessage(uint32_t(lSlot), 0, pcLink->m_ulMessageCounter));
            // The values are copied just when the new member is in this device; for another
            // device's member the slot entry is enough.
            if (m.m_ulDeviceId == m_ulDeviceId)
                vCopyLinkedSettingsByKind(*pcLink, uint32_t(lSlot), uint32_t(m.m_ulIndex), uint32_t(-1));
            if (pcPanel && pcPanel->nGetView() == RZ8_MODULE_VIEW)
                pcPanel->vUpdateEdfFileButton();
            break;
        }
        const int32_t lFree = nFindFreeLinkSlot();
        if (lFree >= 0)
        {
            m_sCurrentPresetInfo.ucLinkGroupInUse[size_t(lFree)] |= 1u;
            vWriteLinkGroupSlot(*pcLink, uint32_t(lFree));
            // Only a member of this device takes the link's values.
            const CRZ8GroupMember& t = m_cCurrentLinkGroups[size_t(lFree)].sMember[k];
            if (t.ulDeviceId == m_ulDeviceId && t.ulMember >= 0)
                vCopyLinkedSettingsByKind(*pcLink, uint32_t(lFree), uint32_t(t.ulMember), uint32_t(-1));
            // vWriteLinkGroupSlot has already queued the message and written name and position, so
            // the second switch is skipped.
            return;
        }
        vLinkMemberRemoved(*pcLink, lSlot, k, pcMessage);
        break;
    }
    // The link is being deleted. After the clear the slot is no longer found by identity, so the
    // second part below ends early.
    case 106:
        if (lSlot >= 0)
            vClearLinkSlot(uint32_t(lSlot), &pcMessage);
        if (pcPanel && (pcPanel->nGetView() == 1 || pcPanel->nGetView() == 2))
            vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
        break;
    case 107:
        vLinkMemberRemoved(*pcLink, lSlot, k, pcMessage);
        break;
    case 111:
    {
        // A device that already holds the link has nothing to claim.
        if (lSlot >= 0)
            break;
        const int32_t lFree = nFindFreeLinkSlot();
        if (lFree < 0)
            break;
        m_sCurrentPresetInfo.ucLinkGroupInUse[size_t(lFree)] |= 1u;
        vWriteLinkGroupSlot(*pcLink, uint32_t(lFree));
        // The members of this device take the link's values.
        for (const CRZ8GroupMember& t : m_cCurrentLinkGroups[size_t(lFree)].sMember)
            if (!t.bIsEmpty() && t.ulDeviceId == m_ulDeviceId && t.ulMember >= 0)
                vCopyLinkedSettingsByKind(*pcLink, uint32_t(lFree), uint32_t(t.ulMember), uint32_t(-1));
        break;
    }
    // Re-synchronises key k. The link is written afresh into its slot, or into a newly reserved
    // one, before the values are copied.
    case 117:
    {
        int32_t lTarget = lSlot;
        if (lTarget < 0)
        {
            lTarget = nFindFreeLinkSlot();
            if (lTarget < 0)
                return;
            m_sCurrentPresetInfo.ucLinkGroupInUse[size_t(lTarget)] |= 1u;
            bObjectStep = false;
        }
        vWriteLinkGroupSlot(*pcLink, uint32_t(lTarget));
        // A nil identity here means the write found no member of this device and cleared the slot,
        // so there is nothing to copy into.
        if (!m_cCurrentLinkGroups[size_t(lTarget)].cGuid.bIsNil())
            vCopyLinkedSettingsByKind(*pcLink, uint32_t(lTarget), k, uint32_t(r.ulExData2));
        break;
    }
    default:
        break;
    }
    if (!bObjectStep)
        return;
    // Fills in missing MACs without sending, so that the messages built below for name and
    // position carry complete members.
    vResendLinkGroup(pcLink->cGetGuid(), 0, 0);
    // Searched again, because the first switch may have filled or cleared a slot since lSlot was
    // taken.
    const int32_t lSlotNow = nFindLinkSlot(pcLink->cGetGuid());
    if (lSlotNow < 0)
        return;
    CRZ8LinkGroupSlot& s = m_cCurrentLinkGroups[size_t(lSlotNow)];
    switch (r.ulMthd)
    {
    // The counter is recorded in the slot and no message is built for the unit.
    case 0:
        s.ulMessageCounter = cValue.ulValue;
        break;
    case 101:
        // Zeroed first so that nothing of a longer old name stays behind a shorter one.
        s.chName.fill(0);
        s.vSetName(cValue.strValue.sGetString());
        pcMessage.reset(pcBuildLinkGroupMessage(uint32_t(lSlotNow), 0, pcLink->m_ulMessageCounter));
        break;
    case 102:
        s.lPosX = int32_t(uint64_t(cValue.llValue) & 0xFFFFFFFFu);
        s.lPosY = int32_t(uint64_t(cValue.llValue) >> 32);
        pcMessage.reset(pcBuildLinkGroupMessage(uint32_t(lSlotNow), 0, pcLink->m_ulMessageCounter));
        break;
    default:
        break;
    }
}

// Empties entry k of the slot, then looks for another member of this device in the link. If there
// is one the shortened slot is sent, otherwise the slot is cleared. A slot of -1 or a k out of
// range does nothing.
void CRZ8Device::vLinkMemberRemoved(CLinkGroup& cLink, int32_t lSlot, uint32_t k,
                                    std::unique_ptr<CCommsMessage>& pcMessage)
{
    if (lSlot < 0 || k >= CRZ8LinkGroupSlot::MEMBERS)
        return;
    m_cCurrentLinkGroups[size_t(lSlot)].sMember[k] = CRZ8GroupMember{};
    bool bOther = false;
    for (uint32_t i = 0; i < uint32_t(LINK_GROUP_SLOTS) && !bOther; ++i)
    {
        const CGroupMember m = cLink.cGetMember(int(i));
        // Entry k counts as gone even if the link still lists it at this moment; counting it would
        // keep the slot of a last member.
        if (i == k || !m.bIsUsed())
            continue;
        // A connected device is recognised by its MAC, one that is not connected by its device id.
        bOther = m_bConnected ? m.bHasMac(m_ucMAC) : m.m_ulDeviceId == m_ulDeviceId;
    }
    if (bOther)
        pcMessage.reset(pcBuildLinkGroupMessage(uint32_t(lSlot), 0, cLink.m_ulMessageCounter));
    else
        vClearLinkSlot(uint32_t(lSlot), &pcMessage);
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    if (pcPanel && pcPanel->nGetView() == RZ8_MODULE_VIEW)
        pcPanel->vUpdateEdfFileButton();
    if (pcPanel && (pcPanel->nGetView() == 1 || pcPanel->nGetView() == 2))
        vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
}

// ---- The out-of-sync check ----------------------------------------------------------------------------

std::string CRZ8Device::strGetLinkKeyName(int32_t lSlotKind, int32_t lKey)
{
    if (lSlotKind == LINK_KIND_MODULES)
        return strGetModuleName(lKey).sGetString();
    // An input key outside the channel range gives an empty name instead of reaching
    // strGetChannelName as a huge unsigned number.
    return lKey >= 0 && lKey < int32_t(RZ8_NUM_INPUTS) ? strGetChannelName(uint32_t(lKey)).sGetString()
                                                       : std::string();
}

// Compares slot and link while collecting a text for the user, then ends in one of three ways: the
// link no longer has this device and the slot is dropped, the two cannot be matched and the device
// leaves, or the user chooses between joining again and leaving with lKey.
void CRZ8Device::vCheckLinkSync(CLinkGroup& cLink, int32_t lKey, int32_t lSource)
{
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    const int32_t lId = cLink.ulGetLinkId();
    // Taken as text at the start, since it is still needed after the window, when cLink may no
    // longer exist.
    const std::string strGuid = strGuidToString(cLink.cGetGuid());
    const auto moduleGuid = [&](int32_t lModule) {
        return pcCore->cGetParameter(ParamRef{m_ulDeviceId, -2, 100, 120, lModule, 0}).strValue.sGetString();
    };
    const auto linkModuleGuid = [&]
    {
        return pcCore->cGetParameter(ParamRef{RZ8_LINK_LEVEL, lId, RZ8_LINK_OBJECT, 108, 0, 0})
            .strValue.sGetString();
    };
    const bool bOwnMac = !bLinkMacIsZero(m_ucMAC);

    std::string strText =
        "Device: " + m_strName.sGetString() + " has fallen out of sync with " + cLink.strGetName() + "\n";
    bool bPass = true;
    bool bRemoveAll = false;
    const int32_t lSlot = nFindLinkSlot(cLink.cGetGuid());
    if (lSlot < 0)
    {
        if (nFindFreeLinkSlot() < 0)
        {
            strText += "Device Doesn't Know About The Link and doesn't have the space to hold the Link\n";
            bPass = false;
        }
        else if (cLink.ulGetLinkKind() == LINK_KIND_MODULES)
        {
            const auto aMembers = cLink.m_cMembers.cCopy();
            // The link's first member stands in when none carries this device's MAC, so there is a
            // module to compare in either case.
            int32_t lModule = aMembers[0].m_ulIndex;
            for (const CGroupMember& m : aMembers)
                if (bOwnMac && m.bIsUsed() && m.bHasMac(m_ucMAC))
                {
                    lModule = m.m_ulIndex;
                    break;
                }
            bPass = linkModuleGuid() == moduleGuid(lModule);
            strText += bPass
                           ? "Device Doesn't Know About The Link but there is enough space to add the Link\n"
                           : "Device Doesn't Know About The Link And The Module doesn't match the module "
                             "type in the link\n";
        }
        else
            strText += "Device Doesn't Know About The Link but there is enough space to add the Link\n";
    }
    else if (!bLinkHoldsOwnMac(cLink))
    {
        strText += "All modules/channels in this device have been removed from the link, link data will be "
                   "removed from the device\n";
        bRemoveAll = true;
    }
    else
    {
        const CRZ8LinkGroupSlot& s = m_cCurrentLinkGroups[size_t(lSlot)];
        if (int32_t(cLink.ulGetLinkKind()) != s.ulKind)
        {
            strText += "Link Type Doesn't Match";
            bPass = false;
        }
        if (cLink.ulGetLinkKind() == LINK_KIND_MODULES && s.ulKind == LINK_KIND_MODULES)
        {
            const std::string strLinkModule = linkModuleGuid();
            for (const CRZ8GroupMember& m : s.sMember)
            {
                // Skips empty entries and other devices' members. A match by MAC or by device id
                // is enough to count as this device's own.
                if (m.bIsEmpty() ||
                    !((bOwnMac && m.bHasMAC() && std::memcmp(m.ucMAC.data(), m_ucMAC, 6) == 0) ||
                      m.ulDeviceId == m_ulDeviceId))
                    continue;
                const std::string strModule = moduleGuid(m.ulMember);
                if (strModule == RZ8_LINK_NIL_GUID_TEXT)
                {
                    strText += "Module isn't being used in the device\n";
                    bPass = false;
                }
                else if (strModule != strLinkModule)
                {
                    strText += "Link Contains a Different Module Type to " +
                               strGetModuleName(m.ulMember).sGetString();
                    bPass = false;
                }
            }
        }
        // Slot members of this device that the link no longer has, and link members it has not yet.
        std::vector<uint32_t> vecRemoved;
        // Begins with this device's slot members as removed; the loop below strikes out those the
        // link still has. With slot keys 1 and 3 and link keys 3 and 5, key 3 cancels, leaving 1
        // as removed and 5 as added.
        for (uint32_t i = 0; i < CRZ8LinkGroupSlot::MEMBERS; ++i)
            if (bOwnMac && std::memcmp(s.sMember[i].ucMAC.data(), m_ucMAC, 6) == 0)
                vecRemoved.push_back(i);
        std::vector<int32_t> vecAdded;
        for (const CGroupMember& m : cLink.m_cMembers.cCopy())
        {
            if (!m.bIsUsed() || !m.bHasMac(m_ucMAC))
                continue;
            vecAdded.push_back(m.m_ulIndex);
            for (auto it = vecRemoved.begin(); it != vecRemoved.end(); ++it)
            {
                const int32_t lSlotKey = s.sMember[*it].ulMember;
                // Tests bPass too, so the message is added once and not after an earlier failure.
                // An empty module place on either side makes the comparison of keys meaningless.
                if (s.ulKind == LINK_KIND_MODULES && bPass &&
                    (moduleGuid(m.m_ulIndex) == RZ8_LINK_NIL_GUID_TEXT ||
                     moduleGuid(lSlotKey) == RZ8_LINK_NIL_GUID_TEXT))
                {
                    strText += "Module Configuration has changed unable to sync\n";
                    bPass = false;
                }
                if (lSlotKey == m.m_ulIndex)
                {
                    // Erasing invalidates the iterator, so the loop has to end right after it. The
                    // key just appended to vecAdded is taken back, as it was on both sides.
                    vecRemoved.erase(it);
                    vecAdded.pop_back();
                    break;
                }
            }
        }
        if (bPass)
        {
            const std::string strPrefix = s.ulKind == LINK_KIND_INPUTS ? "Inputs: " : "Modules: ";
            if (!vecRemoved.empty())
            {
                strText += strPrefix;
                for (uint32_t i : vecRemoved)
                    strText += strGetLinkKeyName(s.ulKind, s.sMember[i].ulMember) + ", ";
                strText += " have been removed from the link.\n";
            }
            if (!vecAdded.empty())
            {
                strText += strPrefix;
                for (int32_t lAdded : vecAdded)
                    strText += strGetLinkKeyName(s.ulKind, lAdded) + ", ";
                strText += "Have been added\n";
            }
        }
    }

    // Sends this device the leave command with the link's identity as text. bSend must be set,
    // because a leave that is not sent merely reads the settings again.
    const auto leave = [&](int32_t lBits)
    {
        CParamValue v(ParamRef{m_ulDeviceId, RZ8_LINK_LEVEL, RZ8_LINK_LEVEL, 4, lBits, lKey});
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(strGuid);
        pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bSend = true});
    };
    if (bRemoveAll)
    {
        bShowMessageBox(CXPString(strText), 0);
        // 3 removes lKey and clears the slot even if another member were found.
        leave(3);
    }
    else if (!bPass)
    {
        bShowMessageBox(CXPString(s_szRZ8LinkUnableToSync), 0);
        // 0 removes this device's members from the link as well as the slot. The user gets the
        // fixed notice instead of the collected text, and no choice.
        leave(0);
    }
    else
    {
        if (cLink.ulGetLinkKind() == LINK_KIND_MODULES)
            strText += "\nModule To Sync: " + strGetModuleName(lKey).sGetString();
        else
            strText += "\nInput To Sync: " + strGetLinkKeyName(LINK_KIND_INPUTS, lKey);
        // Looks for a second member of this device besides lKey. Without one, leaving also drops
        // the slot, and the user is told so before answering.
        bool bOtherKey = false;
        for (const CGroupMember& m : cLink.m_cMembers.cCopy())
            if (bOwnMac && m.bIsUsed() && m.bHasMac(m_ucMAC) && m.m_ulIndex != lKey)
            {
                bOtherKey = true;
                break;
            }
        if (!bOtherKey)
            strText +=
                "\nRemoving device's last module from the Link will remove the link's data from the device. ";
        const CGUID cGuid = cLink.cGetGuid();
        const int32_t lAnswer = nRunSyncDialog(cLink.strGetName(), strText, 0, cGuid);
        // The core's lock was given up while the window was open: the link may have gone meanwhile,
        // and its counter may have moved on.
        const CLinkGroup* pcLink = pcCore->pcGetLinkGroupFromGUID(cGuid);
        // Answer 1 joins again if the link still exists, 0 leaves with this key, and another
        // result changes nothing.
        if (lAnswer == 1 && pcLink)
        {
            // The last word packs source and key as the join unpacks them: source 2 and key 5 give
            // 0x00020005. Masking the key keeps a negative one from overwriting the source half.
            CParamValue v(ParamRef{m_ulDeviceId, RZ8_LINK_LEVEL, RZ8_LINK_LEVEL, 3,
                                   int32_t(pcLink->m_ulMessageCounter),
                                   int32_t((uint32_t(lSource) << 16) | (uint32_t(lKey) & 0xFFFFu))});
            v.ulValueType = PVT_TEXT;
            v.strValue = CXPString(strGuid);
            pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bSend = true});
        }
        else if (lAnswer == 0)
            leave(1);
    }
    // Reached after each of the outcomes above. References to the link must not be used past this
    // point, as a deleted link may have been kept alive by its undo step.
    pcCore->vClearUndoRedo();
    SendUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
}
