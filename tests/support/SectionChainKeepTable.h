#pragma once
// The table of replies to the preset chain's record (119) and block (120) requests that a family on the
// shared section transfer keeps or takes, each handed to the device's link with its request in flight:
// a record or block naming another preset or block than the one asked for (a late second answer to a
// request sent again), or one cut short, leaves the request in flight and counts nothing for the load;
// the unit's return code and the whole answer end it.

#include "core/Device.h"
#include "support/ByteConcat.h"
#include "support/MatchedRequestProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace matchedprobe
{

inline std::vector<uint8_t> vecWords(std::initializer_list<int32_t> words)
{
    std::vector<uint8_t> v;
    for (int32_t l : words)
        vPutWord(v, l);
    return v;
}

// A kept reply counts nothing for the load. ulRecordSize: the record's bytes after its two words; lBlock a
// block of ulBlockSize bytes, after a length word when bLengthWord.
inline void vExpectSectionChainKeeps(CDevice& d, uint32_t ulRecordSize, int32_t lBlock, uint32_t ulBlockSize,
                                     bool bLengthWord)
{
    using V = std::vector<uint8_t>;
    const V record = vecWords({3, int32_t(ulRecordSize)}) + V(ulRecordSize, 0);
    const auto block = [&](int32_t lPreset, int32_t lNamed, uint32_t ulBytes)
    {
        return vecWords({lPreset, lNamed}) + (bLengthWord ? vecWords({int32_t(ulBlockSize)}) : V{}) +
               V(ulBytes, 0);
    };
    const int32_t lOther = lBlock == 0 ? 1 : 0;
    matchedprobe::vExpectKeeps(
        d, {
               {"record of preset 2 while 3 is asked for", 119, vecWords({3}),
                vecWords({2, int32_t(ulRecordSize)}) + V(ulRecordSize, 0), true},
               {"record cut short", 119, vecWords({3}), V(record.begin(), record.end() - 1), true},
               {"record of preset 3", 119, vecWords({3}), record, false},
               {"the return code to a record", 119, vecWords({3}), vecWords({2222}), false},
               {"another block than the one asked for", 120, vecWords({4, lBlock}),
                block(4, lOther, ulBlockSize), true},
               {"another preset than the one asked for", 120, vecWords({4, lBlock}),
                block(3, lBlock, ulBlockSize), true},
               {"block cut short", 120, vecWords({4, lBlock}), block(4, lBlock, ulBlockSize - 1), true},
               {"block head cut short", 120, vecWords({4, lBlock}), vecWords({4, lBlock}), true},
               {"block whole", 120, vecWords({4, lBlock}), block(4, lBlock, ulBlockSize), false},
               {"the return code to a block", 120, vecWords({4, lBlock}), vecWords({2222}), false},
           });
}

} // namespace matchedprobe
