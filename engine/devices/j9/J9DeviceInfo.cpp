#include "devices/j9/J9DeviceInfo.h"

#include "foundation/ByteOrder.h"
#include "devices/common/ObjectRecordArchive.h"
#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstring>

namespace
{
// The archive leaves out bytes 50-51; bytes 52-79 are little-endian words, so they are the same
// bytes in the archive as in the record, followed by bytes 80-83.
constexpr size_t J9_INFO_TAIL_OFFSET = 52;
constexpr size_t J9_INFO_TAIL_SIZE = J9_DEVICE_INFO_SIZE - J9_INFO_TAIL_OFFSET;
} // namespace

J9DeviceInfo::J9DeviceInfo()
{
    vSetSampleRate(96000);
    vSetActivePreset(0xFF);
}

uint32_t J9DeviceInfo::ulWord(size_t nOffset) const
{
    return ulGet32(m_aucBytes.data() + nOffset);
}

void J9DeviceInfo::vSetWord(size_t nOffset, uint32_t ulValue)
{
    vPut32(m_aucBytes.data() + nOffset, ulValue);
}

CXPString J9DeviceInfo::strGetName() const
{
    const char* pch = reinterpret_cast<const char*>(m_aucBytes.data());
    return CXPString(pch, static_cast<unsigned>(strnlen(pch, J9_DEVICE_NAME_FIELD)));
}

void J9DeviceInfo::vSetName(const CXPString& strName)
{
    std::fill_n(m_aucBytes.begin(), J9_DEVICE_NAME_FIELD, uint8_t{0});
    const size_t n = std::min<size_t>(strName.m_strString.size(), J9_DEVICE_NAME_FIELD - 1);
    std::memcpy(m_aucBytes.data(), strName.m_strString.data(), n);
}

void J9DeviceInfo::vClearMAC()
{
    std::fill_n(m_aucBytes.begin() + 52, 8, uint8_t{0});
}

void J9DeviceInfo::vSetBytes(const uint8_t* p)
{
    std::memcpy(m_aucBytes.data(), p, J9_DEVICE_INFO_SIZE);
}

void J9DeviceInfo::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        ar.vWriteBytes(m_aucBytes.data(), J9_DEVICE_NAME_FIELD);
        ar.vWriteBytes(m_aucBytes.data() + J9_INFO_TAIL_OFFSET, J9_INFO_TAIL_SIZE);
        return;
    }
    int32_t lVersion = 0;
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 1))
        return;
    std::array<uint8_t, J9_DEVICE_INFO_SIZE> aucRead = m_aucBytes;
    if (ar.bReadBytes(aucRead.data(), J9_DEVICE_NAME_FIELD) &&
        ar.bReadBytes(aucRead.data() + J9_INFO_TAIL_OFFSET, J9_INFO_TAIL_SIZE))
        m_aucBytes = aucRead;
}
