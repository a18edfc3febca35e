#pragma once
// Counts of the TQN29 family: sixteen outputs (channel indexes 0-15), sixteen network inputs feeding
// a 16 x 16 network matrix, no analogue inputs, thirty stored presets among a hundred slots.

#include <cstdint>

inline constexpr uint32_t TQN29_NUM_OUTPUTS = 16;
inline constexpr uint32_t TQN29_NUM_NETWORK_INPUTS = 16;
inline constexpr uint32_t TQN29_NUM_PEQ_BANDS = 16;
inline constexpr uint32_t TQN29_MATRIX_GAINS = TQN29_NUM_NETWORK_INPUTS * TQN29_NUM_OUTPUTS;
// The unit stores presets 1-30; the slot arrays keep room for the hundred slot numbers a reply can carry.
inline constexpr uint32_t TQN29_NUM_PRESETS = 30;
inline constexpr uint32_t TQN29_NUM_PRESET_SLOTS = 100;
inline constexpr uint32_t TQN29_DEVICE_FAMILY = 6;
inline constexpr uint32_t TQN29_SAMPLE_RATE = 96000;
// Threshold offset of the output limiters.
inline constexpr int32_t TQN29_LIMITER_OFFSET = 2200;
// Output meters start at -60 dB.
inline constexpr int32_t TQN29_METER_FLOOR = -6000;
// Centre frequencies (Hz x 100) of the PEQ bands of a fresh settings image.
inline constexpr uint32_t TQN29_BAND_FREQUENCIES[TQN29_NUM_PEQ_BANDS] = {
    3175,  4375,  6250,   8750,   12500,  17500,  25000,  35000,
    50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};
// Filters of an output after its PEQ bands (the filter reference's first extra word).
inline constexpr int32_t TQN29_BAND_HPF = 16;
inline constexpr int32_t TQN29_BAND_LPF = 17;
// The one-volume model: its gain moves every output; locked, its panel opens on the restricted view.
inline constexpr int32_t TQN29_VOLUME_MODEL = 507;
inline constexpr int32_t TQN29_VIEW_RESTRICTED = 35;
// The output names (122: a word of 193, the sixteen 12-byte names, the layout byte) and the output
// link masks (127), each with a reply expected within 50 ms.
inline constexpr int32_t TQN29_METHOD_OUTPUT_NAMES = 122;
inline constexpr int32_t TQN29_METHOD_LINK_MASKS = 127;
inline constexpr uint32_t TQN29_NAMES_WORD = 193;
inline constexpr int32_t TQN29_NAMES_WAIT_MS = 50;
