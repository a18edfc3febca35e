#pragma once
// The TQN29 unit's 132-byte information record: name, MAC, firmware, sample rates, global mute, the
// lock word (PIN and mode bits), restriction bits, the AES switches, the active preset, the contact
// inputs and the IP settings. The information reply (104) carries it in exactly this layout; the
// device record of the system file keeps bytes 0-129 in its archive form.

#include "foundation/XPString.h"

#include <cstdint>

class CXPArchive;

inline constexpr uint32_t TQN29_DEVICE_INFO_SIZE = 132;
inline constexpr uint32_t TQN29_DEVICE_NAME_SIZE = 50;
inline constexpr uint32_t TQN29_GPIO_COUNT = 4;

struct TQN29DeviceInfo
{
    TQN29DeviceInfo();

    char acName[TQN29_DEVICE_NAME_SIZE] = {}; // 0, zero-terminated when it fits
    uint8_t aucSpare50[2] = {};               // 50, neither read nor archived
    uint8_t aucMAC[8] = {};                   // 52: bytes 0-5 the MAC, 6-7 spare (archived with it)
    // 60: a.b.c.d packed as a*10000000 + b*100000 + c*1000 + d; 0 = not reported yet.
    uint32_t ulFirmwareVersion = 0;
    uint32_t ulSampleRate = 0;    // 64, Hz
    uint32_t ulAuxSampleRate = 0; // 68, kept as received
    uint32_t ulGlobalMute = 0;    // 72
    // 76: bits 0-15 the PIN (0 = not locked), bit 16 front-panel recall while locked, bit 17
    // restricted control panel.
    uint32_t ulLockCode = 0;
    uint32_t ulLockOptions = 0; // 80, restriction bits
    uint8_t ucReserved84 = 0;   // 84, kept as received
    uint8_t ucAESSetup = 0;     // 85, eight switch bits
    uint8_t ucReserved86 = 0;   // 86, kept as received
    // 87: bits 0-6 the active preset's number 1-30 (0 = none), bit 7 changed since.
    uint8_t ucActivePreset = 0;
    uint8_t ucGPIOConfig[TQN29_GPIO_COUNT] = {}; // 88: bits 0-2 function, bits 3-7 preset index
    uint8_t ucStaticIP = 0;                      // 92: non-zero = static address
    uint8_t aucIPAddress[4] = {};                // 93, first octet first
    uint8_t ucPrefixLength = 0;                  // 97
    uint8_t aucReserved98[32] = {};              // 98, kept as received
    uint8_t aucSpare130[2] = {};                 // 130, neither read nor archived

    // The family's defaults: both rates 96000 Hz, byte 86 0x40, everything else 0.
    void vSetDefaults();

    void vToBytes(uint8_t* pchOut) const;  // writes TQN29_DEVICE_INFO_SIZE bytes
    void vFromBytes(const uint8_t* pchIn); // reads TQN29_DEVICE_INFO_SIZE bytes

    // The name up to its zero (all 50 bytes when a unit sent none); a new one keeps at most 49.
    CXPString strGetName() const;
    void vSetName(const CXPString& strName);
    bool bIsLocked() const { return (ulLockCode & 0xFFFFu) != 0; }

    // Archive: int32 1, the 50 name bytes, the eight words at 52-83 (the MAC and its two spare bytes
    // as the first two), then bytes 84-129 as they stand. Another version fails the archive (nothing
    // after it could be found); a record that ends early changes nothing.
    void vSerialize(CXPArchive& ar);

    bool operator==(const TQN29DeviceInfo& other) const;

    // The byte layout, one list for both directions (RecordLayout.h).
    template <class Self, class Io> static void vMapBytes(Self& s, Io& io);
};
