// The J9 memory record, device information and settings image: their archive forms against bytes
// written out from the record tables, and the checks on them.

#include "J9TestSupport.h"

#include "devices/j9/J9DeviceInfo.h"
#include "devices/j9/J9DeviceMemoryInfo.h"
#include "devices/j9/J9ProcObjSet.h"
#include "engine/devices/families/RecordContract.h"

#include <cstring>

using namespace j9test;

namespace
{

// The 168 bytes of a sample record, field by field from the table.
Bytes vecSampleRecordBytes()
{
    // The name takes 44 bytes and the eight channel names 8 * 12 = 96, which puts the sample rate
    // at 140. The remaining fields add 4 + 4 + 8 + 4 + 4 + 4 = 28 and end the record at 168.
    Bytes v;
    vText(v, "Stage Left", 44);
    for (int s = 0; s < 8; ++s)
        vText(v, "Ch" + std::to_string(s), 12);
    vU32(v, 48000);      // 140 sample rate
    vU32(v, 0x01020304); // 144
    for (int s = 0; s < 8; ++s)
        vU8(v, uint8_t(0x10 + s)); // 148 link bytes
    vU32(v, 0x0B);                 // 156 recall flags
    vU32(v, 0xA0B0C0D0);           // 160
    vU8(v, 5);                     // 164 memory version
    vU8(v, 0x65);
    vU8(v, 0x66);
    vU8(v, 0x67);
    return v;
}

} // namespace

TEST(J9MemoryRecord, FieldsSitWhereTheTableSays)
{
    const Bytes bytes = vecSampleRecordBytes();
    ASSERT_EQ(bytes.size(), J9_MEMORY_INFO_SIZE);
    J9DeviceMemoryInfo s;
    s.vSetBytes(bytes.data());
    EXPECT_EQ(s.strGetName().sGetString(), "Stage Left");
    EXPECT_EQ(s.strGetChannelName(5).sGetString(), "Ch5");
    // Index 8 is one past the last channel name. It must give an empty string and not the bytes at
    // 44 + 8 * 12 = 140, which are the sample rate.
    EXPECT_EQ(s.strGetChannelName(8).sGetString(), "");
    EXPECT_EQ(s.ulGetSampleRate(), 48000u);
    EXPECT_EQ(s.ucGetLink(3), 0x13);
    EXPECT_EQ(s.ulGetRecallFlags(), 0x0Bu);
    EXPECT_EQ(s.ucGetMemoryVersion(), 5);

    // Names are cut to their fields with a zero behind.
    s.vSetName(CXPString(std::string(60, 'n')));
    EXPECT_EQ(s.strGetName().sGetString(), std::string(43, 'n'));
    s.vSetChannelName(7, CXPString("Subwoofer Left"));
    // A 12-byte field keeps 11 characters and the closing zero, so the 14 characters of the name
    // lose their last three.
    EXPECT_EQ(s.strGetChannelName(7).sGetString(), "Subwoofer L");
    // 44 + 84 + 11 = 139 is the last byte of the last name, directly before the sample rate at
    // 140.
    EXPECT_EQ(s.pGetBytes()[44 + 7 * 12 + 11], 0);
}

// The record is its 168 bytes; the archive of version 2 holds them in the same order. Another
// version or an archive cut short changes nothing and fails the load.
struct CJ9MemoryRecord
{
    using Record = J9DeviceMemoryInfo;
    static constexpr size_t SIZE = J9_MEMORY_INFO_SIZE;
    static Record sSample()
    {
        J9DeviceMemoryInfo s;
        // The temporary bytes live only until the end of this statement, so the record must hold
        // its own copy by the time it is returned.
        s.vSetBytes(vecSampleRecordBytes().data());
        return s;
    }
    static Bytes vecBytes() { return vecSampleRecordBytes(); }
    static Bytes vecArchive()
    {
        Bytes v;
        vI32(v, 2);
        const Bytes record = vecSampleRecordBytes();
        v.insert(v.end(), record.begin(), record.end());
        return v;
    }
    static std::vector<int32_t> vecBadVersions() { return {3}; }
    // The cut leaves the version word and 100 of the 168 record bytes, so the archive ends within
    // the channel names.
    static std::vector<size_t> vecCuts() { return {4 + 100}; }
    static void vToBytes(const Record& s, uint8_t* p) { std::memcpy(p, s.pGetBytes(), SIZE); }
    static void vFromBytes(Record& s, const uint8_t* p) { s.vSetBytes(p); }
};
INSTANTIATE_TYPED_TEST_SUITE_P(J9Memory, FamilyRecord, CJ9MemoryRecord);

TEST(J9MemoryRecord, Version1LoadsWithEachSlotLinkedAlone)
{
    const Bytes record = vecSampleRecordBytes();
    Bytes v;
    vI32(v, 1);
    // Version 1 is the record without bytes 148 to 155. The recall flags follow the channel data
    // directly, and the load has to put them back at 156.
    v.insert(v.end(), record.begin(), record.begin() + 148); // no link bytes
    v.insert(v.end(), record.begin() + 156, record.end());
    J9DeviceMemoryInfo s;
    CLoadArchive load(v);
    s.vSerialize(load.ar());
    ASSERT_TRUE(load.ar().bIsGood());
    // With no links in the archive, slot i gets the single bit 1 << (i % 4), so slot 5 gets 2. The
    // pattern starts again at the fifth slot.
    const uint8_t aucLinks[8] = {1, 2, 4, 8, 1, 2, 4, 8};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(s.ucGetLink(i), aucLinks[i]) << i;
    EXPECT_EQ(s.ulGetRecallFlags(), 0x0Bu);
    EXPECT_EQ(s.strGetChannelName(2).sGetString(), "Ch2");
}

TEST(J9DeviceInformation, ArchiveLeavesOutBytes50And51)
{
    // The image is 50 + 2 + 8 + 5 * 4 + 4 = 84 bytes. The archive drops two of them and puts a
    // 4-byte version in front, which makes 86.
    Bytes info;
    vText(info, "Front Fill", 50);
    vU8(info, 0xEE); // 50-51: not archived
    vU8(info, 0xEF);
    for (uint8_t b : {0x00, 0x1C, 0x91, 0x02, 0x03, 0x04, 0x55, 0x66}) // MAC and two bytes
        vU8(info, b);
    vU32(info, 10203004); // firmware
    vU32(info, 48000);
    vU32(info, 1);
    vU32(info, 0x11223344);
    vU32(info, 0x55667788);
    // Four different values, so that reading a neighbouring byte shows up: the active preset is
    // the second of them, 0x83.
    for (uint8_t b : {0x80, 0x83, 0x82, 0x81})
        vU8(info, b);
    ASSERT_EQ(info.size(), J9_DEVICE_INFO_SIZE);

    J9DeviceInfo s;
    s.vSetBytes(info.data());
    EXPECT_EQ(s.ucGetActivePreset(), 0x83);
    EXPECT_EQ(s.ulGetFirmwareVersion(), 10203004u);
    EXPECT_EQ(s.ulGetSampleRate(), 48000u);
    EXPECT_EQ(s.strGetName().sGetString(), "Front Fill");

    Bytes expected;
    vI32(expected, 1);
    expected.insert(expected.end(), info.begin(), info.begin() + 50);
    expected.insert(expected.end(), info.begin() + 52, info.end());
    EXPECT_EQ(vecStored(s), expected);

    J9DeviceInfo t;
    CLoadArchive load(expected);
    t.vSerialize(load.ar());
    ASSERT_TRUE(load.ar().bIsGood());
    Bytes loaded(J9_DEVICE_INFO_SIZE);
    t.vToBytes(loaded.data());
    EXPECT_EQ(Bytes(loaded.begin() + 52, loaded.end()), Bytes(info.begin() + 52, info.end()));
    // The source had 0xEE here. As the archive does not carry the byte, a loaded record gives 0
    // for it.
    EXPECT_EQ(loaded[50], 0);
}

TEST(J9DeviceInformation, NewRecordHasNoActivePresetAt96k)
{
    J9DeviceInfo s;
    EXPECT_EQ(s.ucGetActivePreset(), 0xFF);
    EXPECT_EQ(s.ulGetSampleRate(), 96000u);
    EXPECT_EQ(s.ulGetFirmwareVersion(), 0u);
}

TEST(J9SettingsImage, ArchiveStartsWithVersion1AndRoundTrips)
{
    auto a = std::make_unique<CJ9ProcObjSet>();
    // The marked values lie in four different object arrays, so an array left out of the archive
    // or stored out of step is noticed on loading.
    a->m_cChannelGain[3].m_lGain = -1234;
    a->m_cOutputPEQ[2][7].m_ulFrequency = 5000;
    // The matrix is a flat array with four entries to a row: row 1, column 3 is entry 7, the index
    // read back below.
    a->m_cMatrixGain[1 * 4 + 3].m_lGain = -600;
    a->m_cLimiter[1].m_ucLockByte = 0x80;
    const Bytes stored = vecStored(*a);
    ASSERT_GE(stored.size(), 4u);
    EXPECT_EQ(ulAt(stored.data(), 0), 1u);

    auto b = std::make_unique<CJ9ProcObjSet>();
    CLoadArchive load(stored);
    b->vSerialize(load.ar());
    ASSERT_TRUE(load.ar().bIsGood());
    EXPECT_EQ(b->m_cChannelGain[3].m_lGain, -1234);
    EXPECT_EQ(b->m_cOutputPEQ[2][7].m_ulFrequency, 5000u);
    EXPECT_EQ(b->m_cMatrixGain[7].m_lGain, -600);
    EXPECT_EQ(b->m_cLimiter[1].m_ucLockByte, 0x80);

    // Cut short: nothing of it is taken.
    auto c = std::make_unique<CJ9ProcObjSet>();
    CLoadArchive cut(Bytes(stored.begin(), stored.end() - 10));
    c->vSerialize(cut.ar());
    EXPECT_FALSE(cut.ar().bIsGood());
    // The gain must equal that of a newly constructed image and not the -1234 in the stored bytes.
    // A failed load leaves its target as it was.
    EXPECT_EQ(c->m_cChannelGain[3].m_lGain, CJ9ProcObjSet().m_cChannelGain[3].m_lGain);
}

TEST(J9SettingsImage, LocksOfOutputsOnlyCountAndAllAreCleared)
{
    auto s = std::make_unique<CJ9ProcObjSet>();
    // The argument 2 is the number of inputs. A lock on an input filter does not count as locked,
    // yet clearing must still remove it.
    s->m_cInputPEQ[1][2].m_ucLockByte = 0x80;
    EXPECT_FALSE(s->bHasLockedParameters(2));
    s->vClearLocks();
    EXPECT_EQ(s->m_cInputPEQ[1][2].m_ucLockByte, 0);

    // Two inputs: entry 2 is output 0's gain; entry 1 is an input's.
    s->m_cChannelGain[1].m_ucLockByte = 0x80;
    EXPECT_FALSE(s->bHasLockedParameters(2));
    // A lock byte of 0x01 counts just as 0x80 does, so the test is not for the top bit alone. The
    // lock on input entry 1 is still set here and adds nothing.
    s->m_cDelay[2].m_ucLockByte = 0x01;
    EXPECT_TRUE(s->bHasLockedParameters(2));
    s->vClearLocks();
    EXPECT_FALSE(s->bHasLockedParameters(2));
    s->m_cOutputLowPass[3].m_ucLockByte = 0x80;
    s->m_cMatrixGain[5].m_ucLockByte = 0x80;
    EXPECT_TRUE(s->bHasLockedParameters(2));
    s->vClearLocks();
    EXPECT_EQ(s->m_cMatrixGain[5].m_ucLockByte, 0);
    EXPECT_FALSE(s->bHasLockedParameters(2));
}

TEST(J9SettingsImage, SectionsRoundTripAndRefuseShortOrBadData)
{
    auto a = std::make_unique<CJ9ProcObjSet>();
    a->m_cChannelGain[1].m_lGain = -300;
    a->m_cOutputPEQ[3][0].m_lGain = 450;
    a->m_cMatrixGain[1 * 4 + 2].m_lGain = -900;
    for (int32_t lSection : {J9_SECTION_INPUTS, J9_SECTION_OUTPUTS})
    {
        const uint32_t ulSize = CJ9ProcObjSet::ulGetSectionSize(lSection, 2);
        ASSERT_GT(ulSize, 0u);
        EXPECT_LE(ulSize, J9_SECTION_MAX);
        // The 8 spare bytes make the buffer larger than the section, so the returned size must be
        // what was packed and not the room offered.
        Bytes data(ulSize + 8, 0xCC);
        EXPECT_EQ(a->ulPackSection(lSection, 2, data.data(), data.size()), ulSize);
        // One byte too little room gives 0, not a partial size, so a caller can tell refusal from
        // success by the return value.
        EXPECT_EQ(a->ulPackSection(lSection, 2, data.data(), ulSize - 1), 0u);

        auto b = std::make_unique<CJ9ProcObjSet>();
        // The short data is tried first on the same object that then takes the whole section, so a
        // refusal must not stop a later unpack.
        EXPECT_FALSE(b->bUnpackSection(lSection, 2, data.data(), ulSize - 1));
        EXPECT_TRUE(b->bUnpackSection(lSection, 2, data.data(), ulSize));
        if (lSection == J9_SECTION_INPUTS)
            EXPECT_EQ(b->m_cChannelGain[1].m_lGain, -300);
        else
        {
            // Output filters and the matrix travel in the output section; entry 6 is the 1 * 4 + 2
            // set above.
            EXPECT_EQ(b->m_cOutputPEQ[3][0].m_lGain, 450);
            EXPECT_EQ(b->m_cMatrixGain[6].m_lGain, -900);
        }
    }
    // The input section grows by one input's objects for each input.
    EXPECT_EQ(CJ9ProcObjSet::ulGetSectionSize(0, 2), 2 * CJ9ProcObjSet::ulGetSectionSize(0, 1));
    // A size of 0 marks a request that has no section: number 2 is neither inputs nor outputs, and
    // five inputs are refused as well.
    EXPECT_EQ(CJ9ProcObjSet::ulGetSectionSize(2, 2), 0u);
    EXPECT_EQ(CJ9ProcObjSet::ulGetSectionSize(0, 5), 0u);
}
