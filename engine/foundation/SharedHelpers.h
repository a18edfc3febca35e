#pragma once
// Small free helpers used all over the engine: MAC addresses and numeric conversions.

#include "foundation/XPString.h"

#include <cstdint>

class CXPArchive;

// A MAC address is 6 bytes; all zero means that no MAC is known.
inline constexpr int MAC_ADDRESS_LENGTH = 6;

bool bIsZeroMAC(const uint8_t* mac);
bool bIsSameMAC(const uint8_t* a, const uint8_t* b);
bool bMacAddressesDiffer(const uint8_t* a, const uint8_t* b);
// "%d:%d:%d:%d:%d:%d" with the bytes as unsigned decimal numbers.
CXPString strMacToText(const uint8_t* mac);
// Store: int32 1, then the six bytes. Load: the six bytes only after a version 1; otherwise the MAC
// stays as it was and nothing more is read.
void vSerializeMacAddress(uint8_t* mac, CXPArchive& ar);

// 0-9 for "0"-"9", 10-15 for "A"-"F" and "a"-"f", -1 for every other byte.
int iHexDigitValue(unsigned char ch);
// Bit order reversed: bit 0 becomes bit 7.
uint8_t ucReverseBits(uint8_t b);
// x >= 0: nearest integer, an exact half going down (2.5 -> 2); x < 0: floor (-2.3 -> -3).
int iRoundHalfDown(float x);
// Nearest integer; an exact half goes to the next integer down for every sign (2.5 -> 2, -2.5 -> -3).
int iRoundHalfAway(float x);
// v within [lo, hi]; lo when the range is empty.
template <typename T> T tClamp(T v, T lo, T hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}
// a - b with 32-bit wrap-around, as the device computes it.
inline int32_t lSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// Hundredths of a degree Celsius to hundredths of a degree Fahrenheit, cut toward zero.
int32_t iCelsiusToFahrenheit(int32_t lCelsius100);
