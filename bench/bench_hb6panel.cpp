// libs: vantor_panel_remotes vantor_ui_toolkit vantor_remotes vantor_platform
// The touch remote's control panel at 1280 x 800: a full repaint with each pane kind's editor shown,
// then the Timed Presets and Settings views (background, labels and every visible control), set
// against one solid fill of the same area measured in the same run (x_floor), and the relayout that a
// window resize runs.
#include "PanelBenchRig.h"

#include "devices/remotes/HB6Device.h"
#include "devices/remotes/HB6ItemData.h"
#include "devices/remotes/HB6UIServices.h"
#include "ui/panels/remotes/HB6ControlPanel.h"
#include "ui/panels/remotes/HB6QtUIServices.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace panel_bench;

class CHB6PanelFixture
{
public:
    CHB6PanelFixture()
    {
        m_cHost.vInstall(
            +[](IDeviceUIServices* p) { return pcSetDeviceUIServices(DEVICE_FAMILY_HB6, p); },
            static_cast<IDeviceUIServices*>(&m_cServices));
        m_pcDevice = m_cHost.pcAddDevice<CHB6Device>(405);
        m_pcDevice->m_bConnected = true;
        // One pane of each kind, each on its row.
        for (uint32_t t = 1; t <= 8; ++t)
        {
            m_pcDevice->m_apcPanes[t - 1] = pcCreateHB6Item(static_cast<int32_t>(t));
            m_pcDevice->m_aulPageTable[t - 1] = (t - 1) << 24 | t;
        }
        m_pcDevice->m_acTimedPresets[0].m_ucSchedule[0] |= 1;
        // The panel is built when first opened.
        m_pcPanel = static_cast<CHB6ControlPanel*>(m_pcDevice->pcGetControlPanel());
        m_pcPanel->vResize(CXPRect{0, 0, PANEL_BENCH_W, PANEL_BENCH_H});
    }

    CHB6QtUIServices m_cServices;
    CPanelBenchHost m_cHost;
    CHB6Device* m_pcDevice = nullptr;
    CHB6ControlPanel* m_pcPanel = nullptr;
};

CHB6PanelFixture& fixture()
{
    static CHB6PanelFixture s_cFixture;
    return s_cFixture;
}

// Ranges 0-7: the Panes view with pane row n selected; 8 Timed Presets; 9 Settings.
void BM_HB6PanelFullRepaint(benchmark::State& state)
{
    CHB6ControlPanel& p = *fixture().m_pcPanel;
    const int32_t n = static_cast<int32_t>(state.range(0));
    fixture().m_pcDevice->m_nSelectedRow = n < 8 ? n : 0;
    p.vResize(CXPRect{0, 0, PANEL_BENCH_W, PANEL_BENCH_H});
    p.vSetView(n < 8    ? IHB6Panel::VIEW_PANES
               : n == 8 ? IHB6Panel::VIEW_TIMED_PRESETS
                        : IHB6Panel::VIEW_SETTINGS);
    p.vUpdateControls();
    const CTimes cFloor = cSolidFillFloor();
    const CTimes cTotal = cRepaintEachIteration(state, p);
    vReportFloorRatio(state, cTotal, cFloor);
}
// Wall time decides the iterations: what a user waits for includes the painter's own threads.
BENCHMARK(BM_HB6PanelFullRepaint)->DenseRange(0, 9)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_HB6PanelRelayout(benchmark::State& state)
{
    CHB6ControlPanel& p = *fixture().m_pcPanel;
    fixture().m_pcDevice->m_nSelectedRow = 1;
    p.vSetView(IHB6Panel::VIEW_PANES);
    vRelayoutEachIteration(state, [&p](int32_t w) { p.vResize(CXPRect{0, 0, w, PANEL_BENCH_H}); });
}
BENCHMARK(BM_HB6PanelRelayout)->Unit(benchmark::kMicrosecond);

} // namespace
