/*
 * Builds expected byte strings for K37 traffic and memory by joining small pieces in wire order,
 * with no state shared between calls. The same settings come in three shapes: stored blocks padded
 * to a multiple of four bytes, and read-back records and sent payloads without padding. Field
 * order can differ between the shapes, so a builder for one must not stand in for another. Larger
 * builders join the blocks into the full image of a reset unit, relying on the default arguments,
 * so changing a default also changes that image.
 */
#pragma once
// The K37 unit's byte layouts written out by hand for the tests, field by field from the layout
// tables (settings blocks, read-back records, parameter-frame payloads). Nothing here comes from the
// emulator's own code, so a misreading on either side shows as a difference.

#include "support/ByteConcat.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace k37
{
using Bytes = std::vector<uint8_t>;

using ::operator+;

// Taking int64_t lets callers pass signed and unsigned 32-bit values alike. The cast keeps the low
// 32 bits, so negatives come out in two's complement: W(-100) is 9C FF FF FF and W(2222) is AE 08
// 00 00.
inline Bytes W(int64_t v) // one little-endian 32-bit word
{
    const uint32_t u = static_cast<uint32_t>(v);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

// Callers can write plain ints; each is cut to its low 8 bits, so 256 would become 0.
inline Bytes B(std::initializer_list<int> l)
{
    Bytes b;
    for (int x : l)
        b.push_back(static_cast<uint8_t>(x));
    return b;
}

inline Bytes Z(size_t n)
{
    return Bytes(n, 0);
}

// The result has exactly size bytes, zero-padded or cut. "Output 1" in a 12-byte field gives 8
// characters and 4 zeros, while a text that fills the field leaves no terminating zero.
inline Bytes Text(const std::string& s, size_t size)
{
    Bytes b(size, 0);
    std::memcpy(b.data(), s.data(), s.size() < size ? s.size() : size);
    return b;
}

const Bytes kAck = W(2222);

// A count beyond the end is clamped, so asking for too much returns the whole of b.
inline Bytes Head(const Bytes& b, size_t n) // the first n bytes
{
    return Bytes(b.begin(), b.begin() + static_cast<long>(n < b.size() ? n : b.size()));
}

// The empty check keeps size() - 1 from wrapping round at zero; empty input stays empty.
inline Bytes DropLast(const Bytes& b) // one byte short
{
    return Head(b, b.empty() ? 0 : b.size() - 1);
}

// Frame: channel, object, method, payload length, payload.
inline Bytes Frame(int32_t ch, int32_t ob, int32_t me, const Bytes& payload = {})
{
    // The length word is taken from the payload, so header and payload agree. A test that needs a
    // truncated frame has to cut the finished result, for example with DropLast.
    return W(ch) + W(ob) + W(me) + W(static_cast<int64_t>(payload.size())) + payload;
}

// --- Settings blocks (sections 0-3) ---------------------------------------------------------------
inline Bytes GainBlock(int32_t gain, int flags = 0, int lock = 0, int32_t x1 = 0, int32_t x2 = 0)
{
    // Argument order is not byte order: x1 and x2 come last in the call but sit before the flags
    // here. With its two padding bytes the block is 16 bytes long.
    return W(gain) + W(x1) + W(x2) + B({flags, lock}) + Z(2);
}
inline Bytes BandBlock(uint32_t freq, int32_t gain = 0, uint32_t q = 300, int type = 0, int bypass = 0,
                       int lock = 0)
{
    return W(freq) + W(gain) + W(q) + B({type, bypass, lock}) + Z(1);
}
inline Bytes XoverBlock(uint32_t freq, int type, int bypass = 0, int lock = 0)
{
    return W(freq) + B({type, bypass, lock}) + Z(1);
}
inline Bytes CompBlock(int32_t thr = 0, uint32_t attack = 45000, uint32_t release = 720000,
                       uint32_t ratio = 1, int32_t knee = 400, int mode = 0)
{
    return W(thr) + W(attack) + W(release) + W(ratio) + W(knee) + B({mode}) + Z(3);
}
inline Bytes DelayBlock(uint32_t d = 0, uint32_t d2 = 0, int lock = 0)
{
    return W(d) + W(d2) + B({lock}) + Z(3);
}
inline Bytes DEQBlock(int32_t thr = 0, uint32_t attack = 45000, uint32_t release = 720000, uint32_t ratio = 8,
                      int32_t knee = 0, int third = 0, uint32_t freq = 100000, int32_t gain = 1200,
                      uint32_t q = 300, int type = 0, int enable = 1, int second = 0,
                      uint32_t mode = 0x80000002u)
{
    // The block is 44 bytes long. W keeps the top bit of the unsigned mode, so the default
    // 0x80000002 is stored as 02 00 00 80.
    return W(thr) + W(attack) + W(release) + W(ratio) + W(knee) + B({third}) + Z(3) + W(freq) + W(gain) +
           W(q) + B({type, enable, second}) + Z(1) + W(mode);
}
inline Bytes LimiterBlock(int32_t thr = 0, uint32_t attack = 45000, uint32_t release = 16, int32_t clip = 400,
                          uint32_t clipRelease = 16, uint32_t automatic = 1, int lock = 0)
{
    return W(thr) + W(attack) + W(release) + W(clip) + W(clipRelease) + W(automatic) + B({lock}) + Z(3);
}

// Inputs use the first six entries and outputs use all eight, so the order matters to both.
const uint32_t kBandFreqs[8] = {6350, 12500, 25000, 50000, 100000, 200000, 400000, 800000};

// A reset unit's sections.
inline Bytes DefaultSection(int section)
{
    // Sizes make a quick check after a change: section 0 is 4 inputs of 244 bytes (976), sections
    // 1 and 2 are 4 outputs of 296 bytes (1184), and section 3 is 8 outputs of 56 bytes (448).
    // Another section number gives an empty result.
    Bytes b;
    if (section == 0)
        for (int i = 0; i < 4; ++i)
        {
            b = b + GainBlock(0);
            for (int k = 0; k < 6; ++k)
                b = b + BandBlock(kBandFreqs[k]);
            b = b + CompBlock() + DelayBlock() + XoverBlock(1000, 108) + DEQBlock() + DEQBlock();
        }
    else if (section == 1 || section == 2)
        for (int o = (section - 1) * 4; o < section * 4; ++o)
        {
            // For o = 0 the flags run 0, 1, 0, 1 and for o = 1 they run 1, 0, 1, 0. Section 2
            // starts at o = 4, which is even, so its bytes equal those of section 1.
            for (int k = 0; k < 4; ++k) // A and C feed the odd outputs, B and D the even ones
                b = b + GainBlock(0, (k + o) % 2);
            for (int k = 0; k < 8; ++k)
                b = b + BandBlock(kBandFreqs[k]);
            b = b + XoverBlock(1000, 108) + XoverBlock(2000000, 208, 1) + DEQBlock() + DEQBlock();
        }
    else if (section == 3)
        for (int o = 0; o < 8; ++o)
            b = b + GainBlock(0) + LimiterBlock() + DelayBlock();
    return b;
}

// --- Read-back records ------------------------------------------------------------------------------
inline Bytes GainRec(int32_t gain, int flags = 0, int lock = 0, int32_t x1 = 0, int32_t x2 = 0)
{
    return W(gain) + W(x1) + W(x2) + B({flags, lock});
}
inline Bytes BandRec(int type, uint32_t freq, int32_t gain = 0, uint32_t q = 300, int bypass = 0,
                     int lock = 0)
{
    // Here the type is a full word at the front, whereas the stored block keeps it as a byte after
    // q.
    return W(type) + W(freq) + W(gain) + W(q) + B({bypass, lock});
}
inline Bytes PassRec(int type, uint32_t freq, int bypass = 0, int lock = 0)
{
    return W(type) + W(freq) + B({bypass, lock});
}
inline Bytes DEQRec(int type = 0, uint32_t freq = 100000, int32_t gain = 1200, uint32_t q = 300,
                    int enable = 1, int second = 0, int32_t thr = 0, uint32_t attack = 45000,
                    uint32_t release = 720000, int32_t knee = 0, uint32_t ratio = 8,
                    uint32_t mode = 0x80000002u, int third = 0)
{
    // Knee comes before ratio here, the reverse of the stored block, and the record is 43 bytes
    // long.
    return W(type) + W(freq) + W(gain) + W(q) + B({enable, second}) + W(thr) + W(attack) + W(release) +
           W(knee) + W(ratio) + W(mode) + B({third});
}

// --- Parameter-frame payloads (what the program sends) ---------------------------------------------
inline Bytes GainMsg(int32_t gain, int flags = 0, int lock = 0, int32_t x1 = 0, int32_t x2 = 0)
{
    // The two flag bytes directly follow the gain, so x1 and x2 start at offset 6, off word
    // alignment.
    return W(gain) + B({flags, lock}) + W(x1) + W(x2);
}
inline Bytes MatrixMsg(int32_t deviceId, int32_t input, int32_t gain, int flags = 0)
{
    return W(deviceId) + W(input) + GainMsg(gain, flags);
}
inline Bytes DelayMsg(uint32_t d, uint32_t d2 = 0, int lock = 0)
{
    return W(d) + W(d2) + B({lock});
}
inline Bytes FilterMsg(int32_t gain, uint32_t freq, uint32_t q, uint32_t type, int32_t band, int bypass = 0,
                       int lock = 0)
{
    return W(gain) + W(freq) + W(q) + W(type) + W(band) + B({bypass, lock});
}
inline Bytes LimiterMsg(int32_t thr, uint32_t attack = 45000, uint32_t release = 16, int32_t clip = 400,
                        uint32_t clipRelease = 16, uint32_t automatic = 1, int lock = 0)
{
    return W(thr) + W(attack) + W(release) + W(clip) + W(clipRelease) + W(automatic) + B({lock});
}
inline Bytes CompMsg(int32_t thr, uint32_t ratio, uint32_t attack, uint32_t release, int32_t knee,
                     int mode = 0)
{
    // Ratio is second here but fourth in the stored block, so the two cannot be compared byte for
    // byte.
    return W(thr) + W(ratio) + W(attack) + W(release) + W(knee) + B({mode});
}
inline Bytes DEQMsg(int32_t band, int32_t gain, uint32_t freq, uint32_t q, uint32_t type, int32_t thr,
                    uint32_t ratio, uint32_t attack, uint32_t release, int32_t knee, uint32_t mode,
                    int enable, int second = 0, int third = 0)
{
    return W(band) + W(gain) + W(freq) + W(q) + W(type) + W(thr) + W(ratio) + W(attack) + W(release) +
           W(knee) + W(mode) + B({enable, second, third});
}

// The 256-byte memory record of a reset unit.
inline Bytes DefaultRecord(const std::string& name, bool lettered, uint32_t rate)
{
    // The names take 64 + 4 * 12 + 8 * 12 = 208 bytes, which puts the rate word at offset 208.
    Bytes b = Text(name, 64);
    for (char c = 'A'; c <= 'D'; ++c)
        b = b + Text(std::string("Input ") + c, 12);
    for (int o = 0; o < 8; ++o)
        b = b + Text(lettered ? std::string("Output ") + static_cast<char>('A' + o)
                              : "Output " + std::to_string(o + 1),
                     12);
    b = b + W(rate) + Z(4) + W(0) + Z(4) + B({0, 0}) +
        Z(2); // rate, reserved, recall flags, reserved, version, routing
    // These bytes start at offset 228, and 12 + 16 more complete the 256. Each holds a single bit,
    // 1 shifted by its index, in a run of four and then a run of eight.
    b = b + B({1, 2, 4, 8, 1, 2, 4, 8, 16, 32, 64, 128}) + Z(16); // links, reserved
    return b;
}
} // namespace k37
