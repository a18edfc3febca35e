#pragma once
// Threshold ranges (absolute, dB x 100) and lock mask of a dual-band limiter; part of the owning
// device's channel limits, which fills them in before the limiter is used.

#include <cstdint>

struct LimiterLimits
{
    int32_t lBand2ThresholdMin = 0;
    int32_t lBand2ThresholdMax = 0;
    int32_t lBand1ThresholdMin = 0;
    int32_t lBand1ThresholdMax = 0;
    uint32_t ulLockMask = 0;

    bool operator==(const LimiterLimits&) const = default;
};
