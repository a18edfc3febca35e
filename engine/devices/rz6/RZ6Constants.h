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
// Centre frequencies (Hz x 100) of the PEQ bands of a reset unit and of a PEQ reset.
inline constexpr uint32_t RZ6_INPUT_BAND_FREQUENCIES[RZ6_INPUT_PEQ_BANDS] = {3175,  6250,   12500,  25000,
                                                                             50000, 100000, 200000, 400000};
inline constexpr uint32_t RZ6_OUTPUT_BAND_FREQUENCIES[RZ6_OUTPUT_PEQ_BANDS] = {
    3175,  4375,  6250,   8750,   12500,  17500,  25000,  35000,
    50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};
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

// FIR messages (channel -1): configuration 146, a block of taps 147 (its acknowledgement too), a
// block read 149, the file names 150 (sent) and 151 (read).
inline constexpr int32_t RZ6_METHOD_SET_FIR_CONFIG = 146;
inline constexpr int32_t RZ6_METHOD_FIR_BLOCK = 147;
inline constexpr int32_t RZ6_METHOD_FIR_DATA = 149;
inline constexpr int32_t RZ6_METHOD_FIR_SET_NAMES = 150;
inline constexpr int32_t RZ6_METHOD_FIR_NAMES = 151;
// Firmware from which the unit takes and reports FIR settings.
inline constexpr uint32_t RZ6_FIR_READ_FIRMWARE = 100170;
inline constexpr uint32_t RZ6_FIR_BLOCK_TAPS = 256;
// Each FIR file name travels in a field of 64 bytes, zero-terminated.
inline constexpr uint32_t RZ6_FIR_NAME_SIZE = 64;
