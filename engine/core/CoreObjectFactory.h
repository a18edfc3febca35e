#pragma once
// The core owns objects whose classes live in libraries built on top of the core: racks, channel
// links, system groups and link groups, undo records (the system model), the wall-remote file being
// edited (the wall-remote family) and the measurement-program client. The core cannot name those
// classes' constructors or destructors, so it makes and frees them through this interface, which the
// application (linking every library) installs before it creates the core.
//
// Without an installed factory the core makes none of these objects; the lists it owns stay empty
// unless code of those libraries fills them, and such code must install the factory first.

#include "core/ParamValue.h"
#include "core/RemoteItemFields.h"
#include "core/UndoRecordFields.h"
#include "foundation/XPRect.h"
#include "foundation/XPString.h"

#include <cstdint>
#include <vector>

class CBaseControlPanel;
class CCore;
class CDevice;
class CGUID;
class CRemoteFileBasePage;
class CLinkGroup;
class CLinkInfo;
class CRack;
class CRemoteFile;
class CSmaartClient;
class CSystemGroup;
class CUndoRedoObject;
class CXPArchive;

class ICoreObjectFactory
{
public:
    virtual ~ICoreObjectFactory() = default;

    // A rack with the name; bCollapsed sets its collapsed flag.
    virtual CRack* pcCreateRack(CCore& core, const CXPString& strName, bool bCollapsed) = 0;
    virtual void vDeleteRack(CRack* pRack) = 0;
    virtual void vDeleteLink(CLinkInfo* pLink) = 0;
    virtual void vDeleteSystemGroup(CSystemGroup* pGroup) = 0;
    virtual void vDeleteLinkGroup(CLinkGroup* pGroup) = 0;
    // CUndoRedoObject::vClear, then delete.
    virtual void vDeleteUndoRedoObject(CUndoRedoObject* pRecord) = 0;

    // The wall-remote file of the remote-file editor: made empty, cleared (users, pages, transfer
    // buffers, logo, name) and freed.
    virtual CRemoteFile* pcCreateRemoteFile(CCore& core) = 0;
    virtual void vClearRemoteFile(CRemoteFile* pFile) = 0;
    virtual void vDeleteRemoteFile(CRemoteFile* pFile) = 0;

    // The measurement-program client (empty host and port); its disconnect; freeing it joins its threads.
    virtual CSmaartClient* pcCreateSmaartClient(CCore& core) = 0;
    virtual void vDisconnectSmaartClient(CSmaartClient* pClient) = 0;
    virtual void vDeleteSmaartClient(CSmaartClient* pClient) = 0;

    // ---- What adding, deleting and re-identifying devices needs of these objects ----------------
    // Without an implementation of the library the defaults do nothing and find nothing.
    // CRack: appends the device to the rack / removes every entry of it.
    virtual void vAddDeviceToRack(CRack*, CDevice*) {}
    virtual void vRemoveDeviceFromRack(CRack*, CDevice*) {}
    // CRack: puts the device at a position (past the end: appended).
    virtual void vInsertDeviceIntoRack(CRack*, CDevice*, size_t /*iPosition*/) {}
    // A device record for the undo stack: type 0 (device deleted; the record owns the device) or 1
    // (device added).
    virtual CUndoRedoObject* pcCreateDeviceUndoRecord(CCore&, int32_t /*lType*/, CDevice*) { return nullptr; }
    // Appends a copy of the value to a record (a deleted device's record keeps its rack place so).
    virtual void vAddUndoRecordValue(CUndoRedoObject*, const CParamValue&) {}
    // ---- Undo records (CUndoRedoObject); without an implementation none is made.
    // Type 5 (system group deleted; the record owns the group) or 6 (added); type 7 (link group
    // deleted; owns it) or 8 (added).
    virtual CUndoRedoObject* pcCreateSystemGroupUndoRecord(CCore&, int32_t /*lType*/, CSystemGroup*)
    {
        return nullptr;
    }
    virtual CUndoRedoObject* pcCreateLinkGroupUndoRecord(CCore&, int32_t /*lType*/, CLinkGroup*)
    {
        return nullptr;
    }
    // A value record (types 2, 9, 10, 11) of the panel (null allowed) holding copies of the values.
    virtual CUndoRedoObject* pcCreateValuesUndoRecord(CCore&, int32_t /*lType*/, CBaseControlPanel*,
                                                      const std::vector<CParamValue>& /*vecValues*/)
    {
        return nullptr;
    }
    // The record's fields as applying it reads them; false when unknown.
    virtual bool bGetUndoRecordFields(CUndoRedoObject*, CUndoRecordFields&) { return false; }
    // CUndoRedoObject::vClear alone (the record stays), and the destructor alone (what the record
    // named is not freed).
    virtual void vClearUndoRedoObject(CUndoRedoObject*) {}
    virtual void vDestroyUndoRedoObject(CUndoRedoObject*) {}
    // CLinkInfo::vRemoveMember of the first member that names the device id; true when one went.
    virtual bool bRemoveLinkMember(CLinkInfo*, int32_t /*lDeviceId*/) { return false; }
    // CLinkInfo's members in order, and one put back at a position (past the end: appended).
    virtual void vGetLinkMembers(CLinkInfo*, std::vector<ParamRef>& vecMembers) { vecMembers.clear(); }
    virtual void vInsertLinkMember(CLinkInfo*, size_t /*iPosition*/, const ParamRef&) {}
    // CLinkInfo::m_ullKey (0 without a link).
    virtual uint64_t ullGetLinkKey(CLinkInfo*) { return 0; }
    // CSystemGroup::bReplaceDeviceMac, CLinkGroup::bReplaceDeviceMac, CRemoteFile::bReplaceDeviceMAC.
    virtual bool bReplaceSystemGroupMAC(CSystemGroup*, const uint8_t*, const uint8_t*) { return false; }
    virtual bool bReplaceLinkGroupMAC(CLinkGroup*, const uint8_t*, const uint8_t*) { return false; }
    virtual bool bReplaceRemoteFileMAC(CRemoteFile*, const uint8_t*, const uint8_t*) { return false; }
    // Identity and panel of a group: id, 16-byte GUID (null when unknown), open control panel.
    virtual int32_t lGetSystemGroupId(CSystemGroup*) { return 0; }
    virtual const CGUID* pcGetSystemGroupGUID(CSystemGroup*) { return nullptr; }
    virtual CBaseControlPanel* pcGetSystemGroupPanel(CSystemGroup*) { return nullptr; }
    virtual const CGUID* pcGetLinkGroupGUID(CLinkGroup*) { return nullptr; }
    // CSystemGroup::vecPeerState and CLinkGroup::vecPeerState: what a peer program is sent, after
    // making the group by its GUID, so that it holds the group's members and values too.
    virtual std::vector<CParamValue> vecSystemGroupPeerState(CSystemGroup*) { return {}; }
    virtual std::vector<CParamValue> vecLinkGroupPeerState(CLinkGroup*) { return {}; }
    // CRemoteFile::pcGetPage: the page at the index, null when the index is not below the count.
    virtual CRemoteFileBasePage* pcGetRemoteFilePage(CRemoteFile*, uint32_t) { return nullptr; }

    // ---- What re-sending the groups of a device that has come back needs (main thread) ----------
    // CSystemGroup::bContainsMac and CLinkGroup::bContainsMac (6 bytes), their m_bDelivered flags,
    // and CSystemGroup::vSyncGroupData and CLinkGroup::vSyncLinkData. Without an implementation no
    // group holds a MAC, none counts as delivered and nothing is re-sent.
    virtual bool bSystemGroupContainsMac(CSystemGroup*, const uint8_t* /*ucMAC*/) { return false; }
    virtual bool bIsSystemGroupDelivered(CSystemGroup*) { return false; }
    virtual void vSyncSystemGroupData(CSystemGroup*) {}
    virtual bool bLinkGroupContainsMac(CLinkGroup*, const uint8_t* /*ucMAC*/) { return false; }
    virtual bool bIsLinkGroupDelivered(CLinkGroup*) { return false; }
    virtual void vSyncLinkGroupData(CLinkGroup*) {}
    // A device has taken its unit's MAC (an offline device matched): members that name it by id
    // alone take the MAC, and so do the member devices' records (CSystemGroup::vUpdateMemberMac,
    // CLinkGroup::vUpdateMemberMac with the device's id).
    virtual void vUpdateSystemGroupMemberMac(CSystemGroup*, int32_t /*lDeviceId*/) {}
    virtual void vUpdateLinkGroupMemberMac(CLinkGroup*, int32_t /*lDeviceId*/) {}

    // ---- What the parameter query and the command interface need of these objects ---------------
    // Also called on the comms thread (device and peer handlers apply values through the command
    // interface). Without an implementation the objects answer empty and change nothing.
    // CSystemGroup::cGetParameter, pcSetParameter (value, bSend, unused, bForward) and
    // bIsParameterSharedWithPeers; the same of CLinkGroup, with its id.
    virtual CParamValue cGetSystemGroupParameter(CSystemGroup*, const ParamRef&) { return CParamValue(); }
    virtual void vSetSystemGroupParameter(CSystemGroup*, const CParamValue&, bool /*bSend*/, bool, bool) {}
    virtual bool bIsSystemGroupParameterShared(CSystemGroup*, const ParamRef&) { return false; }
    virtual int32_t lGetLinkGroupId(CLinkGroup*) { return 0; }
    virtual CParamValue cGetLinkGroupParameter(CLinkGroup*, const ParamRef&) { return CParamValue(); }
    virtual void vSetLinkGroupParameter(CLinkGroup*, const CParamValue&, bool /*bSend*/, bool, bool) {}
    virtual bool bIsLinkGroupParameterShared(CLinkGroup*, const ParamRef&) { return false; }
    // CCore::iGetLinkGroupIndex and CCore::vApplyToLinkGroupMembers, answered by the link groups.
    virtual int32_t iGetLinkGroupIndex(CCore&, const CParamValue&) { return -1; }
    virtual void vApplyToLinkGroupMembers(CCore&, int32_t /*iIndex*/, const CParamValue&,
                                          std::vector<CXPRect>*, CBaseControlPanel*, bool /*bSend*/,
                                          bool /*bNoRepeatCheck*/, bool /*bPeers*/)
    {
    }
    // CLinkInfo::m_ulFlags, CLinkInfo::bContainsParameter and CLinkInfo::vApplyToMembers (value,
    // rectangles, origin panel, bSend, bNoRepeatCheck).
    virtual uint32_t ulGetLinkFlags(CLinkInfo*) { return 0; }
    virtual bool bLinkContainsParameter(CLinkInfo*, const ParamRef&) { return false; }
    virtual void vApplyLinkToMembers(CLinkInfo*, const CParamValue&, std::vector<CXPRect>*,
                                     CBaseControlPanel*, bool /*bSend*/, bool /*bNoRepeatCheck*/)
    {
    }
    // CSystemGroup::vSendToMembers and CSystemGroup::vSendRemoveGroup (method 108); the same of
    // CLinkGroup (vSendRemoveLink, method 106).
    virtual void vSendSystemGroupToMembers(CSystemGroup*, const CParamValue&) {}
    virtual void vSendRemoveSystemGroup(CSystemGroup*) {}
    virtual void vSendLinkGroupToMembers(CLinkGroup*, const CParamValue&) {}
    virtual void vSendRemoveLinkGroup(CLinkGroup*) {}
    // CLinkInfo's kind (0 device, 1 channel, 2 object, 3 parameter; -1 unknown), setting its flag
    // word and its name, and its first member (false when it has none).
    virtual int32_t lGetLinkKind(CLinkInfo*) { return -1; }
    virtual void vSetLinkFlags(CLinkInfo*, uint32_t /*ulFlags*/) {}
    virtual void vSetLinkName(CLinkInfo*, const CXPString&) {}
    virtual bool bGetLinkFirstMember(CLinkInfo*, ParamRef&) { return false; }
    // The devices of a rack, in order.
    virtual void vGetRackDevices(CRack*, std::vector<CDevice*>&) {}
    // CSystemGroup::bIsParameterEnabled and CSystemGroup::bIsParameterHidden.
    virtual bool bIsSystemGroupParameterEnabled(CSystemGroup*, const ParamRef&) { return false; }
    virtual bool bIsSystemGroupParameterHidden(CSystemGroup*, const ParamRef&) { return false; }
    // The edited wall-remote file has no users and no pages (CRemoteFile::bIsEmpty); a page's type
    // (1 a basic page of control items; 0 unknown).
    virtual bool bIsRemoteFileEmpty(CRemoteFile*) { return true; }
    virtual int32_t nGetPageType(CRemoteFileBasePage*) { return 0; }
    // The measurement-program client: connected; connect (discovering the program first when its
    // host or port is empty), true when connected afterwards; ask for the active measurements.
    virtual bool bIsSmaartConnected(CSmaartClient*) { return false; }
    virtual bool bConnectSmaartClient(CSmaartClient*) { return false; }
    virtual void vRequestSmaartMeasurements(CSmaartClient*) {}
    // The edited wall-remote file's name and lock code (0 none); false when unknown.
    virtual bool bGetRemoteFileName(CRemoteFile*, CXPString&) { return false; }
    virtual bool bGetRemoteFileLockCode(CRemoteFile*, int32_t&) { return false; }
    // A page of it: user-access mask, name, the text it gives for an item, its own get operation
    // for the field cRef.ulObj; and the item's fields when the page is a basic page and the item a
    // gain-change (meters) item. False when there is no such thing.
    virtual bool bGetPageUserAccess(CRemoteFileBasePage*, uint32_t& /*ulMask*/) { return false; }
    virtual bool bGetPageName(CRemoteFileBasePage*, CXPString&) { return false; }
    virtual bool bGetPageItemText(CRemoteFileBasePage*, uint32_t /*ulItem*/, CXPString&) { return false; }
    // Gives the item of a basic page the colour 0xAARRGGBB; false when the page is not a basic page
    // or has no such item.
    virtual bool bSetPageItemColour(CRemoteFileBasePage*, uint32_t /*ulItem*/, uint32_t /*ulColour*/)
    {
        return false;
    }
    virtual bool bGetPageValue(CRemoteFileBasePage*, const ParamRef&, CParamValue&) { return false; }
    virtual bool bGetGainChangeItem(CRemoteFileBasePage*, uint32_t /*ulItem*/, CRemoteGainItemFields&)
    {
        return false;
    }
    virtual bool bGetMetersItem(CRemoteFileBasePage*, uint32_t /*ulItem*/, CRemoteMetersItemFields&)
    {
        return false;
    }
    // The wall-remote file requests of the core (ids 37-132: file name and lock code, logo, users,
    // pages, items and their values, store, load and delete with the lock code); false when the id
    // is not one of them. The item the add-control menu chose, and the logo import.
    virtual bool bExecuteRemoteFileRequest(CCore&, const CParamValue&, std::vector<CXPRect>&)
    {
        return false;
    }
    virtual void vAddControlToSelectedPage(CCore&, uint32_t /*ulTag*/) {}
    virtual void vImportRemoteLogo(CCore&) {}
    // The measurement-program client's int32 setting (core request 123).
    virtual bool bGetSmaartSetting(CSmaartClient*, int32_t&) { return false; }
    virtual void vSetSmaartSetting(CSmaartClient*, int32_t) {}

    // ---- What the system file needs of these objects -------------------------------------------
    // Without an implementation nothing is made and nothing is written or read.
    // A new channel link of the kind (0 device ... 3 parameter): no members, empty name, flags 0.
    virtual CLinkInfo* pcCreateLink(int32_t /*lKind*/) { return nullptr; }
    // CLinkInfo::vSerialize; CRack::vSerialize, which on load resolves the stored device ids among
    // vecDevices (the devices being loaded, not yet the core's); CRemoteFile::bSerialize.
    virtual void vSerializeLink(CLinkInfo*, CXPArchive&) {}
    virtual void vSerializeRack(CRack*, CXPArchive&, const std::vector<CDevice*>& /*vecDevices*/) {}
    virtual bool bSerializeRemoteFile(CRemoteFile*, CXPArchive&) { return false; }
    // CRemoteFile::vResolveDeviceMAC (device id, MAC).
    virtual void vResolveRemoteFileMAC(CRemoteFile*, int32_t /*lDeviceId*/, const uint8_t* /*ucMAC*/) {}
};

// Installs the factory the next core will use (not owned); null removes it. Returns the previous one.
ICoreObjectFactory* pcSetCoreObjectFactory(ICoreObjectFactory* pFactory);
ICoreObjectFactory* pcGetCoreObjectFactory();
