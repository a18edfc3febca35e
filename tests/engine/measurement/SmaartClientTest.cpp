// The measurement-program client against the stand-in on loopback: discovery, the connection and its
// list, live streams through the core to a shown panel, and what bad or vanishing peers do to it.
// Discovery probes go to 127.0.0.1 only.

#include "SmaartStandIn.h"
#include "core/Core.h"
#include "core/CoreObjectFactory.h"
#include "measurement/SmaartClient.h"
#include "measurement/SmaartMessage.h"
#include "model/ModelObjectFactory.h"
#include "support/HeadlessPlatformServices.h"
#include "support/QuietSidePanelFactory.h"
#include "support/TestFamilyDevice.h"

#include <boost/asio.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace
{
using namespace std::chrono_literals;

// Polls the condition every 5 ms on the calling thread, for results that the client produces on
// its own thread. The condition is tried once more after the deadline, so a change during the last
// sleep still counts. The steady clock keeps the limit independent of changes to the system time.
bool bWaitFor(const std::function<bool()>& fn, std::chrono::milliseconds timeout = 5000ms)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end)
    {
        if (fn())
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return fn();
}

// A port on loopback that nobody listens on (bound, then let go).
uint16_t usDeadPort()
{
    boost::asio::io_context c;
    // Port 0 lets the system choose a free port. The number is read while the socket is still
    // open, and the socket closes on return.
    boost::asio::ip::udp::socket s(
        c, boost::asio::ip::udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), 0));
    return s.local_endpoint().port();
}

// Every shown panel is this one: it records the traces the core hands it, by slot.
class CRecordingPanels : public CQuietSidePanelFactory
{
public:
    bool bIsPanelShown(CBaseControlPanel*) override { return true; }
    void vOnRTAData(CBaseControlPanel*, const MeasurementTrace& v, uint32_t ulSlot, int32_t lOffset) override
    {
        // The same lock guards the writer and the three readers, so a test can poll the maps while
        // traces are still arriving.
        std::lock_guard<std::mutex> lock(m_cMutex);
        // An empty trace overwrites the last one like any other. That is how the tests see a trace
        // being erased.
        m_mapLast[ulSlot] = v;
        m_mapOffset[ulSlot] = lOffset;
        ++m_mapCount[ulSlot];
    }
    uint32_t ulCount(uint32_t ulSlot)
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        // Looking up a slot that has had no trace creates a zero entry, so polling can start
        // before the first one arrives.
        return m_mapCount[ulSlot];
    }
    MeasurementTrace vecLast(uint32_t ulSlot)
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        // Returns a copy made under the lock, so the caller can examine it while newer traces
        // replace the stored one.
        return m_mapLast[ulSlot];
    }
    int32_t lOffset(uint32_t ulSlot)
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        return m_mapOffset[ulSlot];
    }

private:
    std::mutex m_cMutex;
    std::map<uint32_t, MeasurementTrace> m_mapLast;
    std::map<uint32_t, int32_t> m_mapOffset;
    std::map<uint32_t, uint32_t> m_mapCount;
};

// Names and endpoints count from 1, list indexes from 0: index 2 is "Mic 3" with colour 0xFF102032
// and level -30. A shorter list is the start of a longer one, so going from 3 to 2 removes "Mic 3"
// and leaves the others unchanged.
std::vector<CSmaartStandIn::CMeasurement> vecStandInMeasurements(size_t n)
{
    std::vector<CSmaartStandIn::CMeasurement> v;
    for (size_t i = 0; i < n; ++i)
    {
        CSmaartStandIn::CMeasurement m;
        m.strName = "Mic " + std::to_string(i + 1);
        m.strEndpoint = "/api/v4/stream/" + std::to_string(i + 1);
        m.ulColour = 0xFF102030 + uint32_t(i);
        m.fLevel = -40.0f + 5.0f * float(i);
        v.push_back(m);
    }
    return v;
}

class SmaartClientTest : public ::testing::Test
{
protected:
    // The object factory is installed in the initialiser list, so it is already in place when the
    // body creates the core.
    SmaartClientTest() : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects))
    {
        m_pCore = std::make_unique<CCore>();
        m_pDevice = new CTestFamilyDevice(m_pCore.get(), 201, 1, CXPString("Unit"), 1);
        // Only a non-null address is needed to stand for a panel. There is no panel object behind
        // it, so nothing may dereference it.
        m_pDevice->m_pcPanel = reinterpret_cast<CBaseControlPanel*>(&m_ucPanel);
        m_pCore->m_vecDevices.push_back(m_pDevice);
        // A borrowed pointer, valid only as long as m_pCore holds the core.
        m_pClient = m_pCore->pcGetSmaartClient();
    }
    ~SmaartClientTest() override
    {
        m_pCore.reset();
        m_pStandIn.reset();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    // The stand-in answering on the second probe port ("SRT!"); the first has nobody.
    void vStartStandIn(size_t ulMeasurements = 3, uint32_t ulRateHz = 50)
    {
        CSmaartStandIn::CSettings s;
        // Port 0 asks for a free port, whose real number is read back below for the discovery
        // settings.
        s.vecProbePorts = {{0, "SRT!"}};
        s.vecMeasurements = vecStandInMeasurements(ulMeasurements);
        s.ulStreamRateHz = ulRateHz;
        s.ulPointsPerMessage = 64;
        m_pStandIn = std::make_unique<CSmaartStandIn>(s);
        std::string strError;
        ASSERT_TRUE(m_pStandIn->bStart(strError)) << strError;
        vPointDiscoveryAt({usDeadPort(), m_pStandIn->vecGetProbePorts()[0]});
    }

    void vPointDiscoveryAt(const std::vector<uint16_t>& vecPorts, uint16_t usReplyPort = 0)
    {
        CSmaartDiscoverySettings d;
        d.vecAdapters = {"127.0.0.1"};
        d.strProbeAddress = "127.0.0.1";
        d.usReplyPort = usReplyPort;
        // The default probes must go, or the tests would also probe the ports used by a real
        // installation.
        d.vecProbes.clear();
        const uint32_t aulSignatures[] = {CSmaartDiscoverySettings::ulSignature("HELO"),
                                          CSmaartDiscoverySettings::ulSignature("SRT!")};
        // Signatures alternate by position: even positions send "HELO", odd ones "SRT!". The order
        // of the ports therefore decides which signature a peer gets.
        for (size_t i = 0; i < vecPorts.size(); ++i)
            d.vecProbes.push_back({vecPorts[i], aulSignatures[i % 2]});
        // A short window keeps the failing searches quick: two silent probes take about 600 ms,
        // well within the 3 s that NoProgramEndsWithTheAlertWithinItsTime allows.
        d.ulReplyTimeoutMs = 300;
        m_pClient->vSetDiscoverySettings(d);
    }

    bool bConnect()
    {
        m_pClient->vConnectOrDiscover();
        return bWaitFor([&] { return m_pClient->ulGetMeasurementCount() == m_ulExpected; }) &&
               m_pClient->bIsConnected();
    }

    // Counts message boxes whose text matches exactly, so a different alert is not mistaken for
    // the expected one. Messages without text are passed over.
    size_t nAlerts(const std::string& strText)
    {
        size_t n = 0;
        for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX))
            if (m.pcText() && m.pcText()->sGetString() == strText)
                ++n;
        return n;
    }

    // Members are built in this order, so the platform, the panels and the object factory exist
    // before the constructor installs the factory and creates the core.
    CHeadlessPlatformServices m_cPlatform;
    CRecordingPanels m_cPanels;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    std::unique_ptr<CSmaartStandIn> m_pStandIn;
    std::unique_ptr<CCore> m_pCore;
    CTestFamilyDevice* m_pDevice = nullptr;
    CSmaartClient* m_pClient = nullptr;
    uint8_t m_ucPanel = 0;
    uint32_t m_ulExpected = 3;
};

TEST_F(SmaartClientTest, DiscoversConnectsAndKeepsTheList)
{
    vStartStandIn();
    ASSERT_TRUE(bConnect());
    EXPECT_EQ(m_pClient->strGetServerDescription(), "SMAART RT: 127.0.0.1");
    const std::vector<CSmaartMeasurement> v = m_pClient->vecGetMeasurements();
    ASSERT_EQ(v.size(), 3u);
    // Colours come with each measurement's details, which are requested after the list. The list
    // can be complete before they arrive, hence the wait.
    ASSERT_TRUE(bWaitFor([&] { return m_pClient->ulGetMeasurementColour(2) == CXPColour(0xFF102032); }));
    EXPECT_EQ(m_pClient->strGetMeasurementName(1), "Mic 2");
    // Past the end reads as nothing, never out of bounds.
    EXPECT_EQ(m_pClient->strGetMeasurementName(99), "");
    // The list is asked for again every 5 seconds; a measurement gone from it goes from the list,
    // and the gain offset of one that stays is kept.
    m_pClient->vSetGainOffset(0, -350);
    // "Mic 3" disappears while "Mic 1" stays, so the offset of -350 must survive the replacement
    // of the list.
    m_pStandIn->vSetMeasurements(vecStandInMeasurements(2));
    // Asks directly, so the test need not wait for the periodic request.
    m_pClient->vRequestActiveMeasurements();
    ASSERT_TRUE(bWaitFor([&] { return m_pClient->ulGetMeasurementCount() == 2; }));
    EXPECT_EQ(m_pClient->nGetGainOffset(0), -350);
    // The panels' refresh goes to the main thread, never runs on the I/O thread.
    EXPECT_GE(m_cPlatform.nCount(UIMSG_MAIN_THREAD_CALL), 1u);
}

TEST_F(SmaartClientTest, EveryMeasurementOfAListTakenWholeIsAskedForAndKept)
{
    // As many as a list may hold: each one's details are asked for at once after the list.
    m_ulExpected = static_cast<uint32_t>(CSmaartMessage::MAX_MEASUREMENTS);
    // bConnect requires the count to match exactly, so a list cut short at the limit fails here.
    vStartStandIn(m_ulExpected);
    ASSERT_TRUE(bConnect()) << m_pClient->ulGetMeasurementCount();
}

TEST_F(SmaartClientTest, InactiveDetailsReplaceTheEntryOfTheSameName)
{
    vStartStandIn(1);
    m_ulExpected = 1;
    ASSERT_TRUE(bConnect());
    std::vector<CSmaartStandIn::CMeasurement> v = vecStandInMeasurements(1);
    // The new details keep the name "Mic 1", which is what the client has to match them by.
    v[0].bActive = false;
    m_pStandIn->vSetMeasurements(v);
    m_pClient->vRequestMeasurement("Mic 1");
    // Reading element 0 relies on bConnect having already seen one entry. The count of 1
    // afterwards shows that the entry was replaced and not added a second time.
    ASSERT_TRUE(bWaitFor([&] { return !m_pClient->vecGetMeasurements()[0].m_bActive; }));
    EXPECT_EQ(m_pClient->ulGetMeasurementCount(), 1u);
}

TEST_F(SmaartClientTest, NoProgramEndsWithTheAlertWithinItsTime)
{
    vPointDiscoveryAt({usDeadPort(), usDeadPort()});
    const auto start = std::chrono::steady_clock::now();
    m_pClient->vConnectOrDiscover();
    ASSERT_TRUE(bWaitFor([&] { return m_pClient->eGetState() == CSmaartClient::STATE_IDLE; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // One alert for the whole search, not one for each silent probe.
    EXPECT_EQ(nAlerts("Failed to discover an instance of SMAART. Please ensure that the SMAART API server is "
                      "enabled then try again."),
              1u);
    EXPECT_FALSE(m_pClient->bHasServerAddress());
}

// A peer that connects back to the reply listener and sends too little, then holds the connection:
// the probe's window ends it, and discovery goes on to the next probe.
TEST_F(SmaartClientTest, AShortReplyDoesNotHoldDiscovery)
{
    boost::asio::io_context c;
    // The test plays the peer itself, with a plain UDP socket as the probed port, because the
    // reply has to be broken in a way of its own.
    boost::asio::ip::udp::socket cProbe(
        c, boost::asio::ip::udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), 0));
    std::atomic<bool> bDone{false};
    std::thread t(
        [&]
        {
            std::array<uint8_t, 8> a{};
            boost::asio::ip::udp::endpoint from;
            // Blocks until the client's probe arrives, so the thread needs no other signal to
            // start.
            cProbe.receive_from(boost::asio::buffer(a), from);
            // The probe carries the reply port in bytes 4 and 5, low byte first: 0x34, 0x12 gives
            // 0x1234.
            const uint16_t usPort = uint16_t(a[4] | a[5] << 8);
            boost::asio::ip::tcp::socket s(c);
            s.connect(boost::asio::ip::tcp::endpoint(from.address(), usPort));
            boost::asio::write(s, boost::asio::buffer(a.data(), 3));
            // Keeps the socket open until the test is finished. If it closed, the client could
            // stop on the end of the stream and its time limit would not be tested.
            while (!bDone)
                std::this_thread::sleep_for(10ms);
        });
    vPointDiscoveryAt({cProbe.local_endpoint().port()});
    m_pClient->vConnectOrDiscover();
    // The result is stored and checked only after the join. An assertion that left the test here
    // would destroy a running std::thread, which terminates the process.
    const bool bEnded = bWaitFor([&] { return m_pClient->eGetState() == CSmaartClient::STATE_IDLE; }, 3s);
    // Must come before the join, as the thread loops until it sees this flag.
    bDone = true;
    t.join();
    EXPECT_TRUE(bEnded);
    EXPECT_FALSE(m_pClient->bHasServerAddress());
}

TEST_F(SmaartClientTest, TheReplyListenerIsClosedOnceAnswered)
{
    vStartStandIn();
    boost::asio::io_context c;
    uint16_t usReplyPort = 0;
    {
        // Finds a free TCP port and releases it at the end of the scope, so that the client can
        // listen on a number the test knows.
        boost::asio::ip::tcp::acceptor a(c, boost::asio::ip::tcp::endpoint(boost::asio::ip::tcp::v4(), 0));
        usReplyPort = a.local_endpoint().port();
    }
    // Replaces the settings made by vStartStandIn, this time with the known reply port.
    vPointDiscoveryAt({usDeadPort(), m_pStandIn->vecGetProbePorts()[0]}, usReplyPort);
    ASSERT_TRUE(bConnect());
    // Nobody can hand the client another address: nothing listens for replies any more.
    boost::asio::ip::tcp::socket s(c);
    boost::system::error_code ec;
    // The overload with an error code turns a refused connection into a value to check, where the
    // other one would throw.
    s.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), usReplyPort), ec);
    EXPECT_TRUE(ec);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u);
    m_pClient->vDisconnect();
    ASSERT_TRUE(bWaitFor([&] { return m_pClient->eGetState() == CSmaartClient::STATE_IDLE; }));
    EXPECT_FALSE(m_pClient->bHasServerAddress());
    EXPECT_EQ(m_pClient->ulGetMeasurementCount(), 0u);
}

TEST_F(SmaartClientTest, ADroppedConnectionIsReportedAndCanBeMadeAgain)
{
    vStartStandIn();
    ASSERT_TRUE(bConnect());
    m_pClient->vToggleMeasurement(0);
    // Waits for the stream to be running, so that the drop has both the main connection and a
    // stream to end.
    ASSERT_TRUE(bWaitFor([&] { return m_pClient->nGetFirstActiveStream() == 0; }));
    m_pStandIn->vDropConnections();
    ASSERT_TRUE(bWaitFor([&] { return nAlerts("Lost connection to the Smaart API server.") == 1; }));
    ASSERT_TRUE(bWaitFor([&] { return m_pClient->eGetState() == CSmaartClient::STATE_IDLE; }));
    EXPECT_EQ(m_pClient->ulGetMeasurementCount(), 0u);
    // Every stream was closed with it, and its trace erased on the panels.
    ASSERT_TRUE(bWaitFor([&] { return m_pClient->nGetFirstActiveStream() == -1; }));
    // The panels are told separately from the state change, so the erasing empty trace gets its
    // own wait.
    EXPECT_TRUE(bWaitFor([&] { return m_cPanels.vecLast(0).empty(); }));
    EXPECT_EQ(m_pClient->nFindStreamSlot("Mic 1"), -1);
    // Connecting again discovers the program again.
    ASSERT_TRUE(bConnect());
    // The count is still 1: reconnecting neither repeats the old alert nor raises a new one.
    EXPECT_EQ(nAlerts("Lost connection to the Smaart API server."), 1u);
}

// The program closing the WebSocket with its handshake ends the connection as surely as a dropped
// socket: reported, the address forgotten, nothing more written into a closed stream.
TEST_F(SmaartClientTest, AClosingHandshakeFromTheProgramIsALostConnection)
{
    vStartStandIn();
    ASSERT_TRUE(bConnect());
    m_pStandIn->vCloseApiConnections();
    ASSERT_TRUE(bWaitFor([&] { return nAlerts("Lost connection to the Smaart API server.") == 1; }));
    ASSERT_TRUE(bWaitFor([&] { return m_pClient->eGetState() == CSmaartClient::STATE_IDLE; }));
    // With the address gone, the bConnect that follows has to go through discovery again.
    EXPECT_FALSE(m_pClient->bHasServerAddress());
    ASSERT_TRUE(bConnect());
}

TEST_F(SmaartClientTest, BadMessagesAreRefusedAndTheConnectionStays)
{
    vStartStandIn();
    ASSERT_TRUE(bConnect());
    // Four different faults: a name that is a number, JSON that breaks off, an "active" that is a
    // string, and a top-level array. The parser refuses the first three and ignores the array, and
    // none of them may touch the list or raise an alert.
    m_pStandIn->vSendToApiConnections("{\"response\":{\"spectrumMeasurements\":[{\"measurementName\":1}]}}");
    m_pStandIn->vSendToApiConnections("{\"response\":{\"spectrumMeasurements\":");
    m_pStandIn->vSendToApiConnections("{\"response\":{\"measurementName\":\"Mic 1\",\"active\":\"yes\"}}");
    m_pStandIn->vSendToApiConnections("[1,2,3]");
    // The connection still answers, and the list is as it was.
    const uint32_t ulRequests = m_pStandIn->ulGetRequestCount();
    m_pClient->vRequestActiveMeasurements();
    // A rising request count shows that the client is still writing to this connection after the
    // bad messages.
    ASSERT_TRUE(bWaitFor([&] { return m_pStandIn->ulGetRequestCount() > ulRequests; }));
    EXPECT_TRUE(m_pClient->bIsConnected());
    EXPECT_EQ(m_pClient->ulGetMeasurementCount(), 3u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u);
}

TEST_F(SmaartClientTest, AnOversizedMessageEndsTheConnectionWhichCanBeMadeAgain)
{
    vStartStandIn();
    ASSERT_TRUE(bConnect());
    // Well-formed JSON, so only its length can be at fault: the filler is 16 bytes over the limit
    // and the text around it adds 8 more.
    m_pStandIn->vSendToApiConnections("{\"x\":\"" + std::string(CSmaartMessage::MAX_MESSAGE_BYTES + 16, 'x') +
                                      "\"}");
    ASSERT_TRUE(bWaitFor([&] { return nAlerts("Lost connection to the Smaart API server.") == 1; }));
    ASSERT_TRUE(bWaitFor([&] { return m_pClient->eGetState() == CSmaartClient::STATE_IDLE; }));
    ASSERT_TRUE(bConnect());
}

TEST_F(SmaartClientTest, AStalledProgramNeverHoldsTheCaller)
{
    vStartStandIn();
    ASSERT_TRUE(bConnect());
    m_pStandIn->vSetStalled(true);
    // Requests pile up unanswered; each call returns at once and the queue stays bounded.
    const auto start = std::chrono::steady_clock::now();
    // A thousand calls within a second leaves under 1 ms for each, which is not possible if a call
    // waits for the stalled peer.
    for (int i = 0; i < 1000; ++i)
        m_pClient->vRequestActiveMeasurements();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    m_pClient->vDisconnect();
    // Given 10 s and not the usual 5, since a stalled peer cannot be relied on to take part in
    // closing.
    EXPECT_TRUE(bWaitFor([&] { return m_pClient->eGetState() == CSmaartClient::STATE_IDLE; }, 10s));
}

// ---- Streams

TEST_F(SmaartClientTest, AShownMeasurementStreamsToThePanelsWithItsGainOffset)
{
    vStartStandIn();
    ASSERT_TRUE(bConnect());
    // Set before the stream exists, so the offset has to be picked up when the stream starts.
    m_pClient->vSetGainOffset(1, 300);
    m_pClient->vToggleMeasurement(1);
    ASSERT_TRUE(bWaitFor([&] { return m_cPanels.ulCount(0) >= 3; }));
    EXPECT_EQ(m_pClient->nGetFirstActiveStream(), 0);
    // Slots are separate from list positions: measurement 1 takes slot 0 because that is the first
    // free one.
    EXPECT_EQ(m_pClient->nFindStreamSlot("Mic 2"), 0);
    EXPECT_EQ(m_cPanels.lOffset(0), 300);
    const MeasurementTrace v = m_cPanels.vecLast(0);
    // Must stop the test when the trace is empty, as front() and back() below are undefined on an
    // empty vector.
    ASSERT_FALSE(v.empty());
    EXPECT_GE(v.front().fFrequency, 10.0f);
    EXPECT_LE(v.back().fFrequency, 20000.0f);
    CXPColour c;
    // The colour is read only after the call reports success, because c is filled by that same
    // call. 0xFF102031 is the base colour plus index 1.
    ASSERT_TRUE(
        bWaitFor([&] { return m_pClient->bGetStreamMeasurementColour(0, c) && c == CXPColour(0xFF102031); }));
    // Hidden again: the stream closes and the trace is erased.
    m_pClient->vToggleMeasurement(1);
    ASSERT_TRUE(bWaitFor([&] { return m_pClient->nFindStreamSlot("Mic 2") == -1; }));
    EXPECT_EQ(m_pClient->nGetFirstActiveStream(), -1);
    EXPECT_TRUE(bWaitFor([&] { return m_cPanels.vecLast(0).empty(); }));
}

TEST_F(SmaartClientTest, FiveSlotsAtMostAndTheFirstActiveFollowsThem)
{
    vStartStandIn(6, 20);
    m_ulExpected = 6;
    ASSERT_TRUE(bConnect());
    for (uint32_t i = 0; i < 5; ++i)
        m_pClient->vToggleMeasurement(i);
    ASSERT_TRUE(bWaitFor([&] { return m_pStandIn->ulGetOpenStreamCount() == 5; }));
    ASSERT_TRUE(bWaitFor([&] { return m_pClient->nGetFirstActiveStream() == 0; }));
    m_pClient->vToggleMeasurement(5);
    // Checked without waiting: the refusal has to come from within the toggle call itself.
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_EQ(m_pClient->nFindStreamSlot("Mic 6"), -1);
    // Slot 0 closed: the first active stream is slot 1.
    m_pClient->vToggleMeasurement(0);
    // The remaining streams keep their slots and do not move down, so the first active one becomes
    // 1 and not 0 again.
    ASSERT_TRUE(bWaitFor([&] { return m_pClient->nGetFirstActiveStream() == 1; }));
}

TEST_F(SmaartClientTest, BadStreamMessagesAreDroppedAndTheStreamGoesOn)
{
    vStartStandIn(1, 20);
    m_ulExpected = 1;
    ASSERT_TRUE(bConnect());
    m_pClient->vToggleMeasurement(0);
    ASSERT_TRUE(bWaitFor([&] { return m_cPanels.ulCount(0) >= 1; }));
    // The three messages have, in turn, whole numbers where fractions are required, a missing end,
    // and a string as the frequency.
    m_pStandIn->vSendToStreams("{\"data\":[[20,-60]]}");
    m_pStandIn->vSendToStreams("{\"data\":[[20.0,-60.0]");
    m_pStandIn->vSendToStreams("{\"data\":[[\"20\",-60.0]]}");
    const uint32_t n = m_cPanels.ulCount(0);
    // Three more traces after the bad messages show that the stream still runs. At 20 messages a
    // second that takes about 150 ms.
    ASSERT_TRUE(bWaitFor([&] { return m_cPanels.ulCount(0) >= n + 3; }));
    EXPECT_EQ(m_pClient->nGetFirstActiveStream(), 0);
}

TEST_F(SmaartClientTest, AnOversizedStreamMessageEndsThatStreamOnly)
{
    vStartStandIn(1, 20);
    m_ulExpected = 1;
    ASSERT_TRUE(bConnect());
    m_pClient->vToggleMeasurement(0);
    ASSERT_TRUE(bWaitFor([&] { return m_pClient->nGetFirstActiveStream() == 0; }));
    // Spaces pad an empty list, so the message is valid JSON and only its size can end the stream.
    m_pStandIn->vSendToStreams("{\"data\":[" + std::string(CSmaartMessage::MAX_MESSAGE_BYTES, ' ') + "]}");
    ASSERT_TRUE(bWaitFor([&] { return m_pClient->nGetFirstActiveStream() == -1; }));
    // The stream has a connection of its own, so closing it leaves the main one and its list in
    // place.
    EXPECT_TRUE(m_pClient->bIsConnected());
    // The slot is free again: the measurement can be shown anew.
    m_pClient->vToggleMeasurement(0);
    EXPECT_TRUE(bWaitFor([&] { return m_pClient->nGetFirstActiveStream() == 0; }));
}

TEST_F(SmaartClientTest, TheCoreDestroysAClientWithStreamsRunning)
{
    vStartStandIn(3, 100);
    ASSERT_TRUE(bConnect());
    for (uint32_t i = 0; i < 3; ++i)
        m_pClient->vToggleMeasurement(i);
    // Slot 2 belongs to the last measurement toggled. Waiting for its traces ensures that data is
    // flowing when the core is destroyed.
    ASSERT_TRUE(bWaitFor([&] { return m_cPanels.ulCount(2) >= 2; }));
    // Destroys the client while messages are still arriving. m_pClient dangles from here on, and
    // the reset in the fixture's destructor then finds an empty pointer.
    m_pCore.reset();
}

TEST_F(SmaartClientTest, BandingIsClampedToItsChoices)
{
    // Needs no connection. Index 5 is accepted as it is, while 7 and -1 both fall back to 0, so a
    // value that is too high does not go to the nearest end.
    m_pClient->vSetBandingIndex(5);
    EXPECT_EQ(m_pClient->ulGetBanding(), 5u);
    m_pClient->vSetBandingIndex(7);
    EXPECT_EQ(m_pClient->nGetBandingIndex(), 0);
    m_pClient->vSetBandingIndex(-1);
    EXPECT_EQ(m_pClient->nGetBandingIndex(), 0);
}
} // namespace
