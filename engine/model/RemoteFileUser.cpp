/*
 * Writes a user record to an archive, reads it back and prints it to standard output. A load fills
 * a copy first, so the user keeps its old name, PIN and permissions when the version is not 1 or
 * the data runs out.
 */
#include "model/RemoteFileUser.h"

#include "foundation/XPArchive.h"

#include <cstdio>

bool CRemoteFileUser::bSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        vArchiveWriteString(ar, m_strName);
        ar.vWriteInt32(m_lPIN);
        ar.vWriteInt32(m_lPermissions);
        return ar.bIsGood();
    }
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || lVersion != 1)
        return false;
    CRemoteFileUser cRead(*this);
    vArchiveReadString(ar, cRead.m_strName);
    ar.bReadInt32(cRead.m_lPIN);
    ar.bReadInt32(cRead.m_lPermissions);
    if (!ar.bIsGood())
        return false;
    *this = cRead;
    return true;
}

void CRemoteFileUser::vPrint() const
{
    std::printf("Username : %s, PIN = %d, Permissions = %d\n", m_strName.c_str(), m_lPIN, m_lPermissions);
}
