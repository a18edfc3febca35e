// libs: vantor_panel_k37 vantor_panel_rz8 vantor_panel_rz6 vantor_panel_rz7 vantor_panel_j9 vantor_ui_system
// vantor_ui_toolkit vantor_k37 vantor_rz8 vantor_rz6 vantor_rz7 vantor_model vantor_platform
// The paints a user waits for, on Qt's offscreen platform at 1280 x 800, each in a fresh control panel (a
// new unit and its panel for every iteration, so no picture, layout or text the panel keeps, nor the
// shapes' pixels, the knobs' arcs or the graphs' backgrounds the paints of an earlier panel kept, is left
// from an earlier one), shown by a hosting view as in a panel window:
// - open: the first paint of the newly opened panel (its picture, its meter layers, the view's
//   composed image);
// - switch: the panel painted on its first view, then the switch to the view and its first paint;
// - resize: the panel painted on the view at 1200 x 760, then the view resized to 1280 x 800 (the
//   relayout) and its first paint;
// - warm: the same view painted again whole, with nothing changed (the repeat a redraw of the
//   whole window costs).
// The RZ6 runs on its model 301, the RZ7 on its 8-input unit (type 501), the J9 on a four-output unit (type
// 223); the RZ8 on a GF73, its mixer views
// (143, 144) on a GF35: the only models that show them. Wall time of the measured step only (the unit and
// panel are made outside it). Each run also reports its floor, measured in the same run: one solid fill of
// the whole view and that image drawn onto the view's (floor_ms), and the ratio (x_floor); cpu_ms is the main
// thread's CPU time of the step (wall time above it is waiting: for Qt's raster threads, for a processor),
// and main_waits the times the main thread gave its processor up during the step (the raster engine's
// hand-overs to its thread pool, each a wait for other threads).
//
// With VANTOR_BENCH_IMAGES naming a folder, the view's composed picture after each step is written there
// (e.g. K37_view_0_switch.png): the pixels of two builds can be compared view by view.
#include "BenchClock.h"
#include "OffscreenApp.h"
#include "core/Core.h"
#include "devices/k37/K37Device.h"
#include "devices/k37/K37UIServices.h"
#include "devices/rz8/RZ8Constants.h"
#include "devices/j9/J9Device.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz7/RZ7Constants.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz8/RZ8Device.h"
#include "model/ModelObjectFactory.h"
#include "platform/PanelHostView.h"
#include "platform/PathPictureCache.h"
#include "platform/QtGraphics.h"
#include "ui/panels/k37/K37ControlPanel.h"
#include "ui/panels/k37/K37QtUIServices.h"
#include "ui/panels/j9/J9ControlPanel.h"
#include "ui/panels/j9/J9QtUIServices.h"
#include "ui/panels/rz6/RZ6ControlPanel.h"
#include "ui/panels/rz6/RZ6QtUIServices.h"
#include "ui/panels/rz7/RZ7ControlPanel.h"
#include "ui/panels/rz7/RZ7QtUIServices.h"
#include "ui/panels/rz8/RZ8ControlPanel.h"
#include "ui/panels/rz8/RZ8QtUIServices.h"
#include "ui/system/SystemSidePanels.h"
#include "ui/toolkit/GraphBackground.h"
#include "ui/toolkit/KnobControl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <string>

#include <sys/resource.h>

namespace
{
constexpr int PAINTS_W = 1280, PAINTS_H = 800;

enum EPaintStep
{
    PAINT_OPEN,
    PAINT_SWITCH,
    PAINT_RESIZE,
    PAINT_WARM,
};

// What stays for the process: the application, the graphics, the families' interface services.
struct CPaintsEnv
{
    CPaintsEnv()
    {
        vEnsureOffscreenApp();
        m_pcGraphics = std::make_unique<CQtGraphics>();
        pcSetCoreObjectFactory(&m_cObjects);
        pcSetSidePanelFactory(&m_cPanels);
        pcSetRZ8UIServices(&m_cRZ8);
        pcSetK37UIServices(&m_cK37);
        pcSetDeviceUIServices(RZ6_DEVICE_FAMILY, &m_cRZ6);
        pcSetDeviceUIServices(RZ7_DEVICE_FAMILY, &m_cRZ7);
        pcSetDeviceUIServices(DEVICE_FAMILY_J9, &m_cJ9);
    }
    std::unique_ptr<CQtGraphics> m_pcGraphics;
    CModelObjectFactory m_cObjects;
    CSystemSidePanels m_cPanels;
    CRZ8QtUIServices m_cRZ8;
    CK37QtUIServices m_cK37;
    CRZ6QtUIServices m_cRZ6;
    CRZ7QtUIServices m_cRZ7;
    CJ9QtUIServices m_cJ9;
};

// The families timed, as the benchmark's first argument.
enum EPaintFamily : int64_t
{
    PAINT_K37,
    PAINT_RZ8,
    PAINT_RZ6,
    PAINT_J9,
    PAINT_RZ7,
};

CPaintsEnv& cPaintsEnv()
{
    static CPaintsEnv s_cEnv;
    return s_cEnv;
}

// One unit with its panel, made fresh.
struct CFreshPanel
{
    CFreshPanel(int64_t eFamily, int32_t lModel)
    {
        CPathPictureCache::cInstance().vClear();
        CKnobControl::vForgetSharedArcs();
        CGraphBackground::vForgetShared();
        m_pcCore = std::make_unique<CCore>();
        if (eFamily == PAINT_J9)
        {
            auto* pc = new CJ9Device(m_pcCore.get(), 223, 1, CXPString("Bench"));
            m_pcCore->vAddDevice(pc, 0, false);
            pc->vBuildControlPanel();
            m_pcPanel = static_cast<CJ9ControlPanel*>(pc->pcGetControlPanel());
        }
        else if (eFamily == PAINT_RZ7)
        {
            auto* pc = new CRZ7Device(m_pcCore.get(), 501, 1, CXPString("Bench"));
            m_pcCore->vAddDevice(pc, 0, false);
            pc->vBuildControlPanel();
            m_pcPanel = static_cast<CRZ7ControlPanel*>(pc->pcGetControlPanel());
        }
        else if (eFamily == PAINT_RZ6)
        {
            auto* pc = new CRZ6Device(m_pcCore.get(), 301, 1, CXPString("Bench"));
            m_pcCore->vAddDevice(pc, 0, false);
            pc->vBuildControlPanel();
            m_pcPanel = static_cast<CRZ6ControlPanel*>(pc->pcGetControlPanel());
        }
        else if (eFamily == PAINT_RZ8)
        {
            auto* pc = new CRZ8Device(m_pcCore.get(), lModel, 1, CXPString("Bench"));
            m_pcCore->vAddDevice(pc, 0, false);
            pc->vBuildControlPanel();
            m_pcPanel = static_cast<CRZ8ControlPanel*>(pc->pcGetControlPanel());
        }
        else
        {
            auto* pc = new CK37Device(m_pcCore.get(), 201, 1, CXPString("Bench"));
            m_pcCore->vAddDevice(pc, 0, false);
            m_pcPanel = dynamic_cast<CK37ControlPanel*>(pc->pcGetPanel());
        }
    }
    ~CFreshPanel()
    {
        m_pcView.reset();
        m_pcCore.reset();
    }
    // The view that shows the panel, at a size, not shown yet.
    void vMakeView(int w, int h)
    {
        m_pcView = std::make_unique<CPanelHostView>();
        m_pcView->vSetInPanelWindow(true);
        m_pcView->resize(w, h);
        m_pcPanel->vSetViewSize(w, h);
        m_pcView->vSetPanel(m_pcPanel);
    }
    // Shown and painted once.
    void vHost(int w, int h)
    {
        vMakeView(w, h);
        m_pcView->show();
        QCoreApplication::processEvents();
        m_pcView->repaint();
    }
    std::unique_ptr<CCore> m_pcCore;
    CFamilyControlPanel* m_pcPanel = nullptr;
    std::unique_ptr<CPanelHostView> m_pcView;
};

// Times the calling thread has waited (given up its processor) so far.
long lThreadWaits()
{
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    return r.ru_nvcsw;
}

double dPaintsFloor()
{
    QImage cPicture(PAINTS_W, PAINTS_H, QImage::Format_ARGB32_Premultiplied);
    QImage cWindow(PAINTS_W, PAINTS_H, QImage::Format_ARGB32_Premultiplied);
    constexpr int N = 100;
    const CClock c;
    for (int i = 0; i < N; ++i)
    {
        QPainter p(&cPicture);
        p.fillRect(0, 0, PAINTS_W, PAINTS_H, QColor(20 + i % 50, 20, 20));
        p.end();
        QPainter w(&cWindow);
        w.drawImage(QPointF(0, 0), cPicture);
        w.end();
        benchmark::DoNotOptimize(cWindow.constBits());
    }
    return c.dWallSince() / N;
}

// The view's composed picture written to $VANTOR_BENCH_IMAGES/strName.png, when that names a folder.
void vSaveComposedIfAsked(const CPanelHostView& cView, const std::string& strName)
{
    const char* pchFolder = std::getenv("VANTOR_BENCH_IMAGES");
    if (pchFolder && *pchFolder)
        cView.cComposedPicture().save(
            QString::fromStdString(std::string(pchFolder) + "/" + strName + ".png"));
}

void BM_PanelPaint(benchmark::State& state)
{
    cPaintsEnv();
    const int64_t eFamily = state.range(0);
    const bool bRZ8 = eFamily == PAINT_RZ8;
    const auto eStep = static_cast<EPaintStep>(state.range(1));
    const int32_t nView = static_cast<int32_t>(state.range(2));
    static const char* const s_apchSteps[] = {"open", "switch", "resize", "warm"};
    static const char* const s_apchFamilies[] = {"K37", "RZ8", "RZ6", "J9", "RZ7"};
    state.SetLabel(std::string(s_apchFamilies[eFamily]) + " view " + std::to_string(nView) + " " +
                   s_apchSteps[eStep]);
    const double dFloor = dPaintsFloor();
    double dTotal = 0, dCpuTotal = 0;
    long lWaits = 0;
    size_t n = 0;
    // The mixer views are the mixer models' own (the others show their device view there): timed
    // on a GF35, every other RZ8 view on a GF73.
    const int32_t lModel =
        bRZ8 && (nView == CRZ8ControlPanel::VIEW_MIXER || nView == CRZ8ControlPanel::VIEW_MIXER_SYSTEM)
            ? RZ8_MODEL_GF35
            : RZ8_MODEL_GF73;
    for (auto _ : state)
    {
        CFreshPanel f(eFamily, lModel);
        const int32_t nFirst = f.m_pcPanel->nGetView();
        double dStep = 0, dCpu = 0;
        switch (eStep)
        {
        case PAINT_OPEN:
        {
            f.m_pcPanel->vSwitchView(nView);
            f.vMakeView(PAINTS_W, PAINTS_H);
            f.m_pcView->cTakePaintLog();
            const CClock c;
            const long lWaitsBefore = lThreadWaits();
            // Shown, then painted as soon as the window is there.
            f.m_pcView->show();
            while (f.m_pcView->cTakePaintLog().vecFull.empty() && c.dWallSince() < 2.0)
                QCoreApplication::processEvents();
            dStep = c.dWallSince();
            dCpu = c.dCpuSince();
            lWaits += lThreadWaits() - lWaitsBefore;
            break;
        }
        case PAINT_SWITCH:
        {
            // From another view the panel has, painted first.
            const int32_t nFrom = nView == nFirst ? f.m_pcPanel->vecGetViewNumbers().back() : nFirst;
            f.m_pcPanel->vSwitchView(nFrom);
            f.vHost(PAINTS_W, PAINTS_H);
            const CClock c;
            const long lWaitsBefore = lThreadWaits();
            f.m_pcPanel->vSwitchView(nView);
            f.m_pcView->vRedrawAll();
            f.m_pcView->repaint();
            dStep = c.dWallSince();
            dCpu = c.dCpuSince();
            lWaits += lThreadWaits() - lWaitsBefore;
            break;
        }
        case PAINT_RESIZE:
        {
            f.m_pcPanel->vSwitchView(nView);
            f.vHost(1200, 760);
            const CClock c;
            const long lWaitsBefore = lThreadWaits();
            f.m_pcPanel->vSetViewSize(PAINTS_W, PAINTS_H);
            f.m_pcView->resize(PAINTS_W, PAINTS_H);
            f.m_pcView->repaint();
            dStep = c.dWallSince();
            dCpu = c.dCpuSince();
            lWaits += lThreadWaits() - lWaitsBefore;
            break;
        }
        case PAINT_WARM:
        {
            f.m_pcPanel->vSwitchView(nView);
            f.vHost(PAINTS_W, PAINTS_H);
            f.m_pcView->vRedrawAll();
            f.m_pcView->repaint();
            const CClock c;
            const long lWaitsBefore = lThreadWaits();
            f.m_pcView->vRedrawAll();
            f.m_pcView->repaint();
            dStep = c.dWallSince();
            dCpu = c.dCpuSince();
            lWaits += lThreadWaits() - lWaitsBefore;
            break;
        }
        }
        vSaveComposedIfAsked(*f.m_pcView, std::string(s_apchFamilies[eFamily]) + "_view_" +
                                              std::to_string(nView) + "_" + s_apchSteps[eStep]);
        state.SetIterationTime(dStep);
        dTotal += dStep;
        dCpuTotal += dCpu;
        ++n;
    }
    if (n > 0)
    {
        state.counters["floor_ms"] = dFloor * 1e3;
        state.counters["cpu_ms"] = dCpuTotal / double(n) * 1e3;
        state.counters["main_waits"] = double(lWaits) / double(n);
        if (dFloor > 0)
            state.counters["x_floor"] = dTotal / double(n) / dFloor;
    }
}

void vPaintArgs(benchmark::internal::Benchmark* b)
{
    for (int64_t eStep : {PAINT_OPEN, PAINT_SWITCH, PAINT_RESIZE, PAINT_WARM})
    {
        for (int64_t nView = 0; nView <= 5; ++nView)
            b->Args({PAINT_K37, eStep, nView});
        for (int32_t nView : CRZ8ControlPanel::aGetViewNumbers())
            b->Args({PAINT_RZ8, eStep, nView});
        for (int64_t nView = 0; nView <= 6; ++nView)
            b->Args({PAINT_RZ6, eStep, nView});
        for (int64_t nView = 0; nView <= 2; ++nView)
            b->Args({PAINT_J9, eStep, nView});
        for (int64_t nView : {0, 1, 37, 2, 3, 4, 5, 39, 6, 7, 8})
            b->Args({PAINT_RZ7, eStep, nView});
    }
}
BENCHMARK(BM_PanelPaint)->Apply(vPaintArgs)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
