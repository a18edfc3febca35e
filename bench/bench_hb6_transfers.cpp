// libs: vantor_remotes vantor_model vantor_core vantor_devsim gtest
// A touch remote's two long transfers against an emulated remote inside a private network namespace,
// each against the wire's floor for its exchanges:
// - BM_HB6RemoteFileSend: the whole model sent (display settings, name, ten users, one hundred panes
//   of the largest kinds the editors make, the page table, ten timed presets of ten targets and their
//   header, the clock request), from the send's start to every message answered.
// - BM_HB6LogoUpload: a logo PNG of 48 KiB (48 blocks), from its first block to the last answered.
// Counters: exchanges (messages answered), round_trip_us (median round trip of one small datagram
// between the program's address and the remote's in the same namespace) and x_wire_floor, the time
// against exchanges x that round trip. Where no namespace can be made the benchmark is skipped with
// the reason.
#include "OnlineBenchRig.h"

#include "DeviceEmulator.h"
#include "families/remotes/HB6FamilyHandler.h"

#include "core/Core.h"
#include "devices/remotes/HB6Device.h"
#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6PresetRecallItemData.h"
#include "model/RemoteFileUser.h"

// The namespace harness and the platform fakes of the network tests.
#include "../tests/support/HeadlessPlatformServices.cpp"
#include "../tests/support/NetNamespace.cpp"
#include "support/FamilyNetRig.h"

#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{

struct SHB6BenchResult
{
    bool bDone = false;
    double dSeconds = 0;
    double dExchanges = 0;
    double dRoundTrip = 0;
    char achError[256] = {};
};

bool bHB6BenchIdle(CHB6Device& d)
{
    std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
    return d.bIsConnected() && !d.m_bBulkLoad && d.nGetQueueLength() == 0 && !d.bHasMessageInFlight();
}

// A full model: every row used, panes near the editors' size limit.
void vFillHB6(CHB6Device& d)
{
    for (uint32_t s = 0; s < HB6_MAX_PANES; ++s)
    {
        std::unique_ptr<CHB6ItemData> pc;
        if (s % 2 == 0)
        {
            auto p = std::make_unique<CHB6PresetRecallItemData>("Presets " + std::to_string(s), 0xFF102030);
            p->m_vecTargets.resize(130);
            pc = std::move(p);
        }
        else
        {
            auto p = std::make_unique<CHB6GainChangeItemData>("Gains " + std::to_string(s), 0xFF302010);
            p->m_vecTargets.resize(50);
            pc = std::move(p);
        }
        d.m_aulPageTable[s] = (s << 24) | (0x3FFu << 8) | static_cast<uint32_t>(pc->nGetType());
        d.m_apcPanes[s] = std::move(pc);
    }
    for (uint32_t u = 0; u < HB6_MAX_USERS; ++u)
        d.m_apcUsers[u] =
            std::make_unique<CRemoteFileUser>("User " + std::to_string(u), 100000 + int32_t(u), 0);
    for (auto& c : d.m_acTimedPresets)
        c.m_vecTargets.resize(10);
}

std::vector<uint8_t> vecHB6BenchLogo(size_t nBytes)
{
    std::vector<uint8_t> v = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0,   0, 0,
                              13,   'I',  'H',  'D',  'R',  0,    0,    0,    180, 0, 0,
                              0,    60,   8,    2,    0,    0,    0,    0,    0,   0, 0};
    while (v.size() + 12 < nBytes)
        v.push_back(static_cast<uint8_t>(v.size() * 31));
    for (uint8_t b : {0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82})
        v.push_back(b);
    return v;
}

void vRunHB6Transfer(bool bUpload, SHB6BenchResult* pResult)
{
    online_bench::CSilentStdout cQuiet;
    SFamilyNetUnits cUnits;
    cUnits.lModel = 405;
    cUnits.aucMacBase = {0x00, 0x1D, 0xC1, 0x72, 0x00, 0x01};
    cUnits.pcHandler = std::make_shared<CHB6FamilyHandler>();
    CFamilyNetRig rig(DEVICE_FAMILY_HB6, &pcCreateHB6Device, cUnits);
    if (!rig.m_bPrivate || !rig.bStartOnline())
    {
        std::snprintf(pResult->achError, sizeof pResult->achError, "%s", rig.m_strError.c_str());
        return;
    }
    CHB6Device* p = rig.pcWaitForDevice<CHB6Device>(std::chrono::seconds(20));
    if (!p || !bWaitUntil([&] { return bHB6BenchIdle(*p); }, std::chrono::seconds(20)))
    {
        std::snprintf(pResult->achError, sizeof pResult->achError, "the remote did not come online");
        return;
    }
    pResult->dRoundTrip = online_bench::dMeasureRoundTrip();
    const std::filesystem::path cPath = rig.m_cPlatform.cGetRoot() / "logo.png";
    if (bUpload)
    {
        const std::vector<uint8_t> v = vecHB6BenchLogo(48 * 1024);
        std::ofstream f(cPath, std::ios::binary);
        f.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()));
    }
    else
    {
        std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
        vFillHB6(*p);
    }
    const auto t0 = online_bench::Clock::now();
    if (bUpload)
    {
        p->bStartUpload(CHB6Uploads::eLogo, cPath.wstring());
        pResult->dExchanges = 48;
    }
    else
    {
        std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
        p->vSyncSettings(1);
        pResult->dExchanges = 4 + HB6_MAX_PANES + 12;
    }
    const bool bDone = bWaitUntil(
        [&]
        {
            if (!bHB6BenchIdle(*p))
                return false;
            std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
            return !p->cUploads().bIsRunning(CHB6Uploads::eLogo);
        },
        std::chrono::seconds(60));
    pResult->dSeconds = std::chrono::duration<double>(online_bench::Clock::now() - t0).count();
    pResult->bDone = bDone;
    if (!bDone)
        std::snprintf(pResult->achError, sizeof pResult->achError, "the transfer did not end");
}

void vHB6Benchmark(benchmark::State& state, bool bUpload)
{
    auto* pResult = static_cast<SHB6BenchResult*>(
        mmap(nullptr, sizeof(SHB6BenchResult), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (pResult == MAP_FAILED)
    {
        state.SkipWithError("no shared memory for the result");
        return;
    }
    double dSeconds = 0, dFloor = 0, dRoundTrip = 0, dExchanges = 0;
    int n = 0;
    for (auto _ : state)
    {
        *pResult = SHB6BenchResult{};
        std::string message;
        const CNetNamespace::EResult r =
            CNetNamespace::eRun(message, [&] { vRunHB6Transfer(bUpload, pResult); });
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
        dSeconds += pResult->dSeconds;
        dFloor += pResult->dExchanges * pResult->dRoundTrip;
        dRoundTrip += pResult->dRoundTrip;
        dExchanges = pResult->dExchanges;
        ++n;
    }
    munmap(pResult, sizeof(SHB6BenchResult));
    if (n == 0)
        return;
    state.counters["exchanges"] = dExchanges;
    state.counters["round_trip_us"] = dRoundTrip / n * 1e6;
    state.counters["x_wire_floor"] = dFloor > 0 ? dSeconds / dFloor : 0;
}

void BM_HB6RemoteFileSend(benchmark::State& state)
{
    vHB6Benchmark(state, false);
}

void BM_HB6LogoUpload(benchmark::State& state)
{
    vHB6Benchmark(state, true);
}

} // namespace

BENCHMARK(BM_HB6RemoteFileSend)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HB6LogoUpload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
