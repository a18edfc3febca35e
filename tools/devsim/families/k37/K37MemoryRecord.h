#pragma once
// The 256-byte record a K37 unit keeps with each set of settings (the current settings and every
// preset): its name, the twelve channel names, sample rate, recall options, routing mode and channel
// link masks. The unit sends and receives it exactly in this layout, so the bytes are the record.
//
//   0  name (64, zero-terminated)          212 reserved word           225 routing mode
//  64  12 channel names of 12 bytes        216 recall flags            226 two reserved bytes
// 208  sample rate                         220 reserved word           228 12 link masks
//                                          224 version byte            240 16 reserved bytes

#include <array>
#include <cstdint>
#include <string>

class CK37MemoryRecord
{
public:
    static constexpr size_t SIZE = 256;
    static constexpr size_t NAME_OFFSET = 0;
    static constexpr size_t NAME_SIZE = 64;
    static constexpr size_t CHANNEL_NAMES_OFFSET = 64;
    static constexpr size_t CHANNEL_NAME_SIZE = 12;
    static constexpr size_t SAMPLE_RATE_OFFSET = 208;
    static constexpr size_t RECALL_FLAGS_OFFSET = 216;
    static constexpr size_t VERSION_OFFSET = 224;
    static constexpr size_t ROUTING_MODE_OFFSET = 225;
    static constexpr size_t LINKS_OFFSET = 228;

    // A new record for a unit of this model: the given name, "Input A".."Input D" and "Output 1".."Output 8"
    // (or "Output A".."Output H" on lettered units), the model's start rate, each channel linked with
    // itself only, every other byte 0.
    void vSetDefaults(const std::string& strName, int32_t lModel);

    std::string strGetName() const;
    void vSetName(const std::string& strName); // at most 63 characters and a zero
    std::string strGetChannelName(uint32_t ulChannel) const;
    void vSetChannelName(uint32_t ulChannel, const std::string& strName); // at most 11 characters
    uint32_t ulGetSampleRate() const;
    void vSetSampleRate(uint32_t ulRate);
    // Options 0-3 are stored inverted (a clear bit means the option is on), option 4 as it is.
    uint32_t ulGetRecallFlags() const;
    void vSetRecallFlags(uint32_t ulFlags);
    bool bIsRecallOptionOn(uint32_t ulOption) const;
    uint8_t ucGetVersion() const { return m_aucBytes[VERSION_OFFSET]; }
    uint8_t ucGetRoutingMode() const { return m_aucBytes[ROUTING_MODE_OFFSET]; }
    void vSetRoutingMode(uint8_t ucMode) { m_aucBytes[ROUTING_MODE_OFFSET] = ucMode; }
    // Mask of the channels linked with a channel: inputs A-D in bits 0-3, outputs 1-8 in bits 0-7.
    uint8_t ucGetLinks(uint32_t ulChannel) const;
    void vSetLinks(uint32_t ulChannel, uint8_t ucMask);

    // What a preset recall does to the current record: the name; the names and links of the inputs
    // when the inputs are recalled and of the outputs when the outputs are; and bytes 208-227 and
    // 240-255 always.
    void vCopyForRecall(const CK37MemoryRecord& cPreset, uint32_t ulRecallFlags);

    bool operator==(const CK37MemoryRecord&) const = default;

    std::array<uint8_t, SIZE> m_aucBytes{};

private:
    uint32_t ulWord(size_t offset) const;
    void vPutWord(size_t offset, uint32_t value);
    void vPutText(size_t offset, size_t size, const std::string& s);
    std::string strText(size_t offset, size_t size) const;
};
