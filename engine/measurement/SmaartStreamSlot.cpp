/*
 * Drives one WebSocket connection through resolve, connect, handshake, a loop of reads and a
 * close, as a chain of asynchronous steps on the slot's own thread. vOpen and vClose only post to
 * that thread, where vDoOpen and vDoClose change the state, so the state needs no lock. Each
 * completion carries the generation it was started in and does nothing once that has moved on.
 * Failures and the completed close meet in vEnd, which resets the slot and reports the end. The
 * callbacks run on the slot's thread.
 */
#include "measurement/SmaartStreamSlot.h"

#include "measurement/SmaartIOThread.h"
#include "measurement/SmaartMessage.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdio>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace
{
using SmaartStreamSocket = websocket::stream<beast::tcp_stream>;
}

struct CSmaartStreamSlot::CImpl
{
    CImpl(uint32_t ul, CCallbacks c) : m_ulIndex(ul), m_cCallbacks(std::move(c)) {}

    uint32_t m_ulIndex;
    CCallbacks m_cCallbacks;
    CSmaartIOThread m_cIOThread;
    // Must be declared after m_cIOThread, which it is initialised from; the resolver and socket
    // follow, so they are destroyed before their context.
    asio::io_context& m_cIOContext = m_cIOThread.cGetContext();
    tcp::resolver m_cResolver{m_cIOContext};

    // The slot thread's own state.
    std::shared_ptr<SmaartStreamSocket> m_pWebSocket; // shared with the operations under way on it
    beast::flat_buffer m_cReadBuffer;
    std::string m_strHost, m_strPort, m_strEndpoint;
    uint64_t m_ullGeneration = 0; // one per opening; completions of an earlier one are ignored
    bool m_bActive = false;       // an opening was asked for and has not ended
    bool m_bOpen = false;
    bool m_bClosing = false;
    bool m_bTypeErrorPrinted = false;

    // The single exit of an opening. Closing the socket makes pending operations complete, and the
    // raised generation makes those completions return at once, so fnEnded is not called twice. It
    // is called last, when the slot is already free for another opening.
    void vEnd()
    {
        boost::system::error_code ec;
        if (m_pWebSocket)
            beast::get_lowest_layer(*m_pWebSocket).socket().close(ec);
        ++m_ullGeneration;
        m_cReadBuffer.clear();
        m_bActive = false;
        m_bOpen = false;
        m_bClosing = false;
        if (m_cCallbacks.fnEnded)
            m_cCallbacks.fnEnded();
    }

    void vConnectFailed(const boost::system::error_code& e)
    {
        std::printf("Connect error: %s.\n", e.message().c_str());
        vEnd();
    }

    void vDoOpen(std::string h, std::string p, std::string e)
    {
        // An opening asked for while another is active, even one that is closing, is dropped
        // without a callback, so the owner has to wait for fnEnded first.
        if (m_bActive)
            return;
        m_bActive = true;
        m_bTypeErrorPrinted = false;
        m_strHost = std::move(h);
        m_strPort = std::move(p);
        m_strEndpoint = std::move(e);
        // Example: the first opening runs as generation 1, its vEnd makes it 2 and the next
        // opening is 3, so a late completion holding 1 is ignored.
        const uint64_t g = ++m_ullGeneration;
        m_pWebSocket = std::make_shared<SmaartStreamSocket>(m_cIOContext);
        m_pWebSocket->read_message_max(CSmaartMessage::MAX_MESSAGE_BYTES);
        m_cReadBuffer.clear();
        m_cResolver.async_resolve(
            m_strHost, m_strPort,
            [this, g](const boost::system::error_code& ec, const tcp::resolver::results_type& results)
            {
                if (g != m_ullGeneration)
                    return;
                if (ec)
                {
                    vConnectFailed(ec);
                    return;
                }
                // The completions hold their own shared pointer, so the socket outlives its
                // operations even after a new opening has replaced m_pWebSocket.
                auto pKeep = m_pWebSocket;
                beast::get_lowest_layer(*pKeep).expires_after(
                    std::chrono::milliseconds(HANDSHAKE_TIMEOUT_MS));
                beast::get_lowest_layer(*pKeep).async_connect(
                    results,
                    [this, g, pKeep](const boost::system::error_code& ec2, const tcp::endpoint&)
                    {
                        if (g != m_ullGeneration)
                            return;
                        if (ec2)
                        {
                            vConnectFailed(ec2);
                            return;
                        }
                        vHandshake(g, pKeep);
                    });
            });
    }

    void vHandshake(uint64_t g, const std::shared_ptr<SmaartStreamSocket>& pKeep)
    {
        boost::system::error_code ec;
        beast::get_lowest_layer(*pKeep).socket().set_option(
            asio::socket_base::receive_buffer_size(RECEIVE_BUFFER_BYTES), ec);
        if (ec)
        {
            vConnectFailed(ec);
            return;
        }
        // The TCP layer's deadline from the connect step must be off, because the WebSocket stream
        // applies its own timeouts from here on; left set, it could cut a working stream 5 seconds
        // after the connect began.
        beast::get_lowest_layer(*pKeep).expires_never();
        websocket::stream_base::timeout cTimeout{};
        cTimeout.handshake_timeout = std::chrono::milliseconds(HANDSHAKE_TIMEOUT_MS);
        // A stream that stays silent is not dropped, and no pings are sent to test it.
        cTimeout.idle_timeout = websocket::stream_base::none();
        cTimeout.keep_alive_pings = false;
        pKeep->set_option(cTimeout);
        pKeep->async_handshake(m_strHost, m_strEndpoint,
                               [this, g, pKeep](const boost::system::error_code& e)
                               {
                                   if (g != m_ullGeneration)
                                       return;
                                   if (e)
                                   {
                                       vConnectFailed(e);
                                       return;
                                   }
                                   std::printf(
                                       "WebSocket connection to RTA stream succesfully established: host=%s, "
                                       "port=%s, path=%s\n",
                                       m_strHost.c_str(), m_strPort.c_str(), m_strEndpoint.c_str());
                                   m_bOpen = true;
                                   if (m_cCallbacks.fnOpened)
                                       m_cCallbacks.fnOpened();
                                   vRead(g);
                               });
    }

    // The next read starts only from the completion of the one before, since Beast does not allow
    // two reads at once on a stream.
    void vRead(uint64_t g)
    {
        auto pKeep = m_pWebSocket;
        pKeep->async_read(m_cReadBuffer, [this, g, pKeep](const boost::system::error_code& e, size_t)
                          { vOnStreamRead(g, e); });
    }

    void vOnStreamRead(uint64_t g, const boost::system::error_code& e)
    {
        if (g != m_ullGeneration)
            return;
        if (e)
        {
            // Our own close ends the stream in its completion.
            if (m_bClosing)
                return;
            std::printf("Smaart read error: %s\n", e.message().c_str());
            vEnd();
            return;
        }
        const std::string strText = beast::buffers_to_string(m_cReadBuffer.data());
        // async_read appends to the buffer, so without this the next text would begin with the
        // present message.
        m_cReadBuffer.consume(m_cReadBuffer.size());
        vHandleStreamData(strText);
        // While closing, async_close itself reads on until the peer's close frame, so no new read
        // is started.
        if (!m_bClosing)
            vRead(g);
    }

    void vHandleStreamData(const std::string& strText)
    {
        CSmaartMessage cMessage;
        cMessage.vParseStream(strText);
        if (cMessage.m_eKind == CSmaartMessage::MESSAGE_REFUSED)
        {
            // A stream that sends a wrong type usually sends it in every message: said once.
            if (!m_bTypeErrorPrinted)
                std::printf("JSON parse error: %s\n", cMessage.m_strError.c_str());
            m_bTypeErrorPrinted = true;
            // Only this message is dropped: the stream stays open and reading goes on.
            return;
        }
        if (cMessage.m_eKind == CSmaartMessage::MESSAGE_STREAM_DATA && m_cCallbacks.fnData)
            m_cCallbacks.fnData(cMessage.m_vecPoints);
    }

    void vDoClose()
    {
        if (!m_bActive || m_bClosing)
            return;
        if (!m_bOpen)
        {
            // Still opening: abandon it.
            std::printf("Close error: %s.\n", "the stream is not open");
            // A lookup is stopped here, a connect or handshake by the socket close in vEnd; their
            // completions then carry an old generation.
            m_cResolver.cancel();
            vEnd();
            return;
        }
        // Set before async_close, so that a read failing because of the close leaves the ending to
        // vOnStreamClose.
        m_bClosing = true;
        const uint64_t g = m_ullGeneration;
        auto pKeep = m_pWebSocket;
        pKeep->async_close(websocket::close_code::normal,
                           [this, g, pKeep](const boost::system::error_code& e) { vOnStreamClose(g, e); });
    }

    void vOnStreamClose(uint64_t g, const boost::system::error_code& e)
    {
        if (g != m_ullGeneration)
            return;
        if (e)
            std::printf("Close error: %s.\n", e.message().c_str());
        else
            std::printf("Stream Socket closed cleanly.\n");
        vEnd();
    }
};

CSmaartStreamSlot::CSmaartStreamSlot(uint32_t ulIndex, CCallbacks cCallbacks)
    : m_pImpl(std::make_unique<CImpl>(ulIndex, std::move(cCallbacks)))
{
}

// Joining the thread first means no handler can touch CImpl while it is being destroyed. The slot
// must not be destroyed from one of its own callbacks, as a thread cannot join itself.
CSmaartStreamSlot::~CSmaartStreamSlot()
{
    m_pImpl->m_cIOThread.vStop();
}

void CSmaartStreamSlot::vOpen(const std::string& strHost, const std::string& strPort,
                              const std::string& strEndpoint)
{
    CImpl& d = *m_pImpl;
    d.m_cIOThread.vStart();
    // The strings are captured by value, as the caller's may be gone when the handler runs.
    asio::post(d.m_cIOContext,
               [&d, strHost, strPort, strEndpoint] { d.vDoOpen(strHost, strPort, strEndpoint); });
}

void CSmaartStreamSlot::vClose()
{
    CImpl& d = *m_pImpl;
    d.m_cIOThread.vStart();
    asio::post(d.m_cIOContext, [&d] { d.vDoClose(); });
}
