#pragma once
// The core owns objects whose classes live in libraries built on top of the core: racks, channel
// links, system groups and link groups, undo records (the system model), the wall-remote file being
// edited (the wall-remote family) and the measurement-program client. The core cannot name those
// classes' constructors or destructors, so it makes and frees them through this interface, which the
// application (linking every library) installs before it creates the core.
//
// Without an installed factory the core makes none of these objects; the lists it owns stay empty
// unless code of those libraries fills them, and such code must install the factory first.

#include "foundation/XPString.h"

#include <cstdint>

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
    // A device record for the undo stack: type 0 (device deleted; the record owns the device) or 1
    // (device added).
    virtual CUndoRedoObject* pcCreateDeviceUndoRecord(CCore&, int32_t /*lType*/, CDevice*) { return nullptr; }
    // CLinkInfo::vRemoveMember of the first member that names the device id; true when one went.
    virtual bool bRemoveLinkMember(CLinkInfo*, int32_t /*lDeviceId*/) { return false; }
    // CSystemGroup::bReplaceDeviceMac, CLinkGroup::bReplaceDeviceMac, CRemoteFile::bReplaceDeviceMAC.
    virtual bool bReplaceSystemGroupMAC(CSystemGroup*, const uint8_t*, const uint8_t*) { return false; }
    virtual bool bReplaceLinkGroupMAC(CLinkGroup*, const uint8_t*, const uint8_t*) { return false; }
    virtual bool bReplaceRemoteFileMAC(CRemoteFile*, const uint8_t*, const uint8_t*) { return false; }
    // Identity and panel of a group: id, 16-byte GUID (null when unknown), open control panel.
    virtual int32_t lGetSystemGroupId(CSystemGroup*) { return 0; }
    virtual const CGUID* pcGetSystemGroupGUID(CSystemGroup*) { return nullptr; }
    virtual CBaseControlPanel* pcGetSystemGroupPanel(CSystemGroup*) { return nullptr; }
    virtual const CGUID* pcGetLinkGroupGUID(CLinkGroup*) { return nullptr; }
    // CRemoteFile::pcGetPage: the page at the index, null when the index is not below the count.
    virtual CRemoteFileBasePage* pcGetRemoteFilePage(CRemoteFile*, uint32_t) { return nullptr; }
};

// Installs the factory the next core will use (not owned); null removes it. Returns the previous one.
ICoreObjectFactory* pcSetCoreObjectFactory(ICoreObjectFactory* pFactory);
ICoreObjectFactory* pcGetCoreObjectFactory();
