#pragma once
// Fixed sizes of the output channel record that multi-way processors keep and that a module file
// carries for each of its ways (OutputChannelRecord.h, OutputEditLimits.h).

#include <cstdint>

inline constexpr uint32_t OUTPUT_RECORD_BANDS = 50;          // band pool of a channel record
inline constexpr uint32_t OUTPUT_RECORD_SOURCES = 4;         // source selections and source gains
inline constexpr uint32_t OUTPUT_RECORD_MAX_DELAY = 1300000; // microseconds
