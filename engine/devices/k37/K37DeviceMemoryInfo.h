#pragma once
// The 256-byte record that travels with every K37 settings image: its name, the twelve channel
// names, sample rate, recall options, routing mode and channel link masks. The device sends and
// receives it in exactly this byte layout (methods 119 and 125); files and the system file keep
// it in their own archive form.

#include "foundation/XPString.h"

#include <cstdint>

class CXPArchive;

inline constexpr uint32_t K37_MEMORY_INFO_SIZE = 256;
inline constexpr uint32_t K37_MEMORY_NAME_SIZE = 64;
inline constexpr uint32_t K37_CHANNEL_NAME_SIZE = 12;
inline constexpr uint32_t K37_MEMORY_CHANNELS = 12;

struct K37DeviceMemoryInfo
{
    uint8_t ucName[K37_MEMORY_NAME_SIZE] = {};                               // 0, zero-terminated
    uint8_t ucChannelNames[K37_MEMORY_CHANNELS][K37_CHANNEL_NAME_SIZE] = {}; // 64, by channel index
    uint32_t ulSampleRate = 0;                                               // 208
    uint32_t ulReserved212 = 0;                                              // 212
    // 216: options 0-3 stored inverted in bits 0-3 (a clear bit means on): 0 mute the outputs after
    // the recall, 1 recall the inputs, 2 the matrix, 3 the outputs; option 4 stored plain in bit 4.
    uint32_t ulRecallFlags = 0;
    uint32_t ulReserved220 = 0;    // 220
    uint8_t ucMemVersion = 0;      // 224
    uint8_t ucRoutingMode = 0;     // 225
    uint8_t ucReserved226[2] = {}; // 226
    // 228: per channel the channels linked with it: bits 0-3 inputs for an input, bits 0-7 outputs
    // for an output.
    uint8_t ucLinks[K37_MEMORY_CHANNELS] = {};
    uint8_t ucReserved240[16] = {}; // 240, kept as received

    // The device's byte layout.
    void vToBytes(uint8_t* pchOut) const;  // writes K37_MEMORY_INFO_SIZE bytes
    void vFromBytes(const uint8_t* pchIn); // reads K37_MEMORY_INFO_SIZE bytes

    // Texts up to their terminating zero (or the end of the field when a device sent none).
    CXPString strGetName() const;
    CXPString strGetChannelName(uint32_t ulChannel) const; // empty for channel 12 and above
    // At most 63 and 11 characters are kept, then a zero; the rest of the field is cleared.
    void vSetName(const CXPString& strName);
    void vSetChannelName(uint32_t ulChannel, const CXPString& strName);

    bool operator==(const K37DeviceMemoryInfo& other) const;

    // The byte layout, one list for both directions (RecordLayout.h).
    template <class Self, class Io> static void vMapBytes(Self& s, Io& io);

    // Archive form, shared with every K37 file. Store: int32 3, the name bytes, the channel-name
    // bytes, the words at 208, 212, 216 and 220, bytes 224-227, the link bytes and bytes 240-255.
    // Load: versions 2 and 3 read the same; version 1 lacks the link bytes and bytes 240-255 and
    // gives each channel a link mask of itself alone; other versions read nothing more. A record
    // that ends early changes nothing.
    static void vSerialize(K37DeviceMemoryInfo& sRecord, CXPArchive& ar);
};
