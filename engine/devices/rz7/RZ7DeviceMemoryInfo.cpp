/*
 * Converts one settings set's record between its fields, the unit's byte layout and the archive. A
 * single offset list, vMapBytes, serves both directions: vToBytes runs it with a writer and
 * vFromBytes with a reader, so the two cannot drift apart. vSerialize works on the same bytes in a
 * local buffer, not on the fields. The recall and device copies also select by byte offset, so a
 * field that moves in the list has to move in theirs too.
 */
#include "devices/rz7/RZ7DeviceMemoryInfo.h"

#include "devices/common/FixedTextField.h"
#include "devices/common/RecordLayout.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/common/RecordWordsArchive.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"

#include <cstring>

namespace
{
// Where the archive changes form: 256-271 go as words, 272-275 as bytes, three masks for sixteen
// channels fill 276-323, and the 188 reserved bytes end the record at 512.
constexpr uint32_t RZ7_MEMORY_WORDS_AT = 256;
constexpr uint32_t RZ7_MEMORY_BYTES_AT = 272;
constexpr uint32_t RZ7_MEMORY_MASKS_AT = 276;
constexpr uint32_t RZ7_MEMORY_RESERVED_AT = 324;
} // namespace

template <class Self, class Io> void RZ7DeviceMemoryInfo::vMapBytes(Self& s, Io& io)
{
    io.vBytes(0, s.acName);
    io.vBytes(64, s.acChannelNames);
    io.vWord(256, s.ulSampleRate);
    io.vWord(260, s.ulInfo260);
    io.vWord(264, s.ulRecallFlags);
    io.vWord(268, s.ulInfo268);
    io.vByte(272, s.ucMemVersion);
    io.vByte(273, s.ucRoutingMode);
    io.vByte(274, s.ucInfo274);
    io.vByte(275, s.ucInfo275);
    io.vBytes(276, s.aucLinkMask);
    io.vBytes(292, s.aucLinkMask2);
    io.vBytes(308, s.aucLinkMask3);
    io.vBytes(RZ7_MEMORY_RESERVED_AT, s.aucReserved);
}

void RZ7DeviceMemoryInfo::vToBytes(uint8_t* p) const
{
    CRecordBytesWriter io(p);
    vMapBytes(*this, io);
}

void RZ7DeviceMemoryInfo::vFromBytes(const uint8_t* p)
{
    CRecordBytesReader io(p);
    vMapBytes(*this, io);
}

CXPString RZ7DeviceMemoryInfo::strGetName() const
{
    return CFixedTextField::strRead(acName, sizeof acName);
}

CXPString RZ7DeviceMemoryInfo::strGetChannelName(uint32_t ulChannel) const
{
    return CFixedTextField::strReadItem(acChannelNames, ulChannel);
}

void RZ7DeviceMemoryInfo::vSetName(const CXPString& strName)
{
    CFixedTextField::vWrite(acName, sizeof acName, strName);
}

void RZ7DeviceMemoryInfo::vSetChannelName(uint32_t ulChannel, const CXPString& strName)
{
    CFixedTextField::vWriteItem(acChannelNames, ulChannel, strName);
}

void RZ7DeviceMemoryInfo::vSetDefaultLinks()
{
    for (uint32_t c = 0; c < RZ7_NUM_CHANNELS; ++c)
    {
        // Bits count within a side: channel index 10, the third output, gets 1 << 2 = 0x04, the
        // same as the third input.
        const auto ucOwn = static_cast<uint8_t>(1u << (c % 8));
        aucLinkMask[c] = ucOwn;
        aucLinkMask2[c] = ucOwn;
        aucLinkMask3[c] = ucOwn;
    }
}

void RZ7DeviceMemoryInfo::vCopyForRecall(const RZ7DeviceMemoryInfo& s, uint32_t ulFlags)
{
    // Each pair is an offset and the bytes one channel takes there. The lambda answers true for a
    // channel to keep: with ulFlags 0x02 the inputs keep their names and masks and the outputs
    // take the preset's.
    recordlayout::vTakeRecordKeepingChannels<RZ7_MEMORY_INFO_SIZE>(
        *this, s, {{64, RZ7_CHANNEL_NAME_SIZE}, {276, 1}, {292, 1}, {308, 1}}, RZ7_NUM_CHANNELS,
        [ulFlags](uint32_t c) { return (ulFlags & (c < RZ7_NUM_INPUTS ? 0x02u : 0x08u)) != 0; });
}

bool RZ7DeviceMemoryInfo::operator==(const RZ7DeviceMemoryInfo& other) const
{
    return recordlayout::bSameBytes<RZ7_MEMORY_INFO_SIZE>(*this, other);
}

void RZ7DeviceMemoryInfo::vSerialize(CXPArchive& ar)
{
    uint8_t bytes[RZ7_MEMORY_INFO_SIZE];
    vToBytes(bytes);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        familyarchive::vWriteRecordWithWords(ar, bytes, RZ7_MEMORY_WORDS_AT, RZ7_MEMORY_BYTES_AT,
                                             RZ7_MEMORY_MASKS_AT);
        // The archive puts a channel's three masks side by side while the record holds three
        // separate arrays, so storing and loading both regroup them.
        for (uint32_t c = 0; c < RZ7_NUM_CHANNELS; ++c)
        {
            const uint8_t aucMasks[3] = {aucLinkMask[c], aucLinkMask2[c], aucLinkMask3[c]};
            ar.vWriteBytes(aucMasks, sizeof aucMasks);
        }
        ar.vWriteBytes(aucReserved, sizeof aucReserved);
        return;
    }

    // Past a record of another version nothing can be found: the load fails.
    int32_t lVersion = 0;
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 1))
        return;
    if (!familyarchive::bReadRecordWithWords(ar, bytes, RZ7_MEMORY_WORDS_AT, RZ7_MEMORY_BYTES_AT,
                                             RZ7_MEMORY_MASKS_AT))
        return;
    for (uint32_t c = 0; c < RZ7_NUM_CHANNELS; ++c)
    {
        uint8_t aucMasks[3];
        if (!ar.bReadBytes(aucMasks, sizeof aucMasks))
            return;
        bytes[276 + c] = aucMasks[0];
        bytes[292 + c] = aucMasks[1];
        bytes[308 + c] = aucMasks[2];
    }
    if (!ar.bReadBytes(bytes + RZ7_MEMORY_RESERVED_AT, RZ7_MEMORY_RESERVED_SIZE))
        return;
    // The fields change only here, after the last read has succeeded, so the early returns above
    // have nothing to undo.
    vFromBytes(bytes);
}

void RZ7DeviceMemoryInfo::vCopyDeviceFields(const RZ7DeviceMemoryInfo& s)
{
    // These pairs are the bytes that stay; whatever is not listed is taken from s.
    recordlayout::vTakeRecordKeepingBytes<RZ7_MEMORY_INFO_SIZE>(
        *this, s, {{256, 4}, {273, 1}, {RZ7_MEMORY_RESERVED_AT, RZ7_MEMORY_RESERVED_SIZE}});
}
