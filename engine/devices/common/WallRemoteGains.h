#pragma once
// The gains table a wall remote keeps of a unit, built once for the families that send it: the model
// word, the MAC (6 bytes and 2 of padding), the count of gains, then the gains a 32-bit word each,
// little-endian: every channel's gain, then each matrix's cross-point gains, output by output and
// within an output input by input. A family names its channel counts and objects as data.

#include <cstdint>
#include <span>

class CDevice;

struct SWallRemoteGains
{
    uint32_t nChannels; // channel gains of channels 0..nChannels-1
    uint32_t nInputs;   // a matrix's inputs; its outputs are the channels after them
    uint32_t nOutputs;
    int32_t lGainObject;                      // a channel's gain object
    std::span<const int32_t> alMatrixObjects; // the matrices, in the table's order
};

namespace wallremote
{
// Values after the four-word head.
constexpr uint32_t ulGainCount(uint32_t nChannels, uint32_t nInputs, uint32_t nOutputs, uint32_t nMatrices)
{
    return nChannels + nMatrices * nInputs * nOutputs;
}

// Builds the table from the device's current parameters and hands it to the wall remotes. Nothing
// is built while no wall remote is there to take it.
void vSendGains(CDevice& cDevice, const SWallRemoteGains& sTable);
} // namespace wallremote
