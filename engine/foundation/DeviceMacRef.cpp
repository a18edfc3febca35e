/*
 * Zeroes and compares a MAC-and-value pair; the value is looked at only once the addresses match.
 */
#include "foundation/DeviceMacRef.h"

#include "foundation/SharedHelpers.h"

#include <cstring>

void CDeviceMacRef::vClear()
{
    std::memset(m_ucMAC, 0, sizeof m_ucMAC);
    m_lValue = 0;
}

bool CDeviceMacRef::operator==(const CDeviceMacRef& o) const
{
    return bIsSameMAC(m_ucMAC, o.m_ucMAC) && m_lValue == o.m_lValue;
}
