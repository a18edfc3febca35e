/*
 * Resets, archives and names one input's view record; storing and loading share one routine and
 * must keep the same field order.
 */
#include "devices/rz8/InputInfo.h"

#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstring>

void CInputInfo::vClear()
{
    m_lX = 0;
    m_lY = 0;
    m_lFlags = 0;
}

void CInputInfo::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(m_lX);
        ar.vWriteInt32(m_lY);
        ar.vWriteInt32(m_lFlags);
        ar.vWriteBytes(m_achName.data(), m_achName.size());
        return;
    }
    // Loading goes through locals: && stops at the first failed read, and the members are assigned
    // after all four reads have succeeded.
    int32_t lX = 0, lY = 0, lFlags = 0;
    std::array<char, NAME_SIZE> achName{};
    if (ar.bReadInt32(lX) && ar.bReadInt32(lY) && ar.bReadInt32(lFlags) &&
        ar.bReadBytes(achName.data(), achName.size()))
    {
        m_lX = lX;
        m_lY = lY;
        m_lFlags = lFlags;
        m_achName = achName;
    }
}

std::string CInputInfo::strGetName() const
{
    return std::string(m_achName.data(), strnlen(m_achName.data(), m_achName.size()));
}

void CInputInfo::vSetName(const std::string& strName)
{
    m_achName.fill('\0');
    // The fill above supplies the zeros behind a shorter name; a 20-character name keeps its first
    // 16.
    std::memcpy(m_achName.data(), strName.data(), std::min<size_t>(strName.size(), NAME_SIZE));
}
