#pragma once
// The edit limits of one RZ8 output channel: the family base's output limit record
// (OutputEditLimits.h), and the 8 of one settings image.

#include "devices/common/OutputEditLimits.h"
#include "devices/rz8/RZ8Constants.h"

#include <array>

class CXPArchive;

using CRZ8ChannelLimits = COutputEditLimits;

inline constexpr uint32_t RZ8_GAIN_LIMIT_MASK_BITS = OUTPUT_LIMIT_GAIN_MASK_BITS;
inline constexpr uint32_t RZ8_DELAY_LIMIT_MASK_BITS = OUTPUT_LIMIT_DELAY_MASK_BITS;
inline constexpr uint32_t RZ8_BAND_LIMIT_MASK_BITS = OUTPUT_LIMIT_BAND_MASK_BITS;
inline constexpr uint32_t RZ8_LIMITER_LIMIT_MASK_BITS = OUTPUT_LIMIT_LIMITER_MASK_BITS;

// The 8 limit records of one settings image.
using CRZ8ChannelLimitsSet = std::array<CRZ8ChannelLimits, RZ8_NUM_OUTPUTS>;

// Archive of an image's 8 limit records: int32 1, then the records of outputs 0-7. Another version
// or a record that fails changes none of them, fails the archive and prints why.
void vSerializeChannelLimits(CRZ8ChannelLimitsSet& acLimits, CXPArchive& ar);
