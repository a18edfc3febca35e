// Colour and text-style records.
#include "graphics/XPColour.h"
#include "graphics/XPTextStyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The word is laid out as alpha, red, green, blue from the highest byte down, so 0xFF009CBE splits
// into FF, 00, 9C and BE.
TEST(XPColourTest, WordAndBytesAgree)
{
    const CXPColour c(0xFF009CBE);
    EXPECT_EQ(c.m_ucAlpha, 0xFF);
    EXPECT_EQ(c.m_ucRed, 0x00);
    EXPECT_EQ(c.m_ucGreen, 0x9C);
    EXPECT_EQ(c.m_ucBlue, 0xBE);
    EXPECT_EQ(c.ulGetARGB(), 0xFF009CBEu);

    // The four-byte constructor takes its arguments in the same order as the word, alpha first.
    const CXPColour d(0x40, 0x12, 0x34, 0x56);
    EXPECT_EQ(d.ulGetARGB(), 0x40123456u);
    EXPECT_EQ(d, CXPColour(0x40123456));
    EXPECT_EQ(CXPColour().ulGetARGB(), 0u);
}

TEST(XPColourTest, DeviceRGBDividesEachByteBy255)
{
    const CGfxColour g = CXPColour(0x80FF3300).cGetDeviceRGB();
    EXPECT_DOUBLE_EQ(g.dRed, 1.0);
    EXPECT_DOUBLE_EQ(g.dGreen, 0x33 / 255.0);
    EXPECT_DOUBLE_EQ(g.dBlue, 0.0);
    EXPECT_DOUBLE_EQ(g.dAlpha, 128 / 255.0);
    // The opaque variant ignores the alpha byte: 0x00 here still gives 1.0.
    EXPECT_DOUBLE_EQ(CXPColour(0x00FF3300).cGetOpaqueDeviceRGB().dAlpha, 1.0);
}

TEST(XPTextStyleTest, Defaults)
{
    const CXPTextStyle s;
    EXPECT_EQ(s.m_cColour.ulGetARGB(), 0xFF000000u);
    EXPECT_TRUE(s.m_strFontName == "Oxygen");
    EXPECT_EQ(s.m_iStyle, 0);
    // Sizes are held in hundredths of a point, so the default of 1000 is 10 points.
    EXPECT_EQ(s.m_iSize, 1000);
}

TEST(XPTextStyleTest, SettersReplaceNameColourResetStyleAndTruncateSize)
{
    CXPTextStyle s("Oxygen", 0xFFFFFFFF, 11.0f);
    EXPECT_EQ(s.m_cColour.ulGetARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(s.m_iSize, 1100);

    // A style other than zero is planted first, so that the check for 0 after the setter proves a
    // reset. The same is done before vSetFont below.
    s.m_iStyle = 0x440000;
    s.vSet("Courier", 0xFF102030, 8.5f);
    EXPECT_TRUE(s.m_strFontName == "Courier");
    EXPECT_EQ(s.m_cColour.ulGetARGB(), 0xFF102030u);
    EXPECT_EQ(s.m_iStyle, 0);
    EXPECT_EQ(s.m_iSize, 850);

    s.m_iStyle = 7;
    s.vSetFont(CXPString("Oxygen"), 0x80000000, 14.0f);
    EXPECT_TRUE(s.m_strFontName == "Oxygen");
    EXPECT_EQ(s.m_cColour.ulGetARGB(), 0x80000000u);
    EXPECT_EQ(s.m_iStyle, 0);
    EXPECT_EQ(s.m_iSize, 1400);
}

// Points are multiplied by 100 and cut towards zero, not rounded or floored: 10.999 gives 1099,
// and -0.009 gives -0.9 and so 0 rather than -1. The product must stay in float, or the 1.15 case
// would come out as 114.
TEST(XPTextStyleTest, SizeIsHundredthsTruncatedInSinglePrecision)
{
    struct
    {
        float fPoints;
        int32_t iExpected;
    } const aCases[] = {
        {10.999f, 1099}, {0.0f, 0},    {8.5f, 850}, {12.0f, 1200}, {0.004f, 0},
        {-3.5f, -350},   {-0.009f, 0}, {0.3f, 30},  {1.15f, 115}, // 114.99999... in double, but 115 in float
    };
    for (const auto& c : aCases)
    {
        CXPTextStyle s;
        s.vSet("Oxygen", 0xFF000000, c.fPoints);
        EXPECT_EQ(s.m_iSize, c.iExpected) << c.fPoints;
    }
}

// Converting NaN or an out-of-range float to an integer is undefined in C++, so these inputs need
// handling before the cast: NaN becomes 0 and the others stop at the nearest int32_t limit.
TEST(XPTextStyleTest, SizesOutsideTheRangeAreHeldNotUndefined)
{
    EXPECT_EQ(CXPTextStyle::iSizeFromPoints(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(CXPTextStyle::iSizeFromPoints(1e30f), INT32_MAX);
    EXPECT_EQ(CXPTextStyle::iSizeFromPoints(-1e30f), INT32_MIN);
    EXPECT_EQ(CXPTextStyle::iSizeFromPoints(std::numeric_limits<float>::infinity()), INT32_MAX);
}

// A null name is accepted as an empty one, and the size is still set.
TEST(XPTextStyleTest, NullFontNameGivesEmptyName)
{
    CXPTextStyle s;
    s.vSet(nullptr, 0xFF000000, 9.0f);
    EXPECT_TRUE(s.m_strFontName.bIsEmpty());
    EXPECT_EQ(s.m_iSize, 900);
}
