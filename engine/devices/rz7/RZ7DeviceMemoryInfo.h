#pragma once
// The 512-byte record of one RZ7 settings set (the current settings or a preset): its name, sixteen
// channel names, sample rate, recall options, routing mode and three per-channel link masks. The
// unit sends and takes it in exactly this layout (125, 119); files and the system file keep it in
// its archive form.

#include "devices/rz7/RZ7Constants.h"
#include "foundation/XPString.h"

#include <cstdint>

class CXPArchive;

inline constexpr uint32_t RZ7_MEMORY_INFO_SIZE = 512;
inline constexpr uint32_t RZ7_MEMORY_NAME_SIZE = 64;
inline constexpr uint32_t RZ7_CHANNEL_NAME_SIZE = 12;
inline constexpr uint32_t RZ7_MEMORY_RESERVED_SIZE = 188;

struct RZ7DeviceMemoryInfo
{
    char acName[RZ7_MEMORY_NAME_SIZE] = {};                            // 0
    char acChannelNames[RZ7_NUM_CHANNELS][RZ7_CHANNEL_NAME_SIZE] = {}; // 64, by channel index
    uint32_t ulSampleRate = 0;                                         // 256, Hz
    uint32_t ulInfo260 = 0;                                            // 260, carried unchanged
    // 264: bits 0-3 options stored inverted (clear = on), bit 4 stored plainly (set = on).
    uint32_t ulRecallFlags = 0;
    uint32_t ulInfo268 = 0;    // 268, carried unchanged
    uint8_t ucMemVersion = 0;  // 272
    uint8_t ucRoutingMode = 0; // 273: the routing wizard's mode, 0 none
    uint8_t ucInfo274 = 0;     // 274, carried unchanged
    uint8_t ucInfo275 = 0;     // 275, carried unchanged
    // 276: per channel, bit k = linked with channel k of the same side (its own bit for itself).
    uint8_t aucLinkMask[RZ7_NUM_CHANNELS] = {};
    uint8_t aucLinkMask2[RZ7_NUM_CHANNELS] = {};        // 292, same form, carried unchanged
    uint8_t aucLinkMask3[RZ7_NUM_CHANNELS] = {};        // 308, same form, carried unchanged
    uint8_t aucReserved[RZ7_MEMORY_RESERVED_SIZE] = {}; // 324

    void vToBytes(uint8_t* pchOut) const;  // writes RZ7_MEMORY_INFO_SIZE bytes
    void vFromBytes(const uint8_t* pchIn); // reads RZ7_MEMORY_INFO_SIZE bytes

    // Texts up to their zero (the whole field when none was sent); channel 16 and above is empty.
    CXPString strGetName() const;
    CXPString strGetChannelName(uint32_t ulChannel) const;
    // Keep at most 63 and 11 characters, then a zero; the rest of the field is cleared.
    void vSetName(const CXPString& strName);
    void vSetChannelName(uint32_t ulChannel, const CXPString& strName);
    // All three masks: every channel linked with itself alone.
    void vSetDefaultLinks();

    // A recall's copy from a preset's record: the name always; a channel's name and masks only when
    // its side is recalled (inputs unless ulFlags has bit 1, outputs unless bit 3); the four
    // words, the four bytes and the reserved bytes always.
    void vCopyForRecall(const RZ7DeviceMemoryInfo& s, uint32_t ulFlags);

    // What a device copy takes: the name, the channel names, the words at 260-271, the bytes at 272,
    // 274 and 275, and the three link masks. The sample rate, the routing mode and the reserved bytes
    // stay the unit's own.
    void vCopyDeviceFields(const RZ7DeviceMemoryInfo& s);

    // Archive: int32 1, the name and channel-name bytes, the four words at 256-271, the four bytes at
    // 272-275, per channel its three mask bytes, the reserved bytes (516 bytes in all). Another
    // version fails the archive and changes nothing, as does a record that ends early.
    void vSerialize(CXPArchive& ar);

    bool operator==(const RZ7DeviceMemoryInfo& other) const;

    // The byte layout, one list for both directions (RecordLayout.h).
    template <class Self, class Io> static void vMapBytes(Self& s, Io& io);
};
