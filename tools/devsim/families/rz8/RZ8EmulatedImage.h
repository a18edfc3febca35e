#pragma once
// One settings image of an emulated RZ8 unit (the current settings or one preset) held as the bytes
// the unit exchanges with the program: the 16 channel records in the form of the channel settings
// message (180, also the preset channel section 120), the output edit limits as the limits message
// carries them (182/181), the failover records (184/183, 225/226), the module records (178/177), the
// FIR coefficients of each output, the system group and link group slots (198/197, 202/201) and the
// network input names (222/221). The name record and the output routing stay in CRZ8DeviceState.
//
// Written from the family's message tables on its own; the engine's records are not used, so that a
// misreading on either side shows as a difference.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CRZ8EmulatedImage
{
public:
    static constexpr size_t CHANNELS = 16; // 0-7 inputs, 8 + o output o
    static constexpr size_t OUTPUTS = 8;
    static constexpr size_t BANDS = 50;
    static constexpr size_t SOURCES = 4;

    // Channel record (the bytes after the 12-byte header of message 180).
    static constexpr size_t INPUT_RECORD_SIZE = 1116;
    static constexpr size_t OUTPUT_RECORD_SIZE = 1064;
    static constexpr size_t REC_GAIN = 0;        // int32 gain, int32, int32, flags byte, lock byte, 2 spare
    static constexpr size_t REC_DELAY = 16;      // int32 delay, int32 second delay, lock byte, 3 spare
    static constexpr size_t REC_BANDS = 28;      // 50 bands of 16 bytes
    static constexpr size_t BAND_SIZE = 16;      // uint32 frequency, int32 gain, uint32 Q, int8 type, bypass,
                                                 // band index, int8 group
    static constexpr size_t REC_HIGH_PASS = 828; // uint32 frequency, type, bypass, lock, spare
    static constexpr size_t IN_COMPRESSOR = 836; // threshold, attack, release, ratio, knee, mode byte
    static constexpr size_t IN_DEQ = 860;        // 3 bands of 44 bytes
    static constexpr size_t DEQ_SIZE = 44;       // threshold, attack, release, ratio, knee, third flag,
                                                 // frequency (24), gain, Q, type, enable, second flag,
                                                 // mode word (40)
    static constexpr size_t IN_SOURCES = 992;    // 4 x (gain of 16 bytes, selector of 8 bytes)
    static constexpr size_t IN_INFO = 1088;      // int32 x, int32 y, int32 flags, name[16]
    static constexpr size_t OUT_LOW_PASS = 836;  // crossover form as the high-pass
    static constexpr size_t OUT_LIMITER = 844;   // 48 bytes, below
    static constexpr size_t OUT_FIR = 892;       // name[64], sample rate, taps, flags
    static constexpr size_t OUT_SOURCES = 968;
    static constexpr size_t SOURCE_PAIR_SIZE = 24;
    // Dual-band limiter: band 1 threshold, attack, release, clip threshold, clip release (0-19), the same
    // for band 2 (20-39), crossover (40), auto byte (44), mode byte (45), 2 spare.
    static constexpr size_t LIMITER_SIZE = 48;

    // Channel read-back (179).
    static constexpr size_t INPUT_READBACK_SIZE = 1492;
    static constexpr size_t OUTPUT_READBACK_SIZE = 1368;

    // Limits record after its 12-byte header: 60 fixed bytes, the band count at 56, 24 bytes a band.
    static constexpr size_t LIMITS_FIXED_SIZE = 60;
    static constexpr size_t LIMITS_BAND_SIZE = 24;
    static constexpr size_t LIMITS_COUNT = 56;

    static constexpr size_t FAILOVER_RECORD_SIZE = 48; // 3 sources of 16 bytes
    static constexpr size_t FAILOVERS = 8;
    static constexpr size_t MODULE_SLOTS = 8;
    static constexpr size_t MODULE_FORM_SIZE = 551;
    static constexpr size_t MODULE_GUID = 0;          // 16 bytes
    static constexpr size_t MODULE_LABEL = 16;        // char[64]
    static constexpr size_t MODULE_NAME = 80;         // char[64]
    static constexpr size_t MODULE_WAY_NAMES = 144;   // 6 x char[12]
    static constexpr size_t MODULE_NOTES = 216;       // char[256]
    static constexpr size_t MODULE_WAY_COUNT = 472;   // byte, 3 spare
    static constexpr size_t MODULE_WAY_OUTPUTS = 512; // 6 bytes, 0xFF none
    static constexpr size_t MODULE_STATE = 548;       // byte: the state value
    static constexpr size_t MODULE_GAIN = 520;        // int32 gain, flags byte, 3 spare
    static constexpr size_t MODULE_DELAY = 528;       // int32 delay, int32 second delay, lock byte, 3 spare
    static constexpr size_t FIR_COEFFICIENT_BYTES = 4096;
    static constexpr size_t FIR_BLOCK_BYTES = 1024;
    static constexpr size_t SYSTEM_GROUPS = 20;
    static constexpr size_t SYSTEM_GROUP_SIZE = 508;
    static constexpr size_t LINK_GROUPS = 16;
    static constexpr size_t LINK_GROUP_SIZE = 224;
    // Link slot record (as 202 carries it after its 16-byte header): name (64), identifier (16), x, y,
    // kind (0 none, 1 inputs, 2 modules), a spare word, 16 members {MAC (6), uint16 key}.
    static constexpr size_t LINK_GUID = 64;
    static constexpr size_t LINK_KIND = 88;
    static constexpr size_t LINK_MEMBERS = 96;
    static constexpr size_t LINK_MEMBER_SIZE = 8;
    static constexpr size_t LINK_MEMBER_COUNT = 16;
    static constexpr size_t NETWORK_INPUTS = 16;
    static constexpr size_t NETWORK_NAME_SIZE = 64;

    // The image a reset unit of this model holds.
    void vInit(int32_t lModel);

    static size_t ulRecordSize(size_t ulChannel)
    {
        return ulChannel < 8 ? INPUT_RECORD_SIZE : OUTPUT_RECORD_SIZE;
    }
    // A limits record body of the right size for its band count.
    static bool bIsLimitsBodyValid(const std::vector<uint8_t>& vecBody);
    static std::vector<uint8_t> vecDefaultLimits();
    // The 179 read-back of a channel from its record.
    static std::vector<uint8_t> vecBuildReadBack(size_t ulChannel, const std::vector<uint8_t>& vecRecord);

    // Field access into a record; the offsets are the constants above.
    static int32_t lGet(const std::vector<uint8_t>& v, size_t ulOffset);
    static void vSet(std::vector<uint8_t>& v, size_t ulOffset, int32_t lValue);

    bool operator==(const CRZ8EmulatedImage& o) const = default;

    std::array<std::vector<uint8_t>, CHANNELS> m_avecChannels;
    std::array<std::vector<uint8_t>, OUTPUTS> m_avecLimits;
    std::vector<uint8_t> m_vecFailover; // 8 records of 48 bytes
    std::array<std::vector<uint8_t>, MODULE_SLOTS> m_avecModules;
    std::array<std::vector<uint8_t>, OUTPUTS> m_avecFIR; // 4096 bytes each
    std::array<std::vector<uint8_t>, SYSTEM_GROUPS> m_avecSystemGroups;
    std::array<uint32_t, SYSTEM_GROUPS> m_aulSystemGroupCounters{};
    std::array<std::vector<uint8_t>, LINK_GROUPS> m_avecLinkGroups;
    std::array<uint32_t, LINK_GROUPS> m_aulLinkGroupCounters{};
    std::vector<uint8_t> m_vecNetworkInputNames; // 16 entries of 64 bytes
};
