// libs: vantor_tqn29 vantor_model vantor_core vantor_devsim gtest
// TQN29 units from their discovery reply to fully read: the time from the first discovery reply an
// emulated unit (model 502) sends to every unit's settings read by the program (device information,
// the current memory record, the ten sections of the current settings, contact inputs, the presets in
// use and all thirty stored presets with their records and ten sections each: 17 frames and 11 a
// preset), for 1 and 64 units at once. Emulators of 16 units each, on a thread each, serve them. Each
// run goes in a private network namespace of its own (the program broadcasts to 255.255.255.255);
// where none can be made the benchmark is skipped with the reason.
//
// Counters (OnlineBenchRig.h): frames per unit, the round trip of one small datagram in the same
// namespace (the wire's floor), the ratio of the time to frames per unit x that round trip, and
// x_single_unit against the single unit's time of the same run.
#include "OnlineBenchRig.h"

#include "DeviceEmulator.h"
#include "families/tqn29/TQN29DeviceState.h"
#include "families/tqn29/TQN29FamilyHandler.h"

#include "core/Core.h"
#include "devices/tqn29/TQN29Constants.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29Family.h"

// The namespace harness of the network tests.
#include "../tests/support/NetNamespace.cpp"
#include "../tests/support/NetNamespace.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{

using namespace online_bench;

SFamilyOnlineRun cTQN29Run()
{
    SFamilyOnlineRun r = cOneModelRun<CTQN29FamilyHandler, CTQN29Device>(
        TQN29_DEVICE_FAMILY, &pcCreateTQN29Device, L"tqn29", 502, 0x29);
    // Thirty presets of eleven frames each for every unit: more time than the families with two.
    r.deadline = std::chrono::seconds(240);
    // Every one of the thirty presets in use.
    r.fnRegisterFamily = &vRegisterTQN29Family;
    r.fnPrepareUnit = [](CEmulatedDevice& d)
    {
        CTQN29DeviceState* s = CTQN29FamilyHandler::pcGetState(d);
        for (int32_t p = 0; p < CTQN29DeviceState::PRESETS; ++p)
            s->m_cPresets.vSetUsed(p, true);
    };
    return r;
}

void BM_TQN29DiscoveryToFullyRead(benchmark::State& state)
{
    vRunFamilyOnlineBenchmark<&cTQN29Run>(state);
}

} // namespace

BENCHMARK(BM_TQN29DiscoveryToFullyRead)->Apply(&online_bench::vFamilyOnlineRows);
