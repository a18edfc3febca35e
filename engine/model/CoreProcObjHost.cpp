/*
 * Forwards the processing objects' refreshes and queries to a core and, when there is none, drops
 * refreshes, reports failure or returns a default value.
 */
#include "model/CoreProcObjHost.h"

#include "core/Core.h"
#include "core/Device.h"

// Looked up again on each call, so a host built without a core follows changes of g_pCore,
// including to null.
CCore* CCoreProcObjHost::pcCore() const
{
    return m_pCore ? m_pCore : g_pCore;
}

void CCoreProcObjHost::vUpdatePanelsForParameter(const CParamValue& cValue)
{
    if (CCore* pCore = pcCore())
    {
        std::vector<CXPRect> vecRects;
        pCore->vUpdatePanelsForParameter(cValue, vecRects, nullptr);
    }
}

void CCoreProcObjHost::vUpdatePanelsForParameters(const std::vector<CParamValue>& vecValues)
{
    if (CCore* pCore = pcCore())
    {
        std::vector<CXPRect> vecRects;
        pCore->vUpdatePanelsForParameters(vecValues, vecRects, nullptr);
    }
}

bool CCoreProcObjHost::bGetDeviceNumInputs(int32_t lDeviceId, uint32_t& ulNumInputs)
{
    CCore* pCore = pcCore();
    CDevice* pDevice = pCore ? pCore->pcGetDevice(lDeviceId) : nullptr;
    // On failure ulNumInputs keeps the caller's value.
    if (!pDevice)
        return false;
    ulNumInputs = pDevice->ulGetNumInputs();
    return true;
}

CParamValue CCoreProcObjHost::cGetParameter(const ParamRef& cRef)
{
    CCore* pCore = pcCore();
    return pCore ? pCore->cGetParameter(cRef) : CParamValue();
}
