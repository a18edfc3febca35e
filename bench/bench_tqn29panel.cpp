// libs: vantor_panel_tqn29 vantor_ui_toolkit vantor_tqn29 vantor_platform
// The TQN29 control panel (sixteen outputs) at 1280 x 800: a full repaint of each view into an image
// (background, boxes, labels and every visible control) set against one solid fill of the same area
// measured in the same run (x_floor); one meter refresh of an output page (every level and reduction
// meter told of a new reading, the rectangles they give repainted); and the relayout that a window
// resize runs.
#include "PanelBenchRig.h"

#include "core/DeviceTypeTable.h"
#include "devices/tqn29/TQN29Device.h"
#include "ui/panels/tqn29/TQN29ControlPanel.h"
#include "ui/panels/tqn29/TQN29QtUIServices.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

using namespace panel_bench;

class CTQN29PanelFixture
{
public:
    CTQN29PanelFixture()
    {
        m_cHost.vInstall(
            +[](IDeviceUIServices* p) { return pcSetDeviceUIServices(DEVICE_FAMILY_TQN29, p); },
            static_cast<IDeviceUIServices*>(&m_cServices));
        m_pcDevice = m_cHost.pcAddDevice<CTQN29Device>(502);
        m_pcDevice->m_bConnected = true;
        // The panel is built when first opened.
        m_pcDevice->vBuildControlPanel();
        m_pcPanel = static_cast<CTQN29ControlPanel*>(m_pcDevice->pcGetControlPanel());
        m_pcPanel->vResize(CXPRect{0, 0, PANEL_BENCH_W, PANEL_BENCH_H});
    }

    CTQN29QtUIServices m_cServices;
    CPanelBenchHost m_cHost;
    CTQN29Device* m_pcDevice = nullptr;
    CTQN29ControlPanel* m_pcPanel = nullptr;
};

CTQN29PanelFixture& fixture()
{
    static CTQN29PanelFixture s_cFixture;
    return s_cFixture;
}

void BM_TQN29PanelFullRepaint(benchmark::State& state)
{
    CTQN29ControlPanel& p = *fixture().m_pcPanel;
    p.vResize(CXPRect{0, 0, PANEL_BENCH_W, PANEL_BENCH_H});
    p.vSetView(static_cast<int32_t>(state.range(0)));
    const CTimes cFloor = cSolidFillFloor();
    const CTimes cTotal = cRepaintEachIteration(state, p, "tqn29_view" + std::to_string(state.range(0)));
    vReportFloorRatio(state, cTotal, cFloor);
    p.vSetView(0);
}
// Wall time decides the iterations: what a user waits for includes the painter's own threads.
BENCHMARK(BM_TQN29PanelFullRepaint)
    ->DenseRange(0, 6)
    ->Arg(CTQN29ControlPanel::VIEW_RESTRICTED)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_TQN29PanelMeterRefresh(benchmark::State& state)
{
    CTQN29ControlPanel& p = *fixture().m_pcPanel;
    CTQN29Device& d = *fixture().m_pcDevice;
    p.vSetView(0);
    QImage cImage(PANEL_BENCH_W, PANEL_BENCH_H, QImage::Format_ARGB32_Premultiplied);
    vPaintPanel(p, cImage);
    int32_t lLevel = -2000;
    std::vector<CXPRect> vecDirty;
    for (auto _ : state)
    {
        lLevel = lLevel == -2000 ? -1000 : -2000;
        vecDirty.clear();
        for (uint32_t o = 0; o < p.ulNumOutputs(); ++o)
        {
            d.m_cCurrentProcObjs.m_cOutputMeter[o].m_lLevel = lLevel;
            for (int32_t lObj : {7, 8})
            {
                CParamValue v(ParamRef{d.m_ulDeviceId, static_cast<int32_t>(o), lObj, 0, 0, 0});
                v.ulValueType = PVT_LEVEL;
                v.lValue = lLevel;
                p.vOnMeterChanged(v, vecDirty);
            }
        }
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        for (const CXPRect& r : vecDirty)
            p.vPaint(cContext, r);
        cPainter.end();
        benchmark::DoNotOptimize(cImage.constBits());
    }
    state.counters["rects"] = static_cast<double>(vecDirty.size());
}
BENCHMARK(BM_TQN29PanelMeterRefresh)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_TQN29PanelRelayout(benchmark::State& state)
{
    CTQN29ControlPanel& p = *fixture().m_pcPanel;
    p.vSetView(0);
    vRelayoutEachIteration(state, [&p](int32_t w) { p.vResize(CXPRect{0, 0, w, PANEL_BENCH_H}); });
}
BENCHMARK(BM_TQN29PanelRelayout)->Unit(benchmark::kMicrosecond);

} // namespace
