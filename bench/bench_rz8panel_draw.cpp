// libs: vantor_panel_rz8 vantor_ui_toolkit vantor_rz8 vantor_model vantor_platform
// The RZ8 control panel at 1280 x 800: a full repaint of each of its twelve views into an image
// (background, frames, labels and every visible control), and one meter refresh of the System
// page's level overview (every meter given a new reading, each meter's rectangle handed to the
// hosting view, which repaints those layers only). Each run also reports its wall and CPU time as
// multiples of a floor measured in the same run: one solid fill of the whole view (x_floor,
// x_floor_cpu).
#include "PanelBenchRig.h"

#include "core/ParamValue.h"
#include "devices/rz8/RZ8Constants.h"
#include "devices/rz8/RZ8Device.h"
#include "model/ModelObjectFactory.h"
#include "platform/PanelHostView.h"
#include "ui/panels/rz8/RZ8ControlPanel.h"
#include "ui/panels/rz8/RZ8QtUIServices.h"
#include "ui/toolkit/BaseControl.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace
{

using namespace panel_bench;

class CRZ8PanelDrawFixture
{
public:
    CRZ8PanelDrawFixture()
    {
        m_cHost.vInstall(&pcSetCoreObjectFactory, static_cast<ICoreObjectFactory*>(&m_cObjects));
        m_cHost.vInstall(&pcSetRZ8UIServices, static_cast<IRZ8UIServices*>(&m_cServices));
        m_pcDevice = m_cHost.pcAddDevice<CRZ8Device>(RZ8_MODEL_GF73);
        // The panel is built when first asked for, as when a user opens it.
        m_pcDevice->vBuildControlPanel();
        m_pcPanel = static_cast<CRZ8ControlPanel*>(m_pcDevice->pcGetControlPanel());
        m_pcPanel->vSetViewSize(PANEL_BENCH_W, PANEL_BENCH_H);
        m_pcPanel->vResize(CXPRect{0, 0, PANEL_BENCH_W, PANEL_BENCH_H});
    }

    CModelObjectFactory m_cObjects;
    CRZ8QtUIServices m_cServices;
    CPanelBenchHost m_cHost;
    CRZ8Device* m_pcDevice = nullptr;
    CRZ8ControlPanel* m_pcPanel = nullptr;
};

CRZ8PanelDrawFixture& fixture()
{
    static CRZ8PanelDrawFixture s_cFixture;
    return s_cFixture;
}

void BM_RZ8PanelFullRepaint(benchmark::State& state)
{
    CRZ8ControlPanel& p = *fixture().m_pcPanel;
    const int32_t nView = CRZ8ControlPanel::aGetViewNumbers()[size_t(state.range(0))];
    p.vSetView(nView);
    state.SetLabel("view " + std::to_string(nView));
    const CTimes cFloor = cSolidFillFloor();
    vReportFloorRatio(state, cRepaintEachIteration(state, p, "rz8_view" + std::to_string(nView)), cFloor);
    p.vSetView(CRZ8ControlPanel::VIEW_SYSTEM);
}
// Wall time decides the iterations: what a user waits for includes the painter's own threads.
BENCHMARK(BM_RZ8PanelFullRepaint)->DenseRange(0, 11)->UseRealTime()->Unit(benchmark::kMillisecond);

// One tick of the meter timer on the System page: every meter of the view gets a new reading
// through the panel (as a meter status batch hands them on), and the hosting view repaints the
// rectangles the meters report, layer by layer.
void BM_RZ8PanelMeterRefresh(benchmark::State& state)
{
    CRZ8ControlPanel& p = *fixture().m_pcPanel;
    p.vSetView(CRZ8ControlPanel::VIEW_SYSTEM);
    CPanelHostView cView;
    cView.resize(PANEL_BENCH_W, PANEL_BENCH_H);
    cView.vSetPanel(&p);
    cView.show();
    // Until the window is exposed a repaint paints nothing.
    QCoreApplication::processEvents();
    cView.repaint();
    cView.cTakePaintLog();
    std::vector<CBaseControl*> vecMeters;
    for (CBaseControl* pc : p.m_vecMeterControls)
        if (pc->bIsVisible())
            vecMeters.push_back(pc);
    if (vecMeters.empty())
        state.SkipWithError("the System page shows no meters");

    const CTimes cFloor = cSolidFillFloor();
    CTimes cTotal;
    int nTick = 0;
    size_t nLayersPainted = 0;
    for (auto _ : state)
    {
        ++nTick;
        const CClock c;
        std::vector<CXPRect> vecRects;
        for (size_t i = 0; i < vecMeters.size(); ++i)
        {
            CParamValue v(vecMeters[i]->m_cParamRef);
            v.ulValueType = PVT_INTEGER;
            v.lValue = -100 * int32_t(1 + (size_t(nTick) + i) % 40);
            v.ulValue = uint32_t(v.lValue);
            p.vOnMeterChanged(v, vecRects);
        }
        cView.vUpdateRectsMeters(vecRects);
        cView.repaint();
        cTotal.dWall += c.dWallSince();
        cTotal.dCpu += c.dCpuSince();
        nLayersPainted += cView.cTakePaintLog().vecMeters.size();
    }
    state.counters["meters"] = double(vecMeters.size());
    state.counters["layers_per_tick"] = nTick > 0 ? double(nLayersPainted) / nTick : 0.0;
    vReportFloorRatio(state, cTotal, cFloor);
    cView.vSetPanel(nullptr);
}
BENCHMARK(BM_RZ8PanelMeterRefresh)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
