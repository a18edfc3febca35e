// libs: vantor_remotes vantor_model vantor_core vantor_devsim gtest
// The wall remotes' long transfers against an emulated remote inside a private network namespace,
// each against the wire's floor for its exchanges:
// - BM_HB6RemoteFileSend: the whole model sent (display settings, name, ten users, one hundred panes
//   of the largest kinds the editors make, the page table, ten timed presets of ten targets and their
//   header, the clock request), from the send's start to every message answered.
// - BM_HB6LogoUpload: a logo PNG of 48 KiB (48 blocks), from its first block to the last answered.
// - BM_PXRGoOnlineRead: a button remote holding all forty pages (the largest the editors make) read
//   after it came online: device information, page flags and each page, until the last is answered.
// - BM_PXRBitmapUpload: the screen's 128 x 128 bitmap in 256 blocks, one outstanding at a time.
// Counters: exchanges (messages answered), round_trip_us (median round trip of one small datagram
// between the program's address and the remote's in the same namespace) and x_wire_floor, the time
// against exchanges x that round trip. Where no namespace can be made the benchmark is skipped with
// the reason.
#include "OnlineBenchRig.h"

#include "DeviceEmulator.h"
#include "families/remotes/HB6FamilyHandler.h"
#include "families/remotes/PXRFamilyHandler.h"

#include "core/Core.h"
#include "devices/remotes/HB6Device.h"
#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6PresetRecallItemData.h"
#include "devices/remotes/PXRDevice.h"
#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/PXRPresetRecallItemData.h"
#include "graphics/XPImage.h"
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
#include <functional>
#include <map>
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

bool bHB6BenchIdle(CDSPDevice& d)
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

// The forty largest pages the editors make, in their message form at their indexes.
std::map<int32_t, std::vector<uint8_t>> mapPXRBenchPages(CCore* pcCore)
{
    CPXRDevice cScratch(pcCore, 401, 99, CXPString("Pages"));
    std::map<int32_t, std::vector<uint8_t>> m;
    std::vector<uint8_t> v(1500);
    for (int32_t i = 0; i < 40; ++i)
    {
        std::unique_ptr<CPXRItemData> pc;
        if (i % 2 == 0)
        {
            auto p = std::make_unique<CPXRPresetRecallItemData>("Presets " + std::to_string(i));
            p->m_vecTargets.resize(133);
            pc = std::move(p);
        }
        else
        {
            auto p = std::make_unique<CPXRGainChangeItemData>("Gains " + std::to_string(i));
            p->m_vecTargets.resize(50);
            pc = std::move(p);
        }
        const size_t n = pc->nEncode(i, v.data(), v.size());
        m[i] = std::vector<uint8_t>(v.begin(), v.begin() + long(n));
    }
    return m;
}

void vRunPXRTransfer(bool bBitmap, SHB6BenchResult* pResult)
{
    online_bench::CSilentStdout cQuiet;
    SFamilyNetUnits cUnits;
    cUnits.lModel = 401;
    cUnits.aucMacBase = {0x00, 0x1D, 0xC1, 0x73, 0x00, 0x01};
    cUnits.pcHandler = std::make_shared<CPXRFamilyHandler>();
    CFamilyNetRig rig(DEVICE_FAMILY_PXR, &pcCreatePXRDevice, cUnits);
    if (!rig.m_bPrivate || !rig.bStartOnline())
    {
        std::snprintf(pResult->achError, sizeof pResult->achError, "%s", rig.m_strError.c_str());
        return;
    }
    CPXRDevice* p = rig.pcWaitForDevice<CPXRDevice>(std::chrono::seconds(20));
    if (!p || !bWaitUntil([&] { return bHB6BenchIdle(*p); }, std::chrono::seconds(20)))
    {
        std::snprintf(pResult->achError, sizeof pResult->achError, "the remote did not come online");
        return;
    }
    pResult->dRoundTrip = online_bench::dMeasureRoundTrip();
    if (!bBitmap)
    {
        const std::map<int32_t, std::vector<uint8_t>> mapPages = mapPXRBenchPages(rig.m_pCore.get());
        rig.m_pEmulator->vModifyDevice(0, [&](CEmulatedDevice& d)
                                       { CPXRFamilyHandler::pcGetState(d)->mapPages = mapPages; });
    }
    const auto t0 = online_bench::Clock::now();
    {
        std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
        if (bBitmap)
        {
            p->vLoadBitmap(std::make_unique<CXPImage>("no picture: every pixel 0"));
            pResult->dExchanges = 256;
        }
        else
        {
            p->m_ulSyncMode = 0;
            p->vSyncSettings(0);
            pResult->dExchanges = 2 + 40;
        }
    }
    const bool bDone = bWaitUntil(
        [&]
        {
            if (!bHB6BenchIdle(*p))
                return false;
            std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
            return bBitmap ? p->m_ulBitmapBlock >= 256 : p->ulGetPageCount() == 40;
        },
        std::chrono::seconds(60));
    pResult->dSeconds = std::chrono::duration<double>(online_bench::Clock::now() - t0).count();
    pResult->bDone = bDone;
    if (!bDone)
        std::snprintf(pResult->achError, sizeof pResult->achError, "the transfer did not end");
}

void vHB6Benchmark(benchmark::State& state, const std::function<void(SHB6BenchResult*)>& fnRun)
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
        const CNetNamespace::EResult r = CNetNamespace::eRun(message, [&] { fnRun(pResult); });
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
    vHB6Benchmark(state, [](SHB6BenchResult* p) { vRunHB6Transfer(false, p); });
}

void BM_HB6LogoUpload(benchmark::State& state)
{
    vHB6Benchmark(state, [](SHB6BenchResult* p) { vRunHB6Transfer(true, p); });
}

void BM_PXRGoOnlineRead(benchmark::State& state)
{
    vHB6Benchmark(state, [](SHB6BenchResult* p) { vRunPXRTransfer(false, p); });
}

void BM_PXRBitmapUpload(benchmark::State& state)
{
    vHB6Benchmark(state, [](SHB6BenchResult* p) { vRunPXRTransfer(true, p); });
}

} // namespace

BENCHMARK(BM_HB6RemoteFileSend)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HB6LogoUpload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PXRGoOnlineRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PXRBitmapUpload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
