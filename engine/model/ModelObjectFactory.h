#pragma once
// The core's maker of the system-model objects it holds but cannot name: racks, channel links and
// the wall-remote file of the editor, with what the core asks of them (device lists, link members,
// MAC replacement, archives). The application installs one before it creates the core
// (pcSetCoreObjectFactory). It also makes the undo records; groups and the measurement client belong
// to other libraries, and nothing is made for them here.

#include "core/CoreObjectFactory.h"

class CModelObjectFactory : public ICoreObjectFactory
{
public:
    CRack* pcCreateRack(CCore& core, const CXPString& strName, bool bCollapsed) override;
    void vDeleteRack(CRack* pRack) override;
    void vDeleteLink(CLinkInfo* pLink) override;
    void vDeleteSystemGroup(CSystemGroup* pGroup) override;
    void vDeleteLinkGroup(CLinkGroup* pGroup) override;
    void vDeleteUndoRedoObject(CUndoRedoObject* pRecord) override;

    CRemoteFile* pcCreateRemoteFile(CCore& core) override;
    void vClearRemoteFile(CRemoteFile* pFile) override;
    void vDeleteRemoteFile(CRemoteFile* pFile) override;

    CSmaartClient* pcCreateSmaartClient(CCore& core) override;
    void vDisconnectSmaartClient(CSmaartClient* pClient) override;
    void vDeleteSmaartClient(CSmaartClient* pClient) override;

    void vAddDeviceToRack(CRack* pRack, CDevice* pDevice) override;
    void vRemoveDeviceFromRack(CRack* pRack, CDevice* pDevice) override;
    void vGetRackDevices(CRack* pRack, std::vector<CDevice*>& vecDevices) override;
    bool bRemoveLinkMember(CLinkInfo* pLink, int32_t lDeviceId) override;
    bool bReplaceRemoteFileMAC(CRemoteFile* pFile, const uint8_t* ucOld, const uint8_t* ucNew) override;
    CRemoteFileBasePage* pcGetRemoteFilePage(CRemoteFile* pFile, uint32_t ulIndex) override;

    uint32_t ulGetLinkFlags(CLinkInfo* pLink) override;
    bool bLinkContainsParameter(CLinkInfo* pLink, const ParamRef& cRef) override;
    void vApplyLinkToMembers(CLinkInfo* pLink, const CParamValue& cValue, std::vector<CXPRect>* pvecRects,
                             CBaseControlPanel* pPanel, bool bSend, bool bNoRepeatCheck) override;
    bool bGetRemoteFileName(CRemoteFile* pFile, CXPString& strName) override;
    bool bGetRemoteFileLockCode(CRemoteFile* pFile, int32_t& lLockCode) override;

    CLinkInfo* pcCreateLink(int32_t lKind) override;
    int32_t lGetLinkKind(CLinkInfo* pLink) override;
    void vSetLinkFlags(CLinkInfo* pLink, uint32_t ulFlags) override;
    void vSetLinkName(CLinkInfo* pLink, const CXPString& strName) override;
    bool bGetLinkFirstMember(CLinkInfo* pLink, ParamRef& cRef) override;
    void vSerializeLink(CLinkInfo* pLink, CXPArchive& ar) override;
    void vSerializeRack(CRack* pRack, CXPArchive& ar, const std::vector<CDevice*>& vecDevices) override;
    bool bSerializeRemoteFile(CRemoteFile* pFile, CXPArchive& ar) override;
    void vResolveRemoteFileMAC(CRemoteFile* pFile, int32_t lDeviceId, const uint8_t* ucMAC) override;

    // Undo records (CUndoRedoObject): made, read, cleared and freed here for the core's stacks.
    CUndoRedoObject* pcCreateDeviceUndoRecord(CCore& core, int32_t lType, CDevice* pDevice) override;
    CUndoRedoObject* pcCreateSystemGroupUndoRecord(CCore& core, int32_t lType, CSystemGroup* pGroup) override;
    CUndoRedoObject* pcCreateLinkGroupUndoRecord(CCore& core, int32_t lType, CLinkGroup* pGroup) override;
    CUndoRedoObject* pcCreateValuesUndoRecord(CCore& core, int32_t lType, CBaseControlPanel* pPanel,
                                              const std::vector<CParamValue>& vecValues) override;
    bool bGetUndoRecordFields(CUndoRedoObject* pRecord, CUndoRecordFields& out) override;
    void vClearUndoRedoObject(CUndoRedoObject* pRecord) override;
    void vDestroyUndoRedoObject(CUndoRedoObject* pRecord) override;
};
