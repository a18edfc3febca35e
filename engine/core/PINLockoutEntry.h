#pragma once
// Wrong-PIN count of one device, recognised by its MAC (never by its device id).

#include <cstdint>

struct CPINLockoutEntry
{
    uint8_t m_ucMAC[6] = {};
    uint32_t m_ulFailures = 0;
    int64_t m_llLockTime =
        0; // seconds from the tracker's reference time to the failure that locked entry; 0 before
};
