// The core's network presence: the comms context and its thread, the choice of adapters, the device,
// discovery-port and peer sockets and the listener, the device-port reads and the core's own device
// commands. Discovery (the broadcast, replies, answers to other programs) is in CoreDiscovery.cpp.
//
// Every socket and timer handler runs on one of the comms threads and holds m_cMutex for its whole
// run, so the core's own handlers never run at once.
// Sockets and timers carry a generation number that changes whenever they are opened or closed, so
// a completion that was already queued when its socket closed does nothing.

#include "core/CoreComms.h"

#include "core/CommsMessage.h"
#include "core/Device.h"
#include "core/DeviceTypeTable.h"
#include "core/FrameWalker.h"
#include "core/NetworkAdapters.h"
#include "core/CorePeerLink.h"
#include "core/PeerIdentity.h"
#include "foundation/PlatformServices.h"
#include "foundation/SharedHelpers.h"

#include <boost/asio.hpp>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pthread.h>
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

namespace corecomms
{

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

size_t nCommsThreadCount()
{
    // Two where there are four processors or more: one thread reads, decodes and sends for its links while
    // the other applies under the core's lock. Each waits on its own context, so a unit's exchanges stay on
    // one thread (with both on one context, each frame the reactor read on one thread was handed to the
    // other with a wake-up: a sixth of the CPU per frame). One thread is as fast on a quiet machine and
    // spends about a third less CPU per frame (the core's lock is never handed between threads, and each
    // hand-over's futex call is dear on a virtual machine), but on a loaded machine 64 and 256 units took
    // 1.3-2 x as long: two threads get more of the processors there. Three and four threads were no faster
    // and spent up to a third more CPU per frame. The hand-overs of the core's lock are mostly gone since a
    // handler tries a held lock for a moment before it sleeps on it (BriefLock.h).
    const size_t nProcessors = std::max<size_t>(1, std::thread::hardware_concurrency());
    return nProcessors >= 4 ? 2 : 1;
}

thread_local const CCoreComms* t_pcRunningComms = nullptr;

void vNameCommsThread()
{
    pthread_setname_np(pthread_self(), "vantor-comms");
}

bool bIsReset(const boost::system::error_code& ec)
{
    return ec == asio::error::connection_reset;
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

} // namespace corecomms

using namespace corecomms;

namespace
{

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

} // namespace

// ---- The comms context ---------------------------------------------------------------------------------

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

asio::io_context& CCore::cNextLinkIOContext()
{
    return m_pcComms->cNextLinkContext();
}

asio::io_context& CCore::cCommsThreadIOContext(size_t nThread)
{
    return m_pcComms->cContext(nThread);
}

bool CCore::bIsCommsThread() const
{
    return m_pcComms && corecomms::t_pcRunningComms == m_pcComms.get();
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

        // 1. (The families' tables are built meanwhile, ahead of the first unit's model.)
        c.vPrepareFamilies();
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
            c.vOpenAdapterSockets(i, vecAdapters[i].m_strIp);

        // 5.
        c.vOpen(c.m_cListen, m_cCommsSettings.m_strAnyAddress, m_cCommsSettings.m_usDevicePort, false);

        // 6.
        m_tOnlineSince = std::chrono::system_clock::now();
        vStartDiscoveryTimer(m_cCommsSettings.m_ulFirstDiscoveryMs);
        c.vSendDiscoveryNow();

        // 7. The first discovery-port socket, bound to any address, receives for both adapters; the
        // second is not read.
        c.vStartRead(CORE_SOCKET_DEVICE, 0);
        c.vStartTarnRead(0);
        c.vStartTarnRead(1);
        c.vStartRead(CORE_SOCKET_LISTEN, 0);
        c.vStartRecvMsgWait(0);
        c.vStartRead(CORE_SOCKET_DEVICE, 1);

        // 8. Watch for a second adapter while one is in use and the choices leave room for another,
        // and for a first one while none is: a computer is often plugged into the installation's
        // network only after the program went online, and without a device socket no broadcast
        // would ever leave.
        if (vecAdapters.size() <= 1 && !c.m_acDevice[1].pcSocket &&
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

// Opens the device socket (a failure throws), the discovery-port socket and the peer socket of an
// adapter in the slot (a failure of either closes only its kind).
void CCoreComms::vOpenAdapterSockets(uint32_t ulSlot, const std::string& strIp)
{
    const CCommsSettings& s = m_cCore.m_cCommsSettings;
    m_cCore.m_astrInterfaceIP[ulSlot] = strIp;
    vOpen(m_acDevice[ulSlot], strIp, s.m_usDevicePort, false);
    try
    {
        vOpen(m_acDiscovery[ulSlot], s.m_strAnyAddress, s.m_usDiscoveryPort, true);
    }
    catch (const std::exception& e)
    {
        std::printf("vStartCommsThread() error - %s\n", strErrorText(e).c_str());
        m_cCore.vCloseDiscoverySockets();
    }
    try
    {
        vOpen(m_acPeer[ulSlot], strIp, s.m_usPeerPort, false);
    }
    catch (const std::exception& e)
    {
        std::printf("vStartCommsThread() error - %s\n", strErrorText(e).c_str());
        m_cCore.vClosePeerSockets();
    }
}

void CCoreComms::vCloseAdapterSockets(uint32_t ulSlot)
{
    vClose(m_acDevice[ulSlot]);
    vClose(m_acDiscovery[ulSlot]);
    vClose(m_acPeer[ulSlot]);
    m_cCore.m_astrInterfaceIP[ulSlot].clear();
}

// The first adapter when none was usable at going online: its sockets open and read as at opening,
// and a broadcast leaves at once. False (its sockets closed again) when its device socket fails.
bool CCoreComms::bStartFirstInterface(const std::string& strIp)
{
    try
    {
        vOpenAdapterSockets(0, strIp);
    }
    catch (const std::exception& e)
    {
        std::printf("vStartCommsThread() error - %s\n", strErrorText(e).c_str());
        vCloseAdapterSockets(0);
        return false;
    }
    vSendDiscoveryNow();
    vStartRead(CORE_SOCKET_DEVICE, 0);
    vStartTarnRead(0);
    vStartRecvMsgWait(0);
    return true;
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

    // A slot is empty here: none was usable at going online, the opening of the one taken failed, or
    // the address of the one in use went. Every role is chosen again, so that a choice settled by an
    // adapter that is not in use (any more) is not taken as done.
    std::vector<CNetworkAdapterInfo> vecAdapters;
    m_cCore.m_bPrimaryAdapterFound = false;
    m_cCore.m_bSecondaryAdapterFound = false;
    m_cCore.vSelectAdapters(vecAdapters);
    if (!m_acDevice[0].pcSocket && (vecAdapters.empty() || !bStartFirstInterface(vecAdapters[0].m_strIp)))
    {
        vArmTimer(false, m_cCore.m_cCommsSettings.m_ulSecondInterfaceMs);
        return;
    }
    if (vecAdapters.size() < 2 && m_cCore.m_bPrimaryAdapterFound && m_cCore.m_bSecondaryAdapterFound)
    {
        vReleaseTimer(false); // the choices leave no room for a second one
        return;
    }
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
        vStartTarnRead(1);
        vStartDiscoveryRead(1);
        vReleaseTimer(false); // the watch ends
    }
    catch (const std::exception& e)
    {
        // The first adapter keeps working; only the second one's sockets go, and the watch goes on.
        std::printf("Error Starting Second Socket - %s\n", strErrorText(e).c_str());
        vCloseAdapterSockets(1);
        vArmTimer(false, s.m_ulSecondInterfaceMs);
    }
}

// ---- Adapters whose address went --------------------------------------------------------------------------

// An adapter in use whose address is no longer listed (its link went down, or it came back with another
// address from the network's DHCP server) leaves its sockets bound to an address the computer no longer
// has: broadcasts from them reach no unit and nothing reaches them, until the program went offline and
// online again. Its sockets close and the adapter watch takes the adapters again at once, as for one
// that appears after going online.
void CCoreComms::vCheckAdapterAddresses()
{
    if (!m_acDevice[0].pcSocket && !m_acDevice[1].pcSocket)
        return;
    std::vector<CNetworkAdapterInfo> vecAll;
    vGetNetworkAdapters(&m_cCore, vecAll);
    std::array<bool, 2> abGone{};
    for (uint32_t i = 0; i < 2; ++i)
        abGone[i] =
            m_acDevice[i].pcSocket && std::none_of(vecAll.begin(), vecAll.end(),
                                                   [&](const CNetworkAdapterInfo& a)
                                                   { return a.m_strIp == m_cCore.m_astrInterfaceIP[i]; });
    if (!abGone[0] && !abGone[1])
        return;
    for (uint32_t i = 0; i < 2; ++i)
        if (abGone[i])
            std::printf("Network interface %s gone, its sockets closed\n",
                        m_cCore.m_astrInterfaceIP[i].c_str());
    // The first slot is the one the discovery answers and the listener go by: a second adapter kept
    // on its own would be chosen as the first again and bound twice, so both are taken afresh.
    if (abGone[0])
        abGone[1] = m_acDevice[1].pcSocket != nullptr;
    for (uint32_t i = 0; i < 2; ++i)
        if (abGone[i])
            vCloseAdapterSockets(i);
    if (!m_pcSecondInterfaceTimer)
        vCreateTimer(false);
    vArmTimer(false, 0);
}

// ---- Device-port reads ------------------------------------------------------------------------------------

namespace
{

// Datagrams a read of the device-port sockets handles in one run besides the one it was woken for.
// Units found together answer discovery within a millisecond or two; a reply read on its own run
// waits its turn behind the handlers of every link already reading, so with hundreds of units the
// last ones were taken into the system long after the first. Bounded, so that a flood holds the
// core's lock for no longer than a few replies' handling.
constexpr int MAX_DATAGRAMS_PER_READ = 32;

} // namespace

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
    const int32_t lChannel = eKind == CORE_SOCKET_LISTEN ? -1 : static_cast<int32_t>(ulSlot);
    if (!ecAddress)
        m_cCore.vHandleDevicePortDatagram(m_ucWorkBuffer, n, strFrom, usFromPort, lChannel);
    // What has arrived meanwhile, in the same run (MAX_DATAGRAMS_PER_READ). Handling may have closed
    // the sockets (going offline): read on only from the same one.
    for (int i = 1; i < MAX_DATAGRAMS_PER_READ && s.pcSocket && s.ullGen == ullGen; ++i)
    {
        sockaddr_in from{};
        socklen_t nFromLength = sizeof from;
        const ssize_t nRead = ::recvfrom(s.pcSocket->native_handle(), m_ucWorkBuffer, sizeof m_ucWorkBuffer,
                                         MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &nFromLength);
        if (nRead < 0)
        {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                break; // nothing more now: wait for the next
            // As the waiting read reports it: the reads of this socket end.
            std::printf("%s error, %s\n", pchName, std::strerror(errno));
            return;
        }
        char achFrom[INET_ADDRSTRLEN] = {};
        if (from.sin_family != AF_INET || !inet_ntop(AF_INET, &from.sin_addr, achFrom, sizeof achFrom))
            continue;
        m_cCore.vHandleDevicePortDatagram(m_ucWorkBuffer, static_cast<size_t>(nRead), achFrom,
                                          ntohs(from.sin_port), lChannel);
    }
    if (s.pcSocket && s.ullGen == ullGen)
        vStartRead(eKind, ulSlot);
}

// ---- Peer-socket reads ------------------------------------------------------------------------------------

void CCoreComms::vStartTarnRead(uint32_t ulSlot)
{
    CCoreSocket& s = cSocket(CORE_SOCKET_PEER, ulSlot);
    if (!s.pcSocket)
        return;
    const uint64_t ullGen = s.ullGen;
    s.pcSocket->async_receive_from(asio::buffer(s.aucBuffer), s.cSender,
                                   [this, ulSlot, ullGen](const boost::system::error_code& ec, size_t n)
                                   {
                                       if (ulSlot == 0)
                                           vTarnReadHandler1(ullGen, ec, n);
                                       else
                                           vTarnReadHandler2(ullGen, ec, n);
                                   });
}

void CCoreComms::vTarnReadHandler1(uint64_t ullGen, const boost::system::error_code& ec, size_t nBytes)
{
    vTarnRead(0, ullGen, ec, nBytes);
}

void CCoreComms::vTarnReadHandler2(uint64_t ullGen, const boost::system::error_code& ec, size_t nBytes)
{
    vTarnRead(1, ullGen, ec, nBytes);
}

void CCoreComms::vTarnRead(uint32_t ulSlot, uint64_t ullGen, const boost::system::error_code& ec,
                           size_t nBytes)
{
    if (bIsAborted(ec))
    {
        std::printf("vTarnReadHandler received ECANCELED\n");
        return;
    }
    if (bIsReset(ec))
    {
        std::printf("vTarnReadHandler received ECONNRESET\n");
        return;
    }
    if (ec)
    {
        std::printf("vTarnReadHandler error, %s\n", ec.message().c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_cCore.m_cMutex);
    CCoreSocket& s = cSocket(CORE_SOCKET_PEER, ulSlot);
    if (!s.pcSocket || s.ullGen != ullGen)
        return; // the socket closed after this datagram arrived
    if (nBytes == 0)
        std::printf("vReadHandler Error - no read data\n");
    const size_t n = std::min(nBytes, sizeof m_ucWorkBuffer);
    std::memcpy(m_ucWorkBuffer, s.aucBuffer.data(), n);
    const boost::asio::ip::udp::endpoint cFrom = s.cSender;
    const char* pchReader = ulSlot == 0 ? "vTarnReadHandler1" : "vTarnReadHandler2";
    const std::vector<std::vector<uint8_t>> vecAnswers =
        vecHandlePeerDatagram(m_cCore, m_ucWorkBuffer, n, pchReader);
    // Handling may have closed the sockets (going offline).
    if (!s.pcSocket || s.ullGen != ullGen)
        return;
    for (const std::vector<uint8_t>& vecAnswer : vecAnswers)
    {
        boost::system::error_code ecSend;
        s.pcSocket->send_to(asio::buffer(vecAnswer), cFrom, 0, ecSend);
        if (ecSend)
            std::printf("%s() error - %s\n", pchReader, ecSend.message().c_str());
    }
    vStartTarnRead(ulSlot);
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
