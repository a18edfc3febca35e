#pragma once
// Per-band ranges and lock mask of a device channel's group-capable EQ bands (owned by the channel).

#include <cstdint>

// Lock mask bits of a band.
inline constexpr uint32_t FILTER_LOCK_EDIT_GAIN = 1u << 3;
inline constexpr uint32_t FILTER_LOCK_EDIT_Q = 1u << 4;
inline constexpr uint32_t FILTER_LOCK_EDIT_FREQUENCY = 1u << 5;
inline constexpr uint32_t FILTER_LOCK_EDIT_TYPE = 1u << 6;
inline constexpr uint32_t FILTER_LOCK_EDIT_BYPASS = 1u << 7;
inline constexpr uint32_t FILTER_LOCK_VIEW_GAIN = 1u << 8;
inline constexpr uint32_t FILTER_LOCK_VIEW_Q = 1u << 9;
inline constexpr uint32_t FILTER_LOCK_VIEW_FREQUENCY = 1u << 10;
inline constexpr uint32_t FILTER_LOCK_VIEW_TYPE = 1u << 11;
inline constexpr uint32_t FILTER_LOCK_VIEW_BYPASS = 1u << 12;
inline constexpr uint32_t FILTER_LOCK_HIDE_BAND = 1u << 13;
inline constexpr uint32_t FILTER_LOCK_ALL = 1u << 31;

struct FilterLimits
{
    int32_t lGainMin = -3000;
    int32_t lGainMax = 1500;
    uint32_t ulQMin = 40;
    uint32_t ulQMax = 12800;
    uint32_t ulFrequencyMin = 2000;
    uint32_t ulFrequencyMax = 2000000;
    uint32_t ulLockMask = 0;

    bool operator==(const FilterLimits&) const = default;
};
