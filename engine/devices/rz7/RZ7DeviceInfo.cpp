/*
 * Keeps a device's information record and converts it between three forms: the fields, a flat byte
 * image and a versioned archive. One offset map serves both directions of the byte image, and the
 * archive is built on that image rather than on the fields. Saving flattens the fields and writes
 * runs of the image; loading overlays those runs on an image of the present record and takes it
 * back only when every read succeeded.
 */
#include "devices/rz7/RZ7DeviceInfo.h"

#include "devices/common/FixedTextField.h"
#include "devices/common/RecordLayout.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/common/RecordWordsArchive.h"
#include "foundation/XPArchive.h"

#include <cstring>

namespace
{
// Archive form: the name bytes as they stand, words 52-83, bytes 84-87, words 88-119, bytes 120-123,
// then (version 2) the static flag, address and prefix length at 124-129.
constexpr uint32_t RZ7_INFO_OUTPUTS_AT = 88;
constexpr uint32_t RZ7_INFO_GPIO_AT = 120;
constexpr uint32_t RZ7_INFO_IP_AT = 124;
constexpr uint32_t RZ7_INFO_END = 130;
constexpr uint32_t RZ7_INFO_V1_SKIPPED = 10;
// Ends are exclusive: 52 to 84 is eight 32-bit words, so the lock code at 76 and the lock mode at
// 78 travel together as one word.
constexpr familyarchive::RecordRun s_aRZ7InfoRuns[] = {{0, RZ7_DEVICE_NAME_SIZE, false},
                                                       {52, 84, true},
                                                       {84, RZ7_INFO_OUTPUTS_AT, false},
                                                       {RZ7_INFO_OUTPUTS_AT, RZ7_INFO_GPIO_AT, true},
                                                       {RZ7_INFO_GPIO_AT, RZ7_INFO_IP_AT, false}};
constexpr familyarchive::RecordRun s_aRZ7InfoIPRun[] = {{RZ7_INFO_IP_AT, RZ7_INFO_END, false}};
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
    // Output 0 gets 0x10000 and output 7 gets 0x10007.
    for (uint32_t i = 0; i < 8; ++i)
        aulNetworkOutConfig[i] = 0x10000u + i;
    std::memset(aucGPIOConfig, 0, sizeof aucGPIOConfig);
    bStaticIP = 0;
    std::memset(aucIPAddress, 0, sizeof aucIPAddress);
    ucPrefixLength = 0;
    std::memset(aucSpare130, 0, sizeof aucSpare130);
}

// Self is const when writing the image and mutable when reading it, so one list of offsets keeps
// both directions in step. The archive runs index the same image: moving a field here also changes
// what existing files load into it.
template <class Self, class Io> void RZ7DeviceInfo::vMapBytes(Self& s, Io& io)
{
    io.vBytes(0, s.acName);
    io.vBytes(50, s.aucSpare50);
    io.vBytes(52, s.aucMAC);
    io.vWord(60, s.ulFirmwareVersion);
    io.vWord(64, s.ulSampleRate);
    io.vWord(68, s.ulSampleRate2);
    io.vWord(72, s.ulGlobalMute);
    io.vHalf(76, s.usLockCode); // the lock word's low half
    io.vHalf(78, s.usLockMode);
    io.vWord(80, s.ulRestrictionFlags);
    io.vByte(84, s.ucInfo84);
    io.vByte(85, s.bDanteInputFailover);
    io.vByte(86, s.ucInfo86);
    io.vByte(87, s.ucActivePreset);
    io.vWords(RZ7_INFO_OUTPUTS_AT, s.aulNetworkOutConfig);
    io.vBytes(RZ7_INFO_GPIO_AT, s.aucGPIOConfig);
    io.vByte(124, s.bStaticIP);
    io.vBytes(125, s.aucIPAddress);
    io.vByte(129, s.ucPrefixLength);
    io.vBytes(130, s.aucSpare130);
}

void RZ7DeviceInfo::vToBytes(uint8_t* p) const
{
    CRecordBytesWriter io(p);
    vMapBytes(*this, io);
}

void RZ7DeviceInfo::vFromBytes(const uint8_t* p)
{
    CRecordBytesReader io(p);
    vMapBytes(*this, io);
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
    return recordlayout::bSameBytes<RZ7_DEVICE_INFO_SIZE>(*this, other);
}

void RZ7DeviceInfo::vSerialize(CXPArchive& ar)
{
    uint8_t bytes[RZ7_DEVICE_INFO_SIZE];
    // Needed when loading too: bytes that no run covers, such as those from 130 on, keep their
    // present values.
    vToBytes(bytes);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(2);
        familyarchive::vWriteRecordRuns(ar, bytes, s_aRZ7InfoRuns);
        familyarchive::vWriteRecordRuns(ar, bytes, s_aRZ7InfoIPRun);
        return;
    }

    int32_t lVersion = 0;
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 2))
        return;
    bool bOk = familyarchive::bReadRecordRuns(ar, bytes, s_aRZ7InfoRuns);
    if (bOk && lVersion == 2)
        bOk = familyarchive::bReadRecordRuns(ar, bytes, s_aRZ7InfoIPRun);
    if (bOk && lVersion == 1)
    {
        uint8_t aucSkipped[RZ7_INFO_V1_SKIPPED];
        bOk = ar.bReadBytes(aucSkipped, sizeof aucSkipped);
        // The image still holds the present record's address here, so without this a version 1
        // file would leave the old static flag, address and prefix length in force.
        std::memset(bytes + RZ7_INFO_IP_AT, 0, RZ7_INFO_END - RZ7_INFO_IP_AT);
    }
    // A failed read has touched only the local image, so the record stays as it was.
    if (bOk)
        vFromBytes(bytes);
}
