// The device factory of the core: making devices of a model, adding and deleting them, handing
// devices found by the comms thread over to the main thread, the match list and MAC replacement.

#include "core/Core.h"
#include "core/NetworkAdapters.h"
#include "foundation/PointerWord.h"

#include "core/CoreComms.h"
#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "core/DeviceFamilyRegistry.h"
#include "core/DeviceTypeTable.h"
#include "foundation/BriefLock.h"
#include "foundation/PlatformServices.h"
#include "foundation/SharedHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <memory>
#include <utility>

namespace
{

template <class T> bool bContains(const std::vector<T*>& v, const T* p)
{
    return std::find(v.begin(), v.end(), p) != v.end();
}

template <class T> void vErase(std::vector<T*>& v, const T* p)
{
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

CXPString strNumbered(const char* pchFormat, size_t nNumber)
{
    char ach[64];
    std::snprintf(ach, sizeof(ach), pchFormat, static_cast<int>(nNumber));
    return CXPString(ach);
}

} // namespace

bool corecomms::bReserveDeviceIdentity(CCore& core, int32_t lModel, int32_t lId,
                                       const std::string& strIPAddress, CXPString& strName,
                                       int32_t& lDeviceId, int32_t& lNextCounter, size_t nAhead)
{
    // 1. One device of a model per address.
    if (!strIPAddress.empty() && core.pcGetDeviceOfModelAtAddress(lModel, strIPAddress))
        return false;

    size_t nPendingDevices = 0;
    size_t nPendingPeers = 0;
    for (const CCore::CPendingDevice& p : core.m_vecPendingDevices)
        ++(p.bPeer ? nPendingPeers : nPendingDevices);

    // 2-3. The name, then the id: the given one, or the next of the file's counter (ids are never
    // reused within a file, so the counter only grows; an id still in use is skipped).
    const bool bPeer = lModel == DEVICE_MODEL_PEER;
    strName = bPeer ? strNumbered("Tarn %d", core.m_vecPeers.size() + nPendingPeers + nAhead + 1)
                    : strNumbered("Device %d", core.m_vecDevices.size() + nPendingDevices + nAhead + 1);
    lDeviceId = lId;
    lNextCounter = core.m_cFileProperties.m_ulNextDeviceId;
    if (lDeviceId == 0)
    {
        int32_t lNext = std::max<int32_t>(core.m_cFileProperties.m_ulNextDeviceId, 1);
        auto bInUse = [&core](int32_t id)
        {
            if (core.pcGetDevice(id))
                return true;
            for (const CCore::CPendingDevice& p : core.m_vecPendingDevices)
                if (p.pDevice->m_ulDeviceId == id)
                    return true;
            return false;
        };
        while (bInUse(lNext) && lNext < INT32_MAX)
            ++lNext;
        lDeviceId = lNext;
        lNextCounter = lNext < INT32_MAX ? lNext + 1 : lNext;
    }
    return true;
}

// ---- Making a device ----------------------------------------------------------------------------------

CDevice* CCore::pcCreateDeviceOfModel(int32_t lModel, int32_t lId, const std::string& strIPAddress,
                                      const std::string& strLocalIPAddress)
{
    const CDeviceTypeInfo* pcType = CDeviceTypeTable::pcFind(lModel);
    if (!pcType)
        return nullptr;

    // Naming, the address test and the id counter read lists the comms thread shares.
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    CXPString strName;
    int32_t lDeviceId = 0;
    int32_t lNextCounter = 0;
    if (!corecomms::bReserveDeviceIdentity(*this, lModel, lId, strIPAddress, strName, lDeviceId, lNextCounter,
                                           0))
        return nullptr;

    // The lock stays held while the family's constructor runs (a comms handler holds it anyway), so
    // the name, the id and the counter cannot be taken twice. An id is used up only by a device made.
    CDevice* pDevice = CDeviceFamilyRegistry::pcCreate(this, lModel, lDeviceId, strName);
    if (!pDevice)
        return nullptr;
    m_cFileProperties.m_ulNextDeviceId = lNextCounter;
    pDevice->vSetAddresses(CXPString(strIPAddress), CXPString(strLocalIPAddress));

    // A peer made for the system file joins the peer list at once (the loader appends it to the
    // devices itself). One made on the comms thread joins it when it is handed over.
    if (lModel == DEVICE_MODEL_PEER && !bIsCommsThread() && !bContains(m_vecPeers, pDevice))
        m_vecPeers.push_back(pDevice);
    return pDevice;
}

CDevice* CCore::pcCreateDevice(int32_t lModel, const std::string& strIPAddress)
{
    CDevice* pDevice = pcCreateDeviceOfModel(lModel, 0, strIPAddress, std::string());
    if (!pDevice)
        return nullptr;
    if (lModel == DEVICE_MODEL_PEER)
        vAddPeerDevice(pDevice, 0, true);
    else
        vAddDevice(pDevice, 0, true);
    return pDevice;
}

// ---- Adding -------------------------------------------------------------------------------------------

void CCore::vAddDevice(CDevice* pDevice, int32_t lMode, bool bUndo)
{
    if (!pDevice)
        return;

    if (bIsCommsThread())
    {
        // The main thread iterates the lists without a lock: hand the device over.
        std::lock_guard<std::recursive_mutex> lock(m_cMutex);
        for (const CPendingDevice& p : m_vecPendingDevices)
            if (p.pDevice == pDevice)
                return;
        if (bContains(m_vecDevices, pDevice))
            return;
        const bool bFirst =
            m_vecPendingDevices.empty() && (!m_pcComms || m_pcComms->m_vecDiscoveredUnits.empty());
        m_vecPendingDevices.push_back({pDevice, lMode, bUndo, false});
        if (bFirst)
            PostUIMessage(this, UIMSG_ADD_DEVICE, 0, ADD_DEVICE_HANDOVER);
        return;
    }

    // 1. The device list and the first rack.
    {
        std::lock_guard<std::recursive_mutex> lock(m_cMutex);
        if (bContains(m_vecDevices, pDevice))
            return;
        m_vecDevices.push_back(pDevice);
        m_mapDeviceIndex.emplace(pDevice->m_ulDeviceId, static_cast<uint32_t>(m_vecDevices.size() - 1));
        if (bIsWallRemoteModel(pDevice->m_ulModelId))
            m_ulWallRemotes.fetch_add(1, std::memory_order_relaxed);
    }
    if (m_pcObjectFactory && !m_vecRacks.empty())
        m_pcObjectFactory->vAddDeviceToRack(m_vecRacks.front(), pDevice);

    // 2. The side bar selects it.
    if (m_pcSidePanelFactory && m_pSidebarView)
        m_pcSidePanelFactory->vSelectLastDevice(m_pSidebarView);

    // 3.
    if (bUndo && m_pcObjectFactory)
        vAddUndoRedoObject(m_pcObjectFactory->pcCreateDeviceUndoRecord(*this, 1, pDevice));

    // 4.
    PostUIMessage(this, UIMSG_ADD_DEVICE, ullPointer(pDevice), 0);

    // 5.
    if (m_pcSidePanelFactory && m_pLinkingPanel && bIsMainPanel(SIDE_PANEL_LINKING))
    {
        m_pcSidePanelFactory->vRefresh(m_pLinkingPanel);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    }

    // 6.
    if (m_bOnline)
        pDevice->vGoOnline(cNextLinkIOContext(), static_cast<uint32_t>(lMode));

    // 7.
    m_bModified = true;

    // 8.
    if (bIsMainPanel(SIDE_PANEL_BATCH_FIRMWARE) && pDevice->bIsFirmwareUpdateAvailable())
    {
        vShowBatchFirmwarePanel();
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    }

    // 9.
    vUpdateRemoteControlPanels();
    vUpdateToolbar();
}

void CCore::vAddPeerDevice(CDevice* pPeer, int32_t lMode, bool bUndo)
{
    if (!pPeer)
        return;

    if (bIsCommsThread())
    {
        std::lock_guard<std::recursive_mutex> lock(m_cMutex);
        for (const CPendingDevice& p : m_vecPendingDevices)
            if (p.pDevice == pPeer)
                return;
        if (bContains(m_vecDevices, pPeer))
            return;
        const bool bFirst =
            m_vecPendingDevices.empty() && (!m_pcComms || m_pcComms->m_vecDiscoveredUnits.empty());
        m_vecPendingDevices.push_back({pPeer, lMode, bUndo, true});
        if (bFirst)
            PostUIMessage(this, UIMSG_ADD_DEVICE, 0, ADD_DEVICE_HANDOVER);
        return;
    }

    {
        std::lock_guard<std::recursive_mutex> lock(m_cMutex);
        if (bContains(m_vecDevices, pPeer))
            return;
        m_vecDevices.push_back(pPeer);
        m_mapDeviceIndex.emplace(pPeer->m_ulDeviceId, static_cast<uint32_t>(m_vecDevices.size() - 1));
        // The factory already listed a peer it made on this thread.
        if (!bContains(m_vecPeers, pPeer))
            m_vecPeers.push_back(pPeer);
    }
    if (m_pcObjectFactory && m_pConnectionsRack)
        m_pcObjectFactory->vAddDeviceToRack(m_pConnectionsRack, pPeer);
    if (m_pcSidePanelFactory && m_pSidebarView)
        m_pcSidePanelFactory->vSelectLastDevice(m_pSidebarView);
    if (bUndo && m_pcObjectFactory)
        vAddUndoRedoObject(m_pcObjectFactory->pcCreateDeviceUndoRecord(*this, 1, pPeer));
    PostUIMessage(this, UIMSG_ADD_DEVICE, ullPointer(pPeer), 0);
    if (m_bOnline)
        pPeer->vGoOnline(cGetIOContext(), static_cast<uint32_t>(lMode));
    m_bModified = true;
    vUpdateToolbar();
}

void CCore::vAddPendingDevices()
{
    if (bIsCommsThread())
        return;
    // The links started here look the thread's network namespace up once, not once each.
    vWithThisNetworkNamespace(
        [this]
        {
            // Units discovery found: each waits in its list (where later replies find it) until its
            // device is in the system; more may have been found while a batch was built. Each batch
            // goes online as soon as it is built, so the first units are read while the next models
            // are made.
            for (;;)
            {
                CCoreComms* pComms = nullptr;
                {
                    vLockBriefly(m_cMutex);
                    std::lock_guard<std::recursive_mutex> lock(m_cMutex, std::adopt_lock);
                    pComms = m_pcComms.get();
                }
                if (!pComms || !pComms->bBuildDiscoveredUnits())
                    break;
            }
            // The lock stays held until every waiting device is in its list: a device made meanwhile
            // on the comms thread counts the waiting ones and the listed ones for its name, and would
            // otherwise count neither and take a name already given.
            vLockBriefly(m_cMutex);
            std::lock_guard<std::recursive_mutex> lock(m_cMutex, std::adopt_lock);
            std::vector<CPendingDevice> vecPending;
            vecPending.swap(m_vecPendingDevices);
            for (const CPendingDevice& p : vecPending)
            {
                if (p.bPeer)
                    vAddPeerDevice(p.pDevice, p.lMode, p.bUndo);
                else
                    vAddDevice(p.pDevice, p.lMode, p.bUndo);
            }
        });
}

void CCore::vGetPendingDevices(std::vector<CDevice*>& out)
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    for (const CPendingDevice& p : m_vecPendingDevices)
        out.push_back(p.pDevice);
}

// ---- Deleting -------------------------------------------------------------------------------------------

CCore::CAskingDevice::CAskingDevice(CCore* pcCore, CDevice* pcDevice) : m_pcCore(pcCore), m_pcDevice(pcDevice)
{
    if (!m_pcCore || !m_pcDevice)
        return;
    std::lock_guard<std::mutex> lock(m_pcCore->m_cAskingMutex);
    m_pcCore->m_vecAskingDevices.push_back(m_pcDevice);
}

CCore::CAskingDevice::~CAskingDevice()
{
    if (!m_pcCore || !m_pcDevice)
        return;
    const int32_t lId = m_pcDevice->m_ulDeviceId;
    std::vector<std::pair<int32_t, bool>> vecDue;
    {
        std::lock_guard<std::mutex> lock(m_pcCore->m_cAskingMutex);
        std::vector<const CDevice*>& vec = m_pcCore->m_vecAskingDevices;
        if (const auto it = std::find(vec.begin(), vec.end(), m_pcDevice); it != vec.end())
            vec.erase(it);
        if (std::find(vec.begin(), vec.end(), m_pcDevice) != vec.end())
            return; // a command further out still asks
        std::vector<std::pair<int32_t, bool>>& vecDeferred = m_pcCore->m_vecDeferredDeletions;
        for (auto it = vecDeferred.begin(); it != vecDeferred.end();)
        {
            if (it->first == lId)
            {
                vecDue.push_back(*it);
                it = vecDeferred.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    // Posted: the command's callers (a panel's control, the core's own tail) still use the device
    // and its panel until they have returned to the event loop.
    CCore* pcCore = m_pcCore;
    CDevice* pcDevice = m_pcDevice;
    for (const std::pair<int32_t, bool>& cDue : vecDue)
        pcCore->vPostToMainThread(
            [pcCore, pcDevice, lDue = cDue.first, bUndo = cDue.second]
            {
                if (pcCore->pcGetDevice(lDue) != pcDevice)
                    return;
                pcCore->vDeleteDevice(lDue, bUndo);
                if (pcCore->bIsMainPanel(SIDE_PANEL_LINKING) && pcCore->m_pcSidePanelFactory &&
                    pcCore->m_pLinkingPanel)
                    pcCore->m_pcSidePanelFactory->vRefresh(pcCore->m_pLinkingPanel);
                PostUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
                PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
            },
            pcDevice);
}

bool CCore::bIsDeviceAsking(const CDevice* pDevice)
{
    std::lock_guard<std::mutex> lock(m_cAskingMutex);
    return std::find(m_vecAskingDevices.begin(), m_vecAskingDevices.end(), pDevice) !=
           m_vecAskingDevices.end();
}

bool CCore::bIsAnyDeviceAsking()
{
    std::lock_guard<std::mutex> lock(m_cAskingMutex);
    return !m_vecAskingDevices.empty();
}

void CCore::vDeleteDevice(int32_t lId, bool bUndo)
{
    // 1.
    CDevice* pDevice = pcGetDevice(lId);
    if (!pDevice)
        return;

    // One of its commands is asking the user and goes on with it after the window: the device goes
    // when the last of them has ended (~CAskingDevice). Deleted now, the undo step holding it could
    // be cleared meanwhile, and its panel's window would close under the question.
    {
        std::lock_guard<std::mutex> lock(m_cAskingMutex);
        if (std::find(m_vecAskingDevices.begin(), m_vecAskingDevices.end(), pDevice) !=
            m_vecAskingDevices.end())
        {
            const std::pair<int32_t, bool> cDeferred(lId, bUndo);
            if (std::find(m_vecDeferredDeletions.begin(), m_vecDeferredDeletions.end(), cDeferred) ==
                m_vecDeferredDeletions.end())
                m_vecDeferredDeletions.push_back(cDeferred);
            return;
        }
    }

    // The object leaves the system; its link must not go on talking to the unit meanwhile (a unit
    // found again would get a second link). Adding it back starts the link again.
    pDevice->vStopLink();

    // The step is made while the device still has its rack place, which it keeps for undo.
    CUndoRedoObject* pRecord = bUndo ? pcCreateDeviceDeletedRecord(pDevice) : nullptr;

    // 2.
    if (bIsZeroMAC(pDevice->m_ucMAC))
        vRemoveDeviceFromRemotes(pDevice);

    // 3.
    if (m_pcSidePanelFactory && m_pSystemView)
        m_pcSidePanelFactory->vRemoveDeviceObjects(m_pSystemView, pDevice);

    // 4-5.
    const bool bPeer = pDevice->m_ulModelId == DEVICE_MODEL_PEER;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cMutex);
        vErase(m_vecDevices, pDevice);
        vIndexDevices();
        if (bPeer)
            vErase(m_vecPeers, pDevice);
        // Network receiving keeps device pointers too; a deleted device must not be released or
        // waited for later.
        vErase(m_vecNetworkReceivingDevices, pDevice);
        m_mapNetworkReceivingState.erase(pDevice);
    }
    if (m_pcObjectFactory)
    {
        if (bPeer && m_pConnectionsRack)
            m_pcObjectFactory->vRemoveDeviceFromRack(m_pConnectionsRack, pDevice);
        for (CRack* pRack : m_vecRacks)
            m_pcObjectFactory->vRemoveDeviceFromRack(pRack, pDevice);
    }

    // 6.
    if (CBaseControlPanel* pPanel = pDevice->pcGetControlPanel())
    {
        const bool bShown = m_pcSidePanelFactory && m_pcSidePanelFactory->bIsPanelShown(pPanel);
        SendUIMessage(this, UIMSG_DELETE_DEVICE, ullPointer(pPanel), 0);
        if (bShown)
            m_pcSidePanelFactory->vCloseHostWindow(pPanel);
    }

    // 7-8.
    vRemoveDeviceFromLinks(lId);
    if (m_pcSidePanelFactory && m_pSidebarView)
        m_pcSidePanelFactory->vClampSelection(m_pSidebarView);

    // 9. The record owns the device from here on; without one the caller keeps it.
    if (pRecord)
        vAddUndoRedoObject(pRecord);

    // 10.
    m_bModified = true;
    vUpdateRemoteControlPanels();
}

// ---- Discovered devices ---------------------------------------------------------------------------------

bool CCore::bIsInSystem(const CDevice* pDevice)
{
    if (!pDevice || bIsZeroMAC(pDevice->m_ucMAC))
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    auto bSame = [pDevice](const CDevice* p)
    {
        return p && p != pDevice && p->m_ulModelId == pDevice->m_ulModelId &&
               bIsSameMAC(p->m_ucMAC, pDevice->m_ucMAC);
    };
    for (const CDevice* p : m_vecDevices)
        if (bSame(p))
            return true;
    for (const CPendingDevice& p : m_vecPendingDevices)
        if (bSame(p.pDevice))
            return true;
    return false;
}

bool CCore::bIsKnownDevice(CDevice* pDevice)
{
    if (!pDevice || bIsZeroMAC(pDevice->m_ucMAC))
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (bIsInSystem(pDevice))
        return true;
    // A unit waiting for the user's choice on the matching sheet is one too: the same unit found
    // again must not join the system beside it (the sheet would add it a second time).
    std::lock_guard<std::mutex> matchLock(m_cMatchListMutex);
    return std::any_of(m_vecMatchList.begin(), m_vecMatchList.end(),
                       [pDevice](const CDevice* p)
                       {
                           return p && p != pDevice && p->m_ulModelId == pDevice->m_ulModelId &&
                                  bIsSameMAC(p->m_ucMAC, pDevice->m_ucMAC);
                       });
}

bool CCore::bForgetUnansweredDevice(CDevice* pDevice)
{
    if (!pDevice || bIsCommsThread() || !bContains(m_vecDevices, pDevice) || !pDevice->m_bFoundByDiscovery ||
        pDevice->bIsConnected() || !pDevice->bLostUnanswered() || bIsDeviceAsking(pDevice))
        return false;
    // Only its own adding (device record type 1) may name it in the steps, and every step must say
    // what it names; the redo steps name no device of the system.
    std::vector<CUndoRedoObject*> vecAdding;
    if (m_pcObjectFactory)
        for (CUndoRedoObject* pRecord : m_vecUndo)
        {
            CUndoRecordFields f;
            if (!m_pcObjectFactory->bGetUndoRecordFields(pRecord, f))
                return false;
            if (f.pDevice != pDevice)
                continue;
            if (f.ullType != 1)
                return false;
            vecAdding.push_back(pRecord);
        }
    for (CUndoRedoObject* pRecord : vecAdding)
    {
        vErase(m_vecUndo, pRecord);
        // The record never owned the device it added.
        m_pcObjectFactory->vDestroyUndoRedoObject(pRecord);
    }
    const std::string strLine = "Device " + pDevice->m_strName.sGetString() + " at " +
                                pDevice->m_strIPAddress.sGetString() +
                                " never answered: not kept in the system (found again when it answers)";
    std::printf("%s\n", strLine.c_str());
    vLogString(strLine);
    vDeleteDevice(pDevice->m_ulDeviceId, false);
    delete pDevice;
    PostUIMessage(this, UIMSG_REDRAW_RACK, 0, 0);
    PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
    return true;
}

size_t CCore::nDropTakenMatches()
{
    std::vector<CDevice*> vecTaken;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cMutex);
        std::lock_guard<std::mutex> matchLock(m_cMatchListMutex);
        std::erase_if(m_vecMatchList,
                      [&](CDevice* p)
                      {
                          if (!bIsInSystem(p))
                              return false;
                          vecTaken.push_back(p);
                          return true;
                      });
    }
    // Out of the list first (the comms thread reads it), then stopped, then freed.
    for (CDevice* p : vecTaken)
    {
        std::printf("Device match withdrawn: %s is already a device of the system\n",
                    p->m_strName.sGetString().c_str());
        p->vStopLink();
        delete p;
    }
    return vecTaken.size();
}

void CCore::vAddToMatchList(CDevice* pDevice)
{
    if (!pDevice)
        return;
    std::lock_guard<std::mutex> lock(m_cMatchListMutex);
    for (const CDevice* p : m_vecMatchList)
    {
        if (p == pDevice)
            return;
        if (bIsSameMAC(p->m_ucMAC, pDevice->m_ucMAC))
        {
            // A repeated reply of a device that already waits for the user's choice.
            pDevice->vStopLink();
            delete pDevice;
            return;
        }
    }
    m_vecMatchList.push_back(pDevice);
}

bool CCore::bIsDeviceInMatchList(const uint8_t* ucMAC)
{
    if (!ucMAC)
        return false;
    std::lock_guard<std::mutex> lock(m_cMatchListMutex);
    for (const CDevice* p : m_vecMatchList)
        if (bIsSameMAC(p->m_ucMAC, ucMAC))
            return true;
    return false;
}

std::vector<CDevice*> CCore::vecTakeMatchList()
{
    std::vector<CDevice*> v;
    std::lock_guard<std::mutex> lock(m_cMatchListMutex);
    v.swap(m_vecMatchList);
    return v;
}

void CCore::vTakeFoundIdentity(CDevice& cDevice, const CDevice& cFound)
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    std::memcpy(cDevice.m_ucMAC, cFound.m_ucMAC, sizeof cDevice.m_ucMAC);
    cDevice.vSetAddresses(cFound.m_strIPAddress, cFound.m_strLocalIPAddress, cFound.m_ulPort);
    std::lock_guard<std::recursive_mutex> lockComms(cDevice.m_cCommsMutex);
    cDevice.m_lLocalPort = cFound.m_lLocalPort;
}

size_t CCore::nGetMatchListSize()
{
    std::lock_guard<std::mutex> lock(m_cMatchListMutex);
    return m_vecMatchList.size();
}

// ---- Replacing a MAC ------------------------------------------------------------------------------------

void CCore::vReplaceDeviceMAC(const uint8_t* ucOldMAC, const uint8_t* ucNewMAC)
{
    // An all-zero MAC names no unit: a device that never went online carries it, and so does every
    // group slot, link slot and wall-remote target of such a device. Replacing it would hand all of
    // them, whatever device they belong to, to the new unit.
    if (!ucOldMAC || !ucNewMAC || bIsZeroMAC(ucOldMAC))
        return;
    // Copies: the caller may pass a device's own MAC, which the loop below can change.
    uint8_t aucOld[MAC_ADDRESS_LENGTH];
    uint8_t aucNew[MAC_ADDRESS_LENGTH];
    std::copy(ucOldMAC, ucOldMAC + MAC_ADDRESS_LENGTH, aucOld);
    std::copy(ucNewMAC, ucNewMAC + MAC_ADDRESS_LENGTH, aucNew);

    // 1.
    CDevice* pReplaced = pcGetDeviceFromMAC(aucOld);
    if (!pReplaced)
        return;
    const bool bReplacedHasCapability35 = pReplaced->bRZ8Capability35();

    // 2.
    std::vector<CDevice*> vecRemotes;
    for (CDevice* pDevice : m_vecDevices)
    {
        const bool bNeither = !bIsSameMAC(pDevice->m_ucMAC, aucOld) && !bIsSameMAC(pDevice->m_ucMAC, aucNew);
        // a.
        if (CDeviceTypeTable::bIsWallRemoteFamily(pDevice->ulGetDeviceFamily()) &&
            pDevice->bReplaceDeviceMAC(aucOld, aucNew))
            vecRemotes.push_back(pDevice);
        // b.
        if (bReplacedHasCapability35 && pDevice->bRZ8Capability35() && bNeither)
            pDevice->bReplaceDeviceMAC(aucOld, aucNew);
        // c.
        if (pDevice->bHasRemoteFile() && bNeither)
        {
            if (CRemoteFile* pFile = pDevice->pcGetRemoteFile())
            {
                if (m_pcObjectFactory)
                    m_pcObjectFactory->bReplaceRemoteFileMAC(pFile, aucOld, aucNew);
                pDevice->vStoreRemoteFile(*pFile, m_cRemoteFileLoadSaveInfo);
            }
        }
    }

    // 3.
    if (m_pcObjectFactory)
    {
        if (m_pRemoteFile)
            m_pcObjectFactory->bReplaceRemoteFileMAC(m_pRemoteFile, aucOld, aucNew);
        for (CSystemGroup* pGroup : vecCopySystemGroups())
            m_pcObjectFactory->bReplaceSystemGroupMAC(pGroup, aucOld, aucNew);
        for (CLinkGroup* pGroup : vecCopyLinkGroups())
            m_pcObjectFactory->bReplaceLinkGroupMAC(pGroup, aucOld, aucNew);
    }

    // 4.
    for (CDevice* pRemote : vecRemotes)
        pRemote->vSyncSettings(1);
}

void CCore::vNotifyRemotesOfChange(int32_t lDeviceId, const uint8_t* ucMAC)
{
    if (!ucMAC)
        return;
    for (CDevice* pDevice : m_vecDevices)
        if (CDeviceTypeTable::bIsWallRemoteFamily(pDevice->ulGetDeviceFamily()))
            pDevice->vResolveTargetsOfDevice(lDeviceId, ucMAC);
    if (m_pRemoteFile && m_pcObjectFactory)
        m_pcObjectFactory->vResolveRemoteFileMAC(m_pRemoteFile, lDeviceId, ucMAC);
}

// ---- Wall-remote panels and undo records ----------------------------------------------------------------

void CCore::vUpdateRemoteControlPanels()
{
    for (CDevice* pDevice : m_vecDevices)
    {
        if (!CDeviceTypeTable::bIsWallRemoteFamily(pDevice->ulGetDeviceFamily()))
            continue;
        CBaseControlPanel* pPanel = pDevice->pcGetControlPanel();
        if (!pPanel)
            continue;
        if (m_pcSidePanelFactory)
            m_pcSidePanelFactory->vUpdateRemoteControls(pPanel);
        PostUIMessage(this, UIMSG_REDRAW_PANEL_ALL, ullPointer(pPanel), 0);
    }
    if (m_pcSidePanelFactory && m_pRemoteFileConfigPanel && bIsMainPanel(SIDE_PANEL_REMOTE_FILE))
    {
        m_pcSidePanelFactory->vRefresh(m_pRemoteFileConfigPanel);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    }
}

void CCore::vSetSelectedItemColour(uint32_t ulColour)
{
    if (!m_pcObjectFactory || !m_pRemoteFileConfigPanel || !bIsMainPanel(SIDE_PANEL_REMOTE_FILE))
        return;
    CRemoteFileBasePage* pPage = pcGetSelectedRemotePage();
    if (!pPage || m_pcObjectFactory->nGetPageType(pPage) != 1) // a basic page
        return;
    // The item index is checked against the page by the page itself.
    if (!m_pcObjectFactory->bSetPageItemColour(pPage, m_ulSelectedPageItem, ulColour))
        return;
    if (m_pcSidePanelFactory)
        m_pcSidePanelFactory->vRefresh(m_pRemoteFileConfigPanel);
    PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

void CCore::vRemoveDeviceFromRemotes(CDevice* pDevice)
{
    if (!pDevice || !m_pcSidePanelFactory)
        return;
    for (CDevice* pRemote : m_vecDevices)
    {
        if (pRemote == pDevice || !CDeviceTypeTable::bIsWallRemoteFamily(pRemote->ulGetDeviceFamily()))
            continue;
        CBaseControlPanel* pPanel = pRemote->pcGetControlPanel();
        if (!pPanel || !m_pcSidePanelFactory->bRemoveDeviceFromRemotePanel(pPanel, pDevice))
            continue;
        bShowMessageBox(CXPString("The controls for this device will be removed from all remote panels"), 0);
        m_pcSidePanelFactory->vUpdateRemoteControls(pPanel);
        PostUIMessage(this, UIMSG_REDRAW_PANEL_ALL, ullPointer(pPanel), 0);
    }
    if (m_pRemoteFileConfigPanel)
    {
        m_pcSidePanelFactory->vRemoveDeviceTargets(m_pRemoteFileConfigPanel, pDevice);
        if (bIsMainPanel(SIDE_PANEL_REMOTE_FILE))
            m_pcSidePanelFactory->vRefresh(m_pRemoteFileConfigPanel);
    }
}

bool CCore::bTakeBackUndoRedoObject(CUndoRedoObject* pRecord)
{
    if (!pRecord || m_vecUndo.empty() || m_vecUndo.back() != pRecord)
        return false;
    m_vecUndo.pop_back();
    ++m_ullUndoChanges;
    if (m_pcObjectFactory)
        m_pcObjectFactory->vDeleteUndoRedoObject(pRecord);
    PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
    return true;
}

void CCore::vAddUndoRedoObject(CUndoRedoObject* pRecord)
{
    if (!pRecord)
        return;
    if (bIsCommsThread())
    {
        // A device's report or a peer's request made a group on the comms thread. The stacks are the
        // main thread's (an undo may be running there): the record joins them there, and is freed
        // with what it owns should the call never run.
        struct CHeldRecord
        {
            CUndoRedoObject* pRecord = nullptr;
            ~CHeldRecord()
            {
                if (ICoreObjectFactory* pcObjects = pcGetCoreObjectFactory(); pRecord && pcObjects)
                    pcObjects->vDeleteUndoRedoObject(pRecord);
            }
        };
        auto pcHeld = std::make_shared<CHeldRecord>();
        pcHeld->pRecord = pRecord;
        vPostToMainThread([this, pcHeld] { vAddUndoRedoObject(std::exchange(pcHeld->pRecord, nullptr)); });
        return;
    }
    if (m_bUndoRunning || m_bRedoRunning)
    {
        // Applying a record makes no records of its own; this one is not kept, so free it.
        if (m_pcObjectFactory)
            m_pcObjectFactory->vDeleteUndoRedoObject(pRecord);
        return;
    }
    m_vecUndo.push_back(pRecord);
    ++m_ullUndoChanges;
    for (CUndoRedoObject* pRedo : m_vecRedo)
        if (m_pcObjectFactory)
            m_pcObjectFactory->vDeleteUndoRedoObject(pRedo);
    m_vecRedo.clear();
    PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
}
