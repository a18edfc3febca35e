#pragma once
// The core's comms context, shared by the files that make up the core's network presence
// (CoreComms.cpp: thread, adapters, sockets, device-port reads, device commands; CoreDiscovery.cpp:
// the discovery broadcast, discovery replies and answers to other programs' requests). Internal to
// the core: only those two files include it, so Boost.Asio stays out of every other header.

#include "core/CommsThreads.h"
#include "core/Core.h"
#include "core/DeviceFamilyRegistry.h"
#include "core/NetworkAdapters.h"

#include <boost/asio.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>

class CDevice;
struct CCoreComms;

namespace corecomms
{

constexpr size_t CORE_RX_BUFFER_SIZE = 4096;
// Units whose models the main thread builds and adds in one go (CCoreComms::bBuildDiscoveredUnits).
constexpr size_t DISCOVERED_UNITS_PER_BATCH = 16;

void vPutInt32(std::vector<uint8_t>& v, int32_t x);

std::vector<uint8_t> vecFrame(int32_t lChannel, int32_t lObject, int32_t lMethod,
                              const std::vector<uint8_t>& payload);

// "bind: Address already in use" (without the source location Boost appends).
std::string strErrorText(const std::exception& e);

bool bIsAborted(const boost::system::error_code& ec);

// The comms context whose thread this is (null on every other thread).
extern thread_local const CCoreComms* t_pcRunningComms;

// Names the calling thread "vantor-comms", so that profilers and debuggers tell the comms threads apart.
void vNameCommsThread();

bool bIsReset(const boost::system::error_code& ec);

// The name, id and next id counter of a new device of the model, as CCore::pcCreateDeviceOfModel
// gives them (nAhead devices about to be added before it count for its name); false when a device of
// the model already has the address. m_cMutex held. (CoreFactory.cpp)
bool bReserveDeviceIdentity(CCore& core, int32_t lModel, int32_t lId, const std::string& strIPAddress,
                            CXPString& strName, int32_t& lDeviceId, int32_t& lNextCounter, size_t nAhead);

// Frees a device made from a discovery reply that the system does not take. (The factory lists a
// peer it makes off the comms thread at once, so it leaves that list too.)
void vDiscardDevice(CCore& core, CDevice* pDevice);

} // namespace corecomms

// One of the core's sockets with its receive buffer.
struct CCoreSocket
{
    std::unique_ptr<boost::asio::ip::udp::socket> pcSocket;
    uint64_t ullGen = 0;
    std::array<uint8_t, corecomms::CORE_RX_BUFFER_SIZE> aucBuffer{};
    boost::asio::ip::udp::endpoint cSender;
};

struct CCoreComms
{
    explicit CCoreComms(CCore& core)
        : m_cCore(core), m_cIOContext(BOOST_ASIO_CONCURRENCY_HINT_1),
          m_cWorkGuard(boost::asio::make_work_guard(m_cIOContext))
    {
        for (size_t i = 1; i < corecomms::nCommsThreadCount(); ++i)
        {
            m_vecLinkContexts.push_back(
                std::make_unique<boost::asio::io_context>(BOOST_ASIO_CONCURRENCY_HINT_1));
            m_vecLinkWorkGuards.emplace_back(boost::asio::make_work_guard(*m_vecLinkContexts.back()));
        }
    }

    ~CCoreComms() { vStop(); }

    // Starts a thread for each context. Handlers of links on different threads run side by side;
    // each handler still takes the locks it needs (see DeviceLink.h for the order).
    void vStart()
    {
        for (size_t i = 0; i <= m_vecLinkContexts.size(); ++i)
            m_vecThreads.emplace_back(
                [this, &cRun = cContext(i)]
                {
                    corecomms::t_pcRunningComms = this;
                    corecomms::vNameCommsThread();
                    for (;;)
                    {
                        try
                        {
                            cRun.run();
                            return; // stopped
                        }
                        catch (const std::exception& e)
                        {
                            // A handler that throws must not end a comms thread.
                            std::printf("Comms thread exception: %s\n", corecomms::strErrorText(e).c_str());
                        }
                    }
                });
    }

    // Builds the registered families' shared tables (DeviceFamilyTraits::fnPrepare) on a thread of its
    // own, after reading the computer's addresses for the first units' links (vReadRecentLocalIPAddresses:
    // a read takes a quarter of a millisecond, and the first unit found would wait for it); the thread
    // of an earlier going online ended long since. Without a thread for it all this is done where it
    // is first needed, as it would be anyway.
    void vPrepareFamilies()
    {
        if (m_cFamilyPreparer.joinable())
            m_cFamilyPreparer.join();
        std::vector<std::function<void()>> vecPreparations = CDeviceFamilyRegistry::vecGetPreparations();
        try
        {
            m_cFamilyPreparer = std::thread(
                [vecPreparations = std::move(vecPreparations)]
                {
                    pthread_setname_np(pthread_self(), "vantor-prepare");
                    vReadRecentLocalIPAddresses();
                    for (const std::function<void()>& fn : vecPreparations)
                        fn();
                });
        }
        catch (const std::system_error&)
        {
        }
    }

    // Lets the threads' runs return and waits for them. Handlers still queued run here afterwards,
    // on the calling thread; every one of them finds its object gone or its socket closed.
    void vStop()
    {
        if (m_cFamilyPreparer.joinable())
            m_cFamilyPreparer.join();
        m_cWorkGuard.reset();
        m_vecLinkWorkGuards.clear();
        for (size_t i = 0; i <= m_vecLinkContexts.size(); ++i)
            cContext(i).stop();
        for (std::thread& t : m_vecThreads)
        {
            if (!t.joinable())
                continue;
            if (t.get_id() == std::this_thread::get_id())
                t.detach(); // cannot join itself; the owner must not be destroyed from here
            else
                t.join();
        }
        m_vecThreads.clear();
        for (size_t i = 0; i <= m_vecLinkContexts.size(); ++i)
            cContext(i).restart();
        // A handler run here may post to another context: until none has anything left to run (a few
        // rounds at most; what a handler queues again and again is dropped with its context).
        bool bRan = true;
        for (int iRound = 0; bRan && iRound < 8; ++iRound)
        {
            bRan = false;
            for (size_t i = 0; i <= m_vecLinkContexts.size(); ++i)
                bRan = cContext(i).poll() > 0 || bRan;
        }
    }

    // The context of the comms thread with index i: the core's own for 0, a links' one after it.
    boost::asio::io_context& cContext(size_t i) { return i == 0 ? m_cIOContext : *m_vecLinkContexts[i - 1]; }

    // The context a link that starts now runs on: the threads take new links in turn. A unit's frames
    // are then read, applied and answered on the one thread that waits on its socket, with no
    // wake-up of another thread between them.
    boost::asio::io_context& cNextLinkContext()
    {
        return cContext(m_nNextLinkContext.fetch_add(1, std::memory_order_relaxed) %
                        (m_vecLinkContexts.size() + 1));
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
        auto pcSocket = std::make_unique<boost::asio::ip::udp::socket>(m_cIOContext);
        pcSocket->open(boost::asio::ip::udp::v4());
        pcSocket->set_option(boost::asio::socket_base::reuse_address(true));
        pcSocket->set_option(boost::asio::socket_base::broadcast(true));
        // Every device of an installation answers the same broadcast at once: room for a few hundred
        // replies, so that none waits for the next broadcast (the system may grant less).
        boost::system::error_code ecIgnored;
        pcSocket->set_option(boost::asio::socket_base::receive_buffer_size(1 << 20), ecIgnored);
        if (bPacketInfo)
        {
            // Linux names the receiving interface with IP_PKTINFO (IP_RECVIF elsewhere).
            const int on = 1;
            if (setsockopt(pcSocket->native_handle(), IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0)
                throw boost::system::system_error(
                    boost::system::error_code(errno, boost::system::system_category()),
                    "setsockopt IP_PKTINFO");
        }
        pcSocket->bind(boost::asio::ip::udp::endpoint(boost::asio::ip::make_address_v4(strAddress), usPort));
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

    std::unique_ptr<boost::asio::steady_timer>& pcTimer(bool bDiscovery)
    {
        return bDiscovery ? m_pcDiscoveryTimer : m_pcSecondInterfaceTimer;
    }

    void vCreateTimer(bool bDiscovery)
    {
        vReleaseTimer(bDiscovery);
        pcTimer(bDiscovery) = std::make_unique<boost::asio::steady_timer>(m_cIOContext);
        (bDiscovery ? m_ullDiscoveryTimerGen : m_ullSecondTimerGen) = ++m_ullGeneration;
    }

    void vReleaseTimer(bool bDiscovery)
    {
        std::unique_ptr<boost::asio::steady_timer>& p = pcTimer(bDiscovery);
        if (!p)
            return;
        p->cancel();
        p.reset();
        (bDiscovery ? m_ullDiscoveryTimerGen : m_ullSecondTimerGen) = ++m_ullGeneration;
    }

    void vArmTimer(bool bDiscovery, uint32_t ulMilliseconds)
    {
        std::unique_ptr<boost::asio::steady_timer>& p = pcTimer(bDiscovery);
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
    bool bSendFrom(CCoreSocket& s, const std::vector<uint8_t>& vecFrame,
                   const boost::asio::ip::udp::endpoint& to, const char* pchWhat)
    {
        if (!s.pcSocket)
            return false;
        try
        {
            s.pcSocket->send_to(boost::asio::buffer(vecFrame), to);
            return true;
        }
        catch (const std::exception& e)
        {
            const std::string strLine = std::string(pchWhat) + " error - " + corecomms::strErrorText(e);
            std::printf("%s\n", strLine.c_str());
            m_cCore.vLogString(strLine);
            return false;
        }
    }

    // Runs fn on the comms thread under m_cMutex (at once when already there).
    template <class Fn> void vOnCommsThread(Fn fn)
    {
        boost::asio::dispatch(m_cIOContext,
                              [this, fn = std::move(fn)]() mutable
                              {
                                  std::lock_guard<std::recursive_mutex> lock(m_cCore.m_cMutex);
                                  fn();
                              });
    }

    // ---- Handlers (CoreComms.cpp and CoreDiscovery.cpp)
    void vSendDiscoveryNow();
    void vOnTimeout(const boost::system::error_code& ec, uint64_t ullGen);
    void vStartSecondInterface(const boost::system::error_code& ec, uint64_t ullGen);
    void vOpenAdapterSockets(uint32_t ulSlot, const std::string& strIp);
    bool bStartFirstInterface(const std::string& strIp);
    void vCloseAdapterSockets(uint32_t ulSlot);
    void vCheckAdapterAddresses();
    void vStartRead(ECoreSocket eKind, uint32_t ulSlot);
    void vReadHandler(ECoreSocket eKind, uint32_t ulSlot, uint64_t ullGen,
                      const boost::system::error_code& ec, size_t nBytes);
    // Reads of the peer sockets (one per adapter): the frames of another copy of the program, each
    // answered to its sender from the same socket (CorePeerLink.h).
    void vStartTarnRead(uint32_t ulSlot);
    void vTarnReadHandler1(uint64_t ullGen, const boost::system::error_code& ec, size_t nBytes);
    void vTarnReadHandler2(uint64_t ullGen, const boost::system::error_code& ec, size_t nBytes);
    void vTarnRead(uint32_t ulSlot, uint64_t ullGen, const boost::system::error_code& ec, size_t nBytes);
    void vStartRecvMsgWait(uint32_t ulSlot);
    void vReceiveWithRecvMsg(uint32_t ulSlot, uint64_t ullGen, const boost::system::error_code& ec);
    void vStartDiscoveryRead(uint32_t ulSlot);
    void vDiscoveryMessageReadHandler(uint32_t ulSlot, uint64_t ullGen, const boost::system::error_code& ec,
                                      size_t nBytes);
    // Answers a program's discovery request with this program's peer record; an address is answered
    // at most once every DISCOVERY_ANSWER_PERIOD (a program asks once a second from each adapter;
    // requests forged in a flood would otherwise each send an answer to the address they name).
    void vAnswerDiscoveryRequest(CCoreSocket& s, const std::string& strTo);
    void vRouteDiscoveredDevice(CDevice* pNew, int32_t lChannel, bool bPerAdapter);
    // Main thread: the devices of the first nMaxUnits units waiting in m_vecDiscoveredUnits, made as
    // a discovery reply makes one and routed (added, offered for matching or dropped), in the order
    // found. The models are constructed without m_cMutex, and the lock is taken once for naming the
    // batch and once for adding it: the comms thread holds it for every frame it handles, so a thread
    // that asks for it per step waits behind many frames each time. A batch is bounded so that the
    // first units found start reading while the next ones are built. False when none waited.
    bool bBuildDiscoveredUnits(size_t nMaxUnits = corecomms::DISCOVERED_UNITS_PER_BATCH);
    void vDiscard(CDevice* pDevice);

    CCore& m_cCore;
    // Each comms thread runs one context alone: the first runs the core's sockets and timers and links
    // like the others; the rest run only links.
    boost::asio::io_context m_cIOContext;
    std::vector<std::unique_ptr<boost::asio::io_context>> m_vecLinkContexts;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> m_cWorkGuard;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> m_vecLinkWorkGuards;
    std::atomic<size_t> m_nNextLinkContext{0};
    std::vector<std::thread> m_vecThreads;
    std::thread m_cFamilyPreparer;

    std::unique_ptr<boost::asio::steady_timer> m_pcDiscoveryTimer;
    std::unique_ptr<boost::asio::steady_timer> m_pcSecondInterfaceTimer;
    std::unique_ptr<boost::asio::steady_timer> m_pcSendSettingsTimer;
    uint64_t m_ullSendSettingsTimerGen = 0; // a handler of an older wait finds its number stale
    uint64_t m_ullDiscoveryTimerGen = 0;
    uint64_t m_ullSecondTimerGen = 0;
    std::array<CCoreSocket, 2> m_acDevice;
    CCoreSocket m_cListen;
    std::array<CCoreSocket, 2> m_acDiscovery;
    std::array<CCoreSocket, 2> m_acPeer;
    uint8_t m_ucWorkBuffer[corecomms::CORE_RX_BUFFER_SIZE] = {};
    uint64_t m_ullGeneration = 0;
    // Units whose discovery reply the comms thread accepted as new, waiting for the main thread to
    // build their device objects (guarded by m_cMutex). Building a model takes long and touches much
    // fresh memory; on the comms thread it would stall every other unit's link meanwhile. A waiting
    // unit counts as a device for the checks of later replies (known MAC, address, flood bounds).
    // They go with the comms context: a unit found before going offline is found again later.
    struct CDiscoveredUnit
    {
        int32_t lModel = 0;
        uint8_t aucMAC[6] = {};
        std::string strAddress;
        std::string strLocalAddress;
        uint16_t usFromPort = 0;
        std::vector<uint8_t> vecReply; // the reply's payload, handed to the new device
        uint64_t ullSerial = 0;
    };
    std::vector<CDiscoveredUnit> m_vecDiscoveredUnits;
    uint64_t m_ullDiscoveredSerial = 0;
    // When a refused discovery reply was last logged, per source address (CoreDiscovery.cpp).
    std::map<std::string, std::chrono::steady_clock::time_point> m_mapRefusalLogged;
    // When a discovery request was last answered, per address answered (CoreDiscovery.cpp).
    std::map<std::string, std::chrono::steady_clock::time_point> m_mapDiscoveryAnswered;
};
