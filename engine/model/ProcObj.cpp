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
    vNotifyMoved(cRequest, methods.begin(), methods.size(), bCarryExtra);
}

void CProcObj::vNotifyMoved(const ParamRef& cRequest, const std::vector<int32_t>& vecMethods,
                            bool bCarryExtra) const
{
    vNotifyMoved(cRequest, vecMethods.data(), vecMethods.size(), bCarryExtra);
}

void CProcObj::vNotifyMoved(const ParamRef& cRequest, const int32_t* plMethods, size_t nMethods,
                            bool bCarryExtra) const
{
    if (nMethods == 0 || !pcGetProcObjHost())
        return;
    // A unit's read-back sets hundreds of values a frame, and many of them move others: the values go
    // out in a list the thread keeps, not one made for each (a list of its own when the refresh comes
    // back here on the same thread).
    thread_local std::vector<CParamValue> t_vecValues;
    thread_local bool t_bInUse = false;
    std::vector<CParamValue> vecOwn;
    std::vector<CParamValue>& vecValues = t_bInUse ? vecOwn : t_vecValues;
    const bool bOuter = !t_bInUse;
    t_bInUse = true;
    struct SRelease
    {
        bool bOuter;
        ~SRelease()
        {
            if (bOuter)
                t_bInUse = false;
        }
    } cRelease{bOuter};
    vecValues.clear();
    for (size_t i = 0; i < nMethods; ++i)
    {
        const ParamRef cRef = cMovedRef(cRequest, plMethods[i], bCarryExtra);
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
