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
    {
        CParamValue cPlace(ParamRef{pDevice->m_ulDeviceId, 0, 0, 0, 0, 0});
        cPlace.ulValueType = PVT_INTEGER;
        cPlace.ulValue = static_cast<uint32_t>(iFromRack);
        cPlace.lValue = static_cast<int32_t>(iFromPosition);
        vAddUndoRedoObject(
            m_pcObjectFactory->pcCreateValuesUndoRecord(*this, RACK_PLACE_STEP, nullptr, {cPlace}));
    }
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
