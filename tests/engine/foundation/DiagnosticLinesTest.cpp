// The diagnostic line builder against printf itself: every value must print exactly as "%.2f" of
// l / 100.0 or l / 1000.0, "%d", "%u" and "%x" print it, including the values where the double's
// rounding decides (halves of a hundredth, ties that are exact in binary, negatives rounding to zero)
// and the ends of the 32-bit range.

#include "foundation/DiagnosticLines.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{

std::string strPrintf(const char* pszFormat, double d)
{
    char ach[64];
    std::snprintf(ach, sizeof ach, pszFormat, d);
    return ach;
}

std::vector<int32_t> vecValues()
{
    std::vector<int32_t> vec = {0,
                                1,
                                -1,
                                4,
                                -4,
                                5,
                                -5,
                                6,
                                -6,
                                9,
                                10,
                                15,
                                -15,
                                125,
                                -125,
                                375,
                                -375,
                                995,
                                -995,
                                1005,
                                -1005,
                                99995,
                                -99995,
                                1234565,
                                -1234565,
                                INT32_MAX,
                                INT32_MIN,
                                INT32_MAX - 2,
                                INT32_MIN + 3};
    for (int32_t l = -20000; l <= 20000; ++l)
        vec.push_back(l);
    std::mt19937 rng(20261213);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    for (int i = 0; i < 40000; ++i)
    {
        const int32_t l = any(rng);
        vec.push_back(l);
        vec.push_back(l - l % 10 + 5); // a half of a hundredth in thousandths
    }
    return vec;
}

} // namespace

TEST(DiagnosticLines, NumbersPrintAsPrintfPrintsThem)
{
    for (const int32_t l : vecValues())
    {
        CDiagnosticLines cHundredths, cThousandths, cInt;
        cHundredths << CHundredths{l};
        cThousandths << CThousandths{l};
        cInt << l << ' ' << static_cast<uint32_t>(l) << ' ' << CHex{static_cast<uint32_t>(l)};
        ASSERT_EQ(cHundredths.strGetText(), strPrintf("%.2f", static_cast<double>(l) / 100.0)) << l;
        ASSERT_EQ(cThousandths.strGetText(), strPrintf("%.2f", static_cast<double>(l) / 1000.0)) << l;
        char ach[64];
        std::snprintf(ach, sizeof ach, "%d %u %x", l, static_cast<uint32_t>(l), static_cast<uint32_t>(l));
        ASSERT_EQ(cInt.strGetText(), ach) << l;
        // The lines are written at the end of their scope; none is left for stdout here.
        cHundredths.vFlush();
        EXPECT_TRUE(cHundredths.strGetText().empty());
    }
}

TEST(DiagnosticLines, TextIsWrittenToStandardOutputInOrder)
{
    testing::internal::CaptureStdout();
    {
        CDiagnosticLines c;
        c << "Gain = " << CHundredths{-350} << ", mute = " << uint8_t(2) << '\n';
        std::printf("a line of other code\n");
        c << "Delay = " << CThousandths{2505} << "ms\n";
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "a line of other code\nGain = -3.50, mute = 2\nDelay = 2.50ms\n");
}

TEST(DiagnosticLines, TextLongerThanTheFirstBufferIsKeptWhole)
{
    // A read-back of many channels' lines outgrows the buffer several times, numbers and pieces
    // landing across each growth.
    CDiagnosticLines c;
    std::string strExpected;
    for (int32_t i = 0; i < 3000; ++i)
    {
        c << "Filter " << i << " : Freq=" << CHundredths{i * 7 - 9000} << ", bypass=" << uint8_t(i & 1)
          << '\n';
        char ach[96];
        std::snprintf(ach, sizeof ach, "Filter %d : Freq=%.2f, bypass=%d\n", i,
                      static_cast<double>(i * 7 - 9000) / 100.0, i & 1);
        strExpected += ach;
    }
    EXPECT_EQ(c.strGetText(), strExpected);
    c.vFlush();
    EXPECT_TRUE(c.strGetText().empty());
    // Empty again, it takes new lines from the start.
    c << CThousandths{-4} << 'x';
    EXPECT_EQ(c.strGetText(), "-0.00x");
    testing::internal::CaptureStdout();
    c.vFlush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-0.00x");
}
