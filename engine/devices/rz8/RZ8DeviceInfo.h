#pragma once
// The 108-byte device information block of an RZ8 unit, field by field in its wire order: what
// the unit reports in its reply to method 104 and what the system file keeps of it. Every byte,
// padding included, starts at zero, so that a block never carries stray memory into a file or
// onto the wire; the constructor then sets the defaults of a device not heard from yet.

#include <array>
#include <cstdint>
#include <string>

class CXPArchive;

class CRZ8DeviceInfo
{
public:
    static constexpr uint32_t PACKED_SIZE = 108;
    static constexpr uint32_t NAME_SIZE = 50;

    // Sample rate 96000, flags 8, device values 10 and 0, 1, 64; everything else zero.
    CRZ8DeviceInfo();

    // The 108 bytes in wire order; the reader takes every byte as it stands.
    void vPack(uint8_t* pchOut) const;
    void vUnpack(const uint8_t* pchIn);

    // The name up to its first zero (at most 50 characters); setting one keeps 49 and a zero.
    std::string strGetName() const;
    void vSetName(const std::string& strName);

    // Bits 0-6 of the active-preset byte: the preset number 1-64, 0 none.
    uint32_t ulGetActivePreset() const { return m_ucActivePresetFlags & 0x7Fu; }

    bool operator==(const CRZ8DeviceInfo&) const = default;

    std::array<char, NAME_SIZE> m_achName{};      // 0
    std::array<uint8_t, 2> m_aucPad50{};          // 50
    std::array<uint8_t, 6> m_aucMAC{};            // 52
    std::array<uint8_t, 2> m_aucPad58{};          // 58
    uint32_t m_ulFirmwareVersion = 0;             // 60, packed decimal, 0 unknown
    uint32_t m_ulSampleRate = 0;                  // 64
    uint32_t m_ulFlags = 0;                       // 68, bit 0 global mute, bit 7 security set up
    uint8_t m_ucStatus = 0;                       // 72
    uint8_t m_ucActivePresetFlags = 0;            // 73, bits 0-6 preset 1-64, bit 7 modified
    uint8_t m_ucAddressMode = 0;                  // 74, non-zero: byte 79 holds the prefix length
    std::array<uint8_t, 4> m_aucIPAddress{};      // 75, most significant byte first
    uint8_t m_ucPrefixLength = 0;                 // 79
    int32_t m_lDeviceValue80 = 0;                 // 80
    std::array<uint8_t, 3> m_aucDeviceValues84{}; // 84
    uint8_t m_ucPad87 = 0;                        // 87
    std::array<int32_t, 4> m_alDeviceValues88{};  // 88
    uint8_t m_ucDeviceValue104 = 0;               // 104
    std::array<uint8_t, 3> m_aucPad105{};         // 105
};
