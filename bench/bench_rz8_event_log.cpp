// libs: vantor_rz8 vantor_model vantor_core vantor_devsim gtest
// The event log read of an RZ8 unit whose flash is full (64 sectors of four blocks, 20 records each):
// from the request for the log (211) to the last of its 5120 records in the event log file, with the
// unit emulated inside a private network namespace of its own (the program broadcasts to
// 255.255.255.255), made by the network tests' harness; where none can be made the benchmark is
// skipped with the reason. The unit is online and its settings read before the clock starts.
//
// Counters (OnlineBenchRig.h): frames_per_unit here the exchanges of the read (the 211 request and
// its 256 block reads, one round trip each: the link has one request in flight), the round trip of
// one small datagram in the same namespace, and the ratio of the time to frames x that round trip (1
// would be a read that waits for nothing but the wire; above it, what the program does per block:
// composing the lines and rewriting the event log file). The event log file lives in /dev/shm, so
// that the disk's write-back does not decide the figure.
#include "OnlineBenchRig.h"

#include "DeviceEmulator.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"

// The namespace harness of the network tests.
#include "../tests/support/NetNamespace.cpp"
#include "../tests/support/NetNamespace.h"
#include "../tests/support/ScopedDeviceFamily.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace online_bench;

void vRunEventLogRead(uint32_t /*ulUnits*/, SRunResult* pResult)
{
    std::string why;
    if (!CNetNamespace::bIsInPrivateNamespace(why))
        return vFail(pResult, "not in a private namespace: " + why);
    pResult->dRoundTripSeconds = dMeasureRoundTrip();

    CEmulatorConfig c;
    c.m_lModel = RZ8_MODEL_GF73;
    c.m_ulCount = 1;
    c.m_vecAddresses = {CNetNamespace::strDeviceAddress(0)};
    c.m_aucMacBase = {0x00, 0x1D, 0xC1, 0x6B, 0x00, 0x01};
    c.m_bAllowNamespace = true;
    c.m_ulRecordLimit = 1000000;
    c.m_pcFamilyHandler = std::make_shared<CRZ8FamilyHandler>();
    CDeviceEmulator emulator(c);
    uint32_t ulRecords = 0;
    emulator.vInspectDevice(0,
                            [&](const CEmulatedDevice& d)
                            {
                                if (const CRZ8DeviceState* s = CRZ8FamilyHandler::pcGetState(d))
                                    ulRecords = s->m_cUnitData.ulGetEventRecordCount();
                            });
    std::string err;
    if (!emulator.bStart(err))
        return vFail(pResult, "emulator: " + err);

    CScopedDeviceFamily family(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device);
    {
        CCore core;
        core.m_cLogFile.m_strPath = L"/tmp/vantor-bench-rz8-log.txt";
        const std::filesystem::path pathEvents = "/dev/shm/vantor-bench-rz8-events.txt";
        std::filesystem::remove(pathEvents);
        core.m_cEventLogFile.m_strPath = pathEvents.wstring();
        vUseNamespaceAdapter(core);
        std::optional<CSilentStdout> silence(std::in_place);
        core.vSetOnline(true);

        // Online, and the settings read over.
        CRZ8Device* p = nullptr;
        auto deadline = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < deadline)
        {
            core.vAddPendingDevices();
            if (!p)
                for (CDevice* d : core.m_vecDevices)
                    if (d->bIsConnected())
                        p = dynamic_cast<CRZ8Device*>(d);
            if (p)
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                if (!p->m_bBulkLoad && p->nGetQueueLength() == 0 && !p->bHasMessageInFlight())
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!p || Clock::now() >= deadline)
        {
            silence.reset();
            core.vSetOnline(false);
            emulator.vStop();
            return vFail(pResult, "the unit was not read in time");
        }

        const auto tStart = Clock::now();
        {
            const uint8_t aucZero[4] = {};
            auto* pRequest = new CCommsMessage();
            pRequest->vSetMessage(-1, 0, 211, 4, aucZero, true);
            p->vAddCommsMessage(pRequest);
        }
        // The event log file is written under the device's comms mutex; its cache holds every line.
        bool bAll = false;
        deadline = Clock::now() + std::chrono::seconds(60);
        while (!bAll && Clock::now() < deadline)
        {
            {
                std::unique_lock<std::recursive_mutex> lock(p->m_cCommsMutex, std::try_to_lock);
                if (lock.owns_lock())
                {
                    const std::string& s = core.m_cEventLogFile.m_strText.m_strString;
                    bAll = static_cast<uint32_t>(std::count(s.begin(), s.end(), '\n')) >= ulRecords;
                }
            }
            if (!bAll)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const auto tEnd = Clock::now();
        silence.reset();
        core.vSetOnline(false);
        std::filesystem::remove(pathEvents);
        if (!bAll)
        {
            emulator.vStop();
            return vFail(pResult, "the event log was not read in time");
        }
        pResult->dSeconds = std::chrono::duration<double>(tEnd - tStart).count();
        pResult->dFramesPerUnit = 1 + 4 + 63 * 4;
        pResult->bDone = true;
    }
    emulator.vStop();
}

double s_dRZ8EventLogSingle = 0;

void BM_RZ8EventLogReadOfAFullLog(benchmark::State& state)
{
    vRunOnlineBenchmark(state, 1, vRunEventLogRead, &s_dRZ8EventLogSingle);
}

} // namespace

BENCHMARK(BM_RZ8EventLogReadOfAFullLog)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
