// A run of packed processing objects: written in the walk's order with crossover filters in their
// short form, and read back whole or not at all.

#include "devices/common/PackedObjectWalk.h"

#include "model/FilterObj.h"
#include "model/GainObj.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{

// A gain in its 16-byte form, then a high-pass filter in its 8-byte crossover form.
struct SRun
{
    CGainObj cGain{GAIN_LAYOUT_1};
    CFilterObj cHighPass;
    template <class Fn> void vWalk(Fn&& fn)
    {
        fn(cGain, false);
        fn(cHighPass, true);
    }
    template <class Fn> void vWalk(Fn&& fn) const
    {
        fn(cGain, false);
        fn(cHighPass, true);
    }
};
constexpr uint32_t RUN_SIZE = 24;

const std::vector<uint8_t> RUN_BYTES = {
    0x0C, 0xFE, 0xFF, 0xFF, // gain -500
    0x00, 0x00, 0x00, 0x00, // extra level 1
    0x00, 0x00, 0x00, 0x00, // extra level 2
    0x01, 0x80, 0x00, 0x00, // flags (muted), lock byte, spare
    0xA0, 0x86, 0x01, 0x00, // 100000: 100 Hz
    0x03, 0x01, 0x00, 0x00, // high-pass type, bypassed, lock byte, spare
};

bool bAnyValid(const auto& cObj)
{
    return cObj.bIsValid();
}

TEST(PackedObjectWalkTest, PacksTheRunInWalkOrderWithCrossoversShort)
{
    SRun s;
    s.cGain.m_lGain = -500;
    s.cGain.m_ucFlags = 1;
    s.cGain.m_ucLockByte = 0x80;
    s.cHighPass.m_ulFrequency = 100000;
    s.cHighPass.m_ulType = FILTER_TYPE_HIGH_PASS;
    s.cHighPass.m_ucBypass = 1;
    std::array<uint8_t, 30> ach;
    ach.fill(0xEE);
    const SRun& c = s;
    EXPECT_EQ(CPackedObjectWalk::ulPack([&](auto&& fn) { c.vWalk(fn); }, RUN_SIZE, ach.data(), ach.size()),
              RUN_SIZE);
    EXPECT_EQ(std::vector<uint8_t>(ach.begin(), ach.begin() + RUN_SIZE), RUN_BYTES);
    EXPECT_EQ(ach[RUN_SIZE], 0xEE);
    // Too little room, or a size that is not the run's: nothing.
    EXPECT_EQ(CPackedObjectWalk::ulPack([&](auto&& fn) { c.vWalk(fn); }, RUN_SIZE, ach.data(), RUN_SIZE - 1),
              0u);
    EXPECT_EQ(
        CPackedObjectWalk::ulPack([&](auto&& fn) { c.vWalk(fn); }, RUN_SIZE + 4, ach.data(), ach.size()), 0u);
}

TEST(PackedObjectWalkTest, ReadsTheRunWhole)
{
    SRun s;
    s.cHighPass.m_ulType = FILTER_TYPE_HIGH_PASS;
    ASSERT_TRUE(CPackedObjectWalk::bUnpackWhole([&](auto&& fn) { s.vWalk(fn); }, RUN_SIZE, RUN_BYTES.data(),
                                                RUN_BYTES.size(),
                                                [](const auto& o) { return bAnyValid(o); }));
    EXPECT_EQ(s.cGain.m_lGain, -500);
    EXPECT_EQ(s.cGain.m_ucLockByte, 0x80);
    EXPECT_EQ(s.cHighPass.m_ulFrequency, 100000u);
    EXPECT_EQ(s.cHighPass.m_ucBypass, 1);
}

TEST(PackedObjectWalkTest, ARunWithOneBadObjectChangesNothing)
{
    struct Row
    {
        const char* pszWhy;
        std::vector<uint8_t> bytes;
        size_t nSize;
    };
    std::vector<uint8_t> badFilter = RUN_BYTES;
    badFilter[20] = 0x63; // no such filter type: the gain before it must not change either
    std::vector<uint8_t> badGain = RUN_BYTES;
    badGain[3] = 0x7F; // a gain far out of range
    const std::vector<Row> rows = {
        {"second object out of range", badFilter, RUN_SIZE},
        {"first object out of range", badGain, RUN_SIZE},
        {"cut short", RUN_BYTES, RUN_SIZE - 1},
    };
    for (const Row& r : rows)
    {
        SRun s;
        s.cGain.m_lGain = 300;
        s.cHighPass.m_ulFrequency = 50000;
        EXPECT_FALSE(CPackedObjectWalk::bUnpackWhole([&](auto&& fn) { s.vWalk(fn); }, RUN_SIZE,
                                                     r.bytes.data(), r.nSize,
                                                     [](const auto& o) { return bAnyValid(o); }))
            << r.pszWhy;
        EXPECT_EQ(s.cGain.m_lGain, 300) << r.pszWhy;
        EXPECT_EQ(s.cHighPass.m_ulFrequency, 50000u) << r.pszWhy;
    }
}

} // namespace
