#pragma once
// The RZ6 address space as rows of the family base's parameter table: channel references (channels
// 0-3 inputs, 4-11 outputs) name the processing objects of the current settings and three channel
// functions; device references (channel -1) name the device's own values. Every RZ6 device shares
// the one table; the router of each device answers from it.

#include "devices/common/ParameterTable.h"

#include <cstdint>

struct SWallRemoteGains;

class CRZ6ParameterTable
{
public:
    // Objects of a channel reference.
    enum EObject : int32_t
    {
        OBJ_CHANNEL = -1, // the channel functions below
        OBJ_GAIN = 0,
        OBJ_MATRIX = 1, // of an output; the input in ulExData2
        OBJ_DELAY = 2,
        OBJ_FILTER = 3, // ulExData1: input 0-7 PEQ, 8 high-pass; output 0-15 PEQ, 16 high-pass, 17 low-pass
        OBJ_LIMITER = 4,
        OBJ_COMPRESSOR = 5,
        OBJ_DEQ = 6, // of an input, band in ulExData1
        OBJ_LEVEL_METER = 7,
        OBJ_LIMITER_METER = 8,
        OBJ_DEQ_METER = 9,
        OBJ_COMPRESSOR_METER = 10,
        OBJ_GEQ = 11, // of an input, band in ulExData1
    };
    // Channel functions (object -1).
    enum EChannelMethod : int32_t
    {
        CH_EQ_BYPASS_ALL = 34,
        CH_GEQ_FLATTEN = 35,
        CH_PEQ_RESET = 36,
    };
    // Device references (channel -1) whose value the device answers.
    enum EDeviceMethod : int32_t
    {
        DEV_VIEW_LAST = 6, // 0-6 the view buttons
        DEV_SELECT_CHANNEL = 7,
        DEV_NAME = 8,
        DEV_ROUTING_BUTTON = 9,
        DEV_LIMITERS_BUTTON = 10,
        DEV_FIRMWARE_BUTTON = 11,
        DEV_PRESET_LIST = 18,
        DEV_RECALL_OPTION = 19,
        DEV_CHANNEL_NAME = 21,
        DEV_ROUTING_MODE_TEXT = 23,
        DEV_AES_MODE = 27,
        DEV_LINKED_NAMES = 30,
        DEV_ACTIVE_PRESET_NAME = 31,
        DEV_SHOW_GLOBAL_EQ = 33,
        DEV_GEQ_FLATTEN = 35,
        DEV_PEQ_RESET = 36,
        DEV_FIR_CONFIG = 37,
        DEV_LOAD_PROGRESS = 38,
        DEV_ONLINE_TEXT = 41,
        DEV_NETWORK_EDITOR = 42,
        DEV_DHCP = 43,
        DEV_IP_ADDRESS = 44,
        DEV_PREFIX_LENGTH = 45,
        DEV_NETWORK_APPLY = 46,
        DEV_MEASUREMENT_SHOWN = 48,
        DEV_RESYNC = 1009,
    };
    // Edit bits of the restriction word's pairs (the view bit follows each), and its single bits.
    enum ERestriction : uint32_t
    {
        R_INPUT_GAINS = 0,
        R_INPUT_EQ = 2,
        R_INPUT_DEQ = 4,
        R_INPUT_DELAY = 6,
        R_INPUT_COMP = 8,
        R_MATRIX = 10,
        R_OUTPUT_GAINS = 12,
        R_OUTPUT_EQ = 14,
        R_INPUT_GEQ = 16,
        R_OUTPUT_DELAY = 18,
        R_OUTPUT_LIMITERS = 20,
        R_INPUT_PHASE = 22,  // single
        R_OUTPUT_PHASE = 23, // single
        R_OUTPUT_MUTES = 24,
        R_PRESET_STORE = 26,  // single
        R_PRESET_RECALL = 27, // single
        R_ROUTING_WIZARD = 28,
        R_OUTPUT_FIR = 29,
        R_AES_CONFIG = 30,
        R_FILES = 31,
    };

    static const CParameterTable& cGet();
    // What the wall remotes keep of a unit: 12 channel gains and the matrix's 32 gains.
    static const SWallRemoteGains& sWallRemoteGains();
    // The line said for a reference the family does not know.
    static void vPrintUnhandled(const ParamRef& r);

    // The reference names a meter (objects 7-10).
    static bool bIsMeter(int32_t lObject)
    {
        return lObject >= OBJ_LEVEL_METER && lObject <= OBJ_COMPRESSOR_METER;
    }
};
