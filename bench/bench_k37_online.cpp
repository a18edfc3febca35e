// libs: vantor_k37 vantor_model vantor_core vantor_devsim gtest
// K37 units from their discovery reply to fully read: the time from the first discovery reply an
// emulated unit sends to every unit's settings read by the program (device information, memory
// record, twelve channel read-backs, used-preset flags, and two stored presets of four sections
// each), for 1, 64 and 256 units at once. More than 128 units share their addresses between two
// emulators of two K37 models (201 and 202) on two device ports, as the program keeps one unit of a
// model per address. Each run goes in a private network namespace of its own (the
// program broadcasts to 255.255.255.255), made by the network tests' harness; where none can be made
// the benchmark is skipped with the reason.
//
// Counters: frames per unit (every frame a unit received on its device port and every datagram it
// sent, its discovery reply included), the round trip of one small datagram between the program's address and
// a unit's address measured in the same namespace, and the ratio of the measured time to frames per unit x
// that round trip (1 would be a link that never waits for anything but the wire; the links of several units
// run side by side, so the ratio is per unit); and x_single_unit, the time against the single unit's
// time measured first in the same run (the goals: 64 units within 2 x, 256 within 4 x).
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
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

struct SRunResult
{
    bool bDone = false;
    double dSeconds = 0;
    double dFramesPerUnit = 0;
    double dRoundTripSeconds = 0;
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

void vRunOnce(uint32_t ulUnits, SRunResult* pResult)
{
    std::string why;
    if (!CNetNamespace::bIsInPrivateNamespace(why))
        return vFail(pResult, "not in a private namespace: " + why);
    pResult->dRoundTripSeconds = dMeasureRoundTrip();

    // Up to 128 units per emulator and model.
    const uint32_t ulFirst = ulUnits > 128 ? ulUnits / 2 : ulUnits;
    std::vector<std::unique_ptr<CDeviceEmulator>> vecEmulators;
    for (uint32_t e = 0; e < (ulUnits > ulFirst ? 2u : 1u); ++e)
    {
        CEmulatorConfig c;
        c.m_lModel = e == 0 ? 201 : 202;
        c.m_ulCount = e == 0 ? ulFirst : ulUnits - ulFirst;
        c.m_vecAddresses = CNetNamespace::vecDeviceAddresses(c.m_ulCount);
        c.m_usDevicePort = static_cast<uint16_t>(7077 + 100 * e);
        c.m_aucMacBase = {0x00, 0x1D, 0xC1, static_cast<uint8_t>(0x37 + e), 0x00, 0x00};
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
        while (core.m_bOnline && Clock::now() < deadline)
        {
            core.vAddPendingDevices();
            size_t nRead = 0;
            for (CDevice* p : core.m_vecDevices)
            {
                auto* k = dynamic_cast<CK37Device*>(p);
                if (!k || !k->bIsConnected())
                    continue;
                std::lock_guard<std::recursive_mutex> lock(k->m_cCommsMutex);
                nRead += !k->m_bBulkLoad && k->m_ulLoadExpected == 8 && k->m_ulLoadReceived == 8 &&
                                 k->nGetQueueLength() == 0 && !k->bHasMessageInFlight()
                             ? 1
                             : 0;
            }
            if (nRead >= ulUnits)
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
    double dFrames = 0, dRoundTrip = 0, dSeconds = 0;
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
        ++n;
    }
    if (n > 0)
    {
        state.counters["frames_per_unit"] = dFrames / n;
        state.counters["round_trip_us"] = dRoundTrip / n * 1e6;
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
