// libs: vantor_ui_toolkit vantor_platform vantor_model vantor_measurement vantor_smaartsim
// Live measurement streams on an EQ graph.
//
// BM_StreamMessageToTrace: one stream message of 256 points, as the stream thread handles it:
// parsed whole with the client's checks, then reduced to the graph's trace (per pixel column). The
// floor, timed in the same run, is Boost.JSON's parse of the same text alone; the ratio is the
// client's cost over it.
//
// BM_FourStreamsAt30Hz: the client connected to the stand-in program (in a child process, so that
// its own work is not counted), four measurements streaming at 20 messages a second each onto one
// graph of an open panel, the graph drawn 30 times a second offscreen, for 3 seconds: the process's
// CPU time as a share of one core. The floor is the same drawing for the same time with no stream;
// the ratio is the streams' share over it.

#include "BenchClock.h"
#include "OffscreenApp.h"
#include "SmaartStandIn.h"
#include "core/Core.h"
#include "core/CoreObjectFactory.h"
#include "measurement/SmaartClient.h"
#include "measurement/SmaartMessage.h"
#include "model/ModelObjectFactory.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "support/HeadlessPlatformServices.cpp"
#include "support/QuietSidePanelFactory.h"
#include "support/TestFamilyDevice.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/MeasurementTraceFeed.h"
#include "ui/toolkit/PEQControl.h"

#include <benchmark/benchmark.h>
#include <boost/json.hpp>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
std::string strSpectrumMessage(uint32_t n)
{
    std::string s = "{\"data\":[";
    char ach[64];
    for (uint32_t i = 0; i < n; ++i)
    {
        const double f = 5.0 * std::pow(24000.0 / 5.0, double(i) / (n - 1));
        std::snprintf(ach, sizeof ach, "%s[%.3f,%.3f]", i ? "," : "", f, -30.0 + 3.0 * std::sin(0.2 * i));
        s += ach;
    }
    return s + "],\"timestamp\":\"0\"}";
}

double dProcessCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A panel with one EQ graph, fed as an open device panel is.
class CGraphPanel : public CBaseControlPanel
{
public:
    explicit CGraphPanel(CCore* pCore) : CBaseControlPanel(pCore)
    {
        m_pcGraph = new CPEQControl(this, CXPRect{0, 0, 600, 300}, ParamRef{1, 0, 3, 99, 0, 0}, 0);
        m_vecControls.push_back(m_pcGraph);
        m_pcGraph->vSetRect(CXPRect{0, 0, 600, 300});
        vResize(CXPRect{0, 0, 600, 300});
    }
    ~CGraphPanel() override { vDeleteControls(); }
    CXPString strGetTitle() override { return CXPString("Graph"); }
    void vOnRTAData(const MeasurementTrace& v, uint32_t ulSlot, int32_t lOffset) override
    {
        vFeedMeasurementTrace(*this, m_pcGraph, v, ulSlot, lOffset);
    }
    CPEQControl* m_pcGraph;
};

class CBenchPanels : public CQuietSidePanelFactory
{
public:
    bool bIsPanelShown(CBaseControlPanel*) override { return true; }
    void vOnRTAData(CBaseControlPanel* p, const MeasurementTrace& v, uint32_t s, int32_t o) override
    {
        p->vOnRTAData(v, s, o);
    }
};

void BM_StreamMessageToTrace(benchmark::State& state)
{
    vEnsureOffscreenApp();
    CQtGraphics cGraphics;
    CGraphPanel cPanel(nullptr);
    const std::string strText = strSpectrumMessage(256);
    // The floor first, in the same run.
    const int nFloor = 2000;
    CClock cFloor;
    for (int i = 0; i < nFloor; ++i)
    {
        boost::system::error_code ec;
        benchmark::DoNotOptimize(boost::json::parse(strText, ec));
    }
    const double dFloor = cFloor.dCpuSince() / nFloor;
    CSmaartMessage m;
    for (auto _ : state)
    {
        m.vParseStream(strText);
        cPanel.m_pcGraph->vUpdateRTATrace(m.m_vecPoints, 0, 0);
    }
    const CClock cOne;
    for (int i = 0; i < nFloor; ++i)
    {
        m.vParseStream(strText);
        cPanel.m_pcGraph->vUpdateRTATrace(m.m_vecPoints, 0, 0);
    }
    const double dOne = cOne.dCpuSince() / nFloor;
    state.counters["floor_us"] = dFloor * 1e6;
    state.counters["message_us"] = dOne * 1e6;
    state.counters["ratio_to_floor"] = dFloor > 0 ? dOne / dFloor : 0;
}
// The stand-in in a child process; its API and probe ports come back through a pipe.
struct CChildStandIn
{
    pid_t pid = -1;
    uint16_t usProbePort = 0;

    bool bStart()
    {
        int fd[2];
        if (pipe(fd) != 0)
            return false;
        pid = fork();
        if (pid == 0)
        {
            close(fd[0]);
            CSmaartStandIn::CSettings s;
            s.vecProbePorts = {{0, "HELO"}};
            for (int i = 0; i < 4; ++i)
                s.vecMeasurements.push_back({"Mic " + std::to_string(i + 1),
                                             "/api/v4/stream/" + std::to_string(i + 1),
                                             0xFF00FF00u + uint32_t(i), true, -30.0f + 5.0f * float(i)});
            s.ulStreamRateHz = 20;
            s.ulPointsPerMessage = 256;
            CSmaartStandIn c(s);
            std::string e;
            uint16_t usPort = c.bStart(e) ? c.vecGetProbePorts()[0] : 0;
            if (write(fd[1], &usPort, sizeof usPort) != sizeof usPort)
                _exit(1);
            close(fd[1]);
            pause();
            _exit(0);
        }
        close(fd[1]);
        const bool bRead = read(fd[0], &usProbePort, sizeof usProbePort) == sizeof usProbePort;
        close(fd[0]);
        return bRead && usProbePort != 0;
    }
    ~CChildStandIn()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// CPU share of one core while the graph is drawn at 30 Hz for the given seconds.
double dDrawAt30Hz(CGraphPanel& cPanel, double dSeconds)
{
    QImage cImage(600, 300, QImage::Format_ARGB32_Premultiplied);
    const double dCpu0 = dProcessCpu();
    const auto t0 = std::chrono::steady_clock::now();
    auto tNext = t0;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() < dSeconds)
    {
        {
            QPainter cPainter(&cImage);
            CQtGraphicsContext cContext(&cPainter);
            cPanel.vPaint(cContext, CXPRect{0, 0, 600, 300});
        }
        tNext += std::chrono::microseconds(33333);
        std::this_thread::sleep_until(tNext);
    }
    const double dWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return (dProcessCpu() - dCpu0) / dWall;
}

void BM_FourStreamsAt30Hz(benchmark::State& state)
{
    // Forked before this process starts any thread of its own (this benchmark runs first).
    CChildStandIn cChild;
    if (!cChild.bStart())
    {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    vEnsureOffscreenApp();
    CQtGraphics cGraphics;
    CHeadlessPlatformServices cPlatform;
    CBenchPanels cPanels;
    CModelObjectFactory cObjects;
    ICoreObjectFactory* pcPrevious = pcSetCoreObjectFactory(&cObjects);
    // The panel outlives the core, whose client's stream threads reach it until the core has gone.
    CGraphPanel cPanel(nullptr);
    auto pCore = std::make_unique<CCore>();
    auto* pDevice = new CTestFamilyDevice(pCore.get(), 201, 1, CXPString("Unit"), 1);
    pDevice->m_pcPanel = &cPanel;
    pCore->m_vecDevices.push_back(pDevice);
    CSmaartClient& c = *pCore->pcGetSmaartClient();
    CSmaartDiscoverySettings d;
    d.vecAdapters = {"127.0.0.1"};
    d.strProbeAddress = "127.0.0.1";
    d.usReplyPort = 0;
    d.vecProbes = {{cChild.usProbePort, CSmaartDiscoverySettings::ulSignature("HELO")}};
    c.vSetDiscoverySettings(d);
    c.vConnectOrDiscover();
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(c.bIsConnected() && c.ulGetMeasurementCount() == 4) && std::chrono::steady_clock::now() < tEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (c.ulGetMeasurementCount() != 4)
    {
        state.SkipWithError("not connected to the stand-in");
        pCore.reset();
        pcSetCoreObjectFactory(pcPrevious);
        return;
    }
    double dFloor = 0, dShare = 0;
    for (auto _ : state)
    {
        dFloor = dDrawAt30Hz(cPanel, 3.0);
        for (uint32_t i = 0; i < 4; ++i)
            c.vToggleMeasurement(i);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        dShare = dDrawAt30Hz(cPanel, 3.0);
        for (uint32_t i = 0; i < 4; ++i)
            c.vToggleMeasurement(i);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cPlatform.vClearMessages();
    }
    state.counters["floor_core_share"] = dFloor;
    state.counters["streams_core_share"] = dShare;
    state.counters["ratio_to_floor"] = dFloor > 0 ? dShare / dFloor : 0;
    pCore.reset();
    pcSetCoreObjectFactory(pcPrevious);
}
} // namespace

// The streams first: the stand-in's process is forked before any thread starts here.
BENCHMARK(BM_FourStreamsAt30Hz)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_StreamMessageToTrace);
