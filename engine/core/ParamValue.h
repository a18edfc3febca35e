#pragma once
// Parameter reference and value record of the parameter query and command interface.

#include "foundation/XPString.h"

#include <cstdint>

// Six words naming one parameter. ulDeviceId: a device id, or -2 the core (request id in ulMthd),
// -3 a system group (id in ulChIdx), -4 a link group (id in ulChIdx), 0 nothing.
struct ParamRef
{
    int32_t ulDeviceId = 0;
    int32_t ulChIdx = 0;
    int32_t ulObj = 0;
    int32_t ulMthd = 0;
    int32_t ulExData1 = 0;
    int32_t ulExData2 = 0;
};

inline constexpr int32_t PARAMREF_CORE = -2;
inline constexpr int32_t PARAMREF_SYSTEM_GROUP = -3;
inline constexpr int32_t PARAMREF_LINK_GROUP = -4;

bool bIsSameParamRef(const ParamRef& a, const ParamRef& b);
// True when any of the six words differ.
bool operator!=(const ParamRef& a, const ParamRef& b);

// Value kinds.
enum EParamValueType : int32_t
{
    PVT_EMPTY = 0,
    PVT_LEVEL = 1,     // dB x 100 in lValue
    PVT_FREQUENCY = 2, // Hz x 100 in ulValue
    PVT_Q = 3,         // Q x 100 in ulValue
    PVT_ONOFF = 4,
    PVT_INTEGER = 5, // small integer, enumeration or byte
    PVT_TEXT = 6,
    PVT_DELAY = 7, // microseconds
    PVT_TIME = 8,  // microseconds
    PVT_PLAIN = 9,
    PVT_IPV4 = 11,
    PVT_TWO_DIGIT = 12,
    PVT_SIX_DIGIT = 13,
    PVT_INT64 = 14, // llValue
};

class CParamValue
{
public:
    CParamValue() = default;
    explicit CParamValue(const ParamRef& ref) : m_cParamRef(ref) {}

    void vSetInt64(int64_t v)
    {
        ulValueType = PVT_INT64;
        llValue = v;
    }

    ParamRef m_cParamRef;
    int32_t ulValueType = PVT_EMPTY;
    uint32_t ulValue = 0;
    int32_t lValue = 0;
    CXPString strValue;
    int64_t llValue = 0;

    // True when the kind, either value word, the text, the 64-bit value or the reference differ.
    bool operator!=(const CParamValue& o) const;
};
