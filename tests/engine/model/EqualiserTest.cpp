/*
 * Checks a 28-band graphic equaliser, a dynamic equaliser band and a Fourier transform against
 * fixed numbers and byte strings. The equaliser cases set a value through pcSetParameter, then
 * compare the stored field, the frame that would go to the device and the panel refreshes noted by
 * the fixture's m_cHost. The same objects are also taken through ulPack and ulUnpack for the
 * device block and vSerialize for the archive, with CLe building the expected little-endian bytes.
 * Host records pile up within a test, so a test that checks a second refresh by itself clears
 * m_vecCalls first. The transform cases need no host and compare with closed forms or a direct
 * sum.
 */
#include "model/DEQObj.h"
#include "model/FourierTransform.h"
#include "model/GEQObj.h"

#include "ModelTestUtil.h"

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>

namespace
{
using GEQTest = ProcObjTest;
using DEQTest = ProcObjTest;

// The Q of a band follows from the size of its gain alone: the gain in hundredths of a dB is cut
// to whole tenths and looked up. A gain of 179 is step 17 and gives Q 84, while 180 is step 18 and
// gives 89.
TEST(GEQBandQ, TableByTenthDecibelSteps)
{
    // {first step, last step, Q} as the table lists them.
    struct Range
    {
        // Both ends are inclusive and count tenths of a dB, so {10, 14} covers gains from 100 to
        // 149.
        int first, last;
        uint32_t q;
    } ranges[] = {{0, 9, 71},      {10, 14, 75},    {15, 16, 79},    {17, 17, 84},   {18, 18, 89},
                  {19, 19, 94},    {20, 21, 100},   {22, 22, 106},   {23, 24, 112},  {25, 25, 119},
                  {26, 26, 126},   {27, 27, 130},   {28, 28, 140},   {29, 29, 150},  {30, 31, 160},
                  {32, 34, 170},   {35, 37, 180},   {38, 39, 190},   {40, 42, 200},  {43, 45, 210},
                  {46, 47, 220},   {48, 49, 240},   {50, 51, 250},   {52, 53, 270},  {54, 55, 280},
                  {56, 57, 300},   {58, 59, 320},   {60, 62, 340},   {63, 65, 360},  {66, 69, 380},
                  {70, 72, 400},   {73, 75, 430},   {76, 79, 450},   {80, 82, 480},  {83, 85, 500},
                  {86, 89, 530},   {90, 92, 570},   {93, 95, 600},   {96, 99, 640},  {100, 104, 670},
                  {105, 109, 710}, {110, 114, 760}, {115, 119, 800}, {120, 120, 850}};
    // Guards the table in the test itself: a row must start one step after the previous row ended,
    // so a gap or overlap from an edit stops the test instead of leaving gains unchecked.
    int expectedNext = 0;
    for (const auto& r : ranges)
    {
        ASSERT_EQ(r.first, expectedNext);
        expectedNext = r.last + 1;
        // Tries the lowest and highest gain of a step with both signs. For n = 17 these are 170,
        // 179, -170 and -179, which shows that the step is cut towards zero and that the sign has
        // no effect.
        for (int n = r.first; n <= r.last; ++n)
            for (int32_t gain : {n * 10, n * 10 + 9, -n * 10, -(n * 10 + 9)})
                EXPECT_EQ(ulGEQBandQ(gain), r.q) << "gain " << gain;
    }
    // 300 is step 30, the first step of the row {30, 31, 160}; the cut of 3 dB must find the same
    // row.
    EXPECT_EQ(ulGEQBandQ(300), 160u);
    EXPECT_EQ(ulGEQBandQ(-300), 160u);
    EXPECT_EQ(ulGEQBandQ(1209), 850u);
    // Beyond the table: its last entry, without reading past it.
    EXPECT_EQ(ulGEQBandQ(1210), 850u);
    // The smallest int32_t has no positive counterpart in 32 bits, so taking its size by plain
    // negation would overflow. It must still end at the last entry.
    EXPECT_EQ(ulGEQBandQ(std::numeric_limits<int32_t>::min()), 850u);
    EXPECT_EQ(ulGEQBandQ(std::numeric_limits<int32_t>::max()), 850u);
}

// Setting one band sends just that band, not the whole equaliser, and the value can be read back
// under the same reference.
TEST_F(GEQTest, BandGainMessage)
{
    CGEQObj q;
    auto m = q.pcSetParameter(cLevel(cRef(4, 9, 0, 5), -450), true);
    ASSERT_TRUE(m);
    // Little-endian words: channel 4, object 9, method 0, payload length 8, then band 5 and the
    // gain. -450 is 0xFFFFFE3E, hence 3E FE FF FF.
    const Bytes expect = {0x04, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0x08, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x3E, 0xFE, 0xFF, 0xFF};
    EXPECT_EQ(vecFrame(*m), expect);
    EXPECT_EQ(m->m_ulTimeout, 30);
    EXPECT_EQ(q.lGetBandGain(5), -450);
    EXPECT_EQ(q.cGetParameter(cRef(4, 9, 0, 5)).lValue, -450);
}

// A band number outside 0 to 27 must be refused before it is used as an array index, as it comes
// from the parameter reference. 28 is the first one past the end.
TEST_F(GEQTest, BandOutsideEqualiserChangesAndSendsNothing)
{
    CGEQObj q;
    for (int32_t band : {-1, 28, 1000})
    {
        EXPECT_FALSE(q.pcSetParameter(cLevel(cRef(4, 9, 0, band), 600), true)) << band;
        // The getter has its own range check and answers 0 for a band that does not exist.
        EXPECT_EQ(q.lGetBandGain(band), 0);
    }
    for (int32_t b = 0; b < GEQ_BAND_COUNT; ++b)
        EXPECT_EQ(q.lGetBandGain(b), 0);
}

// These two commands act on the whole equaliser and carry a timeout of 250, against 30 for a
// single band gain.
TEST_F(GEQTest, BypassAndFlattenUseLongWait)
{
    CGEQObj q;
    // 0x101 has a bit set above the low byte, yet 1 is what gets sent and read back, so the flag
    // never travels as a larger number.
    auto m = q.pcSetParameter(cUnsigned(cRef(4, 9, 1), 0x101, PVT_ONOFF), true);
    ASSERT_TRUE(m);
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(4, 9, 1, Bytes{0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(m->m_ulTimeout, 250);
    EXPECT_EQ(q.cGetParameter(cRef(4, 9, 1)).ulValue, 1u);

    // Written straight to the array so that no message or refresh arises, and non-zero throughout
    // so that the flatten below has something to change in each band.
    for (int32_t b = 0; b < GEQ_BAND_COUNT; ++b)
        q.m_alBandGain[size_t(b)] = 100 + b;
    // The band number 3 in the reference plays no part: the payload is 28 gains of 4 bytes, 112
    // zero bytes in all.
    m = q.pcSetParameter(cUnsigned(cRef(4, 9, 2, 3), 0), true);
    ASSERT_TRUE(m);
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(4, 9, 2, Bytes(112, 0)));
    EXPECT_EQ(m->m_ulTimeout, 250);
    // Panels know single band gains, so a flatten is reported to them as 28 ordinary gain changes
    // under method 0, in band order, and not as a method 2 event.
    const auto moved = m_cHost.vecAll();
    ASSERT_EQ(moved.size(), 28u);
    for (int32_t b = 0; b < GEQ_BAND_COUNT; ++b)
    {
        EXPECT_EQ(moved[size_t(b)].m_cParamRef.ulMthd, 0);
        EXPECT_EQ(moved[size_t(b)].m_cParamRef.ulExData1, b);
        EXPECT_EQ(moved[size_t(b)].ulValueType, PVT_LEVEL);
        EXPECT_EQ(moved[size_t(b)].lValue, 0);
        EXPECT_EQ(q.lGetBandGain(b), 0);
    }
}

// The device block and the archive hold the same fields in the same order. They differ in that the
// archive starts with a version word and has no padding at its end.
TEST_F(GEQTest, DeviceBlockAndArchive)
{
    CGEQObj q;
    // Gives gains from -14 to 13, different in each band and of both signs, so swapped bands or a
    // lost sign would show.
    for (int32_t b = 0; b < GEQ_BAND_COUNT; ++b)
        q.m_alBandGain[size_t(b)] = b - 14;
    q.m_ucBypass = 1;
    q.m_ucSpare = 0x5A;
    CLe gains;
    for (int32_t b = 0; b < GEQ_BAND_COUNT; ++b)
        gains.i32(b - 14);

    // The 0xEE filling makes untouched bytes visible. 112 gain bytes, the bypass and the spare
    // byte make 114, and the last two of the 116 must be left as the caller had them.
    Bytes buf(116, 0xEE);
    EXPECT_EQ(q.ulPack(buf.data(), buf.size()), 116u);
    EXPECT_EQ(buf, CLe().raw(gains).u8(1).u8(0x5A).fill(2, 0xEE).v());
    CGEQObj back;
    EXPECT_EQ(back.ulUnpack(buf.data(), buf.size()), 116u);
    EXPECT_EQ(back.m_alBandGain, q.m_alBandGain);
    EXPECT_EQ(back.m_ucSpare, 0x5A);
    // One byte short of a block: the return value 0 reports that nothing was consumed.
    EXPECT_EQ(back.ulUnpack(buf.data(), 115), 0u);

    const Bytes archive = CLe().i32(1).raw(gains).u8(1).u8(0x5A);
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { q.vSerialize(ar); }), archive);
    CGEQObj loaded;
    vLoad(archive, [&](CXPArchive& ar) { loaded.vSerialize(ar); });
    EXPECT_EQ(loaded.m_alBandGain, q.m_alBandGain);
    EXPECT_EQ(loaded.m_ucBypass, 1);

    // One byte missing at the end, an unknown version, and a cut after 14 of the 28 gains. The
    // first stored gain is -14, so finding 0 afterwards proves that no part of a failed load is
    // kept.
    for (const Bytes& bad :
         {Bytes(archive.begin(), archive.end() - 1), CLe().i32(2).raw(gains).u8(1).u8(1).v(),
          Bytes(archive.begin(), archive.begin() + 60)})
    {
        CGEQObj keep;
        vLoad(bad, [&](CXPArchive& ar) { keep.vSerialize(ar); });
        EXPECT_EQ(keep.lGetBandGain(0), 0);
        EXPECT_EQ(keep.m_ucBypass, 0);
        EXPECT_TRUE(keep.bIsValid());
    }
}

// Method 1 is gain, 2 frequency and 3 Q. Gain is held between 600 and 1800, while the bounds for
// frequency and Q depend on the type: 1500000 becomes 1000000 for type 1, and Q 10 becomes 40 for
// type 0 but 25 for type 1. Type 3 is unknown and its Q of 5 passes unchanged.
TEST_F(DEQTest, SetRules)
{
    struct Case
    {
        uint32_t type;
        int32_t method;
        uint32_t in;
        uint32_t out;
    } cases[] = {
        {0, 1, 500, 600},         {0, 1, 2000, 1800},
        {2, 1, 1000, 1000},       {0, 2, 1000, 2000},
        {0, 2, 3000000, 3000000}, {1, 2, 1500000, 1000000},
        {1, 2, 1000, 2000},       {2, 2, 5000, 10000},
        {2, 2, 3000000, 3000000}, {0, 3, 10, 40},
        {0, 3, 13000, 12800},     {1, 3, 10, 25},
        {2, 3, 300, 200},         {3, 3, 5, 5},
    };
    for (const auto& c : cases)
    {
        CDEQObj e;
        // Assigned directly, as setting the type through method 4 could also move Q and frequency
        // and spoil the case.
        e.m_ulType = c.type;
        CParamValue v = cUnsigned(cRef(0, 6, c.method), c.in);
        // Fills the signed member too, so that one table of unsigned inputs can serve the gain as
        // well as frequency and Q.
        v.lValue = int32_t(c.in);
        e.pcSetParameter(v, false);
        const uint32_t stored = c.method == 1   ? uint32_t(e.m_lGain)
                                : c.method == 2 ? e.m_ulFrequency
                                                : e.m_ulQ;
        EXPECT_EQ(stored, c.out) << "type " << c.type << " method " << c.method << " in " << c.in;
    }
}

// A new type can make the held values unsuitable, so the band corrects them itself and tells the
// panels which ones to redraw.
TEST_F(DEQTest, TypeChangeMovesQAndFrequency)
{
    CDEQObj e;
    e.m_ulFrequency = 1500000;
    // From the defaults Q goes from 300 to 70, and 1500000 is brought down to the type 1 ceiling
    // of 1000000. Q is reported before frequency, with both extra reference numbers passed on so
    // that the right band is redrawn.
    e.pcSetParameter(cUnsigned(cRef(0, 6, 4, 1, 2), 1), false);
    EXPECT_EQ(e.m_ulQ, 70u);
    EXPECT_EQ(e.m_ulFrequency, 1000000u);
    EXPECT_EQ(m_cHost.vecMethods(), (std::vector<int32_t>{3, 2}));
    for (const auto& v : m_cHost.vecAll())
    {
        EXPECT_EQ(v.m_cParamRef.ulExData1, 1);
        EXPECT_EQ(v.m_cParamRef.ulExData2, 2);
    }

    m_cHost.m_vecCalls.clear();
    // Returning to type 0 moves nothing, as 70 and 1000000 are allowed there, and so no refresh is
    // sent.
    e.pcSetParameter(cUnsigned(cRef(0, 6, 4, 1, 2), 0), false);
    EXPECT_EQ(e.m_ulQ, 70u);
    EXPECT_TRUE(m_cHost.m_vecCalls.empty());

    e.m_ulFrequency = 5000;
    // Q already stands at 70, but methods 3 and 2 are both reported again. The frequency rises
    // from 5000 to the type 2 floor of 10000.
    e.pcSetParameter(cUnsigned(cRef(0, 6, 4), 2), false);
    EXPECT_EQ(e.m_ulFrequency, 10000u);
    EXPECT_EQ(m_cHost.vecMethods(), (std::vector<int32_t>{3, 2}));

    // Type 1 with Q 25: accepted here, invalid, and moved to 40 by a load.
    e.pcSetParameter(cUnsigned(cRef(0, 6, 4), 1), false);
    e.pcSetParameter(cUnsigned(cRef(0, 6, 3), 25), false);
    EXPECT_EQ(e.m_ulQ, 25u);
    EXPECT_FALSE(e.bIsValid());
}

// Methods 10 and 12 share one 32-bit word: 10 owns the low 28 bits and 12 the top four. A write to
// one part must leave the other as it was.
TEST_F(DEQTest, ModeWordHalvesAndEnable)
{
    CDEQObj e;
    // The word starts as 0x80000002. The new low part is 0x0FFFFFF5 and the top digit 8 survives,
    // giving 0x8FFFFFF5.
    e.pcSetParameter(cUnsigned(cRef(0, 6, 10), 0xFFFFFFF5), false);
    EXPECT_EQ(e.m_ulModeWord, 0x8FFFFFF5u);
    // Just the leading 3 is taken from 0x3000FFFF; the low part written above stays.
    e.pcSetParameter(cUnsigned(cRef(0, 6, 12), 0x3000FFFF), false);
    EXPECT_EQ(e.m_ulModeWord, 0x3FFFFFF5u);
    EXPECT_EQ(e.cGetParameter(cRef(0, 6, 10)).ulValue, 0x0FFFFFF5u);
    EXPECT_EQ(e.cGetParameter(cRef(0, 6, 12)).ulValue, 0x30000000u);
    // 0x200 has an empty low byte and so switches the band off, whereas 7 reads back as 1.
    e.pcSetParameter(cUnsigned(cRef(0, 6, 11), 0x200), false);
    EXPECT_EQ(e.m_ucEnable, 0);
    e.pcSetParameter(cUnsigned(cRef(0, 6, 11), 7), false);
    EXPECT_EQ(e.cGetParameter(cRef(0, 6, 11)).ulValue, 1u);
}

// A change to one field sends the whole dynamic band under method 0, whichever method was set.
TEST_F(DEQTest, MessageBytes)
{
    CDEQObj e;
    e.vSetThresholdOffset(2200);
    e.m_ucFlag2 = 0xA2;
    e.m_ucFlag3 = 0xA3;
    auto m = e.pcSetParameter(cLevel(cRef(3, 6, 5, 1), 200), true);
    ASSERT_TRUE(m);
    // Band 1 comes first, then gain 1200, frequency 100000, Q 300 and type 0. The threshold goes
    // out relative to the offset: 200 - 2200 = -2000, or 0xFFFFF830. Ratio, attack, release, knee
    // and mode word follow, and three single bytes end the 47.
    const Bytes payload = {0x01, 0x00, 0x00, 0x00, 0xB0, 0x04, 0x00, 0x00, 0xA0, 0x86, 0x01, 0x00,
                           0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0xF8, 0xFF, 0xFF,
                           0x08, 0x00, 0x00, 0x00, 0xC8, 0xAF, 0x00, 0x00, 0x80, 0xFC, 0x0A, 0x00,
                           0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x80, 0x01, 0xA2, 0xA3};
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(3, 6, 0, payload));
    EXPECT_EQ(m->m_ulTimeout, 30);
}

// The block has another field order than the message, with the dynamics first and the filter
// values after them.
TEST_F(DEQTest, DeviceBlockOffsets)
{
    CDEQObj e;
    e.vSetThresholdOffset(1000);
    e.m_lThreshold = 500;
    e.m_ulAttack = 1000;
    e.m_ulRelease = 2000;
    e.m_ulRatio = 4;
    e.m_lKnee = -100;
    e.m_ucFlag3 = 0x33;
    e.m_ulFrequency = 50000;
    e.m_lGain = 900;
    e.m_ulQ = 141;
    e.m_ulType = 2;
    e.m_ucEnable = 1;
    e.m_ucFlag2 = 0x22;
    e.m_ulModeWord = 0x10000003;
    Bytes buf(44, 0xEE);
    EXPECT_EQ(e.ulPack(buf.data(), buf.size()), 44u);
    // The threshold is again stored less its offset, 500 - 1000 = -500. Three bytes after
    // m_ucFlag3 and one after m_ucFlag2 are padding that keeps the next word on a multiple of
    // four, and packing leaves them alone.
    const Bytes expect = CLe()
                             .i32(-500)
                             .u32(1000)
                             .u32(2000)
                             .u32(4)
                             .i32(-100)
                             .u8(0x33)
                             .fill(3, 0xEE)
                             .u32(50000)
                             .u32(900)
                             .u32(141)
                             .u8(2)
                             .u8(1)
                             .u8(0x22)
                             .fill(1, 0xEE)
                             .u32(0x10000003);
    EXPECT_EQ(buf, expect);

    CDEQObj back;
    // The offset is not part of the block, so the receiver must have it before unpacking: -500 +
    // 1000 gives back 500.
    back.vSetThresholdOffset(1000);
    EXPECT_EQ(back.ulUnpack(buf.data(), buf.size()), 44u);
    EXPECT_EQ(back.m_lThreshold, 500);
    EXPECT_EQ(back.m_ucFlag3, 0x33);
    EXPECT_EQ(back.m_ucFlag2, 0x22);
    EXPECT_EQ(back.m_ulModeWord, 0x10000003u);
    EXPECT_EQ(back.m_lGain, 900);
    // Byte 36 is the type and is read as signed, so 0xFE becomes -2 and then a huge unsigned type.
    buf[36] = 0xFE;
    back.ulUnpack(buf.data(), buf.size());
    EXPECT_EQ(back.m_ulType, uint32_t(-2));
    EXPECT_EQ(back.ulUnpack(buf.data(), 43), 0u);
}

// Loading works in stages: read the whole record, clamp threshold, ratio and Q, then test the
// result and fall back to defaults if it is still invalid.
TEST_F(DEQTest, ArchiveFormAndLoadRules)
{
    CDEQObj e;
    e.vSetThresholdOffset(2200);
    // Unlike the device block, the archive keeps the threshold as it stands, 2200, without taking
    // the offset off.
    const Bytes good = CLe()
                           .i32(1)
                           .i32(1200)
                           .u32(100000)
                           .u32(300)
                           .u32(0)
                           .i32(2200)
                           .u32(8)
                           .u32(45000)
                           .u32(720000)
                           .i32(0)
                           .u32(0x80000002)
                           .u8(1)
                           .u8(0)
                           .u8(0);
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { e.vSerialize(ar); }), good);

    // The offset is also the upper bound for the threshold, so it has to be set before the load
    // for the clamp to use it.
    auto load = [](const Bytes& b)
    {
        CDEQObj r;
        r.vSetThresholdOffset(2200);
        vLoad(b, [&](CXPArchive& ar) { r.vSerialize(ar); });
        return r;
    };
    // The fixed values differ from the defaults, for example frequency 50000 against 100000, so a
    // test can tell a loaded band from a reset one.
    auto record =
        [](int32_t gain, uint32_t q, uint32_t type, int32_t threshold, uint32_t ratio, uint32_t attack)
    {
        return CLe()
            .i32(1)
            .i32(gain)
            .u32(50000)
            .u32(q)
            .u32(type)
            .i32(threshold)
            .u32(ratio)
            .u32(attack)
            .u32(1000)
            .i32(5)
            .u32(7)
            .u8(0)
            .u8(9)
            .u8(8)
            .v();
    };

    CDEQObj r = load(record(900, 25, 1, 2200, 1, 1000));
    EXPECT_EQ(r.m_ulRatio, 2u); // ratio 1 loads as 2
    EXPECT_EQ(r.m_ulQ, 40u);    // type 1 with Q 25 moves to 40
    EXPECT_EQ(r.m_lGain, 900);
    EXPECT_EQ(r.m_ucFlag2, 9);
    EXPECT_TRUE(r.bIsValid());

    // The threshold range runs from -3000 up to the offset, here 2200.
    r = load(record(900, 100, 0, 9999, 4, 1000));
    EXPECT_EQ(r.m_lThreshold, 2200);
    r = load(record(900, 100, 0, -9999, 4, 1000));
    EXPECT_EQ(r.m_lThreshold, -3000);

    // Still out of range after the clamps: the whole band returns to its defaults.
    r = load(record(900, 100, 0, 0, 4, 500000));
    EXPECT_EQ(r.m_ulAttack, 45000u);
    EXPECT_EQ(r.m_lGain, 1200);
    EXPECT_EQ(r.m_ulFrequency, 100000u);
    EXPECT_EQ(r.m_ulModeWord, 0x80000002u);
    EXPECT_EQ(r.lGetThresholdOffset(), 2200);
    // A gain of 100 is below the minimum of 600. The setter would raise it, but a load does not
    // clamp gain, so the whole band is reset and the gain becomes 1200.
    r = load(record(100, 100, 0, 0, 4, 1000));
    EXPECT_EQ(r.m_lGain, 1200);

    // Unknown version or cut short: fields untouched (the defaults with the raised threshold).
    r = load(CLe().i32(2).raw(Bytes(good.begin() + 4, good.end())));
    EXPECT_EQ(r.m_lThreshold, 2200);
    r = load(Bytes(good.begin(), good.end() - 1));
    EXPECT_EQ(r.m_lThreshold, 2200);
    EXPECT_TRUE(r.bIsValid());
}

TEST_F(DEQTest, ValidityCopyAndDefaults)
{
    struct Case
    {
        // Alters one field of a default band; the entries capture nothing and so convert to plain
        // function pointers.
        void (*change)(CDEQObj&);
        bool valid;
    } cases[] = {
        {[](CDEQObj&) {}, true},
        {[](CDEQObj& e) { e.m_lGain = 599; }, false},
        {[](CDEQObj& e) { e.m_ulFrequency = 2000001; }, false},
        {[](CDEQObj& e) { e.m_ulType = 3; }, false},
        {[](CDEQObj& e) { e.m_ulRatio = 17; }, false},
        {[](CDEQObj& e) { e.m_ulAttack = 400000; }, true},
        {[](CDEQObj& e) { e.m_ulRelease = 3000001; }, false},
        {[](CDEQObj& e) { e.m_lThreshold = 2201; }, false},
        {[](CDEQObj& e) { e.m_lThreshold = -3000; }, true},
        {[](CDEQObj& e) { e.m_lKnee = -99999; }, true},
    };
    for (const auto& c : cases)
    {
        CDEQObj e;
        e.vSetThresholdOffset(2200);
        c.change(e);
        EXPECT_EQ(e.bIsValid(), c.valid);
    }

    // Assignment copies the band values but not the offset, which belongs to the place the band
    // sits in. That leaves b with threshold 2200 over an offset of 1000, and a reset to defaults
    // keeps the offset too.
    CDEQObj a, b;
    a.vSetThresholdOffset(2200);
    a.m_ulRatio = 3;
    b.vSetThresholdOffset(1000);
    b = a;
    EXPECT_EQ(b.lGetThresholdOffset(), 1000);
    EXPECT_EQ(b.m_lThreshold, 2200);
    EXPECT_EQ(b.m_ulRatio, 3u);
    b.vSetDefaultsAtFrequency(6350);
    EXPECT_EQ(b.m_ulFrequency, 6350u);
    EXPECT_EQ(b.m_ulRatio, 8u);
    EXPECT_EQ(b.lGetThresholdOffset(), 1000);
    EXPECT_TRUE(CDEQObj::bTypeHasGain(2));
    EXPECT_FALSE(CDEQObj::bTypeHasGain(3));
}

// The transform against known results: X[k] = sum x[n] e^(+2 pi i k n / N).
constexpr double kTolerance = 1e-9;

// With a 1 at n = 0 the exponent is zero for each k, so the sum is exactly that sample in all 1024
// bins.
TEST(FastFourierTransform, ImpulseIsFlat)
{
    std::vector<std::complex<double>> x(1024);
    x[0] = 1.0;
    const auto X = vFastFourierTransform(x.data(), x.size());
    ASSERT_EQ(X.size(), 1024u);
    for (const auto& v : X)
    {
        EXPECT_NEAR(v.real(), 1.0, kTolerance);
        EXPECT_NEAR(v.imag(), 0.0, kTolerance);
    }
}

TEST(FastFourierTransform, CosineAndSineBins)
{
    const size_t N = 64, k0 = 3;
    std::vector<std::complex<double>> c(N), s(N);
    for (size_t n = 0; n < N; ++n)
    {
        // Three whole turns fit into the 64 samples, so the energy falls into bins 3 and 61
        // without leaking into neighbours.
        const double a = 2.0 * std::numbers::pi * double(k0 * n) / double(N);
        c[n] = std::cos(a);
        s[n] = std::sin(a);
    }
    const auto C = vFastFourierTransform(c.data(), N);
    const auto S = vFastFourierTransform(s.data(), N);
    ASSERT_EQ(C.size(), N);
    for (size_t k = 0; k < N; ++k)
    {
        // A cosine is half the sum of two opposite exponentials, and each half adds up over 64
        // samples to 32.
        const double expectC = (k == k0 || k == N - k0) ? N / 2.0 : 0.0;
        EXPECT_NEAR(C[k].real(), expectC, kTolerance) << k;
        EXPECT_NEAR(C[k].imag(), 0.0, kTolerance) << k;
        // Positive exponent: the sine's energy sits at +i N/2 in bin k0 and -i N/2 in bin N - k0.
        const double expectS = k == k0 ? N / 2.0 : k == N - k0 ? -(N / 2.0) : 0.0;
        EXPECT_NEAR(S[k].real(), 0.0, kTolerance) << k;
        EXPECT_NEAR(S[k].imag(), expectS, kTolerance) << k;
    }
}

TEST(FastFourierTransform, MatchesDirectSumOnRandomData)
{
    // The fixed seed makes the data the same on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (size_t N : {1u, 2u, 8u, 256u})
    {
        std::vector<std::complex<double>> x(N);
        for (auto& v : x)
            v = {dist(rng), dist(rng)};
        const auto X = vFastFourierTransform(x.data(), N);
        ASSERT_EQ(X.size(), N);
        for (size_t k = 0; k < N; ++k)
        {
            std::complex<double> sum = 0;
            // The product is reduced modulo N to keep the angle below one turn and the reference
            // sum exact: for k = n = 255 and N = 256, 65025 becomes 1.
            for (size_t n = 0; n < N; ++n)
                sum += x[n] * std::polar(1.0, 2.0 * std::numbers::pi * double((k * n) % N) / double(N));
            // Rounding errors grow with the number of terms, so the tolerance grows with N, to
            // 2.56e-7 for 256.
            EXPECT_NEAR(X[k].real(), sum.real(), 1e-9 * double(N)) << N << " " << k;
            EXPECT_NEAR(X[k].imag(), sum.imag(), 1e-9 * double(N)) << N << " " << k;
        }
    }
}

// A length that is not a power of two, or a null input, gives an empty vector, so callers have to
// look at the size before they index the result.
TEST(FastFourierTransform, RejectsOtherLengths)
{
    std::vector<std::complex<double>> x(1000, 1.0);
    EXPECT_TRUE(vFastFourierTransform(x.data(), 0).empty());
    EXPECT_TRUE(vFastFourierTransform(x.data(), 3).empty());
    EXPECT_TRUE(vFastFourierTransform(x.data(), 1000).empty());
    EXPECT_TRUE(vFastFourierTransform(nullptr, 8).empty());
    // Length 1 is a valid power of two and returns the sample itself.
    const auto one = vFastFourierTransform(x.data(), 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], std::complex<double>(1.0, 0.0));
}
} // namespace
