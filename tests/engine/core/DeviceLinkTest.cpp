// The device link against a scripted device on 127.0.0.1: replies, resends, loss, keep-alives.
// Timing checks use tolerances wide enough for sanitizer builds; every wait is on a condition with
// a deadline.

#include "ScriptedUdpPeer.h"
#include "TestDevice.h"

#include "core/Core.h"
#include "core/NetworkAdapters.h"
#include "core/UserChangeScope.h"
#include "support/HeadlessPlatformServices.h"
#include "support/LoopbackRig.h"

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace
{

constexpr int32_t METHOD_A = 150;
constexpr int32_t METHOD_B = 151;

std::vector<uint8_t> vecAck()
{
    return {0xAE, 0x08, 0, 0}; // 2222
}

long long llMs(Clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

class DeviceLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The computer's adapter at 127.0.0.2, the unit at 127.0.0.1: the link binds the adapter's
        // address, as it does for a unit on the network.
        vSetLocalAddressLister([](std::vector<std::string>& out) { out.push_back("127.0.0.2"); });
        m_cWork.emplace(boost::asio::make_work_guard(m_cContext));
        m_cThread = std::thread([this] { m_cContext.run(); });
        // Arrival times of interface messages, taken when the engine posts them.
        m_cPlatform.vSetMessageHandler(
            [this](const CRecordedUIMessage& m)
            {
                std::lock_guard<std::mutex> lock(m_cTimesMutex);
                m_vecTimes.emplace_back(m.ulId, Clock::now());
            });
        m_pDevice = std::make_unique<CTestDevice>();
        m_pDevice->vSetAddresses(CXPString("127.0.0.1"), CXPString("127.0.0.2"));
        m_pDevice->m_ulPort = m_cPeer.usGetPort();
        m_pDevice->m_lLocalPort = 0;
    }

    void TearDown() override
    {
        if (m_pDevice)
            m_pDevice->vGoOffline();
        m_pDevice.reset();
        m_cWork.reset();
        m_cContext.stop();
        m_cThread.join();
        vSetLocalAddressLister(nullptr);
    }

    // Goes online and waits until the link is up.
    Clock::time_point tConnect()
    {
        const Clock::time_point t = Clock::now();
        m_pDevice->vGoOnline(m_cContext, 0);
        EXPECT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_DEVICE_CONNECTED, 2000ms));
        return t;
    }

    // When the first message with the id was posted; waits for it up to the deadline.
    std::optional<Clock::time_point> tMessageTime(uint32_t id, std::chrono::milliseconds timeout = 8000ms)
    {
        std::unique_lock<std::mutex> lock(m_cTimesMutex);
        std::optional<Clock::time_point> found;
        m_cTimesChanged.wait_for(lock, timeout,
                                 [&]
                                 {
                                     for (const auto& [ulId, t] : m_vecTimes)
                                         if (ulId == id)
                                         {
                                             found = t;
                                             return true;
                                         }
                                     return false;
                                 });
        return found;
    }

    // The text of the one message box posted so far ("" unless there is exactly one, with a text).
    std::string strOnlyNotice()
    {
        const auto notices = m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX);
        EXPECT_EQ(notices.size(), 1u);
        return notices.size() == 1 && notices[0].pcText() ? notices[0].pcText()->sGetString() : std::string();
    }

    void vExpectSendsThenLost(bool bOtherFrames, size_t nSends);

    CHeadlessPlatformServices m_cPlatform;
    CScriptedUdpPeer m_cPeer;
    boost::asio::io_context m_cContext;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> m_cWork;
    std::thread m_cThread;
    std::unique_ptr<CTestDevice> m_pDevice;
    std::mutex m_cTimesMutex;
    std::condition_variable m_cTimesChanged;
    std::vector<std::pair<uint32_t, Clock::time_point>> m_vecTimes;
};

} // namespace

TEST_F(DeviceLinkTest, ConnectsFromTheBoundLocalAddressAndSyncsInTheGivenMode)
{
    m_pDevice->vGoOnline(m_cContext, 1);
    ASSERT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_DEVICE_CONNECTED, 2000ms));
    EXPECT_TRUE(m_pDevice->bIsConnected());
    EXPECT_EQ(m_pDevice->m_vecSyncModes, std::vector<uint32_t>{1});
    const uint16_t usLocal = m_pDevice->usGetLocalPort();
    EXPECT_NE(usLocal, 0);

    // Going online again while connected changes nothing.
    m_pDevice->vGoOnline(m_cContext, 0);
    EXPECT_EQ(m_pDevice->m_vecSyncModes.size(), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_DEVICE_CONNECTED), 1u);

    // Frames leave from the bound port.
    m_pDevice->vQueue(-1, 0, METHOD_A, {1, 2, 3, 4}, false);
    ASSERT_TRUE(m_cPeer.bWaitFor(METHOD_A, 1, 1000ms));
    EXPECT_EQ(m_cPeer.vecFrames(METHOD_A)[0].usFromPort, usLocal);
    EXPECT_EQ(m_cPeer.vecFrames(METHOD_A)[0].payload, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(DeviceLinkTest, WithoutTheLocalAddressInTheListTheSocketStaysUnboundAndStillConnects)
{
    vSetLocalAddressLister([](std::vector<std::string>&) {}); // no adapter has the address
    tConnect();
    m_pDevice->vQueue(-1, 0, METHOD_A, {}, false);
    EXPECT_TRUE(m_cPeer.bWaitFor(METHOD_A, 1, 1000ms));
}

// Where the computer holds the unit's address, a socket bound there at the unit's port and connected
// to it would be connected to itself, and every request would come back as its answer. The link binds
// another of the computer's addresses at that port, or none, and so never hears its own frames.
TEST_F(DeviceLinkTest, ALinkToAUnitAtTheComputersOwnAddressNeverTakesItsOwnFramesForReplies)
{
    struct SCase
    {
        const char* pchName;
        std::vector<std::string> vecLocal;
        bool bBindsTheUnitsPort; // at another address of the computer
    };
    const SCase aCases[] = {
        {"no other address: the system picks the endpoint", {"127.0.0.1"}, false},
        {"another address: bound there", {"127.0.0.1", "127.0.0.2"}, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        vSetLocalAddressLister([&c](std::vector<std::string>& out) { out = c.vecLocal; });
        // A port nobody holds: the unit's, and the one the link is told to bind.
        uint16_t usPort = 0;
        {
            boost::asio::io_context io;
            boost::asio::ip::udp::socket s(io, {boost::asio::ip::make_address_v4("127.0.0.1"), 0});
            usPort = s.local_endpoint().port();
        }
        m_pDevice = std::make_unique<CTestDevice>();
        m_pDevice->vSetAddresses(CXPString("127.0.0.1"), CXPString("127.0.0.1"));
        m_pDevice->m_ulPort = usPort;
        m_pDevice->m_lLocalPort = usPort;
        m_cPlatform.vClearMessages();
        tConnect();
        EXPECT_EQ(m_pDevice->usGetLocalPort() == usPort, c.bBindsTheUnitsPort);
        m_pDevice->vQueue(-1, 0, METHOD_A, {0xF0, 0x0A, 0, 0});
        EXPECT_FALSE(m_pDevice->bWaitHandled(1, 400ms)) << "the link read its own request as the reply";
        m_pDevice->vGoOffline();
    }
}

// The link binds the address of the adapter the core chose for the unit (the one that heard it when the
// core chose it, else the core's first), and the adapter that heard the unit when the core chose none.
TEST_F(DeviceLinkTest, TheSocketIsBoundAtTheAdapterTheCoreChose)
{
    struct SCase
    {
        const char* pchName;
        std::array<std::string, 2> astrChosen;
        const char* pchHeardOn;
        const char* pchBound;
    };
    const SCase aCases[] = {
        {"the chosen adapter heard the unit", {"127.0.0.3", ""}, "127.0.0.3", "127.0.0.3"},
        {"the second chosen adapter heard it", {"127.0.0.2", "127.0.0.3"}, "127.0.0.3", "127.0.0.3"},
        {"an adapter the core did not choose heard it", {"127.0.0.4", ""}, "127.0.0.3", "127.0.0.4"},
        {"the core chose none", {"", ""}, "127.0.0.3", "127.0.0.3"},
    };
    vSetLocalAddressLister(
        [](std::vector<std::string>& out) {
            out = {"127.0.0.2", "127.0.0.3", "127.0.0.4"};
        });
    m_pDevice->vGoOffline();
    m_pDevice.reset();
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        CCore core;
        core.m_astrInterfaceIP = c.astrChosen;
        // The link locks the core's mutex in every handler, a cancelled wait's too: its handlers run on
        // a context of the case's own, stopped before the core goes, as the core's own threads are.
        boost::asio::io_context io;
        auto work = boost::asio::make_work_guard(io);
        std::thread t([&] { io.run(); });
        struct CJoin
        {
            boost::asio::io_context& io;
            std::thread& t;
            ~CJoin()
            {
                io.stop();
                t.join();
            }
        } cJoin{io, t};
        auto pDevice = std::make_unique<CTestDevice>(201, 1, nullptr, &core);
        pDevice->vSetAddresses(CXPString("127.0.0.1"), CXPString(c.pchHeardOn));
        pDevice->m_ulPort = m_cPeer.usGetPort();
        pDevice->m_lLocalPort = 0;
        m_cPlatform.vClearMessages();
        const size_t nBefore = m_cPeer.vecFrames(METHOD_A).size();
        pDevice->vGoOnline(io, 0);
        EXPECT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_DEVICE_CONNECTED, 2000ms));
        pDevice->vQueue(-1, 0, METHOD_A, {1, 2, 3, 4}, false);
        ASSERT_TRUE(m_cPeer.bWaitFor(METHOD_A, nBefore + 1, 1000ms));
        EXPECT_EQ(m_cPeer.vecFrames(METHOD_A)[nBefore].strFromAddress, c.pchBound);
        pDevice->vGoOffline();
    }
}

// A link whose connect fails (here: the unit's address is the broadcast address, which a socket
// without the broadcast option may not connect to) must not keep the adapter's device port: the core's
// device socket is bound there too, and a bound, unconnected link socket would take the discovery
// replies of every unit without a link, so that none of them came online again.
TEST_F(DeviceLinkTest, ALinkWhoseConnectFailsLeavesTheDevicePortFree)
{
    // A free port at the adapter's address, for the link to bind as the core's device port.
    uint16_t usPort = 0;
    {
        boost::asio::io_context io;
        boost::asio::ip::udp::socket s(
            io, boost::asio::ip::udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.2"), 0));
        usPort = s.local_endpoint().port();
    }
    m_pDevice->vSetAddresses(CXPString("255.255.255.255"), CXPString("127.0.0.2"));
    m_pDevice->m_lLocalPort = usPort;
    m_pDevice->vGoOnline(m_cContext, 0);
    // Within the connect time-out the port must come free: a socket bound there without sharing the
    // address can take it.
    bool bFree = false;
    for (auto tEnd = Clock::now() + 2000ms; !bFree && Clock::now() < tEnd; std::this_thread::sleep_for(20ms))
    {
        boost::asio::io_context io;
        boost::asio::ip::udp::socket s(io);
        boost::system::error_code ec;
        s.open(boost::asio::ip::udp::v4(), ec);
        s.bind(boost::asio::ip::udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.2"), usPort), ec);
        bFree = !ec;
    }
    EXPECT_TRUE(bFree);
    EXPECT_FALSE(m_pDevice->bIsConnected());
}

TEST_F(DeviceLinkTest, AFrameFromTheLinksOwnEndpointIsDroppedAndTheUnitsIsTaken)
{
    tConnect();
    const uint16_t usLocal = m_pDevice->usGetLocalPort();
    ASSERT_NE(usLocal, 0);
    // Channel -1, object 0, method 150, four bytes.
    const std::vector<uint8_t> frame = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 150, 0,
                                        0,    0,    4,    0,    0, 0, 1, 2, 3,   4};
    m_pDevice->vHandleReceivedDatagram(frame.data(), frame.size(), "127.0.0.2", usLocal);
    EXPECT_TRUE(m_pDevice->vecHandled().empty());
    m_pDevice->vHandleReceivedDatagram(frame.data(), frame.size(), "127.0.0.1", m_cPeer.usGetPort());
    ASSERT_EQ(m_pDevice->vecHandled().size(), 1u);
    EXPECT_EQ(m_pDevice->vecHandled()[0].lMethod, METHOD_A);
}

TEST_F(DeviceLinkTest, AReplyCompletesTheMessageAndTheNextOneLeavesAtOnce)
{
    m_cPeer.vSetScript(
        [](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (f.lMethod == METHOD_A || f.lMethod == METHOD_B)
                return {vecFrame(f.lChannel, f.lObject, f.lMethod, vecAck())};
            return {};
        });
    m_pDevice->m_fnOnSync = [](CTestDevice& d)
    {
        d.vQueue(-1, 0, METHOD_A, {1, 0, 0, 0});
        d.vQueue(-1, 0, METHOD_B, {2, 0, 0, 0});
    };
    tConnect();

    ASSERT_TRUE(m_cPeer.bWaitFor(METHOD_B, 1, 2000ms));
    const CPeerFrame a = m_cPeer.vecFrames(METHOD_A).at(0);
    const CPeerFrame b = m_cPeer.vecFrames(METHOD_B).at(0);
    // B follows A's reply long before A's first resend (300 ms) would have been due.
    EXPECT_LT(llMs(b.tArrived - a.tArrived), 250);
    ASSERT_TRUE(m_pDevice->bWaitHandled(2, 1000ms));
    const auto handled = m_pDevice->vecHandled();
    EXPECT_EQ(handled[0].lMethod, METHOD_A);
    EXPECT_EQ(handled[0].payload, vecAck());
    EXPECT_EQ(handled[1].lMethod, METHOD_B);

    // A was answered, so it is never sent again.
    EXPECT_FALSE(m_cPeer.bWaitFor(METHOD_A, 2, 500ms));
    EXPECT_FALSE(m_pDevice->bHasMessageInFlight());
}

// A reply ends its wait while the timer still runs for it; the next message's wait then runs its
// whole time from its own send, not from the answered one's: its resend comes no earlier.
TEST_F(DeviceLinkTest, TheWaitAfterAnAnsweredMessageRunsItsWholeTimeFromItsOwnSend)
{
    m_cPeer.vSetScript(
        [](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (f.lMethod != METHOD_A)
                return {};                     // B is never answered
            std::this_thread::sleep_for(25ms); // most of A's first wait period (30 ms)
            return {vecFrame(f.lChannel, f.lObject, f.lMethod, vecAck())};
        });
    tConnect();
    m_pDevice->vQueue(-1, 0, METHOD_A, {1, 0, 0, 0});
    m_pDevice->vQueue(-1, 0, METHOD_B, {2, 0, 0, 0});
    ASSERT_TRUE(m_cPeer.bWaitFor(METHOD_B, 2, 3000ms));
    const auto b = m_cPeer.vecFrames(METHOD_B);
    // Ten wait periods of 30 ms; timers never end early, so the bound holds however loaded the
    // machine is (A's period ending 25 ms into B's wait would give 275 ms).
    EXPECT_GE(llMs(b[1].tArrived - b[0].tArrived), 295);
    EXPECT_EQ(m_cPeer.vecFrames(METHOD_A).size(), 1u);
}

TEST_F(DeviceLinkTest, AFrameWithAnotherMethodDoesNotCompleteTheMessage)
{
    m_cPeer.vSetScript(
        [](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (f.lMethod == METHOD_A)
                return {vecFrame(-1, 0, METHOD_A + 100, vecAck())};
            return {};
        });
    m_pDevice->m_fnOnSync = [](CTestDevice& d)
    {
        d.vQueue(-1, 0, METHOD_A, {});
        d.vQueue(-1, 0, METHOD_B, {});
    };
    tConnect();

    ASSERT_TRUE(m_cPeer.bWaitFor(METHOD_A, 2, 2000ms));
    const auto frames = m_cPeer.vecFrames(METHOD_A);
    const long long gap = llMs(frames[1].tArrived - frames[0].tArrived);
    EXPECT_GE(gap, 250);
    EXPECT_LE(gap, 700);
    // The unrelated frame was handled, but B still waits behind A.
    EXPECT_TRUE(m_cPeer.vecFrames(METHOD_B).empty());
    EXPECT_TRUE(m_pDevice->bWaitHandled(1, 1000ms));
    EXPECT_EQ(m_pDevice->vecHandled()[0].lMethod, METHOD_A + 100);
}

// Here an answer holds 8 bytes and begins with its request's word, and a single word is the unit's
// refusal code. A reply cut short, or a late copy of the answer to an earlier request with the same
// header, is no answer: the handler keeps the request in flight, it is sent again after its whole
// wait, and the answer then completes it. A refusal is an answer: it ends its request at once.
TEST_F(DeviceLinkTest, AReplyCutShortLeavesItsRequestToBeSentAgainAndARefusalEndsIt)
{
    std::atomic<int> nSendsOfA{0};
    m_cPeer.vSetScript(
        [&nSendsOfA](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (f.lMethod == METHOD_A && ++nSendsOfA == 1)
                return {vecFrame(-1, 0, METHOD_A, {7, 0, 0, 0, 1, 2})};
            if (f.lMethod == METHOD_A)
                return {vecFrame(-1, 0, METHOD_A, {6, 0, 0, 0, 1, 2, 3, 4}),
                        vecFrame(-1, 0, METHOD_A, {7, 0, 0, 0, 1, 2, 3, 4})};
            if (f.lMethod == METHOD_B)
                return {vecFrame(-1, 0, METHOD_B, {0xFF, 0xFF, 0xFF, 0xFF})};
            return {};
        });
    m_pDevice->m_fnOnDeviceFrame = [](CTestDevice& d, const std::vector<uint8_t>& p)
    {
        const CCommsMessage* pcRequest = d.m_pcLink->pcGetMatchedRequest();
        if (!pcRequest || p.size() == 4)
            return;
        if (p.size() < 8 || pcRequest->m_ulLength < 4 ||
            !std::equal(p.begin(), p.begin() + 4, pcRequest->pchGetPayload()))
            d.m_pcLink->bKeepMatchedRequest();
    };
    m_pDevice->m_fnOnSync = [](CTestDevice& d)
    {
        d.vQueue(-1, 0, METHOD_A, {7, 0, 0, 0});
        d.vQueue(-1, 0, METHOD_B, {8, 0, 0, 0});
    };
    tConnect();

    ASSERT_TRUE(m_cPeer.bWaitFor(METHOD_B, 1, 3000ms));
    const auto a = m_cPeer.vecFrames(METHOD_A);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_GE(llMs(a[1].tArrived - a[0].tArrived), 295);
    EXPECT_EQ(a[1].payload, a[0].payload);
    const CPeerFrame b = m_cPeer.vecFrames(METHOD_B).at(0);
    EXPECT_GE(b.tArrived, a[1].tArrived);
    EXPECT_LT(llMs(b.tArrived - a[1].tArrived), 250) << "B leaves on A's answer, not on a wait";
    EXPECT_FALSE(m_cPeer.bWaitFor(METHOD_B, 2, 800ms)) << "the refusal ended B";
    EXPECT_FALSE(m_pDevice->bHasMessageInFlight());
    ASSERT_TRUE(m_pDevice->bWaitHandled(4, 1000ms));
    std::vector<std::pair<int32_t, size_t>> vecSeen;
    for (const CHandledFrame& h : m_pDevice->vecHandled())
        vecSeen.emplace_back(h.lMethod, h.payload.size());
    EXPECT_EQ(vecSeen, (std::vector<std::pair<int32_t, size_t>>{
                           {METHOD_A, 6}, {METHOD_A, 8}, {METHOD_A, 8}, {METHOD_B, 4}}));
}

// A unit whose every reply to a request is cut short: the request is kept and sent again until the
// link's last send, whose reply is taken as the answer (the handler refuses it); the unit stays
// online and the next request goes.
TEST_F(DeviceLinkTest, RepliesAlwaysCutShortEndTheirRequestOnTheLastSendAndTheUnitStaysOnline)
{
    m_cPeer.vSetScript(
        [](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (f.lMethod == METHOD_A)
                return {vecFrame(-1, 0, METHOD_A, {7, 0, 0, 0, 1, 2})};
            if (f.lMethod == METHOD_B)
                return {vecFrame(-1, 0, METHOD_B, vecAck())};
            return {};
        });
    m_pDevice->m_fnOnDeviceFrame = [](CTestDevice& d, const std::vector<uint8_t>& p)
    {
        if (p.size() < 8 && p.size() != 4)
            d.m_pcLink->bKeepMatchedRequest();
    };
    m_pDevice->m_fnOnSync = [](CTestDevice& d)
    {
        d.vQueue(-1, 0, METHOD_A, {7, 0, 0, 0});
        d.vQueue(-1, 0, METHOD_B, {8, 0, 0, 0});
    };
    tConnect();

    ASSERT_TRUE(m_cPeer.bWaitFor(METHOD_B, 1, 4000ms)) << "the request after it never went";
    EXPECT_EQ(m_cPeer.vecFrames(METHOD_A).size(), size_t{LINK_MAX_RESENDS} + 1);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE), 0u);
    EXPECT_TRUE(m_pDevice->bIsConnected());
}

// A drag queues change after change behind a message the unit has not answered yet; each replaces the
// one queued before it. The first deletion is printed at once and the rest in one line when the queue
// next sends, so the output still counts every deleted message.
TEST_F(DeviceLinkTest, RepeatsDeletedInOneRunAreToldInTwoLines)
{
    std::atomic<bool> bAnswer{false};
    m_cPeer.vSetScript(
        [&bAnswer](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (f.lMethod == METHOD_B || (f.lMethod == METHOD_A && bAnswer))
                return {vecFrame(f.lChannel, f.lObject, f.lMethod, vecAck())};
            return {};
        });
    m_pDevice->m_fnOnSync = [](CTestDevice& d) { d.vQueue(-1, 0, METHOD_A, {}); };
    tConnect();
    ASSERT_TRUE(m_cPeer.bWaitFor(METHOD_A, 1, 2000ms));

    testing::internal::CaptureStdout();
    for (uint8_t i = 0; i < 50; ++i)
        m_pDevice->vQueue(-1, 0, METHOD_B, {i, 0, 0, 0});
    bAnswer = true; // A's resend is answered: the last B leaves
    const bool bSent = m_cPeer.bWaitFor(METHOD_B, 1, 3000ms);
    ASSERT_TRUE(m_pDevice->bWaitHandled(2, 2000ms));
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bSent);

    const std::string strLine = "vAddCommsMessage - repeat message deleted\n";
    size_t nFirst = 0;
    for (size_t at = strOut.find(strLine); at != std::string::npos; at = strOut.find(strLine, at + 1))
        ++nFirst;
    EXPECT_EQ(nFirst, 1u) << strOut;
    EXPECT_NE(strOut.find("vAddCommsMessage - repeat message deleted (48 more)\n"), std::string::npos)
        << strOut;
    const std::vector<CPeerFrame> vecB = m_cPeer.vecFrames(METHOD_B);
    ASSERT_EQ(vecB.size(), 1u);
    EXPECT_EQ(vecB[0].payload.at(0), 49);
}

TEST_F(DeviceLinkTest, ABareAcknowledgementKeepsTheLinkAliveButCompletesNothing)
{
    m_cPeer.vSetScript(
        [](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (f.lMethod == METHOD_A)
                return {vecFrame(-1, 0, BARE_ACK_METHOD, {})};
            return {};
        });
    m_pDevice->m_fnOnSync = [](CTestDevice& d) { d.vQueue(-1, 0, METHOD_A, {}); };
    tConnect();

    // Without the acknowledgements the device would be lost after five sends (about 1.5 s); with
    // them the resend count starts again at each one and A keeps being resent.
    ASSERT_TRUE(m_cPeer.bWaitFor(METHOD_A, 7, 4000ms));
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE), 0u);
    EXPECT_TRUE(m_pDevice->bIsConnected());
    EXPECT_TRUE(m_pDevice->bHasMessageInFlight());
    // The link consumed the acknowledgements; the device's handler never saw one.
    EXPECT_TRUE(m_pDevice->vecHandled().empty());
}

TEST_F(DeviceLinkTest, StatusFramesNeitherCompleteAMessageNorKeepTheDeviceAlive)
{
    m_cPeer.vSetScript(
        [](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (f.lMethod == METHOD_A)
                return {vecFrame(-1, 0, STATUS_METERS_METHOD, {9, 9, 9, 9})};
            return {};
        });
    m_pDevice->m_fnOnSync = [](CTestDevice& d) { d.vQueue(-1, 0, METHOD_A, {}); };
    const Clock::time_point tStart = tConnect();

    const auto tLost = tMessageTime(UIMSG_DEVICE_OFFLINE, 4000ms);
    ASSERT_TRUE(tLost);
    const long long ms = llMs(*tLost - tStart);
    EXPECT_GE(ms, 1350);
    EXPECT_LE(ms, 2500);
    EXPECT_EQ(m_cPeer.vecFrames(METHOD_A).size(), 5u);
    // The status frames did reach the device.
    ASSERT_FALSE(m_pDevice->vecHandled().empty());
    EXPECT_EQ(m_pDevice->vecHandled()[0].lMethod, STATUS_METERS_METHOD);
}

TEST_F(DeviceLinkTest, ThreeFramesInOneDatagramAreHandledInOrderAndACutShortThirdIsDropped)
{
    m_cPeer.vSetScript(
        [](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (f.lMethod != METHOD_A)
                return {};
            std::vector<uint8_t> d = vecFrame(-1, 0, METHOD_A, {7, 0, 0, 0});
            const std::vector<uint8_t> second = vecFrame(3, 5, 2, {1, 2, 3, 4, 5, 6, 7, 8});
            d.insert(d.end(), second.begin(), second.end());
            std::vector<uint8_t> third = vecFrame(-1, 0, 170, std::vector<uint8_t>(100, 0xEE));
            third.resize(16 + 10); // the header promises 100 bytes, 10 follow
            d.insert(d.end(), third.begin(), third.end());
            return {d};
        });
    m_pDevice->m_fnOnSync = [](CTestDevice& d)
    {
        d.vQueue(-1, 0, METHOD_A, {});
        d.vQueue(-1, 0, METHOD_B, {}, false);
    };
    tConnect();

    ASSERT_TRUE(m_cPeer.bWaitFor(METHOD_B, 1, 2000ms)); // A was completed by the first frame
    ASSERT_TRUE(m_pDevice->bWaitHandled(2, 1000ms));
    const auto handled = m_pDevice->vecHandled();
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0].lMethod, METHOD_A);
    EXPECT_EQ(handled[0].payload, (std::vector<uint8_t>{7, 0, 0, 0}));
    EXPECT_EQ(handled[1].lChannel, 3);
    EXPECT_EQ(handled[1].lObject, 5);
    EXPECT_EQ(handled[1].lMethod, 2);
    EXPECT_EQ(handled[1].payload, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(m_cPeer.vecFrames(METHOD_A).size(), 1u);
}

TEST_F(DeviceLinkTest, AFrameOnAChannelBeyondTheDeviceEndsTheDatagram)
{
    m_pDevice->m_ulMaxChannels = 4;
    m_cPeer.vSetScript(
        [](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (f.lMethod != METHOD_A)
                return {};
            std::vector<uint8_t> d = vecFrame(4, 0, 2, {1, 0, 0, 0}); // channel 4 of a 4-channel device
            const std::vector<uint8_t> reply = vecFrame(-1, 0, METHOD_A, vecAck());
            d.insert(d.end(), reply.begin(), reply.end());
            return {d};
        });
    m_pDevice->m_fnOnSync = [](CTestDevice& d) { d.vQueue(-1, 0, METHOD_A, {}); };
    tConnect();

    // Nothing after the bad frame is read, so A is not completed and is resent.
    ASSERT_TRUE(m_cPeer.bWaitFor(METHOD_A, 2, 2000ms));
    EXPECT_TRUE(m_pDevice->vecHandled().empty());
}

// A unit that never answers a message: sent five times, then the unit is taken as lost. A unit that
// sends other frames meanwhile (a report, a discovery answer) starts the resend count again each time,
// but the message still goes a bounded number of times in all: nothing queued behind it waits for ever.
void DeviceLinkTest::vExpectSendsThenLost(bool bOtherFrames, size_t nSends)
{
    m_cPeer.vSetScript(
        [bOtherFrames](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (!bOtherFrames || f.lMethod != METHOD_A)
                return {};
            return {vecFrame(-1, 0, 104, {1, 0, 0, 0})};
        });
    m_pDevice->m_fnOnSync = [](CTestDevice& d)
    {
        d.vQueue(-1, 0, METHOD_A, {});
        d.vQueue(-1, 0, METHOD_B, {});
    };
    tConnect();

    const long long llAttemptMs = 300; // ten 30 ms wait periods per attempt
    const auto tLost =
        tMessageTime(UIMSG_DEVICE_OFFLINE, std::chrono::milliseconds(nSends * llAttemptMs + 4000));
    ASSERT_TRUE(tLost);
    const auto frames = m_cPeer.vecFrames(METHOD_A);
    ASSERT_EQ(frames.size(), nSends);
    for (size_t i = 1; i < frames.size(); ++i)
    {
        const long long gap = llMs(frames[i].tArrived - frames[i - 1].tArrived);
        EXPECT_GE(gap, llAttemptMs - 20) << "resend " << i;
        EXPECT_LE(gap, 2 * llAttemptMs) << "resend " << i;
    }
    const long long lost = llMs(*tLost - frames[0].tArrived);
    EXPECT_GE(lost, static_cast<long long>(nSends) * llAttemptMs - 50);
    EXPECT_LE(lost, static_cast<long long>(nSends) * llAttemptMs + 1100);

    EXPECT_FALSE(m_pDevice->bIsConnected());
    EXPECT_FALSE(m_pDevice->bHasSocket());
    EXPECT_FALSE(m_pDevice->bHasMessageInFlight());
    EXPECT_EQ(m_pDevice->nGetQueueLength(), 0u);
    EXPECT_TRUE(m_cPeer.vecFrames(METHOD_B).empty());
    const auto offline = m_cPlatform.vecMessages(UIMSG_DEVICE_OFFLINE);
    EXPECT_EQ(offline[0].ullData1, uint64_t(reinterpret_cast<uintptr_t>(m_pDevice.get())));
}

TEST_F(DeviceLinkTest, ADeviceThatNeverAnswersGetsFiveSendsAndIsThenTakenOffline)
{
    vExpectSendsThenLost(false, 1 + LINK_MAX_RESENDS);
}

TEST_F(DeviceLinkTest,
       AMessageAnsweredOnlyWithOtherFramesGoesABoundedNumberOfTimesAndTheUnitIsThenTakenOffline)
{
    vExpectSendsThenLost(true, LINK_MAX_SENDS_OF_ONE_MESSAGE);
}

TEST_F(DeviceLinkTest, UserChangesTheUnitNeverAcknowledgedOutliveALostLinkAndAreNamedWhenTheLinkIsStopped)
{
    const auto cChange = [](int32_t lChannel, int32_t lLevel)
    {
        CParamValue v(ParamRef{1, lChannel, 0, 0, 0, 0});
        v.ulValueType = PVT_LEVEL;
        v.lValue = lLevel;
        return v;
    };
    const auto vQueueChange = [&](const CParamValue& v)
    {
        CUserChangeScope cScope(v);
        m_pDevice->vQueue(v.m_cParamRef.ulChIdx, 0, METHOD_A, {uint8_t(v.lValue), 0, 0, 0});
    };
    tConnect();                             // the unit never answers
    vQueueChange(cChange(0, -100));         // in flight when the link gives up
    m_pDevice->vQueue(-1, 0, METHOD_B, {}); // a request, no change of the user's
    vQueueChange(cChange(1, -50));
    vQueueChange(cChange(0, -20)); // the same parameter again: only this last value counts
    ASSERT_TRUE(tMessageTime(UIMSG_DEVICE_OFFLINE, 4000ms));
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u) << "the unit may still come back";

    // A change made while the link is down is kept with them; stopping the link gives them all up,
    // and the user is told which: each parameter once, with its last value's place in the order.
    vQueueChange(cChange(2, -7));
    m_pDevice->vGoOffline();
    EXPECT_EQ(strOnlyNotice(), "3 changes did not reach \"Test\" because the link to it was stopped:\n"
                               "Channel 2: object 0, parameter 0\n"
                               "Channel 1: object 0, parameter 0\n"
                               "Channel 3: object 0, parameter 0");
    // Given up once: stopping again tells nothing more.
    m_pDevice->vGoOffline();
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 1u);
}

// One message carries several of the user's values (a band's gain, Q and frequency): a newer one
// replaces the queued older one and carries its changes along, so a lost link keeps every one of
// them. A change that moves references (a band added) is never merged, nor a value across it.
TEST_F(DeviceLinkTest, AQueuedMessageThatReplacesAnotherKeepsEveryUserChangeItCarried)
{
    m_pDevice->m_fnMovesReferences = [](const ParamRef& r) { return r.ulMthd == 1003; };
    m_pDevice->m_bNamedChannels = true;
    const auto cChange = [](int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lValue)
    {
        CParamValue v(ParamRef{1, lChannel, lObject, lMethod, 0, 0});
        v.ulValueType = PVT_LEVEL;
        v.lValue = lValue;
        return v;
    };
    // Every change below goes out in the same message of channel 3 (no key: each repeats the last).
    const auto vQueueChange = [&](const CParamValue& v)
    {
        CUserChangeScope cScope(v);
        m_pDevice->vQueue(2, 3, METHOD_A, {uint8_t(v.lValue), 0, 0, 0});
        // One change may queue its message twice: still one change.
        m_pDevice->vQueue(2, 3, METHOD_A, {uint8_t(v.lValue), 0, 0, 0});
    };
    tConnect();                             // the unit never answers
    m_pDevice->vQueue(-1, 0, METHOD_B, {}); // in flight or queued: what follows waits behind it
    vQueueChange(cChange(2, 3, 1, -6));     // gain
    vQueueChange(cChange(2, 3, 2, 25));     // frequency
    vQueueChange(cChange(2, 3, 1, -7));     // gain again: replaces the first
    vQueueChange(cChange(2, -1, 1003, 0));  // a band added: the numbers move
    vQueueChange(cChange(2, 3, 1, -8));     // gain of what the number names now: not merged across it
    vQueueChange(cChange(2, -1, 1003, 1));  // another band: not merged with the first
    ASSERT_TRUE(tMessageTime(UIMSG_DEVICE_OFFLINE, 4000ms));
    m_pDevice->vGoOffline();
    // Named by the channel each addresses, never by the family's name of a reference of its own kind.
    EXPECT_EQ(strOnlyNotice(), "5 changes did not reach \"Test\" because the link to it was stopped:\n"
                               "Output 3: object 3, parameter 2\n"
                               "Output 3: object 3, parameter 1\n"
                               "Output 3: object -1, parameter 1003\n"
                               "Output 3: object 3, parameter 1\n"
                               "Output 3: object -1, parameter 1003");
}

TEST_F(DeviceLinkTest, ADeviceTakenOfflineByTheUserStartsWithoutTheChangesQueuedMeanwhile)
{
    // Changes queued on a device that never lost a link (offline in the file, or taken offline) are
    // not kept: going online in fetch mode reads the unit, as the user chose.
    {
        CParamValue v(ParamRef{1, 0, 0, 0, 0, 0});
        CUserChangeScope cScope(v);
        m_pDevice->vQueue(0, 0, METHOD_A, {1, 0, 0, 0});
    }
    tConnect();
    EXPECT_FALSE(m_cPeer.bWaitFor(METHOD_A, 1, 300ms));
    m_pDevice->vGoOffline();
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u) << "nothing was kept";
}

// The program replaced the device's settings while its unit was away (a snapshot recalled with the
// core online): on the unit's return the link sends the program's settings whatever mode it goes
// online in, instead of reading the unit's older ones over them. The changes that waited for the
// unit from before are in what is sent, so none is kept to go again (nor named when the link stops).
TEST_F(DeviceLinkTest, SettingsReplacedWhileTheUnitIsAwayAreSentOnItsReturnInPlaceOfARead)
{
    const auto vQueueChange = [&](int32_t lChannel, int32_t lLevel)
    {
        CParamValue v(ParamRef{1, lChannel, 0, 0, 0, 0});
        v.ulValueType = PVT_LEVEL;
        v.lValue = lLevel;
        CUserChangeScope cScope(v);
        m_pDevice->vQueue(lChannel, 0, METHOD_A, {uint8_t(lLevel), 0, 0, 0});
    };
    // A device not matched with a unit has none to come back.
    m_pDevice->m_pcLink->vSettingsReplacedWhileAway();
    EXPECT_FALSE(m_pDevice->m_pcLink->bSendsSettingsOnReturn());
    m_pDevice->m_ucMAC[5] = 7;
    tConnect(); // the unit never answers
    // While the unit is connected a replacement is sent as it is made: nothing waits for a return.
    m_pDevice->m_pcLink->vSettingsReplacedWhileAway();
    EXPECT_FALSE(m_pDevice->m_pcLink->bSendsSettingsOnReturn());
    vQueueChange(0, -100); // in flight when the link gives up
    ASSERT_TRUE(tMessageTime(UIMSG_DEVICE_OFFLINE, 4000ms));
    vQueueChange(1, -50); // made while the unit is away
    m_pDevice->m_pcLink->vSettingsReplacedWhileAway();
    EXPECT_TRUE(m_pDevice->m_pcLink->bSendsSettingsOnReturn());

    m_pDevice->vGoOnline(m_cContext, 0);
    EXPECT_EQ(m_pDevice->m_vecSyncModes, (std::vector<uint32_t>{0, LINK_SYNC_SEND}));
    EXPECT_FALSE(m_pDevice->m_pcLink->bSendsSettingsOnReturn()) << "sent once, not at every return";
    m_pDevice->vGoOffline();
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u) << "nothing from before was kept";
}

// Settings replaced while the unit was away that never reached it because the link was stopped
// first (the program taken offline) are named to the user; the next start reads as its mode says.
TEST_F(DeviceLinkTest, SettingsReplacedWhileTheUnitIsAwayAreNamedWhenTheLinkIsStoppedFirst)
{
    m_pDevice->m_ucMAC[5] = 7;
    tConnect();                             // the unit never answers
    m_pDevice->vQueue(-1, 0, METHOD_B, {}); // a request of the program's own: the link gives up on it
    ASSERT_TRUE(tMessageTime(UIMSG_DEVICE_OFFLINE, 4000ms));
    m_pDevice->m_pcLink->vSettingsReplacedWhileAway();
    m_pDevice->vGoOffline();
    EXPECT_EQ(strOnlyNotice(), "The settings recalled for \"Test\" while it was offline did not reach it "
                               "because the link to it was stopped.");
    m_pDevice->vGoOnline(m_cContext, 0);
    EXPECT_EQ(m_pDevice->m_vecSyncModes, (std::vector<uint32_t>{0, 0}));
    m_pDevice->vGoOffline();
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 1u) << "told once";
}

TEST_F(DeviceLinkTest, ALinkToAClosedPortIsStillDeclaredLost)
{
    // Sends to a port nobody listens on come back as refusals on the socket. The link must not
    // stall on them: the message is still resent and the device still taken offline.
    uint16_t usClosed = 0;
    {
        CScriptedUdpPeer cGone;
        usClosed = cGone.usGetPort();
    }
    m_pDevice->m_ulPort = usClosed;
    m_pDevice->m_fnOnSync = [](CTestDevice& d) { d.vQueue(-1, 0, METHOD_A, {}); };
    tConnect();
    EXPECT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_DEVICE_OFFLINE, 5000ms));
    EXPECT_FALSE(m_pDevice->bIsConnected());
}

TEST_F(DeviceLinkTest, AnIdleSilentDeviceGetsFourKeepAlivesAndIsLostAfterFiveSeconds)
{
    const Clock::time_point tStart = tConnect();

    const auto tLost = tMessageTime(UIMSG_DEVICE_OFFLINE, 8000ms);
    ASSERT_TRUE(tLost);
    const auto keepAlives = m_cPeer.vecFrames(KEEP_ALIVE_METHOD);
    ASSERT_EQ(keepAlives.size(), 4u);
    for (size_t i = 0; i < keepAlives.size(); ++i)
    {
        const long long due = 1000LL * static_cast<long long>(i + 1);
        const long long at = llMs(keepAlives[i].tArrived - tStart);
        EXPECT_GE(at, due) << "keep-alive " << i;
        EXPECT_LE(at, due + 700) << "keep-alive " << i;
        EXPECT_EQ(keepAlives[i].lChannel, -1);
        EXPECT_EQ(keepAlives[i].lObject, 0);
        EXPECT_EQ(keepAlives[i].payload, (std::vector<uint8_t>{0, 0, 0, 0}));
    }
    const long long lost = llMs(*tLost - tStart);
    EXPECT_GE(lost, 5000);
    EXPECT_LE(lost, 6500);
}

TEST_F(DeviceLinkTest, AnAnsweredKeepAliveKeepsTheDeviceOnline)
{
    m_cPeer.vSetScript(
        [](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (f.lMethod == KEEP_ALIVE_METHOD)
                return {vecFrame(-1, 0, KEEP_ALIVE_METHOD, vecAck())};
            return {};
        });
    tConnect();
    // Each answer restarts the silence count, so a keep-alive goes out about once a second.
    ASSERT_TRUE(m_cPeer.bWaitFor(KEEP_ALIVE_METHOD, 6, 9000ms));
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE), 0u);
}

TEST_F(DeviceLinkTest, NoKeepAliveWhileFirmwareIsLoading)
{
    tConnect();
    m_pDevice->vSetFirmwareLoading(true);
    EXPECT_FALSE(m_cPeer.bWaitFor(KEEP_ALIVE_METHOD, 1, 2500ms));
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE), 0u);
    EXPECT_TRUE(m_pDevice->bIsConnected());

    // Ending the load fetches everything again.
    m_pDevice->vEndFirmwareLoading();
    EXPECT_EQ(m_pDevice->m_vecSyncModes, (std::vector<uint32_t>{0, 0}));
}

TEST_F(DeviceLinkTest, GoingOfflineWhileWaitingDropsTheMessageWithoutResending)
{
    m_pDevice->m_fnOnSync = [](CTestDevice& d)
    {
        d.vQueue(-1, 0, METHOD_A, {});
        d.vQueue(-1, 0, METHOD_B, {});
    };
    tConnect();
    ASSERT_TRUE(m_cPeer.bWaitFor(METHOD_A, 1, 1000ms));
    m_pDevice->vGoOffline();
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE), 1u);
    EXPECT_FALSE(m_pDevice->bHasMessageInFlight());
    EXPECT_EQ(m_pDevice->nGetQueueLength(), 0u);
    EXPECT_FALSE(m_cPeer.bWaitFor(METHOD_A, 2, 700ms));
    EXPECT_TRUE(m_cPeer.vecFrames(METHOD_B).empty());

    // The link comes back on the next vGoOnline, with 1016 again.
    m_pDevice->m_fnOnSync = nullptr;
    m_pDevice->vGoOnline(m_cContext, 0);
    EXPECT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_DEVICE_CONNECTED, 2000ms, 2));
}

TEST_F(DeviceLinkTest, AMessageThatNeedsNoReplyIsFreedWhenSent)
{
    m_pDevice->m_fnOnSync = [](CTestDevice& d)
    {
        d.vQueue(-1, 0, METHOD_A, {}, false);
        d.vQueue(-1, 0, METHOD_B, {}, false);
    };
    tConnect();
    ASSERT_TRUE(m_cPeer.bWaitFor(METHOD_B, 1, 1000ms));
    EXPECT_EQ(m_cPeer.vecFrames(METHOD_A).size(), 1u);
    EXPECT_LT(m_cPeer.vecFrames(METHOD_B)[0].tArrived - m_cPeer.vecFrames(METHOD_A)[0].tArrived, 200ms);
}

TEST_F(DeviceLinkTest, ADeviceDeletedWhileOnlineLeavesNoHandlerBehind)
{
    m_pDevice->m_fnOnSync = [](CTestDevice& d) { d.vQueue(-1, 0, METHOD_A, {}); };
    tConnect();
    ASSERT_TRUE(m_cPeer.bWaitFor(METHOD_A, 1, 1000ms));
    m_pDevice->vStopLink();
    m_pDevice.reset(); // handlers still queued for it find it gone
    // The comms thread carries on with other work.
    std::promise<void> done;
    boost::asio::post(m_cContext, [&done] { done.set_value(); });
    EXPECT_EQ(done.get_future().wait_for(2s), std::future_status::ready);
}

// A device connected to a peer that acknowledges every frame, its comms context run by hand (the
// tests run it where they need it).
class DeviceLinkIdleSendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vSetLocalAddressLister([](std::vector<std::string>& out) { out.push_back("127.0.0.1"); });
        cPeer.vSetScript([](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
                         { return {vecFrame(f.lChannel, f.lObject, f.lMethod, vecAck())}; });
        pDevice = std::make_unique<CTestDevice>();
        pDevice->vSetAddresses(CXPString("127.0.0.1"), CXPString("127.0.0.1"));
        pDevice->m_ulPort = cPeer.usGetPort();
        pDevice->m_lLocalPort = 0;
        pDevice->vGoOnline(cContext, 0);
        const Clock::time_point tDeadline = Clock::now() + 2s;
        while (!pDevice->bIsConnected() && Clock::now() < tDeadline)
            cContext.run_one_for(10ms);
        ASSERT_TRUE(pDevice->bIsConnected());
        cContext.poll(); // the link is idle now, its poll armed for 100 ms
    }
    void TearDown() override
    {
        if (pDevice)
            pDevice->vGoOffline();
        cContext.poll();
        pDevice.reset();
        vSetLocalAddressLister(nullptr);
    }

    CHeadlessPlatformServices cPlatform;
    CScriptedUdpPeer cPeer;
    boost::asio::io_context cContext;
    std::unique_ptr<CTestDevice> pDevice;
};

// The comms context is run by hand here, so that no poll of the link's timer can pass unnoticed: a
// message queued on an idle link must be on its way after the handlers that are ready at once.
TEST_F(DeviceLinkIdleSendTest, AMessageQueuedOnAnIdleLinkLeavesWithoutWaitingForThePoll)
{
    struct CCase
    {
        const char* pchName;
        bool bExpectsReply;
    };
    const CCase acCases[] = {{"needs a reply", true}, {"needs no reply", false}};
    int32_t lMethod = METHOD_A;
    for (const CCase& c : acCases)
    {
        SCOPED_TRACE(c.pchName);
        // Idle again: nothing in flight (a reply, if any, handled).
        for (int i = 0; i < 200 && (pDevice->bHasMessageInFlight() || pDevice->nGetQueueLength()); ++i)
            cContext.run_one_for(10ms);
        ASSERT_FALSE(pDevice->bHasMessageInFlight());
        pDevice->vQueue(-1, 0, lMethod, {7, 0, 0, 0}, c.bExpectsReply);
        cContext.poll();
        EXPECT_EQ(pDevice->nGetQueueLength(), 0u);
        EXPECT_TRUE(cPeer.bWaitFor(lMethod, 1, 1000ms));
        ++lMethod;
    }
}

// A frame queued on an idle link from a thread other than the comms thread leaves from that thread
// and its send is complete when the call returns: nothing waits for the comms context, which is not
// run at all here between the queueing calls.
TEST_F(DeviceLinkIdleSendTest, AMessageQueuedOnAnIdleLinkIsSentAndCompletedWithinTheCall)
{
    // Messages that need no reply are freed as they leave, so the next one leaves at once too.
    pDevice->vQueue(-1, 0, METHOD_A, {1, 0, 0, 0}, false);
    EXPECT_FALSE(pDevice->bHasMessageInFlight());
    pDevice->vQueue(-1, 0, METHOD_B, {2, 0, 0, 0}, false);
    EXPECT_FALSE(pDevice->bHasMessageInFlight());
    EXPECT_EQ(pDevice->nGetQueueLength(), 0u);
    EXPECT_TRUE(cPeer.bWaitFor(METHOD_A, 1, 1000ms));
    EXPECT_TRUE(cPeer.bWaitFor(METHOD_B, 1, 1000ms));

    // One that needs a reply stays in flight until the comms thread reads the reply.
    pDevice->vQueue(-1, 0, METHOD_B + 1, {3, 0, 0, 0}, true);
    EXPECT_TRUE(pDevice->bHasMessageInFlight());
    EXPECT_TRUE(cPeer.bWaitFor(METHOD_B + 1, 1, 1000ms));
    for (int i = 0; i < 200 && pDevice->bHasMessageInFlight(); ++i)
        cContext.run_one_for(10ms);
    EXPECT_FALSE(pDevice->bHasMessageInFlight());
    EXPECT_EQ(cPeer.vecFrames(METHOD_B + 1).size(), 1u);
}

// The handler that reads a reply sends the next message itself: between one handler run and the
// next there is never a moment with the reply handled and the next message still queued (which a
// send from the ended wait's completion, one handler later, would leave).
TEST_F(DeviceLinkIdleSendTest, TheNextMessageLeavesFromTheHandlerThatReadTheReply)
{
    const int32_t alMethods[] = {METHOD_A, METHOD_B, METHOD_B + 1};
    for (int32_t lMethod : alMethods)
        pDevice->vQueue(-1, 0, lMethod, {1, 0, 0, 0}, true);
    for (size_t nLeft = 2; nLeft > 0; --nLeft)
    {
        SCOPED_TRACE(nLeft);
        ASSERT_TRUE(pDevice->bHasMessageInFlight());
        ASSERT_EQ(pDevice->nGetQueueLength(), nLeft);
        for (int i = 0; i < 300 && pDevice->nGetQueueLength() == nLeft && pDevice->bHasMessageInFlight(); ++i)
            cContext.run_one_for(10ms);
        EXPECT_EQ(pDevice->nGetQueueLength(), nLeft - 1);
        EXPECT_TRUE(pDevice->bHasMessageInFlight());
    }
    EXPECT_TRUE(cPeer.bWaitFor(METHOD_B + 1, 1, 1000ms));
    for (int32_t lMethod : alMethods)
        EXPECT_EQ(cPeer.vecFrames(lMethod).size(), 1u) << lMethod;
}

// ---- A settings transfer and lost links ------------------------------------------------------------

namespace
{

// Step i of a transfer is a request of method TRANSFER_STEP_0 + i (distinct methods: the queue
// would take requests of one method as repeats).
constexpr int32_t TRANSFER_STEP_0 = 160;

int32_t lTransferStep(const CPeerFrame& f)
{
    return f.lMethod >= TRANSFER_STEP_0 && f.lMethod < TRANSFER_STEP_0 + 10 ? f.lMethod - TRANSFER_STEP_0
                                                                            : -1;
}

// The steps of the transfer that the unit received, in order, each once (resends folded), and
// how many frames they took.
std::vector<int32_t> vecTransferSteps(const CScriptedUdpPeer& cPeer, size_t* pnFrames = nullptr)
{
    std::vector<int32_t> v;
    size_t n = 0;
    for (const CPeerFrame& f : cPeer.vecFrames())
    {
        const int32_t lStep = lTransferStep(f);
        if (lStep < 0)
            continue;
        ++n;
        if (v.empty() || v.back() != lStep)
            v.push_back(lStep);
    }
    if (pnFrames)
        *pnFrames = n;
    return v;
}

} // namespace

TEST_F(DeviceLinkTest, ATransferCutShortByALostLinkGoesOnWhereItWasWhenTheUnitIsBack)
{
    // The transfer's six messages; step 3 goes unanswered until the link is lost over it.
    m_pDevice->m_fnOnSync = [](CTestDevice& d)
    {
        for (int32_t i = 0; i < 6; ++i)
            d.vQueue(-1, 0, TRANSFER_STEP_0 + i, {}, true, 5);
    };
    std::atomic<int> nStep3Sends{0};
    m_cPeer.vSetScript(
        [&](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (lTransferStep(f) == 3 && ++nStep3Sends <= 5)
                return {};
            return {vecFrame(f.lChannel, f.lObject, f.lMethod, vecAck())};
        });
    tConnect();
    ASSERT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_DEVICE_OFFLINE, 3000ms));
    EXPECT_EQ(m_pDevice->nKeptTransferLength(), 3u) << "step 3 and the two behind it";
    EXPECT_EQ(m_pDevice->nGetQueueLength(), 0u);

    // The unit answers discovery again: the link comes back and the transfer goes on at step 3,
    // with no new sync.
    m_pDevice->vGoOnline(m_cContext, 0);
    ASSERT_TRUE(bWaitUntil(
        [&]
        {
            return m_cPeer.bWaitFor(TRANSFER_STEP_0 + 5, 1, 1ms) && m_pDevice->nGetQueueLength() == 0 &&
                   !m_pDevice->bHasMessageInFlight();
        },
        3000ms));
    EXPECT_EQ(m_pDevice->m_vecSyncModes, std::vector<uint32_t>{0});
    size_t nFrames = 0;
    EXPECT_EQ(vecTransferSteps(m_cPeer, &nFrames), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(nFrames, 3u + 6u + 2u) << "steps 0-2 once, step 3 six times, 4-5 once";
    EXPECT_EQ(m_pDevice->nKeptTransferLength(), 0u);
    EXPECT_TRUE(m_pDevice->bIsConnected());
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE), 1u);
}

// Firmware blocks queued while the going-online transfer still ran are not kept for the unit's
// return: the return reads it afresh.
TEST_F(DeviceLinkTest, ATransferLostDuringAFirmwareLoadIsNotKept)
{
    m_pDevice->m_fnOnSync = [](CTestDevice& d)
    {
        d.m_bFirmwareLoading = true;
        for (int32_t i = 0; i < 3; ++i)
            d.vQueue(-1, 0, TRANSFER_STEP_0 + i, {}, true, 5);
    };
    m_cPeer.vSetScript(
        [](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (lTransferStep(f) == 1)
                return {};
            return {vecFrame(f.lChannel, f.lObject, f.lMethod, vecAck())};
        });
    tConnect();
    ASSERT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_DEVICE_OFFLINE, 3000ms));
    EXPECT_EQ(m_pDevice->nKeptTransferLength(), 0u);
    m_pDevice->m_fnOnSync = nullptr;
    m_pDevice->vGoOnline(m_cContext, 0);
    EXPECT_EQ(m_pDevice->m_vecSyncModes, (std::vector<uint32_t>{0, 0})) << "read afresh on return";
    EXPECT_EQ(m_pDevice->nKeptTransferLength(), 0u);
}

TEST_F(DeviceLinkTest, ATransferTheUnitNeverAnswersIsGivenUpAfterBoundedReturnsAndRestarts)
{
    // Of three steps, step 0 is answered, step 1 never is (keep-alives are, so the unit answers discovery and
    // keeps a link that has nothing to send).
    m_pDevice->m_fnOnSync = [](CTestDevice& d)
    {
        for (int32_t i = 0; i < 3; ++i)
            d.vQueue(-1, 0, TRANSFER_STEP_0 + i, {}, true, 5);
    };
    m_cPeer.vSetScript(
        [](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (f.lMethod == KEEP_ALIVE_METHOD || lTransferStep(f) == 0)
                return {vecFrame(f.lChannel, f.lObject, f.lMethod, vecAck())};
            return {};
        });
    tConnect();
    // Each lost link is followed by the unit's return, as discovery would bring it back. Lost links:
    // the first sync's, three returns that move nothing, then a fresh sync's and three more; the
    // eighth return gives the second transfer up and starts none.
    const size_t nExpectedLosses = 2 * (1 + LINK_MAX_IDLE_RESUMES);
    for (size_t n = 1; n <= nExpectedLosses; ++n)
    {
        ASSERT_TRUE(bWaitUntil([&] { return m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE) >= n; }, 3000ms))
            << "lost link " << n;
        ASSERT_TRUE(bWaitUntil([&] { return !m_pDevice->bIsConnected(); }, 1000ms));
        m_pDevice->vGoOnline(m_cContext, 0);
    }
    ASSERT_TRUE(m_cPlatform.bWaitForMessage(UIMSG_DEVICE_CONNECTED, 1000ms, nExpectedLosses + 1));
    // A link with nothing to send stays up.
    EXPECT_FALSE(
        bWaitUntil([&] { return m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE) > nExpectedLosses; }, 1500ms));
    EXPECT_TRUE(m_pDevice->bIsConnected());
    EXPECT_EQ(m_pDevice->m_vecSyncModes.size(), 1u + LINK_MAX_TRANSFER_RESTARTS);
    EXPECT_EQ(m_pDevice->ulTransfersGivenUp(), 1u + LINK_MAX_TRANSFER_RESTARTS);
    EXPECT_EQ(m_pDevice->nKeptTransferLength(), 0u);
    EXPECT_EQ(m_pDevice->nGetQueueLength(), 0u);
    size_t nFrames = 0;
    EXPECT_EQ(vecTransferSteps(m_cPeer, &nFrames), (std::vector<int32_t>{0, 1, 0, 1}));
    EXPECT_EQ(nFrames, 2u * (1 + 5 * (1 + LINK_MAX_IDLE_RESUMES)))
        << "each sync: step 0 once, then step 1 five times on every try";

    // Going offline and online again, as the user does, starts afresh.
    m_pDevice->vGoOffline();
    m_pDevice->vGoOnline(m_cContext, 0);
    EXPECT_EQ(m_pDevice->m_vecSyncModes.size(), 2u + LINK_MAX_TRANSFER_RESTARTS);
}

// A device's waits of its own run side by side: two held blocks (one for each of two uploads) and the
// device's timer (a watchdog) each run once after its own wait, none replacing another. One device
// timer would lose a held block, and its upload would stall for good.
TEST_F(DeviceLinkTest, WaitsOfTheDevicesOwnRunSideBySide)
{
    tConnect();
    std::mutex cMutex;
    std::condition_variable cRan;
    std::vector<std::pair<int, Clock::time_point>> vecRan;
    const auto fnRecord = [&](int n)
    {
        return [&, n]
        {
            std::lock_guard<std::mutex> lock(cMutex);
            vecRan.emplace_back(n, Clock::now());
            cRan.notify_all();
        };
    };
    const Clock::time_point t0 = Clock::now();
    m_pDevice->vRunAfter(60, fnRecord(1));
    m_pDevice->vRunAfter(30, fnRecord(2));
    m_pDevice->m_pcLink->vArmDeviceTimer(10, fnRecord(3));
    std::unique_lock<std::mutex> lock(cMutex);
    ASSERT_TRUE(cRan.wait_for(lock, 5000ms, [&] { return vecRan.size() == 3; }));
    lock.unlock();
    std::this_thread::sleep_for(100ms);
    lock.lock();
    ASSERT_EQ(vecRan.size(), 3u); // each once
    for (const auto& [n, t] : vecRan)
        EXPECT_GE(llMs(t - t0), n == 1 ? 60 : n == 2 ? 30 : 10) << n;
}

namespace
{

constexpr int32_t METHOD_SECTION = 126;

// Settings sections of one image queued at once, as a send queues them: one header, the block
// number in the second word, none a repeat of another. The unit answers each with a bare return word
// that names no section.
void vQueueSections(CTestDevice& d, std::initializer_list<uint8_t> blocks)
{
    for (const uint8_t b : blocks)
    {
        const uint8_t payload[] = {0, 0, 0, 0, b, 0, 0, 0};
        auto* p = new CCommsMessage();
        p->vSetMessage(-1, 0, METHOD_SECTION, sizeof payload, payload, true);
        p->m_bNoRepeatCheck = true;
        p->m_ulTimeout = 30;
        d.vAddCommsMessage(p);
    }
}

// The blocks of the sections the unit received, in order.
std::vector<uint8_t> vecSectionBlocks(const std::vector<CPeerFrame>& frames)
{
    std::vector<uint8_t> v;
    for (const CPeerFrame& f : frames)
        v.push_back(f.payload.size() >= 8 ? f.payload[4] : 0);
    return v;
}

} // namespace

// The unit answers section 1 late: the link sends it again after its wait, and both answers come.
// The second of them is owed to a send already answered; taken for the answer to section 2, whose
// send the unit lost, section 2 would count as answered and never go again. Section 2 waits until
// the owed answer has come (taken as unasked), then goes, and goes again after its wait.
TEST_F(DeviceLinkTest, AnAnswerOwedToARequestSentTwiceIsNotTakenForTheNextOnesAnswer)
{
    std::mutex cSendsMutex;
    std::map<uint8_t, int> mapSends;
    m_cPeer.vSetScript(
        [&](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (f.lMethod != METHOD_SECTION || f.payload.size() < 8)
                return {};
            const uint8_t b = f.payload[4];
            int n = 0;
            {
                std::lock_guard<std::mutex> lock(cSendsMutex);
                n = ++mapSends[b];
            }
            const std::vector<uint8_t> ack = vecFrame(-1, 0, METHOD_SECTION, vecAck());
            if (n == 1 && (b == 1 || b == 2))
                return {}; // section 1's answer comes with the resend's; section 2 is lost
            if (b == 1)
                return {ack, ack};
            return {ack};
        });
    std::atomic<int> nUnasked{0};
    m_pDevice->m_fnOnDeviceFrame = [&](CTestDevice& d, const std::vector<uint8_t>&)
    {
        if (d.bIsApplyingUnaskedFrame())
            ++nUnasked;
    };
    m_pDevice->m_fnOnSync = [](CTestDevice& d) { vQueueSections(d, {1, 2, 3}); };
    tConnect();

    ASSERT_TRUE(m_cPeer.bWaitFor(METHOD_SECTION, 5, 4000ms)) << "section 2 never went again";
    EXPECT_EQ(vecSectionBlocks(m_cPeer.vecFrames(METHOD_SECTION)), (std::vector<uint8_t>{1, 1, 2, 2, 3}));
    ASSERT_TRUE(m_pDevice->bWaitHandled(4, 1000ms));
    EXPECT_EQ(nUnasked, 1);
    EXPECT_FALSE(m_cPeer.bWaitFor(METHOD_SECTION, 6, 500ms));
    EXPECT_FALSE(m_pDevice->bHasMessageInFlight());
}

// Where the unit lost the first send, no second answer comes: the next section waits two reply
// waits of the answered one (30 ms each), far less than a resend's wait, and the one after it, which
// follows a section sent once, goes on its answer.
TEST_F(DeviceLinkTest, WithNoSecondAnswerTheNextRequestWaitsTwoReplyWaitsOnly)
{
    std::atomic<int> nSendsOfFirst{0};
    m_cPeer.vSetScript(
        [&](const CPeerFrame& f) -> std::vector<std::vector<uint8_t>>
        {
            if (f.lMethod != METHOD_SECTION || f.payload.size() < 8)
                return {};
            if (f.payload[4] == 1 && ++nSendsOfFirst == 1)
                return {};
            return {vecFrame(-1, 0, METHOD_SECTION, vecAck())};
        });
    m_pDevice->m_fnOnSync = [](CTestDevice& d) { vQueueSections(d, {1, 2, 3}); };
    tConnect();

    ASSERT_TRUE(m_cPeer.bWaitFor(METHOD_SECTION, 4, 3000ms));
    const auto frames = m_cPeer.vecFrames(METHOD_SECTION);
    ASSERT_EQ(vecSectionBlocks(frames), (std::vector<uint8_t>{1, 1, 2, 3}));
    const long long llHeld = llMs(frames[2].tArrived - frames[1].tArrived);
    EXPECT_GE(llHeld, 2 * 30);
    EXPECT_LT(llHeld, 250);
    EXPECT_LT(llMs(frames[3].tArrived - frames[2].tArrived), llHeld);
}
