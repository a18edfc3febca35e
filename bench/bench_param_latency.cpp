// libs: vantor_k37 vantor_model vantor_core vantor_devsim
// A parameter change through the core's command interface, timed to the emulated unit on 127.0.0.1
// and back:
// - BM_ParamChangeLatency: one input-gain change at a time on an idle link, at a random moment of the
//   link's 100 ms idle poll, while the unit sends no status reports (argument 0) or 30 a second, as
//   with meters shown (argument 30). Reports the median and 99th percentile of command call -> frame
//   on the wire (the kernel's receive time at the unit's socket), command call -> the unit's handler
//   (adds the time the emulator's thread waits for a processor), and command call -> its reply
//   completing the message on the link. The floor is measured in the same run: the round trip of a
//   frame of the same size between two blocking UDP sockets on 127.0.0.1 (one echoing on its own
//   thread); the ratios compare the command's way to the wire with that round trip (the goal: its
//   99th percentile under twice the round trip's).
// - BM_FaderDragWhileBusy: 1000 changes of one gain issued as fast as a drag can while the unit answers
//   every frame 20 ms late; reports how many frames of that gain reached the unit and whether the last
//   one carried the last value (queued values of a parameter replace each other).
#include "DeviceEmulator.h"

#include "core/Core.h"
#include "core/NetworkAdapters.h"
#include "devices/k37/K37Device.h"
#include "devices/k37/K37Family.h"

#include "support/HeadlessPlatformServices.cpp"
#include "support/HeadlessPlatformServices.h"

#include <benchmark/benchmark.h>
#include <boost/asio.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int32_t lPayloadWord(const std::vector<uint8_t>& p)
{
    if (p.size() < 4)
        return 0;
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

bool bIsInputGain(const CReceivedFrame& f)
{
    return f.m_lChannel == 0 && f.m_lObject == 0 && f.m_lMethod == 0;
}

// One K37 unit emulated on 127.0.0.1 and one engine device connected to it through a core.
class CBench
{
public:
    bool bStart(std::string& strError, double dStatusHz = 0)
    {
        vRegisterK37Family();
        vSetLocalAddressLister([](std::vector<std::string>& out) { out.push_back("127.0.0.1"); });
        m_pcCore = std::make_unique<CCore>();
        m_pcCore->m_cLogFile.m_strPath = L"/tmp/vantor-bench-latency-log.txt";
        CEmulatorConfig c;
        c.m_lModel = 201;
        c.m_vecAddresses = {"127.0.0.1"};
        c.m_usDiscoveryPort = 0;
        c.m_usDevicePort = 0;
        c.m_dStatusHz = dStatusHz;
        m_pcEmulator = std::make_unique<CDeviceEmulator>(c);
        if (!m_pcEmulator->bStart(strError))
            return false;
        m_pDevice = new CK37Device(m_pcCore.get(), 201, 1, CXPString("Bench"), nullptr);
        m_pcCore->vAddDevice(m_pDevice, 0, false);
        const auto ep = m_pcEmulator->cGetDeviceEndpoint(0);
        m_pDevice->vSetAddresses(CXPString(ep.m_strAddress), CXPString("127.0.0.1"));
        m_pDevice->m_ulPort = ep.m_usPort;
        m_pDevice->m_lLocalPort = 0;
        // Changes are sent only while the system is online. The flag alone: no discovery socket is
        // opened, nothing is broadcast.
        m_pcCore->m_bOnline = true;
        m_pDevice->vGoOnline(m_pcCore->cGetIOContext(), 0);
        // The settings fetch of going online runs first: wait for the link to stay quiet.
        if (!bWaitSettled(20s))
        {
            strError = "the device did not come online";
            return false;
        }
        return true;
    }

    ~CBench()
    {
        if (m_pDevice)
            m_pDevice->vGoOffline();
        if (m_pcCore)
            m_pcCore->m_bOnline = false;
        if (m_pcEmulator)
            m_pcEmulator->vStop();
        m_pcCore.reset();
        vSetLocalAddressLister(nullptr);
    }

    bool bIdle() { return m_pDevice->nGetQueueLength() == 0 && !m_pDevice->bHasMessageInFlight(); }

    bool bWaitIdle(std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (!bIdle())
        {
            if (Clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    bool bWaitSettled(std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        auto quietSince = Clock::now();
        while (Clock::now() < deadline)
        {
            if (!m_pDevice->bIsConnected() || !bIdle())
                quietSince = Clock::now();
            else if (Clock::now() - quietSince > 300ms)
                return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    void vSetGain(int32_t lGain)
    {
        CParamValue v(ParamRef{m_pDevice->m_ulDeviceId, 0, 0, 0, 0, 0});
        v.ulValueType = PVT_LEVEL;
        v.lValue = lGain;
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bSend = true, .bLinks = true});
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    std::unique_ptr<CDeviceEmulator> m_pcEmulator;
    CK37Device* m_pDevice = nullptr; // owned by the core
};

double dPercentile(std::vector<double> v, double dFraction)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(dFraction * static_cast<double>(v.size())));
    return v[i];
}

// Round trips of a frame of nBytes between two blocking sockets on 127.0.0.1, in microseconds.
std::vector<double> vecLoopbackRoundTrips(size_t nBytes, int nTrips)
{
    namespace asio = boost::asio;
    using asio::ip::udp;
    asio::io_context cContext;
    udp::socket cEcho(cContext, udp::endpoint(asio::ip::address_v4::loopback(), 0));
    udp::socket cSender(cContext, udp::endpoint(asio::ip::address_v4::loopback(), 0));
    cSender.connect(cEcho.local_endpoint());
    std::thread cEchoThread(
        [&]
        {
            std::vector<uint8_t> vecBuffer(4096);
            udp::endpoint cFrom;
            for (int i = 0; i < nTrips; ++i)
            {
                const size_t n = cEcho.receive_from(asio::buffer(vecBuffer), cFrom);
                cEcho.send_to(asio::buffer(vecBuffer.data(), n), cFrom);
            }
        });
    std::vector<uint8_t> vecFrame(nBytes, 0x5A), vecReply(4096);
    std::vector<double> vecTrips;
    for (int i = 0; i < nTrips; ++i)
    {
        const Clock::time_point t0 = Clock::now();
        cSender.send(asio::buffer(vecFrame));
        cSender.receive(asio::buffer(vecReply));
        vecTrips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    cEchoThread.join();
    return vecTrips;
}

void BM_ParamChangeLatency(benchmark::State& state)
{
    CBench bench;
    std::string strError;
    if (!bench.bStart(strError, static_cast<double>(state.range(0))))
    {
        state.SkipWithError(strError.c_str());
        return;
    }
    std::vector<double> vecToWire, vecToUnit, vecRoundTrip, vecCall;
    size_t nFrameBytes = 16;
    int32_t lGain = -100;
    // An idle link looks at its queue every 100 ms: changes come at random moments of that period.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pause(0, 100);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(rng)));
        state.ResumeTiming();
        bench.m_pcEmulator->vClearReceived();
        lGain = lGain == -100 ? -200 : -100;
        const Clock::time_point t0 = Clock::now();
        bench.vSetGain(lGain);
        vecCall.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        if (!bench.m_pcEmulator->bWaitForReceived(1, 2s, bIsInputGain) || !bench.bWaitIdle(2s))
        {
            state.SkipWithError("the change did not reach the unit");
            return;
        }
        const Clock::time_point t2 = Clock::now();
        Clock::time_point t1 = t2, tWire = t2;
        for (const CReceivedFrame& f : bench.m_pcEmulator->vecGetReceived())
            if (bIsInputGain(f))
            {
                t1 = f.m_tReceived;
                tWire = f.m_tArrived;
                nFrameBytes = 16 + f.m_vecPayload.size();
            }
        vecToWire.push_back(std::chrono::duration<double, std::micro>(tWire - t0).count());
        vecToUnit.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        vecRoundTrip.push_back(std::chrono::duration<double, std::micro>(t2 - t0).count());
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    // The floor, with frames as long as the gain change was on the wire.
    const std::vector<double> vecFloor = vecLoopbackRoundTrips(nFrameBytes, 2000);
    const double dFloorMedian = dPercentile(vecFloor, 0.5);
    const double dFloorP99 = dPercentile(vecFloor, 0.99);
    state.counters["to_wire_median_us"] = dPercentile(vecToWire, 0.5);
    state.counters["to_wire_p99_us"] = dPercentile(vecToWire, 0.99);
    state.counters["to_unit_median_us"] = dPercentile(vecToUnit, 0.5);
    state.counters["to_unit_p99_us"] = dPercentile(vecToUnit, 0.99);
    state.counters["call_median_us"] = dPercentile(vecCall, 0.5);
    state.counters["round_trip_median_us"] = dPercentile(vecRoundTrip, 0.5);
    state.counters["round_trip_p99_us"] = dPercentile(vecRoundTrip, 0.99);
    state.counters["loopback_rtt_median_us"] = dFloorMedian;
    state.counters["loopback_rtt_p99_us"] = dFloorP99;
    state.counters["to_wire_median_over_rtt"] =
        dFloorMedian > 0 ? dPercentile(vecToWire, 0.5) / dFloorMedian : 0;
    state.counters["to_wire_p99_over_rtt"] = dFloorP99 > 0 ? dPercentile(vecToWire, 0.99) / dFloorP99 : 0;
}

void BM_FaderDragWhileBusy(benchmark::State& state)
{
    CBench bench;
    std::string strError;
    if (!bench.bStart(strError))
    {
        state.SkipWithError(strError.c_str());
        return;
    }
    CFaultSettings cSlow;
    cSlow.m_ulDelayMs = 20;
    bench.m_pcEmulator->bSetFaults(0, cSlow);
    size_t ulFrames = 0;
    bool bLastValueLast = true;
    for (auto _ : state)
    {
        bench.m_pcEmulator->vClearReceived();
        const int32_t lLast = -1000;
        for (int32_t i = 1; i <= 1000; ++i)
            bench.vSetGain(i == 1000 ? lLast : -1000 + (i % 500) + 1);
        if (!bench.bWaitIdle(20s))
        {
            state.SkipWithError("the drag never settled");
            return;
        }
        std::vector<int32_t> vecValues;
        for (const CReceivedFrame& f : bench.m_pcEmulator->vecGetReceived())
            if (bIsInputGain(f))
                vecValues.push_back(lPayloadWord(f.m_vecPayload));
        ulFrames = vecValues.size();
        bLastValueLast = bLastValueLast && !vecValues.empty() && vecValues.back() == lLast;
    }
    state.counters["frames_per_1000_changes"] = static_cast<double>(ulFrames);
    state.counters["last_value_last"] = bLastValueLast ? 1 : 0;
}

} // namespace

BENCHMARK(BM_ParamChangeLatency)
    ->Arg(0)
    ->Arg(30)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FaderDragWhileBusy)->Iterations(3)->Unit(benchmark::kMillisecond);
