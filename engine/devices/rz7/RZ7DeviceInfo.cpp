#include "devices/rz7/RZ7DeviceInfo.h"

#include "devices/common/FixedTextField.h"
#include "devices/common/ObjectRecordArchive.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"

#include <cstring>

namespace
{
// Archive form: the name bytes as they stand, words 52-83, bytes 84-87, words 88-119, bytes 120-129.
constexpr uint32_t RZ7_INFO_WORDS_AT = 52;
constexpr uint32_t RZ7_INFO_FLAGS_AT = 84;
constexpr uint32_t RZ7_INFO_OUTPUTS_AT = 88;
constexpr uint32_t RZ7_INFO_GPIO_AT = 120;
constexpr uint32_t RZ7_INFO_IP_AT = 124;
constexpr uint32_t RZ7_INFO_END = 130;
constexpr uint32_t RZ7_INFO_V1_SKIPPED = 10;

// Reads words from ulFrom to ulTo of the record's bytes as archive integers.
bool bReadRZ7InfoWords(CXPArchive& ar, uint8_t* p, uint32_t ulFrom, uint32_t ulTo)
{
    for (uint32_t ulOffset = ulFrom; ulOffset < ulTo; ulOffset += 4)
    {
        uint32_t ulWord = 0;
        if (!ar.bReadUInt32(ulWord))
            return false;
        vPut32(p + ulOffset, ulWord);
    }
    return true;
}
} // namespace

RZ7DeviceInfo::RZ7DeviceInfo()
{
    vSetDefaults();
}

void RZ7DeviceInfo::vSetDefaults()
{
    std::memset(acName, 0, sizeof acName);
    std::memset(aucSpare50, 0, sizeof aucSpare50);
    std::memset(aucMAC, 0, sizeof aucMAC);
    ulFirmwareVersion = 0;
    ulSampleRate = 96000;
    ulSampleRate2 = 96000;
    ulGlobalMute = 0;
    usLockCode = 0;
    usLockMode = 0;
    ulRestrictionFlags = 0;
    ucInfo84 = 0;
    bDanteInputFailover = 0;
    ucInfo86 = 0x40;
    ucActivePreset = 0;
    for (uint32_t i = 0; i < 8; ++i)
        aulNetworkOutConfig[i] = 0x10000u + i;
    std::memset(aucGPIOConfig, 0, sizeof aucGPIOConfig);
    bStaticIP = 0;
    std::memset(aucIPAddress, 0, sizeof aucIPAddress);
    ucPrefixLength = 0;
    std::memset(aucSpare130, 0, sizeof aucSpare130);
}

void RZ7DeviceInfo::vToBytes(uint8_t* p) const
{
    std::memcpy(p, acName, sizeof acName);
    std::memcpy(p + 50, aucSpare50, sizeof aucSpare50);
    std::memcpy(p + 52, aucMAC, sizeof aucMAC);
    vPut32(p + 60, ulFirmwareVersion);
    vPut32(p + 64, ulSampleRate);
    vPut32(p + 68, ulSampleRate2);
    vPut32(p + 72, ulGlobalMute);
    vPut32(p + 76, ulLockWord());
    vPut32(p + 80, ulRestrictionFlags);
    p[84] = ucInfo84;
    p[85] = bDanteInputFailover;
    p[86] = ucInfo86;
    p[87] = ucActivePreset;
    for (uint32_t i = 0; i < 8; ++i)
        vPut32(p + RZ7_INFO_OUTPUTS_AT + 4 * i, aulNetworkOutConfig[i]);
    std::memcpy(p + RZ7_INFO_GPIO_AT, aucGPIOConfig, sizeof aucGPIOConfig);
    p[124] = bStaticIP;
    std::memcpy(p + 125, aucIPAddress, sizeof aucIPAddress);
    p[129] = ucPrefixLength;
    std::memcpy(p + 130, aucSpare130, sizeof aucSpare130);
}

void RZ7DeviceInfo::vFromBytes(const uint8_t* p)
{
    std::memcpy(acName, p, sizeof acName);
    std::memcpy(aucSpare50, p + 50, sizeof aucSpare50);
    std::memcpy(aucMAC, p + 52, sizeof aucMAC);
    ulFirmwareVersion = ulGet32(p + 60);
    ulSampleRate = ulGet32(p + 64);
    ulSampleRate2 = ulGet32(p + 68);
    ulGlobalMute = ulGet32(p + 72);
    const uint32_t ulLock = ulGet32(p + 76);
    usLockCode = static_cast<uint16_t>(ulLock & 0xFFFFu);
    usLockMode = static_cast<uint16_t>(ulLock >> 16);
    ulRestrictionFlags = ulGet32(p + 80);
    ucInfo84 = p[84];
    bDanteInputFailover = p[85];
    ucInfo86 = p[86];
    ucActivePreset = p[87];
    for (uint32_t i = 0; i < 8; ++i)
        aulNetworkOutConfig[i] = ulGet32(p + RZ7_INFO_OUTPUTS_AT + 4 * i);
    std::memcpy(aucGPIOConfig, p + RZ7_INFO_GPIO_AT, sizeof aucGPIOConfig);
    bStaticIP = p[124];
    std::memcpy(aucIPAddress, p + 125, sizeof aucIPAddress);
    ucPrefixLength = p[129];
    std::memcpy(aucSpare130, p + 130, sizeof aucSpare130);
}

CXPString RZ7DeviceInfo::strGetName() const
{
    return CFixedTextField::strRead(acName, sizeof acName);
}

void RZ7DeviceInfo::vSetName(const CXPString& strName)
{
    CFixedTextField::vWrite(acName, sizeof acName, strName);
}

bool RZ7DeviceInfo::operator==(const RZ7DeviceInfo& other) const
{
    uint8_t a[RZ7_DEVICE_INFO_SIZE];
    uint8_t b[RZ7_DEVICE_INFO_SIZE];
    vToBytes(a);
    other.vToBytes(b);
    return std::memcmp(a, b, sizeof a) == 0;
}

void RZ7DeviceInfo::vSerialize(CXPArchive& ar)
{
    uint8_t bytes[RZ7_DEVICE_INFO_SIZE];
    vToBytes(bytes);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(2);
        ar.vWriteBytes(bytes, RZ7_DEVICE_NAME_SIZE);
        for (uint32_t ulOffset = RZ7_INFO_WORDS_AT; ulOffset < RZ7_INFO_FLAGS_AT; ulOffset += 4)
            ar.vWriteUInt32(ulGet32(bytes + ulOffset));
        ar.vWriteBytes(bytes + RZ7_INFO_FLAGS_AT, 4);
        for (uint32_t ulOffset = RZ7_INFO_OUTPUTS_AT; ulOffset < RZ7_INFO_GPIO_AT; ulOffset += 4)
            ar.vWriteUInt32(ulGet32(bytes + ulOffset));
        ar.vWriteBytes(bytes + RZ7_INFO_GPIO_AT, RZ7_INFO_END - RZ7_INFO_GPIO_AT);
        return;
    }

    int32_t lVersion = 0;
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 2))
        return;
    bool bOk = ar.bReadBytes(bytes, RZ7_DEVICE_NAME_SIZE) &&
               bReadRZ7InfoWords(ar, bytes, RZ7_INFO_WORDS_AT, RZ7_INFO_FLAGS_AT) &&
               ar.bReadBytes(bytes + RZ7_INFO_FLAGS_AT, 4) &&
               bReadRZ7InfoWords(ar, bytes, RZ7_INFO_OUTPUTS_AT, RZ7_INFO_GPIO_AT) &&
               ar.bReadBytes(bytes + RZ7_INFO_GPIO_AT, RZ7_GPIO_COUNT);
    if (bOk && lVersion == 2)
        bOk = ar.bReadBytes(bytes + RZ7_INFO_IP_AT, RZ7_INFO_END - RZ7_INFO_IP_AT);
    if (bOk && lVersion == 1)
    {
        uint8_t aucSkipped[RZ7_INFO_V1_SKIPPED];
        bOk = ar.bReadBytes(aucSkipped, sizeof aucSkipped);
        std::memset(bytes + RZ7_INFO_IP_AT, 0, RZ7_INFO_END - RZ7_INFO_IP_AT);
    }
    if (bOk)
        vFromBytes(bytes);
}
