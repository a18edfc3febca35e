#include "devices/common/DeviceInfoRecord.h"

#include "devices/common/FixedTextField.h"
#include "foundation/ByteOrder.h"
#include "devices/common/ObjectRecordArchive.h"
#include "foundation/XPArchive.h"

#include <cstring>

void DeviceInfoRecord::vToBytes(uint8_t* p) const
{
    std::memcpy(p, chDeviceName, sizeof chDeviceName);
    std::memcpy(p + 50, ucSpare50, sizeof ucSpare50);
    std::memcpy(p + 52, ucMAC, sizeof ucMAC);
    std::memcpy(p + 58, ucSpare58, sizeof ucSpare58);
    vPut32(p + 60, ulFirmwareVersion);
    vPut32(p + 64, ulSampleRate);
    vPut32(p + 68, ulGlobalMute);
    vPut32(p + 72, ulLockCode);
    vPut32(p + 76, ulRestrictionFlags);
    p[80] = ucStatus;
    p[81] = ucAESSetup;
    p[82] = ucReserved;
    p[83] = ucActivePreset;
}

void DeviceInfoRecord::vFromBytes(const uint8_t* p)
{
    std::memcpy(chDeviceName, p, sizeof chDeviceName);
    std::memcpy(ucSpare50, p + 50, sizeof ucSpare50);
    std::memcpy(ucMAC, p + 52, sizeof ucMAC);
    std::memcpy(ucSpare58, p + 58, sizeof ucSpare58);
    ulFirmwareVersion = ulGet32(p + 60);
    ulSampleRate = ulGet32(p + 64);
    ulGlobalMute = ulGet32(p + 68);
    ulLockCode = ulGet32(p + 72);
    ulRestrictionFlags = ulGet32(p + 76);
    ucStatus = p[80];
    ucAESSetup = p[81];
    ucReserved = p[82];
    ucActivePreset = p[83];
}

CXPString DeviceInfoRecord::strGetName() const
{
    return CFixedTextField::strRead(chDeviceName, sizeof chDeviceName);
}

void DeviceInfoRecord::vSetName(const CXPString& strName)
{
    CFixedTextField::vWrite(chDeviceName, sizeof chDeviceName, strName);
}

bool DeviceInfoRecord::operator==(const DeviceInfoRecord& other) const
{
    uint8_t a[DEVICE_INFO_RECORD_SIZE];
    uint8_t b[DEVICE_INFO_RECORD_SIZE];
    vToBytes(a);
    other.vToBytes(b);
    return std::memcmp(a, b, sizeof a) == 0;
}

void DeviceInfoRecord::vSerialize(CXPArchive& ar)
{
    uint8_t bytes[DEVICE_INFO_RECORD_SIZE];
    vToBytes(bytes);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        ar.vWriteBytes(bytes, DEVICE_INFO_NAME_SIZE);
        for (uint32_t ulOffset = 52; ulOffset < 80; ulOffset += 4)
            ar.vWriteUInt32(ulGet32(bytes + ulOffset));
        ar.vWriteBytes(bytes + 80, 4);
        return;
    }
    // Past a record of another version nothing can be found: the load fails.
    int32_t lVersion = 0;
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 1))
        return;
    bool bOk = ar.bReadBytes(bytes, DEVICE_INFO_NAME_SIZE);
    for (uint32_t ulOffset = 52; bOk && ulOffset < 80; ulOffset += 4)
    {
        uint32_t ulWord = 0;
        bOk = ar.bReadUInt32(ulWord);
        vPut32(bytes + ulOffset, ulWord);
    }
    bOk = bOk && ar.bReadBytes(bytes + 80, 4);
    if (bOk)
        vFromBytes(bytes);
}
