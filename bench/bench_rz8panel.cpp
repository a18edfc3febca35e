// libs: vantor_panel_rz8 vantor_ui_system vantor_ui_toolkit vantor_rz8 vantor_devsim vantor_platform
// The RZ8 control panel (GF73) at 1280 x 800 on Qt's offscreen platform:
// - the relayout a window resize runs (every control of the twelve views placed again, the graphs
//   marked for recalculation when the size changed), against a floor measured in the same run: one
//   rectangle set on every control of the panel (x_floor);
// - the panel following a full read-back of the unit: the sixteen channel read-backs (179) a unit
//   sends, as the emulator builds them, applied by the device, their values handed to the panel's
//   controls through the core, then the input channel view repainted into an image; against a floor
//   measured in the same run: one solid fill of the panel's area (x_floor, x_floor_cpu).
#include "PanelBenchRig.h"

#include "families/rz8/RZ8EmulatedImage.h"

#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8UIServices.h"
#include "ui/panels/rz8/RZ8ControlPanel.h"
#include "ui/panels/rz8/RZ8QtUIServices.h"
#include "ui/system/SystemSidePanels.h"
#include "ui/toolkit/BaseControl.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <array>
#include <memory>
#include <vector>

namespace
{

using namespace panel_bench;

constexpr int32_t RZ8_BENCH_W = PANEL_BENCH_W;
constexpr int32_t RZ8_BENCH_H = PANEL_BENCH_H;

class CRZ8PanelBenchFixture
{
public:
    CRZ8PanelBenchFixture()
    {
        m_cHost.vInstall(&pcSetRZ8UIServices, static_cast<IRZ8UIServices*>(&m_cServices));
        m_cHost.vInstall(&pcSetSidePanelFactory, static_cast<ISidePanelFactory*>(&m_cPanels));
        m_pcDevice = m_cHost.pcAddDevice<CRZ8Device>(600);
        m_pcDevice->vBuildControlPanel();
        m_pcPanel = static_cast<CRZ8ControlPanel*>(m_pcDevice->pcGetControlPanel());
        // The panel the core refreshes for a changed value.
        m_cHost.cCore().m_pMainPanel = m_pcPanel;
        m_pcPanel->vSetViewSize(RZ8_BENCH_W, RZ8_BENCH_H);
        m_pcPanel->vResize(CXPRect{0, 0, RZ8_BENCH_W, RZ8_BENCH_H});

        // Two read-backs of every channel, with values that differ, as a unit sends them.
        for (int32_t v = 0; v < 2; ++v)
        {
            CRZ8EmulatedImage cImage;
            cImage.vInit(600);
            for (size_t c = 0; c < CRZ8EmulatedImage::CHANNELS; ++c)
            {
                std::vector<uint8_t>& r = cImage.m_avecChannels[c];
                CRZ8EmulatedImage::vSet(r, CRZ8EmulatedImage::REC_GAIN, -100 * int32_t(c) - 300 * v);
                CRZ8EmulatedImage::vSet(r, CRZ8EmulatedImage::REC_DELAY, 1000 * int32_t(c) + 500 * v);
                m_avecReadBacks[size_t(v)].push_back(CRZ8EmulatedImage::vecBuildReadBack(c, r));
            }
        }
    }
    ~CRZ8PanelBenchFixture() { m_cHost.cCore().m_pMainPanel = nullptr; }

    CRZ8QtUIServices m_cServices;
    CSystemSidePanels m_cPanels;
    CPanelBenchHost m_cHost;
    CRZ8Device* m_pcDevice = nullptr;
    CRZ8ControlPanel* m_pcPanel = nullptr;
    std::array<std::vector<std::vector<uint8_t>>, 2> m_avecReadBacks;
};

CRZ8PanelBenchFixture& rz8PanelFixture()
{
    static CRZ8PanelBenchFixture s_cFixture;
    return s_cFixture;
}

void BM_RZ8PanelRelayout(benchmark::State& state)
{
    CRZ8ControlPanel& p = *rz8PanelFixture().m_pcPanel;
    p.vSwitchView(CRZ8ControlPanel::VIEW_INPUT_PROC);
    std::vector<std::pair<CBaseControl*, CXPRect>> vecPlaces;
    for (CBaseControl* pc : p.m_vecControls)
        vecPlaces.emplace_back(pc, pc->m_cRect);
    // Floor: every control given a rectangle once.
    constexpr int N = 200;
    const CClock cFloor;
    for (int i = 0; i < N; ++i)
        for (auto& [pc, r] : vecPlaces)
            pc->vSetRect(r);
    const double dFloor = cFloor.dWallSince() / N;

    const CClock c;
    vRelayoutEachIteration(state,
                           [&p](int32_t w)
                           {
                               p.vSetViewSize(w, RZ8_BENCH_H);
                               p.vResize(CXPRect{0, 0, w, RZ8_BENCH_H});
                           });
    const double dWall = c.dWallSince();
    const double n = static_cast<double>(state.iterations());
    if (n > 0 && dFloor > 0)
        state.counters["x_floor"] = dWall / n / dFloor;
    p.vSetViewSize(RZ8_BENCH_W, RZ8_BENCH_H);
    p.vResize(CXPRect{0, 0, RZ8_BENCH_W, RZ8_BENCH_H});
}
BENCHMARK(BM_RZ8PanelRelayout)->Unit(benchmark::kMicrosecond);

void BM_RZ8PanelFullReadBack(benchmark::State& state)
{
    CRZ8PanelBenchFixture& f = rz8PanelFixture();
    CRZ8ControlPanel& p = *f.m_pcPanel;
    p.vSwitchView(CRZ8ControlPanel::VIEW_INPUT_PROC);
    QImage cImage(RZ8_BENCH_W, RZ8_BENCH_H, QImage::Format_ARGB32_Premultiplied);

    const CTimes cFloor = cSolidFillFloor();

    CTimes cTotal;
    size_t nRound = 0;
    bool bApplied = true;
    for (auto _ : state)
    {
        const CClock c;
        // The other set of values each round, so that every control changes.
        for (const std::vector<uint8_t>& v : f.m_avecReadBacks[nRound++ % 2])
        {
            std::lock_guard<std::recursive_mutex> lock(f.m_pcDevice->m_cCommsMutex);
            bApplied = f.m_pcDevice->bHandleReadBackReply(179, static_cast<uint32_t>(v.size()), v.data()) &&
                       bApplied;
        }
        QCoreApplication::processEvents();
        vPaintPanel(p, cImage);
        cTotal.dWall += c.dWallSince();
        cTotal.dCpu += c.dCpuSince();
    }
    if (!bApplied)
        state.SkipWithError("a read-back was refused");
    vReportFloorRatio(state, cTotal, cFloor);
}
BENCHMARK(BM_RZ8PanelFullReadBack)->Unit(benchmark::kMillisecond);

} // namespace
