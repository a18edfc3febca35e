#pragma once
// The seven blocks that carry one RZ7 settings set to and from the unit (method 126 out, 120 and 140
// back), each a run of packed processing objects (high- and low-pass filters in their crossover form):
//   0  per input 0-3: gain, 8 PEQ bands, high-pass, compressor, 2 dynamic-EQ bands      1056 bytes
//   1  the same for inputs 4-7                                                            1056 bytes
//   2  the delays of channels 0-15                                                        192 bytes
//   3  local matrix: per output 0-7 the gains from inputs 0-7                            1024 bytes
//   4  network matrix, the same order                                                     1024 bytes
//   5  per output 0-3: 16 PEQ bands, high-pass, low-pass, EQ gain, output gain, limiter  1328 bytes
//   6  the same for outputs 4-7                                                           1328 bytes

#include "devices/rz7/RZ7ProcObjSet.h"

#include <cstddef>
#include <cstdint>

inline constexpr int32_t RZ7_NUM_BLOCKS = 7;

class CRZ7SettingsBlocks
{
public:
    // Packed bytes of block lBlock; 0 for a block the family has not.
    static uint32_t ulGetBlockSize(int32_t lBlock);
    // Writes block lBlock of the set; the bytes written, 0 for no such block or too little room.
    static uint32_t ulPack(const CRZ7ProcObjSet& cSet, int32_t lBlock, uint8_t* pData, size_t nRoom);
    // Reads block lBlock into the set, whole: false (the set unchanged) when the bytes are too few or
    // any object read is out of range.
    static bool bUnpack(CRZ7ProcObjSet& cSet, int32_t lBlock, const uint8_t* pData, size_t nSize);

private:
    // Calls fn(object, crossover form) for each object of the block in order.
    template <class Set, class Fn> static void vWalk(Set& cSet, int32_t lBlock, Fn&& fn);
};
