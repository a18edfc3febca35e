/*
 * Field-by-field comparison of parameter references and values, with the value comparison building
 * on the one for references.
 */
#include "core/ParamValue.h"

bool bIsSameParamRef(const ParamRef& a, const ParamRef& b)
{
    return a.ulDeviceId == b.ulDeviceId && a.ulChIdx == b.ulChIdx && a.ulObj == b.ulObj &&
           a.ulMthd == b.ulMthd && a.ulExData1 == b.ulExData1 && a.ulExData2 == b.ulExData2;
}

bool operator!=(const ParamRef& a, const ParamRef& b)
{
    return !bIsSameParamRef(a, b);
}

bool CParamValue::operator!=(const CParamValue& o) const
{
    // Every field counts whatever the kind, so a leftover in an unused one makes values differ.
    return ulValueType != o.ulValueType || ulValue != o.ulValue || lValue != o.lValue ||
           strValue.m_strString != o.strValue.m_strString || llValue != o.llValue ||
           m_cParamRef != o.m_cParamRef;
}
