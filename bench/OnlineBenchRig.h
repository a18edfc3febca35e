#pragma once
// The rig of the go-online benchmarks: units of one family served by emulators inside a private network
// namespace, the program's core online on the namespace's address, and the figures each benchmark
// reports: the time from the first discovery reply a unit sends to every unit read, frames per unit
// (every frame a unit received on its device port and every datagram it sent, its discovery reply
// included), the round trip of one small datagram between the program's address and a unit's address
// measured in the same namespace, the ratio of the time to frames per unit x that round trip, the time
// against the single unit's of the same run, and where a frame waits (unit_per_frame_us from a request
// reaching a unit's socket to its reply leaving the unit, program_per_frame_us from that reply leaving to
// the unit's next request arriving). And the program's comms threads, which read, check and apply
// every unit's frames, added up over the comms threads (comms_threads of them): their CPU time per
// frame of every unit (comms_cpu_per_frame_us), their CPU time against the measured time (comms_busy;
// near comms_threads they are what the units wait for), and the time they were ready to run but
// waited for a processor, against the measured time (comms_waiting_for_cpu: the machine's load); start_ms,
// from the first discovery reply to the median unit's first request on its device port (discovery, the models
// built, the links opened), and start_last_ms to the last unit's; what that start waits for:
// discovery_last_ms, from the first discovery reply to the last one a unit sent, and taken_in_ms, to the main
// thread having taken the last unit into the system (its link started); main_add_cpu_ms, the main thread's
// CPU time in CCore::vAddPendingDevices (the models built and the links started: steadier under load than the
// times), and main_add_faults, the page faults it took there (fresh memory first touched: on a virtual
// machine the dearest part of building a model). And the wire's floor for the same exchanges (wire_floor_ms):
// every unit's device-port requests of a program's run sent again, each as soon as the unit's replies to the
// one before are in, by a client that does nothing else, on as many threads as the program has comms threads,
// against freshly made emulated units of the same configuration (units that already served a run answer
// faster or slower than new ones), taken in alternating order with the program's runs: after the program in
// odd iterations, before it in even ones (the exchanges recorded in the iteration before); x_wire_floor is
// the program's time against it (goal 1.5), start_last_over_wire_floor the start phase (first discovery reply
// to the last unit's first request) against it (goal under 0.25), replay_cpu_per_frame_us the replay
// client's CPU time per frame, and comms_cpu_over_replay_cpu the program's comms threads' CPU time against
// the replay client's for the same exchanges (goal 2); wire_floor_x_single_unit is the floor against the
// program's single unit: no program on this machine can bring its own x_single_unit below that.
//
// Header-only: each benchmark is a program of its own that includes the namespace harness once.

#include "DeviceEmulator.h"
#include "EmulatorFrame.h"

#include "core/CommsThreads.h"
#include "core/Core.h"
#include "core/Device.h"
#include "core/NetworkAdapters.h"

#include "../tests/support/NetNamespace.h"
#include "../tests/support/ScopedDeviceFamily.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

namespace online_bench
{

using Clock = std::chrono::steady_clock;

// One run's result, written by the run inside the namespace's child process into shared memory.
struct SRunResult
{
    bool bDone = false;
    double dSeconds = 0;
    double dFramesPerUnit = 0;
    double dRoundTripSeconds = 0;
    double dUnitSeconds = 0;
    double dProgramSeconds = 0;
    // The comms threads' CPU time from going online to every unit read, and their wait for a processor.
    double dCommsCpuSeconds = 0;
    double dCommsWaitSeconds = 0;
    size_t nCommsThreads = 0;
    // From the first discovery reply to the median unit's first request on its device port, and to the
    // last unit's.
    double dStartSeconds = 0;
    double dStartLastSeconds = 0;
    // From the first discovery reply to the last unit's, and to every unit taken into the system.
    double dDiscoveryLastSeconds = 0;
    double dTakenInSeconds = 0;
    // The same exchanges again without the program (vMeasureWireFloor), and the replay client's CPU time.
    double dWireFloorSeconds = 0;
    double dReplayCpuSeconds = 0;
    // Set by the benchmark loop: take the floor before the program's run, from the exchanges the
    // iteration before recorded in the store (shared memory that outlives the iteration's process).
    bool bFloorFirst = false;
    uint8_t* pchExchangeStore = nullptr;
    size_t nExchangeStoreCapacity = 0;
    // The main thread's CPU time taking the found units into the system (models built, links started).
    double dMainAddCpuSeconds = 0;
    double dMainAddFaults = 0; // and its page faults there
    char achError[256] = {};
};

inline void vFail(SRunResult* pResult, const std::string& s)
{
    std::snprintf(pResult->achError, sizeof pResult->achError, "%s", s.c_str());
}

// Median round trip of a 20-byte datagram from the program's address to a unit's address and back.
inline double dMeasureRoundTrip()
{
    const int a = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int b = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    inet_pton(AF_INET, CNetNamespace::ENGINE_ADDRESS, &sa.sin_addr);
    sockaddr_in sb{};
    sb.sin_family = AF_INET;
    inet_pton(AF_INET, CNetNamespace::strDeviceAddress(0).c_str(), &sb.sin_addr);
    ::bind(a, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::bind(b, reinterpret_cast<sockaddr*>(&sb), sizeof sb);
    socklen_t len = sizeof sb;
    ::getsockname(b, reinterpret_cast<sockaddr*>(&sb), &len);
    std::thread echo(
        [b]
        {
            char buf[64];
            for (int i = 0; i < 501; ++i)
            {
                sockaddr_in from{};
                socklen_t fl = sizeof from;
                pollfd p{b, POLLIN, 0};
                if (::poll(&p, 1, 1000) <= 0)
                    return;
                const ssize_t n = ::recvfrom(b, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fl);
                if (n > 0)
                    ::sendto(b, buf, size_t(n), 0, reinterpret_cast<sockaddr*>(&from), fl);
            }
        });
    std::vector<double> v;
    char buf[64] = {};
    for (int i = 0; i < 501; ++i)
    {
        const auto t0 = Clock::now();
        ::sendto(a, buf, 20, 0, reinterpret_cast<sockaddr*>(&sb), sizeof sb);
        pollfd p{a, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            break;
        ::recv(a, buf, sizeof buf, 0);
        v.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    echo.join();
    ::close(a);
    ::close(b);
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median of the emulator's and of the program's time per frame (see SRunResult).
inline void vMeasureShares(const std::vector<std::unique_ptr<CDeviceEmulator>>& vecEmulators,
                           Clock::time_point tFrom, Clock::time_point tTo, SRunResult* pResult)
{
    std::vector<double> vecUnit;
    std::vector<double> vecProgram;
    for (const auto& e : vecEmulators)
    {
        std::vector<std::vector<Clock::time_point>> vecIn;
        std::vector<std::vector<Clock::time_point>> vecOut;
        for (const CReceivedFrame& f : e->vecGetReceived())
        {
            if (f.m_ePort != EEmulatorPort::eDevice || f.m_tArrived < tFrom || f.m_tArrived > tTo)
                continue;
            if (vecIn.size() <= f.m_ulDevice)
                vecIn.resize(f.m_ulDevice + 1);
            vecIn[f.m_ulDevice].push_back(f.m_tArrived);
        }
        for (const CSentDatagram& d : e->vecGetSent())
        {
            if (d.m_tQueued < tFrom || d.m_tQueued > tTo)
                continue;
            if (vecOut.size() <= d.m_ulDevice)
                vecOut.resize(d.m_ulDevice + 1);
            vecOut[d.m_ulDevice].push_back(d.m_tQueued);
        }
        for (size_t u = 0; u < vecIn.size() && u < vecOut.size(); ++u)
        {
            std::vector<Clock::time_point>& in = vecIn[u];
            std::vector<Clock::time_point>& out = vecOut[u];
            std::sort(in.begin(), in.end());
            std::sort(out.begin(), out.end());
            for (const Clock::time_point t : in)
            {
                const auto it = std::lower_bound(out.begin(), out.end(), t);
                if (it != out.end())
                    vecUnit.push_back(std::chrono::duration<double>(*it - t).count());
            }
            for (const Clock::time_point t : out)
            {
                const auto it = std::upper_bound(in.begin(), in.end(), t);
                if (it != in.end())
                    vecProgram.push_back(std::chrono::duration<double>(*it - t).count());
            }
        }
    }
    auto dMedian = [](std::vector<double>& v)
    {
        if (v.empty())
            return 0.0;
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    pResult->dUnitSeconds = dMedian(vecUnit);
    pResult->dProgramSeconds = dMedian(vecProgram);
}

// The CPU time and the wait for a processor of the core's comms threads, added up, read from another
// thread while they run: started before the core goes online, stopped when every unit is read. Each
// thread is found by a task posted to its context that waits until every thread has one.
class CCommsThreadClock
{
public:
    explicit CCommsThreadClock(CCore& core)
    {
        // Shared with the tasks: the last of them may still be waking when this constructor returns.
        struct CMeeting
        {
            size_t nThreads = corecomms::nCommsThreadCount();
            std::mutex cMutex;
            std::condition_variable cAllThere;
            std::vector<std::pair<clockid_t, pid_t>> vecIds;
        };
        auto pcMeeting = std::make_shared<CMeeting>();
        for (size_t i = 0; i < pcMeeting->nThreads; ++i)
            boost::asio::post(core.cCommsThreadIOContext(i),
                              [pcMeeting]
                              {
                                  clockid_t cid{};
                                  pthread_getcpuclockid(pthread_self(), &cid);
                                  std::unique_lock<std::mutex> lock(pcMeeting->cMutex);
                                  pcMeeting->vecIds.emplace_back(cid,
                                                                 static_cast<pid_t>(::syscall(SYS_gettid)));
                                  pcMeeting->cAllThere.notify_all();
                                  pcMeeting->cAllThere.wait(
                                      lock, [&] { return pcMeeting->vecIds.size() == pcMeeting->nThreads; });
                              });
        {
            std::unique_lock<std::mutex> lock(pcMeeting->cMutex);
            pcMeeting->cAllThere.wait(lock, [&] { return pcMeeting->vecIds.size() == pcMeeting->nThreads; });
            m_vecIds = pcMeeting->vecIds;
        }
        m_dCpuFrom = dCpu();
        m_dWaitFrom = dWait();
    }
    size_t nThreads() const { return m_vecIds.size(); }
    void vStop(SRunResult* pResult) const
    {
        pResult->dCommsCpuSeconds = dCpu() - m_dCpuFrom;
        pResult->dCommsWaitSeconds = dWait() - m_dWaitFrom;
        pResult->nCommsThreads = m_vecIds.size();
    }

private:
    double dCpu() const
    {
        double d = 0;
        for (const auto& [cid, tid] : m_vecIds)
        {
            timespec ts{};
            if (::clock_gettime(cid, &ts) == 0)
                d += double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
        }
        return d;
    }
    // How long the threads have waited, ready to run, for a processor (the scheduler's statistics).
    double dWait() const
    {
        double d = 0;
        for (const auto& [cid, tid] : m_vecIds)
        {
            char achPath[64];
            std::snprintf(achPath, sizeof achPath, "/proc/self/task/%d/schedstat", int(tid));
            FILE* f = std::fopen(achPath, "r");
            if (!f)
                continue;
            unsigned long long ullRun = 0, ullWait = 0;
            if (std::fscanf(f, "%llu %llu", &ullRun, &ullWait) == 2)
                d += double(ullWait) * 1e-9;
            std::fclose(f);
        }
        return d;
    }

    std::vector<std::pair<clockid_t, pid_t>> m_vecIds;
    double m_dCpuFrom = 0;
    double m_dWaitFrom = 0;
};

// The core's primary adapter is the namespace's program address, no secondary one.
inline void vUseNamespaceAdapter(CCore& core)
{
    std::vector<CNetworkAdapterInfo> all;
    vGetNetworkAdapters(&core, all);
    for (const CNetworkAdapterInfo& a : all)
        if (a.m_strIp == CNetNamespace::ENGINE_ADDRESS)
            core.m_cAppPrefs.m_cPrimaryInterface = a;
    core.m_cAppPrefs.m_cSecondaryInterface = cNoAdapterRecord();
}

// The calling thread's CPU time so far.
inline double dThreadCpuSeconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The calling thread's page faults so far.
inline double dThreadFaults()
{
    rusage ru{};
    ::getrusage(RUSAGE_THREAD, &ru);
    return double(ru.ru_minflt + ru.ru_majflt);
}

// Standard output into /dev/null while it lives: the engine prints a line per reply.
class CSilentStdout
{
public:
    CSilentStdout()
    {
        std::fflush(stdout);
        m_iSaved = ::dup(1);
        m_iNull = ::open("/dev/null", O_WRONLY);
        ::dup2(m_iNull, 1);
    }
    ~CSilentStdout()
    {
        std::fflush(stdout);
        ::dup2(m_iSaved, 1);
        ::close(m_iSaved);
        ::close(m_iNull);
    }
    CSilentStdout(const CSilentStdout&) = delete;
    CSilentStdout& operator=(const CSilentStdout&) = delete;

private:
    int m_iSaved = -1;
    int m_iNull = -1;
};

// Time, frames per unit and shares of a run that ended at tAllRead: from the first discovery reply
// (method 104) a unit sent, every datagram the units sent and every frame they received on their device
// ports up to the end. tTakenIn: when the main thread had taken the last unit in.
inline void vCountRun(const std::vector<std::unique_ptr<CDeviceEmulator>>& vecEmulators, uint32_t ulUnits,
                      Clock::time_point tAllRead, Clock::time_point tTakenIn, SRunResult* pResult)
{
    std::vector<CSentDatagram> vecSent;
    std::vector<CReceivedFrame> vecReceived;
    for (const auto& e : vecEmulators)
    {
        const std::vector<CSentDatagram> v = e->vecGetSent();
        vecSent.insert(vecSent.end(), v.begin(), v.end());
        const std::vector<CReceivedFrame> r = e->vecGetReceived();
        vecReceived.insert(vecReceived.end(), r.begin(), r.end());
    }
    Clock::time_point tFirstReply = tAllRead;
    for (const CSentDatagram& d : vecSent)
        if (d.m_lMethod == 104 && d.m_tQueued < tFirstReply)
            tFirstReply = d.m_tQueued;
    // The last unit's first discovery reply (the program's later broadcasts are answered again).
    Clock::time_point tLastFirstReply = tFirstReply;
    for (const auto& e : vecEmulators)
    {
        std::map<uint32_t, Clock::time_point> mapFirstReply;
        for (const CSentDatagram& d : e->vecGetSent())
            if (d.m_lMethod == 104)
            {
                auto it = mapFirstReply.try_emplace(d.m_ulDevice, d.m_tQueued).first;
                it->second = std::min(it->second, d.m_tQueued);
            }
        for (const auto& [ulDevice, t] : mapFirstReply)
            tLastFirstReply = std::max(tLastFirstReply, t);
    }
    pResult->dDiscoveryLastSeconds = std::chrono::duration<double>(tLastFirstReply - tFirstReply).count();
    pResult->dTakenInSeconds = std::chrono::duration<double>(tTakenIn - tFirstReply).count();
    size_t nFrames = 0;
    for (const CSentDatagram& d : vecSent)
        if (d.m_tQueued >= tFirstReply && d.m_tQueued <= tAllRead)
            nFrames += d.m_ulFrames;
    for (const CReceivedFrame& f : vecReceived)
        if (f.m_ePort == EEmulatorPort::eDevice && f.m_tReceived >= tFirstReply && f.m_tReceived <= tAllRead)
            ++nFrames;
    vMeasureShares(vecEmulators, tFirstReply, tAllRead, pResult);
    // When the units' reads began: the median unit's first request on its device port.
    std::vector<double> vecFirst;
    for (const auto& e : vecEmulators)
    {
        std::map<uint32_t, Clock::time_point> mapFirst;
        for (const CReceivedFrame& f : e->vecGetReceived())
            if (f.m_ePort == EEmulatorPort::eDevice && f.m_tArrived >= tFirstReply)
            {
                auto it = mapFirst.try_emplace(f.m_ulDevice, f.m_tArrived).first;
                it->second = std::min(it->second, f.m_tArrived);
            }
        for (const auto& [ulDevice, t] : mapFirst)
            vecFirst.push_back(std::chrono::duration<double>(t - tFirstReply).count());
    }
    if (!vecFirst.empty())
    {
        std::nth_element(vecFirst.begin(), vecFirst.begin() + std::ptrdiff_t(vecFirst.size() / 2),
                         vecFirst.end());
        pResult->dStartSeconds = vecFirst[vecFirst.size() / 2];
        pResult->dStartLastSeconds = *std::max_element(vecFirst.begin(), vecFirst.end());
    }
    pResult->dSeconds = std::chrono::duration<double>(tAllRead - tFirstReply).count();
    pResult->dFramesPerUnit = double(nFrames) / ulUnits;
    pResult->bDone = true;
}

// One unit's exchanges as the program had them: its requests on the device port, in order, and how many
// datagrams the unit sent back to the program's port for each.
struct SRecordedExchanges
{
    std::string strAddress;
    uint16_t usPort = 0;
    std::vector<std::vector<uint8_t>> vecRequests;
    std::vector<uint32_t> vecReplies;
};

inline std::vector<SRecordedExchanges>
vecRecordedExchanges(const std::vector<std::unique_ptr<CDeviceEmulator>>& vecEmulators, Clock::time_point tTo)
{
    std::vector<SRecordedExchanges> vecUnits;
    for (const auto& e : vecEmulators)
    {
        const CEmulatorConfig& c = e->cGetConfig();
        std::vector<std::vector<const CReceivedFrame*>> vecIn(c.m_ulCount);
        std::vector<std::vector<const CSentDatagram*>> vecOut(c.m_ulCount);
        const std::vector<CReceivedFrame> vecReceived = e->vecGetReceived();
        const std::vector<CSentDatagram> vecSent = e->vecGetSent();
        for (const CReceivedFrame& f : vecReceived)
            if (f.m_ePort == EEmulatorPort::eDevice && f.m_ulDevice < c.m_ulCount && f.m_tReceived <= tTo &&
                f.m_strFromAddress == CNetNamespace::ENGINE_ADDRESS && !f.m_bMalformed)
                vecIn[f.m_ulDevice].push_back(&f);
        for (const CSentDatagram& d : vecSent)
            if (d.m_ulDevice < c.m_ulCount && d.m_tQueued <= tTo && !d.m_bRefused && !d.m_bDropped)
                vecOut[d.m_ulDevice].push_back(&d);
        for (uint32_t u = 0; u < c.m_ulCount && u < c.m_vecAddresses.size(); ++u)
        {
            SRecordedExchanges x;
            x.strAddress = c.m_vecAddresses[u];
            x.usPort = c.m_usDevicePort;
            std::vector<const CReceivedFrame*>& in = vecIn[u];
            std::stable_sort(in.begin(), in.end(),
                             [](const CReceivedFrame* a, const CReceivedFrame* b)
                             { return a->m_tReceived < b->m_tReceived; });
            for (size_t i = 0; i < in.size(); ++i)
            {
                const CReceivedFrame& f = *in[i];
                x.vecRequests.push_back(
                    CEmulatorFrame(f.m_lChannel, f.m_lObject, f.m_lMethod, f.m_vecPayload).vecEncode());
                // The unit answers a request while it handles it, before it reads the next one.
                const Clock::time_point tNext = i + 1 < in.size() ? in[i + 1]->m_tReceived : tTo;
                uint32_t ulReplies = 0;
                for (const CSentDatagram* d : vecOut[u])
                    if (d->m_usToPort == f.m_usFromPort && d->m_strToAddress == f.m_strFromAddress &&
                        d->m_tQueued >= f.m_tReceived && d->m_tQueued < tNext)
                        ++ulReplies;
                x.vecReplies.push_back(ulReplies);
            }
            if (!x.vecRequests.empty())
                vecUnits.push_back(std::move(x));
        }
    }
    return vecUnits;
}

// Sends every unit's recorded requests again from the program's address, each unit's next request as soon
// as its replies to the one before are in, the units spread over nThreads threads that each wait for
// their sockets with epoll and do nothing else; the time from the first request to the last reply.
// Returns false (with the reason) when a reply does not come within a second.
inline bool bReplayExchanges(std::vector<SRecordedExchanges> vecUnits, size_t nThreads, double& dSeconds,
                             double& dCpuSeconds, std::string& strError)
{
    std::atomic<long long> llCpuNs{0};
    struct SUnit
    {
        const SRecordedExchanges* p = nullptr;
        int iSocket = -1;
        size_t nNext = 0;       // the request to send next
        uint32_t ulAwaited = 0; // replies still to come for the one sent
    };
    nThreads = std::max<size_t>(1, std::min(nThreads, vecUnits.size()));
    std::vector<std::vector<SUnit>> vecByThread(nThreads);
    bool bSocketsOk = true;
    for (size_t i = 0; i < vecUnits.size(); ++i)
    {
        SUnit u;
        u.p = &vecUnits[i];
        u.iSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, CNetNamespace::ENGINE_ADDRESS, &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(u.p->usPort);
        if (u.iSocket < 0 || inet_pton(AF_INET, u.p->strAddress.c_str(), &remote.sin_addr) != 1 ||
            ::bind(u.iSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::connect(u.iSocket, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0)
            bSocketsOk = false;
        vecByThread[i % nThreads].push_back(u);
    }
    std::atomic<bool> bLost{false};
    if (bSocketsOk)
    {
        std::mutex cMutex;
        std::condition_variable cGo;
        bool bGo = false;
        auto fnRun = [&](std::vector<SUnit>& vecMine)
        {
            const int iPoll = ::epoll_create1(0);
            for (size_t i = 0; i < vecMine.size(); ++i)
            {
                epoll_event ev{};
                ev.events = EPOLLIN;
                ev.data.u64 = i;
                ::epoll_ctl(iPoll, EPOLL_CTL_ADD, vecMine[i].iSocket, &ev);
            }
            // Sends the unit's requests up to the next one that is answered.
            auto vSendOn = [](SUnit& u)
            {
                while (u.ulAwaited == 0 && u.nNext < u.p->vecRequests.size())
                {
                    const std::vector<uint8_t>& r = u.p->vecRequests[u.nNext];
                    ::send(u.iSocket, r.data(), r.size(), 0);
                    u.ulAwaited = u.p->vecReplies[u.nNext];
                    ++u.nNext;
                }
            };
            {
                std::unique_lock<std::mutex> lock(cMutex);
                cGo.wait(lock, [&] { return bGo; });
            }
            const double dCpuFrom = dThreadCpuSeconds();
            size_t nOpen = 0;
            for (SUnit& u : vecMine)
            {
                vSendOn(u);
                if (u.ulAwaited > 0)
                    ++nOpen;
            }
            uint8_t buf[2048];
            epoll_event events[64];
            while (nOpen > 0)
            {
                const int n = ::epoll_wait(iPoll, events, 64, 1000);
                if (n <= 0)
                {
                    bLost = true;
                    break;
                }
                for (int k = 0; k < n; ++k)
                {
                    SUnit& u = vecMine[events[k].data.u64];
                    while (::recv(u.iSocket, buf, sizeof buf, 0) >= 0)
                    {
                        if (u.ulAwaited > 0 && --u.ulAwaited == 0)
                        {
                            vSendOn(u);
                            if (u.ulAwaited == 0)
                                --nOpen;
                        }
                    }
                }
            }
            llCpuNs += static_cast<long long>((dThreadCpuSeconds() - dCpuFrom) * 1e9);
            ::close(iPoll);
        };
        std::vector<std::thread> vecThreads;
        for (size_t t = 0; t < nThreads; ++t)
            vecThreads.emplace_back(fnRun, std::ref(vecByThread[t]));
        const Clock::time_point t0 = Clock::now();
        {
            std::lock_guard<std::mutex> lock(cMutex);
            bGo = true;
        }
        cGo.notify_all();
        for (std::thread& t : vecThreads)
            t.join();
        dSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
        dCpuSeconds = double(llCpuNs.load()) * 1e-9;
    }
    for (std::vector<SUnit>& v : vecByThread)
        for (SUnit& u : v)
            if (u.iSocket >= 0)
                ::close(u.iSocket);
    if (!bSocketsOk)
        strError = "no socket for the replay";
    else if (bLost)
        strError = "a unit did not answer the replay";
    return bSocketsOk && !bLost;
}

// The recorded exchanges written into the result's store for the next iteration (false when they do not
// fit), and read back from it.
inline bool bStoreExchanges(const std::vector<SRecordedExchanges>& vecUnits, SRunResult* pResult)
{
    std::vector<uint8_t> v;
    auto vPut = [&v](uint64_t n)
    { v.insert(v.end(), reinterpret_cast<uint8_t*>(&n), reinterpret_cast<uint8_t*>(&n) + 8); };
    auto vPutBytes = [&](const void* p, size_t n)
    {
        vPut(n);
        v.insert(v.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    vPut(vecUnits.size());
    for (const SRecordedExchanges& x : vecUnits)
    {
        vPutBytes(x.strAddress.data(), x.strAddress.size());
        vPut(x.usPort);
        vPut(x.vecRequests.size());
        for (size_t i = 0; i < x.vecRequests.size(); ++i)
        {
            vPutBytes(x.vecRequests[i].data(), x.vecRequests[i].size());
            vPut(x.vecReplies[i]);
        }
    }
    if (!pResult->pchExchangeStore || v.size() + 8 > pResult->nExchangeStoreCapacity)
        return false;
    const uint64_t n = v.size();
    std::memcpy(pResult->pchExchangeStore, &n, 8);
    std::memcpy(pResult->pchExchangeStore + 8, v.data(), v.size());
    return true;
}

inline std::vector<SRecordedExchanges> vecStoredExchanges(const SRunResult* pResult)
{
    std::vector<SRecordedExchanges> vecUnits;
    if (!pResult->pchExchangeStore)
        return vecUnits;
    uint64_t nBytes = 0;
    std::memcpy(&nBytes, pResult->pchExchangeStore, 8);
    const uint8_t* p = pResult->pchExchangeStore + 8;
    const uint8_t* pEnd = p + std::min<uint64_t>(nBytes, pResult->nExchangeStoreCapacity - 8);
    bool bOk = true;
    auto ullGet = [&]() -> uint64_t
    {
        uint64_t n = 0;
        if (pEnd - p < 8)
            bOk = false;
        else
        {
            std::memcpy(&n, p, 8);
            p += 8;
        }
        return n;
    };
    auto vecGet = [&]() -> std::vector<uint8_t>
    {
        const uint64_t n = ullGet();
        if (!bOk || uint64_t(pEnd - p) < n)
        {
            bOk = false;
            return {};
        }
        std::vector<uint8_t> r(p, p + n);
        p += n;
        return r;
    };
    const uint64_t nUnits = ullGet();
    for (uint64_t u = 0; bOk && u < nUnits; ++u)
    {
        SRecordedExchanges x;
        const std::vector<uint8_t> a = vecGet();
        x.strAddress.assign(a.begin(), a.end());
        x.usPort = static_cast<uint16_t>(ullGet());
        const uint64_t nRequests = ullGet();
        for (uint64_t i = 0; bOk && i < nRequests; ++i)
        {
            x.vecRequests.push_back(vecGet());
            x.vecReplies.push_back(static_cast<uint32_t>(ullGet()));
        }
        vecUnits.push_back(std::move(x));
    }
    if (!bOk)
        vecUnits.clear();
    return vecUnits;
}

// The wire's floor (see the top of this file): the recorded exchanges replayed against the emulators
// given, freshly made.
inline void vMeasureWireFloor(const std::vector<std::unique_ptr<CDeviceEmulator>>& vecFresh,
                              const std::vector<SRecordedExchanges>& vecUnits, SRunResult* pResult)
{
    std::string strError;
    double dSeconds = 0, dCpu = 0;
    if (!vecUnits.empty() &&
        bReplayExchanges(vecUnits, corecomms::nCommsThreadCount(), dSeconds, dCpu, strError))
    {
        pResult->dWireFloorSeconds = dSeconds;
        pResult->dReplayCpuSeconds = dCpu;
    }
    else
    {
        pResult->bDone = false;
        vFail(pResult, "wire floor: " + (vecUnits.empty() ? std::string("no exchanges recorded") : strError));
    }
    for (const auto& e : vecFresh)
        e->vStop();
}

// What one family's go-online benchmark gives the shared run: how its units are emulated and when the
// program has read one.
struct SFamilyOnlineRun
{
    uint32_t ulFamily = 0;
    DeviceCreator fnCreate;
    // The family's own registration, as the application makes it at start (its traits: the building of
    // its shared tables when the program goes online among them); the creator is fnCreate still.
    std::function<void()> fnRegisterFamily;
    std::wstring strLogPath;
    std::chrono::seconds deadline{60};
    uint32_t ulUnitsPerEmulator = 16;
    // The emulator of the units from ulFirst on (config.m_ulCount of them, at most ulUnitsPerEmulator):
    // the family's handler, model, addresses, device port and MACs.
    std::function<void(CEmulatorConfig&, uint32_t ulFirst)> fnConfigure;
    // What each emulated unit holds before it goes online (presets in use, ...).
    std::function<void(CEmulatedDevice&)> fnPrepareUnit;
    // True once the program has read a unit (false for another family's); called with its link lock held.
    std::function<bool(CDevice&)> fnIsRead;
    // The failure names how many units were read.
    bool bSayHowManyRead = false;
};

// A unit of the family read in get mode: the load counter reached the load total, the bulk transfer
// ended and nothing is queued or awaiting its reply (a family's fnIsRead).
// The family is told by the unit's exact type: a dynamic_cast, a few hundred instructions, for every unit
// not yet read in every round of the watch, took the main thread more CPU than the units' models.
template <class TDevice> bool bIsFirstReadDone(CDevice& d)
{
    return typeid(d) == typeid(TDevice) && !d.m_bBulkLoad && d.m_ulLoadExpected > 0 &&
           d.m_ulLoadReceived >= d.m_ulLoadExpected && d.nGetQueueLength() == 0 && !d.bHasMessageInFlight();
}

// The units from ulFirst on, one namespace device address each (for a family's fnConfigure).
inline void vAddUnitAddresses(CEmulatorConfig& c, uint32_t ulFirst)
{
    for (uint32_t i = 0; i < c.m_ulCount; ++i)
        c.m_vecAddresses.push_back(CNetNamespace::strDeviceAddress(ulFirst + i));
}

// The run of a family whose units are all of one model: 90 s to read them all, 16 units an emulator,
// one namespace address a unit, MACs 00:1D:C1:ucMacByte:first:index, the family's emulator handler
// THandler, a unit read once its load is done (bIsFirstReadDone<TDevice>), the failure naming how many
// were read. The family adds what its units hold (fnPrepareUnit).
template <class THandler, class TDevice>
SFamilyOnlineRun cOneModelRun(uint32_t ulFamily, DeviceCreator fnCreate, const std::wstring& strName,
                              int32_t lModel, uint8_t ucMacByte)
{
    SFamilyOnlineRun r;
    r.ulFamily = ulFamily;
    r.fnCreate = fnCreate;
    r.strLogPath = L"/tmp/vantor-bench-" + strName + L"-log.txt";
    r.deadline = std::chrono::seconds(90);
    r.ulUnitsPerEmulator = 16;
    r.bSayHowManyRead = true;
    r.fnConfigure = [lModel, ucMacByte](CEmulatorConfig& c, uint32_t ulFirst)
    {
        c.m_lModel = lModel;
        vAddUnitAddresses(c, ulFirst);
        c.m_aucMacBase = {0x00, 0x1D, 0xC1, ucMacByte, static_cast<uint8_t>(ulFirst), 0x00};
        c.m_pcFamilyHandler = std::make_shared<THandler>();
    };
    r.fnIsRead = &bIsFirstReadDone<TDevice>;
    return r;
}

// One run of a family's units from their discovery reply to fully read: the emulators started, the
// core online on the namespace's address, the main thread taking the units found and watching them
// until every one is read, then the counts of the run and the wire's floor.
inline void vRunFamilyOnline(const SFamilyOnlineRun& cRun, uint32_t ulUnits, SRunResult* pResult)
{
    std::string why;
    if (!CNetNamespace::bIsInPrivateNamespace(why))
        return vFail(pResult, "not in a private namespace: " + why);
    pResult->dRoundTripSeconds = dMeasureRoundTrip();

    // Several emulators of ulUnitsPerEmulator units each, one thread apiece: one emulator thread for all
    // of them would itself take longer per frame than the program does, and the figure would measure it.
    auto bMakeEmulators = [&](std::vector<std::unique_ptr<CDeviceEmulator>>& vecMade)
    {
        for (uint32_t ulFirst = 0; ulFirst < ulUnits; ulFirst += cRun.ulUnitsPerEmulator)
        {
            CEmulatorConfig c;
            c.m_ulCount = std::min(cRun.ulUnitsPerEmulator, ulUnits - ulFirst);
            c.m_vecAddresses.clear();
            c.m_bAllowNamespace = true;
            c.m_ulRecordLimit = 1000000;
            cRun.fnConfigure(c, ulFirst);
            auto pcEmulator = std::make_unique<CDeviceEmulator>(c);
            if (cRun.fnPrepareUnit)
                for (uint32_t i = 0; i < c.m_ulCount; ++i)
                    pcEmulator->vModifyDevice(i, cRun.fnPrepareUnit);
            std::string err;
            if (!pcEmulator->bStart(err))
            {
                vFail(pResult, "emulator: " + err);
                return false;
            }
            vecMade.push_back(std::move(pcEmulator));
        }
        return true;
    };
    // The floor first, from the exchanges of the iteration before, on emulators of its own.
    const std::vector<SRecordedExchanges> vecEarlier =
        pResult->bFloorFirst ? vecStoredExchanges(pResult) : std::vector<SRecordedExchanges>();
    if (!vecEarlier.empty())
    {
        std::vector<std::unique_ptr<CDeviceEmulator>> vecFresh;
        if (!bMakeEmulators(vecFresh))
            return;
        vMeasureWireFloor(vecFresh, vecEarlier, pResult);
        if (pResult->achError[0])
            return;
    }
    std::vector<std::unique_ptr<CDeviceEmulator>> vecEmulators;
    if (!bMakeEmulators(vecEmulators))
        return;

    if (cRun.fnRegisterFamily)
        cRun.fnRegisterFamily();
    CScopedDeviceFamily family(cRun.ulFamily, cRun.fnCreate);
    Clock::time_point tAllRead;
    {
        CCore core;
        core.m_cLogFile.m_strPath = cRun.strLogPath;
        vUseNamespaceAdapter(core);
        std::optional<CSilentStdout> silence(std::in_place);
        const CCommsThreadClock cCommsClock(core);
        core.vSetOnline(true);

        const auto deadline = Clock::now() + cRun.deadline;
        bool bAllRead = false;
        Clock::time_point tTakenIn{};
        std::set<const CDevice*> setRead;
        while (core.m_bOnline && Clock::now() < deadline)
        {
            // The program's main thread takes the units found when discovery hands them over; once
            // every unit is in the system there is nothing to take, and asking would only hold the
            // core's lock against the comms thread.
            if (core.m_vecDevices.size() < ulUnits)
            {
                const double dCpuFrom = dThreadCpuSeconds();
                const double dFaultsFrom = dThreadFaults();
                core.vAddPendingDevices();
                pResult->dMainAddCpuSeconds += dThreadCpuSeconds() - dCpuFrom;
                pResult->dMainAddFaults += dThreadFaults() - dFaultsFrom;
                if (core.m_vecDevices.size() >= ulUnits)
                    tTakenIn = Clock::now();
            }
            // A unit once read stays counted, so that the watch takes the links' locks less and less.
            // A link's lock is only tried: the watch never makes the comms thread wait for it, or
            // wake it when it lets go, which would count against the program (a unit busy now is
            // looked at again in the next round).
            for (CDevice* p : core.m_vecDevices)
            {
                if (setRead.count(p) || !p->bIsConnected())
                    continue;
                std::unique_lock<std::recursive_mutex> lock(p->m_cCommsMutex, std::try_to_lock);
                if (!lock.owns_lock())
                    continue;
                if (cRun.fnIsRead(*p))
                    setRead.insert(p);
            }
            if (setRead.size() >= ulUnits)
            {
                bAllRead = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        tAllRead = Clock::now();
        cCommsClock.vStop(pResult);
        silence.reset();
        if (!bAllRead)
        {
            core.vSetOnline(false);
            return vFail(pResult, "not every unit was read in time" +
                                      (cRun.bSayHowManyRead ? " (" + std::to_string(setRead.size()) + " of " +
                                                                  std::to_string(ulUnits) + ")"
                                                            : std::string()));
        }
        vCountRun(vecEmulators, ulUnits, tAllRead, tTakenIn, pResult);
        core.vSetOnline(false);
    }
    const std::vector<SRecordedExchanges> vecRecorded = vecRecordedExchanges(vecEmulators, tAllRead);
    for (const auto& e : vecEmulators)
        e->vStop();
    bStoreExchanges(vecRecorded, pResult);
    if (vecEarlier.empty())
    {
        // The floor after the program, on emulators made for it.
        std::vector<std::unique_ptr<CDeviceEmulator>> vecFresh;
        if (!bMakeEmulators(vecFresh))
            return;
        vMeasureWireFloor(vecFresh, vecRecorded, pResult);
    }
}

// The benchmark loop: each iteration runs fnRun in a private namespace of its own (addresses for up to
// 128 units) and reports its time; the counters are the means over the iterations. pdSingleUnitSeconds
// keeps the single unit's mean of this run for the x_single_unit ratio of the larger cases.
inline void vRunOnlineBenchmark(benchmark::State& state, uint32_t ulUnits,
                                const std::function<void(uint32_t, SRunResult*)>& fnRun,
                                double* pdSingleUnitSeconds)
{
    auto* pResult = static_cast<SRunResult*>(
        mmap(nullptr, sizeof(SRunResult), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (pResult == MAP_FAILED)
    {
        state.SkipWithError("no shared memory for the result");
        return;
    }
    // The exchanges an iteration recorded, for the next one's floor (see the top of this file).
    constexpr size_t EXCHANGE_STORE_BYTES = size_t(64) << 20;
    auto* pchStore = static_cast<uint8_t*>(
        mmap(nullptr, EXCHANGE_STORE_BYTES, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (pchStore == MAP_FAILED)
        pchStore = nullptr;
    else
        std::memset(pchStore, 0, 8);
    CNetNamespace::SOptions options;
    options.m_ulDeviceAddresses = std::min<uint32_t>(ulUnits, 128);
    options.m_timeout = std::chrono::seconds(120);
    double dFrames = 0, dRoundTrip = 0, dSeconds = 0, dUnit = 0, dProgram = 0, dCommsCpu = 0, dCommsWait = 0,
           dStart = 0, dWireFloor = 0, dStartLast = 0, dMainAddCpu = 0, dMainAddFaults = 0, dReplayCpu = 0,
           dDiscoveryLast = 0, dTakenIn = 0;
    size_t nCommsThreads = 0;
    int n = 0;
    for (auto _ : state)
    {
        *pResult = SRunResult{};
        pResult->pchExchangeStore = pchStore;
        pResult->nExchangeStoreCapacity = pchStore ? EXCHANGE_STORE_BYTES : 0;
        pResult->bFloorFirst = n % 2 == 1;
        std::string message;
        const CNetNamespace::EResult r = CNetNamespace::eRun(
            message, [&] { fnRun(ulUnits, pResult); }, options);
        if (r == CNetNamespace::EResult::eSkipped)
        {
            state.SkipWithError(("no private network namespace: " + message).c_str());
            break;
        }
        if (r != CNetNamespace::EResult::ePassed || !pResult->bDone)
        {
            state.SkipWithError(("run failed: " + message + " " + pResult->achError).c_str());
            break;
        }
        state.SetIterationTime(pResult->dSeconds);
        dFrames += pResult->dFramesPerUnit;
        dRoundTrip += pResult->dRoundTripSeconds;
        dSeconds += pResult->dSeconds;
        dUnit += pResult->dUnitSeconds;
        dProgram += pResult->dProgramSeconds;
        dCommsCpu += pResult->dCommsCpuSeconds;
        dCommsWait += pResult->dCommsWaitSeconds;
        nCommsThreads = pResult->nCommsThreads;
        dStart += pResult->dStartSeconds;
        dWireFloor += pResult->dWireFloorSeconds;
        dReplayCpu += pResult->dReplayCpuSeconds;
        dStartLast += pResult->dStartLastSeconds;
        dDiscoveryLast += pResult->dDiscoveryLastSeconds;
        dTakenIn += pResult->dTakenInSeconds;
        dMainAddCpu += pResult->dMainAddCpuSeconds;
        dMainAddFaults += pResult->dMainAddFaults;
        ++n;
    }
    if (n > 0)
    {
        state.counters["frames_per_unit"] = dFrames / n;
        state.counters["round_trip_us"] = dRoundTrip / n * 1e6;
        state.counters["unit_per_frame_us"] = dUnit / n * 1e6;
        state.counters["program_per_frame_us"] = dProgram / n * 1e6;
        state.counters["start_ms"] = dStart / n * 1e3;
        state.counters["start_last_ms"] = dStartLast / n * 1e3;
        state.counters["discovery_last_ms"] = dDiscoveryLast / n * 1e3;
        state.counters["taken_in_ms"] = dTakenIn / n * 1e3;
        state.counters["main_add_cpu_ms"] = dMainAddCpu / n * 1e3;
        state.counters["main_add_faults"] = dMainAddFaults / n;
        state.counters["comms_threads"] = double(nCommsThreads);
        if (dFrames > 0)
            state.counters["comms_cpu_per_frame_us"] = dCommsCpu / (dFrames * ulUnits) * 1e6;
        if (dSeconds > 0)
        {
            state.counters["comms_busy"] = dCommsCpu / dSeconds;
            state.counters["comms_waiting_for_cpu"] = dCommsWait / dSeconds;
        }
        if (dRoundTrip > 0 && dFrames > 0)
            state.counters["time_to_frames_x_rtt"] = (dSeconds / n) / ((dFrames / n) * (dRoundTrip / n));
        if (ulUnits == 1)
            *pdSingleUnitSeconds = dSeconds / n;
        else if (*pdSingleUnitSeconds > 0)
            state.counters["x_single_unit"] = (dSeconds / n) / *pdSingleUnitSeconds;
        if (dWireFloor > 0)
        {
            state.counters["wire_floor_ms"] = dWireFloor / n * 1e3;
            state.counters["x_wire_floor"] = dSeconds / dWireFloor;
            state.counters["start_last_over_wire_floor"] = dStartLast / dWireFloor;
            if (dReplayCpu > 0 && dFrames > 0)
            {
                state.counters["replay_cpu_per_frame_us"] = dReplayCpu / (dFrames * ulUnits) * 1e6;
                state.counters["comms_cpu_over_replay_cpu"] = dCommsCpu / dReplayCpu;
            }
            if (ulUnits > 1 && *pdSingleUnitSeconds > 0)
                state.counters["wire_floor_x_single_unit"] = (dWireFloor / n) / *pdSingleUnitSeconds;
        }
    }
    munmap(pResult, sizeof(SRunResult));
    if (pchStore)
        munmap(pchStore, EXCHANGE_STORE_BYTES);
}

// The rows of a family's go-online benchmark (BENCHMARK(...)->Apply(&vFamilyOnlineRows)): 1 and 64
// units, the run's own time, three iterations, in milliseconds.
inline void vFamilyOnlineRows(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"units"})->Arg(1)->Arg(64)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}

// The benchmark of a family's go-online run: the run made once per process (by pfnMakeRun), the single
// unit's mean time of this process kept for the ratios of the larger cases.
template <SFamilyOnlineRun (*pfnMakeRun)()> void vRunFamilyOnlineBenchmark(benchmark::State& state)
{
    static const SFamilyOnlineRun s_cRun = pfnMakeRun();
    static double s_dSingleUnitSeconds = 0;
    vRunOnlineBenchmark(
        state, static_cast<uint32_t>(state.range(0)),
        [](uint32_t ulUnits, SRunResult* pResult) { vRunFamilyOnline(s_cRun, ulUnits, pResult); },
        &s_dSingleUnitSeconds);
}

} // namespace online_bench
