#pragma once
// A device whose gains are kept by source rather than as a matrix: its inputs and outputs by kind
// (analogue, AES, network, failover), its processing channels under one row, and a source gain for
// each processing channel and module. The wall-remote editors' gain tree builds those rows for it,
// and places a source gain (object 7) by the block of the source index space its index falls in;
// a device without the capability gets the matrix rows. CDevice::pcGetSourceGainRows finds it.

#include <cstdint>

class IDeviceSourceGainRows
{
public:
    // Where each block of the source index space starts; a block is as long as the device's count
    // of that kind (analogue inputs start at 0). The sums of reported counts may exceed 32 bits.
    struct SourceBlocks
    {
        uint64_t ullAESInputs = 0;
        uint64_t ullNetworkInputs = 0;
        uint64_t ullFailoverSources = 0;
        uint64_t ullAnalogueOutputs = 0;
        uint64_t ullAESOutputs = 0;
        uint64_t ullNetworkOutputs = 0;
    };

    virtual ~IDeviceSourceGainRows() = default;
    virtual SourceBlocks cGetSourceBlocks() = 0;
};
