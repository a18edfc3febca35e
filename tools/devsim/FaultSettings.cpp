/*
 * Checks fault settings before use and tells whether they inject anything at all; the limits are
 * inclusive, so 1.0 and 60000 ms pass.
 */
#include "FaultSettings.h"

namespace
{
bool bIsFraction(double d)
{
    return d >= 0.0 && d <= 1.0; // also false for NaN
}
} // namespace

bool CFaultSettings::bIsValid(std::string& strWhy) const
{
    if (!bIsFraction(m_dDropReceived) || !bIsFraction(m_dDropSent) || !bIsFraction(m_dTruncate) ||
        !bIsFraction(m_dGarble))
    {
        strWhy = "fault fractions must lie between 0 and 1";
        return false;
    }
    // Each is checked alone, so delay and jitter together may reach 120000 ms.
    if (m_ulDelayMs > 60000 || m_ulJitterMs > 60000)
    {
        strWhy = "delays above 60000 ms are not supported";
        return false;
    }
    return true;
}

bool CFaultSettings::bIsNone() const
{
    return m_dDropReceived == 0 && m_dDropSent == 0 && m_dTruncate == 0 && m_dGarble == 0 &&
           m_ulDelayMs == 0 && m_ulJitterMs == 0;
}
