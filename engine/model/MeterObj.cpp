/*
 * Stores and answers a meter's level; a write goes through vSetLevel so that the meter also counts
 * as reported, and only a get-all request yields a message.
 */
#include "model/MeterObj.h"

std::unique_ptr<CCommsMessage> CMeterObj::pcSetParameter(const CParamValue& cValue, bool)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    if (cRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cRef);
    if (cRef.ulMthd == LEVEL)
        vSetLevel(cValue.lValue);
    return nullptr;
}

CParamValue CMeterObj::cGetParameter(const ParamRef& cRef) const
{
    CParamValue v;
    if (cRef.ulMthd == LEVEL)
    {
        v = cMakeAnswer(cRef, LEVEL, PVT_LEVEL);
        v.lValue = m_lLevel;
    }
    return v;
}
