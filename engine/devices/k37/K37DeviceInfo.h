#pragma once
// The 84-byte device-information record of a K37 device, as the device reports it (method 104,
// payload bytes 8-91) and as the system file keeps it. Lock word, lock options, AES setup and
// preset flags live here because the device sends them in this block.

#include "foundation/XPString.h"

#include <cstdint>

class CXPArchive;

inline constexpr uint32_t K37_DEVICE_INFO_SIZE = 84;
inline constexpr uint32_t K37_DEVICE_NAME_SIZE = 50;
// Names keep at most this many characters so that a zero always follows.
inline constexpr uint32_t K37_DEVICE_NAME_MAX = K37_DEVICE_NAME_SIZE - 1;

struct K37DeviceInfo
{
    char m_chName[K37_DEVICE_NAME_SIZE] = {}; // 0
    uint8_t m_ucReserved50[2] = {};           // 50
    uint8_t m_ucDeviceMAC[6] = {};            // 52
    uint8_t m_ucReserved58[2] = {};           // 58
    uint32_t m_ulFirmwareVersion = 0;         // 60: a.b.c.d packed as a*10000000 + b*100000 + c*1000 + d
    uint32_t m_ulSampleRate = 0;              // 64
    uint32_t m_ulGlobalMute = 0;              // 68
    // 72: bits 0-15 PIN (0 = not locked), bit 16 front-panel recall allowed, bit 17 restricted
    // panel access.
    uint32_t m_ulLockCode = 0;
    uint32_t m_ulLockOptions = 0; // 76
    uint8_t m_ucReserved80 = 0;   // 80
    uint8_t m_ucAESSetup = 0;     // 81
    uint8_t m_ucReserved82 = 0;   // 82
    // 83: bits 0-6 the preset (1-30) last recalled or stored, 0 none; bit 7 changed since.
    uint8_t m_ucPresetFlags = 0;

    void vToBytes(uint8_t* pchOut) const;  // writes K37_DEVICE_INFO_SIZE bytes
    void vFromBytes(const uint8_t* pchIn); // reads K37_DEVICE_INFO_SIZE bytes

    // The name up to its zero, or all 50 bytes when a device sent none.
    CXPString strGetName() const;
    // Keeps at most 49 characters and clears the rest of the field.
    void vSetName(const CXPString& strName);

    // Archive form in the system file: int32 1, the 50 name bytes, seven int32 words (bytes 52-79),
    // four bytes (80-83). A load of another version, or one that ends early, changes nothing.
    void vSerialize(CXPArchive& ar);

    // The byte layout, one list for both directions (RecordLayout.h).
    template <class Self, class Io> static void vMapBytes(Self& s, Io& io);
};

// Firmware versions are shown as a.b.c.d.
void vSplitFirmwareVersion(uint32_t ulVersion, uint32_t aulParts[4]);
