/*
 * Reads and writes the fields of a settings record directly in its 256 bytes, so there is no
 * separate decoded copy to keep in step. Public accessors turn a channel number into an offset and
 * refuse channels past the last one, then use the private word and text helpers, which trust the
 * offset they get. vSetDefaults builds a fresh record and vCopyForRecall merges a preset's record
 * into the current one.
 */
#include "families/k37/K37MemoryRecord.h"

#include "families/k37/K37ModelInfo.h"

#include <algorithm>
#include <cstring>

uint32_t CK37MemoryRecord::ulWord(size_t offset) const
{
    const uint8_t* p = m_aucBytes.data() + offset;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Lowest byte first, as ulWord reads it: 48000 (0xBB80) is stored as 80 BB 00 00.
void CK37MemoryRecord::vPutWord(size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        m_aucBytes[offset + i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
}

void CK37MemoryRecord::vPutText(size_t offset, size_t size, const std::string& s)
{
    // Always terminated; the bytes after the text are zero so that records compare byte for byte.
    std::fill(m_aucBytes.begin() + static_cast<long>(offset),
              m_aucBytes.begin() + static_cast<long>(offset + size), 0);
    // Holding back one byte keeps the terminator: a 12-byte channel name takes 11 characters and
    // longer text is cut. The size must be at least 1.
    const size_t n = std::min(s.size(), size - 1);
    std::memcpy(m_aucBytes.data() + offset, s.data(), n);
}

std::string CK37MemoryRecord::strText(size_t offset, size_t size) const
{
    const char* p = reinterpret_cast<const char*>(m_aucBytes.data() + offset);
    // strnlen stops at the field's end, so a field filled without a zero is returned whole and the
    // next field is not read.
    return std::string(p, strnlen(p, size));
}

void CK37MemoryRecord::vSetDefaults(const std::string& strName, int32_t lModel)
{
    // Must come first, since it wipes the whole record. The zero recall flags it leaves mean
    // options 0-3 on and option 4 off.
    m_aucBytes.fill(0);
    vSetName(strName);
    const bool bLettered = CK37ModelInfo::bHasLetteredOutputs(lModel);
    for (uint32_t i = 0; i < CK37ModelInfo::INPUTS; ++i)
    {
        vSetChannelName(i, std::string("Input ") + static_cast<char>('A' + i));
        vSetLinks(i, static_cast<uint8_t>(1u << i));
    }
    for (uint32_t o = 0; o < CK37ModelInfo::OUTPUTS; ++o)
    {
        const uint32_t c = CK37ModelInfo::INPUTS + o;
        vSetChannelName(c, bLettered ? std::string("Output ") + static_cast<char>('A' + o)
                                     : "Output " + std::to_string(o + 1));
        // Output masks count from bit 0 again, so output 1 gets 0x01 just like input A, and output
        // 8 gets 0x80. A mask has meaning only together with its channel's side.
        vSetLinks(c, static_cast<uint8_t>(1u << o));
    }
    vSetSampleRate(CK37ModelInfo::ulGetDefaultSampleRate(lModel));
}

std::string CK37MemoryRecord::strGetName() const
{
    return strText(NAME_OFFSET, NAME_SIZE);
}

void CK37MemoryRecord::vSetName(const std::string& strName)
{
    vPutText(NAME_OFFSET, NAME_SIZE, strName);
}

std::string CK37MemoryRecord::strGetChannelName(uint32_t ulChannel) const
{
    if (ulChannel >= CK37ModelInfo::CHANNELS)
        return {};
    // Channel 11 starts at 64 + 12 * 11 = 196 and ends at 208, where the sample rate begins.
    return strText(CHANNEL_NAMES_OFFSET + CHANNEL_NAME_SIZE * ulChannel, CHANNEL_NAME_SIZE);
}

void CK37MemoryRecord::vSetChannelName(uint32_t ulChannel, const std::string& strName)
{
    if (ulChannel < CK37ModelInfo::CHANNELS)
        vPutText(CHANNEL_NAMES_OFFSET + CHANNEL_NAME_SIZE * ulChannel, CHANNEL_NAME_SIZE, strName);
}

uint32_t CK37MemoryRecord::ulGetSampleRate() const
{
    return ulWord(SAMPLE_RATE_OFFSET);
}

void CK37MemoryRecord::vSetSampleRate(uint32_t ulRate)
{
    vPutWord(SAMPLE_RATE_OFFSET, ulRate);
}

uint32_t CK37MemoryRecord::ulGetRecallFlags() const
{
    return ulWord(RECALL_FLAGS_OFFSET);
}

void CK37MemoryRecord::vSetRecallFlags(uint32_t ulFlags)
{
    vPutWord(RECALL_FLAGS_OFFSET, ulFlags);
}

// Flags 0x12 turn option 1 off (bit set, inverted) and option 4 on (bit set, plain). Options above
// 4 read as off.
bool CK37MemoryRecord::bIsRecallOptionOn(uint32_t ulOption) const
{
    const uint32_t f = ulGetRecallFlags();
    if (ulOption < 4)
        return (f & (1u << ulOption)) == 0;
    if (ulOption == 4)
        return (f & 0x10u) != 0;
    return false;
}

uint8_t CK37MemoryRecord::ucGetLinks(uint32_t ulChannel) const
{
    return ulChannel < CK37ModelInfo::CHANNELS ? m_aucBytes[LINKS_OFFSET + ulChannel] : 0;
}

void CK37MemoryRecord::vSetLinks(uint32_t ulChannel, uint8_t ucMask)
{
    if (ulChannel < CK37ModelInfo::CHANNELS)
        m_aucBytes[LINKS_OFFSET + ulChannel] = ucMask;
}

void CK37MemoryRecord::vCopyForRecall(const CK37MemoryRecord& cPreset, uint32_t ulRecallFlags)
{
    const auto& src = cPreset.m_aucBytes;
    std::copy(src.begin() + NAME_OFFSET, src.begin() + NAME_OFFSET + NAME_SIZE,
              m_aucBytes.begin() + NAME_OFFSET);
    // Bits 1 and 3 are inverted options, so a set bit holds that side back: flags 0x8 bring over
    // the input names and links and keep those of the outputs.
    const bool bInputs = (ulRecallFlags & 0x2u) == 0;
    const bool bOutputs = (ulRecallFlags & 0x8u) == 0;
    for (uint32_t c = 0; c < CK37ModelInfo::CHANNELS; ++c)
    {
        if (!(c < CK37ModelInfo::INPUTS ? bInputs : bOutputs))
            continue;
        const size_t n = CHANNEL_NAMES_OFFSET + CHANNEL_NAME_SIZE * c;
        std::copy(src.begin() + static_cast<long>(n), src.begin() + static_cast<long>(n + CHANNEL_NAME_SIZE),
                  m_aucBytes.begin() + static_cast<long>(n));
        m_aucBytes[LINKS_OFFSET + c] = src[LINKS_OFFSET + c];
    }
    // The two ranges step around 228-239, the link masks, which the loop has already copied or
    // kept side by side. One copy from 208 to 255 would overwrite the links of a side that was not
    // recalled.
    std::copy(src.begin() + 208, src.begin() + 228, m_aucBytes.begin() + 208);
    std::copy(src.begin() + 240, src.begin() + 256, m_aucBytes.begin() + 240);
}
