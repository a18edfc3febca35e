#pragma once
// The 256-byte record of one RZ6 settings set (the current settings or a preset): its name, the
// twelve channel names, recall options, routing mode, FIR configuration and channel links. The
// device sends and receives it in exactly this byte layout; files and the system file keep it field
// by field in its archive form.

#include "devices/rz6/RZ6Constants.h"
#include "foundation/XPString.h"

#include <cstdint>

class CXPArchive;

inline constexpr uint32_t RZ6_MEMORY_INFO_SIZE = 256;
inline constexpr uint32_t RZ6_MEMORY_NAME_SIZE = 64;
inline constexpr uint32_t RZ6_CHANNEL_NAME_SIZE = 12;

struct RZ6DeviceMemoryInfo
{
    char chName[RZ6_MEMORY_NAME_SIZE] = {};                            // 0
    char chChannelNames[RZ6_NUM_CHANNELS][RZ6_CHANNEL_NAME_SIZE] = {}; // 64, by channel index
    uint32_t ulSampleRate = 0;                                         // 208
    uint32_t ulReserved = 0;                                           // 212, carried unchanged
    // 216: bit 0 outputs not muted after a recall; bits 1-3 keep the inputs, matrix, outputs.
    uint32_t ulRecallFlags = 0;
    uint32_t ulFIRFlags = 0;      // 220: bit 0 FIR delay compensation on
    uint8_t ucMemVersion = 0;     // 224
    uint8_t ucRoutingMode = 0;    // 225
    uint8_t ucFIRMode = 0;        // 226: 0 off, 1 8 x 256 taps, 2 4 x 512, 3 2 x 1024
    uint8_t ucFIRChannelMask = 0; // 227: bit o = output o filtered
    // 228: per channel the channels of its side linked with it (bit j = input j, or output j).
    uint8_t ucLinks[RZ6_NUM_CHANNELS] = {};
    uint16_t usFIRDelayComp[RZ6_NUM_OUTPUTS] = {}; // 240, taps, by output

    void vToBytes(uint8_t* pchOut) const;  // writes RZ6_MEMORY_INFO_SIZE bytes
    void vFromBytes(const uint8_t* pchIn); // reads RZ6_MEMORY_INFO_SIZE bytes

    // Texts up to their zero (the whole field when none was sent); channel 12 and above is empty.
    CXPString strGetName() const;
    CXPString strGetChannelName(uint32_t ulChannel) const;
    // Keep at most 63 and 11 characters, then a zero; the rest of the field is cleared.
    void vSetName(const CXPString& strName);
    void vSetChannelName(uint32_t ulChannel, const CXPString& strName);
    // Every channel linked with itself alone.
    void vSetDefaultLinks();
    // FIR mode, mask, options and delay compensation to 0.
    void vClearFIR();

    // Archive: int32 4, name and channel-name bytes, the words at 208-220, the bytes at 224-227,
    // the link bytes, the eight delay-compensation words (16-bit). Version 1 lacks the links and
    // the delays (links take their defaults); versions 1-3 come without FIR settings. Another
    // version, or a record that ends early, fails the archive and changes nothing.
    void vSerialize(CXPArchive& ar);

    bool operator==(const RZ6DeviceMemoryInfo& other) const;

    // The byte layout, one list for both directions (RecordLayout.h).
    template <class Self, class Io> static void vMapBytes(Self& s, Io& io);
};
