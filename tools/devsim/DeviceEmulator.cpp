/*
 * Emulates a group of UDP devices inside one process, with a socket per device, discovery sockets
 * shared by address, and one thread that runs all network work. A datagram is parsed once, offered
 * to each device its socket serves, recorded, and passed to the family handler, whose replies
 * leave through vTransmit, where the configured faults are applied. Calls from other threads
 * change state under m_cMutex or post work to the network thread, which alone uses the sockets and
 * timers once it runs. Log lines collect under that mutex and reach the callback through vFlushLog
 * after it is released.
 */
#include "DeviceEmulator.h"

#include "DeviceModelTable.h"
#include "FamilyHandler.h"
#include "FamilyHandlerRegistry.h"
#include "NetworkGuard.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/executor_work_guard.hpp>

#include <cstdio>
#include <ctime>
#include <optional>
#include <linux/sockios.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <random>
#include <thread>

namespace asio = boost::asio;
using asio::ip::udp;

namespace
{
// Larger than any UDP payload over IPv4 (65507 bytes), so a received datagram is never cut short
// by the buffer.
constexpr size_t RECEIVE_BUFFER_SIZE = 65536;

// Uniform in [0, 1) from 24 bits of the generator, the same on every platform.
double dUniform(std::mt19937& r)
{
    // Dropping 8 of the 32 bits leaves 0 to 16777215, so the result stays below 1. A draw of
    // 0x80000000 becomes 8388608 / 16777216 = 0.5.
    return static_cast<double>(r() >> 8) * (1.0 / 16777216.0);
}

// A fraction of 0 takes no number from the generator, so a fault that is switched off does not
// shift the draws of the others. A fraction of 1 hits every time, because dUniform stays below 1.
bool bRoll(std::mt19937& r, double dFraction)
{
    return dFraction > 0 && dUniform(r) < dFraction;
}

std::string strEndpoint(const std::string& a, uint16_t p)
{
    return a + ":" + std::to_string(p);
}
} // namespace

// State of one device beyond what the family handler sees. After construction it is read and
// changed under m_cMutex.
struct CDeviceEmulator::SDeviceRuntime
{
    CEmulatedDevice cDevice;
    CFaultSettings cFaults;
    // One stream serves drops, truncation, garbling and jitter in turn, so a run repeats only if
    // the device sees the same frames in the same order. Seed 5 gives devices 0, 1 and 2 the seeds
    // 5, 7924 and 15843.
    std::mt19937 cRandom;
    bool bSilent = false;
    // A silence to start at the first frame that matches (vSetSilentFrom), and the end of one started.
    ReceivedPredicate fnSilentFrom;
    std::chrono::milliseconds tSilentFor{0};
    // Compared with the clock when a datagram arrives; no timer watches it.
    std::optional<std::chrono::steady_clock::time_point> tSilentUntil;
    ReceivedPredicate fnUnanswered; // vSetUnanswered
    double dStatusHz = 0;
    uint32_t ulStatusTick = 0;
    // Raised each time the status timer is armed. A wait carries the value it was armed with, so a
    // handler with an older value knows it has been replaced.
    uint64_t ullStatusGeneration = 0;
};

// A pending receive writes into vecBuffer and cSender, so the object must not move or die while
// the network thread runs; the owning lists hold it by pointer for that reason.
struct CDeviceEmulator::SSocket
{
    explicit SSocket(asio::io_context& io) : cSocket(io), vecBuffer(RECEIVE_BUFFER_SIZE) {}
    udp::socket cSocket;
    std::vector<uint8_t> vecBuffer;
    udp::endpoint cSender;
    bool bDiscovery = false;
    bool bBroadcast = false;
    std::string strAddress;
    // One index for a device socket, the devices of one address for a unicast discovery socket,
    // and all of them for the broadcast socket.
    std::vector<uint32_t> vecDevices; // devices this socket serves
};

struct CDeviceEmulator::CNet
{
    // Declared first so that it is destroyed last, after the sockets and timers that use it.
    asio::io_context cIo;
    // Keeps run() from returning at a moment when no operation is pending.
    asio::executor_work_guard<asio::io_context::executor_type> cWork{cIo.get_executor()};
    std::vector<std::unique_ptr<SSocket>> vecDeviceSockets; // index = device
    std::vector<std::unique_ptr<SSocket>> vecDiscoverySockets;
    std::vector<size_t> vecDiscoveryOfDevice;                         // unicast discovery socket per device
    std::vector<std::unique_ptr<asio::steady_timer>> vecStatusTimers; // index = device
    std::thread cThread;
};

// With an invalid configuration the constructor returns early, leaving no devices and no handler
// created; bStart then refuses with the text kept in m_strConfigError.
CDeviceEmulator::CDeviceEmulator(CEmulatorConfig cConfig) : m_cConfig(std::move(cConfig))
{
    if (!m_cConfig.bIsValid(m_strConfigError))
        return;
    // A handler supplied in the configuration wins over the one the registry creates for the
    // model's family. All devices share the one handler, so state of a single device belongs in
    // CEmulatedDevice.
    m_pcHandler = m_cConfig.m_pcFamilyHandler
                      ? m_cConfig.m_pcFamilyHandler
                      : CFamilyHandlerRegistry::pcCreate(CDeviceModelTable::ulGetFamily(m_cConfig.m_lModel));
    for (uint32_t i = 0; i < m_cConfig.m_ulCount; ++i)
    {
        auto rt = std::make_unique<SDeviceRuntime>();
        CEmulatedDevice& d = rt->cDevice;
        d.m_ulIndex = i;
        d.m_lModel = m_cConfig.m_lModel;
        d.m_strName = m_cConfig.m_strNamePrefix + " " + std::to_string(i + 1);
        d.m_aucMAC = m_cConfig.aucMacOf(i);
        d.m_ulFirmwareVersion = m_cConfig.m_ulFirmwareVersion;
        d.m_strAddress = m_cConfig.strAddressOf(i);
        d.m_eKeepAliveReply = m_cConfig.m_eKeepAliveReply;
        // Called after the common fields are filled in, so the handler can read them and override
        // them.
        m_pcHandler->vInitDevice(d);
        rt->cFaults = m_cConfig.m_cFaults;
        // Each device draws from its own stream, so its faults do not depend on the other devices' traffic.
        rt->cRandom.seed(m_cConfig.m_ulSeed + 7919u * i);
        rt->dStatusHz = m_cConfig.m_dStatusHz;
        m_vecDevices.push_back(std::move(rt));
    }
}

CDeviceEmulator::~CDeviceEmulator()
{
    // Joins the network thread before the members its handlers use are destroyed.
    vStop();
}

// An empty callback turns logging off. vFlushLog calls a copy of the callback, so the previous one
// may still be running when this returns.
void CDeviceEmulator::vSetLogCallback(LogCallback fnLog)
{
    std::lock_guard lock(m_cMutex);
    m_fnLog = std::move(fnLog);
}

uint32_t CDeviceEmulator::ulGetDeviceCount() const
{
    return static_cast<uint32_t>(m_vecDevices.size());
}

// Called by bStart with m_cMutex held and a fresh m_pcNet. It returns at the first failure and
// leaves the sockets already opened for bStart to close by dropping m_pcNet.
bool CDeviceEmulator::bOpenSockets(std::string& strError)
{
    CNet& net = *m_pcNet;
    // Each step runs only while ec is clear, so the first error is the one that reaches the
    // message.
    auto bind = [&](SSocket& s, const std::string& strAddress, uint16_t usPort) -> bool
    {
        boost::system::error_code ec;
        const auto addr = asio::ip::make_address_v4(strAddress, ec);
        if (!ec)
            s.cSocket.open(udp::v4(), ec);
        // A port the system chooses (0) is taken without address reuse: with reuse set on both
        // sockets the system may hand out a port another process's emulator already holds, and
        // frames meant for one unit then reach the other's (seen with test programs run side by
        // side on 127.0.0.1). A named port keeps reuse, so that a restarted emulator takes it again.
        if (!ec && usPort != 0)
            s.cSocket.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec)
            s.cSocket.bind(udp::endpoint(addr, usPort), ec);
        if (!ec)
        {
            // The first receive-time query turns the kernel's receive times on for the socket.
            timespec ts{};
            ::ioctl(s.cSocket.native_handle(), SIOCGSTAMPNS, &ts);
        }
        if (ec)
        {
            strError = "cannot bind " + strEndpoint(strAddress, usPort) + ": " + ec.message();
            return false;
        }
        s.strAddress = strAddress;
        return true;
    };

    // Devices on one shared address are told apart by port: a base port of 5000 gives 5000, 5001,
    // 5002. With several addresses each device uses the configured port unchanged. Port 0 stays 0
    // in both cases, so the system picks one for each.
    const bool bShared = m_cConfig.m_vecAddresses.size() == 1;
    for (uint32_t i = 0; i < m_vecDevices.size(); ++i)
    {
        CEmulatedDevice& d = m_vecDevices[i]->cDevice;
        uint16_t port = m_cConfig.m_usDevicePort;
        if (port != 0 && bShared)
            port = static_cast<uint16_t>(port + i);
        auto s = std::make_unique<SSocket>(net.cIo);
        s->vecDevices = {i};
        if (!bind(*s, d.m_strAddress, port))
            return false;
        // Read back from the socket because a port the system chose is known only after the bind.
        d.m_usDevicePort = s->cSocket.local_endpoint().port();
        net.vecDeviceSockets.push_back(std::move(s));
        net.vecStatusTimers.push_back(std::make_unique<asio::steady_timer>(net.cIo));
    }

    // One unicast discovery socket per distinct address, serving the devices of that address.
    net.vecDiscoveryOfDevice.assign(m_vecDevices.size(), 0);
    for (uint32_t i = 0; i < m_vecDevices.size(); ++i)
    {
        const std::string& a = m_vecDevices[i]->cDevice.m_strAddress;
        // Ends at the list size when no socket has this address yet. Devices at addresses A, B, A
        // produce two sockets and the mapping 0, 1, 0.
        size_t k = 0;
        while (k < net.vecDiscoverySockets.size() && net.vecDiscoverySockets[k]->strAddress != a)
            ++k;
        if (k == net.vecDiscoverySockets.size())
        {
            auto s = std::make_unique<SSocket>(net.cIo);
            s->bDiscovery = true;
            if (!bind(*s, a, m_cConfig.m_usDiscoveryPort))
                return false;
            net.vecDiscoverySockets.push_back(std::move(s));
        }
        net.vecDiscoverySockets[k]->vecDevices.push_back(i);
        net.vecDiscoveryOfDevice[i] = k;
    }

    // Broadcasts reach only sockets bound to the broadcast (or any) address; only ever inside a
    // private namespace, where nothing but the test's own traffic can arrive.
    m_bListeningBroadcast = false;
    if (m_bNamespaceMode && m_cConfig.m_bListenBroadcast)
    {
        auto s = std::make_unique<SSocket>(net.cIo);
        s->bDiscovery = true;
        s->bBroadcast = true;
        // Takes the port the first discovery socket really got, so broadcast and unicast discovery
        // agree on it even when the configured port is 0.
        const uint16_t port = net.vecDiscoverySockets.front()->cSocket.local_endpoint().port();
        if (!bind(*s, "255.255.255.255", port))
            return false;
        for (uint32_t i = 0; i < m_vecDevices.size(); ++i)
            s->vecDevices.push_back(i);
        // Appended last, so the indices already stored in vecDiscoveryOfDevice stay right.
        net.vecDiscoverySockets.push_back(std::move(s));
        m_bListeningBroadcast = true;
    }
    return true;
}

// Checks come first, then the sockets, then the first receives and timers, and the thread last, so
// no handler can run while the setup is still under way. A failed start leaves no network state
// behind and may be tried again.
bool CDeviceEmulator::bStart(std::string& strError)
{
    if (m_bRunning)
    {
        strError = "already running";
        return false;
    }
    if (!m_strConfigError.empty())
    {
        strError = m_strConfigError;
        return false;
    }
    if (!CNetworkGuard::bCheckBindAddresses(m_cConfig.m_vecAddresses, m_cConfig.m_bAllowNamespace,
                                            m_bNamespaceMode, strError))
        return false;

    m_pcNet = std::make_unique<CNet>();
    bool bOk = false;
    {
        // Covers vLog and the device ports written by bOpenSockets. It ends before vFlushLog and
        // vArmStatusTimer, which take m_cMutex themselves.
        std::lock_guard lock(m_cMutex);
        bOk = bOpenSockets(strError);
        if (bOk)
        {
            if (!CDeviceModelTable::bIsKnownModel(m_cConfig.m_lModel))
                vLog("warning: model " + std::to_string(m_cConfig.m_lModel) +
                     " is not in the device table; the program creates no device for it");
            const SFamilyLayout l = CDeviceModelTable::cGetLayout(m_cConfig.m_lModel);
            for (const auto& rt : m_vecDevices)
            {
                const CEmulatedDevice& d = rt->cDevice;
                vLog("device " + std::to_string(d.m_ulIndex + 1) + ": model " + std::to_string(d.m_lModel) +
                     " (" + l.pszName + ") \"" + d.m_strName + "\" MAC " + d.strMacText() + " at " +
                     strEndpoint(d.m_strAddress, d.m_usDevicePort));
            }
            for (const auto& s : m_pcNet->vecDiscoverySockets)
            {
                const uint16_t port = s->cSocket.local_endpoint().port();
                vLog(std::string("discovery: ") + strEndpoint(s->strAddress, port) +
                     (s->bBroadcast ? " (broadcast, all devices)" : "") + ", " +
                     std::to_string(s->vecDevices.size()) + " device(s)");
            }
        }
    }
    if (!bOk)
    {
        m_pcNet.reset();
        vFlushLog();
        return false;
    }

    // These only queue the operations; their handlers run once the thread below enters run().
    for (auto& s : m_pcNet->vecDeviceSockets)
        vStartReceive(s.get());
    for (auto& s : m_pcNet->vecDiscoverySockets)
        vStartReceive(s.get());
    for (uint32_t i = 0; i < m_vecDevices.size(); ++i)
        vArmStatusTimer(i);
    m_bRunning = true;
    // The plain pointer stays valid because vStop joins the thread before it destroys m_pcNet.
    CNet* pNet = m_pcNet.get();
    m_pcNet->cThread = std::thread(
        [pNet]
        {
            pthread_setname_np(pthread_self(), "devsim");
            pNet->cIo.run();
        });
    vFlushLog();
    return true;
}

// Does nothing when not running. It must be called from outside the network thread, which means
// not from a log callback running there, because it joins that thread. The traffic records are
// kept and can still be read afterwards.
void CDeviceEmulator::vStop()
{
    if (!m_bRunning)
        return;
    m_pcNet->cWork.reset();
    // Makes run() return without waiting for queued handlers, so posted sends that have not run
    // yet are lost. Only after the join may the sockets and timers go, since a handler could still
    // be using them until then.
    m_pcNet->cIo.stop();
    if (m_pcNet->cThread.joinable())
        m_pcNet->cThread.join();
    m_pcNet.reset(); // closes the sockets, drops delayed datagrams
    m_bRunning = false;
    {
        std::lock_guard lock(m_cMutex);
        m_bListeningBroadcast = false;
        vLog("stopped");
    }
    vFlushLog();
}

// Keeps exactly one receive pending per socket: the completion handler handles the datagram and
// then calls this method again.
void CDeviceEmulator::vStartReceive(SSocket* pcSocket)
{
    pcSocket->cSocket.async_receive_from(
        asio::buffer(pcSocket->vecBuffer), pcSocket->cSender,
        [this, pcSocket](const boost::system::error_code& ec, size_t n)
        {
            // Cancellation or a closed socket ends the chain. Any other error is logged and
            // receiving goes on, so one bad receive does not silence the device.
            if (ec == asio::error::operation_aborted || !pcSocket->cSocket.is_open())
                return;
            if (ec)
            {
                {
                    // Released before vFlushLog, which takes m_cLogMutex first and m_cMutex
                    // second; holding m_cMutex across that call would reverse the order and could
                    // deadlock.
                    std::lock_guard lock(m_cMutex);
                    vLog("receive error on " + pcSocket->strAddress + ": " + ec.message());
                }
                vFlushLog();
            }
            else
                vOnReceive(pcSocket, n);
            // Comes after the handling because the next receive reuses the same buffer and sender.
            vStartReceive(pcSocket);
        });
}

void CDeviceEmulator::vOnReceive(SSocket* pcSocket, size_t ulBytes)
{
    // The kernel's receive time of the datagram just read, moved onto the steady clock; the time
    // of handling when the kernel has none.
    const auto tNow = std::chrono::steady_clock::now();
    auto tArrived = tNow;
    timespec ts{}, now{};
    // The kernel reports the time of the last datagram read from this socket, so the query has to
    // come before the next receive. That time is on the wall clock, hence the second reading from
    // CLOCK_REALTIME.
    if (::ioctl(pcSocket->cSocket.native_handle(), SIOCGSTAMPNS, &ts) == 0 &&
        ::clock_gettime(CLOCK_REALTIME, &now) == 0)
    {
        // The nanosecond difference may be negative and is balanced by the seconds: from 10 s
        // 900000000 ns to 11 s 100000000 ns is 1000000000 - 800000000 = 200000000 ns, or 0.2 s.
        const long long llAgoNs = (static_cast<long long>(now.tv_sec) - ts.tv_sec) * 1000000000LL +
                                  (static_cast<long long>(now.tv_nsec) - ts.tv_nsec);
        // An age below zero or of ten seconds and more, as after a step of the wall clock, is not
        // believed, and tNow is kept.
        if (llAgoNs >= 0 && llAgoNs < 10000000000LL)
            tArrived -= std::chrono::nanoseconds(llAgoNs);
    }
    vHandleDatagram(pcSocket, pcSocket->vecBuffer.data(), ulBytes, tArrived);
    vFlushLog();
}

// Parsing happens once and outside the lock. From there to the end m_cMutex is held, including
// while the predicates and the handler run, so they hold up every other caller that needs it.
void CDeviceEmulator::vHandleDatagram(SSocket* pcSocket, const uint8_t* p, size_t n,
                                      std::chrono::steady_clock::time_point tArrived)
{
    const udp::endpoint from = pcSocket->cSender;
    if (!from.address().is_v4())
        return;
    const std::string strFrom = from.address().to_v4().to_string();
    const uint16_t usFrom = from.port();
    const auto tNow = std::chrono::steady_clock::now();

    std::vector<CEmulatorFrame> frames;
    std::string strMalformed;
    const bool bWhole = CEmulatorFrame::bParseDatagram(p, n, frames, strMalformed);
    size_t ulParsed = 0;
    // Adds up the bytes of the frames that were parsed, so that what follows them can be recorded
    // as the malformed rest.
    for (const CEmulatorFrame& f : frames)
        ulParsed += EMU_HEADER_SIZE + f.m_vecPayload.size();

    std::lock_guard lock(m_cMutex);
    for (uint32_t ulDevice : pcSocket->vecDevices)
    {
        SDeviceRuntime& rt = *m_vecDevices[ulDevice];
        CEmulatedDevice& d = rt.cDevice;
        const std::string who = "device " + std::to_string(ulDevice + 1);
        std::vector<CEmulatorFrame> replies;
        // Checked before the frames are looked at, so the datagram that finds the silence over is
        // already answered.
        if (rt.tSilentUntil && tNow >= *rt.tSilentUntil)
        {
            rt.tSilentUntil.reset();
            rt.bSilent = false;
            vLog(who + ": answering again");
        }
        for (const CEmulatorFrame& f : frames)
        {
            CReceivedFrame rec;
            rec.m_ulDevice = ulDevice;
            rec.m_ePort = pcSocket->bDiscovery ? EEmulatorPort::eDiscovery : EEmulatorPort::eDevice;
            rec.m_strFromAddress = strFrom;
            rec.m_usFromPort = usFrom;
            rec.m_lChannel = f.m_lChannel;
            rec.m_lObject = f.m_lObject;
            rec.m_lMethod = f.m_lMethod;
            rec.m_vecPayload = f.m_vecPayload;
            rec.m_tReceived = tNow;
            rec.m_tArrived = tArrived;
            // Works once: the predicate is cleared when it matches. bSilent is set before the test
            // below, so the matching frame is itself left unanswered, and so are the later frames
            // of the same datagram.
            if (!rt.bSilent && rt.fnSilentFrom && rt.fnSilentFrom(rec))
            {
                rt.fnSilentFrom = nullptr;
                rt.bSilent = true;
                rt.tSilentUntil = tNow + rt.tSilentFor;
                vLog(who + ": silent for " + std::to_string(rt.tSilentFor.count()) + " ms from " +
                     f.strDescribe());
            }
            // An ignored frame takes no random number, so a silence does not shift the later fault
            // draws. At most one of the two flags is set.
            if (rt.bSilent || (rt.fnUnanswered && rt.fnUnanswered(rec)))
                rec.m_bIgnored = true;
            else if (bRoll(rt.cRandom, rt.cFaults.m_dDropReceived))
                rec.m_bDropped = true;
            if (m_cConfig.m_bVerbose)
                vLog(who + (pcSocket->bDiscovery ? " <~ " : " <- ") + strEndpoint(strFrom, usFrom) + " " +
                     f.strDescribe() +
                     (rec.m_bIgnored   ? " (silent)"
                      : rec.m_bDropped ? " (dropped)"
                                       : ""));
            const bool bHandle = !rec.m_bIgnored && !rec.m_bDropped;
            // The flags were read above because rec is moved away here. A waiting thread is
            // notified now but gets the mutex only when this method ends, so it also finds the
            // recorded replies.
            vRecordReceived(std::move(rec));
            if (!bHandle)
                continue;
            // A discovery frame leaves the peer unchanged, so a search from another program does
            // not redirect status reports.
            if (pcSocket->bDiscovery)
                m_pcHandler->vHandleDiscoveryFrame(d, f, replies);
            else
            {
                // The last sender to the device port becomes the peer that status reports,
                // bSendFrames and bSendRaw go to. It is set before the handler runs, so the
                // handler sees the current one.
                d.m_bHasPeer = true;
                d.m_strPeerAddress = strFrom;
                d.m_usPeerPort = usFrom;
                m_pcHandler->vHandleFrame(d, f, replies);
            }
        }
        // Whole frames ahead of the broken part were already handled above; the rest is recorded
        // as one entry per device and never reaches the handler.
        if (!bWhole)
        {
            CReceivedFrame rec;
            rec.m_ulDevice = ulDevice;
            rec.m_ePort = pcSocket->bDiscovery ? EEmulatorPort::eDiscovery : EEmulatorPort::eDevice;
            rec.m_strFromAddress = strFrom;
            rec.m_usFromPort = usFrom;
            rec.m_bMalformed = true;
            rec.m_bIgnored = rt.bSilent;
            rec.m_vecPayload.assign(p + ulParsed, p + n);
            rec.m_tReceived = tNow;
            rec.m_tArrived = tArrived;
            vLog(who + ": malformed datagram from " + strEndpoint(strFrom, usFrom) + ": " + strMalformed);
            vRecordReceived(std::move(rec));
        }
        // Lines the handler left on the device are moved to the log before the replies are sent,
        // so they appear ahead of the lines vTransmit writes.
        for (const std::string& line : d.m_vecPendingLog)
            vLog(line);
        d.m_vecPendingLog.clear();
        // Replies go back one frame per datagram, from the device's own port.
        for (const CEmulatorFrame& r : replies)
            vTransmit(rt, strFrom, usFrom, r.vecEncode(), &r, 1);
    }
}

// Runs on the network thread with m_cMutex held. The order is refusal, drop, truncation, garbling
// and delay, and each outcome leaves one entry in the sent record. pFirst describes the datagram
// in the log and record; it is null for raw bytes.
void CDeviceEmulator::vTransmit(SDeviceRuntime& rt, const std::string& strToAddress, uint16_t usToPort,
                                std::vector<uint8_t> vecBytes, const CEmulatorFrame* pFirst,
                                uint32_t ulFrames)
{
    const CEmulatedDevice& d = rt.cDevice;
    CSentDatagram rec;
    rec.m_ulDevice = d.m_ulIndex;
    rec.m_strToAddress = strToAddress;
    rec.m_usToPort = usToPort;
    if (pFirst)
    {
        rec.m_lChannel = pFirst->m_lChannel;
        rec.m_lObject = pFirst->m_lObject;
        rec.m_lMethod = pFirst->m_lMethod;
    }
    rec.m_ulFrames = ulFrames;
    rec.m_tQueued = std::chrono::steady_clock::now();
    const std::string who = "device " + std::to_string(d.m_ulIndex + 1);
    const std::string what = pFirst ? pFirst->strDescribe() : std::to_string(vecBytes.size()) + " raw bytes";

    // Every datagram passes this check, before any random draw, so a refused one does not shift
    // the fault sequence.
    uint32_t ulTo = 0;
    if (!CNetworkGuard::bParseIPv4(strToAddress, ulTo) ||
        !CNetworkGuard::bIsDestinationAllowed(ulTo, m_bNamespaceMode))
    {
        rec.m_bRefused = true;
        rec.m_vecBytes = std::move(vecBytes);
        vLog(who + ": refusing to send to " + strToAddress);
        vRecordSent(std::move(rec));
        return;
    }

    const CFaultSettings& f = rt.cFaults;
    if (bRoll(rt.cRandom, f.m_dDropSent))
    {
        rec.m_bDropped = true;
        rec.m_vecBytes = std::move(vecBytes);
        if (m_cConfig.m_bVerbose)
            vLog(who + " -> " + strEndpoint(strToAddress, usToPort) + " " + what + " (dropped)");
        vRecordSent(std::move(rec));
        return;
    }
    // The roll comes before the size test, so the number is drawn whatever the length. The new
    // length lies between 1 and size - 1: for 10 bytes and a draw of 25, 1 + 25 % 9 = 8. A single
    // byte could not be shortened and would make the divisor zero.
    if (bRoll(rt.cRandom, f.m_dTruncate) && vecBytes.size() >= 2)
    {
        vecBytes.resize(1 + rt.cRandom() % (vecBytes.size() - 1));
        rec.m_bTruncated = true;
    }
    if (bRoll(rt.cRandom, f.m_dGarble) && !vecBytes.empty())
    {
        const uint32_t changes = 1 + rt.cRandom() % 4;
        // The mask is 1 to 255, never 0, so each step really changes its byte, though two steps on
        // the same byte can cancel out. The right side of the assignment is evaluated first, so
        // the mask is drawn before the position.
        for (uint32_t k = 0; k < changes; ++k)
            vecBytes[rt.cRandom() % vecBytes.size()] ^= static_cast<uint8_t>(1 + rt.cRandom() % 255);
        rec.m_bGarbled = true;
    }
    uint32_t ulDelay = f.m_ulDelayMs;
    // Jitter includes both ends: with a delay of 20, a jitter of 5 and a draw of 13, the result is
    // 20 + 13 % 6 = 21 ms.
    if (f.m_ulJitterMs > 0)
        ulDelay += rt.cRandom() % (f.m_ulJitterMs + 1);
    rec.m_ulDelayMs = ulDelay;
    // Records the bytes after truncation and garbling, as they will go out. It is a copy because
    // the vector is moved into the send buffer below.
    rec.m_vecBytes = vecBytes;
    if (m_cConfig.m_bVerbose)
        vLog(who + " -> " + strEndpoint(strToAddress, usToPort) + " " + what +
             (rec.m_bTruncated ? " (cut short)" : "") + (rec.m_bGarbled ? " (garbled)" : "") +
             (ulDelay ? " (+" + std::to_string(ulDelay) + " ms)" : ""));
    vRecordSent(std::move(rec));

    SSocket* pcSocket = m_pcNet->vecDeviceSockets[d.m_ulIndex].get();
    // Shared by the send operation and any delay timer, so the bytes outlive this call until the
    // send completes.
    auto buf = std::make_shared<std::vector<uint8_t>>(std::move(vecBytes));
    const udp::endpoint to(asio::ip::address_v4(ulTo), usToPort);
    auto send = [pcSocket, buf, to]
    {
        // A failed send is what the network does to a datagram: nothing to report back.
        pcSocket->cSocket.async_send_to(asio::buffer(*buf), to,
                                        [buf](const boost::system::error_code&, size_t) {});
    };
    // Sent at once, in call order. Delayed datagrams can overtake each other: one with 30 ms is
    // passed by the next one with 5 ms.
    if (ulDelay == 0)
    {
        send();
        return;
    }
    // The handler holds the timer that calls it; otherwise the timer would be destroyed on return
    // and its wait cancelled.
    auto timer = std::make_shared<asio::steady_timer>(m_pcNet->cIo, std::chrono::milliseconds(ulDelay));
    timer->async_wait(
        [timer, send](const boost::system::error_code& ec)
        {
            if (!ec)
                send();
        });
}

void CDeviceEmulator::vArmStatusTimer(uint32_t ulDevice)
{
    // Runs on the emulator's thread (or in bStart before it exists).
    double hz = 0;
    uint64_t gen = 0;
    {
        std::lock_guard lock(m_cMutex);
        SDeviceRuntime& rt = *m_vecDevices[ulDevice];
        // cancel() cannot recall a handler that is already queued, so the new number is what makes
        // vOnStatusTimer discard it.
        gen = ++rt.ullStatusGeneration;
        hz = rt.dStatusHz;
    }
    asio::steady_timer& t = *m_pcNet->vecStatusTimers[ulDevice];
    t.cancel();
    // At rate 0 no wait is left, and reports stay off until vSetStatusRate arms the timer again.
    if (hz <= 0)
        return;
    // The period is in whole microseconds: 4 Hz gives 250000, 3 Hz gives 333333.
    t.expires_after(std::chrono::microseconds(static_cast<int64_t>(1e6 / hz)));
    t.async_wait(
        [this, ulDevice, gen](const boost::system::error_code& ec)
        {
            if (!ec)
                vOnStatusTimer(ulDevice, gen);
        });
}

void CDeviceEmulator::vOnStatusTimer(uint32_t ulDevice, uint64_t ullGeneration)
{
    double hz = 0;
    {
        std::lock_guard lock(m_cMutex);
        SDeviceRuntime& rt = *m_vecDevices[ulDevice];
        if (rt.ullStatusGeneration != ullGeneration || rt.dStatusHz <= 0)
            return; // the rate changed meanwhile and a new wait is armed
        hz = rt.dStatusHz;
        CEmulatedDevice& d = rt.cDevice;
        // While the device is silent or has no peer yet, no report is sent and the tick stands
        // still, but the timer keeps its rhythm.
        if (!rt.bSilent && d.m_bHasPeer)
        {
            const CEmulatorFrame f(-1, 0, EMU_STATUS, m_pcHandler->vecBuildStatus(d, rt.ulStatusTick++));
            ++d.m_ulStatusSent;
            vTransmit(rt, d.m_strPeerAddress, d.m_usPeerPort, f.vecEncode(), &f, 1);
        }
        for (const std::string& line : d.m_vecPendingLog)
            vLog(line);
        d.m_vecPendingLog.clear();
    }
    vFlushLog();
    // Next report one period after this one was due, so the rate does not drift.
    asio::steady_timer& t = *m_pcNet->vecStatusTimers[ulDevice];
    // At 100 Hz a report due at 1000 ms but handled at 1003 ms is followed by one due at 1010 ms.
    // After a longer stall the overdue reports follow quickly until the schedule is met again.
    t.expires_at(t.expiry() + std::chrono::microseconds(static_cast<int64_t>(1e6 / hz)));
    t.async_wait(
        [this, ulDevice, ullGeneration](const boost::system::error_code& ec)
        {
            if (!ec)
                vOnStatusTimer(ulDevice, ullGeneration);
        });
}

// An index out of range gives an empty list, so the callers then change nothing.
std::vector<uint32_t> CDeviceEmulator::vecDevicesOf(uint32_t ulDevice) const
{
    std::vector<uint32_t> v;
    if (ulDevice == ALL_DEVICES)
        for (uint32_t i = 0; i < m_vecDevices.size(); ++i)
            v.push_back(i);
    else if (ulDevice < m_vecDevices.size())
        v.push_back(ulDevice);
    return v;
}

// The port is filled in by bOpenSockets, so ask after a successful bStart. An unknown index gives
// an empty endpoint.
CDeviceEmulator::SEndpoint CDeviceEmulator::cGetDeviceEndpoint(uint32_t ulDevice) const
{
    std::lock_guard lock(m_cMutex);
    if (ulDevice >= m_vecDevices.size())
        return {};
    const CEmulatedDevice& d = m_vecDevices[ulDevice]->cDevice;
    return {d.m_strAddress, d.m_usDevicePort};
}

CDeviceEmulator::SEndpoint CDeviceEmulator::cGetDiscoveryEndpoint(uint32_t ulDevice) const
{
    // m_pcNet only changes in bStart and vStop, on the controlling thread.
    if (!m_bRunning || ulDevice >= m_vecDevices.size())
        return {};
    // Leads to the unicast socket of the device's address, even when a broadcast socket is open as
    // well.
    const SSocket& s = *m_pcNet->vecDiscoverySockets[m_pcNet->vecDiscoveryOfDevice[ulDevice]];
    boost::system::error_code ec;
    const auto ep = s.cSocket.local_endpoint(ec);
    return {s.strAddress, ec ? uint16_t(0) : ep.port()};
}

// Returns false for invalid settings or an unknown device, with nothing changed. New settings
// apply to later traffic; datagrams already waiting out a delay still go.
bool CDeviceEmulator::bSetFaults(uint32_t ulDevice, const CFaultSettings& cFaults)
{
    std::string why;
    if (!cFaults.bIsValid(why))
        return false;
    std::lock_guard lock(m_cMutex);
    const auto v = vecDevicesOf(ulDevice);
    for (uint32_t i : v)
        m_vecDevices[i]->cFaults = cFaults;
    return !v.empty();
}

// A silent device still records what it receives, marked as ignored, and sends neither replies nor
// status reports. bSendFrames and bSendRaw do not look at this flag and still send.
void CDeviceEmulator::vSetSilent(uint32_t ulDevice, bool bSilent)
{
    {
        std::lock_guard lock(m_cMutex);
        for (uint32_t i : vecDevicesOf(ulDevice))
        {
            if (m_vecDevices[i]->bSilent != bSilent)
                vLog("device " + std::to_string(i + 1) + (bSilent ? ": silent" : ": answering again"));
            m_vecDevices[i]->bSilent = bSilent;
        }
    }
    vFlushLog();
}

// Each device gets its own copy of the predicate and goes silent at its own first match. A new
// call replaces a predicate still waiting, and an empty one withdraws it.
void CDeviceEmulator::vSetSilentFrom(uint32_t ulDevice, ReceivedPredicate fnFirst,
                                     std::chrono::milliseconds tFor)
{
    std::lock_guard lock(m_cMutex);
    for (uint32_t i : vecDevicesOf(ulDevice))
    {
        m_vecDevices[i]->fnSilentFrom = fnFirst;
        m_vecDevices[i]->tSilentFor = tFor;
    }
}

// Stays in force until replaced, unlike the predicate of vSetSilentFrom. Only matching frames go
// unanswered; status reports continue. An empty predicate ends it.
void CDeviceEmulator::vSetUnanswered(uint32_t ulDevice, ReceivedPredicate fnMatch)
{
    std::lock_guard lock(m_cMutex);
    for (uint32_t i : vecDevicesOf(ulDevice))
        m_vecDevices[i]->fnUnanswered = fnMatch;
}

bool CDeviceEmulator::bIsSilent(uint32_t ulDevice) const
{
    std::lock_guard lock(m_cMutex);
    return ulDevice < m_vecDevices.size() && m_vecDevices[ulDevice]->bSilent;
}

void CDeviceEmulator::vSetStatusRate(uint32_t ulDevice, double dHz)
{
    // Written as a negated range so that NaN, which fails every comparison, is rejected too.
    if (!(dHz >= 0 && dHz <= 1000))
        return;
    std::vector<uint32_t> v;
    {
        std::lock_guard lock(m_cMutex);
        v = vecDevicesOf(ulDevice);
        for (uint32_t i : v)
            m_vecDevices[i]->dStatusHz = dHz;
    }
    if (!m_bRunning)
        return; // bStart arms the timers
    // Timers may not be used from two threads at once, so the arming is posted to the network
    // thread.
    for (uint32_t i : v)
        asio::post(m_pcNet->cIo, [this, i] { vArmStatusTimer(i); });
}

// True means the frames were queued, not that they were sent: faults may still drop them and vStop
// may discard them. The device needs a peer, so it must first have handled a frame on its device
// port. The address is read when the posted work runs, so the latest peer is used.
bool CDeviceEmulator::bSendFrames(uint32_t ulDevice, const std::vector<CEmulatorFrame>& vecFrames,
                                  bool bOneDatagram)
{
    if (!m_bRunning || vecFrames.empty())
        return false;
    {
        std::lock_guard lock(m_cMutex);
        if (ulDevice >= m_vecDevices.size() || !m_vecDevices[ulDevice]->cDevice.m_bHasPeer)
            return false;
    }
    asio::post(m_pcNet->cIo,
               [this, ulDevice, vecFrames, bOneDatagram]
               {
                   {
                       std::lock_guard lock(m_cMutex);
                       SDeviceRuntime& rt = *m_vecDevices[ulDevice];
                       const CEmulatedDevice& d = rt.cDevice;
                       // In one datagram all frames share the same drop, damage and delay; sent
                       // separately, each frame rolls for its own.
                       if (bOneDatagram)
                       {
                           std::vector<uint8_t> bytes;
                           for (const CEmulatorFrame& f : vecFrames)
                               f.vAppendTo(bytes);
                           vTransmit(rt, d.m_strPeerAddress, d.m_usPeerPort, std::move(bytes),
                                     &vecFrames.front(), static_cast<uint32_t>(vecFrames.size()));
                       }
                       else
                           for (const CEmulatorFrame& f : vecFrames)
                               vTransmit(rt, d.m_strPeerAddress, d.m_usPeerPort, f.vecEncode(), &f, 1);
                   }
                   vFlushLog();
               });
    return true;
}

// Sends bytes without any framing, for deliberately odd input. It needs a peer like bSendFrames,
// and the record shows 0 frames.
bool CDeviceEmulator::bSendRaw(uint32_t ulDevice, const std::vector<uint8_t>& vecBytes)
{
    if (!m_bRunning)
        return false;
    {
        std::lock_guard lock(m_cMutex);
        if (ulDevice >= m_vecDevices.size() || !m_vecDevices[ulDevice]->cDevice.m_bHasPeer)
            return false;
    }
    asio::post(m_pcNet->cIo,
               [this, ulDevice, vecBytes]
               {
                   {
                       std::lock_guard lock(m_cMutex);
                       SDeviceRuntime& rt = *m_vecDevices[ulDevice];
                       vTransmit(rt, rt.cDevice.m_strPeerAddress, rt.cDevice.m_usPeerPort, vecBytes, nullptr,
                                 0);
                   }
                   vFlushLog();
               });
    return true;
}

// The caller holds m_cMutex. The oldest entries make room first: with a limit of 3, the fourth
// frame pushes out the first. A limit of 0 keeps no record at all, so a wait for one or more
// frames can only time out.
void CDeviceEmulator::vRecordReceived(CReceivedFrame rec)
{
    if (m_cConfig.m_ulRecordLimit == 0)
        return;
    while (m_deqReceived.size() >= m_cConfig.m_ulRecordLimit)
        m_deqReceived.pop_front();
    m_deqReceived.push_back(std::move(rec));
    m_cRecordChanged.notify_all();
}

// Shares the condition variable with the received record, so all waiters are woken and each counts
// its own list again.
void CDeviceEmulator::vRecordSent(CSentDatagram rec)
{
    if (m_cConfig.m_ulRecordLimit == 0)
        return;
    while (m_deqSent.size() >= m_cConfig.m_ulRecordLimit)
        m_deqSent.pop_front();
    m_deqSent.push_back(std::move(rec));
    m_cRecordChanged.notify_all();
}

std::vector<CReceivedFrame> CDeviceEmulator::vecGetReceived() const
{
    std::lock_guard lock(m_cMutex);
    return {m_deqReceived.begin(), m_deqReceived.end()};
}

// Counts what the record still holds, not all traffic since the start: entries pushed out by the
// limit or cleared are gone.
size_t CDeviceEmulator::ulCountReceived(const ReceivedPredicate& fnMatch) const
{
    std::lock_guard lock(m_cMutex);
    if (!fnMatch)
        return m_deqReceived.size();
    size_t n = 0;
    for (const CReceivedFrame& r : m_deqReceived)
        n += fnMatch(r) ? 1 : 0;
    return n;
}

// Frames already recorded count too, so clear the record first to wait for new ones. A count of 0
// succeeds at once, and one above the record limit cannot be reached. Do not call it on the
// network thread, which has to add the frames.
bool CDeviceEmulator::bWaitForReceived(size_t ulCount, std::chrono::milliseconds timeout,
                                       const ReceivedPredicate& fnMatch) const
{
    std::unique_lock lock(m_cMutex);
    return m_cRecordChanged.wait_for(lock, timeout,
                                     [&]
                                     {
                                         size_t n = 0;
                                         for (const CReceivedFrame& r : m_deqReceived)
                                             n += (!fnMatch || fnMatch(r)) ? 1 : 0;
                                         return n >= ulCount;
                                     });
}

void CDeviceEmulator::vClearReceived()
{
    std::lock_guard lock(m_cMutex);
    m_deqReceived.clear();
}

std::vector<CSentDatagram> CDeviceEmulator::vecGetSent() const
{
    std::lock_guard lock(m_cMutex);
    return {m_deqSent.begin(), m_deqSent.end()};
}

size_t CDeviceEmulator::ulCountSent(const SentPredicate& fnMatch) const
{
    std::lock_guard lock(m_cMutex);
    if (!fnMatch)
        return m_deqSent.size();
    size_t n = 0;
    for (const CSentDatagram& r : m_deqSent)
        n += fnMatch(r) ? 1 : 0;
    return n;
}

// Dropped and refused datagrams are in the record as well; fnMatch has to exclude them if only
// real sends should count.
bool CDeviceEmulator::bWaitForSent(size_t ulCount, std::chrono::milliseconds timeout,
                                   const SentPredicate& fnMatch) const
{
    std::unique_lock lock(m_cMutex);
    return m_cRecordChanged.wait_for(lock, timeout,
                                     [&]
                                     {
                                         size_t n = 0;
                                         for (const CSentDatagram& r : m_deqSent)
                                             n += (!fnMatch || fnMatch(r)) ? 1 : 0;
                                         return n >= ulCount;
                                     });
}

void CDeviceEmulator::vClearSent()
{
    std::lock_guard lock(m_cMutex);
    m_deqSent.clear();
}

// fn runs with m_cMutex held, and the reference is good only during the call. For an unknown index
// fn is not called.
void CDeviceEmulator::vInspectDevice(uint32_t ulDevice,
                                     const std::function<void(const CEmulatedDevice&)>& fn) const
{
    std::lock_guard lock(m_cMutex);
    if (ulDevice < m_vecDevices.size())
        fn(m_vecDevices[ulDevice]->cDevice);
}

// The network thread sees the changes from its next locked step. m_ulIndex selects the socket in
// vTransmit and must stay as it is; changing the device address or port does not move the bound
// socket.
void CDeviceEmulator::vModifyDevice(uint32_t ulDevice, const std::function<void(CEmulatedDevice&)>& fn)
{
    std::lock_guard lock(m_cMutex);
    if (ulDevice < m_vecDevices.size())
        fn(m_vecDevices[ulDevice]->cDevice);
}

// The caller holds m_cMutex and calls vFlushLog after releasing it. Without a callback the line is
// discarded, not kept for a later one.
void CDeviceEmulator::vLog(const std::string& strLine)
{
    if (m_fnLog)
        m_vecPendingLog.push_back(strLine);
}

// Must be entered without m_cMutex. That mutex is free while the callback runs, so the callback
// may query the emulator, but a method that flushes, such as vSetSilent, would ask for m_cLogMutex
// again.
void CDeviceEmulator::vFlushLog()
{
    // The log lock keeps lines in order when two threads flush at once; it is taken before m_cMutex.
    std::lock_guard logLock(m_cLogMutex);
    std::vector<std::string> lines;
    LogCallback fn;
    {
        std::lock_guard lock(m_cMutex);
        lines.swap(m_vecPendingLog);
        fn = m_fnLog;
    }
    if (fn)
        for (const std::string& l : lines)
            fn(l);
}
