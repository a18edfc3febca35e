// The edit limits as the channel-limits editor reads them: ranges by method with their kinds, and
// the lock and hide bits of each part's mask, row by row from the tables of test values.

#include "devices/rz8/RZ8ChannelLimits.h"

#include "core/ParamValue.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Exercises the static limit readers of CRZ8ChannelLimits, each given a hand-built limits record
// and a reference whose method number selects what is answered. This helper makes the reference
// with a fixed non-zero device, channel and extra word, so an answer that drops it can be told
// from one that carries it. The first test reads the range ends, the second the mask methods bit
// by bit, and the third the method numbers next to or between the listed ones. The tests share
// nothing but this helper, so their order does not matter.
ParamRef cLimitsRef(int32_t lObj, int32_t lMethod)
{
    ParamRef r;
    r.ulDeviceId = 7;
    r.ulChIdx = 9;
    r.ulObj = lObj;
    r.ulMthd = lMethod;
    r.ulExData1 = 3;
    return r;
}

TEST(RZ8ChannelLimitsParams, RangesCarryTheirKindsAndTheReference)
{
    // All range ends differ from each other, so a reader that returns the wrong field cannot match
    // by chance. The trailing zero is the mask, which the range methods do not need.
    CRZ8ChannelLimits c;
    c.m_cGainLimit = ParamLimits{-1200, 600, 0};
    c.m_cDelayLimit = ParamLimits{100, 5000, 0};
    // The field order is not the method order: the pair 70 and 900 comes before 4000 and 16000
    // here, yet methods 4 and 5 read the latter pair and methods 9 and 10 the former.
    c.m_acBandLimits[0] = FilterLimits{-900, 300, 70, 900, 4000, 16000, 0};
    c.m_cHighPassLimit = ParamLimits{2000, 8000, 0};
    c.m_cLimiterLimit = LimiterLimits{-2000, 1000, -1500, 500, 0};

    struct Row
    {
        // One callable type lets readers that take different limit records share a table. The
        // lambdas hold c by reference, so it must outlive the rows.
        std::function<CParamValue(const ParamRef&)> fnRead;
        int32_t lObj, lMethod, lKind;
        int64_t llExpected; // the second word for levels, the first for the rest
    };
    const Row rows[] = {
        {[&](const ParamRef& r) { return CRZ8ChannelLimits::cGetGainLimit(c.m_cGainLimit, r); }, 100, 0, 1,
         -1200},
        {[&](const ParamRef& r) { return CRZ8ChannelLimits::cGetGainLimit(c.m_cGainLimit, r); }, 100, 1, 1,
         600},
        {[&](const ParamRef& r) { return CRZ8ChannelLimits::cGetDelayLimit(c.m_cDelayLimit, r); }, 101, 0, 7,
         100},
        {[&](const ParamRef& r) { return CRZ8ChannelLimits::cGetDelayLimit(c.m_cDelayLimit, r); }, 101, 1, 7,
         5000},
        {[&](const ParamRef& r) { return CRZ8ChannelLimits::cGetBandLimit(c.m_acBandLimits[0], r); }, 102, 0,
         1, -900},
        {[&](const ParamRef& r) { return CRZ8ChannelLimits::cGetBandLimit(c.m_acBandLimits[0], r); }, 102, 1,
         1, 300},
        {[&](const ParamRef& r) { return CRZ8ChannelLimits::cGetBandLimit(c.m_acBandLimits[0], r); }, 102, 4,
         2, 4000},
        {[&](const ParamRef& r) { return CRZ8ChannelLimits::cGetBandLimit(c.m_acBandLimits[0], r); }, 102, 5,
         2, 16000},
        {[&](const ParamRef& r) { return CRZ8ChannelLimits::cGetBandLimit(c.m_acBandLimits[0], r); }, 102, 9,
         3, 70},
        {[&](const ParamRef& r) { return CRZ8ChannelLimits::cGetBandLimit(c.m_acBandLimits[0], r); }, 102, 10,
         3, 900},
        {[&](const ParamRef& r) { return CRZ8ChannelLimits::cGetLimiterLimit(c.m_cLimiterLimit, r); }, 103, 6,
         1, -2000},
        {[&](const ParamRef& r) { return CRZ8ChannelLimits::cGetLimiterLimit(c.m_cLimiterLimit, r); }, 103, 7,
         1, 1000},
        {[&](const ParamRef& r) { return CRZ8ChannelLimits::cGetLimiterLimit(c.m_cLimiterLimit, r); }, 103,
         18, 1, -1500},
        {[&](const ParamRef& r) { return CRZ8ChannelLimits::cGetLimiterLimit(c.m_cLimiterLimit, r); }, 103,
         19, 1, 500},
        {[&](const ParamRef& r) { return CRZ8ChannelLimits::cGetCrossoverLimit(c.m_cHighPassLimit, r); }, 104,
         0, 2, 2000},
        {[&](const ParamRef& r) { return CRZ8ChannelLimits::cGetCrossoverLimit(c.m_cHighPassLimit, r); }, 104,
         1, 2, 8000},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "object " << row.lObj << " method " << row.lMethod);
        const ParamRef r = cLimitsRef(row.lObj, row.lMethod);
        const CParamValue v = row.fnRead(r);
        EXPECT_TRUE(bIsSameParamRef(v.m_cParamRef, r));
        EXPECT_EQ(v.ulValueType, row.lKind);
        // A level travels in the signed word and other kinds in the unsigned one. The unused word
        // must stay zero, which catches a reader that fills the wrong one or both.
        if (row.lKind == PVT_LEVEL)
        {
            EXPECT_EQ(v.lValue, row.llExpected);
            EXPECT_EQ(v.ulValue, 0u);
        }
        else
        {
            // Going through int32_t first keeps the sign if the word holds a negative number, so
            // it compares correctly with the signed expectation.
            EXPECT_EQ(int64_t(int32_t(v.ulValue)), row.llExpected);
            EXPECT_EQ(v.lValue, 0);
        }
    }
}

// Each method's test value, written out from the tables: a mask with exactly one of its bits set
// answers 1, a mask with every other bit set answers 0.
TEST(RZ8ChannelLimitsParams, MaskTestsAnswerTheirOwnBitsOnly)
{
    struct Row
    {
        int32_t lObj, lMethod;
        uint32_t ulTest;
    };
    // Apart from method 17 of object 102, the methods come in pairs that differ by one bit: for
    // object 100, method 2 tests 0x80000012 and method 3 tests 0x80000010, without bit 1. That
    // lone method 17 is also the one value without bit 31.
    const Row rows[] = {
        {100, 2, 0x80000012},  {100, 3, 0x80000010},  {100, 4, 0x80000024},  {100, 5, 0x80000020},
        {100, 6, 0x80000048},  {100, 7, 0x80000040},  {101, 2, 0x80000006},  {101, 3, 0x80000004},
        {102, 2, 0x80002108},  {102, 3, 0x80002100},  {102, 6, 0x80002420},  {102, 7, 0x80002400},
        {102, 11, 0x80002210}, {102, 12, 0x80002200}, {102, 13, 0x80002840}, {102, 14, 0x80002800},
        {102, 15, 0x80001080}, {102, 16, 0x80001000}, {102, 17, 0x00002000}, {103, 0, 0x80008004},
        {103, 1, 0x80008000},  {103, 2, 0x80010008},  {103, 3, 0x80010000},  {103, 4, 0x80020010},
        {103, 5, 0x80020000},  {103, 8, 0x80040020},  {103, 9, 0x80040000},  {103, 10, 0x80100080},
        {103, 11, 0x80100000}, {103, 12, 0x80400200}, {103, 13, 0x80400000}, {103, 14, 0x81000800},
        {103, 15, 0x81000000}, {103, 16, 0x84002000}, {103, 17, 0x84000000}, {103, 20, 0x80080040},
        {103, 21, 0x80080000}, {103, 22, 0x80200100}, {103, 23, 0x80200000}, {103, 24, 0x80800400},
        {103, 25, 0x80800000}, {103, 26, 0x82001000}, {103, 27, 0x82000000}, {103, 28, 0x88004000},
        {103, 29, 0x88000000}, {104, 2, 0x80000012},  {104, 3, 0x80000010},  {104, 4, 0x80000024},
        {104, 5, 0x80000020},  {104, 6, 0x80000048},  {104, 7, 0x80000040},
    };
    // The range fields are irrelevant to mask methods, so only the mask is passed in.
    const auto read = [](int32_t lObj, const ParamRef& r, uint32_t ulMask)
    {
        switch (lObj)
        {
        case 100:
            return CRZ8ChannelLimits::cGetGainLimit(ParamLimits{0, 0, ulMask}, r);
        case 101:
            return CRZ8ChannelLimits::cGetDelayLimit(ParamLimits{0, 0, ulMask}, r);
        case 102:
        {
            FilterLimits b;
            b.ulLockMask = ulMask;
            return CRZ8ChannelLimits::cGetBandLimit(b, r);
        }
        case 103:
            return CRZ8ChannelLimits::cGetLimiterLimit(LimiterLimits{0, 0, 0, 0, ulMask}, r);
        // Object 104 lands here. A row for a new object needs its own case, or it would be read as
        // a crossover limit.
        default:
            return CRZ8ChannelLimits::cGetCrossoverLimit(ParamLimits{0, 0, ulMask}, r);
        }
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "object " << row.lObj << " method " << row.lMethod);
        const ParamRef r = cLimitsRef(row.lObj, row.lMethod);
        // With 0x80000012, bits 1, 4 and 31 must each answer 1 on their own, and the other 29 must
        // answer 0.
        for (uint32_t bit = 0; bit < 32; ++bit)
        {
            // The unsigned literal matters for bit 31, which does not fit a signed int.
            const uint32_t ulBit = 1u << bit;
            const CParamValue v = read(row.lObj, r, ulBit);
            EXPECT_EQ(v.ulValueType, PVT_ONOFF);
            EXPECT_EQ(v.ulValue, (row.ulTest & ulBit) ? 1u : 0u) << "bit " << bit;
        }
        // Setting all foreign bits together catches a reader that reacts to a combination the
        // single-bit loop cannot show; for 0x80000012 the mask is 0x7FFFFFED.
        EXPECT_EQ(read(row.lObj, r, ~row.ulTest).ulValue, 0u);
    }
}

TEST(RZ8ChannelLimitsParams, MethodsNotListedAnswerTheEmptyValue)
{
    // The device id counts too: the references here carry 7, so a zero shows that the reference
    // was not copied into the answer.
    const auto bEmpty = [](const CParamValue& v)
    { return v.ulValueType == 0 && v.ulValue == 0 && v.lValue == 0 && v.m_cParamRef.ulDeviceId == 0; };
    // Non-zero ranges and a full mask make a wrongly accepted method visible, since its answer
    // would not be zero.
    const ParamLimits cAll{1, 2, 0xFFFFFFFF};
    FilterLimits cBand;
    cBand.ulLockMask = 0xFFFFFFFF;
    const LimiterLimits cLimiter{1, 2, 3, 4, 0xFFFFFFFF};
    for (int32_t m : {-1, 8, 99})
        EXPECT_TRUE(bEmpty(CRZ8ChannelLimits::cGetGainLimit(cAll, cLimitsRef(100, m)))) << m;
    // Object 101 stops at method 3, although 4 and 5 are valid for objects 100 and 104, which use
    // the same record type.
    for (int32_t m : {4, 5})
        EXPECT_TRUE(bEmpty(CRZ8ChannelLimits::cGetDelayLimit(cAll, cLimitsRef(101, m)))) << m;
    // 8 is a gap inside the band's methods, between 7 and 9; 18 is the first number past their
    // end.
    for (int32_t m : {8, 18})
        EXPECT_TRUE(bEmpty(CRZ8ChannelLimits::cGetBandLimit(cBand, cLimitsRef(102, m)))) << m;
    for (int32_t m : {30, -1})
        EXPECT_TRUE(bEmpty(CRZ8ChannelLimits::cGetLimiterLimit(cLimiter, cLimitsRef(103, m)))) << m;
    EXPECT_TRUE(bEmpty(CRZ8ChannelLimits::cGetCrossoverLimit(cAll, cLimitsRef(104, 8))));
}
} // namespace
