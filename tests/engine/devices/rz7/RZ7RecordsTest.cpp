// The RZ7 records: the 132-byte information record, the 512-byte memory record and the
// processing-object set, in their device layouts and archive forms, against bytes written out from
// the record tables.

#include "devices/rz7/RZ7DeviceInfo.h"
#include "devices/rz7/RZ7DeviceMemoryInfo.h"
#include "devices/rz7/RZ7ProcObjSet.h"
#include "engine/devices/families/ObjectSetContract.h"
#include "engine/devices/families/ObjectSetValidityContract.h"
#include "engine/devices/families/RecordContract.h"
#include "foundation/XPArchive.h"
#include "support/DeviceTestBytes.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace devtest;

namespace
{

using CRZ7Load = CArchiveOverBody;

// ---- Information record ------------------------------------------------------------------------------

RZ7DeviceInfo sSampleRZ7Info()
{
    // vecSampleRZ7InfoBytes spells out these same values by hand, so a value changed here has to
    // change there too. The two sample rates differ on purpose of the check: a default record has
    // 96000 in both, and swapped fields would go unnoticed.
    RZ7DeviceInfo s;
    s.vSetName(CXPString("Lobby"));
    const uint8_t mac[8] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x61, 0x62};
    std::memcpy(s.aucMAC, mac, 8);
    s.ulFirmwareVersion = 20015400;
    s.ulSampleRate = 96000;
    s.ulSampleRate2 = 48000;
    s.ulGlobalMute = 1;
    s.usLockCode = 0x1234;
    s.usLockMode = 0x0002;
    s.ulRestrictionFlags = 0x80000003;
    s.ucInfo84 = 9;
    s.bDanteInputFailover = 1;
    s.ucInfo86 = 0x40;
    // The byte is 0x91: the top bit set together with 17, so a reader that masked the bit away
    // would fail the comparison.
    s.ucActivePreset = 0x80 | 17;
    // Runs downwards, from 0x20007 for output 0 to 0x20000 for output 7, while the defaults run
    // upwards from 65536. A reversed or untouched table therefore cannot pass.
    for (uint32_t i = 0; i < 8; ++i)
        s.aulNetworkOutConfig[i] = 0x20000u + 7 - i;
    const uint8_t gpio[4] = {0x09, 0x12, 0x03, 0xFC};
    std::memcpy(s.aucGPIOConfig, gpio, 4);
    s.bStaticIP = 1;
    const uint8_t ip[4] = {192, 168, 7, 42};
    std::memcpy(s.aucIPAddress, ip, 4);
    s.ucPrefixLength = 24;
    return s;
}

// Offsets in the 132 bytes: name 0, MAC 52, firmware version 60, sample rates 64 and 68, mute 72,
// lock code 76, lock mode 78, restriction flags 80, four single bytes 84, network outputs 88, GPIO
// modes 120, IP settings 124.
Bytes vecSampleRZ7InfoBytes()
{
    Bytes v;
    vText(v, "Lobby", 50);
    // Bytes 50 and 51 are padding between the 50-byte name and the MAC; the archive form leaves
    // them out.
    vZeros(v, 2);
    for (uint8_t b : {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x61, 0x62})
        vU8(v, b);
    vU32(v, 20015400);
    vU32(v, 96000);
    vU32(v, 48000);
    vU32(v, 1);
    vU16(v, 0x1234);
    vU16(v, 0x0002);
    vU32(v, 0x80000003);
    for (uint8_t b : {9, 1, 0x40, 0x80 | 17})
        vU8(v, b);
    for (uint32_t i = 0; i < 8; ++i)
        vU32(v, 0x20000u + 7 - i);
    for (uint8_t b : {0x09, 0x12, 0x03, 0xFC, 1, 192, 168, 7, 42, 24})
        vU8(v, b);
    // Padding again: the prefix length is byte 129, and these two bring the record to 132.
    vZeros(v, 2);
    return v;
}

// The archive form: version, name bytes, then from byte 52 on without the record's last two bytes
// (every word of the record is little-endian already, so the archive's words read the same).
Bytes vecArchivedRZ7Info(int32_t lVersion, const Bytes& record)
{
    // The result is 4 + 50 + 78 = 132 bytes, by coincidence the size of the device record. The two
    // forms still differ from the first byte on, so equal lengths say nothing about which one a
    // buffer holds.
    Bytes v;
    vI32(v, lVersion);
    v.insert(v.end(), record.begin(), record.begin() + 50);
    v.insert(v.end(), record.begin() + 52, record.begin() + 130);
    return v;
}

} // namespace

struct CRZ7InfoRecord
{
    using Record = RZ7DeviceInfo;
    static constexpr size_t SIZE = 132;
    static Record sSample() { return sSampleRZ7Info(); }
    static Bytes vecBytes() { return vecSampleRZ7InfoBytes(); }
    static Bytes vecArchive() { return vecArchivedRZ7Info(2, vecSampleRZ7InfoBytes()); }
    // The numbers on either side of the readable versions 1 and 2. Version 1 has a test of its own
    // below because it lacks the IP settings.
    static std::vector<int32_t> vecBadVersions() { return {3, 0}; }
    // Byte 60 of the archive lies inside the MAC: 4 bytes of version, 50 of name, then 6 of the
    // MAC's 8.
    static std::vector<size_t> vecCuts() { return {60}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(RZ7Info, FamilyRecord, CRZ7InfoRecord);

TEST(RZ7DeviceInfo, LockWordIsThePINAndTheLockMode)
{
    RZ7DeviceInfo sRead;
    sRead.vFromBytes(vecSampleRZ7InfoBytes().data());
    // The mode is the high half and the code the low half: 0x0002 << 16 | 0x1234.
    EXPECT_EQ(sRead.ulLockWord(), 0x00021234u);
}

TEST(RZ7DeviceInfo, DefaultsFollowTheTable)
{
    // Built without the sample helpers, in record order: name, padding and MAC are the first 60
    // zeros, followed by firmware version 0 and both rates at 96000. The one non-zero value among
    // the single bytes is 0x40 at byte 86.
    Bytes expected;
    vZeros(expected, 60);
    vU32(expected, 0);
    vU32(expected, 96000);
    vU32(expected, 96000);
    vZeros(expected, 12);
    for (uint8_t b : {0, 0, 0x40, 0})
        vU8(expected, b);
    for (uint32_t i = 0; i < 8; ++i)
        vU32(expected, 65536 + i);
    // GPIO modes (4), static IP flag (1), address (4), prefix length (1) and the closing padding
    // (2).
    vZeros(expected, 12);
    uint8_t out[132];
    RZ7DeviceInfo().vToBytes(out);
    EXPECT_EQ(Bytes(out, out + 132), expected);
}

TEST(RZ7DeviceInfo, Version1ArchiveSkipsTenBytesAndHasNoIPSettings)
{
    const Bytes v2 = vecArchivedRZ7Info(2, vecSampleRZ7InfoBytes());
    // After version and name: 32 bytes from the MAC to the restriction flags, 4 single bytes, 32
    // of network outputs, and 10 made of 4 GPIO modes and 6 bytes of IP settings. The cut below
    // relies on those 6 being last.
    ASSERT_EQ(v2.size(), 4u + 50 + 32 + 4 + 32 + 10);

    // Version 1: ten bytes after the GPIO modes, skipped; the IP settings read as 0.
    Bytes v1 = vecCutTo(v2, v2.size() - 6);
    // The version is a little-endian word, so changing its first byte turns 2 into 1.
    v1[0] = 1;
    // The filler is non-zero so that a reader taking these bytes for IP settings would differ from
    // the zeros expected below.
    for (int n = 0; n < 10; ++n)
        vU8(v1, 0x5A);
    v1.push_back(0xEE); // what follows the record stays for the next reader
    RZ7DeviceInfo sOld;
    CRZ7Load load1(v1);
    sOld.vSerialize(load1.ar());
    EXPECT_TRUE(load1.ar().bIsGood());
    RZ7DeviceInfo sWant = sSampleRZ7Info();
    sWant.bStaticIP = 0;
    std::memset(sWant.aucIPAddress, 0, 4);
    sWant.ucPrefixLength = 0;
    EXPECT_TRUE(sOld == sWant);
    uint8_t ucNext = 0;
    EXPECT_TRUE(load1.ar().bReadUInt8(ucNext));
    EXPECT_EQ(ucNext, 0xEE);
}

// Reading and setting have different limits. A field filled by the device may use all 50 bytes,
// while vSetName keeps the last one for the terminator and so stores 49 characters. Byte 49 still
// holds a 'z' from the raw record when the name is set, so the result also shows that the setter
// ends the string.
TEST(RZ7DeviceInfo, NameWithoutTerminatorStaysInsideItsField)
{
    Bytes raw(132, 'z');
    RZ7DeviceInfo s;
    s.vFromBytes(raw.data());
    EXPECT_EQ(s.strGetName().sGetString(), std::string(50, 'z'));
    s.vSetName(CXPString(std::string(80, 'q')));
    EXPECT_EQ(s.strGetName().sGetString(), std::string(49, 'q'));
}

// ---- Memory record -----------------------------------------------------------------------------------

namespace
{

RZ7DeviceMemoryInfo sSampleRZ7Record()
{
    // The values are repeated by hand in vecSampleRZ7RecordBytes and vecArchivedRZ7Record; all
    // three have to change together.
    RZ7DeviceMemoryInfo s;
    s.vSetName(CXPString("Conference"));
    for (uint32_t c = 0; c < 16; ++c)
        s.vSetChannelName(c, CXPString("Zone" + std::to_string(c)));
    s.ulSampleRate = 96000;
    s.ulInfo260 = 0x01020304;
    s.ulRecallFlags = 0x1B;
    s.ulInfo268 = 0xA0B0C0D0;
    s.ucMemVersion = 3;
    s.ucRoutingMode = 5;
    s.ucInfo274 = 0x74;
    s.ucInfo275 = 0x75;
    for (uint32_t c = 0; c < 16; ++c)
    {
        // The three masks use separate ranges (0x10-0x1F, 0x40-0x4F, 0x80-0x8F), so a byte in the
        // wrong array or at the wrong channel is recognisable by its value.
        s.aucLinkMask[c] = static_cast<uint8_t>(0x10 + c);
        s.aucLinkMask2[c] = static_cast<uint8_t>(0x40 + c);
        s.aucLinkMask3[c] = static_cast<uint8_t>(0x80 + c);
    }
    // First and last of the 188 reserved bytes: with both marked, a copy that starts late or stops
    // early is noticed.
    s.aucReserved[0] = 0x11;
    s.aucReserved[187] = 0x99;
    return s;
}

Bytes vecSampleRZ7RecordBytes()
{
    // Offsets in the 512 bytes: name 0, channel names 64, words 256, single bytes 272, the masks
    // as three whole arrays at 276, 292 and 308, reserved bytes 324 to 511.
    Bytes v;
    vText(v, "Conference", 64);
    for (uint32_t c = 0; c < 16; ++c)
        vText(v, "Zone" + std::to_string(c), 12);
    vU32(v, 96000);
    vU32(v, 0x01020304);
    vU32(v, 0x1B);
    vU32(v, 0xA0B0C0D0);
    for (uint8_t b : {3, 5, 0x74, 0x75})
        vU8(v, b);
    for (uint32_t c = 0; c < 16; ++c)
        vU8(v, static_cast<uint8_t>(0x10 + c));
    for (uint32_t c = 0; c < 16; ++c)
        vU8(v, static_cast<uint8_t>(0x40 + c));
    for (uint32_t c = 0; c < 16; ++c)
        vU8(v, static_cast<uint8_t>(0x80 + c));
    vU8(v, 0x11);
    vZeros(v, 186);
    vU8(v, 0x99);
    return v;
}

// The archive form (516 bytes): version, name, channel names, four words, four bytes, per channel its
// three mask bytes, the reserved bytes.
Bytes vecArchivedRZ7Record(int32_t lVersion)
{
    Bytes v;
    vI32(v, lVersion);
    vText(v, "Conference", 64);
    for (uint32_t c = 0; c < 16; ++c)
        vText(v, "Zone" + std::to_string(c), 12);
    vU32(v, 96000);
    vU32(v, 0x01020304);
    vU32(v, 0x1B);
    vU32(v, 0xA0B0C0D0);
    for (uint8_t b : {3, 5, 0x74, 0x75})
        vU8(v, b);
    // Starts 0x10, 0x40, 0x80, 0x11, 0x41, 0x81, where the device record has the sixteen bytes of
    // one mask in a row. Apart from the version word this is the one difference between the two
    // forms.
    for (uint32_t c = 0; c < 16; ++c)
        for (uint8_t b : {0x10 + c, 0x40 + c, 0x80 + c})
            vU8(v, static_cast<uint8_t>(b));
    vU8(v, 0x11);
    vZeros(v, 186);
    vU8(v, 0x99);
    return v;
}

} // namespace

// The archive interleaves the three masks of each channel (vecArchivedRZ7Record).
struct CRZ7MemoryRecord
{
    using Record = RZ7DeviceMemoryInfo;
    static constexpr size_t SIZE = 512;
    static Record sSample() { return sSampleRZ7Record(); }
    static Bytes vecBytes() { return vecSampleRZ7RecordBytes(); }
    static Bytes vecArchive() { return vecArchivedRZ7Record(1); }
    static std::vector<int32_t> vecBadVersions() { return {2}; }
    // Byte 200 is the boundary after channel 10's name (4 + 64 + 11 * 12). Byte 300 falls within
    // channel 6's masks, which start at 298, so one cut is between fields and the other splits a
    // group.
    static std::vector<size_t> vecCuts() { return {200, 300}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(RZ7Memory, FamilyRecord, CRZ7MemoryRecord);

TEST(RZ7MemoryRecord, NamesAreCutAndFieldsWithoutTerminatorStayInside)
{
    RZ7DeviceMemoryInfo s;
    s.vSetName(CXPString(std::string(90, 'n')));
    s.vSetChannelName(15, CXPString("A very long channel"));
    // Channel 16 does not exist. Its name would start at 64 + 16 * 12 = 256, which is the sample
    // rate, so the setter has to drop it and the getter has to answer with an empty name.
    s.vSetChannelName(16, CXPString("nowhere"));
    EXPECT_EQ(s.strGetName().sGetString(), std::string(63, 'n'));
    EXPECT_EQ(s.strGetChannelName(15).sGetString(), "A very long");
    EXPECT_TRUE(s.strGetChannelName(16).bIsEmpty());
    // As in the information record, fields from the device may be full: 64 and 12 characters come
    // back, one more than the setters store.
    Bytes raw(512, 'x');
    s.vFromBytes(raw.data());
    EXPECT_EQ(s.strGetName().sGetString(), std::string(64, 'x'));
    EXPECT_EQ(s.strGetChannelName(3).sGetString(), std::string(12, 'x'));
}

// ---- Processing-object set ---------------------------------------------------------------------------

namespace
{

// Object records' sizes in the archive: gain 18, delay 13, filter 22, dynamic EQ 47, compressor 28,
// limiter 29 bytes.
constexpr size_t RZ7_CHANNELS_SIZE = 16 * (18 + 13);
// Eight PEQ bands, high-pass, two dynamic EQ bands and the compressor: 320 bytes for each input.
constexpr size_t RZ7_INPUT_SIZE = 8 * 22 + 22 + 2 * 47 + 28;
// Sixteen PEQ bands, high-pass, low-pass, EQ gain, limiter, then eight local and eight network
// matrix gains: 731 bytes for each output.
constexpr size_t RZ7_OUTPUT_SIZE = 16 * 22 + 22 + 22 + 18 + 29 + 8 * 18 + 8 * 18;
// The leading 4 is the set's version word: 4 + 496 + 8 * 320 = 3060. The tests below find output
// records from here, so a changed record size moves them along.
constexpr size_t RZ7_OUTPUTS_AT = 4 + RZ7_CHANNELS_SIZE + 8 * RZ7_INPUT_SIZE;
constexpr size_t RZ7_SET_SIZE = RZ7_OUTPUTS_AT + 8 * RZ7_OUTPUT_SIZE;

Bytes vecStoredRZ7Set(CRZ7ProcObjSet& s)
{
    // The set is taken by non-const reference because vSerialize also loads; the archive decides
    // the direction.
    return vecStoredBody([&](CXPArchive& ar) { s.vSerialize(ar); });
}

} // namespace

TEST(RZ7ProcObjSet, ArchiveWalksChannelsInputsThenOutputsWithBothMatrices)
{
    auto p = std::make_unique<CRZ7ProcObjSet>();
    p->m_cChannelGain[0].m_lGain = -1250;
    p->m_cChannelGain[0].m_ucFlags = 2;
    p->m_cChannelGain[0].m_ucLockByte = 0x81;
    p->m_cDelay[0].m_ulDelay = 480;
    p->m_cInputDEQ[1].m_ulFrequency = 123400; // input 0, band 1
    p->m_cOutputEQGain[0].m_lGain = -300;
    // In memory the matrices run by input, index = input * 8 + output, so this is record 24. The
    // archive runs by output, which puts the same gain fourth in output 0's block. Different
    // values in the two matrices show which one was written first.
    p->m_cMatrixGain[3 * 8 + 0].m_lGain = -600;        // local input 3 to output 0
    p->m_cNetworkMatrixGain[3 * 8 + 0].m_lGain = -700; // network input 3 to output 0
    p->m_cNetworkMatrixGain[7 * 8 + 7].m_lGain = -800; // the last record
    const Bytes v = vecStoredRZ7Set(*p);
    ASSERT_EQ(v.size(), RZ7_SET_SIZE);
    EXPECT_EQ(ulAt(v.data(), 0), 1u);

    // The 26 bytes are the whole gain record (18) and the start of the delay record: its version
    // and the delay of 480.
    Bytes first = vecArchivedGain(-1250, 2, 0x81);
    vI32(first, 1);
    vU32(first, 480);
    EXPECT_EQ(vecSliceOf(v, 4, 26), first);
    // Input 0: 8 PEQ bands, high-pass, DEQ band 0, DEQ band 1 (version 1, gain, frequency, Q, type,
    // threshold, ratio, attack, release, knee, mode word, enable and two flag bytes).
    const size_t nDEQ1 = 4 + RZ7_CHANNELS_SIZE + 8 * 22 + 22 + 47;
    Bytes band;
    // Only the frequency was set above; the other numbers are what a new set holds, so a changed
    // default for the dynamic EQ shows up here as well.
    for (uint32_t w : {1u, 1200u, 123400u, 300u, 0u, 0u, 8u, 45000u, 720000u, 0u, 0x80000002u})
        vU32(band, w);
    for (uint8_t b : {1, 0, 0})
        vU8(band, b);
    EXPECT_EQ(vecSliceOf(v, nDEQ1, 47), band);
    // Output 0: 16 PEQ bands, high-pass, low-pass, EQ gain, limiter, local then network matrix.
    const size_t nEQGain = RZ7_OUTPUTS_AT + 16 * 22 + 22 + 22;
    EXPECT_EQ(vecSliceOf(v, nEQGain, 18), vecArchivedGain(-300, 0, 0));
    // Skips the EQ gain (18) and the limiter (29). The network gains start 8 * 18 bytes later,
    // after the local ones of the same output.
    const size_t nLocal = nEQGain + 18 + 29;
    EXPECT_EQ(vecSliceOf(v, nLocal + 3 * 18, 18), vecArchivedGain(-600, 0, 0));
    EXPECT_EQ(vecSliceOf(v, nLocal + 8 * 18 + 3 * 18, 18), vecArchivedGain(-700, 0, 0));
    EXPECT_EQ(vecSliceOf(v, v.size() - 18, 18), vecArchivedGain(-800, 0, 0));

    auto pcLoaded = std::make_unique<CRZ7ProcObjSet>();
    CRZ7Load load(v);
    pcLoaded->vSerialize(load.ar());
    EXPECT_TRUE(load.ar().bIsGood());
    // Comparing a second store with the first covers the loaded records without naming their
    // fields.
    EXPECT_EQ(vecStoredRZ7Set(*pcLoaded), v);
}

// Refused archives, validity and locks on the families' contract suites. The RZ7 looks for locks on
// the outputs only (channel gains 8-15, output EQ gains, delays, output filters, limiters) and clears
// them everywhere but the network matrix; a compressor has no lock, so clearing must leave its mode.
struct CRZ7ObjectSet
{
    using Set = CRZ7ProcObjSet;
    using Change = std::function<void(CRZ7ProcObjSet&)>;

    static std::unique_ptr<Set> pcSample()
    {
        auto p = std::make_unique<CRZ7ProcObjSet>();
        p->m_cNetworkMatrixGain[9].m_lGain = -900;
        return p;
    }
    static std::vector<Bytes> vecBadArchives(const Bytes& v)
    {
        Bytes v2 = v;
        v2[0] = 2;
        // In turn: an unknown version, nothing after the version word, an end 5 bytes into output
        // 0's first PEQ band, and the last network gain one byte short.
        return {v2, vecCutTo(v, 4), vecCutTo(v, RZ7_OUTPUTS_AT + 5), vecCutTo(v, v.size() - 1)};
    }
    static void vMark(Set& s) { s.m_cChannelGain[0].m_lGain = -4400; }

    static void vLockUnlooked(Set& s)
    {
        // Channel gain 2 is an input's, since the outputs start at 8. The two dynamic EQ flag
        // bytes get different bits because vExpectCleared checks them separately.
        s.m_cChannelGain[2].m_ucLockByte = 0x80;
        s.m_cInputPEQ[5].m_ucLockByte = 0x80;
        s.m_cInputDEQ[3].m_ucFlag2 = 0x10;
        s.m_cInputDEQ[3].m_ucFlag3 = 0x20;
        s.m_cCompressor[4].m_lMode = 5;
        s.m_cMatrixGain[2].m_ucLockByte = 0x80;
        s.m_cNetworkMatrixGain[2].m_ucLockByte = 0x80;
    }
    static std::vector<Change> vecLocks()
    {
        // One lock per change, placed mostly at the edges of the searched ranges: delay 8 is the
        // first output's, and PEQ record 127 is output 7, band 15 (7 * 16 + 15).
        return {
            [](CRZ7ProcObjSet& s) { s.m_cChannelGain[15].m_ucLockByte = 1; },
            [](CRZ7ProcObjSet& s) { s.m_cOutputEQGain[0].m_ucLockByte = 1; },
            [](CRZ7ProcObjSet& s) { s.m_cDelay[8].m_ucLockByte = 1; },
            [](CRZ7ProcObjSet& s) { s.m_cOutputPEQ[127].m_ucLockByte = 1; },
            [](CRZ7ProcObjSet& s) { s.m_cOutputLowPass[3].m_ucLockByte = 1; },
            [](CRZ7ProcObjSet& s) { s.m_cLimiter[7].m_ucLockByte = 1; },
        };
    }
    static void vExpectCleared(const Set& s, size_t n)
    {
        EXPECT_EQ(s.m_cChannelGain[2].m_ucLockByte, 0) << n;
        EXPECT_EQ(s.m_cInputPEQ[5].m_ucLockByte, 0) << n;
        EXPECT_EQ(s.m_cInputDEQ[3].m_ucFlag2, 0) << n;
        EXPECT_EQ(s.m_cInputDEQ[3].m_ucFlag3, 0) << n;
        EXPECT_EQ(s.m_cMatrixGain[2].m_ucLockByte, 0) << n;
        // The lock byte set in vLockUnlooked has to survive here; the local matrix one line up
        // loses its own.
        EXPECT_EQ(s.m_cNetworkMatrixGain[2].m_ucLockByte, 0x80) << n;
        EXPECT_EQ(s.m_cCompressor[4].m_lMode, 5) << n;
    }

    // Record 15 is input 7, band 1 (7 * 2 + 1). It gets the ratio 8 first, and one of the breaks
    // puts 99 in the same field.
    static void vPrepare(Set& s) { s.m_cInputDEQ[15].m_ulRatio = 8; }
    static std::vector<Change> vecBreaks()
    {
        // One value out of range per change. The network matrix counts here although clearing the
        // locks passes it by.
        return {
            [](CRZ7ProcObjSet& s) { s.m_cChannelGain[3].m_lGain = 5000; },
            [](CRZ7ProcObjSet& s) { s.m_cOutputEQGain[7].m_lGain = 5000; },
            [](CRZ7ProcObjSet& s) { s.m_cInputDEQ[15].m_ulRatio = 99; },
            [](CRZ7ProcObjSet& s) { s.m_cMatrixGain[63].m_lGain = 5000; },
            [](CRZ7ProcObjSet& s) { s.m_cNetworkMatrixGain[0].m_lGain = 5000; },
            [](CRZ7ProcObjSet& s) { s.m_cOutputPEQ[127].m_ulType = 77; },
        };
    }
    static void vSetMeters(Set& s)
    {
        // Meter levels have no place in the archive: RZ7_SET_SIZE is used up by the other records.
        // One level is far down and one far up.
        s.m_cChannelMeter[2].m_lLevel = -999999;
        s.m_cDEQMeter[2].m_lLevel = 999999;
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(RZ7ProcObjSet, FamilyObjectSet, CRZ7ObjectSet);
INSTANTIATE_TYPED_TEST_SUITE_P(RZ7ProcObjSet, FamilyObjectSetValidity, CRZ7ObjectSet);

TEST(RZ7ProcObjSet, AccessorsRefuseIndexesOutsideTheSet)
{
    auto p = std::make_unique<CRZ7ProcObjSet>();
    // Channels 0-7 are inputs with 8 bands, 8-15 outputs with 16, so the band limit depends on the
    // channel: 7 * 8 + 7 = 63, and (15 - 8) * 16 + 15 = 127.
    EXPECT_EQ(p->pcGetPEQ(7, 7), &p->m_cInputPEQ[63]);
    EXPECT_EQ(p->pcGetPEQ(7, 8), nullptr);
    EXPECT_EQ(p->pcGetPEQ(15, 15), &p->m_cOutputPEQ[127]);
    EXPECT_EQ(p->pcGetPEQ(15, 16), nullptr);
    EXPECT_EQ(p->pcGetPEQ(16, 0), nullptr);
    EXPECT_EQ(p->pcGetDEQ(7, 1), &p->m_cInputDEQ[15]);
    EXPECT_EQ(p->pcGetDEQ(7, 2), nullptr);
    EXPECT_EQ(p->pcGetMatrixGain(7, 7), &p->m_cMatrixGain[63]);
    EXPECT_EQ(p->pcGetMatrixGain(8, 0), nullptr);
    // Unequal indexes fix the order: 2 * 8 + 5 = 21, while swapped ones would give 42.
    EXPECT_EQ(p->pcGetNetworkMatrixGain(2, 5), &p->m_cNetworkMatrixGain[21]);
    // Index 0 * 8 + 8 would still be inside the array, as input 1 to output 0. The output number
    // therefore needs its own check; one on the final index would not refuse it.
    EXPECT_EQ(p->pcGetNetworkMatrixGain(0, 8), nullptr);
}
