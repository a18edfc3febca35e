/*
 * Keeps the main WebSocket connection to a Smaart server, a local list of its measurements and a
 * fixed set of stream slots. Public calls check an atomic state and post the work to one I/O
 * thread, where CImpl runs the connection; the address, list and slots are shared under m_cMutex.
 * Without a known address, discovery comes before connecting. Once connected, a timer polls for
 * active measurements and the answers update the list. Completions carry a generation number and
 * are dropped when it has moved on. Stream traces go from a slot's callback to the core's panels.
 */
#include "measurement/SmaartClient.h"

#include "core/Core.h"
#include "core/NetworkAdapters.h"
#include "foundation/PlatformServices.h"
#include "foundation/PointerWord.h"
#include "measurement/SmaartDiscovery.h"
#include "measurement/SmaartIOThread.h"
#include "measurement/SmaartMessage.h"
#include "measurement/SmaartStreamSlot.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>

#include <cstdio>
#include <deque>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace
{
using SmaartMainSocket = websocket::stream<beast::tcp_stream>;
constexpr const char* SMAART_API_PATH = "/api/v4/";
} // namespace

// The main connection; every member is used on the I/O thread only.
struct CSmaartClient::CImpl
{
    explicit CImpl(CSmaartClient& c) : m_cClient(c) {}

    CSmaartClient& m_cClient;
    // Declared ahead of the context reference, the resolver and the discovery, which take their
    // io_context from it. Members are built in this order and destroyed in reverse, so the context
    // outlives its users.
    CSmaartIOThread m_cIOThread;
    asio::io_context& m_cIOContext = m_cIOThread.cGetContext();
    tcp::resolver m_cResolver{m_cIOContext};
    std::unique_ptr<asio::steady_timer> m_pPollTimer; // exists while the poll runs
    CSmaartDiscovery m_cDiscovery{m_cIOContext, [this](const std::string& s) { m_cClient.vAlert(s); }};
    std::shared_ptr<SmaartMainSocket> m_pWebSocket; // shared with the operations under way on it
    beast::flat_buffer m_cReadBuffer;
    // Requests still waiting; the one being written has been taken out.
    std::deque<std::string> m_deqWriteQueue;
    // A Beast stream allows one async_write at a time, and this flag keeps a second from starting.
    bool m_bWriteInProgress = false;
    bool m_bPolling = false;
    // One per connection attempt; completions of an earlier one are ignored.
    uint64_t m_ullGeneration = 0;

    bool bSocketOpen() const { return m_pWebSocket && m_pWebSocket->is_open(); }

    // Closes the TCP socket underneath without a WebSocket close handshake, so operations pending
    // on it complete with an error. The result of the close is dropped, which lets it be called on
    // a socket already closed.
    void vCloseSocket()
    {
        boost::system::error_code ec;
        if (m_pWebSocket)
            beast::get_lowest_layer(*m_pWebSocket).socket().close(ec);
    }

    // Cancelling makes the pending wait complete; its handler then finds the flag down and does
    // not arm the timer again.
    void vStopPoll()
    {
        m_bPolling = false;
        if (m_pPollTimer)
        {
            m_pPollTimer->cancel();
            m_pPollTimer.reset();
        }
    }

    // Lowers the write flag too, so a new connection can write even if a write of the old one has
    // not completed yet.
    void vClearQueue()
    {
        m_deqWriteQueue.clear();
        m_bWriteInProgress = false;
    }

    // The list goes with the address because its entries came from that server. With host and port
    // empty, the next connect request runs discovery.
    void vForgetServer()
    {
        std::lock_guard<std::mutex> lock(m_cClient.m_cMutex);
        m_cClient.m_strHost.clear();
        m_cClient.m_strPort.clear();
        m_cClient.m_strServerDescription.clear();
        m_cClient.m_vecMeasurements.clear();
    }

    // ---- Connecting
    void vDoConnectOrDiscover()
    {
        // The values are copied out and the lock released before connecting, so the mutex is not
        // held during network calls.
        std::string strHost, strPort;
        CSmaartDiscoverySettings cSettings;
        {
            std::lock_guard<std::mutex> lock(m_cClient.m_cMutex);
            strHost = m_cClient.m_strHost;
            strPort = m_cClient.m_strPort;
            cSettings = m_cClient.m_cDiscoverySettings;
        }
        // Both parts are needed: a host without a port still goes to discovery.
        if (!strHost.empty() && !strPort.empty())
        {
            vConnect(strHost, strPort);
            return;
        }
        cDiscoverServer(std::move(cSettings));
    }

    // Runs discovery on the I/O thread; its result (host, port, product) arrives in the completion,
    // which keeps the address and connects to it.
    void cDiscoverServer(CSmaartDiscoverySettings cSettings)
    {
        // An empty adapter list is filled by vGetLocalIPAddresses; one set through
        // vSetDiscoverySettings is used as it is.
        if (cSettings.vecAdapters.empty())
            vGetLocalIPAddresses(m_cClient.m_pCore, cSettings.vecAdapters);
        m_cClient.m_eState = STATE_DISCOVERING;
        // The completion compares its copy of this number with the current one and so knows
        // whether another attempt or a disconnect has replaced it.
        const uint64_t g = ++m_ullGeneration;
        m_cDiscovery.vStart(cSettings,
                            [this, g](const CSmaartDiscovery::CResult& r)
                            {
                                // A stale result changes nothing. A current one without a server
                                // puts the state back to idle, so that another connect request can
                                // pass.
                                if (g != m_ullGeneration || !r.bFound)
                                {
                                    if (g == m_ullGeneration)
                                        m_cClient.m_eState = STATE_IDLE;
                                    return;
                                }
                                {
                                    std::lock_guard<std::mutex> lock(m_cClient.m_cMutex);
                                    m_cClient.m_strHost = r.strHost;
                                    m_cClient.m_strPort = r.strPort;
                                    m_cClient.m_strServerDescription = r.strDescription;
                                }
                                vConnect(r.strHost, r.strPort);
                            });
    }

    void vConnect(const std::string& strHost, const std::string& strPort)
    {
        std::printf("Attempting WebSocket connection to %s/api/v4 ...\n", strHost.c_str());
        m_cClient.m_eState = STATE_CONNECTING;
        // With the number raised, completions of the old socket, closed next, count as stale and
        // are not taken for a failure of this attempt.
        const uint64_t g = ++m_ullGeneration;
        vCloseSocket();
        // Each attempt gets a new stream. Handlers of the old one hold their own shared pointer,
        // so it lives until the last of them is done.
        m_pWebSocket = std::make_shared<SmaartMainSocket>(m_cIOContext);
        m_pWebSocket->read_message_max(CSmaartMessage::MAX_MESSAGE_BYTES);
        m_cReadBuffer.clear();
        m_cResolver.async_resolve(
            strHost, strPort,
            [this, g, strHost](const boost::system::error_code& ec,
                               const tcp::resolver::results_type& results)
            {
                if (g != m_ullGeneration)
                    return;
                if (ec)
                {
                    vConnectFailed(ec);
                    return;
                }
                auto pKeep = m_pWebSocket;
                // The limit starts after the name is resolved and covers the TCP connect only; on
                // expiry the connect completes with an error.
                beast::get_lowest_layer(*pKeep).expires_after(std::chrono::milliseconds(CONNECT_TIMEOUT_MS));
                beast::get_lowest_layer(*pKeep).async_connect(
                    results,
                    [this, g, pKeep, strHost](const boost::system::error_code& ec2, const tcp::endpoint&)
                    {
                        if (g != m_ullGeneration)
                            return;
                        if (ec2)
                        {
                            vConnectFailed(ec2);
                            return;
                        }
                        // The TCP layer's timeout is switched off before the WebSocket layer's own
                        // timeouts take over, so the two do not run against each other.
                        beast::get_lowest_layer(*pKeep).expires_never();
                        websocket::stream_base::timeout cTimeout{};
                        cTimeout.handshake_timeout = std::chrono::milliseconds(CONNECT_TIMEOUT_MS);
                        // The handshake has a time limit but an idle connection has none, so a
                        // server that stays quiet is not dropped.
                        cTimeout.idle_timeout = websocket::stream_base::none();
                        cTimeout.keep_alive_pings = false;
                        pKeep->set_option(cTimeout);
                        pKeep->async_handshake(strHost, SMAART_API_PATH,
                                               [this, g, pKeep](const boost::system::error_code& ec3)
                                               {
                                                   if (g != m_ullGeneration)
                                                       return;
                                                   if (ec3)
                                                   {
                                                       vConnectFailed(ec3);
                                                       return;
                                                   }
                                                   vConnected(g);
                                               });
                    });
            });
    }

    void vConnectFailed(const boost::system::error_code& ec)
    {
        // The address stays: the next connect request tries it again without discovery.
        const std::string strText = "Connection error: " + ec.message();
        std::printf("%s.\n", strText.c_str());
        vCloseSocket();
        // Any other completion of the failed attempt becomes stale.
        ++m_ullGeneration;
        // Idle comes before the alert, so a connect request made in answer to it finds the state
        // it needs.
        m_cClient.m_eState = STATE_IDLE;
        m_cClient.vAlert(strText);
    }

    // Starts the life of a new connection: a pending read, the poll timer, and one request at once
    // so that the list need not wait for the first poll interval.
    void vConnected(uint64_t g)
    {
        std::string strHost, strPort;
        {
            std::lock_guard<std::mutex> lock(m_cClient.m_cMutex);
            strHost = m_cClient.m_strHost;
            strPort = m_cClient.m_strPort;
        }
        std::printf("WebSocket connection to Smaart succesfully established: host=%s, port=%s, path=%s\n",
                    strHost.c_str(), strPort.c_str(), SMAART_API_PATH);
        vClearQueue();
        // Must come before the first vSend, which drops requests in any other state.
        m_cClient.m_eState = STATE_CONNECTED;
        vRead(g);
        // vArmPoll uses the timer without a check and vOnPollTimer gives up when the flag is down,
        // so both are set before the first wait.
        m_pPollTimer = std::make_unique<asio::steady_timer>(m_cIOContext);
        m_bPolling = true;
        vArmPoll(g);
        vSend(strActiveMeasurementsRequest());
        m_cClient.vPostResetDisplays();
    }

    // ---- Poll
    void vArmPoll(uint64_t g)
    {
        m_pPollTimer->expires_after(std::chrono::milliseconds(POLL_INTERVAL_MS));
        m_pPollTimer->async_wait([this, g](const boost::system::error_code&) { vOnPollTimer(g); });
    }

    // The wait's status is not looked at: a cancelled wait finds the poll stopped.
    void vOnPollTimer(uint64_t g)
    {
        // A timer that expired just before it was cancelled can still report success, which is why
        // the generation and the flag decide.
        if (g != m_ullGeneration || !m_bPolling)
            return;
        vSend(strActiveMeasurementsRequest());
        if (m_bPolling && m_pPollTimer)
            vArmPoll(g);
    }

    // Gives {"action":"get","target":"activeMeasurements"}. It touches no members, so
    // vRequestActiveMeasurements can call it on the caller's thread.
    static std::string strActiveMeasurementsRequest()
    {
        boost::json::object o;
        o["action"] = "get";
        o["target"] = "activeMeasurements";
        return boost::json::serialize(o);
    }

    // ---- Writing, one message at a time
    void vSend(std::string strText)
    {
        // Tested again here because the connection may have closed between the post in vSendJSON
        // and this call.
        if (m_cClient.m_eState != STATE_CONNECTED || !bSocketOpen())
            return;
        // At the limit the new request is dropped and the waiting ones stay; a lost list request
        // is made up for by the next poll.
        if (m_deqWriteQueue.size() >= MAX_QUEUED_WRITES)
            return;
        vQueueWrite(std::move(strText));
        // With a write under way the request just waits, and vOnWrite takes it from the queue.
        if (!m_bWriteInProgress)
            vWriteNext();
    }

    void vQueueWrite(std::string strText) { m_deqWriteQueue.push_back(std::move(strText)); }

    void vPopWrite() { m_deqWriteQueue.pop_front(); }

    void vWriteNext()
    {
        if (m_deqWriteQueue.empty())
            return;
        m_bWriteInProgress = true;
        const uint64_t g = m_ullGeneration;
        // The handler holds this pointer too, so the stream outlives the write even when vConnect
        // puts a new one in its place.
        auto pKeep = m_pWebSocket;
        // The request being written belongs to the write until it completes: a disconnect that
        // clears the queue meanwhile must not free the bytes the socket is still sending.
        auto pText = std::make_shared<std::string>(std::move(m_deqWriteQueue.front()));
        vPopWrite();
        // Requests are JSON, so they go out as text frames, not binary ones.
        pKeep->text(true);
        pKeep->async_write(asio::buffer(*pText),
                           [this, g, pKeep, pText](const boost::system::error_code& ec, size_t)
                           { vOnWrite(g, ec, *pText); });
    }

    // A failed write keeps its request at the head: the next request queued writes it again.
    void vOnWrite(uint64_t g, const boost::system::error_code& ec, std::string& strWritten)
    {
        if (g != m_ullGeneration)
            return;
        if (ec)
        {
            std::printf("WebSocket write error: %s\n", ec.message().c_str());
            m_bWriteInProgress = false;
            // While closing, the queue has been cleared and must stay empty, so the request is let
            // go.
            if (m_cClient.m_eState == STATE_CONNECTED)
                m_deqWriteQueue.push_front(std::move(strWritten));
            return;
        }
        // The flag stays up from one write to the next while requests wait, so vSend cannot start
        // a write alongside.
        if (!m_deqWriteQueue.empty())
            vWriteNext();
        else
            m_bWriteInProgress = false;
    }

    // ---- Reading
    void vRead(uint64_t g)
    {
        // One read is pending at a time, and it completes with a whole message; vOnRead starts the
        // next one after handling it.
        auto pKeep = m_pWebSocket;
        pKeep->async_read(m_cReadBuffer,
                          [this, g, pKeep](const boost::system::error_code& ec, size_t) { vOnRead(g, ec); });
    }

    void vOnRead(uint64_t g, const boost::system::error_code& ec)
    {
        if (g != m_ullGeneration)
            return;
        if (ec)
        {
            vReadFailed(ec);
            return;
        }
        const std::string strText = beast::buffers_to_string(m_cReadBuffer.data());
        // Emptied before the next read, which would otherwise append its message to this one.
        m_cReadBuffer.consume(m_cReadBuffer.size());
        CSmaartMessage cMessage;
        cMessage.vParseMain(strText);
        // A refused message is printed and skipped, and reading goes on with the next.
        if (cMessage.m_eKind == CSmaartMessage::MESSAGE_REFUSED)
            std::printf("JSON parse error: %s\n", cMessage.m_strError.c_str());
        else
            m_cClient.vHandleMessage(cMessage);
        vRead(g);
    }

    void vReadFailed(const boost::system::error_code& ec)
    {
        std::printf("Smaart read error: %s\n", ec.message().c_str());
        // Our own close ends in its completion.
        if (m_cClient.m_eState == STATE_CLOSING)
            return;
        // Whatever ended the reading (the peer gone, a close started by the program, a message past
        // the size limit), nothing more arrives: the connection is lost.
        std::printf("Smaart connection lost.\n");
        vResetAll();
        // Posted after the reset, so the refresh finds the list already emptied.
        m_cClient.vPostResetDisplays();
        m_cClient.vAlert("Lost connection to the Smaart API server.");
    }

    // After a lost connection: back to idle, the address forgotten, every stream closed.
    void vResetAll()
    {
        std::printf("Disconnecting Smaart Client...\n");
        ++m_ullGeneration;
        vStopPoll();
        m_cDiscovery.vCancel();
        // This only asks the streams to close; a slot is given back when its end is reported to
        // vOnStreamEnded.
        m_cClient.vUnsubscribeAll();
        vClearQueue();
        vCloseSocket();
        m_cReadBuffer.clear();
        vForgetServer();
        // Set last, so a connect request from another thread is accepted only after the old
        // connection has been cleared away.
        m_cClient.m_eState = STATE_IDLE;
    }

    // ---- Disconnecting
    void vDoDisconnect()
    {
        switch (m_cClient.m_eState.load())
        {
        // An attempt still under way is dropped at once: its WebSocket handshake has not finished,
        // so there is no session to close. The stored address stays.
        case STATE_DISCOVERING:
        case STATE_CONNECTING:
            ++m_ullGeneration;
            m_cDiscovery.vCancel();
            m_cResolver.cancel();
            vCloseSocket();
            m_cClient.m_eState = STATE_IDLE;
            return;
        case STATE_CONNECTED:
            break;
        // Idle has nothing to close, and a close already started ends in vOnMainClose.
        default:
            return;
        }
        // From here vSend refuses new requests, and vReadFailed knows that the coming read error
        // is the result of this close.
        m_cClient.m_eState = STATE_CLOSING;
        vStopPoll();
        m_cDiscovery.vCancel();
        m_cClient.vUnsubscribeAll();
        vClearQueue();
        // The number is not raised here, unlike for an attempt, because vOnMainClose must still
        // count as current to finish the job.
        const uint64_t g = m_ullGeneration;
        auto pKeep = m_pWebSocket;
        pKeep->async_close(websocket::close_code::normal,
                           [this, g, pKeep](const boost::system::error_code& ec) { vOnMainClose(g, ec); });
    }

    // Completes the disconnect whether or not the close handshake worked; an error is only
    // printed. The address is forgotten here, while a failed connection attempt keeps it.
    void vOnMainClose(uint64_t g, const boost::system::error_code& ec)
    {
        if (g != m_ullGeneration)
            return;
        if (ec)
            std::printf("Close error: %s.\n", ec.message().c_str());
        else
            std::printf("Main Socket closed cleanly.\n");
        ++m_ullGeneration;
        vCloseSocket();
        m_cReadBuffer.clear();
        vForgetServer();
        m_cClient.m_eState = STATE_IDLE;
        m_cClient.vPostResetDisplays();
    }
};

// Connects each stream slot's callbacks to this client with the slot's number, so one set of
// handlers serves them all. No connection is opened until vConnectOrDiscover is called.
CSmaartClient::CSmaartClient(CCore* pCore) : m_pCore(pCore), m_pImpl(std::make_unique<CImpl>(*this))
{
    for (uint32_t s = 0; s < STREAM_SLOTS; ++s)
    {
        CSmaartStreamSlot::CCallbacks c;
        // The slot number is captured by value, since the loop variable is gone by the time a
        // callback runs.
        c.fnOpened = [this, s] { vOnStreamOpened(s); };
        c.fnData = [this, s](const MeasurementTrace& v) { vOnStreamData(s, v); };
        c.fnEnded = [this, s] { vOnStreamEnded(s); };
        m_pStreamSlots[s] = std::make_unique<CSmaartStreamSlot>(s, std::move(c));
    }
    // The first client made is the one the graphs read (one core per program; a test may have
    // installed a stand-in already).
    if (!pcGetMeasurementStreams())
        vSetMeasurementStreams(this);
}

CSmaartClient::~CSmaartClient()
{
    // Withdraws only itself: another provider installed in its place is left alone.
    if (pcGetMeasurementStreams() == this)
        vSetMeasurementStreams(nullptr);
    // Everything stops where it is: the threads are joined, never left running.
    try
    {
        // Posted handlers use this client and CImpl, so the thread has to stop before either is
        // taken apart.
        m_pImpl->m_cIOThread.vStop();
    }
    catch (const std::exception& e)
    {
        // An exception leaving the destructor would end the program, so it stops here.
        std::printf("Exception while stopping IO: %s\n", e.what());
    }
    // Reset here and not left to the member destructors, so that a callback raised while a slot
    // shuts down would still find the mutex and the slot table.
    for (auto& p : m_pStreamSlots)
        p.reset();
    m_pImpl.reset();
}

// ---------------------------------------------------------------- connection

void CSmaartClient::vConnectOrDiscover()
{
    // Checking for idle and claiming the state are one atomic step: of two threads calling at
    // once, one gets past, and in any other state the call does nothing.
    EState eIdle = STATE_IDLE;
    if (!m_eState.compare_exchange_strong(eIdle, STATE_CONNECTING))
        return;
    m_pImpl->m_cIOThread.vStart();
    asio::post(m_pImpl->m_cIOContext, [this] { m_pImpl->vDoConnectOrDiscover(); });
}

void CSmaartClient::vDisconnect()
{
    std::printf("Disconnecting Smaart Client...\n");
    if (m_eState == STATE_IDLE)
        return;
    m_pImpl->m_cIOThread.vStart();
    // vDoDisconnect reads the state again and acts on what it finds when it runs, which may differ
    // from the state seen above.
    asio::post(m_pImpl->m_cIOContext, [this] { m_pImpl->vDoDisconnect(); });
}

bool CSmaartClient::bIsConnected() const
{
    // bHasServerAddress locks m_cMutex, so this must not be called with the mutex held.
    return m_eState == STATE_CONNECTED && bHasServerAddress();
}

bool CSmaartClient::bHasServerAddress() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return !m_strHost.empty() || !m_strPort.empty();
}

void CSmaartClient::vSetDiscoverySettings(const CSmaartDiscoverySettings& cSettings)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    // Taken up by the next discovery; one already started works on its own copy.
    m_cDiscoverySettings = cSettings;
}

void CSmaartClient::vAlert(const std::string& strText)
{
    // From any thread: the interface shows it and frees the text.
    PostUIMessage(m_pCore, UIMSG_SHOW_OK_MESSAGE_BOX, ullPointer(new CXPString(strText)), 0);
}

void CSmaartClient::vPostResetDisplays()
{
    // One refresh queued at a time; the flag is shared with the queued call, which may run after
    // the client has gone.
    if (!m_pCore || m_pResetPending->exchange(true))
        return;
    // Copied to a local so that the queued call captures the core and the flag, not this client.
    CCore* pCore = m_pCore;
    pCore->vPostToMainThread(
        [pCore, pPending = m_pResetPending]
        {
            *pPending = false;
            // The flag is already down here, so a change arriving during the refresh queues
            // another one and is not lost.
            pCore->vResetSmaartDisplays();
        });
}

// ---------------------------------------------------------------- requests

void CSmaartClient::vRequestActiveMeasurements()
{
    vSendJSON(CImpl::strActiveMeasurementsRequest());
}

// Sends {"action":"get","target":{"measurementName":"..."}} with the name filled in. The answer
// comes back later through vHandleMessage, which stores the details.
void CSmaartClient::vRequestMeasurement(const std::string& strName)
{
    boost::json::object o;
    o["action"] = "get";
    boost::json::object t;
    t["measurementName"] = strName;
    o["target"] = std::move(t);
    vSendJSON(boost::json::serialize(o));
}

void CSmaartClient::vSendJSON(const std::string& strText)
{
    if (m_eState != STATE_CONNECTED)
        return;
    // The text is captured by value because the caller's string may be gone when the I/O thread
    // gets to it. Requests made on the I/O thread itself, as in vHandleMessage, are posted in the
    // same way.
    asio::post(m_pImpl->m_cIOContext, [this, strText] { m_pImpl->vSend(strText); });
}

// ---------------------------------------------------------------- messages (I/O thread)

void CSmaartClient::vHandleMessage(const CSmaartMessage& m)
{
    switch (m.m_eKind)
    {
    case CSmaartMessage::MESSAGE_VERSIONS:
        for (const auto& v : m.m_vecVersions)
            std::printf("Version %s -> %s\n", v.first.c_str(), v.second.c_str());
        break;
    case CSmaartMessage::MESSAGE_MEASUREMENT_LIST:
    {
        {
            // Stored measurements the program no longer lists go; the rest keep their order. A
            // measurement is known by its name: its details may have emptied its endpoint.
            std::lock_guard<std::mutex> lock(m_cMutex);
            // With A, B and C stored and C, A and D listed, A and C remain in that order. D is
            // added when its details arrive.
            std::erase_if(m_vecMeasurements,
                          [&m](const CSmaartMeasurement& s)
                          {
                              for (const CSmaartMeasurement& n : m.m_vecMeasurements)
                                  if (n.m_strMeasurementName == s.m_strMeasurementName)
                                      return false;
                              return true;
                          });
        }
        // Known measurements are asked for as well as new ones, so changed details are picked up.
        // Requests past the write queue's limit are dropped in vSend.
        for (const CSmaartMeasurement& n : m.m_vecMeasurements)
            vRequestMeasurement(n.m_strMeasurementName);
        vPostResetDisplays();
        break;
    }
    case CSmaartMessage::MESSAGE_MEASUREMENT:
    {
        {
            // Details replace the stored entry of that name (keeping the user's gain offset), so an
            // inactive measurement never stands twice in the list.
            std::lock_guard<std::mutex> lock(m_cMutex);
            bool bFound = false;
            for (CSmaartMeasurement& s : m_vecMeasurements)
                if (s.m_strMeasurementName == m.m_cMeasurement.m_strMeasurementName)
                {
                    const int32_t nOffset = s.m_nGainOffset;
                    s = m.m_cMeasurement;
                    s.m_nGainOffset = nOffset;
                    bFound = true;
                    break;
                }
            // At the limit a new name is dropped, while entries already stored are still updated.
            if (!bFound && m_vecMeasurements.size() < CSmaartMessage::MAX_MEASUREMENTS)
                m_vecMeasurements.push_back(m.m_cMeasurement);
        }
        vPostResetDisplays();
        break;
    }
    case CSmaartMessage::MESSAGE_UNKNOWN:
        std::printf("Received unknown message: %s\n", m.m_strText.c_str());
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- the list

std::vector<CSmaartMeasurement> CSmaartClient::vecGetMeasurements() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    // A copy, so the caller can walk it without the lock while the I/O thread changes the list.
    return m_vecMeasurements;
}

uint32_t CSmaartClient::ulGetMeasurementCount() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return static_cast<uint32_t>(m_vecMeasurements.size());
}

std::string CSmaartClient::strGetMeasurementName(uint32_t ulIndex) const
{
    // The index is tested and used under one lock, because the list may have shrunk since the
    // caller asked for the count. Past the end the name is empty; the colour, offset and setter
    // methods below guard the index likewise.
    std::lock_guard<std::mutex> lock(m_cMutex);
    return ulIndex < m_vecMeasurements.size() ? m_vecMeasurements[ulIndex].m_strMeasurementName
                                              : std::string();
}

CXPColour CSmaartClient::ulGetMeasurementColour(uint32_t ulIndex) const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    // Past the end the colour has all four bytes 0, which is fully transparent.
    return ulIndex < m_vecMeasurements.size() ? m_vecMeasurements[ulIndex].m_cColour : CXPColour();
}

int32_t CSmaartClient::nGetGainOffset(uint32_t ulIndex) const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return ulIndex < m_vecMeasurements.size() ? m_vecMeasurements[ulIndex].m_nGainOffset : 0;
}

void CSmaartClient::vSetGainOffset(uint32_t ulIndex, int32_t nOffset)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    // A new offset takes effect with the next trace, when vOnStreamData looks it up.
    if (ulIndex < m_vecMeasurements.size())
        m_vecMeasurements[ulIndex].m_nGainOffset = nOffset;
}

std::string CSmaartClient::strGetServerDescription() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    // Without a description the result is empty, even when a host is known.
    if (m_strServerDescription.empty())
        return {};
    return m_strServerDescription + ": " + m_strHost;
}

void CSmaartClient::vSetBandingIndex(int32_t nIndex)
{
    // An index outside 0 to MAX_BANDING becomes 0, not the nearest end, so a negative value is not
    // stored here for ulGetBanding to cast to unsigned.
    m_nBandingIndex = nIndex < 0 || nIndex > MAX_BANDING ? 0 : nIndex;
}

uint32_t CSmaartClient::ulGetBanding()
{
    return static_cast<uint32_t>(m_nBandingIndex.load());
}

bool CSmaartClient::bGetStreamMeasurementColour(uint32_t ulSlot, CXPColour& cColour)
{
    CSmaartMeasurement m;
    // On failure cColour keeps the value the caller gave it.
    if (!bGetStreamMeasurement(ulSlot, m))
        return false;
    cColour = m.m_cColour;
    return true;
}

// ---------------------------------------------------------------- streams

void CSmaartClient::vToggleMeasurement(uint32_t ulIndex)
{
    // Works on a copy because the slot methods called below lock m_cMutex themselves; holding it
    // across those calls would deadlock.
    CSmaartMeasurement cMeasurement;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        if (ulIndex >= m_vecMeasurements.size())
            return;
        cMeasurement = m_vecMeasurements[ulIndex];
    }
    const int32_t nSlot = nFindStreamSlot(cMeasurement.m_strMeasurementName);
    // A slot still opening or closing counts as found, so a second stream for the same name is not
    // started. Toggling one that is closing changes nothing.
    if (nSlot == -1)
        vSubscribeToRTAStream(cMeasurement);
    else
        vUnsubscribeFromRTAStream(static_cast<uint32_t>(nSlot));
}

int32_t CSmaartClient::nFindStreamSlot(const std::string& strName) const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    for (uint32_t s = 0; s < STREAM_SLOTS; ++s)
        if (m_aSlots[s].m_eState != SLOT_FREE && m_aSlots[s].m_pMeasurement &&
            m_aSlots[s].m_pMeasurement->m_strMeasurementName == strName)
            return static_cast<int32_t>(s);
    return -1;
}

void CSmaartClient::vSubscribeToRTAStream(const CSmaartMeasurement& cMeasurement)
{
    std::string strHost, strPort;
    int32_t nSlot = -1;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        strHost = m_strHost;
        strPort = m_strPort;
        std::printf("Attempting WebSocket connection to %s%s ...\n", strHost.c_str(),
                    cMeasurement.m_strStreamEndpoint.c_str());
        // The lowest free slot is claimed under the same lock that found it, so two calls cannot
        // take the same one. With slots 0 and 2 in use, slot 1 is taken.
        for (uint32_t s = 0; s < STREAM_SLOTS && nSlot < 0; ++s)
            if (m_aSlots[s].m_eState == SLOT_FREE)
            {
                nSlot = static_cast<int32_t>(s);
                m_aSlots[s].m_eState = SLOT_OPENING;
                // The slot owns a copy of the name and endpoint, so it does not depend on the list
                // entry, which may be replaced or dropped while the stream runs.
                m_aSlots[s].m_pMeasurement = std::make_unique<const CSmaartMeasurement>(
                    cMeasurement.m_strMeasurementName, cMeasurement.m_strStreamEndpoint);
            }
    }
    if (nSlot < 0)
    {
        bShowMessageBox(CXPString("Cannot display more than 5 measurements on the graph at the same time."),
                        0);
        return;
    }
    // Called without the mutex, which the slot's opened, data and ended callbacks need to lock.
    m_pStreamSlots[nSlot]->vOpen(strHost, strPort, cMeasurement.m_strStreamEndpoint);
}

void CSmaartClient::vUnsubscribeFromRTAStream(uint32_t ulSlot)
{
    if (ulSlot >= STREAM_SLOTS)
        return;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        CSlot& s = m_aSlots[ulSlot];
        // A free slot has nothing to close and a closing one has already been told, so vClose is
        // called once for a stream.
        if (s.m_eState != SLOT_OPEN && s.m_eState != SLOT_OPENING)
            return;
        // The slot cannot be claimed again until vOnStreamEnded clears it, and until then
        // vOnStreamData drops what still arrives.
        s.m_eState = SLOT_CLOSING;
    }
    m_pStreamSlots[ulSlot]->vClose();
}

void CSmaartClient::vUnsubscribeAll()
{
    for (uint32_t s = 0; s < STREAM_SLOTS; ++s)
        vUnsubscribeFromRTAStream(s);
}

bool CSmaartClient::bGetStreamMeasurement(uint32_t ulSlot, CSmaartMeasurement& cMeasurement) const
{
    if (ulSlot >= STREAM_SLOTS)
        return false;
    std::lock_guard<std::mutex> lock(m_cMutex);
    const CSlot& s = m_aSlots[ulSlot];
    if (s.m_eState == SLOT_FREE || !s.m_pMeasurement)
        return false;
    // The list entry comes first because it holds the current colour and details; the slot was
    // given only a name and an endpoint.
    for (const CSmaartMeasurement& m : m_vecMeasurements)
        if (m.m_strMeasurementName == s.m_pMeasurement->m_strMeasurementName)
        {
            cMeasurement = m;
            return true;
        }
    // The list no longer holds it (the program dropped it): the slot still shows it.
    cMeasurement = *s.m_pMeasurement;
    return true;
}

// The caller must hold m_cMutex. Takes the lowest slot that is open, or -1: with slot 0 closing
// and slots 1 and 3 open it gives 1.
void CSmaartClient::vRecomputeFirstActiveLocked()
{
    int32_t nFirst = -1;
    for (uint32_t s = 0; s < STREAM_SLOTS && nFirst < 0; ++s)
        if (m_aSlots[s].m_eState == SLOT_OPEN)
            nFirst = static_cast<int32_t>(s);
    m_nFirstActiveStream = nFirst;
}

void CSmaartClient::vOnStreamOpened(uint32_t ulSlot)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    // A slot told to close while its connection was being made stays closing; this late report
    // must not bring it back to open.
    if (m_aSlots[ulSlot].m_eState == SLOT_OPENING)
        m_aSlots[ulSlot].m_eState = SLOT_OPEN;
    vRecomputeFirstActiveLocked();
}

void CSmaartClient::vOnStreamData(uint32_t ulSlot, const MeasurementTrace& vecPoints)
{
    int32_t nOffset = 0;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        const CSlot& s = m_aSlots[ulSlot];
        // A trace that arrives before the slot is open or after it was told to close is dropped.
        if (s.m_eState != SLOT_OPEN || !s.m_pMeasurement)
            return;
        // The offset is looked up by name for each trace. A measurement no longer in the list is
        // sent with 0.
        for (const CSmaartMeasurement& m : m_vecMeasurements)
            if (m.m_strMeasurementName == s.m_pMeasurement->m_strMeasurementName)
            {
                nOffset = m.m_nGainOffset;
                break;
            }
    }
    // The lock is released by now, so a panel that asks this client for a name or colour would not
    // deadlock.
    if (m_pCore)
        m_pCore->vSendRTADataToPanels(vecPoints, ulSlot, nOffset);
}

void CSmaartClient::vOnStreamEnded(uint32_t ulSlot)
{
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        // The slot goes back to its defaults and drops its measurement copy, after which the first
        // open stream has to be found anew.
        m_aSlots[ulSlot] = CSlot();
        vRecomputeFirstActiveLocked();
    }
    vNotifyStreamCleared(ulSlot);
}

void CSmaartClient::vNotifyStreamCleared(uint32_t ulSlot)
{
    // An empty trace takes the same path as data and stands for a slot with nothing to show.
    if (m_pCore)
        m_pCore->vSendRTADataToPanels(MeasurementTrace(), ulSlot, 0);
}
