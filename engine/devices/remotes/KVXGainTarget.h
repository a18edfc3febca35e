#pragma once
// An amplifier addressed by a touch remote's amplifier gain pane: by MAC or by IPv4 address (the
// editor clears the one when the other is set), with the amplifier channels it acts on.

#include <cstdint>
#include <string>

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

// A MAC text an amplifier target takes: six two-digit hexadecimal fields, each but the last
// followed by ':', '.' or '-', neither all zero nor the broadcast address.
bool bIsValidMACText(const std::string& strText);
// For a valid MAC text the target takes that MAC and loses its address (an amplifier is addressed
// one way or the other); any other text changes nothing and gives false.
bool bSetAmplifierMACText(const std::string& strText, uint8_t* ucMAC, uint8_t* ucIPAddress);
