// The core's sockets and discovery on loopback only: one adapter at 127.0.0.1 (a second at 127.0.0.2
// where a test adds it), every port chosen by the system, and "broadcasts" sent to a scripted device
// on 127.0.0.1. Nothing here reaches any other address.

#include "ScriptedUdpPeer.h"

#include "core/Core.h"
#include "core/NetworkAdapters.h"
#include "foundation/SharedHelpers.h"
#include "support/DiscoveryTestDevices.h"
#include "support/HeadlessPlatformServices.h"
#include "support/LoopbackRig.h"

#include <gtest/gtest.h>

#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace
{

using Bytes = std::vector<uint8_t>;

// The MAC the scripted device reports. Tests recognise the found device by it, and the answer sent
// while going offline uses it again to name the same unit.
const uint8_t kCommsMacA[6] = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x0A};

// The payload of a discovery or identify frame: one 32-bit word as four bytes. Word 0 marks a
// request; the tests send word 1 as something that is not one.
Bytes vecCommsWord(int32_t v)
{
    Bytes b;
    vDiscoveryPutLE32(b, uint32_t(v));
    return b;
}

// A plain UDP socket on a loopback address of the test's choice.
class CLoopbackSocket
{
public:
    // With bReuse false the socket does not share its port, so a later bind to the same address
    // and port fails; the tests use that to block a port of the core. Port 0 lets the system
    // choose. A failed bind is not reported here but through bBound().
    explicit CLoopbackSocket(const char* address, bool bReuse = true, uint16_t usBindPort = 0)
    {
        m_iSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
        const int on = 1;
        if (bReuse)
            ::setsockopt(m_iSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(usBindPort);
        inet_pton(AF_INET, address, &a.sin_addr);
        m_bBound = ::bind(m_iSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        socklen_t len = sizeof a;
        ::getsockname(m_iSocket, reinterpret_cast<sockaddr*>(&a), &len);
        // Read back from the socket, because with usBindPort 0 the number is not known until the
        // system has chosen it.
        m_usPort = ntohs(a.sin_port);
    }
    // Closing frees the port at once, which lets a test hand a blocked port back by destroying the
    // object.
    ~CLoopbackSocket() { ::close(m_iSocket); }

    bool bBound() const { return m_bBound; }
    uint16_t usPort() const { return m_usPort; }

    // The result of the send is not looked at; a datagram that does not get through shows up as a
    // time-out at the receiving end.
    void vSend(const char* address, uint16_t port, const Bytes& b)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        inet_pton(AF_INET, address, &a.sin_addr);
        ::sendto(m_iSocket, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // One datagram, or nothing after the time-out.
    std::optional<Bytes> oReceive(std::chrono::milliseconds timeout)
    {
        pollfd p{m_iSocket, POLLIN, 0};
        // A time-out returns 0 and an error -1; the caller gets nothing in both cases and cannot
        // tell them apart.
        if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0)
            return std::nullopt;
        // A datagram longer than 4096 bytes would be cut to that size. An empty datagram comes
        // back as an empty vector, not as nothing.
        Bytes b(4096);
        const ssize_t n = ::recv(m_iSocket, b.data(), b.size(), 0);
        if (n < 0)
            return std::nullopt;
        b.resize(size_t(n));
        return b;
    }

private:
    int m_iSocket = -1;
    uint16_t m_usPort = 0;
    bool m_bBound = false;
};

// Each test gets a fresh core whose view of the computer is scripted: the adapters come from
// m_vecAdapters, and broadcasts go to m_cDevice instead of the network. SetUp leaves the core
// offline, so a test changes settings and preferences first and then calls vSetOnline(true).
// Swapping the adapter list while online plays the part of plugging a cable in or getting a new
// address.
class CoreComms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vSetAdapters({cLoopbackAdapter("127.0.0.1", L"02:00:00:00:00:01")});
        vSetNetworkAdapterLister(
            [this](std::vector<CNetworkAdapterInfo>& v)
            {
                // The list is read through this callback while the test may be replacing it from
                // its own thread, hence the lock here and in vSetAdapters.
                std::lock_guard<std::mutex> lock(m_cAdaptersMutex);
                v = m_vecAdapters;
            });
        vSetLocalAddressLister([](std::vector<std::string>& v) { v = {"127.0.0.1", "127.0.0.2"}; });
        // The scripted device answers a discovery request with its information.
        m_cDevice.vSetScript(
            [this](const CPeerFrame& f) -> std::vector<Bytes>
            {
                // Answers nothing but the request itself, method 104 with word 0. Tests that want
                // no device in the system clear m_bAnswerDiscovery, and the broadcasts are still
                // recorded.
                if (f.lMethod == 104 && f.payload == vecCommsWord(0) && m_bAnswerDiscovery)
                    return {vecDiscoveryFrame(-1, 0, 104, vecDeviceInfoPayload(201, kCommsMacA))};
                return {};
            });
        // Taken before the core exists, so that TearDown can tell whether every test device made
        // since then was deleted.
        m_nLiveAtStart = CDiscoveryTestDevice::s_nLive;
        m_pCore = std::make_unique<CCore>();
        CCommsSettings& s = core().m_cCommsSettings;
        s.m_strBroadcastAddress = "127.0.0.1";
        // Broadcasts and frames for a single unit both end at the scripted device. Tests that play
        // another unit or program point m_usRemoteDevicePort at their own socket.
        s.m_usBroadcastPort = m_cDevice.usGetPort();
        s.m_usRemoteDevicePort = m_cDevice.usGetPort();
        s.m_strAnyAddress = "127.0.0.1";
        // Port 0 in these settings lets the system choose, so runs side by side do not fight over
        // fixed ports. The tests ask usPort() for the real numbers.
        s.m_usDiscoveryPort = 0;
        s.m_usDevicePort = 0;
        s.m_usPeerPort = 0;
        s.m_lDiscoveredDeviceLocalPort = 0;
        // The watch for adapters looks every 100 ms here; the waits in the tests below are
        // measured against this.
        s.m_ulSecondInterfaceMs = 100;
        // No second adapter unless a test asks for one. With this choice the watch does not run
        // once the first adapter is open.
        core().m_cAppPrefs.m_cSecondaryInterface = cNoAdapterRecord();
    }
    void TearDown() override
    {
        // The core goes first, because it may still call the listers, and one of them holds a
        // pointer to this fixture. Its devices go with it, so the live count below is final.
        m_pCore.reset();
        vSetNetworkAdapterLister(nullptr);
        vSetLocalAddressLister(nullptr);
        EXPECT_EQ(CDiscoveryTestDevice::s_nLive, m_nLiveAtStart);
    }

    CCore& core() { return *m_pCore; }
    void vSetAdapters(std::vector<CNetworkAdapterInfo> v)
    {
        std::lock_guard<std::mutex> lock(m_cAdaptersMutex);
        m_vecAdapters = std::move(v);
    }
    // Returns 0 for a socket that is not open, so the tests use it both as a port number and as an
    // open or closed flag.
    uint16_t usPort(ECoreSocket e, uint32_t slot = 0) { return core().usGetCommsSocketPort(e, slot); }

    CHeadlessPlatformServices m_cPlatform;
    CDiscoveryTestFamilies m_cFamilies;
    CScriptedUdpPeer m_cDevice;
    std::atomic<bool> m_bAnswerDiscovery{true};
    std::mutex m_cAdaptersMutex;
    std::vector<CNetworkAdapterInfo> m_vecAdapters;
    std::unique_ptr<CCore> m_pCore;
    int m_nLiveAtStart = 0;
};

} // namespace

TEST_F(CoreComms, OneAdapterGetsThreeSocketsAndTheListenerAndAFoundDeviceJoinsTheSystem)
{
    // With "Auto" for the second adapter and one adapter present, the second slot stays empty and
    // the watch keeps running.
    core().m_cAppPrefs.m_cSecondaryInterface = cAutoAdapterRecord(); // a second one may come later
    core().vSetOnline(true);
    ASSERT_TRUE(core().m_bOnline);
    EXPECT_TRUE(core().m_bCommsRunning);
    EXPECT_EQ(core().m_astrInterfaceIP[0], "127.0.0.1");
    EXPECT_EQ(core().m_astrInterfaceIP[1], "");
    for (ECoreSocket e : {CORE_SOCKET_DEVICE, CORE_SOCKET_LISTEN, CORE_SOCKET_DISCOVERY, CORE_SOCKET_PEER})
    {
        // The listener is shared: asking for it in slot 1 gives the port of slot 0, while the
        // other three sockets have no slot 1 yet.
        EXPECT_NE(usPort(e, 0), 0) << e;
        EXPECT_EQ(usPort(e, 1), e == CORE_SOCKET_LISTEN ? usPort(e, 0) : 0) << e; // one listener
    }
    EXPECT_TRUE(core().bIsSecondInterfaceWatchRunning());

    // The broadcast at opening, from the device socket, written out by hand.
    ASSERT_TRUE(m_cDevice.bWaitFor(104, 1, 3s));
    const CPeerFrame request = m_cDevice.vecFrames(104)[0];
    EXPECT_EQ(request.lChannel, -1);
    EXPECT_EQ(request.lObject, 0);
    EXPECT_EQ(request.payload, (Bytes{0, 0, 0, 0}));
    // The source port matters because the device sends its answer back to it, so the answer
    // arrives at the device socket.
    EXPECT_EQ(request.usFromPort, usPort(CORE_SOCKET_DEVICE));

    // The reply made a device on the comms thread; the main thread adds it.
    ASSERT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_ADD_DEVICE, 3s));
    core().vAddPendingDevices();
    ASSERT_EQ(core().m_vecDevices.size(), 1u);
    auto* p = dynamic_cast<CDiscoveryTestDevice*>(core().m_vecDevices[0]);
    ASSERT_TRUE(p);
    EXPECT_TRUE(bIsSameMAC(p->m_ucMAC, kCommsMacA));
    EXPECT_EQ(p->m_strIPAddress.sGetString(), "127.0.0.1");
    EXPECT_EQ(p->m_strLocalIPAddress.sGetString(), "127.0.0.1");
    EXPECT_EQ(p->m_ulPort, m_cDevice.usGetPort());
    EXPECT_EQ(p->m_lLocalPort, 0);
    // One start of the link, in mode 0. Later tests count these entries to notice a second start.
    EXPECT_EQ(p->vecOnlineModes(), (std::vector<uint32_t>{0}));

    // The listener reads on after each datagram: two page changes, both handed on.
    CLoopbackSocket remote("127.0.0.1");
    remote.vSend("127.0.0.1", usPort(CORE_SOCKET_LISTEN), vecDiscoveryFrame(-1, 0, 135, {1, 0, 0, 0, 5}));
    remote.vSend("127.0.0.1", usPort(CORE_SOCKET_LISTEN), vecDiscoveryFrame(-1, 0, 135, {1, 0, 0, 0, 6}));
    // Three messages are the two page changes sent here on top of the one the device already had.
    // They arrive on another thread, hence the polling.
    EXPECT_TRUE(bWaitUntil([&] { return p->vecMessages().size() == 3; }));

    core().vSetOnline(false);
    EXPECT_FALSE(core().m_bOnline);
    for (ECoreSocket e : {CORE_SOCKET_DEVICE, CORE_SOCKET_LISTEN, CORE_SOCKET_DISCOVERY, CORE_SOCKET_PEER})
        EXPECT_EQ(usPort(e, 0), 0) << e;
    EXPECT_FALSE(core().bIsSecondInterfaceWatchRunning());
    EXPECT_EQ(core().m_astrInterfaceIP[0], "");
}

TEST_F(CoreComms, DiscoveryRepeatsAfterTheFirstDelayThenEveryPeriodWhileOnline)
{
    // The device stays silent, so the frames counted here are the timer's work alone and no device
    // is made.
    m_bAnswerDiscovery = false;
    // The broadcast at opening is v[0], the first delay gives v[1] about 500 ms later, and then
    // one follows every 100 ms. Five frames therefore take about 800 ms, well within the 5 s
    // allowed.
    core().m_cCommsSettings.m_ulFirstDiscoveryMs = 500;
    core().m_cCommsSettings.m_ulDiscoveryPeriodMs = 100;
    core().vSetOnline(true);
    ASSERT_TRUE(core().m_bOnline);
    EXPECT_FALSE(core().bIsSecondInterfaceWatchRunning()); // the secondary choice is "None"
    ASSERT_TRUE(m_cDevice.bWaitFor(104, 5, 5s));
    const std::vector<CPeerFrame> v = m_cDevice.vecFrames(104);
    auto ms = [](Clock::duration d)
    { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    // 400 rather than 500, and 60 rather than 100 below, because arrival times jitter. The upper
    // limit of 1500 is wide enough for a busy machine and still catches a timer that stalls.
    EXPECT_GE(ms(v[1].tArrived - v[0].tArrived), 400);
    for (size_t i = 2; i < v.size(); ++i)
    {
        EXPECT_GE(ms(v[i].tArrived - v[i - 1].tArrived), 60) << i;
        EXPECT_LT(ms(v[i].tArrived - v[i - 1].tArrived), 1500) << i;
    }

    core().vSetOnline(false);
    // Counted after going offline, so a frame sent just before does not pass for a late one. The
    // 400 ms that follow would hold four more broadcasts.
    const size_t n = m_cDevice.vecFrames(104).size();
    EXPECT_FALSE(m_cDevice.bWaitFor(104, n + 1, 400ms)); // no broadcast once offline
}

// The warning about a chosen adapter that is missing may stay open past the first broadcast's delay:
// the broadcasts go on once the core is online, and a unit found while it was open is connected.
TEST_F(CoreComms, DiscoveryGoesOnAfterAMissingAdapterWarningLongerThanTheFirstDelay)
{
    core().m_cCommsSettings.m_ulFirstDiscoveryMs = 100;
    core().m_cCommsSettings.m_ulDiscoveryPeriodMs = 100;
    // Neither the name, the MAC nor the address is in the adapter list, so going online raises the
    // warning.
    CNetworkAdapterInfo cGone = cLoopbackAdapter("10.9.0.1", L"02:00:00:00:00:07");
    cGone.m_strName = L"eth7";
    core().m_cAppPrefs.m_cPrimaryInterface = cGone;
    core().m_cAppPrefs.m_cSecondaryInterface = cAutoAdapterRecord();
    m_cPlatform.vSetAlertHook(
        [this](const CRecordedAlert&)
        {
            // The user reads it while the unit answers the first broadcast and the first delay passes.
            ASSERT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_ADD_DEVICE, 3s));
            core().vAddPendingDevices();
            // 400 ms is four times the first delay, so the first timed broadcast falls due while
            // vSetOnline is still waiting for the alert to be closed.
            std::this_thread::sleep_for(400ms);
        });
    // Runs the alert hook before it returns, so the device has already been added when the core
    // reports itself online.
    core().vSetOnline(true);
    m_cPlatform.vSetAlertHook(nullptr);
    ASSERT_TRUE(core().m_bOnline);
    ASSERT_EQ(m_cPlatform.vecAlertTexts().size(), 1u);
    ASSERT_EQ(core().m_vecDevices.size(), 1u);
    // Counted after going online, and two more are asked for: a single one could be a leftover,
    // two show that the timer repeats.
    const size_t n = m_cDevice.vecFrames(104).size();
    EXPECT_TRUE(m_cDevice.bWaitFor(104, n + 2, 3s)) << "the broadcasts stopped";
    auto* p = dynamic_cast<CDiscoveryTestDevice*>(core().m_vecDevices[0]);
    ASSERT_TRUE(p);
    // Its address, emptied for the chosen adapters to find it again, comes back with a start of its link.
    EXPECT_TRUE(bWaitUntil(
        [&]
        {
            // The comms thread writes the address, so it is read under the core's lock. The first
            // entry in vecOnlineModes is from the start under the warning, the second from being
            // found again.
            std::lock_guard<std::recursive_mutex> lock(core().m_cMutex);
            return p->m_strIPAddress.sGetString() == "127.0.0.1" && p->vecOnlineModes().size() >= 2;
        }))
        << "the unit found under the warning was never found again";
    core().vSetOnline(false);
}

TEST_F(CoreComms, WithoutAnAdapterOnlyTheListenerOpensAndNoBroadcastLeaves)
{
    // An empty list still lets the core go online. The listener opens because it does not depend
    // on an adapter, and the other three sockets stay closed.
    vSetAdapters({});
    core().vSetOnline(true);
    EXPECT_TRUE(core().m_bOnline);
    EXPECT_NE(usPort(CORE_SOCKET_LISTEN), 0);
    for (ECoreSocket e : {CORE_SOCKET_DEVICE, CORE_SOCKET_DISCOVERY, CORE_SOCKET_PEER})
        EXPECT_EQ(usPort(e, 0), 0) << e;
    EXPECT_FALSE(m_cDevice.bWaitFor(104, 1, 400ms));
    core().vSetOnline(false);
}

TEST_F(CoreComms, TheBroadcastLeavesFromTheAdapterInUseWhateverTheOwnAddressListHolds)
{
    // An address list that names no interface (as a list of names containing "en" would on a
    // computer with eth0 only) must not silence discovery.
    vSetLocalAddressLister([](std::vector<std::string>& v) { v.clear(); });
    m_bAnswerDiscovery = false;
    core().vSetOnline(true);
    ASSERT_TRUE(core().m_bOnline);
    EXPECT_TRUE(m_cDevice.bWaitFor(104, 1, 3s));
    core().vSetOnline(false);
}

TEST_F(CoreComms, AnotherProgramsRequestIsAnsweredAndTheProgramsOwnIsNot)
{
    CLoopbackSocket other("127.0.0.2"); // another computer, as far as the core can tell
    ASSERT_TRUE(other.bBound());
    // The answer goes to this port at the asker's address, so it has to be the port this socket
    // listens on. The broadcasts keep going to the scripted device through m_usBroadcastPort.
    core().m_cCommsSettings.m_usRemoteDevicePort = other.usPort();
    m_bAnswerDiscovery = false;
    core().vSetOnline(true);
    ASSERT_TRUE(core().m_bOnline);
    const uint16_t usDiscovery = usPort(CORE_SOCKET_DISCOVERY);
    ASSERT_NE(usDiscovery, 0);

    other.vSend("127.0.0.1", usDiscovery, vecDiscoveryFrame(-1, 0, 104, vecCommsWord(0)));
    const std::optional<Bytes> answer = other.oReceive(3000ms);
    ASSERT_TRUE(answer);
    // Compared with the core's own builder, so this test covers that the answer is sent and
    // arrives whole, not what its bytes mean.
    EXPECT_EQ(*answer, core().vecBuildDiscoveryAnswer());

    // Not a request: first word 1. From this program's own address: never answered.
    other.vSend("127.0.0.1", usDiscovery, vecDiscoveryFrame(-1, 0, 104, vecCommsWord(1)));
    CLoopbackSocket self("127.0.0.1");
    self.vSend("127.0.0.1", usDiscovery, vecDiscoveryFrame(-1, 0, 104, vecCommsWord(0)));
    // Silence is the expected result, so these two waits run their full 400 ms and 100 ms. They
    // also put the next request beyond the period within which an address is answered once.
    EXPECT_FALSE(other.oReceive(400ms));
    EXPECT_FALSE(self.oReceive(100ms));

    // The reading went on: another request is answered again.
    other.vSend("127.0.0.1", usDiscovery, vecDiscoveryFrame(-1, 0, 104, vecCommsWord(0)));
    EXPECT_TRUE(other.oReceive(3000ms));
    core().vSetOnline(false);
}

TEST_F(CoreComms, AFloodOfRequestsFromOneAddressIsAnsweredOnceAPeriod)
{
    CLoopbackSocket other("127.0.0.2");
    ASSERT_TRUE(other.bBound());
    core().m_cCommsSettings.m_usRemoteDevicePort = other.usPort();
    m_bAnswerDiscovery = false;
    core().vSetOnline(true);
    ASSERT_TRUE(core().m_bOnline);
    const uint16_t usDiscovery = usPort(CORE_SOCKET_DISCOVERY);
    ASSERT_NE(usDiscovery, 0);

    // Requests forged in a flood each name the address to answer: it gets one answer, not one each.
    for (int i = 0; i < 200; ++i)
        other.vSend("127.0.0.1", usDiscovery, vecDiscoveryFrame(-1, 0, 104, vecCommsWord(0)));
    size_t nAnswers = 0;
    // Counts until 150 ms pass without an answer, which ends the loop well after the last request
    // was sent.
    while (other.oReceive(150ms))
        ++nAnswers;
    EXPECT_GE(nAnswers, 1u);
    // Two are allowed because sending 200 requests may run across the end of one period and into
    // the next.
    EXPECT_LE(nAnswers, 2u) << "answers to 200 requests";

    // A program asking again a period later is answered again.
    std::this_thread::sleep_for(300ms);
    // By now at least 450 ms have passed since the last answer: the 150 ms of silence that ended
    // the loop and the 300 ms of sleep.
    other.vSend("127.0.0.1", usDiscovery, vecDiscoveryFrame(-1, 0, 104, vecCommsWord(0)));
    EXPECT_TRUE(other.oReceive(3000ms));
    core().vSetOnline(false);
}

TEST_F(CoreComms, AFloodOnTheDiscoveryPortLeavesTheCommsThreadToItsOtherWork)
{
    CLoopbackSocket flooder("127.0.0.2");
    // A third address, so the identify frame cannot be mixed up with anything sent to the flooding
    // one.
    CLoopbackSocket unit("127.0.0.3");
    ASSERT_TRUE(flooder.bBound());
    ASSERT_TRUE(unit.bBound());
    // vFlashDeviceID sends to this port at the address it is given, which makes this socket the
    // unit.
    core().m_cCommsSettings.m_usRemoteDevicePort = unit.usPort();
    m_bAnswerDiscovery = false;
    core().vSetOnline(true);
    ASSERT_TRUE(core().m_bOnline);
    const uint16_t usDiscovery = usPort(CORE_SOCKET_DISCOVERY);
    ASSERT_NE(usDiscovery, 0);

    // Requests arrive faster than they are looked at; meanwhile the user asks a unit to flash.
    std::atomic<bool> bStop{false};
    std::thread flood(
        [&]
        {
            const Bytes request = vecDiscoveryFrame(-1, 0, 104, vecCommsWord(0));
            while (!bStop)
                flooder.vSend("127.0.0.1", usDiscovery, request);
        });
    // Gives the flood time to fill the socket's queue, so the identify request has to compete with
    // a backlog.
    std::this_thread::sleep_for(300ms);
    const auto tAsked = std::chrono::steady_clock::now();
    core().vFlashDeviceID("127.0.0.3");
    const std::optional<Bytes> identify = unit.oReceive(3000ms);
    const auto waited = std::chrono::steady_clock::now() - tAsked;
    // The flood is stopped and joined before the first ASSERT: an ASSERT that fails leaves the
    // function, and destroying a thread that is still joinable ends the whole program.
    bStop = true;
    flood.join();
    ASSERT_TRUE(identify) << "the identify frame waited for the flood to end";
    EXPECT_EQ(*identify, vecDiscoveryFrame(-1, 0, 112, vecCommsWord(0)));
    // The receive allows 3 s so that a slow frame still gets its bytes checked; this limit then
    // says how slow is too slow.
    EXPECT_LT(waited, 1000ms);
    core().vSetOnline(false);
}

TEST_F(CoreComms, ASecondAdapterThatAppearsGetsItsSocketsAndTheWatchEnds)
{
    core().m_cAppPrefs.m_cSecondaryInterface = cAutoAdapterRecord();
    core().vSetOnline(true);
    ASSERT_TRUE(core().bIsSecondInterfaceWatchRunning());
    EXPECT_EQ(usPort(CORE_SOCKET_DEVICE, 1), 0);

    // The first adapter stays in the list unchanged. The watch sees the second one at its next
    // look and opens slot 1, leaving slot 0 alone.
    vSetAdapters({cLoopbackAdapter("127.0.0.1", L"02:00:00:00:00:01"),
                  cLoopbackAdapter("127.0.0.2", L"02:00:00:00:00:02")});
    // The watch ends once both slots are filled, so its end also tells the test that the sockets
    // below are ready to be read.
    ASSERT_TRUE(bWaitUntil([&] { return !core().bIsSecondInterfaceWatchRunning(); }));
    EXPECT_NE(usPort(CORE_SOCKET_DEVICE, 1), 0);
    EXPECT_NE(usPort(CORE_SOCKET_DISCOVERY, 1), 0);
    EXPECT_NE(usPort(CORE_SOCKET_PEER, 1), 0);
    EXPECT_EQ(core().m_astrInterfaceIP[1], "127.0.0.2");

    // Broadcasts now leave from both device sockets.
    const uint16_t usFirst = usPort(CORE_SOCKET_DEVICE, 0);
    const uint16_t usSecond = usPort(CORE_SOCKET_DEVICE, 1);
    // Sent by hand, because this test leaves the discovery period at its default and would
    // otherwise depend on how long that is.
    core().vSendDiscoveryMessage();
    EXPECT_TRUE(bWaitUntil(
        [&]
        {
            bool a = false, b = false;
            for (const CPeerFrame& f : m_cDevice.vecFrames(104))
            {
                // The frames include those sent before the second adapter came, so the first port
                // is found among the old ones; the new broadcast has to supply the second.
                a = a || f.usFromPort == usFirst;
                b = b || f.usFromPort == usSecond;
            }
            return a && b;
        }));
    core().vSetOnline(false);
    EXPECT_EQ(usPort(CORE_SOCKET_DEVICE, 1), 0);
    EXPECT_EQ(usPort(CORE_SOCKET_DISCOVERY, 1), 0);
    EXPECT_EQ(usPort(CORE_SOCKET_PEER, 1), 0);
}

TEST_F(CoreComms, AnAdapterThatGetsItsAddressAfterGoingOnlineOpensAndDiscoveryReachesTheDevice)
{
    // Online before the computer is plugged into the network: its adapter has no address yet.
    vSetAdapters({cLoopbackAdapter("", L"02:00:00:00:00:01")});
    core().vSetOnline(true);
    ASSERT_TRUE(core().m_bOnline);
    // The watch runs here although the second choice is "None", because the first slot is still
    // empty.
    EXPECT_TRUE(core().bIsSecondInterfaceWatchRunning());
    EXPECT_FALSE(m_cDevice.bWaitFor(104, 1, 300ms));

    vSetAdapters({cLoopbackAdapter("127.0.0.1", L"02:00:00:00:00:01")});
    // Waits for the port and not for the end of the watch, since the sockets opening is what the
    // following lines depend on.
    ASSERT_TRUE(bWaitUntil([&] { return usPort(CORE_SOCKET_DEVICE) != 0; }));
    for (ECoreSocket e : {CORE_SOCKET_DISCOVERY, CORE_SOCKET_PEER})
        EXPECT_NE(usPort(e, 0), 0) << e;
    EXPECT_EQ(core().m_astrInterfaceIP[0], "127.0.0.1");
    // The secondary choice is "None": nothing is left to watch for.
    EXPECT_TRUE(bWaitUntil([&] { return !core().bIsSecondInterfaceWatchRunning(); }));

    ASSERT_TRUE(m_cDevice.bWaitFor(104, 1, 3s));
    // The very first frame the device ever got came from the new device socket, so nothing was
    // sent while the adapter had no address.
    EXPECT_EQ(m_cDevice.vecFrames(104)[0].usFromPort, usPort(CORE_SOCKET_DEVICE));
    ASSERT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_ADD_DEVICE, 3s));
    core().vAddPendingDevices();
    ASSERT_EQ(core().m_vecDevices.size(), 1u);
    EXPECT_EQ(core().m_vecDevices[0]->m_strLocalIPAddress.sGetString(), "127.0.0.1");

    // Another program's request on the late adapter is answered.
    CLoopbackSocket other("127.0.0.2");
    ASSERT_TRUE(other.bBound());
    // Changed while the core is online: the answer below arrives if the setting is read when the
    // answer is sent, not when the sockets were opened.
    core().m_cCommsSettings.m_usRemoteDevicePort = other.usPort();
    other.vSend("127.0.0.1", usPort(CORE_SOCKET_DISCOVERY), vecDiscoveryFrame(-1, 0, 104, vecCommsWord(0)));
    EXPECT_TRUE(other.oReceive(3000ms));

    core().vSetOnline(false);
    for (ECoreSocket e : {CORE_SOCKET_DEVICE, CORE_SOCKET_LISTEN, CORE_SOCKET_DISCOVERY, CORE_SOCKET_PEER})
        EXPECT_EQ(usPort(e, 0), 0) << e;
}

TEST_F(CoreComms, TwoAdaptersThatAppearTogetherAfterGoingOnlineBothOpen)
{
    core().m_cAppPrefs.m_cSecondaryInterface = cAutoAdapterRecord();
    // Both slots start empty. The watch must fill them in list order and must not stop after the
    // first.
    vSetAdapters({});
    core().vSetOnline(true);
    ASSERT_TRUE(core().bIsSecondInterfaceWatchRunning());

    vSetAdapters({cLoopbackAdapter("127.0.0.1", L"02:00:00:00:00:01"),
                  cLoopbackAdapter("127.0.0.2", L"02:00:00:00:00:02")});
    // With "Auto" for both, the watch ends when the second slot is open too, so the checks that
    // follow need no waiting of their own.
    ASSERT_TRUE(bWaitUntil([&] { return !core().bIsSecondInterfaceWatchRunning(); }));
    EXPECT_EQ(core().m_astrInterfaceIP[0], "127.0.0.1");
    EXPECT_EQ(core().m_astrInterfaceIP[1], "127.0.0.2");
    for (uint32_t slot : {0u, 1u})
        for (ECoreSocket e : {CORE_SOCKET_DEVICE, CORE_SOCKET_DISCOVERY, CORE_SOCKET_PEER})
            EXPECT_NE(usPort(e, slot), 0) << e << " " << slot;
    core().vSetOnline(false);
}

TEST_F(CoreComms, ASecondAdapterWhoseSocketsCouldNotOpenIsTriedAgain)
{
    // The device port is fixed, and another program holds it on the second adapter's address for a
    // while (it does not share the port).
    uint16_t usDevicePort = 0;
    {
        // Borrows a free port number from the system and gives it back at the end of the block, so
        // that the core can be told to use a fixed one.
        CLoopbackSocket probe("127.0.0.1", false);
        usDevicePort = probe.usPort();
    }
    core().m_cCommsSettings.m_usDevicePort = usDevicePort;
    auto pHolder = std::make_unique<CLoopbackSocket>("127.0.0.2", false, usDevicePort);
    ASSERT_TRUE(pHolder->bBound());

    core().m_cAppPrefs.m_cSecondaryInterface = cAutoAdapterRecord();
    core().vSetOnline(true);
    ASSERT_TRUE(core().m_bOnline);
    vSetAdapters({cLoopbackAdapter("127.0.0.1", L"02:00:00:00:00:01"),
                  cLoopbackAdapter("127.0.0.2", L"02:00:00:00:00:02")});
    // Several periods of the watch: each opening fails, the first adapter keeps its sockets.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(usPort(CORE_SOCKET_DEVICE, 1), 0);
    EXPECT_EQ(usPort(CORE_SOCKET_DEVICE, 0), usDevicePort);
    ASSERT_TRUE(core().bIsSecondInterfaceWatchRunning());

    // Closes the holder's socket, which frees the port. The next look of the watch should then
    // succeed without any call from the test.
    pHolder.reset();
    ASSERT_TRUE(bWaitUntil([&] { return usPort(CORE_SOCKET_DEVICE, 1) != 0; }));
    EXPECT_EQ(usPort(CORE_SOCKET_DEVICE, 1), usDevicePort);
    // The slot's address counts as filled along with its sockets; after that the watch has nothing
    // left to do and ends.
    EXPECT_EQ(core().m_astrInterfaceIP[1], "127.0.0.2");
    EXPECT_NE(usPort(CORE_SOCKET_PEER, 1), 0);
    EXPECT_TRUE(bWaitUntil([&] { return !core().bIsSecondInterfaceWatchRunning(); }));
    core().vSetOnline(false);
}

TEST_F(CoreComms, AnAdapterThatComesBackWithANewAddressGetsNewSockets)
{
    // Each row: the adapters in use, the list after one of them changed its address, and the
    // addresses the program's slots hold afterwards. A first adapter's change takes both afresh.
    struct SRow
    {
        const char* pchName;
        std::vector<CNetworkAdapterInfo> vecBefore, vecAfter;
        // An empty string stands for a slot that is not in use; the checks below test its first
        // character for that.
        std::array<const char*, 2> apchAfter;
    };
    // An adapter is the same one when its MAC is the same. The rows keep the MAC and change the
    // address, which is how the core sees a new address and not a new adapter.
    const CNetworkAdapterInfo a1 = cLoopbackAdapter("127.0.0.1", L"02:00:00:00:00:01");
    const CNetworkAdapterInfo b2 = cLoopbackAdapter("127.0.0.2", L"02:00:00:00:00:02");
    const std::vector<SRow> rows = {
        {"only adapter", {a1}, {cLoopbackAdapter("127.0.0.3", L"02:00:00:00:00:01")}, {"127.0.0.3", ""}},
        {"first of two",
         {a1, b2},
         {cLoopbackAdapter("127.0.0.3", L"02:00:00:00:00:01"), b2},
         {"127.0.0.3", "127.0.0.2"}},
        {"second of two",
         {a1, b2},
         {a1, cLoopbackAdapter("127.0.0.4", L"02:00:00:00:00:02")},
         {"127.0.0.1", "127.0.0.4"}},
    };
    m_bAnswerDiscovery = false;
    // Broadcasts every 50 ms, so one from the new sockets comes soon after the change without
    // being asked for.
    core().m_cCommsSettings.m_ulFirstDiscoveryMs = 50;
    core().m_cCommsSettings.m_ulDiscoveryPeriodMs = 50;
    for (const SRow& r : rows)
    {
        SCOPED_TRACE(r.pchName);
        // "Auto" with a single adapter would leave the second slot waiting, so the first row
        // chooses "None".
        core().m_cAppPrefs.m_cSecondaryInterface =
            r.vecBefore.size() > 1 ? cAutoAdapterRecord() : cNoAdapterRecord();
        vSetAdapters(r.vecBefore);
        core().vSetOnline(true);
        ASSERT_TRUE(core().m_bOnline);
        ASSERT_EQ(core().m_astrInterfaceIP[1].empty(), r.vecBefore.size() < 2);
        // Kept to tell sockets that stayed open from ones opened again on the same adapter.
        const uint16_t usOldFirst = usPort(CORE_SOCKET_DEVICE, 0);

        vSetAdapters(r.vecAfter);
        // The comms thread rewrites the slots' addresses under the core's lock.
        const auto astrSlots = [&]
        {
            std::lock_guard<std::recursive_mutex> lock(core().m_cMutex);
            return std::array<std::string, 2>{core().m_astrInterfaceIP[0], core().m_astrInterfaceIP[1]};
        };
        // Waits for addresses and ports together, because an address on its own does not show that
        // the sockets behind it are open yet.
        ASSERT_TRUE(bWaitUntil(
            [&]
            {
                const std::array<std::string, 2> astr = astrSlots();
                return astr[0] == r.apchAfter[0] && astr[1] == r.apchAfter[1] &&
                       usPort(CORE_SOCKET_DEVICE, 0) != 0 &&
                       (r.apchAfter[1][0] == 0 || usPort(CORE_SOCKET_DEVICE, 1) != 0);
            }))
            << astrSlots()[0] << " " << astrSlots()[1];
        const bool bFirstKept = std::string(r.apchAfter[0]) == r.vecBefore[0].m_strIp;
        if (bFirstKept)
        {
            // The same port number means the first adapter's socket was left open while the second
            // one's were replaced.
            EXPECT_EQ(usPort(CORE_SOCKET_DEVICE, 0), usOldFirst);
        }
        for (uint32_t slot : {0u, 1u})
            if (r.apchAfter[slot][0])
            {
                EXPECT_NE(usPort(CORE_SOCKET_PEER, slot), 0) << slot;
            }
        EXPECT_NE(usPort(CORE_SOCKET_DISCOVERY, 0), 0);

        // Broadcasts leave from the new sockets.
        const uint16_t usNew = usPort(CORE_SOCKET_DEVICE, bFirstKept ? 1 : 0);
        EXPECT_TRUE(bWaitUntil(
            [&]
            {
                for (const CPeerFrame& f : m_cDevice.vecFrames(104))
                    if (f.usFromPort == usNew)
                        return true;
                return false;
            }));
        // Each row ends offline, so the next one starts with closed sockets and its own adapter
        // list.
        core().vSetOnline(false);
        for (ECoreSocket e : {CORE_SOCKET_DEVICE, CORE_SOCKET_DISCOVERY, CORE_SOCKET_PEER})
            for (uint32_t slot : {0u, 1u})
                EXPECT_EQ(usPort(e, slot), 0) << e << " " << slot;
    }
}

TEST_F(CoreComms, IdentifyAndResetToDHCPFramesAreWrittenAsSpecified)
{
    m_bAnswerDiscovery = false;
    core().vSetOnline(true);
    core().vFlashDeviceID("127.0.0.1");
    ASSERT_TRUE(m_cDevice.bWaitFor(112, 1, 3s));
    const CPeerFrame flash = m_cDevice.vecFrames(112)[0];
    EXPECT_EQ(flash.lChannel, -1);
    EXPECT_EQ(flash.lObject, 0);
    EXPECT_EQ(flash.payload, (Bytes{0, 0, 0, 0}));

    // Made for this test and not put into the core's device list, so the test deletes it at the
    // end; otherwise the live count in TearDown would be off.
    CDevice* pDevice = core().pcCreateDeviceOfModel(201, 0, "", "");
    // The reset is sent to a MAC and not to an address, so the device needs one here although both
    // its address strings are empty.
    std::memcpy(pDevice->m_ucMAC, kCommsMacA, 6);
    core().vResetDeviceToDHCP(pDevice);
    ASSERT_TRUE(m_cDevice.bWaitFor(193, 1, 3s));
    // Twelve bytes: the six of the MAC just copied in, followed by six fixed ones.
    EXPECT_EQ(m_cDevice.vecFrames(193)[0].payload,
              (Bytes{0x00, 0x1D, 0xC1, 0x00, 0x00, 0x0A, 0, 0, 0, 0, 0, 16}));

    // No MAC, or a device that cannot do it: nothing is sent.
    dynamic_cast<CDiscoveryTestDevice*>(pDevice)->m_bSupportsDHCPReset = false;
    core().vResetDeviceToDHCP(pDevice);
    // Its MAC stays as created, which makes it the case without a MAC.
    CDevice* pOffline = core().pcCreateDeviceOfModel(201, 0, "", "");
    core().vResetDeviceToDHCP(pOffline);
    core().vResetDeviceToDHCP(nullptr);
    core().vFlashDeviceID("not an address");
    core().vFlashDeviceID("127.0.0.1"); // a marker behind them
    // The frames leave in the order they were asked for, so once the marker arrives, a reset frame
    // wrongly sent before it would be here as well. That makes the count below final without
    // waiting for a time-out.
    ASSERT_TRUE(m_cDevice.bWaitFor(112, 2, 3s));
    EXPECT_EQ(m_cDevice.vecFrames(193).size(), 1u);
    core().vSetOnline(false);
    delete pDevice;
    delete pOffline;
}

TEST_F(CoreComms, ADevicePortThatCannotBeBoundLeavesTheCoreOffline)
{
    CLoopbackSocket blocker("127.0.0.1", false); // no address reuse: nothing else may bind its port
    // The core may set address reuse on its own socket, but the bind still fails because the
    // blocker did not.
    core().m_cCommsSettings.m_usDevicePort = blocker.usPort();
    core().vSetOnline(true);
    // The device socket is the one the core cannot do without: when it fails, the sockets that
    // could have opened are closed too and the slot's address is emptied.
    EXPECT_FALSE(core().m_bOnline);
    EXPECT_FALSE(core().m_bCommsRunning);
    for (ECoreSocket e : {CORE_SOCKET_DEVICE, CORE_SOCKET_LISTEN, CORE_SOCKET_DISCOVERY, CORE_SOCKET_PEER})
        EXPECT_EQ(usPort(e, 0), 0) << e;
    EXPECT_EQ(core().m_astrInterfaceIP[0], "");
}

TEST_F(CoreComms, ADiscoveryPortThatCannotBeBoundClosesOnlyTheDiscoverySockets)
{
    CLoopbackSocket blocker("127.0.0.1", false);
    // The same obstacle as in the test before, on another port. Without this socket the core
    // cannot answer other programs, but it can still find devices through the device socket.
    core().m_cCommsSettings.m_usDiscoveryPort = blocker.usPort();
    core().vSetOnline(true);
    EXPECT_TRUE(core().m_bOnline);
    EXPECT_EQ(usPort(CORE_SOCKET_DISCOVERY, 0), 0);
    EXPECT_NE(usPort(CORE_SOCKET_DEVICE, 0), 0);
    EXPECT_NE(usPort(CORE_SOCKET_PEER, 0), 0);
    EXPECT_NE(usPort(CORE_SOCKET_LISTEN, 0), 0);
    EXPECT_TRUE(m_cDevice.bWaitFor(104, 1, 3s)); // discovery itself goes on
    core().vSetOnline(false);
}

TEST_F(CoreComms, KillingTheCommsLeavesDiscoveryAndPeerSocketsToTheirOwnClose)
{
    core().vSetOnline(true);
    // Ends the comms thread and closes the device socket and the listener. The discovery and peer
    // sockets have their own close calls, so a caller that stops here leaves those two open.
    core().vKillCommsThread();
    EXPECT_FALSE(core().m_bCommsRunning);
    EXPECT_FALSE(core().m_bPrimaryAdapterFound);
    EXPECT_EQ(usPort(CORE_SOCKET_DEVICE), 0);
    EXPECT_EQ(usPort(CORE_SOCKET_LISTEN), 0);
    EXPECT_NE(usPort(CORE_SOCKET_DISCOVERY), 0);
    EXPECT_NE(usPort(CORE_SOCKET_PEER), 0);
    core().vCloseDiscoverySockets();
    core().vClosePeerSockets();
    EXPECT_EQ(usPort(CORE_SOCKET_DISCOVERY), 0);
    EXPECT_EQ(usPort(CORE_SOCKET_PEER), 0);
    // Everything is already closed by hand at this point; going offline has to cope with that.
    core().vSetOnline(false);
}

TEST_F(CoreComms, LogStringGoesToTheLogFile)
{
    core().vLogString("vSendDiscoveryMessage() error - test");
    // Searches for the text instead of comparing the whole log, which may hold other lines.
    EXPECT_NE(core().m_cLogFile.m_strText.sGetString().find("vSendDiscoveryMessage() error - test"),
              std::string::npos);
}

TEST_F(CoreComms, APreferencesFileSavedByAnEarlierRunStillFindsTheUnits)
{
    // "AppPrefs.dat" as a run saves it: archive header 2, record version 12, autosave off, last file
    // not loaded, updates checked, the window position (version 1, flags 0, show 3, two unset points
    // and a rectangle), the go-online default 2 and the other settings, last-run version "0101", no
    // folders, both adapters "Auto" ("Auto select adapter", MAC "Unavailable", type 0), the peer
    // identifier (version 1 and 16 bytes) and the fader size 100.
    const auto word = [](Bytes& b, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    // A string is its length as a word and then its characters, without a terminator: "0101" takes
    // 8 bytes and an empty string 4.
    const auto text = [&word](Bytes& b, const std::string& s)
    {
        word(b, uint32_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    };
    Bytes file;
    for (uint32_t v : {2u, 12u, 0u, 0u, 1u, 1u, 0u, 3u, 1u, 0xFFFFFFFFu, 0xFFFFFFFFu, 1u, 0xFFFFFFFFu,
                       0xFFFFFFFFu, 1u, 0xFFFFFFFFu, 500u, 0xFFFFFFFFu, 500u})
        word(file, v);
    file.push_back(0); // bandwidth display
    word(file, 2);     // go online: ask
    word(file, 0);     // delay units
    for (uint8_t b : {1, 0, 1, 0, 0})
        file.push_back(b);
    text(file, "0101");
    text(file, "");
    text(file, "");
    // Two identical records, primary then secondary, of 50 bytes each: 8 + 23 + 15 for the three
    // strings with their lengths and 4 for the type.
    for (int n = 0; n < 2; ++n)
    {
        text(file, "Auto");
        text(file, "Auto select adapter");
        text(file, "Unavailable");
        word(file, 0);
    }
    word(file, 1);
    for (uint8_t b :
         {0x1e, 0x0b, 0xf1, 0x72, 0x7b, 0x54, 0x46, 0xb5, 0xaf, 0x63, 0x71, 0x34, 0xfb, 0xb9, 0xf1, 0xab})
        file.push_back(b);
    word(file, 100);
    // Checks the hand-made file before the core reads it: 19 words are 76 bytes, the byte and two
    // words after them 9, the five flags 5, the version 8, the two empty strings 8, the adapters
    // 100, the identifier 20 and the fader size 4, together 230.
    ASSERT_EQ(file.size(), 230u);

    // The process number keeps test runs going on at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantor-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / "AppPrefs.dat";
    {
        // The block ends the stream's life before the file is loaded; until then some of the bytes
        // could still be in its buffer.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    ASSERT_TRUE(core().bLoadAppPreferences(path.wstring()));
    std::filesystem::remove_all(dir);
    // The stored records must compare equal to the ones the core makes for "Auto". If they did
    // not, they would be taken for named adapters that are missing, and the warning checked for
    // below would appear.
    EXPECT_EQ(core().m_cAppPrefs.m_cPrimaryInterface, cAutoAdapterRecord());
    EXPECT_EQ(core().m_cAppPrefs.m_cSecondaryInterface, cAutoAdapterRecord());

    core().vSetOnline(true);
    ASSERT_TRUE(core().m_bOnline);
    EXPECT_EQ(core().m_astrInterfaceIP[0], "127.0.0.1");
    EXPECT_TRUE(m_cPlatform.vecAlertTexts().empty()) << "no adapter reported missing";
    ASSERT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_ADD_DEVICE, 3s));
    core().vAddPendingDevices();
    ASSERT_EQ(core().m_vecDevices.size(), 1u);
    EXPECT_TRUE(bIsSameMAC(core().m_vecDevices[0]->m_ucMAC, kCommsMacA));
    core().vSetOnline(false);
}

TEST_F(CoreComms, AReplyArrivingWhileTheCoreGoesOfflineStartsNoLinkAgain)
{
    core().vSetOnline(true);
    ASSERT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_ADD_DEVICE, 3s));
    core().vAddPendingDevices();
    ASSERT_EQ(core().m_vecDevices.size(), 1u);
    auto* p = dynamic_cast<CDiscoveryTestDevice*>(core().m_vecDevices[0]);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->vecOnlineModes().size(), 1u);

    // The unit's answer to a broadcast reaches the core after its device went offline and before the
    // sockets close: the comms thread handles it then, and must not start the device again (its link
    // would talk to the unit while the program says offline, and its panel would show it online).
    CLoopbackSocket unit("127.0.0.1");
    // Read while the socket is open, because usPort() gives 0 once it has closed.
    const uint16_t usDevicePort = usPort(CORE_SOCKET_DEVICE);
    int nGoingOffline = 0;
    bool bStartedAgain = false;
    // The hook is static and refers to local variables of this test, so it is taken out again
    // right after vSetOnline(false).
    CDiscoveryTestDevice::s_fnGoingOffline = [&](CDiscoveryTestDevice& d)
    {
        ++nGoingOffline;
        const size_t nStarts = d.vecOnlineModes().size();
        unit.vSend("127.0.0.1", usDevicePort,
                   vecDiscoveryFrame(-1, 0, 104, vecDeviceInfoPayload(201, kCommsMacA)));
        // Waiting inside the hook holds the shutdown at the point where the device is offline and
        // the sockets are open, giving the comms thread a full second to handle the answer.
        // Running out of time is the good result here.
        bStartedAgain = bWaitUntil([&] { return d.vecOnlineModes().size() > nStarts; }, 1s);
    };
    core().vSetOnline(false);
    CDiscoveryTestDevice::s_fnGoingOffline = nullptr;
    EXPECT_EQ(nGoingOffline, 1);
    EXPECT_FALSE(bStartedAgain);
    EXPECT_FALSE(core().m_bOnline);
    // Going offline keeps the device in the list, so p is still valid. The count catches a start
    // that came after the hook had returned.
    EXPECT_EQ(p->vecOnlineModes().size(), 1u);
}

TEST_F(CoreComms, StoredAdaptersFromAnotherNetworkStillFindTheUnitOnWhatIsThere)
{
    // The adapters the preferences name, as a run in another network stored them; the computer now
    // has one adapter, "Ethernet" at 127.0.0.1 with MAC 02:00:00:00:00:01.
    const auto named = [](const wchar_t* pchName, const wchar_t* pchMac, const char* pchIp)
    {
        CNetworkAdapterInfo c = cLoopbackAdapter(pchIp, pchMac);
        c.m_strName = pchName;
        return c;
    };
    // The first row has the right MAC and an address that is no longer in use, and expects no
    // warning: a stored address does not decide whether an adapter is found. The other two rows
    // name an adapter that is not there in any form and expect one warning each.
    const struct
    {
        const char* name;
        CNetworkAdapterInfo primary, secondary;
        bool bWarned;
    } cases[] = {
        {"the same adapter, its address then another", named(L"Ethernet", L"02:00:00:00:00:01", "10.9.0.1"),
         cNoAdapterRecord(), false},
        {"a primary adapter not there, the secondary Auto", named(L"eth7", L"02:00:00:00:00:07", "10.9.0.1"),
         cAutoAdapterRecord(), true},
        {"the primary Auto, a secondary adapter not there", cAutoAdapterRecord(),
         named(L"eth7", L"02:00:00:00:00:07", "10.9.0.1"), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_cPlatform.vClearMessages();
        // Clearing the messages leaves the alerts of earlier rows in place, so the old ones are
        // counted here and cut off below.
        const size_t nAlertsBefore = m_cPlatform.vecAlertTexts().size();
        core().m_cAppPrefs.m_cPrimaryInterface = c.primary;
        core().m_cAppPrefs.m_cSecondaryInterface = c.secondary;
        core().vSetOnline(true);
        ASSERT_TRUE(core().m_bOnline);
        EXPECT_EQ(core().m_astrInterfaceIP[0], "127.0.0.1");
        std::vector<std::string> alerts = m_cPlatform.vecAlertTexts();
        alerts.erase(alerts.begin(), alerts.begin() + std::ptrdiff_t(nAlertsBefore));
        EXPECT_EQ(alerts.size(), c.bWarned ? 1u : 0u);
        // The EXPECT above lets the test go on when it fails, so the list may be empty here and
        // alerts[0] must be guarded.
        if (c.bWarned && !alerts.empty())
        {
            EXPECT_EQ(alerts[0], "One or more of the selected network interfaces could not be found. Network "
                                 "settings can be changed under Application Preferences.");
        }
        EXPECT_TRUE(bWaitUntil(
            [&]
            {
                // Added inside the polling, because the comms thread makes the device at a moment
                // the test does not know and leaves it pending until this thread takes it in.
                core().vAddPendingDevices();
                return !core().m_vecDevices.empty();
            }))
            << "the unit is found on the adapter that is there";
        core().vSetOnline(false);
        // The next row must start without devices, or its check for a found unit would pass at
        // once.
        while (!core().m_vecDevices.empty())
        {
            CDevice* pFound = core().m_vecDevices.back();
            // Takes the device out of the core's list but leaves the object to the caller, who
            // deletes it afterwards. The loop ends because the list gets shorter with each call.
            core().vDeleteDevice(pFound->m_ulDeviceId, false);
            delete pFound;
        }
    }
}
