/*
 * Carries out the core's requests on racks, links, remote files, undo records and the measurement
 * client, which the core handles only as pointers. Most methods guard against a null pointer, then
 * pass the call to the object or copy one of its fields out. Objects are made with new and
 * returned raw, so each lives until the matching delete method is called. The edited remote file
 * needs more: bExecuteRemoteFileRequest compares its stored form before and after a request to
 * learn whether the system has changed.
 */
#include "model/ModelObjectFactory.h"

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "core/Device.h"
#include "foundation/XPArchive.h"
#include "measurement/SmaartClient.h"
#include "model/LinkGroup.h"
#include "model/LinkInfo.h"
#include "model/Rack.h"
#include "model/RemoteFile.h"
#include "model/RemoteFileCommands.h"
#include "model/RemoteGainChangeItemData.h"
#include "model/RemoteMetersItemData.h"
#include "model/RemoteFileBasicPage.h"
#include "model/SystemGroup.h"
#include "model/UndoRedoObject.h"

#include <algorithm>

CRack* CModelObjectFactory::pcCreateRack(CCore& core, const CXPString& strName, bool bCollapsed)
{
    auto* pRack = new CRack(&core);
    pRack->m_strName = strName;
    // The rack keeps the state as a byte, so the bool is turned into exactly 1 or 0.
    pRack->m_ucCollapsed = bCollapsed ? 1 : 0;
    return pRack;
}

void CModelObjectFactory::vDeleteRack(CRack* pRack)
{
    // The delete has to happen where the full class is included: through a mere forward
    // declaration the destructor would not run. Deleting null does nothing, so this and the other
    // plain deletes need no test.
    delete pRack;
}

void CModelObjectFactory::vDeleteLink(CLinkInfo* pLink)
{
    delete pLink;
}

void CModelObjectFactory::vDeleteSystemGroup(CSystemGroup* pGroup)
{
    delete pGroup;
}

void CModelObjectFactory::vDeleteLinkGroup(CLinkGroup* pGroup)
{
    delete pGroup;
}

// ---- Undo records

CUndoRedoObject* CModelObjectFactory::pcCreateDeviceUndoRecord(CCore&, int32_t lType, CDevice* pDevice)
{
    return new CUndoRedoObject(static_cast<unsigned>(lType), pDevice);
}

void CModelObjectFactory::vAddUndoRecordValue(CUndoRedoObject* pRecord, const CParamValue& cValue)
{
    // The record is given its own heap copy, so the caller's value may go out of scope. Without a
    // record no copy is made, and nothing leaks.
    if (pRecord)
        pRecord->vAddValue(new CParamValue(cValue));
}

CUndoRedoObject* CModelObjectFactory::pcCreateSystemGroupUndoRecord(CCore&, int32_t lType,
                                                                    CSystemGroup* pGroup)
{
    return new CUndoRedoObject(static_cast<unsigned>(lType), pGroup);
}

CUndoRedoObject* CModelObjectFactory::pcCreateLinkGroupUndoRecord(CCore&, int32_t lType, CLinkGroup* pGroup)
{
    return new CUndoRedoObject(static_cast<unsigned>(lType), pGroup);
}

CUndoRedoObject* CModelObjectFactory::pcCreateValuesUndoRecord(CCore&, int32_t lType,
                                                               CBaseControlPanel* pPanel,
                                                               const std::vector<CParamValue>& vecValues)
{
    return CUndoRedoObject::pcCreateWithValues(static_cast<unsigned>(lType), pPanel, vecValues);
}

bool CModelObjectFactory::bGetUndoRecordFields(CUndoRedoObject* pRecord, CUndoRecordFields& out)
{
    return CUndoRedoObject::bGetFields(pRecord, out);
}

void CModelObjectFactory::vClearUndoRedoObject(CUndoRedoObject* pRecord)
{
    if (pRecord)
        pRecord->vClear(false);
}

// Runs the destructor alone, without the vClear(false) that vDeleteUndoRedoObject calls first.
void CModelObjectFactory::vDestroyUndoRedoObject(CUndoRedoObject* pRecord)
{
    delete pRecord;
}

// Frees the record with what it owns (a deleted device or group).
void CModelObjectFactory::vDeleteUndoRedoObject(CUndoRedoObject* pRecord)
{
    if (!pRecord)
        return;
    // The clearing has to come first, while the record still exists to reach what it holds.
    pRecord->vClear(false);
    delete pRecord;
}
CSmaartClient* CModelObjectFactory::pcCreateSmaartClient(CCore& core)
{
    return new CSmaartClient(&core);
}

void CModelObjectFactory::vDisconnectSmaartClient(CSmaartClient* pClient)
{
    if (pClient)
        pClient->vDisconnect();
}

void CModelObjectFactory::vDeleteSmaartClient(CSmaartClient* pClient)
{
    delete pClient;
}

bool CModelObjectFactory::bIsSmaartConnected(CSmaartClient* pClient)
{
    return pClient && pClient->bIsConnected();
}

// The connection is made on the client's own thread: it asks for the measurement list itself once
// connected, so this answers whether it already was.
bool CModelObjectFactory::bConnectSmaartClient(CSmaartClient* pClient)
{
    if (!pClient)
        return false;
    pClient->vConnectOrDiscover();
    return pClient->bIsConnected();
}

void CModelObjectFactory::vRequestSmaartMeasurements(CSmaartClient* pClient)
{
    if (pClient)
        pClient->vRequestActiveMeasurements();
}

bool CModelObjectFactory::bGetSmaartSetting(CSmaartClient* pClient, int32_t& lSetting)
{
    if (!pClient)
        return false;
    // Written only when there is a client, so the caller's value survives a false answer.
    lSetting = pClient->nGetBandingIndex();
    return true;
}

void CModelObjectFactory::vSetSmaartSetting(CSmaartClient* pClient, int32_t lSetting)
{
    if (pClient)
        pClient->vSetBandingIndex(lSetting);
}

CRemoteFile* CModelObjectFactory::pcCreateRemoteFile(CCore&)
{
    return new CRemoteFile();
}

void CModelObjectFactory::vClearRemoteFile(CRemoteFile* pFile)
{
    if (pFile)
        pFile->vClear();
}

void CModelObjectFactory::vDeleteRemoteFile(CRemoteFile* pFile)
{
    delete pFile;
}

void CModelObjectFactory::vAddDeviceToRack(CRack* pRack, CDevice* pDevice)
{
    if (pRack)
        pRack->vAddDevice(pDevice);
}

void CModelObjectFactory::vRemoveDeviceFromRack(CRack* pRack, CDevice* pDevice)
{
    // Repeats until the rack reports nothing more to remove, so a device entered twice goes
    // completely: two calls answer true and the third ends the loop.
    if (pRack)
        while (pRack->bRemoveDevice(pDevice))
        {
        }
}

void CModelObjectFactory::vInsertDeviceIntoRack(CRack* pRack, CDevice* pDevice, size_t iPosition)
{
    if (!pRack)
        return;
    // A position at or past the end appends. In a rack of 3 devices, positions 3 and 9 both
    // append, while 1 goes to vInsertDevice. The comparison also keeps the cast to int32_t within
    // the size of the list.
    if (iPosition >= pRack->m_vecDevices.size())
        pRack->vAddDevice(pDevice);
    else
        pRack->vInsertDevice(pDevice, static_cast<int32_t>(iPosition));
}

void CModelObjectFactory::vGetRackDevices(CRack* pRack, std::vector<CDevice*>& vecDevices)
{
    // Deleting a rack moves these to the rack before it: without them its devices would be left
    // in no rack at all.
    vecDevices.clear();
    if (pRack)
        vecDevices = pRack->m_vecDevices;
}

bool CModelObjectFactory::bRemoveLinkMember(CLinkInfo* pLink, int32_t lDeviceId)
{
    if (!pLink)
        return false;
    // Stops at the first member of the device, so a channel link holding two of its channels loses
    // only one for each call. Returning at once also means that the loop never goes on with an
    // index shifted by the removal.
    for (uint32_t i = 0; i < pLink->m_vecMembers.size(); ++i)
        if (pLink->m_vecMembers[i].ulDeviceId == lDeviceId)
        {
            pLink->vRemoveMember(i);
            return true;
        }
    return false;
}

void CModelObjectFactory::vGetLinkMembers(CLinkInfo* pLink, std::vector<ParamRef>& vecMembers)
{
    // Cleared before the test, so that a null link gives an empty list and not the caller's old
    // entries.
    vecMembers.clear();
    if (pLink)
        vecMembers = pLink->m_vecMembers;
}

void CModelObjectFactory::vInsertLinkMember(CLinkInfo* pLink, size_t iPosition, const ParamRef& cMember)
{
    if (!pLink)
        return;
    auto& v = pLink->m_vecMembers;
    // The position is clamped before it is added to begin(), since an iterator past end() is
    // undefined. With 2 members, position 7 becomes 2 and the member is appended.
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(std::min(iPosition, v.size())), cMember);
}

uint64_t CModelObjectFactory::ullGetLinkKey(CLinkInfo* pLink)
{
    // No link has the key 0, because the counter in CLinkInfo starts at 1.
    return pLink ? pLink->m_ullKey : 0;
}

bool CModelObjectFactory::bReplaceRemoteFileMAC(CRemoteFile* pFile, const uint8_t* ucOld,
                                                const uint8_t* ucNew)
{
    return pFile && pFile->bReplaceDeviceMAC(ucOld, ucNew);
}

CRemoteFileBasePage* CModelObjectFactory::pcGetRemoteFilePage(CRemoteFile* pFile, uint32_t ulIndex)
{
    return pFile ? pFile->pcGetPage(ulIndex) : nullptr;
}

uint32_t CModelObjectFactory::ulGetLinkFlags(CLinkInfo* pLink)
{
    // Null reads as no flags set, so a caller can test bits without asking for the link first.
    return pLink ? pLink->m_ulFlags : 0;
}

bool CModelObjectFactory::bLinkContainsParameter(CLinkInfo* pLink, const ParamRef& cRef)
{
    return pLink && pLink->bContainsParameter(cRef);
}

void CModelObjectFactory::vApplyLinkToMembers(CLinkInfo* pLink, const CParamValue& cValue,
                                              std::vector<CXPRect>* pvecRects, CBaseControlPanel* pPanel,
                                              bool bSend, bool bNoRepeatCheck)
{
    if (pLink)
        pLink->vApplyToMembers(cValue, pvecRects, pPanel, bSend, bNoRepeatCheck);
}

bool CModelObjectFactory::bIsRemoteFileEmpty(CRemoteFile* pFile)
{
    // A missing file counts as empty, the opposite default to the other bool answers here, which
    // are false on null.
    return !pFile || pFile->bIsEmpty();
}

bool CModelObjectFactory::bGetRemoteFileName(CRemoteFile* pFile, CXPString& strName)
{
    if (!pFile)
        return false;
    strName = CXPString(pFile->m_cInfo.m_strName);
    return true;
}

bool CModelObjectFactory::bGetRemoteFileLockCode(CRemoteFile* pFile, int32_t& lLockCode)
{
    if (!pFile)
        return false;
    lLockCode = pFile->m_cInfo.m_lLockCode;
    return true;
}

CLinkInfo* CModelObjectFactory::pcCreateLink(int32_t lKind)
{
    return new CLinkInfo(lKind);
}

int32_t CModelObjectFactory::lGetLinkKind(CLinkInfo* pLink)
{
    // -1 and not 0, because 0 is LINK_KIND_DEVICE.
    return pLink ? pLink->m_ulKind : -1;
}

void CModelObjectFactory::vSetLinkFlags(CLinkInfo* pLink, uint32_t ulFlags)
{
    if (pLink)
        pLink->m_ulFlags = ulFlags;
}

void CModelObjectFactory::vSetLinkName(CLinkInfo* pLink, const CXPString& strName)
{
    if (pLink)
        pLink->m_strName = strName;
}

bool CModelObjectFactory::bGetLinkFirstMember(CLinkInfo* pLink, ParamRef& cRef)
{
    // front() on an empty vector is undefined, so an empty link is turned away together with a
    // null one.
    if (!pLink || pLink->m_vecMembers.empty())
        return false;
    cRef = pLink->m_vecMembers.front();
    return true;
}

void CModelObjectFactory::vSerializeLink(CLinkInfo* pLink, CXPArchive& ar)
{
    // The archive's own mode decides whether this stores or loads the link.
    if (pLink)
        pLink->vSerialize(ar);
}

void CModelObjectFactory::vSerializeRack(CRack* pRack, CXPArchive& ar,
                                         const std::vector<CDevice*>& vecDevices)
{
    if (!pRack)
        return;
    // The rack is given a lookup from device id to pointer: the first device in vecDevices with
    // the id, or null if none has it. The lambda holds the list by reference and must not be kept
    // beyond this call.
    pRack->vSerialize(ar,
                      [&vecDevices](int32_t lId) -> CDevice*
                      {
                          for (CDevice* pDevice : vecDevices)
                              if (pDevice->m_ulDeviceId == lId)
                                  return pDevice;
                          return nullptr;
                      });
}

bool CModelObjectFactory::bSerializeRemoteFile(CRemoteFile* pFile, CXPArchive& ar)
{
    return pFile && pFile->bSerialize(ar);
}

void CModelObjectFactory::vResolveRemoteFileMAC(CRemoteFile* pFile, int32_t lDeviceId, const uint8_t* ucMAC)
{
    if (pFile)
        pFile->vResolveDeviceMAC(lDeviceId, ucMAC);
}

int32_t CModelObjectFactory::nGetPageType(CRemoteFileBasePage* pPage)
{
    return pPage ? pPage->nGetPageType() : 0;
}

bool CModelObjectFactory::bSetPageItemColour(CRemoteFileBasePage* pPage, uint32_t ulItem, uint32_t ulColour)
{
    // The cast gives null for a null page as well as for a page of another type, so one test
    // covers both. The item's slot is tested separately because it may hold null.
    auto* pBasic = dynamic_cast<CRemoteFileBasicPage*>(pPage);
    if (!pBasic || ulItem >= pBasic->m_vecItems.size() || !pBasic->m_vecItems[ulItem])
        return false;
    pBasic->m_vecItems[ulItem]->vSetColour(ulColour);
    return true;
}

namespace
{
// The edited wall-remote file as the system file keeps it.
std::vector<uint8_t> vecRemoteFileImage(CRemoteFile* pFile)
{
    if (!pFile)
        return {};
    CXPArchive ar;
    pFile->bSerialize(ar);
    int32_t lLength = 0;
    // The archive hands out a copied array that the caller must free; the unique_ptr does so on
    // every path.
    const std::unique_ptr<uint8_t[]> pchData(ar.pchCopyStreamData(lLength));
    return pchData && lLength > 0 ? std::vector<uint8_t>(pchData.get(), pchData.get() + lLength)
                                  : std::vector<uint8_t>();
}

// Requests that leave the edited file as it was: selections, questions, and its transfers to a
// device (a load from one replaces it, and is an edit).
bool bLeavesRemoteFileAsItWas(int32_t lRequest)
{
    // A request not listed here takes the comparing path. That costs two images of the file, but a
    // new request is then checked for changes by default; list one only if it can never alter the
    // file.
    switch (lRequest)
    {
    case CORE_METHOD_STORE_REMOTE_FILE:
    case CORE_METHOD_DELETE_REMOTE_FILE:
    case CORE_METHOD_SELECT_TARGET_DEVICE:
    case CORE_METHOD_SELECT_USER:
    case CORE_METHOD_GET_PAGE_NAME:
    case CORE_METHOD_SELECT_PAGE:
    case CORE_METHOD_SELECT_ITEM:
    case CORE_METHOD_GET_ITEM_TEXT:
    case CORE_METHOD_STORE_PROGRESS:
        return true;
    default:
        return false;
    }
}
} // namespace

bool CModelObjectFactory::bExecuteRemoteFileRequest(CCore& core, const CParamValue& cValue,
                                                    std::vector<CXPRect>& vecRects)
{
    // The edited file is saved with the system: a request that changed it leaves the system
    // modified, so that closing or replacing the system asks before the edit is lost.
    if (bLeavesRemoteFileAsItWas(cValue.m_cParamRef.ulMthd))
        return CRemoteFileCommands::bExecute(core, cValue, vecRects);
    // The image must be taken before the request runs, as afterwards there is nothing left to
    // compare with.
    const std::vector<uint8_t> vecBefore = vecRemoteFileImage(core.m_pRemoteFile);
    const bool bDone = CRemoteFileCommands::bExecute(core, cValue, vecRects);
    // Reads core.m_pRemoteFile afresh, since the request may have put another file in its place.
    // The flag is only ever set here, so an unsaved change from earlier stays marked, and the
    // outcome in bDone plays no part.
    if (vecRemoteFileImage(core.m_pRemoteFile) != vecBefore)
        core.m_bModified = true;
    return bDone;
}

void CModelObjectFactory::vAddControlToSelectedPage(CCore& core, uint32_t ulTag)
{
    CRemoteFileCommands::vAddControlToSelectedPage(core, ulTag);
}

void CModelObjectFactory::vImportRemoteLogo(CCore& core)
{
    CRemoteFileCommands::vImportRemoteLogo(core);
}

bool CModelObjectFactory::bGetPageUserAccess(CRemoteFileBasePage* pPage, uint32_t& ulMask)
{
    if (!pPage)
        return false;
    // The mask is kept signed in the page; the cast carries its bits over unchanged.
    ulMask = static_cast<uint32_t>(pPage->m_lUserAccess);
    return true;
}

bool CModelObjectFactory::bGetPageName(CRemoteFileBasePage* pPage, CXPString& strName)
{
    if (!pPage)
        return false;
    strName = CXPString(pPage->m_strName);
    return true;
}

bool CModelObjectFactory::bGetPageItemText(CRemoteFileBasePage* pPage, uint32_t ulItem, CXPString& strText)
{
    // A negative count is raised to 0 before the cast. Cast directly, -1 would become 4294967295
    // and let nearly every index through.
    if (!pPage || ulItem >= static_cast<uint32_t>(std::max(pPage->nGetItemCount(), 0)))
        return false;
    strText = CXPString(pPage->strGetItemName(ulItem));
    return true;
}

namespace
{
// Finds an item and checks its type in one step. The answer is null for a null page, a page of
// another type, an index past the end, an empty slot or an item of another class, so callers need
// a single test.
template <class T> T* pcPageItem(CRemoteFileBasePage* pPage, uint32_t ulItem)
{
    auto* pBasic = dynamic_cast<CRemoteFileBasicPage*>(pPage);
    if (!pBasic || ulItem >= pBasic->m_vecItems.size())
        return nullptr;
    return dynamic_cast<T*>(pBasic->m_vecItems[ulItem]);
}
} // namespace

bool CModelObjectFactory::bGetGainChangeItem(CRemoteFileBasePage* pPage, uint32_t ulItem,
                                             CRemoteGainItemFields& cFields)
{
    const auto* pItem = pcPageItem<CRemoteGainChangeItemData>(pPage, ulItem);
    if (!pItem)
        return false;
    // The core's field names differ from the item's: the increment becomes lStep and the display
    // offset lOffset. The values are copied without scaling.
    cFields.lMaximum = pItem->m_lMaxGain;
    cFields.lMinimum = pItem->m_lMinGain;
    cFields.lStep = pItem->m_lIncrement;
    cFields.lOffset = pItem->m_lDisplayOffset;
    cFields.lFlags = pItem->m_lFlags;
    return true;
}

bool CModelObjectFactory::bGetMetersItem(CRemoteFileBasePage* pPage, uint32_t ulItem,
                                         CRemoteMetersItemFields& cFields)
{
    const auto* pItem = pcPageItem<CRemoteMetersItemData>(pPage, ulItem);
    if (!pItem)
        return false;
    // The item's maximum becomes the top of the meter and its minimum the floor; swapping them
    // would turn the scale over.
    cFields.lTopLevel = pItem->m_lMeterMax;
    cFields.lFloorLevel = pItem->m_lMeterMin;
    cFields.lFlags = pItem->m_lFlags;
    return true;
}
