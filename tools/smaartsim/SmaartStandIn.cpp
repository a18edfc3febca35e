/*
 * Plays the server side of a measurement program's network API: it answers UDP probes by
 * connecting back over TCP with its API port, accepts WebSocket connections and serves either JSON
 * requests or a timed stream of made-up spectra. One thread runs the io_context and handles the
 * sessions after bStart; the public methods post work to it, or use atomics and the mutex-guarded
 * measurement list. A session is kept alive by the shared pointers in its pending operations,
 * while the owner's list holds weak ones. The destructor closes everything and joins the thread.
 */
#include "SmaartStandIn.h"

#include "NetworkGuard.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using udp = asio::ip::udp;

namespace
{
// Packs up to four characters with the first in the lowest byte: "ABCD" gives 0x44434241, and
// missing characters leave zero bits.
uint32_t ulStandInSignature(const std::string& s)
{
    uint32_t w = 0;
    for (size_t i = 0; i < 4 && i < s.size(); ++i)
        w |= uint32_t(uint8_t(s[i])) << (8 * i);
    return w;
}

bool bStandInLoopback(const std::string& strAddress)
{
    boost::system::error_code ec;
    const auto a = asio::ip::make_address_v4(strAddress, ec);
    return !ec && a.is_loopback();
}

} // namespace

// One WebSocket connection, API or stream; lives while its operations hold it.
struct CStandInSession : std::enable_shared_from_this<CStandInSession>
{
    CStandInSession(tcp::socket s, struct CSmaartStandIn::CImpl& o)
        : ws(std::move(s)), owner(o), timer(ws.get_executor())
    {
    }

    websocket::stream<tcp::socket> ws;
    CSmaartStandIn::CImpl& owner;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    // Messages waiting to go out; the front one is being written while bWriting is set and must
    // stay there until that write completes.
    std::deque<std::string> queue;
    bool bWriting = false;
    bool bStream = false;
    bool bOpen = false;
    size_t ulMeasurement = 0;
    asio::steady_timer timer;

    void vStart();
    void vRead();
    void vHandle(const std::string& strText);
    void vSend(std::string strText);
    void vWrite();
    void vTick();
    // Closes the TCP socket without a WebSocket closing handshake. Pending reads, writes and the
    // timer wait then complete and release their hold on the session.
    void vClose()
    {
        boost::system::error_code ec;
        bOpen = false;
        timer.cancel();
        beast::get_lowest_layer(ws).close(ec);
    }
};

struct CSmaartStandIn::CImpl
{
    explicit CImpl(const CSettings& c) : cSettings(c) {}

    CSettings cSettings;
    asio::io_context cContext;
    // Keeps run() from returning while no operation is pending; the destructor lets it go.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> cWork{cContext.get_executor()};
    std::thread cThread;
    tcp::acceptor cAcceptor{cContext};
    std::vector<std::unique_ptr<udp::socket>> vecProbeSockets;
    std::vector<uint16_t> vecProbePorts;
    std::array<uint8_t, 8> aucProbe{};
    udp::endpoint cProbeSender;
    std::list<std::weak_ptr<CStandInSession>> lstSessions;
    mutable std::mutex cMutex; // settings read by the methods
    std::atomic<bool> bStalled{false};
    std::atomic<uint32_t> ulRequests{0}, ulStreamMessages{0}, ulOpenStreams{0}, ulApiConnections{0};
    uint16_t usApiPort = 0;

    // Each accepted connection starts the next accept. An error, such as the closed acceptor at
    // shutdown, ends the chain.
    void vAccept()
    {
        cAcceptor.async_accept(
            [this](const boost::system::error_code& ec, tcp::socket s)
            {
                if (ec)
                    return;
                auto p = std::make_shared<CStandInSession>(std::move(s), *this);
                lstSessions.push_back(p);
                p->vStart();
                vAccept();
            });
    }

    // Receives one datagram and then arms itself again for the same socket, whose index also
    // selects the expected signature. Datagrams shorter than 8 bytes, and those arriving while
    // stalled, get no answer.
    void vReceiveProbe(size_t i)
    {
        udp::socket& s = *vecProbeSockets[i];
        s.async_receive_from(asio::buffer(aucProbe), cProbeSender,
                             [this, i](const boost::system::error_code& ec, size_t n)
                             {
                                 if (ec)
                                     return;
                                 if (n == 8 && !bStalled)
                                     vAnswerProbe(i);
                                 vReceiveProbe(i);
                             });
    }

    // A probe is four signature bytes and a port, low byte first, to which the answer goes as a
    // TCP connection. Bytes 0x39 0x30 mean port 0x3039 = 12345; the last two bytes are not looked
    // at.
    void vAnswerProbe(size_t i)
    {
        const uint32_t ulSignature = uint32_t(aucProbe[0]) | uint32_t(aucProbe[1]) << 8 |
                                     uint32_t(aucProbe[2]) << 16 | uint32_t(aucProbe[3]) << 24;
        if (ulSignature != ulStandInSignature(cSettings.vecProbePorts[i].second))
            return;
        const uint32_t ulReplyPort = uint32_t(aucProbe[4]) | uint32_t(aucProbe[5]) << 8;
        // Only a loopback sender gets an answer, or any inside a network namespace of the stand-in's own.
        if ((!cSettings.bInPrivateNamespace && !cProbeSender.address().is_loopback()) || ulReplyPort == 0)
            return;
        // The socket and the reply are shared with the handlers because this method returns before
        // the connection is made.
        auto pSocket = std::make_shared<tcp::socket>(cContext);
        auto pReply = std::make_shared<std::array<uint8_t, 8>>();
        const uint32_t ulPort = usApiPort;
        *pReply = {uint8_t(ulSignature),
                   uint8_t(ulSignature >> 8),
                   uint8_t(ulSignature >> 16),
                   uint8_t(ulSignature >> 24),
                   uint8_t(ulPort),
                   uint8_t(ulPort >> 8),
                   0,
                   0};
        pSocket->async_connect(tcp::endpoint(cProbeSender.address(), uint16_t(ulReplyPort)),
                               [pSocket, pReply](const boost::system::error_code& ec)
                               {
                                   if (ec)
                                       return;
                                   asio::async_write(
                                       *pSocket, asio::buffer(*pReply),
                                       [pSocket, pReply](const boost::system::error_code&, size_t)
                                       {
                                           boost::system::error_code e;
                                           pSocket->shutdown(tcp::socket::shutdown_both, e);
                                           pSocket->close(e);
                                       });
                               });
    }

    // Calls fn for each live session and drops the expired entries on the way. The locked pointer
    // keeps the session alive even if fn closes it.
    template <class F> void vForSessions(F fn)
    {
        for (auto it = lstSessions.begin(); it != lstSessions.end();)
        {
            if (auto p = it->lock())
            {
                fn(*p);
                ++it;
            }
            else
                it = lstSessions.erase(it);
        }
    }

    std::string strList()
    {
        boost::json::array a;
        std::lock_guard<std::mutex> lock(cMutex);
        for (const CMeasurement& m : cSettings.vecMeasurements)
            a.push_back(
                boost::json::object{{"measurementName", m.strName}, {"streamEndpoint", m.strEndpoint}});
        return boost::json::serialize(boost::json::object{{"response", {{"spectrumMeasurements", a}}}});
    }

    // The first measurement with this name is used. An inactive one is reported without a
    // streamEndpoint, and an unknown name gets an error response.
    std::string strDetails(const std::string& strName)
    {
        std::lock_guard<std::mutex> lock(cMutex);
        for (const CMeasurement& m : cSettings.vecMeasurements)
            if (m.strName == strName)
            {
                boost::json::object r{{"measurementName", m.strName}, {"active", m.bActive}};
                if (m.bActive)
                    r["streamEndpoint"] = m.strEndpoint;
                // The colour word holds alpha in its top byte, then red, green and blue:
                // 0xFF102030 becomes alpha 255, red 16, green 32, blue 48.
                r["color"] = boost::json::object{{"red", (m.ulColour >> 16) & 0xFF},
                                                 {"green", (m.ulColour >> 8) & 0xFF},
                                                 {"blue", m.ulColour & 0xFF},
                                                 {"alpha", (m.ulColour >> 24) & 0xFF}};
                return boost::json::serialize(boost::json::object{{"response", r}});
            }
        return boost::json::serialize(boost::json::object{{"response", {{"error", "no such measurement"}}}});
    }

    bool bFindEndpoint(const std::string& strTarget, size_t& ulIndex)
    {
        std::lock_guard<std::mutex> lock(cMutex);
        for (size_t i = 0; i < cSettings.vecMeasurements.size(); ++i)
            if (cSettings.vecMeasurements[i].strEndpoint == strTarget)
            {
                ulIndex = i;
                return true;
            }
        return false;
    }

    // Builds one message with a level that ripples by up to 3 around the measurement's own; the
    // tick shifts the ripple so that successive messages differ.
    std::string strSpectrum(size_t ulMeasurement, uint32_t ulTick)
    {
        float fLevel = -20.0f;
        {
            std::lock_guard<std::mutex> lock(cMutex);
            if (ulMeasurement < cSettings.vecMeasurements.size())
                fLevel = cSettings.vecMeasurements[ulMeasurement].fLevel;
        }
        // Log-spaced points from 5 Hz to 24 kHz (some outside the shown range), written as fractions.
        std::string s = "{\"data\":[";
        // At least two points, since the step divides by n - 1.
        const uint32_t n = std::max<uint32_t>(cSettings.ulPointsPerMessage, 2);
        char ach[64];
        for (uint32_t i = 0; i < n; ++i)
        {
            // The first point is 5 Hz and the last 5 x 4800 = 24000 Hz; with three points the
            // middle one is 5 x sqrt(4800), about 346.4 Hz.
            const double f = 5.0 * std::pow(24000.0 / 5.0, double(i) / (n - 1));
            const double v = fLevel + 3.0 * std::sin(0.2 * i + 0.3 * ulTick);
            std::snprintf(ach, sizeof ach, "%s[%.3f,%.3f]", i ? "," : "", f, v);
            s += ach;
        }
        s += "],\"timestamp\":\"" + std::to_string(ulTick) + "\"}";
        return s;
    }
};

// Reads the HTTP request itself rather than letting the WebSocket stream do it, because the target
// decides whether this is an API or a stream connection. A request without an upgrade or with an
// unknown target is closed without an HTTP answer.
void CStandInSession::vStart()
{
    auto self = shared_from_this();
    http::async_read(ws.next_layer(), buffer, request,
                     [self](const boost::system::error_code& ec, size_t)
                     {
                         if (ec || !websocket::is_upgrade(self->request))
                             return self->vClose();
                         const std::string strTarget(self->request.target());
                         if (strTarget == "/api/v4/")
                             self->bStream = false;
                         else if (self->owner.bFindEndpoint(strTarget, self->ulMeasurement))
                             self->bStream = true;
                         else
                             return self->vClose();
                         self->ws.async_accept(self->request,
                                               [self](const boost::system::error_code& e)
                                               {
                                                   if (e)
                                                       return self->vClose();
                                                   self->bOpen = true;
                                                   self->buffer.clear();
                                                   if (self->bStream)
                                                   {
                                                       ++self->owner.ulOpenStreams;
                                                       self->vTick();
                                                   }
                                                   else
                                                   {
                                                       ++self->owner.ulApiConnections;
                                                       self->vSend(
                                                           "{\"supportedApiVersions\":[{\"v4\":\"4.0\"}]}");
                                                   }
                                                   self->vRead();
                                               });
                     });
}

// Handles one message and arms the next read, so at most one read is pending. Stream connections
// read as well, which is how a peer that goes away is noticed.
void CStandInSession::vRead()
{
    auto self = shared_from_this();
    ws.async_read(buffer,
                  [self](const boost::system::error_code& ec, size_t)
                  {
                      if (ec)
                      {
                          if (self->bStream && self->bOpen)
                              --self->owner.ulOpenStreams;
                          self->vClose();
                          return;
                      }
                      const std::string strText = beast::buffers_to_string(self->buffer.data());
                      self->buffer.consume(self->buffer.size());
                      if (self->owner.bStalled)
                          return; // stops reading: the peer's writes pile up
                      self->vHandle(strText);
                      self->vRead();
                  });
}

// Every API message counts as a request, even one that is not valid JSON; text without a target it
// knows gets no answer. Text on a stream is ignored and not counted.
void CStandInSession::vHandle(const std::string& strText)
{
    if (bStream)
        return;
    ++owner.ulRequests;
    boost::system::error_code ec;
    const boost::json::value v = boost::json::parse(strText, ec);
    if (ec || !v.is_object())
        return;
    const boost::json::object& o = v.get_object();
    const boost::json::value* pTarget = o.if_contains("target");
    if (!pTarget)
        return;
    if (pTarget->is_string() && pTarget->get_string() == "activeMeasurements")
        vSend(owner.strList());
    else if (pTarget->is_object())
    {
        const boost::json::value* pName = pTarget->get_object().if_contains("measurementName");
        if (pName && pName->is_string())
            vSend(owner.strDetails(std::string(pName->get_string())));
    }
}

// Queues the text and starts a write when none is running; a running one goes on to it by itself.
// Must run on the context's thread, as the queue has no lock.
void CStandInSession::vSend(std::string strText)
{
    if (!bOpen)
        return;
    queue.push_back(std::move(strText));
    if (!bWriting)
        vWrite();
}

// Writes the queue one message at a time, since a WebSocket stream allows a single write in
// progress; the completion handler calls this again until the queue is empty.
void CStandInSession::vWrite()
{
    if (queue.empty() || !bOpen)
    {
        bWriting = false;
        return;
    }
    bWriting = true;
    auto self = shared_from_this();
    ws.text(true);
    // The buffer refers to the string in the queue, which stays in place while others are added
    // behind it in the deque.
    ws.async_write(asio::buffer(queue.front()),
                   [self](const boost::system::error_code& ec, size_t)
                   {
                       self->queue.pop_front();
                       if (ec)
                       {
                           self->bWriting = false;
                           return;
                       }
                       self->vWrite();
                   });
}

void CStandInSession::vTick()
{
    if (!bOpen)
        return;
    // One counter serves all streams, so with several open each may see gaps in the timestamps.
    static std::atomic<uint32_t> s_ulTick{0};
    // A turn is skipped while a write is in progress, so a slow reader does not build up a backlog
    // of spectra.
    if (!owner.bStalled && !bWriting)
    {
        vSend(owner.strSpectrum(ulMeasurement, s_ulTick++));
        ++owner.ulStreamMessages;
    }
    auto self = shared_from_this();
    // Whole milliseconds: 30 per second gives 33 ms, and a rate of 0 is taken as 1, giving 1000
    // ms.
    timer.expires_after(
        std::chrono::milliseconds(1000 / std::max<uint32_t>(owner.cSettings.ulStreamRateHz, 1)));
    timer.async_wait(
        [self](const boost::system::error_code& ec)
        {
            if (!ec)
                self->vTick();
        });
}

CSmaartStandIn::CSmaartStandIn(const CSettings& cSettings) : m_pImpl(std::make_shared<CImpl>(cSettings)) {}

// Sockets and sessions are closed on the context's own thread. Their aborted operations and the
// released work guard let run() return, which join waits for; without a successful bStart there is
// no thread to join.
CSmaartStandIn::~CSmaartStandIn()
{
    CImpl& d = *m_pImpl;
    asio::post(d.cContext,
               [&d]
               {
                   boost::system::error_code ec;
                   d.cAcceptor.close(ec);
                   for (auto& s : d.vecProbeSockets)
                       s->close(ec);
                   d.vForSessions([](CStandInSession& s) { s.vClose(); });
               });
    d.cWork.reset();
    if (d.cThread.joinable())
        d.cThread.join();
}

// Binds everything before any operation or the thread is started, so a failure returns false with
// nothing running. Answering beyond loopback is refused unless the process is in a private network
// namespace.
bool CSmaartStandIn::bStart(std::string& strError)
{
    CImpl& d = *m_pImpl;
    if (std::string strWhy;
        d.cSettings.bInPrivateNamespace && !CNetworkGuard::bIsInPrivateNetworkNamespace(strWhy))
    {
        strError = "the stand-in answers every sender only inside a network namespace of its own: " + strWhy;
        return false;
    }
    if (!d.cSettings.bInPrivateNamespace && !bStandInLoopback(d.cSettings.strAddress))
    {
        strError = "the stand-in answers on loopback addresses only";
        return false;
    }
    boost::system::error_code ec;
    const auto cAddress = d.cSettings.bInPrivateNamespace ? asio::ip::address_v4::any()
                                                          : asio::ip::make_address_v4(d.cSettings.strAddress);
    d.cAcceptor.open(tcp::v4(), ec);
    if (!ec)
        d.cAcceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        d.cAcceptor.bind(tcp::endpoint(cAddress, d.cSettings.usApiPort), ec);
    if (!ec)
        d.cAcceptor.listen(64, ec);
    // Read back because a configured port of 0 lets the system choose one.
    if (!ec)
        d.usApiPort = d.cAcceptor.local_endpoint().port();
    for (const auto& p : d.cSettings.vecProbePorts)
    {
        if (ec)
            break;
        auto s = std::make_unique<udp::socket>(d.cContext);
        s->open(udp::v4(), ec);
        if (!ec)
            s->bind(udp::endpoint(cAddress, p.first), ec);
        if (!ec)
            d.vecProbePorts.push_back(s->local_endpoint().port());
        d.vecProbeSockets.push_back(std::move(s));
    }
    if (ec)
    {
        strError = ec.message();
        return false;
    }
    d.vAccept();
    for (size_t i = 0; i < d.vecProbeSockets.size(); ++i)
        d.vReceiveProbe(i);
    d.cThread = std::thread([&d] { d.cContext.run(); });
    return true;
}

uint16_t CSmaartStandIn::usGetApiPort() const
{
    return m_pImpl->usApiPort;
}

std::vector<uint16_t> CSmaartStandIn::vecGetProbePorts() const
{
    return m_pImpl->vecProbePorts;
}

// Closes API and stream connections abruptly; the acceptor stays open, so peers can connect again.
// The call returns without waiting for the closing.
void CSmaartStandIn::vDropConnections()
{
    CImpl& d = *m_pImpl;
    asio::post(d.cContext, [&d] { d.vForSessions([](CStandInSession& s) { s.vClose(); }); });
}

// Starts the closing handshake on open API connections, unlike vDropConnections. Streams and
// sessions still in their opening handshake are left alone.
void CSmaartStandIn::vCloseApiConnections()
{
    CImpl& d = *m_pImpl;
    asio::post(d.cContext,
               [&d]
               {
                   d.vForSessions(
                       [](CStandInSession& s)
                       {
                           if (s.bStream || !s.bOpen)
                               return;
                           s.ws.async_close(websocket::close_code::going_away,
                                            [p = s.shared_from_this()](const boost::system::error_code&) {});
                       });
               });
}

// The text is copied into the posted work because the caller's string may be gone when it runs.
// Sessions still in their handshake are passed over by vSend.
void CSmaartStandIn::vSendToApiConnections(const std::string& strText)
{
    CImpl& d = *m_pImpl;
    asio::post(d.cContext,
               [&d, strText]
               {
                   d.vForSessions(
                       [&](CStandInSession& s)
                       {
                           if (!s.bStream)
                               s.vSend(strText);
                       });
               });
}

// Goes out beside the timed spectra and is not counted in ulStreamMessages.
void CSmaartStandIn::vSendToStreams(const std::string& strText)
{
    CImpl& d = *m_pImpl;
    asio::post(d.cContext,
               [&d, strText]
               {
                   d.vForSessions(
                       [&](CStandInSession& s)
                       {
                           if (s.bStream)
                               s.vSend(strText);
                       });
               });
}

// Takes effect at the next probe, message or stream turn; probes and timed spectra resume once it
// is cleared, as their loops keep running.
void CSmaartStandIn::vSetStalled(bool bStalled)
{
    m_pImpl->bStalled = bStalled;
}

// Open streams keep their index, so they go on with the entry now at that place, or with the level
// -20 when there is none.
void CSmaartStandIn::vSetMeasurements(const std::vector<CMeasurement>& vecMeasurements)
{
    std::lock_guard<std::mutex> lock(m_pImpl->cMutex);
    m_pImpl->cSettings.vecMeasurements = vecMeasurements;
}

uint32_t CSmaartStandIn::ulGetRequestCount() const
{
    return m_pImpl->ulRequests;
}

uint32_t CSmaartStandIn::ulGetStreamMessageCount() const
{
    return m_pImpl->ulStreamMessages;
}

uint32_t CSmaartStandIn::ulGetOpenStreamCount() const
{
    return m_pImpl->ulOpenStreams;
}

// Counts every completed API handshake since the start; closing a connection does not lower it.
uint32_t CSmaartStandIn::ulGetApiConnectionCount() const
{
    return m_pImpl->ulApiConnections;
}
