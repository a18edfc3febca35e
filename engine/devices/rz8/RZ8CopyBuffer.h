#pragma once
// The RZ8 copy buffer the core keeps (CCore::m_cRZ8Copy holds one of these as its record): one input
// channel or a whole settings image of an RZ8 device, to paste into another input or device of the
// family. The group and link slots and the network input names are filled only by a device
// replacement, which moves a device's images through this buffer one at a time.

#include "devices/rz8/RZ8ChannelLimits.h"
#include "devices/rz8/RZ8ChannelSet.h"
#include "devices/rz8/RZ8Constants.h"
#include "devices/rz8/RZ8LinkGroupSlot.h"
#include "devices/rz8/RZ8OutputRouting.h"
#include "devices/rz8/RZ8PresetInfo.h"
#include "devices/rz8/RZ8SystemGroupSlot.h"
#include "model/ModuleInfo.h"

#include <array>
#include <cstdint>

// CCopyBuffer::ulState of the RZ8 buffer.
enum ERZ8CopyState : int32_t
{
    RZ8_COPY_EMPTY = 0,
    RZ8_COPY_DEVICE = 1,
    RZ8_COPY_INPUT_CHANNEL = 3,
};

struct CRZ8CopyBuffer
{
    int32_t ulChannel = 0;    // the input copied (state 3)
    CRZ8ChannelSet cSettings; // values only: its objects carry no limits of the device copied
    RZ8PresetInfo cNameRecord;
    CRZ8OutputRouting cRouting;
    std::array<CModuleInfo, RZ8_MODULE_SLOTS> acModules;
    CRZ8ChannelLimitsSet acLimits;
    std::array<std::array<char, RZ8_NETWORK_INPUT_NAME_SIZE>, RZ8_NETWORK_INPUTS> aszNetworkInputNames{};
    std::array<CRZ8SystemGroupSlot, RZ8_SYSTEM_GROUP_SLOTS> acSystemGroups;
    std::array<CRZ8LinkGroupSlot, RZ8_LINK_GROUP_SLOTS> acLinkGroups;
};
