// libs: vantor_panel_rz7 vantor_ui_toolkit vantor_rz7 vantor_platform
// The RZ7 control panel at 1280 x 800: a full repaint of each of its eleven views on the maker's
// 8-input unit (type 501) into an image (background, frames, captions and every visible control)
// set against one solid fill of the same area measured in the same run (x_floor); one meter refresh
// of the Inputs view (every level meter told of a new reading, the rectangles they give repainted);
// and the relayout that a window resize runs.
#include "PanelBenchRig.h"

#include "devices/rz7/RZ7Device.h"
#include "ui/panels/rz7/RZ7ControlPanel.h"
#include "ui/panels/rz7/RZ7QtUIServices.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace panel_bench;

class CRZ7PanelFixture
{
public:
    CRZ7PanelFixture()
    {
        m_cHost.vInstall(
            +[](IDeviceUIServices* p) { return pcSetDeviceUIServices(RZ7_DEVICE_FAMILY, p); },
            static_cast<IDeviceUIServices*>(&m_cServices));
        m_pcDevice = m_cHost.pcAddDevice<CRZ7Device>(501);
        m_pcDevice->m_bConnected = true;
        // The panel is built when first opened.
        m_pcDevice->vBuildControlPanel();
        m_pcPanel = static_cast<CRZ7ControlPanel*>(m_pcDevice->pcGetControlPanel());
        m_pcPanel->vResize(CXPRect{0, 0, PANEL_BENCH_W, PANEL_BENCH_H});
    }

    CRZ7QtUIServices m_cServices;
    CPanelBenchHost m_cHost;
    CRZ7Device* m_pcDevice = nullptr;
    CRZ7ControlPanel* m_pcPanel = nullptr;
};

CRZ7PanelFixture& fixture()
{
    static CRZ7PanelFixture s_cFixture;
    return s_cFixture;
}

// The argument is the view's place in the panel's set: 0 1 37 2 3 4 5 39 6 7 8.
void BM_RZ7PanelFullRepaint(benchmark::State& state)
{
    CRZ7ControlPanel& p = *fixture().m_pcPanel;
    p.vResize(CXPRect{0, 0, PANEL_BENCH_W, PANEL_BENCH_H});
    const int32_t nView = p.vecGetViewNumbers()[static_cast<size_t>(state.range(0))];
    state.SetLabel("view " + std::to_string(nView));
    p.vSwitchView(nView);
    const CTimes cFloor = cSolidFillFloor();
    const CTimes cTotal = cRepaintEachIteration(state, p, "rz7_view" + std::to_string(nView));
    vReportFloorRatio(state, cTotal, cFloor);
    p.vSwitchView(CRZ7ControlPanel::VIEW_INPUTS);
}
// Wall time decides the iterations: what a user waits for includes the painter's own threads.
BENCHMARK(BM_RZ7PanelFullRepaint)->DenseRange(0, 10)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RZ7PanelMeterRefresh(benchmark::State& state)
{
    CRZ7ControlPanel& p = *fixture().m_pcPanel;
    CRZ7Device& d = *fixture().m_pcDevice;
    p.vSwitchView(CRZ7ControlPanel::VIEW_INPUTS);
    QImage cImage(PANEL_BENCH_W, PANEL_BENCH_H, QImage::Format_ARGB32_Premultiplied);
    vPaintPanel(p, cImage);
    int32_t lLevel = -2000;
    std::vector<CXPRect> vecDirty;
    for (auto _ : state)
    {
        lLevel = lLevel == -2000 ? -1000 : -2000;
        vecDirty.clear();
        for (uint32_t ch = 0; ch < p.ulNumInputs(); ++ch)
        {
            d.m_cCurrentProcObjs.m_cChannelMeter[ch].m_lLevel = lLevel;
            CParamValue v(ParamRef{d.m_ulDeviceId, static_cast<int32_t>(ch), 7, 0, 0, 0});
            v.ulValueType = PVT_LEVEL;
            v.lValue = lLevel;
            p.vOnMeterChanged(v, vecDirty);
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
BENCHMARK(BM_RZ7PanelMeterRefresh)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_RZ7PanelRelayout(benchmark::State& state)
{
    CRZ7ControlPanel& p = *fixture().m_pcPanel;
    p.vSwitchView(CRZ7ControlPanel::VIEW_INPUTS);
    vRelayoutEachIteration(state, [&p](int32_t w) { p.vResize(CXPRect{0, 0, w, PANEL_BENCH_H}); });
}
BENCHMARK(BM_RZ7PanelRelayout)->Unit(benchmark::kMicrosecond);

} // namespace
