// The emulator on 127.0.0.1 with ports chosen by the system, driven by a plain UDP client written
// here. Expected datagrams are written out byte by byte from the frame and information-block layouts.

#include "DeviceEmulator.h"
#include "EmulatorLoopbackTest.h"
#include "FamilyHandler.h"
#include "K37Layouts.h"
#include "TestUdpClient.h"
#include "support/ByteConcat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <tuple>

namespace
{
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;
// The frame and text layouts the other emulator tests write by hand (one name for each in a
// batched build).
using k37::Frame;
using k37::Text;

// Padding, reserved fields and zero words in the expected datagrams come from here. The
// parentheses matter: Bytes(n, 0) makes n zero bytes, where braces would make a list of two
// values.
Bytes Zeros(size_t n)
{
    return Bytes(n, 0);
}

// The payload of an ordinary acknowledgement is the number 2222 as a little-endian word: 0x08AE is
// 8 * 256 + 174. The acknowledgement repeats the header words of the request, so tests compare
// with Frame(channel, element, method, kAck2222).
const Bytes kAck2222 = {0xAE, 0x08, 0x00, 0x00};

// The reply of K37 device "Rack A 1", MAC 00:1D:C1:12:34:56, firmware 1.2.3.4, to method 104.
const Bytes kK37InfoReply = Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
                                  0x68, 0x00, 0x00, 0x00, 0x5C, 0x00, 0x00, 0x00} + // header, 92
                            Bytes{0xC9, 0x00, 0x00, 0x00} +
                            Zeros(4) +                                             // model 201, spare word
                            Text("Rack A 1", 50) + Zeros(2) +                      // name, padding
                            Bytes{0x00, 0x1D, 0xC1, 0x12, 0x34, 0x56} + Zeros(2) + // MAC (payload 60-65)
                            Bytes{0x7C, 0xAF, 0x9B, 0x00} +                        // firmware 10203004
                            Bytes{0x00, 0x77, 0x01, 0x00} +                        // sample rate 96000
                            Zeros(4) + Zeros(4) + Zeros(4) + // global mute, lock word, lock options
                            Bytes{0x00, 0x00, 0x40, 0x00};   // reserved, AES, reserved 64, preset flags

// Shortens the client's word encoder for use as a frame payload. The result is one 32-bit value in
// four bytes, so a frame around it is 16 + 4 = 20 bytes long.
Bytes Word(int32_t v)
{
    return CTestUdpClient::vecWord(v);
}

// Fixture for the tests that need a running emulator. A test builds a configuration, starts it
// with vStart, sends frames through the two helpers below and then checks both the datagrams that
// come back and the emulator's own records.
class DeviceEmulatorLoopback : public CEmulatorLoopbackTest
{
protected:
    // The name given here is only the base "Rack A"; the emulator adds the device number, which is
    // why the first device is expected as "Rack A 1". The MAC is a base too: device index i gets
    // the last byte 0x56 + i.
    static CEmulatorConfig cConfig(uint32_t ulCount = 1, int32_t lModel = 201)
    {
        CEmulatorConfig c = cLoopbackConfig(lModel, {0x00, 0x1D, 0xC1, 0x12, 0x34, 0x56}, "Rack A");
        c.m_ulCount = ulCount;
        // The generic device, whatever the model: the K37 unit has tests of its own.
        c.m_pcFamilyHandler = std::make_shared<CFamilyHandler>();
        return c;
    }

    // The endpoint is looked up at every send because the system chooses the ports. A test that
    // stops and restarts the emulator therefore needs no new address of its own.
    void vSendToDevice(uint32_t i, const Bytes& b) { vSendTo(m_pcEmu->cGetDeviceEndpoint(i), b); }
    void vSendToDiscovery(uint32_t i, const Bytes& b) { vSendTo(m_pcEmu->cGetDiscoveryEndpoint(i), b); }
};
} // namespace

// Compares the whole datagram, so a field that moves by one byte fails the test even if its value
// is right. The request is method 104 on channel -1 with a single zero word.
TEST_F(DeviceEmulatorLoopback, DiscoveryReplyCarriesModelNameMacAndFirmwareAtTheirOffsets)
{
    vStart(cConfig());
    vSendToDiscovery(0, Frame(-1, 0, 104, Word(0)));
    uint16_t port = 0;
    EXPECT_EQ(Receive(3000, &port), kK37InfoReply);
    // The reply comes from the device port, which is where the program will then connect.
    EXPECT_EQ(port, m_pcEmu->cGetDeviceEndpoint(0).m_usPort);
}

// Here the same request goes to the device port instead of the discovery port, and must bring back
// the identical 108 bytes: 16 of header and 92 of block.
TEST_F(DeviceEmulatorLoopback, DeviceInformationOnTheDevicePortIsTheSameReply)
{
    vStart(cConfig());
    vSendToDevice(0, Frame(-1, 0, 104, Word(0)));
    EXPECT_EQ(Receive(), kK37InfoReply);
}

// The three devices share one address and one discovery socket, so a single request must bring
// three replies. Their order is not assumed: MAC endings and source ports go into sets, and a
// duplicate would leave a set too small.
TEST_F(DeviceEmulatorLoopback, EveryDeviceOfASharedAddressAnswersOneDiscovery)
{
    vStart(cConfig(3));
    vSendToDiscovery(0, Frame(-1, 0, 104, Word(0)));
    std::set<uint16_t> ports;
    std::set<uint8_t> macLastBytes;
    for (int i = 0; i < 3; ++i)
    {
        uint16_t port = 0;
        const Bytes r = Receive(3000, &port);
        ASSERT_EQ(r.size(), 16u + 92u) << "reply " << i;
        EXPECT_EQ(CTestUdpClient::lWordAt(r, 16), 201);
        // Payload bytes 60 to 64 are the same for all three devices, because counting from 0x56 to
        // 0x58 does not carry into the byte before. Only byte 65 tells the devices apart.
        EXPECT_EQ((Bytes(r.begin() + 16 + 60, r.begin() + 16 + 65)), (Bytes{0x00, 0x1D, 0xC1, 0x12, 0x34}));
        macLastBytes.insert(r[16 + 65]);
        ports.insert(port);
    }
    EXPECT_EQ(macLastBytes, (std::set<uint8_t>{0x56, 0x57, 0x58}));
    EXPECT_EQ(ports.size(), 3u);
    EXPECT_EQ(m_pcEmu->ulCountSent(), 3u);
}

// The MAC is counted as one six-byte number with the last byte lowest. Adding 1 to a final 0xFF
// makes it 0x00 and carries 1 into the byte before; with all bytes at 0xFF the carry runs off the
// front and the address wraps to zero. No emulator is started, since aucMacOf needs only the
// configuration.
TEST_F(DeviceEmulatorLoopback, MacBaseCountsUpAcrossBytes)
{
    CEmulatorConfig c = cConfig();
    c.m_aucMacBase = {0x02, 0x00, 0x00, 0x00, 0x00, 0xFF};
    EXPECT_EQ(c.aucMacOf(1), (std::array<uint8_t, 6>{0x02, 0x00, 0x00, 0x00, 0x01, 0x00}));
    c.m_aucMacBase = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(c.aucMacOf(1), (std::array<uint8_t, 6>{0, 0, 0, 0, 0, 0}));
}

// Each request differs from a valid one in one respect: the first word, the payload, the channel,
// the method or the MAC it names. All must be recorded but stay unanswered.
TEST_F(DeviceEmulatorLoopback, OnlyATrueDiscoveryRequestIsAnsweredOnTheDiscoveryPort)
{
    vStart(cConfig());
    vSendToDiscovery(0, Frame(-1, 0, 104, Word(1)));         // first word not 0
    vSendToDiscovery(0, Frame(-1, 0, 104, Bytes(16, 0x11))); // a program's GUID request
    vSendToDiscovery(0, Frame(-5, 0, 104, Word(0)));         // peer channel
    vSendToDiscovery(0, Frame(-1, 0, 105, Word(0)));         // another method
    vSendToDiscovery(0, Frame(-1, 0, 193, Bytes{1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 16})); // someone else's MAC
    // Waiting until the five frames are recorded gives the zero below its meaning; without it the
    // count could be read before the frames had arrived.
    vWaitReceived(5);
    EXPECT_EQ(m_pcEmu->ulCountSent(), 0u);
}

// Both frames address the same parameter (2, 3, 0), so the second overwrites the first. The first
// words are 0x2710 = 10000 and 0x4E20 = 20000. The store therefore ends with one parameter but two
// applied frames, and the word at offset 0 reads 20000.
TEST_F(DeviceEmulatorLoopback, ParameterFrameIsAcknowledgedAndKept)
{
    vStart(cConfig());
    vSendToDevice(0, Frame(2, 3, 0, Bytes{0x10, 0x27, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(Receive(), Frame(2, 3, 0, kAck2222));
    vSendToDevice(0, Frame(2, 3, 0, Bytes{0x20, 0x4E, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Receive(), Frame(2, 3, 0, kAck2222));
    m_pcEmu->vInspectDevice(
        0,
        [](const CEmulatedDevice& d)
        {
            Bytes p;
            ASSERT_TRUE(d.m_cSettings.bGetPayload(2, 3, 0, p));
            EXPECT_EQ(p, (Bytes{0x20, 0x4E, 0, 0, 0, 0, 0, 0})); // the newer value replaced the older
            int32_t w = 0;
            EXPECT_TRUE(d.m_cSettings.bGetWord(2, 3, 0, 0, w));
            EXPECT_EQ(w, 20000);
            // A word at offset 6 would need bytes 6 to 9, but the payload ends at byte 7, so the
            // read must be refused.
            EXPECT_FALSE(d.m_cSettings.bGetWord(2, 3, 0, 6, w)); // would read past the payload
            EXPECT_EQ(d.m_cSettings.ulGetParameterCount(), 1u);
            EXPECT_EQ(d.m_cSettings.ulGetApplyCount(), 2u);
        });
}

namespace
{
// One row of the acknowledgement table: a request, the keep-alive setting in force and the exact
// datagram expected in return.
struct SAckCase
{
    // Becomes the last part of the test name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* pszName;
    EKeepAliveReply eKeepAlive;
    Bytes request;
    Bytes reply; // empty: no reply at all
};
} // namespace

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class DeviceEmulatorAcks : public DeviceEmulatorLoopback, public ::testing::WithParamInterface<SAckCase>
{
};

TEST_P(DeviceEmulatorAcks, RepliesAsTheAcknowledgementConventionsSay)
{
    const SAckCase& c = GetParam();
    CEmulatorConfig cfg = cConfig();
    cfg.m_eKeepAliveReply = c.eKeepAlive;
    vStart(cfg);
    vSendToDevice(0, c.request);
    vWaitReceived(1);
    // An empty vector can stand for silence because even a frame without payload has its 16 header
    // bytes. Silence is checked through the sent count, after the request has been recorded, so no
    // receive timeout has to run out.
    if (c.reply.empty())
    {
        EXPECT_EQ(m_pcEmu->ulCountSent(), 0u);
        return;
    }
    EXPECT_EQ(Receive(), c.reply);
}

// The first three rows send the same keep-alive, method 1066, under each setting: a normal
// acknowledgement, a bare one whose method word is itself 2222 with length 0, and none. The other
// rows show that device, module and parameter frames are acknowledged, even with an empty payload,
// while channels -3 and -5 and an incoming 2222 are not. Answering a 2222 could set two sides
// acknowledging each other without end.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceEmulatorAcks,
    ::testing::Values(
        SAckCase{"KeepAliveAck", EKeepAliveReply::eAck, Frame(-1, 0, 1066, Zeros(4)),
                 Frame(-1, 0, 1066, kAck2222)},
        SAckCase{"KeepAliveBareAck", EKeepAliveReply::eBareAck, Frame(-1, 0, 1066, Zeros(4)),
                 Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xAE, 0x08, 0, 0, 0, 0, 0, 0}},
        SAckCase{"KeepAliveUnanswered", EKeepAliveReply::eNone, Frame(-1, 0, 1066, Zeros(4)), {}},
        SAckCase{"Identify", EKeepAliveReply::eAck, Frame(-1, 0, 112, Zeros(4)), Frame(-1, 0, 112, kAck2222)},
        SAckCase{"GlobalMute", EKeepAliveReply::eAck, Frame(-1, 0, 123, Word(1)),
                 Frame(-1, 0, 123, kAck2222)},
        SAckCase{"ModuleMessage", EKeepAliveReply::eAck, Frame(-2, 4, 7, Word(3)), Frame(-2, 4, 7, kAck2222)},
        SAckCase{"OtherDeviceMethod", EKeepAliveReply::eAck, Frame(-1, 0, 150, Word(9)),
                 Frame(-1, 0, 150, kAck2222)},
        SAckCase{"EmptyPayloadParameter", EKeepAliveReply::eAck, Frame(5, 2, 1), Frame(5, 2, 1, kAck2222)},
        SAckCase{"GroupChannelIgnored", EKeepAliveReply::eAck, Frame(-3, 0, 0, Word(1)), {}},
        SAckCase{"PeerChannelIgnored", EKeepAliveReply::eAck, Frame(-5, 0, 0, Word(1)), {}},
        SAckCase{"BareAckFromTheProgramIgnored", EKeepAliveReply::eAck, Frame(-1, 0, 2222), {}}),
    [](const ::testing::TestParamInfo<SAckCase>& i) { return std::string(i.param.pszName); });

TEST_F(DeviceEmulatorLoopback, IdentifyIsCounted)
{
    vStart(cConfig());
    vSendToDevice(0, Frame(-1, 0, 112, Zeros(4)));
    vSendToDevice(0, Frame(-1, 0, 112, Zeros(4)));
    // The replies are not read here, so this wait is what holds the test back until both frames
    // have been recorded.
    vWaitReceived(2);
    m_pcEmu->vInspectDevice(0, [](const CEmulatedDevice& d) { EXPECT_EQ(d.m_ulIdentifyCount, 2u); });
}

// Asks for the device information before and after a mute, once for each model. For the RZ8 the
// flag byte must go from 8 to 9: bit 0 is set and the default bit 3 is kept.
TEST_F(DeviceEmulatorLoopback, GlobalMuteShowsInTheNextDeviceInformation)
{
    // K37 keeps the mute as a word at block offset 68; the RZ8 as bit 0 of its status flags (8 by default).
    for (const auto& [model, offset, off, on] :
         {std::tuple<int32_t, size_t, uint8_t, uint8_t>{201, 68, 0, 1},
          std::tuple<int32_t, size_t, uint8_t, uint8_t>{600, 68, 8, 9}})
    {
        SCOPED_TRACE(model);
        vStart(cConfig(1, model));
        vSendToDevice(0, Frame(-1, 0, 104, Word(0)));
        Bytes r = Receive();
        // Skips the 16-byte header and the model and spare words, 8 bytes, before the block offset
        // counts. For offset 68 that is datagram byte 92. The size check must be fatal, since the
        // next line indexes that byte.
        ASSERT_GT(r.size(), 16u + 8 + offset);
        EXPECT_EQ(r[16 + 8 + offset], off);
        vSendToDevice(0, Frame(-1, 0, 123, Word(1)));
        EXPECT_EQ(Receive(), Frame(-1, 0, 123, kAck2222));
        vSendToDevice(0, Frame(-1, 0, 104, Word(0)));
        r = Receive();
        ASSERT_GT(r.size(), 16u + 8 + offset);
        EXPECT_EQ(r[16 + 8 + offset], on);
    }
}

// The request reaches all three devices through the shared discovery socket, but its MAC ends in
// 0x57, which is 0x56 + 1 and so device index 1. Only that device may reply, with method 195 from
// its own port, and count a reset.
TEST_F(DeviceEmulatorLoopback, ResetToDhcpAnswersOnlyFromTheNamedDevice)
{
    vStart(cConfig(3));
    // MAC of device 2, five zero bytes, the byte 16.
    vSendToDiscovery(0, Frame(-1, 0, 193, Bytes{0x00, 0x1D, 0xC1, 0x12, 0x34, 0x57, 0, 0, 0, 0, 0, 16}));
    uint16_t port = 0;
    EXPECT_EQ(Receive(3000, &port), Frame(-1, 0, 195, Word(0)));
    EXPECT_EQ(port, m_pcEmu->cGetDeviceEndpoint(1).m_usPort);
    vWaitReceived(3); // the one frame, recorded by each of the three devices
    EXPECT_EQ(m_pcEmu->ulCountSent(), 1u);
    for (uint32_t i = 0; i < 3; ++i)
        m_pcEmu->vInspectDevice(i, [i](const CEmulatedDevice& d)
                                { EXPECT_EQ(d.m_ulDhcpResetCount, i == 1 ? 1u : 0u); });
}

// Method 100 starts a transfer, 101 carries a block and 102 ends it; the second header word of a
// 101 frame is the block number, from 0. The reply word is 0 when accepted, 1 when no transfer is
// running and 2 when the block is out of order.
TEST_F(DeviceEmulatorLoopback, FirmwareTransferCollectsTheBlocksInOrder)
{
    vStart(cConfig());
    vSendToDevice(0, Frame(-1, 0, 101, Bytes{'x'}));
    EXPECT_EQ(Receive(), Frame(-1, 0, 101, Word(1))); // no transfer started
    vSendToDevice(0, Frame(-1, 0, 100, Bytes{0x05, 0, 0, 0, 0x07, 0, 0, 0}));
    EXPECT_EQ(Receive(), Frame(-1, 0, 100, Word(0)));
    vSendToDevice(0, Frame(-1, 0, 101, Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(Receive(), Frame(-1, 0, 101, Word(0)));
    vSendToDevice(0, Frame(-1, 2, 101, Bytes{'z'}));
    EXPECT_EQ(Receive(), Frame(-1, 2, 101, Word(2))); // block 2 before block 1
    // The refused block 2 did not end the transfer: block 1 is still the one awaited and is
    // accepted. The refused bytes 'x' and 'z' must not show up in the collected image, which is
    // "abcde" from two blocks.
    vSendToDevice(0, Frame(-1, 1, 101, Bytes{'d', 'e'}));
    EXPECT_EQ(Receive(), Frame(-1, 1, 101, Word(0)));
    vSendToDevice(0, Frame(-1, 0, 102, Zeros(4)));
    EXPECT_EQ(Receive(), Frame(-1, 0, 102, Word(0)));
    m_pcEmu->vInspectDevice(0,
                            [](const CEmulatedDevice& d)
                            {
                                EXPECT_EQ(d.m_vecFirmware, (Bytes{'a', 'b', 'c', 'd', 'e'}));
                                EXPECT_EQ(d.m_ulFirmwareBlocks, 2u);
                                EXPECT_EQ(d.m_ulFirmwareLoadsCompleted, 1u);
                                EXPECT_FALSE(d.m_bFirmwareLoading);
                            });
}

// Three frames of 20 bytes are sent as one datagram, the last cut to 18 bytes. The whole ones are
// answered, each in a datagram of its own; the rest is recorded as malformed, header included, and
// gets no answer.
TEST_F(DeviceEmulatorLoopback, EveryFrameOfADatagramIsAnsweredAndACutFrameIsRecorded)
{
    vStart(cConfig());
    const Bytes third = Frame(7, 0, 0, Word(3));
    vSendToDevice(0,
                  Frame(5, 0, 0, Word(1)) + Frame(6, 0, 0, Word(2)) + Bytes(third.begin(), third.end() - 2));
    EXPECT_EQ(Receive(), Frame(5, 0, 0, kAck2222));
    EXPECT_EQ(Receive(), Frame(6, 0, 0, kAck2222));
    vWaitReceived(3);
    const auto rec = m_pcEmu->vecGetReceived();
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_FALSE(rec[0].m_bMalformed);
    EXPECT_FALSE(rec[1].m_bMalformed);
    EXPECT_TRUE(rec[2].m_bMalformed);
    EXPECT_EQ(rec[2].m_vecPayload, Bytes(third.begin(), third.end() - 2));
    EXPECT_EQ(m_pcEmu->ulCountSent(), 2u);
    // A length word above 4096 ends the datagram the same way.
    vSendToDevice(0, Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x10, 0, 0} + Zeros(4097));
    vWaitReceived(4);
    EXPECT_TRUE(m_pcEmu->vecGetReceived().back().m_bMalformed);
    EXPECT_EQ(m_pcEmu->ulCountSent(), 2u);
}

// Silence must suppress replies without losing the record of what came in, and must affect only
// the device it was set for.
TEST_F(DeviceEmulatorLoopback, SilentDeviceRecordsButAnswersNothingUntilItComesBack)
{
    vStart(cConfig(2));
    m_pcEmu->vSetSilent(0, true);
    vSendToDevice(0, Frame(-1, 0, 1066, Zeros(4)));
    vSendToDiscovery(0, Frame(-1, 0, 104, Word(0))); // shared discovery socket: both devices see it
    // Three records from two datagrams: the keep-alive at device index 0, and the discovery
    // request once for each of the two devices.
    vWaitReceived(3);
    // Only device 2 answered the discovery.
    uint16_t port = 0;
    ASSERT_EQ(Receive(3000, &port).size(), 16u + 92u);
    EXPECT_EQ(port, m_pcEmu->cGetDeviceEndpoint(1).m_usPort);
    EXPECT_EQ(m_pcEmu->ulCountSent(), 1u);
    EXPECT_EQ(
        m_pcEmu->ulCountReceived([](const CReceivedFrame& r) { return r.m_ulDevice == 0 && r.m_bIgnored; }),
        2u);

    m_pcEmu->vSetSilent(0, false);
    vSendToDevice(0, Frame(-1, 0, 1066, Zeros(4)));
    EXPECT_EQ(Receive(), Frame(-1, 0, 1066, kAck2222));
}

namespace
{
// Sends 1000 gain frames in five datagrams and returns which ones the device lost.
std::vector<bool> vecDropPattern(double dFraction, uint32_t ulSeed)
{
    CEmulatorConfig c;
    c.m_vecAddresses = {"127.0.0.1"};
    c.m_usDiscoveryPort = 0;
    c.m_usDevicePort = 0;
    c.m_ulSeed = ulSeed;
    c.m_cFaults.m_dDropReceived = dFraction;
    c.m_pcFamilyHandler = std::make_shared<CFamilyHandler>(); // acknowledges any parameter frame
    CDeviceEmulator emu(c);
    std::string err;
    EXPECT_TRUE(emu.bStart(err)) << err;
    CTestUdpClient client;
    EXPECT_TRUE(client.bOpen("127.0.0.1", 0, false, err)) << err;
    const auto ep = emu.cGetDeviceEndpoint(0);
    for (int d = 0; d < 5; ++d)
    {
        Bytes datagram;
        // 200 frames of 20 bytes make a datagram of 4000 bytes. Packing them this way needs only
        // five sends for 1000 separate drop decisions.
        for (int k = 0; k < 200; ++k)
            datagram = datagram + Frame(0, 0, 0, Word(d * 200 + k));
        EXPECT_TRUE(client.bSend(ep.m_strAddress, ep.m_usPort, datagram, err)) << err;
    }
    // Dropped frames are recorded too, with m_bDropped set, so the total to wait for is 1000
    // whatever the drop fraction.
    EXPECT_TRUE(emu.bWaitForReceived(1000, 5s));
    std::vector<bool> pattern;
    for (const CReceivedFrame& r : emu.vecGetReceived())
        pattern.push_back(r.m_bDropped);
    // Every frame that was not lost was answered, and nothing else.
    const size_t kept = static_cast<size_t>(std::count(pattern.begin(), pattern.end(), false));
    EXPECT_EQ(emu.ulCountSent(), kept);
    return pattern;
}
} // namespace

// Checks that the same seed gives the same losses and another seed gives different ones, and that
// the fractions 0 and 1 are exact: none lost, or all.
TEST(DeviceEmulatorFaults, DropFractionIsStatisticalAndRepeatsWithTheSeed)
{
    const auto a = vecDropPattern(0.3, 42);
    ASSERT_EQ(a.size(), 1000u);
    const auto dropped = std::count(a.begin(), a.end(), true);
    // 300 expected, standard deviation about 14.5: five of them either way.
    EXPECT_GT(dropped, 227);
    EXPECT_LT(dropped, 373);
    EXPECT_EQ(vecDropPattern(0.3, 42), a);
    EXPECT_NE(vecDropPattern(0.3, 43), a);
    const auto none = vecDropPattern(0.0, 42);
    EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
    const auto all = vecDropPattern(1.0, 42);
    EXPECT_EQ(std::count(all.begin(), all.end(), true), 1000);
}

// A reply dropped on its way out still gets an entry in the sent list, marked as dropped. The test
// waits for that entry first, so the short receive afterwards shows that the reply was withheld
// and not merely late.
TEST_F(DeviceEmulatorLoopback, LostRepliesAreRecordedAndNeverSent)
{
    CEmulatorConfig c = cConfig();
    c.m_cFaults.m_dDropSent = 1.0;
    vStart(c);
    vSendToDevice(0, Frame(-1, 0, 112, Zeros(4)));
    ASSERT_TRUE(m_pcEmu->bWaitForSent(1, 3s));
    const auto sent = m_pcEmu->vecGetSent();
    EXPECT_TRUE(sent[0].m_bDropped);
    EXPECT_EQ(sent[0].m_lMethod, 112);
    EXPECT_TRUE(Receive(100).empty());
}

TEST_F(DeviceEmulatorLoopback, DelayHoldsTheReplyBack)
{
    CEmulatorConfig c = cConfig();
    c.m_cFaults.m_ulDelayMs = 150;
    vStart(c);
    // The clock starts before the request is sent, so the measured time covers the whole delay. A
    // busy machine can only make it longer, which is why there is no upper limit.
    const auto t0 = std::chrono::steady_clock::now();
    vSendToDevice(0, Frame(-1, 0, 112, Zeros(4)));
    EXPECT_EQ(Receive(), Frame(-1, 0, 112, kAck2222));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 145); // timer resolution aside, never early
    EXPECT_EQ(m_pcEmu->vecGetSent().at(0).m_ulDelayMs, 150u);
}

// First every reply is truncated, then every reply is garbled. Each fault has the probability 1.0,
// so five rounds need no luck to show it.
TEST_F(DeviceEmulatorLoopback, CutAndGarbledRepliesDifferFromTheAck)
{
    const Bytes ack = Frame(-1, 0, 112, kAck2222);
    CEmulatorConfig c = cConfig();
    c.m_cFaults.m_dTruncate = 1.0;
    vStart(c);
    for (int i = 0; i < 5; ++i)
    {
        vSendToDevice(0, Frame(-1, 0, 112, Zeros(4)));
        const Bytes r = Receive();
        ASSERT_FALSE(r.empty());
        ASSERT_LT(r.size(), ack.size());
        // A cut reply must be a true prefix of the acknowledgement: at least one byte, fewer than
        // its 20, and none of them altered.
        EXPECT_EQ(r, Bytes(ack.begin(), ack.begin() + static_cast<long>(r.size())));
    }
    EXPECT_EQ(m_pcEmu->ulCountSent([](const CSentDatagram& s) { return s.m_bTruncated; }), 5u);

    CFaultSettings garble;
    garble.m_dGarble = 1.0;
    // Replaces the fault settings while the emulator runs. The new object does not ask for
    // truncation, so replies must have their full length again, with one to four bytes changed.
    ASSERT_TRUE(m_pcEmu->bSetFaults(CDeviceEmulator::ALL_DEVICES, garble));
    for (int i = 0; i < 5; ++i)
    {
        vSendToDevice(0, Frame(-1, 0, 112, Zeros(4)));
        const Bytes r = Receive();
        ASSERT_EQ(r.size(), ack.size());
        size_t changed = 0;
        for (size_t k = 0; k < r.size(); ++k)
            changed += r[k] != ack[k] ? 1 : 0;
        EXPECT_GE(changed, 1u);
        EXPECT_LE(changed, 4u);
    }
    CFaultSettings bad;
    // A probability above 1 is refused, and the call reports it by returning false.
    bad.m_dGarble = 2.0;
    EXPECT_FALSE(m_pcEmu->bSetFaults(0, bad));
}

TEST_F(DeviceEmulatorLoopback, StatusReportsGoToThePeerAtTheRequestedRate)
{
    vStart(cConfig(2));
    // The keep-alive makes this client device 1's peer; device 2 never hears from anyone.
    vSendToDevice(0, Frame(-1, 0, 1066, Zeros(4)));
    EXPECT_EQ(Receive(), Frame(-1, 0, 1066, kAck2222));

    // The k-th report is due k periods after the rate is set, never sooner.
    const auto t0 = std::chrono::steady_clock::now();
    // A rate of 50 per second is a period of 20 ms, so the fifth report is due after 100 ms. The
    // check for 99 leaves room for rounding down to whole milliseconds. The rate is set for both
    // devices, but the one without a peer must send nothing.
    m_pcEmu->vSetStatusRate(CDeviceEmulator::ALL_DEVICES, 50);
    for (int reports = 0; reports < 5; ++reports)
    {
        const Bytes r = Receive();
        ASSERT_EQ(r.size(), 16u + 228u) << "after " << reports << " reports";
        // The header reads channel -1, method 0x6F = 111 and length 0xE4 = 228, which agrees with
        // the size checked above.
        EXPECT_EQ(Bytes(r.begin(), r.begin() + 16),
                  (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x6F, 0, 0, 0, 0xE4, 0, 0, 0}));
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 99);
    // At least five, not exactly five, because reports go on being sent while the test looks at
    // the device.
    m_pcEmu->vInspectDevice(0, [](const CEmulatedDevice& d) { EXPECT_GE(d.m_ulStatusSent, 5u); });
    m_pcEmu->vInspectDevice(1, [](const CEmulatedDevice& d) { EXPECT_EQ(d.m_ulStatusSent, 0u); });
}

// Frames that nobody asked for need a destination, and a device learns its peer from the frames it
// receives. Sending therefore fails before the keep-alive and works after it.
TEST_F(DeviceEmulatorLoopback, UnaskedFramesCanShareOneDatagram)
{
    vStart(cConfig());
    EXPECT_FALSE(m_pcEmu->bSendFrames(0, {CEmulatorFrame(-1, 0, 111)}, true)); // no peer yet
    vSendToDevice(0, Frame(-1, 0, 1066, Zeros(4)));
    ASSERT_FALSE(Receive().empty());
    ASSERT_TRUE(m_pcEmu->bSendFrames(
        0,
        {CEmulatorFrame(-1, 0, 111, Word(1)), CEmulatorFrame(3, 0, 0, Word(2)), CEmulatorFrame(-1, 0, 2222)},
        true));
    // One receive must return all three frames joined in the order given. The raw send that
    // follows passes its three bytes on without adding a header.
    EXPECT_EQ(Receive(), Frame(-1, 0, 111, Word(1)) + Frame(3, 0, 0, Word(2)) + Frame(-1, 0, 2222));
    ASSERT_TRUE(m_pcEmu->bSendRaw(0, Bytes{1, 2, 3}));
    EXPECT_EQ(Receive(), (Bytes{1, 2, 3}));
}

namespace
{
// A family that answers method 150 itself and leaves the rest to the generic device.
class CTestFamilyHandler : public CFamilyHandler
{
public:
    // Replies are appended to the vector, and returning without calling the base keeps the generic
    // acknowledgement out of it. Calling the base for method 150 as well would add a second reply.
    void vHandleFrame(CEmulatedDevice& d, const CEmulatorFrame& f,
                      std::vector<CEmulatorFrame>& replies) override
    {
        if (f.m_lChannel == -1 && f.m_lMethod == 150)
        {
            replies.emplace_back(-1, 0, 150, std::vector<uint8_t>{7, 7, 7, 7});
            return;
        }
        CFamilyHandler::vHandleFrame(d, f, replies);
    }
};
} // namespace

// Method 150 must bring the handler's own payload where the generic device would acknowledge with
// 2222. Method 112 then shows that frames passed on to the base class are still answered normally.
TEST_F(DeviceEmulatorLoopback, AFamilyHandlerPlugsIn)
{
    CEmulatorConfig c = cConfig();
    c.m_pcFamilyHandler = std::make_shared<CTestFamilyHandler>();
    vStart(c);
    vSendToDevice(0, Frame(-1, 0, 150, Word(0)));
    EXPECT_EQ(Receive(), Frame(-1, 0, 150, Bytes{7, 7, 7, 7}));
    vSendToDevice(0, Frame(-1, 0, 112, Word(0)));
    EXPECT_EQ(Receive(), Frame(-1, 0, 112, kAck2222));
}

TEST_F(DeviceEmulatorLoopback, EachDeviceOnItsOwnLoopbackAddress)
{
    CEmulatorConfig c = cConfig(2);
    c.m_vecAddresses = {"127.0.0.10", "127.0.0.11"};
    vStart(c);
    EXPECT_EQ(m_pcEmu->cGetDeviceEndpoint(1).m_strAddress, "127.0.0.11");
    EXPECT_EQ(m_pcEmu->cGetDiscoveryEndpoint(1).m_strAddress, "127.0.0.11");
    vSendToDiscovery(1, Frame(-1, 0, 104, Word(0)));
    const Bytes r = Receive();
    ASSERT_EQ(r.size(), 16u + 92u);
    EXPECT_EQ(r[16 + 65], 0x57);
    vWaitReceived(1);
    EXPECT_EQ(m_pcEmu->ulCountSent(), 1u); // device 1 has its own discovery socket and never heard it
}

// Stopping must not clear the settings or the record of frames. The count of 2 is one frame from
// before the stop and one from after the restart, and parameter (1, 0, 0) is still stored.
TEST_F(DeviceEmulatorLoopback, StopsAndStartsAgainKeepingItsState)
{
    vStart(cConfig());
    vSendToDevice(0, Frame(1, 0, 0, Word(5)));
    EXPECT_EQ(Receive(), Frame(1, 0, 0, kAck2222));
    m_pcEmu->vStop();
    EXPECT_FALSE(m_pcEmu->bIsRunning());
    std::string err;
    ASSERT_TRUE(m_pcEmu->bStart(err)) << err;
    vSendToDevice(0, Frame(-1, 0, 112, Word(0)));
    EXPECT_EQ(Receive(), Frame(-1, 0, 112, kAck2222));
    EXPECT_EQ(m_pcEmu->ulCountReceived(), 2u);
    m_pcEmu->vInspectDevice(0, [](const CEmulatedDevice& d)
                            { EXPECT_TRUE(d.m_cSettings.bHasParameter(1, 0, 0)); });
}

TEST(DeviceEmulatorConfig, InvalidConfigurationsDoNotStart)
{
    // All six cases begin with the same valid addresses and ports, and each then gets its own
    // mistake. A failed start must also leave a message and no devices behind.
    std::vector<CEmulatorConfig> cases(6);
    for (auto& c : cases)
    {
        c.m_vecAddresses = {"127.0.0.1"};
        c.m_usDiscoveryPort = 0;
        c.m_usDevicePort = 0;
    }
    cases[0].m_ulCount = 0;
    cases[1].m_lModel = 999;
    // Three devices can share one address or have one each; two addresses fit neither arrangement.
    cases[2].m_ulCount = 3;
    cases[2].m_vecAddresses = {"127.0.0.1", "127.0.0.2"};
    cases[3].m_cFaults.m_dDropSent = -0.5;
    // Addresses must be numeric, so a host name is refused even though it would resolve to
    // loopback.
    cases[4].m_vecAddresses = {"localhost"};
    cases[5].m_dStatusHz = -1;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        CDeviceEmulator emu(cases[i]);
        std::string err;
        EXPECT_FALSE(emu.bStart(err)) << "case " << i;
        EXPECT_FALSE(err.empty()) << "case " << i;
        EXPECT_EQ(emu.ulGetDeviceCount(), 0u) << "case " << i;
    }
}

TEST(DeviceEmulatorConfig, UnknownModelsArePresentedWithAGenericBlock)
{
    CEmulatorConfig c;
    c.m_lModel = 212; // not in the table: the program creates nothing for it, which is worth testing
    c.m_vecAddresses = {"127.0.0.1"};
    c.m_usDiscoveryPort = 0;
    c.m_usDevicePort = 0;
    // Declared before the emulator so that it is destroyed after it: the callback holds a
    // reference to this vector.
    std::vector<std::string> log;
    CDeviceEmulator emu(c);
    // Set before the start because the warning about the model is expected as the first message.
    emu.vSetLogCallback([&log](const std::string& s) { log.push_back(s); });
    std::string err;
    ASSERT_TRUE(emu.bStart(err)) << err;
    // The vector has no lock, so the emulator is stopped before the log is read.
    emu.vStop();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.front().find("not in the device table"), std::string::npos) << log.front();
    // 84 bytes is also what the 92-byte K37 payload leaves once its model and spare words are
    // taken off.
    emu.vInspectDevice(0, [](const CEmulatedDevice& d) { EXPECT_EQ(d.m_vecInfo.size(), 84u); });
}
