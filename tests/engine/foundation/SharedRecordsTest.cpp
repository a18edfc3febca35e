/*
 * Checks the small value types and helper functions that other engine code shares: rectangles,
 * points, MAC addresses, GUIDs, rounding and conversion helpers, and the remote parameter and IP
 * command records. The archive tests store an object through vecStore, compare the bytes with a
 * blob put together by hand from cHeader, and load that blob into a second object, so the byte
 * layout itself is pinned and not just the round trip. Damaged blobs are built by hand and show
 * what a failed load leaves in its target. The equality tests change one field at a time to show
 * which fields count.
 */
#include "foundation/DeviceMacRef.h"
#include "foundation/GUID.h"
#include "foundation/IPCommandInfo.h"
#include "foundation/RemoteParamList.h"
#include "foundation/RemoteParamRef.h"
#include "foundation/SharedHelpers.h"
#include "foundation/XPPoint.h"
#include "foundation/XPRect.h"

#include "ArchiveTestUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <set>

// ---------------------------------------------------------------- rectangles and points

struct UnionCase
{
    const char* name;
    // The braces give left, top, right, bottom, though the archive stores them in another order.
    // The inputs are a and b; out is the expected union.
    CXPRect a, b, out;
    // The expected return value: true when at least one input has an area, false when both are
    // empty.
    bool bResult;
};

class UnionRect : public ::testing::TestWithParam<UnionCase>
{
};

TEST_P(UnionRect, Case)
{
    const UnionCase& c = GetParam();
    // Starts with values that no row expects, so a bUnionRect that returned without writing its
    // output would be noticed, also in the row where it returns false.
    CXPRect out{99, 99, 99, 99};
    EXPECT_EQ(bUnionRect(out, c.a, c.b), c.bResult);
    EXPECT_EQ(out, c.out);
}

// A rectangle with no width or no height counts as empty: {5, 5, 5, 9} has no width and {2, 2, 8,
// 2} no height. With one empty input the other is the result; with two, the second input is copied
// out. Otherwise the lower left and top and the higher right and bottom win, so Overlap gives
// min(0, -3), min(5, 8), max(10, 4), max(20, 30). The names become part of the test names and must
// differ.
INSTANTIATE_TEST_SUITE_P(
    Table, UnionRect,
    ::testing::Values(UnionCase{"EmptyAndFull", {}, {0, 0, 10, 10}, {0, 0, 10, 10}, true},
                      UnionCase{"FullAndEmpty", {0, 0, 10, 10}, {5, 5, 5, 9}, {0, 0, 10, 10}, true},
                      UnionCase{"BothEmpty", {1, 1, 1, 5}, {2, 2, 8, 2}, {2, 2, 8, 2}, false},
                      // An empty rectangle far away does not stretch the result.
                      UnionCase{"EmptyFarAway", {100, 100, 100, 100}, {0, 0, 1, 1}, {0, 0, 1, 1}, true},
                      UnionCase{"Overlap", {0, 5, 10, 20}, {-3, 8, 4, 30}, {-3, 5, 10, 30}, true},
                      UnionCase{"Disjoint", {0, 0, 1, 1}, {5, 6, 7, 8}, {0, 0, 7, 8}, true}),
    [](const ::testing::TestParamInfo<UnionCase>& i) { return std::string(i.param.name); });

TEST(UnionRectAlias, OutputMayBeAnInput)
{
    CXPRect a{0, 0, 5, 5};
    const CXPRect b{3, 3, 9, 9};
    // The output is also the first input, so both inputs have to be read before the output is
    // changed.
    EXPECT_TRUE(bUnionRect(a, a, b));
    EXPECT_EQ(a, (CXPRect{0, 0, 9, 9}));
}

TEST(RectArchive, StoresLeftRightTopBottom)
{
    CXPRect r{1, 2, 3, 4};
    const Bytes blob = vecStore([&](CXPArchive& ar) { r.vSerialize(ar); });
    // After the 4-byte header come version 1 and then left, right, top, bottom, so the braces' 1,
    // 2, 3, 4 are stored as 1, 3, 2, 4. Files depend on this order.
    EXPECT_EQ(blob, cHeader().i32(1).i32(1).i32(3).i32(2).i32(4).v());

    CXPRect loaded;
    CXPArchive ar(blob.data(), int(blob.size()));
    loaded.vSerialize(ar);
    EXPECT_EQ(loaded, r);
}

TEST(RectArchive, OtherVersionReadsNothingMore)
{
    const Bytes blob = cHeader().i32(2).i32(1).i32(3).i32(2).i32(4).v();
    CXPRect r{7, 7, 7, 7};
    CXPArchive ar(blob.data(), int(blob.size()));
    r.vSerialize(ar);
    EXPECT_EQ(r, (CXPRect{7, 7, 7, 7}));
    // The position is 8: the header and the version were read, while the 16 bytes of coordinates
    // stay unread and the rectangle keeps its old values.
    EXPECT_EQ(ar.ulGetPosition(), 8u);
}

TEST(PointArchive, Form)
{
    CXPPoint p{-1, 300};
    const Bytes blob = vecStore([&](CXPArchive& ar) { p.vSerialize(ar); });
    // Version 1, then the two coordinates in the order of the braces. The -1 shows that they are
    // stored with their sign.
    EXPECT_EQ(blob, cHeader().i32(1).i32(-1).i32(300).v());
    CXPPoint loaded;
    CXPArchive ar(blob.data(), int(blob.size()));
    loaded.vSerialize(ar);
    EXPECT_EQ(loaded, p);
}

// ---------------------------------------------------------------- MAC addresses

TEST(MacAddress, ZeroAndSame)
{
    const uint8_t zero[6] = {};
    // This address and the next differ only in the last byte, and first has only its first byte
    // set. Together they catch a comparison that stops early or skips an end.
    const uint8_t a[6] = {0, 0, 0, 0, 0, 1};
    const uint8_t b[6] = {0, 0, 0, 0, 0, 2};
    const uint8_t first[6] = {1, 0, 0, 0, 0, 0};
    EXPECT_TRUE(bIsZeroMAC(zero));
    EXPECT_FALSE(bIsZeroMAC(a));
    EXPECT_FALSE(bIsZeroMAC(first));
    EXPECT_FALSE(bIsSameMAC(a, b));
    EXPECT_TRUE(bMacAddressesDiffer(a, b));
    EXPECT_TRUE(bIsSameMAC(a, a));
    EXPECT_FALSE(bMacAddressesDiffer(a, a));
}

TEST(MacAddress, TextIsUnsignedDecimal)
{
    // The values from 128 up would come out negative if the bytes were taken as signed char. The
    // parts are not padded either: 0 stays one digit and 17 two.
    const uint8_t mac[6] = {0, 17, 128, 200, 254, 255};
    EXPECT_TRUE(strMacToText(mac) == "0:17:128:200:254:255");
}

TEST(MacAddress, ArchiveForm)
{
    uint8_t mac[6] = {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01};
    const Bytes blob = vecStore([&](CXPArchive& ar) { vSerializeMacAddress(mac, ar); });
    // The six bytes follow the version as they are, with no length before them.
    EXPECT_EQ(blob, cHeader().i32(1).raw(Bytes{0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01}).v());

    uint8_t loaded[6] = {};
    CXPArchive ar(blob.data(), int(blob.size()));
    vSerializeMacAddress(loaded, ar);
    EXPECT_TRUE(bIsSameMAC(loaded, mac));
}

TEST(MacAddress, OtherVersionLeavesTheMacAndReadsNothingMore)
{
    const Bytes blob = cHeader().i32(2).i32(0x55).v();
    uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    CXPArchive ar(blob.data(), int(blob.size()));
    vSerializeMacAddress(mac, ar);
    EXPECT_EQ(mac[0], 1);
    EXPECT_EQ(mac[5], 6);
    int32_t next = 0;
    // With an unknown version the MAC loader stops after the version but the archive stays good,
    // so the next read gets the value that follows. A GUID with another version fails the archive
    // instead.
    EXPECT_TRUE(ar.bReadInt32(next));
    EXPECT_EQ(next, 0x55);
}

TEST(MacAddress, ShortDataLeavesTheMac)
{
    // Three bytes are there where six are needed. The read is refused as a whole: mac[0] stays 1
    // and does not become 9, and the archive is failed from then on.
    const Bytes blob = cHeader().i32(1).raw(Bytes{9, 9, 9}).v();
    uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    CXPArchive ar(blob.data(), int(blob.size()));
    vSerializeMacAddress(mac, ar);
    EXPECT_EQ(mac[0], 1);
    EXPECT_FALSE(ar.bIsGood());
}

// ---------------------------------------------------------------- identifiers

TEST(Guid, FreshIdentifiersAreRandomVersion4)
{
    std::set<std::array<uint8_t, 16>> seen;
    for (int i = 0; i < 50; ++i)
    {
        // The argument 0 asks for a fresh identifier; a value other than 0 asks for the nil one,
        // as the next test shows with 1, -1 and 2.
        const CGUID g(0);
        EXPECT_FALSE(g.bIsNil());
        EXPECT_EQ(g.m_UUID[6] >> 4, 4);      // version 4
        EXPECT_EQ(g.m_UUID[8] & 0xC0, 0x80); // RFC 4122 variant
        seen.insert(g.m_UUID);
    }
    // A set drops duplicates, so 50 entries mean that no two identifiers were equal. The default
    // constructor makes fresh ones too.
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_NE(CGUID(), CGUID());
}

TEST(Guid, NilOnRequest)
{
    for (int flag : {1, -1, 2})
    {
        const CGUID g(flag);
        EXPECT_TRUE(g.bIsNil());
        EXPECT_EQ(g, CGUID(1));
    }
    EXPECT_EQ(strGuidToString(CGUID(1)), "00000000-0000-0000-0000-000000000000");
}

TEST(Guid, TextIsLowerCase8_4_4_4_12)
{
    CGUID g(1);
    // The bytes become 00, 11, 22 up to ff, so each byte can be recognised by its place in the
    // text.
    for (int i = 0; i < 16; ++i)
        g.m_UUID[i] = uint8_t(i * 0x11);
    EXPECT_EQ(strGuidToString(g), "00112233-4455-6677-8899-aabbccddeeff");
    const std::string text = strGuidToString(CGUID(0));
    ASSERT_EQ(text.size(), 36u);
    // strchr also finds the zero that ends the digit list, which is why the character itself is
    // tested as well.
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(text[i], '-');
        else
            EXPECT_TRUE(std::strchr("0123456789abcdef", text[i]) && text[i]) << text;
    }
    // Index 14 is the first digit of the third group: 8 digits, a hyphen, 4 digits and a hyphen
    // come before it. It is the upper half of byte 6, which holds the version.
    EXPECT_EQ(text[14], '4');
}

TEST(Guid, ArchiveForm)
{
    CGUID g(1);
    for (int i = 0; i < 16; ++i)
        g.m_UUID[i] = uint8_t(0xF0 + i);
    const Bytes blob = vecStore([&](CXPArchive& ar) { vSerializeGUID(g, ar); });
    // The 16 bytes are stored in array order after version 1, with no group turned round for byte
    // order.
    CBytes expected = cHeader().i32(1);
    for (int i = 0; i < 16; ++i)
        expected.u8(uint8_t(0xF0 + i));
    EXPECT_EQ(blob, expected.v());

    CGUID loaded(1);
    CXPArchive ar(blob.data(), int(blob.size()));
    vSerializeGUID(loaded, ar);
    EXPECT_EQ(loaded, g);
}

TEST(Guid, LoadOfOtherVersionOrShortDataKeepsTheIdentifier)
{
    const CGUID original(0);
    // The three blobs are a wrong version with all 16 bytes, the right version with one byte too
    // few, and a header with nothing behind it. None of them may change the identifier, not even
    // in part.
    for (const Bytes& blob : {cHeader().i32(2).raw(Bytes(16, 0xAA)).v(),
                              cHeader().i32(1).raw(Bytes(15, 0xAA)).v(), cHeader().v()})
    {
        CGUID g = original;
        CXPArchive ar(blob.data(), int(blob.size()));
        vSerializeGUID(g, ar);
        EXPECT_EQ(g, original);
    }
}

// Only version 1 is ever written: another version is damage, and reading on would take the 16 bytes
// it leaves for the fields after it. The archive fails, so the record holding it is refused.
TEST(Guid, AnotherVersionFailsTheArchive)
{
    const struct
    {
        int32_t lVersion;
        // The last row, 0x01000000, is a version 1 with its bytes in the opposite order; it is
        // refused like other wrong numbers.
        bool bGood;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {0x01000000, false}};
    for (const auto& c : cases)
    {
        // The 7 stands for the next field of a record. It may be reached only when the identifier
        // before it was read whole.
        const Bytes blob = cHeader().i32(c.lVersion).raw(Bytes(16, 0xAA)).i32(7).v();
        CGUID g(1);
        CXPArchive ar(blob.data(), int(blob.size()));
        vSerializeGUID(g, ar);
        int32_t lAfter = 0;
        EXPECT_EQ(ar.bReadInt32(lAfter) && ar.bIsGood(), c.bGood) << c.lVersion;
        // The identifier starts as nil and the stored bytes are all 0xAA, so it stops being nil
        // only if the load took them.
        EXPECT_EQ(g.bIsNil(), !c.bGood) << c.lVersion;
        if (c.bGood)
        {
            EXPECT_EQ(lAfter, 7);
        }
    }
}

// ---------------------------------------------------------------- numeric helpers

TEST(NumericHelpers, HexDigitValue)
{
    // Goes through all 256 byte values, those above 127 included, so the characters next to the
    // digit ranges are covered as well.
    for (int c = 0; c < 256; ++c)
    {
        int expected = -1;
        if (c >= '0' && c <= '9')
            expected = c - '0';
        else if (c >= 'A' && c <= 'F')
            expected = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            expected = c - 'a' + 10;
        EXPECT_EQ(iHexDigitValue(uint8_t(c)), expected) << c;
    }
    EXPECT_EQ(iHexDigitValue('G'), -1);
    EXPECT_EQ(iHexDigitValue('f'), 15);
}

TEST(NumericHelpers, ReverseBits)
{
    // For example 0xDE is 1101 1110, which read backwards is 0111 1011, or 0x7B.
    const std::pair<uint8_t, uint8_t> table[] = {{0x00, 0x00}, {0x01, 0x80}, {0x80, 0x01}, {0xDE, 0x7B},
                                                 {0x51, 0x8A}, {0xFF, 0xFF}, {0xF0, 0x0F}, {0x02, 0x40}};
    for (auto [in, out] : table)
        EXPECT_EQ(ucReverseBits(in), out) << int(in);
    // Reversing twice has to give the byte back, which covers the values that the table leaves
    // out.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(ucReverseBits(ucReverseBits(uint8_t(b))), b);
}

struct RoundCase
{
    float x;
    // Expected from iRoundHalfDown: positive values go to the nearest integer with halves going
    // down, so 2.5 gives 2 and 2.6 gives 3. Negative values with a fraction go to the next lower
    // integer, so -2.3 gives -3.
    int halfDown;
    // Expected from iRoundHalfAway: the nearest integer on both sides of zero. A half goes to the
    // lower one, so 2.5 gives 2 and -2.5 gives -3, while -0.4 gives 0.
    int halfAway;
};

TEST(NumericHelpers, RoundingTable)
{
    const RoundCase table[] = {
        {0.0f, 0, 0},    {0.4f, 0, 0},    {0.5f, 0, 0},    {0.6f, 1, 1},          {1.5f, 1, 1},
        {2.4f, 2, 2},    {2.5f, 2, 2},    {2.6f, 3, 3},    {3.5f, 3, 3},          {-0.4f, -1, 0},
        {-0.5f, -1, -1}, {-0.6f, -1, -1}, {-2.3f, -3, -2}, {-2.4f, -3, -2},       {-2.5f, -3, -3},
        {-2.6f, -3, -3}, {-3.0f, -3, -3}, {7.0f, 7, 7},    {1000.5f, 1000, 1000},
    };
    for (const RoundCase& c : table)
    {
        EXPECT_EQ(iRoundHalfDown(c.x), c.halfDown) << c.x;
        EXPECT_EQ(iRoundHalfAway(c.x), c.halfAway) << c.x;
    }
}

TEST(NumericHelpers, RoundingSaturatesInsteadOfOverflowing)
{
    // Converting a float outside the range of int is undefined in C++, so the helpers have to
    // limit the value before they convert it. NaN has no nearest integer and gives 0.
    EXPECT_EQ(iRoundHalfDown(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(iRoundHalfAway(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(iRoundHalfAway(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(NumericHelpers, CelsiusToFahrenheit)
{
    // Both sides are in hundredths of a degree, so 2500 is 25 degrees and gives 7700. The results
    // match (c * 9 + 16000) / 5 cut toward zero: 1 gives 16009 / 5 = 3201, -1777 gives 7 / 5 = 1,
    // -1778 gives -2 / 5 = 0 and -1779 gives -11 / 5 = -2. Adding the offset after the division
    // would change some of these.
    const std::pair<int32_t, int32_t> table[] = {
        {2500, 7700}, {-4000, -4000}, {0, 3200}, {100, 3380}, {-1778, -0},    {-1777, 1},
        {-1779, -2},  {1, 3201},      {3, 3205}, {-3, 3194},  {10000, 21200},
    };
    for (auto [c, f] : table)
        EXPECT_EQ(iCelsiusToFahrenheit(c), f) << c;
    // Extreme inputs do not overflow in the intermediate product.
    EXPECT_EQ(iCelsiusToFahrenheit(1000000000), 1800003200);
}

// ---------------------------------------------------------------- records

TEST(DeviceMacRef, ClearAndEquality)
{
    CDeviceMacRef a;
    std::memset(static_cast<void*>(&a), 0x5A, sizeof a); // as found in a record built without a constructor
    a.vClear();
    EXPECT_TRUE(bIsZeroMAC(a.m_ucMAC));
    EXPECT_EQ(a.m_lValue, 0);

    CDeviceMacRef b;
    b.m_ucMAC[5] = 1;
    b.m_lValue = 3;
    // Starts again from an equal copy before each change, so that only one field differs in each
    // comparison.
    a = b;
    EXPECT_TRUE(a == b);
    a.m_lValue = 4;
    EXPECT_FALSE(a == b);
    a = b;
    a.m_ucMAC[0] = 9;
    EXPECT_FALSE(a == b);
}

TEST(RemoteParamRef, ClearKeepsTheSixthWord)
{
    CRemoteParamRef r;
    for (int i = 0; i < 6; ++i)
        r.m_ucMAC[i] = uint8_t(i + 1);
    r.m_lDeviceType = 1;
    r.m_lObject = 2;
    r.m_lChannel = 3;
    r.m_lData1 = 4;
    r.m_lData2 = 5;
    r.m_lDeviceId = 6;
    r.vClear();
    EXPECT_TRUE(bIsZeroMAC(r.m_ucMAC));
    EXPECT_EQ(r.m_lDeviceType, 0);
    EXPECT_EQ(r.m_lObject, 0);
    EXPECT_EQ(r.m_lChannel, 0);
    EXPECT_EQ(r.m_lData1, 0);
    EXPECT_EQ(r.m_lData2, 0);
    // vClear leaves m_lDeviceId alone, so code that reuses a record must set that word itself.
    EXPECT_EQ(r.m_lDeviceId, 6);
}

TEST(RemoteParamRef, EqualityNeedsMacAndAllSixWords)
{
    CRemoteParamRef a;
    a.m_lDeviceType = 1, a.m_lObject = 2, a.m_lChannel = 3, a.m_lData1 = 4, a.m_lData2 = 5, a.m_lDeviceId = 6;
    a.m_ucMAC[2] = 7;
    // Pointers to members let the loop raise one word at a time, so a word left out of operator==
    // shows up by itself.
    int32_t CRemoteParamRef::*words[] = {&CRemoteParamRef::m_lDeviceType, &CRemoteParamRef::m_lObject,
                                         &CRemoteParamRef::m_lChannel,    &CRemoteParamRef::m_lData1,
                                         &CRemoteParamRef::m_lData2,      &CRemoteParamRef::m_lDeviceId};
    for (auto w : words)
    {
        CRemoteParamRef b = a;
        EXPECT_TRUE(a == b);
        b.*w += 1;
        EXPECT_FALSE(a == b);
    }
    CRemoteParamRef b = a;
    b.m_ucMAC[5] = 1;
    EXPECT_FALSE(a == b);
}

TEST(RemoteParamRef, ArchiveFormIsMacRecordThenSixWords)
{
    CRemoteParamRef r;
    r.m_ucMAC[0] = 0xAA;
    r.m_ucMAC[5] = 0xBB;
    r.m_lDeviceType = 37, r.m_lObject = 1, r.m_lChannel = 4, r.m_lData1 = 2, r.m_lData2 = 0,
    r.m_lDeviceId = 12;
    const Bytes blob = vecStore([&](CXPArchive& ar) { r.vSerialize(ar); });
    // The MAC comes as its own record with its version 1. The six words follow directly, with no
    // version for the whole, in the order type, object, channel, data 1, data 2, device id.
    EXPECT_EQ(
        blob,
        cHeader().i32(1).raw(Bytes{0xAA, 0, 0, 0, 0, 0xBB}).i32(37).i32(1).i32(4).i32(2).i32(0).i32(12).v());
    CRemoteParamRef loaded;
    CXPArchive ar(blob.data(), int(blob.size()));
    loaded.vSerialize(ar);
    EXPECT_TRUE(loaded == r);
}

TEST(RemoteParamList, CopyAssignAndEquality)
{
    CRemoteParamList a;
    EXPECT_TRUE(a.m_strName.empty());
    EXPECT_TRUE(a.m_vecRefs.empty());
    a.m_strName = "State 1";
    CRemoteParamRef r;
    r.m_lChannel = 3;
    a.m_vecRefs.push_back(r);
    r.m_lChannel = 4;
    a.m_vecRefs.push_back(r);

    CRemoteParamList b(a);
    EXPECT_TRUE(a == b);
    CRemoteParamList c;
    c.assign(a);
    EXPECT_TRUE(c == a);
    // Assigning a list to itself must not empty it before it is copied.
    c.assign(c);
    EXPECT_TRUE(c == a);

    b.m_strName = "State 2";
    EXPECT_FALSE(a == b);
    b = a;
    b.m_vecRefs.pop_back();
    EXPECT_FALSE(a == b);
    b = a;
    std::swap(b.m_vecRefs[0], b.m_vecRefs[1]); // order matters
    EXPECT_FALSE(a == b);
    b = a;
    // The length 8 takes the zero character into the string. A comparison that stops at the first
    // zero would call the two names equal.
    b.m_strName = std::string("State 1\0", 8); // names of different length
    EXPECT_FALSE(a == b);
}

TEST(IPCommandInfo, ResetKeepsLabelAndData)
{
    CIPCommandInfo c;
    c.m_ucFlag = 1;
    std::memcpy(c.m_achLabel, "Button", 7);
    c.m_aucData[0] = 0x42;
    c.m_ulDataLength = 1;
    c.m_ulIPAddress = 0x0A000001;
    c.m_lPort = 80;
    c.m_lOption2 = 1;
    c.m_lOption3 = 1;
    c.vReset();
    EXPECT_EQ(c.m_ucFlag, 0);
    EXPECT_EQ(c.m_ulDataLength, 0u);
    // Address and port go back to fixed defaults and not to zero, while the flag, the length and
    // both options become 0.
    EXPECT_EQ(c.m_ulIPAddress, 0xC0A80064u);
    EXPECT_EQ(c.m_lPort, 1992);
    EXPECT_EQ(c.m_lOption2, 0);
    EXPECT_EQ(c.m_lOption3, 0);
    EXPECT_STREQ(c.m_achLabel, "Button");
    EXPECT_EQ(c.m_aucData[0], 0x42);
}

TEST(IPCommandInfo, EqualityLooksOnlyAtTheUsedData)
{
    CIPCommandInfo a;
    a.vReset();
    std::memcpy(a.m_achLabel, "Go", 3);
    // Only bytes 0 to 2 count. What lies behind them in the buffer, set to 99 below, is left over
    // and must not make two commands differ.
    a.m_ulDataLength = 3;
    a.m_aucData[0] = 1, a.m_aucData[1] = 2, a.m_aucData[2] = 3;
    CIPCommandInfo b = a;
    b.m_aucData[3] = 99;
    b.m_aucData[299] = 99;
    EXPECT_TRUE(a == b);
    b.m_aucData[2] = 4;
    EXPECT_FALSE(a == b);

    b = a;
    b.m_achLabel[15] = 'x'; // all 16 label bytes count
    EXPECT_FALSE(a == b);
    b = a;
    b.m_lPort = 1;
    EXPECT_FALSE(a == b);
    b = a;
    b.m_lOption3 = 1;
    EXPECT_FALSE(a == b);
}

TEST(IPCommandInfo, OversizedLengthComparesOnlyTheBuffer)
{
    CIPCommandInfo a;
    // The comparison has to limit this length to the size of the buffer; taken as it is, it would
    // read about 4 GB past the start of the data.
    a.m_ulDataLength = 0xFFFFFFFF; // as read from a damaged file
    CIPCommandInfo b = a;
    EXPECT_TRUE(a == b);
}
