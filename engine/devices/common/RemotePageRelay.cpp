/*
 * Decodes a page frame and passes the entries that bear the given MAC to the caller's hooks. The
 * page number picks a fixed layout, and the entry count is cut to what the frame can hold before
 * an entry is read. Preset, gain and routing entries each lead to one hook call, while source
 * select joins two lists to report every source of an output. False means a frame too short for
 * its page; a page number not handled here still returns true.
 */
#include "devices/common/RemotePageRelay.h"

#include "foundation/ByteOrder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Where a page's count stands, where its entries start and an entry's size.
struct SRemotePageLayout
{
    uint32_t ulCount = 0;
    uint32_t ulFirst = 0;
    uint32_t ulSize = 0;
};

// Entry fields: MAC[6], then int32 words: the slot (preset entry) or a word, object, output, input, value.
constexpr uint32_t PAGE_ENTRY_SLOT = 6;
constexpr uint32_t PAGE_ENTRY_OBJECT = 10;
constexpr uint32_t PAGE_ENTRY_OUTPUT = 14;
constexpr uint32_t PAGE_ENTRY_INPUT = 18;
constexpr uint32_t PAGE_ENTRY_VALUE = 22;

uint32_t ulPageEntries(int32_t lCount, uint32_t ulLength, uint32_t ulFirst, uint32_t ulSize)
{
    // The length test keeps the unsigned subtraction from wrapping. A count of 5 in a 124-byte
    // frame with 26-byte entries from 72 gives (124 - 72) / 26 = 2.
    if (lCount <= 0 || ulLength < ulFirst)
        return 0;
    return std::min(static_cast<uint32_t>(lCount), (ulLength - ulFirst) / ulSize);
}
} // namespace

bool CRemotePageRelay::bHandle(const uint8_t* pucMAC, uint32_t ulLength, const uint8_t* p,
                               const Hooks& cHooks)
{
    if (!p || ulLength < 8)
        return false;
    const int32_t lPage = lGet32(p + 4);
    SRemotePageLayout s;
    switch (lPage)
    {
    case PAGE_PRESET:
        // Ten bytes hold the MAC and the slot only, so the object and later fields must not be
        // read from a preset entry.
        s = {68, 72, 10};
        break;
    case PAGE_GAIN:
        s = {80, 84, 26};
        break;
    case PAGE_ROUTING:
        s = {68, 72, 26};
        break;
    case PAGE_SOURCE_SELECT:
        // The entry ends after its input word (18 + 4 = 22) and has no value field.
        s = {68, 72, 22};
        break;
    default:
        return true;
    }
    // The count word ends where the entries start, so this check covers its read too.
    if (ulLength < s.ulFirst)
        return false;
    const uint32_t ulCount = ulPageEntries(lGet32(p + s.ulCount), ulLength, s.ulFirst, s.ulSize);
    const auto bMine = [pucMAC](const uint8_t* e) { return std::memcmp(e, pucMAC, 6) == 0; };

    if (lPage != PAGE_SOURCE_SELECT)
    {
        for (uint32_t k = 0; k < ulCount; ++k)
        {
            const uint8_t* e = p + s.ulFirst + k * s.ulSize;
            if (!bMine(e))
                continue;
            if (lPage == PAGE_PRESET)
            {
                if (cHooks.fnRecallPreset)
                    cHooks.fnRecallPreset(lGet32(e + PAGE_ENTRY_SLOT));
                continue;
            }
            // Gain entries share one value, eight bytes before the frame's end; the frame has at
            // least 84 bytes here.
            const int32_t lValue =
                lPage == PAGE_GAIN ? lGet32(p + ulLength - 8) : lGet32(e + PAGE_ENTRY_VALUE);
            if (cHooks.fnApply)
                cHooks.fnApply(lPage, lGet32(e + PAGE_ENTRY_OBJECT), lGet32(e + PAGE_ENTRY_OUTPUT),
                               lGet32(e + PAGE_ENTRY_INPUT), lValue);
        }
        return true;
    }

    // Source select: the outputs' entries, then a count of on-states and their entries.
    std::printf("HB_PAGE_TYPE_SOURCE_SELECT numOutputs = %u\n", ulCount);
    // Two outputs put the on-state count at 72 + 2 * 22 = 116 and its entries at 120.
    const uint32_t ulStatesAt = s.ulFirst + ulCount * s.ulSize;
    if (ulLength < ulStatesAt + 4)
        return true;
    const uint32_t ulStates = ulPageEntries(lGet32(p + ulStatesAt), ulLength, ulStatesAt + 4, s.ulSize);
    std::printf("PXR_SOURCE_SELECT_ITEM numOnStates = %u\n", ulStates);
    const uint8_t* pStates = p + ulStatesAt + 4;
    for (uint32_t k = 0; k < ulCount; ++k)
    {
        const uint8_t* e = p + s.ulFirst + k * s.ulSize;
        if (!bMine(e))
            continue;
        const int32_t lOutput = lGet32(e + PAGE_ENTRY_OUTPUT);
        for (const int32_t lObject : {cHooks.lSourceObject, cHooks.lSecondSourceObject})
        {
            if (lObject < 0)
                continue;
            // The frame lists on-states only, so every source is reported and one without a match
            // counts as off. With four sources and input 2 on, the values are 1, 1, 0, 1.
            for (uint32_t i = 0; i < cHooks.ulSources; ++i)
            {
                bool bOn = false;
                for (uint32_t j = 0; j < ulStates && !bOn; ++j)
                {
                    const uint8_t* st = pStates + j * s.ulSize;
                    bOn = bMine(st) && lGet32(st + PAGE_ENTRY_OUTPUT) == lOutput &&
                          lGet32(st + PAGE_ENTRY_INPUT) == static_cast<int32_t>(i) &&
                          lGet32(st + PAGE_ENTRY_OBJECT) == lObject;
                }
                if (cHooks.fnApply)
                    cHooks.fnApply(lPage, lObject, lOutput, static_cast<int32_t>(i), bOn ? 0 : 1);
            }
        }
    }
    return true;
}
