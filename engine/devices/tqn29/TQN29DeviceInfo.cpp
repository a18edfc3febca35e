#include "devices/tqn29/TQN29DeviceInfo.h"

#include "devices/common/FixedTextField.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/tqn29/TQN29Constants.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"

#include <cstring>

namespace
{
// Archive form: the name bytes as they stand, words 52-83, bytes 84-129.
constexpr uint32_t TQN29_INFO_WORDS_AT = 52;
constexpr uint32_t TQN29_INFO_BYTES_AT = 84;
constexpr uint32_t TQN29_INFO_ARCHIVED_END = 130;
} // namespace

TQN29DeviceInfo::TQN29DeviceInfo()
{
    vSetDefaults();
}

void TQN29DeviceInfo::vSetDefaults()
{
    uint8_t bytes[TQN29_DEVICE_INFO_SIZE] = {};
    vPut32(bytes + 64, TQN29_SAMPLE_RATE);
    vPut32(bytes + 68, TQN29_SAMPLE_RATE);
    bytes[86] = 0x40;
    vFromBytes(bytes);
}

void TQN29DeviceInfo::vToBytes(uint8_t* p) const
{
    std::memcpy(p, acName, sizeof acName);
    std::memcpy(p + 50, aucSpare50, sizeof aucSpare50);
    std::memcpy(p + 52, aucMAC, sizeof aucMAC);
    vPut32(p + 60, ulFirmwareVersion);
    vPut32(p + 64, ulSampleRate);
    vPut32(p + 68, ulAuxSampleRate);
    vPut32(p + 72, ulGlobalMute);
    vPut32(p + 76, ulLockCode);
    vPut32(p + 80, ulLockOptions);
    p[84] = ucReserved84;
    p[85] = ucAESSetup;
    p[86] = ucReserved86;
    p[87] = ucActivePreset;
    std::memcpy(p + 88, ucGPIOConfig, sizeof ucGPIOConfig);
    p[92] = ucStaticIP;
    std::memcpy(p + 93, aucIPAddress, sizeof aucIPAddress);
    p[97] = ucPrefixLength;
    std::memcpy(p + 98, aucReserved98, sizeof aucReserved98);
    std::memcpy(p + 130, aucSpare130, sizeof aucSpare130);
}

void TQN29DeviceInfo::vFromBytes(const uint8_t* p)
{
    std::memcpy(acName, p, sizeof acName);
    std::memcpy(aucSpare50, p + 50, sizeof aucSpare50);
    std::memcpy(aucMAC, p + 52, sizeof aucMAC);
    ulFirmwareVersion = ulGet32(p + 60);
    ulSampleRate = ulGet32(p + 64);
    ulAuxSampleRate = ulGet32(p + 68);
    ulGlobalMute = ulGet32(p + 72);
    ulLockCode = ulGet32(p + 76);
    ulLockOptions = ulGet32(p + 80);
    ucReserved84 = p[84];
    ucAESSetup = p[85];
    ucReserved86 = p[86];
    ucActivePreset = p[87];
    std::memcpy(ucGPIOConfig, p + 88, sizeof ucGPIOConfig);
    ucStaticIP = p[92];
    std::memcpy(aucIPAddress, p + 93, sizeof aucIPAddress);
    ucPrefixLength = p[97];
    std::memcpy(aucReserved98, p + 98, sizeof aucReserved98);
    std::memcpy(aucSpare130, p + 130, sizeof aucSpare130);
}

CXPString TQN29DeviceInfo::strGetName() const
{
    return CFixedTextField::strRead(acName, sizeof acName);
}

void TQN29DeviceInfo::vSetName(const CXPString& strName)
{
    CFixedTextField::vWrite(acName, sizeof acName, strName);
}

bool TQN29DeviceInfo::operator==(const TQN29DeviceInfo& other) const
{
    uint8_t a[TQN29_DEVICE_INFO_SIZE];
    uint8_t b[TQN29_DEVICE_INFO_SIZE];
    vToBytes(a);
    other.vToBytes(b);
    return std::memcmp(a, b, sizeof a) == 0;
}

void TQN29DeviceInfo::vSerialize(CXPArchive& ar)
{
    uint8_t bytes[TQN29_DEVICE_INFO_SIZE];
    vToBytes(bytes);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        ar.vWriteBytes(bytes, TQN29_DEVICE_NAME_SIZE);
        for (uint32_t ulOffset = TQN29_INFO_WORDS_AT; ulOffset < TQN29_INFO_BYTES_AT; ulOffset += 4)
            ar.vWriteUInt32(ulGet32(bytes + ulOffset));
        ar.vWriteBytes(bytes + TQN29_INFO_BYTES_AT, TQN29_INFO_ARCHIVED_END - TQN29_INFO_BYTES_AT);
        return;
    }

    int32_t lVersion = 0;
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 1))
        return;
    bool bOk = ar.bReadBytes(bytes, TQN29_DEVICE_NAME_SIZE);
    for (uint32_t ulOffset = TQN29_INFO_WORDS_AT; bOk && ulOffset < TQN29_INFO_BYTES_AT; ulOffset += 4)
    {
        uint32_t ulWord = 0;
        bOk = ar.bReadUInt32(ulWord);
        vPut32(bytes + ulOffset, ulWord);
    }
    bOk = bOk && ar.bReadBytes(bytes + TQN29_INFO_BYTES_AT, TQN29_INFO_ARCHIVED_END - TQN29_INFO_BYTES_AT);
    if (bOk)
        vFromBytes(bytes);
}
