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
#include "devices/rz7/RZ7Family.h"

// The namespace harness of the network tests.
#include "../tests/support/NetNamespace.cpp"
#include "../tests/support/NetNamespace.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{

using namespace online_bench;

SFamilyOnlineRun cRZ7Run()
{
    SFamilyOnlineRun r =
        cOneModelRun<CRZ7FamilyHandler, CRZ7Device>(RZ7_DEVICE_FAMILY, &pcCreateRZ7Device, L"rz7", 501, 0x77);
    // Presets 1 and 5 in use.
    r.fnRegisterFamily = &vRegisterRZ7Family;
    r.fnPrepareUnit = [](CEmulatedDevice& d)
    {
        CRZ7DeviceState* s = CRZ7FamilyHandler::pcGetState(d);
        s->m_cPresets.vSetUsed(0, true);
        s->m_cPresets.vSetUsed(4, true);
    };
    return r;
}

void BM_RZ7DiscoveryToFullyRead(benchmark::State& state)
{
    vRunFamilyOnlineBenchmark<&cRZ7Run>(state);
}

} // namespace

BENCHMARK(BM_RZ7DiscoveryToFullyRead)->Apply(&online_bench::vFamilyOnlineRows);
