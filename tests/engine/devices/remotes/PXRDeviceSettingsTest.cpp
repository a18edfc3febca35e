// The button remote's 108-byte settings record, its archive form and the display-settings and
// network-settings messages, against bytes written out by hand from the record's table.

#include "devices/remotes/PXRDeviceSettings.h"
#include "support/DeviceTestBytes.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace devtest;

namespace
{

// A record with every field set: name "Hall", MAC 00:1B:2C:3D:4E:5F and tail 7,8, firmware
// 1.0.1.9 (packed 10001009), reserved 1,2,3, lock 0x00021234, flags 5,
// screensaver 30, display off 60, static 1, 10.0.0.42/8, reserved tail 11..20.
Bytes vecPXRRecord()
{
    Bytes v;
    vText(v, "Hall", 50);
    vZeros(v, 2);
    for (uint8_t b : {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 7, 8})
        vU8(v, b);
    vU32(v, 10001009);
    vI32(v, 1);
    vI32(v, 2);
    vI32(v, 3);
    vU32(v, 0x00021234);
    vI32(v, 5);
    vI32(v, 30);
    vI32(v, 60);
    for (uint8_t b : {1, 10, 0, 0, 42, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
        vU8(v, b);
    return v;
}

// The archive form: version, the 50 name bytes, the record from offset 52 on.
Bytes vecArchive(const Bytes& v)
{
    Bytes body;
    vI32(body, 1);
    body.insert(body.end(), v.begin(), v.begin() + 50);
    body.insert(body.end(), v.begin() + 52, v.end());
    return body;
}

} // namespace

TEST(PXRDeviceSettings, ReadsAndWritesTheRecordAtItsOffsets)
{
    const Bytes v = vecPXRRecord();
    ASSERT_EQ(v.size(), 108u);
    CPXRDeviceSettings s;
    s.vFromBytes(v.data());
    EXPECT_EQ(s.strGetName(), "Hall");
    EXPECT_EQ(s.m_aucMAC[5], 0x5F);
    EXPECT_EQ(s.m_aucMACTail[1], 8);
    EXPECT_EQ(s.m_ulFirmwareVersion, 10001009u);
    EXPECT_EQ(s.m_alReserved[2], 3);
    EXPECT_EQ(s.m_ulLockWord, 0x00021234u);
    EXPECT_EQ(s.m_ulControlPanelFlags, 5);
    EXPECT_EQ(s.m_ulScreensaverTimeout, 30);
    EXPECT_EQ(s.m_ulDisplayOffTimeout, 60);
    EXPECT_EQ(s.m_ucStaticIP, 1);
    EXPECT_EQ(s.m_aucIPAddress[0], 10);
    EXPECT_EQ(s.m_aucIPAddress[3], 42);
    EXPECT_EQ(s.m_ucPrefixLength, 8);
    EXPECT_EQ(s.m_aucReserved[9], 20);
    Bytes out(108, 0xEE);
    s.vToBytes(out.data());
    EXPECT_EQ(out, v);

    // Display settings: the two timeouts; network settings: bytes 92-97.
    Bytes display(8);
    s.vToDisplaySettings(display.data());
    EXPECT_EQ(display, Bytes(v.begin() + 84, v.begin() + 92));
    Bytes network(6);
    s.vToNetworkSettings(network.data());
    EXPECT_EQ(network, (Bytes{1, 10, 0, 0, 42, 8}));
}

TEST(PXRDeviceSettings, DefaultsAndTheName)
{
    CPXRDeviceSettings s;
    Bytes out(108, 0xEE);
    s.vToBytes(out.data());
    Bytes expected(108, 0);
    vPutAt(expected, 84, 10);
    vPutAt(expected, 88, 10);
    EXPECT_EQ(out, expected);

    // A name field filled to its end is read to the field's end, never beyond; a long name is cut to 49.
    Bytes v = vecPXRRecord();
    std::fill(v.begin(), v.begin() + 50, 'A');
    s.vFromBytes(v.data());
    EXPECT_EQ(s.strGetName(), std::string(50, 'A'));
    s.vSetName(std::string(70, 'B'));
    EXPECT_EQ(s.strGetName(), std::string(49, 'B'));
}

TEST(PXRDeviceSettings, ArchiveIsTheVersionTheNameTenWordsAndTheBytes)
{
    const Bytes v = vecPXRRecord();
    CPXRDeviceSettings s;
    s.vFromBytes(v.data());
    const Bytes expected = vecArchive(v);
    ASSERT_EQ(expected.size(), 110u);
    EXPECT_EQ(vecStoredBody([&](CXPArchive& ar) { s.bSerialize(ar); }), expected);

    CPXRDeviceSettings t;
    CArchiveOverBody cLoad(expected);
    ASSERT_TRUE(t.bSerialize(cLoad.ar()));
    Bytes back(108);
    t.vToBytes(back.data());
    EXPECT_EQ(back, v);
}

TEST(PXRDeviceSettings, AnotherVersionOrARecordCutShortChangesNothing)
{
    const Bytes body = vecArchive(vecPXRRecord());
    Bytes other = body;
    vPutAt(other, 0, 2);
    const Bytes cut(body.begin(), body.end() - 1);
    for (const Bytes& bad : {other, cut})
    {
        CPXRDeviceSettings s;
        CArchiveOverBody cLoad(bad);
        EXPECT_FALSE(s.bSerialize(cLoad.ar()));
        EXPECT_EQ(s.strGetName(), "");
        EXPECT_EQ(s.m_ulScreensaverTimeout, 10);
        EXPECT_EQ(s.m_ucPrefixLength, 0);
    }
}
