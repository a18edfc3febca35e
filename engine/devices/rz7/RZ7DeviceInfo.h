#pragma once
// The RZ7 unit's 132-byte information record: name, MAC, firmware, sample rates, global mute, the
// lock word (PIN and mode), restriction bits, the active preset, the network outputs' sources, GPIO
// modes and the IP settings. The information reply (104) carries it in exactly this layout; the
// device record of the system file keeps it in its archive form.

#include "foundation/XPString.h"

#include <cstdint>

class CXPArchive;

inline constexpr uint32_t RZ7_DEVICE_INFO_SIZE = 132;
inline constexpr uint32_t RZ7_DEVICE_NAME_SIZE = 50;
inline constexpr uint32_t RZ7_GPIO_COUNT = 4;

struct RZ7DeviceInfo
{
    RZ7DeviceInfo();

    char acName[RZ7_DEVICE_NAME_SIZE] = {}; // 0, zero-terminated when it fits
    uint8_t aucSpare50[2] = {};             // 50, neither read nor archived
    uint8_t aucMAC[8] = {};                 // 52: bytes 0-5 the MAC, 6-7 spare (archived with it)
    // 60: a.b.c.d packed as a*10000000 + b*100000 + c*1000 + d; 0 = not reported yet.
    uint32_t ulFirmwareVersion = 0;
    uint32_t ulSampleRate = 0;  // 64, Hz
    uint32_t ulSampleRate2 = 0; // 68, kept as received
    uint32_t ulGlobalMute = 0;  // 72
    uint16_t usLockCode = 0;    // 76: the PIN, 0 = not locked
    // 78: bit 0 front-panel preset recall while locked, bit 1 restricted control panel.
    uint16_t usLockMode = 0;
    uint32_t ulRestrictionFlags = 0; // 80, bit set = disabled while locked and restricted
    uint8_t ucInfo84 = 0;            // 84, kept as received
    uint8_t bDanteInputFailover = 0; // 85, nonzero = network inputs fail over to analogue
    uint8_t ucInfo86 = 0;            // 86, kept as received
    // 87: bits 0-6 the active preset's number 1-100 (0 = none), bit 7 changed since.
    uint8_t ucActivePreset = 0;
    // 88: per network output, bits 0-7 the channel and bits 16-31 the source.
    uint32_t aulNetworkOutConfig[8] = {};
    uint8_t aucGPIOConfig[RZ7_GPIO_COUNT] = {}; // 120: bits 0-2 mode, bits 3-7 preset number
    uint8_t bStaticIP = 0;                      // 124: 1 static, 0 DHCP
    uint8_t aucIPAddress[4] = {};               // 125, most significant byte first
    uint8_t ucPrefixLength = 0;                 // 129
    uint8_t aucSpare130[2] = {};                // 130

    // The family's defaults: both rates 96000 Hz, byte 86 0x40, network output i from source 1
    // channel i, everything else 0.
    void vSetDefaults();

    void vToBytes(uint8_t* pchOut) const;  // writes RZ7_DEVICE_INFO_SIZE bytes
    void vFromBytes(const uint8_t* pchIn); // reads RZ7_DEVICE_INFO_SIZE bytes

    // The name up to its zero (all 50 bytes when a unit sent none); a new one keeps at most 49.
    CXPString strGetName() const;
    void vSetName(const CXPString& strName);
    // The 32-bit lock word: the PIN in bits 0-15, the mode in bits 16-31.
    uint32_t ulLockWord() const { return usLockCode | (static_cast<uint32_t>(usLockMode) << 16); }

    // Archive: int32 2, the 50 name bytes, the eight words at 52-83 (MAC as two words, firmware,
    // both rates, global mute, lock word, restrictions), the bytes at 84-87, the eight network-output
    // words, the GPIO bytes, the static flag, the IP address and the prefix length. Version 1 ends
    // with ten bytes that are skipped (static flag, address and prefix read as 0). Another version
    // fails the archive (nothing after it could be found); a record that ends early changes nothing.
    void vSerialize(CXPArchive& ar);

    bool operator==(const RZ7DeviceInfo& other) const;

    // The byte layout, one list for both directions (RecordLayout.h).
    template <class Self, class Io> static void vMapBytes(Self& s, Io& io);
};
