// libs: vantor_rz8 vantor_model vantor_core vantor_devsim gtest
// RZ8 preset recall on many units at once: emulated GF73 units, each holding a preset whose every
// channel differs from its current settings, are read by the program; then the program recalls the
// preset on every unit at once. The time runs from the first recall to the last unit's link being
// idle again with the unit's current channel records equal to the program's (checked afterwards,
// byte for byte; a difference fails the run). For 1 and 16 units. Each run goes in a private network
// namespace of its own (the program broadcasts to 255.255.255.255); where none can be made the
// benchmark is skipped with the reason.
//
// Counters (OnlineBenchRig.h): frames per unit in the measured time (every frame a unit received on
// its device port and every datagram it sent), the round trip of one small datagram in the same
// namespace, time_to_frames_x_rtt (the time against frames per unit x that round trip: 1 would be a
// recall that waits for nothing but the wire), x_single_unit against the single unit's time, where a
// frame waits (unit_per_frame_us, program_per_frame_us) and the comms thread's CPU time and wait for
// a processor in the measured time. The recall applies each unit's preset to the program's mirror
// under that unit's link lock, so the unit's acknowledgement waits for it: the mirror's work, not
// the wire, is most of the figure. start_ms is not used here.
#include "OnlineBenchRig.h"

#include "DeviceEmulator.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"

// The namespace harness of the network tests.
#include "../tests/support/NetNamespace.cpp"
#include "../tests/support/NetNamespace.h"
#include "../tests/support/ScopedDeviceFamily.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace online_bench;

void vPutRecallBenchWord(std::vector<uint8_t>& v, size_t nOffset, int32_t lValue)
{
    for (int i = 0; i < 4; ++i)
        v[nOffset + size_t(i)] = uint8_t(uint32_t(lValue) >> (8 * i));
}

std::vector<uint8_t> vecRecallBenchRecord(CRZ8Device& d, uint32_t ulChannel)
{
    std::unique_ptr<CCommsMessage> p(d.pcBuildChannelSettingsMessage(ulChannel, 0));
    if (!p || p->m_ulLength < 12)
        return {};
    return std::vector<uint8_t>(p->pchGetPayload() + 12, p->pchGetPayload() + p->m_ulLength);
}

bool bRecallBenchIdle(CRZ8Device& d)
{
    std::unique_lock<std::recursive_mutex> lock(d.m_cCommsMutex, std::try_to_lock);
    return lock.owns_lock() && !d.m_bBulkLoad && d.nGetQueueLength() == 0 && !d.bHasMessageInFlight();
}

void vRunRecallOnce(uint32_t ulUnits, SRunResult* pResult)
{
    std::string why;
    if (!CNetNamespace::bIsInPrivateNamespace(why))
        return vFail(pResult, "not in a private namespace: " + why);
    pResult->dRoundTripSeconds = dMeasureRoundTrip();

    CEmulatorConfig c;
    c.m_lModel = RZ8_MODEL_GF73;
    c.m_ulCount = ulUnits;
    c.m_vecAddresses.clear();
    for (uint32_t i = 0; i < ulUnits; ++i)
        c.m_vecAddresses.push_back(CNetNamespace::strDeviceAddress(i));
    c.m_aucMacBase = {0x00, 0x1D, 0xC1, 0x6B, 0x00, 0x00};
    c.m_bAllowNamespace = true;
    c.m_ulRecordLimit = 1000000;
    c.m_pcFamilyHandler = std::make_shared<CRZ8FamilyHandler>();
    std::vector<std::unique_ptr<CDeviceEmulator>> vecEmulators;
    vecEmulators.push_back(std::make_unique<CDeviceEmulator>(c));
    for (uint32_t i = 0; i < ulUnits; ++i)
        vecEmulators[0]->vModifyDevice(
            i,
            [](CEmulatedDevice& d)
            {
                // Preset 1 holds every part and recalls every part but groups and links.
                CRZ8DeviceState* s = CRZ8FamilyHandler::pcGetState(d);
                s->m_cPresets.m_vecUsed[0] = 1;
                std::vector<uint8_t>& rec = s->m_avecNameRecords[1];
                vPutRecallBenchWord(rec, 64, 0x7F);
                vPutRecallBenchWord(rec, CRZ8DeviceState::NAME_RECORD_STORE_FLAGS, 0x7F);
                CRZ8EmulatedImage& img = s->cEditImage(1);
                for (size_t ch = 0; ch < CRZ8EmulatedImage::CHANNELS; ++ch)
                    vPutRecallBenchWord(img.m_avecChannels[ch], CRZ8EmulatedImage::REC_GAIN,
                                        -100 * int32_t(ch) - 7);
            });
    std::string err;
    if (!vecEmulators[0]->bStart(err))
        return vFail(pResult, "emulator: " + err);

    CScopedDeviceFamily family(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device);
    {
        CCore core;
        core.m_cLogFile.m_strPath = L"/tmp/vantor-bench-rz8-recall-log.txt";
        vUseNamespaceAdapter(core);
        std::optional<CSilentStdout> silence(std::in_place);
        core.vSetOnline(true);

        // Every unit found and read.
        std::vector<CRZ8Device*> vecUnits;
        auto deadline = Clock::now() + std::chrono::seconds(60);
        while (core.m_bOnline && Clock::now() < deadline)
        {
            if (core.m_vecDevices.size() < ulUnits)
                core.vAddPendingDevices();
            vecUnits.clear();
            for (CDevice* p : core.m_vecDevices)
                if (auto* r = dynamic_cast<CRZ8Device*>(p); r && r->bIsConnected() && bRecallBenchIdle(*r) &&
                                                            r->m_ulLoadExpected > 0 && r->bIsPresetUsed(0))
                    vecUnits.push_back(r);
            if (vecUnits.size() >= ulUnits)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (vecUnits.size() < ulUnits)
        {
            silence.reset();
            core.vSetOnline(false);
            return vFail(pResult, "not every unit was read in time");
        }

        const CCommsThreadClock cCommsClock(core);
        const Clock::time_point tStart = Clock::now();
        for (CRZ8Device* r : vecUnits)
        {
            std::lock_guard<std::recursive_mutex> lock(r->m_cCommsMutex);
            r->vRecallPreset(0);
        }
        deadline = Clock::now() + std::chrono::seconds(30);
        bool bAllIdle = false;
        while (Clock::now() < deadline && !bAllIdle)
        {
            bAllIdle = true;
            for (CRZ8Device* r : vecUnits)
                bAllIdle = bAllIdle && bRecallBenchIdle(*r);
            if (!bAllIdle)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const Clock::time_point tEnd = Clock::now();
        cCommsClock.vStop(pResult);
        silence.reset();
        if (!bAllIdle)
        {
            core.vSetOnline(false);
            return vFail(pResult, "a recall did not finish in time");
        }

        // The units' current channel records and the program's are the same.
        for (size_t u = 0; u < vecUnits.size(); ++u)
        {
            CRZ8Device& r = *vecUnits[u];
            const int32_t lIndex = int32_t(
                std::find(c.m_vecAddresses.begin(), c.m_vecAddresses.end(), r.m_strIPAddress.sGetString()) -
                c.m_vecAddresses.begin());
            bool bSame = lIndex < int32_t(ulUnits);
            vecEmulators[0]->vInspectDevice(uint32_t(std::max(lIndex, 0)),
                                            [&](const CEmulatedDevice& e)
                                            {
                                                const CRZ8DeviceState* s = CRZ8FamilyHandler::pcGetState(e);
                                                std::lock_guard<std::recursive_mutex> lock(r.m_cCommsMutex);
                                                for (uint32_t ch = 0; ch < 16 && bSame; ++ch)
                                                    bSame = s && vecRecallBenchRecord(r, ch) ==
                                                                     s->cGetImage(0).m_avecChannels[ch];
                                            });
            if (!bSame)
            {
                core.vSetOnline(false);
                return vFail(pResult, "a unit's current settings differ from the program's after the recall");
            }
        }

        size_t nFrames = 0;
        for (const CSentDatagram& d : vecEmulators[0]->vecGetSent())
            if (d.m_tQueued >= tStart && d.m_tQueued <= tEnd)
                nFrames += d.m_ulFrames;
        for (const CReceivedFrame& f : vecEmulators[0]->vecGetReceived())
            if (f.m_ePort == EEmulatorPort::eDevice && f.m_tReceived >= tStart && f.m_tReceived <= tEnd)
                ++nFrames;
        vMeasureShares(vecEmulators, tStart, tEnd, pResult);
        pResult->dSeconds = std::chrono::duration<double>(tEnd - tStart).count();
        pResult->dFramesPerUnit = double(nFrames) / ulUnits;
        pResult->bDone = true;
        core.vSetOnline(false);
    }
    vecEmulators[0]->vStop();
}

double s_dRecallSingleUnitSeconds = 0;

void BM_RZ8PresetRecall(benchmark::State& state)
{
    vRunOnlineBenchmark(state, static_cast<uint32_t>(state.range(0)), vRunRecallOnce,
                        &s_dRecallSingleUnitSeconds);
}

} // namespace

BENCHMARK(BM_RZ8PresetRecall)
    ->ArgNames({"units"})
    ->Arg(1)
    ->Arg(16)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
