// libs: vantor_ui_toolkit vantor_platform
// The value controls at panel scale: one frame of 16 meters updated at the meters' rate (the
// engine's updates fanned out by the panel, then each bar repainted in its own layer), and a full
// repaint of a panel of 200 controls (faders, knobs, text boxes, combo boxes, meters) over the
// panel background. Both draw with QPainter into an image, on Qt's offscreen platform.
#include "core/Core.h"
#include "core/DSPDevice.h"
#include "graphics/DrawPrimitives.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace
{

// A strict ordering over the six fields of a reference, so ParamRef can be a std::map key. Both
// sides must list the same fields in the same order; leaving one out would make references that
// differ only in that field share one table entry.
struct CRefLess
{
    bool operator()(const ParamRef& a, const ParamRef& b) const
    {
        return std::tie(a.ulDeviceId, a.ulChIdx, a.ulObj, a.ulMthd, a.ulExData1, a.ulExData2) <
               std::tie(b.ulDeviceId, b.ulChIdx, b.ulObj, b.ulMthd, b.ulExData1, b.ulExData2);
    }
};

// A device whose parameters are a table.
class CBenchDevice : public CDSPDevice
{
public:
    // The 7 is the number that cRef puts first in each reference.
    CBenchDevice() : CDSPDevice(nullptr, 201, 7, CXPString("Bench"), nullptr) {}
    bool bValidateLoadedSettings(CXPString&) override { return true; }
    int32_t vDrawDeviceTile(IGraphicsContext*, const CXPRect&) override { return 0; }
    int32_t nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&) override { return 0; }
    CXPRect cGetTileChannelRect(IGraphicsContext*, const CXPRect&) override { return CXPRect{}; }
    uint32_t ulGetLatestFirmwareVersion() override { return 0; }
    std::wstring strGetLatestFirmwarePath() override { return {}; }
    // Looks up with find, so reading an unset parameter adds no entry; the caller then gets a
    // CParamValue built from the reference alone.
    CParamValue cGetParameter(const ParamRef& r) override
    {
        auto it = m_mapValues.find(r);
        return it != m_mapValues.end() ? it->second : CParamValue(r);
    }
    bool bIsParameterEnabled(const ParamRef&) override { return true; }
    bool bIsParameterHidden(const ParamRef&) override { return false; }
    bool bIsParameterLocked(const ParamRef&) override { return false; }

    // Replaces the whole entry and tells nobody: the meter loop has to pass the new value to
    // vOnMeterChanged itself. Levels go into the signed field, so -1500 stays negative; the other
    // kinds go into the unsigned field and must not be negative.
    void vSet(const ParamRef& r, int32_t nKind, int64_t llValue)
    {
        CParamValue v(r);
        v.ulValueType = nKind;
        if (nKind == PVT_LEVEL)
            v.lValue = static_cast<int32_t>(llValue);
        else
            v.ulValue = static_cast<uint32_t>(llValue);
        m_mapValues[r] = v;
    }

    std::map<ParamRef, CParamValue, CRefLess> m_mapValues;
};

class CBenchPanel : public CBaseControlPanel
{
public:
    explicit CBenchPanel(CCore* pCore) : CBaseControlPanel(pCore) {}
    // Runs here, before the base destructor, while the control lists still exist.
    ~CBenchPanel() override { vDeleteControls(); }
    CXPString strGetTitle() override { return CXPString("Bench"); }
    // The background goes first because the controls are drawn over it.
    void vPaint(IGraphicsContext& c, const CXPRect& r) override
    {
        vDrawBackground(c, r);
        CBaseControlPanel::vPaint(c, r);
    }
    // A meter is entered in both lists as the same pointer, so only one list may be used to free
    // it. The test is a plain if, so T must convert to the element type of both lists even for
    // controls that are not meters. The concrete type is returned to let the caller set fields
    // such as the text colours.
    template <class T> T* pcAdd(T* p, bool bMeter = false)
    {
        m_vecControls.push_back(p);
        if (bMeter)
            m_vecMeterControls.push_back(p);
        return p;
    }
};

// Qt's offscreen platform, the drawing services and a core with the table device, for one run.
class CBenchWorld
{
public:
    CBenchWorld()
    {
        // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these are static rather than locals of the constructor.
        static int argc = 1;
        static char achName[] = "bench_controls";
        static char* argv[] = {achName, nullptr};
        // Qt allows one application object per process. The first world makes it, later worlds
        // reuse it, and it is never deleted.
        static QGuiApplication* s_pcApp = []
        {
            // Qt reads the platform choice while the application is constructed, so it must be set
            // before.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            return new QGuiApplication(argc, argv);
        }();
        (void)s_pcApp;
        m_pcGraphics = std::make_unique<CQtGraphics>();
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CBenchDevice;
        m_pcCore->m_vecDevices.push_back(m_pcDevice);
        m_pcPanel = std::make_unique<CBenchPanel>(m_pcCore.get());
    }
    // The panel was built with a pointer to the core, so it goes first. The graphics services go
    // last, when the members are destroyed after this body.
    ~CBenchWorld()
    {
        m_pcPanel.reset();
        m_pcCore.reset();
    }

    std::unique_ptr<CQtGraphics> m_pcGraphics;
    std::unique_ptr<CCore> m_pcCore;
    CBenchDevice* m_pcDevice = nullptr; // owned by the core
    std::unique_ptr<CBenchPanel> m_pcPanel;
};

ParamRef cRef(int32_t ch, int32_t obj, int32_t mthd, int32_t x1 = 0)
{
    return ParamRef{7, ch, obj, mthd, x1, 0};
}

// One frame: 16 meters (12 level meters in three styles, 4 gain-reduction meters) get new values,
// the panel's meter fan-out collects their layer rectangles and each is repainted alone over the
// last picture. Thirty frames make a second of metering.
void BM_MeterFrame16(benchmark::State& state)
{
    CBenchWorld w;
    CBenchPanel& p = *w.m_pcPanel;
    std::vector<ParamRef> vecRefs;
    for (int32_t i = 0; i < 16; ++i)
    {
        // Bars are 24 wide at a step of 40, so their rectangles never overlap; the last spans 620
        // to 644, inside the 700-wide image.
        const CXPRect r{20 + 40 * i, 20, 44 + 40 * i, 300};
        if (i < 12)
        {
            uint32_t ulStyle = 0;
            if (i % 3 == 1)
                ulStyle = CMeterControl::STYLE_SEGMENTED;
            else if (i % 3 == 2)
                ulStyle = CMeterControl::STYLE_INDICATOR;
            vecRefs.push_back(cRef(i, 10, 0));
            // Level meters get a second value under method 1. It stays 0, since the timed loop
            // changes only the references in vecRefs.
            w.m_pcDevice->vSet(cRef(i, 10, 1), PVT_LEVEL, 0);
            p.pcAdd(new CMeterControl(&p, r, vecRefs.back(), ulStyle, 3000), true);
        }
        else
        {
            vecRefs.push_back(cRef(i, 11, 0));
            p.pcAdd(new CGRMeterControl(&p, r, vecRefs.back(), 0, 1000), true);
        }
        w.m_pcDevice->vSet(vecRefs.back(), PVT_LEVEL, -1500);
    }
    QImage cImage(700, 320, QImage::Format_ARGB32_Premultiplied);
    {
        // The inner scope ends this painter before the loop opens its own: an image can have only
        // one active painter at a time.
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        p.vPaint(cContext, CXPRect{0, 0, 700, 320}); // the first full picture
    }

    int64_t llFrame = 0;
    size_t nRepainted = 0;
    for (auto _ : state)
    {
        std::vector<CXPRect> vecDirty;
        for (size_t i = 0; i < vecRefs.size(); ++i)
        {
            // Gives -3000 to -1. Meter 1 starts at -2611 and is at -2514 one frame later. As 97
            // shares no factor with 3000, a meter's level changes on every frame and repeats only
            // after 3000 frames.
            const int32_t lLevel =
                -3000 + static_cast<int32_t>((llFrame * 97 + static_cast<int64_t>(i) * 389) % 3000);
            // Gain-reduction meters get the level mapped to -1000 to 0: meter 12 starts at level
            // -1332, which gives 444 - 1000 = -556.
            w.m_pcDevice->vSet(vecRefs[i], PVT_LEVEL, i < 12 ? lLevel : -lLevel / 3 - 1000);
            p.vOnMeterChanged(w.m_pcDevice->cGetParameter(vecRefs[i]), vecDirty);
        }
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        for (const CXPRect& r : vecDirty)
        {
            // Save and restore keep one bar's clip from carrying over to the next.
            cContext.vSaveGState();
            cContext.vClipToRect(cGfxRect(r));
            p.vPaintMeters(cContext, r);
            cContext.vRestoreGState();
        }
        nRepainted += vecDirty.size();
        ++llFrame;
    }
    // Average rectangles per frame; 16 means one for each update. The max avoids dividing by zero
    // when no frame ran.
    state.counters["meters_per_frame"] =
        static_cast<double>(nRepainted) / static_cast<double>(std::max<int64_t>(1, llFrame));
    // Frames a second the meters could keep up with; the devices send 30.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeterFrame16)->Unit(benchmark::kMicrosecond);

// A full repaint of a 1200 x 800 panel with 200 controls over its background.
void BM_PanelRepaint200(benchmark::State& state)
{
    CBenchWorld w;
    CBenchPanel& p = *w.m_pcPanel;
    p.vResize(CXPRect{0, 0, 1200, 800});
    for (int32_t i = 0; i < 200; ++i)
    {
        // Twenty columns by ten rows. Control 199 lands at x 1122, y 704, and even the widest
        // control (54) and the tallest (70) stay inside 1200 x 800.
        const int32_t x = 20 + (i % 20) * 58;
        const int32_t y = 20 + (i / 20) * 76;
        const int32_t ch = i;
        // Forty controls of each kind. As the row length is a multiple of five, each column holds
        // a single kind.
        switch (i % 5)
        {
        case 0:
            // Runs from -600 to -2550 at i = 195, within the fader's limits of -3000 and 1500.
            w.m_pcDevice->vSet(cRef(ch, 0, 0), PVT_LEVEL, -600 - 10 * i);
            p.pcAdd(new CFaderControl(&p, {x, y, x + 14, y + 70}, nullptr, cRef(ch, 0, 0), 0, 1500, -3000));
            break;
        case 1:
            w.m_pcDevice->vSet(cRef(ch, 7, 2), PVT_LEVEL, -2000);
            p.pcAdd(
                new CKnobControl(&p, {x + 5, y + 10, x + 45, y + 50}, nullptr, cRef(ch, 7, 2), 6, -4500, 0));
            break;
        case 2:
        {
            w.m_pcDevice->vSet(cRef(ch, 3, 2), PVT_FREQUENCY, 125000 + 100 * i);
            auto* b = p.pcAdd(new CTextControl(
                &p, {x, y + 20, x + 52, y + 38}, cRef(ch, 3, 2), 2000, 2000000, nullptr,
                CTextControl::STYLE_BORDER | CTextControl::STYLE_BACKGROUND | CTextControl::STYLE_UNIT));
            b->m_cTextColour = CXPColour(0xFF000000);
            b->m_cBackgroundColour = CXPColour(0xFFDDDDDD);
            break;
        }
        case 3:
        {
            w.m_pcDevice->vSet(cRef(ch, 12, 1), PVT_INTEGER, 2);
            auto* c = p.pcAdd(
                new CComboBoxControl(&p, {x, y + 20, x + 54, y + 38}, cRef(ch, 12, 1), 0xFF009CBE, 0));
            // The captions are all alike, so the items differ only by value; the parameter's 2
            // matches the third.
            for (int32_t v = 0; v < 4; ++v)
                c->vAddItem(CXPString("Source"), v);
            break;
        }
        default:
            w.m_pcDevice->vSet(cRef(ch, 10, 0), PVT_LEVEL, -900);
            p.pcAdd(new CMeterControl(&p, {x, y, x + 16, y + 70}, cRef(ch, 10, 0), 0, 3000), true);
            break;
        }
    }
    QImage cImage(1200, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        // Opening and ending the painter is part of the timed work, while the image is allocated
        // once outside it.
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        cContext.vSaveGState();
        cContext.vClipToRect(CGfxRect{0, 0, 1200, 800});
        p.vPaint(cContext, CXPRect{0, 0, 1200, 800});
        cContext.vRestoreGState();
    }
    state.counters["controls"] = static_cast<double>(p.m_vecControls.size());
}
BENCHMARK(BM_PanelRepaint200)->Unit(benchmark::kMillisecond);

} // namespace
