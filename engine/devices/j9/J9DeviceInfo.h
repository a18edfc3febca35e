#pragma once
// The 84-byte device information of a J9 unit, kept exactly as the unit reports it (method 104,
// payload bytes 8-91): the bytes nothing here interprets travel back into the system file as they
// came. Accessors name the fields the program reads and writes.

#include "foundation/XPString.h"

#include <array>
#include <cstdint>

class CXPArchive;

inline constexpr uint32_t J9_DEVICE_INFO_SIZE = 84;
inline constexpr uint32_t J9_DEVICE_NAME_FIELD = 50;

class J9DeviceInfo
{
public:
    // Firmware 0 (not reported), 96000 Hz, no active preset, everything else zero.
    J9DeviceInfo();

    // Bytes 0-49: the name up to its zero (all 50 bytes when the unit sent none); a name set keeps
    // at most 49 characters, the rest of the field cleared.
    CXPString strGetName() const;
    void vSetName(const CXPString& strName);
    // Bytes 52-57.
    const uint8_t* pGetMAC() const { return m_aucBytes.data() + 52; }
    // Clears the MAC and the two bytes after it (52-59).
    void vClearMAC();
    uint32_t ulGetFirmwareVersion() const { return ulWord(60); }
    void vSetFirmwareVersion(uint32_t ulVersion) { vSetWord(60, ulVersion); }
    uint32_t ulGetSampleRate() const { return ulWord(64); }
    void vSetSampleRate(uint32_t ulRate) { vSetWord(64, ulRate); }
    uint32_t ulGetGlobalMute() const { return ulWord(68); }
    // Byte 81: the active preset's index, bit 7 modified since recall, 0xFF none.
    uint8_t ucGetActivePreset() const { return m_aucBytes[81]; }
    void vSetActivePreset(uint8_t uc) { m_aucBytes[81] = uc; }

    const uint8_t* pGetBytes() const { return m_aucBytes.data(); }
    void vSetBytes(const uint8_t* p); // J9_DEVICE_INFO_SIZE bytes

    // System-file form: int32 1, bytes 0-49, bytes 52-79 as seven words, bytes 80-83. A load of
    // another version, or one that ends early, changes nothing and fails the archive.
    void vSerialize(CXPArchive& ar);

private:
    uint32_t ulWord(size_t nOffset) const;
    void vSetWord(size_t nOffset, uint32_t ulValue);

    std::array<uint8_t, J9_DEVICE_INFO_SIZE> m_aucBytes{};
};
