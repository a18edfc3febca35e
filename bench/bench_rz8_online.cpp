// libs: vantor_rz8 vantor_model vantor_core vantor_devsim gtest
// RZ8 units from their discovery reply to fully read: the time from the first discovery reply an
// emulated unit (model 600) sends to every unit's settings read by the program (device information,
// security settings, the current name record, modules, routing, output limits, sixteen channel
// read-backs, FIR information, failover sources, names and group usage, the presets in use and two
// stored presets with their input, output and routing sections), for 1 and 64 units at once. Emulators of
// 16 units each, on a thread each, serve them. Each run goes in a private network namespace of its own
// (the program broadcasts to 255.255.255.255); where none can be made the benchmark is skipped with the
// reason.
//
// Counters (OnlineBenchRig.h): frames per unit, the round trip of one small datagram in the same
// namespace, the ratio of the time to frames per unit x that round trip (per unit: the links of several
// units run side by side), x_single_unit against the single unit's time of the same run, and where a
// frame waits (unit_per_frame_us, program_per_frame_us); and the comms thread's CPU time and wait for a
// processor, and when the reads began.
#include "OnlineBenchRig.h"

#include "DeviceEmulator.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"
#include "foundation/ByteOrder.h"

// The namespace harness of the network tests.
#include "../tests/support/NetNamespace.cpp"
#include "../tests/support/NetNamespace.h"
#include "../tests/support/ScopedDeviceFamily.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace online_bench;

constexpr uint32_t RZ8_BENCH_UNITS_PER_EMULATOR = 16;

void vRunRZ8Once(uint32_t ulUnits, SRunResult* pResult)
{
    std::string why;
    if (!CNetNamespace::bIsInPrivateNamespace(why))
        return vFail(pResult, "not in a private namespace: " + why);
    pResult->dRoundTripSeconds = dMeasureRoundTrip();

    std::vector<std::unique_ptr<CDeviceEmulator>> vecEmulators;
    for (uint32_t ulFirst = 0; ulFirst < ulUnits; ulFirst += RZ8_BENCH_UNITS_PER_EMULATOR)
    {
        CEmulatorConfig c;
        c.m_lModel = 600;
        c.m_ulCount = std::min(RZ8_BENCH_UNITS_PER_EMULATOR, ulUnits - ulFirst);
        c.m_vecAddresses.clear();
        for (uint32_t i = 0; i < c.m_ulCount; ++i)
            c.m_vecAddresses.push_back(CNetNamespace::strDeviceAddress(ulFirst + i));
        c.m_aucMacBase = {0x00, 0x1D, 0xC1, 0x60, static_cast<uint8_t>(ulFirst), 0x00};
        c.m_bAllowNamespace = true;
        c.m_ulRecordLimit = 1000000;
        c.m_pcFamilyHandler = std::make_shared<CRZ8FamilyHandler>();
        auto pcEmulator = std::make_unique<CDeviceEmulator>(c);
        // Presets 1 and 5 hold inputs, outputs and routing (store flags 0x4F).
        for (uint32_t i = 0; i < c.m_ulCount; ++i)
            pcEmulator->vModifyDevice(i,
                                      [](CEmulatedDevice& d)
                                      {
                                          CRZ8DeviceState* s = CRZ8FamilyHandler::pcGetState(d);
                                          for (size_t p : {0u, 4u})
                                          {
                                              s->m_cPresets.m_vecUsed[p] = 1;
                                              vPut32(s->m_avecNameRecords[p + 1].data() +
                                                         CRZ8DeviceState::NAME_RECORD_STORE_FLAGS,
                                                     0x4F);
                                          }
                                      });
        std::string err;
        if (!pcEmulator->bStart(err))
            return vFail(pResult, "emulator: " + err);
        vecEmulators.push_back(std::move(pcEmulator));
    }

    CScopedDeviceFamily family(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device);
    Clock::time_point tAllRead;
    {
        CCore core;
        core.m_cLogFile.m_strPath = L"/tmp/vantor-bench-rz8-log.txt";
        vUseNamespaceAdapter(core);
        std::optional<CSilentStdout> silence(std::in_place);
        const CCommsThreadClock cCommsClock(core);
        core.vSetOnline(true);

        const auto deadline = Clock::now() + std::chrono::seconds(90);
        bool bAllRead = false;
        std::set<const CDevice*> setRead;
        while (core.m_bOnline && Clock::now() < deadline)
        {
            if (core.m_vecDevices.size() < ulUnits)
            {
                const double dCpuFrom = dThreadCpuSeconds();
                const double dFaultsFrom = dThreadFaults();
                core.vAddPendingDevices();
                pResult->dMainAddCpuSeconds += dThreadCpuSeconds() - dCpuFrom;
                pResult->dMainAddFaults += dThreadFaults() - dFaultsFrom;
            }
            // Read: the load counter reached the load total, the bulk transfer ended and nothing is
            // queued or awaiting its reply. A link's lock is only tried, so that the watch never
            // makes the comms thread wait (a unit busy now is looked at in the next round).
            for (CDevice* p : core.m_vecDevices)
            {
                auto* r = dynamic_cast<CRZ8Device*>(p);
                if (!r || setRead.count(r) || !r->bIsConnected())
                    continue;
                std::unique_lock<std::recursive_mutex> lock(r->m_cCommsMutex, std::try_to_lock);
                if (!lock.owns_lock())
                    continue;
                if (!r->m_bBulkLoad && r->m_ulLoadExpected > 0 &&
                    r->m_ulLoadReceived >= r->m_ulLoadExpected && r->nGetQueueLength() == 0 &&
                    !r->bHasMessageInFlight())
                    setRead.insert(r);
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
            return vFail(pResult, "not every unit was read in time (" + std::to_string(setRead.size()) +
                                      " of " + std::to_string(ulUnits) + ")");
        }
        vCountRun(vecEmulators, ulUnits, tAllRead, pResult);
        core.vSetOnline(false);
    }
    vMeasureWireFloor(vecEmulators, tAllRead, pResult);
    for (const auto& e : vecEmulators)
        e->vStop();
}

double s_dRZ8SingleUnitSeconds = 0;

void BM_RZ8DiscoveryToFullyRead(benchmark::State& state)
{
    vRunOnlineBenchmark(state, static_cast<uint32_t>(state.range(0)), vRunRZ8Once, &s_dRZ8SingleUnitSeconds);
}

} // namespace

BENCHMARK(BM_RZ8DiscoveryToFullyRead)
    ->ArgNames({"units"})
    ->Arg(1)
    ->Arg(64)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
