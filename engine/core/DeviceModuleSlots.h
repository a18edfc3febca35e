#pragma once
// A device whose processing modules sit in slots: which slots hold a module, and the device channel
// each module channel is. Lists and trees of a device's channels show one row per used slot; a
// device without the capability has none. CDevice::pcGetModuleSlots finds it.

#include <cstdint>

class IDeviceModuleSlots
{
public:
    virtual ~IDeviceModuleSlots() = default;

    // The slot holds a module.
    virtual bool bIsModuleSlotUsed(int32_t nSlot) = 0;
    // The device channel of channel nChannel of the module in the slot.
    virtual int32_t nGetModuleChannelOutput(int32_t nSlot, int32_t nChannel) = 0;
};
