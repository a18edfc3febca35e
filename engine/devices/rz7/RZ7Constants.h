#pragma once
// Counts of the RZ7 family: eight analogue inputs (channels 0-7; four on the lettered models),
// eight outputs (channels 8-15), eight network inputs and outputs, a local and a network matrix of
// 8 x 8 and one hundred stored presets. The data model always holds all sixteen channels.

#include <cstdint>

inline constexpr uint32_t RZ7_NUM_INPUTS = 8;
inline constexpr uint32_t RZ7_NUM_OUTPUTS = 8;
inline constexpr uint32_t RZ7_NUM_CHANNELS = RZ7_NUM_INPUTS + RZ7_NUM_OUTPUTS;
inline constexpr uint32_t RZ7_NUM_NETWORK_CHANNELS = 8;
inline constexpr uint32_t RZ7_NUM_INPUT_SLOTS = 8;
inline constexpr uint32_t RZ7_NUM_PRESETS = 100;
inline constexpr uint32_t RZ7_INPUT_PEQ_BANDS = 8;
inline constexpr uint32_t RZ7_OUTPUT_PEQ_BANDS = 16;
inline constexpr uint32_t RZ7_DEQ_BANDS = 2;
inline constexpr uint32_t RZ7_MATRIX_GAINS = RZ7_NUM_INPUTS * RZ7_NUM_OUTPUTS;
// Names kept for network channels (the unit reports up to sixteen of each).
inline constexpr uint32_t RZ7_NETWORK_NAME_COUNT = 16;
// Centre frequencies (Hz x 100) of the PEQ bands of a fresh settings set.
inline constexpr uint32_t RZ7_INPUT_BAND_FREQUENCIES[RZ7_INPUT_PEQ_BANDS] = {3175,  6250,   12500,  25000,
                                                                             50000, 100000, 200000, 400000};
inline constexpr uint32_t RZ7_OUTPUT_BAND_FREQUENCIES[RZ7_OUTPUT_PEQ_BANDS] = {
    3175,  4375,  6250,   8750,   12500,  17500,  25000,  35000,
    50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};
// The family's number in the device-type table.
inline constexpr uint32_t RZ7_DEVICE_FAMILY = 5;
inline constexpr uint32_t RZ7_SAMPLE_RATE = 96000;
// Threshold offset of the compressors, dynamic-EQ bands and limiters; the first four outputs of a
// lettered model have the smaller limiter offset.
inline constexpr int32_t RZ7_DYNAMICS_OFFSET = 2200;
inline constexpr int32_t RZ7_LETTERED_LIMITER_OFFSET = 1400;
inline constexpr uint32_t RZ7_LETTERED_SMALL_OFFSET_OUTPUTS = 4;
// Meters start at -60 dB.
inline constexpr int32_t RZ7_METER_FLOOR = -6000;
