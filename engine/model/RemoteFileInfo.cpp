/*
 * Holds the header record of a remote file and moves it to and from an archive in one fixed field
 * order. Clearing, setting and the empty test leave the identifier alone, so a record that has
 * nothing but an identifier still counts as empty. A load works on a copy, which replaces the
 * record once all its fields have been read.
 */
#include "model/RemoteFileInfo.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"

#include <cstring>

void CRemoteFileInfo::vClear()
{
    m_strName.clear();
    std::memset(m_ucStorageMAC, 0, sizeof m_ucStorageMAC);
    m_lLockCode = 0;
    m_lSize = 0;
}

void CRemoteFileInfo::vSet(const std::string& strName, const uint8_t* ucMAC, int32_t lLockCode, int32_t lSize)
{
    m_strName = strName;
    // A null MAC keeps the stored one, while name, lock code and size are still replaced.
    if (ucMAC)
        std::memcpy(m_ucStorageMAC, ucMAC, sizeof m_ucStorageMAC);
    m_lLockCode = lLockCode;
    m_lSize = lSize;
}

bool CRemoteFileInfo::bIsEmpty() const
{
    return m_strName.empty() && bIsZeroMAC(m_ucStorageMAC) && m_lLockCode == 0 && m_lSize == 0;
}

bool CRemoteFileInfo::bSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        vArchiveWriteString(ar, m_strName);
        vSerializeGUID(m_cGUID, ar);
        vSerializeMacAddress(m_ucStorageMAC, ar);
        ar.vWriteInt32(m_lLockCode);
        ar.vWriteInt32(m_lSize);
        return ar.bIsGood();
    }
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || lVersion != 1)
        return false;
    CRemoteFileInfo cRead(*this);
    vArchiveReadString(ar, cRead.m_strName);
    vSerializeGUID(cRead.m_cGUID, ar);
    vSerializeMacAddress(cRead.m_ucStorageMAC, ar);
    ar.bReadInt32(cRead.m_lLockCode);
    ar.bReadInt32(cRead.m_lSize);
    // The single reads are not checked; this one test after the last of them decides whether the
    // copy is taken over.
    if (!ar.bIsGood())
        return false;
    *this = cRead;
    return true;
}
