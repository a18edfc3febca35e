// The RZ8 channel objects: source selection with source types, failover sources, the output FIR
// and the input information, against bytes written out by hand.

#include "devices/rz8/InputInfo.h"
#include "model/FailoverSourceSelectObj.h"
#include "devices/rz8/RZ8OutputFIRObj.h"
#include "model/SourceSelectObj.h"

#include "RZ8TestBytes.h"

namespace
{
using namespace rz8bytes;
using RZ8SourceSelectTest = ProcObjTest;

// Checks how the channel objects for source selection, failover, output FIR and input information
// keep, pack and load their values. Values set through a reference come back as a message, which
// is compared with bytes written by hand; archives are saved, compared and loaded into a second
// object. Several tests then feed short or foreign records and expect the object to stay as it
// was. Some calls that look like plain queries or packing change the object, so the order of the
// checks matters.
TEST_F(RZ8SourceSelectTest, TypeZeroClearsTheSourceAndBit3AloneDisablesIt)
{
    CSourceSelectObj s;
    s.pcSetParameter(cUnsigned(cRef(3, 17, 0), 5), false);
    s.pcSetParameter(cUnsigned(cRef(3, 17, 1), 2), false);
    EXPECT_TRUE(s.bIsParameterEnabled(cRef(3, 17, 0)));
    // The type is set through method 1, yet the message goes out as method 0 with the whole
    // record: the reference's extra value 2, the source cleared from 5 to 0, and the type 0.
    auto m = s.pcSetParameter(cUnsigned(cRef(3, 17, 1, 2), 0), true);
    ASSERT_TRUE(m);
    EXPECT_EQ(s.m_ulSource, 0u);
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(3, 17, 0, CLe().i32(2).i32(0).u8(0)));
    EXPECT_EQ(m->m_ulTimeout, 30);
    // Only a type change clears the source.
    s.pcSetParameter(cUnsigned(cRef(3, 17, 0), 3), false);
    // The source is stored although the parameter counts as disabled: the setter does not ask
    // bIsParameterEnabled.
    EXPECT_EQ(s.m_ulSource, 3u);
    EXPECT_FALSE(s.bIsParameterEnabled(cRef(3, 17, 0)));
    EXPECT_TRUE(s.bIsParameterEnabled(cRef(3, 17, 1)));
    s.pcSetParameter(cUnsigned(cRef(3, 17, 1), 8), false);
    EXPECT_FALSE(s.bIsParameterEnabled(cRef(3, 17, 0)));
    // 9 is bit 3 plus bit 0; with a lower bit beside it, bit 3 no longer disables the source.
    s.pcSetParameter(cUnsigned(cRef(3, 17, 1), 9), false);
    EXPECT_TRUE(s.bIsParameterEnabled(cRef(3, 17, 0)));
    EXPECT_EQ(s.cGetParameter(cRef(3, 17, 1)).ulValue, 9u);
    // An enabled source parameter does not make the selection valid.
    EXPECT_FALSE(s.bIsValid());
}

TEST(RZ8FailoverSource, EnableAndValidityFollowTheSourceType)
{
    struct Row
    {
        int32_t lSource;
        uint8_t ucType;
        bool bEnabled, bValid;
    };
    // Source 0 with type 0 is valid as an empty choice, while source 2 with type 0 is an index
    // without a type. Enabling looks at the type alone, so the first row is valid and still
    // disabled.
    const Row rows[] = {{0, 0, false, true}, {2, 0, false, false}, {2, 1, true, true}, {0, 3, true, true}};
    for (const Row& r : rows)
    {
        CFailoverSourceSelectObj f;
        f.m_lSource = r.lSource;
        f.m_ucSourceType = r.ucType;
        // A value other than 0, so that the reset done by bIsValid shows; in the invalid row it
        // has to survive.
        f.m_llState = 77;
        SCOPED_TRACE(testing::Message() << "source " << r.lSource << " type " << int(r.ucType));
        EXPECT_EQ(f.bIsParameterEnabled(cRef(0, 19, 0)), r.bEnabled);
        EXPECT_TRUE(f.bIsParameterEnabled(cRef(0, 19, 1)));
        EXPECT_EQ(f.bIsValid(), r.bValid);
        // A valid source's state is reset by the test.
        EXPECT_EQ(f.m_llState, r.bValid ? 0 : 77);
    }
}

TEST_F(RZ8SourceSelectTest, FailoverMessagePackAndArchive)
{
    CFailoverSourceSelectObj f;
    f.m_ucFlag = 1;
    // Different halves, 5 high and 4 low, show which one is written first.
    f.m_llState = 0x0000000500000004LL;
    f.pcSetParameter(cUnsigned(cRef(2, 19, 0), 6), false);
    // The type does not clear the source.
    auto m = f.pcSetParameter(cUnsigned(cRef(2, 19, 1, 1), 0x102), true);
    ASSERT_TRUE(m);
    EXPECT_EQ(f.m_lSource, 6);
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(2, 19, 0, CLe().i32(1).i32(6).u8(2).u8(1).zeros(2).u32(4).u32(5)));

    // Archive: version, source, type, state low and high half; the flag is not kept.
    const Bytes archive = CLe().i32(1).i32(6).u8(2).u32(4).u32(5);
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { f.vSerialize(ar); }), archive);
    CFailoverSourceSelectObj back;
    vLoad(archive, [&](CXPArchive& ar) { back.vSerialize(ar); });
    EXPECT_EQ(back.m_lSource, 6);
    EXPECT_EQ(back.m_ucSourceType, 2);
    EXPECT_EQ(back.m_ucFlag, 0);
    EXPECT_EQ(back.m_llState, 0x0000000500000004LL);

    // The device form never carries a state and clears it.
    Bytes buf(16, 0xEE);
    EXPECT_EQ(f.ulPack(buf.data(), buf.size()), 16u);
    EXPECT_EQ(buf, Bytes(CLe().i32(6).u8(2).u8(1).zeros(10)));
    // Packing changes the object: the state is gone afterwards, so the message and archive checks
    // have to come before it.
    EXPECT_EQ(f.m_llState, 0);
    CFailoverSourceSelectObj unpacked;
    unpacked.m_llState = 9;
    // The last eight bytes lie where the state would be; they are ignored and the old state 9
    // becomes 0.
    const Bytes device = CLe().i32(4).u8(3).u8(1).zeros(2).fill(8, 0xFF);
    EXPECT_EQ(unpacked.ulUnpack(device.data(), 15), 0u);
    EXPECT_EQ(unpacked.ulUnpack(device.data(), device.size()), 16u);
    EXPECT_EQ(unpacked.m_lSource, 4);
    EXPECT_EQ(unpacked.m_ucSourceType, 3);
    EXPECT_EQ(unpacked.m_ucFlag, 1);
    EXPECT_EQ(unpacked.m_llState, 0);

    // Another version fails the archive and changes nothing.
    const Bytes bad = CLe().i32(2).i32(1).u8(1).u32(0).u32(0).i32(1);
    Bytes blob = CLe().i32(2).raw(bad);
    CXPArchive ar(blob.data(), int(blob.size()));
    back.vSerialize(ar);
    EXPECT_FALSE(ar.bIsGood());
    EXPECT_EQ(back.m_lSource, 6);
}

TEST(RZ8OutputFIR, StoresOnlyTheLoadedTapsFromTheTop)
{
    CRZ8OutputFIRObj f;
    f.m_strName = "hp.csv";
    f.m_lTaps = 3;
    // The table has 1024 entries and the loaded taps fill it downwards: three taps are 1023, 1022
    // and 1021, stored in that order. The 9.0 in entry 0 lies outside them and must not appear in
    // the archive.
    f.m_afCoefficients[1023] = 1.0f;
    f.m_afCoefficients[1022] = 0.5f;
    f.m_afCoefficients[1021] = -0.25f;
    f.m_afCoefficients[0] = 9.0f;
    // Without flag bit 0 no coefficients.
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { f.vSerialize(ar); }), fir("hp.csv", 0, 3));
    f.m_ulFlags = CRZ8OutputFIRObj::FLAG_COEFFICIENTS | CRZ8OutputFIRObj::FLAG_HIDDEN;
    const Bytes stored =
        CLe().raw(fir("hp.csv", 3, 3)).u32(ulBits(1.0f)).u32(ulBits(0.5f)).u32(ulBits(-0.25f));
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { f.vSerialize(ar); }), stored);
    // Bit 0 with no taps stores none either.
    f.m_lTaps = 0;
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { f.vSerialize(ar); }), fir("hp.csv", 3, 0));

    // Loading version 2 fills the same entries; the ones below keep their values.
    CRZ8OutputFIRObj back;
    // Entry 1020 is the first one below three taps, so it shows that loading does not clear the
    // rest of the table.
    back.m_afCoefficients[1020] = 7.0f;
    vLoad(stored, [&](CXPArchive& ar) { back.vSerialize(ar); });
    EXPECT_EQ(back.m_strName, "hp.csv");
    EXPECT_EQ(back.m_lTaps, 3);
    EXPECT_EQ(back.m_ulFlags, 3u);
    EXPECT_EQ(back.m_afCoefficients[1023], 1.0f);
    EXPECT_EQ(back.m_afCoefficients[1021], -0.25f);
    EXPECT_EQ(back.m_afCoefficients[1020], 7.0f);
}

TEST(RZ8OutputFIR, Version1ReadsAllCoefficientsOnlyWithBit0)
{
    // The head in order: object version, name version, name length, the name, sample rate, taps,
    // flags. Two taps are declared, but flag bit 0 is off.
    Bytes head = CLe().i32(1).i32(1).i32(1).str("x").u32(48000).i32(2).u32(0);
    CRZ8OutputFIRObj f;
    f.m_afCoefficients[5] = 2.0f;
    // The extra 3.0 would land in entry 0 if the coefficients were read in spite of the flag.
    vLoad(CLe().raw(head).u32(ulBits(3.0f)), [&](CXPArchive& ar) { f.vSerialize(ar); });
    EXPECT_EQ(f.m_ulSampleRate, 48000u);
    EXPECT_EQ(f.m_afCoefficients[0], 0.0f);
    EXPECT_EQ(f.m_afCoefficients[5], 2.0f);

    CLe all;
    all.i32(1).i32(1).i32(0).u32(96000).i32(1024).u32(1);
    // Version 1 holds the whole table in rising order, so value i belongs in entry i; version 2
    // starts at entry 1023 and goes down.
    for (uint32_t i = 0; i < 1024; ++i)
        all.u32(ulBits(float(i)));
    vLoad(all, [&](CXPArchive& ar) { f.vSerialize(ar); });
    EXPECT_EQ(f.m_afCoefficients[0], 0.0f);
    EXPECT_EQ(f.m_afCoefficients[5], 5.0f);
    EXPECT_EQ(f.m_afCoefficients[1023], 1023.0f);
    EXPECT_TRUE(f.m_strName.bIsEmpty());
}

TEST(RZ8OutputFIR, BadRecordsChangeNothing)
{
    struct Row
    {
        const char* pszWhy;
        Bytes record;
    };
    // The rows fail at different depths, from the first word to the last coefficient. 1025 is one
    // more than the table holds, and the row with two taps brings only one coefficient.
    const Row rows[] = {
        {"version 3", CLe().i32(3).i32(1).i32(0).u32(96000).i32(0).u32(0)},
        {"name of another version", CLe().i32(2).i32(2).i32(0).u32(96000).i32(0).u32(0)},
        {"name longer than the data", CLe().i32(2).i32(1).i32(50).str("ab")},
        {"1025 taps", CLe().raw(fir("", 0, 1025))},
        {"negative taps", CLe().raw(fir("", 0, -1))},
        {"coefficients cut short", CLe().raw(fir("", 1, 2)).u32(ulBits(1.0f))},
        {"head cut short", CLe().i32(2).i32(1).i32(0).u32(96000)},
    };
    for (const Row& r : rows)
    {
        CRZ8OutputFIRObj f;
        // Values unlike those in the records: a loader that stored the name or the taps before it
        // had read the whole record would overwrite them.
        f.m_strName = "keep";
        f.m_lTaps = 4;
        f.m_afCoefficients[1023] = 0.5f;
        Bytes blob = CLe().i32(2).raw(r.record);
        CXPArchive ar(blob.data(), int(blob.size()));
        f.vSerialize(ar);
        EXPECT_FALSE(ar.bIsGood()) << r.pszWhy;
        EXPECT_EQ(f.m_strName, "keep") << r.pszWhy;
        EXPECT_EQ(f.m_lTaps, 4) << r.pszWhy;
        EXPECT_EQ(f.m_afCoefficients[1023], 0.5f) << r.pszWhy;
    }
}

TEST(RZ8OutputFIR, DeviceFormValuesAndRequests)
{
    CRZ8OutputFIRObj f;
    f.m_strName = std::string(70, 'n');
    f.m_lTaps = 512;
    // 0xD is bits 0, 2 and 3, so methods 4, 5 and 6 below have to read 0, 1 and 1.
    f.m_ulFlags = 0xD;
    // The device form is a 64-byte name field and three 4-byte values, 76 bytes; a buffer of 75 is
    // refused with 0.
    Bytes buf(76, 0xEE);
    EXPECT_EQ(f.ulPack(buf.data(), 75), 0u);
    EXPECT_EQ(f.ulPack(buf.data(), buf.size()), 76u);
    // A long name is cut to 63 bytes and a zero.
    EXPECT_EQ(buf, Bytes(CLe().fill(63, 'n').zeros(1).u32(96000).i32(512).u32(0xD)));
    // A file name whose 63rd byte begins a two-byte character is cut before it, not inside it.
    f.m_strName = std::string(62, 'n') + "\xC3\xA9.csv";
    EXPECT_EQ(f.ulPack(buf.data(), buf.size()), 76u);
    EXPECT_EQ(buf, Bytes(CLe().fill(62, 'n').zeros(2).u32(96000).i32(512).u32(0xD)));
    f.m_strName = std::string(70, 'n');

    // A name filling its field has no zero; a tap count out of range is pulled in.
    Bytes device = CLe().fill(64, 'a').u32(44100).i32(5000).u32(1);
    CRZ8OutputFIRObj back;
    EXPECT_EQ(back.ulUnpack(device.data(), device.size()), 76u);
    EXPECT_EQ(back.m_strName.m_strString, std::string(64, 'a'));
    EXPECT_EQ(back.m_lTaps, 1024);
    EXPECT_EQ(back.m_ulSampleRate, 44100u);

    // Methods 4-6 the flag bits 1-3, 7 the name, 8 the taps.
    EXPECT_EQ(f.cGetParameter(cRef(8, 18, 4)).ulValue, 0u);
    EXPECT_EQ(f.cGetParameter(cRef(8, 18, 5)).ulValue, 1u);
    EXPECT_EQ(f.cGetParameter(cRef(8, 18, 6)).ulValue, 1u);
    EXPECT_EQ(f.cGetParameter(cRef(8, 18, 6)).ulValueType, PVT_ONOFF);
    EXPECT_EQ(f.cGetParameter(cRef(8, 18, 7)).strValue, f.m_strName);
    EXPECT_EQ(f.cGetParameter(cRef(8, 18, 8)).ulValue, 512u);
    EXPECT_EQ(f.cGetParameter(cRef(8, 18, 9)).ulValueType, PVT_EMPTY);
    // Nothing is set through it; method -1 asks for all values.
    EXPECT_EQ(f.pcSetParameter(cUnsigned(cRef(8, 18, 8), 3), true), nullptr);
    EXPECT_EQ(f.m_lTaps, 512);
    auto m = f.pcSetParameter(cUnsigned(cRef(8, 18, -1), 0), true);
    ASSERT_TRUE(m);
    EXPECT_EQ(vecFrame(*m), vecExpectFrame(8, 18, -1, CLe().zeros(4)));

    f.vSetDefaults();
    EXPECT_TRUE(f.m_strName.bIsEmpty());
    EXPECT_EQ(f.m_ulSampleRate, 96000u);
    EXPECT_EQ(f.m_lTaps, 0);
    EXPECT_EQ(f.m_ulFlags, 0u);
}

TEST(RZ8InputInfo, ArchiveHasNoVersionAndClearKeepsTheName)
{
    CInputInfo c;
    c.m_lX = -40;
    c.m_lY = 1200;
    c.m_lFlags = CInputInfo::FLAG_SHOWN;
    c.vSetName("Lectern mic left long");
    // The name holds 16 characters, so " long" is cut off.
    EXPECT_EQ(c.strGetName(), "Lectern mic left");
    const Bytes record = CLe().i32(-40).i32(1200).i32(1).str("Lectern mic left");
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { c.vSerialize(ar); }), record);

    CInputInfo back;
    vLoad(CLe().raw(inputInfo(3, 4, 0, "Pulpit")), [&](CXPArchive& ar) { back.vSerialize(ar); });
    EXPECT_EQ(back.strGetName(), "Pulpit");
    EXPECT_EQ(back.m_lY, 4);
    // A record cut short changes nothing.
    vLoad(Bytes(record.begin(), record.end() - 1), [&](CXPArchive& ar) { back.vSerialize(ar); });
    EXPECT_EQ(back.strGetName(), "Pulpit");

    back.vClear();
    EXPECT_EQ(back.m_lX, 0);
    EXPECT_EQ(back.m_lY, 0);
    EXPECT_EQ(back.strGetName(), "Pulpit");
}
} // namespace
