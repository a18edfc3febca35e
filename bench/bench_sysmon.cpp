// libs: vantor_ui_system vantor_ui_toolkit vantor_k37 vantor_model vantor_platform
// The system monitor with K37 tiles: a full redraw at 1280 x 800 with 64 and 256 devices, and one
// meter refresh of 64 devices (a tick of the shared meter timer: every unit's readings changed, each
// tile's meter layer repainted by the hosting view and composed onto the screen, nothing else) in a
// view that shows all 64. Each run also reports its wall and CPU time as multiples of a floor
// measured in the same run: one solid fill of the whole view (x_floor, x_floor_cpu).
#include "PanelBenchRig.h"

#include "core/Core.h"
#include "devices/k37/K37Device.h"
#include "model/ModelObjectFactory.h"
#include "platform/QtGraphics.h"
#include "platform/PanelHostView.h"
#include "platform/QtGraphicsContext.h"
#include "ui/system/SystemSidePanels.h"
#include "ui/system/SysMonPanel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <ctime>
#include <memory>

namespace
{

using namespace panel_bench;

constexpr int W = 1280, H = 800;

class CSysMonFixture
{
public:
    explicit CSysMonFixture(int nDevices)
    {
        vEnsureOffscreenApp();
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

void BM_SysMonFullRedraw(benchmark::State& state)
{
    CSysMonFixture f(static_cast<int>(state.range(0)));
    QImage cImage(W, H, QImage::Format_ARGB32_Premultiplied);
    const CTimes cFloorTimes = cSolidFillFloor(W, H);
    CTimes cTotal;
    for (auto _ : state)
    {
        const CClock c;
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        f.panel().vPaint(cContext, CXPRect{0, 0, W, H});
        cPainter.end();
        benchmark::DoNotOptimize(cImage.constBits());
        cTotal.dWall += c.dWallSince();
        cTotal.dCpu += c.dCpuSince();
    }
    vReportFloorRatio(state, cTotal, cFloorTimes);
}
BENCHMARK(BM_SysMonFullRedraw)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

// One tick of the meter timer over 64 units: new readings in every unit, then each tile's meter
// rectangle handed to the hosting view, which repaints those layers only and composes them.
void BM_SysMonMeterRefresh(benchmark::State& state)
{
    const int nDevices = static_cast<int>(state.range(0));
    CSysMonFixture f(nDevices);
    // Tall enough that every tile is on screen: rows of six 202-wide tiles, 160 apart.
    const int nRows = (nDevices + 5) / 6;
    const int nHeight = 160 * nRows;
    CPanelHostView cView;
    cView.resize(W, nHeight);
    cView.vSetPanel(&f.panel());
    cView.show();
    // Until the window is exposed a repaint paints nothing.
    QCoreApplication::processEvents();
    cView.repaint();
    std::vector<CXPRect> vecMeters;
    for (CDevice* p : f.m_pcCore->m_vecDevices)
        vecMeters.push_back(f.panel().cGetMeterRect(p, false));
    if (cView.vecGetMeterLayers().size() != static_cast<size_t>(nDevices))
        state.SkipWithError("not every tile has a meter layer");
    cView.cTakePaintLog();

    const CTimes cFloorTimes = cSolidFillFloor(W, nHeight);
    CTimes cTotal;
    int nTick = 0;
    size_t nLayersPainted = 0;
    for (auto _ : state)
    {
        ++nTick;
        const CClock c;
        for (CDevice* p : f.m_pcCore->m_vecDevices)
        {
            auto* k = static_cast<CK37Device*>(p);
            for (uint32_t ch = 0; ch < K37_NUM_CHANNELS; ++ch)
                k->m_cCurrentSettings.m_cChannelMeter[ch].m_lLevel =
                    -100 * static_cast<int32_t>(1 + (nTick + ch) % 40);
        }
        std::vector<CXPRect> vecRects = vecMeters;
        cView.vUpdateRectsMeters(vecRects);
        cView.repaint();
        cTotal.dWall += c.dWallSince();
        cTotal.dCpu += c.dCpuSince();
        nLayersPainted += cView.cTakePaintLog().vecMeters.size();
    }
    if (nTick > 0 && nLayersPainted != static_cast<size_t>(nTick) * static_cast<size_t>(nDevices))
        state.SkipWithError("a tick did not repaint every tile's meters exactly once");
    vReportFloorRatio(state, cTotal, cFloorTimes);
    cView.vSetPanel(nullptr);
}
BENCHMARK(BM_SysMonMeterRefresh)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace
