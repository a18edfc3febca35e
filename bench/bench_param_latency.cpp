// libs: vantor_k37 vantor_rz6 vantor_j9 vantor_remotes vantor_model vantor_core vantor_devsim
// libs: vantor_rz7 vantor_tqn29
// A parameter change through the core's command interface, timed to the emulated unit on 127.0.0.1
// and back:
// - BM_ParamChangeLatency/status_hz/pause_ms: one input-gain change at a time on an idle link, while
//   the unit sends no status reports (status_hz 0) or 30 a second, as with meters shown. With
//   pause_ms 100 each change comes after a random pause of up to 100 ms (a moment of the link's
//   idle poll, and a thread whose caches the rest of the machine has used meanwhile, as when a user
//   turns a knob now and then); with pause_ms 0 the changes follow each other as soon as the last
//   one is acknowledged (a drag). Reports the median and 99th percentile of command call -> frame on
//   the wire (the kernel's receive time at the unit's socket), command call -> the unit's handler
//   (adds the time the emulator's thread waits for a processor), and command call -> its reply
//   completing the message on the link.
//   The floor is the same way without the program, measured in the same run: before each change,
//   after a pause of its own drawn alike, a bare send of a frame of the same size from this thread
//   on a connected UDP socket on 127.0.0.1, timed from the send call to the frame's kernel receive
//   time at the other socket (bare_send_to_wire_*). The ratios to_wire_*_over_bare_send_* divide the
//   command's way to the wire by that floor (the goal: a 99th percentile under twice the floor's).
//   For reference only: that frame's round trip through an echoing thread (loopback_rtt_*), which a
//   scheduler stall of the echo thread can stretch to milliseconds, so no ratio is taken against it.
// - BM_FaderDragWhileBusy: 1000 changes of one gain issued as fast as a drag can while the unit answers
//   every frame 20 ms late; reports how many frames of that gain reached the unit and whether the last
//   one carried the last value (queued values of a parameter replace each other).
// - BM_RZ6ParamChangeLatency/status_hz/pause_ms: the same change on an RZ6 (the first family that
//   started on the parameter table), counted the same way.
// - BM_RZ7ParamChangeLatency, BM_TQN29ParamChangeLatency/status_hz/pause_ms: the same change on an RZ7
//   and on a TQN29, each an emulated unit of its own family.
// - BM_J9ParamChangeLatency/status_hz/pause_ms: the same change on a J9 (model 223: its first input's
//   level, as its panel's fader sends it).
// - BM_HB6ParamChangeLatency, BM_PXRParamChangeLatency: the wall remotes (touch and button). Their
//   panels send no level of a unit's channel; the nearest is the maximum of a gain pane (page) in the
//   remote's editor, which sends the pane again. The unit gets one gain pane before the changes.
#include "DeviceEmulator.h"
#include "families/j9/J9FamilyHandler.h"
#include "families/remotes/HB6FamilyHandler.h"
#include "families/remotes/PXRFamilyHandler.h"
#include "families/rz6/RZ6FamilyHandler.h"
#include "families/rz7/RZ7FamilyHandler.h"
#include "families/tqn29/TQN29FamilyHandler.h"

#include "core/Core.h"
#include "core/NetworkAdapters.h"
#include "devices/j9/J9Device.h"
#include "devices/j9/J9Family.h"
#include "devices/k37/K37Device.h"
#include "devices/k37/K37Family.h"
#include "devices/remotes/HB6Device.h"
#include "devices/remotes/HB6Family.h"
#include "devices/remotes/HB6ParameterTable.h"
#include "devices/remotes/PXRDevice.h"
#include "devices/remotes/PXRFamily.h"
#include "devices/remotes/PXRParameterTable.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6Family.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7Family.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29Family.h"

#include "support/HeadlessPlatformServices.cpp"
#include "support/HeadlessPlatformServices.h"

#include <benchmark/benchmark.h>
#include <boost/asio.hpp>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

namespace asio = boost::asio;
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

// A wall remote's pane (page) message.
bool bIsRemotePane(const CReceivedFrame& f)
{
    return f.m_lChannel == -1 && f.m_lMethod == 114;
}

// The family a bench's unit is of: its registration, model, emulator handler (none: the
// emulator's own K37) and how the engine makes its device; the level changed (channel, object,
// method), the frame that carries it to the unit, and what the unit needs first (none: nothing).
struct SBenchFamily
{
    void (*fnRegister)();
    int32_t lModel;
    std::shared_ptr<CFamilyHandler> (*fnHandler)();
    CDevice* (*fnCreate)(CCore*, int32_t, int32_t, const CXPString&);
    int32_t lChannel = 0;
    int32_t lObject = 0;
    int32_t lMethod = 0;
    bool (*fnIsChange)(const CReceivedFrame&) = &bIsInputGain;
    void (*fnPrepare)(CDevice*) = nullptr;
};

const SBenchFamily s_cK37Bench{&vRegisterK37Family, 201, [] { return std::shared_ptr<CFamilyHandler>(); },
                               &pcCreateK37Device};
const SBenchFamily s_cRZ6Bench{
    &vRegisterRZ6Family, 301,
    [] { return std::shared_ptr<CFamilyHandler>(std::make_shared<CRZ6FamilyHandler>()); },
    &pcCreateRZ6Device};
const SBenchFamily s_cRZ7Bench{
    &vRegisterRZ7Family, 501,
    [] { return std::shared_ptr<CFamilyHandler>(std::make_shared<CRZ7FamilyHandler>()); },
    &pcCreateRZ7Device};
const SBenchFamily s_cTQN29Bench{
    &vRegisterTQN29Family, 502,
    [] { return std::shared_ptr<CFamilyHandler>(std::make_shared<CTQN29FamilyHandler>()); },
    &pcCreateTQN29Device};
const SBenchFamily s_cJ9Bench{
    &vRegisterJ9Family, 223,
    [] { return std::shared_ptr<CFamilyHandler>(std::make_shared<CJ9FamilyHandler>()); }, &pcCreateJ9Device};
const SBenchFamily s_cHB6Bench{
    &vRegisterHB6Family,
    405,
    [] { return std::shared_ptr<CFamilyHandler>(std::make_shared<CHB6FamilyHandler>()); },
    &pcCreateHB6Device,
    -1,
    0,
    HB6_PARAM_GAIN_MAX,
    &bIsRemotePane,
    [](CDevice* p)
    {
        // The add-pane menu's "Gain Change": a new pane, selected and sent.
        const std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
        static_cast<CHB6Device*>(p)->vAddPane(4);
    }};
const SBenchFamily s_cPXRBench{
    &vRegisterPXRFamily,
    CPXRDevice::MODEL,
    [] { return std::shared_ptr<CFamilyHandler>(std::make_shared<CPXRFamilyHandler>()); },
    &pcCreatePXRDevice,
    -1,
    0,
    PXR_PARAM_GAIN_MAX,
    &bIsRemotePane,
    [](CDevice* p) { static_cast<CPXRDevice*>(p)->vAddPage(4); }};

// One unit emulated on 127.0.0.1 and one engine device connected to it through a core.
class CBench
{
public:
    bool bStart(std::string& strError, double dStatusHz = 0, const SBenchFamily& cFamily = s_cK37Bench)
    {
        cFamily.fnRegister();
        vSetLocalAddressLister([](std::vector<std::string>& out) { out.push_back("127.0.0.1"); });
        m_pcCore = std::make_unique<CCore>();
        m_pcCore->m_cLogFile.m_strPath = L"/tmp/vantor-bench-latency-log.txt";
        CEmulatorConfig c;
        c.m_lModel = cFamily.lModel;
        c.m_vecAddresses = {"127.0.0.1"};
        c.m_usDiscoveryPort = 0;
        c.m_usDevicePort = 0;
        c.m_dStatusHz = dStatusHz;
        c.m_pcFamilyHandler = cFamily.fnHandler();
        m_pcEmulator = std::make_unique<CDeviceEmulator>(c);
        if (!m_pcEmulator->bStart(strError))
            return false;
        m_pDevice = cFamily.fnCreate(m_pcCore.get(), cFamily.lModel, 1, CXPString("Bench"));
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
        m_psFamily = &cFamily;
        if (cFamily.fnPrepare)
        {
            cFamily.fnPrepare(m_pDevice);
            if (!bWaitSettled(20s))
            {
                strError = "the unit did not take what the changes need";
                return false;
            }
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
        CParamValue v(ParamRef{m_pDevice->m_ulDeviceId, m_psFamily->lChannel, m_psFamily->lObject,
                               m_psFamily->lMethod, 0, 0});
        v.ulValueType = PVT_LEVEL;
        v.lValue = lGain;
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bSend = true, .bLinks = true});
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    std::unique_ptr<CDeviceEmulator> m_pcEmulator;
    CDevice* m_pDevice = nullptr; // owned by the core
    const SBenchFamily* m_psFamily = &s_cK37Bench;
};

double dPercentile(std::vector<double> v, double dFraction)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(dFraction * static_cast<double>(v.size())));
    return v[i];
}

// The kernel's receive time of the datagram a socket read last, on the steady clock (tNow when it
// has none).
Clock::time_point tKernelReceiveTime(int nSocket, Clock::time_point tNow)
{
    timespec ts{}, now{};
    if (::ioctl(nSocket, SIOCGSTAMPNS, &ts) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return tNow;
    const long long llAgoNs = (static_cast<long long>(now.tv_sec) - ts.tv_sec) * 1000000000LL +
                              (static_cast<long long>(now.tv_nsec) - ts.tv_nsec);
    return llAgoNs >= 0 && llAgoNs < 10000000000LL ? tNow - std::chrono::nanoseconds(llAgoNs) : tNow;
}

// Two blocking UDP sockets on 127.0.0.1, one echoing on its own thread: one round trip at a time,
// with the frame's time from the send call to the wire (its kernel receive time at the echo).
class CLoopbackFloor
{
public:
    CLoopbackFloor()
        : m_cEcho(m_cContext, udp::endpoint(asio::ip::address_v4::loopback(), 0)),
          m_cSender(m_cContext, udp::endpoint(asio::ip::address_v4::loopback(), 0))
    {
        m_cSender.connect(m_cEcho.local_endpoint());
        m_cThread = std::thread(
            [this]
            {
                std::vector<uint8_t> vecBuffer(4096);
                udp::endpoint cFrom;
                for (;;)
                {
                    boost::system::error_code ec;
                    const size_t n = m_cEcho.receive_from(asio::buffer(vecBuffer), cFrom, 0, ec);
                    if (ec || m_bStop)
                        return;
                    const Clock::time_point tWire = tKernelReceiveTime(m_cEcho.native_handle(), Clock::now());
                    m_llWireNs = tWire.time_since_epoch().count();
                    m_cEcho.send_to(asio::buffer(vecBuffer.data(), n), cFrom, 0, ec);
                }
            });
    }
    ~CLoopbackFloor()
    {
        m_bStop = true;
        boost::system::error_code ec;
        m_cSender.send(asio::buffer("x", 1), 0, ec);
        m_cThread.join();
    }
    CLoopbackFloor(const CLoopbackFloor&) = delete;
    CLoopbackFloor& operator=(const CLoopbackFloor&) = delete;

    // One round trip of a frame of nBytes; microseconds.
    void vTrip(size_t nBytes, double& dRoundTrip, double& dToWire)
    {
        m_vecFrame.assign(nBytes, 0x5A);
        const Clock::time_point t0 = Clock::now();
        m_cSender.send(asio::buffer(m_vecFrame));
        m_cSender.receive(asio::buffer(m_vecReply));
        const Clock::time_point t1 = Clock::now();
        const Clock::time_point tWire{Clock::duration(m_llWireNs.load())};
        dRoundTrip = std::chrono::duration<double, std::micro>(t1 - t0).count();
        dToWire = std::chrono::duration<double, std::micro>(tWire - t0).count();
    }

private:
    using udp = boost::asio::ip::udp;
    asio::io_context m_cContext;
    udp::socket m_cEcho;
    udp::socket m_cSender;
    std::thread m_cThread;
    std::atomic<bool> m_bStop{false};
    std::atomic<long long> m_llWireNs{0};
    std::vector<uint8_t> m_vecFrame;
    std::vector<uint8_t> m_vecReply = std::vector<uint8_t>(4096);
};

double dMicros(Clock::time_point tFrom, Clock::time_point tTo)
{
    return std::chrono::duration<double, std::micro>(tTo - tFrom).count();
}

void vParamChangeLatency(benchmark::State& state, const SBenchFamily& cFamily)
{
    CBench bench;
    std::string strError;
    if (!bench.bStart(strError, static_cast<double>(state.range(0)), cFamily))
    {
        state.SkipWithError(strError.c_str());
        return;
    }
    int32_t lGain = -100;
    // One change first, untimed: the size of the frame it puts on the wire sizes the floor's frames.
    size_t nFrameBytes = 0;
    bench.m_pcEmulator->vClearReceived();
    bench.vSetGain(lGain);
    if (bench.m_pcEmulator->bWaitForReceived(1, 2s, cFamily.fnIsChange) && bench.bWaitIdle(2s))
        for (const CReceivedFrame& f : bench.m_pcEmulator->vecGetReceived())
            if (cFamily.fnIsChange(f))
                nFrameBytes = 16 + f.m_vecPayload.size();
    if (nFrameBytes == 0)
    {
        state.SkipWithError("the change did not reach the unit");
        return;
    }

    CLoopbackFloor cFloor;
    {
        // The first datagram turns the echo socket's receive times on; it has none itself.
        double dTrip = 0, dTripToWire = 0;
        cFloor.vTrip(nFrameBytes, dTrip, dTripToWire);
    }
    std::vector<double> vecToWire, vecToUnit, vecRoundTrip, vecCall, vecFloorTrip, vecFloorToWire;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pause(0, static_cast<int>(state.range(1)));
    for (auto _ : state)
    {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(rng)));
        double dTrip = 0, dTripToWire = 0;
        cFloor.vTrip(nFrameBytes, dTrip, dTripToWire);
        vecFloorTrip.push_back(dTrip);
        vecFloorToWire.push_back(dTripToWire);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(rng)));
        state.ResumeTiming();
        bench.m_pcEmulator->vClearReceived();
        lGain = lGain == -100 ? -200 : -100;
        const Clock::time_point t0 = Clock::now();
        bench.vSetGain(lGain);
        vecCall.push_back(dMicros(t0, Clock::now()));
        if (!bench.m_pcEmulator->bWaitForReceived(1, 2s, cFamily.fnIsChange) || !bench.bWaitIdle(2s))
        {
            state.SkipWithError("the change did not reach the unit");
            return;
        }
        const Clock::time_point t2 = Clock::now();
        Clock::time_point t1 = t2, tWire = t2;
        for (const CReceivedFrame& f : bench.m_pcEmulator->vecGetReceived())
            if (cFamily.fnIsChange(f))
            {
                t1 = f.m_tReceived;
                tWire = f.m_tArrived;
            }
        vecToWire.push_back(dMicros(t0, tWire));
        vecToUnit.push_back(dMicros(t0, t1));
        vecRoundTrip.push_back(dMicros(t0, t2));
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    const double dToWireMedian = dPercentile(vecToWire, 0.5);
    const double dToWireP99 = dPercentile(vecToWire, 0.99);
    const double dFloorMedian = dPercentile(vecFloorToWire, 0.5);
    const double dFloorP99 = dPercentile(vecFloorToWire, 0.99);
    state.counters["to_wire_median_us"] = dToWireMedian;
    state.counters["to_wire_p99_us"] = dToWireP99;
    state.counters["to_unit_median_us"] = dPercentile(vecToUnit, 0.5);
    state.counters["to_unit_p99_us"] = dPercentile(vecToUnit, 0.99);
    state.counters["call_median_us"] = dPercentile(vecCall, 0.5);
    state.counters["round_trip_median_us"] = dPercentile(vecRoundTrip, 0.5);
    state.counters["round_trip_p99_us"] = dPercentile(vecRoundTrip, 0.99);
    state.counters["bare_send_to_wire_median_us"] = dFloorMedian;
    state.counters["bare_send_to_wire_p99_us"] = dFloorP99;
    state.counters["loopback_rtt_median_us"] = dPercentile(vecFloorTrip, 0.5);
    state.counters["loopback_rtt_p99_us"] = dPercentile(vecFloorTrip, 0.99);
    state.counters["to_wire_median_over_bare_send_median"] =
        dFloorMedian > 0 ? dToWireMedian / dFloorMedian : 0;
    state.counters["to_wire_p99_over_bare_send_p99"] = dFloorP99 > 0 ? dToWireP99 / dFloorP99 : 0;
}

void BM_ParamChangeLatency(benchmark::State& state)
{
    vParamChangeLatency(state, s_cK37Bench);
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
    ->ArgNames({"status_hz", "pause_ms"})
    ->Args({0, 100})
    ->Args({30, 100})
    ->Args({0, 0})
    ->Args({30, 0})
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);
// The other families' change, each on a unit that reports nothing, after a pause and at once; named
// BM_<family>ParamChangeLatency.
[[maybe_unused]] const bool s_bFamiliesRegistered = []
{
    const std::pair<const char*, const SBenchFamily*> aFamilies[] = {
        {"BM_RZ6ParamChangeLatency", &s_cRZ6Bench},     {"BM_RZ7ParamChangeLatency", &s_cRZ7Bench},
        {"BM_TQN29ParamChangeLatency", &s_cTQN29Bench}, {"BM_J9ParamChangeLatency", &s_cJ9Bench},
        {"BM_HB6ParamChangeLatency", &s_cHB6Bench},     {"BM_PXRParamChangeLatency", &s_cPXRBench}};
    for (const auto& cFamily : aFamilies)
    {
        const SBenchFamily* pcFamily = cFamily.second;
        benchmark::RegisterBenchmark(cFamily.first, [pcFamily](benchmark::State& state)
                                     { vParamChangeLatency(state, *pcFamily); })
            ->ArgNames({"status_hz", "pause_ms"})
            ->Args({0, 100})
            ->Args({0, 0})
            ->UseManualTime()
            ->Iterations(400)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();
BENCHMARK(BM_FaderDragWhileBusy)->Iterations(3)->Unit(benchmark::kMillisecond);
