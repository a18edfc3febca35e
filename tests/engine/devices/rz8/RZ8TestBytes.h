#pragma once
// Archive records of the RZ8 channel objects written out by hand from their tables, for the RZ8
// tests. Each returns one object's record at the values the test names.

#include "../../model/ModelTestUtil.h"

#include <cstring>

namespace rz8bytes
{
inline uint32_t ulBits(float f)
{
    uint32_t ul = 0;
    std::memcpy(&ul, &f, 4);
    return ul;
}

// Filter band of the pool: version, gain, frequency, Q, type, bypass byte, group id, band index.
inline Bytes band(int32_t lGain, uint32_t ulFreq, uint32_t ulQ, uint32_t ulType, uint8_t ucBypass,
                  int32_t lGroup, uint8_t ucIndex)
{
    return CLe().i32(1).i32(lGain).u32(ulFreq).u32(ulQ).u32(ulType).u8(ucBypass).i32(lGroup).u8(ucIndex);
}
// High-pass or low-pass filter: version, gain, frequency, Q, type, bypass, lock.
inline Bytes filter(uint32_t ulFreq = 100000, uint32_t ulType = 0, uint8_t ucBypass = 0, uint8_t ucLock = 0)
{
    return CLe().i32(1).i32(0).u32(ulFreq).u32(300).u32(ulType).u8(ucBypass).u8(ucLock);
}
// Dynamic EQ band at its defaults.
inline Bytes deq()
{
    return CLe()
        .i32(1)
        .i32(1200)
        .u32(100000)
        .u32(300)
        .u32(0)
        .i32(0)
        .u32(8)
        .u32(45000)
        .u32(720000)
        .i32(0)
        .u32(0x80000002u)
        .u8(1)
        .u8(0)
        .u8(0);
}
// Compressor at its defaults: threshold, ratio, attack, release, knee, mode.
inline Bytes compressor()
{
    return CLe().i32(1).i32(0).u32(1).u32(45000).u32(720000).i32(400).i32(0);
}
// Gain: version, gain, two extra levels, flags, lock.
inline Bytes gain(int32_t lGain = 0, uint8_t ucFlags = 0, uint8_t ucLock = 0)
{
    return CLe().i32(1).i32(lGain).i32(0).i32(0).u8(ucFlags).u8(ucLock);
}
// Delay: version, delay, second delay, lock.
inline Bytes delay(uint32_t ulDelay = 0)
{
    return CLe().i32(1).u32(ulDelay).u32(0).u8(0);
}
// Source selection: version, source, type.
inline Bytes source(uint32_t ulSource = 0, uint8_t ucType = 0)
{
    return CLe().i32(1).u32(ulSource).u8(ucType);
}
// Dual-band limiter at its defaults, unless thresholds are given.
inline Bytes limiter(int32_t lBand1Threshold = 0, int32_t lBand2Threshold = 0)
{
    return CLe()
        .i32(1)
        .u32(200000)
        .i32(lBand1Threshold)
        .u32(45000)
        .u32(16)
        .i32(lBand2Threshold)
        .u32(45000)
        .u32(16)
        .i32(400)
        .u32(16)
        .i32(400)
        .u32(16)
        .u8(1)
        .u8(0);
}
// FIR without coefficients: version 2, preset information, rate, taps, flags.
inline Bytes fir(const std::string& strName = "", uint32_t ulFlags = 0, int32_t lTaps = 0)
{
    return CLe().i32(2).i32(1).i32(int32_t(strName.size())).str(strName).u32(96000).i32(lTaps).u32(ulFlags);
}
// Input information: x, y, flags, 16 name bytes.
inline Bytes inputInfo(int32_t x, int32_t y, int32_t flags, const std::string& strName)
{
    CLe c;
    c.i32(x).i32(y).i32(flags).str(strName).zeros(16 - strName.size());
    return c;
}

// Everything of an input record after its bands: high-pass, 3 dynamic EQ bands, compressor, gain,
// delay, 4 source gains and 4 source selections at their defaults.
inline Bytes inputTail(int32_t lGain = 0)
{
    CLe c;
    c.raw(filter()).raw(deq()).raw(deq()).raw(deq()).raw(compressor()).raw(gain(lGain)).raw(delay());
    for (int i = 0; i < 4; ++i)
        c.raw(gain());
    for (int i = 0; i < 4; ++i)
        c.raw(source());
    return c;
}
// An output record after its bands, every object at the constructor defaults.
inline Bytes outputTail(int32_t lGain = 0)
{
    CLe c;
    c.raw(filter()).raw(filter()).raw(limiter()).raw(gain(lGain)).raw(delay());
    for (int i = 0; i < 4; ++i)
        c.raw(gain());
    for (int i = 0; i < 4; ++i)
        c.raw(source());
    c.raw(fir());
    return c;
}
// One limit record at its defaults.
inline Bytes limitsRecord(int32_t lGainMax = 1500)
{
    CLe c;
    c.i32(1);
    c.i32(1).i32(-3000).i32(lGainMax).u32(0);
    c.i32(1).i32(0).i32(1300000).u32(0);
    for (int b = 0; b < 50; ++b)
        c.i32(1).i32(-3000).i32(1500).u32(40).u32(12800).u32(2000).u32(2000000).u32(0);
    c.i32(1).u32(1000).u32(2000000).u32(0);
    c.i32(1).u32(1000).u32(2000000).u32(0);
    c.i32(1).i32(-3000).i32(2200).i32(-3000).i32(2200).u32(0);
    return c;
}
// A free band at the constructor defaults.
inline Bytes freeBand()
{
    return band(0, 100000, 300, 0, 1, -1, 255);
}
} // namespace rz8bytes
