#pragma once
// What an emulated button remote holds: its pages by index (each as its page message came), the
// 128 x 128 bitmap of its screen put together block by block, and its lock word.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CPXRUnitState
{
    std::map<int32_t, std::vector<uint8_t>> mapPages; // index 0..39: the page message as sent
    // The screen's pixels, row 0 at the top, as the words of the bitmap blocks carry them.
    std::vector<uint32_t> vecBitmap = std::vector<uint32_t>(128 * 128, 0);
    std::array<bool, 256> abBitmapBlocks{}; // the blocks taken since the last block 0
    uint32_t ulBitmapsCompleted = 0;        // uploads whose 256 blocks all arrived
    uint32_t ulLockWord = 0;
    uint32_t m_ulRefused = 0; // frames it could not take (answered -1)
    std::string m_strLastRefusal;

    // A remote reports no meters.
    std::vector<uint8_t> vecBuildStatus() const { return {}; }
};
