#include "devices/rz6/RZ6DeviceMemoryInfo.h"

#include "devices/common/FixedTextField.h"
#include "foundation/ByteOrder.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/common/RecordWordsArchive.h"
#include "foundation/XPArchive.h"

#include <cstring>

namespace
{
constexpr uint32_t RZ6_MEMORY_WORDS_AT = 208;
constexpr uint32_t RZ6_MEMORY_BYTES_AT = 224;
constexpr uint32_t RZ6_MEMORY_LINKS_AT = 228;
constexpr uint32_t RZ6_MEMORY_DELAYS_AT = 240;
} // namespace

void RZ6DeviceMemoryInfo::vToBytes(uint8_t* p) const
{
    std::memcpy(p, chName, sizeof chName);
    std::memcpy(p + 64, chChannelNames, sizeof chChannelNames);
    vPut32(p + 208, ulSampleRate);
    vPut32(p + 212, ulReserved);
    vPut32(p + 216, ulRecallFlags);
    vPut32(p + 220, ulFIRFlags);
    p[224] = ucMemVersion;
    p[225] = ucRoutingMode;
    p[226] = ucFIRMode;
    p[227] = ucFIRChannelMask;
    std::memcpy(p + RZ6_MEMORY_LINKS_AT, ucLinks, sizeof ucLinks);
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
    {
        p[RZ6_MEMORY_DELAYS_AT + 2 * o] = static_cast<uint8_t>(usFIRDelayComp[o]);
        p[RZ6_MEMORY_DELAYS_AT + 2 * o + 1] = static_cast<uint8_t>(usFIRDelayComp[o] >> 8);
    }
}

void RZ6DeviceMemoryInfo::vFromBytes(const uint8_t* p)
{
    std::memcpy(chName, p, sizeof chName);
    std::memcpy(chChannelNames, p + 64, sizeof chChannelNames);
    ulSampleRate = ulGet32(p + 208);
    ulReserved = ulGet32(p + 212);
    ulRecallFlags = ulGet32(p + 216);
    ulFIRFlags = ulGet32(p + 220);
    ucMemVersion = p[224];
    ucRoutingMode = p[225];
    ucFIRMode = p[226];
    ucFIRChannelMask = p[227];
    std::memcpy(ucLinks, p + RZ6_MEMORY_LINKS_AT, sizeof ucLinks);
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
        usFIRDelayComp[o] = static_cast<uint16_t>(p[RZ6_MEMORY_DELAYS_AT + 2 * o] |
                                                  (p[RZ6_MEMORY_DELAYS_AT + 2 * o + 1] << 8));
}

CXPString RZ6DeviceMemoryInfo::strGetName() const
{
    return CFixedTextField::strRead(chName, sizeof chName);
}

CXPString RZ6DeviceMemoryInfo::strGetChannelName(uint32_t ulChannel) const
{
    return CFixedTextField::strReadItem(chChannelNames, ulChannel);
}

void RZ6DeviceMemoryInfo::vSetName(const CXPString& strName)
{
    CFixedTextField::vWrite(chName, sizeof chName, strName);
}

void RZ6DeviceMemoryInfo::vSetChannelName(uint32_t ulChannel, const CXPString& strName)
{
    CFixedTextField::vWriteItem(chChannelNames, ulChannel, strName);
}

void RZ6DeviceMemoryInfo::vSetDefaultLinks()
{
    for (uint32_t c = 0; c < RZ6_NUM_CHANNELS; ++c)
        ucLinks[c] = static_cast<uint8_t>(c < RZ6_NUM_INPUTS ? 1u << c : 1u << (c - RZ6_NUM_INPUTS));
}

void RZ6DeviceMemoryInfo::vClearFIR()
{
    ucFIRMode = 0;
    ucFIRChannelMask = 0;
    ulFIRFlags = 0;
    std::memset(usFIRDelayComp, 0, sizeof usFIRDelayComp);
}

bool RZ6DeviceMemoryInfo::operator==(const RZ6DeviceMemoryInfo& other) const
{
    uint8_t a[RZ6_MEMORY_INFO_SIZE];
    uint8_t b[RZ6_MEMORY_INFO_SIZE];
    vToBytes(a);
    other.vToBytes(b);
    return std::memcmp(a, b, sizeof a) == 0;
}

void RZ6DeviceMemoryInfo::vSerialize(CXPArchive& ar)
{
    uint8_t bytes[RZ6_MEMORY_INFO_SIZE];
    vToBytes(bytes);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(4);
        // Bytes 224-255 are single bytes and little-endian 16-bit words: their archive form is the
        // record's own.
        familyarchive::vWriteRecordWithWords(ar, bytes, RZ6_MEMORY_WORDS_AT, RZ6_MEMORY_BYTES_AT,
                                             RZ6_MEMORY_INFO_SIZE);
        return;
    }

    // Past a record of another version nothing can be found: the load fails.
    int32_t lVersion = 0;
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 4))
        return;
    const uint32_t ulTail = lVersion == 1 ? RZ6_MEMORY_LINKS_AT : RZ6_MEMORY_INFO_SIZE;
    if (!familyarchive::bReadRecordWithWords(ar, bytes, RZ6_MEMORY_WORDS_AT, RZ6_MEMORY_BYTES_AT, ulTail))
        return;
    vFromBytes(bytes);
    if (lVersion == 1)
        vSetDefaultLinks();
    if (lVersion < 4)
        vClearFIR(); // older records' FIR settings are not this firmware's
}
