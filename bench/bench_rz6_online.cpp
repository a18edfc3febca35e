// libs: vantor_rz6 vantor_model vantor_core vantor_devsim gtest
// RZ6 units from their discovery reply to fully read: the time from the first discovery reply an
// emulated unit (model 301) sends to every unit's settings read by the program (device information,
// network settings, the current memory record and its FIR blocks and names, twelve channel read-backs,
// the presets in use and two stored presets with their records and five blocks each, one of them with
// FIR in mode 2 on two outputs), for 1 and 64 units at once. Emulators of 16 units each, on a thread
// each, serve them. Each run goes in a private network namespace of its own (the program broadcasts to
// 255.255.255.255); where none can be made the benchmark is skipped with the reason.
//
// Counters (OnlineBenchRig.h): frames per unit, the round trip of one small datagram in the same
// namespace (the wire's floor), the ratio of the time to frames per unit x that round trip, and
// x_single_unit against the single unit's time of the same run.
#include "OnlineBenchRig.h"

#include "DeviceEmulator.h"
#include "families/rz6/RZ6DeviceState.h"
#include "families/rz6/RZ6FamilyHandler.h"

#include "core/Core.h"
#include "devices/rz6/RZ6Constants.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6Family.h"

// The namespace harness of the network tests.
#include "../tests/support/NetNamespace.cpp"
#include "../tests/support/NetNamespace.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{

using namespace online_bench;

SFamilyOnlineRun cRZ6Run()
{
    SFamilyOnlineRun r =
        cOneModelRun<CRZ6FamilyHandler, CRZ6Device>(RZ6_DEVICE_FAMILY, &pcCreateRZ6Device, L"rz6", 301, 0x66);
    // Presets 1 and 5 in use, preset 5 with FIR; the current settings with FIR on output 1.
    r.fnRegisterFamily = &vRegisterRZ6Family;
    r.fnPrepareUnit = [](CEmulatedDevice& d)
    {
        CRZ6DeviceState* s = CRZ6FamilyHandler::pcGetState(d);
        s->m_cPresets.vSetUsed(0, true);
        s->m_cPresets.vSetUsed(4, true);
        s->m_acPresets[4].m_vecRecord[CRZ6EmulatedImage::REC_FIR_MODE] = 2;
        s->m_acPresets[4].m_vecRecord[CRZ6EmulatedImage::REC_FIR_MASK] = 0x03;
        s->m_cCurrent.m_vecRecord[CRZ6EmulatedImage::REC_FIR_MODE] = 1;
        s->m_cCurrent.m_vecRecord[CRZ6EmulatedImage::REC_FIR_MASK] = 0x01;
    };
    return r;
}

void BM_RZ6DiscoveryToFullyRead(benchmark::State& state)
{
    vRunFamilyOnlineBenchmark<&cRZ6Run>(state);
}

} // namespace

BENCHMARK(BM_RZ6DiscoveryToFullyRead)->Apply(&online_bench::vFamilyOnlineRows);
