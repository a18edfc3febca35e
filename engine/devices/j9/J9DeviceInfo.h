#pragma once
// The 84-byte device information of a J9 unit (method 104, payload bytes 8-91): the family base's
// block (name, MAC, firmware version, sample rate, global mute, the words and bytes after them kept
// as the unit reports them, so that they travel back into the system file as they came). The unit
// keeps its active preset in byte 81; the accessors name the fields the program reads and writes.

#include "devices/common/DeviceInfoRecord.h"

#include <cstdint>

inline constexpr uint32_t J9_DEVICE_INFO_SIZE = DEVICE_INFO_RECORD_SIZE;
inline constexpr uint32_t J9_DEVICE_NAME_FIELD = DEVICE_INFO_NAME_SIZE;

class J9DeviceInfo : public DeviceInfoRecord
{
public:
    // Firmware 0 (not reported), 96000 Hz, no active preset, everything else zero.
    J9DeviceInfo();

    const uint8_t* pGetMAC() const { return ucMAC; }
    // Clears the MAC and the two bytes after it (52-59).
    void vClearMAC();
    uint32_t ulGetFirmwareVersion() const { return ulFirmwareVersion; }
    void vSetFirmwareVersion(uint32_t ulVersion) { ulFirmwareVersion = ulVersion; }
    uint32_t ulGetSampleRate() const { return ulSampleRate; }
    void vSetSampleRate(uint32_t ulRate) { ulSampleRate = ulRate; }
    uint32_t ulGetGlobalMute() const { return ulGlobalMute; }
    // Byte 81 (the block's AES-setup byte on the four-input families): the active preset's index,
    // bit 7 modified since recall, 0xFF none.
    uint8_t ucGetActivePreset() const { return ucAESSetup; }
    void vSetActivePreset(uint8_t uc) { ucAESSetup = uc; }

    void vSetBytes(const uint8_t* p) { vFromBytes(p); } // J9_DEVICE_INFO_SIZE bytes
};
