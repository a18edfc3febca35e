// libs: vantor_rz7 vantor_model vantor_core vantor_devsim gtest
// RZ7 units from their discovery reply to fully read: the time from the first discovery reply an
// emulated unit (model 501) sends to every unit's settings read by the program (device information,
// the current memory record, the seven sections of the current settings, the presets in use and two
// stored presets with their records and seven sections each), for 1 and 64 units at once. Emulators of
// 16 units each, on a thread each, serve them. Each run goes in a private network namespace of its own
// (the program broadcasts to 255.255.255.255); where none can be made the benchmark is skipped with
// the reason.
//
// Counters (OnlineBenchRig.h): frames per unit, the round trip of one small datagram in the same
// namespace (the wire's floor), the ratio of the time to frames per unit x that round trip, and
// x_single_unit against the single unit's time of the same run.
#include "OnlineBenchRig.h"

#include "DeviceEmulator.h"
#include "families/rz7/RZ7DeviceState.h"
#include "families/rz7/RZ7FamilyHandler.h"

#include "core/Core.h"
#include "devices/rz7/RZ7Constants.h"
#include "devices/rz7/RZ7Device.h"

// The namespace harness of the network tests.
#include "../tests/support/NetNamespace.cpp"
#include "../tests/support/NetNamespace.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{

using namespace online_bench;

constexpr uint32_t RZ7_BENCH_UNITS_PER_EMULATOR = 16;

SFamilyOnlineRun cRZ7Run()
{
    SFamilyOnlineRun r;
    r.ulFamily = RZ7_DEVICE_FAMILY;
    r.fnCreate = &pcCreateRZ7Device;
    r.strLogPath = L"/tmp/vantor-bench-rz7-log.txt";
    r.deadline = std::chrono::seconds(90);
    r.ulUnitsPerEmulator = RZ7_BENCH_UNITS_PER_EMULATOR;
    r.bSayHowManyRead = true;
    r.fnConfigure = [](CEmulatorConfig& c, uint32_t ulFirst)
    {
        c.m_lModel = 501;
        vAddUnitAddresses(c, ulFirst);
        c.m_aucMacBase = {0x00, 0x1D, 0xC1, 0x77, static_cast<uint8_t>(ulFirst), 0x00};
        c.m_pcFamilyHandler = std::make_shared<CRZ7FamilyHandler>();
    };
    // Presets 1 and 5 in use.
    r.fnPrepareUnit = [](CEmulatedDevice& d)
    {
        CRZ7DeviceState* s = CRZ7FamilyHandler::pcGetState(d);
        s->m_cPresets.vSetUsed(0, true);
        s->m_cPresets.vSetUsed(4, true);
    };
    r.fnIsRead = &bIsFirstReadDone<CRZ7Device>;
    return r;
}

// The single unit's mean time in this run, for the ratios of the larger cases.
double s_dRZ7SingleUnitSeconds = 0;

void BM_RZ7DiscoveryToFullyRead(benchmark::State& state)
{
    vRunFamilyOnlineBenchmark<&cRZ7Run>(state, &s_dRZ7SingleUnitSeconds);
}

} // namespace

BENCHMARK(BM_RZ7DiscoveryToFullyRead)
    ->ArgNames({"units"})
    ->Arg(1)
    ->Arg(64)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
