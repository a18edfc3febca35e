// libs: vantor_core vantor_devsim gtest
// Discovery to connected links: the time from the first discovery reply of an emulated device to N
// devices online in the system with their links connected, for N = 1, 16, 64 and 256. Each run goes
// in a private network namespace of its own (the program broadcasts to 255.255.255.255), made by the
// network tests' harness; where no namespace can be made (not root, no user namespaces) the benchmark
// is skipped with the reason.
//
// More than 128 devices share their addresses between two emulators of two models (201 and 202), as
// the factory keeps one device of a model per address.
//
// The second argument is where the links bind: 0 the protocol's way (the adapter address at the
// device port, as the core's own device socket), 1 any free port. Bound the first way, a link that is
// being opened (bound, not yet connected) can take another device's discovery reply meant for the
// core's socket; that device then waits for the next broadcast, seconds later. The difference between
// the two rows shows what that costs.
#include "DeviceEmulator.h"
#include "FamilyHandler.h"

#include "core/Core.h"
#include "core/NetworkAdapters.h"

// The namespace harness and the device classes of the network tests.
#include "../tests/support/DiscoveryTestDevices.h"
#include "../tests/support/NetNamespace.cpp"
#include "../tests/support/NetNamespace.h"

#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// Written by the child that runs in the namespace, read by the benchmark after it ends.
struct SRunResult
{
    bool bDone = false;
    double dSeconds = 0;
    char achError[256] = {};
};

void vFail(SRunResult* pResult, const std::string& s)
{
    std::snprintf(pResult->achError, sizeof pResult->achError, "%s", s.c_str());
}

CEmulatorConfig cConfig(int32_t lModel, uint32_t ulCount, uint16_t usDevicePort, uint8_t ucMacByte)
{
    CEmulatorConfig c;
    c.m_lModel = lModel;
    c.m_ulCount = ulCount;
    c.m_vecAddresses = CNetNamespace::vecDeviceAddresses(ulCount);
    c.m_usDevicePort = usDevicePort;
    c.m_aucMacBase = {0x00, 0x1D, 0xC1, ucMacByte, 0x00, 0x00};
    c.m_bAllowNamespace = true;
    c.m_pcFamilyHandler = std::make_shared<CFamilyHandler>();
    return c;
}

// One run, inside the namespace.
void vRunOnce(uint32_t ulDevices, bool bAnyLocalPort, SRunResult* pResult)
{
    std::string why;
    if (!CNetNamespace::bIsInPrivateNamespace(why))
        return vFail(pResult, "not in a private namespace: " + why);

    // Up to 128 devices per emulator and model.
    std::vector<std::unique_ptr<CDeviceEmulator>> vecEmulators;
    const uint32_t ulFirst = ulDevices > 128 ? ulDevices / 2 : ulDevices;
    vecEmulators.push_back(std::make_unique<CDeviceEmulator>(cConfig(201, ulFirst, 7077, 0x01)));
    if (ulDevices > ulFirst)
        vecEmulators.push_back(
            std::make_unique<CDeviceEmulator>(cConfig(202, ulDevices - ulFirst, 7177, 0x02)));
    for (auto& e : vecEmulators)
    {
        std::string err;
        if (!e->bStart(err))
            return vFail(pResult, "emulator: " + err);
    }

    CDiscoveryTestFamilies families;
    CDiscoveryTestDevice::s_bRealLink = true;
    {
        CCore core;
        core.m_cLogFile.m_strPath = L"/tmp/vantor-bench-discovery-log.txt";
        core.m_cCommsSettings.m_lDiscoveredDeviceLocalPort = bAnyLocalPort ? 0 : -1;
        std::vector<CNetworkAdapterInfo> all;
        vGetNetworkAdapters(&core, all);
        for (const CNetworkAdapterInfo& a : all)
            if (a.m_strIp == CNetNamespace::ENGINE_ADDRESS)
                core.m_cAppPrefs.m_cPrimaryInterface = a;
        core.m_cAppPrefs.m_cSecondaryInterface = cNoAdapterRecord();
        core.vSetOnline(true);
        if (!core.m_bOnline)
            return vFail(pResult, "the core did not go online");

        // The main thread's part: take over what discovery found until every link is up.
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        for (;;)
        {
            core.vAddPendingDevices();
            size_t nConnected = 0;
            for (CDevice* p : core.m_vecDevices)
                nConnected += p->bIsConnected() ? 1 : 0;
            if (nConnected >= ulDevices)
                break;
            if (Clock::now() > deadline)
            {
                core.vSetOnline(false);
                return vFail(pResult, std::to_string(nConnected) + " of " + std::to_string(ulDevices) +
                                          " devices connected in time");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const Clock::time_point tAllConnected = Clock::now();

        // The first reply any emulated device sent.
        Clock::time_point tFirstReply = tAllConnected;
        for (auto& e : vecEmulators)
            for (const CSentDatagram& d : e->vecGetSent())
                if (d.m_lMethod == 104 && d.m_tQueued < tFirstReply)
                    tFirstReply = d.m_tQueued;
        pResult->dSeconds = std::chrono::duration<double>(tAllConnected - tFirstReply).count();
        pResult->bDone = true;
        core.vSetOnline(false);
    }
    CDiscoveryTestDevice::s_bRealLink = false;
}

void BM_DiscoveryToConnected(benchmark::State& state)
{
    const uint32_t ulDevices = static_cast<uint32_t>(state.range(0));
    const bool bAnyLocalPort = state.range(1) != 0;
    auto* pResult = static_cast<SRunResult*>(
        mmap(nullptr, sizeof(SRunResult), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (pResult == MAP_FAILED)
    {
        state.SkipWithError("no shared memory for the result");
        return;
    }
    CNetNamespace::SOptions options;
    options.m_ulDeviceAddresses = ulDevices > 128 ? 128 : ulDevices;
    options.m_timeout = std::chrono::seconds(120);
    for (auto _ : state)
    {
        *pResult = SRunResult{};
        std::string message;
        const CNetNamespace::EResult r = CNetNamespace::eRun(
            message, [&] { vRunOnce(ulDevices, bAnyLocalPort, pResult); }, options);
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
    }
    munmap(pResult, sizeof(SRunResult));
}

} // namespace

BENCHMARK(BM_DiscoveryToConnected)
    ->ArgNames({"devices", "any_local_port"})
    ->ArgsProduct({{1, 16, 64, 256}, {0, 1}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
