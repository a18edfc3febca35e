/*
 * Stores and loads the header record as a fixed sequence of fields after a version number. Both
 * branches must keep the same field order, since nothing in the record names a field.
 */
#include "foundation/FileProperties.h"

#include "foundation/XPArchive.h"

bool CFileProperties::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(CURRENT_VERSION);
        ar.vWriteUInt8(m_ucHeaderByte1);
        ar.vWriteUInt8(m_ucHeaderByte2);
        ar.vWriteInt32(m_lHeaderWord1);
        ar.vWriteInt32(m_lHeaderWord2);
        ar.vWriteInt32(m_lHeaderWord3);
        ar.vWriteInt32(m_ulNextDeviceId);
        ar.vWriteInt32(m_ulNextSystemGroupId);
        ar.vWriteInt32(m_ulNextLinkGroupId);
        return ar.bIsGood();
    }
    if (!ar.bIsLoading())
        return false;

    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || (lVersion != 1 && lVersion != 2))
        return false;

    // Read into a copy: a header cut short must not leave counters that would hand out used ids.
    CFileProperties c(*this);
    // Single results are ignored; bIsGood after the last read decides for the whole record.
    ar.bReadUInt8(c.m_ucHeaderByte1);
    ar.bReadUInt8(c.m_ucHeaderByte2);
    ar.bReadInt32(c.m_lHeaderWord1);
    ar.bReadInt32(c.m_lHeaderWord2);
    ar.bReadInt32(c.m_lHeaderWord3);
    ar.bReadInt32(c.m_ulNextDeviceId);
    // Version 1 ends after the device counter, so reading on would take bytes that follow the
    // record; c keeps the current group counters.
    if (lVersion == 2)
    {
        ar.bReadInt32(c.m_ulNextSystemGroupId);
        ar.bReadInt32(c.m_ulNextLinkGroupId);
    }
    if (!ar.bIsGood())
        return false;
    *this = c;
    return true;
}
