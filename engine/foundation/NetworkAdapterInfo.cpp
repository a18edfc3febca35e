/*
 * Gives a network adapter choice its automatic default, its equality test and its archive form,
 * where loading reads the fields in the order storing wrote them.
 */
#include "foundation/NetworkAdapterInfo.h"

#include "foundation/XPArchive.h"

CNetworkAdapterInfo::CNetworkAdapterInfo()
    : m_strName(L"Auto"), m_strDescription(L"Auto select adapter"), m_strMac(L"Unavailable"),
      m_strIp("Unavailable")
{
}

bool CNetworkAdapterInfo::operator==(const CNetworkAdapterInfo& o) const
{
    // The description and IP text do not count, so an adapter whose address has changed still
    // equals a saved choice.
    return m_strName == o.m_strName && m_strMac == o.m_strMac && m_ulAdapterType == o.m_ulAdapterType;
}

void CNetworkAdapterInfo::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        vArchiveWriteWString(ar, m_strName);
        vArchiveWriteWString(ar, m_strDescription);
        vArchiveWriteWString(ar, m_strMac);
        ar.vWriteUInt32(m_ulAdapterType);
    }
    else if (ar.bIsLoading())
    {
        vArchiveReadWString(ar, m_strName);
        vArchiveReadWString(ar, m_strDescription);
        vArchiveReadWString(ar, m_strMac);
        ar.bReadUInt32(m_ulAdapterType);
    }
}
