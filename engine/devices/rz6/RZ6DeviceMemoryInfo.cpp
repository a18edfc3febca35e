/*
 * Converts the settings record between its struct, its 256-byte device image and its archive form.
 * One field list, vMapBytes, drives both vToBytes and vFromBytes, so the two directions cannot
 * drift apart, and vSerialize works on that same image instead of listing the fields again. A load
 * fills a local image first and touches the struct only once the read has succeeded; the defaults
 * for older versions are set after that.
 */
#include "devices/rz6/RZ6DeviceMemoryInfo.h"

#include "devices/common/FixedTextField.h"
#include "devices/common/RecordLayout.h"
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

// Self is a const record when called from vToBytes and a mutable one from vFromBytes. The texts
// end at 64 + 12 * 12 = 208, the links at 228 + 12 = 240, and the eight 16-bit delays at 256.
template <class Self, class Io> void RZ6DeviceMemoryInfo::vMapBytes(Self& s, Io& io)
{
    io.vBytes(0, s.chName);
    io.vBytes(64, s.chChannelNames);
    io.vWord(208, s.ulSampleRate);
    io.vWord(212, s.ulReserved);
    io.vWord(216, s.ulRecallFlags);
    io.vWord(220, s.ulFIRFlags);
    io.vByte(224, s.ucMemVersion);
    io.vByte(225, s.ucRoutingMode);
    io.vByte(226, s.ucFIRMode);
    io.vByte(227, s.ucFIRChannelMask);
    io.vBytes(RZ6_MEMORY_LINKS_AT, s.ucLinks);
    io.vHalves(RZ6_MEMORY_DELAYS_AT, s.usFIRDelayComp);
}

void RZ6DeviceMemoryInfo::vToBytes(uint8_t* p) const
{
    CRecordBytesWriter io(p);
    vMapBytes(*this, io);
}

void RZ6DeviceMemoryInfo::vFromBytes(const uint8_t* p)
{
    CRecordBytesReader io(p);
    vMapBytes(*this, io);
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
    // Bits count within a side: channel 2, an input, gets 1 << 2 = 4, and channel 5, output 1,
    // gets 1 << 1 = 2.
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
    return recordlayout::bSameBytes<RZ6_MEMORY_INFO_SIZE>(*this, other);
}

void RZ6DeviceMemoryInfo::vSerialize(CXPArchive& ar)
{
    uint8_t bytes[RZ6_MEMORY_INFO_SIZE];
    // Needed on loading too: a version 1 record stops at byte 228, and the rest of the image must
    // hold defined bytes before vFromBytes reads it.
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
    // Must follow vFromBytes, which would overwrite these defaults with the image's bytes.
    if (lVersion == 1)
        vSetDefaultLinks();
    if (lVersion < 4)
        vClearFIR(); // older records' FIR settings are not this firmware's
}
