#pragma once
// One member slot of a link group or a system group: the member's device (by id, and by MAC so that
// a device not yet known to the core can still be named) and its channel or module index.

#include <cstdint>
#include <cstring>

class CGroupMember
{
public:
    // A slot is used when its device id is not 0 or its MAC is not all zero.
    bool bIsUsed() const { return m_ulDeviceId != 0 || !bMacIsZero(); }
    bool bMacIsZero() const
    {
        for (uint8_t b : m_ucMAC)
            if (b != 0)
                return false;
        return true;
    }
    bool bHasMac(const uint8_t* ucMAC) const { return ucMAC && std::memcmp(m_ucMAC, ucMAC, 6) == 0; }
    // A member is identified by all three fields together.
    bool bIs(int32_t lDeviceId, const uint8_t* ucMAC, int32_t lIndex) const
    {
        static const uint8_t kNone[6] = {};
        return m_ulDeviceId == lDeviceId && bHasMac(ucMAC ? ucMAC : kNone) && m_ulIndex == lIndex;
    }
    void vSet(int32_t lDeviceId, const uint8_t* ucMAC, int32_t lIndex)
    {
        m_ulDeviceId = lDeviceId;
        if (ucMAC)
            std::memcpy(m_ucMAC, ucMAC, 6);
        else
            std::memset(m_ucMAC, 0, 6);
        m_ulIndex = lIndex;
    }
    void vClear() { vSet(0, nullptr, 0); }
    bool operator==(const CGroupMember&) const = default;

    int32_t m_ulDeviceId = 0; // 0 when the core knows no such device yet
    uint8_t m_ucMAC[6] = {};  // all zero when none
    int32_t m_ulIndex = 0;    // input channel, or module slot
};
