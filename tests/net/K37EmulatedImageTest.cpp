// The emulated K37 unit's settings image on its own: the four sections, the read-backs, reports and
// parameter frames against bytes written out by hand from the layout tables (K37Layouts.h).

#include "EmulatorFrame.h"
#include "families/k37/K37EmulatedImage.h"
#include "K37Layouts.h"
#include "families/k37/K37MemoryRecord.h"

#include <gtest/gtest.h>

#include <functional>

using namespace k37;

namespace
{
// Each call builds an independent image, so tests can change one and compare it with another fresh
// one. Model 201 has a threshold reference of 2200, which the expected absolute thresholds below
// build on.
CK37EmulatedImage cNewImage(int32_t lModel = 201)
{
    CK37EmulatedImage i;
    i.vSetDefaults(lModel);
    return i;
}

CEmulatorFrame cFrame(int32_t ch, int32_t ob, int32_t me, const Bytes& payload)
{
    return CEmulatorFrame(ch, ob, me, payload);
}

// EXPECT is used because an ASSERT cannot return from a function with a result. When the image
// refuses the address, the test is marked failed with that address, and the start value -12345678
// makes a mix-up with a real setting unlikely.
int64_t lValue(const CK37EmulatedImage& img, int32_t ch, int32_t ob, int32_t me, int32_t x1 = 0,
               int32_t x2 = 0)
{
    int64_t v = -12345678;
    EXPECT_TRUE(img.bGetValue(ch, ob, me, x1, x2, v))
        << ch << "/" << ob << "/" << me << "/" << x1 << "/" << x2;
    return v;
}
} // namespace

TEST(K37EmulatedImage, ResetUnitSectionsAreTheTablesDefaults)
{
    // Section 0 holds four input blocks of 244 bytes (976), sections 1 and 2 four output blocks of
    // 296 each (1184), and section 3 eight blocks of 56 with each output's gain, limiter and delay
    // (448).
    const size_t sizes[4] = {976, 1184, 1184, 448};
    for (int32_t model : {201, 210, 216})
        for (int s = 0; s < 4; ++s)
        {
            SCOPED_TRACE(testing::Message() << "model " << model << " section " << s);
            const Bytes b = cNewImage(model).vecPackSection(s);
            EXPECT_EQ(b.size(), sizes[s]);
            EXPECT_EQ(b, DefaultSection(s)); // thresholds travel relative: the same bytes for every model
        }
    // Section numbers just outside 0 to 3 give an empty result or size 0.
    EXPECT_TRUE(cNewImage().vecPackSection(4).empty());
    EXPECT_EQ(CK37EmulatedImage::ulGetSectionSize(-1), 0u);
}

TEST(K37EmulatedImage, ThresholdsReadInTheProgramsTermsAddTheModelsReference)
{
    // A default threshold is 0 relative, so what is read back is the reference itself. Limiters
    // and dynamics can have different ones: model 210 uses 1400 for limiters but 2200 for
    // compressors and dynamic EQs.
    struct SCase
    {
        int32_t lModel, lLimiter, lDynamics;
    } cases[] = {{201, 2200, 2200}, {210, 1400, 2200}, {216, 1000, 1000}, {202, 2200, 2200}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.lModel);
        const CK37EmulatedImage img = cNewImage(c.lModel);
        EXPECT_EQ(lValue(img, 4, 4, 0), c.lLimiter);
        EXPECT_EQ(img.lGetLimiterThreshold(11), c.lLimiter);
        EXPECT_EQ(lValue(img, 0, 5, 0), c.lDynamics);
        // Method 5 of the dynamic EQ is its threshold and x1 picks the band; inputs and outputs
        // both use the dynamics reference.
        EXPECT_EQ(lValue(img, 3, 6, 5, 1), c.lDynamics);
        EXPECT_EQ(lValue(img, 9, 6, 5, 0), c.lDynamics);
    }
}

TEST(K37EmulatedImage, ObjectMapFollowsTheChannelKind)
{
    const CK37EmulatedImage img = cNewImage();
    int64_t v = 0;
    // Most rows come in pairs around a limit: band 6 exists on an input and 7 does not, 9 on an
    // output and 10 does not. For the matrix x2 is the input, 0 to 3. Limiters exist on outputs
    // only, compressors on inputs only.
    struct SRef
    {
        int32_t ch, ob, me, x1, x2;
        bool bExists;
    } refs[] = {
        {0, 3, 2, 6, 0, true},   {0, 3, 2, 7, 0, false},  {4, 3, 2, 9, 0, true},   {4, 3, 2, 10, 0, false},
        {0, 4, 0, 0, 0, false},  {4, 4, 0, 0, 0, true},   {4, 5, 0, 0, 0, false},  {3, 5, 0, 0, 0, true},
        {0, 1, 0, 0, 0, false},  {5, 1, 0, 0, 3, true},   {5, 1, 0, 0, 4, false},  {11, 6, 1, 1, 0, true},
        {11, 6, 1, 2, 0, false}, {12, 0, 0, 0, 0, false}, {-1, 0, 0, 0, 0, false}, {0, 7, 0, 0, 0, false},
        {0, 0, 7, 0, 0, false},  {0, 2, 3, 0, 0, false},
    };
    for (const SRef& r : refs)
        EXPECT_EQ(img.bGetValue(r.ch, r.ob, r.me, r.x1, r.x2, v), r.bExists)
            << r.ch << "/" << r.ob << "/" << r.me << "/" << r.x1 << "/" << r.x2;
    // Defaults as read by the program: output 1's low-pass bypassed at 20 kHz, type 208.
    EXPECT_EQ(lValue(img, 4, 3, 2, 9), 2000000);
    EXPECT_EQ(lValue(img, 4, 3, 4, 9), 208);
    EXPECT_EQ(lValue(img, 4, 3, 5, 9), 1);
    // Frequencies are in hundredths of a hertz, so 200000 is 2 kHz.
    EXPECT_EQ(lValue(img, 2, 3, 2, 5), 200000);
    // Input C feeds output 1 (even sum), input B does not.
    EXPECT_EQ(lValue(img, 4, 1, 1, 0, 2), 0);
    // Method 1 of a cross-point is its mute flag, set by default when input index plus output
    // index is odd: B into output 1 is 1 + 0, muted; B into output 2 is 1 + 1, open.
    EXPECT_EQ(lValue(img, 4, 1, 1, 0, 1), 1);
    EXPECT_EQ(lValue(img, 5, 1, 1, 0, 1), 0);
    // Methods 10 and 12 read the low and the high part of one dynamic EQ word. The 64-bit result
    // keeps 0x80000000 positive.
    EXPECT_EQ(lValue(img, 0, 6, 12, 0), 0x80000000);
    EXPECT_EQ(lValue(img, 0, 6, 10, 0), 2);
}

TEST(K37EmulatedImage, SectionIsTakenOnlyWhole)
{
    // Section 3 with output 2's gain at -6 dB, muted and locked, its limiter at -3 dB relative, 5 ms delay.
    Bytes s3;
    // Only the block at index 1 differs, which is channel 4 + 1 = 5. The default blocks around it
    // would expose a wrong block stride.
    for (int o = 0; o < 8; ++o)
        s3 = s3 + (o == 1 ? GainBlock(-600, 1, 0x81, 10, -20) + LimiterBlock(-300, 2000, 8, 600, 4, 0, 0x20) +
                                DelayBlock(5000, 7, 1)
                          : GainBlock(0) + LimiterBlock() + DelayBlock());
    CK37EmulatedImage img = cNewImage();
    const CK37EmulatedImage before = img;
    // The refusals cover one byte too few, one too many, a good buffer offered as section 2 (which
    // needs 1184 bytes), an unknown section number and a null pointer with the right size.
    EXPECT_FALSE(img.bUnpackSection(3, s3.data(), s3.size() - 1));
    Bytes longer = s3 + Z(1);
    EXPECT_FALSE(img.bUnpackSection(3, longer.data(), longer.size()));
    EXPECT_FALSE(img.bUnpackSection(2, s3.data(), s3.size()));
    EXPECT_FALSE(img.bUnpackSection(7, s3.data(), s3.size()));
    EXPECT_FALSE(img.bUnpackSection(3, nullptr, 448));
    // Comparing the whole image shows that a refused section is not applied in part.
    EXPECT_EQ(img, before);

    ASSERT_TRUE(img.bUnpackSection(3, s3.data(), s3.size()));
    // Packing must return exactly the bytes taken in, lock and flag bytes included.
    EXPECT_EQ(img.vecPackSection(3), s3);
    EXPECT_EQ(img.lGetGain(5), -600);
    EXPECT_TRUE(img.bIsMuted(5));
    EXPECT_EQ(lValue(img, 5, 0, 6), 0x81);
    EXPECT_EQ(lValue(img, 5, 0, 4), 10);
    EXPECT_EQ(lValue(img, 5, 0, 5), -20);
    // 2200 reference minus 300 relative.
    EXPECT_EQ(img.lGetLimiterThreshold(5), 1900);
    EXPECT_EQ(lValue(img, 5, 4, 5), 0);
    EXPECT_EQ(lValue(img, 5, 4, 7), 0x20);
    EXPECT_EQ(img.ulGetDelay(5), 5000u);
    EXPECT_EQ(lValue(img, 5, 2, 1), 7);
    // Output 1, the block before the changed one, keeps its default.
    EXPECT_EQ(img.lGetGain(4), 0);
}

TEST(K37EmulatedImage, BandTypeBytesAreSignedAndCrossoverTypesAreNot)
{
    Bytes s0 = DefaultSection(0);
    // Input 1's block starts at 244; its band 0 at 16 within it, the type byte at 12 of the band.
    s0[244 + 16 + 12] = 0xC8;
    // Its high-pass: after gain (16), 6 bands (96), compressor (24), delay (12): offset 148, type at 4.
    s0[244 + 148 + 4] = 0xC8;
    CK37EmulatedImage img = cNewImage();
    ASSERT_TRUE(img.bUnpackSection(0, s0.data(), s0.size()));
    // The same byte 0xC8 is 200 unsigned and 200 - 256 = -56 signed. Band types are sign-extended,
    // while the high-pass at index 6 keeps 200.
    EXPECT_EQ(img.pcGetFilter(1, 0)->lType, -56);
    EXPECT_EQ(img.pcGetFilter(1, 6)->lType, 200);
    // Both readings must pack back to 0xC8, so the sign extension loses nothing.
    EXPECT_EQ(img.vecPackSection(0), s0);
}

TEST(K37EmulatedImage, OutputSectionsCarryTheMatrixInputMajorPerOutput)
{
    Bytes s2 = DefaultSection(2);
    // Output 6 (index 5) is the second block of section 2; its cross-point from input D is the fourth gain.
    s2[296 + 3 * 16] = 0x38; // -200 = 0xFFFFFF38
    s2[296 + 3 * 16 + 1] = 0xFF;
    s2[296 + 3 * 16 + 2] = 0xFF;
    s2[296 + 3 * 16 + 3] = 0xFF;
    CK37EmulatedImage img = cNewImage();
    ASSERT_TRUE(img.bUnpackSection(2, s2.data(), s2.size()));
    EXPECT_EQ(lValue(img, 9, 1, 0, 0, 3), -200);
    // pcGetMatrix takes the input first and the output channel second, whereas lValue takes the
    // channel first and the input last.
    EXPECT_EQ(img.pcGetMatrix(3, 9)->lGain, -200);
    EXPECT_EQ(img.pcGetMatrix(2, 9)->lGain, 0);
}

namespace
{
// Shared by the accepting and the refusing test. The refusing one leaves check empty and must not
// call it, since calling an empty std::function throws.
struct SFrameCase
{
    const char* pszName;
    int32_t ch, ob, me;
    Bytes payload;
    std::function<void(const CK37EmulatedImage&)> check;
};
} // namespace

TEST(K37EmulatedImage, ParameterFramesChangeTheirObject)
{
    const SFrameCase cases[] = {
        {"input gain, mute", 1, 0, 1, GainMsg(-600, 1),
         [](const CK37EmulatedImage& i)
         {
             // Bit 0 of the flags is mute and bit 1 polarity: 1 here mutes without inverting, and
             // 2 in the next case inverts. The frame was sent with method 1 but still carries the
             // whole gain object, so the level changes too.
             EXPECT_EQ(i.lGetGain(1), -600);
             EXPECT_TRUE(i.bIsMuted(1));
             EXPECT_FALSE(i.bIsPolarityInverted(1));
         }},
        {"output polarity and lock", 7, 0, 2, GainMsg(150, 2, 0x84, 3, 4),
         [](const CK37EmulatedImage& i)
         {
             EXPECT_TRUE(i.bIsPolarityInverted(7));
             EXPECT_EQ(lValue(i, 7, 0, 6), 0x84);
             EXPECT_EQ(lValue(i, 7, 0, 4), 3);
             EXPECT_EQ(lValue(i, 7, 0, 5), 4);
         }},
        {"matrix, addressed", 6, 1, 0, MatrixMsg(17, 2, -1200, 1),
         [](const CK37EmulatedImage& i)
         {
             EXPECT_EQ(lValue(i, 6, 1, 0, 0, 2), -1200);
             EXPECT_EQ(lValue(i, 6, 1, 1, 0, 2), 1);
             // The input index inside the payload selects the cross-point, so the one from input A
             // must stay at its default.
             EXPECT_EQ(lValue(i, 6, 1, 0, 0, 0), 0);
         }},
        {"matrix, short form is input A", 6, 1, 0, GainMsg(-300),
         [](const CK37EmulatedImage& i) { EXPECT_EQ(i.pcGetMatrix(0, 6)->lGain, -300); }},
        {"delay", 3, 2, 0, DelayMsg(12000, 5, 1),
         [](const CK37EmulatedImage& i)
         {
             EXPECT_EQ(i.ulGetDelay(3), 12000u);
             EXPECT_EQ(lValue(i, 3, 2, 1), 5);
             EXPECT_EQ(lValue(i, 3, 2, 2), 1);
         }},
        {"input band 5", 2, 3, 0, FilterMsg(-450, 300000, 140, 1, 5, 1, 0x88),
         [](const CK37EmulatedImage& i)
         {
             // Methods 1 to 6 return the fields in the order of the message: gain, frequency, the
             // 140, type, bypass and lock, each for the band in x1.
             EXPECT_EQ(lValue(i, 2, 3, 1, 5), -450);
             EXPECT_EQ(lValue(i, 2, 3, 2, 5), 300000);
             EXPECT_EQ(lValue(i, 2, 3, 3, 5), 140);
             EXPECT_EQ(lValue(i, 2, 3, 4, 5), 1);
             EXPECT_EQ(lValue(i, 2, 3, 5, 5), 1);
             EXPECT_EQ(lValue(i, 2, 3, 6, 5), 0x88);
         }},
        {"input high-pass is band 6, frequency out", 0, 3, 0, FilterMsg(0, 0, 100, 105, 6),
         [](const CK37EmulatedImage& i)
         {
             // A frequency of 0 is stored as it is, not refused or raised to a minimum.
             EXPECT_EQ(lValue(i, 0, 3, 2, 6), 0);
             EXPECT_EQ(lValue(i, 0, 3, 4, 6), 105);
         }},
        {"output band 7", 11, 3, 0, FilterMsg(300, 1500000, 900, 0, 7),
         [](const CK37EmulatedImage& i) { EXPECT_EQ(i.pcGetFilter(11, 7)->ulFrequency, 1500000u); }},
        {"output high-pass is band 8", 4, 3, 0, FilterMsg(0, 8000, 100, 103, 8),
         [](const CK37EmulatedImage& i) { EXPECT_EQ(i.m_acOutputHighPass[0].ulFrequency, 8000u); }},
        {"output low-pass is band 9", 4, 3, 0, FilterMsg(0, 900000, 100, 211, 9, 0),
         [](const CK37EmulatedImage& i)
         {
             // The output arrays count from output 1, so channel 4 is element 0.
             EXPECT_EQ(i.m_acOutputLowPass[0].lType, 211);
             EXPECT_EQ(i.m_acOutputLowPass[0].ucBypass, 0);
         }},
        {"limiter carries threshold minus reference", 8, 4, 0, LimiterMsg(-600, 2000, 8, 600, 4, 0, 0x01),
         [](const CK37EmulatedImage& i)
         {
             // 2200 - 600 = 1600: the frame carries the relative value, the getter returns the
             // absolute one.
             EXPECT_EQ(i.lGetLimiterThreshold(8), 1600);
             EXPECT_EQ(lValue(i, 8, 4, 1), 2000);
             EXPECT_EQ(lValue(i, 8, 4, 2), 8);
             EXPECT_EQ(lValue(i, 8, 4, 3), 600);
             EXPECT_EQ(lValue(i, 8, 4, 4), 4);
             EXPECT_EQ(lValue(i, 8, 4, 5), 0);
             EXPECT_EQ(lValue(i, 8, 4, 7), 1);
         }},
        {"compressor: ratio before attack in the frame", 3, 5, 0, CompMsg(-1000, 4, 10000, 200000, 600, 0xFF),
         [](const CK37EmulatedImage& i)
         {
             // 2200 - 1000 = 1200. The ratio is the second value in the message and the attack the
             // third; swapping them would show as 10000 in method 1.
             EXPECT_EQ(i.lGetCompressorThreshold(3), 1200);
             EXPECT_EQ(lValue(i, 3, 5, 1), 4);
             EXPECT_EQ(lValue(i, 3, 5, 2), 10000);
             EXPECT_EQ(lValue(i, 3, 5, 3), 200000);
             EXPECT_EQ(lValue(i, 3, 5, 4), 600);
             // The mode byte is read as signed, so 0xFF becomes -1.
             EXPECT_EQ(i.m_acCompressor[3].lMode, -1);
         }},
        {"dynamic EQ band 1 of an output", 10, 6, 0,
         DEQMsg(1, 900, 250000, 70, 2, -500, 4, 3000, 90000, 200, 0x40000003, 0, 5, 6),
         [](const CK37EmulatedImage& i)
         {
             EXPECT_EQ(lValue(i, 10, 6, 1, 1), 900);
             EXPECT_EQ(lValue(i, 10, 6, 2, 1), 250000);
             EXPECT_EQ(lValue(i, 10, 6, 3, 1), 70);
             EXPECT_EQ(lValue(i, 10, 6, 4, 1), 2);
             // The threshold is relative here as well: 2200 - 500 = 1700.
             EXPECT_EQ(lValue(i, 10, 6, 5, 1), 1700);
             EXPECT_EQ(lValue(i, 10, 6, 6, 1), 4);
             EXPECT_EQ(lValue(i, 10, 6, 7, 1), 3000);
             EXPECT_EQ(lValue(i, 10, 6, 8, 1), 90000);
             EXPECT_EQ(lValue(i, 10, 6, 9, 1), 200);
             // The word 0x40000003 is split on reading: 3 through method 10, and 0x40000000
             // through method 12.
             EXPECT_EQ(lValue(i, 10, 6, 10, 1), 3);
             EXPECT_EQ(lValue(i, 10, 6, 11, 1), 0);
             EXPECT_EQ(lValue(i, 10, 6, 12, 1), 0x40000000);
             // Channel 10 is output index 6, and the second index is the band.
             EXPECT_EQ(i.m_acOutputDynEQ[6][1].ucSecondFlag, 5);
             EXPECT_EQ(i.m_acOutputDynEQ[6][1].ucThirdFlag, 6);
             EXPECT_EQ(lValue(i, 10, 6, 1, 0), 1200); // band 0 untouched
         }},
    };
    for (const SFrameCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Every case starts from a fresh image, so the order of the table does not matter and no
        // case can hide another's effect.
        CK37EmulatedImage img = cNewImage();
        std::string why;
        ASSERT_TRUE(img.bApplyParameterFrame(cFrame(c.ch, c.ob, c.me, c.payload), why)) << why;
        c.check(img);
    }
}

TEST(K37EmulatedImage, FramesTheUnitCannotTakeChangeNothing)
{
    // Each row breaks one condition: length, addressing form, method number, band or input index,
    // an object the channel kind lacks, or a channel outside 0 to 11. Extra bytes are refused like
    // missing ones.
    const SFrameCase cases[] = {
        {"gain one byte short", 1, 0, 0, DropLast(GainMsg(-600)), {}},
        {"channel gain in the addressed form", 1, 0, 0, MatrixMsg(1, 1, -600), {}},
        {"gain method 7", 1, 0, 7, GainMsg(-600), {}},
        {"matrix on an input", 2, 1, 0, MatrixMsg(1, 1, -600), {}},
        {"matrix input 4", 5, 1, 0, MatrixMsg(1, 4, -600), {}},
        {"matrix input -1", 5, 1, 0, MatrixMsg(1, -1, -600), {}},
        {"delay 8 bytes", 5, 2, 0, W(100) + W(0), {}},
        {"delay method 3", 5, 2, 3, DelayMsg(100), {}},
        {"input band 7", 1, 3, 0, FilterMsg(0, 100000, 300, 0, 7), {}},
        {"output band 10", 4, 3, 0, FilterMsg(0, 100000, 300, 0, 10), {}},
        {"band -1", 4, 3, 0, FilterMsg(0, 100000, 300, 0, -1), {}},
        {"filter with method 2", 4, 3, 2, FilterMsg(0, 100000, 300, 0, 1), {}},
        {"filter 26 bytes", 4, 3, 0, FilterMsg(0, 100000, 300, 0, 1) + W(0), {}},
        {"limiter on an input", 0, 4, 0, LimiterMsg(0), {}},
        {"compressor on an output", 4, 5, 0, CompMsg(0, 1, 45000, 720000, 400), {}},
        {"dynamic EQ band 2", 0, 6, 0, DEQMsg(2, 1200, 100000, 300, 0, 0, 8, 45000, 720000, 0, 0, 1), {}},
        {"dynamic EQ 46 bytes",
         0,
         6,
         0,
         DropLast(DEQMsg(0, 1200, 100000, 300, 0, 0, 8, 45000, 720000, 0, 0, 1)),
         {}},
        {"meter object", 0, 7, 0, W(-600), {}},
        {"channel 12", 12, 0, 0, GainMsg(-600), {}},
        {"channel -1", -1, 0, 0, GainMsg(-600), {}},
        {"empty payload", 3, 0, 0, {}, {}},
    };
    for (const SFrameCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CK37EmulatedImage img = cNewImage();
        std::string why;
        EXPECT_FALSE(img.bApplyParameterFrame(cFrame(c.ch, c.ob, c.me, c.payload), why));
        // A refusal must also give a reason in why.
        EXPECT_FALSE(why.empty());
        // Compared with a second untouched image, so even a partly applied payload would be
        // noticed.
        EXPECT_EQ(img, cNewImage());
    }
}

TEST(K37EmulatedImage, InputReadBackFollowsItsLayout)
{
    CK37EmulatedImage img = cNewImage();
    std::string why;
    // The frames are built from different values in nearly every field, so two fields swapped in
    // the read-back would not go unnoticed.
    ASSERT_TRUE(img.bApplyParameterFrame(cFrame(2, 0, 0, GainMsg(-250, 3, 0x82, 1, 2)), why)) << why;
    ASSERT_TRUE(img.bApplyParameterFrame(cFrame(2, 3, 0, FilterMsg(-300, 160000, 500, 2, 4, 1, 0)), why))
        << why;
    ASSERT_TRUE(img.bApplyParameterFrame(cFrame(2, 5, 0, CompMsg(-1000, 3, 5000, 60000, 200, 2)), why))
        << why;
    ASSERT_TRUE(img.bApplyParameterFrame(cFrame(2, 2, 0, DelayMsg(2500, 9, 1)), why)) << why;
    ASSERT_TRUE(img.bApplyParameterFrame(cFrame(2, 3, 0, FilterMsg(0, 4000, 100, 104, 6, 1)), why)) << why;
    ASSERT_TRUE(img.bApplyParameterFrame(
        cFrame(2, 6, 0, DEQMsg(1, 700, 90000, 80, 1, -800, 6, 2000, 50000, 300, 0x10000005, 0, 3, 4)), why))
        << why;

    // The read-back is put together in its fixed order: gain, six bands, compressor, delay,
    // high-pass, two dynamic EQ bands. Objects without a frame above must appear with their
    // defaults.
    Bytes expected = GainRec(-250, 3, 0x82, 1, 2);
    for (int k = 0; k < 6; ++k)
        expected = expected + (k == 4 ? BandRec(2, 160000, -300, 500, 1) : BandRec(0, kBandFreqs[k]));
    // The order differs from the frame: there the ratio (3) follows the threshold, here it comes
    // after attack, release and the 200.
    expected = expected + W(-1000) + W(5000) + W(60000) + W(200) + W(3) + B({2}); // compressor
    expected = expected + W(2500) + W(9) + B({1});                                // delay
    expected = expected + PassRec(104, 4000, 1);
    // Frequency comes before gain here, the reverse of the frame, and the ratio 6 moves behind the
    // times. The threshold stays relative at -800.
    expected =
        expected + DEQRec() + DEQRec(1, 90000, 700, 80, 0, 3, -800, 2000, 50000, 300, 6, 0x10000005, 4);
    const Bytes got = img.vecBuildReadBack(2);
    // 14 for the gain, 6 x 18 for the bands, 21 compressor, 9 delay, 10 high-pass and 2 x 43
    // dynamic EQ make 248. It is an ASSERT because the fixed offsets below index into the buffer.
    ASSERT_EQ(got.size(), 248u);
    EXPECT_EQ(got, expected);
    // Offsets of the layout table.
    EXPECT_EQ(got[12], 3);                                           // gain flags
    EXPECT_EQ(got[14 + 4 * 18 + 16], 1);                             // band 4 bypass
    EXPECT_EQ(Bytes(got.begin() + 143, got.begin() + 147), W(2500)); // delay
    EXPECT_EQ(Bytes(got.begin() + 152, got.begin() + 156), W(104));  // high-pass type
    EXPECT_EQ(Bytes(got.begin() + 205, got.begin() + 209), W(1));    // band 1 of the dynamic EQ: type
}

TEST(K37EmulatedImage, OutputReadBackFollowsItsLayout)
{
    // Model 210 is chosen because its limiter reference, 1400, differs from its dynamics
    // reference, so mixing them up would show in the last threshold check.
    CK37EmulatedImage img = cNewImage(210);
    std::string why;
    ASSERT_TRUE(img.bApplyParameterFrame(cFrame(9, 1, 0, MatrixMsg(3, 1, -900, 0)), why)) << why;
    ASSERT_TRUE(img.bApplyParameterFrame(cFrame(9, 0, 0, GainMsg(-100, 1, 0, 0, 0)), why)) << why;
    ASSERT_TRUE(img.bApplyParameterFrame(cFrame(9, 4, 0, LimiterMsg(-400, 3000, 12, 500, 8, 0, 0x02)), why))
        << why;
    ASSERT_TRUE(img.bApplyParameterFrame(cFrame(9, 2, 0, DelayMsg(800, 0, 0x81)), why)) << why;
    ASSERT_TRUE(img.bApplyParameterFrame(cFrame(9, 3, 0, FilterMsg(0, 1200000, 100, 208, 9, 0, 0x90)), why))
        << why;

    // Output 6 (index 5): A and C muted on even outputs? o=5: A (0+5 odd) muted, B fed, C muted, D fed.
    Bytes expected = GainRec(0, 1) + GainRec(-900, 0) + GainRec(0, 1) + GainRec(0, 0);
    // An output has eight parametric bands where an input has six, followed by a high-pass and a
    // low-pass record.
    for (int k = 0; k < 8; ++k)
        expected = expected + BandRec(0, kBandFreqs[k]);
    expected = expected + PassRec(108, 1000) + PassRec(208, 1200000, 0, 0x90) + DEQRec() + DEQRec();
    // The output's own gain comes after the dynamic EQs; the four gain records at the start belong
    // to the matrix.
    expected = expected + GainRec(-100, 1);
    expected = expected + W(-400) + W(3000) + W(12) + W(500) + W(8) + W(0) + B({0x02}); // limiter
    expected = expected + W(800) + W(0) + B({0x81});                                    // delay
    const Bytes got = img.vecBuildReadBack(9);
    // 4 x 14 matrix, 8 x 18 bands, 2 x 10 pass filters, 2 x 43 dynamic EQ, then 14 gain, 25
    // limiter and 9 delay make 354. The offsets below follow from these sizes, for example 56 +
    // 144 = 200 for the high-pass.
    ASSERT_EQ(got.size(), 354u);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(Bytes(got.begin() + 200, got.begin() + 204), W(108));  // high-pass
    EXPECT_EQ(Bytes(got.begin() + 210, got.begin() + 214), W(208));  // low-pass
    EXPECT_EQ(Bytes(got.begin() + 306, got.begin() + 310), W(-100)); // output gain
    EXPECT_EQ(Bytes(got.begin() + 320, got.begin() + 324), W(-400)); // limiter threshold, relative
    EXPECT_EQ(got[344], 0x02);                                       // limiter lock
    EXPECT_EQ(Bytes(got.begin() + 345, got.begin() + 349), W(800));  // delay
    EXPECT_EQ(got[353], 0x81);                                       // delay lock
    EXPECT_EQ(img.lGetLimiterThreshold(9), 1000);                    // 1400 - 400 on a lettered unit

    // Channels outside 0 to 11 give an empty read-back.
    EXPECT_TRUE(img.vecBuildReadBack(12).empty());
    EXPECT_TRUE(img.vecBuildReadBack(-1).empty());
}

TEST(K37EmulatedImage, ReportsCarryOneObject)
{
    CK37EmulatedImage img = cNewImage();
    // Reused for every report, so the comparisons also show that a new report replaces the old
    // bytes and is not appended to them.
    Bytes r;
    ASSERT_TRUE(img.bBuildReport(1, 0, 0, r));
    EXPECT_EQ(r, GainRec(0));
    ASSERT_TRUE(img.bBuildReport(6, 3, 2, r));
    // A band report starts with the band index, which the read-back record does not have; then
    // come type, frequency, gain, the 300 and the two flag bytes.
    EXPECT_EQ(r, W(2) + W(0) + W(25000) + W(0) + W(300) + B({0, 0}));
    ASSERT_TRUE(img.bBuildReport(6, 3, 9, r));
    // The low-pass report has no gain or width words, only index, type, frequency, bypass and
    // lock.
    EXPECT_EQ(r, W(9) + W(208) + W(2000000) + B({1, 0}));
    ASSERT_TRUE(img.bBuildReport(6, 4, 0, r));
    EXPECT_EQ(r, W(0) + W(45000) + W(16) + W(400) + W(16) + W(1) + B({0}));
    ASSERT_TRUE(img.bBuildReport(0, 2, 0, r));
    EXPECT_EQ(r, W(0) + W(0) + B({0}));
    EXPECT_FALSE(img.bBuildReport(0, 4, 0, r));
    EXPECT_FALSE(img.bBuildReport(0, 3, 7, r));
    // Unlike the two refusals above, this object exists on channel 0; the compressor just has no
    // report of its own.
    EXPECT_FALSE(img.bBuildReport(0, 5, 0, r));
}

TEST(K37MemoryRecord, NewRecordAndRecallCopy)
{
    CK37MemoryRecord r;
    r.vSetDefaults("Current Settings", 201);
    EXPECT_EQ(Bytes(r.m_aucBytes.begin(), r.m_aucBytes.end()),
              DefaultRecord("Current Settings", false, 96000));
    // The record is defaulted a second time with a shorter name, so the full comparison also shows
    // that nothing of "Current Settings" is left behind it.
    r.vSetDefaults("Preset 3", 230);
    EXPECT_EQ(Bytes(r.m_aucBytes.begin(), r.m_aucBytes.end()), DefaultRecord("Preset 3", true, 48000));
    // Names that are too long are cut, not refused: 70 characters become 63, and a channel name
    // keeps 11.
    r.vSetName(std::string(70, 'n'));
    EXPECT_EQ(r.strGetName(), std::string(63, 'n'));
    r.vSetChannelName(4, "A very long output name");
    EXPECT_EQ(r.strGetChannelName(4), "A very long");
    EXPECT_EQ(r.strGetChannelName(12), "");

    // Recall with inputs recalled and outputs not: input names and links come, output ones stay.
    CK37MemoryRecord cur, pre;
    cur.vSetDefaults("Current Settings", 201);
    pre.vSetDefaults("Live", 201);
    pre.vSetChannelName(0, "Vox");
    pre.vSetChannelName(5, "Sub");
    pre.vSetLinks(0, 0x3);
    pre.vSetLinks(5, 0x3);
    pre.vSetRoutingMode(3);
    // A set bit turns an option off: 0x8 is bit 3, so options 0 to 2 stay on.
    pre.vSetRecallFlags(0x8); // option 3 (outputs) off
    // Written past the accessors, to check that the recall also carries over a byte none of the
    // setters here touched.
    pre.m_aucBytes[250] = 0x5A;
    cur.vCopyForRecall(pre, pre.ulGetRecallFlags());
    EXPECT_EQ(cur.strGetName(), "Live");
    EXPECT_EQ(cur.strGetChannelName(0), "Vox");
    EXPECT_EQ(cur.ucGetLinks(0), 0x3);
    // The outputs keep cur's own defaults, name "Output 2" and links 0x2, although pre holds "Sub"
    // and 0x3.
    EXPECT_EQ(cur.strGetChannelName(5), "Output 2");
    EXPECT_EQ(cur.ucGetLinks(5), 0x2);
    EXPECT_EQ(cur.ucGetRoutingMode(), 3);
    // The recall flags themselves are copied along with the record.
    EXPECT_EQ(cur.ulGetRecallFlags(), 0x8u);
    EXPECT_EQ(cur.m_aucBytes[250], 0x5A);
    EXPECT_TRUE(pre.bIsRecallOptionOn(0));
    EXPECT_FALSE(pre.bIsRecallOptionOn(3));
    // Option 4 reads as off although its bit is clear, because it is outside the range of options.
    EXPECT_FALSE(pre.bIsRecallOptionOn(4));
}
