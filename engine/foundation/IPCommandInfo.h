#pragma once
// The network command a wall-remote button sends.

#include <cstdint>

struct CIPCommandInfo
{
    static constexpr uint32_t DATA_SIZE = 300;
    static constexpr uint32_t DEFAULT_ADDRESS = 0xC0A80064; // 192.168.0.100
    static constexpr int32_t DEFAULT_PORT = 1992;

    // Flag 0, data length 0, default address and port, options 0; label and data bytes are kept.
    void vReset();
    // Copies and assignment copy every field (all 300 data bytes).
    // Equal: label, the first data-length bytes of the data, flag, data length, port, address and options.
    bool operator==(const CIPCommandInfo& o) const;
    bool operator!=(const CIPCommandInfo& o) const { return !(*this == o); }

    uint8_t m_ucFlag = 0;
    char m_achLabel[16] = {};
    uint8_t m_aucData[DATA_SIZE] = {};
    uint32_t m_ulDataLength = 0;
    uint32_t m_ulIPAddress = 0; // first octet in the most significant byte
    int32_t m_lPort = 0;
    int32_t m_lOption2 = 0;
    int32_t m_lOption3 = 0;
};
