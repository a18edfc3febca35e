// libs: vantor_panel_k37 vantor_ui_toolkit vantor_k37 vantor_platform
// The K37 control panel at 1280 x 800: a full repaint of each view into an image (background,
// frames, labels and every visible control), and the relayout that a window resize runs (every
// control of all six views placed again, the graphs marked for recalculation).
#include "PanelBenchRig.h"

#include "devices/k37/K37Device.h"
#include "devices/k37/K37UIServices.h"
#include "ui/panels/k37/K37ControlPanel.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

using namespace panel_bench;

class CBenchUIServices : public IK37UIServices
{
public:
    IK37Panel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override
    {
        return new CK37ControlPanel(&static_cast<CK37Device&>(cDevice), pCore);
    }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
};

class CK37PanelFixture
{
public:
    CK37PanelFixture()
    {
        m_cHost.vInstall(&pcSetK37UIServices, static_cast<IK37UIServices*>(&m_cServices));
        m_pcDevice = m_cHost.pcAddDevice<CK37Device>(201);
        // The panel is built when first asked for, as when a user opens it.
        m_pcPanel = dynamic_cast<CK37ControlPanel*>(m_pcDevice->pcGetPanel());
        m_pcPanel->vResize(CXPRect{0, 0, PANEL_BENCH_W, PANEL_BENCH_H});
    }

    CBenchUIServices m_cServices;
    CPanelBenchHost m_cHost;
    CK37Device* m_pcDevice = nullptr;
    CK37ControlPanel* m_pcPanel = nullptr;
};

CK37PanelFixture& fixture()
{
    static CK37PanelFixture s_cFixture;
    return s_cFixture;
}

void BM_K37PanelFullRepaint(benchmark::State& state)
{
    CK37ControlPanel& p = *fixture().m_pcPanel;
    const int32_t nView = static_cast<int32_t>(state.range(0));
    p.vResize(CXPRect{0, 0, PANEL_BENCH_W, PANEL_BENCH_H});
    p.vSetView(nView);
    cRepaintEachIteration(state, p, "k37_view" + std::to_string(nView));
    p.vSetView(0);
}
// Wall time decides the iterations: what a user waits for includes the painter's own threads.
BENCHMARK(BM_K37PanelFullRepaint)->DenseRange(0, 5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_K37PanelRelayout(benchmark::State& state)
{
    CK37ControlPanel& p = *fixture().m_pcPanel;
    p.vSetView(0);
    vRelayoutEachIteration(state, [&p](int32_t w) { p.vResize(CXPRect{0, 0, w, PANEL_BENCH_H}); });
}
BENCHMARK(BM_K37PanelRelayout)->Unit(benchmark::kMicrosecond);

} // namespace
