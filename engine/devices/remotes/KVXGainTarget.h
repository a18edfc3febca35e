#pragma once
// An amplifier addressed by a touch remote's amplifier gain pane: by MAC or by IPv4 address (the
// editor clears the one when the other is set), with the amplifier channels it acts on.

#include <cstdint>

class CXPArchive;

struct CKVXGainTarget
{
    uint8_t m_ucMAC[6] = {};
    uint8_t m_ucIPAddress[4] = {}; // first octet first
    uint32_t m_ulChannelMask = 0;  // bit n: amplifier channel n + 1

    bool operator==(const CKVXGainTarget& o) const;
    // int32 version 1, MAC record, IPv4 record, int32 channel mask. A record of another version
    // reads nothing more of it.
    void vSerialize(CXPArchive& ar);
};

// int32 version 1, then the four address bytes in order; another version reads nothing more.
void vSerializeIPv4Record(uint8_t* ucAddress, CXPArchive& ar);
