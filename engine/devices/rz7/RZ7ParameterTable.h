#pragma once
// The RZ7 address space as rows of the family base's parameter table: channel references (channels
// 0-7 inputs, 8-15 outputs) name the processing objects of the current settings and two channel
// functions; device references (channel -1) name the device's own values. Inputs a model does not
// have (inputs 4-7 of a four-input model) are a kind of their own: their filters read but do not
// change, and they have no dynamic EQ. Every RZ7 device shares the one table; the router of each
// device answers from it.

#include "devices/common/ParameterTable.h"

#include <cstdint>

struct SWallRemoteGains;

class CRZ7ParameterTable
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
        OBJ_DEQ = 6, // of an input the model has, band in ulExData1
        OBJ_LEVEL_METER = 7,
        OBJ_LIMITER_METER = 8,
        OBJ_DEQ_METER = 9, // of an input the model has; elsewhere the filters of object 3
        OBJ_DYNAMICS_METER = 10,
        OBJ_NETWORK_MATRIX = 12, // of an output; the network input in ulExData2
        OBJ_OUTPUT_EQ_GAIN = 13,
    };
    // Channel functions (object -1).
    enum EChannelMethod : int32_t
    {
        CH_EQ_BYPASS_ALL = 34,
        CH_PEQ_RESET = 35,
    };
    // Device references (channel -1) whose value the device answers.
    enum EDeviceMethod : int32_t
    {
        DEV_VIEW_LAST = 8, // 0-8, 37 and 39 the view buttons
        DEV_SELECT_CHANNEL = 9,
        DEV_NAME = 10,
        DEV_PRESET_LIST = 18,
        DEV_RECALL_OPTION = 19,
        DEV_CHANNEL_NAME = 21,
        DEV_LINKED_NAMES = 30,
        DEV_ACTIVE_PRESET_NAME = 31,
        DEV_SHOW_GLOBAL_EQ = 33,
        DEV_EQ_BYPASS_ALL = 34,
        DEV_PEQ_RESET = 35,
        DEV_GPIO_MODE = 36,
        DEV_VIEW_37 = 37,
        DEV_INPUT_FAILOVER = 38,
        DEV_VIEW_39 = 39,
        DEV_NETWORK_OUT_CHANNEL = 40,
        DEV_NETWORK_OUT_SOURCE = 41,
        DEV_GPIO_PRESET = 42,
        DEV_NETWORK_APPLY = 44,
        DEV_STATIC_IP_SELECTED = 45,
        DEV_DHCP = 46,
        DEV_IP_ADDRESS = 47,
        DEV_PREFIX_LENGTH = 48,
        DEV_NETWORK_SEND = 49,
        DEV_ONLINE_TEXT = 51,
        DEV_MEASUREMENT_SHOWN = 53,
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
        R_NETWORK_MATRIX = 16,
        R_OUTPUT_DELAY = 18,
        R_OUTPUT_LIMITERS = 20,
        R_INPUT_PHASE = 22,  // single
        R_OUTPUT_PHASE = 23, // single
        R_OUTPUT_MUTES = 24,
        R_PRESET_STORE = 26,  // single
        R_PRESET_RECALL = 27, // single
        R_ROUTING_WIZARD = 28,
        R_NETWORK_OUTPUTS = 29,
        R_FILES = 31,
    };
    // Channel kinds beyond the base's: an input the model lacks, and a channel no RZ7 has.
    static constexpr int32_t KIND_ABSENT_INPUT = CParameterTable::KIND_FAMILY;
    static constexpr int32_t KIND_ELSEWHERE = CParameterTable::KIND_FAMILY + 1;

    static const CParameterTable& cGet();
    // What the wall remotes keep of a unit: 16 channel gains and the two matrices' 64 gains each.
    static const SWallRemoteGains& sWallRemoteGains();

    // The reference names a meter (objects 7-10).
    static bool bIsMeter(int32_t lObject)
    {
        return lObject >= OBJ_LEVEL_METER && lObject <= OBJ_DYNAMICS_METER;
    }
    // An object number of the table (-1 to 13 but 11).
    static bool bIsListedObject(int32_t lObject)
    {
        return lObject >= OBJ_CHANNEL && lObject <= OBJ_OUTPUT_EQ_GAIN && lObject != 11;
    }
};
