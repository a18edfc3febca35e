/*
 * Restores a command's defaults and compares two commands, single fields first and data bytes
 * last.
 */
#include "foundation/IPCommandInfo.h"

#include <algorithm>
#include <cstring>

void CIPCommandInfo::vReset()
{
    m_ucFlag = 0;
    m_ulDataLength = 0;
    m_ulIPAddress = DEFAULT_ADDRESS;
    m_lPort = DEFAULT_PORT;
    m_lOption2 = 0;
    m_lOption3 = 0;
}

bool CIPCommandInfo::operator==(const CIPCommandInfo& o) const
{
    if (m_ucFlag != o.m_ucFlag || m_ulDataLength != o.m_ulDataLength || m_lPort != o.m_lPort ||
        m_ulIPAddress != o.m_ulIPAddress || m_lOption2 != o.m_lOption2 || m_lOption3 != o.m_lOption3)
        return false;
    // All 16 bytes count, also those after a terminating zero.
    if (std::memcmp(m_achLabel, o.m_achLabel, sizeof m_achLabel) != 0)
        return false;
    // A length read from a file may exceed the buffer; never compare past it.
    const size_t n = std::min<size_t>(m_ulDataLength, DATA_SIZE);
    // Lengths are equal here, so one n serves both: 400 compares 300 bytes, 0 none.
    return std::memcmp(m_aucData, o.m_aucData, n) == 0;
}
