#pragma once
// Which preset slots an emulated unit holds settings in, the slot check every preset request makes,
// and the reply that lists them (method 118: {int32 slot count, one byte a slot, 1 in use}). The
// family keeps the presets' own images and records beside it.

#include <cstddef>
#include <cstdint>
#include <vector>

class CPresetStore
{
public:
    explicit CPresetStore(int32_t lSlots) : m_vecUsed(static_cast<size_t>(lSlots), 0) {}

    int32_t lGetSlots() const { return static_cast<int32_t>(m_vecUsed.size()); }
    bool bIsSlot(int32_t lSlot) const { return lSlot >= 0 && lSlot < lGetSlots(); } // 0-based
    bool bIsUsed(int32_t lSlot) const { return bIsSlot(lSlot) && m_vecUsed[static_cast<size_t>(lSlot)] != 0; }
    // Nothing for a slot the unit does not have.
    void vSetUsed(int32_t lSlot, bool bUsed)
    {
        if (bIsSlot(lSlot))
            m_vecUsed[static_cast<size_t>(lSlot)] = bUsed ? 1 : 0;
    }
    void vClear() { m_vecUsed.assign(m_vecUsed.size(), 0); }
    std::vector<uint8_t> vecBuildUsedReply() const;

    // One byte a slot, 1 in use.
    std::vector<uint8_t> m_vecUsed;
};
