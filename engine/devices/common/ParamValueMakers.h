#pragma once
// The values a family's parameter reads answer with: a text, a plain value of a kind, a level; and
// the line told for a reference the family does not know.

#include "core/ParamValue.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace familyparams
{

inline CParamValue cText(const ParamRef& cRef, const CXPString& str)
{
    CParamValue v(cRef);
    v.ulValueType = PVT_TEXT;
    v.strValue = str;
    return v;
}

inline CParamValue cValueOf(const ParamRef& cRef, int32_t lKind, uint32_t ulValue)
{
    CParamValue v(cRef);
    v.ulValueType = lKind;
    v.ulValue = ulValue;
    return v;
}

// A level worked out in a wider type from stored values, kept inside the value's range however far
// out they lie (a command may set a meter or a threshold to any value).
inline int32_t lLevelInRange(int64_t llLevel)
{
    return static_cast<int32_t>(std::clamp<int64_t>(llLevel, INT32_MIN, INT32_MAX));
}

// Hundredths of a dB.
inline CParamValue cLevel(const ParamRef& cRef, int32_t lLevel)
{
    CParamValue v(cRef);
    v.ulValueType = PVT_LEVEL;
    v.lValue = lLevel;
    return v;
}

inline void vPrintUnhandled(const ParamRef& r)
{
    std::printf(
        "Unhandled Parameter Received. ParamRef: ulChIdx=%d ulObj=%d ulMthd=%d ulExData1=%d ulExData2=%d \n",
        r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1, r.ulExData2);
}

} // namespace familyparams
