// The progress bar, the impedance and graphic EQ graphs, and live measurement traces on the
// parametric EQ graph.

#include "ControlTestSupport.h"

#include "core/MeasurementStreams.h"
#include "model/EQCurveData.h"
#include "model/GEQObj.h"
#include "ui/toolkit/GEQControl.h"
#include "ui/toolkit/ImpedanceGraphControl.h"
#include "ui/toolkit/LoadProgressControl.h"
#include "ui/toolkit/PEQControl.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace
{

// The rectangles filled, in order.
std::vector<CGfxRect> vecFilledRects(const CRecordingContext& rec,
                                     std::vector<CGfxColour>* pvecColours = nullptr)
{
    std::vector<CGfxRect> v;
    // Colours are pushed once per rectangle, not once per call, so index i means the same
    // rectangle in both vectors even when one path holds several. The caller's colour vector is
    // appended to, not cleared, so it has to arrive empty.
    for (const CDrawCall& c : rec.vecGetCalls(EDrawOp::FillPath))
        for (const CPathElement& e : c.vecPath)
            if (e.eType == EPathElement::Rect)
            {
                v.push_back(CGfxRect{e.vecArgs[0], e.vecArgs[1], e.vecArgs[2], e.vecArgs[3]});
                if (pvecColours)
                    pvecColours->push_back(c.cState.cFill);
            }
    return v;
}

class ProgressTest : public ControlTest
{
};

// The bar is 100 wide, so a percentage equals its width in pixels: 50 gives a lit part of 50 and a
// rest of 50. The table holds both ends of the visible range. 0 is drawn only with
// STYLE_SHOW_AT_ZERO, and the style does not bring the bar back for 250.
TEST_F(ProgressTest, BarShowsFromOneToNinetyEightPercent)
{
    const ParamRef r = cRef(7, -1, 0, 40);
    struct Case
    {
        uint32_t ulPercent;
        uint32_t ulStyle;
        bool bDrawn;
        double dLit;
    };
    const Case aCases[] = {
        {0, 0, false, 0},   {0, CLoadProgressControl::STYLE_SHOW_AT_ZERO, true, 0},
        {1, 0, true, 1},    {50, 0, true, 50},
        {98, 0, true, 98},  {99, 0, false, 0},
        {100, 0, false, 0}, {250, CLoadProgressControl::STYLE_SHOW_AT_ZERO, false, 0},
    };
    for (const Case& c : aCases)
    {
        vSetValue(r, PVT_INTEGER, c.ulPercent);
        // The colour has alpha 0x40 on purpose: the fill is expected at alpha 1.0, so a control
        // that passed the alpha through would fail below.
        CLoadProgressControl l(m_pcPanel.get(), {10, 10, 110, 40}, r, 0x40FF0000, c.ulStyle);
        l.m_strCaption = CXPString("Load Progress");
        CRecordingContext rec;
        l.vDraw(rec, l.m_cRect);
        std::vector<CGfxColour> vecColours;
        const std::vector<CGfxRect> v = vecFilledRects(rec, &vecColours);
        if (!c.bDrawn)
        {
            // Not even the caption may be recorded here, which is why the whole call list is
            // checked and not just the rectangles.
            EXPECT_TRUE(rec.vecGetCalls().empty()) << c.ulPercent;
            continue;
        }
        // Done part in the bar colour (opaque whatever its alpha), the rest black, in the lower third.
        ASSERT_EQ(v.size(), 2u) << c.ulPercent;
        // The 30 pixel high control ends at 40, so its lower third is 10 high and starts at 30, or
        // 30.5 with the half-pixel shift. At 0 with the style set, both rectangles are still
        // recorded, the first with width 0.
        EXPECT_DOUBLE_EQ(v[0].width, c.dLit) << c.ulPercent;
        EXPECT_DOUBLE_EQ(v[1].width, 100 - c.dLit) << c.ulPercent;
        EXPECT_DOUBLE_EQ(v[0].y, 30.5) << c.ulPercent;
        EXPECT_DOUBLE_EQ(v[0].height, 10.0) << c.ulPercent;
        EXPECT_DOUBLE_EQ(vecColours[0].dRed, 1.0);
        EXPECT_DOUBLE_EQ(vecColours[0].dAlpha, 1.0);
        EXPECT_DOUBLE_EQ(vecColours[1].dRed, 0.0);
        EXPECT_EQ(rec.vecGetTexts(), (std::vector<std::string>{"Load Progress"})) << c.ulPercent;
        EXPECT_EQ(rec.vecGetCalls(EDrawOp::StrokePath).size(), 1u);
    }
}

TEST_F(ProgressTest, RedrawsForAnyMethodOfItsObjectOnlyWhileVisible)
{
    CLoadProgressControl l(m_pcPanel.get(), {10, 10, 110, 40}, cRef(7, -1, 2, 40, 1, 5), 0xFF009CBE, 0);
    EXPECT_EQ(l.strGetClassName().sGetString(), "CLoadProgressControl");
    // The match ignores the method (41 for 40) and the last index (9 for 5). The first extra index
    // (2 for 1) and the second number of the reference (0 for -1) must agree, as the next two
    // checks show.
    EXPECT_TRUE(l.bIsParamRef(CParamValue(cRef(7, -1, 2, 41, 1, 9))));
    EXPECT_FALSE(l.bIsParamRef(CParamValue(cRef(7, -1, 2, 40, 2, 5))));
    EXPECT_FALSE(l.bIsParamRef(CParamValue(cRef(7, 0, 2, 40, 1, 5))));
    EXPECT_EQ(l.cOnParamChanged(CParamValue(cRef(7, -1, 2, 41, 1, 9))), l.m_cRect);
    l.vSetVisible(false);
    // 50 percent would be drawn by a visible control, so the empty recording below can only come
    // from the control being hidden.
    vSetValue(cRef(7, -1, 2, 40, 1, 5), PVT_INTEGER, 50);
    EXPECT_EQ(l.cOnParamChanged(CParamValue(cRef(7, -1, 2, 40, 1, 5))), CXPRect{});
    CRecordingContext rec;
    l.vDraw(rec, l.m_cRect);
    EXPECT_TRUE(rec.vecGetCalls().empty());
}

// ---------------------------------------------------------------- impedance graph

class ImpedanceGraphTest : public ControlTest
{
};

// The plot keeps margins of 40 left and right, 10 above and 30 below: a 200 x 100 control gives
// {40, 10, 160, 70} in its own coordinates. The background is cached, and its build counter shows
// which events make it anew.
TEST_F(ImpedanceGraphTest, PointsAreDrawnFromThePlotsBottomLeftAndTheBackgroundIsBuiltPerSize)
{
    CImpedanceGraphControl* g =
        pcAdd(new CImpedanceGraphControl(m_pcPanel.get(), {100, 100, 300, 200}, cRef(7, 2, 500, 0), 0));
    EXPECT_EQ(g->m_cGraphRect, (CXPRect{40, 10, 160, 70}));
    // This is the plot in panel coordinates, grown by 1 on all sides: 100 + 40 - 1 = 139 on the
    // left, 100 + 160 + 1 = 261 on the right.
    EXPECT_EQ(g->cGetRect(), (CXPRect{139, 109, 261, 171}));

    CRecordingContext empty;
    g->vDraw(empty, g->m_cRect);
    // Without data there is no curve, and the background adds no stroke to the recording either.
    // The later check for exactly one stroke relies on that.
    EXPECT_TRUE(empty.vecGetCalls(EDrawOp::StrokePath).empty());
    EXPECT_EQ(g->nGetBackgroundBuilds(), 1);

    g->vSetData({{10, 20.0f}, {30, 25.5f}, {500, 0.0f}});
    CRecordingContext rec;
    g->vDraw(rec, g->m_cRect);
    EXPECT_EQ(g->nGetBackgroundBuilds(), 1); // new data alone never rebuilds it
    const std::vector<CDrawCall> vecStrokes = rec.vecGetCalls(EDrawOp::StrokePath);
    ASSERT_EQ(vecStrokes.size(), 1u);
    const std::vector<CPathElement>& p = vecStrokes[0].vecPath;
    ASSERT_EQ(p.size(), 3u);
    // The plot's bottom left is (140, 170) in the panel and one unit is one pixel. {10, 20} lands
    // on (150, 150) and {30, 25.5} on (170, 144.5). The third point lies at x = 640, far past the
    // right edge at 260, but stays in the path.
    EXPECT_EQ(p[0].vecArgs, (std::vector<double>{150.0, 150.0}));
    EXPECT_EQ(p[1].vecArgs, (std::vector<double>{170.0, 144.5}));
    EXPECT_DOUBLE_EQ(vecStrokes[0].cState.dLineWidth, 3.0);
    // Beyond the plot the clip cuts the line.
    ASSERT_FALSE(vecStrokes[0].cState.vecClipBounds.empty());

    g->vSetRect({100, 100, 400, 250});
    g->vDraw(rec, g->m_cRect);
    g->vDraw(rec, g->m_cRect);
    // The new size costs one build, made by the first of the two draws; the second reuses it.
    EXPECT_EQ(g->nGetBackgroundBuilds(), 2);
    EXPECT_EQ(g->m_cGraphRect, (CXPRect{40, 10, 260, 120}));

    // A double click rebuilds it; a release lets go of the capture.
    m_pcPanel->m_pcCaptureControl = g;
    std::vector<CXPRect> v;
    g->vOnMouse(MOUSE_DOUBLE_CLICK, {150, 150}, 0, v, 0);
    g->vOnMouse(MOUSE_LEFT_UP, {150, 150}, 0, v, 0);
    // No draw comes between the double click and this check, so the rebuild happens while the
    // mouse event is handled.
    EXPECT_EQ(g->nGetBackgroundBuilds(), 3);
    EXPECT_EQ(v, (std::vector<CXPRect>{g->m_cRect}));
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);

    // Method and extra indexes may differ from the graph's own reference, but a change with 3
    // instead of 2 as the second number leaves nothing to redraw.
    EXPECT_TRUE(g->bIsParamRef(CParamValue(cRef(7, 2, 500, 3, 1, 1))));
    EXPECT_EQ(g->cOnParamChanged(CParamValue(cRef(7, 3, 500, 0))), CXPRect{});
}

// One thread replaces the points while this one draws them. Nothing may assert between the
// thread's start and its join: an early return would destroy a joinable std::thread, which ends
// the program.
TEST_F(ImpedanceGraphTest, PointsFromAnotherThreadWhileDrawing)
{
    CImpedanceGraphControl* g =
        pcAdd(new CImpedanceGraphControl(m_pcPanel.get(), {0, 0, 200, 100}, cRef(7, 0, 500, 0), 0));
    std::thread cComms(
        [g]
        {
            for (uint32_t i = 0; i < 200; ++i)
            {
                std::vector<CImpedanceGraphControl::CPoint> v(1 + i % 50);
                for (uint32_t k = 0; k < v.size(); ++k)
                    v[k] = {k, static_cast<float>(i % 7)};
                g->vSetData(v);
            }
        });
    // The contents are not checked here, since a draw may meet the points of whichever update came
    // last, or none yet.
    for (int i = 0; i < 200; ++i)
    {
        CRecordingContext rec;
        g->vDraw(rec, g->m_cRect);
    }
    cComms.join();
    g->vRepublish();
    CRecordingContext rec;
    g->vDraw(rec, g->m_cRect);
    ASSERT_EQ(rec.vecGetCalls(EDrawOp::StrokePath).size(), 1u);
    // With the writer joined, the last update decides: i = 199 gives 1 + 199 % 50 = 50 points.
    EXPECT_EQ(rec.vecGetCalls(EDrawOp::StrokePath)[0].vecPath.size(), 1u + 199 % 50);
}

// ---------------------------------------------------------------- graphic EQ

class GEQControlTest : public ControlTest
{
protected:
    CGEQControl* pcGraph()
    {
        // Plot 40..400 wide (360 columns), 10..190 high: 6 pixels per dB.
        CGEQControl* g = pcAdd(new CGEQControl(m_pcPanel.get(), {0, 0, 415, 220}, cRef(7, 1, 0, 0), 0));
        // The graph gets a pointer, so the tests change gains and bypass directly in m_cGEQ. A
        // change made after a draw is then announced through cOnParamChanged.
        g->vSetGEQObj(&m_cGEQ);
        for (uint32_t i = 0; i < CGEQControl::BAND_COUNT; ++i)
            g->vAddCurve();
        return g;
    }
    int32_t nPeakColumn(const CGEQControl& g) const
    {
        // The index in the sum is the plot column. With equal maxima the first one wins, so a flat
        // sum gives no useful peak. The tests draw before calling this, so that the sum reflects
        // the current gains.
        const std::vector<double>& v = g.vecGetSumMagnitude();
        return static_cast<int32_t>(std::max_element(v.begin(), v.end()) - v.begin());
    }
    CGEQObj m_cGEQ;
};

TEST_F(GEQControlTest, SumOfTheBandsAndItsPeak)
{
    CGEQControl* g = pcGraph();
    ASSERT_EQ(g->nGetPlotWidth(), 360);
    EXPECT_DOUBLE_EQ(g->dPixelsPerDB(), 6.0);
    CRecordingContext rec;
    g->vDraw(rec, g->m_cRect);
    for (double m : g->vecGetSumMagnitude())
        ASSERT_NEAR(m, 0.0, 1e-9);
    // The flat sum lies on the 0 dB line, 15 dB below the plot's top.
    EXPECT_DOUBLE_EQ(g->vecGetSumPoints()[100].y, 10 + 15 * 6.0);

    m_cGEQ.m_alBandGain[25] = 1200; // 10 kHz
    EXPECT_EQ(g->cOnParamChanged(CParamValue(cRef(7, 1, 11, 0, 25))), g->m_cRect);
    g->vDraw(rec, g->m_cRect);
    const double dLogSpan = std::log10(20000.0 / 20.0);
    // The axis spans three decades over 360 columns: log10(500) / 3 x 360 is about 323.9, so
    // column 324. Two columns of tolerance are allowed for the peak.
    const int32_t nExpected = static_cast<int32_t>(std::lround(std::log10(10000.0 / 20.0) / dLogSpan * 360));
    EXPECT_NEAR(nPeakColumn(*g), nExpected, 2);
    const double dPeak = g->vecGetSumMagnitude()[static_cast<size_t>(nPeakColumn(*g))];
    EXPECT_GT(dPeak, 10.0);
    EXPECT_LT(dPeak, 13.5);
}

TEST_F(GEQControlTest, FlattenMarksEveryBandEvenWithABandIndexAndBypassReplacesTheCurve)
{
    CGEQControl* g = pcGraph();
    CRecordingContext rec;
    g->vDraw(rec, g->m_cRect);
    // The message carries band index 0, yet all curves must be marked: for FLATTEN the index is
    // not a band to single out.
    EXPECT_EQ(g->cOnParamChanged(CParamValue(cRef(7, 1, 11, CGEQObj::FLATTEN, 0))), g->m_cRect);
    for (size_t i = 0; i < g->nGetCurveCount(); ++i)
        EXPECT_EQ(g->pcGetCurve(i)->m_bDirty, 1) << i;
    // Both changes are ignored: the first has 3 where the graph listens for 11, the second carries
    // band index 40.
    EXPECT_EQ(g->cOnParamChanged(CParamValue(cRef(7, 1, 3, 0, 0))), CXPRect{});
    EXPECT_EQ(g->cOnParamChanged(CParamValue(cRef(7, 1, 11, 0, 40))), CXPRect{});

    m_cGEQ.m_ucBypass = 1;
    g->vSetSelectedBand(15);
    CRecordingContext bypassed;
    g->vDraw(bypassed, g->m_cRect);
    EXPECT_EQ(bypassed.vecGetTexts(), (std::vector<std::string>{"Bypassed"}));
    for (const CDrawCall& c : bypassed.vecGetCalls(EDrawOp::StrokePath))
        EXPECT_NE(c.cState.dLineWidth, 3.0);
    // The selected band's area is still filled.
    bool bArea = false;
    // The area is told from other fills by its half transparency and its length. An outline that
    // follows a curve over 360 columns has more than 300 elements, a rectangle only a few.
    for (const CDrawCall& c : bypassed.vecGetCalls(EDrawOp::FillPath))
        bArea = bArea || (c.cState.cFill.dAlpha == 0.5 && c.vecPath.size() > 300);
    EXPECT_TRUE(bArea);

    // A new width recomputes every band at it.
    g->vSetRect({0, 0, 215, 220});
    // The plot is now 215 - 40 - 15 = 160 columns wide. The point count changes and the curve is
    // marked dirty within vSetRect, before any draw.
    EXPECT_EQ(g->pcGetCurve(3)->m_ulNumPoints, 160u);
    EXPECT_EQ(g->pcGetCurve(3)->m_bDirty, 1);
}

// An unchanged width keeps the number of columns, but points computed for the old place and scale
// would be wrong. The first draw creates such points, so the second shows whether they were
// replaced.
TEST_F(GEQControlTest, ACurveFollowsItsPlotWhenTheGraphMovesOrGrowsAtTheSameWidth)
{
    CGEQControl* g = pcGraph();
    m_cGEQ.m_alBandGain[15] = 600;
    CRecordingContext rec;
    g->vDraw(rec, g->m_cRect);
    // Same width, moved by (100, 50) and 180 pixels taller: 12 pixels per dB, the zero line
    // 50 + 10 + 15 x 12 down.
    g->vSetRect({100, 50, 515, 450});
    ASSERT_DOUBLE_EQ(g->dPixelsPerDB(), 12.0);
    CRecordingContext moved;
    g->vDraw(moved, g->m_cRect);
    const std::vector<CGfxPoint>& v = g->vecGetSumPoints();
    EXPECT_DOUBLE_EQ(v[0].x, 140.0);
    EXPECT_NEAR(v[0].y, 240.0, 0.5); // 0 dB far from the band
    const size_t nPeak = static_cast<size_t>(nPeakColumn(*g));
    // Each point is the zero line at 240 less its magnitude times 12 pixels per dB, so points and
    // magnitudes must come from the same computation.
    EXPECT_NEAR(v[nPeak].y, 240.0 - g->vecGetSumMagnitude()[nPeak] * 12.0, 1e-9);
    // The stroked curve is the moved one.
    bool bFound = false;
    for (const CDrawCall& c : moved.vecGetCalls(EDrawOp::StrokePath))
        if (c.cState.dLineWidth == 3.0 && !c.vecPath.empty())
        {
            bFound = true;
            EXPECT_DOUBLE_EQ(c.vecPath[0].vecArgs[0], 140.0);
            EXPECT_NEAR(c.vecPath[0].vecArgs[1], 240.0, 0.5);
        }
    // Without this flag the loop would pass silently if no stroke of width 3 were recorded.
    EXPECT_TRUE(bFound);
}

// ---------------------------------------------------------------- measurement traces

class CFakeStreams : public IMeasurementStreams
{
public:
    uint32_t ulGetBanding() override { return m_ulBanding; }
    bool bGetStreamMeasurementColour(uint32_t ulSlot, CXPColour& c) override
    {
        // Just one slot has a measurement. For the others the false return leaves the colour
        // untouched.
        if (ulSlot != m_ulSlot)
            return false;
        // The green part, 0x80 or 128 / 255, is the mark by which the drawing test finds the
        // traces among the other strokes and fills.
        c = CXPColour(0xC0FF8000);
        return true;
    }
    // 0 means no banding, 5 third-octave bands and 6 octave bands, as the tests below use them.
    uint32_t m_ulBanding = 0;
    uint32_t m_ulSlot = 1;
};

class TracesTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The fake is installed for the whole program, not just for this graph.
        vSetMeasurementStreams(&m_cStreams);
        // Plot 40..400: 360 columns over 10 Hz .. 20 kHz.
        m_pcGraph = pcAdd(new CPEQControl(m_pcPanel.get(), CXPRect{0, 0, 440, 240}, cRef(7, 0, 3, 0), 0));
        m_pcGraph->vSetRect(CXPRect{0, 0, 440, 240});
    }
    void TearDown() override
    {
        // The pointer has to be withdrawn before the fixture and its m_cStreams are destroyed, or
        // later code would reach a dead object.
        vSetMeasurementStreams(nullptr);
        ControlTest::TearDown();
    }
    std::vector<CPEQControl::CTracePoint> vecTrace(uint32_t ulSlot)
    {
        // The trace is copied under the lock, so the caller can inspect it after the lock is
        // released.
        std::lock_guard<std::mutex> l(m_pcGraph->m_cTraceLock);
        return m_pcGraph->m_avecTraces[ulSlot];
    }
    // Three points at 0 dB around 1 kHz, inside one pixel column and one octave band.
    static MeasurementTrace vecThreePoints() { return {{999.0f, 0.0f}, {1000.0f, 0.0f}, {1001.0f, 0.0f}}; }
    CFakeStreams m_cStreams;
    CPEQControl* m_pcGraph = nullptr;
};

// Levels are combined as power, where 0 dB is 1. Three such points average to 1, or 0 dB, in a
// column but add up to 3, about 4.77 dB, in an octave band. The offset is in hundredths of a dB:
// 300 raises the result by 3 dB.
TEST_F(TracesTest, ColumnsAverageAndBandsSumThePower)
{
    struct Case
    {
        const char* pchName;
        uint32_t ulBanding;
        int32_t lOffset;
        double dLevel;
    };
    const Case aCases[] = {
        {"no banding", 0, 0, 0.0},
        {"octave", 6, 0, 10 * std::log10(3.0)},
        {"no banding with +3 dB", 0, 300, 3.0},
        {"octave with +3 dB", 6, 300, 3.0 + 10 * std::log10(3.0)},
    };
    for (const Case& c : aCases)
    {
        m_cStreams.m_ulBanding = c.ulBanding;
        m_pcGraph->vUpdateRTATrace(vecThreePoints(), 2, c.lOffset);
        const std::vector<CPEQControl::CTracePoint> v = vecTrace(2);
        ASSERT_EQ(v.size(), 1u) << c.pchName;
        EXPECT_NEAR(v[0].fLevel, c.dLevel, 1e-4) << c.pchName;
    }
    // The octave band holding 1 kHz is centred on it.
    float fCentre = 0.0f, fWidth = 0.0f;
    // The last case left octave banding on, so ulPosition is a band index here. Centres and widths
    // are log10 values: 1.0 is the axis start at 10 Hz and 3.0 is 1 kHz.
    CPEQControl::vGetBandGeometry(6, 1.0f, static_cast<int32_t>(vecTrace(2)[0].ulPosition), fCentre, fWidth);
    EXPECT_NEAR(fCentre, 3.0f, 1e-5);

    // Hidden traces drop updates.
    m_pcGraph->m_bShowTraces = 0;
    m_pcGraph->vUpdateRTATrace({}, 2, 0);
    // The dropped update was empty, so the point that is still there shows that the old trace was
    // kept.
    EXPECT_EQ(vecTrace(2).size(), 1u);
}

TEST_F(TracesTest, ThirdOctaveBandsAreCentredOnOneKilohertzAndEdgesBelongToNeither)
{
    const float L = 1.0f; // log10 of 10 Hz
    float c0 = 0.0f, d = 0.0f;
    CPEQControl::vGetBandGeometry(5, L, 0, c0, d);
    EXPECT_NEAR(d, 0.1f, 1e-7);
    // Band indexes count from the low end of the axis, so the index of the 1 kHz band is derived
    // from the centre of band 0 and the band width.
    const int32_t g1 = static_cast<int32_t>(std::lround((3.0f - c0) / d));
    std::vector<double> vecCentres;
    for (int32_t m : {g1 - 2, g1 - 1, g1, g1 + 1, g1 + 2})
    {
        float c = 0.0f;
        CPEQControl::vGetBandGeometry(5, L, m, c, d);
        vecCentres.push_back(std::pow(10.0, c));
    }
    // Centres are 0.1 decade apart: 10^2.8 is 631, 10^2.9 is 794.3 and 10^3.1 is 1258.9.
    const double aExpected[] = {631.0, 794.3, 1000.0, 1258.9, 1584.9};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(vecCentres[i], aExpected[i], aExpected[i] * 1e-3) << i;

    // A point exactly on the edge between the 1 kHz band and the next is in neither.
    m_cStreams.m_ulBanding = 5;
    float c = 0.0f;
    CPEQControl::vGetBandGeometry(5, L, g1, c, d);
    const float fEdge = std::pow(10.0f, c + d / 2.0f);
    // The edge lies at 10^3.05, about 1122 Hz, between the bands of 990 and 1300 Hz. Its 20 dB is
    // a power of 100, so a band that counted it would rise from 0 to about 20 dB and fail the
    // level checks.
    m_pcGraph->vUpdateRTATrace({{990.0f, 0.0f}, {fEdge, 20.0f}, {1300.0f, 0.0f}}, 0, 0);
    const std::vector<CPEQControl::CTracePoint> v = vecTrace(0);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].ulPosition, static_cast<uint32_t>(g1));
    EXPECT_NEAR(v[0].fLevel, 0.0f, 1e-4);
    EXPECT_EQ(v[1].ulPosition, static_cast<uint32_t>(g1 + 1));
    EXPECT_NEAR(v[1].fLevel, 0.0f, 1e-4);
}

// Slot 3 receives points too, but the fake has no colour for it, so just the trace of slot 1 may
// appear: first as a line, then with banding on as a bar.
TEST_F(TracesTest, OnlySlotsWithAMeasurementAreDrawnInItsColour)
{
    m_pcGraph->vUpdateRTATrace({{100.0f, 6.0f}, {1000.0f, -6.0f}, {5000.0f, 0.0f}}, 1, 0);
    m_pcGraph->vUpdateRTATrace({{100.0f, 6.0f}}, 3, 0); // no measurement in slot 3
    CRecordingContext rec;
    m_pcGraph->vDraw(rec, m_pcGraph->m_cRect);
    std::vector<CDrawCall> vecTraces;
    for (const CDrawCall& c : rec.vecGetCalls(EDrawOp::StrokePath))
        if (c.cState.dLineWidth == 2.0 && std::abs(c.cState.cStroke.dGreen - 128 / 255.0) < 1e-6)
            vecTraces.push_back(c);
    ASSERT_EQ(vecTraces.size(), 1u);
    EXPECT_NEAR(vecTraces[0].cState.cStroke.dAlpha, 0xC0 / 255.0, 1e-6);
    ASSERT_EQ(vecTraces[0].vecPath.size(), 3u);
    // 0 dB is the plot's middle: 6 dB is 6 x 200/36 pixels above it.
    const double dPx = 200.0 / 36; // plot 10 .. 210
    // The plot shows 36 dB over 200 pixels, so 0 dB lies at 110 and the first point, at 6 dB,
    // about 33.3 higher at 76.7.
    EXPECT_NEAR(vecTraces[0].vecPath[0].vecArgs[1], 10 + 18 * dPx - 6 * dPx, 1e-9);

    // Banded: one bar per band from its level down to the plot's bottom.
    m_cStreams.m_ulBanding = 6;
    // The trace is sent again after the banding change because points are sorted into bands when
    // they arrive.
    m_pcGraph->vUpdateRTATrace({{1000.0f, -6.0f}}, 1, 0);
    CRecordingContext bars;
    m_pcGraph->vDraw(bars, m_pcGraph->m_cRect);
    std::vector<CGfxColour> vecColours;
    const std::vector<CGfxRect> v = vecFilledRects(bars, &vecColours);
    std::vector<CGfxRect> vecBars;
    for (size_t i = 0; i < v.size(); ++i)
        if (std::abs(vecColours[i].dGreen - 128 / 255.0) < 1e-6)
            vecBars.push_back(v[i]);
    ASSERT_EQ(vecBars.size(), 1u);
    // -6 dB puts the bar's top at about 143.3, and it reaches down to 210, so it is about 66.7
    // high.
    EXPECT_NEAR(vecBars[0].y, 10 + 18 * dPx + 6 * dPx, 1e-9);
    EXPECT_NEAR(vecBars[0].y + vecBars[0].height, 210.0, 1e-9);
    // One octave of the 3.3 decades of the axis.
    EXPECT_NEAR(vecBars[0].width, 360 * 0.3 / std::log10(2000.0), 1.5);
}

} // namespace
