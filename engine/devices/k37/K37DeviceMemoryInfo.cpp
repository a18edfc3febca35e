/*
 * Keeps the 256-byte settings record in step with its byte layout, its text fields and its archive
 * form. vMapBytes holds the offsets once for both directions, and vSerialize works on a byte copy
 * made through it. The text methods leave bounds and termination to the shared fixed-field helper.
 */
#include "devices/k37/K37DeviceMemoryInfo.h"

#include "devices/common/FixedTextField.h"
#include "devices/common/RecordLayout.h"
#include "devices/common/RecordWordsArchive.h"
#include "foundation/XPArchive.h"

#include <cstring>

template <class Self, class Io> void K37DeviceMemoryInfo::vMapBytes(Self& s, Io& io)
{
    io.vBytes(0, s.ucName);
    io.vBytes(64, s.ucChannelNames);
    io.vWord(208, s.ulSampleRate);
    io.vWord(212, s.ulReserved212);
    io.vWord(216, s.ulRecallFlags);
    io.vWord(220, s.ulReserved220);
    io.vByte(224, s.ucMemVersion);
    io.vByte(225, s.ucRoutingMode);
    io.vBytes(226, s.ucReserved226);
    io.vBytes(228, s.ucLinks);
    io.vBytes(240, s.ucReserved240);
}

void K37DeviceMemoryInfo::vToBytes(uint8_t* p) const
{
    CRecordBytesWriter io(p);
    vMapBytes(*this, io);
}

void K37DeviceMemoryInfo::vFromBytes(const uint8_t* p)
{
    CRecordBytesReader io(p);
    vMapBytes(*this, io);
}

CXPString K37DeviceMemoryInfo::strGetName() const
{
    return CFixedTextField::strRead(ucName, sizeof ucName);
}

CXPString K37DeviceMemoryInfo::strGetChannelName(uint32_t ulChannel) const
{
    return CFixedTextField::strReadItem(ucChannelNames, ulChannel);
}

void K37DeviceMemoryInfo::vSetName(const CXPString& strName)
{
    CFixedTextField::vWrite(ucName, sizeof ucName, strName);
}

void K37DeviceMemoryInfo::vSetChannelName(uint32_t ulChannel, const CXPString& strName)
{
    CFixedTextField::vWriteItem(ucChannelNames, ulChannel, strName);
}

bool K37DeviceMemoryInfo::operator==(const K37DeviceMemoryInfo& other) const
{
    return recordlayout::bSameBytes<K37_MEMORY_INFO_SIZE>(*this, other);
}

void K37DeviceMemoryInfo::vSerialize(K37DeviceMemoryInfo& sRecord, CXPArchive& ar)
{
    uint8_t bytes[K37_MEMORY_INFO_SIZE];
    // Filled before a load as well as a store, so bytes that an older archive version lacks start
    // from the record's current values.
    sRecord.vToBytes(bytes);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(3);
        familyarchive::vWriteRecordWithWords(ar, bytes, 208, 224, K37_MEMORY_INFO_SIZE);
        return;
    }

    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion))
        return;
    // Past a record of another version nothing can be found: the whole load fails.
    if (lVersion < 1 || lVersion > 3)
    {
        ar.vSetFailed();
        return;
    }
    // Read into the copy; the record changes only when every field arrived.
    const bool bOk =
        familyarchive::bReadRecordWithWords(ar, bytes, 208, 224, lVersion == 1 ? 228 : K37_MEMORY_INFO_SIZE);
    // A version 1 record ends at byte 228, so the link masks are made here, one bit per channel
    // counted within its own group: channel 2 gets 1 << 2 = 4, channel 4, the first output, gets 1
    // << 0 = 1, and channel 11 gets 1 << 7 = 128.
    if (lVersion == 1)
        for (uint32_t i = 0; i < K37_MEMORY_CHANNELS; ++i)
            bytes[228 + i] = static_cast<uint8_t>(i < 4 ? 1u << i : 1u << (i - 4));
    if (bOk)
        sRecord.vFromBytes(bytes);
}
