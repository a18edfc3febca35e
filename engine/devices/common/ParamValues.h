#pragma once
// Values a family's parameter rows answer with, as a class the rows can name (the same makers as
// familyparams): the reference copied back with a kind and its word.

#include "core/ParamValue.h"
#include "devices/common/ParamValueMakers.h"
#include "foundation/XPString.h"

class CParamValues
{
public:
    // Kind 6 with the text.
    static CParamValue cText(const ParamRef& cRef, const CXPString& str)
    {
        return familyparams::cText(cRef, str);
    }
    // The kind with the first (unsigned) word.
    static CParamValue cValue(const ParamRef& cRef, int32_t lKind, uint32_t ulValue)
    {
        return familyparams::cValueOf(cRef, lKind, ulValue);
    }
    // Kind 1 with the level (dB x 100) in the second (signed) word.
    static CParamValue cLevel(const ParamRef& cRef, int32_t lLevel)
    {
        return familyparams::cLevel(cRef, lLevel);
    }
};
