/*
 * Checks a set of emulator settings and works out a device's address and MAC from its zero-based
 * index. The check goes from single limits to rules that join several fields, stops at the first
 * failure and leaves the reason in strWhy. Later steps lean on earlier ones: the port sums need
 * the count to be at least 1.
 */
#include "EmulatorConfig.h"

#include "NetworkGuard.h"

bool CEmulatorConfig::bIsValid(std::string& strWhy) const
{
    if (m_ulCount == 0 || m_ulCount > 256)
    {
        strWhy = "the device count must lie between 1 and 256";
        return false;
    }
    if (m_lModel == 999)
    {
        strWhy = "model 999 is a copy of the program, not a device";
        return false;
    }
    if (m_lModel <= 0)
    {
        strWhy = "the model id must be positive";
        return false;
    }
    if (m_vecAddresses.size() != 1 && m_vecAddresses.size() != m_ulCount)
    {
        strWhy = "give one address per device or one address for all of them";
        return false;
    }
    for (const std::string& a : m_vecAddresses)
    {
        uint32_t ip = 0;
        if (!CNetworkGuard::bParseIPv4(a, ip))
        {
            strWhy = "\"" + a + "\" is not an IPv4 address";
            return false;
        }
    }
    // The last device on a shared address takes port + count - 1: starting at 65500, 36 devices
    // end at 65535 and pass, 37 do not.
    if (m_vecAddresses.size() == 1 && m_ulCount > 1 && m_usDevicePort != 0 &&
        static_cast<uint32_t>(m_usDevicePort) + m_ulCount - 1 > 65535)
    {
        strWhy = "device ports would run past 65535";
        return false;
    }
    // The discovery port must not be one of the device ports on the same address.
    if (m_usDiscoveryPort != 0 && m_usDevicePort != 0)
    {
        const uint32_t first = m_usDevicePort;
        // With one address per device the same port repeats on each, so the range shrinks to that
        // port.
        const uint32_t last = m_vecAddresses.size() == 1 ? first + m_ulCount - 1 : first;
        if (m_usDiscoveryPort >= first && m_usDiscoveryPort <= last)
        {
            strWhy = "the discovery port collides with a device port";
            return false;
        }
    }
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(m_dStatusHz >= 0 && m_dStatusHz <= 1000))
    {
        strWhy = "the status rate must lie between 0 and 1000 per second";
        return false;
    }
    if (m_strNamePrefix.empty())
    {
        strWhy = "the name prefix must not be empty";
        return false;
    }
    return m_cFaults.bIsValid(strWhy);
}

std::string CEmulatorConfig::strAddressOf(uint32_t ulDevice) const
{
    if (m_vecAddresses.empty())
        return {};
    // With a list, an index past its end throws std::out_of_range.
    return m_vecAddresses.size() == 1 ? m_vecAddresses[0] : m_vecAddresses.at(ulDevice);
}

std::array<uint8_t, 6> CEmulatorConfig::aucMacOf(uint32_t ulDevice) const
{
    uint64_t v = 0;
    for (uint8_t b : m_aucMacBase)
        v = (v << 8) | b;
    // Adding to the whole 48-bit number does the carrying: 02:56:53:00:00:01 plus 255 gives
    // 02:56:53:00:01:00.
    v = (v + ulDevice) & 0xFFFFFFFFFFFFULL;
    std::array<uint8_t, 6> mac{};
    for (int i = 5; i >= 0; --i)
    {
        mac[static_cast<size_t>(i)] = static_cast<uint8_t>(v & 0xFF);
        v >>= 8;
    }
    return mac;
}
