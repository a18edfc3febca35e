#pragma once
// The gains table a wall remote keeps of a unit, built once for the families that send it: the model
// word, the MAC (6 bytes and 2 of padding), the count of gains, then the gains a 32-bit word each,
// little-endian: every channel's gain, then each matrix's cross-point gains, output by output and
// within an output input by input. A family names its channel counts and objects as data.
//
// The wall remote hands the same values back as state records (136 gains, a word each; 139 mutes, a
// byte each): the model word, 12 bytes the unit does not read, then the values in the table's order.

#include "core/ParamValue.h"

#include <cstdint>
#include <span>
#include <vector>

class CDevice;
class CParameterTableDevice;

struct SWallRemoteGains
{
    uint32_t nChannels; // channel gains of channels 0..nChannels-1
    uint32_t nInputs;   // a matrix's inputs (its cross-points' second extra word)
    uint32_t nOutputs;  // a matrix's outputs, the channels from ulFirstOutput on
    uint32_t ulFirstOutput;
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

// The table built from the device's current parameters.
std::vector<uint8_t> vecGains(CDevice& cDevice, const SWallRemoteGains& sTable);

// Builds the table and hands it to the wall remotes. Nothing is built while no wall remote is there
// to take it.
void vSendGains(CDevice& cDevice, const SWallRemoteGains& sTable);

// The values of a state record (bMutes: 139, else 136) for the device's objects: a gain's level or a
// mute's on/off, a cross-point naming the device in its first extra word and the input in its second.
// Empty when the record is too short to hold every value.
std::vector<CParamValue> vecStateValues(const CDevice& cDevice, const SWallRemoteGains& sTable, bool bMutes,
                                        uint32_t ulLength, const uint8_t* p);

// Applies a state record of lMethod (136 or 139) as the unit's own state: nothing goes back to it, and
// neither links nor peers follow. Another method or another model's record is left; a record cut short,
// or one with a value its object cannot hold, is refused whole and said so with pszFamily.
void vApplyState(CParameterTableDevice& cDevice, const SWallRemoteGains& sTable, int32_t lMethod,
                 uint32_t ulLength, const uint8_t* p, const char* pszFamily);
} // namespace wallremote
