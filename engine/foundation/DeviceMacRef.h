#pragma once
// A device named by its MAC address, with one value word.

#include <cstdint>

struct CDeviceMacRef
{
    // MAC and value 0.
    void vClear();
    // Copies and assignment copy every field. Equal: MAC and value equal.
    bool operator==(const CDeviceMacRef& o) const;

    uint8_t m_ucMAC[6] = {};
    int32_t m_lValue = 0;
};
