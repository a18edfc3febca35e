#pragma once
// Parameter references read from fuzz bytes, 20 bytes each: channel, object, method, ulExData1,
// ulExData2 as int32. The first byte's high bit keeps them raw; else they are bent towards the small
// values a family's tables hold (bytes for the words, methods below 1100), so that most references
// reach a row.

#include "FuzzModelValid.h"

#include "core/Device.h"
#include "core/ParamValue.h"
#include "foundation/XPString.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace fuzzrefs
{
inline constexpr size_t REF_BYTES = 20;

inline int32_t lWord(const uint8_t* p)
{
    int32_t l = 0;
    std::memcpy(&l, p, 4);
    return l;
}

inline ParamRef cRef(const uint8_t* p, int32_t lDeviceId)
{
    const bool bRaw = (p[0] & 0x80) != 0;
    const auto lBend = [bRaw](int32_t l) { return bRaw ? l : int32_t(int8_t(l & 0xFF)); };
    ParamRef r;
    r.ulDeviceId = lDeviceId;
    r.ulChIdx = lBend(lWord(p));
    r.ulObj = lBend(lWord(p + 4));
    r.ulMthd = bRaw ? lWord(p + 8) : int32_t(int16_t(lWord(p + 8) & 0xFFFF)) % 1100;
    r.ulExData1 = lBend(lWord(p + 12));
    r.ulExData2 = lBend(lWord(p + 16));
    return r;
}

// A value for the reference from the same bytes: kind 1-14, both words.
inline CParamValue cValue(const uint8_t* p, const ParamRef& r)
{
    CParamValue v(r);
    v.ulValueType = (p[1] % 14) + 1;
    v.ulValue = uint32_t(lWord(p + 12));
    v.lValue = lWord(p + 16);
    return v;
}

// Each reference of the bytes from data + 1 on asked of the device (its value, whether it is enabled,
// hidden, locked, linkable or shared, its kind) and, on a channel, executed as a change (sent when
// bSend), after which every object of the device's channels must be in range; then the device's
// settings must pass the system file's check, else the run aborts.
inline void vAskAndChangeEach(CParameterTableDevice& d, const uint8_t* data, size_t size, bool bSend)
{
    for (size_t i = 1; i + REF_BYTES <= size; i += REF_BYTES)
    {
        const ParamRef r = cRef(data + i, d.m_ulDeviceId);
        (void)d.cGetParameter(r);
        (void)d.bIsParameterEnabled(r);
        (void)d.bIsParameterHidden(r);
        (void)d.bIsParameterLocked(r);
        (void)d.bIsLinkableParam(r);
        (void)d.ulGetParamType(r);
        const CParamValue v = cValue(data + i, r);
        (void)d.bIsParameterSharedWithPeers(v);
        if (r.ulChIdx != -1)
            d.ulExecuteCommand(v, CExecuteFlags{.bSend = bSend});
        fuzzvalid::vCheckObjectsValid(d, v);
    }
    CXPString strError;
    if (!d.bValidateLoadedSettings(strError))
        std::abort();
}
} // namespace fuzzrefs
