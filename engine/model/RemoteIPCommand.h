#pragma once
// A command a wall-remote button sends to a network address.

#include <cstdint>

class CXPArchive;

inline constexpr uint32_t REMOTE_IP_LABEL_BYTES = 16;
inline constexpr uint32_t REMOTE_IP_DATA_BYTES = 300;

struct CRemoteIPCommand
{
    uint8_t m_ucEnabled = 0;
    char m_chLabel[REMOTE_IP_LABEL_BYTES] = {};
    uint8_t m_ucData[REMOTE_IP_DATA_BYTES] = {};
    int32_t m_lDataLength = 0;
    uint32_t m_ulAddress = 0xC0A80064; // 192.168.0.100
    int32_t m_lPort = 1992;
    int32_t m_lFormat = 0;   // 0 hexadecimal, 1 ASCII
    int32_t m_lProtocol = 0; // 0 UDP, 1 TCP

    // Enabled 0, no data, 192.168.0.100:1992, hexadecimal, UDP; label and data bytes kept.
    void vReset();
    // Enabled, label, the first data-length bytes, length, address, port, format and protocol.
    bool operator==(const CRemoteIPCommand& o) const;
    // [uint8 enabled,] int32 format, 16 label bytes, 300 data bytes, int32 data length, address,
    // port, protocol. A data length read outside 0..300 is brought into that range.
    void vSerialize(CXPArchive& ar, bool bWithEnabled);
};
