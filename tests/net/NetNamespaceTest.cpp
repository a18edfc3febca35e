// The emulated devices on their own addresses inside a private network namespace, found by a real
// broadcast from the program's address, and the harness that makes the namespace.

#include "DeviceEmulator.h"
#include "FamilyHandler.h"
#include "NetworkGuard.h"
#include "TestUdpClient.h"
#include "support/NetNamespace.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>
#include <unistd.h>

namespace
{
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// The last byte counts up by one per device, so device 0 ends in 0x10 and device 2 in 0x12. The
// discovery and reset tests rely on this.
const std::array<uint8_t, 6> kNamespaceMacBase = {0x00, 0x1D, 0xC1, 0x77, 0x00, 0x10};

// Gives a plain setup with one address per device. A test that needs faults or a seed changes the
// returned copy before it constructs the emulator.
CEmulatorConfig cNamespaceConfig(uint32_t ulCount, int32_t lModel = 201)
{
    CEmulatorConfig c;
    c.m_lModel = lModel;
    c.m_ulCount = ulCount;
    c.m_vecAddresses = CNetNamespace::vecDeviceAddresses(ulCount);
    c.m_aucMacBase = kNamespaceMacBase;
    c.m_bAllowNamespace = true; // the device ports 7076 and 7077 of the real protocol
    c.m_pcFamilyHandler = std::make_shared<CFamilyHandler>(); // the generic device, whatever the model
    return c;
}

// One received datagram with its sender's address and port, which is how the tests tell the
// emulated devices apart.
struct SReply
{
    std::string strFrom;
    uint16_t usPort = 0;
    Bytes bytes;
};

// Collects datagrams until n have come or the time is up.
std::vector<SReply> vecCollect(CTestUdpClient& client, size_t n, int ms = 3000)
{
    std::vector<SReply> v;
    // The deadline is fixed once, so ms limits the whole collection and not each wait: if the
    // first reply takes 1000 of 3000 ms, the second has 2000 left. A steady clock is not moved by
    // changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (v.size() < n)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        SReply r;
        // The time check comes first, so a receive is not started with a zero or negative wait.
        // Running out of time returns what has come so far, which is why callers assert the size
        // before they index the result.
        if (left.count() <= 0 ||
            !client.bReceive(r.bytes, r.strFrom, r.usPort, static_cast<int>(left.count())))
            break;
        v.push_back(std::move(r));
    }
    // Reading stops at n, so a surplus reply would stay unread in the socket. Tests that must rule
    // one out also check the emulator's own sent count.
    return v;
}

// The program's side: its address at the device port, broadcasts allowed.
void vOpenEngineSide(CTestUdpClient& client)
{
    // ASSERT macros need a function that returns void, so this helper and the next two return
    // nothing. A failure leaves the helper alone; the calling body carries on with the failure
    // recorded.
    std::string err;
    ASSERT_TRUE(client.bOpen(CNetNamespace::ENGINE_ADDRESS, 7077, true, err)) << err;
}

void vStartEmulator(CDeviceEmulator& emu)
{
    std::string err;
    ASSERT_TRUE(emu.bStart(err)) << err;
    // Checking the mode and the broadcast listener here makes a bad start show up as such, and not
    // later as missing replies.
    ASSERT_TRUE(emu.bIsNamespaceMode());
    ASSERT_TRUE(emu.bIsListeningForBroadcast());
}

void vBroadcast(CTestUdpClient& client, const Bytes& frame)
{
    // Never a broadcast from anywhere but a namespace of our own.
    std::string why;
    // Two separate checks guard the send. Each one returns on failure, so they have to stay ahead
    // of bSend.
    ASSERT_TRUE(CNetNamespace::bIsInPrivateNamespace(why)) << why;
    ASSERT_TRUE(CNetworkGuard::bIsInPrivateNetworkNamespace(why)) << why;
    std::string err;
    ASSERT_TRUE(client.bSend("255.255.255.255", 7076, frame, err)) << err;
}

// Channel -1, object 0, method 104, with one zero word as payload. The reply repeats the same
// channel, object and method.
const Bytes kDiscovery = CTestUdpClient::vecFrame(-1, 0, 104, CTestUdpClient::vecWord(0));
} // namespace

TEST(NetNamespace, BodyRunsInAPrivateNamespaceThatHoldsTheTestAddresses)
{
    // Read before the body runs, to give the body a value to differ from and the last check one to
    // match.
    const std::string outside = CNetNamespace::strCurrentNamespace();
    ASSERT_FALSE(outside.empty());
    VANTOR_RUN_IN_NET_NAMESPACE(
        [&outside]
        {
            std::string why;
            ASSERT_TRUE(CNetNamespace::bIsInPrivateNamespace(why)) << why;
            EXPECT_NE(CNetNamespace::strCurrentNamespace(), outside);
            // Threads started inside see the same namespace (the emulator's thread binds there).
            std::string inThread;
            // The join makes the thread's write to inThread visible before it is read below.
            std::thread([&inThread] { inThread = CNetNamespace::strCurrentNamespace(); }).join();
            EXPECT_EQ(inThread, CNetNamespace::strCurrentNamespace());
            std::string err;
            CTestUdpClient engine, device;
            // Port 0 lets the system pick a free port, so no fixed port can clash and the test is
            // about the addresses alone.
            EXPECT_TRUE(engine.bOpen(CNetNamespace::ENGINE_ADDRESS, 0, true, err)) << err;
            EXPECT_TRUE(device.bOpen(CNetNamespace::strDeviceAddress(7), 0, false, err)) << err;
        });
    // The test process itself never left its namespace.
    EXPECT_EQ(CNetNamespace::strCurrentNamespace(), outside);
}

TEST(NetNamespace, ReportsWhatHappenedInsideToTheParent)
{
    std::string msg;
    // An empty body shows first whether a namespace can be had here at all. If not, the test is
    // skipped, since the cases below would say nothing about reporting.
    auto r = CNetNamespace::eRun(msg, [] {});
    if (r == CNetNamespace::EResult::eSkipped)
        GTEST_SKIP() << msg;
    ASSERT_EQ(r, CNetNamespace::EResult::ePassed) << msg;

    // These bodies fail on purpose; their failures are printed by the child only.
    r = CNetNamespace::eRun(msg, []
                            { ADD_FAILURE() << "(expected: checking that a failure inside is reported)"; });
    EXPECT_EQ(r, CNetNamespace::EResult::eFailed);
    r = CNetNamespace::eRun(msg, [] { GTEST_SKIP() << "skipped inside"; });
    EXPECT_EQ(r, CNetNamespace::EResult::eSkipped);
    // abort() kills the child with a signal before it can report a result, so this covers a crash
    // as distinct from a failed check.
    r = CNetNamespace::eRun(msg, [] { std::abort(); });
    EXPECT_EQ(r, CNetNamespace::EResult::eFailed);
    EXPECT_NE(msg.find("signal"), std::string::npos) << msg;
    CNetNamespace::SOptions quick;
    // pause() sleeps until a signal comes, so the body cannot finish by itself and the time limit
    // has to end it. One second keeps the test short.
    quick.m_timeout = std::chrono::seconds(1);
    r = CNetNamespace::eRun(
        msg, [] { pause(); }, quick);
    EXPECT_EQ(r, CNetNamespace::EResult::eFailed);
    EXPECT_NE(msg.find("did not finish"), std::string::npos) << msg;
}

TEST(NetDiscovery, BroadcastFindsEveryDeviceWithItsModelAndMac)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CDeviceEmulator emu(cNamespaceConfig(4));
            vStartEmulator(emu);
            CTestUdpClient engine;
            vOpenEngineSide(engine);
            vBroadcast(engine, kDiscovery);

            const auto replies = vecCollect(engine, 4);
            ASSERT_EQ(replies.size(), 4u);
            // Replies may come in any order, so they are keyed by sender. Two from one address
            // would collapse into one entry, and the size check below would then fail.
            std::map<std::string, Bytes> byAddress;
            for (const SReply& r : replies)
            {
                EXPECT_EQ(r.usPort, 7077);
                byAddress[r.strFrom] = r.bytes;
            }
            ASSERT_EQ(byAddress.size(), 4u);
            for (uint32_t i = 0; i < 4; ++i)
            {
                SCOPED_TRACE(i);
                const Bytes& b = byAddress[CNetNamespace::strDeviceAddress(i)];
                ASSERT_EQ(b.size(), 16u + 92u);
                // ch -1, ob 0, me 104, length 92; model 201 first in the payload; MAC at payload 60-65.
                EXPECT_EQ(Bytes(b.begin(), b.begin() + 16),
                          (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x68, 0, 0, 0, 0x5C, 0, 0, 0}));
                // The payload starts after the 16-byte header, so frame offset 16 is payload
                // offset 0, and the MAC at payload 60 is at frame offset 76.
                EXPECT_EQ(CTestUdpClient::lWordAt(b, 16), 201);
                EXPECT_EQ(Bytes(b.begin() + 16 + 60, b.begin() + 16 + 66),
                          (Bytes{0x00, 0x1D, 0xC1, 0x77, 0x00, static_cast<uint8_t>(0x10 + i)}));
            }
            // One broadcast, one answer per device: nothing heard twice.
            ASSERT_TRUE(emu.bWaitForReceived(4, 3s));
            // A single broadcast is recorded once per device that hears it, hence four records for
            // four devices. A device hearing it twice would raise the count.
            EXPECT_EQ(emu.ulCountReceived([](const CReceivedFrame& r)
                                          { return r.m_ePort == EEmulatorPort::eDiscovery; }),
                      4u);
            EXPECT_EQ(emu.ulCountSent(), 4u);
        });
}

TEST(NetDiscovery, UnicastDiscoveryReachesOnlyThatDevice)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CDeviceEmulator emu(cNamespaceConfig(3));
            vStartEmulator(emu);
            CTestUdpClient engine;
            vOpenEngineSide(engine);
            std::string err;
            ASSERT_TRUE(engine.bSend(CNetNamespace::strDeviceAddress(1), 7076, kDiscovery, err)) << err;
            const auto replies = vecCollect(engine, 1);
            ASSERT_EQ(replies.size(), 1u);
            EXPECT_EQ(replies[0].strFrom, CNetNamespace::strDeviceAddress(1));
            ASSERT_TRUE(emu.bWaitForReceived(1, 3s));
            // One frame received in total shows that the other two devices did not hear it; one
            // sent rules out a second reply that vecCollect would have left unread.
            EXPECT_EQ(emu.ulCountReceived(), 1u);
            EXPECT_EQ(emu.ulCountSent(), 1u);
        });
}

TEST(NetDevice, FrameIsAcknowledgedFromTheDeviceAddress)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CDeviceEmulator emu(cNamespaceConfig(3));
            vStartEmulator(emu);
            CTestUdpClient engine;
            vOpenEngineSide(engine);
            std::string err;
            // The payload is -100 as a little-endian word, 0xFFFFFF9C, sent to channel 4, object
            // 0, method 0.
            ASSERT_TRUE(engine.bSend(CNetNamespace::strDeviceAddress(2), 7077,
                                     CTestUdpClient::vecFrame(4, 0, 0, Bytes{0x9C, 0xFF, 0xFF, 0xFF}), err))
                << err;
            const auto replies = vecCollect(engine, 1);
            ASSERT_EQ(replies.size(), 1u);
            EXPECT_EQ(replies[0].strFrom, CNetNamespace::strDeviceAddress(2));
            EXPECT_EQ(replies[0].usPort, 7077);
            // The reply repeats channel, object and method, then gives length 4 and the word
            // 0x08AE, which is 2222.
            EXPECT_EQ(replies[0].bytes,
                      (Bytes{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0xAE, 0x08, 0, 0}));
            // Looks inside the device after its reply has come, so the frame has already reached
            // it. The word starts at 0, so reading -100 shows that the payload was stored, and the
            // peer fields must name the sender.
            emu.vInspectDevice(2,
                               [](const CEmulatedDevice& d)
                               {
                                   int32_t w = 0;
                                   EXPECT_TRUE(d.m_cSettings.bGetWord(4, 0, 0, 0, w));
                                   EXPECT_EQ(w, -100);
                                   EXPECT_EQ(d.m_strPeerAddress, CNetNamespace::ENGINE_ADDRESS);
                                   EXPECT_EQ(d.m_usPeerPort, 7077);
                               });
        });
}

TEST(NetDevice, DropFractionHoldsWithASeed)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CEmulatorConfig c = cNamespaceConfig(1);
            // The faults and the seed go into the configuration before the emulator is built from
            // it. The fixed seed is there to make the drops repeatable.
            c.m_cFaults.m_dDropReceived = 0.25;
            c.m_ulSeed = 7;
            CDeviceEmulator emu(c);
            vStartEmulator(emu);
            CTestUdpClient engine;
            vOpenEngineSide(engine);
            std::string err;
            for (int d = 0; d < 4; ++d)
            {
                Bytes datagram;
                // Packing 100 frames into each datagram gives 400 chances to drop with just four
                // sends.
                for (int k = 0; k < 100; ++k)
                {
                    const Bytes f = CTestUdpClient::vecFrame(0, 0, 0, CTestUdpClient::vecWord(k));
                    datagram.insert(datagram.end(), f.begin(), f.end());
                }
                ASSERT_TRUE(engine.bSend(CNetNamespace::strDeviceAddress(0), 7077, datagram, err)) << err;
            }
            // Dropped frames still count as received, so waiting for the full 400 works whatever
            // number is lost.
            ASSERT_TRUE(emu.bWaitForReceived(400, 5s));
            const size_t dropped = emu.ulCountReceived([](const CReceivedFrame& r) { return r.m_bDropped; });
            // 100 expected; the standard deviation is about 8.7.
            EXPECT_GT(dropped, 57u);
            // The limits lie about five standard deviations from the mean: 5 * 8.7 is about 43,
            // giving 57 and 143.
            EXPECT_LT(dropped, 143u);
            // Each frame that is not dropped gets one answer, so 100 drops would mean 300 sent.
            EXPECT_EQ(emu.ulCountSent(), 400u - dropped);
        });
}

TEST(NetDevice, SilentDeviceStopsAnsweringAndComesBack)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CDeviceEmulator emu(cNamespaceConfig(3));
            vStartEmulator(emu);
            CTestUdpClient engine;
            vOpenEngineSide(engine);
            emu.vSetSilent(1, true);
            vBroadcast(engine, kDiscovery);
            // The silent device still records what it hears, so the wait is for three frames
            // although two answers are expected.
            ASSERT_TRUE(emu.bWaitForReceived(3, 3s));
            EXPECT_EQ(emu.ulCountSent(), 2u);
            auto replies = vecCollect(engine, 2);
            ASSERT_EQ(replies.size(), 2u);
            for (const SReply& r : replies)
                EXPECT_NE(r.strFrom, CNetNamespace::strDeviceAddress(1));
            // Nor does it answer on its device port, though it hears everything.
            std::string err;
            ASSERT_TRUE(engine.bSend(CNetNamespace::strDeviceAddress(1), 7077,
                                     CTestUdpClient::vecFrame(-1, 0, 1066, Bytes(4, 0)), err));
            ASSERT_TRUE(emu.bWaitForReceived(4, 3s));
            EXPECT_EQ(emu.ulCountSent(), 2u);
            // The two ignored frames are the broadcast and the direct frame to its device port.
            EXPECT_EQ(emu.ulCountReceived([](const CReceivedFrame& r)
                                          { return r.m_ulDevice == 1 && r.m_bIgnored; }),
                      2u);

            emu.vSetSilent(1, false);
            vBroadcast(engine, kDiscovery);
            // The two earlier replies have already been read, so these three must answer the
            // second broadcast. Their order is not fixed, so the loop below looks for the address
            // in each of them.
            replies = vecCollect(engine, 3);
            ASSERT_EQ(replies.size(), 3u);
            bool bHeardFromIt = false;
            for (const SReply& r : replies)
                bHeardFromIt = bHeardFromIt || r.strFrom == CNetNamespace::strDeviceAddress(1);
            EXPECT_TRUE(bHeardFromIt);
        });
}

TEST(NetDevice, ResetToDhcpBroadcastIsAnsweredByTheNamedDevice)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CDeviceEmulator emu(cNamespaceConfig(3));
            vStartEmulator(emu);
            CTestUdpClient engine;
            vOpenEngineSide(engine);
            // MAC of the third device, five zero bytes, the byte 16.
            vBroadcast(engine, CTestUdpClient::vecFrame(
                                   -1, 0, 193, Bytes{0x00, 0x1D, 0xC1, 0x77, 0x00, 0x12, 0, 0, 0, 0, 0, 16}));
            const auto replies = vecCollect(engine, 1);
            ASSERT_EQ(replies.size(), 1u);
            EXPECT_EQ(replies[0].strFrom, CNetNamespace::strDeviceAddress(2));
            // The request is method 193 and the answer is method 195 with one zero word.
            EXPECT_EQ(replies[0].bytes, CTestUdpClient::vecFrame(-1, 0, 195, CTestUdpClient::vecWord(0)));
            // The three devices all hear the broadcast, but the single send counted below shows
            // that the two whose MAC does not match stay quiet.
            ASSERT_TRUE(emu.bWaitForReceived(3, 3s));
            EXPECT_EQ(emu.ulCountSent(), 1u);
        });
}
