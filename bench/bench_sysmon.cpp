// libs: vantor_ui_system vantor_ui_toolkit vantor_k37 vantor_model vantor_platform
// The system monitor at 1280 x 800 with K37 tiles: a full redraw with 64 and 256 devices. Each run
// also reports its time as a multiple of a floor measured in the same run: one solid fill of the
// whole view.
#include "core/Core.h"
#include "devices/k37/K37Device.h"
#include "model/ModelObjectFactory.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "ui/system/SystemSidePanels.h"
#include "ui/system/SysMonPanel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <memory>

namespace
{

constexpr int W = 1280, H = 800;

class CSysMonFixture
{
public:
    explicit CSysMonFixture(int nDevices)
    {
        static int argc = 1;
        static char achName[] = "bench_sysmon";
        static char* argv[] = {achName, nullptr};
        static QApplication* s_pcApp = []
        {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            return new QApplication(argc, argv);
        }();
        (void)s_pcApp;
        m_pcGraphics = std::make_unique<CQtGraphics>();
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        m_pcPreviousPanels = pcSetSidePanelFactory(&m_cPanels);
        m_pcCore = std::make_unique<CCore>();
        for (int i = 0; i < nDevices; ++i)
        {
            auto* p = new CK37Device(m_pcCore.get(), 201, 100 + i, CXPString("Unit"));
            m_pcCore->vAddDevice(p, 0, false);
            p->m_bConnected = true;
            for (uint32_t c = 0; c < K37_NUM_CHANNELS; ++c)
                p->m_cCurrentSettings.m_cChannelMeter[c].m_lLevel =
                    -100 * static_cast<int32_t>(1 + (i + c) % 40);
        }
        panel().vResize(CXPRect{0, 0, W, H});
    }
    ~CSysMonFixture()
    {
        for (CDevice* p : m_pcCore->m_vecDevices)
            p->m_bConnected = false;
        m_pcCore->vClearModified();
        m_pcCore.reset();
        pcSetSidePanelFactory(m_pcPreviousPanels);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }
    CSysMonPanel& panel() { return *m_pcCore->m_pSysMonPanel; }

    std::unique_ptr<CQtGraphics> m_pcGraphics;
    CModelObjectFactory m_cObjects;
    CSystemSidePanels m_cPanels;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    ISidePanelFactory* m_pcPreviousPanels = nullptr;
    std::unique_ptr<CCore> m_pcCore;
};

// Seconds per solid fill of the view: the floor.
double dFloorSeconds(QImage& cImage)
{
    constexpr int N = 200;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < N; ++i)
    {
        QPainter cPainter(&cImage);
        cPainter.fillRect(0, 0, W, H, QColor(20, 20, 20));
        cPainter.end();
        benchmark::DoNotOptimize(cImage.constBits());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / N;
}

void vReportRatio(benchmark::State& state, double dSeconds, double dFloor)
{
    if (state.iterations() > 0 && dFloor > 0)
        state.counters["x_floor"] = dSeconds / static_cast<double>(state.iterations()) / dFloor;
}

void BM_SysMonFullRedraw(benchmark::State& state)
{
    CSysMonFixture f(static_cast<int>(state.range(0)));
    QImage cImage(W, H, QImage::Format_ARGB32_Premultiplied);
    const double dFloor = dFloorSeconds(cImage);
    double dTotal = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        f.panel().vPaint(cContext, CXPRect{0, 0, W, H});
        cPainter.end();
        benchmark::DoNotOptimize(cImage.constBits());
        dTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    vReportRatio(state, dTotal, dFloor);
}
BENCHMARK(BM_SysMonFullRedraw)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

} // namespace
