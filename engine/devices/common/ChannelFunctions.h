#pragma once
// What a family with linked input and output channels does the same way for its channel functions
// and channel writes, written once: the bypass-all switch of a channel's PEQ bands, the reset of its
// bands to their defaults, a change's message queued only while online, and the panels told of a
// value. The family hands in its own tables (link bytes, band arrays, bypass states) through hooks.

#include "core/ExecuteFlags.h"
#include "core/ParamValue.h"

#include <cstdint>
#include <functional>
#include <memory>

class CCommsMessage;
class CDevice;
class CFilterObj;

class CChannelFunctions
{
public:
    struct Hooks
    {
        // Channel b takes what channel a takes (a channel with itself included).
        std::function<bool(uint32_t a, uint32_t b)> fnIsLinked;
        // PEQ band b of a channel of the current settings, or null.
        std::function<CFilterObj*(uint32_t ulChannel, uint32_t ulBand)> fnBand;
        // Queues a change's message (CDevice::vQueueChangeMessage).
        std::function<void(std::unique_ptr<CCommsMessage>, CExecuteFlags)> fnQueue;
    };

    // Channel b is linked with channel a: both inputs (below ulInputs) and bit b of a's link byte set,
    // or both outputs and bit b - ulInputs set; a channel is linked with itself by its own bit. False
    // outside [0, ulChannels). Asked for every channel of a side on each linked change: a bit test the
    // caller's loop keeps inline.
    static constexpr bool bIsLinked(uint32_t a, uint32_t b, uint32_t ulInputs, uint32_t ulChannels,
                                    const uint8_t* pucLinks)
    {
        if (a >= ulChannels || b >= ulChannels)
            return false;
        const bool bInput = a < ulInputs;
        if (bInput != (b < ulInputs))
            return false;
        const uint32_t ulBit = bInput ? b : b - ulInputs;
        return ulBit < 8 && ((pucLinks[a] >> ulBit) & 1u) != 0;
    }

    // Bypass-all of the PEQ bands of ulChannel switched (pucState[ulChannel] says whether it is on),
    // on every channel of [ulFirst, ulEnd) linked with it: switching on bypasses each active band and
    // notes it in the channel's mask (pulMask); switching off makes active again only the bands the
    // mask notes. A band a locked preset holds (lock byte 0x80 or 0x10) is left alone. Only the named
    // channel's bands build messages, each kept whatever follows it; the panels follow every band.
    static void vToggleBypassAll(CDevice& cDevice, uint32_t ulChannel, uint32_t ulFirst, uint32_t ulEnd,
                                 uint32_t ulBands, uint8_t* pucState, uint32_t* pulMask, const Hooks& cHooks,
                                 CExecuteFlags cFlags);
    // The bands with no lock of ulChannel and its linked channels in [ulFirst, ulEnd) back to their
    // defaults at the band's own frequency (pulFrequencies, one a band).
    static void vResetPEQ(uint32_t ulChannel, uint32_t ulFirst, uint32_t ulEnd, uint32_t ulBands,
                          const uint32_t* pulFrequencies, const Hooks& cHooks);

    // The panels showing the value follow it.
    static void vUpdatePanels(CDevice& cDevice, const CParamValue& cValue);
};
