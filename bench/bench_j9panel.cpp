// libs: vantor_panel_j9 vantor_ui_toolkit vantor_j9 vantor_platform
// The J9 control panel (four outputs) at 1280 x 800: a full repaint of each view into an image
// (background, boxes, labels and every visible control) set against one solid fill of the same area
// measured in the same run (x_floor); one meter refresh (every level and reduction meter told of a new
// reading, the rectangles they give repainted); and the relayout that a window resize runs.
#include "PanelBenchRig.h"

#include "devices/j9/J9Device.h"
#include "ui/panels/j9/J9ControlPanel.h"
#include "ui/panels/j9/J9QtUIServices.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace panel_bench;

class CJ9PanelFixture
{
public:
    CJ9PanelFixture()
    {
        m_cHost.vInstall(
            +[](IDeviceUIServices* p) { return pcSetDeviceUIServices(DEVICE_FAMILY_J9, p); },
            static_cast<IDeviceUIServices*>(&m_cServices));
        m_pcDevice = m_cHost.pcAddDevice<CJ9Device>(223);
        m_pcDevice->m_bConnected = true;
        m_pcDevice->m_sDeviceInfo.vSetSampleRate(48000);
        // The panel is built when first opened.
        m_pcDevice->vBuildControlPanel();
        m_pcPanel = static_cast<CJ9ControlPanel*>(m_pcDevice->pcGetControlPanel());
        m_pcPanel->vSetSampleRate(48000);
        m_pcPanel->vResize(CXPRect{0, 0, PANEL_BENCH_W, PANEL_BENCH_H});
    }

    CJ9QtUIServices m_cServices;
    CPanelBenchHost m_cHost;
    CJ9Device* m_pcDevice = nullptr;
    CJ9ControlPanel* m_pcPanel = nullptr;
};

CJ9PanelFixture& fixture()
{
    static CJ9PanelFixture s_cFixture;
    return s_cFixture;
}

void BM_J9PanelFullRepaint(benchmark::State& state)
{
    CJ9ControlPanel& p = *fixture().m_pcPanel;
    p.vResize(CXPRect{0, 0, PANEL_BENCH_W, PANEL_BENCH_H});
    p.vSetView(static_cast<int32_t>(state.range(0)));
    const CTimes cFloor = cSolidFillFloor();
    const CTimes cTotal = cRepaintEachIteration(state, p);
    vReportFloorRatio(state, cTotal, cFloor);
    p.vSetView(0);
}
// Wall time decides the iterations: what a user waits for includes the painter's own threads.
BENCHMARK(BM_J9PanelFullRepaint)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_J9PanelMeterRefresh(benchmark::State& state)
{
    CJ9ControlPanel& p = *fixture().m_pcPanel;
    CJ9Device& d = *fixture().m_pcDevice;
    p.vSetView(0);
    QImage cImage(PANEL_BENCH_W, PANEL_BENCH_H, QImage::Format_ARGB32_Premultiplied);
    vPaintPanel(p, cImage);
    int32_t lLevel = -2000;
    std::vector<CXPRect> vecDirty;
    for (auto _ : state)
    {
        lLevel = lLevel == -2000 ? -1000 : -2000;
        vecDirty.clear();
        for (uint32_t ch = 0; ch < p.ulNumChannels(); ++ch)
        {
            d.m_cCurrentSettings.m_cChannelMeter[ch].m_lLevel = lLevel;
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
BENCHMARK(BM_J9PanelMeterRefresh)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_J9PanelRelayout(benchmark::State& state)
{
    CJ9ControlPanel& p = *fixture().m_pcPanel;
    p.vSetView(0);
    vRelayoutEachIteration(state, [&p](int32_t w) { p.vResize(CXPRect{0, 0, w, PANEL_BENCH_H}); });
}
BENCHMARK(BM_J9PanelRelayout)->Unit(benchmark::kMicrosecond);

} // namespace
