/*
 * Stores, loads, prints and compares the fields that pages have in common. A derived page calls
 * bSerialize first and puts its own data after this record.
 */
#include "model/RemoteFileBasePage.h"

#include "foundation/XPArchive.h"

#include <cstdio>

bool CRemoteFileBasePage::bSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        vArchiveWriteString(ar, m_strName);
        vSerializeGUID(m_cGUID, ar);
        ar.vWriteInt32(m_lUserAccess);
        return ar.bIsGood();
    }
    // The version is tested before the fields are read, so another version leaves the page's
    // values as they were.
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || lVersion != 1)
        return false;
    vArchiveReadString(ar, m_strName);
    vSerializeGUID(m_cGUID, ar);
    ar.bReadInt32(m_lUserAccess);
    return ar.bIsGood();
}

void CRemoteFileBasePage::vPrint() const
{
    std::printf("Page name : %s, GUID = %s, User access = %d\n", m_strName.c_str(),
                strGuidToString(m_cGUID).c_str(), m_lUserAccess);
}

bool CRemoteFileBasePage::bIsEqual(const CRemoteFileBasePage& o) const
{
    return m_strName == o.m_strName && m_cGUID == o.m_cGUID && m_lUserAccess == o.m_lUserAccess;
}
