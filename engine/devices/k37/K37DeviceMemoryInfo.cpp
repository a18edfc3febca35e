#include "devices/k37/K37DeviceMemoryInfo.h"

#include "devices/common/FixedTextField.h"
#include "devices/common/RecordWordsArchive.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"

#include <cstring>

void K37DeviceMemoryInfo::vToBytes(uint8_t* p) const
{
    std::memcpy(p, ucName, sizeof ucName);
    std::memcpy(p + 64, ucChannelNames, sizeof ucChannelNames);
    vPut32(p + 208, ulSampleRate);
    vPut32(p + 212, ulReserved212);
    vPut32(p + 216, ulRecallFlags);
    vPut32(p + 220, ulReserved220);
    p[224] = ucMemVersion;
    p[225] = ucRoutingMode;
    p[226] = ucReserved226[0];
    p[227] = ucReserved226[1];
    std::memcpy(p + 228, ucLinks, sizeof ucLinks);
    std::memcpy(p + 240, ucReserved240, sizeof ucReserved240);
}

void K37DeviceMemoryInfo::vFromBytes(const uint8_t* p)
{
    std::memcpy(ucName, p, sizeof ucName);
    std::memcpy(ucChannelNames, p + 64, sizeof ucChannelNames);
    ulSampleRate = ulGet32(p + 208);
    ulReserved212 = ulGet32(p + 212);
    ulRecallFlags = ulGet32(p + 216);
    ulReserved220 = ulGet32(p + 220);
    ucMemVersion = p[224];
    ucRoutingMode = p[225];
    ucReserved226[0] = p[226];
    ucReserved226[1] = p[227];
    std::memcpy(ucLinks, p + 228, sizeof ucLinks);
    std::memcpy(ucReserved240, p + 240, sizeof ucReserved240);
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
    uint8_t a[K37_MEMORY_INFO_SIZE];
    uint8_t b[K37_MEMORY_INFO_SIZE];
    vToBytes(a);
    other.vToBytes(b);
    return std::memcmp(a, b, sizeof a) == 0;
}

void K37DeviceMemoryInfo::vSerialize(K37DeviceMemoryInfo& sRecord, CXPArchive& ar)
{
    uint8_t bytes[K37_MEMORY_INFO_SIZE];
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
    if (lVersion == 1)
        for (uint32_t i = 0; i < K37_MEMORY_CHANNELS; ++i)
            bytes[228 + i] = static_cast<uint8_t>(i < 4 ? 1u << i : 1u << (i - 4));
    if (bOk)
        sRecord.vFromBytes(bytes);
}
