/*
 * Finds a measurement server by sending small datagrams and waiting for it to connect back. One
 * TCP listener stays open for the whole run while each adapter address in turn sends each
 * configured probe, and the datagram names the listener's port. A server answers by connecting
 * there and sending eight bytes that hold its API port. One adapter and probe pair is under way at
 * a time, and a run ends in vFinish, which hands over the result. The state has no lock, so calls
 * and the io_context's handlers must not run at the same time.
 */
#include "measurement/SmaartDiscovery.h"

#include <boost/asio.hpp>

#include <array>
#include <cstdio>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using udp = asio::ip::udp;

namespace
{
// Shown, in this order, when the listener cannot be set up, when a probe fails to send twice, and
// when no pair of adapter and probe brought a usable reply.
constexpr const char* SMAART_PORT_ALERT =
    "Encountered an error whilst opening network port. Please wait a moment then try again.";
constexpr const char* SMAART_BROADCAST_ALERT =
    "Failed to send broadcast message. Please wait a moment then try again.";
constexpr const char* SMAART_DISCOVERY_ALERT = "Failed to discover an instance of SMAART. Please ensure that "
                                               "the SMAART API server is enabled then try again.";
} // namespace

// Holds the state of one run at a time. The handlers capture a plain this and compare their own
// step number with m_ullStep before they act.
struct CSmaartDiscovery::CImpl
{
    CImpl(asio::io_context& c, AlertFunction fn) : m_cContext(c), m_fnAlert(std::move(fn)) {}

    asio::io_context& m_cContext;
    AlertFunction m_fnAlert;
    CSmaartDiscoverySettings m_cSettings;
    DoneFunction m_fnDone;
    std::unique_ptr<tcp::acceptor> m_pDiscoveryListener;
    std::unique_ptr<udp::socket> m_pProbeSocket;
    // Shared with the operation under way on it, which may complete after the socket was let go.
    std::shared_ptr<tcp::socket> m_pPeer;
    // Built from m_cContext, so it must stay declared after it. The same timer serves the wait
    // before a resend and the reply deadlines, and setting a new expiry cancels the wait before
    // it.
    asio::steady_timer m_cTimer{m_cContext};
    std::array<uint8_t, 8> m_aucReply{};
    // The port the listener really got, which differs from the configured one when that is 0.
    uint16_t m_usReplyPort = 0;
    // Together with m_ulProbe this is the pair under way. The probe index runs fastest: with two
    // adapters and three probes the order is 0/0, 0/1, 0/2, 1/0, 1/1, 1/2.
    size_t m_ulAdapter = 0;
    size_t m_ulProbe = 0;
    // Each wait and each socket operation belongs to one step; a completion of an earlier step
    // (a cancelled timer, an accept that lost the race with its deadline) is ignored.
    uint64_t m_ullStep = 0;
    bool m_bRunning = false;

    // Ends the run on success, failure and cancel alike. Raising the step first turns completions
    // already queued into no-ops.
    void vFinish(const CResult& cResult)
    {
        boost::system::error_code ec;
        ++m_ullStep;
        m_cTimer.cancel();
        if (m_pPeer)
            m_pPeer->close(ec);
        if (m_pProbeSocket)
            m_pProbeSocket->close(ec);
        if (m_pDiscoveryListener)
            m_pDiscoveryListener->close(ec);
        m_pPeer.reset();
        m_pProbeSocket.reset();
        m_pDiscoveryListener.reset();
        m_bRunning = false;
        // The callback is moved out and called last, when the run is fully torn down, so it may
        // start a new discovery at once without its state being cleared afterwards.
        DoneFunction fn = std::move(m_fnDone);
        m_fnDone = nullptr;
        if (fn)
            fn(cResult);
    }

    // The alert goes out before the teardown, so bIsRunning still tells true inside it.
    void vFail(const char* pszAlert)
    {
        if (pszAlert && m_fnAlert)
            m_fnAlert(pszAlert);
        vFinish(CResult());
    }

    // Each call runs only while ec is clear, so the first error skips the rest and is the one
    // printed.
    bool bOpenListener()
    {
        boost::system::error_code ec;
        m_pDiscoveryListener = std::make_unique<tcp::acceptor>(m_cContext);
        m_pDiscoveryListener->open(tcp::v4(), ec);
        if (!ec)
            m_pDiscoveryListener->set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec)
            m_pDiscoveryListener->bind(tcp::endpoint(asio::ip::address_v4::any(), m_cSettings.usReplyPort),
                                       ec);
        if (!ec)
            m_pDiscoveryListener->listen(128, ec);
        // Binding to port 0 lets the system choose, so the number to put into the probes has to be
        // read back from the socket.
        if (!ec)
            m_usReplyPort = m_pDiscoveryListener->local_endpoint(ec).port();
        if (ec)
        {
            std::printf("Error opening network port: %s\n", ec.message().c_str());
            return false;
        }
        return true;
    }

    // Starts the first probe on the next adapter whose socket can be set up. With no adapter left,
    // or none configured, the run fails with the discovery alert.
    void vNextAdapter()
    {
        while (m_ulAdapter < m_cSettings.vecAdapters.size())
        {
            boost::system::error_code ec;
            const std::string& strAdapter = m_cSettings.vecAdapters[m_ulAdapter];
            m_pProbeSocket = std::make_unique<udp::socket>(m_cContext);
            m_pProbeSocket->open(udp::v4(), ec);
            if (!ec)
                m_pProbeSocket->set_option(asio::socket_base::reuse_address(true), ec);
            // Without this option the system refuses to send to a broadcast address.
            if (!ec)
                m_pProbeSocket->set_option(asio::socket_base::broadcast(true), ec);
            asio::ip::address_v4 cAddress;
            if (!ec)
                cAddress = asio::ip::make_address_v4(strAdapter, ec);
            // The probes leave from the configured reply port; with none configured (0: the
            // listener took any free one) from any free port too: the listener's number need not
            // be free for a datagram socket, and the probe names the listener's port anyway.
            if (!ec)
                m_pProbeSocket->bind(udp::endpoint(cAddress, m_cSettings.usReplyPort), ec);
            if (!ec)
            {
                m_ulProbe = 0;
                vSendProbe(1);
                return;
            }
            // An adapter whose socket cannot be set up counts as one without a reply.
            m_pProbeSocket->close(ec);
            m_pProbeSocket.reset();
            ++m_ulAdapter;
        }
        std::printf("Smaart discovery failed on all known ports/signatures.\n");
        vFail(SMAART_DISCOVERY_ALERT);
    }

    // Drops the peer of the last probe, then moves to the next probe on the same socket, or to the
    // next adapter once the probes are used up.
    void vNextProbe()
    {
        boost::system::error_code ec;
        if (m_pPeer)
            m_pPeer->close(ec);
        m_pPeer.reset();
        if (++m_ulProbe < m_cSettings.vecProbes.size())
        {
            vSendProbe(1);
            return;
        }
        if (m_pProbeSocket)
            m_pProbeSocket->close(ec);
        m_pProbeSocket.reset();
        ++m_ulAdapter;
        vNextAdapter();
    }

    void vSendProbe(int32_t nAttempt)
    {
        const CSmaartProbe& p = m_cSettings.vecProbes[m_ulProbe];
        std::printf("Sending broadcast message... Attempt #%d\n", nAttempt);
        const uint32_t ulPort = m_usReplyPort;
        // Signature, then port, each as four bytes with the lowest first, whatever the machine's
        // own byte order. Port 5000 (0x1388) goes out as 88 13 00 00.
        const std::array<uint8_t, 8> aucProbe = {uint8_t(p.ulSignature),
                                                 uint8_t(p.ulSignature >> 8),
                                                 uint8_t(p.ulSignature >> 16),
                                                 uint8_t(p.ulSignature >> 24),
                                                 uint8_t(ulPort),
                                                 uint8_t(ulPort >> 8),
                                                 uint8_t(ulPort >> 16),
                                                 uint8_t(ulPort >> 24)};
        boost::system::error_code ec;
        const asio::ip::address_v4 cTarget = asio::ip::make_address_v4(m_cSettings.strProbeAddress, ec);
        if (!ec)
            m_pProbeSocket->send_to(asio::buffer(aucProbe), udp::endpoint(cTarget, p.usPort), 0, ec);
        if (ec)
        {
            std::printf("Broadcast message failed to send: %s\n", ec.message().c_str());
            // One resend is allowed per probe. A second failure ends the whole run instead of
            // moving on to the next pair.
            if (nAttempt >= 2)
            {
                vFail(SMAART_BROADCAST_ALERT);
                return;
            }
            const uint64_t ullMine = ++m_ullStep;
            m_cTimer.expires_after(std::chrono::milliseconds(m_cSettings.ulRetryWaitMs));
            m_cTimer.async_wait(
                [this, ullMine](const boost::system::error_code& e)
                {
                    if (!e && ullMine == m_ullStep)
                        vSendProbe(2);
                });
            return;
        }
        std::printf("Discovery message sent to %s:%d for signature 0x%X\n",
                    m_cSettings.strProbeAddress.c_str(), int(p.usPort), p.ulSignature);
        vAwaitReply();
    }

    void vNoReply()
    {
        const CSmaartProbe& p = m_cSettings.vecProbes[m_ulProbe];
        std::printf("No reply from port %d (signature 0x%X), trying next...\n", int(p.usPort), p.ulSignature);
        vNextProbe();
    }

    // Arms the step's deadline: when it passes first, the pending accept or read is cut short and
    // its completion (with the step it belongs to) moves on to the next probe.
    void vArmDeadline(uint64_t ullMine)
    {
        m_cTimer.expires_after(std::chrono::milliseconds(m_cSettings.ulReplyTimeoutMs));
        m_cTimer.async_wait(
            [this, ullMine](const boost::system::error_code& e)
            {
                if (e || ullMine != m_ullStep)
                    return;
                ++m_ullStep; // whatever completes now belongs to an ended step
                boost::system::error_code ec;
                // The listener is only cancelled, not closed, because the following probes accept
                // on it too.
                if (m_pDiscoveryListener)
                    m_pDiscoveryListener->cancel(ec);
                if (m_pPeer)
                    m_pPeer->close(ec);
                vNoReply();
            });
    }

    // The wait for a connection and the wait for its bytes each get a full deadline, so a peer
    // that connects and stays silent can hold one probe for nearly twice ulReplyTimeoutMs.
    void vAwaitReply()
    {
        const uint64_t ullMine = ++m_ullStep;
        m_pPeer = std::make_shared<tcp::socket>(m_cContext);
        vArmDeadline(ullMine);
        m_pDiscoveryListener->async_accept(
            *m_pPeer,
            [this, ullMine, pKeep = m_pPeer](const boost::system::error_code& e)
            {
                if (ullMine != m_ullStep)
                    return;
                if (e)
                {
                    ++m_ullStep;
                    m_cTimer.cancel();
                    vNoReply();
                    return;
                }
                // The accept deadline needs no cancel here: vReadReply opens a new step and arms
                // the timer again, which drops the old wait.
                vReadReply();
            });
    }

    void vReadReply()
    {
        const uint64_t ullMine = ++m_ullStep;
        vArmDeadline(ullMine);
        // Completes without error only when all eight bytes are in. A peer that closes earlier
        // gives an error and counts as no reply.
        asio::async_read(*m_pPeer, asio::buffer(m_aucReply),
                         [this, ullMine, pKeep = m_pPeer](const boost::system::error_code& e, size_t)
                         {
                             if (ullMine != m_ullStep)
                                 return;
                             ++m_ullStep;
                             m_cTimer.cancel();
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
        // The API port is in the last four bytes, lowest first: 40 1F 00 00 gives 0x1F40, port
        // 8000. The first four are not examined.
        const uint32_t ulApiPort = uint32_t(m_aucReply[4]) | uint32_t(m_aucReply[5]) << 8 |
                                   uint32_t(m_aucReply[6]) << 16 | uint32_t(m_aucReply[7]) << 24;
        boost::system::error_code ec;
        // The reply carries no address, so the host is taken from the connection itself, and this
        // must happen before vFinish closes it.
        const tcp::endpoint cPeer = m_pPeer->remote_endpoint(ec);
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
        // The product is told from the signature of the probe under way, not from the reply.
        r.strDescription = strProductName(m_cSettings.vecProbes[m_ulProbe].ulSignature);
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

// The done function can run before this returns: when the listener fails, when there are no
// probes, or when no adapter can be set up.
void CSmaartDiscovery::vStart(const CSmaartDiscoverySettings& cSettings, DoneFunction fnDone)
{
    CImpl& d = *m_pImpl;
    // A run under way is ended first, and its own done function receives an empty result before
    // the new settings replace the old.
    if (d.m_bRunning)
        d.vFinish(CResult());
    d.m_cSettings = cSettings;
    d.m_fnDone = std::move(fnDone);
    d.m_bRunning = true;
    d.m_ulAdapter = 0;
    d.m_ulProbe = 0;
    if (!d.bOpenListener())
    {
        d.vFail(SMAART_PORT_ALERT);
        return;
    }
    // vSendProbe indexes the probe list without a check, so an empty list has to stop here.
    if (d.m_cSettings.vecProbes.empty())
    {
        std::printf("Smaart discovery failed on all known ports/signatures.\n");
        d.vFail(SMAART_DISCOVERY_ALERT);
        return;
    }
    d.vNextAdapter();
}

// Ends a run without an alert, though its done function is still called, with an empty result.
// Does nothing when idle.
void CSmaartDiscovery::vCancel()
{
    CImpl& d = *m_pImpl;
    if (d.m_bRunning)
        d.vFinish(CResult());
}

bool CSmaartDiscovery::bIsRunning() const
{
    return m_pImpl->m_bRunning;
}

// Gives an empty string for a signature it does not know.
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
