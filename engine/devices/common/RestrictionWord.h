#pragma once
// The restriction word of a locked unit whose control panel opens without its PIN: a 32-bit word of
// locking options beside the lock word. It takes effect only while the unit is locked (a PIN in bits
// 0-15 of the lock word) with the restricted-panel mode (bit 17 of the lock word); then each set bit
// restricts its part of the panel and of the commands. Most parts have a pair of bits, edit at an
// even bit n and view at n + 1: edit alone disables the controls, view hides them, and a change made
// to be sent is refused under either.

#include <cstdint>

class CRestrictionWord
{
public:
    // Lock word: bits 0-15 the PIN (0 = not locked), bit 17 restricted panel.
    static constexpr uint32_t PIN_MASK = 0xFFFFu;
    static constexpr uint32_t RESTRICTED_PANEL = 0x20000u;

    constexpr CRestrictionWord(uint32_t ulLockCode, uint32_t ulRestrictionFlags)
        : m_ulLockCode(ulLockCode), m_ulFlags(ulRestrictionFlags)
    {
    }

    // Locked with the restricted panel: the bits are in force.
    constexpr bool bIsRestrictedMode() const
    {
        return (m_ulLockCode & PIN_MASK) != 0 && (m_ulLockCode & RESTRICTED_PANEL) != 0;
    }
    // The bits in force: the word in restricted mode, 0 otherwise.
    constexpr uint32_t ulInForce() const { return bIsRestrictedMode() ? m_ulFlags : 0u; }
    // Bit n in force (n above 31: never).
    constexpr bool bIsRestricted(uint32_t ulBit) const { return ulBit < 32 && (ulInForce() >> ulBit) & 1u; }
    // Any bit of the mask in force.
    constexpr bool bAny(uint32_t ulMask) const { return (ulInForce() & ulMask) != 0; }

    // The mask of one bit, and of the edit/view pair whose edit bit is n.
    static constexpr uint32_t ulBit(uint32_t ulBit) { return ulBit < 32 ? 1u << ulBit : 0u; }
    static constexpr uint32_t ulPair(uint32_t ulEditBit) { return ulBit(ulEditBit) | ulBit(ulEditBit + 1); }

    // A pair's controls: disabled under its edit bit, hidden under its view bit, a change to be
    // sent refused under either.
    constexpr bool bIsPairDisabled(uint32_t ulEditBit) const { return bIsRestricted(ulEditBit); }
    constexpr bool bIsPairHidden(uint32_t ulEditBit) const { return bIsRestricted(ulEditBit + 1); }
    constexpr bool bIsPairRefused(uint32_t ulEditBit) const { return bAny(ulPair(ulEditBit)); }

    // A control guarded by a mask of its pair (or by a single bit): disabled under the lowest bit of
    // the mask, the edit bit of a pair.
    constexpr bool bIsEditRestricted(uint32_t ulMask) const { return bAny(ulMask & (~ulMask + 1u)); }

private:
    uint32_t m_ulLockCode;
    uint32_t m_ulFlags;
};
