#pragma once
// The RZ6 unit's own address settings: the body of its network-settings reply and a part of the
// device record in the system file.

#include <cstdint>

class CXPArchive;

inline constexpr uint32_t RZ6_NETWORK_SETTINGS_SIZE = 6;

struct RZ6NetworkSettings
{
    uint8_t ucStatic = 0;        // 0: 1 static address, 0 DHCP
    uint8_t ucIPAddress[4] = {}; // 1: network order
    uint8_t ucPrefixLength = 0;  // 5

    void vToBytes(uint8_t* pchOut) const;  // writes RZ6_NETWORK_SETTINGS_SIZE bytes
    void vFromBytes(const uint8_t* pchIn); // reads RZ6_NETWORK_SETTINGS_SIZE bytes

    // Archive form: int32 1, then the six bytes in order. A load of another version fails the
    // archive; one that ends early changes nothing.
    void vSerialize(CXPArchive& ar);

    bool operator==(const RZ6NetworkSettings& other) const = default;
};
