#include "devices/k37/K37DeviceInfo.h"

#include "devices/common/DeviceInfoRecord.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstring>

void K37DeviceInfo::vToBytes(uint8_t* p) const
{
    std::memcpy(p, m_chName, sizeof m_chName);
    std::memcpy(p + 50, m_ucReserved50, 2);
    std::memcpy(p + 52, m_ucDeviceMAC, 6);
    std::memcpy(p + 58, m_ucReserved58, 2);
    vPut32(p + 60, m_ulFirmwareVersion);
    vPut32(p + 64, m_ulSampleRate);
    vPut32(p + 68, m_ulGlobalMute);
    vPut32(p + 72, m_ulLockCode);
    vPut32(p + 76, m_ulLockOptions);
    p[80] = m_ucReserved80;
    p[81] = m_ucAESSetup;
    p[82] = m_ucReserved82;
    p[83] = m_ucPresetFlags;
}

void K37DeviceInfo::vFromBytes(const uint8_t* p)
{
    std::memcpy(m_chName, p, sizeof m_chName);
    std::memcpy(m_ucReserved50, p + 50, 2);
    std::memcpy(m_ucDeviceMAC, p + 52, 6);
    std::memcpy(m_ucReserved58, p + 58, 2);
    m_ulFirmwareVersion = ulGet32(p + 60);
    m_ulSampleRate = ulGet32(p + 64);
    m_ulGlobalMute = ulGet32(p + 68);
    m_ulLockCode = ulGet32(p + 72);
    m_ulLockOptions = ulGet32(p + 76);
    m_ucReserved80 = p[80];
    m_ucAESSetup = p[81];
    m_ucReserved82 = p[82];
    m_ucPresetFlags = p[83];
}

CXPString K37DeviceInfo::strGetName() const
{
    return CXPString(m_chName, static_cast<unsigned>(strnlen(m_chName, sizeof m_chName)));
}

void K37DeviceInfo::vSetName(const CXPString& strName)
{
    std::memset(m_chName, 0, sizeof m_chName);
    const size_t n = std::min<size_t>(strName.m_strString.size(), K37_DEVICE_NAME_MAX);
    std::memcpy(m_chName, strName.m_strString.data(), n);
}

void K37DeviceInfo::vSerialize(CXPArchive& ar)
{
    // The family base's 84-byte record has this layout and archive form.
    uint8_t bytes[K37_DEVICE_INFO_SIZE];
    vToBytes(bytes);
    DeviceInfoRecord sRecord;
    sRecord.vFromBytes(bytes);
    sRecord.vSerialize(ar);
    if (ar.bIsLoading())
    {
        sRecord.vToBytes(bytes);
        vFromBytes(bytes);
    }
}

void vSplitFirmwareVersion(uint32_t ulVersion, uint32_t aulParts[4])
{
    aulParts[0] = ulVersion / 10000000;
    aulParts[1] = (ulVersion / 100000) % 100;
    aulParts[2] = (ulVersion / 1000) % 100;
    aulParts[3] = ulVersion % 1000;
}
