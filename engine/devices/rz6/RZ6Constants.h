#pragma once
// Counts of the RZ6 family: four inputs (channels 0-3, A-D), eight outputs (channels 4-11, 1-8)
// with FIR filtering, a 4 x 8 matrix and one hundred stored presets.

#include <cstdint>

inline constexpr uint32_t RZ6_NUM_INPUTS = 4;
inline constexpr uint32_t RZ6_NUM_OUTPUTS = 8;
inline constexpr uint32_t RZ6_NUM_CHANNELS = RZ6_NUM_INPUTS + RZ6_NUM_OUTPUTS;
inline constexpr uint32_t RZ6_NUM_PRESETS = 100;
inline constexpr uint32_t RZ6_INPUT_PEQ_BANDS = 8;
inline constexpr uint32_t RZ6_OUTPUT_PEQ_BANDS = 16;
inline constexpr uint32_t RZ6_DEQ_BANDS = 3;
inline constexpr uint32_t RZ6_MATRIX_GAINS = RZ6_NUM_INPUTS * RZ6_NUM_OUTPUTS;
inline constexpr uint32_t RZ6_FIR_TAPS = 1024;
// The family's number in the device-type table.
inline constexpr uint32_t RZ6_DEVICE_FAMILY = 2;
// Sample rate of every RZ6 settings set (fixed).
inline constexpr uint32_t RZ6_SAMPLE_RATE = 96000;
// Threshold offset of the compressors, dynamic-EQ bands and limiters.
inline constexpr int32_t RZ6_DYNAMICS_OFFSET = 2200;
// Meters start at -60 dB.
inline constexpr int32_t RZ6_METER_FLOOR = -6000;
