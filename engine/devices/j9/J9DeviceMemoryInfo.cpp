#include "devices/j9/J9DeviceMemoryInfo.h"

#include "devices/common/ObjectRecordArchive.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t J9_NAMES_OFFSET = 44;
constexpr size_t J9_LINKS_OFFSET = 148;
constexpr size_t J9_AFTER_LINKS = J9_LINKS_OFFSET + J9_NAME_SLOTS;

// A zero-terminated text of a field, or the whole field when it holds no zero.
CXPString strFromField(const uint8_t* p, size_t nField)
{
    const char* pch = reinterpret_cast<const char*>(p);
    return CXPString(pch, static_cast<unsigned>(strnlen(pch, nField)));
}

void vTextToField(uint8_t* p, size_t nField, const CXPString& str)
{
    std::memset(p, 0, nField);
    std::memcpy(p, str.m_strString.data(), std::min<size_t>(str.m_strString.size(), nField - 1));
}
} // namespace

J9DeviceMemoryInfo::J9DeviceMemoryInfo()
{
    vSetSampleRate(96000);
}

uint32_t J9DeviceMemoryInfo::ulWord(size_t nOffset) const
{
    return ulGet32(m_aucBytes.data() + nOffset);
}

void J9DeviceMemoryInfo::vSetWord(size_t nOffset, uint32_t ulValue)
{
    vPut32(m_aucBytes.data() + nOffset, ulValue);
}

CXPString J9DeviceMemoryInfo::strGetName() const
{
    return strFromField(m_aucBytes.data(), J9_MEMORY_NAME_FIELD);
}

void J9DeviceMemoryInfo::vSetName(const CXPString& strName)
{
    vTextToField(m_aucBytes.data(), J9_MEMORY_NAME_FIELD, strName);
}

CXPString J9DeviceMemoryInfo::strGetChannelName(uint32_t ulSlot) const
{
    if (ulSlot >= J9_NAME_SLOTS)
        return CXPString();
    return strFromField(m_aucBytes.data() + J9_NAMES_OFFSET + ulSlot * J9_CHANNEL_NAME_FIELD,
                        J9_CHANNEL_NAME_FIELD);
}

void J9DeviceMemoryInfo::vSetChannelName(uint32_t ulSlot, const CXPString& strName)
{
    if (ulSlot < J9_NAME_SLOTS)
        vTextToField(m_aucBytes.data() + J9_NAMES_OFFSET + ulSlot * J9_CHANNEL_NAME_FIELD,
                     J9_CHANNEL_NAME_FIELD, strName);
}

void J9DeviceMemoryInfo::vSetLink(uint32_t ulSlot, uint8_t ucMask)
{
    if (ulSlot < J9_NAME_SLOTS)
        m_aucBytes[J9_LINKS_OFFSET + ulSlot] = ucMask;
}

void J9DeviceMemoryInfo::vSetDefaultLinks()
{
    for (uint32_t s = 0; s < J9_NAME_SLOTS; ++s)
        m_aucBytes[J9_LINKS_OFFSET + s] = static_cast<uint8_t>(1u << (s % 4));
}

void J9DeviceMemoryInfo::vSetBytes(const uint8_t* p)
{
    std::memcpy(m_aucBytes.data(), p, J9_MEMORY_INFO_SIZE);
}

void J9DeviceMemoryInfo::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(2);
        ar.vWriteBytes(m_aucBytes.data(), J9_MEMORY_INFO_SIZE);
        return;
    }
    int32_t lVersion = 0;
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 2))
        return;
    J9DeviceMemoryInfo cRead(*this);
    uint8_t* p = cRead.m_aucBytes.data();
    bool bOk = false;
    if (lVersion == 2)
        bOk = ar.bReadBytes(p, J9_MEMORY_INFO_SIZE);
    else
    {
        bOk = ar.bReadBytes(p, J9_LINKS_OFFSET) &&
              ar.bReadBytes(p + J9_AFTER_LINKS, J9_MEMORY_INFO_SIZE - J9_AFTER_LINKS);
        cRead.vSetDefaultLinks();
    }
    if (bOk)
        *this = cRead;
}
