// libs: vantor_panel_k37 vantor_ui_toolkit vantor_k37 vantor_platform
// The K37 control panel at 1280 x 800: a full repaint of each view into an image (background,
// frames, labels and every visible control), and the relayout that a window resize runs (every
// control of all six views placed again, the graphs marked for recalculation).
#include "OffscreenApp.h"
#include "core/Core.h"
#include "devices/k37/K37Device.h"
#include "devices/k37/K37UIServices.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "ui/panels/k37/K37ControlPanel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace
{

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
        vEnsureOffscreenApp();
        m_pcGraphics = std::make_unique<CQtGraphics>();
        m_pcPrevious = pcSetK37UIServices(&m_cServices);
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CK37Device(m_pcCore.get(), 201, 1, CXPString("Bench"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        // The panel is built when first asked for, as when a user opens it.
        m_pcPanel = dynamic_cast<CK37ControlPanel*>(m_pcDevice->pcGetPanel());
        m_pcPanel->vResize(CXPRect{0, 0, 1280, 800});
    }
    ~CK37PanelFixture()
    {
        m_pcCore.reset();
        pcSetK37UIServices(m_pcPrevious);
    }

    std::unique_ptr<CQtGraphics> m_pcGraphics;
    CBenchUIServices m_cServices;
    IK37UIServices* m_pcPrevious = nullptr;
    std::unique_ptr<CCore> m_pcCore;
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
    p.vResize(CXPRect{0, 0, 1280, 800});
    p.vSetView(nView);
    QImage cImage(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        p.vPaint(cContext, CXPRect{0, 0, 1280, 800});
        cPainter.end();
        benchmark::DoNotOptimize(cImage.constBits());
    }
    p.vSetView(0);
}
// Wall time decides the iterations: what a user waits for includes the painter's own threads.
BENCHMARK(BM_K37PanelFullRepaint)->DenseRange(0, 5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_K37PanelRelayout(benchmark::State& state)
{
    CK37ControlPanel& p = *fixture().m_pcPanel;
    p.vSetView(0);
    int32_t w = 1280;
    for (auto _ : state)
    {
        // A live resize: every call a new width, so the graphs are marked for recalculation too.
        w = w == 1280 ? 1281 : 1280;
        p.vResize(CXPRect{0, 0, w, 800});
    }
}
BENCHMARK(BM_K37PanelRelayout)->Unit(benchmark::kMicrosecond);

} // namespace
