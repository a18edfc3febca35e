/*
 * Checks the signal generator, source select, AVL and meter objects by changing them through
 * parameter references and comparing the results with hand-written bytes. A change goes in through
 * pcSetParameter, which can return a message carrying the object's whole state, not just the
 * changed value. The same state also goes through ulPack and ulUnpack for device blocks and, for
 * the source select, through an archive, and the tests pin down where these forms differ in
 * padding, name and size. Buffers that are too short give a length of 0, and out-of-range values
 * are stored but make bIsValid false. The meter is the exception: it takes reported levels, sends
 * none and fills no bytes in a block.
 */
#include "model/AVLProcObj.h"
#include "model/MeterObj.h"
#include "model/SignalGenerator.h"
#include "model/SourceSelectObj.h"

#include "ModelTestUtil.h"

namespace
{
using SignalGeneratorTest = ProcObjTest;
using AVLTest = ProcObjTest;
using MeterTest = ProcObjTest;

TEST_F(SignalGeneratorTest, MessageHasZeroReservedBytes)
{
    CSignalGenerator s;
    s.pcSetParameter(cUnsigned(cRef(-1, 20, 2), 4), false);
    s.pcSetParameter(cUnsigned(cRef(-1, 20, 3), 200000, PVT_FREQUENCY), false);
    auto m = s.pcSetParameter(cLevel(cRef(-1, 20, 0), -1000), true);
    ASSERT_TRUE(m);
    // Type 4, level -1000 as 0xFFFFFC18, the enable byte with three zero bytes after it, and
    // frequency 200000 as 0x00030D40. The type and frequency set earlier without a message travel
    // along with the level.
    const Bytes payload = {0x04, 0x00, 0x00, 0x00, 0x18, 0xFC, 0xFF, 0xFF,
                           0x01, 0x00, 0x00, 0x00, 0x40, 0x0D, 0x03, 0x00};
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(-1, 20, 0, payload));
    EXPECT_EQ(m->m_ulTimeout, 30);

    // The 0xEE filling shows which bytes ulPack really writes. It reports 16 but leaves bytes 13
    // to 15 alone, whereas the message above has zeros there.
    Bytes buf(16, 0xEE);
    EXPECT_EQ(s.ulPack(buf.data(), buf.size()), 16u);
    EXPECT_EQ(buf, (Bytes{0x04, 0x00, 0x00, 0x00, 0x18, 0xFC, 0xFF, 0xFF, 0x01, 0xEE, 0xEE, 0xEE, 0x40, 0x0D,
                          0x03, 0x00}));
    CSignalGenerator back;
    EXPECT_EQ(back.ulUnpack(buf.data(), buf.size()), 16u);
    EXPECT_EQ(back.m_ulFrequency, 200000u);
    EXPECT_EQ(back.m_lLevel, -1000);
    // One byte short of 16 is refused as a whole, reported by a length of 0.
    EXPECT_EQ(back.ulUnpack(buf.data(), 15), 0u);
}

TEST_F(SignalGeneratorTest, FrequencyEnabledOnlyForType4AndLevelValidity)
{
    CSignalGenerator s;
    // A new generator has another type than 4, so its frequency starts disabled; selecting type 4
    // below enables it.
    EXPECT_FALSE(s.bIsParameterEnabled(cRef(-1, 20, 3)));
    EXPECT_TRUE(s.bIsParameterEnabled(cRef(-1, 20, 0)));
    s.pcSetParameter(cUnsigned(cRef(-1, 20, 2), 4), false);
    EXPECT_TRUE(s.bIsParameterEnabled(cRef(-1, 20, 3)));
    EXPECT_FALSE(s.bIsParameterHidden(cRef(-1, 20, 3)));

    EXPECT_TRUE(s.bIsValid());
    // A level of 100 is out of range, yet it is stored and a message is still made. Setting does
    // not clamp or refuse, so callers have to ask bIsValid.
    auto m = s.pcSetParameter(cLevel(cRef(-1, 20, 0), 100), true);
    ASSERT_TRUE(m);
    EXPECT_EQ(s.m_lLevel, 100);
    EXPECT_FALSE(s.bIsValid());

    // 0x102 is cut to the byte 0x02 when stored. Reading it back looks at bit 0 alone, which is
    // clear, so the parameter reads as 0 although the byte is not.
    s.pcSetParameter(cUnsigned(cRef(-1, 20, 1), 0x102), false);
    EXPECT_EQ(s.m_ucEnable, 0x02);
    EXPECT_EQ(s.cGetParameter(cRef(-1, 20, 1)).ulValue, 0u); // bit 0
    s.vSetDefaults();
    EXPECT_EQ(s.m_lLevel, -2000);
    EXPECT_EQ(s.m_ucEnable, 1);
    EXPECT_EQ(s.m_ulFrequency, 100000u);
}

TEST(SourceSelect, EnableOffClearsSourceAndArchive)
{
    CSourceSelectObj s;
    s.pcSetParameter(cUnsigned(cRef(0, 17, 0), 5), false);
    s.pcSetParameter(cUnsigned(cRef(0, 17, 1), 1), false);
    EXPECT_EQ(s.m_ulSource, 5u);
    // 0x100 has a low byte of 0 and so counts as off, which also clears source 5. The extra word 2
    // of the reference comes back as the first word of the payload, and the frame names method 0
    // although method 1 was set.
    auto m = s.pcSetParameter(cUnsigned(cRef(0, 17, 1, 2), 0x100), true);
    ASSERT_TRUE(m);
    EXPECT_EQ(s.m_ulSource, 0u);
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(0, 17, 0, CLe().i32(2).u32(0).u8(0)));
    // Setting a source while off keeps it.
    s.pcSetParameter(cUnsigned(cRef(0, 17, 0), 3), false);
    EXPECT_EQ(s.m_ulSource, 3u);
    // Off with a source of 3 is a state the object will hold but does not call valid.
    EXPECT_FALSE(s.bIsValid());

    // The archive has a leading 1, the source and the enable byte, nine bytes without padding,
    // unlike the eight-byte device form below.
    const Bytes expect = CLe().i32(1).u32(3).u8(0);
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { s.vSerialize(ar); }), expect);
    CSourceSelectObj back;
    vLoad(CLe().i32(1).u32(9).u8(1), [&](CXPArchive& ar) { back.vSerialize(ar); });
    EXPECT_EQ(back.m_ulSource, 9u);
    EXPECT_EQ(back.m_ucEnable, 1);
    // A leading 2 is another version: neither its source 4 nor its enable 0 is taken over, so the
    // 9 and 1 of the load before remain. The packed bytes below show both.
    vLoad(CLe().i32(2).u32(4).u8(0), [&](CXPArchive& ar) { back.vSerialize(ar); });
    EXPECT_EQ(back.m_ulSource, 9u);

    Bytes buf(8, 0xEE);
    EXPECT_EQ(back.ulPack(buf.data(), buf.size()), 8u);
    EXPECT_EQ(buf, (Bytes{0x09, 0x00, 0x00, 0x00, 0x01, 0xEE, 0xEE, 0xEE}));
}

TEST_F(AVLTest, DefaultsAndMessageLayout)
{
    CAVLProcObj a;
    EXPECT_EQ(a.strGetName(), "AVL");
    auto m = a.pcSetParameter(cUnsigned(cRef(-1, 30, 6), 50000, PVT_FREQUENCY), true);
    ASSERT_TRUE(m);
    // The layout adds up to 68 bytes: a 32-byte name, four words, two sources of eight bytes each
    // and the last word. Setting method 6 changes the last word alone, but the whole object is
    // sent under method 0.
    const Bytes payload = CLe()
                              .str("AVL")
                              .zeros(29)
                              .u32(0)
                              .i32(-2000)
                              .u32(1000000)
                              .u32(30000000)
                              .u32(0)
                              .u8(0)
                              .zeros(3)
                              .u32(0)
                              .u8(0)
                              .zeros(3)
                              .u32(50000);
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(-1, 30, 0, payload));
    EXPECT_EQ(vecPayload(*m).size(), 68u);
    EXPECT_TRUE(a.bIsValid());
}

TEST_F(AVLTest, NameRules)
{
    // The name field has 32 bytes and keeps one for the closing zero, so 31 characters are the
    // most that is stored. A zero inside the text ends the name; that row needs the explicit
    // length 5, as the literal alone would stop at "ab".
    struct Case
    {
        std::string in, stored;
    } cases[] = {{std::string(40, 'x'), std::string(31, 'x')},
                 {std::string(32, 'y'), std::string(31, 'y')},
                 {std::string(31, 'z'), std::string(31, 'z')},
                 {"Lobby", "Lobby"},
                 {"", ""},
                 {std::string("ab\0cd", 5), "ab"}};
    for (const auto& c : cases)
    {
        CAVLProcObj a;
        a.pcSetParameter(cUnsigned(cRef(-1, 30, 1), 1), false);
        CParamValue v(cRef(-1, 30, 0));
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(std::string(31, 'q')); // an older, longer name first
        a.pcSetParameter(v, false);
        v.strValue = CXPString(c.in);
        auto m = a.pcSetParameter(v, true);
        ASSERT_TRUE(m);
        EXPECT_EQ(a.strGetName(), c.stored);
        EXPECT_EQ(a.cGetParameter(cRef(-1, 30, 0)).strValue.m_strString, c.stored);
        // The name field on the wire: the name, then zeros only.
        const Bytes p = vecPayload(*m);
        // The 31 characters of the earlier name would show up here if a shorter one were copied
        // over them without clearing the rest. "Lobby", for instance, must be followed by 27
        // zeros.
        Bytes field(p.begin(), p.begin() + 32);
        EXPECT_EQ(field, CLe().str(c.stored).zeros(32 - c.stored.size()).v());
    }

    CAVLProcObj a;
    // This way in follows another rule than pcSetParameter: an empty name or one of 32 characters
    // is not stored or cut but replaced by "AVL".
    a.vSetDefaultsWithName("");
    EXPECT_EQ(a.strGetName(), "AVL");
    a.vSetDefaultsWithName(std::string(32, 'n'));
    EXPECT_EQ(a.strGetName(), "AVL");
    a.vSetDefaultsWithName("Zone 2");
    EXPECT_EQ(a.strGetName(), "Zone 2");
    a.vSetDefaults();
    EXPECT_EQ(a.strGetName(), "AVL");
}

TEST_F(AVLTest, SourceMembersThroughMethod5)
{
    CAVLProcObj a;
    // The first extra word picks the source and the second its member, 0 for the number and 1 for
    // the enable byte.
    a.pcSetParameter(cUnsigned(cRef(-1, 30, 5, 1, 0), 6), false);
    a.pcSetParameter(cUnsigned(cRef(-1, 30, 5, 1, 1), 1), false);
    EXPECT_EQ(a.m_acSources[1].m_ulSource, 6u);
    EXPECT_EQ(a.m_acSources[1].m_ucEnable, 1);
    const CParamValue got = a.cGetParameter(cRef(-1, 30, 5, 1, 0));
    EXPECT_EQ(got.ulValueType, PVT_INTEGER);
    EXPECT_EQ(got.ulValue, 6u);
    // The answer carries the reference that was asked for, method 5 with its extra word, and not
    // the one the source would use on its own.
    EXPECT_EQ(got.m_cParamRef.ulMthd, 5);
    EXPECT_EQ(got.m_cParamRef.ulExData1, 1);

    // Turning source 1 off clears its number; the next message carries both.
    auto m = a.pcSetParameter(cUnsigned(cRef(-1, 30, 5, 1, 1), 0), true);
    ASSERT_TRUE(m);
    EXPECT_EQ(a.m_acSources[1].m_ulSource, 0u);
    const Bytes p = vecPayload(*m);
    // Source 1 lies at bytes 56 to 63: 32 for the name, 16 for four words and 8 for source 0 come
    // before it.
    EXPECT_EQ(Bytes(p.begin() + 56, p.begin() + 64), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));

    // Other members and methods reach nothing.
    for (auto [ex1, ex2] : {std::pair{2, 0}, std::pair{-1, 1}, std::pair{0, 2}, std::pair{100000, 0}})
    {
        // The pairs cover a source just past the end, a negative one, a member that does not exist
        // and a source far out. A write with such a pair must not land in a neighbouring field,
        // and a read gives an integer 0, not an empty value.
        a.pcSetParameter(cUnsigned(cRef(-1, 30, 5, ex1, ex2), 9), false);
        EXPECT_EQ(a.m_acSources[0].m_ulSource, 0u);
        EXPECT_EQ(a.m_acSources[0].m_ucEnable, 0);
        const CParamValue v = a.cGetParameter(cRef(-1, 30, 5, ex1, ex2));
        EXPECT_EQ(v.ulValueType, PVT_INTEGER);
        EXPECT_EQ(v.ulValue, 0u);
    }
}

TEST_F(AVLTest, DeviceFormReadsWithoutNameWritesWithIt)
{
    CAVLProcObj a;
    a.vSetDefaultsWithName("Hall");
    // The device's form is the packed form without the name, 68 - 32 = 36 bytes, so reading it has
    // to leave "Hall" alone. The 0x77 bytes fill the gaps after the enable bytes; they are skipped
    // here and come out as zeros when packed below.
    const Bytes in = CLe()
                         .u32(1)
                         .i32(-1500)
                         .u32(2000000)
                         .u32(40000000)
                         .u32(3)
                         .u8(1)
                         .fill(3, 0x77)
                         .u32(4)
                         .u8(0)
                         .fill(3, 0x77)
                         .u32(80000);
    ASSERT_EQ(in.size(), 36u);
    EXPECT_EQ(a.ulUnpack(in.data(), in.size()), 36u);
    EXPECT_EQ(a.strGetName(), "Hall");
    EXPECT_EQ(a.m_ulEnable, 1u);
    EXPECT_EQ(a.m_lLevel, -1500);
    EXPECT_EQ(a.m_acSources[0].m_ulSource, 3u);
    EXPECT_EQ(a.m_acSources[1].m_ulSource, 4u);
    EXPECT_EQ(a.m_ulFrequency, 80000u);
    EXPECT_EQ(a.ulUnpack(in.data(), 35), 0u);

    // Filled with 0xEE to show that this object writes its gaps as zeros, where the source select
    // leaves them untouched.
    Bytes out(68, 0xEE);
    EXPECT_EQ(a.ulPack(out.data(), out.size()), 68u);
    const Bytes expect = CLe()
                             .str("Hall")
                             .zeros(28)
                             .u32(1)
                             .i32(-1500)
                             .u32(2000000)
                             .u32(40000000)
                             .u32(3)
                             .u8(1)
                             .zeros(3)
                             .u32(4)
                             .u8(0)
                             .zeros(3)
                             .u32(80000);
    EXPECT_EQ(out, expect);
    EXPECT_EQ(a.ulPack(out.data(), 67), 0u);
    a.m_lLevel = 1;
    EXPECT_FALSE(a.bIsValid());
}

TEST_F(MeterTest, StoresLevelsAndNeverSends)
{
    CMeterObj mtr;
    // The level is stored, but no message comes back although one was asked for.
    EXPECT_FALSE(mtr.pcSetParameter(cLevel(cRef(2, 30, 0), -4500), true));
    EXPECT_EQ(mtr.m_lLevel, -4500);
    EXPECT_EQ(mtr.cGetParameter(cRef(2, 30, 0)).lValue, -4500);
    EXPECT_EQ(mtr.cGetParameter(cRef(2, 30, 0)).ulValueType, PVT_LEVEL);
    EXPECT_EQ(mtr.cGetParameter(cRef(2, 30, 1)).ulValueType, PVT_EMPTY);
    EXPECT_FALSE(mtr.pcSetParameter(cLevel(cRef(2, 30, 1), 1), true));
    EXPECT_EQ(mtr.m_lLevel, -4500);
    // Method -1 is the read-all request: it does give a message, even with false as the last
    // argument, and the 7 passed with it is not stored as a level.
    auto req = mtr.pcSetParameter(cLevel(cRef(2, 30, -1), 7), false);
    ASSERT_TRUE(req);
    EXPECT_EQ(mtr.m_lLevel, -4500);
    mtr.vSetDefaults();
    EXPECT_EQ(mtr.m_lLevel, 0);
    EXPECT_TRUE(mtr.bIsValid());
}

TEST_F(MeterTest, ShowsItsRestingValueUntilAUnitReportsALevel)
{
    // Made plainly its level is 0, which would read as full scale: it shows the caller's value at
    // rest instead (silence for a level, no reduction for a gain reduction).
    CMeterObj mtr;
    EXPECT_EQ(mtr.m_lLevel, 0);
    EXPECT_FALSE(mtr.bHasReading());
    EXPECT_EQ(mtr.lGetReading(CMeterObj::SILENCE), -20000);
    // The result is whatever resting value the caller passes in, so it alone does not tell a
    // resting meter from one that reported that level; bHasReading does.
    EXPECT_EQ(mtr.lGetReading(0), 0);
    // Neither another method nor the read-all request is a report.
    mtr.pcSetParameter(cLevel(cRef(2, 30, 1), -300), false);
    mtr.pcSetParameter(cLevel(cRef(2, 30, -1), -300), false);
    EXPECT_EQ(mtr.lGetReading(CMeterObj::SILENCE), CMeterObj::SILENCE);

    // The stored level is 0 before and after this call. What changes is that it now counts as
    // reported.
    mtr.pcSetParameter(cLevel(cRef(2, 30, 0), 0), false);
    EXPECT_TRUE(mtr.bHasReading());
    EXPECT_EQ(mtr.lGetReading(CMeterObj::SILENCE), 0) << "a reported full scale shows";
    // A copy carries whether a level was reported: a meter of a set made for a file or snapshot
    // copied over a live one leaves it showing nothing.
    CMeterObj cCopy = mtr;
    EXPECT_EQ(cCopy.lGetReading(CMeterObj::SILENCE), 0);
    cCopy = CMeterObj();
    EXPECT_EQ(cCopy.lGetReading(CMeterObj::SILENCE), CMeterObj::SILENCE);
    // Defaults forget the report.
    mtr.vSetDefaults();
    EXPECT_EQ(mtr.lGetReading(-123), -123);
}

TEST_F(MeterTest, TakesNoRoomInDeviceBlocks)
{
    CSourceSelectObj a, b;
    CMeterObj mtr;
    a.m_ulSource = 1;
    b.m_ulSource = 2;
    Bytes buf(16, 0);
    size_t pos = 0;
    // Each object gets the space left and moves the position on by what it returns. The meter
    // returns 0, so the two source selects lie side by side, 8 + 8 = 16 bytes, and b's source
    // starts at byte 8.
    for (CProcObj* p : std::initializer_list<CProcObj*>{&a, &mtr, &b})
        pos += p->ulPack(buf.data() + pos, buf.size() - pos);
    EXPECT_EQ(pos, 16u);
    EXPECT_EQ(buf[8], 2);

    CSourceSelectObj c, d;
    pos = 0;
    // Reading has to step over the meter in the same way; if it took any bytes, d would read its
    // source from the wrong place.
    for (CProcObj* p : std::initializer_list<CProcObj*>{&c, &mtr, &d})
        pos += p->ulUnpack(buf.data() + pos, buf.size() - pos);
    EXPECT_EQ(pos, 16u);
    EXPECT_EQ(d.m_ulSource, 2u);
}
} // namespace
