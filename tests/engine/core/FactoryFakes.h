/*
 * Two factories register themselves on construction and put back the one they displaced on
 * destruction, so the core reaches its racks, groups, files and panels through them while a test
 * runs. An object leaves as a plain record cast to the core's pointer type, and the reverse cast
 * recovers it when the core passes it in again. Tests read the records, counters and log directly.
 * Objects the core creates here are freed when it hands them back for deletion, while extra files
 * and panels made by a test belong to the factory.
 */
#pragma once
// Stand-ins for the objects of the libraries above the core (racks, links, groups, undo records,
// the remote file, the side panels) as the device factory and the online code use them. Each kind
// is a small record handed to the core under the core's pointer type; the fakes record what the core
// did with them.

#include "FakeCasts.h"
#include "core/Core.h"
#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "core/SidePanelFactory.h"
#include "foundation/GUID.h"

#include <algorithm>
#include <map>
#include <functional>
#include <string>
#include <vector>

namespace factory_fakes
{

using core_fakes::pcAs;
using core_fakes::pcFake;

struct CFakeRack
{
    std::string strName;
    bool bCollapsed = false;
    // Not owned: deleting the rack frees the record and leaves the devices alone.
    std::vector<CDevice*> vecDevices;
};

struct CFakeMemberLink
{
    std::vector<int32_t> vecMembers; // device ids
};

struct CFakeSystemGroup
{
    int32_t lId = 0;
    CGUID cGUID;
    CBaseControlPanel* pPanel = nullptr;
    int nMACReplacements = 0;
};

struct CFakeLinkGroup
{
    CGUID cGUID;
    int nMACReplacements = 0;
};

struct CFakeUndo
{
    // Decides ownership of pDevice: with 0 the device dies with the record, with any other value
    // it is left alone.
    int32_t lType = 0;
    CDevice* pDevice = nullptr;
};

struct CFakeRemotePages
{
    // Starts at 0, so page lookups give null until a test raises it.
    uint32_t ulPages = 0;
    int nMACReplacements = 0;
    std::vector<std::pair<int32_t, uint8_t>> vecResolved; // device id, last MAC byte
};

struct CFakeSidePanel
{
    std::string strName;
};

class CRecordingObjectFactory : public ICoreObjectFactory
{
public:
    // The displaced factory is kept for the destructor, so nested instances must be destroyed in
    // reverse order of construction.
    CRecordingObjectFactory() { m_pcPrevious = pcSetCoreObjectFactory(this); }
    ~CRecordingObjectFactory() override
    {
        pcSetCoreObjectFactory(m_pcPrevious);
        // These files are deleted here, so they must not also go through vDeleteRemoteFile, which
        // would free them twice.
        for (CFakeRemotePages* p : m_vecExtraFiles)
            delete p;
    }

    CRack* pcCreateRack(CCore&, const CXPString& name, bool bCollapsed) override
    {
        return pcAs<CRack>(new CFakeRack{name.sGetString(), bCollapsed, {}});
    }
    void vDeleteRack(CRack* p) override { delete pcFake<CFakeRack>(p); }
    void vDeleteLink(CLinkInfo* p) override { delete pcFake<CFakeMemberLink>(p); }
    void vDeleteSystemGroup(CSystemGroup* p) override { delete pcFake<CFakeSystemGroup>(p); }
    void vDeleteLinkGroup(CLinkGroup* p) override { delete pcFake<CFakeLinkGroup>(p); }
    void vDeleteUndoRedoObject(CUndoRedoObject* p) override
    {
        CFakeUndo* r = pcFake<CFakeUndo>(p);
        ++m_nUndoRecordsFreed;
        // vClear: a deleted-device record owns its device.
        if (r->lType == 0)
            delete r->pDevice;
        delete r;
    }
    CRemoteFile* pcCreateRemoteFile(CCore&) override { return pcAs<CRemoteFile>(new CFakeRemotePages); }
    // Only the page count is reset. The MAC counters and resolved entries survive, so a test can
    // still read them afterwards.
    void vClearRemoteFile(CRemoteFile* p) override { pcFake<CFakeRemotePages>(p)->ulPages = 0; }
    void vDeleteRemoteFile(CRemoteFile* p) override { delete pcFake<CFakeRemotePages>(p); }
    // There is no client in these tests, which is why the disconnect and delete calls below have
    // nothing to do.
    CSmaartClient* pcCreateSmaartClient(CCore&) override { return nullptr; }
    void vDisconnectSmaartClient(CSmaartClient*) override {}
    void vDeleteSmaartClient(CSmaartClient*) override {}

    void vAddDeviceToRack(CRack* r, CDevice* d) override { pcFake<CFakeRack>(r)->vecDevices.push_back(d); }
    void vRemoveDeviceFromRack(CRack* r, CDevice* d) override
    {
        auto& v = pcFake<CFakeRack>(r)->vecDevices;
        // Drops every entry for the device, since adding does not check for duplicates. An absent
        // device leaves the rack unchanged.
        v.erase(std::remove(v.begin(), v.end(), d), v.end());
    }
    CUndoRedoObject* pcCreateDeviceUndoRecord(CCore&, int32_t lType, CDevice* d) override
    {
        return pcAs<CUndoRedoObject>(new CFakeUndo{lType, d});
    }
    // Removes the first match only and reports whether there was one: taking 3 from {3, 5, 3}
    // leaves {5, 3} and returns true.
    bool bRemoveLinkMember(CLinkInfo* p, int32_t lId) override
    {
        auto& v = pcFake<CFakeMemberLink>(p)->vecMembers;
        auto it = std::find(v.begin(), v.end(), lId);
        if (it == v.end())
            return false;
        v.erase(it);
        return true;
    }
    // Both addresses are ignored and success is reported regardless, so the counter shows how
    // often the core asked, not whether an address matched.
    bool bReplaceSystemGroupMAC(CSystemGroup* p, const uint8_t*, const uint8_t*) override
    {
        ++pcFake<CFakeSystemGroup>(p)->nMACReplacements;
        return true;
    }
    bool bReplaceLinkGroupMAC(CLinkGroup* p, const uint8_t*, const uint8_t*) override
    {
        ++pcFake<CFakeLinkGroup>(p)->nMACReplacements;
        return true;
    }
    bool bReplaceRemoteFileMAC(CRemoteFile* p, const uint8_t*, const uint8_t*) override
    {
        ++pcFake<CFakeRemotePages>(p)->nMACReplacements;
        return true;
    }
    void vResolveRemoteFileMAC(CRemoteFile* p, int32_t lDeviceId, const uint8_t* ucMAC) override
    {
        // Reads the sixth byte, so ucMAC must point to at least six. Test addresses need to differ
        // in that byte to be told apart here.
        pcFake<CFakeRemotePages>(p)->vecResolved.push_back({lDeviceId, ucMAC[5]});
    }
    int32_t lGetSystemGroupId(CSystemGroup* p) override { return pcFake<CFakeSystemGroup>(p)->lId; }
    const CGUID* pcGetSystemGroupGUID(CSystemGroup* p) override
    {
        // Points into the record, so it is valid only until the group is deleted.
        return &pcFake<CFakeSystemGroup>(p)->cGUID;
    }
    CBaseControlPanel* pcGetSystemGroupPanel(CSystemGroup* p) override
    {
        return pcFake<CFakeSystemGroup>(p)->pPanel;
    }
    const CGUID* pcGetLinkGroupGUID(CLinkGroup* p) override { return &pcFake<CFakeLinkGroup>(p)->cGUID; }
    // With ulPages at 3, index 2 gives 0x1002 and index 3 gives null. The pointer is only a marker
    // to compare and must never be dereferenced.
    CRemoteFileBasePage* pcGetRemoteFilePage(CRemoteFile* p, uint32_t ulIndex) override
    {
        // Any non-null page pointer names the index it was asked for.
        return ulIndex < pcFake<CFakeRemotePages>(p)->ulPages
                   ? reinterpret_cast<CRemoteFileBasePage*>(static_cast<uintptr_t>(0x1000 + ulIndex))
                   : nullptr;
    }

    // A remote file for a device to hold; freed with the factory.
    CRemoteFile* pcMakeDeviceRemoteFile()
    {
        m_vecExtraFiles.push_back(new CFakeRemotePages);
        return pcAs<CRemoteFile>(m_vecExtraFiles.back());
    }

    // Gives tests the record behind a core pointer. The cast is unchecked, so the pointer must
    // have come from a CFakeRack.
    static CFakeRack& cRack(CRack* p) { return *pcFake<CFakeRack>(p); }
    static const CFakeUndo& cUndo(CUndoRedoObject* p) { return *pcFake<CFakeUndo>(p); }

    int m_nUndoRecordsFreed = 0;

private:
    ICoreObjectFactory* m_pcPrevious = nullptr;
    std::vector<CFakeRemotePages*> m_vecExtraFiles;
};

// Panel calls are written as text to one log in call order, so a test can check sequence as well
// as occurrence. RTA data goes to its own list, and a few calls leave no trace.
class CRecordingPanelFactory : public ISidePanelFactory
{
public:
    CRecordingPanelFactory() { m_pcPrevious = pcSetSidePanelFactory(this); }
    ~CRecordingPanelFactory() override
    {
        pcSetSidePanelFactory(m_pcPrevious);
        for (CFakeSidePanel* p : m_vecExtraPanels)
            delete p;
    }

    CSidePanelSet cCreateSidePanels(CCore&) override
    {
        CSidePanelSet set;
        // Each slot gets its own record, named by index: slot 2 becomes "side 2", the name later
        // seen in log entries.
        for (int i = 0; i < SIDE_PANEL_COUNT; ++i)
            set.apcBase[i] = pcAs<CBaseControlPanel>(new CFakeSidePanel{"side " + std::to_string(i)});
        // The typed pointers are further views of records already in apcBase, not new objects.
        set.pLayoutPanel = pcAs<CLayoutPanel>(set.apcBase[SIDE_PANEL_LAYOUT]);
        set.pSysMonPanel = pcAs<CSysMonPanel>(set.apcBase[SIDE_PANEL_SYSMON]);
        set.pLinkingPanel = pcAs<CLinkingPanel>(set.apcBase[SIDE_PANEL_LINKING]);
        set.pSnapshotPanel = pcAs<CSystemSnapshotPanel>(set.apcBase[SIDE_PANEL_SNAPSHOT]);
        set.pRemoteFileConfigPanel = pcAs<CRemoteFileConfigPanel>(set.apcBase[SIDE_PANEL_REMOTE_FILE]);
        set.pToolbarView = pcAs<CToolbarView>(set.apcBase[SIDE_PANEL_TOOLBAR]);
        set.pSidebarView = pcAs<CSidebarView>(set.apcBase[SIDE_PANEL_SIDEBAR]);
        set.pSystemView = pcAs<CSystemView>(set.apcBase[SIDE_PANEL_SYSTEM_VIEW]);
        set.pBatchFirmwarePanel = pcAs<CBatchFirmwarePanel>(set.apcBase[SIDE_PANEL_BATCH_FIRMWARE]);
        return set;
    }
    // Goes through apcBase alone, which reaches each record once. Deleting the typed pointers as
    // well would free the same records twice.
    void vDeleteSidePanels(const CSidePanelSet& set) override
    {
        for (CBaseControlPanel* p : set.apcBase)
            delete pcFake<CFakeSidePanel>(p);
    }
    void vCloseHostWindow(CBaseControlPanel* p) override { vLog("close " + strName(p)); }
    void vRemoveAllObjects(CSystemView*) override {}
    void vRefresh(CLinkingPanel*) override { vLog("refresh linking"); }
    void vRefresh(CRemoteFileConfigPanel*) override { vLog("refresh remote file"); }
    void vRebuildDeviceList(CBatchFirmwarePanel*) override { vLog("rebuild batch"); }
    void vUpdateButtonStates(CToolbarView*) override {}
    bool bIsUpdateRunning(CBatchFirmwarePanel*) override { return false; }
    void vOnDeviceFailed(CBatchFirmwarePanel*, int32_t) override {}

    void vSelectLastDevice(CSidebarView*) override
    {
        // Logged before the callback runs, so entries the callback causes come after this one.
        vLog("select last");
        // The callback is optional, and calling an empty std::function would throw.
        if (m_fnOnSelectLast)
            m_fnOnSelectLast();
    }
    std::function<void()> m_fnOnSelectLast; // runs while a device is being added
    void vClampSelection(CSidebarView*) override { vLog("clamp selection"); }
    void vRemoveDeviceObjects(CSystemView*, CDevice* d) override
    {
        // Reads the device's name, so the device must still be alive when this is called.
        vLog("remove objects of " + d->m_strName.sGetString());
    }
    bool bIsPanelShown(CBaseControlPanel* p) override
    {
        // Compares pointers, not names. The list is public, so a test can show or hide a panel
        // midway.
        return std::find(m_vecShown.begin(), m_vecShown.end(), p) != m_vecShown.end();
    }
    void vUpdateRemoteControls(CBaseControlPanel* p) override { vLog("update remote " + strName(p)); }
    bool bRemoveDeviceFromRemotePanel(CBaseControlPanel* p, CDevice* d) override
    {
        vLog("remove " + d->m_strName.sGetString() + " from " + strName(p));
        // The answer is the test's setting, whichever panel and device are passed.
        return m_bRemotePanelsNameDevices;
    }
    void vRemoveDeviceTargets(CRemoteFileConfigPanel*, CDevice* d) override
    {
        vLog("remove targets of " + d->m_strName.sGetString());
    }
    void vOnRTAData(CBaseControlPanel* p, const MeasurementTrace& points, uint32_t ulSlot,
                    int32_t lOffset) override
    {
        // Keeps the number of points rather than the trace itself, so nothing here depends on the
        // trace outliving the call.
        m_vecRTA.push_back({strName(p), points.size(), ulSlot, lOffset});
    }

    // A panel of a device or group; freed with the factory.
    CBaseControlPanel* pcMakePanel(const std::string& name, bool bShown)
    {
        // The factory keeps ownership, so this panel must not be placed in a set given to
        // vDeleteSidePanels.
        m_vecExtraPanels.push_back(new CFakeSidePanel{name});
        CBaseControlPanel* p = pcAs<CBaseControlPanel>(m_vecExtraPanels.back());
        if (bShown)
            m_vecShown.push_back(p);
        return p;
    }
    // Accepts null, which appears in the log as "(none)". Any other pointer must lead to a
    // CFakeSidePanel, because the cast cannot check it.
    static std::string strName(CBaseControlPanel* p)
    {
        return p ? pcFake<CFakeSidePanel>(p)->strName : "(none)";
    }
    // Matches whole entries: "refresh linking" is counted, while "refresh" alone finds nothing.
    size_t nCount(const std::string& entry) const
    {
        return size_t(std::count(m_vecLog.begin(), m_vecLog.end(), entry));
    }

    struct CRTACall
    {
        std::string strPanel;
        size_t nPoints;
        uint32_t ulSlot;
        int32_t lOffset;
    };
    std::vector<std::string> m_vecLog;
    std::vector<CBaseControlPanel*> m_vecShown;
    std::vector<CRTACall> m_vecRTA;
    bool m_bRemotePanelsNameDevices = false;

private:
    void vLog(const std::string& s) { m_vecLog.push_back(s); }

    ISidePanelFactory* m_pcPrevious = nullptr;
    std::vector<CFakeSidePanel*> m_vecExtraPanels;
};

} // namespace factory_fakes
