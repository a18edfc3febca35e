// libs: vantor_panel_remotes vantor_ui_toolkit vantor_remotes vantor_platform
// The button remote's control panel at 1280 x 800: a full repaint with each page kind's editor shown
// (background, boxes, labels and every visible control) set against one solid fill of the same area
// measured in the same run (x_floor), and the relayout that a window resize runs.
#include "PanelBenchRig.h"

#include "devices/remotes/PXRDevice.h"
#include "devices/remotes/PXRItemData.h"
#include "devices/remotes/PXRUIServices.h"
#include "ui/panels/remotes/PXRControlPanel.h"
#include "ui/panels/remotes/PXRQtUIServices.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace panel_bench;

// The page kinds, one page each, in slot order.
constexpr int32_t s_alPXRBenchKinds[] = {PXR_ITEM_PRESET_RECALL, PXR_ITEM_GAIN_CHANGE,
                                         PXR_ITEM_ROUTING_CHANGE, PXR_ITEM_SOURCE_SELECT,
                                         PXR_ITEM_GF_SERIES_SOURCE_SELECT};

class CPXRPanelFixture
{
public:
    CPXRPanelFixture()
    {
        m_cHost.vInstall(
            +[](IDeviceUIServices* p) { return pcSetDeviceUIServices(DEVICE_FAMILY_PXR, p); },
            static_cast<IDeviceUIServices*>(&m_cServices));
        m_pcDevice = m_cHost.pcAddDevice<CPXRDevice>(CPXRDevice::MODEL);
        m_pcDevice->m_bConnected = true;
        for (size_t n = 0; n < std::size(s_alPXRBenchKinds); ++n)
            m_pcDevice->m_apcPages[n] = pcCreatePXRItem(s_alPXRBenchKinds[n], "Page");
        // The panel is built when first opened.
        m_pcPanel = static_cast<CPXRControlPanel*>(m_pcDevice->pcGetControlPanel());
        m_pcPanel->vResize(CXPRect{0, 0, PANEL_BENCH_W, PANEL_BENCH_H});
    }

    CPXRQtUIServices m_cServices;
    CPanelBenchHost m_cHost;
    CPXRDevice* m_pcDevice = nullptr;
    CPXRControlPanel* m_pcPanel = nullptr;
};

CPXRPanelFixture& fixture()
{
    static CPXRPanelFixture s_cFixture;
    return s_cFixture;
}

void BM_PXRPanelFullRepaint(benchmark::State& state)
{
    CPXRControlPanel& p = *fixture().m_pcPanel;
    fixture().m_pcDevice->m_nSelectedPage = static_cast<int32_t>(state.range(0));
    p.vResize(CXPRect{0, 0, PANEL_BENCH_W, PANEL_BENCH_H});
    const CTimes cFloor = cSolidFillFloor();
    const CTimes cTotal = cRepaintEachIteration(state, p);
    vReportFloorRatio(state, cTotal, cFloor);
}
// Wall time decides the iterations: what a user waits for includes the painter's own threads.
BENCHMARK(BM_PXRPanelFullRepaint)->DenseRange(0, 4)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PXRPanelRelayout(benchmark::State& state)
{
    CPXRControlPanel& p = *fixture().m_pcPanel;
    fixture().m_pcDevice->m_nSelectedPage = 1;
    vRelayoutEachIteration(state, [&p](int32_t w) { p.vResize(CXPRect{0, 0, w, PANEL_BENCH_H}); });
}
BENCHMARK(BM_PXRPanelRelayout)->Unit(benchmark::kMicrosecond);

} // namespace
