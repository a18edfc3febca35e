#pragma once
// What the toolkit's lists and graphs use of an RZ8-family (GF-series) device beyond CDevice: its
// input and network source names, its module slots and its system links. The family's device class
// implements it next to CDevice; the lists and graphs find it with a dynamic_cast and show nothing
// of it for devices of other families.

#include "foundation/XPString.h"

#include <cstdint>

class IRZ8DeviceServices
{
public:
    virtual ~IRZ8DeviceServices() = default;

    // bProcessing false: name n of the analogue and AES input table (AES after analogue);
    // true: the name of input processing channel n (0-7 channel records, 8-15 module channels,
    // empty beyond).
    virtual CXPString strGetInputName(uint32_t n, bool bProcessing) = 0;
    // Name n of the network (Dante) inputs the device reported; empty beyond the table.
    virtual CXPString strGetNetworkInputName(uint32_t n) = 0;
    // The module slot holds a module.
    virtual bool bIsModuleSlotUsed(int32_t nSlot) = 0;
    // The device channel of channel nChannel of the module in the slot.
    virtual int32_t nGetModuleChannelOutput(int32_t nSlot, int32_t nChannel) = 0;

    // The key is a member of one of the device's system links (kind 1: links of output modules,
    // 4: links of inputs), in the preset given (-1: the current settings).
    virtual bool bIsObjectInLinkGroup(uint32_t ulKey, int32_t nKind, int32_t nPreset) = 0;
    // The text naming the link the key belongs to.
    virtual CXPString strGetLinkMemberText(uint32_t ulKey, int32_t nKind) = 0;
    // The object key of output channel n (0-7), for the link tests of kind 1.
    virtual uint32_t ulGetOutputObjectKey(uint32_t ulOutput) = 0;
};
