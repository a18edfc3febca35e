// The IPv4 address rules: whether an address typed for a device is free, whether it suits a device
// with a given prefix length, and whether an online device lies outside both local networks.

#include "core/Core.h"

#include "core/Device.h"
#include "core/NetworkAdapters.h"

#include <cstring>
#include <mutex>

namespace
{

uint32_t ulToHostOrder(const uint8_t o[4])
{
    return (uint32_t(o[0]) << 24) | (uint32_t(o[1]) << 16) | (uint32_t(o[2]) << 8) | uint32_t(o[3]);
}

// The address as a number, or 0 for text that is not an address.
uint32_t ulParse(const std::string& s)
{
    uint8_t o[4];
    CCore::vParseIPv4String(s, o);
    return ulToHostOrder(o);
}

bool bSameAddress(uint32_t ulAddress, const std::string& strOther)
{
    uint8_t o[4];
    return CCore::bParseIPv4String(strOther, o) && ulToHostOrder(o) == ulAddress;
}

} // namespace

bool CCore::bParseIPv4String(const std::string& strAddress, uint8_t aucOctets[4])
{
    std::memset(aucOctets, 0, 4);
    uint8_t o[4] = {};
    size_t i = 0;
    for (int n = 0; n < 4; ++n)
    {
        if (n > 0)
        {
            if (i >= strAddress.size() || strAddress[i] != '.')
                return false;
            ++i;
        }
        // Decimal digits only (leading zeros are decimal too: "020" is 20); at most 255.
        uint32_t ulValue = 0;
        size_t nDigits = 0;
        while (i < strAddress.size() && strAddress[i] >= '0' && strAddress[i] <= '9')
        {
            ulValue = ulValue * 10 + uint32_t(strAddress[i] - '0');
            if (ulValue > 255)
                return false;
            ++i;
            ++nDigits;
        }
        if (nDigits == 0)
            return false;
        o[n] = static_cast<uint8_t>(ulValue);
    }
    if (i != strAddress.size())
        return false;
    std::memcpy(aucOctets, o, 4);
    return true;
}

void CCore::vParseIPv4String(const std::string& strAddress, uint8_t aucOctets[4])
{
    // Text that is not an address becomes 0.0.0.0, which no rule accepts (an octet above 255 is not
    // folded into range: "266.0.0.1" is not 10.0.0.1).
    bParseIPv4String(strAddress, aucOctets);
}

bool CCore::bIsIPAddressFree(const std::string& strAddress)
{
    // 1.
    uint8_t o[4];
    vParseIPv4String(strAddress, o);
    const uint32_t ulAddress = ulToHostOrder(o);
    if (ulAddress == 0)
        return false;

    // 2. Any device of the system, offline ones of the file included, and those found but not yet
    // added. Addresses are compared as numbers: "192.168.001.020" is the device at 192.168.1.20.
    {
        // Discovery changes a known device's address on the comms thread under the core's lock.
        std::lock_guard<std::recursive_mutex> lock(m_cMutex);
        for (const CDevice* pDevice : m_vecDevices)
            if (bSameAddress(ulAddress, pDevice->m_strIPAddress.sGetString()))
                return false;
        for (const CPendingDevice& p : m_vecPendingDevices)
            if (p.pDevice && bSameAddress(ulAddress, p.pDevice->m_strIPAddress.sGetString()))
                return false;
    }

    // 3. The computer's own addresses.
    std::vector<std::string> vecLocal;
    vGetLocalIPAddresses(this, vecLocal);
    for (const std::string& s : vecLocal)
        if (bSameAddress(ulAddress, s))
            return false;

    // 4.
    return true;
}

bool CCore::bIsValidDeviceIPAddress(const std::string& strAddress, uint32_t ulPrefixLength)
{
    uint8_t o[4];
    vParseIPv4String(strAddress, o);
    const uint32_t p = ulPrefixLength & 0xFF;
    switch (o[0])
    {
    case 0:
    case 100:
    case 127:
        return false;
    case 10:
        return p >= 8;
    case 169:
        return o[1] != 254 || p >= 16;
    case 172:
        return p >= 12;
    case 192:
        if (o[1] == 0)
            return o[2] != 2;
        if (o[1] == 88)
            return o[2] != 99;
        if (o[1] == 168)
            return p >= 16;
        return true;
    case 198:
        return o[1] != 18 && o[1] != 19 && !(o[1] == 51 && o[2] == 100);
    case 203:
        return !(o[1] == 0 && o[2] == 113);
    default:
        return o[0] < 224;
    }
}

bool CCore::bIsDeviceOutOfReach(const std::string& strAddress, uint32_t ulPrefixLength)
{
    // 1.
    const uint32_t ulDevice = ulParse(strAddress);
    if (ulDevice == 0 || !m_bOnline)
        return false;

    // 2.
    const uint32_t p = ulPrefixLength & 0xFF;
    const uint32_t ulMask = p == 0 ? 0 : (p >= 32 ? 0xFFFFFFFFu : 0xFFFFFFFFu << (32 - p));

    // 3. An adapter slot without an adapter counts as 0. (The comms thread may fill in a second
    // adapter meanwhile: the texts are read under its lock.)
    uint32_t ulFirst = 0;
    uint32_t ulSecond = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cMutex);
        ulFirst = ulParse(m_astrInterfaceIP[0]);
        ulSecond = ulParse(m_astrInterfaceIP[1]);
    }

    // 4.
    const uint32_t ulNet = ulDevice & ulMask;
    return ulNet != (ulFirst & ulMask) && ulNet != (ulSecond & ulMask);
}
