// libs: vantor_ui_system vantor_ui_toolkit vantor_model vantor_platform
// The system view holding the objects of 256 devices (four inputs and two modules each, 1536
// objects): a full redraw at zoom 1:1 and at the zoom that fits them all, and a drag of 20 selected
// objects, timed per mouse move. Each is reported with a ratio against a floor measured in the same
// run: for the redraw, filling the same view with the panel background alone; for the drag, one
// pass over every object testing its rectangle against the dragged ones (the least a collision
// check must do). Drawn with QPainter into an image on Qt's offscreen platform.
#include "core/Core.h"
#include "core/DSPDevice.h"
#include "graphics/DrawPrimitives.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "ui/system/MoveableObjectControl.h"
#include "ui/system/SystemView.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{

class CBenchDevice : public CDSPDevice
{
public:
    explicit CBenchDevice(int32_t lId) : CDSPDevice(nullptr, 201, lId, CXPString("Bench"), nullptr) {}
    bool bValidateLoadedSettings(CXPString&) override { return true; }
    int32_t vDrawDeviceTile(IGraphicsContext*, const CXPRect&) override { return 0; }
    int32_t nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&) override { return 0; }
    CXPRect cGetTileChannelRect(IGraphicsContext*, const CXPRect&) override { return CXPRect{}; }
    uint32_t ulGetLatestFirmwareVersion() override { return 0; }
    std::wstring strGetLatestFirmwarePath() override { return {}; }
    CParamValue cGetParameter(const ParamRef& r) override
    {
        CParamValue v(r);
        if (r.ulMthd == 102 || r.ulMthd == 405 || r.ulMthd == 22)
        {
            v.ulValueType = PVT_TEXT;
            v.strValue = CXPString("Channel");
        }
        else if (r.ulMthd == 111)
            v.ulValue = 2;
        return v;
    }
    uint32_t ulExecuteCommand(const CParamValue&, CExecuteFlags) override { return 0; }
    bool bIsParameterEnabled(const ParamRef&) override { return true; }
    bool bIsParameterHidden(const ParamRef&) override { return false; }
    bool bIsParameterLocked(const ParamRef&) override { return false; }
};

struct CFixture
{
    static constexpr int W = 1280;
    static constexpr int H = 800;

    CFixture()
    {
        static int argc = 1;
        static char achName[] = "bench_system_view";
        static char* argv[] = {achName, nullptr};
        static QGuiApplication* s_pcApp = [] { return new QGuiApplication(argc, argv); }();
        (void)s_pcApp;
        for (int32_t d = 1; d <= 256; ++d)
            core.m_vecDevices.push_back(new CBenchDevice(d));
        view = std::make_unique<CSystemView>(&core);
        view->vResize(CXPRect{0, 0, W, H});
        // Devices in 16 columns of 16; each device a block of two rows of three objects.
        for (int32_t d = 1; d <= 256; ++d)
        {
            const uint32_t x = static_cast<uint32_t>(((d - 1) % 16) * 480);
            const uint32_t y = static_cast<uint32_t>(((d - 1) / 16) * 140);
            for (int32_t i = 0; i < 4; ++i)
                view->vAddInputChannelObject(
                    d, nullptr, i,
                    CMoveableObjectControl::ullPackPosition(x + (i % 3) * 150, y + (i / 3) * 60));
            for (int32_t m = 0; m < 2; ++m)
                view->vAddModuleObject(d, nullptr, m,
                                       CMoveableObjectControl::ullPackPosition(x + (1 + m) * 150, y + 60));
        }
    }
    ~CFixture() { view.reset(); }

    CQtGraphics graphics;
    CCore core;
    std::unique_ptr<CSystemView> view;
};

CFixture& cFixture()
{
    static CFixture* s_pcFixture = new CFixture;
    return *s_pcFixture;
}

double dSeconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void vRedraw(benchmark::State& state, bool bFit)
{
    CFixture& f = cFixture();
    if (bFit)
        f.view->vResetZoom();
    else
    {
        f.view->vSetZoom(1000);
        f.view->vSetScrollOrigin(0, 0);
        f.view->vPlaceAllObjects();
    }
    QImage cImage(CFixture::W, CFixture::H, QImage::Format_ARGB32_Premultiplied);
    const CXPRect rAll{0, 0, CFixture::W, CFixture::H};
    // The floor: the background alone over the same view.
    using Clock = std::chrono::steady_clock;
    double dFloor = 0;
    for (int i = 0; i < 20; ++i)
    {
        QPainter p(&cImage);
        CQtGraphicsContext c(&p);
        const auto t0 = Clock::now();
        f.view->vDrawBackground(c, rAll);
        dFloor += dSeconds(Clock::now() - t0);
    }
    dFloor /= 20;
    double dTotal = 0;
    int64_t n = 0;
    for (auto _ : state)
    {
        QPainter p(&cImage);
        CQtGraphicsContext c(&p);
        const auto t0 = Clock::now();
        f.view->vPaint(c, rAll);
        dTotal += dSeconds(Clock::now() - t0);
        ++n;
    }
    state.counters["zoom"] = f.view->nGetZoom();
    state.counters["floor_us"] = dFloor * 1e6;
    state.counters["ratio_to_floor"] = (dTotal / static_cast<double>(std::max<int64_t>(n, 1))) / dFloor;
}

void BM_RedrawAtZoom1000(benchmark::State& state)
{
    vRedraw(state, false);
}

void BM_RedrawAtFitZoom(benchmark::State& state)
{
    vRedraw(state, true);
}

void BM_DragOf20Selected(benchmark::State& state)
{
    CFixture& f = cFixture();
    CSystemView& v = *f.view;
    v.vSetZoom(1000);
    v.vSetScrollOrigin(0, 0);
    v.vPlaceAllObjects();
    // A rubber band from the lower right (clear of the scroll bars) up and left until it holds 20.
    std::vector<CXPRect> vecDirty;
    const std::vector<CMoveableObjectControl*>& vecObjects = v.vecGetObjects();
    const CXPPoint cStart{CFixture::W - 40, CFixture::H - 30};
    v.vOnMouse(MOUSE_LEFT_DOWN, cStart, 0, vecDirty, 0);
    CXPPoint cEnd = cStart;
    size_t nSelected = 0;
    while (nSelected < 20 && cEnd.y > 0)
    {
        cEnd = CXPPoint{std::max(0, cEnd.x - 4), cEnd.y - 2};
        v.vOnMouse(MOUSE_MOVE, cEnd, 0, vecDirty, 0);
        nSelected = 0;
        for (CMoveableObjectControl* p : vecObjects)
            nSelected += p->bIsSelected() ? 1 : 0;
    }
    v.vOnMouse(MOUSE_LEFT_UP, cEnd, 0, vecDirty, 0);
    CMoveableObjectControl* pPressed =
        v.vecGetSelection().empty() ? vecObjects.back() : v.vecGetSelection().front();
    const CXPRect r = pPressed->cGetControlRect();
    const CXPPoint c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    v.vOnMouse(MOUSE_LEFT_DOWN, c, 0, vecDirty, 0);

    // The floor: one pass testing every object against each of the dragged ones.
    using Clock = std::chrono::steady_clock;
    const std::vector<CMoveableObjectControl*> vecSelection = v.vecGetSelection();
    double dFloor = 0;
    int64_t nHits = 0;
    for (int i = 0; i < 50; ++i)
    {
        const auto t0 = Clock::now();
        for (CMoveableObjectControl* q : vecSelection)
            for (CMoveableObjectControl* o : vecObjects)
                nHits += CBaseControl::bRectsMeet(q->cGetControlRect(), o->cGetControlRect()) ? 1 : 0;
        dFloor += dSeconds(Clock::now() - t0);
    }
    benchmark::DoNotOptimize(nHits);
    dFloor /= 50;
    double dTotal = 0;
    int64_t n = 0;
    int32_t nStep = 0;
    for (auto _ : state)
    {
        // Back and forth by a few pixels, as a hand does.
        const int32_t dx = (nStep++ % 2) ? 3 : -3;
        vecDirty.clear();
        const auto t0 = Clock::now();
        v.vOnMouse(MOUSE_MOVE, CXPPoint{c.x + dx, c.y + dx}, 0, vecDirty, 0);
        dTotal += dSeconds(Clock::now() - t0);
        ++n;
    }
    v.vOnMouse(MOUSE_LEFT_UP, c, 0, vecDirty, 0);
    state.counters["selected"] = static_cast<double>(vecSelection.size());
    state.counters["floor_us"] = dFloor * 1e6;
    state.counters["ratio_to_floor"] = (dTotal / static_cast<double>(std::max<int64_t>(n, 1))) / dFloor;
}

} // namespace

BENCHMARK(BM_RedrawAtZoom1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawAtFitZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragOf20Selected)->Unit(benchmark::kMicrosecond);
