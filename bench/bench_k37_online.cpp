// libs: vantor_k37 vantor_model vantor_core vantor_devsim gtest
// K37 units from their discovery reply to fully read: the time from the first discovery reply an
// emulated unit sends to every unit's settings read by the program (device information, memory
// record, twelve channel read-backs, used-preset flags, and two stored presets of four sections
// each), for 1, 64 and 256 units at once. More than 128 units share their addresses between two K37
// models (201 and 202) on two device ports, as the program keeps one unit of a model per address;
// emulators of 16 units each, on a thread each, serve them. Each run goes in a private network
// namespace of its own (the program broadcasts to 255.255.255.255), made by the network tests'
// harness; where none can be made the benchmark is skipped with the reason.
//
// Counters (OnlineBenchRig.h): frames per unit, the round trip of one small datagram in the same
// namespace, the ratio of the time to frames per unit x that round trip (1 would be a link that never
// waits for anything but the wire; the links of several units run side by side, so the ratio is per
// unit), x_single_unit against the single unit's time of the same run (the goals: 64 units within
// 2 x, 256 within 4 x), and where a frame waits (unit_per_frame_us, program_per_frame_us). When the
// first of these grows with the number of units, the emulator and not the program is what the figure
// measures; and the comms thread's CPU time and wait for a processor, and when the reads began.
#include "OnlineBenchRig.h"

#include "DeviceEmulator.h"
#include "families/k37/K37DeviceState.h"
#include "families/k37/K37FamilyHandler.h"

#include "core/Core.h"
#include "devices/k37/K37Device.h"
#include "devices/k37/K37Family.h"

// The namespace harness of the network tests.
#include "../tests/support/NetNamespace.cpp"
#include "../tests/support/NetNamespace.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{

using namespace online_bench;

constexpr uint32_t MAX_UNITS_PER_MODEL = 128;
constexpr uint32_t UNITS_PER_EMULATOR = 16;

// Up to 128 units per model, each on an address of its own; a second model takes the same addresses on
// another device port.
SFamilyOnlineRun cK37Run()
{
    SFamilyOnlineRun r;
    r.ulFamily = DEVICE_FAMILY_K37;
    r.fnCreate = &pcCreateK37Device;
    r.fnRegisterFamily = &vRegisterK37Family;
    r.strLogPath = L"/tmp/vantor-bench-k37-log.txt";
    r.deadline = std::chrono::seconds(60);
    r.ulUnitsPerEmulator = UNITS_PER_EMULATOR;
    r.fnConfigure = [](CEmulatorConfig& c, uint32_t ulFirst)
    {
        const uint32_t ulModelIndex = ulFirst / MAX_UNITS_PER_MODEL;
        const uint32_t ulFirstAddress = ulFirst % MAX_UNITS_PER_MODEL;
        c.m_lModel = ulModelIndex == 0 ? 201 : 202;
        for (uint32_t i = 0; i < c.m_ulCount; ++i)
            c.m_vecAddresses.push_back(CNetNamespace::strDeviceAddress(ulFirstAddress + i));
        c.m_usDevicePort = static_cast<uint16_t>(7077 + 100 * ulModelIndex);
        c.m_aucMacBase = {
            0x00, 0x1D, 0xC1, static_cast<uint8_t>(0x37 + ulModelIndex), static_cast<uint8_t>(ulFirstAddress),
            0x00};
        c.m_pcFamilyHandler = std::make_shared<CK37FamilyHandler>();
    };
    r.fnPrepareUnit = [](CEmulatedDevice& d)
    {
        CK37DeviceState* s = CK37FamilyHandler::pcGetState(d);
        for (size_t p : {0u, 4u})
            s->m_cPresets.m_vecUsed[p] = 1;
    };
    r.fnIsRead = [](CDevice& d)
    {
        auto* k = dynamic_cast<CK37Device*>(&d);
        return k && !k->m_bBulkLoad && k->m_ulLoadExpected == 8 && k->m_ulLoadReceived == 8 &&
               k->nGetQueueLength() == 0 && !k->bHasMessageInFlight();
    };
    return r;
}

void BM_K37DiscoveryToFullyRead(benchmark::State& state)
{
    vRunFamilyOnlineBenchmark<&cK37Run>(state);
}

} // namespace

BENCHMARK(BM_K37DiscoveryToFullyRead)->Apply(&online_bench::vFamilyOnlineRows)->Arg(256);
