#pragma once
// The TQN29 address space as rows of the family base's parameter table: channel references (channels
// 0-15, the outputs; the network input gains take the input's number as their channel) name the
// processing objects of the current settings; device references (channel -1) name the device's own
// values. Every TQN29 device shares the one table; the router of each device answers from it.

#include "devices/common/ParameterTable.h"

#include <cstdint>

struct SWallRemoteGains;

class CTQN29ParameterTable
{
public:
    // Objects of a channel reference.
    enum EObject : int32_t
    {
        OBJ_CHANNEL = -1, // the output's EQ switches
        OBJ_GAIN = 0,
        OBJ_DELAY = 2,
        OBJ_FILTER = 3, // ulExData1: 0-15 PEQ band, 16 high-pass, 17 low-pass
        OBJ_LIMITER = 4,
        OBJ_LEVEL_METER = 7,
        OBJ_REDUCTION_METER = 8,
        OBJ_MATRIX = 12, // of an output; the network input in ulExData2
        OBJ_OFFSET_GAIN = 13,
        OBJ_INPUT_GAIN = 14, // the channel is the network input
    };
    // Output functions (object -1).
    enum EChannelMethod : int32_t
    {
        CH_EQ_BYPASS = 32, // the EQ bypass switch
        CH_FORCE_FLAT = 33,
    };
    // Device references (channel -1) whose value the device answers.
    enum EDeviceMethod : int32_t
    {
        DEV_NAME = 8,
        DEV_OUTPUT_NAME = 19,
        DEV_AES_SETUP = 25,
        DEV_ACTIVE_PRESET_NAME = 29,
        DEV_GPIO_FUNCTION = 34,
        DEV_GPIO_PRESET = 38,
        DEV_ONLINE_TEXT = 47,
        DEV_RESYNC = 1009,
    };
    // Edit bits of the restriction word's pairs (the view bit follows each), and its single bits.
    enum ERestriction : uint32_t
    {
        R_OUTPUT_GAINS = 0,
        R_OUTPUT_EQ = 2,
        R_MATRIX = 4,
        R_OUTPUT_DELAY = 6,
        R_OUTPUT_LIMITERS = 8,
        R_OUTPUT_POLARITY = 10, // single
        R_OUTPUT_MUTES = 11,
    };
    // The output meter read while the unit is offline or its fire-alarm mute is on.
    static constexpr int32_t METER_SILENT = -20000;

    static const CParameterTable& cGet();
    // What the wall remotes keep of a unit: 16 output gains and the matrix's 256 gains.
    static const SWallRemoteGains& sWallRemoteGains();
    // The link class of a reference (bit 3: not executed on linked devices).
    static uint32_t ulGetParamType(const ParamRef& r);
};
