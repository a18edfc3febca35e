#pragma once
// Edit limits that a device attaches to a gain, delay or crossover filter (not owned by the object).

#include <cstdint>

struct ParamLimits
{
    int32_t lMinimum = 0;
    int32_t lMaximum = 0;
    // Bit 31 locks and hides the whole object; the other bits lock single methods (per class).
    uint32_t ulLockMask = 0;

    bool operator==(const ParamLimits&) const = default;
};
