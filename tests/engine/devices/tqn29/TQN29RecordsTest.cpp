// The TQN29 records: the 132-byte information record, the 512-byte memory record and the
// processing-object set, in their device layouts and archive forms, against bytes written out from
// the record tables.

#include "devices/tqn29/TQN29DeviceInfo.h"
#include "devices/tqn29/TQN29DeviceMemoryInfo.h"
#include "devices/tqn29/TQN29ProcObjSet.h"
#include "engine/devices/families/ObjectSetContract.h"
#include "engine/devices/families/ObjectSetValidityContract.h"
#include "engine/devices/families/RecordContract.h"
#include "foundation/XPArchive.h"
#include "support/DeviceTestBytes.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace devtest;

namespace
{

using CTQN29Load = CArchiveOverBody;

// ---- Information record ------------------------------------------------------------------------------

TQN29DeviceInfo sSampleTQN29Info()
{
    TQN29DeviceInfo s;
    s.vSetName(CXPString("Hall Matrix"));
    // Eight different bytes, so a copy that is short, shifted or reversed cannot compare equal by
    // chance.
    const uint8_t mac[8] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x61, 0x62};
    std::memcpy(s.aucMAC, mac, 8);
    s.ulFirmwareVersion = 10203004;
    s.ulSampleRate = 48000;
    s.ulAuxSampleRate = 44100;
    s.ulGlobalMute = 1;
    s.ulLockCode = 0x00031234;
    s.ulLockOptions = 0x80000005;
    s.ucReserved84 = 0x84;
    s.ucAESSetup = 0xA5;
    s.ucReserved86 = 0x40;
    // Bit 7 sits beside the number in the low bits, so the byte is 0x9D and must survive whole. It
    // reads as neither 29 nor 0x80.
    s.ucActivePreset = 0x80 | 29;
    const uint8_t gpio[4] = {0x0B, 0x02, 0x00, 0xF3};
    std::memcpy(s.ucGPIOConfig, gpio, 4);
    s.ucStaticIP = 1;
    const uint8_t ip[4] = {10, 0, 5, 77};
    std::memcpy(s.aucIPAddress, ip, 4);
    s.ucPrefixLength = 16;
    // Only the first and last of the 32 reserved bytes are set. That pins both ends of the block:
    // a copy that starts late or stops early loses 0x98 or 0x81.
    s.aucReserved98[0] = 0x98;
    s.aucReserved98[31] = 0x81;
    return s;
}

Bytes vecSampleTQN29InfoBytes()
{
    Bytes v;
    vText(v, "Hall Matrix", 50);
    // Bytes 50 and 51 belong to no field. They bring the MAC to offset 52 and are written as zero.
    vZeros(v, 2);
    for (uint8_t b : {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x61, 0x62})
        vU8(v, b);
    vU32(v, 10203004);
    vU32(v, 48000);
    vU32(v, 44100);
    vU32(v, 1);
    vU32(v, 0x00031234);
    vU32(v, 0x80000005);
    for (uint8_t b : {0x84, 0xA5, 0x40, 0x80 | 29})
        vU8(v, b);
    for (uint8_t b : {0x0B, 0x02, 0x00, 0xF3, 1, 10, 0, 5, 77, 16})
        vU8(v, b);
    vU8(v, 0x98);
    vZeros(v, 30);
    vU8(v, 0x81);
    // Bytes 130 and 131 are unused as well: the fields end at 98 + 32 = 130 and the record is
    // filled up to 132.
    vZeros(v, 2);
    return v;
}

// The archive form: version, the 50 name bytes, then bytes 52-129 (the words there are little-endian
// already, so the archive's words read the same).
Bytes vecArchivedTQN29Info(int32_t lVersion, const Bytes& record)
{
    Bytes v;
    vI32(v, lVersion);
    v.insert(v.end(), record.begin(), record.begin() + 50);
    // Leaving out bytes 50-51 and 130-131 saves four bytes, which the version word takes up again:
    // 4 + 50 + 78 = 132. The archive is therefore as long as the record although the offsets
    // differ, with the MAC at 54 instead of 52.
    v.insert(v.end(), record.begin() + 52, record.begin() + 130);
    return v;
}

} // namespace

// The archive: version 1, the 50 name bytes, then bytes 52-129 (4 + 50 + 32 + 46 bytes).
struct CTQN29InfoRecord
{
    using Record = TQN29DeviceInfo;
    static constexpr size_t SIZE = 132;
    static Record sSample() { return sSampleTQN29Info(); }
    static Bytes vecBytes() { return vecSampleTQN29InfoBytes(); }
    static Bytes vecArchive() { return vecArchivedTQN29Info(1, vecSampleTQN29InfoBytes()); }
    static std::vector<int32_t> vecBadVersions() { return {2, 0}; }
    // Counted in the archive, 30 lies inside the name (4-53) and 60 inside the MAC (54-61), so the
    // data ends in the middle of a field both times.
    static std::vector<size_t> vecCuts() { return {30, 60}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(TQN29Info, FamilyRecord, CTQN29InfoRecord);

TEST(TQN29DeviceInfo, LockedOnlyWithAPIN)
{
    TQN29DeviceInfo sRead;
    sRead.vFromBytes(vecSampleTQN29InfoBytes().data());
    // The sample's code 0x00031234 has a nonzero low half, 0x1234. The code below keeps the same
    // upper bits and clears that half, so the two checks differ in the low half alone.
    EXPECT_TRUE(sRead.bIsLocked());
    sRead.ulLockCode = 0x00030000; // mode bits without a PIN: not locked
    EXPECT_FALSE(sRead.bIsLocked());
}

TEST(TQN29DeviceInfo, DefaultsFollowTheTable)
{
    Bytes expected;
    // Name, two unused bytes and MAC: 50 + 2 + 8 = 60. The 12 zeros further down are mute, lock
    // code and lock options, and the last 44 run from the contact-input bytes at 88 to the end.
    vZeros(expected, 60);
    vU32(expected, 0);
    vU32(expected, 96000);
    vU32(expected, 96000);
    vZeros(expected, 12);
    for (uint8_t b : {0, 0, 0x40, 0})
        vU8(expected, b);
    vZeros(expected, 44);
    uint8_t out[132];
    TQN29DeviceInfo().vToBytes(out);
    EXPECT_EQ(Bytes(out, out + 132), expected);
}

TEST(TQN29DeviceInfo, NameWithoutTerminatorStaysInsideItsField)
{
    // Every byte is nonzero, so nothing in the record ends the name. Reading must stop at the
    // field's 50 bytes by itself.
    Bytes raw(132, 'z');
    TQN29DeviceInfo s;
    s.vFromBytes(raw.data());
    EXPECT_EQ(s.strGetName().sGetString(), std::string(50, 'z'));
    // Writing is stricter than reading: a set name keeps 49 characters so that the 50th byte can
    // hold the zero.
    s.vSetName(CXPString(std::string(60, 'q')));
    EXPECT_EQ(s.strGetName().sGetString(), std::string(49, 'q'));
}

// ---- Memory record -----------------------------------------------------------------------------------

namespace
{

TQN29DeviceMemoryInfo sSampleTQN29Record()
{
    TQN29DeviceMemoryInfo s;
    s.vSetName(CXPString("Gala"));
    for (uint32_t o = 0; o < 16; ++o)
        s.vSetOutputName(o, CXPString("Spk" + std::to_string(o)));
    s.ulSampleRate = 48000;
    s.ulInfo260 = 0x01020304;
    s.ulRecallFlags = 0x1D;
    s.ulInfo268 = 0xA0B0C0D0;
    s.ucMemVersion = 3;
    s.ucLayout = 2;
    s.ucInfo274 = 0x74;
    s.ucInfo275 = 0x75;
    for (uint32_t o = 0; o < 16; ++o)
    {
        // The upper half tells which mask array a word came from and the low half which output:
        // 0x20004 is the second mask of output 4. The record and the archive order these words
        // differently, and the values make a mix-up visible.
        s.aulLinkMask[o] = 0x10000u + o;
        s.aulLinkMask2[o] = 0x20000u + o;
        s.aulLinkMask3[o] = 0x30000u + o;
    }
    s.aucReserved[0] = 0x11;
    s.aucReserved[43] = 0x99;
    return s;
}

void vTQN29RecordHead(Bytes& v)
{
    // Both forms share these 276 bytes: 64 for the name, 16 * 12 = 192 for the output names, four
    // words at 256-271 and four single bytes.
    vText(v, "Gala", 64);
    for (uint32_t o = 0; o < 16; ++o)
        vText(v, "Spk" + std::to_string(o), 12);
    vU32(v, 48000);
    vU32(v, 0x01020304);
    vU32(v, 0x1D);
    vU32(v, 0xA0B0C0D0);
    for (uint8_t b : {3, 2, 0x74, 0x75})
        vU8(v, b);
}

Bytes vecSampleTQN29RecordBytes()
{
    Bytes v;
    vTQN29RecordHead(v);
    // The record stores array after array: 0x10000 to 0x1000F, then 0x20000 to 0x2000F, then the
    // third.
    for (uint32_t base : {0x10000u, 0x20000u, 0x30000u})
        for (uint32_t o = 0; o < 16; ++o)
            vU32(v, base + o);
    vU8(v, 0x11);
    vZeros(v, 42);
    vU8(v, 0x99);
    return v;
}

// The archive form (516 bytes): version, the record's first 276 bytes with the words at 256-271,
// per output its three masks in turn, the 44 trailing bytes.
Bytes vecArchivedTQN29Record(int32_t lVersion)
{
    Bytes v;
    vI32(v, lVersion);
    vTQN29RecordHead(v);
    // The loops are nested the other way round than in the record, giving 0x10000, 0x20000,
    // 0x30000, then 0x10001 and so on.
    for (uint32_t o = 0; o < 16; ++o)
        for (uint32_t base : {0x10000u, 0x20000u, 0x30000u})
            vU32(v, base + o);
    vU8(v, 0x11);
    vZeros(v, 42);
    vU8(v, 0x99);
    return v;
}

} // namespace

// The archive holds per output its three masks in turn (vecArchivedTQN29Record).
struct CTQN29MemoryRecord
{
    using Record = TQN29DeviceMemoryInfo;
    static constexpr size_t SIZE = 512;
    static Record sSample() { return sSampleTQN29Record(); }
    static Bytes vecBytes() { return vecSampleTQN29RecordBytes(); }
    static Bytes vecArchive() { return vecArchivedTQN29Record(1); }
    static std::vector<int32_t> vecBadVersions() { return {2}; }
    // In the archive, 200 comes after eleven whole output names, 270 splits the recall flags
    // (268-271), and 400 comes after the masks of ten outputs. A cut between two fields has to be
    // noticed just like one inside a field.
    static std::vector<size_t> vecCuts() { return {200, 270, 400}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(TQN29Memory, FamilyRecord, CTQN29MemoryRecord);

TEST(TQN29MemoryRecord, DefaultsFollowTheTable)
{
    Bytes expected;
    vText(expected, "Preset 30", 64);
    for (uint32_t o = 1; o <= 16; ++o)
        vText(expected, "Output " + std::to_string(o), 12);
    vU32(expected, 96000);
    // Three words at 260-271 and the four bytes at 272-275.
    vZeros(expected, 16);
    for (int n = 0; n < 3; ++n)
        for (uint32_t o = 0; o < 16; ++o)
            vU32(expected, 1u << o);
    vZeros(expected, 44);
    // Starting from the filled sample shows that the defaults overwrite old contents, down to the
    // reserved bytes. A fresh object could hide a field left untouched.
    TQN29DeviceMemoryInfo s = sSampleTQN29Record();
    s.vSetDefaults(CXPString("Preset 30"));
    uint8_t out[512];
    s.vToBytes(out);
    EXPECT_EQ(Bytes(out, out + 512), expected);
}

TEST(TQN29MemoryRecord, RecallCopiesOutputsUnlessTheirFlagIsSet)
{
    const TQN29DeviceMemoryInfo sPreset = sSampleTQN29Record();
    // Of these values just 0x08 has bit 3 set. 0x17 is the other four of the low five bits,
    // showing that none of them holds the outputs back.
    for (uint32_t ulFlags : {0x00u, 0x08u, 0x17u})
    {
        TQN29DeviceMemoryInfo sCurrent;
        sCurrent.vSetDefaults(CXPString("Current Settings"));
        // The flags passed in decide, not those stored in the preset: the sample holds 0x1D, which
        // includes 0x08, yet its outputs are copied when the argument is 0.
        sCurrent.vCopyForRecall(sPreset, ulFlags);
        const bool bOutputs = (ulFlags & 0x08u) == 0;
        EXPECT_EQ(sCurrent.strGetName().sGetString(), "Gala") << ulFlags;
        // Indexes count from 0 and default names from 1, so an output 4 that was not copied is
        // still called "Output 5".
        EXPECT_EQ(sCurrent.strGetOutputName(4).sGetString(), bOutputs ? "Spk4" : "Output 5") << ulFlags;
        EXPECT_EQ(sCurrent.aulLinkMask[4], bOutputs ? 0x10004u : 0x10u) << ulFlags;
        EXPECT_EQ(sCurrent.aulLinkMask3[15], bOutputs ? 0x3000Fu : 0x8000u) << ulFlags;
        // Sample rate, layout and reserved bytes, like the name above, come across whatever the
        // flags say.
        EXPECT_EQ(sCurrent.ulSampleRate, 48000u) << ulFlags;
        EXPECT_EQ(sCurrent.ucLayout, 2u) << ulFlags;
        EXPECT_EQ(sCurrent.aucReserved[43], 0x99u) << ulFlags;
    }
}

TEST(TQN29MemoryRecord, NamesAreCutAndFieldsWithoutTerminatorStayInside)
{
    TQN29DeviceMemoryInfo s;
    s.vSetName(CXPString(std::string(90, 'n')));
    s.vSetOutputName(15, CXPString("A very long output"));
    // Index 16 is one past the last output. The setter ignores it and the getter returns an empty
    // name, so neither touches the fields behind the name table.
    s.vSetOutputName(16, CXPString("nowhere"));
    EXPECT_EQ(s.strGetName().sGetString(), std::string(63, 'n'));
    // Eleven characters and a zero fill the 12-byte field.
    EXPECT_EQ(s.strGetOutputName(15).sGetString(), "A very long");
    EXPECT_TRUE(s.strGetOutputName(16).bIsEmpty());
    Bytes raw(512, 'x');
    s.vFromBytes(raw.data());
    EXPECT_EQ(s.strGetName().sGetString(), std::string(64, 'x'));
    EXPECT_EQ(s.strGetOutputName(3).sGetString(), std::string(12, 'x'));
}

// ---- Processing-object set ---------------------------------------------------------------------------

namespace
{

// Object records' sizes in the archive: gain 18, delay 13, filter 22, limiter 29 bytes.
constexpr size_t TQN29_FRONT_SIZE = 16 * (18 + 13);
// One output's block: 16 filter bands, high-pass, low-pass, offset gain, limiter, input gain and
// 16 matrix gains, 749 bytes in all. The blocks start at 500, so the set takes 500 + 16 * 749 =
// 12484 bytes.
constexpr size_t TQN29_OUTPUT_SIZE = 16 * 22 + 22 + 22 + 18 + 29 + 18 + 16 * 18;
constexpr size_t TQN29_OUTPUTS_AT = 4 + TQN29_FRONT_SIZE;
constexpr size_t TQN29_SET_SIZE = TQN29_OUTPUTS_AT + 16 * TQN29_OUTPUT_SIZE;

Bytes vecStoredTQN29Set(CTQN29ProcObjSet& s)
{
    // The same vSerialize also loads, as the test below does; the archive passed in sets the
    // direction.
    return vecStoredBody([&](CXPArchive& ar) { s.vSerialize(ar); });
}

} // namespace

TEST(TQN29ProcObjSet, ArchiveWalksGainsAndDelaysThenEachOutputWithItsInputGainAndMatrixColumn)
{
    auto p = std::make_unique<CTQN29ProcObjSet>();
    p->m_cOutputGain[0].m_lGain = -1250;
    p->m_cOutputGain[0].m_ucFlags = 2;
    p->m_cOutputGain[0].m_ucLockByte = 0x81;
    p->m_cDelay[0].m_ulDelay = 480;
    p->m_cOutputGain[1].m_lGain = -200;
    p->m_cOffsetGain[0].m_lGain = -300;
    p->m_cInputGain[0].m_lGain = -400;
    p->m_cInputGain[1].m_lGain = -500;
    // Matrix gains are indexed input * 16 + output, so this is element 48. The archive goes
    // through them by output, so neighbours in memory are not neighbours there.
    p->m_cMatrixGain[3 * 16 + 0].m_lGain = -600;   // network input 3 to output 0
    p->m_cMatrixGain[15 * 16 + 15].m_lGain = -800; // the last record
    const Bytes v = vecStoredTQN29Set(*p);
    ASSERT_EQ(v.size(), TQN29_SET_SIZE);
    EXPECT_EQ(ulAt(v.data(), 0), 1u);

    Bytes first = vecArchivedGain(-1250, 2, 0x81);
    vI32(first, 1);
    vU32(first, 480);
    // The slice is the whole 18-byte gain record and the first 8 of the delay record's 13 bytes.
    EXPECT_EQ(vecSliceOf(v, 4, 26), first);
    // Output 1's gain follows directly after output 0's gain and delay (18 + 13 = 31): the two
    // kinds alternate by output.
    EXPECT_EQ(vecSliceOf(v, 4 + 31, 18), vecArchivedGain(-200, 0, 0));

    // Output 0: 16 PEQ bands, high-pass, low-pass, offset gain, limiter, input gain 0, matrix column.
    const size_t nOffset = TQN29_OUTPUTS_AT + 16 * 22 + 22 + 22;
    EXPECT_EQ(vecSliceOf(v, nOffset, 18), vecArchivedGain(-300, 0, 0));
    const size_t nInput = nOffset + 18 + 29;
    EXPECT_EQ(vecSliceOf(v, nInput, 18), vecArchivedGain(-400, 0, 0));
    // The column begins after the 18-byte input gain, and input 3 is three records into it: 943 +
    // 18 + 54 = 1015.
    EXPECT_EQ(vecSliceOf(v, nInput + 18 + 3 * 18, 18), vecArchivedGain(-600, 0, 0));
    EXPECT_EQ(vecSliceOf(v, nInput + TQN29_OUTPUT_SIZE, 18), vecArchivedGain(-500, 0, 0));
    EXPECT_EQ(vecSliceOf(v, v.size() - 18, 18), vecArchivedGain(-800, 0, 0));

    auto pcLoaded = std::make_unique<CTQN29ProcObjSet>();
    CTQN29Load load(v);
    pcLoaded->vSerialize(load.ar());
    EXPECT_TRUE(load.ar().bIsGood());
    // Storing the loaded set again compares every archived field at once. The direct check after
    // it is needed because a swap made alike in loading and storing would cancel out here.
    EXPECT_EQ(vecStoredTQN29Set(*pcLoaded), v);
    EXPECT_EQ(pcLoaded->m_cMatrixGain[3 * 16].m_lGain, -600);
}

// Refused archives, validity and locks on the families' contract suites. The TQN29 looks for locks on
// the outputs' objects only and clears the same set: input and matrix gains keep theirs.
struct CTQN29ObjectSet
{
    using Set = CTQN29ProcObjSet;
    using Change = std::function<void(CTQN29ProcObjSet&)>;

    static std::unique_ptr<Set> pcSample()
    {
        auto p = std::make_unique<CTQN29ProcObjSet>();
        p->m_cMatrixGain[9].m_lGain = -900;
        return p;
    }
    static std::vector<Bytes> vecBadArchives(const Bytes& v)
    {
        Bytes v2 = v;
        // The version is a little-endian word, so changing its lowest byte turns 1 into 2.
        v2[0] = 2;
        // The cuts leave the version alone, five bytes of output 0's first filter band, and all
        // but the very last byte.
        return {v2, vecCutTo(v, 4), vecCutTo(v, TQN29_OUTPUTS_AT + 5), vecCutTo(v, v.size() - 1)};
    }
    static void vMark(Set& s) { s.m_cOutputGain[0].m_lGain = -4400; }

    static void vLockUnlooked(Set& s)
    {
        // vExpectCleared reads back these same two elements and this value, so change them
        // together.
        s.m_cInputGain[2].m_ucLockByte = 0x80;
        s.m_cMatrixGain[2].m_ucLockByte = 0x80;
    }
    static std::vector<Change> vecLocks()
    {
        // One lock for each kind of object that is looked at, at varied indexes and with different
        // bits, so any one of these bits must count as a lock. PEQ element 100 is band 4 of output
        // 6, as 100 = 6 * 16 + 4.
        return {
            [](CTQN29ProcObjSet& s) { s.m_cOutputGain[15].m_ucLockByte = 1; },
            [](CTQN29ProcObjSet& s) { s.m_cOffsetGain[0].m_ucLockByte = 1; },
            [](CTQN29ProcObjSet& s) { s.m_cDelay[4].m_ucLockByte = 1; },
            [](CTQN29ProcObjSet& s) { s.m_cPEQ[100].m_ucLockByte = 0x10; },
            [](CTQN29ProcObjSet& s) { s.m_cHPF[1].m_ucLockByte = 2; },
            [](CTQN29ProcObjSet& s) { s.m_cLPF[14].m_ucLockByte = 2; },
            [](CTQN29ProcObjSet& s) { s.m_cLimiter[9].m_ucLockByte = 0x80; },
        };
    }
    static void vExpectCleared(const Set& s, size_t n)
    {
        EXPECT_EQ(s.m_cMatrixGain[2].m_ucLockByte, 0x80) << n << ": the same set as is looked at is cleared";
        EXPECT_EQ(s.m_cInputGain[2].m_ucLockByte, 0x80) << n;
    }

    static void vPrepare(Set&) {}
    static std::vector<Change> vecBreaks()
    {
        // Each change puts a single field out of range. Input and matrix gains belong here
        // although their locks are not looked at. Indexes 15 and 255 are the last elements, which
        // a loop ending too soon would miss.
        return {
            [](CTQN29ProcObjSet& s) { s.m_cOutputGain[3].m_lGain = 5000; },
            [](CTQN29ProcObjSet& s) { s.m_cOffsetGain[15].m_lGain = 5000; },
            [](CTQN29ProcObjSet& s) { s.m_cLimiter[7].m_lThreshold = -9000; },
            [](CTQN29ProcObjSet& s) { s.m_cPEQ[255].m_ulType = 77; },
            [](CTQN29ProcObjSet& s) { s.m_cLPF[2].m_ulType = 77; },
            [](CTQN29ProcObjSet& s) { s.m_cInputGain[15].m_lGain = 5000; },
            [](CTQN29ProcObjSet& s) { s.m_cMatrixGain[255].m_lGain = 5000; },
        };
    }
    static void vSetMeters(Set& s)
    {
        // Meter levels have no place in the archive: the sizes above add up to the full set
        // without them.
        s.m_cOutputMeter[2].m_lLevel = -999999;
        s.m_cGainReductionMeter[2].m_lLevel = 999999;
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(TQN29ProcObjSet, FamilyObjectSet, CTQN29ObjectSet);
// The prefix may be used twice because the suite's name is part of the full test name.
INSTANTIATE_TYPED_TEST_SUITE_P(TQN29ProcObjSet, FamilyObjectSetValidity, CTQN29ObjectSet);
