#pragma once
// The routing wizard's crossover record: per band output (1-4) a delay, a gain and a limiter
// threshold, and five crossover points, each with a frequency and a filter type. Point k is the
// high-pass of band k and the low-pass of band k - 1; point 0 is the lowest band's high-pass and
// point w (w ways) the highest band's low-pass. The member values are the wizard's starting values.

#include <cstdint>

struct XoverInfo
{
    uint32_t ulDelays[4] = {0, 0, 0, 0};                        // microseconds
    uint32_t ulFreqs[5] = {1000, 5000, 20000, 400000, 2000000}; // Hz x 100
    uint32_t ulXoverTypes[5] = {108, 108, 108, 108, 108};       // high-pass form, 100-111
    int32_t lGains[4] = {0, 0, 0, 0};                           // dB x 100
    int32_t lLimiters[4] = {0, 0, 0, 0};                        // dB x 100

    bool operator==(const XoverInfo&) const = default;
};
