// libs: vantor_k37 vantor_model vantor_core vantor_devsim gtest
// K37 units from their discovery reply to fully read: the time from the first discovery reply an
// emulated unit sends to every unit's settings read by the program (device information, memory
// record, twelve channel read-backs, used-preset flags, and two stored presets of four sections
// each), for 1, 64 and 256 units at once. More than 128 units share their addresses between two K37
// models (201 and 202) on two device ports, as the program keeps one unit of a model per address;
// emulators of 16 units each, on a thread each, serve them. Each run goes in a private network namespace of
// its own (the program broadcasts to 255.255.255.255), made by the network tests' harness; where none can be
// made the benchmark is skipped with the reason.
//
// Counters: frames per unit (every frame a unit received on its device port and every datagram it
// sent, its discovery reply included), the round trip of one small datagram between the program's address and
// a unit's address measured in the same namespace, and the ratio of the measured time to frames per unit x
// that round trip (1 would be a link that never waits for anything but the wire; the links of several units
// run side by side, so the ratio is per unit); and x_single_unit, the time against the single unit's
// time measured first in the same run (the goals: 64 units within 2 x, 256 within 4 x); and where a frame
// waits, as medians per frame: unit_per_frame_us from a request reaching a unit's socket to its reply
// leaving the unit, program_per_frame_us from that reply leaving to the unit's next request arriving.
// When the first grows with the number of units, the emulator (one thread per 128 units) and not the
// program is what the figure measures.
#include "DeviceEmulator.h"
#include "families/k37/K37DeviceState.h"
#include "families/k37/K37FamilyHandler.h"

#include "core/Core.h"
#include "core/NetworkAdapters.h"
#include "devices/k37/K37Device.h"

// The namespace harness of the network tests.
#include "../tests/support/NetNamespace.cpp"
#include "../tests/support/NetNamespace.h"
#include "../tests/support/ScopedDeviceFamily.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr uint32_t MAX_UNITS_PER_MODEL = 128;
constexpr uint32_t UNITS_PER_EMULATOR = 16;

struct SRunResult
{
    bool bDone = false;
    double dSeconds = 0;
    double dFramesPerUnit = 0;
    double dRoundTripSeconds = 0;
    // Where a unit's read waits, per frame: from a request reaching the unit's socket to its reply
    // leaving (the emulator's share), and from a reply leaving to the unit's next request reaching its
    // socket (the program's share: the wire both ways, reading, applying and sending the next).
    double dUnitSeconds = 0;
    double dProgramSeconds = 0;
    char achError[256] = {};
};

void vFail(SRunResult* pResult, const std::string& s)
{
    std::snprintf(pResult->achError, sizeof pResult->achError, "%s", s.c_str());
}

// Median round trip of a 20-byte datagram from the program's address to a unit's address and back.
double dMeasureRoundTrip()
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
void vMeasureShares(const std::vector<std::unique_ptr<CDeviceEmulator>>& vecEmulators,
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

void vRunOnce(uint32_t ulUnits, SRunResult* pResult)
{
    std::string why;
    if (!CNetNamespace::bIsInPrivateNamespace(why))
        return vFail(pResult, "not in a private namespace: " + why);
    pResult->dRoundTripSeconds = dMeasureRoundTrip();

    // Up to 128 units per model, each on an address of its own; a second model takes the same
    // addresses on another device port. The units are served by several emulators of
    // UNITS_PER_EMULATOR units each, one thread apiece: one emulator thread for all of them would
    // itself take longer per frame than the program does, and the figure would measure it.
    std::vector<std::unique_ptr<CDeviceEmulator>> vecEmulators;
    for (uint32_t ulFirst = 0; ulFirst < ulUnits; ulFirst += UNITS_PER_EMULATOR)
    {
        const uint32_t ulModelIndex = ulFirst / MAX_UNITS_PER_MODEL;
        const uint32_t ulFirstAddress = ulFirst % MAX_UNITS_PER_MODEL;
        CEmulatorConfig c;
        c.m_lModel = ulModelIndex == 0 ? 201 : 202;
        c.m_ulCount = std::min(UNITS_PER_EMULATOR, ulUnits - ulFirst);
        c.m_vecAddresses.clear();
        for (uint32_t i = 0; i < c.m_ulCount; ++i)
            c.m_vecAddresses.push_back(CNetNamespace::strDeviceAddress(ulFirstAddress + i));
        c.m_usDevicePort = static_cast<uint16_t>(7077 + 100 * ulModelIndex);
        c.m_aucMacBase = {
            0x00, 0x1D, 0xC1, static_cast<uint8_t>(0x37 + ulModelIndex), static_cast<uint8_t>(ulFirstAddress),
            0x00};
        c.m_bAllowNamespace = true;
        c.m_ulRecordLimit = 1000000;
        c.m_pcFamilyHandler = std::make_shared<CK37FamilyHandler>();
        auto pcEmulator = std::make_unique<CDeviceEmulator>(c);
        for (uint32_t i = 0; i < c.m_ulCount; ++i)
            pcEmulator->vModifyDevice(i,
                                      [](CEmulatedDevice& d)
                                      {
                                          CK37DeviceState* s = CK37FamilyHandler::pcGetState(d);
                                          for (size_t p : {0u, 4u})
                                              s->m_aucPresetUsed[p] = 1;
                                      });
        std::string err;
        if (!pcEmulator->bStart(err))
            return vFail(pResult, "emulator: " + err);
        vecEmulators.push_back(std::move(pcEmulator));
    }

    CScopedDeviceFamily family(DEVICE_FAMILY_K37, &pcCreateK37Device);
    {
        CCore core;
        core.m_cLogFile.m_strPath = L"/tmp/vantor-bench-k37-log.txt";
        std::vector<CNetworkAdapterInfo> all;
        vGetNetworkAdapters(&core, all);
        for (const CNetworkAdapterInfo& a : all)
            if (a.m_strIp == CNetNamespace::ENGINE_ADDRESS)
                core.m_cAppPrefs.m_cPrimaryInterface = a;
        core.m_cAppPrefs.m_cSecondaryInterface = cNoAdapterRecord();
        // The engine prints a line per reply: keep the benchmark's output readable.
        std::fflush(stdout);
        const int iSaved = ::dup(1);
        const int iNull = ::open("/dev/null", O_WRONLY);
        ::dup2(iNull, 1);
        core.vSetOnline(true);

        const auto deadline = Clock::now() + std::chrono::seconds(60);
        bool bAllRead = false;
        std::set<const CDevice*> setRead;
        while (core.m_bOnline && Clock::now() < deadline)
        {
            core.vAddPendingDevices();
            // A unit once read stays counted, so that the watch takes the links' locks less and less.
            for (CDevice* p : core.m_vecDevices)
            {
                auto* k = dynamic_cast<CK37Device*>(p);
                if (!k || setRead.count(k) || !k->bIsConnected())
                    continue;
                std::lock_guard<std::recursive_mutex> lock(k->m_cCommsMutex);
                if (!k->m_bBulkLoad && k->m_ulLoadExpected == 8 && k->m_ulLoadReceived == 8 &&
                    k->nGetQueueLength() == 0 && !k->bHasMessageInFlight())
                    setRead.insert(k);
            }
            if (setRead.size() >= ulUnits)
            {
                bAllRead = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const Clock::time_point tAllRead = Clock::now();
        std::fflush(stdout);
        ::dup2(iSaved, 1);
        ::close(iSaved);
        ::close(iNull);
        if (!bAllRead)
        {
            core.vSetOnline(false);
            return vFail(pResult, "not every unit was read in time");
        }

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
        // Frames between the first discovery reply and the end: every reply the units sent (their
        // discovery replies included) and every frame they received on their device ports.
        size_t nFrames = 0;
        for (const CSentDatagram& d : vecSent)
            if (d.m_tQueued >= tFirstReply && d.m_tQueued <= tAllRead)
                nFrames += d.m_ulFrames;
        for (const CReceivedFrame& f : vecReceived)
            if (f.m_ePort == EEmulatorPort::eDevice && f.m_tReceived >= tFirstReply &&
                f.m_tReceived <= tAllRead)
                ++nFrames;
        vMeasureShares(vecEmulators, tFirstReply, tAllRead, pResult);
        pResult->dSeconds = std::chrono::duration<double>(tAllRead - tFirstReply).count();
        pResult->dFramesPerUnit = double(nFrames) / ulUnits;
        pResult->bDone = true;
        core.vSetOnline(false);
    }
    for (const auto& e : vecEmulators)
        e->vStop();
}

// The single unit's mean time in this run, for the ratios of the larger cases.
double s_dSingleUnitSeconds = 0;

void BM_K37DiscoveryToFullyRead(benchmark::State& state)
{
    const uint32_t ulUnits = static_cast<uint32_t>(state.range(0));
    auto* pResult = static_cast<SRunResult*>(
        mmap(nullptr, sizeof(SRunResult), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (pResult == MAP_FAILED)
    {
        state.SkipWithError("no shared memory for the result");
        return;
    }
    CNetNamespace::SOptions options;
    options.m_ulDeviceAddresses = std::min<uint32_t>(ulUnits, 128);
    options.m_timeout = std::chrono::seconds(120);
    double dFrames = 0, dRoundTrip = 0, dSeconds = 0, dUnit = 0, dProgram = 0;
    int n = 0;
    for (auto _ : state)
    {
        *pResult = SRunResult{};
        std::string message;
        const CNetNamespace::EResult r = CNetNamespace::eRun(
            message, [&] { vRunOnce(ulUnits, pResult); }, options);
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
        ++n;
    }
    if (n > 0)
    {
        state.counters["frames_per_unit"] = dFrames / n;
        state.counters["round_trip_us"] = dRoundTrip / n * 1e6;
        state.counters["unit_per_frame_us"] = dUnit / n * 1e6;
        state.counters["program_per_frame_us"] = dProgram / n * 1e6;
        if (dRoundTrip > 0 && dFrames > 0)
            state.counters["time_to_frames_x_rtt"] = (dSeconds / n) / ((dFrames / n) * (dRoundTrip / n));
        if (ulUnits == 1)
            s_dSingleUnitSeconds = dSeconds / n;
        else if (s_dSingleUnitSeconds > 0)
            state.counters["x_single_unit"] = (dSeconds / n) / s_dSingleUnitSeconds;
    }
    munmap(pResult, sizeof(SRunResult));
}

} // namespace

BENCHMARK(BM_K37DiscoveryToFullyRead)
    ->ArgNames({"units"})
    ->Arg(1)
    ->Arg(64)
    ->Arg(256)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
