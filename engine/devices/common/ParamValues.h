#pragma once
// Values a family's parameter rows answer with: the reference copied back with a kind and its word.

#include "core/ParamValue.h"
#include "foundation/XPString.h"

class CParamValues
{
public:
    // Kind 6 with the text.
    static CParamValue cText(const ParamRef& cRef, const CXPString& str)
    {
        CParamValue v(cRef);
        v.ulValueType = PVT_TEXT;
        v.strValue = str;
        return v;
    }
    // The kind with the first (unsigned) word.
    static CParamValue cValue(const ParamRef& cRef, int32_t lKind, uint32_t ulValue)
    {
        CParamValue v(cRef);
        v.ulValueType = lKind;
        v.ulValue = ulValue;
        return v;
    }
    // Kind 1 with the level (dB x 100) in the second (signed) word.
    static CParamValue cLevel(const ParamRef& cRef, int32_t lLevel)
    {
        CParamValue v(cRef);
        v.ulValueType = PVT_LEVEL;
        v.lValue = lLevel;
        return v;
    }
};
