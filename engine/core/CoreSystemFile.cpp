// The system file: the devices with their settings, the channel links, the racks, the system
// snapshots and the wall-remote file being edited, in one archive.
//
// Loading reads everything into new objects first and replaces the open system only when the whole
// file has been read, so a damaged, cut or foreign file never leaves a half-loaded system behind.
// Saving goes to a new file that replaces the old one only when every byte has been written.

#include "core/Core.h"

#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "core/DeviceFamilyRegistry.h"
#include "core/DeviceTypeTable.h"
#include "core/PeerIdentity.h"
#include "core/SnapshotImageCheck.h"
#include "core/SystemSnapshot.h"
#include "foundation/PlatformServices.h"
#include "foundation/RegularFile.h"
#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <set>
#include <string>

namespace
{

constexpr int32_t SYSTEM_FILE_VERSION = 5;
// Versions that later programs may plausibly have reached.
constexpr int32_t MAX_NEWER_VERSIONS = 100;
// The smallest records that can follow a count, so that a count the data cannot hold is refused
// before anything is made: a device (model, id, device record version), a link (version, kind,
// count, name record, flags), a rack (version, name record, two bytes, count), a snapshot (version,
// identifier record, count, name record).
constexpr uint64_t MIN_DEVICE_BYTES = 12;
constexpr uint64_t MIN_LINK_BYTES = 24;
constexpr uint64_t MIN_RACK_BYTES = 18;
constexpr uint64_t MIN_SNAPSHOT_BYTES = 36;

const char* const OPEN_ERROR = "Error Opening System File\n";
const char* const UNCHANGED_TEXT = "The open system has not been changed.";
const char* const DAMAGED_TEXT = "The file is damaged or incomplete. The open system has not been changed.";

// The file an open reads, for its messages (the archive does not tell).
thread_local std::string t_strOpening;

bool bCountFits(CXPArchive& ar, int32_t lCount, uint64_t ullMinBytes)
{
    if (lCount < 0 || static_cast<uint64_t>(lCount) * ullMinBytes > ar.ullGetRemaining())
    {
        ar.vSetFailed();
        return false;
    }
    return true;
}

// The stored racks list every device of the file once. A damaged list may name one twice (in one
// rack or in two), or leave one out; the side bar would show the first twice and never show the
// other, which could then be neither selected nor deleted. Each device keeps its first place, a
// device in no rack goes to the end of the first, and a file without racks gets a "Main Rack".
// Peers belong to the connections rack alone. True when anything had to be changed.
bool bRepairRacks(ICoreObjectFactory& factory, CCore& core, std::vector<CRack*>& vecRacks,
                  const std::vector<CDevice*>& vecDevices)
{
    bool bRepaired = false;
    if (vecRacks.empty())
    {
        CRack* pRack = factory.pcCreateRack(core, CXPString("Main Rack"), false);
        if (!pRack)
            return false;
        vecRacks.push_back(pRack);
    }
    std::set<const CDevice*> setPlaced;
    std::vector<CDevice*> vecListed;
    for (CRack* pRack : vecRacks)
    {
        factory.vGetRackDevices(pRack, vecListed);
        std::vector<CDevice*> vecKept;
        for (CDevice* pDevice : vecListed)
            if (pDevice->m_ulModelId != DEVICE_MODEL_PEER && setPlaced.insert(pDevice).second)
                vecKept.push_back(pDevice);
        if (vecKept.size() == vecListed.size())
            continue;
        bRepaired = true;
        for (CDevice* pDevice : vecListed)
            factory.vRemoveDeviceFromRack(pRack, pDevice);
        for (CDevice* pDevice : vecKept)
            factory.vAddDeviceToRack(pRack, pDevice);
    }
    // What the first rack held before, to tell whether the devices without a place got one.
    factory.vGetRackDevices(vecRacks.front(), vecListed);
    const size_t nFirstBefore = vecListed.size();
    for (CDevice* pDevice : vecDevices)
        if (pDevice->m_ulModelId != DEVICE_MODEL_PEER && setPlaced.insert(pDevice).second)
            factory.vAddDeviceToRack(vecRacks.front(), pDevice);
    factory.vGetRackDevices(vecRacks.front(), vecListed);
    return bRepaired || vecListed.size() != nFirstBefore;
}

// Whether a peer record of a system file stands for this copy of the program (its GUID is ours).
bool bIsThisProgram(const CCore& core, const CDevice* pDevice)
{
    const auto* pcPeer = dynamic_cast<const IPeerIdentity*>(pDevice);
    return pcPeer && core.m_pTarnGUID && !core.m_pTarnGUID->bIsNil() &&
           pcPeer->cGetPeerGUID() == *core.m_pTarnGUID;
}

} // namespace

// Everything a system file brings, not yet part of the system; frees what it still holds.
struct CLoadedSystem
{
    CLoadedSystem(CCore& core, ICoreObjectFactory* pcFactory) : m_cCore(core), m_pcFactory(pcFactory) {}
    CLoadedSystem(const CLoadedSystem&) = delete;
    CLoadedSystem& operator=(const CLoadedSystem&) = delete;
    ~CLoadedSystem()
    {
        for (CDevice* pDevice : m_vecDevices)
        {
            pDevice->vStopLink();
            delete pDevice;
        }
        for (CSystemSnapshot* p : m_vecSnapshots)
            delete p;
        if (m_pcFactory)
        {
            for (CLinkInfo* p : m_vecLinks)
                m_pcFactory->vDeleteLink(p);
            for (CRack* p : m_vecRacks)
                m_pcFactory->vDeleteRack(p);
            if (m_pRemoteFile)
                m_pcFactory->vDeleteRemoteFile(m_pRemoteFile);
        }
    }

    CCore& m_cCore;
    ICoreObjectFactory* m_pcFactory;
    int32_t m_lVersion = 0;
    CFileProperties m_cFileProperties;
    std::vector<CDevice*> m_vecDevices;
    std::vector<CDevice*> m_vecPeers; // also in m_vecDevices
    std::vector<CLinkInfo*> m_vecLinks;
    std::vector<CRack*> m_vecRacks;
    std::vector<CSystemSnapshot*> m_vecSnapshots;
    CRemoteFile* m_pRemoteFile = nullptr;
};

bool CCore::vSerialize(CXPArchive& ar)
{
    ICoreObjectFactory* pcFactory = m_pcObjectFactory;

    // ---- Store ----------------------------------------------------------------------------------------
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(SYSTEM_FILE_VERSION);
        m_cFileProperties.vSerialize(ar);
        std::lock_guard<std::recursive_mutex> lock(m_cMutex);
        ar.vWriteInt32(static_cast<int32_t>(m_vecDevices.size()));
        for (CDevice* pDevice : m_vecDevices)
        {
            ar.vWriteInt32(pDevice->m_ulModelId);
            ar.vWriteInt32(pDevice->m_ulDeviceId);
            // The comms thread may be applying a device's reply meanwhile.
            std::lock_guard<std::recursive_mutex> lockDevice(pDevice->m_cCommsMutex);
            pDevice->vSerialize(ar);
        }
        ar.vWriteInt32(static_cast<int32_t>(m_vecLinks.size()));
        for (CLinkInfo* pLink : m_vecLinks)
            if (pcFactory)
                pcFactory->vSerializeLink(pLink, ar);
        ar.vWriteInt32(static_cast<int32_t>(m_vecRacks.size()));
        for (CRack* pRack : m_vecRacks)
            if (pcFactory)
                pcFactory->vSerializeRack(pRack, ar, m_vecDevices);
        ar.vWriteInt32(static_cast<int32_t>(m_vecSnapshots.size()));
        for (CSystemSnapshot* pSnapshot : m_vecSnapshots)
            pSnapshot->vSerialize(ar);
        // Without the wall-remote file's own class nothing complete can be written.
        if (!pcFactory || !m_pRemoteFile || !pcFactory->bSerializeRemoteFile(m_pRemoteFile, ar))
            return false;
        return ar.bIsGood();
    }

    // ---- Load, into new objects
    // ----------------------------------------------------------------------------
    CXPString strError(OPEN_ERROR);
    auto bFail = [&strError](const char* pchReason)
    {
        strError += CXPString(pchReason);
        bShowMessageBox(strError, 0);
        return false;
    };

    // "Error opening file, aborting" says which file and why.
    const auto bAbort = [](const std::string& strWhy)
    {
        std::string strText = "Error opening file, aborting\n";
        if (!t_strOpening.empty())
            strText += t_strOpening + ": ";
        strText += strWhy + ". " + UNCHANGED_TEXT;
        bShowMessageBox(CXPString(strText), 0);
        return false;
    };

    CLoadedSystem cLoaded(*this, pcFactory);
    int32_t& lVersion = cLoaded.m_lVersion;
    if (!ar.bIsGood())
    {
        std::string strWhy = "The file could not be read";
        if (!t_strOpening.empty())
        {
            // A folder, a pipe or a file far too big to be a system file says so.
            const std::string& strKind = ar.strGetOpenFailure();
            if (!strKind.empty())
                strWhy += " (" + strKind + ")";
            strWhy += ": " + t_strOpening;
        }
        return bFail((strWhy + ". The open system has not been changed.").c_str());
    }
    if (!ar.bReadInt32(lVersion))
        return bFail(DAMAGED_TEXT);
    // Only a version a little past ours can come from a newer program; anything else is damage.
    if (lVersion < 0 || lVersion > SYSTEM_FILE_VERSION + MAX_NEWER_VERSIONS)
        return bFail(DAMAGED_TEXT);
    if (lVersion > SYSTEM_FILE_VERSION)
    {
        char chText[120];
        std::snprintf(chText, sizeof chText,
                      "Cannot open file (probably created in a more recent version) - ulVersion = %d",
                      lVersion);
        bShowMessageBox(CXPString(chText), 0);
        return false;
    }

    if (!cLoaded.m_cFileProperties.vSerialize(ar))
        return bFail(DAMAGED_TEXT);

    // Devices.
    int32_t lCount = 0;
    if (!ar.bReadInt32(lCount) || !bCountFits(ar, lCount, MIN_DEVICE_BYTES))
        return bFail(DAMAGED_TEXT);
    std::set<int32_t> setIds;
    for (int32_t i = 0; i < lCount; ++i)
    {
        int32_t lModel = 0;
        int32_t lId = 0;
        ar.bReadInt32(lModel);
        ar.bReadInt32(lId);
        if (!ar.bIsGood())
            return bFail(DAMAGED_TEXT);
        // Ids at or below 0 address the core, groups or nothing; two devices never share one.
        if (lId <= 0 || !setIds.insert(lId).second)
            return bFail(DAMAGED_TEXT);
        CDevice* pDevice = pcCreateDeviceOfModel(lModel, lId, std::string(), std::string());
        if (!pDevice)
        {
            return bAbort("device " + std::to_string(i + 1) + " is of a model this program does not know (" +
                          std::to_string(lModel) + ")");
        }
        // The factory lists a new peer at once; this one joins the system only with the file.
        if (lModel == DEVICE_MODEL_PEER)
        {
            std::lock_guard<std::recursive_mutex> lock(m_cMutex);
            m_vecPeers.erase(std::remove(m_vecPeers.begin(), m_vecPeers.end(), pDevice), m_vecPeers.end());
            cLoaded.m_vecPeers.push_back(pDevice);
        }
        cLoaded.m_vecDevices.push_back(pDevice);
        pDevice->vSerialize(ar);
        if (!ar.bIsGood())
            return bFail(DAMAGED_TEXT);
        if (!pDevice->bValidateLoadedSettings(strError))
        {
            // The device's reason, then which device it is.
            strError += CXPString("Device: \"");
            strError += pDevice->m_strName;
            strError += CXPString("\" (id " + std::to_string(lId) + ").\n" + UNCHANGED_TEXT);
            bShowMessageBox(strError, 0);
            return false;
        }
        // A file saved by another copy of the program keeps that copy's record of this one: this copy
        // is no peer of its own (it would stay in the connections, never connected).
        if (lModel == DEVICE_MODEL_PEER && bIsThisProgram(*this, pDevice))
        {
            std::erase(cLoaded.m_vecPeers, pDevice);
            std::erase(cLoaded.m_vecDevices, pDevice);
            pDevice->vStopLink();
            delete pDevice;
        }
    }

    // Links.
    if (lVersion >= 2)
    {
        if (!ar.bReadInt32(lCount) || !bCountFits(ar, lCount, MIN_LINK_BYTES))
            return bFail(DAMAGED_TEXT);
        for (int32_t i = 0; i < lCount; ++i)
        {
            CLinkInfo* pLink = pcFactory ? pcFactory->pcCreateLink(0) : nullptr;
            if (!pLink)
            {
                return bAbort("its channel links cannot be made here");
            }
            cLoaded.m_vecLinks.push_back(pLink);
            pcFactory->vSerializeLink(pLink, ar);
            if (!ar.bIsGood())
                return bFail(DAMAGED_TEXT);
        }
    }

    // Racks: older files put every device into one "Main Rack" behind the empty one of the reset.
    if (lVersion <= 2)
    {
        if (pcFactory)
        {
            CRack* pRack = pcFactory->pcCreateRack(*this, CXPString("Main Rack"), false);
            if (pRack)
            {
                cLoaded.m_vecRacks.push_back(pRack);
                for (CDevice* pDevice : cLoaded.m_vecDevices)
                    pcFactory->vAddDeviceToRack(pRack, pDevice);
            }
        }
    }
    else
    {
        if (!ar.bReadInt32(lCount) || !bCountFits(ar, lCount, MIN_RACK_BYTES))
            return bFail(DAMAGED_TEXT);
        for (int32_t i = 0; i < lCount; ++i)
        {
            CRack* pRack = pcFactory ? pcFactory->pcCreateRack(*this, CXPString("Rack"), false) : nullptr;
            if (!pRack)
            {
                return bAbort("its racks cannot be made here");
            }
            cLoaded.m_vecRacks.push_back(pRack);
            pcFactory->vSerializeRack(pRack, ar, cLoaded.m_vecDevices);
            if (!ar.bIsGood())
                return bFail(DAMAGED_TEXT);
        }
    }

    const bool bRacksRepaired = lVersion >= 3 && pcFactory &&
                                bRepairRacks(*pcFactory, *this, cLoaded.m_vecRacks, cLoaded.m_vecDevices);

    // Snapshots.
    if (lVersion >= 4)
    {
        if (!ar.bReadInt32(lCount) || !bCountFits(ar, lCount, MIN_SNAPSHOT_BYTES))
            return bFail(DAMAGED_TEXT);
        for (int32_t i = 0; i < lCount; ++i)
        {
            auto* pSnapshot = new CSystemSnapshot();
            cLoaded.m_vecSnapshots.push_back(pSnapshot);
            pSnapshot->vSerialize(ar);
            if (!ar.bIsGood())
                return bFail(DAMAGED_TEXT);
        }
    }

    // The wall-remote file of the editor.
    if (lVersion >= 5)
    {
        cLoaded.m_pRemoteFile = pcFactory ? pcFactory->pcCreateRemoteFile(*this) : nullptr;
        if (!cLoaded.m_pRemoteFile)
        {
            return bAbort("its wall-remote file cannot be made here");
        }
        // A remote file of another version stays empty; only a file cut short is refused.
        pcFactory->bSerializeRemoteFile(cLoaded.m_pRemoteFile, ar);
        if (!ar.bIsGood())
            return bFail(DAMAGED_TEXT);
    }

    // A snapshot holding an image its device cannot take is dropped, and the user is told which.
    std::string strDropped;
    for (auto it = cLoaded.m_vecSnapshots.begin(); it != cLoaded.m_vecSnapshots.end();)
    {
        CSystemSnapshot* pSnapshot = *it;
        const CDevice* pBad = nullptr;
        for (const CDeviceSettingsBlob* pEntry : pSnapshot->m_vecEntries)
        {
            for (CDevice* pDevice : cLoaded.m_vecDevices)
                if (pEntry && pDevice->m_ulDeviceId == pEntry->m_ulDeviceId &&
                    !bIsSnapshotImageValid(*pDevice, *pEntry))
                    pBad = pDevice;
            if (pBad)
                break;
        }
        if (!pBad)
        {
            ++it;
            continue;
        }
        strDropped += "\n\"" + pSnapshot->m_strName.m_strString + "\" (settings of \"" +
                      pBad->m_strName.m_strString + "\")";
        delete pSnapshot;
        it = cLoaded.m_vecSnapshots.erase(it);
    }

    // ---- The whole file has been read: it becomes the system ----------------------------------------
    vResetSystem(false);
    {
        std::lock_guard<std::recursive_mutex> lock(m_cMutex);
        m_cFileProperties = cLoaded.m_cFileProperties;
        m_vecDevices.swap(cLoaded.m_vecDevices);
        vIndexDevices();
        m_vecPeers.swap(cLoaded.m_vecPeers);
        m_vecLinks.swap(cLoaded.m_vecLinks);
        if (lVersion >= 3 && !m_vecRacks.empty())
        {
            // The stored racks replace the reset's "Main Rack".
            if (pcFactory)
                pcFactory->vDeleteRack(m_vecRacks.front());
            m_vecRacks.erase(m_vecRacks.begin());
        }
        m_vecRacks.insert(m_vecRacks.end(), cLoaded.m_vecRacks.begin(), cLoaded.m_vecRacks.end());
        cLoaded.m_vecRacks.clear();
        m_vecSnapshots.swap(cLoaded.m_vecSnapshots);
        if (cLoaded.m_pRemoteFile)
            std::swap(m_pRemoteFile, cLoaded.m_pRemoteFile); // the old one goes with cLoaded
        // Peers belong to the connections rack. Files of version 3 and 4 may list them in their own
        // racks, whose mending takes them out there: left in no rack, they would be in the system but
        // nowhere in the side bar, neither to be selected nor deleted.
        if (lVersion >= 3 && pcFactory && m_pConnectionsRack)
            for (CDevice* pPeer : m_vecPeers)
                pcFactory->vAddDeviceToRack(m_pConnectionsRack, pPeer);
        // Dropped snapshots and mended racks make the open system differ from the file.
        m_bModified = !strDropped.empty() || bRacksRepaired;
    }
    // The families adopt the file's records (groups and links made again from what the devices hold)
    // through the command interface, which marks the system changed: what they make is the file's, and
    // the opened system differs from the file no more than before.
    const bool bModifiedBefore = m_bModified;
    for (CDevice* pDevice : m_vecDevices)
        if (const DeviceFamilyTraits cTraits =
                CDeviceFamilyRegistry::cGetTraits(pDevice->ulGetDeviceFamily());
            cTraits.fnSystemFileOpened)
            cTraits.fnSystemFileOpened(*pDevice);
    m_bModified = bModifiedBefore;
    if (!strDropped.empty())
        bShowMessageBox(
            CXPString("Damaged snapshots were left out; the rest of the file has been opened:" + strDropped),
            0);
    return true;
}

bool CCore::bOpenSystemFile(const std::wstring& strPath)
{
    if (strPath.empty())
        return false;

    bool bResult = false;
    {
        t_strOpening = CFileSystemPath(strPath).pchGetPath();
        // A reader that gives up by throwing (memory it could not have, say) fails the open like a
        // damaged file: what was read is freed with the loaded objects and the open system stays.
        try
        {
            CXPArchive ar(strPath, CXPArchive::eLoad, EFileKind::SystemFile);
            bResult = vSerialize(ar);
        }
        catch (const std::exception& e)
        {
            std::printf("Error opening system file %s: %s\n", t_strOpening.c_str(), e.what());
            bShowMessageBox(CXPString(std::string(OPEN_ERROR) + t_strOpening + ": " + DAMAGED_TEXT), 0);
            bResult = false;
        }
        t_strOpening.clear();
    }
    if (bResult)
    {
        // The families' adoption of the file's records (groups and links made from what the devices
        // hold) ran through the command interface, which records its steps: an opened file has no
        // step to undo.
        vClearUndoRedo();
        m_strFileName = strPath;
        // Wall-remote targets stored by device id learn their devices' MACs. A refused file leaves
        // the open system alone, so only a loaded one is resolved.
        vResolveDeviceMACs();
        if (m_pcObjectFactory && m_pRemoteFile)
            for (CDevice* pDevice : m_vecDevices)
                m_pcObjectFactory->vResolveRemoteFileMAC(m_pRemoteFile, pDevice->m_ulDeviceId,
                                                         pDevice->m_ucMAC);
    }

    PostUIMessage(this, UIMSG_REDRAW_RACK, 0, 0);
    PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
    PostUIMessage(this, UIMSG_REDRAW_PANEL_ALL, 0, 0);
    PostUIMessage(this, UIMSG_UPDATE_SYSMON_METER_LAYERS, 0, 0);
    PostUIMessage(this, UIMSG_UPDATE_SYSMON_METERS, 0, 0);
    if (m_pcSidePanelFactory && m_pRemoteFileConfigPanel && bIsMainPanel(SIDE_PANEL_REMOTE_FILE))
        m_pcSidePanelFactory->vRefresh(m_pRemoteFileConfigPanel);
    PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    return bResult;
}

bool CCore::bSaveSystemFile(const std::wstring& strPath, bool bAsk)
{
    if (strPath.empty())
        return false;
    const std::string strFile = CFileSystemPath(strPath).pchGetPath();
    const std::string strWhy = strCheckRegularFile(strFile, true);
    if (!strWhy.empty())
    {
        bShowMessageBox(CXPString("Error Saving System File\n" + strFile + ": " + strWhy +
                                  ". The previous file has not been changed."),
                        0);
        return false;
    }
    // A file the reader would refuse loses the whole system: a device holding what its own load
    // check refuses is named, and nothing is written. The box is shown once the lock is given back:
    // held while it is open, it would stop every unit's link until the user answered.
    CXPString strRefused;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cMutex);
        for (CDevice* pDevice : m_vecDevices)
        {
            CXPString strDeviceError;
            bool bValid = false;
            {
                std::lock_guard<std::recursive_mutex> lockDevice(pDevice->m_cCommsMutex);
                bValid = pDevice->bValidateLoadedSettings(strDeviceError);
            }
            if (!bValid)
            {
                strRefused = CXPString("Error Saving System File\nThe settings of \"");
                strRefused += pDevice->m_strName;
                strRefused += CXPString("\" are out of range and the file would not open again:\n");
                strRefused += strDeviceError;
                strRefused += CXPString("The previous file has not been changed.");
                break;
            }
        }
    }
    if (!strRefused.m_strString.empty())
    {
        bShowMessageBox(strRefused, 0);
        return false;
    }
    // The file keeps a group or link only in its members' device records: the user decides whether
    // to save without those that have no member.
    if (const std::vector<std::string> vecLost = bAsk ? vecGroupsNotKept() : std::vector<std::string>();
        !vecLost.empty())
    {
        std::string strText = "Groups and links are kept in the settings of their members' devices. These "
                              "have no member, so they are not saved and will be gone when the file is "
                              "opened again:";
        for (const std::string& strName : vecLost)
            strText += "\n" + strName;
        strText += "\n\nSave without them?";
        if (!bShowMessageBox2(CXPString(strText), 1))
            return false;
    }
    bool bTooBig = false;
    if (!bStoreFileSafely(
            strPath, [this](CXPArchive& ar) { return vSerialize(ar); }, EFileKind::SystemFile, &bTooBig))
    {
        // A file past the size a system file may have would never open again.
        if (bTooBig)
        {
            bShowMessageBox(
                CXPString("Error Saving System File\nThe system is too big for one file (at most " +
                          strFormatFileSize(ullGetFileSizeLimit(EFileKind::SystemFile)) +
                          "): delete snapshots it no longer needs and save again. The previous "
                          "file has not been changed."),
                0);
            return false;
        }
        bShowMessageBox(CXPString("Error Saving System File\nThe file could not be written (check the disk "
                                  "space and the folder's permissions). The previous file has not been "
                                  "changed."),
                        0);
        return false;
    }
    m_strFileName = strPath;
    return true;
}
