// The touch remote's 116-byte settings record, its archive form and the display-settings message,
// against bytes written out by hand from the record's table.

#include "HB6TestSupport.h"

#include "devices/remotes/HB6DeviceSettings.h"

using namespace hb6test;

namespace
{

// A record with every field set: name "Lobby", MAC 00:1B:2C:3D:4E:5F and tail 7,8, firmware
// 1.4.13.2 (10413002), reserved 1,2,3, lock 0x00021234, flags 5, screensaver 30, display off 60,
// orientation 2, bezel 0xFF102030, follows 1, DST 1, region 3, bezel off 20, static 1,
// 192.168.1.50/24, reserved tail 9..14.
Bytes vecRecord()
{
    Bytes v;
    vText(v, "Lobby", 50);
    vZeros(v, 2);
    for (uint8_t b : {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 7, 8})
        vU8(v, b);
    vU32(v, 10413002);
    vI32(v, 1);
    vI32(v, 2);
    vI32(v, 3);
    vU32(v, 0x00021234);
    vI32(v, 5);
    vI32(v, 30);
    vI32(v, 60);
    vI32(v, 2);
    vU32(v, 0xFF102030);
    for (uint8_t b : {1, 1, 3, 20, 1, 192, 168, 1, 50, 24, 9, 10, 11, 12, 13, 14})
        vU8(v, b);
    return v;
}

} // namespace

TEST(HB6DeviceSettings, ReadsAndWritesTheRecordAtItsOffsets)
{
    const Bytes v = vecRecord();
    ASSERT_EQ(v.size(), 116u);
    CHB6DeviceSettings s;
    s.vFromBytes(v.data());
    EXPECT_EQ(s.strGetName(), "Lobby");
    EXPECT_EQ(s.m_aucMAC[1], 0x1B);
    EXPECT_EQ(s.m_ulFirmwareVersion, 10413002u);
    EXPECT_EQ(s.m_ulLockWord, 0x00021234u);
    EXPECT_EQ(s.m_ulOrientation, 2);
    EXPECT_EQ(s.m_ulBezelColour, 0xFF102030u);
    EXPECT_EQ(s.m_ucDSTRegion, 3);
    EXPECT_EQ(s.m_ucStaticIP, 1);
    EXPECT_EQ(s.m_aucIPAddress[0], 192);
    EXPECT_EQ(s.m_ucPrefixLength, 24);
    Bytes out(116);
    s.vToBytes(out.data());
    EXPECT_EQ(out, v);

    // The display settings are bytes 84-103.
    Bytes display(20);
    s.vToDisplaySettings(display.data());
    EXPECT_EQ(display, Bytes(v.begin() + 84, v.begin() + 104));
}

TEST(HB6DeviceSettings, DefaultsAndANameWithoutItsZero)
{
    CHB6DeviceSettings s;
    Bytes display(20);
    s.vToDisplaySettings(display.data());
    Bytes expected;
    vI32(expected, 10);
    vI32(expected, 10);
    vI32(expected, 0);
    vU32(expected, 0xFFFFFFFF);
    for (uint8_t b : {0, 0, 1, 10})
        vU8(expected, b);
    EXPECT_EQ(display, expected);

    // A name field filled to its end is read to the field's end, never beyond.
    Bytes v = vecRecord();
    std::fill(v.begin(), v.begin() + 50, 'A');
    s.vFromBytes(v.data());
    EXPECT_EQ(s.strGetName(), std::string(50, 'A'));
    s.vSetName(std::string(70, 'B'));
    EXPECT_EQ(s.strGetName(), std::string(49, 'B'));
}

TEST(HB6DeviceSettings, ArchiveIsTheVersionTheNameTwelveWordsAndTheTail)
{
    const Bytes v = vecRecord();
    CHB6DeviceSettings s;
    s.vFromBytes(v.data());
    Bytes expected;
    vI32(expected, 1);
    expected.insert(expected.end(), v.begin(), v.begin() + 50);
    expected.insert(expected.end(), v.begin() + 52, v.end());
    ASSERT_EQ(expected.size(), 4u + 114u);
    EXPECT_EQ(vecStoredBody([&](CXPArchive& ar) { s.bSerialize(ar); }), expected);

    CHB6DeviceSettings t;
    CArchiveOverBody cLoad(expected);
    ASSERT_TRUE(t.bSerialize(cLoad.ar()));
    Bytes back(116);
    t.vToBytes(back.data());
    EXPECT_EQ(back, v);
}

TEST(HB6DeviceSettings, AnotherVersionOrARecordCutShortChangesNothing)
{
    const Bytes v = vecRecord();
    Bytes body;
    vI32(body, 1);
    body.insert(body.end(), v.begin(), v.begin() + 50);
    body.insert(body.end(), v.begin() + 52, v.end());
    for (int nCase = 0; nCase < 2; ++nCase)
    {
        Bytes bad = body;
        if (nCase == 0)
            bad[0] = 2;
        else
            bad.resize(bad.size() - 1);
        CHB6DeviceSettings s;
        CArchiveOverBody cLoad(bad);
        EXPECT_FALSE(s.bSerialize(cLoad.ar())) << nCase;
        EXPECT_EQ(s.m_ulScreensaverTimeout, 10) << nCase;
        EXPECT_EQ(s.strGetName(), "") << nCase;
    }
}
