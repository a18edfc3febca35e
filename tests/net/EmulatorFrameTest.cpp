// The emulator's own frame writer and datagram splitter, against bytes written out by hand.

#include "EmulatorFrame.h"
#include "support/ByteConcat.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<uint8_t>;

// ch -1, ob 0, me 104, len 4, payload int32 0: the discovery request.
const Bytes kDiscoveryRequest = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x68, 0x00,
                                 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// ch 3, ob 1, me 0, len 4, payload 2222: an acknowledgement on a channel.
const Bytes kChannelAck = {0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0xAE, 0x08, 0x00, 0x00};
// ch -1, ob 0, me 2222, len 0: a bare acknowledgement.
const Bytes kBareAck = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
                        0xAE, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
} // namespace

TEST(EmulatorFrame, EncodesHeaderAndPayloadLittleEndian)
{
    EXPECT_EQ(CEmulatorFrame(-1, 0, 104, {0, 0, 0, 0}).vecEncode(), kDiscoveryRequest);
    const CEmulatorFrame request(3, 1, 0, {0x10, 0, 0, 0});
    EXPECT_EQ(CEmulatorFrame::cMakeAck(request).vecEncode(), kChannelAck);
    EXPECT_EQ(CEmulatorFrame(-1, 0, 2222).vecEncode(), kBareAck);
}

TEST(EmulatorFrame, SplitsFramesLaidBackToBack)
{
    const Bytes datagram = kDiscoveryRequest + kBareAck + kChannelAck;
    std::vector<CEmulatorFrame> frames;
    std::string err;
    ASSERT_TRUE(CEmulatorFrame::bParseDatagram(datagram.data(), datagram.size(), frames, err)) << err;
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].m_lMethod, 104);
    EXPECT_EQ(frames[1].m_lMethod, 2222);
    EXPECT_TRUE(frames[1].m_vecPayload.empty());
    EXPECT_EQ(frames[2].m_lChannel, 3);
    EXPECT_EQ(frames[2].m_lObject, 1);
    EXPECT_TRUE(frames[2].bIsPlainAck());
}

// Whatever is left out, the whole frames before it are kept and nothing is read past the buffer.
struct SBadDatagram
{
    const char* pszName;
    Bytes datagram;
    size_t ulWholeFrames;
};

class EmulatorFrameBad : public ::testing::TestWithParam<SBadDatagram>
{
};

TEST_P(EmulatorFrameBad, KeepsTheWholeFramesBeforeTheFault)
{
    const SBadDatagram& c = GetParam();
    // A copy of exactly the datagram's size, so that a read past it is caught by the sanitizer.
    std::vector<uint8_t> exact(c.datagram);
    std::vector<CEmulatorFrame> frames;
    std::string err;
    EXPECT_FALSE(CEmulatorFrame::bParseDatagram(exact.data(), exact.size(), frames, err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(frames.size(), c.ulWholeFrames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmulatorFrameBad,
    ::testing::Values(
        SBadDatagram{"ThirdFrameCutShort",
                     kDiscoveryRequest + kBareAck + Bytes(kChannelAck.begin(), kChannelAck.end() - 1), 2},
        SBadDatagram{"TrailingPieceShorterThanHeader", kBareAck + Bytes{0xFF, 0xFF, 0xFF}, 1},
        // Length word 4097.
        SBadDatagram{"LengthAboveLimit",
                     kBareAck + Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x68, 0, 0, 0, 0x01, 0x10, 0, 0} +
                         Bytes(4097, 0),
                     1},
        // Length word 0xFFFFFFFF must not wrap an offset.
        SBadDatagram{"LengthAllOnes", Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2},
                     0},
        SBadDatagram{"OnlyPartOfAHeader", Bytes{0xFF, 0xFF}, 0}),
    [](const ::testing::TestParamInfo<SBadDatagram>& i) { return std::string(i.param.pszName); });

TEST(EmulatorFrame, AcceptsTheLargestPayloadAndAnEmptyDatagram)
{
    const Bytes big = CEmulatorFrame(-1, 0, 101, Bytes(4096, 0x5A)).vecEncode();
    std::vector<CEmulatorFrame> frames;
    std::string err;
    ASSERT_TRUE(CEmulatorFrame::bParseDatagram(big.data(), big.size(), frames, err)) << err;
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].m_vecPayload.size(), 4096u);
    frames.clear();
    EXPECT_TRUE(CEmulatorFrame::bParseDatagram(nullptr, 0, frames, err));
    EXPECT_TRUE(frames.empty());
}

TEST(EmulatorFrame, ByteReadersRefuseToReadPastTheEnd)
{
    const Bytes b = {1, 2, 3, 4, 5};
    uint32_t v = 7;
    EXPECT_TRUE(bGetUInt32At(b.data(), b.size(), 1, v));
    EXPECT_EQ(v, 0x05040302u);
    v = 7;
    EXPECT_FALSE(bGetUInt32At(b.data(), b.size(), 2, v));
    EXPECT_FALSE(bGetUInt32At(b.data(), b.size(), SIZE_MAX - 1, v));
    EXPECT_EQ(v, 7u);
    const CEmulatorFrame shortAck(-1, 0, 112, {0xAE, 0x08});
    EXPECT_FALSE(shortAck.bIsPlainAck());
}
