// The core's network presence: the comms context and its thread, the choice of adapters, the device,
// discovery-port and peer sockets and the listener, the discovery broadcast, answers to other
// programs' discovery requests, the device-port reads and the core's own device commands.
//
// Every socket and timer handler runs on the comms thread and holds m_cMutex for its whole run.
// Sockets and timers carry a generation number that changes whenever they are opened or closed, so
// a completion that was already queued when its socket closed does nothing.

#include "core/Core.h"

#include "core/CommsMessage.h"
#include "core/Device.h"
#include "core/DeviceTypeTable.h"
#include "core/FrameWalker.h"
#include "core/NetworkAdapters.h"
#include "core/PeerIdentity.h"
#include "foundation/PlatformServices.h"
#include "foundation/SharedHelpers.h"

#include <boost/asio.hpp>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

namespace asio = boost::asio;
using asio::ip::udp;

namespace
{

constexpr size_t CORE_RX_BUFFER_SIZE = 4096;
constexpr size_t DISCOVERY_READ_SIZE = 2048;
// Devices found but not yet taken over by the main thread, and devices offered for matching: beyond
// these a flood of answers creates nothing more (a real device is found again by the next broadcast).
constexpr size_t MAX_WAITING_DISCOVERED = 1024;
// The user name this program sends in its peer record.
constexpr size_t MAX_PEER_NAME = 255;

void vPutInt32(std::vector<uint8_t>& v, int32_t x)
{
    const uint32_t u = static_cast<uint32_t>(x);
    v.push_back(static_cast<uint8_t>(u));
    v.push_back(static_cast<uint8_t>(u >> 8));
    v.push_back(static_cast<uint8_t>(u >> 16));
    v.push_back(static_cast<uint8_t>(u >> 24));
}

std::vector<uint8_t> vecFrame(int32_t lChannel, int32_t lObject, int32_t lMethod,
                              const std::vector<uint8_t>& payload)
{
    CCommsMessage m;
    m.vSetMessage(lChannel, lObject, lMethod, static_cast<uint32_t>(payload.size()), payload.data(), false);
    return std::vector<uint8_t>(m.m_pchBuffer.get(), m.m_pchBuffer.get() + m.m_ulSize);
}

// "bind: Address already in use" (without the source location Boost appends).
std::string strErrorText(const std::exception& e)
{
    std::string s = e.what();
    if (dynamic_cast<const boost::system::system_error*>(&e))
    {
        const size_t n = s.find(" [");
        if (n != std::string::npos)
            s.resize(n);
    }
    return s;
}

bool bIsAborted(const boost::system::error_code& ec)
{
    return ec == asio::error::operation_aborted;
}

bool bIsReset(const boost::system::error_code& ec)
{
    return ec == asio::error::connection_reset;
}

bool bHasAddress(const CNetworkAdapterInfo& c)
{
    uint8_t o[4];
    return CCore::bParseIPv4String(c.m_strIp, o) && (o[0] | o[1] | o[2] | o[3]) != 0;
}

bool bIsSpecificChoice(const CNetworkAdapterInfo& c)
{
    return c.m_ulAdapterType == NETWORK_ADAPTER_WIFI || c.m_ulAdapterType == NETWORK_ADAPTER_ETHERNET;
}

bool bMacTaken(const std::vector<CNetworkAdapterInfo>& vecChosen, const CNetworkAdapterInfo& c)
{
    return std::any_of(vecChosen.begin(), vecChosen.end(),
                       [&](const CNetworkAdapterInfo& t) { return t.m_strMac == c.m_strMac; });
}

// One role's choice (Algorithm of the adapters): None, a named adapter, or Auto.
void vSelectRole(const CNetworkAdapterInfo& cChoice, const CNetworkAdapterInfo& cOtherChoice, bool& bFound,
                 const std::vector<CNetworkAdapterInfo>& vecAll, std::vector<CNetworkAdapterInfo>& out)
{
    bFound = false;
    if (cChoice.m_ulAdapterType == NETWORK_ADAPTER_NONE)
    {
        bFound = true;
        return;
    }
    for (const CNetworkAdapterInfo& c : vecAll)
    {
        if (!bHasAddress(c) || bMacTaken(out, c))
            continue;
        if (cChoice.m_ulAdapterType == NETWORK_ADAPTER_AUTO)
        {
            if (bIsSpecificChoice(cOtherChoice) && c == cOtherChoice)
                continue; // kept for the role that names it
        }
        else if (!(c == cChoice))
        {
            continue; // a named adapter (or a choice this program does not know, which matches nothing)
        }
        out.push_back(c);
        bFound = true;
        return;
    }
}

// Frees a device made from a discovery reply that the system does not take. (The factory lists a
// peer it makes off the comms thread at once, so it leaves that list too.)
void vDiscardDevice(CCore& core, CDevice* pDevice)
{
    if (!pDevice)
        return;
    core.m_vecPeers.erase(std::remove(core.m_vecPeers.begin(), core.m_vecPeers.end(), pDevice),
                          core.m_vecPeers.end());
    pDevice->vStopLink();
    delete pDevice;
}

} // namespace

// ---- The comms context ---------------------------------------------------------------------------------

// One of the core's sockets with its receive buffer.
struct CCoreSocket
{
    std::unique_ptr<udp::socket> pcSocket;
    uint64_t ullGen = 0;
    std::array<uint8_t, CORE_RX_BUFFER_SIZE> aucBuffer{};
    udp::endpoint cSender;
};

struct CCoreComms
{
    explicit CCoreComms(CCore& core) : m_cCore(core), m_cWorkGuard(asio::make_work_guard(m_cIOContext)) {}

    ~CCoreComms() { vStop(); }

    void vStart()
    {
        m_cThread = std::thread(
            [this]
            {
                for (;;)
                {
                    try
                    {
                        m_cIOContext.run();
                        return; // stopped
                    }
                    catch (const std::exception& e)
                    {
                        // A handler that throws must not end the comms thread.
                        std::printf("Comms thread exception: %s\n", strErrorText(e).c_str());
                    }
                }
            });
        m_cThreadId = m_cThread.get_id();
    }

    // Lets the thread's run return and waits for it. Handlers still queued run here afterwards, on
    // the calling thread; every one of them finds its object gone or its socket closed.
    void vStop()
    {
        m_cWorkGuard.reset();
        m_cIOContext.stop();
        if (m_cThread.joinable())
        {
            if (m_cThread.get_id() == std::this_thread::get_id())
                m_cThread.detach(); // cannot join itself; the owner must not be destroyed from here
            else
                m_cThread.join();
        }
        m_cIOContext.restart();
        m_cIOContext.poll();
    }

    // ---- Sockets and timers (m_cMutex held)
    CCoreSocket& cSocket(ECoreSocket eKind, uint32_t ulSlot)
    {
        switch (eKind)
        {
        case CORE_SOCKET_DEVICE:
            return m_acDevice[ulSlot & 1];
        case CORE_SOCKET_LISTEN:
            return m_cListen;
        case CORE_SOCKET_DISCOVERY:
            return m_acDiscovery[ulSlot & 1];
        case CORE_SOCKET_PEER:
        default:
            return m_acPeer[ulSlot & 1];
        }
    }

    // Opens an IPv4 UDP socket with address reuse and broadcast, bound to the address and port.
    // Throws on failure; the slot is left closed then.
    void vOpen(CCoreSocket& s, const std::string& strAddress, uint16_t usPort, bool bPacketInfo)
    {
        vClose(s);
        auto pcSocket = std::make_unique<udp::socket>(m_cIOContext);
        pcSocket->open(udp::v4());
        pcSocket->set_option(asio::socket_base::reuse_address(true));
        pcSocket->set_option(asio::socket_base::broadcast(true));
        // Every device of an installation answers the same broadcast at once: room for a few hundred
        // replies, so that none waits for the next broadcast (the system may grant less).
        boost::system::error_code ecIgnored;
        pcSocket->set_option(asio::socket_base::receive_buffer_size(1 << 20), ecIgnored);
        if (bPacketInfo)
        {
            // Linux names the receiving interface with IP_PKTINFO (IP_RECVIF elsewhere).
            const int on = 1;
            if (setsockopt(pcSocket->native_handle(), IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0)
                throw boost::system::system_error(
                    boost::system::error_code(errno, boost::system::system_category()),
                    "setsockopt IP_PKTINFO");
        }
        pcSocket->bind(udp::endpoint(asio::ip::make_address_v4(strAddress), usPort));
        s.pcSocket = std::move(pcSocket);
        s.ullGen = ++m_ullGeneration;
    }

    void vClose(CCoreSocket& s)
    {
        if (!s.pcSocket)
            return;
        boost::system::error_code ec;
        s.pcSocket->cancel(ec);
        s.pcSocket->close(ec);
        s.pcSocket.reset();
        s.ullGen = ++m_ullGeneration;
    }

    std::unique_ptr<asio::steady_timer>& pcTimer(bool bDiscovery)
    {
        return bDiscovery ? m_pcDiscoveryTimer : m_pcSecondInterfaceTimer;
    }

    void vCreateTimer(bool bDiscovery)
    {
        vReleaseTimer(bDiscovery);
        pcTimer(bDiscovery) = std::make_unique<asio::steady_timer>(m_cIOContext);
        (bDiscovery ? m_ullDiscoveryTimerGen : m_ullSecondTimerGen) = ++m_ullGeneration;
    }

    void vReleaseTimer(bool bDiscovery)
    {
        std::unique_ptr<asio::steady_timer>& p = pcTimer(bDiscovery);
        if (!p)
            return;
        p->cancel();
        p.reset();
        (bDiscovery ? m_ullDiscoveryTimerGen : m_ullSecondTimerGen) = ++m_ullGeneration;
    }

    void vArmTimer(bool bDiscovery, uint32_t ulMilliseconds)
    {
        std::unique_ptr<asio::steady_timer>& p = pcTimer(bDiscovery);
        if (!p)
            return;
        const uint64_t ullGen = bDiscovery ? m_ullDiscoveryTimerGen : m_ullSecondTimerGen;
        p->expires_after(std::chrono::milliseconds(ulMilliseconds));
        p->async_wait(
            [this, bDiscovery, ullGen](const boost::system::error_code& ec)
            {
                if (bDiscovery)
                    vOnTimeout(ec, ullGen);
                else
                    vStartSecondInterface(ec, ullGen);
            });
    }

    // Sends one frame from the socket; false (after printing) when it fails.
    bool bSendFrom(CCoreSocket& s, const std::vector<uint8_t>& vecFrame, const udp::endpoint& to,
                   const char* pchWhat)
    {
        if (!s.pcSocket)
            return false;
        try
        {
            s.pcSocket->send_to(asio::buffer(vecFrame), to);
            return true;
        }
        catch (const std::exception& e)
        {
            const std::string strLine = std::string(pchWhat) + " error - " + strErrorText(e);
            std::printf("%s\n", strLine.c_str());
            m_cCore.vLogString(strLine);
            return false;
        }
    }

    // Runs fn on the comms thread under m_cMutex (at once when already there).
    template <class Fn> void vOnCommsThread(Fn fn)
    {
        asio::dispatch(m_cIOContext,
                       [this, fn = std::move(fn)]() mutable
                       {
                           std::lock_guard<std::recursive_mutex> lock(m_cCore.m_cMutex);
                           fn();
                       });
    }

    // ---- Handlers (CoreComms.cpp below)
    void vSendDiscoveryNow();
    void vOnTimeout(const boost::system::error_code& ec, uint64_t ullGen);
    void vStartSecondInterface(const boost::system::error_code& ec, uint64_t ullGen);
    void vStartRead(ECoreSocket eKind, uint32_t ulSlot);
    void vReadHandler(ECoreSocket eKind, uint32_t ulSlot, uint64_t ullGen,
                      const boost::system::error_code& ec, size_t nBytes);
    void vStartRecvMsgWait(uint32_t ulSlot);
    void vReceiveWithRecvMsg(uint32_t ulSlot, uint64_t ullGen, const boost::system::error_code& ec);
    void vStartDiscoveryRead(uint32_t ulSlot);
    void vDiscoveryMessageReadHandler(uint32_t ulSlot, uint64_t ullGen, const boost::system::error_code& ec,
                                      size_t nBytes);
    void vAnswerDiscoveryRequest(CCoreSocket& s, const std::string& strTo);
    void vRouteDiscoveredDevice(CDevice* pNew, int32_t lChannel, bool bPerAdapter);
    void vDiscard(CDevice* pDevice);

    CCore& m_cCore;
    asio::io_context m_cIOContext;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_cWorkGuard;
    std::thread m_cThread;
    std::thread::id m_cThreadId;

    std::unique_ptr<asio::steady_timer> m_pcDiscoveryTimer;
    std::unique_ptr<asio::steady_timer> m_pcSecondInterfaceTimer;
    std::unique_ptr<asio::steady_timer> m_pcSendSettingsTimer;
    uint64_t m_ullSendSettingsTimerGen = 0; // a handler of an older wait finds its number stale
    uint64_t m_ullDiscoveryTimerGen = 0;
    uint64_t m_ullSecondTimerGen = 0;
    std::array<CCoreSocket, 2> m_acDevice;
    CCoreSocket m_cListen;
    std::array<CCoreSocket, 2> m_acDiscovery;
    std::array<CCoreSocket, 2> m_acPeer;
    uint8_t m_ucWorkBuffer[CORE_RX_BUFFER_SIZE] = {};
    uint64_t m_ullGeneration = 0;
};

void CCoreCommsDeleter::operator()(CCoreComms* p) const
{
    delete p;
}

void CCore::vCreateCommsContext()
{
    m_pcComms.reset(new CCoreComms(*this));
}

void CCore::vStartCommsContext()
{
    m_pcComms->vStart();
}

void CCore::vStopCommsContext()
{
    if (!m_pcComms)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cMutex);
        if (m_pcComms->m_pcSendSettingsTimer)
        {
            m_pcComms->m_pcSendSettingsTimer->cancel();
            m_pcComms->m_pcSendSettingsTimer.reset();
        }
    }
    m_pcComms->vStop();
    m_pcComms.reset();
}

// ---- Network-receiving timer (the rest of network receiving is in CoreFirmware.cpp) ------------------

void CCore::vSetSendSettingsTimer(uint32_t ulMilliseconds)
{
    std::printf("vSetSendSettingsTimer\n");
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (!m_pcComms)
        return;
    auto& pcTimer = m_pcComms->m_pcSendSettingsTimer;
    if (pcTimer)
    {
        // Every new request pushes the closing time back.
        m_bSendSettingsTimerRearmed = 1;
        pcTimer->cancel();
    }
    else
    {
        pcTimer = std::make_unique<asio::steady_timer>(m_pcComms->m_cIOContext);
    }
    const uint64_t ullGen = ++m_pcComms->m_ullSendSettingsTimerGen;
    pcTimer->expires_after(std::chrono::milliseconds(ulMilliseconds));
    pcTimer->async_wait(
        [this, ullGen](const boost::system::error_code& ec)
        {
            std::lock_guard<std::recursive_mutex> handlerLock(m_cMutex);
            if (!m_pcComms || ec || ullGen != m_pcComms->m_ullSendSettingsTimerGen)
            {
                // The cancelled wait of a re-arm (or of the timer's release).
                m_bSendSettingsTimerRearmed = 0;
                return;
            }
            vOnSendSettingsTimeout();
        });
}

void CCore::vReleaseSendSettingsTimer()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (!m_pcComms || !m_pcComms->m_pcSendSettingsTimer)
        return;
    ++m_pcComms->m_ullSendSettingsTimerGen;
    m_pcComms->m_pcSendSettingsTimer->cancel();
    m_pcComms->m_pcSendSettingsTimer.reset();
}

bool CCore::bHasSendSettingsTimer()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    return m_pcComms && m_pcComms->m_pcSendSettingsTimer != nullptr;
}

asio::io_context& CCore::cGetIOContext()
{
    return m_pcComms->m_cIOContext;
}

bool CCore::bIsCommsThread() const
{
    return m_pcComms && m_pcComms->m_cThreadId == std::this_thread::get_id();
}

uint16_t CCore::usGetCommsSocketPort(ECoreSocket eSocket, uint32_t ulSlot)
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (!m_pcComms || ulSlot > 1)
        return 0;
    CCoreSocket& s = m_pcComms->cSocket(eSocket, ulSlot);
    if (!s.pcSocket)
        return 0;
    boost::system::error_code ec;
    const udp::endpoint ep = s.pcSocket->local_endpoint(ec);
    return ec ? 0 : ep.port();
}

bool CCore::bIsSecondInterfaceWatchRunning()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    return m_pcComms && m_pcComms->m_pcSecondInterfaceTimer;
}

// ---- Choosing adapters -------------------------------------------------------------------------------

void CCore::vSelectAdapters(std::vector<CNetworkAdapterInfo>& out)
{
    std::vector<CNetworkAdapterInfo> vecAll;
    vGetNetworkAdapters(this, vecAll);
    vSelectAdapters(vecAll, out);
}

void CCore::vSelectAdapters(const std::vector<CNetworkAdapterInfo>& vecAll,
                            std::vector<CNetworkAdapterInfo>& out)
{
    if (m_bPrimaryAdapterFound && m_bSecondaryAdapterFound)
        return;
    std::vector<CNetworkAdapterInfo> vecChosen;
    vSelectPrimaryAdapter(vecAll, vecChosen);
    vSelectSecondaryAdapter(vecAll, vecChosen);
    out.insert(out.end(), vecChosen.begin(), vecChosen.end());
}

void CCore::vSelectPrimaryAdapter(const std::vector<CNetworkAdapterInfo>& vecAll,
                                  std::vector<CNetworkAdapterInfo>& vecChosen)
{
    vSelectRole(m_cAppPrefs.m_cPrimaryInterface, m_cAppPrefs.m_cSecondaryInterface, m_bPrimaryAdapterFound,
                vecAll, vecChosen);
}

void CCore::vSelectSecondaryAdapter(const std::vector<CNetworkAdapterInfo>& vecAll,
                                    std::vector<CNetworkAdapterInfo>& vecChosen)
{
    vSelectRole(m_cAppPrefs.m_cSecondaryInterface, m_cAppPrefs.m_cPrimaryInterface, m_bSecondaryAdapterFound,
                vecAll, vecChosen);
}

// ---- Opening and closing --------------------------------------------------------------------------------

void CCore::vStartCommsThread()
{
    CCoreComms& c = *m_pcComms;
    std::vector<CNetworkAdapterInfo> vecAdapters;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cMutex);
        // Sockets of an earlier opening that was never closed go first: nothing may stay bound twice.
        for (uint32_t i = 0; i < 2; ++i)
        {
            c.vClose(c.m_acDevice[i]);
            c.vClose(c.m_acDiscovery[i]);
            c.vClose(c.m_acPeer[i]);
        }
        c.vClose(c.m_cListen);

        // 1.
        m_bCommsRunning = true;
        c.vCreateTimer(true);
        c.vCreateTimer(false);

        // 2.
        vSelectAdapters(vecAdapters);
        if (vecAdapters.size() > 2)
            vecAdapters.resize(2);
    }

    // 3. (The prompt is modal: no lock while it shows.)
    if (!bTestNetworkRoute(this))
    {
        vShowLocalNetworkPrompt();
        vSetOnline(false);
        return;
    }

    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    try
    {
        // 4. Per adapter: the device socket (a failure closes everything), the discovery-port socket
        // and the peer socket (a failure closes only that kind).
        for (uint32_t i = 0; i < vecAdapters.size(); ++i)
        {
            const std::string& strIp = vecAdapters[i].m_strIp;
            m_astrInterfaceIP[i] = strIp;
            c.vOpen(c.m_acDevice[i], strIp, m_cCommsSettings.m_usDevicePort, false);
            try
            {
                c.vOpen(c.m_acDiscovery[i], m_cCommsSettings.m_strAnyAddress,
                        m_cCommsSettings.m_usDiscoveryPort, true);
            }
            catch (const std::exception& e)
            {
                std::printf("vStartCommsThread() error - %s\n", strErrorText(e).c_str());
                vCloseDiscoverySockets();
            }
            try
            {
                c.vOpen(c.m_acPeer[i], strIp, m_cCommsSettings.m_usPeerPort, false);
            }
            catch (const std::exception& e)
            {
                std::printf("vStartCommsThread() error - %s\n", strErrorText(e).c_str());
                vClosePeerSockets();
            }
        }

        // 5.
        c.vOpen(c.m_cListen, m_cCommsSettings.m_strAnyAddress, m_cCommsSettings.m_usDevicePort, false);

        // 6.
        m_tOnlineSince = std::chrono::system_clock::now();
        vStartDiscoveryTimer(m_cCommsSettings.m_ulFirstDiscoveryMs);
        c.vSendDiscoveryNow();

        // 7. The first discovery-port socket, bound to any address, receives for both adapters; the
        // second is not read. The peer sockets are read by the peer link.
        c.vStartRead(CORE_SOCKET_DEVICE, 0);
        c.vStartRead(CORE_SOCKET_LISTEN, 0);
        c.vStartRecvMsgWait(0);
        c.vStartRead(CORE_SOCKET_DEVICE, 1);

        // 8. Watch for a second adapter while one is in use and the choices leave room for another.
        if (vecAdapters.size() == 1 && !c.m_acDevice[1].pcSocket &&
            !(m_bPrimaryAdapterFound && m_bSecondaryAdapterFound))
            c.vArmTimer(false, m_cCommsSettings.m_ulSecondInterfaceMs);
        else
            c.vReleaseTimer(false);
    }
    catch (const std::exception& e)
    {
        // 9. Everything closes: a discovery-port socket left open would answer other programs while
        // this one is offline.
        std::printf("vStartCommsThread() error - %s\n", strErrorText(e).c_str());
        vKillCommsThread();
        vCloseDiscoverySockets();
        vClosePeerSockets();
    }
}

void CCore::vKillCommsThread()
{
    std::printf("vKillCommsThread()\n");
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    m_bCommsRunning = false;
    m_bPrimaryAdapterFound = false;
    m_bSecondaryAdapterFound = false;
    if (m_pcComms)
    {
        CCoreComms& c = *m_pcComms;
        try
        {
            c.vReleaseTimer(true);
            c.vReleaseTimer(false);
            c.vClose(c.m_acDevice[0]);
            c.vClose(c.m_acDevice[1]);
            c.vClose(c.m_cListen);
        }
        catch (const boost::system::system_error& e)
        {
            std::printf("vKillCommsThread() error - %s\n", strErrorText(e).c_str());
        }
    }
    m_astrInterfaceIP[0].clear();
    m_astrInterfaceIP[1].clear();
}

void CCore::vCloseDiscoverySockets()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (!m_pcComms)
        return;
    m_pcComms->vClose(m_pcComms->m_acDiscovery[0]);
    m_pcComms->vClose(m_pcComms->m_acDiscovery[1]);
}

void CCore::vClosePeerSockets()
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (!m_pcComms)
        return;
    m_pcComms->vClose(m_pcComms->m_acPeer[0]);
    m_pcComms->vClose(m_pcComms->m_acPeer[1]);
}

// ---- Second adapter ---------------------------------------------------------------------------------------

void CCoreComms::vStartSecondInterface(const boost::system::error_code& ec, uint64_t ullGen)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCore.m_cMutex);
    if (ec || ullGen != m_ullSecondTimerGen || !m_pcSecondInterfaceTimer)
        return; // cancelled, or a wait of a timer since released
    if (m_acDevice[1].pcSocket)
    {
        vReleaseTimer(false);
        return;
    }
    if (!m_cCore.m_bCommsRunning)
        return;

    std::vector<CNetworkAdapterInfo> vecAdapters;
    m_cCore.vSelectAdapters(vecAdapters);
    const CNetworkAdapterInfo* pSecond = nullptr;
    if (vecAdapters.size() >= 2)
        for (const CNetworkAdapterInfo& a : vecAdapters)
            if (a.m_strIp != m_cCore.m_astrInterfaceIP[0])
            {
                pSecond = &a;
                break;
            }
    if (!pSecond)
    {
        vArmTimer(false, m_cCore.m_cCommsSettings.m_ulSecondInterfaceMs);
        return;
    }

    const CCommsSettings& s = m_cCore.m_cCommsSettings;
    try
    {
        vOpen(m_acDevice[1], pSecond->m_strIp, s.m_usDevicePort, false);
        m_cCore.m_astrInterfaceIP[1] = pSecond->m_strIp;
        vOpen(m_acDiscovery[1], s.m_strAnyAddress, s.m_usDiscoveryPort, true);
        vOpen(m_acPeer[1], pSecond->m_strIp, s.m_usPeerPort, false);
        vStartRead(CORE_SOCKET_DEVICE, 1);
        vStartDiscoveryRead(1);
        vReleaseTimer(false); // the watch ends
    }
    catch (const std::exception& e)
    {
        // The first adapter keeps working; only the second one's sockets go, and the watch goes on.
        std::printf("Error Starting Second Socket - %s\n", strErrorText(e).c_str());
        vClose(m_acDevice[1]);
        vClose(m_acDiscovery[1]);
        vClose(m_acPeer[1]);
        m_cCore.m_astrInterfaceIP[1].clear();
        vArmTimer(false, s.m_ulSecondInterfaceMs);
    }
}

// ---- Discovery broadcast ----------------------------------------------------------------------------------

void CCore::vStartDiscoveryTimer(uint32_t ulMilliseconds)
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (m_pcComms)
        m_pcComms->vArmTimer(true, ulMilliseconds);
}

void CCore::vSendDiscoveryMessage()
{
    if (!m_pcComms)
        return;
    CCoreComms* pComms = m_pcComms.get();
    pComms->vOnCommsThread([pComms] { pComms->vSendDiscoveryNow(); });
}

void CCoreComms::vSendDiscoveryNow()
{
    const CCommsSettings& s = m_cCore.m_cCommsSettings;
    udp::endpoint to;
    try
    {
        to = udp::endpoint(asio::ip::make_address_v4(s.m_strBroadcastAddress), s.m_usBroadcastPort);
    }
    catch (const std::exception& e)
    {
        const std::string strLine = std::string("vSendDiscoveryMessage() error - ") + strErrorText(e);
        std::printf("%s\n", strLine.c_str());
        m_cCore.vLogString(strLine);
        return;
    }
    std::vector<uint8_t> payload;
    vPutInt32(payload, 0);
    const std::vector<uint8_t> frame = vecFrame(-1, 0, DEVICE_INFO_METHOD, payload);
    // From every adapter in use; one that fails does not keep the other quiet.
    for (CCoreSocket& sock : m_acDevice)
        bSendFrom(sock, frame, to, "vSendDiscoveryMessage()");
}

void CCoreComms::vOnTimeout(const boost::system::error_code& ec, uint64_t ullGen)
{
    if (bIsAborted(ec))
    {
        std::printf("vOnTimeout received ECANCELED\n");
        return;
    }
    if (bIsReset(ec))
    {
        std::printf("vOnTimeout received ECONNRESET trying to reconnect\n");
        return;
    }
    if (ec)
    {
        std::printf("vOnTimeout error, %s\n", ec.message().c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_cCore.m_cMutex);
    if (ullGen != m_ullDiscoveryTimerGen || !m_pcDiscoveryTimer)
        return;
    if (!m_cCore.m_bOnline || !m_cCore.m_bCommsRunning)
        return;
    vSendDiscoveryNow();
    vArmTimer(true, m_cCore.m_cCommsSettings.m_ulDiscoveryPeriodMs);
}

// ---- Device-port reads ------------------------------------------------------------------------------------

void CCoreComms::vStartRead(ECoreSocket eKind, uint32_t ulSlot)
{
    CCoreSocket& s = cSocket(eKind, ulSlot);
    if (!s.pcSocket)
        return;
    const uint64_t ullGen = s.ullGen;
    s.pcSocket->async_receive_from(
        asio::buffer(s.aucBuffer), s.cSender,
        [this, eKind, ulSlot, ullGen](const boost::system::error_code& ec, size_t n)
        { vReadHandler(eKind, ulSlot, ullGen, ec, n); });
}

void CCoreComms::vReadHandler(ECoreSocket eKind, uint32_t ulSlot, uint64_t ullGen,
                              const boost::system::error_code& ec, size_t nBytes)
{
    const char* pchName = eKind == CORE_SOCKET_LISTEN ? "vBroadcastReadHandler" : "vReadHandler";
    if (bIsAborted(ec))
    {
        std::printf("%s received ECANCELED\n", pchName);
        return;
    }
    if (bIsReset(ec))
    {
        std::printf("%s received ECONNRESET\n", pchName);
        return;
    }
    if (ec)
    {
        std::printf("%s error, %s\n", pchName, ec.message().c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_cCore.m_cMutex);
    CCoreSocket& s = cSocket(eKind, ulSlot);
    if (!s.pcSocket || s.ullGen != ullGen)
        return; // the socket closed after this datagram arrived
    const size_t n = std::min(nBytes, sizeof m_ucWorkBuffer);
    std::memcpy(m_ucWorkBuffer, s.aucBuffer.data(), n);
    boost::system::error_code ecAddress;
    const std::string strFrom = s.cSender.address().to_string(ecAddress);
    const uint16_t usFromPort = s.cSender.port();
    if (!ecAddress)
        m_cCore.vHandleDevicePortDatagram(m_ucWorkBuffer, n, strFrom, usFromPort,
                                          eKind == CORE_SOCKET_LISTEN ? -1 : static_cast<int32_t>(ulSlot));
    // Handling may have closed the sockets (going offline): read on only from the same one.
    if (s.pcSocket && s.ullGen == ullGen)
        vStartRead(eKind, ulSlot);
}

void CCore::vHandleDevicePortDatagram(const uint8_t* pchData, size_t nLength, const std::string& strFrom,
                                      uint16_t usFromPort, int32_t lSlot)
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    // Only the first frame counts; the walk refuses frames that do not fit in the datagram.
    CFrameWalker cWalker(pchData, nLength, 0);
    CFrameView f;
    if (!pchData || !cWalker.bNext(f))
        return;

    switch (f.lMethod)
    {
    case DEVICE_INFO_METHOD:
    {
        if (f.ulLength == 0)
            break;
        CCommsMessage cReply;
        cReply.vSetMessage(f.lChannel, f.lObject, f.lMethod, f.ulLength, f.pchPayload, true);
        cReply.m_ulTimeout = 30;
        const bool bPerAdapter = lSlot == 0 || lSlot == 1;
        const std::string strLocal = m_astrInterfaceIP[bPerAdapter ? lSlot : 0];
        CDevice* pNew = pcHandleDiscoveryReply(&cReply, strFrom, strLocal, usFromPort);
        if (pNew && m_pcComms)
            m_pcComms->vRouteDiscoveredDevice(pNew, f.lChannel, bPerAdapter);
        else
            vDiscardDevice(*this, pNew);
        break;
    }
    case REMOTE_PAGE_CHANGE:
        // A wall remote's page change: every device gets the bytes after the first word (and only
        // their count, so nothing reads past the datagram).
        if (f.ulLength >= 4)
            for (CDevice* pDevice : m_vecDevices)
                pDevice->vHandleDeviceMessage(REMOTE_PAGE_CHANGE, f.ulLength - 4, f.pchPayload + 4);
        break;
    case CONTROL_PANEL_GET_GAINS:
    case CONTROL_PANEL_GET_MUTES:
    {
        const bool bGains = f.lMethod == CONTROL_PANEL_GET_GAINS;
        if (f.ulLength == 0)
        {
            std::printf(bGains ? "CONTROL_PANEL_GET_GAINS Get\n" : "CONTROL_PANEL_GET_MUTES Get\n");
            break;
        }
        std::printf(bGains ? "CONTROL_PANEL_GET_GAINS Set\n" : "CONTROL_PANEL_GET_MUTES Set\n");
        // The target's MAC is at bytes 4-9; an all-zero MAC names no device (offline devices have it).
        if (f.ulLength >= 10 && !bIsZeroMAC(f.pchPayload + 4))
            if (CDevice* pDevice = pcGetDeviceFromMAC(f.pchPayload + 4))
                pDevice->vHandleControlPanelRequest(f.lMethod, f.ulLength, f.pchPayload);
        break;
    }
    case SET_IP_SETTINGS_BROADCAST_ACK:
        if (f.ulLength > 0)
            std::printf("SET_IP_SETTINGS_BROADCAST_ACK Handled\n");
        break;
    default:
        break;
    }
}

// ---- Discovery replies
// ---------------------------------------------------------------------------------------

CDevice* CCore::pcHandleDiscoveryReply(CCommsMessage* pReply, const std::string& strAddress,
                                       const std::string& strLocalAddress, uint16_t usFromPort)
{
    if (!pReply || !pReply->m_pchBuffer || pReply->m_ulSize < COMMS_HEADER_SIZE)
        return nullptr;
    // Every length below is checked against the bytes the record really holds.
    const uint32_t ulHeld = pReply->m_ulSize - COMMS_HEADER_SIZE;
    const uint32_t ulLength =
        pReply->m_ulLength < 0 ? 0 : std::min(static_cast<uint32_t>(pReply->m_ulLength), ulHeld);
    const uint8_t* p = pReply->pchGetPayload();
    if (ulLength < 4)
        return nullptr;
    const int32_t lModel = CFrameWalker::lReadInt32(p);

    std::lock_guard<std::recursive_mutex> lock(m_cMutex);

    // A peer program's record: model, GUID (16), uint32 name length L, the name.
    if (pReply->m_lChannel == PEER_MESSAGE_CHANNEL && lModel == DEVICE_MODEL_PEER)
    {
        if (ulLength < 24)
            return nullptr;
        const uint32_t ulNameLength = static_cast<uint32_t>(CFrameWalker::lReadInt32(p + 20));
        if (ulNameLength > ulLength - 24)
            return nullptr; // a name longer than the record carries
        std::string strName(reinterpret_cast<const char*>(p + 24), ulNameLength);
        strName = sMakeValidUTF8(strName.substr(0, std::min(strName.find('\0'), MAX_PEER_NAME)));
        // The address test of the factory is not applied here: a peer answering again from its known
        // address must still be compared by its identifier.
        CDevice* pPeer = pcCreateDeviceOfModel(DEVICE_MODEL_PEER, 0, std::string(), std::string());
        if (!pPeer)
            return nullptr;
        if (!strName.empty())
            pPeer->m_strName = CXPString(strName);
        pPeer->vSetAddresses(CXPString(strAddress), CXPString(strLocalAddress));
        pPeer->vHandleDeviceMessage(DEVICE_INFO_METHOD, ulLength, p);
        return pPeer;
    }

    // A device: the MAC is at bytes 60-65. Without one (a short reply, or all zero) it cannot be
    // told from other devices or from the offline devices of the file: nothing is made.
    if (ulLength < 66 || bIsZeroMAC(p + 60))
        return nullptr;
    const uint8_t* pMAC = p + 60;
    if (lModel == DEVICE_MODEL_PEER)
        return nullptr; // a peer's record outside the peer channel is no discovery answer

    // A device of the system, or one waiting to join it, with the same model and MAC.
    CDevice* pKnown = nullptr;
    bool bWaiting = false;
    for (CDevice* pDevice : m_vecDevices)
        if (pDevice->m_ulModelId == lModel && bIsSameMAC(pDevice->m_ucMAC, pMAC))
        {
            pKnown = pDevice;
            break;
        }
    if (!pKnown)
        for (const CPendingDevice& w : m_vecPendingDevices)
            if (w.pDevice && w.pDevice->m_ulModelId == lModel && bIsSameMAC(w.pDevice->m_ucMAC, pMAC))
            {
                pKnown = w.pDevice;
                bWaiting = true;
                break;
            }
    if (pKnown)
    {
        const CXPString strNewAddress(strAddress);
        if (bWaiting || !pKnown->m_bConnected)
        {
            // A waiting device is started by the main thread when it joins the system.
            pKnown->vSetAddresses(strNewAddress, CXPString(strLocalAddress));
            if (usFromPort)
                pKnown->m_ulPort = usFromPort;
            if (!bWaiting && m_bOnline)
                pKnown->vGoOnline(cGetIOContext(), static_cast<uint32_t>(m_ulGoOnlineMode));
        }
        else if (!(pKnown->m_strIPAddress == strNewAddress))
        {
            pKnown->vSetAddresses(strNewAddress, CXPString(strLocalAddress));
        }
        return nullptr;
    }

    // A MAC that a device of another model already has: the answer contradicts the system, and a
    // second object with that MAC would make every lookup by MAC ambiguous.
    bool bMACInUse = pcGetDeviceFromMAC(pMAC) != nullptr;
    for (const CPendingDevice& w : m_vecPendingDevices)
        bMACInUse = bMACInUse || (w.pDevice && bIsSameMAC(w.pDevice->m_ucMAC, pMAC));
    if (bMACInUse)
    {
        std::printf("Discovery reply from %s: MAC %s already belongs to another device\n", strAddress.c_str(),
                    strMacToText(pMAC).sGetString().c_str());
        return nullptr;
    }

    const CDeviceTypeInfo* pType = CDeviceTypeTable::pcFind(lModel);
    if (!pType || pType->eFamily == DEVICE_FAMILY_PEER)
        return nullptr;
    CDevice* pNew = pcCreateDeviceOfModel(lModel, 0, strAddress, strLocalAddress);
    if (!pNew)
        return nullptr;
    // The device answers from its device port; its link connects there.
    if (usFromPort)
        pNew->m_ulPort = usFromPort;
    pNew->m_lLocalPort = m_cCommsSettings.m_lDiscoveredDeviceLocalPort;
    // The MAC read and checked here is the device's identity even if its family finds the rest of
    // the reply too short for its layout.
    std::memcpy(pNew->m_ucMAC, pMAC, MAC_ADDRESS_LENGTH);
    pNew->vHandleDeviceMessage(DEVICE_INFO_METHOD, ulLength, p);
    return pNew;
}

void CCoreComms::vDiscard(CDevice* pDevice)
{
    vDiscardDevice(m_cCore, pDevice);
}

void CCoreComms::vRouteDiscoveredDevice(CDevice* pNew, int32_t lChannel, bool bPerAdapter)
{
    CCore& core = m_cCore;
    if (pNew->m_ulModelId == DEVICE_MODEL_PEER)
    {
        // Peers are kept only from the adapters' own sockets, on the peer channel.
        auto* pIdentity = dynamic_cast<IPeerIdentity*>(pNew);
        if (!bPerAdapter || lChannel != PEER_MESSAGE_CHANNEL || !pIdentity)
        {
            vDiscard(pNew);
            return;
        }
        // (Made off the comms thread, the new peer is already on the peer list itself.)
        std::vector<CDevice*> vecPeers;
        for (CDevice* pPeer : core.m_vecPeers)
            if (pPeer != pNew)
                vecPeers.push_back(pPeer);
        for (const CCore::CPendingDevice& w : core.m_vecPendingDevices)
            if (w.bPeer && w.pDevice != pNew)
                vecPeers.push_back(w.pDevice);
        bool bKnown = false;
        for (CDevice* pPeer : vecPeers)
        {
            auto* pPeerIdentity = dynamic_cast<IPeerIdentity*>(pPeer);
            if (!pPeerIdentity || pPeer->m_ulModelId != pNew->m_ulModelId ||
                pPeerIdentity->cGetPeerGUID() != pIdentity->cGetPeerGUID())
                continue;
            bKnown = true;
            if (!pPeer->m_bConnected)
            {
                pPeer->vSetAddresses(pNew->m_strIPAddress, pNew->m_strLocalIPAddress);
                if (core.m_bOnline)
                    pPeer->vGoOnline(core.cGetIOContext(), 0);
            }
        }
        if (bKnown || core.m_vecPendingDevices.size() >= MAX_WAITING_DISCOVERED)
            vDiscard(pNew);
        else
            core.vAddPeerDevice(pNew, 0, true);
        return;
    }

    if (core.bIsKnownDevice(pNew))
    {
        vDiscard(pNew);
        return;
    }
    std::vector<CDevice*> vecOffline;
    core.vGetOfflineDevicesOfModel(vecOffline, pNew->m_ulModelId);
    if (vecOffline.empty() || core.m_ulGoOnlineMode != 1 || pNew->bIsLocked())
    {
        if (core.m_vecPendingDevices.size() >= MAX_WAITING_DISCOVERED)
            vDiscard(pNew);
        else
            core.vAddDevice(pNew, 0, true);
        return;
    }
    const bool bResolved = std::all_of(vecOffline.begin(), vecOffline.end(),
                                       [](CDevice* d) { return d->bAllRemoteTargetsResolved(); });
    if (bResolved && core.nGetMatchListSize() < MAX_WAITING_DISCOVERED)
        core.vAddToMatchList(pNew);
    else
        vDiscard(pNew); // found again by the next broadcast
}

// ---- Answering discovery
// ------------------------------------------------------------------------------------

bool CCore::bIsDiscoveryRequestToAnswer(const uint8_t* pchData, size_t nLength, const std::string& strFrom,
                                        const std::vector<std::string>* pvecInterfaceAddresses)
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    // Never this program's own broadcasts.
    for (const std::string& s : m_astrInterfaceIP)
        if (!s.empty() && s == strFrom)
            return false;
    if (pvecInterfaceAddresses)
    {
        const std::vector<std::string>& v = *pvecInterfaceAddresses;
        if (std::find(v.begin(), v.end(), strFrom) != v.end())
            return false;
        // Only requests that came in on an adapter in use.
        const bool bChosen =
            std::any_of(v.begin(), v.end(),
                        [&](const std::string& a)
                        { return !a.empty() && (a == m_astrInterfaceIP[0] || a == m_astrInterfaceIP[1]); });
        if (!bChosen)
            return false;
    }
    CFrameWalker cWalker(pchData, nLength, 0);
    CFrameView f;
    if (!pchData || !cWalker.bNext(f))
        return false;
    return f.lChannel == -1 && f.lObject == 0 && f.lMethod == DEVICE_INFO_METHOD && f.ulLength >= 4 &&
           CFrameWalker::lReadInt32(f.pchPayload) == 0;
}

std::vector<uint8_t> CCore::vecBuildDiscoveryAnswer()
{
    std::vector<uint8_t> payload;
    vPutInt32(payload, DEVICE_MODEL_PEER);
    const CGUID cNil(1);
    const CGUID& cGUID = m_pTarnGUID ? *m_pTarnGUID : cNil;
    payload.insert(payload.end(), cGUID.m_UUID.begin(), cGUID.m_UUID.end());
    std::string strName = strGetUserName();
    if (strName.size() > MAX_PEER_NAME)
        strName.resize(MAX_PEER_NAME);
    vPutInt32(payload, static_cast<int32_t>(strName.size()));
    payload.insert(payload.end(), strName.begin(), strName.end());
    return vecFrame(PEER_MESSAGE_CHANNEL, 0, DEVICE_INFO_METHOD, payload);
}

void CCoreComms::vAnswerDiscoveryRequest(CCoreSocket& s, const std::string& strTo)
{
    boost::system::error_code ec;
    const asio::ip::address_v4 to = asio::ip::make_address_v4(strTo, ec);
    if (ec)
        return;
    bSendFrom(s, m_cCore.vecBuildDiscoveryAnswer(),
              udp::endpoint(to, m_cCore.m_cCommsSettings.m_usRemoteDevicePort), "vReceiveWithRecvMsg()");
}

void CCoreComms::vStartRecvMsgWait(uint32_t ulSlot)
{
    CCoreSocket& s = m_acDiscovery[ulSlot & 1];
    if (!s.pcSocket)
        return;
    const uint64_t ullGen = s.ullGen;
    s.pcSocket->async_wait(udp::socket::wait_read, [this, ulSlot, ullGen](const boost::system::error_code& ec)
                           { vReceiveWithRecvMsg(ulSlot, ullGen, ec); });
}

void CCoreComms::vReceiveWithRecvMsg(uint32_t ulSlot, uint64_t ullGen, const boost::system::error_code& ec)
{
    if (ec)
    {
        std::printf("vReceiveWithRecvMsg Error %s\n", ec.message().c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_cCore.m_cMutex);
    CCoreSocket& s = m_acDiscovery[ulSlot & 1];
    if (!s.pcSocket || s.ullGen != ullGen)
        return;

    // Everything that has arrived, each datagram with the interface it came in on.
    for (;;)
    {
        sockaddr_in from{};
        iovec iov{s.aucBuffer.data(), DISCOVERY_READ_SIZE};
        alignas(cmsghdr) uint8_t control[256];
        msghdr msg{};
        msg.msg_name = &from;
        msg.msg_namelen = sizeof from;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(s.pcSocket->native_handle(), &msg, MSG_DONTWAIT);
        if (n < 0)
            break; // nothing more now (or a receive error): wait again

        int nInterface = 0;
        for (cmsghdr* pCmsg = CMSG_FIRSTHDR(&msg); pCmsg; pCmsg = CMSG_NXTHDR(&msg, pCmsg))
        {
            if (pCmsg->cmsg_level == IPPROTO_IP && pCmsg->cmsg_type == IP_PKTINFO &&
                pCmsg->cmsg_len >= CMSG_LEN(sizeof(in_pktinfo)))
            {
                in_pktinfo info;
                std::memcpy(&info, CMSG_DATA(pCmsg), sizeof info);
                nInterface = info.ipi_ifindex;
            }
            else
            {
                std::printf("Shouldn't Get Here\n");
            }
        }
        char achName[IF_NAMESIZE] = {};
        std::vector<std::string> vecInterfaceAddresses;
        if (nInterface > 0 && if_indextoname(static_cast<unsigned>(nInterface), achName))
            vGetInterfaceIPAddresses(achName, vecInterfaceAddresses);
        if (vecInterfaceAddresses.empty())
            vecInterfaceAddresses.push_back("unknown");

        char achFrom[INET_ADDRSTRLEN] = {};
        if (from.sin_family != AF_INET || !inet_ntop(AF_INET, &from.sin_addr, achFrom, sizeof achFrom))
            continue;
        if (m_cCore.bIsDiscoveryRequestToAnswer(s.aucBuffer.data(), static_cast<size_t>(n), achFrom,
                                                &vecInterfaceAddresses))
            vAnswerDiscoveryRequest(s, achFrom);
        if (!s.pcSocket || s.ullGen != ullGen)
            return;
    }
    vStartRecvMsgWait(ulSlot);
}

void CCoreComms::vStartDiscoveryRead(uint32_t ulSlot)
{
    CCoreSocket& s = m_acDiscovery[ulSlot & 1];
    if (!s.pcSocket)
        return;
    const uint64_t ullGen = s.ullGen;
    s.pcSocket->async_receive_from(asio::buffer(s.aucBuffer.data(), DISCOVERY_READ_SIZE), s.cSender,
                                   [this, ulSlot, ullGen](const boost::system::error_code& ec, size_t n)
                                   { vDiscoveryMessageReadHandler(ulSlot, ullGen, ec, n); });
}

void CCoreComms::vDiscoveryMessageReadHandler(uint32_t ulSlot, uint64_t ullGen,
                                              const boost::system::error_code& ec, size_t nBytes)
{
    if (bIsAborted(ec))
    {
        std::printf("vDiscoveryMessageReadHandler received ECANCELED\n");
        return;
    }
    if (bIsReset(ec))
    {
        std::printf("vDiscoveryMessageReadHandler received ECONNRESET\n");
        return;
    }
    if (ec)
    {
        std::printf("vDiscoveryMessageReadHandler error, %s\n", ec.message().c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_cCore.m_cMutex);
    CCoreSocket& s = m_acDiscovery[ulSlot & 1];
    if (!s.pcSocket || s.ullGen != ullGen)
        return;
    boost::system::error_code ecAddress;
    const std::string strFrom = s.cSender.address().to_string(ecAddress);
    if (!ecAddress && m_cCore.bIsDiscoveryRequestToAnswer(s.aucBuffer.data(), nBytes, strFrom, nullptr))
        vAnswerDiscoveryRequest(s, strFrom);
    if (s.pcSocket && s.ullGen == ullGen)
        vStartDiscoveryRead(ulSlot);
}

// ---- Device commands of the core --------------------------------------------------------------------------

void CCore::vFlashDeviceID(const std::string& strAddress)
{
    if (!m_pcComms)
        return;
    boost::system::error_code ec;
    const asio::ip::address_v4 to = asio::ip::make_address_v4(strAddress, ec);
    if (ec)
        return;
    std::vector<uint8_t> payload;
    vPutInt32(payload, 0);
    const std::vector<uint8_t> frame = vecFrame(-1, 0, IDENTIFY_METHOD, payload);
    const udp::endpoint ep(to, m_cCommsSettings.m_usRemoteDevicePort);
    CCoreComms* pComms = m_pcComms.get();
    pComms->vOnCommsThread(
        [pComms, frame, ep]
        {
            for (CCoreSocket& s : pComms->m_acDevice)
                pComms->bSendFrom(s, frame, ep, "vFlashDeviceID()");
        });
}

void CCore::vResetDeviceToDHCP(CDevice* pDevice)
{
    if (!m_pcComms || !pDevice || bIsZeroMAC(pDevice->m_ucMAC) || !pDevice->bSupportsDHCPReset())
        return;
    // The MAC, five zero bytes, then 16.
    std::vector<uint8_t> payload(pDevice->m_ucMAC, pDevice->m_ucMAC + MAC_ADDRESS_LENGTH);
    payload.insert(payload.end(), 5, 0);
    payload.push_back(16);
    const std::vector<uint8_t> frame = vecFrame(-1, 0, RESET_IP_TO_DHCP, payload);
    CCoreComms* pComms = m_pcComms.get();
    pComms->vOnCommsThread(
        [pComms, frame]
        {
            const CCommsSettings& s = pComms->m_cCore.m_cCommsSettings;
            boost::system::error_code ec;
            const asio::ip::address_v4 to = asio::ip::make_address_v4(s.m_strBroadcastAddress, ec);
            if (ec)
                return;
            for (CCoreSocket& sock : pComms->m_acDevice)
                pComms->bSendFrom(sock, frame, udp::endpoint(to, s.m_usBroadcastPort),
                                  "vResetDeviceToDHCP()");
        });
}

// ---- Log and user name
// -------------------------------------------------------------------------------------

void CCore::vLogString(const std::string& strText)
{
    std::printf("vLogString : %s\n", strText.c_str());
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    m_cLogFile.vAddEntry(CXPString(strText));
}

std::string CCore::strGetUserName()
{
    const char* pch = std::getenv("USER");
    return pch ? std::string(pch) : std::string();
}
