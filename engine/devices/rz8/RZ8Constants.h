#pragma once
// Fixed sizes of the RZ8 family's settings images.

#include "devices/common/OutputRecordSizes.h"

#include <cstdint>

inline constexpr uint32_t RZ8_NUM_INPUTS = 8;
inline constexpr uint32_t RZ8_NUM_OUTPUTS = 8;
inline constexpr uint32_t RZ8_NUM_CHANNELS = RZ8_NUM_INPUTS + RZ8_NUM_OUTPUTS; // output o is channel 8 + o
inline constexpr uint32_t RZ8_PEQ_BANDS = OUTPUT_RECORD_BANDS;                 // band pool of every channel
inline constexpr uint32_t RZ8_HIGH_PASS_BAND = 50; // band number of the high-pass filter
inline constexpr uint32_t RZ8_LOW_PASS_BAND = 51;  // band number of an output's low-pass filter
inline constexpr uint32_t RZ8_DEQ_BANDS = 3;       // dynamic EQ bands of an input
inline constexpr uint32_t RZ8_SOURCES =
    OUTPUT_RECORD_SOURCES;                          // source selections and source gains of a channel
inline constexpr uint32_t RZ8_FAILOVER_SOURCES = 3; // failover sources of an input
inline constexpr uint32_t RZ8_ANALOGUE_INPUTS = 8;  // input meters
inline constexpr uint32_t RZ8_AES_INPUTS = 8;
inline constexpr uint32_t RZ8_NETWORK_INPUTS = 16;
inline constexpr uint32_t RZ8_ANALOGUE_OUTPUTS = 8; // physical outputs of the routing
inline constexpr uint32_t RZ8_AES_OUTPUTS = 8;
inline constexpr uint32_t RZ8_NETWORK_OUTPUTS = 16;
inline constexpr uint32_t RZ8_ROUTING_ENTRIES = RZ8_ANALOGUE_OUTPUTS + RZ8_AES_OUTPUTS + RZ8_NETWORK_OUTPUTS;
inline constexpr uint32_t RZ8_MODULE_SLOTS = 8;
inline constexpr uint32_t RZ8_PRESET_SLOTS = 64;            // image 0 is the current settings, p + 1 preset p
inline constexpr uint32_t RZ8_NETWORK_INPUT_NAME_SIZE = 64; // two zero-terminated texts of 32 bytes
inline constexpr uint32_t RZ8_MAX_DELAY = OUTPUT_RECORD_MAX_DELAY; // microseconds
inline constexpr uint32_t RZ8_SYSTEM_GROUP_SLOTS = 20;             // per settings image
inline constexpr uint32_t RZ8_LINK_GROUP_SLOTS = 16;               // per settings image
inline constexpr uint32_t RZ8_IMAGES = RZ8_PRESET_SLOTS + 1;
inline constexpr uint32_t RZ8_IO_NAMES = 32;     // physical I/O names kept by the unit
inline constexpr uint32_t RZ8_IO_NAME_SIZE = 16; // 15 characters and a zero
inline constexpr uint32_t RZ8_AVL_BLOCKS = 4;
inline constexpr int32_t RZ8_METER_FLOOR = -6000;
inline constexpr int32_t RZ8_THRESHOLD_OFFSET = 2200; // dynamics thresholds travel absolute

// Type codes of the family: 319 is another code of the GF73 (600); 611 and 612 the partner variants.
inline constexpr int32_t RZ8_MODEL_GF73_OLD = 319;
inline constexpr int32_t RZ8_MODEL_GF73 = 600;
inline constexpr int32_t RZ8_MODEL_GF35 = 601;
inline constexpr int32_t RZ8_MODEL_UGF35 = 602;
inline constexpr int32_t RZ8_MODEL_OEM_A = 611;
inline constexpr int32_t RZ8_MODEL_OEM_B = 612;

// Source types of a source selection (channel inputs, failover sources, physical outputs).
enum ERZ8SourceType : uint8_t
{
    RZ8_SOURCE_NONE = 0,
    RZ8_SOURCE_ANALOGUE = 1,
    RZ8_SOURCE_AES = 2,
    RZ8_SOURCE_NETWORK = 3,
    RZ8_SOURCE_FAILOVER = 4,
    RZ8_SOURCE_INPUT_CHANNEL = 5,
    RZ8_SOURCE_OUTPUT_CHANNEL = 6,
};

// Device-level methods and codes of the replies, the settings sync, presets and groups.
inline constexpr int32_t RZ8_REPLY_ACK_CODE = 2222;      // a reply that acknowledges and carries nothing
inline constexpr int32_t RZ8_REPLY_SEND_STEP_CODE = 223; // one accepted step of a bulk settings send
inline constexpr int32_t RZ8_REPLY_DEVICE_INFO = 104;
inline constexpr int32_t RZ8_REPLY_STATUS_METERS = 111;
inline constexpr int32_t RZ8_REPLY_RECALL_PRESET = 115;
inline constexpr int32_t RZ8_REPLY_PRESETS_IN_USE = 118;
inline constexpr int32_t RZ8_REPLY_GET_NAME_RECORD = 119;
inline constexpr int32_t RZ8_REPLY_GET_PRESET_SECTION = 120;
inline constexpr int32_t RZ8_REPLY_GET_SYSTEM_GROUPS_IN_USE = 196;
inline constexpr int32_t RZ8_REPLY_GET_SYSTEM_GROUP = 197;
inline constexpr int32_t RZ8_REPLY_CLEAR_SYSTEM_GROUP = 199;
inline constexpr int32_t RZ8_REPLY_GET_LINK_GROUPS_IN_USE = 200;
inline constexpr int32_t RZ8_REPLY_GET_LINK_GROUP = 201;
inline constexpr int32_t RZ8_REPLY_CLEAR_LINK_GROUP = 203;
inline constexpr int32_t RZ8_REPLY_OBJ_FIR = 18; // channel object of an output's FIR

// Names, security, the device record and the status readings.
inline constexpr uint32_t RZ8_FLAG_SECURED = 0x80;       // status flags of the device information: bit 7
inline constexpr uint32_t RZ8_DEVICE_RECORD_VALUES = 20; // uint32 values of the device record (128)
inline constexpr uint32_t RZ8_NETWORK_LABEL_SIZE = 32;   // a network label field of 153 and 154
inline constexpr uint32_t RZ8_STATUS_VALUES_MAX = 64;    // readings kept per list of a status reply

// Device methods and sizes of the command handler.
inline constexpr int32_t RZ8_METHOD_LINKED_PARAMETER = 210; // a linked change wrapped for a link slot
inline constexpr uint32_t RZ8_SUMMARY_WORDS = 92;           // the wall remotes' level summary

// The options word of a preset recall (the recall options window's answer).
inline constexpr int32_t RZ8_RECALL_IMPLEMENT_GROUPS = 0x1; // also the groups that span other devices
inline constexpr int32_t RZ8_RECALL_IMPLEMENT_LINKS = 0x2;  // also the links that span other devices

// The display flash data file goes to the unit in blocks of this many bytes.
inline constexpr uint32_t RZ8_EVE_BLOCK_BYTES = 1024;
// The reply wait of a block but the last.
inline constexpr uint32_t RZ8_EVE_BLOCK_WAIT_MS = 30;

// ulExData2 of a source reference that asks for the source as a text.
inline constexpr int32_t RZ8_SOURCE_AS_TEXT = 6;
