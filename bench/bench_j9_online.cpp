// libs: vantor_j9 vantor_model vantor_core vantor_devsim gtest
// J9 units from their discovery reply to fully read: the time from the first discovery reply an
// emulated unit (model 223, two inputs and four outputs) sends to every unit's settings read by the
// program (device information, the current memory record, six channel read-backs, the presets in use
// and two stored presets with their memory records and both sections), for 1 and 64 units at once.
// Emulators of 16 units each, on a thread each, serve them. Each run goes in a private network
// namespace of its own (the program broadcasts to 255.255.255.255); where none can be made the
// benchmark is skipped with the reason.
//
// Counters (OnlineBenchRig.h): frames per unit, the round trip of one small datagram in the same
// namespace, the ratio of the time to frames per unit x that round trip (per unit: the links of several
// units run side by side), x_single_unit against the single unit's time of the same run, and where a
// frame waits (unit_per_frame_us, program_per_frame_us); and the comms thread's CPU time and wait for a
// processor, and when the reads began.
#include "OnlineBenchRig.h"

#include "DeviceEmulator.h"
#include "families/j9/J9DeviceState.h"
#include "families/j9/J9FamilyHandler.h"

#include "core/Core.h"
#include "devices/j9/J9Device.h"
#include "devices/j9/J9Family.h"

// The namespace harness of the network tests.
#include "../tests/support/NetNamespace.cpp"
#include "../tests/support/NetNamespace.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{

using namespace online_bench;

SFamilyOnlineRun cJ9Run()
{
    SFamilyOnlineRun r =
        cOneModelRun<CJ9FamilyHandler, CJ9Device>(DEVICE_FAMILY_J9, &pcCreateJ9Device, L"j9", 223, 0x09);
    // Presets 1 and 5 stored.
    r.fnRegisterFamily = &vRegisterJ9Family;
    r.fnPrepareUnit = [](CEmulatedDevice& d)
    {
        CJ9DeviceState* s = CJ9FamilyHandler::pcGetState(d);
        for (int32_t p : {0, 4})
            s->m_cPresets.vSetUsed(p, true);
    };
    return r;
}

void BM_J9DiscoveryToFullyRead(benchmark::State& state)
{
    vRunFamilyOnlineBenchmark<&cJ9Run>(state);
}

} // namespace

BENCHMARK(BM_J9DiscoveryToFullyRead)->Apply(&online_bench::vFamilyOnlineRows);
