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
    explicit CImpl(CSmaartClient& c) : cClient(c) {}

    CSmaartClient& cClient;
    CSmaartIOThread cIOThread;
    asio::io_context& cIOContext = cIOThread.cGetContext();
    tcp::resolver cResolver{cIOContext};
    asio::steady_timer cPollTimer{cIOContext};
    CSmaartDiscovery cDiscovery{cIOContext, [this](const std::string& s) { cClient.vAlert(s); }};
    std::shared_ptr<SmaartMainSocket> pWebSocket; // shared with the operations under way on it
    beast::flat_buffer cReadBuffer;
    std::deque<std::string> deqWriteQueue;
    bool bWriteInProgress = false;
    bool bPolling = false;
    // One per connection attempt; completions of an earlier one are ignored.
    uint64_t ullGeneration = 0;

    bool bSocketOpen() const { return pWebSocket && pWebSocket->is_open(); }

    void vCloseSocket()
    {
        boost::system::error_code ec;
        if (pWebSocket)
            beast::get_lowest_layer(*pWebSocket).socket().close(ec);
    }

    void vStopPoll()
    {
        bPolling = false;
        cPollTimer.cancel();
    }

    void vClearQueue()
    {
        deqWriteQueue.clear();
        bWriteInProgress = false;
    }

    void vForgetServer()
    {
        std::lock_guard<std::mutex> lock(cClient.m_cMutex);
        cClient.m_strHost.clear();
        cClient.m_strPort.clear();
        cClient.m_strServerDescription.clear();
        cClient.m_vecMeasurements.clear();
    }

    // ---- Connecting
    void vDoConnectOrDiscover()
    {
        std::string strHost, strPort;
        CSmaartDiscoverySettings cSettings;
        {
            std::lock_guard<std::mutex> lock(cClient.m_cMutex);
            strHost = cClient.m_strHost;
            strPort = cClient.m_strPort;
            cSettings = cClient.m_cDiscoverySettings;
        }
        if (!strHost.empty() && !strPort.empty())
        {
            vConnect(strHost, strPort);
            return;
        }
        if (cSettings.vecAdapters.empty())
            vGetLocalIPAddresses(cClient.m_pCore, cSettings.vecAdapters);
        cClient.m_eState = STATE_DISCOVERING;
        const uint64_t g = ++ullGeneration;
        cDiscovery.vStart(cSettings,
                          [this, g](const CSmaartDiscovery::CResult& r)
                          {
                              if (g != ullGeneration || !r.bFound)
                              {
                                  if (g == ullGeneration)
                                      cClient.m_eState = STATE_IDLE;
                                  return;
                              }
                              {
                                  std::lock_guard<std::mutex> lock(cClient.m_cMutex);
                                  cClient.m_strHost = r.strHost;
                                  cClient.m_strPort = r.strPort;
                                  cClient.m_strServerDescription = r.strDescription;
                              }
                              vConnect(r.strHost, r.strPort);
                          });
    }

    void vConnect(const std::string& strHost, const std::string& strPort)
    {
        std::printf("Attempting WebSocket connection to %s/api/v4 ...\n", strHost.c_str());
        cClient.m_eState = STATE_CONNECTING;
        const uint64_t g = ++ullGeneration;
        vCloseSocket();
        pWebSocket = std::make_shared<SmaartMainSocket>(cIOContext);
        pWebSocket->read_message_max(CSmaartMessage::MAX_MESSAGE_BYTES);
        cReadBuffer.clear();
        cResolver.async_resolve(
            strHost, strPort,
            [this, g, strHost](const boost::system::error_code& ec,
                               const tcp::resolver::results_type& results)
            {
                if (g != ullGeneration)
                    return;
                if (ec)
                {
                    vConnectFailed(ec);
                    return;
                }
                auto pKeep = pWebSocket;
                beast::get_lowest_layer(*pKeep).expires_after(std::chrono::milliseconds(CONNECT_TIMEOUT_MS));
                beast::get_lowest_layer(*pKeep).async_connect(
                    results,
                    [this, g, pKeep, strHost](const boost::system::error_code& ec2, const tcp::endpoint&)
                    {
                        if (g != ullGeneration)
                            return;
                        if (ec2)
                        {
                            vConnectFailed(ec2);
                            return;
                        }
                        beast::get_lowest_layer(*pKeep).expires_never();
                        websocket::stream_base::timeout cTimeout{};
                        cTimeout.handshake_timeout = std::chrono::milliseconds(CONNECT_TIMEOUT_MS);
                        cTimeout.idle_timeout = websocket::stream_base::none();
                        cTimeout.keep_alive_pings = false;
                        pKeep->set_option(cTimeout);
                        pKeep->async_handshake(strHost, SMAART_API_PATH,
                                               [this, g, pKeep](const boost::system::error_code& ec3)
                                               {
                                                   if (g != ullGeneration)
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
        ++ullGeneration;
        cClient.m_eState = STATE_IDLE;
        cClient.vAlert(strText);
    }

    void vConnected(uint64_t g)
    {
        std::string strHost, strPort;
        {
            std::lock_guard<std::mutex> lock(cClient.m_cMutex);
            strHost = cClient.m_strHost;
            strPort = cClient.m_strPort;
        }
        std::printf("WebSocket connection to Smaart succesfully established: host=%s, port=%s, path=%s\n",
                    strHost.c_str(), strPort.c_str(), SMAART_API_PATH);
        vClearQueue();
        cClient.m_eState = STATE_CONNECTED;
        vRead(g);
        bPolling = true;
        vArmPoll(g);
        vQueue(strActiveMeasurementsRequest());
        cClient.vPostResetDisplays();
    }

    // ---- Poll
    void vArmPoll(uint64_t g)
    {
        cPollTimer.expires_after(std::chrono::milliseconds(POLL_INTERVAL_MS));
        cPollTimer.async_wait(
            [this, g](const boost::system::error_code&)
            {
                if (g != ullGeneration || !bPolling)
                    return;
                vQueue(strActiveMeasurementsRequest());
                if (bPolling)
                    vArmPoll(g);
            });
    }

    static std::string strActiveMeasurementsRequest()
    {
        boost::json::object o;
        o["action"] = "get";
        o["target"] = "activeMeasurements";
        return boost::json::serialize(o);
    }

    // ---- Writing, one message at a time
    void vQueue(std::string strText)
    {
        if (cClient.m_eState != STATE_CONNECTED || !bSocketOpen())
            return;
        if (deqWriteQueue.size() >= MAX_QUEUED_WRITES)
            return;
        deqWriteQueue.push_back(std::move(strText));
        if (!bWriteInProgress)
            vWriteNext();
    }

    void vWriteNext()
    {
        if (deqWriteQueue.empty())
            return;
        bWriteInProgress = true;
        const uint64_t g = ullGeneration;
        auto pKeep = pWebSocket;
        pKeep->text(true);
        pKeep->async_write(asio::buffer(deqWriteQueue.front()),
                           [this, g, pKeep](const boost::system::error_code& ec, size_t)
                           {
                               if (g != ullGeneration)
                                   return;
                               if (ec)
                               {
                                   std::printf("WebSocket write error: %s\n", ec.message().c_str());
                                   bWriteInProgress = false;
                                   return;
                               }
                               deqWriteQueue.pop_front();
                               if (!deqWriteQueue.empty())
                                   vWriteNext();
                               else
                                   bWriteInProgress = false;
                           });
    }

    // ---- Reading
    void vRead(uint64_t g)
    {
        auto pKeep = pWebSocket;
        pKeep->async_read(cReadBuffer,
                          [this, g, pKeep](const boost::system::error_code& ec, size_t)
                          {
                              if (g != ullGeneration)
                                  return;
                              if (ec)
                              {
                                  vReadFailed(ec);
                                  return;
                              }
                              const std::string strText = beast::buffers_to_string(cReadBuffer.data());
                              cReadBuffer.consume(cReadBuffer.size());
                              CSmaartMessage cMessage;
                              cMessage.vParseMain(strText);
                              if (cMessage.m_eKind == CSmaartMessage::MESSAGE_REFUSED)
                                  std::printf("JSON parse error: %s\n", cMessage.m_strError.c_str());
                              else
                                  cClient.vHandleMessage(cMessage);
                              vRead(g);
                          });
    }

    void vReadFailed(const boost::system::error_code& ec)
    {
        std::printf("Smaart read error: %s\n", ec.message().c_str());
        // Our own close ends in its completion.
        if (cClient.m_eState == STATE_CLOSING)
            return;
        // Whatever ended the reading (the peer gone, a close started by the program, a message past
        // the size limit), nothing more arrives: the connection is lost.
        std::printf("Smaart connection lost.\n");
        vResetAll();
        cClient.vPostResetDisplays();
        cClient.vAlert("Lost connection to the Smaart API server.");
    }

    // After a lost connection: back to idle, the address forgotten, every stream closed.
    void vResetAll()
    {
        std::printf("Disconnecting Smaart Client...\n");
        ++ullGeneration;
        vStopPoll();
        cDiscovery.vCancel();
        cClient.vUnsubscribeAll();
        vClearQueue();
        vCloseSocket();
        cReadBuffer.clear();
        vForgetServer();
        cClient.m_eState = STATE_IDLE;
    }

    // ---- Disconnecting
    void vDoDisconnect()
    {
        switch (cClient.m_eState.load())
        {
        case STATE_DISCOVERING:
        case STATE_CONNECTING:
            ++ullGeneration;
            cDiscovery.vCancel();
            cResolver.cancel();
            vCloseSocket();
            cClient.m_eState = STATE_IDLE;
            return;
        case STATE_CONNECTED:
            break;
        default:
            return;
        }
        cClient.m_eState = STATE_CLOSING;
        vStopPoll();
        cDiscovery.vCancel();
        cClient.vUnsubscribeAll();
        vClearQueue();
        const uint64_t g = ullGeneration;
        auto pKeep = pWebSocket;
        pKeep->async_close(websocket::close_code::normal,
                           [this, g, pKeep](const boost::system::error_code& ec)
                           {
                               if (g != ullGeneration)
                                   return;
                               if (ec)
                                   std::printf("Close error: %s.\n", ec.message().c_str());
                               else
                                   std::printf("Main Socket closed cleanly.\n");
                               ++ullGeneration;
                               vCloseSocket();
                               cReadBuffer.clear();
                               vForgetServer();
                               cClient.m_eState = STATE_IDLE;
                               cClient.vPostResetDisplays();
                           });
    }
};

CSmaartClient::CSmaartClient(CCore* pCore) : m_pCore(pCore), m_pImpl(std::make_unique<CImpl>(*this))
{
    for (uint32_t s = 0; s < STREAM_SLOTS; ++s)
    {
        CSmaartStreamSlot::CCallbacks c;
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
    if (pcGetMeasurementStreams() == this)
        vSetMeasurementStreams(nullptr);
    // Everything stops where it is: the threads are joined, never left running.
    m_pImpl->cIOThread.vStop();
    for (auto& p : m_pStreamSlots)
        p.reset();
    m_pImpl.reset();
}

// ---------------------------------------------------------------- connection

void CSmaartClient::vConnectOrDiscover()
{
    EState eIdle = STATE_IDLE;
    if (!m_eState.compare_exchange_strong(eIdle, STATE_CONNECTING))
        return;
    m_pImpl->cIOThread.vStart();
    asio::post(m_pImpl->cIOContext, [this] { m_pImpl->vDoConnectOrDiscover(); });
}

void CSmaartClient::vDisconnect()
{
    std::printf("Disconnecting Smaart Client...\n");
    if (m_eState == STATE_IDLE)
        return;
    m_pImpl->cIOThread.vStart();
    asio::post(m_pImpl->cIOContext, [this] { m_pImpl->vDoDisconnect(); });
}

bool CSmaartClient::bIsConnected() const
{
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
    CCore* pCore = m_pCore;
    pCore->vPostToMainThread(
        [pCore, pPending = m_pResetPending]
        {
            *pPending = false;
            pCore->vResetSmaartDisplays();
        });
}

// ---------------------------------------------------------------- requests

void CSmaartClient::vRequestActiveMeasurements()
{
    vSendJSON(CImpl::strActiveMeasurementsRequest());
}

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
    asio::post(m_pImpl->cIOContext, [this, strText] { m_pImpl->vQueue(strText); });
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
            std::erase_if(m_vecMeasurements,
                          [&m](const CSmaartMeasurement& s)
                          {
                              for (const CSmaartMeasurement& n : m.m_vecMeasurements)
                                  if (n.m_strMeasurementName == s.m_strMeasurementName)
                                      return false;
                              return true;
                          });
        }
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
    return m_vecMeasurements;
}

uint32_t CSmaartClient::ulGetMeasurementCount() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return static_cast<uint32_t>(m_vecMeasurements.size());
}

std::string CSmaartClient::strGetMeasurementName(uint32_t ulIndex) const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return ulIndex < m_vecMeasurements.size() ? m_vecMeasurements[ulIndex].m_strMeasurementName
                                              : std::string();
}

CXPColour CSmaartClient::ulGetMeasurementColour(uint32_t ulIndex) const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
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
    if (ulIndex < m_vecMeasurements.size())
        m_vecMeasurements[ulIndex].m_nGainOffset = nOffset;
}

std::string CSmaartClient::strGetServerDescription() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    if (m_strServerDescription.empty())
        return {};
    return m_strServerDescription + ": " + m_strHost;
}

void CSmaartClient::vSetBandingIndex(int32_t nIndex)
{
    m_nBandingIndex = nIndex < 0 || nIndex > MAX_BANDING ? 0 : nIndex;
}

uint32_t CSmaartClient::ulGetBanding()
{
    return static_cast<uint32_t>(m_nBandingIndex.load());
}

bool CSmaartClient::bGetStreamMeasurementColour(uint32_t ulSlot, CXPColour& cColour)
{
    CSmaartMeasurement m;
    if (!bGetStreamMeasurement(ulSlot, m))
        return false;
    cColour = m.m_cColour;
    return true;
}

// ---------------------------------------------------------------- streams

void CSmaartClient::vToggleMeasurement(uint32_t ulIndex)
{
    CSmaartMeasurement cMeasurement;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        if (ulIndex >= m_vecMeasurements.size())
            return;
        cMeasurement = m_vecMeasurements[ulIndex];
    }
    const int32_t nSlot = nFindStreamSlot(cMeasurement.m_strMeasurementName);
    if (nSlot == -1)
        vSubscribeToRTAStream(cMeasurement);
    else
        vUnsubscribeFromRTAStream(static_cast<uint32_t>(nSlot));
}

int32_t CSmaartClient::nFindStreamSlot(const std::string& strName) const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    for (uint32_t s = 0; s < STREAM_SLOTS; ++s)
        if (m_aSlots[s].eState != SLOT_FREE && m_aSlots[s].strName == strName)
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
        for (uint32_t s = 0; s < STREAM_SLOTS && nSlot < 0; ++s)
            if (m_aSlots[s].eState == SLOT_FREE)
            {
                nSlot = static_cast<int32_t>(s);
                m_aSlots[s].eState = SLOT_OPENING;
                m_aSlots[s].strName = cMeasurement.m_strMeasurementName;
                m_aSlots[s].strEndpoint = cMeasurement.m_strStreamEndpoint;
            }
    }
    if (nSlot < 0)
    {
        bShowMessageBox(CXPString("Cannot display more than 5 measurements on the graph at the same time."),
                        0);
        return;
    }
    m_pStreamSlots[nSlot]->vOpen(strHost, strPort, cMeasurement.m_strStreamEndpoint);
}

void CSmaartClient::vUnsubscribeFromRTAStream(uint32_t ulSlot)
{
    if (ulSlot >= STREAM_SLOTS)
        return;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        CSlot& s = m_aSlots[ulSlot];
        if (s.eState != SLOT_OPEN && s.eState != SLOT_OPENING)
            return;
        s.eState = SLOT_CLOSING;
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
    if (s.eState == SLOT_FREE)
        return false;
    for (const CSmaartMeasurement& m : m_vecMeasurements)
        if (m.m_strMeasurementName == s.strName)
        {
            cMeasurement = m;
            return true;
        }
    // The list no longer holds it (the program dropped it): the slot still shows it.
    cMeasurement = CSmaartMeasurement(s.strName, s.strEndpoint);
    return true;
}

void CSmaartClient::vRecomputeFirstActiveLocked()
{
    int32_t nFirst = -1;
    for (uint32_t s = 0; s < STREAM_SLOTS && nFirst < 0; ++s)
        if (m_aSlots[s].eState == SLOT_OPEN)
            nFirst = static_cast<int32_t>(s);
    m_nFirstActiveStream = nFirst;
}

void CSmaartClient::vOnStreamOpened(uint32_t ulSlot)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    if (m_aSlots[ulSlot].eState == SLOT_OPENING)
        m_aSlots[ulSlot].eState = SLOT_OPEN;
    vRecomputeFirstActiveLocked();
}

void CSmaartClient::vOnStreamData(uint32_t ulSlot, const MeasurementTrace& vecPoints)
{
    int32_t nOffset = 0;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        const CSlot& s = m_aSlots[ulSlot];
        if (s.eState != SLOT_OPEN)
            return;
        for (const CSmaartMeasurement& m : m_vecMeasurements)
            if (m.m_strMeasurementName == s.strName)
            {
                nOffset = m.m_nGainOffset;
                break;
            }
    }
    if (m_pCore)
        m_pCore->vSendRTADataToPanels(vecPoints, ulSlot, nOffset);
}

void CSmaartClient::vOnStreamEnded(uint32_t ulSlot)
{
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_aSlots[ulSlot] = CSlot();
        vRecomputeFirstActiveLocked();
    }
    vNotifyStreamCleared(ulSlot);
}

void CSmaartClient::vNotifyStreamCleared(uint32_t ulSlot)
{
    if (m_pCore)
        m_pCore->vSendRTADataToPanels(MeasurementTrace(), ulSlot, 0);
}
