#pragma once
// The five blocks that carry one RZ6 settings set to and from the unit (method 126 out, 120 back),
// each a run of packed processing objects (high- and low-pass filters in their crossover form):
//   0  per input 0-3: gain, compressor, 3 dynamic-EQ bands                       688 bytes
//   1  per input 0-3: 8 PEQ bands, high-pass, graphic EQ                         1008 bytes
//   2  the 32 matrix gains by output (output 0: inputs 0-3, ...), 12 delays     656 bytes
//   3  per output 0-3: 16 PEQ bands, high-pass, low-pass, gain, limiter          1264 bytes
//   4  the same for outputs 4-7                                                  1264 bytes
// An image is sent as its memory record, then blocks 0, 1, 3, 4, 2.

#include "devices/rz6/RZ6ProcObjSet.h"

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int32_t RZ6_NUM_BLOCKS = 5;
inline constexpr std::array<int32_t, RZ6_NUM_BLOCKS> RZ6_BLOCK_ORDER = {0, 1, 3, 4, 2};

class CRZ6SettingsBlocks
{
public:
    // Packed bytes of block lBlock; 0 for a block the family has not.
    static uint32_t ulGetBlockSize(int32_t lBlock);
    // Writes block lBlock of the set; the bytes written, 0 for no such block or too little room.
    static uint32_t ulPack(const CRZ6ProcObjSet& cSet, int32_t lBlock, uint8_t* pData, size_t nRoom);
    // Reads block lBlock into the set, whole: false (the set unchanged) when the bytes are too few or
    // any object read is out of range.
    static bool bUnpack(CRZ6ProcObjSet& cSet, int32_t lBlock, const uint8_t* pData, size_t nSize);

private:
    // Calls fn(object, crossover form) for each object of the block in order.
    template <class Set, class Fn> static void vWalk(Set& cSet, int32_t lBlock, Fn&& fn);
};
