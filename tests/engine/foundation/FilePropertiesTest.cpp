/*
 * Pins down the stored form of CFileProperties: exact bytes when it is written, and every field
 * when it is read back. Hand-built blobs go through bLoadProperties, which runs vSerialize on a
 * loading archive, and vExpectFields then compares all eight fields. The values of a fresh object
 * (0, 1, 0, -1, 0 and counters 1, 1, 1) are the baseline for loads that must be refused without
 * changing anything.
 */
#include "foundation/FileProperties.h"

#include "ArchiveTestUtil.h"

#include <gtest/gtest.h>

namespace
{
bool bLoadProperties(CFileProperties& p, const Bytes& blob, uint32_t* pulPosition = nullptr)
{
    // The position reported later counts from the start of the blob, so it includes the 4 bytes of
    // the archive header.
    CXPArchive ar(blob.data(), int(blob.size()));
    const bool b = p.vSerialize(ar);
    if (pulPosition)
        *pulPosition = ar.ulGetPosition();
    return b;
}

void vExpectFields(const CFileProperties& p, uint8_t b1, uint8_t b2, int32_t w1, int32_t w2, int32_t w3,
                   int32_t dev, int32_t sys, int32_t link)
{
    EXPECT_EQ(p.m_ucHeaderByte1, b1);
    EXPECT_EQ(p.m_ucHeaderByte2, b2);
    EXPECT_EQ(p.m_lHeaderWord1, w1);
    EXPECT_EQ(p.m_lHeaderWord2, w2);
    EXPECT_EQ(p.m_lHeaderWord3, w3);
    EXPECT_EQ(p.m_ulNextDeviceId, dev);
    EXPECT_EQ(p.m_ulNextSystemGroupId, sys);
    EXPECT_EQ(p.m_ulNextLinkGroupId, link);
}
} // namespace

TEST(FileProperties, FreshHeaderStoresVersion2Items)
{
    CFileProperties p;
    // vecStore's writer returns nothing, so the result of vSerialize is carried out through the
    // capture.
    bool bResult = false;
    const Bytes blob = vecStore([&](CXPArchive& ar) { bResult = p.vSerialize(ar); });
    EXPECT_TRUE(bResult);
    // Version 2, bytes 0 and 1, words 0, -1, 0, counters 1, 1, 1.
    const Bytes expected = {0x02, 0x00, 0x00, 0x00,                         // archive header
                            0x02, 0x00, 0x00, 0x00, 0x00, 0x01,             // version, header bytes
                            0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, // header words 1, 2
                            0x00, 0x00, 0x00, 0x00,                         // header word 3
                            0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, // next device, system group
                            0x01, 0x00, 0x00, 0x00};                        // next link group
    EXPECT_EQ(blob, expected);
    // The nine items take 30 bytes; with the archive header the blob is 34.
    EXPECT_EQ(blob.size(), 34u);
}

TEST(FileProperties, Version2ReadsEverything)
{
    const Bytes blob = cHeader().i32(2).u8(7).u8(8).i32(9).i32(10).i32(11).i32(40).i32(50).i32(60).v();
    CFileProperties p;
    ASSERT_TRUE(bLoadProperties(p, blob));
    vExpectFields(p, 7, 8, 9, 10, 11, 40, 50, 60);
}

TEST(FileProperties, Version1KeepsTheGroupCounters)
{
    // A version 1 record ends after the device counter: 4 bytes of version, 2 header bytes, 12
    // bytes of words and 4 of counter make 22. The 99 lies behind it and must stay unread.
    const Bytes blob = cHeader().i32(1).u8(0).u8(1).i32(0).i32(-1).i32(0).i32(25).i32(99).v();
    CFileProperties p;
    // 12 and 13 differ from both the default 1 and the 99 in the blob, so a reset or a read too
    // far would show.
    p.m_ulNextSystemGroupId = 12;
    p.m_ulNextLinkGroupId = 13;
    uint32_t ulPos = 0;
    ASSERT_TRUE(bLoadProperties(p, blob, &ulPos));
    vExpectFields(p, 0, 1, 0, -1, 0, 25, 12, 13);
    EXPECT_EQ(ulPos, 4u + 22); // the word after the version-1 record is left for the next reader
}

TEST(FileProperties, OtherVersionsReadNothingMore)
{
    for (int32_t lVersion : {3, 0, -1})
    {
        // Everything after the version is a complete version 2 body, so only the version number
        // can cause the refusal.
        const Bytes blob =
            cHeader().i32(lVersion).u8(7).u8(8).i32(9).i32(10).i32(11).i32(40).i32(50).i32(60).v();
        CFileProperties p;
        uint32_t ulPos = 0;
        EXPECT_FALSE(bLoadProperties(p, blob, &ulPos)) << lVersion;
        // 4 bytes of archive header and 4 of version: reading stops right there.
        EXPECT_EQ(ulPos, 8u) << lVersion;
        vExpectFields(p, 0, 1, 0, -1, 0, 1, 1, 1);
    }
}

// A header cut short must not leave half-read counters that would hand out ids already in use.
TEST(FileProperties, TruncatedHeaderIsRefusedAndChangesNothing)
{
    const Bytes full = cHeader().i32(2).u8(7).u8(8).i32(9).i32(10).i32(11).i32(40).i32(50).i32(60).v();
    // Starts at 4 so that the archive header is always whole; the last round is a single byte
    // short of the full 34.
    for (size_t len = 4; len < full.size(); ++len)
    {
        CFileProperties p;
        // Neither the default 1 nor the blob's 40, so both a reset and a partial load would be
        // noticed.
        p.m_ulNextDeviceId = 5;
        EXPECT_FALSE(bLoadProperties(p, Bytes(full.begin(), full.begin() + long(len)))) << len;
        vExpectFields(p, 0, 1, 0, -1, 0, 5, 1, 1);
    }
}

TEST(FileProperties, RoundTripOfChangedCounters)
{
    CFileProperties p;
    p.m_ulNextDeviceId = 17;
    p.m_ulNextSystemGroupId = 4;
    p.m_ulNextLinkGroupId = 9;
    const Bytes blob = vecStore([&](CXPArchive& ar) { p.vSerialize(ar); });
    CFileProperties q;
    ASSERT_TRUE(bLoadProperties(q, blob));
    vExpectFields(q, 0, 1, 0, -1, 0, 17, 4, 9);
}

TEST(FileProperties, StoreIntoAFailedArchiveReportsFailure)
{
    CTempDir dir;
    // The folder "no" is never created, so the file cannot be opened; the failure has to come out
    // in the result of vSerialize.
    CXPArchive ar((dir / "no" / "file.qvl").wstring(), CXPArchive::eStore);
    CFileProperties p;
    EXPECT_FALSE(p.vSerialize(ar));
}
