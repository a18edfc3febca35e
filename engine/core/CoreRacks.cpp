// A device's place in the racks: the side bar's reorder, and its undo step (type 12, CoreUndo.cpp).
//
// Main thread; the racks change under m_cMutex, which other threads hold while they read them.

#include "core/Core.h"

#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "core/ParamValue.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <mutex>

namespace
{
// The undo record's step type for a rack place (CUndoRedoObject).
constexpr int32_t RACK_PLACE_STEP = 12;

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
    size_t iRack = 0;
    size_t iPosition = 0;
    if (pRecord && bGetDeviceRackPlace(pDevice, iRack, iPosition))
        m_pcObjectFactory->vAddUndoRecordValue(pRecord, cRackPlaceValue(*pDevice, iRack, iPosition));
    return pRecord;
}

void CCore::vRestoreDeviceRackPlace(CDevice* pDevice, const std::vector<CParamValue*>& vecValues)
{
    // Racks added, deleted or emptied since leave a place that is gone or past the end: the device
    // then stays where adding put it, or goes to the end of its rack.
    for (const CParamValue* pPlace : vecValues)
        if (pDevice && pPlace && pPlace->m_cParamRef.ulDeviceId == pDevice->m_ulDeviceId &&
            pPlace->lValue >= 0)
        {
            bSetDeviceRackPlace(pDevice, pPlace->ulValue, static_cast<size_t>(pPlace->lValue), false);
            return;
        }
}
