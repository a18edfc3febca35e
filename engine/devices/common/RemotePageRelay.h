#pragma once
// A wall-remote page change that the core relays to every device (method 135), read for the entries
// that name this device by its MAC: a preset recall (type 1), a gain (type 2: the page's one value,
// the word 8 bytes before its end), a mute (type 3: the entry's own value), or a source select
// (type 4: the page's outputs, each with every source of the family muted except those an on-state
// entry names). The family says what an entry's object, output and input change.
//
// The page comes from a remote through the core: each count is cut to the entries its payload holds,
// and a page too short for its head changes nothing.

#include <cstdint>
#include <functional>

class CRemotePageRelay
{
public:
    static constexpr int32_t PAGE_CHANGE = 135;
    enum EPage : int32_t
    {
        PAGE_PRESET = 1,
        PAGE_GAIN = 2,
        PAGE_ROUTING = 3,
        PAGE_SOURCE_SELECT = 4,
    };

    struct Hooks
    {
        // A preset entry's slot (as it stands in the entry).
        std::function<void(int32_t lSlot)> fnRecallPreset;
        // A gain entry (value: the page's gain) or a mute entry (value: the entry's, or a source
        // select's 0 or 1); lPage says which.
        std::function<void(int32_t lPage, int32_t lObject, int32_t lOutput, int32_t lInput, int32_t lValue)>
            fnApply;
        // A source select switches inputs 0 .. ulSources - 1 of this object for each of its outputs.
        int32_t lSourceObject = 0;
        uint32_t ulSources = 0;
        // A second object the source select switches the same way after the first (-1: none).
        int32_t lSecondSourceObject = -1;
    };

    // False when the page was refused (too short); pucMAC: the device's six bytes.
    static bool bHandle(const uint8_t* pucMAC, uint32_t ulLength, const uint8_t* p, const Hooks& cHooks);
};
