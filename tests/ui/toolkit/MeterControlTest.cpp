// Level, gain-reduction and dynamic EQ meters: the lit fraction of every style, the bars as pixels,
// the rectangles they report as their state changes, and meter updates repainted by the hosting
// view in the meters' own layers without the rest of the panel.

#include "ControlTestSupport.h"

#include "ui/toolkit/DEQGRMeterControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"

#include <functional>

namespace
{

const QColor GREY(51, 51, 51);

class MeterTest : public ControlTest
{
protected:
    template <class T> T* pcMeter(T* p)
    {
        m_pcPanel->pcAdd(p);
        m_pcPanel->m_vecMeterControls.push_back(p);
        return p;
    }
    CMeterControl* pcLevel(uint32_t style, const CXPRect& r = {10, 10, 30, 110}, int32_t range = 3000)
    {
        return pcMeter(new CMeterControl(m_pcPanel.get(), r, m_cLevel, style, range));
    }
    // The rectangles of the clip paths of the drawing (the lit parts of a bar).
    static size_t nLitRects(CMeterControl* m)
    {
        CRecordingContext c;
        m->vDraw(c, m->m_cRect);
        size_t n = 0;
        for (const CDrawCall& call : c.vecGetCalls(EDrawOp::Clip))
            n += call.vecPath.size();
        return n;
    }

    const ParamRef m_cLevel = cRef(7, 3, 10, 0);
    const ParamRef m_cTop = cRef(7, 3, 10, 1);
};

TEST_F(MeterTest, TheLevelFractionOfEveryStyle)
{
    CMeterControl* m = pcLevel(0);
    const struct
    {
        int32_t value;
        int32_t top;
        uint32_t style;
        float fraction;
    } cases[] = {
        {-1500, 0, 0, 0.5f},
        {0, 0, 0, 1.0f},
        {600, 0, 0, 1.0f}, // above the top: full
        {-3000, 0, 0, 0.0f},
        {-5000, 0, 0, 0.0f},
        {-1500, 600, 0, 0.3f},                             // the bar ends m_iRange below the top
        {-4500, 0, CMeterControl::STYLE_OWN_BOTTOM, 0.5f}, // from m_iBottom -6000
        {-2960, 0, CMeterControl::STYLE_SEGMENTED, 0.03f}, // half a segment added
        {-3000, 0, CMeterControl::STYLE_SEGMENTED, 50.0f / 3000.0f},
    };
    m->m_iBottom = -6000;
    for (const auto& c : cases)
    {
        m->m_ulStyle = c.style;
        vSetLevel(m_cLevel, c.value);
        vSetLevel(m_cTop, c.top);
        EXPECT_NEAR(m->fGetLevel(), c.fraction, 1e-6) << c.value << " style " << c.style;
    }
    // Method 2 meters show nothing lit.
    m->m_ulStyle = 0;
    vSetLevel(m_cTop, 0);
    vSetLevel(cRef(7, 3, 10, 2), 0);
    m->vSetParamRef(cRef(7, 3, 10, 2));
    EXPECT_EQ(m->fGetLevel(), 0.0f);
    // Other kinds read the unsigned word; a range of 0 lights nothing.
    m->vSetParamRef(m_cLevel);
    vSetValue(m_cLevel, PVT_INTEGER, 0);
    EXPECT_NEAR(m->fGetLevel(), 1.0f, 1e-6);
    m->m_iRange = 0;
    EXPECT_EQ(m->fGetLevel(), 0.0f);
}

TEST_F(MeterTest, SegmentedMetersLightWholeDecibels)
{
    CMeterControl* m = pcLevel(CMeterControl::STYLE_SEGMENTED);
    vSetLevel(m_cTop, 0);
    vSetLevel(m_cLevel, 0);
    EXPECT_EQ(nLitRects(m), 30u);
    vSetLevel(m_cLevel, -2960); // 0.4 dB above the bottom
    EXPECT_EQ(nLitRects(m), 1u);
    vSetLevel(m_cLevel, -2990); // anything above the bottom lights the first
    EXPECT_EQ(nLitRects(m), 1u);
    vSetLevel(m_cLevel, -3000);
    EXPECT_EQ(nLitRects(m), 0u);
    vSetLevel(m_cLevel, -1450);
    EXPECT_EQ(nLitRects(m), 16u);
    // The bar fills the rectangle: lit segments from the bottom, dark grey between.
    const QImage img = cRender(60, 130, Qt::white);
    EXPECT_TRUE(bColourNear(img, 20, 108, QColor(0, 230, 0), 30));
    EXPECT_TRUE(bColourNear(img, 20, 20, QColor(26, 26, 26), 3));
}

TEST_F(MeterTest, VerticalAndHorizontalBarsShowTheGradientOfTheirHeight)
{
    CMeterControl* v = pcLevel(0);
    CMeterControl* h = pcLevel(CMeterControl::STYLE_HORIZONTAL, {50, 200, 150, 220});
    EXPECT_EQ(v->cGetBarRect(), (CXPRect{15, 10, 25, 110}));
    EXPECT_EQ(h->cGetBarRect(), (CXPRect{50, 205, 150, 215}));
    vSetLevel(m_cTop, 0);
    vSetLevel(m_cLevel, -1500);
    const QImage img = cRender(200, 250, Qt::white);
    EXPECT_TRUE(bColourNear(img, 20, 30, GREY, 2));                  // unlit
    EXPECT_TRUE(bColourNear(img, 20, 106, QColor(15, 230, 0), 20));  // green at the bottom
    EXPECT_TRUE(bColourNear(img, 20, 62, QColor(218, 230, 0), 20));  // yellow half way up
    EXPECT_TRUE(bColourNear(img, 140, 210, GREY, 2));                // right of the level
    EXPECT_TRUE(bColourNear(img, 53, 210, QColor(10, 230, 0), 20));  // green at the left end
    EXPECT_TRUE(bColourNear(img, 98, 210, QColor(225, 230, 0), 30)); // yellow at the middle
    // The scale beside the bar, in white on white: the column left of the bar stays white.
    EXPECT_TRUE(bColourNear(img, 12, 50, QColor(255, 255, 255), 0));
}

TEST_F(MeterTest, TheIndicatorAboveTheBarLightsWhenEitherWordIsBelowTheThreshold)
{
    CMeterControl* m = pcLevel(CMeterControl::STYLE_INDICATOR, {10, 20, 30, 120});
    EXPECT_EQ(m->cGetBarRect(), (CXPRect{15, 15, 25, 120}));
    vSetLevel(cRef(7, 3, 8, 0, 0), -40);
    vSetLevel(cRef(7, 3, 8, 0, 1), -60);
    QImage img = cRender(60, 130, Qt::white);
    EXPECT_TRUE(bColourNear(img, 20, 16, QColor(255, 26, 26), 3));
    vSetLevel(cRef(7, 3, 8, 0, 1), -50);
    img = cRender(60, 130, Qt::white);
    EXPECT_TRUE(bColourNear(img, 20, 16, QColor(26, 26, 26), 3));
}

TEST_F(MeterTest, ALayerRefreshDrawsTheBarWithoutTheScale)
{
    CMeterControl* m = pcLevel(0);
    CRecordingContext full;
    m->vDraw(full, CXPRect{0, 0, 400, 400});
    // 7 marks: 6 major ticks with 4 minor ticks each, and the closing line, in one stroke.
    const auto strokes = full.vecGetCalls(EDrawOp::StrokePath);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(nSubpaths(strokes[0]), 31u);
    CRecordingContext layer;
    m->vDraw(layer, m->cGetLayerRect());
    EXPECT_TRUE(layer.vecGetCalls(EDrawOp::StrokePath).empty());
    EXPECT_FALSE(layer.vecGetCalls(EDrawOp::LinearGradient).empty());
    EXPECT_EQ(layer.nGetSaveDepth(), 0u);
    // No scale for the segmented and unscaled styles, or when switched off.
    m->m_ulStyle = CMeterControl::STYLE_NO_SCALE;
    CRecordingContext none;
    m->vDraw(none, CXPRect{0, 0, 400, 400});
    EXPECT_TRUE(none.vecGetCalls(EDrawOp::StrokePath).empty());
}

TEST_F(MeterTest, TheRectangleToRedrawIsTheWholeMeterOnlyAfterAResizeOrAVisibilityChange)
{
    CMeterControl* m = pcLevel(0);
    const CParamValue v(m_cLevel);
    EXPECT_EQ(m->cOnParamChanged(v), m->m_cRect);
    EXPECT_EQ(m->cGetRect(), m->m_cRect);
    CRecordingContext c;
    m->vDraw(c, m->m_cRect);
    EXPECT_EQ(m->cOnParamChanged(v), m->cGetBarRect());
    EXPECT_EQ(m->cGetRect(), m->cGetBarRect());
    m->vSetRect(CXPRect{10, 10, 30, 210});
    EXPECT_EQ(m->cOnParamChanged(v), (CXPRect{10, 10, 30, 210}));
    m->vDraw(c, m->cGetLayerRect());
    m->vSetVisible(true);
    EXPECT_EQ(m->cOnParamChanged(v), m->m_cRect);
    m->vSetVisible(false);
    EXPECT_TRUE(m->cOnParamChanged(v).bIsEmpty());

    // Without a scale every full repaint asks for a whole redraw at the next update.
    m->vSetVisible(true);
    m->m_ulStyle = CMeterControl::STYLE_NO_SCALE;
    m->vDraw(c, m->cGetLayerRect());
    vSetLevel(m_cLevel, -1000); // a reading the layer does not show yet
    EXPECT_EQ(m->cOnParamChanged(v), m->cGetBarRect());
    m->vDraw(c, CXPRect{0, 0, 400, 400});
    EXPECT_EQ(m->cOnParamChanged(v), m->m_cRect);

    EXPECT_TRUE(m->cOnMouseEnter().bIsEmpty());
    EXPECT_TRUE(m->cOnMouseLeave().bIsEmpty());
    std::vector<CXPRect> dirty;
    m->vOnMouse(MOUSE_LEFT_DOWN, CXPPoint{20, 20}, 0, dirty, 0);
    EXPECT_TRUE(dirty.empty());
    EXPECT_EQ(m->strGetClassName().sGetString(), "CMeterControl");
}

// ---------------------------------------------------------------- gain reduction

TEST_F(MeterTest, GainReductionHangsFromTheTop)
{
    const ParamRef gr = cRef(7, 5, 11, 0);
    auto* m = pcMeter(new CGRMeterControl(m_pcPanel.get(), {50, 10, 70, 110}, gr, 0, 1000));
    EXPECT_EQ(m->cGetBarRect(), (CXPRect{55, 10, 65, 110}));
    vSetLevel(gr, -600);
    EXPECT_NEAR(m->fGetLevel(), 0.6f, 1e-6);
    QImage img = cRender(100, 130, Qt::white);
    EXPECT_TRUE(bColourNear(img, 60, 12, QColor(230, 230, 0), 20)); // yellow at the top
    EXPECT_TRUE(bColourNear(img, 60, 68, QColor(230, 100, 0), 30)); // orange-red near the end of the lit part
    EXPECT_TRUE(bColourNear(img, 60, 72, GREY, 2));
    EXPECT_NEAR(m->m_fLevel, 0.6f, 1e-6);
    vSetLevel(gr, 300); // a gain, not a reduction
    EXPECT_EQ(m->fGetLevel(), 0.0f);
    vSetLevel(gr, -2000);
    EXPECT_EQ(m->fGetLevel(), 1.0f);

    // Segmented: whole decibels from the top.
    m->m_ulStyle = CGRMeterControl::STYLE_SEGMENTED;
    vSetLevel(gr, -550);
    EXPECT_EQ(m->cGetBarRect(), m->m_cRect);
    CRecordingContext c;
    m->vDraw(c, m->m_cRect);
    const auto clips = c.vecGetCalls(EDrawOp::Clip);
    ASSERT_EQ(clips.size(), 1u);
    ASSERT_EQ(clips[0].vecPath.size(), 6u);
    EXPECT_EQ(clips[0].vecPath[0].vecArgs, (std::vector<double>{50, 10, 20, 9}));
    EXPECT_EQ(clips[0].vecPath[5].vecArgs, (std::vector<double>{50, 60, 20, 9}));
    EXPECT_TRUE(c.vecGetCalls(EDrawOp::StrokePath).empty()); // no scale
    EXPECT_EQ(m->strGetClassName().sGetString(), "CGRMeterControl");
}

TEST_F(MeterTest, TheDynamicEQMeterGrowsFromTheMiddleByModeAndShowsNothingWhenBypassed)
{
    const ParamRef change = cRef(7, 3, 6, 12, 2);
    const ParamRef bypass = cRef(7, 3, 6, 11, 2);
    const ParamRef mode = cRef(7, 3, 6, 10, 2);
    auto* m = pcMeter(new CDEQGRMeterControl(m_pcPanel.get(), {80, 10, 100, 110}, change,
                                             CGRMeterControl::STYLE_FULL_WIDTH, 1800));
    EXPECT_EQ(m->strGetClassName().sGetString(), "CGRMeterControl");
    vSetLevel(change, -900);
    vSetValue(mode, PVT_INTEGER, 2);

    QImage img = cRender(120, 130, Qt::white);
    EXPECT_TRUE(bColourNear(img, 90, 40, GREY, 2));
    EXPECT_TRUE(bColourNear(img, 90, 61, QColor(5, 202, 2), 25));    // green by the middle
    EXPECT_TRUE(bColourNear(img, 90, 84, QColor(130, 180, 14), 50)); // towards orange
    EXPECT_TRUE(bColourNear(img, 90, 90, GREY, 2));
    EXPECT_NEAR(m->m_fLevel, 0.5f, 1e-6);

    // Mode 4 (with the upper bits of the mode word set) grows upward and stores the inverted level.
    vSetValue(mode, PVT_INTEGER, 0x10000004);
    vSetLevel(change, -360); // 0.2: 10 pixels
    img = cRender(120, 130, Qt::white);
    EXPECT_TRUE(m->bGrowsUpward());
    EXPECT_TRUE(bColourNear(img, 90, 45, GREY, 2));
    EXPECT_TRUE(bColourNear(img, 90, 58, QColor(5, 202, 2), 25));
    EXPECT_TRUE(bColourNear(img, 90, 62, GREY, 2));
    EXPECT_NEAR(m->m_fLevel, 0.8f, 1e-6);

    vSetValue(bypass, PVT_ONOFF, 1);
    EXPECT_EQ(m->fGetLevel(), 0.0f);
    img = cRender(120, 130, Qt::white);
    for (int y : {20, 55, 58, 62, 90})
        EXPECT_TRUE(bColourNear(img, 90, y, GREY, 2)) << y;
}

// ---------------------------------------------------------------- layers

TEST_F(MeterTest, MeterUpdatesAreRepaintedInTheMetersOwnLayers)
{
    vSetLevel(m_cTop, 0);
    vSetLevel(m_cLevel, -3000);
    CMeterControl* m = pcLevel(0);
    const ParamRef gr = cRef(7, 5, 11, 0);
    auto* g = pcMeter(new CGRMeterControl(m_pcPanel.get(), {50, 10, 70, 110}, gr, 0, 1000));
    vHost();
    auto cPaints = [&]
    {
        CPanelHostView::CPaintLog all;
        bPumpUntil(
            [&]
            {
                CPanelHostView::CPaintLog l = m_pcView->cTakePaintLog();
                all.vecFull.insert(all.vecFull.end(), l.vecFull.begin(), l.vecFull.end());
                all.vecMeters.insert(all.vecMeters.end(), l.vecMeters.begin(), l.vecMeters.end());
                return !all.vecFull.empty() || !all.vecMeters.empty();
            },
            std::chrono::seconds(2));
        return all;
    };
    ASSERT_TRUE(bPumpUntil([&] { return m->m_bFullRedraw == 0 && g->m_bFullRedraw == 0; }));
    m_pcView->cTakePaintLog();
    EXPECT_EQ(m_pcView->vecGetMeterLayers(), (std::vector<CXPRect>{m->cGetBarRect(), g->cGetBarRect()}));

    // Thirty updates a second for a second: each repaints the two bars alone.
    for (int i = 1; i <= 30; ++i)
    {
        vSetLevel(m_cLevel, -3000 + 100 * i);
        vSetLevel(gr, -20 * i);
        std::vector<CXPRect> dirty;
        m_pcPanel->vOnMeterChanged(cValue(m_cLevel), dirty);
        m_pcPanel->vOnMeterChanged(cValue(gr), dirty);
        EXPECT_EQ(dirty, (std::vector<CXPRect>{m->cGetBarRect(), g->cGetBarRect()}));
        m_pcView->vUpdateRects(dirty);
        const CPanelHostView::CPaintLog log = cPaints();
        EXPECT_TRUE(log.vecFull.empty());
        EXPECT_FALSE(log.vecMeters.empty());
    }
    EXPECT_NEAR(m->m_fUnlit, 0.0f, 1e-5);
    EXPECT_NEAR(g->m_fLevel, 0.6f, 1e-5);

    // A resize redraws the whole meter once, scale and all.
    m->vSetRect(CXPRect{10, 10, 30, 150});
    m_pcView->vUpdateMeterLayers();
    std::vector<CXPRect> dirty;
    m_pcPanel->vOnMeterChanged(cValue(m_cLevel), dirty);
    EXPECT_EQ(dirty, (std::vector<CXPRect>{CXPRect{10, 10, 30, 150}}));
    m_pcView->vUpdateRects(dirty);
    const CPanelHostView::CPaintLog log = cPaints();
    EXPECT_FALSE(log.vecFull.empty());
    EXPECT_EQ(m->m_bFullRedraw, 0);
}

// A tick hands every meter its reading, changed or not: a meter whose layer already shows the
// reading asks for nothing, one whose reading (or what else its bar shows) changed asks for its
// layer, and one marked for a whole redraw asks for its whole rectangle whatever the reading.
TEST_F(MeterTest, AReadingTheLayerAlreadyShowsAsksForNoRedraw)
{
    vSetLevel(m_cTop, 0);
    vSetLevel(m_cLevel, -1500);
    const ParamRef gr = cRef(7, 5, 11, 0);
    const ParamRef deq = cRef(7, 6, 9, 0);
    const ParamRef deqMode = cRef(7, 6, 6, 10);
    const ParamRef indicator = cRef(7, 3, 8, 0);
    vSetLevel(gr, -300);
    vSetLevel(deq, -300);
    vSetValue(deqMode, PVT_INTEGER, 0);
    vSetLevel(indicator, 0);
    vSetLevel(cRef(7, 3, 8, 0, 1), 0);
    CMeterControl* m = pcLevel(CMeterControl::STYLE_INDICATOR);
    auto* g = pcMeter(new CGRMeterControl(m_pcPanel.get(), {50, 10, 70, 110}, gr, 0, 1000));
    auto* d = pcMeter(new CDEQGRMeterControl(m_pcPanel.get(), {90, 10, 110, 110}, deq, 0, 1800));
    vHost();
    ASSERT_TRUE(
        bPumpUntil([&] { return m->m_bFullRedraw == 0 && g->m_bFullRedraw == 0 && d->m_bFullRedraw == 0; }));
    QCoreApplication::processEvents();

    struct CMeterCase
    {
        const char* pchName;
        CBaseControl* pc;
        ParamRef cRef;                 // the meter's reading
        std::function<void()> fnOther; // changes something else its bar shows
        CXPRect cBar;
    };
    const CMeterCase aCases[] = {
        {"level with indicator", m, m_cLevel, [&] { vSetLevel(indicator, -100); }, m->cGetBarRect()},
        {"gain reduction", g, gr, nullptr, g->cGetBarRect()},
        {"dynamic EQ", d, deq, [&] { vSetValue(deqMode, PVT_INTEGER, 4); }, d->cGetBarRect()},
    };
    auto cAsked = [&](const CMeterCase& c)
    {
        std::vector<CXPRect> dirty;
        m_pcPanel->vOnMeterChanged(cValue(c.cRef), dirty);
        vRemoveDuplicateRects(&dirty);
        std::erase_if(dirty, [](const CXPRect& r) { return r.bIsEmpty(); });
        return dirty;
    };
    auto vShowOnScreen = [&](const std::vector<CXPRect>& dirty)
    {
        std::vector<CXPRect> v = dirty;
        m_pcView->vUpdateRects(v);
        m_pcView->repaint();
    };
    for (const CMeterCase& c : aCases)
    {
        EXPECT_TRUE(cAsked(c).empty()) << c.pchName << ": the same reading again";
        vSetLevel(c.cRef, -700);
        std::vector<CXPRect> dirty = cAsked(c);
        EXPECT_EQ(dirty, (std::vector<CXPRect>{c.cBar})) << c.pchName << ": a new reading";
        // Not yet shown: asked for again.
        EXPECT_EQ(cAsked(c), dirty) << c.pchName << ": before the layer showed it";
        vShowOnScreen(dirty);
        EXPECT_TRUE(cAsked(c).empty()) << c.pchName << ": once the layer shows it";
        if (c.fnOther)
        {
            c.fnOther();
            dirty = cAsked(c);
            EXPECT_EQ(dirty, (std::vector<CXPRect>{c.cBar})) << c.pchName << ": the bar changed otherwise";
            vShowOnScreen(dirty);
        }
    }
    // Everything marked for a whole redraw: every meter asks, with its whole rectangle.
    m->m_bFullRedraw = g->m_bFullRedraw = d->m_bFullRedraw = 1;
    for (const CMeterCase& c : aCases)
        EXPECT_EQ(cAsked(c), (std::vector<CXPRect>{c.pc->m_cRect})) << c.pchName << ": marked";
}

} // namespace
