#include "measurement/SmaartDiscovery.h"

#include <boost/asio.hpp>

#include <array>
#include <cstdio>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using udp = asio::ip::udp;

namespace
{
constexpr const char* SMAART_PORT_ALERT =
    "Encountered an error whilst opening network port. Please wait a moment then try again.";
constexpr const char* SMAART_BROADCAST_ALERT =
    "Failed to send broadcast message. Please wait a moment then try again.";
constexpr const char* SMAART_DISCOVERY_ALERT = "Failed to discover an instance of SMAART. Please ensure that "
                                               "the SMAART API server is enabled then try again.";
} // namespace

struct CSmaartDiscovery::CImpl
{
    CImpl(asio::io_context& c, AlertFunction fn) : cContext(c), fnAlert(std::move(fn)) {}

    asio::io_context& cContext;
    AlertFunction fnAlert;
    CSmaartDiscoverySettings cSettings;
    DoneFunction fnDone;
    std::unique_ptr<tcp::acceptor> pListener;
    std::unique_ptr<udp::socket> pProbeSocket;
    // Shared with the operation under way on it, which may complete after the socket was let go.
    std::shared_ptr<tcp::socket> pPeer;
    asio::steady_timer cTimer{cContext};
    std::array<uint8_t, 8> aucReply{};
    uint16_t usReplyPort = 0;
    size_t ulAdapter = 0;
    size_t ulProbe = 0;
    // Each wait and each socket operation belongs to one step; a completion of an earlier step
    // (a cancelled timer, an accept that lost the race with its deadline) is ignored.
    uint64_t ullStep = 0;
    bool bRunning = false;

    void vFinish(const CResult& cResult)
    {
        boost::system::error_code ec;
        ++ullStep;
        cTimer.cancel();
        if (pPeer)
            pPeer->close(ec);
        if (pProbeSocket)
            pProbeSocket->close(ec);
        if (pListener)
            pListener->close(ec);
        pPeer.reset();
        pProbeSocket.reset();
        pListener.reset();
        bRunning = false;
        DoneFunction fn = std::move(fnDone);
        fnDone = nullptr;
        if (fn)
            fn(cResult);
    }

    void vFail(const char* pszAlert)
    {
        if (pszAlert && fnAlert)
            fnAlert(pszAlert);
        vFinish(CResult());
    }

    bool bOpenListener()
    {
        boost::system::error_code ec;
        pListener = std::make_unique<tcp::acceptor>(cContext);
        pListener->open(tcp::v4(), ec);
        if (!ec)
            pListener->set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec)
            pListener->bind(tcp::endpoint(asio::ip::address_v4::any(), cSettings.usReplyPort), ec);
        if (!ec)
            pListener->listen(128, ec);
        if (!ec)
            usReplyPort = pListener->local_endpoint(ec).port();
        if (ec)
        {
            std::printf("Error opening network port: %s\n", ec.message().c_str());
            return false;
        }
        return true;
    }

    void vNextAdapter()
    {
        while (ulAdapter < cSettings.vecAdapters.size())
        {
            boost::system::error_code ec;
            const std::string& strAdapter = cSettings.vecAdapters[ulAdapter];
            pProbeSocket = std::make_unique<udp::socket>(cContext);
            pProbeSocket->open(udp::v4(), ec);
            if (!ec)
                pProbeSocket->set_option(asio::socket_base::reuse_address(true), ec);
            if (!ec)
                pProbeSocket->set_option(asio::socket_base::broadcast(true), ec);
            asio::ip::address_v4 cAddress;
            if (!ec)
                cAddress = asio::ip::make_address_v4(strAdapter, ec);
            if (!ec)
                pProbeSocket->bind(udp::endpoint(cAddress, usReplyPort), ec);
            if (!ec)
            {
                ulProbe = 0;
                vSendProbe(1);
                return;
            }
            // An adapter whose socket cannot be set up counts as one without a reply.
            pProbeSocket->close(ec);
            pProbeSocket.reset();
            ++ulAdapter;
        }
        std::printf("Smaart discovery failed on all known ports/signatures.\n");
        vFail(SMAART_DISCOVERY_ALERT);
    }

    void vNextProbe()
    {
        boost::system::error_code ec;
        if (pPeer)
            pPeer->close(ec);
        pPeer.reset();
        if (++ulProbe < cSettings.vecProbes.size())
        {
            vSendProbe(1);
            return;
        }
        if (pProbeSocket)
            pProbeSocket->close(ec);
        pProbeSocket.reset();
        ++ulAdapter;
        vNextAdapter();
    }

    void vSendProbe(int32_t nAttempt)
    {
        const CSmaartProbe& p = cSettings.vecProbes[ulProbe];
        std::printf("Sending broadcast message... Attempt #%d\n", nAttempt);
        const uint32_t ulPort = usReplyPort;
        const std::array<uint8_t, 8> aucProbe = {uint8_t(p.ulSignature),
                                                 uint8_t(p.ulSignature >> 8),
                                                 uint8_t(p.ulSignature >> 16),
                                                 uint8_t(p.ulSignature >> 24),
                                                 uint8_t(ulPort),
                                                 uint8_t(ulPort >> 8),
                                                 uint8_t(ulPort >> 16),
                                                 uint8_t(ulPort >> 24)};
        boost::system::error_code ec;
        const asio::ip::address_v4 cTarget = asio::ip::make_address_v4(cSettings.strProbeAddress, ec);
        if (!ec)
            pProbeSocket->send_to(asio::buffer(aucProbe), udp::endpoint(cTarget, p.usPort), 0, ec);
        if (ec)
        {
            std::printf("Broadcast message failed to send: %s\n", ec.message().c_str());
            if (nAttempt >= 2)
            {
                vFail(SMAART_BROADCAST_ALERT);
                return;
            }
            const uint64_t ullMine = ++ullStep;
            cTimer.expires_after(std::chrono::milliseconds(cSettings.ulRetryWaitMs));
            cTimer.async_wait(
                [this, ullMine](const boost::system::error_code& e)
                {
                    if (!e && ullMine == ullStep)
                        vSendProbe(2);
                });
            return;
        }
        std::printf("Discovery message sent to %s:%d for signature 0x%X\n", cSettings.strProbeAddress.c_str(),
                    int(p.usPort), p.ulSignature);
        vAwaitReply();
    }

    void vNoReply()
    {
        const CSmaartProbe& p = cSettings.vecProbes[ulProbe];
        std::printf("No reply from port %d (signature 0x%X), trying next...\n", int(p.usPort), p.ulSignature);
        vNextProbe();
    }

    // Arms the step's deadline: when it passes first, the pending accept or read is cut short and
    // its completion (with the step it belongs to) moves on to the next probe.
    void vArmDeadline(uint64_t ullMine)
    {
        cTimer.expires_after(std::chrono::milliseconds(cSettings.ulReplyTimeoutMs));
        cTimer.async_wait(
            [this, ullMine](const boost::system::error_code& e)
            {
                if (e || ullMine != ullStep)
                    return;
                ++ullStep; // whatever completes now belongs to an ended step
                boost::system::error_code ec;
                if (pListener)
                    pListener->cancel(ec);
                if (pPeer)
                    pPeer->close(ec);
                vNoReply();
            });
    }

    void vAwaitReply()
    {
        const uint64_t ullMine = ++ullStep;
        pPeer = std::make_shared<tcp::socket>(cContext);
        vArmDeadline(ullMine);
        pListener->async_accept(*pPeer,
                                [this, ullMine, pKeep = pPeer](const boost::system::error_code& e)
                                {
                                    if (ullMine != ullStep)
                                        return;
                                    if (e)
                                    {
                                        ++ullStep;
                                        cTimer.cancel();
                                        vNoReply();
                                        return;
                                    }
                                    vReadReply();
                                });
    }

    void vReadReply()
    {
        const uint64_t ullMine = ++ullStep;
        vArmDeadline(ullMine);
        asio::async_read(*pPeer, asio::buffer(aucReply),
                         [this, ullMine, pKeep = pPeer](const boost::system::error_code& e, size_t)
                         {
                             if (ullMine != ullStep)
                                 return;
                             ++ullStep;
                             cTimer.cancel();
                             if (e)
                             {
                                 vNoReply();
                                 return;
                             }
                             vReplyRead();
                         });
    }

    void vReplyRead()
    {
        const uint32_t ulApiPort = uint32_t(aucReply[4]) | uint32_t(aucReply[5]) << 8 |
                                   uint32_t(aucReply[6]) << 16 | uint32_t(aucReply[7]) << 24;
        boost::system::error_code ec;
        const tcp::endpoint cPeer = pPeer->remote_endpoint(ec);
        if (ec || ulApiPort > 0xFFFF)
        {
            // No port a connection could go to: as if nobody had answered.
            vNoReply();
            return;
        }
        CResult r;
        r.bFound = true;
        r.strHost = cPeer.address().to_string();
        r.strPort = std::to_string(ulApiPort);
        r.strDescription = strProductName(cSettings.vecProbes[ulProbe].ulSignature);
        std::printf("Received reply from %s %s, API Port: %d\n", r.strDescription.c_str(), r.strHost.c_str(),
                    int(ulApiPort));
        vFinish(r);
    }
};

CSmaartDiscovery::CSmaartDiscovery(asio::io_context& cContext, AlertFunction fnAlert)
    : m_pImpl(std::make_unique<CImpl>(cContext, std::move(fnAlert)))
{
}

CSmaartDiscovery::~CSmaartDiscovery() = default;

void CSmaartDiscovery::vStart(const CSmaartDiscoverySettings& cSettings, DoneFunction fnDone)
{
    CImpl& d = *m_pImpl;
    if (d.bRunning)
        d.vFinish(CResult());
    d.cSettings = cSettings;
    d.fnDone = std::move(fnDone);
    d.bRunning = true;
    d.ulAdapter = 0;
    d.ulProbe = 0;
    if (!d.bOpenListener())
    {
        d.vFail(SMAART_PORT_ALERT);
        return;
    }
    if (d.cSettings.vecProbes.empty())
    {
        std::printf("Smaart discovery failed on all known ports/signatures.\n");
        d.vFail(SMAART_DISCOVERY_ALERT);
        return;
    }
    d.vNextAdapter();
}

void CSmaartDiscovery::vCancel()
{
    CImpl& d = *m_pImpl;
    if (d.bRunning)
        d.vFinish(CResult());
}

bool CSmaartDiscovery::bIsRunning() const
{
    return m_pImpl->bRunning;
}

std::string CSmaartDiscovery::strProductName(uint32_t ulSignature)
{
    if (ulSignature == CSmaartDiscoverySettings::ulSignature("HELO"))
        return "SMAART Suite";
    if (ulSignature == CSmaartDiscoverySettings::ulSignature("SRT!"))
        return "SMAART RT";
    if (ulSignature == CSmaartDiscoverySettings::ulSignature("SLE!"))
        return "SMAART LE";
    return {};
}
