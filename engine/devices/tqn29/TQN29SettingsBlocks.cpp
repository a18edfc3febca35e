/*
 * Packs and unpacks one settings section by handing the shared object walk to a generic packer
 * along with the section's byte size. The size is worked out apart from the walk, so a change to
 * the objects walked needs the same change in the sums here.
 */
#include "devices/tqn29/TQN29SettingsBlocks.h"

#include "devices/common/PackedObjectWalk.h"

namespace
{
constexpr uint32_t TQN29_PACKED_GAIN_SIZE = 16; // layout 1
// Has to equal the per-section constant inside vWalk; with 4, section 7 covers output indexes 4 to
// 7.
constexpr uint32_t TQN29_OUTPUTS_PER_SECTION = 4;
} // namespace

uint32_t CTQN29SettingsBlocks::ulGetBlockSize(int32_t lSection)
{
    if (lSection == 0)
        return TQN29_NUM_OUTPUTS * CDelayObj::PACKED_SIZE;
    if (lSection == 1)
        return TQN29_NUM_NETWORK_INPUTS * TQN29_PACKED_GAIN_SIZE;
    if (lSection >= 2 && lSection <= 5)
        return TQN29_OUTPUTS_PER_SECTION * TQN29_NUM_NETWORK_INPUTS * TQN29_PACKED_GAIN_SIZE;
    // The sum in brackets is one output's share, 332 of the section's 1328 bytes.
    if (lSection >= 6 && lSection <= 9)
        return TQN29_OUTPUTS_PER_SECTION *
               (TQN29_NUM_PEQ_BANDS * CFilterObj::PACKED_SIZE + 2 * CFilterObj::XOVER_PACKED_SIZE +
                2 * TQN29_PACKED_GAIN_SIZE + CLimiterObj::PACKED_SIZE);
    return 0;
}

uint32_t CTQN29SettingsBlocks::ulPack(const CTQN29ProcObjSet& cSet, int32_t lSection, uint8_t* pData,
                                      size_t nRoom)
{
    return CPackedObjectWalk::ulPack([&](auto&& fn) { vWalk(cSet, lSection, fn); }, ulGetBlockSize(lSection),
                                     pData, nRoom);
}

bool CTQN29SettingsBlocks::bUnpack(CTQN29ProcObjSet& cSet, int32_t lSection, const uint8_t* pData,
                                   size_t nSize)
{
    return CPackedObjectWalk::bUnpackWhole([&](auto&& fn) { vWalk(cSet, lSection, fn); },
                                           ulGetBlockSize(lSection), pData, nSize,
                                           [](const CProcObj& cObj) { return cObj.bIsValid(); });
}
