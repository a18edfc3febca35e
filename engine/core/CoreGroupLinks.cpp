// The core's operations that tie link groups, system groups and channel links to the devices:
// find-or-create by GUID, the admission and membership tests of the system view, the messages of a
// link group to its member devices, and the small lookups of the lists.

#include "core/CoreGroupLinks.h"

#include "core/Core.h"

#include "core/CommsMessage.h"
#include "core/CoreMethods.h"
#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "core/GroupMember.h"
#include "core/GroupRecords.h"
#include "core/PeerMessageBuilder.h"
#include "core/SidePanelFactory.h"
#include "core/SystemSnapshot.h"
#include "foundation/GUID.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{

// Finds, creates, deletes and queries the core's link groups, system groups and channel links, and
// passes changes to peers, member devices and the system view. Group internals are reached through
// interfaces cast from the core's object factory, so an operation whose interface is absent does
// nothing or returns null, false or -1. Ids are local to one running copy, so whatever goes to a
// peer names its group by GUID. Creating and listing a group happen under m_cGroupListMutex, while
// view work is handed to the main thread. For a step shared with peers, vCountGroupStepForPeers
// has to reserve the counts before vShareGroupStepWithPeers uses them up.
constexpr int kLinkSlots = 16;

// Gives 0 to 15 for a digit of either case and -1 for anything else, which bParseGroupGuid relies
// on to reject bad text.
int nHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Reads the dashed 8-4-4-4-12 form without braces. The result is written to out only on success,
// so a caller's value survives a failed parse. Characters after the 36th are ignored.
bool bParseGroupGuid(const std::string& s, CGUID& out)
{
    // 32 hex digits and 4 dashes make 36. This one check keeps every index below in range: the
    // last byte reads s[34] and s[35].
    if (s.size() < 36)
        return false;
    CGUID g(1);
    size_t n = 0;
    for (int i = 0; i < 16; ++i)
    {
        // A dash stands before bytes 4, 6, 8 and 10, at text positions 8, 13, 18 and 23. It is
        // stepped over without using up a byte.
        if (i == 4 || i == 6 || i == 8 || i == 10)
        {
            if (s[n] != '-')
                return false;
            ++n;
        }
        const int hi = nHex(s[n]);
        const int lo = nHex(s[n + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // Bytes are stored in the order of the text, with no swapping of the leading fields: "3f"
        // becomes 3 * 16 + 15 = 63.
        g.m_UUID[i] = static_cast<uint8_t>(hi * 16 + lo);
        n += 2;
    }
    out = g;
    return true;
}

namespace
{

// Packs a point into one value, with x in the low 32 bits and y in the high 32.
int64_t llPackPoint(int32_t x, int32_t y)
{
    // Going through uint32_t keeps a negative x from spreading its sign into y's half: x = -1, y =
    // 2 gives 0x00000002FFFFFFFF.
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32) |
                                static_cast<uint32_t>(x));
}

} // namespace

// Passes a null device on as null records, so callers can feed it the result of pcGetDevice and
// test just once.
IGroupRecords* pcGetDeviceGroupRecords(CDevice* pDevice)
{
    return pDevice ? pDevice->pcGetGroupRecords() : nullptr;
}

// ---- Find or create by GUID --------------------------------------------------------------------------

ISystemViewGroupHooks* pcGetSystemViewGroupHooks()
{
    // The cast gives null both when there is no panel factory and when it does not implement the
    // group hooks, so callers must test the result.
    return dynamic_cast<ISystemViewGroupHooks*>(pcGetSidePanelFactory());
}

IGroupObjectFactory* pcGetGroupObjects(CCore& core)
{
    // Null when the core has no object factory or it lacks the group interface; the functions here
    // test for that before using it.
    return dynamic_cast<IGroupObjectFactory*>(core.pcGetObjectFactory());
}

namespace
{

ISystemViewGroupHooks* pcViewHooks()
{
    return pcGetSystemViewGroupHooks();
}

// Places the object of a new group (marker -3) or link (-4) in the system view, on the main thread.
void vPlaceNewObject(CCore& core, int32_t lMarker, int32_t lId, int64_t llPosition)
{
    // The closure holds copies and the core's address, not references to this call's parameters.
    CCore* pCore = &core;
    core.vCallOnMainThread(
        [pCore, lMarker, lId, llPosition]
        {
            ISidePanelFactory* pcPanels = pcGetSidePanelFactory();
            if (!pcPanels || !pCore->m_pSystemView)
                return;
            // The group is looked up again by id inside the call, so one that is no longer listed
            // by then gets no object in the view.
            if (lMarker == PARAMREF_SYSTEM_GROUP && pCore->pcGetSystemGroup(lId))
                pcPanels->vAddGroupObject(pCore->m_pSystemView, lId, llPosition);
            else if (lMarker == PARAMREF_LINK_GROUP && pCore->pcGetLinkGroup(lId))
                pcPanels->vAddLinkObject(pCore->m_pSystemView, lId, llPosition);
        });
}

} // namespace

namespace
{

// What finding or making differs in between system groups and link groups.
struct CSystemGroupKind
{
    using Group = CSystemGroup;
    static constexpr const char* FOUND = "Group Found. ";
    static constexpr int32_t MARKER = PARAMREF_SYSTEM_GROUP;
    static Group* pcFind(CCore& core, const CGUID& cGUID) { return core.pcGetSystemGroupFromGUID(cGUID); }
    // Returned by reference because pcFindOrCreate writes the advanced counter back through it.
    static int32_t& rlNextId(CCore& core) { return core.m_cFileProperties.m_ulNextSystemGroupId; }
    static Group* pcCreate(IGroupObjectFactory& f, CCore& core, int32_t lId)
    {
        return f.pcCreateSystemGroup(core, lId);
    }
    static void vSetGUID(IGroupObjectFactory& f, Group* p, const CGUID& cGUID)
    {
        f.vSetSystemGroupGUID(p, cGUID);
    }
    static std::vector<Group*>& vecList(CCore& core) { return core.m_vecSystemGroups; }
    static int32_t lId(ICoreObjectFactory& f, Group* p) { return f.lGetSystemGroupId(p); }
    static CUndoRedoObject* pcAdded(ICoreObjectFactory& f, CCore& core, Group* p)
    {
        return f.pcCreateSystemGroupUndoRecord(core, 6, p);
    }
};

// Must offer the same static names as CSystemGroupKind, since the templates below reach either
// kind of group only through them.
struct CLinkGroupKind
{
    using Group = CLinkGroup;
    static constexpr const char* FOUND = "Link Found. ";
    static constexpr int32_t MARKER = PARAMREF_LINK_GROUP;
    static Group* pcFind(CCore& core, const CGUID& cGUID) { return core.pcGetLinkGroupFromGUID(cGUID); }
    static int32_t& rlNextId(CCore& core) { return core.m_cFileProperties.m_ulNextLinkGroupId; }
    static Group* pcCreate(IGroupObjectFactory& f, CCore& core, int32_t lId)
    {
        return f.pcCreateLinkGroup(core, lId);
    }
    static void vSetGUID(IGroupObjectFactory& f, Group* p, const CGUID& cGUID)
    {
        f.vSetLinkGroupGUID(p, cGUID);
    }
    static std::vector<Group*>& vecList(CCore& core) { return core.m_vecLinkGroups; }
    static int32_t lId(ICoreObjectFactory& f, Group* p) { return f.lGetLinkGroupId(p); }
    static CUndoRedoObject* pcAdded(ICoreObjectFactory& f, CCore& core, Group* p)
    {
        return f.pcCreateLinkGroupUndoRecord(core, 8, p);
    }
};

// The id of a new group: the file's counter, which a damaged file may hold at or below 0 or at the
// end of the range. Ids are positive and unique in their list; past the end the lowest free one is
// taken rather than a count that would wrap round.
template <class Kind> int32_t lTakeGroupId(CCore& core, ICoreObjectFactory& cObjects)
{
    // Reads the list without locking it, so the caller has to hold m_cGroupListMutex until the new
    // group is listed; otherwise two threads could pick the same id.
    const std::vector<typename Kind::Group*>& vecGroups = Kind::vecList(core);
    const auto bInUse = [&](int32_t lId)
    {
        return std::any_of(vecGroups.begin(), vecGroups.end(),
                           [&](typename Kind::Group* p) { return Kind::lId(cObjects, p) == lId; });
    };
    // A counter of 0 or -5 starts at 1. If ids 1 and 2 are already listed, the loop then settles
    // on 3.
    int32_t lId = std::max<int32_t>(Kind::rlNextId(core), 1);
    // The bound stops the increment at INT32_MAX, as going past it would overflow a signed
    // integer.
    while (bInUse(lId) && lId < INT32_MAX)
        ++lId;
    // True only when the search ended at INT32_MAX and that id is taken too. The search then
    // restarts from 1 and fills the first gap: with 1, 2 and 4 listed it gives 3.
    if (bInUse(lId))
    {
        lId = 1;
        while (bInUse(lId))
            ++lId;
    }
    return lId;
}

// Returns the group with the request's GUID, or a new one. Null means that a factory interface was
// absent or the creation failed. A group that already existed is returned as it is: it is not
// moved and records no undo step, even with bUndo set.
template <class Kind> typename Kind::Group* pcFindOrCreate(CCore& core, const CParamValue& cValue, bool bUndo)
{
    ICoreObjectFactory* pcObjects = core.pcGetObjectFactory();
    IGroupObjectFactory* pcGroups = pcGetGroupObjects(core);
    if (!pcObjects || !pcGroups)
        return nullptr;
    const std::string strText = cValue.strValue.sGetString();
    CGUID cGUID(1);
    // Empty text and text that does not parse are treated alike: no search is made, a new group is
    // created, and it keeps the GUID it was created with.
    const bool bHaveGUID = !strText.empty() && bParseGroupGuid(strText, cGUID);
    typename Kind::Group* pGroup = nullptr;
    {
        // Found or made and listed at one go, so that two reports of one group on two threads make
        // one group; the lists' lock is let go before the system view and the undo steps are told.
        std::lock_guard<std::recursive_mutex> cLists(core.m_cGroupListMutex);
        if (bHaveGUID)
            if (typename Kind::Group* pFound = Kind::pcFind(core, cGUID))
            {
                std::printf("%s", Kind::FOUND);
                return pFound;
            }
        const int32_t lId = lTakeGroupId<Kind>(core, *pcObjects);
        pGroup = Kind::pcCreate(*pcGroups, core, lId);
        // Leaving here keeps both the counter and the list unchanged, so a failed creation uses up
        // no id.
        if (!pGroup)
            return nullptr;
        // The counter moves past the id really taken, which may lie beyond its old value. At
        // INT32_MAX it stays put, and lTakeGroupId then searches from the bottom.
        Kind::rlNextId(core) = lId < INT32_MAX ? lId + 1 : lId;
        // The GUID is set before the group is listed and while the lock is still held, so a second
        // report waiting for the lock finds it by GUID.
        if (bHaveGUID)
            Kind::vSetGUID(*pcGroups, pGroup, cGUID);
        Kind::vecList(core).push_back(pGroup);
    }
    // The request's ulExData1 is x and its ulExData2 is y; vShareGroupStepWithPeers fills them in
    // the same order.
    vPlaceNewObject(core, Kind::MARKER, Kind::lId(*pcObjects, pGroup),
                    llPackPoint(cValue.m_cParamRef.ulExData1, cValue.m_cParamRef.ulExData2));
    if (bUndo)
        core.vAddUndoRedoObject(Kind::pcAdded(*pcObjects, core, pGroup));
    return pGroup;
}

} // namespace

CSystemGroup* pcFindOrCreateSystemGroup(CCore& core, const CParamValue& cValue, bool bUndo)
{
    return pcFindOrCreate<CSystemGroupKind>(core, cValue, bUndo);
}

CLinkGroup* pcFindOrCreateLinkGroup(CCore& core, const CParamValue& cValue, bool bUndo)
{
    return pcFindOrCreate<CLinkGroupKind>(core, cValue, bUndo);
}

// 104 and 112: find or create the group. A user's new group (a kind-4 request) reaches the peers as a
// kind-6 request carrying its GUID, so that every copy of the program names the same group.
bool bUpdateGroupRequest(CCore& core, const CParamValue& cValue, bool bSend, bool bPeers)
{
    const ParamRef& r = cValue.m_cParamRef;
    ICoreObjectFactory* pcObjects = core.pcGetObjectFactory();
    const CGUID* pGUID = nullptr;
    // Any other method number is handled as a link group, so the caller must pass only the two
    // update methods.
    if (r.ulMthd == CORE_METHOD_UPDATE_SYSTEM_GROUP)
    {
        CSystemGroup* pGroup = pcFindOrCreateSystemGroup(core, cValue, true);
        pGUID = pGroup && pcObjects ? pcObjects->pcGetSystemGroupGUID(pGroup) : nullptr;
    }
    else
    {
        CLinkGroup* pGroup = pcFindOrCreateLinkGroup(core, cValue, true);
        pGUID = pGroup && pcObjects ? pcObjects->pcGetLinkGroupGUID(pGroup) : nullptr;
    }
    // A request that arrives as GUID text fails the PVT_ONOFF test, so a group learned from a peer
    // is not sent out again. This branch returns false even when there was no GUID to send; every
    // other path returns true.
    if (bPeers && core.m_bOnline && bSend && !core.m_vecPeers.empty() && cValue.ulValueType == PVT_ONOFF)
    {
        if (pGUID)
        {
            // The position travels along, so that each peer places its new object at the same
            // point.
            CParamValue cForward(ParamRef{PARAMREF_CORE, 0, 0, r.ulMthd, r.ulExData1, r.ulExData2});
            cForward.ulValueType = PVT_TEXT;
            cForward.strValue = CXPString(strGuidToString(*pGUID));
            core.vSendToPeers(cForward, false);
        }
        return false;
    }
    return true;
}

// 105 and 113: delete the group named by GUID text (kind 6) or by id (ulChIdx). A delete by id
// reaches the peers by the group's GUID.
bool bDeleteGroupRequest(CCore& core, const CParamValue& cValue, bool bSend, bool bPeers)
{
    const ParamRef& r = cValue.m_cParamRef;
    const bool bSystem = r.ulMthd == CORE_METHOD_DELETE_SYSTEM_GROUP;
    ICoreObjectFactory* pcObjects = core.pcGetObjectFactory();
    if (!pcObjects)
        return true;
    // A GUID is turned into this copy's own id before deleting. Malformed text or an unknown GUID
    // deletes nothing and still returns true, and this path forwards nothing to the peers.
    if (cValue.ulValueType == PVT_TEXT)
    {
        CGUID cGUID(1);
        if (bParseGroupGuid(cValue.strValue.sGetString(), cGUID))
        {
            if (bSystem)
            {
                if (CSystemGroup* pGroup = core.pcGetSystemGroupFromGUID(cGUID))
                    core.vDeleteSystemGroup(pcObjects->lGetSystemGroupId(pGroup), true);
            }
            else if (CLinkGroup* pGroup = core.pcGetLinkGroupFromGUID(cGUID))
                core.vDeleteLinkGroup(pcObjects->lGetLinkGroupId(pGroup), true);
        }
        return true;
    }
    // The GUID text is copied before the deletion, because afterwards the id no longer leads to
    // the group.
    std::string strGUID;
    if (bSystem)
    {
        if (CSystemGroup* pGroup = core.pcGetSystemGroup(r.ulChIdx))
            if (const CGUID* p = pcObjects->pcGetSystemGroupGUID(pGroup))
                strGUID = strGuidToString(*p);
        core.vDeleteSystemGroup(r.ulChIdx, true);
    }
    else
    {
        if (CLinkGroup* pGroup = core.pcGetLinkGroup(r.ulChIdx))
            if (const CGUID* p = pcObjects->pcGetLinkGroupGUID(pGroup))
                strGUID = strGuidToString(*p);
        core.vDeleteLinkGroup(r.ulChIdx, true);
    }
    // An id that matched no group leaves strGUID empty, so the peers hear nothing of it.
    if (core.m_bOnline && !strGUID.empty() && bPeers && bSend && !core.m_vecPeers.empty())
    {
        // Starts as a copy of the request to keep its method. The local id in ulChIdx goes along,
        // but the PVT_TEXT branch above reads only the GUID.
        CParamValue cForward(r);
        cForward.ulValueType = PVT_TEXT;
        cForward.strValue = CXPString(strGUID);
        core.vSendToPeers(cForward, false);
        return false;
    }
    return true;
}

// Brings the peers to this copy's state of one group. An absent group is sent as a single delete;
// a present one as create, name and then each value of vecState. The create has to go first, so
// that the later messages have a group to act on.
void vShareGroupStepWithPeers(CCore& core, bool bSystem, int32_t lId, const CGUID* pGUID, bool bPresent,
                              const std::vector<CParamValue>& vecState)
{
    if (!pGUID || !core.m_bOnline || core.m_vecPeers.empty())
        return;
    const CXPString strGUID(strGuidToString(*pGUID));
    if (!bPresent)
    {
        CParamValue cDelete(
            ParamRef{PARAMREF_CORE, 0, 0,
                     bSystem ? CORE_METHOD_DELETE_SYSTEM_GROUP : CORE_METHOD_DELETE_LINK_GROUP, 0, 0});
        cDelete.ulValueType = PVT_TEXT;
        cDelete.strValue = strGUID;
        core.vSendToPeers(cDelete, false);
        return;
    }
    const int32_t lKind = bSystem ? PARAMREF_SYSTEM_GROUP : PARAMREF_LINK_GROUP;
    // Undoes the packing of llPackPoint: the low half goes out as ulExData1 (x), the high half as
    // ulExData2 (y).
    const uint64_t ullPosition = static_cast<uint64_t>(
        core.cGetParameter(ParamRef{lKind, lId, 100, bSystem ? 109 : 102, 0, 0}).llValue);
    CParamValue cCreate(ParamRef{PARAMREF_CORE, 0, 0,
                                 bSystem ? CORE_METHOD_UPDATE_SYSTEM_GROUP : CORE_METHOD_UPDATE_LINK_GROUP,
                                 static_cast<int32_t>(static_cast<uint32_t>(ullPosition)),
                                 static_cast<int32_t>(static_cast<uint32_t>(ullPosition >> 32))});
    cCreate.ulValueType = PVT_TEXT;
    cCreate.strValue = strGUID;
    core.vSendToPeers(cCreate, false);
    // Each one counts as a change of the group, as the user's own would: the peer takes a change of a
    // group only with a count not below the last one it took, and its own forwarding of each change
    // to the members counts one more. The counts were reserved before the members were told of the
    // group (vCountGroupStepForPeers): the name goes with the first, the last change with the count
    // the members hold. Each one is also sent whatever follows it: two bands added are two requests
    // of one reference, and the queue's repeat rule would keep only the newer.
    IGroupObjectFactory* pcGroups = pcGetGroupObjects(core);
    // At most one of the two pointers is set. If the GUID is not listed here both are null; the
    // count then reads as 0 and setting it does nothing.
    CSystemGroup* pSystemGroup = bSystem ? core.pcGetSystemGroupFromGUID(*pGUID) : nullptr;
    CLinkGroup* pLinkGroup = bSystem ? nullptr : core.pcGetLinkGroupFromGUID(*pGUID);
    auto ulCount = [&]
    {
        if (!pcGroups)
            return 0u;
        return pSystemGroup ? pcGroups->ulGetSystemGroupMessageCounter(pSystemGroup)
               : pLinkGroup ? pcGroups->ulGetLinkGroupMessageCounter(pLinkGroup)
                            : 0u;
    };
    auto vSetCount = [&](uint32_t ulCounter)
    {
        if (pcGroups && pSystemGroup)
            pcGroups->vSetSystemGroupMessageCounter(pSystemGroup, ulCounter);
        else if (pcGroups && pLinkGroup)
            pcGroups->vSetLinkGroupMessageCounter(pLinkGroup, ulCounter);
    };
    const uint32_t ulLast = ulCount();
    const auto ulState = static_cast<uint32_t>(vecState.size());
    // Steps back over the reserved counts. With a count of 12 and three values it drops to 9 for
    // the name, and the values then go out at 10, 11 and 12. The test prevents unsigned wrap: a
    // count of 2 with three values is left alone and climbs to 5.
    if (ulLast >= ulState)
        vSetCount(ulLast - ulState);
    const ParamRef cNameRef{lKind, lId, 100, 101, 0, 0};
    CParamValue cName = core.cGetParameter(cNameRef);
    // The reference is set again so that the name goes out addressed to this group, whatever
    // reference the returned value carries.
    cName.m_cParamRef = cNameRef;
    if (cName.ulValueType == PVT_TEXT && !cName.strValue.bIsEmpty())
        core.vSendToPeers(cName, false);
    for (const CParamValue& v : vecState)
    {
        // Raised once per value, outside the peer loop, so that all peers get the same change
        // under the same count.
        vSetCount(ulCount() + 1);
        // Each peer gets a message of its own. Peers without the builder interface, and values for
        // which the builder returns null, are skipped.
        for (CDevice* pPeer : core.m_vecPeers)
            if (auto* pcBuilder = dynamic_cast<IPeerMessageBuilder*>(pPeer))
                if (CCommsMessage* pMessage = pcBuilder->pcBuildPeerMessage(v))
                {
                    // Set before queueing, because the repeat rule must already see the flag when
                    // the message is added.
                    pMessage->m_bNoRepeatCheck = true;
                    pPeer->vAddCommsMessage(pMessage);
                }
    }
}

// Raises the group's counter by the number of values that vShareGroupStepWithPeers will send
// later: 9 with three values becomes 12. The nState given here must equal the size of that
// vecState, or the counts will not end where the members' do.
void vCountGroupStepForPeers(CCore& core, CSystemGroup* pSystem, CLinkGroup* pLink, size_t nState)
{
    IGroupObjectFactory* pcGroups = pcGetGroupObjects(core);
    if (!pcGroups || !core.m_bOnline || core.m_vecPeers.empty())
        return;
    const auto ulState = static_cast<uint32_t>(nState);
    // The two groups are independent: either may be null, and if both are given both are counted.
    if (pSystem)
        pcGroups->vSetSystemGroupMessageCounter(pSystem,
                                                pcGroups->ulGetSystemGroupMessageCounter(pSystem) + ulState);
    if (pLink)
        pcGroups->vSetLinkGroupMessageCounter(pLink, pcGroups->ulGetLinkGroupMessageCounter(pLink) + ulState);
}

// ---- Link group messages and lookups -------------------------------------------------------------------

void vSendToLinkGroupMembers(CCore& core, const CGUID& cLinkGUID, const CCommsMessage& cTemplate,
                             int32_t lSenderId, const uint8_t* pPayload, uint32_t ulLength)
{
    // Sends the template's method to each device with a member in the group, leaving out the
    // sender.
    CLinkGroup* pGroup = core.pcGetLinkGroupFromGUID(cLinkGUID);
    ICoreObjectFactory* pcObjects = core.pcGetObjectFactory();
    IGroupObjectFactory* pcGroups = pcGetGroupObjects(core);
    // A null payload is accepted only with length 0. Anything above the frame limit is dropped
    // whole rather than cut short.
    if (!pGroup || !pcObjects || !pcGroups || (ulLength > 0 && !pPayload) ||
        ulLength > COMMS_MAX_FRAME_PAYLOAD)
        return;
    const int32_t lLinkId = pcObjects->lGetLinkGroupId(pGroup);
    // Starting the list with the sender excludes it by the same test that keeps a device with
    // several members from being served twice.
    std::vector<int32_t> vecServed{lSenderId};
    std::vector<uint8_t> vecPayload(pPayload, pPayload + ulLength);
    for (int i = 0; i < kLinkSlots; ++i)
    {
        const CGroupMember cMember = pcGroups->cGetLinkGroupMember(pGroup, i);
        if (!cMember.bIsUsed())
            continue;
        const int32_t lDevice = cMember.m_ulDeviceId;
        if (std::find(vecServed.begin(), vecServed.end(), lDevice) != vecServed.end())
            continue;
        CDevice* pDevice = core.pcGetDevice(lDevice);
        if (!pDevice)
            continue;
        // The first four bytes differ per device: they are replaced by that device's own parameter
        // word for this link, low byte first, so 0x01020304 is written as 04 03 02 01. A shorter
        // payload goes out unchanged.
        if (vecPayload.size() >= 4)
        {
            const uint32_t ulWord =
                core.cGetParameter(ParamRef{lDevice, PARAMREF_LINK_GROUP, 100, 2, lLinkId, 0}).ulValue;
            for (int b = 0; b < 4; ++b)
                vecPayload[b] = static_cast<uint8_t>(ulWord >> (8 * b));
        }
        // Every device gets a new message; the template supplies only the method, the reply flag,
        // the repeat flag and the timeout.
        auto* pMessage = new CCommsMessage();
        pMessage->vSetMessage(-1, 0, cTemplate.m_ulMethod, ulLength, vecPayload.data(),
                              cTemplate.m_bExpectingReply);
        pMessage->m_bNoRepeatCheck = cTemplate.m_bNoRepeatCheck;
        pMessage->m_ulTimeout = cTemplate.m_ulTimeout;
        pDevice->vAddCommsMessage(pMessage);
        // Runs the group's current message counter through the core as this device's parameter,
        // with the peers included.
        CParamValue cCounter(ParamRef{lDevice, PARAMREF_LINK_GROUP, 100, 0, lLinkId, 0});
        cCounter.ulValueType = PVT_INTEGER;
        cCounter.ulValue = pcGroups->ulGetLinkGroupMessageCounter(pGroup);
        std::vector<CXPRect> vecRects;
        core.ulExecuteCommand(cCounter, &vecRects, nullptr, CExecuteFlags{.bPeers = true});
        // Once a connected device has been served the flag stays set, since a disconnected one
        // later in the loop can no longer overwrite it.
        if (!pcObjects->bIsLinkGroupDelivered(pGroup))
            pcGroups->vSetLinkGroupDelivered(pGroup, pDevice->m_bConnected);
        vecServed.push_back(lDevice);
    }
}

// Returns a position in m_vecLinkGroups, not a group id, or -1. The lock ends with the call, so
// the position holds only as long as the list is unchanged.
int32_t iFindLinkGroup(CCore& core, uint32_t ulKind, int32_t lDeviceId, int32_t lChannel,
                       const uint8_t* ucMAC)
{
    IGroupObjectFactory* pcGroups = pcGetGroupObjects(core);
    if (!pcGroups)
        return -1;
    std::lock_guard<std::recursive_mutex> cLists(core.m_cGroupListMutex);
    for (size_t g = 0; g < core.m_vecLinkGroups.size(); ++g)
    {
        CLinkGroup* pGroup = core.m_vecLinkGroups[g];
        if (pcGroups->ulGetLinkGroupKind(pGroup) != ulKind)
            continue;
        for (int i = 0; i < kLinkSlots; ++i)
        {
            const CGroupMember m = pcGroups->cGetLinkGroupMember(pGroup, i);
            if (!m.bIsUsed() || m.m_ulIndex != lChannel)
                continue;
            // The MAC serves as a second key, for a member stored under another device id. A null
            // MAC from the caller or an all-zero one in the member never matches.
            if (m.m_ulDeviceId == lDeviceId || (ucMAC && !m.bMacIsZero() && m.bHasMac(ucMAC)))
                return static_cast<int32_t>(g);
        }
    }
    return -1;
}

// ---- Admission and membership tests of the system view -------------------------------------------------

bool lIsLinkGroupMember(CCore& core, int32_t lType, int32_t lLinkId, const ParamRef& cRef)
{
    // Despite the name this asks whether something can still be added: an input for lType 4, the
    // module at ulExData1 for lType 1. Any other type is refused.
    CLinkGroup* pGroup = core.pcGetLinkGroup(lLinkId);
    IGroupObjectFactory* pcGroups = pcGetGroupObjects(core);
    if (!pGroup || !pcGroups)
        return false;
    if (lType == 4)
        return pcGroups->bLinkGroupCanAddInput(pGroup);
    if (lType != 1)
        return false;
    // A missing device, missing records or a module without a GUID all end in a null pModule, and
    // so in false.
    IGroupRecords* pRecords = pcGetDeviceGroupRecords(core.pcGetDevice(cRef.ulDeviceId));
    const CGUID* pModule = pRecords ? pRecords->pcGetModuleGuid(cRef.ulExData1) : nullptr;
    return pModule && pcGroups->bLinkGroupCanAddModule(pGroup, *pModule);
}

// Adds nothing: it only tests membership. The type must fit the group's kind: type 4 goes with
// kind 1 and looks up ulChIdx, type 1 with kind 2 and ulExData1. Any other pairing is false.
bool lAddChannelToLinkGroup(CCore& core, int32_t lType, int32_t lLinkId, const ParamRef& cRef)
{
    CLinkGroup* pGroup = core.pcGetLinkGroup(lLinkId);
    CDevice* pDevice = core.pcGetDevice(cRef.ulDeviceId);
    IGroupObjectFactory* pcGroups = pcGetGroupObjects(core);
    if (!pGroup || !pDevice || !pcGroups)
        return false;
    const uint32_t ulKind = pcGroups->ulGetLinkGroupKind(pGroup);
    if (lType == 4 && ulKind == 1)
        return pcGroups->bLinkGroupHasMember(pGroup, pDevice->m_ulDeviceId, pDevice->m_ucMAC, cRef.ulChIdx);
    if (lType == 1 && ulKind == 2)
        return pcGroups->bLinkGroupHasMember(pGroup, pDevice->m_ulDeviceId, pDevice->m_ucMAC, cRef.ulExData1);
    return false;
}

bool lGetSystemGroupChannelState(CCore& core, int32_t lGroupId, const ParamRef& cRef)
{
    CSystemGroup* pGroup = core.pcGetSystemGroup(lGroupId);
    IGroupRecords* pRecords = pcGetDeviceGroupRecords(core.pcGetDevice(cRef.ulDeviceId));
    ICoreObjectFactory* pcObjects = core.pcGetObjectFactory();
    IGroupObjectFactory* pcGroups = pcGetGroupObjects(core);
    if (!pGroup || !pRecords || !pcObjects || !pcGroups)
        return false;
    const uint32_t ulBands = pcGroups->ulGetSystemGroupBandCount(pGroup);
    const CParamValue cDelay =
        pcObjects->cGetSystemGroupParameter(pGroup, ParamRef{PARAMREF_SYSTEM_GROUP, lGroupId, 2, 0, 0, 0});
    // The returned number becomes a bool, so any nonzero value counts as true.
    return pRecords->ulGetModuleMemberCount(static_cast<int32_t>(ulBands),
                                            static_cast<int32_t>(cDelay.ulValue), cRef.ulExData1);
}

// Changes nothing, whatever the name suggests: it reports whether the module at ulExData1 is
// already a member, giving the group both the device id and the MAC to match.
bool lAddChannelToSystemGroup(CCore& core, int32_t lGroupId, const ParamRef& cRef)
{
    CSystemGroup* pGroup = core.pcGetSystemGroup(lGroupId);
    CDevice* pDevice = core.pcGetDevice(cRef.ulDeviceId);
    IGroupObjectFactory* pcGroups = pcGetGroupObjects(core);
    if (!pGroup || !pDevice || !pcGroups)
        return false;
    return pcGroups->bSystemGroupHasMember(pGroup, pDevice->m_ulDeviceId, pDevice->m_ucMAC, cRef.ulExData1);
}

// Works for any device that has group records; one without them, or an unknown device id, gives
// false.
bool bRZ8ChannelTest(CCore& core, const ParamRef& cRef)
{
    IGroupRecords* pRecords = pcGetDeviceGroupRecords(core.pcGetDevice(cRef.ulDeviceId));
    return pRecords && pRecords->bModuleOutputsHaveFreeBands(cRef.ulExData1);
}

// ---- Channel links -------------------------------------------------------------------------------------

bool bIsDeviceInLink(CCore& core, const CDevice* pDevice)
{
    IGroupObjectFactory* pcGroups = pcGetGroupObjects(core);
    if (!pDevice || !pcGroups)
        return false;
    std::vector<ParamRef> vecMembers;
    // Matches by device id alone, whatever the link's kind or channel. Links whose members cannot
    // be read are passed over.
    for (CLinkInfo* pLink : core.m_vecLinks)
        if (pcGroups->bGetLinkMembers(pLink, vecMembers))
            for (const ParamRef& r : vecMembers)
                if (r.ulDeviceId == pDevice->m_ulDeviceId)
                    return true;
    return false;
}

bool bIsDeviceChannelInLink(CCore& core, const CDevice* pDevice, int32_t lChannel)
{
    IGroupObjectFactory* pcGroups = pcGetGroupObjects(core);
    ICoreObjectFactory* pcObjects = core.pcGetObjectFactory();
    if (!pDevice || !pcGroups || !pcObjects)
        return false;
    std::vector<ParamRef> vecMembers;
    for (CLinkInfo* pLink : core.m_vecLinks)
    {
        if (!pcGroups->bGetLinkMembers(pLink, vecMembers))
            continue;
        const int32_t lKind = pcObjects->lGetLinkKind(pLink);
        for (const ParamRef& r : vecMembers)
        {
            if (r.ulDeviceId != pDevice->m_ulDeviceId)
                continue;
            // A kind 0 link covers the whole device, a kind 1 link just the named channel. With a
            // member on device 5, channel 2, asking for channel 3 is true for kind 0 and false for
            // kind 1; other kinds never match.
            if (lKind == 0 || (lKind == 1 && r.ulChIdx == lChannel))
                return true;
        }
    }
    return false;
}

// The index is a position in m_vecLinks; one past the end gives an empty name.
CXPString strGetLinkName(CCore& core, uint32_t ulIndex)
{
    IGroupObjectFactory* pcGroups = pcGetGroupObjects(core);
    CXPString strName;
    if (ulIndex < core.m_vecLinks.size() && pcGroups)
        pcGroups->bGetLinkName(core.m_vecLinks[ulIndex], strName);
    return strName;
}

// An index past the end and an empty slot in the list both give an empty name.
CXPString strGetSnapshotName(CCore& core, uint32_t ulIndex)
{
    if (ulIndex >= core.m_vecSnapshots.size() || !core.m_vecSnapshots[ulIndex])
        return CXPString();
    return core.m_vecSnapshots[ulIndex]->m_strName;
}

// ---- The system view and the group panels --------------------------------------------------------------

void vMoveGroupObject(CCore& core, int32_t lMarker, int32_t lId, int64_t llPosition)
{
    CCore* pCore = &core;
    core.vCallOnMainThread(
        [pCore, lMarker, lId, llPosition]
        {
            if (ISystemViewGroupHooks* pcHooks = pcViewHooks())
                if (pCore->m_pSystemView)
                    pcHooks->vMoveObjectToPoint(pCore->m_pSystemView, lId, lMarker, llPosition);
            // Redraws only while the system view is the main panel. The null test matters: without
            // it, a missing main panel and a missing side panel would compare equal.
            if (pCore->m_pMainPanel && pCore->m_pMainPanel == pCore->pcGetSidePanel(SIDE_PANEL_SYSTEM_VIEW))
                PostUIMessage(pCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        });
}

void vMarkGroupMembers(CCore& core, int32_t lMarker, int32_t lId)
{
    CCore* pCore = &core;
    core.vCallOnMainThread(
        [pCore, lMarker, lId]
        {
            ISystemViewGroupHooks* pcHooks = pcViewHooks();
            if (pcHooks && pCore->m_pSystemView)
            {
                // Every marker other than PARAMREF_SYSTEM_GROUP is taken as a link.
                if (lMarker == PARAMREF_SYSTEM_GROUP)
                    pcHooks->vMarkGroupMembers(pCore->m_pSystemView, lId);
                else
                    pcHooks->vMarkLinkMembers(pCore->m_pSystemView, lId);
            }
            // Posted even when there is no system view to mark, unlike the redraw in
            // vMoveGroupObject.
            PostUIMessage(pCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        });
}

// Sets or clears the member flag of a single object, a module or another kind as bModule says,
// then asks for a redraw in either case.
void vFlagMemberObject(CCore& core, bool bModule, int32_t lDeviceId, int32_t lIndex, bool bMember)
{
    CCore* pCore = &core;
    core.vCallOnMainThread(
        [pCore, bModule, lDeviceId, lIndex, bMember]
        {
            ISystemViewGroupHooks* pcHooks = pcViewHooks();
            if (pcHooks && pCore->m_pSystemView)
                pcHooks->vFlagMemberObject(pCore->m_pSystemView, bModule, lDeviceId, lIndex, bMember);
            PostUIMessage(pCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        });
}

// Null when the panel factory has no group hooks, so the caller must be ready to go without a
// panel.
CBaseControlPanel* pcCreateSystemGroupPanel(CCore& core, CSystemGroup* pGroup)
{
    ISystemViewGroupHooks* pcHooks = pcViewHooks();
    return pcHooks ? pcHooks->pcCreateSystemGroupPanel(core, pGroup) : nullptr;
}

// The panel goes back through the same hooks that create it. A null panel is ignored, so the
// result of a failed creation can be passed here.
void vDeleteSystemGroupPanel(CCore&, CBaseControlPanel* pPanel)
{
    ISystemViewGroupHooks* pcHooks = pcViewHooks();
    if (pcHooks && pPanel)
        pcHooks->vDeleteSystemGroupPanel(pPanel);
}
