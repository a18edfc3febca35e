#pragma once
// A change to one channel repeated on the channels linked with it. The channel the change names
// takes it as the user made it (with its message when it is to be sent); every other linked channel
// takes a copy without a message of its own (the device applies its links itself) and its controls
// follow the value it now holds. A channel whose lock options refuse the change, or that has no such
// object (a limiter on an input, a band out of range), is left alone; the others still change.

#include "core/ParamValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCommsMessage;
class CProcObj;

class CLinkedChannelFanOut
{
public:
    // What the family answers for one channel of the fan-out.
    struct Hooks
    {
        // The lock options refuse the change (the reference names the channel).
        std::function<bool(const ParamRef& cRef, uint32_t ulChannel)> fnIsRefused;
        // The processing object the reference names, or null.
        std::function<CProcObj*(const ParamRef& cRef)> fnResolve;
        // The controls showing the value follow it.
        std::function<void(const CParamValue& cValue)> fnUpdatePanels;
    };

    // The channels of [ulFirst, ulEnd) that are ulChannel or linked with it, ascending. Asked on every
    // change of a linkable parameter, so kept where the caller's code is.
    static std::vector<uint32_t> vecLinkedChannels(uint32_t ulChannel, uint32_t ulFirst, uint32_t ulEnd,
                                                   const std::function<bool(uint32_t, uint32_t)>& fnIsLinked)
    {
        std::vector<uint32_t> vec;
        for (uint32_t k = ulFirst; k < ulEnd; ++k)
            if (k == ulChannel || (fnIsLinked && fnIsLinked(ulChannel, k)))
                vec.push_back(k);
        return vec;
    }

    // Applies the value on every channel of vecChannels as above. pcMessage receives the message of
    // the value's own channel (null when it is refused, has no object or bSend is false). True when
    // any channel changed.
    static bool bApply(const CParamValue& cValue, bool bSend, const std::vector<uint32_t>& vecChannels,
                       const Hooks& cHooks, std::unique_ptr<CCommsMessage>& pcMessage);
};
