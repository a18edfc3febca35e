#pragma once
// One amplifier channel and the source it takes, in a state of an amplifier source-select pane.

#include <cstdint>

class CXPArchive;

struct CKVXChannelTarget
{
    uint8_t m_ucMAC[6] = {};
    uint8_t m_ucIPAddress[4] = {}; // first octet first
    int32_t m_lChannel = 0;
    int32_t m_lSource = 0; // index into the amplifier's source names

    bool operator==(const CKVXChannelTarget& o) const;
    // int32 version 1, MAC record, IPv4 record, int32 channel, int32 source. A record of another
    // version reads nothing more of it.
    void vSerialize(CXPArchive& ar);
};
