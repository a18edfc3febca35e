#pragma once
// Numbers of the K37 family shared by its records, its messages and its handlers.

#include <cstdint>

// Every settings image holds four inputs and eight outputs, whatever the model reports.
inline constexpr uint32_t K37_NUM_INPUTS = 4;
inline constexpr uint32_t K37_NUM_OUTPUTS = 8;
inline constexpr uint32_t K37_NUM_CHANNELS = K37_NUM_INPUTS + K37_NUM_OUTPUTS;
// Routing modes 0 (mix matrix) to 7; the device row of the mode (method 22) answers its number,
// not its text, with ExData1 K37_ROUTING_MODE_NUMBER.
inline constexpr uint32_t K37_NUM_ROUTING_MODES = 8;
inline constexpr int32_t K37_ROUTING_MODE_NUMBER = 1;
inline constexpr uint32_t K37_INPUT_PEQ_BANDS = 6;
inline constexpr uint32_t K37_OUTPUT_PEQ_BANDS = 8;
inline constexpr uint32_t K37_DEQ_BANDS = 2;
// Bit 17 of a unit's lock word: the panel opens and the lock options apply.
inline constexpr uint32_t K37_LOCK_MODE_RESTRICTED = 0x20000;

// Channels 0-3 are the inputs, 4-11 the outputs.
inline constexpr bool bIsK37Input(uint32_t ulChannel)
{
    return ulChannel < K37_NUM_INPUTS;
}

inline constexpr uint32_t K37_MATRIX_GAINS = K37_NUM_INPUTS * K37_NUM_OUTPUTS;

// Presets 1 to 30 exist; the records keep 100 slots.
inline constexpr uint32_t K37_NUM_PRESETS = 30;
inline constexpr uint32_t K37_PRESET_SLOTS = 100;

// Firmware from this version on keeps lock flags in its settings (printed 0.6.0.372).
inline constexpr uint32_t K37_LOCKED_PRESET_FIRMWARE = 600372;

// Section numbers of a settings image on the wire; 125 is the memory record.
inline constexpr int32_t K37_SECTION_INPUTS = 0;
inline constexpr int32_t K37_SECTION_OUTPUTS_1_4 = 1;
inline constexpr int32_t K37_SECTION_OUTPUTS_5_8 = 2;
inline constexpr int32_t K37_SECTION_OUTPUT_DYNAMICS = 3;
inline constexpr int32_t K37_SECTION_MEMORY_RECORD = 125;
inline constexpr uint32_t K37_NUM_SECTIONS = 4;
inline constexpr uint32_t K37_SECTION_HEAD_SIZE = 12;
inline constexpr uint32_t K37_SECTION_BUFFER_SIZE = 1500;

// Device methods of the family (channel -1 unless said).
enum EK37Method : int32_t
{
    K37_START_FIRMWARE_LOAD = 100,
    K37_SEND_FIRMWARE_BLOCK = 101,
    K37_END_FIRMWARE_LOAD = 102,
    K37_FIRMWARE_LOAD_ERROR = 103,
    K37_DEVICE_INFO = 104, // also a channel read-back request on channels 0-11, object -1
    K37_REBOOT = 108,
    K37_STATUS_METERS = 111,
    K37_IDENTIFY = 112,
    K37_RECALL_PRESET = 115,
    K37_SET_PRESET_NAME = 117,
    K37_GET_PRESET_USED = 118,
    K37_GET_MEMORY_INFO = 119,
    K37_GET_SECTION = 120,
    K37_SET_NAMES_AND_ROUTING = 122,
    K37_SET_GLOBAL_MUTE = 123,
    K37_GET_CURRENT_SETTINGS = 124,
    K37_SET_MEMORY_INFO = 125,
    K37_SET_SECTION = 126,
    K37_SET_LINKS = 127,
    K37_GET_CALIBRATION = 128,
    K37_SET_CAL_INFO = 129,
    K37_SET_AES_SETUP = 130,
    K37_SET_LOCK_CODE = 131,
    K37_SET_NEW_XOVER = 132,
    K37_SET_RECALL_FLAGS = 134,
    K37_REMOTE_PAGE_CHANGE = 135,
    K37_CONTROL_PANEL_GET_GAINS = 136,
    K37_CONTROL_PANEL_GET_MUTES = 139,
};

// Wall-remote page types of a page change (method 135).
enum EK37RemotePageType : int32_t
{
    K37_PAGE_PRESETS = 1,
    HB_PAGE_TYPE_GAIN = 2,
    HB_PAGE_TYPE_ROUTING = 3,
    PXR_SOURCE_SELECT_ITEM = 4,
};

// Object numbers of channel references and channel frames.
enum EK37Object : int32_t
{
    K37_OBJ_CHANNEL = -1, // channel-wide functions; read-back frames
    K37_OBJ_GAIN = 0,
    K37_OBJ_MATRIX = 1,
    K37_OBJ_DELAY = 2,
    K37_OBJ_FILTER = 3,
    K37_OBJ_LIMITER = 4,
    K37_OBJ_COMPRESSOR = 5,
    K37_OBJ_DYN_EQ = 6,
    K37_OBJ_LEVEL_METER = 7,
    K37_OBJ_LIMITER_METER = 8,
    K37_OBJ_DYN_EQ_METER = 9,
    K37_OBJ_DYNAMICS_METER = 10,
};
