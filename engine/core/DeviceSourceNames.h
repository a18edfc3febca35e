#pragma once
// A device that names its input sources: the names of its physical inputs, of its input processing
// channels and of the network inputs it reported. Lists of sources show these names; a device
// without the capability has its sources shown by kind alone. CDevice::pcGetSourceNames finds it.

#include "foundation/XPString.h"

#include <cstdint>

class IDeviceSourceNames
{
public:
    virtual ~IDeviceSourceNames() = default;

    // bProcessing false: name n of the physical inputs (analogue first, then AES); true: the name of
    // input processing channel n (channel records first, then module channels; empty beyond).
    virtual CXPString strGetInputName(uint32_t n, bool bProcessing) = 0;
    // Name n of the network inputs the device reported; empty beyond them.
    virtual CXPString strGetNetworkInputName(uint32_t n) = 0;
};
