/*
 * Compares, prints and archives MAC addresses, and converts digits, bits and numbers. The MAC
 * functions take bare pointers, so the caller must supply six bytes. Both rounding functions end
 * in iToInt, which keeps the final cast defined for every float.
 */
#include "foundation/SharedHelpers.h"

#include "foundation/XPArchive.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

bool bIsZeroMAC(const uint8_t* mac)
{
    for (int i = 0; i < MAC_ADDRESS_LENGTH; ++i)
        if (mac[i] != 0)
            return false;
    return true;
}

bool bIsSameMAC(const uint8_t* a, const uint8_t* b)
{
    return std::memcmp(a, b, MAC_ADDRESS_LENGTH) == 0;
}

bool bMacAddressesDiffer(const uint8_t* a, const uint8_t* b)
{
    return !bIsSameMAC(a, b);
}

CXPString strMacToText(const uint8_t* mac)
{
    // The longest text, six times 255 with five colons, is 23 characters and a terminator.
    char ach[32];
    std::snprintf(ach, sizeof ach, "%d:%d:%d:%d:%d:%d", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return CXPString(ach);
}

void vSerializeMacAddress(uint8_t* mac, CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        ar.vWriteBytes(mac, MAC_ADDRESS_LENGTH);
    }
    else if (ar.bIsLoading())
    {
        int32_t lVersion = 0;
        if (!ar.bReadInt32(lVersion) || lVersion != 1)
            return;
        ar.bReadBytes(mac, MAC_ADDRESS_LENGTH); // unchanged when the data ends early
    }
}

int iHexDigitValue(unsigned char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

uint8_t ucReverseBits(uint8_t b)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
    {
        // The lowest bit of b enters r first and is pushed highest: 0x01 becomes 0x80.
        r = uint8_t(r << 1 | (b & 1));
        b >>= 1;
    }
    return r;
}

namespace
{
// Out-of-range values saturate and NaN gives 0, rather than undefined behaviour in the cast.
int iToInt(double d)
{
    // NaN fails both range comparisons below and would reach the cast, so it is tested first.
    if (std::isnan(d))
        return 0;
    if (d >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (d <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(d);
}
} // namespace

int iRoundHalfDown(float x)
{
    // Double keeps the half exact for large values: 8388609 - 0.5 does not fit a float.
    const double d = x;
    if (d < 0)
        return iToInt(std::floor(d));
    return iToInt(std::ceil(d - 0.5));
}

int iRoundHalfAway(float x)
{
    // Differs from iRoundHalfDown below zero: -2.3 gives ceil(-2.8) = -2, not -3.
    return iToInt(std::ceil(double(x) - 0.5));
}

int32_t iCelsiusToFahrenheit(int32_t lCelsius100)
{
    // c * 1.8 + 3200 in exact integer arithmetic; integer division cuts toward zero.
    const int64_t llTenths = int64_t(lCelsius100) * 18 + 32000;
    // 2150 gives 70700 / 10 = 7070; -1779 gives -22 / 10 = -2.
    return int32_t(llTenths / 10);
}
