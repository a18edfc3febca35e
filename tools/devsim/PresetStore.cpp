/*
 * Packs the slot count, then one flag byte a slot: 3 slots give 7 bytes.
 */
#include "PresetStore.h"

#include "EmulatorFrame.h"

std::vector<uint8_t> CPresetStore::vecBuildUsedReply() const
{
    std::vector<uint8_t> v;
    v.reserve(4 + m_vecUsed.size());
    vAppendInt32(v, lGetSlots());
    v.insert(v.end(), m_vecUsed.begin(), m_vecUsed.end());
    return v;
}
