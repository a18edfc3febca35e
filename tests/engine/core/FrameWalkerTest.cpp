// Splitting received datagrams into frames, against bytes written out by hand.

#include "core/FrameWalker.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The result of one complete walk. The frames point into the walked bytes, so payloads may be read
// only while that vector is alive. Tests that pass a temporary check just the frame count and the
// end reason.
struct Walked
{
    std::vector<CFrameView> frames;
    CFrameWalker::EEnd eEnd;
};

// Walks until bNext refuses, then takes the reason. The default of 12 channels makes 0 to 11
// valid.
Walked wWalk(const std::vector<uint8_t>& d, uint32_t ulMaxChannels = 12)
{
    Walked w;
    CFrameWalker walker(d.data(), d.size(), ulMaxChannels);
    CFrameView f;
    while (walker.bNext(f))
        w.frames.push_back(f);
    w.eEnd = walker.eGetEnd();
    // Once ended, it stays ended.
    EXPECT_FALSE(walker.bNext(f));
    return w;
}

// Joins the parts without padding, so each frame starts right where the one before it ends.
std::vector<uint8_t> vecCat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

// Device-information reply: channel -1, object 0, method 104, 4 bytes.
const std::vector<uint8_t> kInfo = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,    0, 104, 0,
                                    0,    0,    4,    0,    0, 0, 0xC9, 0, 0,   0};
// Channel 11, object 3, method 2, 2 bytes.
const std::vector<uint8_t> kChannel11 = {11, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0xAB, 0xCD};
// Module message: channel -2, object 7, method 2222, no payload.
const std::vector<uint8_t> kModuleAck = {0xFE, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 0xAE, 0x08, 0, 0, 0, 0, 0, 0};
// Peer message: channel -5.
const std::vector<uint8_t> kPeer = {0xFB, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x42};

} // namespace

TEST(FrameWalkerTest, FramesBackToBackAreReturnedInOrderWithTheirFields)
{
    const std::vector<uint8_t> d = vecCat({kInfo, kChannel11, kModuleAck, kPeer});
    const Walked w = wWalk(d);
    // Stops the test on a wrong count, because the lines below index all four frames.
    ASSERT_EQ(w.frames.size(), 4u);
    EXPECT_EQ(w.eEnd, CFrameWalker::eEndOfData);

    EXPECT_EQ(w.frames[0].lChannel, -1);
    EXPECT_EQ(w.frames[0].lObject, 0);
    EXPECT_EQ(w.frames[0].lMethod, 104);
    EXPECT_EQ(w.frames[0].ulLength, 4u);
    // The payload follows a 16-byte header and is a pointer into the datagram, not a copy.
    EXPECT_EQ(w.frames[0].pchPayload, d.data() + 16);
    EXPECT_EQ(w.frames[0].pchPayload[0], 0xC9);

    EXPECT_EQ(w.frames[1].lChannel, 11);
    EXPECT_EQ(w.frames[1].lObject, 3);
    EXPECT_EQ(w.frames[1].lMethod, 2);
    EXPECT_EQ(w.frames[1].ulLength, 2u);
    // The first frame takes 16 + 4 = 20 bytes, so the second payload starts at 20 + 16 = 36.
    EXPECT_EQ(w.frames[1].pchPayload, d.data() + 20 + 16);

    EXPECT_EQ(w.frames[2].lChannel, -2);
    EXPECT_EQ(w.frames[2].lObject, 7);
    // The header is little-endian: bytes AE 08 read as 0x08AE, which is 2222.
    EXPECT_EQ(w.frames[2].lMethod, 2222);
    EXPECT_EQ(w.frames[2].ulLength, 0u);

    EXPECT_EQ(w.frames[3].lChannel, -5);
    EXPECT_EQ(w.frames[3].pchPayload[0], 0x42);
}

TEST(FrameWalkerTest, AnEmptyDatagramHoldsNoFrame)
{
    const Walked w = wWalk({});
    EXPECT_TRUE(w.frames.empty());
    EXPECT_EQ(w.eEnd, CFrameWalker::eEndOfData);
    CFrameWalker nullWalker(nullptr, 100, 12); // no data at all is no data, whatever the length says
    CFrameView f;
    EXPECT_FALSE(nullWalker.bNext(f));
}

// Channels -1, -2 and -5 pass even when the device has no channels, while other negatives fail.
// From 0 upwards a channel must be below the maximum, so with 12 channels 11 passes and 12 does
// not.
TEST(FrameWalkerTest, ChannelsOutsideTheDeviceEndTheWalk)
{
    struct Case
    {
        int32_t ch;
        uint32_t max;
        bool bValid;
    };
    const Case cases[] = {
        {-1, 0, true},   {-2, 0, true},   {-5, 0, true},          {-3, 12, false},
        {-4, 12, false}, {-6, 12, false}, {0, 12, true},          {11, 12, true},
        {12, 12, false}, {0, 0, false},   {INT32_MIN, 12, false},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bad = kChannel11;
        // Converted to unsigned so the shifts yield the two's complement bytes: -3 becomes FD FF
        // FF FF.
        const uint32_t u = static_cast<uint32_t>(c.ch);
        bad[0] = uint8_t(u);
        bad[1] = uint8_t(u >> 8);
        bad[2] = uint8_t(u >> 16);
        bad[3] = uint8_t(u >> 24);
        // The damaged frame sits between two good ones, so a count of 3 shows the walk went past
        // it and 1 shows it stopped there.
        const Walked w = wWalk(vecCat({kInfo, bad, kInfo}), c.max);
        if (c.bValid)
        {
            EXPECT_EQ(w.frames.size(), 3u) << "channel " << c.ch;
        }
        else
        {
            EXPECT_EQ(w.frames.size(), 1u) << "channel " << c.ch; // the frames before it are kept
            EXPECT_EQ(w.eEnd, CFrameWalker::eBadChannel) << "channel " << c.ch;
        }
    }
}

TEST(FrameWalkerTest, ALengthOver4096EndsTheWalkAnd4096IsAllowed)
{
    std::vector<uint8_t> big = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0, 0x00, 0x10, 0, 0}; // 4096
    // Keeps the 16 header bytes and appends the payload the length word promises.
    big.resize(16 + 4096, 0x55);
    Walked w = wWalk(vecCat({big, kInfo}));
    // The second frame is found only if the walker steps over exactly 16 + 4096 bytes.
    EXPECT_EQ(w.frames.size(), 2u);

    std::vector<uint8_t> tooBig = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0, 0x01, 0x10, 0, 0}; // 4097
    // All 4097 bytes are present, so the walk can end only because of the limit, not for missing
    // data.
    tooBig.resize(16 + 4097, 0x55);
    w = wWalk(vecCat({kInfo, tooBig}));
    EXPECT_EQ(w.frames.size(), 1u);
    EXPECT_EQ(w.eEnd, CFrameWalker::eTooLong);

    // A huge length word never wraps the bounds check.
    const std::vector<uint8_t> huge = {0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,
                                       1,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF};
    // In 32 bits 16 + 0xFFFFFFFF wraps to 15, which would seem to fit. The expected reason is
    // eTooLong although no payload follows, so the limit must take precedence over the check for
    // missing bytes.
    w = wWalk(huge);
    EXPECT_TRUE(w.frames.empty());
    EXPECT_EQ(w.eEnd, CFrameWalker::eTooLong);
}

TEST(FrameWalkerTest, AFrameCutShortAndATrailingPieceAreDropped)
{
    // Third frame promises 4 bytes, 3 follow.
    const std::vector<uint8_t> cut(kInfo.begin(), kInfo.end() - 1);
    Walked w = wWalk(vecCat({kInfo, kChannel11, cut}));
    EXPECT_EQ(w.frames.size(), 2u);
    EXPECT_EQ(w.eEnd, CFrameWalker::eCutShort);

    // Fewer bytes than a header after a whole frame.
    w = wWalk(vecCat({kInfo, std::vector<uint8_t>(15, 0xFF)}));
    // Fifteen bytes are one short of a header. Their 0xFF values would read as channel -1, so the
    // size alone must stop the walk.
    EXPECT_EQ(w.frames.size(), 1u);
    EXPECT_EQ(w.eEnd, CFrameWalker::eCutShort);

    // Every prefix of a valid datagram walks without reading beyond it.
    const std::vector<uint8_t> whole = vecCat({kInfo, kChannel11, kPeer});
    // The datagram is 20 + 18 + 17 = 55 bytes, and n runs from nothing to all of it. At 38, for
    // example, two frames are complete.
    for (size_t n = 0; n <= whole.size(); ++n)
    {
        // Each prefix gets its own buffer, so the bytes cut off do not simply follow it in memory
        // as they would in whole.
        const std::vector<uint8_t> prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        const Walked p = wWalk(prefix);
        for (const CFrameView& f : p.frames)
        {
            EXPECT_GE(f.pchPayload, prefix.data());
            // Equality is allowed, since a payload may end exactly where the prefix does.
            EXPECT_LE(f.pchPayload + f.ulLength, prefix.data() + prefix.size());
        }
    }
}
