#include "model/ProcObj.h"

#include "model/ProcObjHost.h"

bool CProcObj::bIsParameterEnabled(const ParamRef&) const
{
    return true;
}

bool CProcObj::bIsParameterHidden(const ParamRef&) const
{
    return false;
}

bool CProcObj::bIsParameterLocked(const ParamRef&) const
{
    return false;
}

std::unique_ptr<CCommsMessage> CProcObj::pcCreateGetRequest(const ParamRef& cRef)
{
    const uint8_t achZero[4] = {0, 0, 0, 0};
    auto pcMsg = std::make_unique<CCommsMessage>();
    pcMsg->vSetMessage(cRef.ulChIdx, cRef.ulObj, PROCOBJ_GET_ALL_METHOD, sizeof(achZero), achZero, false);
    return pcMsg;
}

ParamRef CProcObj::cMovedRef(const ParamRef& cRequest, int32_t lMethod, bool bCarryExtra)
{
    ParamRef cRef;
    cRef.ulDeviceId = cRequest.ulDeviceId;
    cRef.ulChIdx = cRequest.ulChIdx;
    cRef.ulObj = cRequest.ulObj;
    cRef.ulMthd = lMethod;
    if (bCarryExtra)
    {
        cRef.ulExData1 = cRequest.ulExData1;
        cRef.ulExData2 = cRequest.ulExData2;
    }
    return cRef;
}

void CProcObj::vNotifyMoved(const ParamRef& cRequest, std::initializer_list<int32_t> methods,
                            bool bCarryExtra) const
{
    vNotifyMoved(cRequest, std::vector<int32_t>(methods), bCarryExtra);
}

void CProcObj::vNotifyMoved(const ParamRef& cRequest, const std::vector<int32_t>& vecMethods,
                            bool bCarryExtra) const
{
    if (vecMethods.empty() || !pcGetProcObjHost())
        return;
    std::vector<CParamValue> vecValues;
    vecValues.reserve(vecMethods.size());
    for (int32_t lMethod : vecMethods)
    {
        const ParamRef cRef = cMovedRef(cRequest, lMethod, bCarryExtra);
        CParamValue cValue = cGetParameter(cRef);
        // Keep the reference as built even when the class answers a set-only method with zeros.
        cValue.m_cParamRef = cRef;
        vecValues.push_back(cValue);
    }
    vNotifyValues(vecValues);
}

void CProcObj::vNotifyValues(const std::vector<CParamValue>& vecValues)
{
    IProcObjHost* pcHost = pcGetProcObjHost();
    if (!pcHost || vecValues.empty())
        return;
    if (vecValues.size() == 1)
        pcHost->vUpdatePanelsForParameter(vecValues.front());
    else
        pcHost->vUpdatePanelsForParameters(vecValues);
}
