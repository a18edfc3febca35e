// The RZ6 records: the device-information block, the network settings, the 256-byte memory record
// and the processing-object set, in their device layouts and their archive forms of every version,
// against bytes written out from the record tables.

#include "devices/rz6/RZ6DeviceInfo.h"
#include "devices/rz6/RZ6DeviceMemoryInfo.h"
#include "devices/rz6/RZ6NetworkSettings.h"
#include "devices/rz6/RZ6ProcObjSet.h"
#include "engine/devices/families/ObjectSetContract.h"
#include "engine/devices/families/RecordContract.h"
#include "foundation/XPArchive.h"
#include "support/StoredBytes.h"
#include "support/DeviceTestBytes.h"
#include "support/NamedRecordChecks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace devtest;

namespace
{

using CLoadArchive = CArchiveOverBody;

// ---- Device information ----------------------------------------------------------------------------

RZ6DeviceInfo sSampleInfo()
{
    // Neighbouring fields get different values, so that two of them swapped in the layout would
    // show.
    RZ6DeviceInfo s;
    s.vSetName(CXPString("Front Fill"));
    const uint8_t mac[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
    std::memcpy(s.ucMAC, mac, 6);
    s.ucSpare58[0] = 0x77;
    s.ucSpare58[1] = 0x88;
    s.ulFirmwareVersion = 10234567;
    s.ulSampleRate = 96000;
    s.ulGlobalMute = 1;
    // Both halves of the word are filled, so a record that kept only the low 16 bits would fail.
    s.ulLockCode = 0x00021234;
    s.ulRestrictionFlags = 0x80000003;
    s.ucStatus = 9;
    s.ucAESSetup = 2;
    s.ucReserved = 64;
    // The top bit is set beside the number 17, giving 0x91: the byte has to travel whole.
    s.ucActivePreset = 0x80 | 17;
    return s;
}

// Written out by hand and not taken from the struct, so it checks the layout independently: 50
// name bytes, 2 zeros, 6 MAC and 2 spare bytes up to 60, five words up to 80, and four single
// bytes up to 84.
Bytes vecSampleInfoBytes()
{
    Bytes v;
    vText(v, "Front Fill", 50);
    vZeros(v, 2);
    for (uint8_t b : {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x77, 0x88})
        vU8(v, b);
    vU32(v, 10234567);
    vU32(v, 96000);
    vU32(v, 1);
    vU32(v, 0x00021234);
    vU32(v, 0x80000003);
    for (uint8_t b : {9, 2, 64, 0x80 | 17})
        vU8(v, b);
    return v;
}

} // namespace

// The archive: int32 1, the name's 50 bytes, the seven words from byte 52, bytes 80-83 (the two bytes
// after the name are not archived).
struct CRZ6InfoRecord
{
    using Record = RZ6DeviceInfo;
    static constexpr size_t SIZE = 84;
    static Record sSample() { return sSampleInfo(); }
    static Bytes vecBytes() { return vecSampleInfoBytes(); }
    // The archive is 86 bytes: the version word, 50 of name and the 32 from byte 52 on.
    static Bytes vecArchive()
    {
        const Bytes body = vecSampleInfoBytes();
        Bytes v;
        vI32(v, 1);
        v.insert(v.end(), body.begin(), body.begin() + 50);
        v.insert(v.end(), body.begin() + 52, body.end());
        return v;
    }
    static std::vector<int32_t> vecBadVersions() { return {2}; }
    // A cut at 60 leaves the version word, the name and the MAC (4 + 50 + 6) and loses the rest,
    // so the load starts well and then runs out.
    static std::vector<size_t> vecCuts() { return {60}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(RZ6Info, FamilyRecord, CRZ6InfoRecord);

TEST(RZ6DeviceInfo, NameWithoutTerminatorStaysInsideItsField)
{
    // With no zero anywhere, a read that looked for a terminator would run on into the fields
    // behind the name. It has to stop at 50 characters.
    Bytes raw(84, 'z');
    RZ6DeviceInfo s;
    s.vFromBytes(raw.data());
    EXPECT_EQ(s.strGetName().sGetString(), std::string(50, 'z'));
    // Setting a name is stricter than reading one: 49 characters are kept, so that the last byte
    // of the field can end the string.
    s.vSetName(CXPString(std::string(80, 'q')));
    EXPECT_EQ(s.strGetName().sGetString(), std::string(49, 'q'));
}

TEST(RZ6NetworkSettings, SixBytesAndTheirArchive)
{
    // The static flag, four address bytes in written order, then the prefix length.
    const Bytes expected = {1, 192, 168, 7, 42, 24};
    RZ6NetworkSettings s;
    s.vFromBytes(expected.data());
    EXPECT_EQ(s.ucStatic, 1);
    EXPECT_EQ(s.ucIPAddress[0], 192);
    EXPECT_EQ(s.ucIPAddress[3], 42);
    EXPECT_EQ(s.ucPrefixLength, 24);
    uint8_t out[6] = {};
    s.vToBytes(out);
    EXPECT_EQ(Bytes(out, out + 6), expected);

    Bytes archived;
    vI32(archived, 1);
    archived.insert(archived.end(), expected.begin(), expected.end());
    // vSerialize serves both directions; the archive it is given decides whether it stores or
    // loads.
    EXPECT_EQ(vecStoredBody([&](CXPArchive& ar) { s.vSerialize(ar); }), archived);
    RZ6NetworkSettings sLoaded;
    CLoadArchive load(archived);
    sLoaded.vSerialize(load.ar());
    EXPECT_TRUE(sLoaded == s);

    Bytes v2 = archived;
    // The version word is little-endian, so changing its first byte turns version 1 into 2.
    v2[0] = 2;
    RZ6NetworkSettings sOther;
    CLoadArchive bad(v2);
    sOther.vSerialize(bad.ar());
    EXPECT_FALSE(bad.ar().bIsGood());
    // The refused load leaves the settings at their defaults, although the six bytes behind the
    // version word were readable.
    EXPECT_TRUE(sOther == RZ6NetworkSettings{});
}

// ---- Memory record ---------------------------------------------------------------------------------

namespace
{

// The values are chosen to reveal shifts: each channel has its own name and link byte, and the
// delays from output 1 on have two different non-zero bytes (0x0721 for output 7), so swapped
// bytes show.
RZ6DeviceMemoryInfo sSampleRecord()
{
    RZ6DeviceMemoryInfo s;
    s.vSetName(CXPString("Evening Show"));
    for (uint32_t c = 0; c < 12; ++c)
        s.vSetChannelName(c, CXPString("Ch" + std::to_string(c)));
    s.ulSampleRate = 96000;
    s.ulReserved = 0x01020304;
    s.ulRecallFlags = 0x0B;
    s.ulFIRFlags = 1;
    // A field of the record with its own value. It is independent of the archive's version word,
    // which vecArchivedRecord puts in front.
    s.ucMemVersion = 3;
    s.ucRoutingMode = 5;
    s.ucFIRMode = 2;
    s.ucFIRChannelMask = 0x0F;
    for (uint32_t c = 0; c < 12; ++c)
        s.ucLinks[c] = static_cast<uint8_t>(0x30 + c);
    for (uint32_t o = 0; o < 8; ++o)
        s.usFIRDelayComp[o] = static_cast<uint16_t>(0x0100 * o + 0x21);
    return s;
}

// The offsets add up as 64 for the name, 208 after the twelve channel names, 224 after four words,
// 228 after four bytes, 240 after the links and 256 after the delays.
Bytes vecSampleRecordBytes()
{
    Bytes v;
    vText(v, "Evening Show", 64);
    for (uint32_t c = 0; c < 12; ++c)
        vText(v, "Ch" + std::to_string(c), 12);
    vU32(v, 96000);
    vU32(v, 0x01020304);
    vU32(v, 0x0B);
    vU32(v, 1);
    vU8(v, 3);
    vU8(v, 5);
    vU8(v, 2);
    vU8(v, 0x0F);
    for (uint32_t c = 0; c < 12; ++c)
        vU8(v, static_cast<uint8_t>(0x30 + c));
    for (uint32_t o = 0; o < 8; ++o)
        vU16(v, static_cast<uint16_t>(0x0100 * o + 0x21));
    return v;
}

// An archived record of the version: its word, then the fields it carries.
Bytes vecArchivedRecord(int32_t lVersion)
{
    const Bytes body = vecSampleRecordBytes();
    Bytes v;
    vI32(v, lVersion);
    // Version 1 ends at byte 228, just before the links. Later versions get the full 256 bytes, so
    // an archived 2 or 3 holds the same FIR values as a 4 and the loader has to drop them itself.
    v.insert(v.end(), body.begin(), body.begin() + (lVersion == 1 ? 228 : 256));
    return v;
}

} // namespace

TEST(RZ6MemoryRecord, DeviceLayoutFollowsTheTable)
{
    vExpectNamedRecordLayout(sSampleRecord(), vecSampleRecordBytes(), "Evening Show");
}

TEST(RZ6MemoryRecord, NamesAreCutAndFieldsWithoutTerminatorStayInside)
{
    RZ6DeviceMemoryInfo s;
    vExpectNameFieldsCut(s);
    s.vSetChannelName(12, CXPString("nowhere")); // no thirteenth channel: nothing written
}

// Version 4, field by field, is what a record stores.
struct CRZ6MemoryRecord
{
    using Record = RZ6DeviceMemoryInfo;
    static constexpr size_t SIZE = 256;
    static Record sSample() { return sSampleRecord(); }
    static Bytes vecBytes() { return vecSampleRecordBytes(); }
    static Bytes vecArchive() { return vecArchivedRecord(4); }
    // One version past the newest and one before the oldest.
    static std::vector<int32_t> vecBadVersions() { return {5, 0}; }
    // Counting the version word, 200 ends exactly before channel 11's name, and 250 leaves three
    // of the eight delays.
    static std::vector<size_t> vecCuts() { return {200, 250}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(RZ6Memory, FamilyRecord, CRZ6MemoryRecord);

TEST(RZ6MemoryRecord, EveryVersionReadsBack)
{
    // Version 4 whole.
    {
        RZ6DeviceMemoryInfo s;
        CLoadArchive load(vecArchivedRecord(4));
        s.vSerialize(load.ar());
        EXPECT_TRUE(load.ar().bIsGood());
        EXPECT_TRUE(s == sSampleRecord());
    }
    // Versions 2 and 3: the links come, the FIR settings of those firmwares do not.
    for (int32_t lVersion : {2, 3})
    {
        RZ6DeviceMemoryInfo s;
        CLoadArchive load(vecArchivedRecord(lVersion));
        s.vSerialize(load.ar());
        EXPECT_TRUE(load.ar().bIsGood()) << lVersion;
        // The archive does carry these FIR values, so the zeros expected here prove that the
        // loader discards them and does not merely find none.
        RZ6DeviceMemoryInfo sWant = sSampleRecord();
        sWant.ucFIRMode = 0;
        sWant.ucFIRChannelMask = 0;
        sWant.ulFIRFlags = 0;
        for (uint16_t& us : sWant.usFIRDelayComp)
            us = 0;
        EXPECT_TRUE(s == sWant) << lVersion;
        // 0x34 is the archived link of channel 4. The default for that channel would be 1, so the
        // links were really read.
        EXPECT_EQ(s.ucLinks[4], 0x34) << lVersion;
    }
    // Version 1: no links and no delays; the default links whatever was held before.
    {
        // Starts from a filled record with false links, so anything the load fails to reset would
        // show as an old value.
        RZ6DeviceMemoryInfo s = sSampleRecord();
        for (uint8_t& uc : s.ucLinks)
            uc = 0xFF;
        CLoadArchive load(vecArchivedRecord(1));
        s.vSerialize(load.ar());
        EXPECT_TRUE(load.ar().bIsGood());
        // By default a channel is linked to itself only: one bit per channel, counted from bit 0
        // for the four inputs and again from bit 0 for the eight outputs.
        const uint8_t aucLinks[12] = {1, 2, 4, 8, 1, 2, 4, 8, 16, 32, 64, 128};
        for (uint32_t c = 0; c < 12; ++c)
            EXPECT_EQ(s.ucLinks[c], aucLinks[c]) << c;
        EXPECT_EQ(s.ucFIRMode, 0);
        EXPECT_EQ(s.ucFIRChannelMask, 0);
        EXPECT_EQ(s.ulFIRFlags, 0u);
        EXPECT_EQ(s.usFIRDelayComp[7], 0);
        // The routing mode sits right beside the FIR mode and mask within the first 228 bytes. It
        // is kept from version 1 while those two are zeroed.
        EXPECT_EQ(s.ucRoutingMode, 5);
        EXPECT_EQ(s.strGetChannelName(2).sGetString(), "Ch2");
    }
}

TEST(RZ6MemoryRecord, ShortVersion1RecordFailsTheLoadAndKeepsTheRecord)
{
    // A whole version 1 archive is 4 + 228 = 232 bytes, so 229 lacks just the last three: routing
    // mode, FIR mode and channel mask.
    for (const Bytes& bad : {vecCutTo(vecArchivedRecord(1), 229)})
    {
        RZ6DeviceMemoryInfo s;
        s.vSetName(CXPString("Kept"));
        CLoadArchive load(bad);
        s.vSerialize(load.ar());
        EXPECT_FALSE(load.ar().bIsGood()) << bad.size();
        // The archived name was complete, yet the old one remains. A load must take over the
        // record as a whole or not at all.
        EXPECT_EQ(s.strGetName().sGetString(), "Kept") << bad.size();
        EXPECT_EQ(s.ulSampleRate, 0u);
    }
}

// ---- Processing-object set -------------------------------------------------------------------------

namespace
{

// Object records' sizes in the archive: gain 18, delay 13, filter 22, dynamic EQ 47, compressor 28,
// graphic EQ 118, limiter 29 bytes.
constexpr size_t RZ6_OBJECTS_SIZE =
    12 * (18 + 13) + 4 * (8 * 22 + 22 + 3 * 47 + 28 + 118) + 8 * (16 * 22 + 22 + 22 + 29 + 4 * 18);
// The version word comes first. The objects are 12 x 31 + 4 x 485 + 8 x 497 = 6288 bytes, so the
// taps start at 6292.
constexpr size_t RZ6_TAPS_AT = 4 + RZ6_OBJECTS_SIZE;
// Eight outputs with 1024 taps of four bytes take 32768 bytes, which puts the names at 39060.
constexpr size_t RZ6_NAMES_AT = RZ6_TAPS_AT + 8 * 1024 * 4;

// A set with something in each part: a locked output gain, an input gain, taps and names.
std::unique_ptr<CRZ6ProcObjSet> pcSampleSet()
{
    auto p = std::make_unique<CRZ6ProcObjSet>();
    p->m_cChannelGain[0].m_lGain = -1250;
    p->m_cChannelGain[0].m_ucFlags = 2;
    p->m_cChannelGain[0].m_ucLockByte = 0x81;
    p->m_cDelay[0].m_ulDelay = 480;
    // Channel 6 is an output. This is the lock that bHasLockedParameters finds, since the one on
    // input 0 above is not looked at.
    p->m_cChannelGain[6].m_ucLockByte = 0x01;
    // Matrix gains lie input by input, eight outputs each: 3 x 8 + 7 = 31 is the last one.
    p->m_cMatrixGain[3 * 8 + 7].m_lGain = -600;
    p->m_cInputGEQ[2].m_alBandGain[27] = 300;
    // The first and the last tap are set, and likewise the first and last name below, so that a
    // block stored too short or shifted shows at either end.
    p->m_alFIRTaps[0] = 0x01000000;
    p->m_alFIRTaps[7 * 1024 + 1023] = -5;
    p->m_strFIRName[0] = CXPString("low.csv");
    p->m_strFIRName[7] = CXPString("hi.txt");
    return p;
}

Bytes vecStoredSet(CRZ6ProcObjSet& s)
{
    return vecStoredBody([&](CXPArchive& ar) { s.vSerialize(ar); });
}

// The stored bytes made into an older version: its word, and the taps or names dropped.
Bytes vecAsVersion(const Bytes& v4, int32_t lVersion)
{
    // Version 3 has taps but no names, and versions 1 and 2 have neither. In these bytes 1 and 2
    // differ by their version word alone.
    Bytes v = vecCutTo(v4, lVersion >= 3 ? RZ6_NAMES_AT : RZ6_TAPS_AT);
    if (lVersion == 4)
        v = v4;
    v[0] = static_cast<uint8_t>(lVersion);
    return v;
}

} // namespace

TEST(RZ6ProcObjSet, ArchiveHoldsEveryObjectThenTapsThenNames)
{
    auto p = pcSampleSet();
    const Bytes v = vecStoredSet(*p);
    // A name takes 8 bytes plus its characters: 15 for "low.csv", 48 for six empty names and 14
    // for "hi.txt".
    ASSERT_EQ(v.size(), RZ6_NAMES_AT + (8 + 7) + 6 * 8 + (8 + 6));
    EXPECT_EQ(ulAt(v.data(), 0), 4u);
    // Gain of channel 0: version 1, gain, two extra levels, flags, lock byte; then its delay.
    Bytes gain;
    vI32(gain, 1);
    vI32(gain, -1250);
    vI32(gain, 0);
    vI32(gain, 0);
    vU8(gain, 2);
    vU8(gain, 0x81);
    vI32(gain, 1);
    vU32(gain, 480);
    // 26 bytes are the gain's 18 and the first 8 of the delay's 13: its version and its value.
    EXPECT_EQ(Bytes(v.begin() + 4, v.begin() + 4 + 26), gain);
    // The matrix gain of input D into output 8 is the last object record.
    EXPECT_EQ(ulAt(v.data(), RZ6_TAPS_AT - 18 + 4), static_cast<uint32_t>(-600));
    EXPECT_EQ(ulAt(v.data(), RZ6_TAPS_AT), 0x01000000u);
    EXPECT_EQ(ulAt(v.data(), RZ6_NAMES_AT - 4), static_cast<uint32_t>(-5));
    // Names: version 1, length, bytes.
    Bytes names;
    vI32(names, 1);
    vI32(names, 7);
    for (char ch : std::string("low.csv"))
        vU8(names, static_cast<uint8_t>(ch));
    // An empty name still takes its version and a zero length. Skipping it would shift the names
    // after it.
    for (int i = 1; i < 7; ++i)
    {
        vI32(names, 1);
        vI32(names, 0);
    }
    vI32(names, 1);
    vI32(names, 6);
    for (char ch : std::string("hi.txt"))
        vU8(names, static_cast<uint8_t>(ch));
    EXPECT_EQ(Bytes(v.begin() + RZ6_NAMES_AT, v.end()), names);
}

TEST(RZ6ProcObjSet, EveryVersionReadsBack)
{
    auto pcSample = pcSampleSet();
    const Bytes v4 = vecStoredSet(*pcSample);
    for (int32_t lVersion : {1, 2, 3, 4})
    {
        auto p = std::make_unique<CRZ6ProcObjSet>();
        // A leftover tap and name from before the load. They must be gone after each version,
        // including those that carry no taps or names to overwrite them.
        p->m_alFIRTaps[5] = 99;
        p->m_strFIRName[3] = CXPString("old");
        CLoadArchive load(vecAsVersion(v4, lVersion));
        p->vSerialize(load.ar());
        ASSERT_TRUE(load.ar().bIsGood()) << lVersion;
        EXPECT_EQ(p->m_cChannelGain[0].m_lGain, -1250) << lVersion;
        EXPECT_EQ(p->m_cMatrixGain[31].m_lGain, -600) << lVersion;
        EXPECT_EQ(p->m_cInputGEQ[2].m_alBandGain[27], 300) << lVersion;
        EXPECT_EQ(p->m_alFIRTaps[0], lVersion >= 3 ? 0x01000000 : 0) << lVersion;
        EXPECT_EQ(p->m_alFIRTaps[5], 0) << lVersion;
        EXPECT_EQ(p->m_strFIRName[0].sGetString(), lVersion == 4 ? "low.csv" : "") << lVersion;
        EXPECT_TRUE(p->m_strFIRName[3].bIsEmpty()) << lVersion;
        // Version 1 carried no lock flags that mean anything.
        EXPECT_EQ(p->m_cChannelGain[0].m_ucLockByte, lVersion == 1 ? 0 : 0x81) << lVersion;
        // The lock on output channel 6 is in the bytes of each version, so for version 1 the
        // loader must ignore it there too, not only on channel 0.
        EXPECT_EQ(p->bHasLockedParameters(), lVersion != 1) << lVersion;
    }
    // Version 4 gives back an equal set.
    auto p = std::make_unique<CRZ6ProcObjSet>();
    CLoadArchive load(v4);
    p->vSerialize(load.ar());
    // Equality is judged by storing the loaded set again, which compares objects, taps and names
    // at once.
    EXPECT_EQ(vecStoredSet(*p), v4);
}

TEST(RZ6ProcObjSet, CopiesShareNothing)
{
    auto a = pcSampleSet();
    auto b = std::make_unique<CRZ6ProcObjSet>(*a);
    EXPECT_EQ(vecStoredSet(*a), vecStoredSet(*b));
    // A change in each of the three parts of the copy: shared storage behind any of them would
    // alter the original.
    b->m_alFIRTaps[0] = 1;
    b->m_strFIRName[0] = CXPString("other");
    b->m_cOutputPEQ[3].m_lGain = 400;
    EXPECT_EQ(a->m_alFIRTaps[0], 0x01000000);
    EXPECT_EQ(a->m_strFIRName[0].sGetString(), "low.csv");
    EXPECT_NE(a->m_cOutputPEQ[3].m_lGain, 400);
    *a = *b;
    // Assignment is checked separately from the copy constructor, over a set that already has
    // contents.
    EXPECT_EQ(vecStoredSet(*a), vecStoredSet(*b));
}

// Refused archives and locks on the families' contract suite. The RZ6 looks for locks on the outputs
// only and clears them everywhere.
struct CRZ6ObjectSet
{
    using Set = CRZ6ProcObjSet;
    using Change = std::function<void(CRZ6ProcObjSet&)>;

    static std::unique_ptr<Set> pcSample() { return pcSampleSet(); }
    // After the unknown version 5, the cuts fall in each part: 3000 among the objects, which end
    // at 6292, then 25 taps into the taps, and last inside "hi.txt".
    static std::vector<Bytes> vecBadArchives(const Bytes& v4)
    {
        Bytes v5 = v4;
        v5[0] = 5;
        // An object record of an unknown version (the first delay's word) cannot be stepped over.
        Bytes badObject = v4;
        // The first object is channel 0's gain of 18 bytes behind the version word, so byte 22
        // starts the first delay's own version.
        badObject[4 + 18] = 2;
        return {v5, vecCutTo(v4, 3000), vecCutTo(v4, RZ6_TAPS_AT + 100), vecCutTo(v4, v4.size() - 3),
                badObject};
    }
    // Puts a mark in each part of the set: an object, a tap and a name.
    static void vMark(Set& s)
    {
        s.m_cChannelGain[1].m_lGain = 77;
        s.m_alFIRTaps[9] = 9;
        s.m_strFIRName[1] = CXPString("kept");
    }

    // Locks only where the search does not look, an input gain and a matrix gain. vExpectCleared
    // then checks these same two, because clearing reaches further than the search.
    static void vLockUnlooked(Set& s)
    {
        s.m_cChannelGain[2].m_ucLockByte = 0x80; // an input's only
        s.m_cMatrixGain[5].m_ucLockByte = 0x01;
    }
    // Each change locks a single output object of a different kind, so a search that left out one
    // kind would fail on its entry alone. Channel 11's delay and band 127 are also the last of
    // their arrays.
    static std::vector<Change> vecLocks()
    {
        return {
            [](CRZ6ProcObjSet& s) { s.m_cDelay[11].m_ucLockByte = 1; },
            [](CRZ6ProcObjSet& s) { s.m_cOutputPEQ[8 * 16 - 1].m_ucLockByte = 1; },
            [](CRZ6ProcObjSet& s) { s.m_cOutputLowPass[0].m_ucLockByte = 1; },
            [](CRZ6ProcObjSet& s) { s.m_cLimiter[4].m_ucLockByte = 1; },
        };
    }
    // n is the number of the case, printed to tell which one failed.
    static void vExpectCleared(const Set& s, size_t n)
    {
        EXPECT_EQ(s.m_cChannelGain[2].m_ucLockByte, 0) << n;
        EXPECT_EQ(s.m_cMatrixGain[5].m_ucLockByte, 0) << n;
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(RZ6ProcObjSet, FamilyObjectSet, CRZ6ObjectSet);

TEST(RZ6ProcObjSet, AccessorsRefuseIndexesOutsideTheSet)
{
    auto pcSet = std::make_unique<CRZ6ProcObjSet>();
    CRZ6ProcObjSet& s = *pcSet;
    // Inputs have 8 bands each, so channel 3 band 7 is 3 x 8 + 7 = 31. Band 8 would already lie
    // past the array.
    EXPECT_EQ(s.pcGetPEQ(3, 7), &s.m_cInputPEQ[31]);
    EXPECT_EQ(s.pcGetPEQ(3, 8), nullptr);
    // Outputs have 16 bands and start at channel 4: (11 - 4) x 16 + 15 = 127.
    EXPECT_EQ(s.pcGetPEQ(11, 15), &s.m_cOutputPEQ[127]);
    EXPECT_EQ(s.pcGetPEQ(11, 16), nullptr);
    EXPECT_EQ(s.pcGetPEQ(12, 0), nullptr);
    // The largest unsigned value: arithmetic on it wraps round and could land inside an array, so
    // the channel has to be checked before an index is computed.
    EXPECT_EQ(s.pcGetPEQ(0xFFFFFFFFu, 0), nullptr);
    // Three dynamic bands per input give 3 x 3 + 2 = 11. Channel 4 is an output and has none.
    EXPECT_EQ(s.pcGetDEQ(3, 2), &s.m_cInputDEQ[11]);
    EXPECT_EQ(s.pcGetDEQ(4, 0), nullptr);
    EXPECT_EQ(s.pcGetMatrixGain(3, 7), &s.m_cMatrixGain[31]);
    EXPECT_EQ(s.pcGetMatrixGain(4, 0), nullptr);
    // The result points into the shared tap block, at output 7's first of 1024 taps. Output 8
    // would begin at the end of the block and is refused.
    EXPECT_EQ(s.plGetFIRTaps(7), s.m_alFIRTaps.data() + 7 * 1024);
    EXPECT_EQ(s.plGetFIRTaps(8), nullptr);
}
