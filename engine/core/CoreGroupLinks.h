#pragma once
// The core's operations that tie link groups, system groups and channel links to the devices:
// find-or-create by GUID, the admission and membership tests of the system view, the messages of a
// link group to its member devices, and the small lookups of the lists. They work on the core's
// public state; what they need of the group classes (which live above the core) they ask through
// IGroupObjectFactory, which the model's object factory also implements, and what they need of the
// system view through ISystemViewGroupHooks, which the interface's side-panel factory implements.

#include "core/GroupMember.h"
#include "core/ParamValue.h"
#include "foundation/XPString.h"

#include <cstdint>
#include <string>
#include <vector>

class CBaseControlPanel;
class CCommsMessage;
class CCore;
class CDevice;
class CFilterDynObj;
class CGroupObjectControl;
class CGUID;
class CLinkGroup;
class CLinkInfo;
class CSystemGroup;
class CSystemView;

// What finding, creating and testing groups and links needs of the group classes. Without an
// implementation nothing is made and nothing is found.
class IGroupObjectFactory
{
public:
    virtual ~IGroupObjectFactory() = default;

    // A new group or link of the core with the id (random GUID, defaults); its GUID replaced.
    virtual CSystemGroup* pcCreateSystemGroup(CCore&, int32_t /*lId*/) { return nullptr; }
    virtual CLinkGroup* pcCreateLinkGroup(CCore&, int32_t /*lId*/) { return nullptr; }
    virtual void vSetSystemGroupGUID(CSystemGroup*, const CGUID&) {}
    virtual void vSetLinkGroupGUID(CLinkGroup*, const CGUID&) {}
    // Member slot i of a link group (0..15) or system group (0..49); null out of range.
    // Member slot i as it is now (a copy: the slots change on either thread); unused out of range.
    virtual CGroupMember cGetLinkGroupMember(CLinkGroup*, int /*i*/) { return {}; }
    virtual CGroupMember cGetSystemGroupMember(CSystemGroup*, int /*i*/) { return {}; }
    // CLinkGroup: kind (0 empty, 1 inputs, 2 modules), bCanAddInput, bCanAddModule, bHasMember, the
    // message counter and the delivered flag. CSystemGroup: ulGetBandCount, bHasMember.
    virtual uint32_t ulGetLinkGroupKind(CLinkGroup*) { return 0; }
    virtual bool bLinkGroupCanAddInput(CLinkGroup*) { return false; }
    virtual bool bLinkGroupCanAddModule(CLinkGroup*, const CGUID&) { return false; }
    virtual bool bLinkGroupHasMember(CLinkGroup*, int32_t, const uint8_t*, int32_t) { return false; }
    virtual uint32_t ulGetLinkGroupMessageCounter(CLinkGroup*) { return 0; }
    virtual void vSetLinkGroupDelivered(CLinkGroup*, bool) {}
    virtual uint32_t ulGetSystemGroupBandCount(CSystemGroup*) { return 0; }
    virtual bool bSystemGroupHasMember(CSystemGroup*, int32_t, const uint8_t*, int32_t) { return false; }
    // The message counters of the peer link (CSystemGroup/CLinkGroup::m_ulMessageCounter) and the
    // application of a peer's change (vApplyPeerParameter).
    virtual uint32_t ulGetSystemGroupMessageCounter(CSystemGroup*) { return 0; }
    virtual void vSetSystemGroupMessageCounter(CSystemGroup*, uint32_t) {}
    virtual void vSetLinkGroupMessageCounter(CLinkGroup*, uint32_t) {}
    virtual void vApplySystemGroupPeerParameter(CSystemGroup*, const CParamValue&) {}
    virtual void vApplyLinkGroupPeerParameter(CLinkGroup*, const CParamValue&) {}
    // A channel link's members (CLinkInfo::m_vecMembers) and name; false when unknown.
    virtual bool bGetLinkMembers(CLinkInfo*, std::vector<ParamRef>&) { return false; }
    virtual bool bGetLinkName(CLinkInfo*, CXPString&) { return false; }
};

// What the groups ask of the system view and of the panels (main thread).
class ISystemViewGroupHooks
{
public:
    virtual ~ISystemViewGroupHooks() = default;

    // CSystemView::vMoveObjectToPoint (a group, marker -3, or link, marker -4, moved to a world
    // position), vMarkLinkMembers and vMarkGroupMembers.
    virtual void vMoveObjectToPoint(CSystemView*, int32_t /*lId*/, int32_t /*lMarker*/,
                                    int64_t /*llPosition*/)
    {
    }
    virtual void vMarkLinkMembers(CSystemView*, int32_t /*lLinkId*/) {}
    // The system view's zoom (CZoomableControlPanel::dUpdateZoom), for what devices draw on its objects.
    virtual double dGetZoom(CSystemView*) { return 1.0; }
    virtual void vMarkGroupMembers(CSystemView*, int32_t /*lGroupId*/) {}
    // The module object (bModule) or input-channel object of a device flagged as a member of the group
    // or link just changed (its selected flag), or as no longer one.
    virtual void vFlagMemberObject(CSystemView*, bool /*bModule*/, int32_t /*lDeviceId*/, int32_t /*lIndex*/,
                                   bool /*bMember*/)
    {
    }
    // A system group's object in the system view (CGroupObjectControl): the curve of one of the
    // group's bands for its EQ thumbnail (vAddEQCurve), and every curve recalculated at the next
    // draw (vInvalidateEQCurves).
    virtual void vAddEQCurve(CGroupObjectControl*, CFilterDynObj*) {}
    virtual void vInvalidateEQCurves(CGroupObjectControl*) {}
    // The control panel a system group owns (CSystemGroupControlPanel), made with the group and freed
    // with it; null when the interface has none.
    virtual CBaseControlPanel* pcCreateSystemGroupPanel(CCore&, CSystemGroup*) { return nullptr; }
    virtual void vDeleteSystemGroupPanel(CBaseControlPanel*) {}
    // Display operations of that panel (CSystemGroupControlPanel), none of which changes the group:
    // band selection (-1 none) and the graph's selected band, the band curves, the EQ bypass display.
    virtual void vSelectEQBand(CBaseControlPanel*, int32_t /*lBand*/) {}
    virtual void vSetEQGraphSelectedBand(CBaseControlPanel*, int32_t /*lBand*/) {}
    virtual void vRemoveBandCurves(CBaseControlPanel*) {}
    virtual void vClearEQCurves(CBaseControlPanel*) {}
    virtual void vRebuildEQCurves(CBaseControlPanel*) {}
    virtual void vAddBandCurve(CBaseControlPanel*, int32_t /*lBand*/) {}
    virtual void vRemoveBandCurve(CBaseControlPanel*, int32_t /*lBand*/) {}
    virtual void vSetEQBypass(CBaseControlPanel*, bool) {}
    virtual bool bGetEQBypass(CBaseControlPanel*) { return false; }
    virtual void vRedrawBypassButton(CBaseControlPanel*) {}
};

// The interface's side-panel factory as ISystemViewGroupHooks, or null.
ISystemViewGroupHooks* pcGetSystemViewGroupHooks();

// The core's object factory as IGroupObjectFactory, or null.
IGroupObjectFactory* pcGetGroupObjects(CCore& core);

// ---- Find or create by GUID (any thread: one at a time under the core's lists' lock) ---------------
// The group or link whose GUID is the value's text ("Group Found. " / "Link Found. "), or a new one
// (next id from the file properties, the text's GUID when there is one) placed in the system view at
// (ulExData1, ulExData2), with an undo record when bUndo.
CSystemGroup* pcFindOrCreateSystemGroup(CCore& core, const CParamValue& cValue, bool bUndo);
CLinkGroup* pcFindOrCreateLinkGroup(CCore& core, const CParamValue& cValue, bool bUndo);
// Core requests 104/112 (find or create) and 105/113 (delete by GUID text or id), with the
// forwarding to peers by GUID. False when the peer step must be skipped.
bool bUpdateGroupRequest(CCore& core, const CParamValue& cValue, bool bSend, bool bPeers);
bool bDeleteGroupRequest(CCore& core, const CParamValue& cValue, bool bSend, bool bPeers);

// ---- Link group messages and lookups ------------------------------------------------------------------
// Queues a copy of the template (channel -1, object 0, its method, flags and wait) with the payload to
// each member device of the link but the sender, once per device; the first payload word is the
// device's answer to {device, -4, 100, 2, link id}.
void vSendToLinkGroupMembers(CCore& core, const CGUID& cLinkGUID, const CCommsMessage& cTemplate,
                             int32_t lSenderId, const uint8_t* pPayload, uint32_t ulLength);
// Index of the first link group of the kind with a slot of the channel and the device (by id or MAC),
// or -1.
int32_t iFindLinkGroup(CCore& core, uint32_t ulKind, int32_t lDeviceId, int32_t lChannel,
                       const uint8_t* ucMAC);

// ---- System-view tests: object type 1 a module (slot in ulExData1), 4 an input (channel in ulChIdx) -
// May the object join the link / is it a member already; may the module join the system group / is
// it a member already.
bool lIsLinkGroupMember(CCore& core, int32_t lType, int32_t lLinkId, const ParamRef& cRef);
bool lAddChannelToLinkGroup(CCore& core, int32_t lType, int32_t lLinkId, const ParamRef& cRef);
bool lGetSystemGroupChannelState(CCore& core, int32_t lGroupId, const ParamRef& cRef);
bool lAddChannelToSystemGroup(CCore& core, int32_t lGroupId, const ParamRef& cRef);
// Every output of module ulExData1 of the reference's device has room for one more filter band.
bool bRZ8ChannelTest(CCore& core, const ParamRef& cRef);

// ---- Channel links -------------------------------------------------------------------------------------
// The device is named by a member of some channel link; the channel is linked (or the whole device).
bool bIsDeviceInLink(CCore& core, const CDevice* pDevice);
bool bIsDeviceChannelInLink(CCore& core, const CDevice* pDevice, int32_t lChannel);
// Name of the channel link or snapshot at the index; empty out of range.
CXPString strGetLinkName(CCore& core, uint32_t ulIndex);
CXPString strGetSnapshotName(CCore& core, uint32_t ulIndex);

// ---- The system view and the group panels --------------------------------------------------------------
// The system view's object of a group (marker -3) or link (-4) moved to a world position (main view
// redrawn when it shows the system view), and the members of a group or link marked there. Any
// thread: carried out on the main thread.
void vMoveGroupObject(CCore& core, int32_t lMarker, int32_t lId, int64_t llPosition);
void vMarkGroupMembers(CCore& core, int32_t lMarker, int32_t lId);
// A module (bModule) or input of a device joined (bMember) or left a group or link: its object in the
// system view is flagged so (marked while the user edits the membership). Any thread: carried out on
// the main thread.
void vFlagMemberObject(CCore& core, bool bModule, int32_t lDeviceId, int32_t lIndex, bool bMember);
// The control panel a system group owns, from the interface (null without one), and its release.
CBaseControlPanel* pcCreateSystemGroupPanel(CCore& core, CSystemGroup* pGroup);
void vDeleteSystemGroupPanel(CCore& core, CBaseControlPanel* pPanel);

// Undo or redo brought a whole group back (bPresent) or took it away here. The peers are told as
// they were of the user's step: by the group's GUID, and a group that comes back with its position
// and name and then vecState (its members and values, CSystemGroup::vecPeerState), so that every copy
// keeps the same groups holding the same. Nothing offline or without peers.
void vShareGroupStepWithPeers(CCore& core, bool bSystem, int32_t lId, const CGUID* pGUID, bool bPresent,
                              const std::vector<CParamValue>& vecState = {});
// Before a group (pSystem or pLink) that undo or redo brings back tells its members of itself: its count
// of changes moves on by the nState changes vShareGroupStepWithPeers then sends the peers (each with
// its own count, the last one the count the members are given), so that the members' records, this
// copy and the peers go on from one count. Nothing offline or without peers.
void vCountGroupStepForPeers(CCore& core, CSystemGroup* pSystem, CLinkGroup* pLink, size_t nState);

// The 36-character text form of a GUID (either case); false when the text is not one.
bool bParseGroupGuid(const std::string& strText, CGUID& out);
