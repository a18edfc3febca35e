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
    CImpl(uint32_t ul, CCallbacks c) : ulIndex(ul), cCallbacks(std::move(c)) {}

    uint32_t ulIndex;
    CCallbacks cCallbacks;
    CSmaartIOThread cIOThread;
    asio::io_context& cContext = cIOThread.cGetContext();
    tcp::resolver cResolver{cContext};

    // The slot thread's own state.
    std::shared_ptr<SmaartStreamSocket> pSocket; // shared with the operations under way on it
    beast::flat_buffer cReadBuffer;
    std::string strHost, strPort, strEndpoint;
    uint64_t ullGeneration = 0; // one per opening; completions of an earlier one are ignored
    bool bActive = false;       // an opening was asked for and has not ended
    bool bOpen = false;
    bool bClosing = false;
    bool bTypeErrorPrinted = false;

    void vEnd()
    {
        boost::system::error_code ec;
        if (pSocket)
            beast::get_lowest_layer(*pSocket).socket().close(ec);
        ++ullGeneration;
        cReadBuffer.clear();
        bActive = false;
        bOpen = false;
        bClosing = false;
        if (cCallbacks.fnEnded)
            cCallbacks.fnEnded();
    }

    void vConnectFailed(const boost::system::error_code& e)
    {
        std::printf("Connect error: %s.\n", e.message().c_str());
        vEnd();
    }

    void vDoOpen(std::string h, std::string p, std::string e)
    {
        if (bActive)
            return;
        bActive = true;
        bTypeErrorPrinted = false;
        strHost = std::move(h);
        strPort = std::move(p);
        strEndpoint = std::move(e);
        const uint64_t g = ++ullGeneration;
        pSocket = std::make_shared<SmaartStreamSocket>(cContext);
        pSocket->read_message_max(CSmaartMessage::MAX_MESSAGE_BYTES);
        cReadBuffer.clear();
        cResolver.async_resolve(
            strHost, strPort,
            [this, g](const boost::system::error_code& ec, const tcp::resolver::results_type& results)
            {
                if (g != ullGeneration)
                    return;
                if (ec)
                {
                    vConnectFailed(ec);
                    return;
                }
                auto pKeep = pSocket;
                beast::get_lowest_layer(*pKeep).expires_after(
                    std::chrono::milliseconds(HANDSHAKE_TIMEOUT_MS));
                beast::get_lowest_layer(*pKeep).async_connect(
                    results,
                    [this, g, pKeep](const boost::system::error_code& ec2, const tcp::endpoint&)
                    {
                        if (g != ullGeneration)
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
        beast::get_lowest_layer(*pKeep).expires_never();
        websocket::stream_base::timeout cTimeout{};
        cTimeout.handshake_timeout = std::chrono::milliseconds(HANDSHAKE_TIMEOUT_MS);
        cTimeout.idle_timeout = websocket::stream_base::none();
        cTimeout.keep_alive_pings = false;
        pKeep->set_option(cTimeout);
        pKeep->async_handshake(strHost, strEndpoint,
                               [this, g, pKeep](const boost::system::error_code& e)
                               {
                                   if (g != ullGeneration)
                                       return;
                                   if (e)
                                   {
                                       vConnectFailed(e);
                                       return;
                                   }
                                   std::printf(
                                       "WebSocket connection to RTA stream succesfully established: host=%s, "
                                       "port=%s, path=%s\n",
                                       strHost.c_str(), strPort.c_str(), strEndpoint.c_str());
                                   bOpen = true;
                                   if (cCallbacks.fnOpened)
                                       cCallbacks.fnOpened();
                                   vRead(g);
                               });
    }

    void vRead(uint64_t g)
    {
        auto pKeep = pSocket;
        pKeep->async_read(cReadBuffer,
                          [this, g, pKeep](const boost::system::error_code& e, size_t)
                          {
                              if (g != ullGeneration)
                                  return;
                              if (e)
                              {
                                  // Our own close ends the stream in its completion.
                                  if (bClosing)
                                      return;
                                  std::printf("Smaart read error: %s\n", e.message().c_str());
                                  vEnd();
                                  return;
                              }
                              const std::string strText = beast::buffers_to_string(cReadBuffer.data());
                              cReadBuffer.consume(cReadBuffer.size());
                              vHandleData(strText);
                              if (!bClosing)
                                  vRead(g);
                          });
    }

    void vHandleData(const std::string& strText)
    {
        CSmaartMessage cMessage;
        cMessage.vParseStream(strText);
        if (cMessage.m_eKind == CSmaartMessage::MESSAGE_REFUSED)
        {
            // A stream that sends a wrong type usually sends it in every message: said once.
            if (!bTypeErrorPrinted)
                std::printf("JSON parse error: %s\n", cMessage.m_strError.c_str());
            bTypeErrorPrinted = true;
            return;
        }
        if (cMessage.m_eKind == CSmaartMessage::MESSAGE_STREAM_DATA && cCallbacks.fnData)
            cCallbacks.fnData(cMessage.m_vecPoints);
    }

    void vDoClose()
    {
        if (!bActive || bClosing)
            return;
        if (!bOpen)
        {
            // Still opening: abandon it.
            std::printf("Close error: %s.\n", "the stream is not open");
            cResolver.cancel();
            vEnd();
            return;
        }
        bClosing = true;
        const uint64_t g = ullGeneration;
        auto pKeep = pSocket;
        pKeep->async_close(websocket::close_code::normal,
                           [this, g, pKeep](const boost::system::error_code& e)
                           {
                               if (g != ullGeneration)
                                   return;
                               if (e)
                                   std::printf("Close error: %s.\n", e.message().c_str());
                               else
                                   std::printf("Stream Socket closed cleanly.\n");
                               vEnd();
                           });
    }
};

CSmaartStreamSlot::CSmaartStreamSlot(uint32_t ulIndex, CCallbacks cCallbacks)
    : m_pImpl(std::make_unique<CImpl>(ulIndex, std::move(cCallbacks)))
{
}

CSmaartStreamSlot::~CSmaartStreamSlot()
{
    m_pImpl->cIOThread.vStop();
}

void CSmaartStreamSlot::vOpen(const std::string& strHost, const std::string& strPort,
                              const std::string& strEndpoint)
{
    CImpl& d = *m_pImpl;
    d.cIOThread.vStart();
    asio::post(d.cContext, [&d, strHost, strPort, strEndpoint] { d.vDoOpen(strHost, strPort, strEndpoint); });
}

void CSmaartStreamSlot::vClose()
{
    CImpl& d = *m_pImpl;
    d.cIOThread.vStart();
    asio::post(d.cContext, [&d] { d.vDoClose(); });
}
