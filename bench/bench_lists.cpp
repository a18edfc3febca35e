// libs: vantor_ui_toolkit vantor_platform
// A device list of 256 devices (the link manager's list on a large system): one wheel step of
// scrolling followed by the repaint of the list it asks for, drawn with QPainter into an image on
// Qt's offscreen platform. Each run also reports its wall and CPU time as multiples of a floor
// measured in the same run: one solid fill of the list's area (x_floor, x_floor_cpu).
#include "BenchClock.h"
#include "core/Core.h"
#include "core/DSPDevice.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/DeviceListControl.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

namespace
{

constexpr int W = 300;
constexpr int H = 400;

class CBenchDevice : public CDSPDevice
{
public:
    CBenchDevice(int32_t lId)
        : CDSPDevice(nullptr, 201, lId, CXPString("Amplifier rack " + std::to_string(lId)), nullptr)
    {
    }
    bool bValidateLoadedSettings(CXPString&) override { return true; }
    int32_t vDrawDeviceTile(IGraphicsContext*, const CXPRect&) override { return 0; }
    int32_t nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&) override { return 0; }
    CXPRect cGetTileChannelRect(IGraphicsContext*, const CXPRect&) override { return CXPRect{}; }
    uint32_t ulGetLatestFirmwareVersion() override { return 0; }
    std::wstring strGetLatestFirmwarePath() override { return {}; }
};

class CBenchPanel : public CBaseControlPanel
{
public:
    explicit CBenchPanel(CCore* pCore) : CBaseControlPanel(pCore) {}
    ~CBenchPanel() override { vDeleteControls(); }
    CXPString strGetTitle() override { return CXPString("Bench"); }
};

CTimes cFloor()
{
    QImage cImage(W, H, QImage::Format_ARGB32_Premultiplied);
    constexpr int N = 200;
    const CClock c;
    for (int i = 0; i < N; ++i)
    {
        QPainter cPainter(&cImage);
        cPainter.fillRect(0, 0, W, H, QColor(20, 20, 20));
        cPainter.end();
        benchmark::DoNotOptimize(cImage.constBits());
    }
    return CTimes{c.dWallSince() / N, c.dCpuSince() / N};
}

void BM_DeviceListScrollRepaint(benchmark::State& state)
{
    static int argc = 1;
    static char achName[] = "bench_lists";
    static char* argv[] = {achName, nullptr};
    static QGuiApplication* s_pcApp = []
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)s_pcApp;
    CQtGraphics cGraphics;
    auto pCore = std::make_unique<CCore>();
    const int nDevices = static_cast<int>(state.range(0));
    for (int i = 0; i < nDevices; ++i)
        pCore->m_vecDevices.push_back(new CBenchDevice(100 + i));
    CBenchPanel cPanel(pCore.get());
    cPanel.vResize(CXPRect{0, 0, W, H});
    auto* pList = new CDeviceListControl(&cPanel, CXPRect{0, 0, W, H}, ParamRef{}, 0);
    cPanel.m_vecControls.push_back(pList);
    for (CDevice* p : pCore->m_vecDevices)
        pList->vAddDevice(p);

    QImage cImage(W, H, QImage::Format_ARGB32_Premultiplied);
    const CTimes cFloorTimes = cFloor();
    CTimes cTotal;
    int32_t nWheel = 30;
    for (auto _ : state)
    {
        const CClock c;
        std::vector<CXPRect> vecDirty;
        // Down to the end and back up again.
        if (pList->m_nScrollOffset + H >= static_cast<int32_t>(pList->ulGetContentHeight()))
            nWheel = -30;
        else if (pList->m_nScrollOffset == 0)
            nWheel = 30;
        cPanel.vOnMouse(6, CXPPoint{W / 2, H / 2}, 0, vecDirty, nWheel);
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        for (const CXPRect& r : vecDirty)
            cPanel.vPaint(cContext, r);
        cPainter.end();
        benchmark::DoNotOptimize(cImage.constBits());
        cTotal.dWall += c.dWallSince();
        cTotal.dCpu += c.dCpuSince();
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0 && cFloorTimes.dWall > 0)
        state.counters["x_floor"] = cTotal.dWall / n / cFloorTimes.dWall;
    if (n > 0 && cFloorTimes.dCpu > 0)
        state.counters["x_floor_cpu"] = cTotal.dCpu / n / cFloorTimes.dCpu;
}
BENCHMARK(BM_DeviceListScrollRepaint)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

} // namespace
