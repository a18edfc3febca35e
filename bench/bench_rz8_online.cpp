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

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{

using namespace online_bench;

SFamilyOnlineRun cRZ8Run()
{
    SFamilyOnlineRun r =
        cOneModelRun<CRZ8FamilyHandler, CRZ8Device>(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device, L"rz8", 600, 0x60);
    // Presets 1 and 5 hold inputs, outputs and routing (store flags 0x4F).
    r.fnPrepareUnit = [](CEmulatedDevice& d)
    {
        CRZ8DeviceState* s = CRZ8FamilyHandler::pcGetState(d);
        for (size_t p : {0u, 4u})
        {
            s->m_cPresets.m_vecUsed[p] = 1;
            vPut32(s->m_avecNameRecords[p + 1].data() + CRZ8DeviceState::NAME_RECORD_STORE_FLAGS, 0x4F);
        }
    };
    return r;
}

void BM_RZ8DiscoveryToFullyRead(benchmark::State& state)
{
    vRunFamilyOnlineBenchmark<&cRZ8Run>(state);
}

} // namespace

BENCHMARK(BM_RZ8DiscoveryToFullyRead)->Apply(&online_bench::vFamilyOnlineRows);
