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
