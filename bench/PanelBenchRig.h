#pragma once
// The rig of the panel benchmarks: one unit of a family in a core of its own, its control panel built
// as when a user opens it, on Qt's offscreen platform at 1280 x 800, and the measures every panel
// benchmark takes: a full repaint of a view into an image, the floor it is set against (one solid fill
// of the same area, measured in the same run) and the relayout of a live resize.
//
// A family's fixture installs what its panel needs (its interface services, a side-panel or object
// factory) through vInstall, which puts back what was there when the fixture goes, after the core.

#include "BenchClock.h"
#include "OffscreenApp.h"

#include "core/Core.h"
#include "foundation/XPString.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace panel_bench
{

constexpr int32_t PANEL_BENCH_W = 1280;
constexpr int32_t PANEL_BENCH_H = 800;

class CPanelBenchHost
{
public:
    CPanelBenchHost()
    {
        vEnsureOffscreenApp();
        m_pcGraphics = std::make_unique<CQtGraphics>();
    }
    ~CPanelBenchHost()
    {
        m_pcCore.reset();
        for (auto it = m_vecRestore.rbegin(); it != m_vecRestore.rend(); ++it)
            (*it)();
    }
    CPanelBenchHost(const CPanelBenchHost&) = delete;
    CPanelBenchHost& operator=(const CPanelBenchHost&) = delete;

    // Installs p with its setter (which returns what it replaces) until the host goes.
    template <class T> void vInstall(T* (*pfnSet)(T*), T* p)
    {
        T* pPrevious = pfnSet(p);
        m_vecRestore.push_back([pfnSet, pPrevious] { pfnSet(pPrevious); });
    }

    // A unit of the family in a new core (after everything installed), named "Bench".
    template <class TDevice> TDevice* pcAddDevice(int32_t lModel)
    {
        m_pcCore = std::make_unique<CCore>();
        auto* pDevice = new TDevice(m_pcCore.get(), lModel, 1, CXPString("Bench"));
        m_pcCore->vAddDevice(pDevice, 0, false);
        return pDevice;
    }

    CCore& cCore() { return *m_pcCore; }

private:
    std::unique_ptr<CQtGraphics> m_pcGraphics;
    std::unique_ptr<CCore> m_pcCore;
    std::vector<std::function<void()>> m_vecRestore;
};

// One full repaint of the panel's current view into cImage, as the hosting view paints it.
inline void vPaintPanel(CBaseControlPanel& p, QImage& cImage)
{
    QPainter cPainter(&cImage);
    CQtGraphicsContext cContext(&cPainter);
    p.vPaint(cContext, CXPRect{0, 0, cImage.width(), cImage.height()});
    cPainter.end();
    benchmark::DoNotOptimize(cImage.constBits());
}

// With VANTOR_BENCH_IMAGES naming a folder, cImage is written there as strName.png: the pixels of
// two builds can be compared view by view.
inline void vSaveImageIfAsked(const QImage& cImage, const std::string& strName)
{
    const char* pchFolder = std::getenv("VANTOR_BENCH_IMAGES");
    if (pchFolder && *pchFolder && !strName.empty())
        cImage.save(QString::fromStdString(std::string(pchFolder) + "/" + strName + ".png"));
}

// Repaints of the panel's current view, one an iteration; the wall and CPU time they took together.
// The last repaint is saved as strImage (vSaveImageIfAsked).
inline CTimes cRepaintEachIteration(benchmark::State& state, CBaseControlPanel& p,
                                    const std::string& strImage = {})
{
    QImage cImage(PANEL_BENCH_W, PANEL_BENCH_H, QImage::Format_ARGB32_Premultiplied);
    CTimes cTotal;
    for (auto _ : state)
    {
        const CClock c;
        vPaintPanel(p, cImage);
        cTotal.dWall += c.dWallSince();
        cTotal.dCpu += c.dCpuSince();
    }
    vSaveImageIfAsked(cImage, strImage);
    return cTotal;
}

// Seconds per solid fill of the panel's area (or of w x h): the floor of a repaint.
inline CTimes cSolidFillFloor(int32_t w = PANEL_BENCH_W, int32_t h = PANEL_BENCH_H)
{
    QImage cImage(w, h, QImage::Format_ARGB32_Premultiplied);
    constexpr int N = 200;
    const CClock c;
    for (int i = 0; i < N; ++i)
    {
        QPainter cPainter(&cImage);
        cPainter.fillRect(0, 0, w, h, QColor(20, 20, 20));
        cPainter.end();
        benchmark::DoNotOptimize(cImage.constBits());
    }
    return CTimes{c.dWallSince() / N, c.dCpuSince() / N};
}

// x_floor and x_floor_cpu: the mean time of an iteration against the floor's.
inline void vReportFloorRatio(benchmark::State& state, const CTimes& cTotal, const CTimes& cFloor)
{
    if (state.iterations() == 0)
        return;
    const double n = static_cast<double>(state.iterations());
    if (cFloor.dWall > 0)
        state.counters["x_floor"] = cTotal.dWall / n / cFloor.dWall;
    if (cFloor.dCpu > 0)
        state.counters["x_floor_cpu"] = cTotal.dCpu / n / cFloor.dCpu;
}

// A live resize: every iteration a new width (1280, 1281, ...), so the graphs are marked for
// recalculation too; fnResize places the panel at that width.
inline void vRelayoutEachIteration(benchmark::State& state, const std::function<void(int32_t)>& fnResize)
{
    int32_t w = PANEL_BENCH_W;
    for (auto _ : state)
    {
        w = w == PANEL_BENCH_W ? PANEL_BENCH_W + 1 : PANEL_BENCH_W;
        fnResize(w);
    }
}

} // namespace panel_bench
