#include "core/Core.h"

#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "core/ModuleLibraryManufacturer.h"
#include "core/SystemSnapshot.h"
#include "foundation/PlatformServices.h"
#include "foundation/PointerWord.h"
#include "foundation/SharedHelpers.h"

#include <boost/version.hpp>

#include <algorithm>
#include <cstdio>

CCore* g_pCore = nullptr;

// ---- Construction and destruction ---------------------------------------------------------------

CCore::CCore()
{
    // 1-3. Lists, header, preferences, logs, wall-remote file and the rest start empty (members).
    m_pcSidePanelFactory = pcGetSidePanelFactory();
    m_pcObjectFactory = pcGetCoreObjectFactory();
    if (m_pcObjectFactory)
        m_pRemoteFile = m_pcObjectFactory->pcCreateRemoteFile(*this);
    m_cEventLogFile.m_ulMaxSizeKB = 1024;

    // 4. The I/O context and the core's socket records.
    vCreateCommsContext();

    // 5. The measurement-program client; no pending action; global mute off.
    if (m_pcObjectFactory)
        m_pSmaartClient = m_pcObjectFactory->pcCreateSmaartClient(*this);
    m_bPendingAction = 0;
    m_bGlobalMute = false;

    try
    {
        vConstruct();
    }
    catch (...)
    {
        // Nothing of a half-built core may stay reachable.
        vDeleteSidePanels();
        if (m_pcObjectFactory)
        {
            if (m_pSmaartClient)
                m_pcObjectFactory->vDeleteSmaartClient(m_pSmaartClient);
            if (m_pRemoteFile)
                m_pcObjectFactory->vDeleteRemoteFile(m_pRemoteFile);
        }
        m_pSmaartClient = nullptr;
        m_pRemoteFile = nullptr;
        if (g_pCore == this)
            g_pCore = nullptr;
        throw;
    }
}

void CCore::vConstruct()
{
    // 6. The side panels; the system monitor is the first panel of the main view.
    if (m_pcSidePanelFactory)
    {
        m_cSidePanels = m_pcSidePanelFactory->cCreateSidePanels(*this);
        m_pLayoutPanel = m_cSidePanels.pLayoutPanel;
        m_pSysMonPanel = m_cSidePanels.pSysMonPanel;
        m_pLinkingPanel = m_cSidePanels.pLinkingPanel;
        m_pSnapshotPanel = m_cSidePanels.pSnapshotPanel;
        m_pRemoteFileConfigPanel = m_cSidePanels.pRemoteFileConfigPanel;
        m_pToolbarView = m_cSidePanels.pToolbarView;
        m_pSidebarView = m_cSidePanels.pSidebarView;
        m_pSystemView = m_cSidePanels.pSystemView;
        m_pBatchFirmwarePanel = m_cSidePanels.pBatchFirmwarePanel;
        m_pMainPanel = m_cSidePanels.apcBase[SIDE_PANEL_SYSMON];
    }

    // 7. From here on the core may be called back.
    g_pCore = this;
    m_bOnline = false;
    m_bUndoRunning = false;
    m_bRedoRunning = false;
    m_pTarnGUID = &m_cAppPrefs.m_cTarnGUID;
    m_pConnectionsRack = nullptr;
    m_bPrimaryAdapterFound = false;
    m_bSecondaryAdapterFound = false;

    // 8. The comms thread runs the I/O context until the core goes.
    vStartCommsContext();
    m_astrInterfaceIP[0].clear();
    m_astrInterfaceIP[1].clear();

    // 9. Log paths.
    const std::wstring strAppData = strGetAppDataFolder();
    m_cLogFile.m_strPath = strAppData + L"/Logfile.txt";
    m_cEventLogFile.m_strPath = strAppData + L"/EventLoggingFile.txt";
    m_bModified = false;

    // 10. The PIN lockout file.
    if (!strAppData.empty())
    {
        std::vector<std::string> vecCorrected;
        m_cPINLockout.vLoad(strAppData + L"/ErrorLog.bin", &vecCorrected);
        for (const std::string& strLine : vecCorrected)
            vLogString(strLine);
    }

    // 11. The wall-remote copy buffers start empty.
    m_cPXRItemCopy = CCopyBuffer{};
    m_cHB6ItemCopy = CCopyBuffer{};

    // The preferences file.
    const std::wstring strPrefs = strGetAppPrefsFilename();
    if (bLoadAppPreferences(strPrefs))
        m_ePrefsFileState = PREFS_FILE_LOADED;
    else
        m_ePrefsFileState = bFileExists(this, strPrefs) ? PREFS_FILE_UNREADABLE : PREFS_FILE_MISSING;

    // 12. An empty system with its two racks.
    vResetSystem(false);

    // 14. The newest firmware image of each family.
    vScanFirmwareFolder();

    // 13.
    std::printf("CCore using Boost v%d.%d.%d\n", BOOST_VERSION / 100000, BOOST_VERSION / 100 % 1000,
                BOOST_VERSION % 100);
}

namespace
{

// Takes every system group and link group off its list and frees it (a new system, the core's end).
// A handler on the comms thread (a peer's message, a unit's report) holds the core's lock for its
// whole run and may be working on a group it looked up by its GUID: the groups are taken off their
// lists and freed only once it has ended, and the lists change under their own lock as always.
void vFreeAllGroups(CCore& core)
{
    std::lock_guard<std::recursive_mutex> cCore(core.m_cMutex);
    std::vector<CSystemGroup*> vecSystemGroups;
    std::vector<CLinkGroup*> vecLinkGroups;
    {
        std::lock_guard<std::recursive_mutex> cLists(core.m_cGroupListMutex);
        vecSystemGroups.swap(core.m_vecSystemGroups);
        vecLinkGroups.swap(core.m_vecLinkGroups);
    }
    ICoreObjectFactory* pcObjects = core.pcGetObjectFactory();
    if (!pcObjects)
        return;
    for (CSystemGroup* pGroup : vecSystemGroups)
        pcObjects->vDeleteSystemGroup(pGroup);
    for (CLinkGroup* pGroup : vecLinkGroups)
        pcObjects->vDeleteLinkGroup(pGroup);
}

} // namespace

CCore::~CCore()
{
    // 1. Offline first: no handler may touch the model while it is freed.
    if (m_bOnline)
        vSetOnline(false);

    // 2. The measurement-program client.
    if (m_pSmaartClient && m_pcObjectFactory)
        m_pcObjectFactory->vDeleteSmaartClient(m_pSmaartClient);
    m_pSmaartClient = nullptr;
    m_pTarnGUID = nullptr;

    // 3. Empty the system.
    vResetSystem(false);

    // Devices still waiting for a match.
    {
        std::lock_guard<std::mutex> lock(m_cMatchListMutex);
        for (CDevice* pDevice : m_vecMatchList)
        {
            vStopDeviceLink(pDevice);
            delete pDevice;
        }
        m_vecMatchList.clear();
    }

    // 4. The racks the reset made.
    for (CRack* pRack : m_vecRacks)
        if (m_pcObjectFactory)
            m_pcObjectFactory->vDeleteRack(pRack);
    m_vecRacks.clear();

    // 5. The side panels, then the connections rack.
    vDeleteSidePanels();
    if (m_pConnectionsRack && m_pcObjectFactory)
        m_pcObjectFactory->vDeleteRack(m_pConnectionsRack);
    m_pConnectionsRack = nullptr;

    // 6. The module library, then any groups left.
    for (CModuleLibraryManufacturer* pNode : m_vecModuleLibrary)
        delete pNode;
    m_vecModuleLibrary.clear();
    vFreeAllGroups(*this);
    if (m_pcObjectFactory && m_pRemoteFile)
        m_pcObjectFactory->vDeleteRemoteFile(m_pRemoteFile);
    m_pRemoteFile = nullptr;

    // 7. Stop the comms thread and wait for it; the remaining members go in reverse order.
    vKillCommsThread();
    vCloseDiscoverySockets();
    vClosePeerSockets();
    vStopCommsContext();

    if (g_pCore == this)
        g_pCore = nullptr;
}

void CCore::vDeleteSidePanels()
{
    if (m_pcSidePanelFactory)
        m_pcSidePanelFactory->vDeleteSidePanels(m_cSidePanels);
    m_cSidePanels = CSidePanelSet{};
    m_pLayoutPanel = nullptr;
    m_pSysMonPanel = nullptr;
    m_pLinkingPanel = nullptr;
    m_pSnapshotPanel = nullptr;
    m_pRemoteFileConfigPanel = nullptr;
    m_pToolbarView = nullptr;
    m_pSidebarView = nullptr;
    m_pSystemView = nullptr;
    m_pBatchFirmwarePanel = nullptr;
    m_pMainPanel = nullptr;
}

void CCore::vStopDeviceLink(CDevice* pDevice)
{
    if (pDevice)
        pDevice->vStopLink();
}

// ---- Reset --------------------------------------------------------------------------------------------

void CCore::vClearUndoRedo()
{
    // Applying a step can replace a device's settings (its value recalls a preset, say), which ends the
    // history: the step being applied, and the stack it is on, stay until the run has finished with them.
    if (m_bUndoRunning || m_bRedoRunning)
    {
        m_bClearUndoRedoAfterRun = true;
        return;
    }
    m_bClearUndoRedoAfterRun = false;
    for (std::vector<CUndoRedoObject*>* pStack : {&m_vecUndo, &m_vecRedo})
    {
        for (CUndoRedoObject* pRecord : *pStack)
            if (m_pcObjectFactory)
                m_pcObjectFactory->vDeleteUndoRedoObject(pRecord);
        pStack->clear();
    }
    ++m_ullUndoChanges;
}

void CCore::vResetSystem(bool bPost)
{
    // 1. Undo and redo records.
    vClearUndoRedo();

    // 2. Close the windows of the open panels. Closing may take a panel off the list itself, so
    // each panel is looked up again afterwards.
    while (!m_vecOpenPanels.empty())
    {
        CBaseControlPanel* pPanel = m_vecOpenPanels.front();
        if (m_pcSidePanelFactory)
            m_pcSidePanelFactory->vCloseHostWindow(pPanel);
        m_vecOpenPanels.erase(std::remove(m_vecOpenPanels.begin(), m_vecOpenPanels.end(), pPanel),
                              m_vecOpenPanels.end());
    }

    // 3. Copy buffers.
    m_cPXRItemCopy.pcRecord.reset();
    m_cHB6ItemCopy.pcRecord.reset();
    vClearCopyBuffers();

    // 4. The wall-remote file of the editor.
    if (m_pRemoteFile && m_pcObjectFactory)
        m_pcObjectFactory->vClearRemoteFile(m_pRemoteFile);

    // 5. Devices, peers and everything that refers to them.
    {
        std::lock_guard<std::recursive_mutex> lock(m_cMutex);
        std::vector<CDevice*> vecDevices;
        vecDevices.swap(m_vecDevices);
        vIndexDevices();
        // Devices the comms thread found but the main thread has not added yet go too.
        for (const CPendingDevice& p : m_vecPendingDevices)
            vecDevices.push_back(p.pDevice);
        m_vecPendingDevices.clear();
        m_vecPeers.clear();
        m_vecNetworkReceivingDevices.clear();
        m_mapNetworkReceivingState.clear();
        {
            std::lock_guard<std::mutex> cAskingLock(m_cAskingMutex);
            m_vecDeferredDeletions.clear();
        }
        for (CDevice* pDevice : vecDevices)
        {
            vStopDeviceLink(pDevice);
            delete pDevice;
        }
    }

    // 6. Channel links, snapshots and racks.
    if (m_pcObjectFactory)
    {
        for (CLinkInfo* pLink : m_vecLinks)
            m_pcObjectFactory->vDeleteLink(pLink);
        for (CRack* pRack : m_vecRacks)
            m_pcObjectFactory->vDeleteRack(pRack);
    }
    m_vecLinks.clear();
    m_vecRacks.clear();
    for (CSystemSnapshot* pSnapshot : m_vecSnapshots)
        delete pSnapshot;
    m_vecSnapshots.clear();

    // 7. A new "Main Rack", and a new collapsed "Connections" rack in place of the old one.
    if (m_pcObjectFactory)
    {
        m_vecRacks.push_back(m_pcObjectFactory->pcCreateRack(*this, CXPString("Main Rack"), false));
        if (m_pConnectionsRack)
            m_pcObjectFactory->vDeleteRack(m_pConnectionsRack);
        m_pConnectionsRack = m_pcObjectFactory->pcCreateRack(*this, CXPString("Connections"), true);
    }

    // 8. The objects of the system view.
    if (m_pcSidePanelFactory && m_pSystemView)
        m_pcSidePanelFactory->vRemoveAllObjects(m_pSystemView);

    // 9. System groups and link groups.
    vFreeAllGroups(*this);

    // 10. A new, unmodified system.
    m_strFileName.clear();
    m_bModified = false;

    // 11. Panels that show the system.
    if (m_pcSidePanelFactory)
    {
        if (m_pLinkingPanel && bIsMainPanel(SIDE_PANEL_LINKING))
            m_pcSidePanelFactory->vRefresh(m_pLinkingPanel);
        else if (m_pRemoteFileConfigPanel && bIsMainPanel(SIDE_PANEL_REMOTE_FILE))
            m_pcSidePanelFactory->vRefresh(m_pRemoteFileConfigPanel);
        if (m_pBatchFirmwarePanel)
            m_pcSidePanelFactory->vRebuildDeviceList(m_pBatchFirmwarePanel);
    }

    // 12. Selections.
    m_ulSelectedLink = 0;
    m_ulSelectedSnapshot = 0;
    m_ulSelectedRemoteUser = 0;
    m_ulSelectedRemotePage = 0;
    m_ulSelectedPageItem = 0;
    m_ulRemoteTargetDeviceId = 0;

    // 13. The measurement-program connection.
    if (m_pSmaartClient && m_pcObjectFactory)
        m_pcObjectFactory->vDisconnectSmaartClient(m_pSmaartClient);

    // 14.
    if (bPost)
    {
        PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
        PostUIMessage(this, UIMSG_REDRAW_RACK, 0, 0);
        PostUIMessage(this, UIMSG_UPDATE_SYSMON_METER_LAYERS, 0, 0);
        PostUIMessage(this, UIMSG_UPDATE_SYSMON_METERS, 0, 0);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    }
}

// ---- Lookups and small operations -----------------------------------------------------------------

CDevice* CCore::pcGetDeviceFromMAC(const uint8_t* ucMAC) const
{
    if (!ucMAC)
        return nullptr;
    for (CDevice* pDevice : m_vecDevices)
        if (bIsSameMAC(pDevice->m_ucMAC, ucMAC))
            return pDevice;
    return nullptr;
}

void CCore::vGetDevicesOfModel(std::vector<CDevice*>& out, int32_t lModel, bool bOnlyWithMAC,
                               int32_t lExceptId) const
{
    for (CDevice* pDevice : m_vecDevices)
    {
        if (pDevice->m_ulModelId != lModel || pDevice->m_ulDeviceId == lExceptId)
            continue;
        if (bOnlyWithMAC && bIsZeroMAC(pDevice->m_ucMAC))
            continue;
        out.push_back(pDevice);
    }
}

CLinkInfo* CCore::pcGetLink(uint32_t ulIndex) const
{
    return pcVectorGetAt(m_vecLinks, ulIndex);
}

void CCore::vResolveDeviceMACs()
{
    for (CDevice* pA : m_vecDevices)
        for (CDevice* pB : m_vecDevices)
            if (pA != pB)
                pA->vResolveDeviceMAC(pB->m_ulDeviceId, pB->m_ucMAC, pB->m_ulModelId);
}

void CCore::vClearCopyBuffers()
{
    for (CCopyBuffer* p : {&m_cK37Copy, &m_cRZ6Copy, &m_cRZ7Copy, &m_cRZ8Copy, &m_cTQN29Copy, &m_cPXRItemCopy,
                           &m_cHB6ItemCopy, &m_cJ9Copy})
        p->ulState = 0;
}

void CCore::vConnectDevice(CDevice* pDevice, int32_t lMode)
{
    if (!m_bOnline || !pDevice)
        return;
    // A device prepared offline has just taken its unit's MAC: the groups and links it joined by id
    // alone name it by the MAC before its records (and the other members' records) reach the units.
    if (m_pcObjectFactory)
    {
        const std::vector<CSystemGroup*> vecGroups = vecCopySystemGroups();
        for (CSystemGroup* pGroup : vecGroups)
            m_pcObjectFactory->vUpdateSystemGroupMemberMac(pGroup, pDevice->m_ulDeviceId);
        const std::vector<CLinkGroup*> vecLinks = vecCopyLinkGroups();
        for (CLinkGroup* pLink : vecLinks)
            m_pcObjectFactory->vUpdateLinkGroupMemberMac(pLink, pDevice->m_ulDeviceId);
    }
    // Discovery may find the unit on the comms thread meanwhile (the device has its MAC now) and
    // move its addresses or start it itself, under the core's lock: start it under the same lock.
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    pDevice->vGoOnline(cNextLinkIOContext(), static_cast<uint32_t>(lMode));
}

bool CCore::bIsMainPanel(ESidePanel ePanel) const
{
    const CBaseControlPanel* pPanel = m_cSidePanels.apcBase[ePanel];
    return pPanel && m_pMainPanel == pPanel;
}

bool CCore::bNextStepRunsNow(bool bRedo)
{
    const std::vector<CUndoRedoObject*>& vecStack = bRedo ? m_vecRedo : m_vecUndo;
    return !vecStack.empty() && !bDeletesAskingDevice(vecStack.back());
}

void CCore::vShowBatchFirmwarePanel()
{
    if (m_pcSidePanelFactory && m_pBatchFirmwarePanel)
        m_pcSidePanelFactory->vRebuildDeviceList(m_pBatchFirmwarePanel);
    if (CBaseControlPanel* pPanel = m_cSidePanels.apcBase[SIDE_PANEL_BATCH_FIRMWARE])
        m_pMainPanel = pPanel;
    vSetMainWindowPanel();
}

void CCore::vUpdateToolbar()
{
    if (m_pcSidePanelFactory && m_pToolbarView)
        m_pcSidePanelFactory->vUpdateButtonStates(m_pToolbarView);
    PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
}

void CCore::vAddOpenPanel(CBaseControlPanel* pPanel)
{
    if (std::find(m_vecOpenPanels.begin(), m_vecOpenPanels.end(), pPanel) == m_vecOpenPanels.end())
        m_vecOpenPanels.push_back(pPanel);
}

void CCore::vRemoveOpenPanel(CBaseControlPanel* pPanel)
{
    m_vecOpenPanels.erase(std::remove(m_vecOpenPanels.begin(), m_vecOpenPanels.end(), pPanel),
                          m_vecOpenPanels.end());
    SendUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
}

void CCore::vShowProcObjPanel(CBaseControlPanel* pPanel)
{
    if (!pPanel)
        return;
    if (std::find(m_vecOpenPanels.begin(), m_vecOpenPanels.end(), pPanel) != m_vecOpenPanels.end())
    {
        SendUIMessage(this, UIMSG_BRING_PANEL_TO_FRONT, ullPointer(pPanel), 0);
        return;
    }
    SendUIMessage(this, UIMSG_SHOW_PROCOBJ_PANEL, ullPointer(pPanel), 0);
    m_vecOpenPanels.push_back(pPanel);
}

bool CCore::bIsBatchFirmwareUpdating() const
{
    return m_pcSidePanelFactory && m_pBatchFirmwarePanel &&
           m_pcSidePanelFactory->bIsUpdateRunning(m_pBatchFirmwarePanel);
}

void CCore::vBatchFirmwareDeviceLost(int32_t lDeviceId)
{
    if (m_pcSidePanelFactory && m_pBatchFirmwarePanel)
        m_pcSidePanelFactory->vOnDeviceFailed(m_pBatchFirmwarePanel, lDeviceId);
}

void CCore::vBatchFirmwareDeviceRefused(int32_t lDeviceId, int32_t lCode)
{
    if (m_pcSidePanelFactory && m_pBatchFirmwarePanel)
        m_pcSidePanelFactory->vOnDeviceRefusedFirmware(m_pBatchFirmwarePanel, lDeviceId, lCode);
}

// ---- Preferences
// -------------------------------------------------------------------------------------------

std::wstring CCore::strGetAppPrefsFilename() const
{
    return strGetAppDataFolder() + L"/AppPrefs.dat";
}

bool CCore::bLoadAppPreferences(const std::wstring& strPath)
{
    if (!bFileExists(const_cast<CCore*>(this), strPath))
        return false;
    // A field out of its range falls back to its default; the log says which.
    std::vector<std::string> vecCorrected;
    const bool bLoaded = m_cAppPrefs.bLoadFromFile(strPath, &vecCorrected);
    for (const std::string& strLine : vecCorrected)
        vLogString(strLine);
    return bLoaded;
}

bool CCore::bSaveAppPreferences(const std::wstring& strPath, bool bReplaceUnreadable)
{
    if (strPath.empty())
        return false;
    if (m_ePrefsFileState == PREFS_FILE_UNREADABLE && !bReplaceUnreadable &&
        strPath == strGetAppPrefsFilename())
    {
        // The file holds settings this program could not read (a newer version, or damage): do not
        // replace them with defaults the user never chose.
        std::printf("Preferences not saved: the preferences file could not be read\n");
        return false;
    }
    const bool bSaved = m_cAppPrefs.bSaveToFile(strPath);
    if (bSaved && strPath == strGetAppPrefsFilename())
        m_ePrefsFileState = PREFS_FILE_LOADED;
    return bSaved;
}

bool CCore::bSetAppPreferences(const CAppPreferences& cPrefs, const std::wstring& strPath)
{
    m_cAppPrefs = cPrefs;
    return bSaveAppPreferences(strPath, true);
}
