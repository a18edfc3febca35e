/*
 * Checks the rules of an equaliser or crossover band (CFilterObj) and of its relative that belongs
 * to a group (CFilterDynObj): clamping by type, messages, device blocks, archive form and lock
 * states. A test usually builds a band, sets fields directly for the starting state, sends one
 * change through pcSetParameter and compares fields, frame bytes and the values passed to the
 * host. The host has two roles, as it records panel refreshes and also answers the lookups with
 * which a crossover finds its partner's frequency. Limits are attached by pointer, so the limits
 * object must outlive its use by the band, and edits to it take effect at once. Gains are in
 * hundredths of a dB and frequencies in hundredths of a Hz.
 */
#include "model/FilterDynObj.h"
#include "model/FilterObj.h"

#include "ModelTestUtil.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
using FilterTest = ProcObjTest;
using FilterDynTest = ProcObjTest;

// Object number used in the references; it returns as the second word of the expected frames.
constexpr int32_t kObj = 3;

// Builds a value with both the signed and the unsigned member filled, so the same helper suits
// gain, which is signed, and the unsigned methods.
CParamValue cSet(int32_t method, uint32_t value, int32_t ch = 1, int32_t band = 0)
{
    CParamValue v = cUnsigned(cRef(ch, kObj, method, band), value);
    v.lValue = int32_t(value);
    return v;
}

// A change to one field sends the whole band under method 0. The gain and lock byte are prepared
// first so that the frame has something other than defaults to show.
TEST_F(FilterTest, MessageBytes)
{
    CFilterObj f;
    f.pcSetParameter(cSet(1, 300), false);
    f.m_ucLockByte = 0x04;
    auto m = f.pcSetParameter(cSet(5, 0, 2, 2), true);
    ASSERT_TRUE(m);
    // Channel 2, object 3, method 0 and length 0x16 = 22. The payload is gain 300, frequency
    // 100000, Q 300, type 0 and band 2 as words, then the bypass and lock bytes.
    const Bytes expect = {0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x16,
                          0x00, 0x00, 0x00, 0x2C, 0x01, 0x00, 0x00, 0xA0, 0x86, 0x01, 0x00, 0x2C, 0x01,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x04};
    EXPECT_EQ(vecFrame(*m), expect);
    EXPECT_EQ(m->m_ulTimeout, 30);
    EXPECT_TRUE(m->m_bExpectingReply);
}

// A frequency of 1000 (10 Hz) or lower means "out" and is sent as 0, while 1001 is sent as it is.
TEST_F(FilterTest, OutFrequencyIsSentAsZero)
{
    struct Case
    {
        uint32_t stored, sent;
    } cases[] = {{1000, 0}, {999, 0}, {0, 0}, {1001, 1001}};
    for (const auto& c : cases)
    {
        CFilterObj f;
        f.vSetHighPassDefaults();
        f.m_ulFrequency = c.stored;
        auto m = f.pcSetParameter(cSet(77, 0), true); // unknown method: full message, nothing changed
        ASSERT_TRUE(m);
        // The values after the frequency are the high-pass defaults: Q 100, type 108, band 0, no
        // bypass and no lock.
        EXPECT_EQ(vecPayload(*m), CLe().i32(0).u32(c.sent).u32(100).u32(108).i32(0).u8(0).u8(0).v());
        // The replacement happens in the message alone; the band keeps its frequency, so 999 stays
        // 999.
        EXPECT_EQ(f.m_ulFrequency, c.stored);
    }
}

// Type 0 may cut down to -3000 but boost no further than 1500. The other types tried are held to
// 1500 either way, so -2000 becomes -1500 for type 1.
TEST_F(FilterTest, GainClampedByType)
{
    struct Case
    {
        uint32_t type;
        int32_t in, out;
    } cases[] = {{0, 2000, 1500}, {0, -4000, -3000}, {0, -2999, -2999}, {1, -2000, -1500},
                 {2, 1600, 1500}, {3, 1000, 1000},   {5, -1501, -1500}, {108, 9999, 1500}};
    for (const auto& c : cases)
    {
        CFilterObj f;
        f.m_ulType = c.type;
        CParamValue v = cLevel(cRef(0, kObj, 1), c.in);
        f.pcSetParameter(v, false);
        EXPECT_EQ(f.m_lGain, c.out) << "type " << c.type << " in " << c.in;
    }
}

// Without limits the floor is 2000 for the equaliser types and 10000 for type 2, and type 1 has a
// ceiling of 1200000. The crossover types 108 and 208 accept values below 1000, as these stand for
// "out".
TEST_F(FilterTest, FrequencyRulesByTypeAndLimits)
{
    struct Case
    {
        uint32_t type;
        bool limits;
        int32_t min, max;
        uint32_t in, out;
    } cases[] = {
        {0, false, 0, 0, 500, 2000},
        {0, false, 0, 0, 3000000, 3000000},
        {1, false, 0, 0, 1500000, 1200000},
        {1, false, 0, 0, 1000, 2000},
        {2, false, 0, 0, 5000, 10000},
        {2, false, 0, 0, 2000000, 2000000},
        {5, false, 0, 0, 100, 2000},
        {99, false, 0, 0, 0, 2000},
        {108, false, 0, 0, 500, 500},
        {208, false, 0, 0, 0, 0},
        {108, true, 1000, 2000000, 3000000, 2000000},
        {108, true, 1000, 2000000, 10, 1000},
        {0, true, 5000, 50000, 100, 5000},
        {0, true, 5000, 50000, 60000, 50000},
        {0, true, 0, 1500, 100000, 2000},
    };
    // In the last row the attached limits first bring 100000 down to 1500, and the floor of type 0
    // then raises it to 2000. The type rule therefore comes after the limits and wins when the two
    // disagree.
    for (const auto& c : cases)
    {
        CFilterObj f;
        f.m_ulType = c.type;
        ParamLimits lim{c.min, c.max, 0};
        if (c.limits)
            f.vSetLimits(&lim);
        f.pcSetParameter(cSet(2, c.in), false);
        EXPECT_EQ(f.m_ulFrequency, c.out) << "type " << c.type << " in " << c.in;
    }
}

// Type 6 uses this field for a phase in degrees, hence its range of 1 to 179. For the rest the
// floor is 25 or 40 depending on the type, and the ceiling 200, 300 or 12800.
TEST_F(FilterTest, QClampedByType)
{
    struct Case
    {
        uint32_t type, in, out;
    } cases[] = {{0, 10, 40},   {0, 20000, 12800}, {1, 10, 25},        {2, 300, 200},
                 {3, 400, 300}, {4, 24, 25},       {6, 0, 1},          {6, 180, 179},
                 {6, 90, 90},   {7, 39, 40},       {11, 13000, 12800}, {108, 10, 40}};
    for (const auto& c : cases)
    {
        CFilterObj f;
        f.m_ulType = c.type;
        f.pcSetParameter(cSet(3, c.in), false);
        EXPECT_EQ(f.m_ulQ, c.out) << "type " << c.type << " in " << c.in;
    }
}

// Changing the type also brings gain, Q and frequency into the new type's range, and the panels
// hear of the result in a single refresh.
TEST_F(FilterTest, TypeChangeToLowShelfMovesQAndFrequency)
{
    CFilterObj f;
    // Both this and the gain below are allowed for type 0 but not for type 1: 1500000 is cut to
    // 1200000 and -2500 to -1500. Q goes from its default of 300 to 70.
    f.m_ulFrequency = 1500000;
    f.m_lGain = -2500;
    f.pcSetParameter(cSet(4, 1, 1, 3), false);
    EXPECT_EQ(f.m_ulType, 1u);
    EXPECT_EQ(f.m_ulQ, 70u);
    EXPECT_EQ(f.m_ulFrequency, 1200000u);
    EXPECT_EQ(f.m_lGain, -1500);
    // One call with three values, in the order gain, Q, frequency. They carry the corrected
    // numbers, as the frequency entry checked below shows.
    ASSERT_EQ(m_cHost.m_vecCalls.size(), 1u);
    EXPECT_EQ(m_cHost.vecMethods(), (std::vector<int32_t>{1, 3, 2}));
    for (const auto& v : m_cHost.vecAll())
        EXPECT_EQ(v.m_cParamRef.ulExData1, 3);
    EXPECT_EQ(m_cHost.vecAll()[2].ulValue, 1200000u);

    // Back to parametric: Q stays, only gain and Q are refreshed.
    m_cHost.m_vecCalls.clear();
    // Type 0 needs no frequency correction, so frequency is left out of the refresh.
    f.pcSetParameter(cSet(4, 0, 1, 3), false);
    EXPECT_EQ(f.m_ulQ, 70u);
    EXPECT_EQ(m_cHost.vecMethods(), (std::vector<int32_t>{1, 3}));
}

// A refresh that moves another object's values on the same thread (a panel's handler setting a linked
// band) gets its own list: the outer refresh still holds the values it was given once the inner returns.
TEST(FilterRefresh, ARefreshWithinARefreshKeepsTheOuterValues)
{
    // Records like the ordinary host, but on its first refresh it changes a second band from
    // inside the callback, which starts another refresh before the outer one has returned.
    struct CNestingHost : CRecordingHost
    {
        CFilterObj* pcOther = nullptr;
        std::vector<CParamValue> vecOuterAfterInner;
        void vUpdatePanelsForParameters(const std::vector<CParamValue>& v) override
        {
            CRecordingHost::vUpdatePanelsForParameters(v);
            if (!pcOther)
                return;
            // The pointer is cleared before the inner change. The inner refresh comes through this
            // same function, and with the pointer still set it would start a third, and so on
            // without end.
            CFilterObj* pc = std::exchange(pcOther, nullptr);
            pc->pcSetParameter(cSet(4, 0, 6, 1), false); // parametric: gain and Q of channel 6 band 1
            // Copied after the inner refresh is over. If both shared one list, this copy would
            // show the two values of channel 6 instead of the three of channel 1.
            vecOuterAfterInner = v;
        }
    } cHost;
    // The host is a local object installed for the whole program, so the previous one is kept and
    // put back once the change is done. That happens before the first ASSERT, which would leave
    // the function early on failure.
    IProcObjHost* pcPrevious = pcSetProcObjHost(&cHost);
    CFilterObj f;
    CFilterObj cOther;
    // Starts as type 1 so that the inner change to type 0 is a real one.
    cOther.m_ulType = 1;
    f.m_ulFrequency = 1500000;
    cHost.pcOther = &cOther;
    f.pcSetParameter(cSet(4, 1, 1, 3), false); // low shelf: gain, Q and frequency of channel 1 band 3
    pcSetProcObjHost(pcPrevious);
    ASSERT_EQ(cHost.m_vecCalls.size(), 2u);
    EXPECT_EQ(cHost.vecOuterAfterInner.size(), 3u);
    for (const CParamValue& v : cHost.vecOuterAfterInner)
    {
        EXPECT_EQ(v.m_cParamRef.ulChIdx, 1);
        EXPECT_EQ(v.m_cParamRef.ulExData1, 3);
    }
    // The outer call is recorded before it nests, so the inner one is at index 1, with gain and Q
    // only.
    ASSERT_EQ(cHost.m_vecCalls[1].size(), 2u);
    EXPECT_EQ(cHost.m_vecCalls[1][0].m_cParamRef.ulChIdx, 6);
}

// Moving to type 2, 3 or 4 sets Q to 70, and moving to 6 sets it to 90 degrees. Leaving 6 restores
// 300, as a phase makes no sense as a Q. Going from 0 to 5 keeps Q, and so does setting the type
// already held: type 1 with Q 150 stays at 150.
TEST_F(FilterTest, TypeChangeRulesTable)
{
    struct Case
    {
        uint32_t fromType, fromQ, fromFreq, toType, q, freq;
    } cases[] = {
        {0, 300, 5000, 2, 70, 10000},     {0, 300, 50000, 2, 70, 50000}, {0, 300, 5000, 3, 70, 5000},
        {0, 300, 5000, 4, 70, 5000},      {0, 500, 5000, 6, 90, 5000},   {6, 90, 5000, 0, 300, 5000},
        {6, 90, 5000, 108, 300, 5000},    {0, 500, 5000, 5, 500, 5000},  {1, 150, 5000, 1, 150, 5000},
        {2, 70, 1500000, 1, 70, 1200000},
    };
    for (const auto& c : cases)
    {
        CFilterObj f;
        f.m_ulType = c.fromType;
        f.m_ulQ = c.fromQ;
        f.m_ulFrequency = c.fromFreq;
        f.pcSetParameter(cSet(4, c.toType), false);
        EXPECT_EQ(f.m_ulQ, c.q) << c.fromType << "->" << c.toType;
        EXPECT_EQ(f.m_ulFrequency, c.freq) << c.fromType << "->" << c.toType;
    }
}

// Locks affect how the five controls of a band are shown, so a change to the lock byte refreshes
// them all. The byte keeps the low eight bits of 0x1FF.
TEST_F(FilterTest, LockRefreshesTheWholeBand)
{
    CFilterObj f;
    f.pcSetParameter(cSet(6, 0x1FF, 0, 4), false);
    EXPECT_EQ(f.m_ucLockByte, 0xFF);
    auto methods = m_cHost.vecMethods();
    // Sorted because the test checks which methods are refreshed, not their order.
    std::sort(methods.begin(), methods.end());
    EXPECT_EQ(methods, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    for (const auto& v : m_cHost.vecAll())
        EXPECT_EQ(v.m_cParamRef.ulExData1, 4);
}

// Sets up a high-pass and a low-pass band that must not cross over each other. The partner's
// frequency is not held by the band but asked from the host, so the tests plant it there.
class CrossoverOrderTest : public ProcObjTest
{
protected:
    void SetUp() override
    {
        ProcObjTest::SetUp();
        // Gives device 7 four inputs, so channel 2 counts as an input and channel 5 as an output.
        m_cHost.m_mapInputs[7] = 4;
        hp.vSetHighPassDefaults();
        lp.vSetLowPassDefaults();
    }
    CFilterObj hp, lp;
};

// The high pass at band 1 looks for its low pass one band further on. 80000 is pulled down to the
// partner's 50000, while 40000 already lies below and is kept.
TEST_F(CrossoverOrderTest, HighPassOnOutputStaysBelowLowPass)
{
    m_cHost.vSetFrequency(7, 5, kObj, 2, 50000); // low-pass partner at band 2
    hp.pcSetParameter(cSet(2, 80000, 5, 1), false);
    EXPECT_EQ(hp.m_ulFrequency, 50000u);
    hp.pcSetParameter(cSet(2, 40000, 5, 1), false);
    EXPECT_EQ(hp.m_ulFrequency, 40000u);
}

// On an input channel the same partner at 50000 does not hold the high pass back.
TEST_F(CrossoverOrderTest, HighPassOnInputIsNotOrdered)
{
    m_cHost.vSetFrequency(7, 2, kObj, 2, 50000);
    hp.pcSetParameter(cSet(2, 80000, 2, 1), false);
    EXPECT_EQ(hp.m_ulFrequency, 80000u);
}

// The low pass looks one band back and is raised to the high pass if it would fall below it: 20000
// becomes 30000. Unlike the high pass, it does this on inputs and outputs alike.
TEST_F(CrossoverOrderTest, LowPassStaysAboveHighPassOnAnyChannel)
{
    for (int32_t ch : {2, 5})
    {
        m_cHost.vSetFrequency(7, ch, kObj, 1, 30000);
        lp.pcSetParameter(cSet(2, 20000, ch, 2), false);
        EXPECT_EQ(lp.m_ulFrequency, 30000u) << ch;
        lp.pcSetParameter(cSet(2, 90000, ch, 2), false);
        EXPECT_EQ(lp.m_ulFrequency, 90000u) << ch;
    }
}

TEST_F(CrossoverOrderTest, UnknownDeviceOrMissingPartnerSkipsOrdering)
{
    // The partner is planted for device 9, but that device has no input count, so the rule is
    // given up before a lookup is made and 80000 stays.
    m_cHost.vSetFrequency(9, 5, kObj, 2, 50000);
    CParamValue v = cSet(2, 80000, 5, 1);
    v.m_cParamRef.ulDeviceId = 9; // no such device
    hp.pcSetParameter(v, false);
    EXPECT_EQ(hp.m_ulFrequency, 80000u);
    EXPECT_EQ(m_cHost.m_nLookups, 0);

    // Device known, partner not answering: unchanged.
    hp.pcSetParameter(cSet(2, 90000, 5, 6), false);
    EXPECT_EQ(hp.m_ulFrequency, 90000u);

    // A parametric band never asks.
    CFilterObj peq;
    // Taken first because the counter already includes lookups from the steps above; an equaliser
    // type must not add to it.
    const int before = m_cHost.m_nLookups;
    peq.pcSetParameter(cSet(2, 90000, 5, 1), false);
    EXPECT_EQ(m_cHost.m_nLookups, before);
}

// The 16-byte band form and the 8-byte crossover form read the type byte differently, which
// matters for the 200 range of low-pass types.
TEST_F(FilterTest, DeviceBlocksAndSignOfTypeByte)
{
    CFilterObj f;
    f.m_ulFrequency = 100000;
    f.m_lGain = -300;
    f.m_ulQ = 70;
    f.m_ulType = 1;
    f.m_ucBypass = 1;
    f.m_ucLockByte = 0x82;
    Bytes buf(16, 0xEE);
    EXPECT_EQ(f.ulPack(buf.data(), buf.size()), 16u);
    // Frequency 100000, gain -300 (0xFFFFFED4) and Q 70 as words, then type, bypass and lock byte.
    // The sixteenth byte is padding and keeps the caller's 0xEE.
    const Bytes expect = {0xA0, 0x86, 0x01, 0x00, 0xD4, 0xFE, 0xFF, 0xFF,
                          0x46, 0x00, 0x00, 0x00, 0x01, 0x01, 0x82, 0xEE};
    EXPECT_EQ(buf, expect);

    CFilterObj back;
    EXPECT_EQ(back.ulUnpack(buf.data(), buf.size()), 16u);
    EXPECT_EQ(back.m_ulType, 1u);
    EXPECT_EQ(back.m_lGain, -300);
    EXPECT_EQ(back.m_ucLockByte, 0x82);

    // Type byte 208: negative in the band form, unsigned in the crossover form.
    buf[12] = 0xD0;
    back.ulUnpack(buf.data(), buf.size());
    EXPECT_EQ(back.m_ulType, uint32_t(-48));
    EXPECT_FALSE(back.bIsValid());

    // Here the same 0xD0 is read as unsigned and gives the low-pass type 208. The final 0x55 is
    // padding, and the repacked block below shows that it is not carried along.
    const Bytes xover = {0xE8, 0x03, 0x00, 0x00, 0xD0, 0x01, 0x90, 0x55};
    EXPECT_EQ(back.ulUnpackXover(xover.data(), xover.size()), 8u);
    EXPECT_EQ(back.m_ulType, 208u);
    EXPECT_EQ(back.m_ulFrequency, 1000u);
    EXPECT_EQ(back.m_ucBypass, 1);
    EXPECT_EQ(back.m_ucLockByte, 0x90);
    Bytes out(8, 0xEE);
    EXPECT_EQ(back.ulPackXover(out.data(), out.size()), 8u);
    EXPECT_EQ(out, (Bytes{0xE8, 0x03, 0x00, 0x00, 0xD0, 0x01, 0x90, 0xEE}));

    // Both forms return 0 when the data is one byte short.
    EXPECT_EQ(back.ulUnpackXover(xover.data(), 7), 0u);
    EXPECT_EQ(back.ulUnpack(buf.data(), 15), 0u);
}

// The archive starts with version 1 and puts gain before frequency, the reverse of the device
// block. The type takes four bytes here, so types from 200 up keep their value, and the record is
// 22 bytes long.
TEST_F(FilterTest, ArchiveFormAndRoundTrip)
{
    CFilterObj f;
    f.m_lGain = -300;
    f.m_ulFrequency = 100000;
    f.m_ulQ = 70;
    f.m_ulType = 1;
    f.m_ucBypass = 1;
    f.m_ucLockByte = 0x81;
    const Bytes expect = {0x01, 0x00, 0x00, 0x00, 0xD4, 0xFE, 0xFF, 0xFF, 0xA0, 0x86, 0x01,
                          0x00, 0x46, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x81};
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { f.vSerialize(ar); }), expect);
    CFilterObj back;
    vLoad(expect, [&](CXPArchive& ar) { back.vSerialize(ar); });
    EXPECT_EQ(back.m_lGain, -300);
    EXPECT_EQ(back.m_ulQ, 70u);
    EXPECT_EQ(back.m_ulType, 1u);
    EXPECT_EQ(back.m_ucLockByte, 0x81);
}

// A load always ends with the clamps, whether or not the record could be read, so old or damaged
// settings cannot leave a frequency or Q out of range.
TEST_F(FilterTest, LoadClampsWhateverTheVersion)
{
    struct Case
    {
        int32_t version;
        uint32_t freq, q, type;
        uint32_t freqOut, qOut;
    } cases[] = {
        {1, 0, 100, 108, 1000, 100}, // crossover "Out" becomes 1000
        {1, 3000000, 100, 208, 2000000, 100}, {1, 1500000, 300, 1, 1200000, 200}, {1, 5000, 10, 2, 10000, 25},
        {1, 100, 99999, 0, 2000, 12800},      {1, 3000000, 0, 6, 2000000, 1},     {1, 500, 50, 50, 2000, 50},
    };
    for (const auto& c : cases)
    {
        // Shows the load clamps against the setter: a crossover at 0 is moved to 1000 here,
        // although pcSetParameter accepts 0. The unknown type 50 gets the floor of 2000 for
        // frequency but keeps its Q of 50.
        CFilterObj f;
        vLoad(CLe().i32(c.version).i32(0).u32(c.freq).u32(c.q).u32(c.type).u8(0).u8(0),
              [&](CXPArchive& ar) { f.vSerialize(ar); });
        EXPECT_EQ(f.m_ulFrequency, c.freqOut) << c.type << " " << c.freq;
        EXPECT_EQ(f.m_ulQ, c.qOut) << c.type << " " << c.q;
    }

    // An unknown version reads nothing but the values held are still clamped.
    CFilterObj f;
    // Held values that break the type 1 ranges. The record below carries frequency 1, which would
    // have ended at the floor of 2000, so a result of 1200000 proves that the held value was
    // clamped and the record ignored.
    f.m_ulType = 1;
    f.m_ulFrequency = 1500000;
    f.m_ulQ = 300;
    vLoad(CLe().i32(7).i32(0).u32(1).u32(1).u32(1).u8(1).u8(1), [&](CXPArchive& ar) { f.vSerialize(ar); });
    EXPECT_EQ(f.m_ulFrequency, 1200000u);
    EXPECT_EQ(f.m_ulQ, 200u);
    EXPECT_EQ(f.m_lGain, 0);

    // Cut short: values kept, then clamped.
    CFilterObj g;
    g.m_lGain = 100;
    // The record ends after the frequency. The gain of -900 had arrived complete and is still not
    // taken over, as the fields change together or not at all.
    vLoad(CLe().i32(1).i32(-900).u32(5000), [&](CXPArchive& ar) { g.vSerialize(ar); });
    EXPECT_EQ(g.m_lGain, 100);
    EXPECT_EQ(g.m_ulFrequency, 100000u);
    EXPECT_TRUE(g.bIsValid());
}

// Pairs values on a bound with values one step beyond it, such as 1200000 and 1200001 for type 1.
// A crossover may have frequency 0, but 999 is refused, and the bypass byte has to be 0 or 1.
// Types 13, 112 and 212 lie just past the known ranges.
TEST_F(FilterTest, ValidityTable)
{
    struct Case
    {
        uint32_t type;
        int32_t gain;
        uint32_t freq, q;
        uint8_t bypass;
        bool valid;
    } cases[] = {
        {0, -3000, 2000, 40, 0, true},  {0, -3001, 2000, 40, 0, false},   {1, -1600, 2000, 70, 0, false},
        {1, 0, 1200000, 70, 1, true},   {1, 0, 1200001, 70, 0, false},    {2, 0, 9999, 70, 0, false},
        {2, 0, 10000, 200, 0, true},    {2, 0, 10000, 201, 0, false},     {0, 0, 1999, 300, 0, false},
        {0, 0, 2000001, 300, 0, false}, {108, 0, 0, 100, 0, true},        {108, 0, 999, 100, 0, false},
        {208, 0, 1000, 100, 1, true},   {208, 0, 2000001, 100, 0, false}, {6, 0, 5000, 179, 0, true},
        {6, 0, 5000, 180, 0, false},    {6, 0, 5000, 0, 0, false},        {13, 0, 5000, 300, 0, false},
        {112, 0, 5000, 300, 0, false},  {212, 0, 5000, 300, 0, false},    {0, 0, 5000, 300, 2, false},
        {3, 0, 5000, 25, 0, true},      {3, 0, 5000, 301, 0, false},      {12, 0, 5000, 12800, 0, true},
    };
    for (const auto& c : cases)
    {
        CFilterObj f;
        f.m_ulType = c.type;
        f.m_lGain = c.gain;
        f.m_ulFrequency = c.freq;
        f.m_ulQ = c.q;
        f.m_ucBypass = c.bypass;
        EXPECT_EQ(f.bIsValid(), c.valid)
            << "type " << c.type << " gain " << c.gain << " freq " << c.freq << " q " << c.q;
    }
}

// Bits 0x01, 0x02, 0x04, 0x08 and 0x10 lock gain, frequency, Q, type and bypass, and 0x80 locks
// the whole band. A locked control is also hidden. A control the type has no use for, such as gain
// for type 3, is hidden and disabled without counting as locked.
TEST_F(FilterTest, ParametricLockTable)
{
    struct Case
    {
        uint32_t type;
        uint8_t lock;
        int32_t method;
        bool enabled, hidden, locked;
    } cases[] = {
        {0, 0x00, 1, true, false, false},  {3, 0x00, 1, false, true, false},
        {0, 0x01, 1, false, true, true},   {0, 0x80, 2, false, true, true},
        {0, 0x02, 2, false, true, true},   {0, 0x01, 2, true, false, false},
        {10, 0x00, 3, true, false, false}, {11, 0x00, 3, false, true, false},
        {0, 0x04, 3, false, true, true},   {0, 0x08, 4, false, true, true},
        {0, 0x10, 5, false, true, true},   {0, 0xFF, 99, true, false, false},
        {0, 0x00, 6, false, true, true},   {0, 0x00, 0, false, true, true},
    };
    for (const auto& c : cases)
    {
        CFilterObj f;
        f.m_ulType = c.type;
        f.m_ucLockByte = c.lock;
        // The table includes method numbers that are no control of the band: 0 and 6 come back as
        // locked, while 99 is reported as enabled even with all lock bits set.
        const ParamRef r = cRef(0, kObj, c.method);
        EXPECT_EQ(f.bIsParameterEnabled(r), c.enabled) << c.type << " " << int(c.lock) << " " << c.method;
        EXPECT_EQ(f.bIsParameterHidden(r), c.hidden) << c.type << " " << int(c.lock) << " " << c.method;
        EXPECT_EQ(f.bIsParameterLocked(r), c.locked) << c.type << " " << int(c.lock) << " " << c.method;
    }
}

// Without limits a crossover follows its lock byte as an equaliser band does. With limits there
// are two bits for a control: 0x02, 0x04 and 0x08 lock frequency, type and bypass but leave them
// visible, and 0x10, 0x20 and 0x40 hide them as well. 0x80000000 hides the band. Gain and Q are
// disabled in both cases, yet neither hidden nor locked.
TEST_F(FilterTest, CrossoverLockTable)
{
    struct Case
    {
        bool limits;
        uint32_t bits;
        int32_t method;
        bool enabled, hidden, locked;
    } cases[] = {
        {false, 0x00, 2, true, false, false},       {false, 0x02, 2, false, true, true},
        {false, 0x80, 4, false, true, true},        {false, 0x10, 5, false, true, true},
        {false, 0x00, 1, false, false, false},      {false, 0x00, 3, false, false, false},
        {false, 0xFF, 99, true, false, false},      {true, 0x00000002, 2, false, false, true},
        {true, 0x00000010, 2, false, true, true},   {true, 0x00000004, 4, false, false, true},
        {true, 0x00000020, 4, false, true, true},   {true, 0x00000008, 5, false, false, true},
        {true, 0x00000040, 5, false, true, true},   {true, 0x80000000, 2, false, true, true},
        {true, 0x00000000, 5, true, false, false},  {true, 0x00000000, 99, true, true, true},
        {true, 0x00000000, 1, false, false, false},
    };
    for (const auto& c : cases)
    {
        CFilterObj f;
        f.vSetHighPassDefaults();
        ParamLimits lim{1000, 2000000, c.bits};
        // The same column feeds either the limits or the lock byte, so a row tests one source
        // while the other holds no bits.
        if (c.limits)
            f.vSetLimits(&lim);
        else
            f.m_ucLockByte = uint8_t(c.bits);
        const ParamRef r = cRef(5, kObj, c.method);
        EXPECT_EQ(f.bIsParameterEnabled(r), c.enabled)
            << c.limits << " " << std::hex << c.bits << " " << c.method;
        EXPECT_EQ(f.bIsParameterHidden(r), c.hidden)
            << c.limits << " " << std::hex << c.bits << " " << c.method;
        EXPECT_EQ(f.bIsParameterLocked(r), c.locked)
            << c.limits << " " << std::hex << c.bits << " " << c.method;
    }
}

// Covers the three sets of defaults and what becomes of the limits pointer when a band is reset,
// assigned or copied.
TEST_F(FilterTest, DefaultsAndCopies)
{
    CFilterObj f;
    EXPECT_EQ(f.m_ulFrequency, 100000u);
    EXPECT_EQ(f.m_ulQ, 300u);
    f.vSetHighPassDefaults();
    EXPECT_EQ(std::make_tuple(f.m_lGain, f.m_ulFrequency, f.m_ulQ, f.m_ulType, f.m_ucBypass, f.m_ucLockByte),
              std::make_tuple(0, 1000u, 100u, 108u, uint8_t(0), uint8_t(0)));
    f.vSetLowPassDefaults();
    // The low pass starts at 20 kHz and bypassed, whereas the high pass above starts at 10 Hz and
    // not bypassed.
    EXPECT_EQ(std::make_tuple(f.m_lGain, f.m_ulFrequency, f.m_ulQ, f.m_ulType, f.m_ucBypass, f.m_ucLockByte),
              std::make_tuple(0, 2000000u, 100u, 208u, uint8_t(1), uint8_t(0)));

    ParamLimits lim{1000, 2000000, 0};
    f.vSetLimits(&lim);
    f.m_ucLockByte = 0x81;
    // A reset turns the band back into type 0 at the given frequency and clears the lock byte.
    f.vSetDefaultsAtFrequency(6350);
    EXPECT_EQ(f.m_ulFrequency, 6350u);
    EXPECT_EQ(f.m_ulType, 0u);
    EXPECT_EQ(f.m_ucLockByte, 0);
    EXPECT_EQ(f.pcGetLimits(), &lim); // kept by a reset

    f.m_ucLockByte = 0x04;
    CFilterObj target;
    ParamLimits other{0, 1, 0};
    target.vSetLimits(&other);
    // Assignment takes over the values and the lock byte but leaves the target without limits,
    // neither its own nor those of the source. Whoever assigns a band has to attach limits again,
    // and the copy constructor behaves likewise.
    target = f;
    EXPECT_EQ(target.m_ulFrequency, 6350u);
    EXPECT_EQ(target.m_ucLockByte, 0x04);
    EXPECT_EQ(target.pcGetLimits(), nullptr);
    CFilterObj copy(f);
    EXPECT_EQ(copy.pcGetLimits(), nullptr);
}

// Equaliser names go by type, slope names by the type less 100 or 200. Slope 8 is thus the label
// for both 108 and 208.
TEST(FilterLabels, NamesAndSlopes)
{
    EXPECT_STREQ(CFilterObj::pszGetTypeName(0), "Parametric");
    EXPECT_STREQ(CFilterObj::pszGetTypeName(3), "High Pass Filter");
    EXPECT_STREQ(CFilterObj::pszGetTypeName(8), "Band Pass");
    // Type 9 counts as an equaliser type but has no name, so callers must be ready for a null
    // pointer.
    EXPECT_EQ(CFilterObj::pszGetTypeName(9), nullptr);
    EXPECT_STREQ(CFilterObj::pszGetSlopeName(8), "24dB Linkwitz-Riley");
    EXPECT_STREQ(CFilterObj::pszGetSlopeShortName(0), "1st");
    EXPECT_STREQ(CFilterObj::pszGetSlopeShortName(11), "LR-48");
    EXPECT_EQ(CFilterObj::pszGetSlopeName(12), nullptr);
    EXPECT_TRUE(CFilterObj::bIsHighPassType(111));
    EXPECT_FALSE(CFilterObj::bIsHighPassType(112));
    EXPECT_TRUE(CFilterObj::bIsLowPassType(200));
    EXPECT_TRUE(CFilterObj::bIsPeqType(12));
    EXPECT_FALSE(CFilterObj::bIsPeqType(13));
    EXPECT_TRUE(CFilterObj::bTypeHasGain(2));
    EXPECT_FALSE(CFilterObj::bTypeHasGain(3));
}

// A group band starts without an owner: free, index 255 and bypassed. Methods 7 and 8 give it a
// group and an index, and both then travel with each message.
TEST_F(FilterDynTest, FreshBandIsFreeBypassedAndSendsItsGroup)
{
    CFilterDynObj b;
    EXPECT_TRUE(b.bIsFree());
    EXPECT_EQ(b.ucGetBandIndex(), 255);
    EXPECT_EQ(b.m_ucBypass, 1);

    b.pcSetParameter(cSet(7, 4), false);
    // Method 8 keeps the low byte, so 0x1203 is stored as 3.
    b.pcSetParameter(cSet(8, 0x1203), false); // low byte
    EXPECT_EQ(b.lGetGroupId(), 4);
    EXPECT_EQ(b.ucGetBandIndex(), 3);
    auto m = b.pcSetParameter(cSet(5, 0, 6, 9), true);
    ASSERT_TRUE(m);
    // The first five words are as for a plain band, ending with band 9. After the bypass byte
    // comes the band index 3 where the plain band has its lock byte, and the group id 4 is added
    // as a word, making 26 bytes.
    const Bytes payload = {0x00, 0x00, 0x00, 0x00, 0xA0, 0x86, 0x01, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x00,
                           0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x03, 0x04, 0x00, 0x00, 0x00};
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(6, kObj, 0, payload));

    b.vSetGroupId(FILTER_GROUP_FREE);
    // Shows that the rule of sending low frequencies as 0 holds for this class and for type 0 too:
    // 900 goes out as 0. The free group is sent as -1.
    b.m_ulFrequency = 900;
    m = b.pcSetParameter(cSet(6, 0xFF), true);
    ASSERT_TRUE(m);
    EXPECT_EQ(b.m_ucLockByte, 0); // method 6 stores nothing
    EXPECT_EQ(vecPayload(*m), CLe().i32(0).u32(0).u32(300).u32(0).i32(0).u8(0).u8(3).i32(-1).v());

    b.vSetDefaults();
    EXPECT_TRUE(b.bIsFree());
    EXPECT_EQ(b.ucGetBandIndex(), 255);
    EXPECT_EQ(b.m_ucBypass, 1);
}

// Band limits narrow what the type allows, and a lock bit makes the setter keep the old value.
TEST_F(FilterDynTest, BandLimitsClampAndEditLocksKeepOldValue)
{
    FilterLimits lim;
    lim.lGainMin = -600;
    lim.lGainMax = 600;
    lim.ulFrequencyMin = 5000;
    lim.ulFrequencyMax = 500000;
    lim.ulQMin = 100;
    lim.ulQMax = 1000;
    CFilterDynObj b;
    b.vSetBandLimits(&lim);
    // Type 0 would allow 900, but the limits stop at 600. The frequency and Q below are clamped in
    // the same way, to 5000 and 1000.
    b.pcSetParameter(cLevel(cRef(0, kObj, 1), 900), false);
    EXPECT_EQ(b.m_lGain, 600);
    b.pcSetParameter(cSet(2, 1000), false);
    EXPECT_EQ(b.m_ulFrequency, 5000u);
    b.pcSetParameter(cSet(3, 5000), false);
    EXPECT_EQ(b.m_ulQ, 1000u);

    struct Case
    {
        uint32_t bit;
        int32_t method;
    } cases[] = {{FILTER_LOCK_EDIT_GAIN, 1},      {FILTER_LOCK_VIEW_GAIN, 1},
                 {FILTER_LOCK_HIDE_BAND, 1},      {FILTER_LOCK_EDIT_FREQUENCY, 2},
                 {FILTER_LOCK_VIEW_FREQUENCY, 2}, {FILTER_LOCK_EDIT_Q, 3},
                 {FILTER_LOCK_VIEW_Q, 3},         {FILTER_LOCK_ALL, 2}};
    for (const auto& c : cases)
    {
        // The band holds a pointer to lim, so changing the mask here is enough and no second
        // vSetBandLimits is needed.
        lim.ulLockMask = c.bit;
        const int32_t gain = b.m_lGain;
        const uint32_t freq = b.m_ulFrequency, q = b.m_ulQ;
        // 200, or -200 for gain, differs from the held 600, 5000 and 1000, so a value that slipped
        // past the lock would show.
        CParamValue v = cSet(c.method, 200);
        v.lValue = -200;
        auto m = b.pcSetParameter(v, true);
        EXPECT_TRUE(m) << std::hex << c.bit; // still re-sends the band
        EXPECT_EQ(b.m_lGain, gain);
        EXPECT_EQ(b.m_ulFrequency, freq);
        EXPECT_EQ(b.m_ulQ, q);
    }

    // The type rules still apply to a kept value.
    lim.ulLockMask = FILTER_LOCK_EDIT_GAIN;
    // 1400 is above the limit of 600 but within the 1500 of type 1. With the gain locked, the
    // limits are not applied to the kept value, so it stays 1400.
    b.m_lGain = 1400;
    b.m_ulType = 1;
    b.pcSetParameter(cLevel(cRef(0, kObj, 1), 0), false);
    EXPECT_EQ(b.m_lGain, 1400);
}

// Uses the set-up in which a plain high pass would be pulled down to 50000. A group band does not
// look for a partner at all, as the lookup count of 0 shows.
TEST_F(FilterDynTest, NoCrossoverOrderingForGroupBands)
{
    m_cHost.m_mapInputs[7] = 4;
    m_cHost.vSetFrequency(7, 5, kObj, 2, 50000);
    CFilterDynObj b;
    b.m_ulType = 108;
    b.pcSetParameter(cSet(2, 80000, 5, 1), false);
    EXPECT_EQ(b.m_ulFrequency, 80000u);
    EXPECT_EQ(m_cHost.m_nLookups, 0);
}

// Same sizes as the plain band's blocks, but with the index and the group in the last two bytes of
// the 16.
TEST_F(FilterDynTest, DeviceBlocks)
{
    CFilterDynObj b;
    b.m_ulFrequency = 2000;
    b.m_lGain = 1500;
    b.m_ulQ = 12800;
    b.m_ulType = 2;
    b.m_ucBypass = 0;
    b.m_ucBandIndex = 7;
    b.m_lGroupId = FILTER_GROUP_CHANNEL;
    Bytes buf(16, 0xEE);
    EXPECT_EQ(b.ulPack(buf.data(), buf.size()), 16u);
    // Q 12800 is 0x3200. After type 2 and bypass 0 come index 7 and the group as one signed byte,
    // where 0xFE is -2.
    const Bytes expect = {0xD0, 0x07, 0x00, 0x00, 0xDC, 0x05, 0x00, 0x00,
                          0x00, 0x32, 0x00, 0x00, 0x02, 0x00, 0x07, 0xFE};
    EXPECT_EQ(buf, expect);
    CFilterDynObj back;
    EXPECT_EQ(back.ulUnpack(buf.data(), buf.size()), 16u);
    EXPECT_TRUE(back.bIsEqual(b));
    // Checked separately because bIsEqual leaves the group id out of its comparison.
    EXPECT_EQ(back.lGetGroupId(), -2);
    // 0xFF in the group byte reads as -1, which marks the band as free.
    buf[15] = 0xFF;
    back.ulUnpack(buf.data(), buf.size());
    EXPECT_TRUE(back.bIsFree());

    Bytes x(8, 0xEE);
    b.m_ucLockByte = 0x80;
    EXPECT_EQ(b.ulPackXover(x.data(), x.size()), 8u);
    // Six bytes are written. The lock byte of 0x80 is not sent, unlike in the plain crossover
    // block, so the last two bytes keep their filling.
    EXPECT_EQ(x, (Bytes{0xD0, 0x07, 0x00, 0x00, 0x02, 0x00, 0xEE, 0xEE}));
    x[4] = 0xC8;
    EXPECT_EQ(back.ulUnpackXover(x.data(), x.size()), 8u);
    EXPECT_EQ(back.m_ulType, 200u);
}

// The record runs version, gain, frequency, Q, type, bypass, group id as a word and the band
// index, 26 bytes in all. The lock byte is left out, since locking comes from the limits for these
// bands.
TEST_F(FilterDynTest, ArchiveFormHasGroupAndBandIndex)
{
    CFilterDynObj b;
    b.m_lGain = 100;
    b.m_ulFrequency = 2000;
    b.m_ulQ = 40;
    b.m_ulType = 0;
    b.m_ucBypass = 0;
    b.m_lGroupId = 12;
    b.m_ucBandIndex = 5;
    b.m_ucLockByte = 0x80; // not archived
    const Bytes expect = {0x01, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0xD0, 0x07, 0x00, 0x00, 0x28,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x05};
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { b.vSerialize(ar); }), expect);
    CFilterDynObj back;
    vLoad(expect, [&](CXPArchive& ar) { back.vSerialize(ar); });
    EXPECT_EQ(back.lGetGroupId(), 12);
    EXPECT_EQ(back.ucGetBandIndex(), 5);
    EXPECT_EQ(back.m_ucBypass, 0);

    // Just the closing index byte is missing, yet the gain of 100 and the group read before it are
    // dropped and the band stays as built.
    CFilterDynObj cut;
    vLoad(Bytes(expect.begin(), expect.end() - 1), [&](CXPArchive& ar) { cut.vSerialize(ar); });
    EXPECT_TRUE(cut.bIsFree());
    EXPECT_EQ(cut.m_lGain, 0);
}

// Each control has an edit bit, which locks it but leaves it visible, and a view bit, which hides
// it as well: for gain these are 0x08 and 0x100. 0x2000 hides the band but leaves the bypass,
// method 5, usable, whereas 0x80000000 reaches the type as well. Gain for type 3 and Q for type 11
// are hidden by the type itself.
TEST_F(FilterDynTest, LockTable)
{
    struct Case
    {
        bool limits;
        uint32_t type, mask;
        int32_t method;
        bool enabled, hidden, locked;
    } cases[] = {
        {false, 0, 0, 1, true, false, false},          {false, 3, 0, 1, false, true, false},
        {false, 11, 0, 3, false, true, false},         {false, 0, 0, 4, true, false, false},
        {false, 0, 0, 99, true, false, false},         {false, 0, 0, 6, false, true, false},
        {true, 0, 0x08, 1, false, false, true},        {true, 0, 0x100, 1, false, true, true},
        {true, 3, 0, 1, false, true, false},           {true, 0, 0x20, 2, false, false, true},
        {true, 0, 0x400, 2, false, true, true},        {true, 0, 0x10, 3, false, false, true},
        {true, 0, 0x200, 3, false, true, true},        {true, 0, 0x40, 4, false, false, true},
        {true, 0, 0x800, 4, false, true, true},        {true, 0, 0x80, 5, false, false, true},
        {true, 0, 0x1000, 5, false, true, true},       {true, 0, 0x2000, 5, true, false, false},
        {true, 0, 0x2000, 2, false, true, true},       {true, 0, 0x2000, 99, true, true, true},
        {true, 0, 0, 99, true, false, false},          {true, 0, 0x80000000, 4, false, true, true},
        {true, 0, 0xFFFFFFFF, 6, false, false, false},
    };
    for (const auto& c : cases)
    {
        CFilterDynObj b;
        b.m_ulType = c.type;
        FilterLimits lim;
        lim.ulLockMask = c.mask;
        // Method 6 depends on this choice: hidden when no limits are attached, and otherwise not
        // hidden even with all mask bits set.
        if (c.limits)
            b.vSetBandLimits(&lim);
        const ParamRef r = cRef(0, kObj, c.method);
        EXPECT_EQ(b.bIsParameterEnabled(r), c.enabled)
            << c.limits << " " << std::hex << c.mask << " " << c.method;
        EXPECT_EQ(b.bIsParameterHidden(r), c.hidden)
            << c.limits << " " << std::hex << c.mask << " " << c.method;
        EXPECT_EQ(b.bIsParameterLocked(r), c.locked)
            << c.limits << " " << std::hex << c.mask << " " << c.method;
    }
}

// The queries follow the attached limits as they are at the time of the call, so the test edits
// lim between them.
TEST_F(FilterDynTest, BandQueriesAndCopies)
{
    CFilterDynObj b;
    EXPECT_TRUE(b.bHasDefaultLimits());
    EXPECT_FALSE(b.bIsBandHidden());
    EXPECT_TRUE(b.bIsEditEnabled());
    FilterLimits lim;
    b.vSetBandLimits(&lim);
    // A freshly made FilterLimits counts as default, the same as having none attached.
    EXPECT_TRUE(b.bHasDefaultLimits());
    lim.ulQMax = 1000;
    EXPECT_FALSE(b.bHasDefaultLimits());
    lim.ulLockMask = FILTER_LOCK_HIDE_BAND;
    EXPECT_TRUE(b.bIsBandHidden());
    // Hiding the band does not end its editing state; the bit for viewing the bypass does.
    EXPECT_TRUE(b.bIsEditEnabled());
    lim.ulLockMask = FILTER_LOCK_VIEW_BYPASS;
    EXPECT_FALSE(b.bIsEditEnabled());

    CFilterDynObj src;
    src.m_lGain = 300;
    src.m_lGroupId = 3;
    src.m_ucBandIndex = 1;
    // Copying takes the group and index along. Two bands with equal values in different groups
    // then count as equal, but a different band index makes them unequal.
    CFilterDynObj other = src;
    other.m_lGroupId = 9;
    EXPECT_TRUE(other.bIsEqual(src)); // group id not compared
    other.m_ucBandIndex = 2;
    EXPECT_FALSE(other.bIsEqual(src));

    // Assignment brings over group, index and gain but keeps the limits pointer, the opposite of
    // CFilterObj, whose assignment clears it.
    b = src;
    EXPECT_EQ(b.lGetGroupId(), 3);
    EXPECT_EQ(b.ucGetBandIndex(), 1);
    EXPECT_EQ(b.m_lGain, 300);
    EXPECT_EQ(b.pcGetBandLimits(), &lim); // the channel's limits stay with the band slot
}
} // namespace
