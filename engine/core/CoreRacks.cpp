// A device's place in the racks: the side bar's reorder, and its undo step (type 12, CoreUndo.cpp);
// the places and link memberships a deleted device's undo step keeps.
//
// Main thread; the racks change under m_cMutex, which other threads hold while they read them.

#include "core/Core.h"

#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "core/ParamValue.h"
#include "core/RackUndoPlaces.h"
#include "core/UndoRecordFields.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <climits>
#include <mutex>

namespace
{
// The undo record's step type for a rack place (CUndoRedoObject), and the two device steps that
// keep the device's place beside it (CoreUndo.cpp).
constexpr int32_t RACK_PLACE_STEP = 12;
constexpr uint64_t DEVICE_DELETED_STEP = 0;
constexpr uint64_t DEVICE_ADDED_STEP = 1;

// A rack place as undo records keep it: the device's id in the reference, the rack (index in
// m_vecRacks) in ulValue, the position in it in lValue.
CParamValue cRackPlaceValue(const CDevice& device, size_t iRack, size_t iPosition)
{
    CParamValue cPlace(ParamRef{device.m_ulDeviceId, 0, 0, 0, 0, 0});
    cPlace.ulValueType = PVT_INTEGER;
    cPlace.ulValue = static_cast<uint32_t>(iRack);
    cPlace.lValue = static_cast<int32_t>(iPosition);
    return cPlace;
}
} // namespace

bool CCore::bGetDeviceRackPlace(const CDevice* pDevice, size_t& iRack, size_t& iPosition) const
{
    if (!pDevice || !m_pcObjectFactory)
        return false;
    std::vector<CDevice*> vecDevices;
    for (size_t i = 0; i < m_vecRacks.size(); ++i)
    {
        m_pcObjectFactory->vGetRackDevices(m_vecRacks[i], vecDevices);
        const auto it = std::find(vecDevices.begin(), vecDevices.end(), pDevice);
        if (it != vecDevices.end())
        {
            iRack = i;
            iPosition = static_cast<size_t>(it - vecDevices.begin());
            return true;
        }
    }
    return false;
}

bool CCore::bSetDeviceRackPlace(CDevice* pDevice, size_t iRack, size_t iPosition, bool bUndo)
{
    size_t iFromRack = 0;
    size_t iFromPosition = 0;
    if (iRack >= m_vecRacks.size() || !bGetDeviceRackPlace(pDevice, iFromRack, iFromPosition))
        return false;
    std::vector<CDevice*> vecTarget;
    m_pcObjectFactory->vGetRackDevices(m_vecRacks[iRack], vecTarget);
    // Within its own rack the last place is one less: the device leaves it first.
    const size_t nPlaces = vecTarget.size() - (iRack == iFromRack ? 1 : 0);
    iPosition = std::min(iPosition, nPlaces);
    if (iRack == iFromRack && iPosition == iFromPosition)
        return false;

    if (bUndo)
        vAddUndoRedoObject(m_pcObjectFactory->pcCreateValuesUndoRecord(
            *this, RACK_PLACE_STEP, nullptr, {cRackPlaceValue(*pDevice, iFromRack, iFromPosition)}));
    {
        std::lock_guard<std::recursive_mutex> lock(m_cMutex);
        m_pcObjectFactory->vRemoveDeviceFromRack(m_vecRacks[iFromRack], pDevice);
        m_pcObjectFactory->vInsertDeviceIntoRack(m_vecRacks[iRack], pDevice, iPosition);
    }
    vSetModified();
    PostUIMessage(this, UIMSG_REDRAW_RACK, 0, 0);
    PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    PostUIMessage(this, UIMSG_UPDATE_SYSMON_METER_LAYERS, 0, 0);
    PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
    return true;
}

CUndoRedoObject* CCore::pcCreateDeviceDeletedRecord(CDevice* pDevice)
{
    if (!m_pcObjectFactory || !pDevice)
        return nullptr;
    CUndoRedoObject* pRecord = m_pcObjectFactory->pcCreateDeviceUndoRecord(*this, 0, pDevice);
    if (!pRecord)
        return nullptr;
    size_t iRack = 0;
    size_t iPosition = 0;
    if (bGetDeviceRackPlace(pDevice, iRack, iPosition))
        m_pcObjectFactory->vAddUndoRecordValue(pRecord, cRackPlaceValue(*pDevice, iRack, iPosition));
    // Its members of the links, in order: the link by its key (a link deleted since is not found),
    // the member's reference and its position.
    std::vector<ParamRef> vecMembers;
    for (CLinkInfo* pLink : m_vecLinks)
    {
        const uint64_t ullKey = m_pcObjectFactory->ullGetLinkKey(pLink);
        if (ullKey == 0)
            continue;
        m_pcObjectFactory->vGetLinkMembers(pLink, vecMembers);
        for (size_t i = 0; i < vecMembers.size(); ++i)
            if (vecMembers[i].ulDeviceId == pDevice->m_ulDeviceId)
            {
                CParamValue cMember(vecMembers[i]);
                cMember.vSetInt64(static_cast<int64_t>(ullKey));
                cMember.lValue = static_cast<int32_t>(i);
                m_pcObjectFactory->vAddUndoRecordValue(pRecord, cMember);
            }
    }
    return pRecord;
}

void CCore::vRestoreDevicePlaces(CDevice* pDevice, const std::vector<CParamValue*>& vecValues)
{
    if (!pDevice || !m_pcObjectFactory)
        return;
    bool bLinks = false;
    for (const CParamValue* pPlace : vecValues)
    {
        if (!pPlace || pPlace->m_cParamRef.ulDeviceId != pDevice->m_ulDeviceId || pPlace->lValue < 0)
            continue;
        if (pPlace->ulValueType == PVT_INTEGER)
        {
            // Racks added, deleted or emptied since leave a place that is gone or past the end:
            // the device then stays where adding put it, or goes to the end of its rack.
            bSetDeviceRackPlace(pDevice, pPlace->ulValue, static_cast<size_t>(pPlace->lValue), false);
        }
        else if (pPlace->ulValueType == PVT_INT64)
        {
            // Members go back in the order they were kept, each at its old position.
            for (CLinkInfo* pLink : m_vecLinks)
                if (pPlace->llValue != 0 &&
                    static_cast<int64_t>(m_pcObjectFactory->ullGetLinkKey(pLink)) == pPlace->llValue)
                {
                    m_pcObjectFactory->vInsertLinkMember(pLink, static_cast<size_t>(pPlace->lValue),
                                                         pPlace->m_cParamRef);
                    bLinks = true;
                }
        }
    }
    if (bLinks && m_pcSidePanelFactory && m_pLinkingPanel && bIsMainPanel(SIDE_PANEL_LINKING))
    {
        m_pcSidePanelFactory->vRefresh(m_pLinkingPanel);
        PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    }
}

void vRackRemovedFromUndoSteps(CCore& core, size_t iRack)
{
    ICoreObjectFactory* pcObjects = core.pcGetObjectFactory();
    if (!pcObjects || iRack == 0)
        return;
    for (const std::vector<CUndoRedoObject*>* pvecSteps : {&core.m_vecUndo, &core.m_vecRedo})
        for (CUndoRedoObject* pStep : *pvecSteps)
        {
            CUndoRecordFields f;
            if (!pcObjects->bGetUndoRecordFields(pStep, f) || !f.pvecValues ||
                (f.ullType != RACK_PLACE_STEP && f.ullType != DEVICE_DELETED_STEP &&
                 f.ullType != DEVICE_ADDED_STEP))
                continue;
            for (CParamValue* pPlace : *f.pvecValues)
            {
                // Places are the integer values (a device step's link memberships are 64-bit ones).
                if (!pPlace || pPlace->ulValueType != PVT_INTEGER || pPlace->ulValue < iRack)
                    continue;
                if (pPlace->ulValue == iRack)
                    pPlace->lValue = INT32_MAX; // its devices went to the end of the rack before it
                --pPlace->ulValue;
            }
        }
}
