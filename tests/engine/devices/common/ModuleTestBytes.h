#pragma once
// Module data written out by hand from the module format (the record, the edit limits and the output
// channel records of the multi-way processors), for the tests of every family that loads modules.

#include "../rz8/RZ8TestBytes.h"

#include "foundation/XPArchive.h"
#include "foundation/XPString.h"
#include "model/FilterObj.h"
#include "support/DeviceTestBytes.h"
#include "model/GainObj.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace modulebytes
{
using namespace rz8bytes;

// The module record, version 2: the ways, their names, the option word (bit 1 locks the bands
// beyond the used ones and the band types).
inline Bytes vecModRecord(int32_t lWays, const std::vector<std::string>& vecNames, uint32_t ulOptions = 0)
{
    auto text = [](const std::string& s) { return CLe().i32(int32_t(s.size())).str(s); };
    CLe c;
    c.i32(2).raw(text("Label")).raw(text("Module")).raw(text(""));
    c.i32(lWays).i32(1);
    c.i32(1).i32(0);               // no password
    c.fill(6, 0xFF);               // way outputs (an RZ6 takes them from the selection)
    for (size_t w = 0; w < 6; ++w) // the six way names
        c.raw(text(w < vecNames.size() ? vecNames[w] : ""));
    c.i32(0).u32(ulOptions).u32(0).u32(0).u8(0).i32(0); // 108, options, position, shown, spare
    c.raw(gain()).raw(delay());
    c.i32(1).zeros(16); // GUID
    return c;
}

// A limit record at its defaults with the masks given: gain, delay, high-pass, low-pass, limiter,
// and the band masks by pool position.
struct ModMasks
{
    uint32_t ulGain = 0, ulDelay = 0, ulHighPass = 0, ulLowPass = 0, ulLimiter = 0;
    std::vector<std::pair<int, uint32_t>> vecBands;
};
inline Bytes vecModLimits(const ModMasks& m = {})
{
    CLe c;
    c.i32(1);
    c.i32(1).i32(-3000).i32(1500).u32(m.ulGain);
    c.i32(1).i32(0).i32(1300000).u32(m.ulDelay);
    for (int b = 0; b < 50; ++b)
    {
        uint32_t ulMask = 0;
        for (const auto& [p, ul] : m.vecBands)
            ulMask = p == b ? ul : ulMask;
        c.i32(1).i32(-3000).i32(1500).u32(40).u32(12800).u32(2000).u32(2000000).u32(ulMask);
    }
    c.i32(1).u32(1000).u32(2000000).u32(m.ulHighPass);
    c.i32(1).u32(1000).u32(2000000).u32(m.ulLowPass);
    c.i32(1).i32(-3000).i32(2200).i32(-3000).i32(2200).u32(m.ulLimiter);
    return c;
}

// Dual-band limiter: band 2 threshold -600 (unless given), attack 2000, release 8, clip 600 / 4,
// automatic off.
inline Bytes vecModLimiter(int32_t lBand2Threshold = -600)
{
    return CLe()
        .i32(1)
        .u32(200000)
        .i32(-100)
        .u32(45000)
        .u32(16)
        .i32(lBand2Threshold)
        .u32(2000)
        .u32(8)
        .i32(400)
        .u32(16)
        .i32(600)
        .u32(4)
        .u8(0)
        .u8(0);
}

// An output way: gain, delay 250, used bands as (pool position, band index, gain), a high-pass at
// 80 Hz, a low-pass at 12 kHz, the limiter above and a FIR whose coefficients are given first tap
// first.
inline Bytes vecModOutput(int32_t lGain, const std::vector<std::array<int32_t, 3>>& vecBands,
                          const std::vector<float>& vecTaps = {}, int32_t lTapCount = -1,
                          int32_t lLimiterThreshold = -600)
{
    CLe c;
    c.i32(2).i32(int32_t(vecBands.size()));
    for (const auto& b : vecBands)
        c.i32(b[0]).raw(band(b[2], 100000, 300, 0, 0, -2, uint8_t(b[1])));
    c.raw(filter(8000))
        .raw(filter(1200000))
        .raw(vecModLimiter(lLimiterThreshold))
        .raw(gain(lGain, 1))
        .raw(delay(250));
    for (int i = 0; i < 4; ++i)
        c.raw(gain());
    for (int i = 0; i < 4; ++i)
        c.raw(source());
    const int32_t lTaps = lTapCount >= 0 ? lTapCount : int32_t(vecTaps.size());
    c.raw(fir("fir", vecTaps.empty() ? 0 : 1, lTaps));
    for (float f : vecTaps)
        c.u32(ulBits(f));
    return c;
}

// Module data as the library hands it: a fresh archive header word, then the blob (header 2,
// format 1, the record, the limits of every way, the outputs of every way).
inline Bytes vecModData(const Bytes& cRecord, const std::vector<Bytes>& vecLimits,
                        const std::vector<Bytes>& vecOutputs)
{
    CLe c;
    c.i32(2).i32(2).i32(1).raw(cRecord);
    for (const Bytes& b : vecLimits)
        c.raw(b);
    for (const Bytes& b : vecOutputs)
        c.raw(b);
    return c;
}

// What a way of vecModOutput(-450, bands (0, -600) and (1, 300)) leaves in output o of a set of
// the family base's input/output form with ulInputs inputs and 16 PEQ bands per output.
template <class Set> void vExpectHandWrittenWay(const Set& S, uint32_t ulInputs, uint32_t o)
{
    SCOPED_TRACE("output " + std::to_string(o + 1));
    EXPECT_EQ(S.m_cChannelGain[ulInputs + o].m_lGain, -450);
    EXPECT_EQ(S.m_cChannelGain[ulInputs + o].m_ucFlags, 1);
    EXPECT_EQ(S.m_cChannelGain[ulInputs + o].lGetLayout(), GAIN_LAYOUT_1);
    EXPECT_EQ(S.m_cDelay[ulInputs + o].m_ulDelay, 250u);
    EXPECT_EQ(S.m_cOutputHighPass[o].m_ulFrequency, 8000u);
    EXPECT_EQ(S.m_cOutputLowPass[o].m_ulFrequency, 1200000u);
    EXPECT_EQ(S.m_cOutputPEQ[o * 16 + 0].m_lGain, -600);
    EXPECT_EQ(S.m_cOutputPEQ[o * 16 + 1].m_lGain, 300);
    EXPECT_EQ(S.m_cOutputPEQ[o * 16 + 9].m_lGain, CFilterObj().m_lGain);
    EXPECT_EQ(S.m_cLimiter[o].m_lThreshold, -600);
    EXPECT_EQ(S.m_cLimiter[o].m_ulAttack, 2000u);
    EXPECT_EQ(S.m_cLimiter[o].m_ulRelease, 8u);
    EXPECT_EQ(S.m_cLimiter[o].m_lClipThreshold, 600);
    EXPECT_EQ(S.m_cLimiter[o].m_ulClipRelease, 4u);
}

// The methods queued on the device since the last call, a section's (126) with its block (the
// second word, after the image): "125", "126/5".
inline std::vector<std::string> vecSentSections(CDevice& d)
{
    std::vector<std::string> v;
    for (const devtest::CQueued& q : devtest::vecTakeQueued(d))
        v.push_back(q.lMethod == 126 && q.payload.size() >= 8
                        ? "126/" + std::to_string(q.payload[4] | (q.payload[5] << 8))
                        : std::to_string(q.lMethod));
    return v;
}

// Module data as a panel's library hands it to a device: an archive holding it in Base64.
inline CXPString strLibraryText(const Bytes& data)
{
    CXPArchive ar;
    CXPString(std::string(data.begin(), data.end())).strBase64Encode().vSerialize(ar);
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> p(ar.pchCopyStreamData(lLength));
    return CXPString(std::string(reinterpret_cast<const char*>(p.get()), size_t(lLength)));
}

} // namespace modulebytes
