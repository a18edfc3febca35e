/*
 * Drives the gain and delay objects through their setters, lock queries, validity check, device
 * blocks and archives, and compares the outcome with bytes and values written out in the tests. A
 * setter stores the parameter and can return a message whose payload carries the object's current
 * state, so several tests store fields with a last argument of false and then inspect the message
 * of one final call. Values that the objects report back by themselves are collected in m_cHost,
 * which comes from the fixture. GainTest and DelayTest are aliases of one fixture class, so both
 * suites share its setup.
 */
#include "model/DelayObj.h"
#include "model/GainObj.h"

#include "ModelTestUtil.h"

namespace
{
using GainTest = ProcObjTest;
using DelayTest = ProcObjTest;

TEST_F(GainTest, Layout2MessageIsGainAndFlags)
{
    CGainObj g(GAIN_LAYOUT_2);
    // This call's result is dropped, yet its flag appears in the next message as the final 0x01,
    // because the payload is built from stored state and not from the value just passed.
    g.pcSetParameter(cUnsigned(cRef(3, 0, 1), 1, PVT_ONOFF), false); // mute on
    auto m = g.pcSetParameter(cLevel(cRef(3, 0, 0), -600), true);
    ASSERT_TRUE(m);
    // The frame starts with four little-endian 32-bit words: channel 3, object 0, method 0 and
    // payload length 5. The payload is the gain, -600 or 0xFFFFFDA8, sent as A8 FD FF FF, followed
    // by the flag byte.
    const Bytes expect = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0x05, 0x00, 0x00, 0x00, 0xA8, 0xFD, 0xFF, 0xFF, 0x01};
    EXPECT_EQ(vecFrame(*m), expect);
    EXPECT_TRUE(m->m_bExpectingReply);
    EXPECT_EQ(m->m_ulTimeout, 30);
}

TEST_F(GainTest, Layout2ExtraWordsGoFirstAndModuleChannelDropsThem)
{
    CGainObj g(GAIN_LAYOUT_2);
    // The arguments of cRef are channel, object, method and two extra words. Nonzero extra words
    // lengthen the payload from 5 to 13 bytes, and the receiver finds them ahead of the gain.
    auto m = g.pcSetParameter(cLevel(cRef(5, 1, 0, 2, 3), 250), true);
    ASSERT_TRUE(m);
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(5, 1, 0, CLe().i32(2).i32(3).i32(250).u8(0)));
    EXPECT_EQ(m->m_ulTimeout, 30);

    // A module channel sends the short form with a longer wait, even with extra words set.
    m = g.pcSetParameter(cUnsigned(cRef(-2, 0, 2, 4, 9), 1, PVT_ONOFF), true);
    ASSERT_TRUE(m);
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(-2, 0, 2, CLe().i32(250).u8(0x02)));
    EXPECT_EQ(m->m_ulTimeout, 100);
}

TEST_F(GainTest, Layout1MessageCarriesLockAndExtraLevels)
{
    CGainObj g(GAIN_LAYOUT_1);
    g.pcSetParameter(cLevel(cRef(1, 0, 4), -1200), false);
    g.pcSetParameter(cLevel(cRef(1, 0, 5), 300), false);
    // Bit 8 of 0x181 is lost when the value is stored in the one-byte lock field, leaving 0x81 in
    // the message.
    g.pcSetParameter(cUnsigned(cRef(1, 0, 6), 0x181), false); // low byte only
    auto m = g.pcSetParameter(cLevel(cRef(1, 0, 0), 100), true);
    ASSERT_TRUE(m);
    // Layout 1 sends gain 100, flags 0, lock byte 0x81, then the extra levels -1200 (50 FB FF FF)
    // and 300 (2C 01 00 00). This order differs from the device block, where both extra levels
    // come before the two single bytes.
    const Bytes shortForm = {0x64, 0x00, 0x00, 0x00, 0x00, 0x81, 0x50,
                             0xFB, 0xFF, 0xFF, 0x2C, 0x01, 0x00, 0x00};
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(1, 0, 0, shortForm));

    // One nonzero extra word is enough to send both. With 0 and 6 the zero still goes out, so the
    // position of the second word stays fixed.
    m = g.pcSetParameter(cLevel(cRef(1, 0, 0, 0, 6), 100), true);
    ASSERT_TRUE(m);
    EXPECT_EQ(vecPayload(*m), CLe().i32(0).i32(6).raw(shortForm).v());
    EXPECT_EQ(m->m_ulMethod, 0);
}

// The payload has the same shape whichever method triggers it. Here method 3 sets flag bit 2, so
// gain 0 and flags 0x04 are sent under method number 3.
TEST_F(GainTest, MessageMethodIsTheRequestsMethod)
{
    CGainObj g(GAIN_LAYOUT_2);
    auto m = g.pcSetParameter(cUnsigned(cRef(0, 0, 3), 1, PVT_ONOFF), true);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->m_ulMethod, 3);
    EXPECT_EQ(vecPayload(*m), CLe().i32(0).u8(0x04).v());
}

TEST_F(GainTest, UnknownLayoutBuildsNoMessageAndPacksNothing)
{
    CGainObj g(3);
    // Storing and message building are separate steps: the gain becomes 100 even though layout 3
    // yields no message.
    EXPECT_FALSE(g.pcSetParameter(cLevel(cRef(0, 0, 0), 100), true));
    EXPECT_EQ(g.m_lGain, 100);
    uint8_t buf[16] = {};
    // A return of 0 is how pack and unpack report that nothing was processed, even though the
    // 16-byte buffer would be big enough for either known layout.
    EXPECT_EQ(g.ulPack(buf, sizeof(buf)), 0u);
    EXPECT_EQ(g.ulUnpack(buf, sizeof(buf)), 0u);
    EXPECT_FALSE(g.bIsValid());
}

TEST_F(GainTest, FlagMethodsSetOnlyForValueOne)
{
    // The rows run in order on one object, so each expected value depends on the rows before it.
    // After 0x07, method 1 with value 2 clears bit 0 and gives 0x06; method 2 with 0xFFFFFFFF then
    // clears bit 1 and gives 0x04. Reordering rows changes the expected results.
    struct Case
    {
        int32_t method;
        uint32_t value;
        uint8_t flagsAfter;
    } cases[] = {{1, 1, 0x01}, {2, 1, 0x03}, {3, 1, 0x07}, {1, 2, 0x06}, {2, 0xFFFFFFFF, 0x04}, {3, 0, 0x00}};
    CGainObj g;
    for (const auto& c : cases)
    {
        g.pcSetParameter(cUnsigned(cRef(0, 0, c.method), c.value, PVT_ONOFF), false);
        EXPECT_EQ(g.m_ucFlags, c.flagsAfter) << "method " << c.method << " value " << c.value;
    }
}

TEST_F(GainTest, FlagBit2MakesObjectInvalid)
{
    CGainObj g;
    EXPECT_TRUE(g.bIsValid());
    // Flag bit 2 can be stored through the setter like the other two flags; it is the validity
    // check that rejects it afterwards.
    g.pcSetParameter(cUnsigned(cRef(0, 0, 3), 1, PVT_ONOFF), false);
    EXPECT_EQ(g.m_ucFlags, 4);
    EXPECT_FALSE(g.bIsValid());
}

TEST_F(GainTest, GainClampedOnlyByAttachedLimits)
{
    CGainObj g;
    g.pcSetParameter(cLevel(cRef(0, 0, 0), 5000), false);
    EXPECT_EQ(g.m_lGain, 5000);
    // The fields are minimum, maximum and lock mask. A mask of 0 keeps locking out of this test.
    ParamLimits lim{-2000, 600, 0};
    g.vSetLimits(&lim);
    struct Case
    {
        // Besides values beyond either end, the rows include both limits themselves, which must
        // pass unchanged because the range is inclusive.
        int32_t in, out;
    } cases[] = {{5000, 600}, {-9000, -2000}, {-150, -150}, {600, 600}, {-2000, -2000}};
    for (const auto& c : cases)
    {
        g.pcSetParameter(cLevel(cRef(0, 0, 0), c.in), false);
        EXPECT_EQ(g.m_lGain, c.out) << c.in;
    }
    // Extra levels are stored as given.
    g.pcSetParameter(cLevel(cRef(0, 0, 4), 9999), false);
    EXPECT_EQ(g.m_lExtraLevel1, 9999);
}

TEST_F(GainTest, ValidityByLayout)
{
    // The gain range is -10000 to 1500 inclusive. Layout 2 ignores the extra levels, so -5000 and
    // 9000 pass there, while in layout 1 a level of -3001 or 1501 makes the object invalid. Flags
    // 3 are accepted and flags 4 are not.
    struct Case
    {
        int32_t layout, gain, extra1, extra2;
        uint8_t flags;
        bool valid;
    } cases[] = {
        {2, -10000, 0, 0, 3, true},  {2, 1500, 0, 0, 0, true},     {2, 1501, 0, 0, 0, false},
        {2, -10001, 0, 0, 0, false}, {2, 0, -5000, 9000, 0, true}, {1, 0, -3000, 1500, 0, true},
        {1, 0, -3001, 0, 0, false},  {1, 0, 0, 1501, 0, false},    {1, 0, 0, 0, 4, false},
    };
    for (const auto& c : cases)
    {
        CGainObj g(c.layout);
        // The fields are written directly so that no setter logic can alter an out-of-range value
        // before the validity check sees it.
        g.m_lGain = c.gain;
        g.m_lExtraLevel1 = c.extra1;
        g.m_lExtraLevel2 = c.extra2;
        g.m_ucFlags = c.flags;
        EXPECT_EQ(g.bIsValid(), c.valid) << c.layout << " " << c.gain << " " << c.extra1 << " " << c.extra2;
    }
}

TEST_F(GainTest, LockByteRefreshesGainAndFirstTwoFlags)
{
    CGainObj g;
    g.m_lGain = -300;
    // The extra words 8 and 9 are given on purpose: the refresh that follows must not copy them
    // into the references it reports.
    g.pcSetParameter(cUnsigned(cRef(4, 2, 6, 8, 9), 0x81), false);
    EXPECT_EQ(g.m_ucLockByte, 0x81);
    // Exactly one host call carries all three values, so the gain and the two flags arrive as one
    // batch. Method 3 is not part of it.
    ASSERT_EQ(m_cHost.m_vecCalls.size(), 1u);
    const auto values = m_cHost.vecAll();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(m_cHost.vecMethods(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(values[0].ulValueType, PVT_LEVEL);
    EXPECT_EQ(values[0].lValue, -300);
    EXPECT_EQ(values[1].ulValueType, PVT_ONOFF);
    for (const auto& v : values)
    {
        EXPECT_EQ(v.m_cParamRef.ulDeviceId, 7);
        EXPECT_EQ(v.m_cParamRef.ulChIdx, 4);
        EXPECT_EQ(v.m_cParamRef.ulObj, 2);
        EXPECT_EQ(v.m_cParamRef.ulExData1, 0);
    }
}

TEST_F(GainTest, LockTablesWithAndWithoutLimits)
{
    // Without limits, bits 0 and 7 of the lock byte act on the gain, bit 1 on method 1 and bit 2
    // on method 2, and a lock also hides. With limits, the mask has separate bits for the two
    // effects: bits 1, 2 and 3 lock methods 0, 1 and 2 but leave them visible, while bits 4, 5 and
    // 6 lock and hide them. Bit 31 also locks and hides the gain.
    struct Case
    {
        int32_t method;
        bool withLimits;
        uint32_t bits;
        bool enabled, hidden, locked;
    } cases[] = {
        // Lock byte.
        {0, false, 0x00, true, false, false},
        {0, false, 0x01, false, true, true},
        {0, false, 0x80, false, true, true},
        {1, false, 0x02, false, true, true},
        {1, false, 0x01, true, false, false},
        {2, false, 0x04, false, true, true},
        {3, false, 0xFF, true, false, false},
        {6, false, 0xFF, true, false, false},
        // Limits mask replaces the lock byte.
        {0, true, 0x00000002, false, false, true},
        {0, true, 0x00000010, false, true, true},
        {0, true, 0x80000000, false, true, true},
        {1, true, 0x00000004, false, false, true},
        {1, true, 0x00000020, false, true, true},
        {2, true, 0x00000008, false, false, true},
        {2, true, 0x00000040, false, true, true},
        {2, true, 0x00000012, true, false, false},
        {5, true, 0xFFFFFFFF, true, false, false},
    };
    for (const auto& c : cases)
    {
        CGainObj g;
        ParamLimits lim{-10000, 1500, c.bits};
        if (c.withLimits)
        {
            g.vSetLimits(&lim);
            // With every bit set, this byte would lock methods 0 to 2 if it were still consulted,
            // so the row for method 2 with mask 0x12 would fail.
            g.m_ucLockByte = 0xFF; // ignored while limits are attached
        }
        else
            g.m_ucLockByte = uint8_t(c.bits);
        const ParamRef r = cRef(0, 0, c.method);
        EXPECT_EQ(g.bIsParameterEnabled(r), c.enabled) << c.method << " " << std::hex << c.bits;
        EXPECT_EQ(g.bIsParameterHidden(r), c.hidden) << c.method << " " << std::hex << c.bits;
        EXPECT_EQ(g.bIsParameterLocked(r), c.locked) << c.method << " " << std::hex << c.bits;
    }
}

TEST_F(GainTest, GetAnswersKindsAndEchoesReference)
{
    CGainObj g(GAIN_LAYOUT_1);
    g.m_lGain = -150;
    // 0x05 has bits 0 and 2 set, so methods 1, 2 and 3 must read back as 1, 0 and 1.
    g.m_ucFlags = 0x05;
    g.m_lExtraLevel2 = 77;
    g.m_ucLockByte = 0x90;
    struct Case
    {
        int32_t method, kind;
        uint32_t ul;
        int32_t l;
    } cases[] = {{0, PVT_LEVEL, 0, -150},   {1, PVT_ONOFF, 1, 0}, {2, PVT_ONOFF, 0, 0},
                 {3, PVT_ONOFF, 1, 0},      {4, PVT_LEVEL, 0, 0}, {5, PVT_LEVEL, 0, 77},
                 {6, PVT_INTEGER, 0x90, 0}, {7, PVT_EMPTY, 0, 0}};
    for (const auto& c : cases)
    {
        // A known method returns the caller's reference with its extra word. Method 7 is unknown
        // and returns an empty value whose channel is 0 instead of the requested 2.
        const CParamValue v = g.cGetParameter(cRef(2, 3, c.method, 4, 5));
        EXPECT_EQ(v.ulValueType, c.kind) << c.method;
        EXPECT_EQ(v.ulValue, c.ul) << c.method;
        EXPECT_EQ(v.lValue, c.l) << c.method;
        if (c.kind != PVT_EMPTY)
        {
            EXPECT_EQ(v.m_cParamRef.ulChIdx, 2);
            EXPECT_EQ(v.m_cParamRef.ulMthd, c.method);
            EXPECT_EQ(v.m_cParamRef.ulExData1, 4);
        }
        else
            EXPECT_EQ(v.m_cParamRef.ulChIdx, 0);
    }
}

TEST_F(GainTest, DeviceBlocksLeaveSpareBytesAlone)
{
    CGainObj g2(GAIN_LAYOUT_2);
    g2.m_lGain = -1;
    g2.m_ucFlags = 3;
    // The 0xEE filler shows which bytes were written. Layout 2 reports a block of 8 bytes but
    // writes 5, leaving three spare bytes inside the block and two beyond it untouched.
    Bytes buf(10, 0xEE);
    EXPECT_EQ(g2.ulPack(buf.data(), buf.size()), 8u);
    EXPECT_EQ(buf, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));

    CGainObj g1(GAIN_LAYOUT_1);
    g1.m_lGain = 0x01020304;
    g1.m_lExtraLevel1 = -2;
    g1.m_lExtraLevel2 = 5;
    g1.m_ucFlags = 1;
    g1.m_ucLockByte = 0x80;
    buf.assign(16, 0xEE);
    EXPECT_EQ(g1.ulPack(buf.data(), buf.size()), 16u);
    // The layout 1 block is three 32-bit levels, the flags and the lock byte, 14 bytes in all,
    // plus two spare bytes that complete the 16.
    EXPECT_EQ(buf, CLe().u32(0x01020304).i32(-2).i32(5).u8(1).u8(0x80).fill(2, 0xEE).v());

    CGainObj back(GAIN_LAYOUT_1);
    EXPECT_EQ(back.ulUnpack(buf.data(), buf.size()), 16u);
    EXPECT_TRUE(back.bIsEqual(g1));
}

TEST_F(GainTest, ShortDeviceBlockIsNotRead)
{
    CGainObj g(GAIN_LAYOUT_1);
    g.m_lGain = 42;
    // One byte less than the 16-byte block must be refused as a whole. The gain would fit in these
    // bytes, but it stays 42 because the size is checked before any field is taken.
    const Bytes buf(15, 0x11);
    EXPECT_EQ(g.ulUnpack(buf.data(), buf.size()), 0u);
    EXPECT_EQ(g.m_lGain, 42);
    EXPECT_EQ(g.ulUnpack(nullptr, 16), 0u);
}

TEST_F(GainTest, ArchiveFormAndRoundTrip)
{
    CGainObj g(GAIN_LAYOUT_1);
    g.m_lGain = -600;
    g.m_lExtraLevel1 = 100;
    g.m_lExtraLevel2 = -100;
    g.m_ucFlags = 2;
    g.m_ucLockByte = 0x81;
    // The archive is a version word of 1, the gain, both extra levels, the flags and the lock
    // byte, packed into 18 bytes without spare bytes. It therefore cannot be exchanged with the
    // 16-byte device block.
    const Bytes expect = {0x01, 0x00, 0x00, 0x00, 0xA8, 0xFD, 0xFF, 0xFF, 0x64,
                          0x00, 0x00, 0x00, 0x9C, 0xFF, 0xFF, 0xFF, 0x02, 0x81};
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { g.vSerialize(ar); }), expect);

    CGainObj back(GAIN_LAYOUT_1);
    vLoad(expect, [&](CXPArchive& ar) { back.vSerialize(ar); });
    EXPECT_TRUE(back.bIsEqual(g));
}

TEST_F(GainTest, BadArchivesLeaveObjectUnchanged)
{
    const Bytes good = CLe().i32(1).i32(-600).i32(1).i32(2).u8(1).u8(0);
    // The unknown version has a complete body, so the version alone must cause its rejection. The
    // cut at 6 bytes ends halfway through the gain, and the last row lacks just the final byte,
    // which means no field may be stored until the whole archive has been read.
    struct Case
    {
        const char* what;
        Bytes data;
    } cases[] = {
        {"unknown version", CLe().i32(2).i32(-600).i32(1).i32(2).u8(1).u8(0)},
        {"version 0", CLe().i32(0)},
        {"empty", Bytes{}},
        {"cut in version", Bytes{0x01, 0x00}},
        {"cut in gain", Bytes(good.begin(), good.begin() + 6)},
        {"cut before lock", Bytes(good.begin(), good.end() - 1)},
    };
    for (const auto& c : cases)
    {
        CGainObj g;
        g.m_lGain = 55;
        g.m_ucFlags = 1;
        vLoad(c.data, [&](CXPArchive& ar) { g.vSerialize(ar); });
        EXPECT_EQ(g.m_lGain, 55) << c.what;
        EXPECT_EQ(g.m_ucFlags, 1) << c.what;
        EXPECT_EQ(g.m_lExtraLevel1, 0) << c.what;
    }
}

TEST_F(GainTest, PrefixedSetterIsTheModuleForm)
{
    CGainObj g(GAIN_LAYOUT_2);
    ParamLimits lim{-100, 100, 0};
    g.vSetLimits(&lim);
    // The prefix 3 takes the place of the extra words and appears once in the payload, although
    // the reference carries a 3 as well. The wait is 30 here, unlike the 100 used when the plain
    // setter addresses channel -2.
    auto m = g.pcSetParameterPrefixed(cLevel(cRef(-2, 0, 0, 3), -3000), 3, true);
    ASSERT_TRUE(m);
    EXPECT_EQ(g.m_lGain, -3000); // not clamped
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(-2, 0, 0, CLe().i32(3).i32(-3000).u8(0)));
    EXPECT_EQ(m->m_ulTimeout, 30);

    // Method 3 is not part of the module form.
    g.pcSetParameterPrefixed(cUnsigned(cRef(-2, 0, 3), 1), 3, false);
    EXPECT_EQ(g.m_ucFlags, 0);
    g.pcSetParameterPrefixed(cUnsigned(cRef(-2, 0, 2), 1), 3, false);
    EXPECT_EQ(g.m_ucFlags, 2);

    CGainObj g1(GAIN_LAYOUT_1);
    EXPECT_FALSE(g1.pcSetParameterPrefixed(cLevel(cRef(-2, 0, 0), 1), 3, true));
    // Method -1 still yields a message in layout 1 and with a last argument of false, where the
    // method 0 call above got none even with true.
    auto req = g1.pcSetParameterPrefixed(cLevel(cRef(-2, 4, -1), 1), 3, false);
    ASSERT_TRUE(req);
    EXPECT_EQ(req->m_ulMethod, -1);
}

TEST_F(DelayTest, MessageAndDeviceBlock)
{
    CDelayObj d;
    d.pcSetParameter(cUnsigned(cRef(6, 2, 1), 250), false);
    auto m = d.pcSetParameter(cUnsigned(cRef(6, 2, 0), 1000000, PVT_DELAY), true);
    ASSERT_TRUE(m);
    // The payload is 9 bytes: 1000000 or 0x000F4240 as 40 42 0F 00, the second delay 250 as FA 00
    // 00 00, and the lock byte 0.
    const Bytes expect = {0x06, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09,
                          0x00, 0x00, 0x00, 0x40, 0x42, 0x0F, 0x00, 0xFA, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(vecFrame(*m), expect);
    EXPECT_EQ(m->m_ulTimeout, 30);

    // The device block holds the same 9 bytes in the same order but counts as 12, and its last
    // three bytes keep the filler. Unpacking needs all 12, so 11 returns 0.
    Bytes buf(12, 0xEE);
    EXPECT_EQ(d.ulPack(buf.data(), buf.size()), 12u);
    EXPECT_EQ(buf, (Bytes{0x40, 0x42, 0x0F, 0x00, 0xFA, 0x00, 0x00, 0x00, 0x00, 0xEE, 0xEE, 0xEE}));
    CDelayObj back;
    EXPECT_EQ(back.ulUnpack(buf.data(), buf.size()), 12u);
    EXPECT_TRUE(back.bIsEqual(d));
    EXPECT_EQ(back.ulUnpack(buf.data(), 11), 0u);
}

TEST_F(DelayTest, ClampedToLimitsAsUnsigned)
{
    CDelayObj d;
    d.pcSetParameter(cUnsigned(cRef(0, 2, 0), 2000000, PVT_DELAY), false);
    // Without limits the setter stores a delay that the validity check rejects, so storing a value
    // does not prove that it is valid.
    EXPECT_EQ(d.m_ulDelay, 2000000u);
    EXPECT_FALSE(d.bIsValid());

    ParamLimits lim{1000, 500000, 0};
    d.vSetLimits(&lim);
    // 0xFFFFFFFF must become the maximum, 500000. A signed comparison would read it as -1 and
    // raise it to the minimum, 1000.
    struct Case
    {
        uint32_t in, out;
    } cases[] = {{2000000, 500000}, {10, 1000}, {0xFFFFFFFF, 500000}, {123456, 123456}};
    for (const auto& c : cases)
    {
        d.pcSetParameter(cUnsigned(cRef(0, 2, 0), c.in, PVT_DELAY), false);
        EXPECT_EQ(d.m_ulDelay, c.out) << c.in;
    }
    // The second delay is not clamped.
    d.pcSetParameter(cUnsigned(cRef(0, 2, 1), 900000, PVT_DELAY), false);
    EXPECT_EQ(d.m_ulSecondDelay, 900000u);
}

TEST_F(DelayTest, ValidityBound)
{
    // The bound of 1300000 is inclusive and applies to each delay separately: both at the bound
    // are valid although their sum is twice that.
    struct Case
    {
        uint32_t d1, d2;
        bool valid;
    } cases[] = {{1300000, 1300000, true}, {1300001, 0, false}, {0, 1300001, false}, {0, 0, true}};
    for (const auto& c : cases)
    {
        CDelayObj d;
        d.m_ulDelay = c.d1;
        d.m_ulSecondDelay = c.d2;
        EXPECT_EQ(d.bIsValid(), c.valid);
    }
}

TEST_F(DelayTest, LockTablesAndOtherMethodsHiddenAndLocked)
{
    CDelayObj d;
    EXPECT_TRUE(d.bIsParameterEnabled(cRef(0, 2, 0)));
    EXPECT_FALSE(d.bIsParameterHidden(cRef(0, 2, 0)));
    // These methods report enabled together with hidden and locked, so a caller cannot derive one
    // answer from another and must ask each question by itself.
    for (int m : {1, 2, 5})
    {
        EXPECT_TRUE(d.bIsParameterEnabled(cRef(0, 2, m)));
        EXPECT_TRUE(d.bIsParameterHidden(cRef(0, 2, m)));
        EXPECT_TRUE(d.bIsParameterLocked(cRef(0, 2, m)));
    }
    d.m_ucLockByte = 0x01;
    EXPECT_FALSE(d.bIsParameterEnabled(cRef(0, 2, 0)));
    EXPECT_TRUE(d.bIsParameterHidden(cRef(0, 2, 0)));
    EXPECT_TRUE(d.bIsParameterLocked(cRef(0, 2, 0)));

    // For the delay, mask bit 1 locks but keeps it visible, bit 2 locks and hides it, and bit 0
    // has no effect. The lock byte is still 0x01 here, so the last check also shows that the mask
    // replaces it.
    ParamLimits lim{0, 1300000, 0x00000002};
    d.vSetLimits(&lim);
    EXPECT_FALSE(d.bIsParameterEnabled(cRef(0, 2, 0)));
    EXPECT_FALSE(d.bIsParameterHidden(cRef(0, 2, 0)));
    EXPECT_TRUE(d.bIsParameterLocked(cRef(0, 2, 0)));
    // Changing the mask without another vSetLimits call takes effect at once because the object
    // refers to this structure. It must stay alive for as long as it is attached.
    lim.ulLockMask = 0x00000004;
    EXPECT_FALSE(d.bIsParameterEnabled(cRef(0, 2, 0)));
    EXPECT_TRUE(d.bIsParameterHidden(cRef(0, 2, 0)));
    EXPECT_TRUE(d.bIsParameterLocked(cRef(0, 2, 0)));
    lim.ulLockMask = 0x00000001;
    EXPECT_TRUE(d.bIsParameterEnabled(cRef(0, 2, 0)));
}

TEST_F(DelayTest, LockRefreshesTheDelay)
{
    CDelayObj d;
    d.m_ulDelay = 4321;
    // Writing the lock byte reports one value, the current delay under method 0, with the
    // request's extra words 5 and 6 reset to 0.
    d.pcSetParameter(cUnsigned(cRef(1, 2, 2, 5, 6), 0x80), false);
    const auto values = m_cHost.vecAll();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].m_cParamRef.ulMthd, 0);
    EXPECT_EQ(values[0].ulValueType, PVT_DELAY);
    EXPECT_EQ(values[0].ulValue, 4321u);
    EXPECT_EQ(values[0].m_cParamRef.ulExData1, 0);

    // The module form carries the band words in its refresh and prefixes its payload.
    m_cHost.m_vecCalls.clear();
    ParamLimits lim{0, 100, 0};
    d.vSetLimits(&lim);
    auto m = d.pcSetParameterPrefixed(cUnsigned(cRef(-2, 2, 0, 5, 6), 700000, PVT_DELAY), 5, true);
    ASSERT_TRUE(m);
    EXPECT_EQ(d.m_ulDelay, 700000u); // not clamped
    // Only the prefix 5 precedes the delay; the second extra word, 6, is not sent. The final 0x80
    // is the lock byte stored by the first call of this test.
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(-2, 2, 0, CLe().i32(5).u32(700000).u32(0).u8(0x80)));
    d.pcSetParameterPrefixed(cUnsigned(cRef(-2, 2, 2, 5, 6), 0), 5, false);
    const auto moduleValues = m_cHost.vecAll();
    ASSERT_EQ(moduleValues.size(), 1u);
    EXPECT_EQ(moduleValues[0].m_cParamRef.ulExData1, 5);
    EXPECT_EQ(moduleValues[0].m_cParamRef.ulExData2, 6);
}

TEST_F(DelayTest, ArchiveFormAndBadArchives)
{
    CDelayObj d;
    d.m_ulDelay = 1300000;
    d.m_ulSecondDelay = 7;
    d.m_ucLockByte = 0x80;
    const Bytes expect = {0x01, 0x00, 0x00, 0x00, 0x20, 0xD6, 0x13, 0x00, 0x07, 0x00, 0x00, 0x00, 0x80};
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { d.vSerialize(ar); }), expect);

    CDelayObj back;
    vLoad(expect, [&](CXPArchive& ar) { back.vSerialize(ar); });
    EXPECT_TRUE(back.bIsEqual(d));

    // The first input lacks its last byte. The second has the full 13 bytes but version 3, with a
    // body of nine bytes of value 1 that would change the delay if it were accepted.
    for (const Bytes& bad : {Bytes(expect.begin(), expect.end() - 1), CLe().i32(3).raw(Bytes(9, 1)).v()})
    {
        CDelayObj keep;
        keep.m_ulDelay = 11;
        vLoad(bad, [&](CXPArchive& ar) { keep.vSerialize(ar); });
        EXPECT_EQ(keep.m_ulDelay, 11u);
        EXPECT_EQ(keep.m_ucLockByte, 0);
    }
}
} // namespace
