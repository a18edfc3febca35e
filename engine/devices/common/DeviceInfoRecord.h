#pragma once
// The 84-byte device-information block that several four-input processor families report in their
// information reply and keep in the system file: name, MAC, firmware version, sample rate, global
// mute, lock word, restriction bits, AES setup and the active preset. A family names its record
// after itself on top of this one.

#include "foundation/XPString.h"

#include <cstdint>

class CXPArchive;

inline constexpr uint32_t DEVICE_INFO_RECORD_SIZE = 84;
inline constexpr uint32_t DEVICE_INFO_NAME_SIZE = 50;

struct DeviceInfoRecord
{
    char chDeviceName[DEVICE_INFO_NAME_SIZE] = {}; // 0, zero-terminated when it fits
    uint8_t ucSpare50[2] = {};                     // 50, not interpreted, not archived
    uint8_t ucMAC[6] = {};                         // 52
    uint8_t ucSpare58[2] = {};                     // 58, archived with the MAC
    // 60: a.b.c.d packed as a*10000000 + b*100000 + c*1000 + d; 0 = not reported yet.
    uint32_t ulFirmwareVersion = 0;
    uint32_t ulSampleRate = 0; // 64, Hz
    uint32_t ulGlobalMute = 0; // 68
    // 72: bits 0-15 PIN (0 = not locked), bits 16-31 lock mode; 0x20000 = restricted panel.
    uint32_t ulLockCode = 0;
    uint32_t ulRestrictionFlags = 0; // 76
    uint8_t ucStatus = 0;            // 80, kept as received
    uint8_t ucAESSetup = 0;          // 81
    uint8_t ucReserved = 0;          // 82
    // 83: bits 0-6 the active preset's number (0 = none), bit 7 changed since.
    uint8_t ucActivePreset = 0;

    void vToBytes(uint8_t* pchOut) const;  // writes DEVICE_INFO_RECORD_SIZE bytes
    void vFromBytes(const uint8_t* pchIn); // reads DEVICE_INFO_RECORD_SIZE bytes

    // The name up to its zero (all 50 bytes when a device sent none); a new one keeps at most 49.
    CXPString strGetName() const;
    void vSetName(const CXPString& strName);

    // Archive form: int32 1, the 50 name bytes, the seven words at 52-79 as int32, bytes 80-83.
    // A load of another version fails the archive (nothing after it could be found); one that ends
    // early changes nothing.
    void vSerialize(CXPArchive& ar);

    bool operator==(const DeviceInfoRecord& other) const;

    // The byte layout, one list for both directions (RecordLayout.h).
    template <class Self, class Io> static void vMapBytes(Self& s, Io& io);
};
