// The memory record and the device-information record: their device byte layouts and their
// archive forms, against bytes written out from the record tables.

#include "K37TestSupport.h"

#include "devices/k37/K37DeviceInfo.h"
#include "devices/k37/K37DeviceMemoryInfo.h"
#include "engine/devices/families/RecordContract.h"
#include "foundation/XPArchive.h"
#include "support/NamedRecordChecks.h"
#include "support/StoredBytes.h"

using namespace k37test;

namespace
{

using CLoadArchive = CArchiveOverBody;

// A memory record filled with recognisable values.
K37DeviceMemoryInfo sSampleRecord()
{
    K37DeviceMemoryInfo s;
    s.vSetName(CXPString("Stage Left"));
    for (uint32_t c = 0; c < 12; ++c)
        s.vSetChannelName(c, CXPString("Ch" + std::to_string(c)));
    s.ulSampleRate = 48000;
    s.ulReserved212 = 0x01020304;
    s.ulRecallFlags = 0x15;
    s.ulReserved220 = 0xA0B0C0D0;
    s.ucMemVersion = 7;
    s.ucRoutingMode = 3;
    s.ucReserved226[0] = 0x11;
    s.ucReserved226[1] = 0x22;
    for (uint32_t c = 0; c < 12; ++c)
        s.ucLinks[c] = static_cast<uint8_t>(0x40 + c);
    for (uint32_t i = 0; i < 16; ++i)
        s.ucReserved240[i] = static_cast<uint8_t>(0xE0 + i);
    return s;
}

// The same record as the device lays it out, byte by byte from the table.
Bytes vecSampleRecordBytes()
{
    Bytes v;
    vText(v, "Stage Left", 64);
    for (uint32_t c = 0; c < 12; ++c)
        vText(v, "Ch" + std::to_string(c), 12);
    vLE32(v, 48000);
    vLE32(v, 0x01020304);
    vLE32(v, 0x15);
    vLE32(v, 0xA0B0C0D0);
    vU8(v, 7);
    vU8(v, 3);
    vU8(v, 0x11);
    vU8(v, 0x22);
    for (uint32_t c = 0; c < 12; ++c)
        vU8(v, static_cast<uint8_t>(0x40 + c));
    for (uint32_t i = 0; i < 16; ++i)
        vU8(v, static_cast<uint8_t>(0xE0 + i));
    return v;
}

} // namespace

TEST(K37MemoryRecord, DeviceLayoutMatchesTable)
{
    devtest::vExpectNamedRecordLayout(sSampleRecord(), vecSampleRecordBytes(), "Stage Left");
}

TEST(K37MemoryRecord, NamesAreCutAndFieldsWithoutTerminatorStayInside)
{
    // A device may fill a field completely: the text stops at the field's end.
    K37DeviceMemoryInfo s;
    devtest::vExpectNameFieldsCut(s);
    EXPECT_EQ(s.ucName[63], 0);
    EXPECT_EQ(s.ucChannelNames[3][11], 0);
}

// A name too long for its field is cut between characters, never inside one: the field keeps whole
// characters and a zero, and the text read back is the name's beginning.
TEST(K37MemoryRecord, LongNamesAreCutBetweenCharacters)
{
    const struct
    {
        const char* pszCase;
        std::string strName;
        bool bChannel;
        std::string strKept;
    } aCases[] = {
        {"three-byte characters", "\xE3\x82\xB5\xE3\x83\x96\xE3\x82\xA6\xE3\x83\xBC\xE3\x83\x95\xE3\x82\xA1",
         true, "\xE3\x82\xB5\xE3\x83\x96\xE3\x82\xA6"},
        {"a two-byte character across the limit", "Hauptsaal \xC3\x96", true, "Hauptsaal "},
        {"a two-byte character that fits", "Saal \xC3\x96st", true, "Saal \xC3\x96st"},
        {"a preset name", std::string(62, 'p') + "\xC3\xA9", false, std::string(62, 'p')},
        {"bytes that are not UTF-8", std::string(14, '\xFF'), true, std::string(11, '\xFF')},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        K37DeviceMemoryInfo s;
        if (c.bChannel)
        {
            s.vSetChannelName(4, CXPString(c.strName));
            EXPECT_EQ(s.strGetChannelName(4).sGetString(), c.strKept);
            EXPECT_EQ(s.ucChannelNames[4][c.strKept.size()], 0);
        }
        else
        {
            s.vSetName(CXPString(c.strName));
            EXPECT_EQ(s.strGetName().sGetString(), c.strKept);
            EXPECT_EQ(s.ucName[c.strKept.size()], 0);
        }
    }
}

// The archive form: int32 3, then the record's bytes in table order. Another version or an archive
// cut short changes nothing and fails the load it belongs to.
struct CK37MemoryRecord
{
    using Record = K37DeviceMemoryInfo;
    static constexpr size_t SIZE = K37_MEMORY_INFO_SIZE;
    static Record sSample() { return sSampleRecord(); }
    static Bytes vecBytes() { return vecSampleRecordBytes(); }
    static Bytes vecArchive()
    {
        Bytes v;
        vI32(v, 3);
        const Bytes record = vecSampleRecordBytes();
        v.insert(v.end(), record.begin(), record.end());
        return v;
    }
    static std::vector<int32_t> vecBadVersions() { return {4}; }
    static std::vector<size_t> vecCuts() { return {4 + 200}; }
    static void vSerialize(Record& s, CXPArchive& ar) { K37DeviceMemoryInfo::vSerialize(s, ar); }
};
INSTANTIATE_TYPED_TEST_SUITE_P(K37Memory, FamilyRecord, CK37MemoryRecord);

TEST(K37MemoryRecord, ArchiveLoadsEachKnownVersion)
{
    const Bytes record = vecSampleRecordBytes();
    for (int32_t lVersion : {2, 3})
    {
        Bytes body;
        vI32(body, lVersion);
        body.insert(body.end(), record.begin(), record.end());
        CLoadArchive load(body);
        K37DeviceMemoryInfo s;
        K37DeviceMemoryInfo::vSerialize(s, load.ar());
        EXPECT_TRUE(s == sSampleRecord()) << "version " << lVersion;
    }

    // Version 1 has no link bytes and no bytes 240-255: each channel is linked with itself alone.
    Bytes body;
    vI32(body, 1);
    body.insert(body.end(), record.begin(), record.begin() + 228);
    CLoadArchive load(body);
    K37DeviceMemoryInfo s;
    for (auto& b : s.ucReserved240)
        b = 0x5A;
    K37DeviceMemoryInfo::vSerialize(s, load.ar());
    EXPECT_TRUE(load.ar().bIsGood());
    EXPECT_EQ(s.strGetName().sGetString(), "Stage Left");
    EXPECT_EQ(s.ucRoutingMode, 3);
    const uint8_t expectedLinks[12] = {1, 2, 4, 8, 1, 2, 4, 8, 16, 32, 64, 128};
    EXPECT_EQ(0, std::memcmp(s.ucLinks, expectedLinks, 12));
    EXPECT_EQ(s.ucReserved240[0], 0x5A);
}

namespace
{

K37DeviceInfo sSampleInfo()
{
    K37DeviceInfo s;
    s.vSetName(CXPString("Front of House"));
    s.m_ucReserved50[0] = 0xAA;
    s.m_ucReserved50[1] = 0xBB;
    const uint8_t mac[6] = {0x02, 0x56, 0x53, 0x00, 0x00, 0x09};
    std::memcpy(s.m_ucDeviceMAC, mac, 6);
    s.m_ucReserved58[0] = 0xCC;
    s.m_ucReserved58[1] = 0xDD;
    s.m_ulFirmwareVersion = 600372;
    s.m_ulSampleRate = 48000;
    s.m_ulGlobalMute = 1;
    s.m_ulLockCode = 0x00021234;
    s.m_ulLockOptions = 0x80001001;
    s.m_ucReserved80 = 0x01;
    s.m_ucAESSetup = 0x05;
    s.m_ucReserved82 = 64;
    s.m_ucPresetFlags = 0x83;
    return s;
}

Bytes vecSampleInfoBytes()
{
    Bytes layout;
    vText(layout, "Front of House", 50);
    vU8(layout, 0xAA);
    vU8(layout, 0xBB);
    for (uint8_t b : {0x02, 0x56, 0x53, 0x00, 0x00, 0x09})
        vU8(layout, b);
    vU8(layout, 0xCC);
    vU8(layout, 0xDD);
    vLE32(layout, 600372);
    vLE32(layout, 48000);
    vLE32(layout, 1);
    vLE32(layout, 0x00021234);
    vLE32(layout, 0x80001001);
    vU8(layout, 0x01);
    vU8(layout, 0x05);
    vU8(layout, 64);
    vU8(layout, 0x83);
    return layout;
}

} // namespace

// The archive form: version 1, the 50 name bytes, bytes 52-79 as seven words, bytes 80-83 (bytes 50
// and 51 are not archived: the sample has them zero). Another version or a record cut short fails the
// load and changes nothing.
struct CK37InfoRecord
{
    using Record = K37DeviceInfo;
    static constexpr size_t SIZE = K37_DEVICE_INFO_SIZE;
    static Record sSample()
    {
        K37DeviceInfo s = sSampleInfo();
        s.m_ucReserved50[0] = s.m_ucReserved50[1] = 0;
        return s;
    }
    static Bytes vecBytes()
    {
        Bytes v = vecSampleInfoBytes();
        v[50] = v[51] = 0;
        return v;
    }
    static Bytes vecArchive()
    {
        const Bytes layout = vecSampleInfoBytes();
        Bytes v;
        vI32(v, 1);
        v.insert(v.end(), layout.begin(), layout.begin() + 50);
        v.insert(v.end(), layout.begin() + 52, layout.end());
        return v;
    }
    static std::vector<int32_t> vecBadVersions() { return {2}; }
    static std::vector<size_t> vecCuts() { return {4 + 60}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(K37Info, FamilyRecord, CK37InfoRecord);

TEST(K37DeviceInfoRecord, FieldsSitWhereTheTableSaysWithBytes50And51Kept)
{
    const Bytes layout = vecSampleInfoBytes();
    ASSERT_EQ(layout.size(), 84u);
    K37DeviceInfo s;
    s.vFromBytes(layout.data());
    EXPECT_EQ(s.strGetName().sGetString(), "Front of House");
    EXPECT_EQ(s.m_ucDeviceMAC[5], 0x09);
    EXPECT_EQ(s.m_ulFirmwareVersion, 600372u);
    EXPECT_EQ(s.m_ulSampleRate, 48000u);
    EXPECT_EQ(s.m_ulGlobalMute, 1u);
    EXPECT_EQ(s.m_ulLockCode, 0x00021234u);
    EXPECT_EQ(s.m_ulLockOptions, 0x80001001u);
    EXPECT_EQ(s.m_ucAESSetup, 0x05);
    EXPECT_EQ(s.m_ucPresetFlags, 0x83);
    uint8_t out[84];
    s.vToBytes(out);
    EXPECT_EQ(Bytes(out, out + 84), layout);
}

TEST(K37DeviceInfoRecord, NameWithoutTerminatorStopsAtItsField)
{
    Bytes layout(84, 0);
    std::memset(layout.data(), 'Z', 50);
    layout[52] = 'M'; // the MAC right behind must not join the name
    K37DeviceInfo s;
    s.vFromBytes(layout.data());
    EXPECT_EQ(s.strGetName().sGetString(), std::string(50, 'Z'));

    s.vSetName(CXPString(std::string(60, 'q')));
    EXPECT_EQ(s.strGetName().sGetString(), std::string(49, 'q'));
    EXPECT_EQ(s.m_chName[49], 0);
}

TEST(K37DeviceInfoRecord, FirmwareVersionParts)
{
    uint32_t a[4];
    vSplitFirmwareVersion(600372, a);
    EXPECT_EQ(a[0], 0u);
    EXPECT_EQ(a[1], 6u);
    EXPECT_EQ(a[2], 0u);
    EXPECT_EQ(a[3], 372u);
    vSplitFirmwareVersion(12345678, a);
    EXPECT_EQ(a[0], 1u);
    EXPECT_EQ(a[1], 23u);
    EXPECT_EQ(a[2], 45u);
    EXPECT_EQ(a[3], 678u);
}
