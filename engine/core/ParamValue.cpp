#include "core/ParamValue.h"

bool bIsSameParamRef(const ParamRef& a, const ParamRef& b)
{
    return a.ulDeviceId == b.ulDeviceId && a.ulChIdx == b.ulChIdx && a.ulObj == b.ulObj &&
           a.ulMthd == b.ulMthd && a.ulExData1 == b.ulExData1 && a.ulExData2 == b.ulExData2;
}
