// Undo and redo: two stacks of records (the newest last). Applying a record performs its step
// backwards and yields the record of the opposite step, which goes onto the other stack, so undo
// and redo are one mechanism with the stacks exchanged. The records are model objects; the core
// reads and makes them through the object factory.
//
// Main thread only.

#include "core/Core.h"

#include "core/CoreGroupLinks.h"
#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "core/DeviceTypeTable.h"
#include "core/SidePanelFactory.h"
#include "foundation/PlatformServices.h"
#include "foundation/SharedHelpers.h"

#include <algorithm>

namespace
{

// Step types of the records (CUndoRedoObject).
enum : uint64_t
{
    STEP_DEVICE_DELETED = 0,
    STEP_DEVICE_ADDED = 1,
    STEP_VALUES = 2,
    STEP_SYSTEM_GROUP_DELETED = 5,
    STEP_SYSTEM_GROUP_ADDED = 6,
    STEP_LINK_GROUP_DELETED = 7,
    STEP_LINK_GROUP_ADDED = 8,
    STEP_SYSTEM_GROUP_PANEL = 9,
    STEP_SYSTEM_VIEW = 10,
    STEP_DEVICE_PANEL_VIEW = 11, // what a device's control panel showed (CDevice::bHasPanelViewUndo)
    STEP_RACK_PLACE = 12,
};

// See CCore::bCanUndo. bUnitKnown: whether the unit of a deleted device is in the system meanwhile.
template <class UnitKnown>
bool bStepAllowed(const CCore& cCore, ICoreObjectFactory* pcObjects, CUndoRedoObject* pRecord,
                  UnitKnown bUnitKnown)
{
    CUndoRecordFields f;
    if (!pRecord || !pcObjects || !pcObjects->bGetUndoRecordFields(pRecord, f))
        return true;
    if (f.ullType == STEP_DEVICE_ADDED)
        return !cCore.m_bOnline;
    if (f.ullType == STEP_DEVICE_DELETED)
        return !f.pDevice || !bUnitKnown(f.pDevice);
    return true;
}

// The bars and the panels the main view switches between live in the main window.
bool bIsMainWindowPanel(const CCore& cCore, const CBaseControlPanel* pPanel)
{
    if (!pPanel)
        return false;
    if (pPanel == cCore.m_pMainPanel)
        return true;
    for (ESidePanel e :
         {SIDE_PANEL_TOOLBAR, SIDE_PANEL_SIDEBAR, SIDE_PANEL_SYSMON, SIDE_PANEL_SYSTEM_VIEW,
          SIDE_PANEL_SNAPSHOT, SIDE_PANEL_LINKING, SIDE_PANEL_REMOTE_FILE, SIDE_PANEL_BATCH_FIRMWARE})
        if (pPanel == cCore.pcGetSidePanel(e))
            return true;
    return false;
}
} // namespace

// ---- Stacks ---------------------------------------------------------------------------------------------

namespace
{
// The system's devices, as the main thread reads them.
bool bInSystem(const CCore& cCore, const CDevice* pDevice)
{
    return !bIsZeroMAC(pDevice->m_ucMAC) && std::any_of(cCore.m_vecDevices.begin(), cCore.m_vecDevices.end(),
                                                        [&](const CDevice* p)
                                                        {
                                                            return p != pDevice &&
                                                                   p->m_ulModelId == pDevice->m_ulModelId &&
                                                                   bIsSameMAC(p->m_ucMAC, pDevice->m_ucMAC);
                                                        });
}
} // namespace

bool CCore::bCanUndo() const
{
    return !m_vecUndo.empty() && bStepAllowed(*this, m_pcObjectFactory, m_vecUndo.back(),
                                              [this](const CDevice* p) { return bInSystem(*this, p); });
}

bool CCore::bCanRedo() const
{
    return !m_vecRedo.empty() && bStepAllowed(*this, m_pcObjectFactory, m_vecRedo.back(),
                                              [this](const CDevice* p) { return bInSystem(*this, p); });
}

void CCore::vUndo(int32_t n)
{
    // Applying a record can reach code that asks for undo again (a panel's command): one at a time.
    if (m_bUndoRunning || m_bRedoRunning)
        return;
    m_bUndoRunning = true;
    // A step whose applying replaced settings ends the run (and, after it, the history).
    for (int32_t i = 0; i < n && !m_vecUndo.empty() && !m_bClearUndoRedoAfterRun; ++i)
    {
        CUndoRedoObject* pRecord = m_vecUndo.back();
        if (bDeletesAskingDevice(pRecord) || !bStepAllowedNow(pRecord))
            break;
        CUndoRedoObject* pInverse = pcApplyUndoRedoObject(pRecord);
        // What the record named now lives in the system or in the inverse: the destructor alone.
        m_vecUndo.pop_back();
        ++m_ullUndoChanges;
        if (m_pcObjectFactory)
            m_pcObjectFactory->vDestroyUndoRedoObject(pRecord);
        if (pInverse)
            m_vecRedo.push_back(pInverse);
    }
    m_bUndoRunning = false;
    if (m_bClearUndoRedoAfterRun)
        vClearUndoRedo();
    PostUIMessage(this, UIMSG_REDRAW_RACK, 0, 0);
    PostUIMessage(this, UIMSG_UPDATE_SYSMON_METERS, 0, 0);
    PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
}

void CCore::vRedo(int32_t n)
{
    if (m_bUndoRunning || m_bRedoRunning)
        return;
    m_bRedoRunning = true;
    for (int32_t i = 0; i < n && !m_vecRedo.empty() && !m_bClearUndoRedoAfterRun; ++i)
    {
        CUndoRedoObject* pRecord = m_vecRedo.back();
        if (bDeletesAskingDevice(pRecord) || !bStepAllowedNow(pRecord))
            break;
        CUndoRedoObject* pInverse = pcApplyUndoRedoObject(pRecord);
        m_vecRedo.pop_back();
        if (m_pcObjectFactory)
            m_pcObjectFactory->vDestroyUndoRedoObject(pRecord);
        if (pInverse)
            m_vecUndo.push_back(pInverse);
        ++m_ullUndoChanges;
    }
    m_bRedoRunning = false;
    if (m_bClearUndoRedoAfterRun)
        vClearUndoRedo();
    PostUIMessage(this, UIMSG_REDRAW_RACK, 0, 0);
    PostUIMessage(this, UIMSG_UPDATE_SYSMON_METERS, 0, 0);
    PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
}

void CCore::vRecordUndoValues(CBaseControlPanel* pPanel, const std::vector<ParamRef>& vecRefs)
{
    if (!m_pcObjectFactory || vecRefs.empty() || m_bUndoRunning || m_bRedoRunning)
        return;
    // The values the devices' own rules change with these follow them in the step, once each.
    std::vector<ParamRef> vecAll = vecRefs;
    for (const ParamRef& r : vecRefs)
        if (CDevice* pDevice = pcGetDevice(r.ulDeviceId))
        {
            std::vector<ParamRef> vecCompanions;
            pDevice->vAddUndoCompanions(r, vecCompanions);
            for (const ParamRef& c : vecCompanions)
                if (std::none_of(vecAll.begin(), vecAll.end(), [&c](const ParamRef& k) { return !(k != c); }))
                    vecAll.push_back(c);
        }
    std::vector<CParamValue> vecValues(vecAll.size());
    for (size_t i = 0; i < vecAll.size(); ++i)
        cGetParameter(vecValues[i], vecAll[i]);
    vAddUndoRedoObject(m_pcObjectFactory->pcCreateValuesUndoRecord(*this, STEP_VALUES, pPanel, vecValues));
}

bool CCore::bStepAllowedNow(CUndoRedoObject* pRecord)
{
    // A unit found by discovery and waiting to join counts as well. (One waiting on the match list
    // does not: its sheet is withdrawn once the device is back, see nDropTakenMatches.)
    return bStepAllowed(*this, m_pcObjectFactory, pRecord, [this](CDevice* p) { return bIsInSystem(p); });
}

bool CCore::bDeletesAskingDevice(CUndoRedoObject* pRecord)
{
    // The step would put the device into the opposite record, which a cleared stack frees while the
    // command still uses it; the step stays for when the command has ended.
    CUndoRecordFields f;
    return pRecord && m_pcObjectFactory && m_pcObjectFactory->bGetUndoRecordFields(pRecord, f) &&
           f.ullType == STEP_DEVICE_ADDED && f.pDevice && bIsDeviceAsking(f.pDevice);
}

// ---- Applying one record -----------------------------------------------------------------------------

CUndoRedoObject* CCore::pcApplyUndoRedoObject(CUndoRedoObject* pRecord)
{
    CUndoRecordFields f;
    if (!pRecord || !m_pcObjectFactory || !m_pcObjectFactory->bGetUndoRecordFields(pRecord, f))
        return nullptr;
    ICoreObjectFactory& objects = *m_pcObjectFactory;
    static const std::vector<CParamValue*> s_vecNoValues;
    const std::vector<CParamValue*>& vecValues = f.pvecValues ? *f.pvecValues : s_vecNoValues;

    auto bIsShown = [this](CBaseControlPanel* p)
    { return m_pcSidePanelFactory && m_pcSidePanelFactory->bIsPanelShown(p); };
    auto pcPanelUndo = [this](CBaseControlPanel* p, const ParamRef& r) -> CUndoRedoObject*
    { return (m_pcSidePanelFactory && p) ? m_pcSidePanelFactory->pcCreatePanelUndoObject(p, r) : nullptr; };
    auto vShowSystemView = [this]()
    {
        CBaseControlPanel* pView = m_cSidePanels.apcBase[SIDE_PANEL_SYSTEM_VIEW];
        if (pView && m_pMainPanel != pView)
        {
            m_pMainPanel = pView;
            vSetMainWindowPanel();
            vUpdateToolbar();
        }
    };
    // Every value of the record through the command interface, as the user's change went.
    auto vExecuteValues = [&]()
    {
        for (const CParamValue* pValue : vecValues)
        {
            if (!pValue)
                continue;
            std::vector<CXPRect> vecRects;
            ulExecuteCommand(*pValue, &vecRects, nullptr, EXECUTE_USER_CHANGE);
        }
    };

    CUndoRedoObject* pInverse = nullptr;
    switch (f.ullType)
    {
    case STEP_DEVICE_DELETED:
        if (f.pDevice && std::find(m_vecDevices.begin(), m_vecDevices.end(), f.pDevice) == m_vecDevices.end())
        {
            // The device object kept its settings while it waited on the stack.
            if (f.pDevice->m_ulModelId == DEVICE_MODEL_PEER)
                vAddPeerDevice(f.pDevice, m_ulGoOnlineMode, false);
            else
            {
                vAddDevice(f.pDevice, m_ulGoOnlineMode, false);
                vRestoreDevicePlaces(f.pDevice, vecValues);
            }
            pInverse = objects.pcCreateDeviceUndoRecord(*this, STEP_DEVICE_ADDED, f.pDevice);
        }
        break;

    case STEP_DEVICE_ADDED:
        // Only the very object that was added: a device deleted meanwhile gives nothing.
        if (f.pDevice && std::find(m_vecDevices.begin(), m_vecDevices.end(), f.pDevice) != m_vecDevices.end())
        {
            pInverse = pcCreateDeviceDeletedRecord(f.pDevice);
            vDeleteDevice(f.pDevice->m_ulDeviceId, false);
        }
        break;

    case STEP_VALUES:
    {
        // A panel that has gone since the record was made is not touched.
        CBaseControlPanel* pPanel = f.pPanel;
        if (pPanel && !bIsKnownPanel(pPanel))
            pPanel = nullptr;
        // The main window's own panels (a rename in the system view records the view) are shown
        // there: a panel window of their own would give one panel two hosts.
        if (pPanel && pPanel == m_cSidePanels.apcBase[SIDE_PANEL_SYSTEM_VIEW])
            vShowSystemView();
        else if (pPanel && !bIsShown(pPanel) && !bIsMainWindowPanel(*this, pPanel))
            vShowProcObjPanel(pPanel);
        // The opposite step holds every value as it is before any of them changes: one value may
        // change another of the step (a source choice turns the other choices off, a kind sets its
        // index back), and the opposite step must bring that one back as well.
        std::vector<CParamValue> vecCurrent;
        vecCurrent.reserve(vecValues.size());
        for (const CParamValue* pValue : vecValues)
        {
            if (!pValue)
                continue;
            CParamValue cCurrent;
            cGetParameter(cCurrent, pValue->m_cParamRef);
            vecCurrent.push_back(cCurrent);
        }
        vExecuteValues();
        pInverse = objects.pcCreateValuesUndoRecord(*this, STEP_VALUES, pPanel, vecCurrent);
        objects.vClearUndoRedoObject(pRecord);
        break;
    }

    case STEP_SYSTEM_GROUP_DELETED:
    {
        // Under the core's lock: a unit's or a peer's report may make the same group on the comms thread.
        std::lock_guard<std::recursive_mutex> cLists(m_cMutex);
        if (f.pSystemGroup && !bHasSystemGroup(f.pSystemGroup))
        {
            // The group came back meanwhile (a member that missed its deletion reported it, a peer
            // made it again): a second object of it would split one group in two. The step's own
            // object goes with the step, and nothing is pushed.
            if (const CGUID* pGUID = objects.pcGetSystemGroupGUID(f.pSystemGroup);
                pGUID && pcGetSystemGroupFromGUID(*pGUID))
            {
                objects.vClearUndoRedoObject(pRecord);
                break;
            }
            vShowSystemView();
            const std::vector<CParamValue> vecState = objects.vecSystemGroupPeerState(f.pSystemGroup);
            vCountGroupStepForPeers(*this, f.pSystemGroup, nullptr, vecState.size());
            vAddSystemGroup(f.pSystemGroup, false);
            vShareGroupStepWithPeers(*this, true, objects.lGetSystemGroupId(f.pSystemGroup),
                                     objects.pcGetSystemGroupGUID(f.pSystemGroup), true, vecState);
            pInverse = objects.pcCreateSystemGroupUndoRecord(*this, STEP_SYSTEM_GROUP_ADDED, f.pSystemGroup);
        }
        break;
    }

    case STEP_SYSTEM_GROUP_ADDED:
    {
        // Under the core's lock: a unit's or a peer's report may make the same group on the comms thread.
        std::lock_guard<std::recursive_mutex> cLists(m_cMutex);
        if (bHasSystemGroup(f.pSystemGroup))
        {
            vShowSystemView();
            vDeleteSystemGroup(objects.lGetSystemGroupId(f.pSystemGroup), false);
            vShareGroupStepWithPeers(*this, true, 0, objects.pcGetSystemGroupGUID(f.pSystemGroup), false);
            pInverse =
                objects.pcCreateSystemGroupUndoRecord(*this, STEP_SYSTEM_GROUP_DELETED, f.pSystemGroup);
        }
        break;
    }

    case STEP_LINK_GROUP_DELETED:
    {
        // Under the core's lock: a unit's or a peer's report may make the same group on the comms thread.
        std::lock_guard<std::recursive_mutex> cLists(m_cMutex);
        if (f.pLinkGroup && !bHasLinkGroup(f.pLinkGroup))
        {
            if (const CGUID* pGUID = objects.pcGetLinkGroupGUID(f.pLinkGroup);
                pGUID && pcGetLinkGroupFromGUID(*pGUID))
            {
                objects.vClearUndoRedoObject(pRecord);
                break;
            }
            vShowSystemView();
            const std::vector<CParamValue> vecState = objects.vecLinkGroupPeerState(f.pLinkGroup);
            vCountGroupStepForPeers(*this, nullptr, f.pLinkGroup, vecState.size());
            vAddLinkGroup(f.pLinkGroup, false);
            vShareGroupStepWithPeers(*this, false, objects.lGetLinkGroupId(f.pLinkGroup),
                                     objects.pcGetLinkGroupGUID(f.pLinkGroup), true, vecState);
            pInverse = objects.pcCreateLinkGroupUndoRecord(*this, STEP_LINK_GROUP_ADDED, f.pLinkGroup);
        }
        break;
    }

    case STEP_LINK_GROUP_ADDED:
    {
        // Under the core's lock: a unit's or a peer's report may make the same group on the comms thread.
        std::lock_guard<std::recursive_mutex> cLists(m_cMutex);
        if (bHasLinkGroup(f.pLinkGroup))
        {
            vShowSystemView();
            vDeleteLinkGroup(objects.lGetLinkGroupId(f.pLinkGroup), false);
            vShareGroupStepWithPeers(*this, false, 0, objects.pcGetLinkGroupGUID(f.pLinkGroup), false);
            pInverse = objects.pcCreateLinkGroupUndoRecord(*this, STEP_LINK_GROUP_DELETED, f.pLinkGroup);
        }
        break;
    }

    case STEP_SYSTEM_GROUP_PANEL:
    {
        const CParamValue* pFirst = vecValues.empty() ? nullptr : vecValues.front();
        CSystemGroup* pGroup = pFirst ? pcGetSystemGroup(pFirst->m_cParamRef.ulChIdx) : nullptr;
        if (!pGroup)
            break; // the group was deleted meanwhile: nothing, and no inverse
        // The group's own panel (the record's pointer may have outlived a panel it no longer has).
        CBaseControlPanel* pPanel = objects.pcGetSystemGroupPanel(pGroup);
        if (pPanel && !bIsShown(pPanel))
            vShowProcObjPanel(pPanel);
        pInverse = pcPanelUndo(pPanel, pFirst->m_cParamRef);
        vExecuteValues();
        objects.vClearUndoRedoObject(pRecord);
        break;
    }

    case STEP_SYSTEM_VIEW:
    {
        if (vecValues.empty() || !vecValues.front())
            break;
        vShowSystemView();
        pInverse = pcPanelUndo(m_cSidePanels.apcBase[SIDE_PANEL_SYSTEM_VIEW], vecValues.front()->m_cParamRef);
        vExecuteValues();
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        objects.vClearUndoRedoObject(pRecord);
        break;
    }

    case STEP_DEVICE_PANEL_VIEW:
    {
        const CParamValue* pFirst = vecValues.empty() ? nullptr : vecValues.front();
        CDevice* pDevice = pFirst ? pcGetDevice(pFirst->m_cParamRef.ulDeviceId) : nullptr;
        if (!pDevice || !pDevice->bHasPanelViewUndo())
            break;
        CBaseControlPanel* pPanel = pDevice->pcGetControlPanel();
        if (!pPanel || !bIsShown(pPanel))
            pDevice->vOpenControlPanel();
        pInverse = pcPanelUndo(pDevice->pcGetControlPanel(), pFirst->m_cParamRef);
        vExecuteValues();
        objects.vClearUndoRedoObject(pRecord);
        break;
    }

    case STEP_RACK_PLACE:
    {
        // The device back at the place of the record; the inverse holds the place it leaves.
        const CParamValue* pPlace = vecValues.empty() ? nullptr : vecValues.front();
        CDevice* pDevice = pPlace ? pcGetDevice(pPlace->m_cParamRef.ulDeviceId) : nullptr;
        size_t iRack = 0;
        size_t iPosition = 0;
        if (!pDevice || !bGetDeviceRackPlace(pDevice, iRack, iPosition) || pPlace->lValue < 0 ||
            !bSetDeviceRackPlace(pDevice, pPlace->ulValue, static_cast<size_t>(pPlace->lValue), false))
            break;
        CParamValue cLeft(pPlace->m_cParamRef);
        cLeft.ulValueType = PVT_INTEGER;
        cLeft.ulValue = static_cast<uint32_t>(iRack);
        cLeft.lValue = static_cast<int32_t>(iPosition);
        pInverse = objects.pcCreateValuesUndoRecord(*this, STEP_RACK_PLACE, nullptr, {cLeft});
        objects.vClearUndoRedoObject(pRecord);
        break;
    }

    default:
        break;
    }

    PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
    return pInverse;
}

bool CCore::bIsKnownPanel(CBaseControlPanel* pPanel) const
{
    if (!pPanel)
        return false;
    if (std::find(m_vecOpenPanels.begin(), m_vecOpenPanels.end(), pPanel) != m_vecOpenPanels.end())
        return true;
    if (std::find(m_cSidePanels.apcBase.begin(), m_cSidePanels.apcBase.end(), pPanel) !=
        m_cSidePanels.apcBase.end())
        return true;
    for (CDevice* pDevice : m_vecDevices)
        if (pDevice->pcGetControlPanel() == pPanel)
            return true;
    if (m_pcObjectFactory)
        for (CSystemGroup* pGroup : vecCopySystemGroups())
            if (m_pcObjectFactory->pcGetSystemGroupPanel(pGroup) == pPanel)
                return true;
    return false;
}
