/*
 * Declares how the core makes, uses and frees model objects through two abstract interfaces. An
 * object starts with a pcCreate call, is passed back as a pointer for each later question or
 * change, and ends with its delete call. Pages are reached through their remote file, and undo
 * records are made first, then given values, read and at last cleared or freed.
 */
#pragma once
// The core's maker of the system-model objects it holds but cannot name: racks, channel links and
// the wall-remote file of the editor, with what the core asks of them (device lists, link members,
// MAC replacement, archives). The application installs one before it creates the core
// (pcSetCoreObjectFactory). It also makes the undo records, and the system groups and link groups
// with what the core's group operations ask of them (IGroupObjectFactory); the measurement client
// belongs to another library, and nothing is made for it here.

#include "core/CoreGroupLinks.h"
#include "core/CoreObjectFactory.h"

// The class declares no fields of its own: whatever a call needs lies in the objects and the core
// passed to it, so the order of calls matters for those objects and not for the factory.
class CModelObjectFactory : public ICoreObjectFactory, public IGroupObjectFactory
{
public:
    // The factory keeps no list of what it made, so the caller must hold on to the pointer and
    // owes it one vDeleteRack.
    CRack* pcCreateRack(CCore& core, const CXPString& strName, bool bCollapsed) override;
    void vDeleteRack(CRack* pRack) override;
    // Copies of the pointer dangle after this. Whoever has to recognise the link later keeps its
    // ullGetLinkKey instead.
    void vDeleteLink(CLinkInfo* pLink) override;
    void vDeleteSystemGroup(CSystemGroup* pGroup) override;
    void vDeleteLinkGroup(CLinkGroup* pGroup) override;
    // Clears the record and then deletes it; vDestroyUndoRedoObject deletes without that clearing.
    void vDeleteUndoRedoObject(CUndoRedoObject* pRecord) override;

    CRemoteFile* pcCreateRemoteFile(CCore& core) override;
    // Calls the file's own clearing and leaves the object in place, so pointers to the file stay
    // good, unlike after vDeleteRemoteFile.
    void vClearRemoteFile(CRemoteFile* pFile) override;
    void vDeleteRemoteFile(CRemoteFile* pFile) override;

    CSmaartClient* pcCreateSmaartClient(CCore& core) override;
    // The client object remains and still needs vDeleteSmaartClient.
    void vDisconnectSmaartClient(CSmaartClient* pClient) override;
    void vDeleteSmaartClient(CSmaartClient* pClient) override;
    bool bIsSmaartConnected(CSmaartClient* pClient) override;
    // Starts the connection and answers with the state at that moment. False can mean that it is
    // still being made, so ask bIsSmaartConnected later.
    bool bConnectSmaartClient(CSmaartClient* pClient) override;
    void vRequestSmaartMeasurements(CSmaartClient* pClient) override;
    // The setting is the client's banding index, the same number that vSetSmaartSetting takes.
    bool bGetSmaartSetting(CSmaartClient* pClient, int32_t& lSetting) override;
    void vSetSmaartSetting(CSmaartClient* pClient, int32_t lSetting) override;

    void vAddDeviceToRack(CRack* pRack, CDevice* pDevice) override;
    // Removes every entry of the device from the rack; the device itself is not deleted.
    void vRemoveDeviceFromRack(CRack* pRack, CDevice* pDevice) override;
    // The position is unsigned: -1 passed here becomes the largest size_t and so appends.
    void vInsertDeviceIntoRack(CRack* pRack, CDevice* pDevice, size_t iPosition) override;
    // Replaces what vecDevices held. The pointers are copied, so the caller can change the rack
    // while walking the list.
    void vGetRackDevices(CRack* pRack, std::vector<CDevice*>& vecDevices) override;
    // Removes one member at most. To take a device out of a link completely, call it until it
    // answers false.
    bool bRemoveLinkMember(CLinkInfo* pLink, int32_t lDeviceId) override;
    void vGetLinkMembers(CLinkInfo* pLink, std::vector<ParamRef>& vecMembers) override;
    // Puts a member back at a given place, which vAddMember cannot do as it always appends.
    void vInsertLinkMember(CLinkInfo* pLink, size_t iPosition, const ParamRef& cMember) override;
    uint64_t ullGetLinkKey(CLinkInfo* pLink) override;
    bool bReplaceRemoteFileMAC(CRemoteFile* pFile, const uint8_t* ucOld, const uint8_t* ucNew) override;
    // A null file gives a null page, and the page calls below accept null, so the result can be
    // passed straight on.
    CRemoteFileBasePage* pcGetRemoteFilePage(CRemoteFile* pFile, uint32_t ulIndex) override;
    // Answers 0 when there is no page.
    int32_t nGetPageType(CRemoteFileBasePage* pPage) override;
    // Works only on pages of the CRemoteFileBasicPage type; false means that nothing was coloured.
    bool bSetPageItemColour(CRemoteFileBasePage* pPage, uint32_t ulItem, uint32_t ulColour) override;
    // What the parameter query reads of the edited file's pages and items.
    bool bGetPageUserAccess(CRemoteFileBasePage* pPage, uint32_t& ulMask) override;
    // When this or one of the item queries below answers false, the output argument is as the
    // caller left it.
    bool bGetPageName(CRemoteFileBasePage* pPage, CXPString& strName) override;
    bool bGetPageItemText(CRemoteFileBasePage* pPage, uint32_t ulItem, CXPString& strText) override;
    // Also false if the item exists but is of another class, so it can serve to find out what an
    // item is.
    bool bGetGainChangeItem(CRemoteFileBasePage* pPage, uint32_t ulItem,
                            CRemoteGainItemFields& cFields) override;
    bool bGetMetersItem(CRemoteFileBasePage* pPage, uint32_t ulItem,
                        CRemoteMetersItemFields& cFields) override;
    // The wall-remote file requests and the add-control menu's choice (CRemoteFileCommands).
    bool bExecuteRemoteFileRequest(CCore& core, const CParamValue& cValue,
                                   std::vector<CXPRect>& vecRects) override;
    void vAddControlToSelectedPage(CCore& core, uint32_t ulTag) override;
    void vImportRemoteLogo(CCore& core) override;

    // The result is a set of LINK_FLAG bits; test them singly, since several can be set at once.
    uint32_t ulGetLinkFlags(CLinkInfo* pLink) override;
    // Only the device and, for a channel link, the channel are compared. A link with channel 1 of
    // device 3 therefore contains every parameter of that channel, even one that its flags keep
    // from being copied.
    bool bLinkContainsParameter(CLinkInfo* pLink, const ParamRef& cRef) override;
    // The member that the change came from is skipped, so the caller has to carry out the change
    // there itself. pvecRects and pPanel go along with every repeated command.
    void vApplyLinkToMembers(CLinkInfo* pLink, const CParamValue& cValue, std::vector<CXPRect>* pvecRects,
                             CBaseControlPanel* pPanel, bool bSend, bool bNoRepeatCheck) override;
    bool bIsRemoteFileEmpty(CRemoteFile* pFile) override;
    bool bGetRemoteFileName(CRemoteFile* pFile, CXPString& strName) override;
    bool bGetRemoteFileLockCode(CRemoteFile* pFile, int32_t& lLockCode) override;

    // The kind decides how members are compared. Links of kind 2 or 3 can hold members, but
    // vApplyLinkToMembers repeats nothing for them.
    CLinkInfo* pcCreateLink(int32_t lKind) override;
    int32_t lGetLinkKind(CLinkInfo* pLink) override;
    // Replaces the whole set. Setting 0x0002 and then 0x0004 leaves only 0x0004; pass 0x0006 to
    // have both.
    void vSetLinkFlags(CLinkInfo* pLink, uint32_t ulFlags) override;
    void vSetLinkName(CLinkInfo* pLink, const CXPString& strName) override;
    // Gives a copy, so changing cRef does not change the link.
    bool bGetLinkFirstMember(CLinkInfo* pLink, ParamRef& cRef) override;
    // Nothing is returned, so a record cut short shows only in the state of the archive.
    void vSerializeLink(CLinkInfo* pLink, CXPArchive& ar) override;
    // When loading, vecDevices must already hold the rack's devices: an id that is not in the list
    // resolves to null.
    void vSerializeRack(CRack* pRack, CXPArchive& ar, const std::vector<CDevice*>& vecDevices) override;
    bool bSerializeRemoteFile(CRemoteFile* pFile, CXPArchive& ar) override;
    // Does nothing without a file; otherwise the id and the address go to the file, which does the
    // matching.
    void vResolveRemoteFileMAC(CRemoteFile* pFile, int32_t lDeviceId, const uint8_t* ucMAC) override;

    // System groups and link groups (ModelObjectFactoryGroups.cpp).
    CSystemGroup* pcCreateSystemGroup(CCore& core, int32_t lId) override;
    CLinkGroup* pcCreateLinkGroup(CCore& core, int32_t lId) override;
    void vSetSystemGroupGUID(CSystemGroup* pGroup, const CGUID& cGUID) override;
    void vSetLinkGroupGUID(CLinkGroup* pGroup, const CGUID& cGUID) override;
    // The member is returned by value, so the caller holds a copy that stays usable after the
    // group changes.
    CGroupMember cGetLinkGroupMember(CLinkGroup* pGroup, int i) override;
    CGroupMember cGetSystemGroupMember(CSystemGroup* pGroup, int i) override;
    uint32_t ulGetLinkGroupKind(CLinkGroup* pGroup) override;
    bool bLinkGroupCanAddInput(CLinkGroup* pGroup) override;
    bool bLinkGroupCanAddModule(CLinkGroup* pGroup, const CGUID& cModule) override;
    bool bLinkGroupHasMember(CLinkGroup* pGroup, int32_t lDeviceId, const uint8_t* ucMAC,
                             int32_t lIndex) override;
    uint32_t ulGetLinkGroupMessageCounter(CLinkGroup* pGroup) override;
    uint32_t ulGetSystemGroupMessageCounter(CSystemGroup* pGroup) override;
    void vSetSystemGroupMessageCounter(CSystemGroup* pGroup, uint32_t ulCounter) override;
    void vSetLinkGroupMessageCounter(CLinkGroup* pGroup, uint32_t ulCounter) override;
    void vApplySystemGroupPeerParameter(CSystemGroup* pGroup, const CParamValue& cValue) override;
    void vApplyLinkGroupPeerParameter(CLinkGroup* pGroup, const CParamValue& cValue) override;
    void vSetLinkGroupDelivered(CLinkGroup* pGroup, bool bDelivered) override;
    uint32_t ulGetSystemGroupBandCount(CSystemGroup* pGroup) override;
    bool bSystemGroupHasMember(CSystemGroup* pGroup, int32_t lDeviceId, const uint8_t* ucMAC,
                               int32_t lModule) override;
    bool bReplaceSystemGroupMAC(CSystemGroup* pGroup, const uint8_t* ucOld, const uint8_t* ucNew) override;
    bool bReplaceLinkGroupMAC(CLinkGroup* pGroup, const uint8_t* ucOld, const uint8_t* ucNew) override;
    int32_t lGetSystemGroupId(CSystemGroup* pGroup) override;
    const CGUID* pcGetSystemGroupGUID(CSystemGroup* pGroup) override;
    CBaseControlPanel* pcGetSystemGroupPanel(CSystemGroup* pGroup) override;
    const CGUID* pcGetLinkGroupGUID(CLinkGroup* pGroup) override;
    // The values come back in a vector of the caller's own, which can be kept or altered without
    // touching the group.
    std::vector<CParamValue> vecSystemGroupPeerState(CSystemGroup* pGroup) override;
    std::vector<CParamValue> vecLinkGroupPeerState(CLinkGroup* pGroup) override;
    bool bSystemGroupContainsMac(CSystemGroup* pGroup, const uint8_t* ucMAC) override;
    bool bIsSystemGroupDelivered(CSystemGroup* pGroup) override;
    void vSyncSystemGroupData(CSystemGroup* pGroup) override;
    bool bLinkGroupContainsMac(CLinkGroup* pGroup, const uint8_t* ucMAC) override;
    void vUpdateSystemGroupMemberMac(CSystemGroup* pGroup, int32_t lDeviceId) override;
    void vUpdateLinkGroupMemberMac(CLinkGroup* pGroup, int32_t lDeviceId) override;
    bool bIsLinkGroupDelivered(CLinkGroup* pGroup) override;
    void vSyncLinkGroupData(CLinkGroup* pGroup) override;
    CParamValue cGetSystemGroupParameter(CSystemGroup* pGroup, const ParamRef& cRef) override;
    void vSetSystemGroupParameter(CSystemGroup* pGroup, const CParamValue& cValue, bool bSend, bool bUnused,
                                  bool bForward) override;
    bool bIsSystemGroupParameterShared(CSystemGroup* pGroup, const ParamRef& cRef) override;
    int32_t lGetLinkGroupId(CLinkGroup* pGroup) override;
    CParamValue cGetLinkGroupParameter(CLinkGroup* pGroup, const ParamRef& cRef) override;
    void vSetLinkGroupParameter(CLinkGroup* pGroup, const CParamValue& cValue, bool bSend, bool bUnused,
                                bool bForward) override;
    bool bIsLinkGroupParameterShared(CLinkGroup* pGroup, const ParamRef& cRef) override;
    void vSendSystemGroupToMembers(CSystemGroup* pGroup, const CParamValue& cValue) override;
    void vSendRemoveSystemGroup(CSystemGroup* pGroup) override;
    void vSendLinkGroupToMembers(CLinkGroup* pGroup, const CParamValue& cValue) override;
    void vSendRemoveLinkGroup(CLinkGroup* pGroup) override;
    bool bIsSystemGroupParameterEnabled(CSystemGroup* pGroup, const ParamRef& cRef) override;
    bool bIsSystemGroupParameterHidden(CSystemGroup* pGroup, const ParamRef& cRef) override;
    bool bGetLinkMembers(CLinkInfo* pLink, std::vector<ParamRef>& vecMembers) override;
    bool bGetLinkName(CLinkInfo* pLink, CXPString& strName) override;
    // CCore::iGetLinkGroupIndex and CCore::vApplyToLinkGroupMembers (LinkGroupApply.cpp).
    int32_t iGetLinkGroupIndex(CCore& core, const CParamValue& cValue) override;
    void vApplyToLinkGroupMembers(CCore& core, int32_t iIndex, const CParamValue& cValue,
                                  std::vector<CXPRect>* pvecRects, CBaseControlPanel* pPanel, bool bSend,
                                  bool bNoRepeatCheck, bool bPeers) override;

    // Undo records (CUndoRedoObject): made, read, cleared and freed here for the core's stacks.
    CUndoRedoObject* pcCreateDeviceUndoRecord(CCore& core, int32_t lType, CDevice* pDevice) override;
    // Call it once for each value; the record gets a copy every time. A null record is ignored.
    void vAddUndoRecordValue(CUndoRedoObject* pRecord, const CParamValue& cValue) override;
    CUndoRedoObject* pcCreateSystemGroupUndoRecord(CCore& core, int32_t lType, CSystemGroup* pGroup) override;
    CUndoRedoObject* pcCreateLinkGroupUndoRecord(CCore& core, int32_t lType, CLinkGroup* pGroup) override;
    // Takes a whole list at once, where the device and group records above are made without
    // values.
    CUndoRedoObject* pcCreateValuesUndoRecord(CCore& core, int32_t lType, CBaseControlPanel* pPanel,
                                              const std::vector<CParamValue>& vecValues) override;
    bool bGetUndoRecordFields(CUndoRedoObject* pRecord, CUndoRecordFields& out) override;
    // Keeps the record object itself, which must still be freed through one of the two delete
    // calls.
    void vClearUndoRedoObject(CUndoRedoObject* pRecord) override;
    void vDestroyUndoRedoObject(CUndoRedoObject* pRecord) override;
};
