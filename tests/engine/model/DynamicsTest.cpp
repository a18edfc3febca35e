/*
 * Exercises the limiter, the two-band limiter and the compressor: how setting one parameter moves
 * its neighbours, which methods are refreshed, and which bytes come out as a message, a packed
 * block or an archive. Sets go in through pcSetParameter, with true where the test wants the
 * message back, and the resulting refreshes are recorded in m_cHost, which tests clear just before
 * the step they measure. Thresholds are held and archived as absolute values, while messages and
 * blocks carry them minus the offset, so the offset has to be in place before a threshold is
 * loaded or unpacked. Loading corrects values, whereas bIsValid only judges them and has limits of
 * its own.
 */
#include "model/CompressorObj.h"
#include "model/DBLimiterObj.h"
#include "model/LimiterObj.h"

#include "ModelTestUtil.h"

namespace
{
using LimiterTest = ProcObjTest;
using DBLimiterTest = ProcObjTest;
using CompressorTest = ProcObjTest;

// The attack is a step function of frequency, and a step's lower edge belongs to the step: 3099
// still gives 45000, 3100 already gives 16000. The last row shows that the largest 32-bit input
// simply stays on the top step.
TEST(LimiterAttack, TableFromFrequency)
{
    struct Case
    {
        uint32_t f, attack;
    } cases[] = {{0, 45000},    {3099, 45000}, {3100, 16000}, {6299, 16000},    {6300, 8000},
                 {12500, 4000}, {25000, 2000}, {30000, 2000}, {50000, 1000},    {99999, 1000},
                 {100000, 500}, {199999, 500}, {200000, 300}, {0xFFFFFFFF, 300}};
    for (const auto& c : cases)
        EXPECT_EQ(ulLimiterAttackForFrequency(c.f), c.attack) << c.f;
}

TEST_F(LimiterTest, PayloadCarriesThresholdMinusOffset)
{
    CLimiterObj l;
    // Setting the offset moves the threshold with it, which is why 600 is expected before any
    // threshold was set.
    l.vSetThresholdOffset(600);
    EXPECT_EQ(l.m_lThreshold, 600);
    // The level is absolute, so with an offset of 600 the message has to carry 0 - 600 = -600.
    l.pcSetParameter(cLevel(cRef(4, 16, 0), 0), false);
    auto m = l.pcSetParameter(cUnsigned(cRef(4, 16, 7), 0x84), true);
    ASSERT_TRUE(m);
    // Little-endian: A8 FD FF FF is -600, C8 AF 00 00 is the attack of 45000, then come release
    // 16, clip threshold 400 (90 01), clip release 16, automatic 1 and the lock byte. That makes
    // six 4-byte values and one byte, 25 in all.
    const Bytes payload = {0xA8, 0xFD, 0xFF, 0xFF, 0xC8, 0xAF, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x90,
                           0x01, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x84};
    // The set went to method 7, yet the frame is addressed to method 0 and holds the whole state,
    // including the threshold that was set earlier without asking for a message.
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(4, 16, 0, payload));
    EXPECT_EQ(m->m_ulTimeout, 30);
}

TEST_F(LimiterTest, AutomaticResetsReleasesButKeepsAttack)
{
    CLimiterObj l;
    // Automatic starts off so that switching it on below is a real change acting on values set by
    // hand.
    l.m_ulAutomatic = 0;
    l.pcSetParameter(cUnsigned(cRef(4, 16, 1), 2000), false);
    l.pcSetParameter(cUnsigned(cRef(4, 16, 2), 30), false);
    l.pcSetParameter(cLevel(cRef(4, 16, 3), 1100), false);
    l.pcSetParameter(cUnsigned(cRef(4, 16, 4), 3), false);
    EXPECT_EQ(l.m_ulRelease, 30u); // stored as given
    m_cHost.m_vecCalls.clear();

    // Switching automatic on puts release, clip threshold and clip release back to 16, 400 and 16,
    // and leaves the attack at 2000. Methods 1 to 4 are refreshed, the attack among them although
    // its value stays.
    l.pcSetParameter(cUnsigned(cRef(4, 16, 5), 1, PVT_ONOFF), false);
    EXPECT_EQ(l.m_ulAttack, 2000u);
    EXPECT_EQ(l.m_ulRelease, 16u);
    EXPECT_EQ(l.m_lClipThreshold, 400);
    EXPECT_EQ(l.m_ulClipRelease, 16u);
    EXPECT_EQ(m_cHost.vecMethods(), (std::vector<int32_t>{1, 2, 3, 4}));

    // Off: nothing reset, still refreshed.
    l.m_ulRelease = 20;
    m_cHost.m_vecCalls.clear();
    l.pcSetParameter(cUnsigned(cRef(4, 16, 5), 0, PVT_ONOFF), false);
    EXPECT_EQ(l.m_ulRelease, 20u);
    EXPECT_EQ(m_cHost.vecMethods(), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(LimiterTest, AttackFromFrequencyAndLockRefresh)
{
    CLimiterObj l;
    // Method 6 is a way in only: 30000 goes through the frequency table and is stored as an attack
    // of 2000. The frequency itself is not kept, so reading method 6 back gives an empty value.
    l.pcSetParameter(cUnsigned(cRef(4, 16, 6), 30000, PVT_FREQUENCY), false);
    EXPECT_EQ(l.m_ulAttack, 2000u);
    EXPECT_EQ(m_cHost.vecMethods(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(l.cGetParameter(cRef(4, 16, 6)).ulValueType, PVT_EMPTY);

    m_cHost.m_vecCalls.clear();
    l.pcSetParameter(cUnsigned(cRef(4, 16, 7), 0x80), false);
    // The order is part of the check: method 5 comes first, then 0 to 4.
    EXPECT_EQ(m_cHost.vecMethods(), (std::vector<int32_t>{5, 0, 1, 2, 3, 4}));
}

TEST_F(LimiterTest, LockAndAutomaticEnableTable)
{
    // Lock bits 0x01 to 0x20 each cover one method, 0 to 5 in that order, and 0x80 also locks
    // methods whose own bit is clear, as the rows for 5 and 2 show. Automatic disables methods 1
    // and 4 without hiding them and leaves 0 and 5 usable. Methods 6 and 7 are reported as neither
    // enabled nor hidden, even with all bits set.
    struct Case
    {
        uint8_t lock;
        uint32_t automatic;
        int32_t method;
        bool enabled, hidden;
    } cases[] = {
        {0x00, 1, 0, true, false}, {0x01, 0, 0, false, true},  {0x00, 1, 1, false, false},
        {0x00, 0, 1, true, false}, {0x02, 0, 1, false, true},  {0x04, 0, 2, false, true},
        {0x08, 0, 3, false, true}, {0x10, 0, 4, false, true},  {0x00, 1, 4, false, false},
        {0x00, 1, 5, true, false}, {0x20, 0, 5, false, true},  {0x80, 0, 5, false, true},
        {0x80, 0, 2, false, true}, {0x00, 0, 6, false, false}, {0xFF, 0, 7, false, false},
    };
    for (const auto& c : cases)
    {
        CLimiterObj l;
        // The fields are written directly because a set through pcSetParameter could change other
        // values or trigger refreshes along the way.
        l.m_ucLockByte = c.lock;
        l.m_ulAutomatic = c.automatic;
        const ParamRef r = cRef(4, 16, c.method);
        EXPECT_EQ(l.bIsParameterEnabled(r), c.enabled)
            << int(c.lock) << " " << c.automatic << " " << c.method;
        EXPECT_EQ(l.bIsParameterHidden(r), c.hidden) << int(c.lock) << " " << c.method;
        // For this object locked and hidden go together, so one column serves both. The two-band
        // limiter tells them apart and needs separate columns.
        EXPECT_EQ(l.bIsParameterLocked(r), c.hidden) << int(c.lock) << " " << c.method;
    }
}

TEST_F(LimiterTest, ValidityAndLoadClamps)
{
    CLimiterObj l;
    l.vSetThresholdOffset(600);
    EXPECT_TRUE(l.bIsValid());
    // One above the offset of 600 is already invalid, so the offset itself is the highest valid
    // threshold.
    l.m_lThreshold = 601;
    EXPECT_FALSE(l.bIsValid());

    // Above the offset: loads as the offset.
    vLoad(CLe().i32(1).i32(900).u32(45000).u32(16).i32(400).u32(16).u32(1).u8(0),
          [&](CXPArchive& ar) { l.vSerialize(ar); });
    EXPECT_EQ(l.m_lThreshold, 600);
    EXPECT_TRUE(l.bIsValid());

    // offset - 4000 survives the load but is below the absolute floor of validity.
    vLoad(CLe().i32(1).i32(-3400).u32(45000).u32(1).i32(1300).u32(33).u32(0).u8(0x81),
          [&](CXPArchive& ar) { l.vSerialize(ar); });
    EXPECT_EQ(l.m_lThreshold, -3400);
    // A release out of range is not moved to the nearest bound but replaced by 16: here 1 is too
    // low and the clip release of 33 too high. The clip threshold of 1300 falls back to 400 in the
    // same way.
    EXPECT_EQ(l.m_ulRelease, 16u);
    EXPECT_EQ(l.m_lClipThreshold, 400);
    EXPECT_EQ(l.m_ulClipRelease, 16u);
    EXPECT_EQ(l.m_ucLockByte, 0x81);
    EXPECT_FALSE(l.bIsValid());

    // Below offset - 5200: raised to it.
    vLoad(CLe().i32(1).i32(-9000).u32(45000).u32(2).i32(200).u32(32).u32(0).u8(0),
          [&](CXPArchive& ar) { l.vSerialize(ar); });
    // Thresholds do go to the nearest bound: 600 - 5200 = -4600. The release of 2 and clip
    // threshold of 200 from this archive are in range and stay.
    EXPECT_EQ(l.m_lThreshold, -4600);
    EXPECT_EQ(l.m_ulRelease, 2u);
    EXPECT_EQ(l.m_lClipThreshold, 200);

    // Unknown version: nothing read, clamps still run.
    l.m_ulRelease = 40;
    vLoad(CLe().i32(2).i32(0), [&](CXPArchive& ar) { l.vSerialize(ar); });
    // The 40 was put in by hand and not by the archive, so its change to 16 proves that the
    // corrections run even when the version is refused. The threshold keeps -4600 and does not
    // take the 0 that follows the version.
    EXPECT_EQ(l.m_ulRelease, 16u);
    EXPECT_EQ(l.m_lThreshold, -4600);
}

TEST_F(LimiterTest, ArchiveBytesAreAbsoluteAndBlockIsRelative)
{
    CLimiterObj l;
    l.vSetThresholdOffset(1400);
    l.m_lThreshold = 1000;
    l.m_ucLockByte = 0x02;
    const Bytes expect = CLe().i32(1).i32(1000).u32(45000).u32(16).i32(400).u32(16).u32(1).u8(0x02);
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { l.vSerialize(ar); }), expect);

    // The buffer is filled with 0xEE so that bytes the packer leaves alone stay visible. The state
    // takes 25 bytes, and the 3 that round it up to 28 must still hold the filler.
    Bytes buf(28, 0xEE);
    EXPECT_EQ(l.ulPack(buf.data(), buf.size()), 28u);
    // The block holds 1000 - 1400 = -400, whereas the archive above holds the plain 1000.
    EXPECT_EQ(buf, CLe().i32(-400).u32(45000).u32(16).i32(400).u32(16).u32(1).u8(0x02).fill(3, 0xEE).v());
    CLimiterObj back;
    // Unpacking adds the receiver's own offset, -400 + 1400 = 1000, so the receiver needs the same
    // offset as the sender to get the same threshold. A buffer one byte short is refused with 0.
    back.vSetThresholdOffset(1400);
    EXPECT_EQ(back.ulUnpack(buf.data(), buf.size()), 28u);
    EXPECT_EQ(back.m_lThreshold, 1000);
    EXPECT_EQ(back.ulUnpack(buf.data(), 27), 0u);
}

TEST_F(LimiterTest, AssignmentKeepsOwnOffsetAndDefaultsKeepIt)
{
    CLimiterObj a, b;
    a.vSetThresholdOffset(2200);
    a.m_ucLockByte = 0x81;
    b.vSetThresholdOffset(1400);
    // Assignment copies the threshold unchanged, so b ends at 2200 although its own offset is
    // 1400: no clamping happens here.
    b = a;
    EXPECT_EQ(b.m_lThreshold, 2200);
    EXPECT_EQ(b.lGetThresholdOffset(), 1400);
    EXPECT_EQ(b.m_ucLockByte, 0x81);
    b.vSetDefaults();
    EXPECT_EQ(b.lGetThresholdOffset(), 1400);
    // The defaults put the threshold at 0, not at the offset, even though the offset is kept.
    EXPECT_EQ(b.m_lThreshold, 0);
    EXPECT_EQ(b.m_ulAutomatic, 1u);
}

// Gives the two-band limiter a set of limits owned by the fixture. The object keeps a pointer to
// them, so a test can change lim at any time without handing it over again, and lim is declared
// before d so that it outlives it.
class DBLimiterFixture : public ProcObjTest
{
protected:
    void SetUp() override
    {
        ProcObjTest::SetUp();
        lim.lBand1ThresholdMin = -3000;
        lim.lBand1ThresholdMax = 800;
        lim.lBand2ThresholdMin = -2000;
        lim.lBand2ThresholdMax = 1000;
        d.vSetLimits(&lim);
        // Moves both band thresholds to 1000, which is above band 1's maximum of 800: the band
        // limits act when a threshold is set, not when the offset moves it.
        d.vSetThresholdOffset(1000);
    }
    LimiterLimits lim;
    CDBLimiterObj d;
};

TEST_F(DBLimiterFixture, PayloadBytes)
{
    d.m_ucMode = 1;
    auto m = d.pcSetParameter(cUnsigned(cRef(8, 7, 0), 100000, PVT_FREQUENCY), true);
    ASSERT_TRUE(m);
    // Both thresholds are 1000 - 1000 = 0. Each band contributes five 4-byte values, then come the
    // crossover and two single bytes: 11 * 4 + 2 = 46.
    const Bytes payload = CLe()
                              .i32(0)
                              .u32(45000)
                              .u32(16)
                              .i32(400)
                              .u32(16)
                              .i32(0)
                              .u32(45000)
                              .u32(16)
                              .i32(400)
                              .u32(16)
                              .u32(100000)
                              .u8(1)
                              .u8(1);
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(8, 7, 0, payload));
    EXPECT_EQ(vecPayload(*m).size(), 46u);

    Bytes buf(48, 0xEE);
    // The block has the same layout as the message, rounded up to 48 bytes with the last two left
    // untouched.
    EXPECT_EQ(d.ulPack(buf.data(), buf.size()), 48u);
    EXPECT_EQ(buf, CLe().raw(payload).fill(2, 0xEE).v());
}

TEST_F(DBLimiterFixture, ThresholdsClampedToTheirBandLimits)
{
    struct Case
    {
        // Method 1 is held to band 1's limits of -3000 to 800 and method 4 to band 2's of -2000 to
        // 1000. A value outside goes to the nearest end, so 900 becomes 800 and -2500 becomes
        // -2000.
        int32_t method, in, out;
    } cases[] = {{1, 900, 800},   {1, -5000, -3000}, {1, 100, 100},
                 {4, 1500, 1000}, {4, -2500, -2000}, {4, 0, 0}};
    for (const auto& c : cases)
    {
        d.pcSetParameter(cLevel(cRef(8, 7, c.method), c.in), false);
        const int32_t stored = c.method == 1 ? d.m_lBand1Threshold : d.m_lBand2Threshold;
        EXPECT_EQ(stored, c.out) << c.method << " " << c.in;
    }
    // Other values are stored as given.
    d.pcSetParameter(cLevel(cRef(8, 7, 7), 5000), false);
    // A set accepts a clip threshold of 5000 as it is, while loading an archive replaces one that
    // is out of range.
    EXPECT_EQ(d.m_lBand1ClipThreshold, 5000);
}

TEST_F(DBLimiterFixture, AutomaticModeAndAttackCoupling)
{
    d.m_ucAutomatic = 0;
    d.m_ulBand1Release = d.m_ulBand2Release = 4;
    d.m_lBand1ClipThreshold = d.m_lBand2ClipThreshold = 900;
    d.m_ulBand1ClipRelease = d.m_ulBand2ClipRelease = 5;
    d.m_ulBand1Attack = 777;
    // Resets six values, three for each band, but refreshes eight methods: 2 and 5, the attacks,
    // are asked for as well although 777 stays in place.
    d.pcSetParameter(cUnsigned(cRef(8, 7, 11), 1, PVT_ONOFF), false);
    EXPECT_EQ(d.m_ulBand1Release, 16u);
    EXPECT_EQ(d.m_ulBand2Release, 16u);
    EXPECT_EQ(d.m_lBand1ClipThreshold, 400);
    EXPECT_EQ(d.m_lBand2ClipThreshold, 400);
    EXPECT_EQ(d.m_ulBand1ClipRelease, 16u);
    EXPECT_EQ(d.m_ulBand2ClipRelease, 16u);
    EXPECT_EQ(d.m_ulBand1Attack, 777u);
    EXPECT_EQ(m_cHost.vecMethods(), (std::vector<int32_t>{5, 2, 6, 3, 9, 7, 10, 8}));

    m_cHost.m_vecCalls.clear();
    d.m_ucMode = 1;
    // Going to mode 1 keeps this crossover, while going to mode 0 overwrites it with 200000. Both
    // changes refresh the same six methods, which is why the sequence appears twice in the
    // expected list.
    d.m_ulCrossover = 50000;
    d.pcSetParameter(cUnsigned(cRef(8, 7, 12), 1), false);
    EXPECT_EQ(d.m_ulCrossover, 50000u);
    d.pcSetParameter(cUnsigned(cRef(8, 7, 12), 0), false);
    EXPECT_EQ(d.m_ulCrossover, 200000u);
    EXPECT_EQ(m_cHost.vecMethods(), (std::vector<int32_t>{4, 5, 6, 9, 10, 0, 4, 5, 6, 9, 10, 0}));

    m_cHost.m_vecCalls.clear();
    // Methods 13 and 14 take a frequency for band 1 and band 2 and store the attack from the same
    // table: 30000 gives 2000 and 250000 gives 300. Each refreshes only the attack it changed.
    d.pcSetParameter(cUnsigned(cRef(8, 7, 13), 30000), false);
    d.pcSetParameter(cUnsigned(cRef(8, 7, 14), 250000), false);
    EXPECT_EQ(d.m_ulBand1Attack, 2000u);
    EXPECT_EQ(d.m_ulBand2Attack, 300u);
    EXPECT_EQ(m_cHost.vecMethods(), (std::vector<int32_t>{2, 5}));
}

TEST_F(DBLimiterFixture, EnableTableByModeAutomaticAndMask)
{
    // In mode 0 the crossover and band 1 methods are disabled, and mode 2 enables band 1's
    // threshold but not the crossover. Automatic disables attacks and releases but not thresholds.
    // Some mask bits lock a method and leave it visible, others lock and hide it: for method 0
    // these are 0x10 and 0x20000. Method 13 answers false to all three questions even with a full
    // mask.
    struct Case
    {
        uint8_t mode, automatic;
        uint32_t mask;
        int32_t method;
        bool enabled, hidden, locked;
    } cases[] = {
        {0, 0, 0, 0, false, false, false},        {1, 0, 0, 0, true, false, false},
        {1, 1, 0, 0, true, false, false},         {0, 0, 0, 1, false, false, false},
        {1, 0, 0, 1, true, false, false},         {2, 0, 0, 1, true, false, false},
        {2, 0, 0, 0, false, false, false},        {1, 1, 0, 2, false, false, false},
        {1, 0, 0, 3, true, false, false},         {0, 0, 0, 7, false, false, false},
        {1, 0, 0, 8, true, false, false},         {0, 0, 0, 5, true, false, false},
        {0, 1, 0, 6, false, false, false},        {0, 1, 0, 4, true, false, false},
        {0, 1, 0, 11, true, false, false},        {0, 1, 0, 12, true, false, false},
        {1, 0, 0x10, 0, false, false, true},      {1, 0, 0x20000, 0, false, true, true},
        {1, 0, 0x40, 1, false, false, true},      {1, 0, 0x80000, 1, false, true, true},
        {0, 0, 0x20, 4, false, false, true},      {0, 0, 0x2000, 10, false, false, true},
        {0, 0, 0x4000000, 10, false, true, true}, {0, 0, 0x80000000, 12, false, true, true},
        {0, 0, 0x8, 12, false, false, true},      {0, 0, 0xFFFFFFFF, 13, false, false, false},
    };
    for (const auto& c : cases)
    {
        // All rows share one object, so every row has to write mode, automatic and mask again.
        // Anything left out would carry over from the row before.
        d.m_ucMode = c.mode;
        d.m_ucAutomatic = c.automatic;
        lim.ulLockMask = c.mask;
        const ParamRef r = cRef(8, 7, c.method);
        EXPECT_EQ(d.bIsParameterEnabled(r), c.enabled)
            << int(c.mode) << int(c.automatic) << " " << std::hex << c.mask << " " << std::dec << c.method;
        EXPECT_EQ(d.bIsParameterHidden(r), c.hidden) << std::hex << c.mask << " " << std::dec << c.method;
        EXPECT_EQ(d.bIsParameterLocked(r), c.locked) << std::hex << c.mask << " " << std::dec << c.method;
    }
}

// Builds its own object because the fixture's already has limits attached. With none, 99999 is
// stored unchanged.
TEST_F(DBLimiterTest, WithoutLimitsNothingIsLockedOrClamped)
{
    CDBLimiterObj d;
    d.pcSetParameter(cLevel(cRef(8, 7, 1), 99999), false);
    EXPECT_EQ(d.m_lBand1Threshold, 99999);
    EXPECT_FALSE(d.bIsParameterLocked(cRef(8, 7, 4)));
    EXPECT_TRUE(d.bIsParameterEnabled(cRef(8, 7, 4)));
}

TEST_F(DBLimiterFixture, ArchiveFormLoadClampsAndCopy)
{
    // The archive has its own order: version, crossover, threshold, attack and release for each
    // band, then the clip values and the two single bytes. The thresholds appear as the absolute
    // 1000, not the 0 sent in the message.
    const Bytes expect = CLe()
                             .i32(1)
                             .u32(200000)
                             .i32(1000)
                             .u32(45000)
                             .u32(16)
                             .i32(1000)
                             .u32(45000)
                             .u32(16)
                             .i32(400)
                             .u32(16)
                             .i32(400)
                             .u32(16)
                             .u8(1)
                             .u8(0);
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { d.vSerialize(ar); }), expect);

    vLoad(CLe()
              .i32(1)
              .u32(50000)
              .i32(2000)
              .u32(100)
              .u32(1)
              .i32(-9000)
              .u32(100000)
              .u32(32)
              .i32(199)
              .u32(0)
              .i32(1201)
              .u32(40)
              .u8(0)
              .u8(1),
          [&](CXPArchive& ar) { d.vSerialize(ar); });
    EXPECT_EQ(d.m_ulCrossover, 50000u);
    // Loading clamps against the offset and not against the band limits: 2000 becomes 1000
    // although band 1 allows 800 at most, and -9000 becomes 1000 - 5200 = -4200 although band 2's
    // minimum is -2000.
    EXPECT_EQ(d.m_lBand1Threshold, 1000);
    EXPECT_EQ(d.m_lBand2Threshold, -4200);
    EXPECT_EQ(d.m_ulBand1Release, 16u);
    // 32 is the highest release accepted. The values just outside the ranges, 199 and 1201 for the
    // clip thresholds, fall back to 400, and clip releases of 0 and 40 fall back to 16.
    EXPECT_EQ(d.m_ulBand2Release, 32u);
    EXPECT_EQ(d.m_lBand1ClipThreshold, 400);
    EXPECT_EQ(d.m_ulBand1ClipRelease, 16u);
    EXPECT_EQ(d.m_lBand2ClipThreshold, 400);
    EXPECT_EQ(d.m_ulBand2ClipRelease, 16u);
    EXPECT_EQ(d.m_ucMode, 1);
    EXPECT_EQ(d.pcGetLimits(), &lim);

    CDBLimiterObj copy;
    copy.vSetThresholdOffset(2200);
    // Assignment brings the values across but not the limits or the offset, so the copy stays
    // without limits and a later set on it is not clamped.
    copy = d;
    EXPECT_EQ(copy.pcGetLimits(), nullptr);
    EXPECT_EQ(copy.lGetThresholdOffset(), 2200);
    EXPECT_EQ(copy.m_lBand2Threshold, -4200);
    EXPECT_EQ(copy.m_ucMode, 1);

    // Cut short: unchanged.
    CDBLimiterObj cut;
    vLoad(Bytes(expect.begin(), expect.end() - 1), [&](CXPArchive& ar) { cut.vSerialize(ar); });
    EXPECT_EQ(cut.m_lBand1Threshold, 0);
    EXPECT_EQ(cut.m_ucAutomatic, 1);
}

TEST_F(DBLimiterFixture, ValidityRanges)
{
    EXPECT_TRUE(d.bIsValid());
    // Each bad value is replaced by a good one before the next is tried, so every false result has
    // a single cause.
    d.m_ulCrossover = 1999;
    EXPECT_FALSE(d.bIsValid());
    d.m_ulCrossover = 2000000;
    EXPECT_TRUE(d.bIsValid());
    d.m_lBand2Threshold = 1001;
    EXPECT_FALSE(d.bIsValid());
    // Valid although band 2's minimum is -2000, so bIsValid does not look at the band limits.
    d.m_lBand2Threshold = -3000;
    EXPECT_TRUE(d.bIsValid());
    d.m_ulBand1Attack = 99;
    EXPECT_FALSE(d.bIsValid());
}

// The rule kept is that the release is at least twice the attack, and the value being set pulls
// the other along. An attack of 60000 raises a release of 100000 to 120000, and a release of 80000
// lowers an attack of 45000 to 40000. The attack stops at 360000, half of the longest release, and
// a release of 150 is raised to 200. Only the partner is refreshed, and only when the coupling
// steps in: 90001 still leaves room for 45000, so its list is empty.
TEST_F(CompressorTest, AttackReleaseCoupling)
{
    struct Case
    {
        uint32_t attack, release;
        int32_t method;
        uint32_t value, attackOut, releaseOut;
        std::vector<int32_t> refreshed;
    } cases[] = {
        {45000, 720000, 2, 400000, 360000, 720000, {3}},
        {45000, 720000, 2, 359999, 359999, 720000, {}},
        {45000, 100000, 2, 60000, 60000, 120000, {3}},
        {45000, 720000, 3, 80000, 40000, 80000, {2}},
        {45000, 720000, 3, 150, 100, 200, {2}},
        {45000, 720000, 3, 90001, 45000, 90001, {}},
        {45000, 720000, 2, 0xFFFFFFFF, 360000, 720000, {3}},
    };
    for (const auto& c : cases)
    {
        CCompressorObj k;
        // The starting pair is written directly because setting it through pcSetParameter would
        // already apply the coupling under test.
        k.m_ulAttack = c.attack;
        k.m_ulRelease = c.release;
        m_cHost.m_vecCalls.clear();
        k.pcSetParameter(cUnsigned(cRef(0, 5, c.method), c.value, PVT_TIME), false);
        EXPECT_EQ(k.m_ulAttack, c.attackOut) << c.method << " " << c.value;
        EXPECT_EQ(k.m_ulRelease, c.releaseOut) << c.method << " " << c.value;
        EXPECT_EQ(m_cHost.vecMethods(), c.refreshed) << c.method << " " << c.value;
    }
}

TEST_F(CompressorTest, MessageAndBlockOrdersDiffer)
{
    CCompressorObj k;
    k.vSetThresholdOffset(2200);
    k.m_ulRatio = 4;
    k.m_lMode = -1;
    auto m = k.pcSetParameter(cLevel(cRef(2, 5, 0), 2200), true);
    ASSERT_TRUE(m);
    // The message puts the ratio of 4 right after the threshold, while the block below has it
    // after attack and release. Swapping the two layouts would put the ratio where the attack
    // belongs. The mode of -1 travels as the single byte FF in both.
    const Bytes payload = {0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0xC8, 0xAF, 0x00,
                           0x00, 0x80, 0xFC, 0x0A, 0x00, 0x90, 0x01, 0x00, 0x00, 0xFF};
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(2, 5, 0, payload));

    Bytes buf(24, 0xEE);
    // The values take 21 bytes and the block is rounded up to 24, with the filler left in the last
    // three.
    EXPECT_EQ(k.ulPack(buf.data(), buf.size()), 24u);
    const Bytes block = {0x00, 0x00, 0x00, 0x00, 0xC8, 0xAF, 0x00, 0x00, 0x80, 0xFC, 0x0A, 0x00,
                         0x04, 0x00, 0x00, 0x00, 0x90, 0x01, 0x00, 0x00, 0xFF, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(buf, block);

    CCompressorObj back;
    back.vSetThresholdOffset(2200);
    EXPECT_EQ(back.ulUnpack(buf.data(), buf.size()), 24u);
    EXPECT_EQ(back.m_lThreshold, 2200);
    EXPECT_EQ(back.m_ulRatio, 4u);
    EXPECT_EQ(back.m_lMode, -1); // widened with its sign
    EXPECT_EQ(back.ulUnpack(buf.data(), 23), 0u);
}

TEST_F(CompressorTest, ArchiveFormAndThresholdClampOnLoad)
{
    CCompressorObj k;
    k.vSetThresholdOffset(1000);
    k.m_lMode = 7;
    // In the archive the mode takes four bytes and the threshold is absolute, unlike in the
    // message and the block.
    const Bytes expect = CLe().i32(1).i32(1000).u32(1).u32(45000).u32(720000).i32(400).i32(7);
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { k.vSerialize(ar); }), expect);

    struct Case
    {
        int32_t in, out;
    } cases[] = {{1001, 1000}, {-4200, -4200}, {-4201, -4200}, {0, 0}};
    // With an offset of 1000 the lowest threshold kept is 1000 - 5200 = -4200. Every loaded result
    // must also be valid, because the compressor's validity floor moves with the offset, where the
    // limiter's is fixed.
    for (const auto& c : cases)
    {
        CCompressorObj r;
        r.vSetThresholdOffset(1000);
        vLoad(CLe().i32(1).i32(c.in).u32(2).u32(100).u32(200).i32(1200).i32(0),
              [&](CXPArchive& ar) { r.vSerialize(ar); });
        EXPECT_EQ(r.m_lThreshold, c.out) << c.in;
        EXPECT_TRUE(r.bIsValid()) << c.in;
    }
    CCompressorObj cut;
    // Two bytes are missing from the mode at the end, and the object keeps its defaults.
    vLoad(Bytes(expect.begin(), expect.end() - 2), [&](CXPArchive& ar) { cut.vSerialize(ar); });
    EXPECT_EQ(cut.m_lMode, 0);
    EXPECT_EQ(cut.m_lThreshold, 0);
}

TEST_F(CompressorTest, ValidityTable)
{
    struct Case
    {
        int32_t threshold;
        uint32_t ratio, attack, release;
        int32_t knee;
        bool valid;
    } cases[] = {{2200, 1, 100, 200, 1200, true},
                 {2201, 1, 100, 200, 0, false},
                 {-3000, 16, 100000, 720000, -5000, true},
                 {-3001, 1, 100, 200, 0, false},
                 {0, 0, 100, 200, 0, false},
                 {0, 17, 100, 200, 0, false},
                 {0, 1, 99, 200, 0, false},
                 {0, 1, 100001, 720000, 0, false},
                 {0, 1, 100, 199, 0, false},
                 {0, 1, 100, 720001, 0, false},
                 {0, 1, 100, 200, 1201, false}};
    for (const auto& c : cases)
    {
        CCompressorObj k;
        k.vSetThresholdOffset(2200);
        k.m_lThreshold = c.threshold;
        k.m_ulRatio = c.ratio;
        k.m_ulAttack = c.attack;
        k.m_ulRelease = c.release;
        k.m_lKnee = c.knee;
        EXPECT_EQ(k.bIsValid(), c.valid)
            << c.threshold << " " << c.ratio << " " << c.attack << " " << c.release;
    }
}

TEST_F(CompressorTest, GetKindsAndNoLocks)
{
    CCompressorObj k;
    EXPECT_EQ(k.cGetParameter(cRef(0, 5, 0)).ulValueType, PVT_LEVEL);
    EXPECT_EQ(k.cGetParameter(cRef(0, 5, 1)).ulValueType, PVT_PLAIN);
    EXPECT_EQ(k.cGetParameter(cRef(0, 5, 2)).ulValueType, PVT_TIME);
    EXPECT_EQ(k.cGetParameter(cRef(0, 5, 3)).ulValue, 720000u);
    EXPECT_EQ(k.cGetParameter(cRef(0, 5, 4)).lValue, 400);
    EXPECT_EQ(k.cGetParameter(cRef(0, 5, 5)).ulValueType, PVT_EMPTY);
    // The loop goes one past the last readable method on purpose: method 5 reads back empty, yet
    // it is still reported as enabled, visible and unlocked.
    for (int m = 0; m < 6; ++m)
    {
        EXPECT_TRUE(k.bIsParameterEnabled(cRef(0, 5, m)));
        EXPECT_FALSE(k.bIsParameterHidden(cRef(0, 5, m)));
        EXPECT_FALSE(k.bIsParameterLocked(cRef(0, 5, m)));
    }
}
} // namespace
