#pragma once
// The 168-byte record beside every J9 settings image: its name, the eight channel names, sample
// rate, link bytes and recall flags. The unit sends and takes it in exactly these bytes (methods
// 119 and 125); the archive of version 2 holds the same bytes in the same order.
//
//   0-43    name, zero-terminated          148-155 link bytes by slot (bit j: linked with slot j of
//   44-139  8 x 12 channel names by slot            the same side)
//   140     sample rate                     156     recall flags: bit 0 mute the outputs after a
//   144     not interpreted                         recall; bits 1-3 set: inputs, matrix, outputs
//   164     memory version                          not recalled
//   160, 165-167 not interpreted, kept

#include "devices/j9/J9Constants.h"
#include "foundation/XPString.h"

#include <array>
#include <cstdint>

class CXPArchive;

inline constexpr uint32_t J9_MEMORY_INFO_SIZE = 168;
inline constexpr uint32_t J9_MEMORY_NAME_FIELD = 44;
inline constexpr uint32_t J9_CHANNEL_NAME_FIELD = 12;

class J9DeviceMemoryInfo
{
public:
    // Sample rate 96000, every other byte zero.
    J9DeviceMemoryInfo();

    CXPString strGetName() const;
    // At most 43 characters, then zeros to the end of the field.
    void vSetName(const CXPString& strName);
    // Slot 0-7; empty for any other.
    CXPString strGetChannelName(uint32_t ulSlot) const;
    // At most 11 characters; another slot changes nothing.
    void vSetChannelName(uint32_t ulSlot, const CXPString& strName);

    uint32_t ulGetSampleRate() const { return ulWord(140); }
    void vSetSampleRate(uint32_t ulRate) { vSetWord(140, ulRate); }
    uint8_t ucGetLink(uint32_t ulSlot) const { return ulSlot < J9_NAME_SLOTS ? m_aucBytes[148 + ulSlot] : 0; }
    void vSetLink(uint32_t ulSlot, uint8_t ucMask);
    // Each slot alone in its group: 1 << (slot mod 4).
    void vSetDefaultLinks();
    uint32_t ulGetRecallFlags() const { return ulWord(156); }
    void vSetRecallFlags(uint32_t ulFlags) { vSetWord(156, ulFlags); }
    uint8_t ucGetMemoryVersion() const { return m_aucBytes[164]; }

    // The names, links and the other bytes that travel in a store message: bytes 0-139 and 148-155.
    const uint8_t* pGetBytes() const { return m_aucBytes.data(); }
    uint8_t* pGetBytes() { return m_aucBytes.data(); }
    void vSetBytes(const uint8_t* p); // J9_MEMORY_INFO_SIZE bytes

    bool operator==(const J9DeviceMemoryInfo& other) const = default;

    // Archive: int32 2, then the 168 bytes. Version 1 lacks the link bytes (148-155), which then
    // take their defaults. A load of another version, or one that ends early, changes nothing and
    // fails the archive.
    void vSerialize(CXPArchive& ar);

private:
    uint32_t ulWord(size_t nOffset) const;
    void vSetWord(size_t nOffset, uint32_t ulValue);

    std::array<uint8_t, J9_MEMORY_INFO_SIZE> m_aucBytes{};
};
