#pragma once
// Counts of the J9 family's records. Every settings image has room for four inputs and four
// outputs whatever the model; gain, delay and level-meter entries are indexed by channel index
// (inputs first, then outputs), every other per-channel object by input or output index 0-3.
// The memory record's names and link bytes use eight slots: input n is slot n, output o slot 4+o.

#include <cstdint>

inline constexpr uint32_t J9_MAX_INPUTS = 4;
inline constexpr uint32_t J9_MAX_OUTPUTS = 4;
inline constexpr uint32_t J9_ENTRIES = J9_MAX_INPUTS + J9_MAX_OUTPUTS; // gain, delay, level meter
inline constexpr uint32_t J9_NAME_SLOTS = 8;
inline constexpr uint32_t J9_FIRST_OUTPUT_SLOT = 4;
inline constexpr uint32_t J9_INPUT_PEQ_BANDS = 6;
inline constexpr uint32_t J9_OUTPUT_PEQ_BANDS = 8;
inline constexpr uint32_t J9_DEQ_BANDS = 2;
inline constexpr uint32_t J9_MATRIX_GAINS = J9_MAX_INPUTS * J9_MAX_OUTPUTS; // input k, output o: k*4+o

// Filter band numbers of a channel reference: inputs 0-5 PEQ and 6 the high-pass; outputs 0-7 PEQ,
// 8 the high-pass and 9 the low-pass.
inline constexpr uint32_t J9_INPUT_HPF_BAND = 6;
inline constexpr uint32_t J9_OUTPUT_HPF_BAND = 8;
inline constexpr uint32_t J9_OUTPUT_LPF_BAND = 9;

// Preset slots held; the protocol, system file and go-online read use the first 25, the preset
// list, names in queries and recall options the first 20.
inline constexpr uint32_t J9_PRESET_SLOTS = 50;
inline constexpr uint32_t J9_DEVICE_PRESETS = 25;
inline constexpr uint32_t J9_LISTED_PRESETS = 20;

// The channel-index bound reported to the link layer.
inline constexpr uint32_t J9_MAX_CHANNELS = 8;

inline constexpr int32_t J9_METER_FLOOR = -6000;
// What a meter shows for silence and while the unit is away: the bottom of every meter's scale.
inline constexpr int32_t J9_METER_SILENCE = -20000;
// The active-preset byte of the device information: bits 0-6 the preset index, bit 7 modified
// since recall, 0xFF none.
inline constexpr uint8_t J9_NO_ACTIVE_PRESET = 0xFF;
inline constexpr uint8_t J9_PRESET_MODIFIED = 0x80;

// Device-level methods (channel -1).
inline constexpr int32_t J9_START_FIRMWARE_LOAD = 100;
inline constexpr int32_t J9_SEND_FIRMWARE_BLOCK = 101;
inline constexpr int32_t J9_END_FIRMWARE_LOAD = 102;
inline constexpr int32_t J9_FIRMWARE_LOAD_ERROR = 103;
inline constexpr int32_t J9_DEVICE_INFO = 104;
inline constexpr int32_t J9_REBOOT = 108;
inline constexpr int32_t J9_METERS = 111;
inline constexpr int32_t J9_STORE_PRESET = 114;
inline constexpr int32_t J9_RECALL_PRESET = 115;
inline constexpr int32_t J9_DELETE_PRESET = 116;
inline constexpr int32_t J9_PRESET_NAME = 117;
inline constexpr int32_t J9_PRESET_COUNT = 118;
inline constexpr int32_t J9_MEMORY_REQUEST = 119;
inline constexpr int32_t J9_GET_PRESET_DATA = 120;
inline constexpr int32_t J9_SAMPLE_RATE = 121;
inline constexpr int32_t J9_CHANNEL_NAMES = 122;
inline constexpr int32_t J9_START_UPLOAD = 124;
inline constexpr int32_t J9_MEMORY_RECORD = 125;
inline constexpr int32_t J9_PRESET_DATA_BLOCK = 126;
inline constexpr int32_t J9_LINKS = 127;
inline constexpr int32_t J9_CALIBRATION_WORDS = 128;
inline constexpr int32_t J9_SET_CAL_INFO = 129;

// Device-level references (channel -1) by method.
inline constexpr int32_t J9_DEV_NAME = 4;
inline constexpr int32_t J9_DEV_CHANNEL_NAME = 5;
inline constexpr int32_t J9_DEV_FIRMWARE = 6;
inline constexpr int32_t J9_DEV_PRESET_LIST = 13;
inline constexpr int32_t J9_DEV_RECALL_OPTION = 14;
inline constexpr int32_t J9_DEV_ACTIVE_PRESET = 18;
inline constexpr int32_t J9_DEV_ONLINE_TEXT = 22;
inline constexpr int32_t J9_DEV_RESYNC = 1009;

// A reply's 4-byte payload that only acknowledges.
inline constexpr uint32_t J9_ACK_WORD = 2222;
