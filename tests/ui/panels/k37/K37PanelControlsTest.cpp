// The panel's graph and type controls in place: the EQ thumbnails and compressor graphs of the
// strips, the filter and crossover type buttons of the EQ view and the dynamic-EQ graph follow the
// device; a type chosen from a pop-up reaches the device through the core as one undo step; the
// sample rate decides whether the crossover buttons offer 48 dB types.

#include "K37PanelTestSupport.h"

#include "core/CoreObjectFactory.h"
#include "graphics/RecordingContext.h"
#include "model/CompressorObj.h"
#include "model/DEQObj.h"
#include "model/EQCurveData.h"
#include "model/FilterObj.h"
#include "model/ModelObjectFactory.h"
#include "support/ReadSettingsCurves.h"
#include "support/ScratchFileFolder.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/FilterTypeItem.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace k37panel;

namespace
{
class K37PanelControlsTest : public K37PanelTest
{
protected:
    // The brightest pixel (sum of channels) in a small square around (x, y).
    static QColor cBrightestNear(const QImage& img, int x, int y, int d = 1)
    {
        QColor best(0, 0, 0);
        for (int yy = y - d; yy <= y + d; ++yy)
            for (int xx = x - d; xx <= x + d; ++xx)
            {
                if (xx < 0 || yy < 0 || xx >= img.width() || yy >= img.height())
                    continue;
                const QColor c = img.pixelColor(xx, yy);
                if (c.red() + c.green() + c.blue() > best.red() + best.green() + best.blue())
                    best = c;
            }
        return best;
    }
    static bool bLight(const QColor& c, int lo = 150)
    {
        return std::min({c.red(), c.green(), c.blue()}) > lo;
    }
    static bool bInside(const CXPRect& r, const CGfxPoint& p)
    {
        return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
    }
    // Opens the type button's pop-up with a click, points at entry n and presses on it, as the
    // hosting view would hand the events on.
    template <class TButton> void vChooseEntry(TButton* pc, size_t n)
    {
        vClick(pc);
        ASSERT_TRUE(pc->bIsPopupOpen());
        ASSERT_EQ(panel().m_pcCaptureControl, pc);
        const auto& vItems = pc->m_vItems;
        ASSERT_LT(n, vItems.size());
        const CXPRect& r = vItems[n]->m_cRect;
        const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        vecMouse(MOUSE_MOVE, x, y);
        vecMouse(MOUSE_LEFT_DOWN, x, y);
        vecMouse(MOUSE_LEFT_UP, x, y);
    }
};

// With the model's undo records, as the program runs.
class K37PanelUndoTest : public K37PanelControlsTest
{
protected:
    void SetUp() override
    {
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        K37PanelControlsTest::SetUp();
    }
    void TearDown() override
    {
        K37PanelControlsTest::TearDown();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
};
} // namespace

TEST_F(K37PanelControlsTest, ThumbnailsDrawTheChannelsCurveWhereTheLayoutPutsThem)
{
    CK37ControlPanel& p = panel();
    p.vSetView(0);
    cRender(); // every thumbnail computed flat
    // Input B: +6 dB at 1 kHz, set as a preset recall does, behind the controls' back; the
    // device's invalidation after such a change reaches the thumbnails.
    CFilterObj* pcBand = m_pcDevice->pcGetChannelObject(1, 0);
    ASSERT_NE(pcBand, nullptr);
    pcBand->m_lGain = 600;
    pcBand->m_ulFrequency = 100000;
    p.vInvalidateEQGraphs();
    const QImage img = cRender();

    // Curves: the input's six bands and high-pass, an output's eight bands, high-pass and low-pass.
    EXPECT_EQ(p.m_pcEQThumbnail[1]->nGetCurveCount(), 7u);
    EXPECT_EQ(p.m_pcEQThumbnail[6]->nGetCurveCount(), 10u);

    for (uint32_t ch : {0u, 1u, 6u})
    {
        const CEQButtonControl* pcThumb = p.m_pcEQThumbnail[ch];
        const CXPRect& r = pcThumb->m_cRect;
        const auto& vecPoints = pcThumb->vecGetPoints();
        ASSERT_EQ(static_cast<int32_t>(vecPoints.size()), r.right - r.left) << ch;
        const auto itTop = std::min_element(vecPoints.begin(), vecPoints.end(),
                                            [](const CGfxPoint& a, const CGfxPoint& b) { return a.y < b.y; });
        const double dPeak = pcThumb->dGetZeroLine() - itTop->y;
        // One pixel per dB whatever the button's height: the boosted channel peaks 6 above 0 dB.
        EXPECT_NEAR(dPeak, ch == 1 ? 6.0 : 0.0, 0.3) << ch;
        // The line lands inside the thumbnail's rectangle, in the curve colour.
        ASSERT_TRUE(bInside(r, *itTop)) << ch;
        const QColor c = cBrightestNear(img, static_cast<int>(itTop->x), static_cast<int>(itTop->y));
        EXPECT_TRUE(bLight(c)) << ch << ": " << c.name().toStdString();
    }
}

// A read from the unit while the panel is built but shown in no window: once it has ended, the
// thumbnails draw the unit's curves (input B's first band here).
TEST_F(K37PanelControlsTest, ThumbnailsDrawWhatAReadFromTheUnitBrought)
{
    panel().vSetView(0);
    vExpectThumbnailDrawsReadBand(*m_pcCore, *m_pcDevice, *panel().m_pcEQThumbnail[1],
                                  ParamRef{id(), 1, 3, 1, 0, 0}, [this] { cRender(); });
}

TEST_F(K37PanelControlsTest, CompressorGraphsDrawTheirCurveAndFollowAWholesaleChange)
{
    CK37ControlPanel& p = panel();
    p.vSetView(0);
    CCompGraphControl* pcGraph = p.m_pcCompGraph[2];
    // The graph computes its curve when first drawn at its laid-out size.
    const QImage img = cRender();
    const std::vector<CGfxPoint> vecBefore = pcGraph->vecGetCurvePoints();
    ASSERT_FALSE(vecBefore.empty());
    // The curve at a third of its length, inside the graph and drawn light on the graph colour.
    const CGfxPoint& cPoint = vecBefore[vecBefore.size() / 3];
    ASSERT_TRUE(bInside(pcGraph->m_cRect, cPoint));
    EXPECT_TRUE(bLight(cBrightestNear(img, static_cast<int>(cPoint.x), static_cast<int>(cPoint.y)), 120));
    // The corner above the diagonal shows the graph colour (0xFF006D85 for the maker's models).
    const QColor cCorner = img.pixelColor(pcGraph->m_cRect.left + 2, pcGraph->m_cRect.top + 2);
    EXPECT_NEAR(cCorner.green(), 0x6D, 30);
    EXPECT_NEAR(cCorner.blue(), 0x85, 30);

    // A preset recall changes the threshold behind the graph's back; the invalidation redraws it.
    auto* pcComp = dynamic_cast<CCompressorObj*>(m_pcDevice->pcResolveObject(ParamRef{id(), 2, 5, 0, 0, 0}));
    ASSERT_NE(pcComp, nullptr);
    pcComp->m_lThreshold -= 2000;
    pcComp->m_ulRatio = 8;
    p.vInvalidateCompressorGraphs();
    const std::vector<CGfxPoint> vecAfter = pcGraph->vecGetCurvePoints();
    ASSERT_EQ(vecAfter.size(), vecBefore.size());
    EXPECT_GT(vecAfter.back().y, vecBefore.back().y + 1.0); // compressed: a lower top end
}

TEST_F(K37PanelControlsTest, CrossoverAndFilterTypeButtonsShowTheirTypes)
{
    CK37ControlPanel& p = panel();
    m_pcDevice->pcGetChannelObject(5, 8)->m_ulType = FILTER_TYPE_XOVER_HIGH_PASS + 8; // LR-24
    m_pcDevice->pcGetChannelObject(5, 9)->m_ulType = FILTER_TYPE_XOVER_LOW_PASS + 2;  // BW-12
    p.vSelectChannel(5);
    p.vSetView(1);
    CRecordingContext cContext;
    p.vPaint(cContext, CXPRect{0, 0, p.m_cViewSize.x, p.m_cViewSize.y});
    // The short type name is drawn inside the button the layout placed.
    auto bTextIn = [&](const std::string& s, const CXPRect& r)
    {
        for (const CDrawCall& c : cContext.vecGetCalls(EDrawOp::Text))
            if (c.strText == s && c.cPoint.x >= r.left && c.cPoint.x <= r.right && c.cPoint.y >= r.top &&
                c.cPoint.y <= r.bottom + 2)
                return true;
        return false;
    };
    EXPECT_TRUE(bTextIn("LR-24", p.m_pcOutputHPFTypeButton[1]->m_cRect));
    EXPECT_TRUE(bTextIn("BW-12", p.m_pcOutputLPFTypeButton[1]->m_cRect));
    EXPECT_EQ(p.m_pcOutputHPFTypeButton[1]->pcGetCurrentItem()->m_iType, 108);
    EXPECT_EQ(p.m_pcOutputBandTypeButton[1][3]->pcGetCurrentItem()->m_iType,
              static_cast<int32_t>(FILTER_TYPE_PARAMETRIC));
    // The other outputs' buttons, stacked on the same place, stay hidden.
    EXPECT_FALSE(p.m_pcOutputHPFTypeButton[0]->bIsVisible());
    const std::vector<CDrawCall> vecTexts = cContext.vecGetCalls(EDrawOp::Text);
    EXPECT_EQ(std::count_if(vecTexts.begin(), vecTexts.end(),
                            [](const CDrawCall& c) { return c.strText == "LR-24"; }),
              1);
}

TEST_F(K37PanelControlsTest, ATypeChosenFromAPopupReachesTheDeviceAsOneUndoStep)
{
    CK37ControlPanel& p = panel();
    p.vSelectChannel(6);
    p.vSetView(1);
    // An output band (changeable while bypassed) and both crossover sides of that output.
    CFilterObj* pcBand = m_pcDevice->pcGetChannelObject(6, 2);
    pcBand->m_ucBypass = 1;
    const struct
    {
        CBaseControl* pcButton;
        CFilterObj* pcFilter;
        size_t nEntry;
        uint32_t ulType;
        size_t nValues; // a band's step also holds the gain, frequency and Q a type may change
    } aCases[] = {
        {p.m_pcOutputBandTypeButton[2][2], pcBand, 1, static_cast<uint32_t>(CFilterTypeItem::iTypeAt(1)), 4},
        {p.m_pcOutputHPFTypeButton[2], m_pcDevice->pcGetChannelObject(6, 8), 3,
         FILTER_TYPE_XOVER_HIGH_PASS + 3, 1},
        {p.m_pcOutputLPFTypeButton[2], m_pcDevice->pcGetChannelObject(6, 9), 10,
         FILTER_TYPE_XOVER_LOW_PASS + 10, 1},
    };
    for (const auto& c : aCases)
    {
        m_vecUndo.clear();
        if (auto* pcEQ = dynamic_cast<CEQTypeButtonControl*>(c.pcButton))
            vChooseEntry(pcEQ, c.nEntry);
        else
            vChooseEntry(dynamic_cast<CXoverTypeButtonControl*>(c.pcButton), c.nEntry);
        EXPECT_EQ(c.pcFilter->m_ulType, c.ulType) << c.ulType;
        ASSERT_EQ(m_vecUndo.size(), 1u) << c.ulType;
        ASSERT_EQ(m_vecUndo[0].vecValues.size(), c.nValues);
        EXPECT_TRUE(bIsSameParamRef(m_vecUndo[0].vecValues[0].m_cParamRef, c.pcButton->cGetParamRef()));
        // The pop-up closed and gave the mouse back.
        EXPECT_EQ(p.m_pcCaptureControl, nullptr);
    }
}

TEST_F(K37PanelUndoTest, UndoOfABandTypeBringsBackTheValuesTheNewTypeChanged)
{
    CK37ControlPanel& p = panel();
    p.vSelectChannel(0);
    p.vSetView(1);
    CEQTypeButtonControl* pcButton = p.m_pcInputBandTypeButton[0][1];
    CFilterObj* pcBand = m_pcDevice->pcGetChannelObject(0, 1);
    const auto nEntryOf = [pcButton](uint32_t ulType)
    {
        for (size_t n = 0; n < pcButton->m_vItems.size(); ++n)
            if (static_cast<uint32_t>(pcButton->m_vItems[n]->m_iType) == ulType)
                return n;
        return pcButton->m_vItems.size();
    };
    // What the new type changes: a shelf's Q, a low shelf's frequency above 12 kHz, a shelf's gain
    // below -15 dB; the phase type's Q and the Q it leaves behind.
    const struct
    {
        uint32_t ulFrom, ulTo;
        int32_t lGain;
        uint32_t ulFrequency, ulQ;
    } aCases[] = {
        {FILTER_TYPE_PARAMETRIC, FILTER_TYPE_LOW_SHELF, 1000, 1500000, 300},
        {FILTER_TYPE_PARAMETRIC, FILTER_TYPE_HIGH_SHELF, -2500, 5000, 1200},
        {FILTER_TYPE_PARAMETRIC, FILTER_TYPE_PHASE, 0, 100000, 500},
        {FILTER_TYPE_PHASE, FILTER_TYPE_PARAMETRIC, 0, 100000, 150},
    };
    for (const auto& c : aCases)
    {
        pcBand->m_ulType = c.ulFrom;
        pcBand->m_lGain = c.lGain;
        pcBand->m_ulFrequency = c.ulFrequency;
        pcBand->m_ulQ = c.ulQ;
        pcBand->m_ucBypass = 1;
        m_pcCore->vClearUndoRedo();
        vChooseEntry(pcButton, nEntryOf(c.ulTo));
        ASSERT_EQ(pcBand->m_ulType, c.ulTo) << c.ulTo;
        const int32_t lGainAfter = pcBand->m_lGain;
        const uint32_t ulFrequencyAfter = pcBand->m_ulFrequency, ulQAfter = pcBand->m_ulQ;
        ASSERT_TRUE(lGainAfter != c.lGain || ulFrequencyAfter != c.ulFrequency || ulQAfter != c.ulQ)
            << c.ulTo;

        ASSERT_TRUE(m_pcCore->bCanUndo());
        m_pcCore->vUndo(1);
        EXPECT_EQ(pcBand->m_ulType, c.ulFrom) << c.ulTo;
        EXPECT_EQ(pcBand->m_lGain, c.lGain) << c.ulTo;
        EXPECT_EQ(pcBand->m_ulFrequency, c.ulFrequency) << c.ulTo;
        EXPECT_EQ(pcBand->m_ulQ, c.ulQ) << c.ulTo;

        ASSERT_TRUE(m_pcCore->bCanRedo());
        m_pcCore->vRedo(1);
        EXPECT_EQ(pcBand->m_ulType, c.ulTo) << c.ulTo;
        EXPECT_EQ(pcBand->m_lGain, lGainAfter) << c.ulTo;
        EXPECT_EQ(pcBand->m_ulFrequency, ulFrequencyAfter) << c.ulTo;
        EXPECT_EQ(pcBand->m_ulQ, ulQAfter) << c.ulTo;
    }
}

// The same for a dynamic-EQ band, whose shelves also take a Q of 0.70 and keep below 10 kHz.
TEST_F(K37PanelUndoTest, UndoOfADynamicEQBandTypeBringsBackItsQAndFrequency)
{
    CK37ControlPanel& p = panel();
    p.vSetView(CK37ControlPanel::VIEW_DEQ);
    p.vSelectChannel(0);
    CEQTypeButtonControl* pcButton = p.m_pcInDEQTypeButton[0];
    CDEQObj* pcBand = m_pcDevice->pcGetChannelDEQObject(0, 0);
    ASSERT_NE(pcBand, nullptr);
    pcBand->m_ulType = 0;
    pcBand->m_ulFrequency = 1500000;
    pcBand->m_ulQ = 300;
    pcBand->m_ucEnable = 1; // bypassed: the type may change
    m_pcCore->vClearUndoRedo();
    vChooseEntry(pcButton, 1); // Low Shelf
    ASSERT_EQ(pcBand->m_ulType, 1u);
    ASSERT_EQ(pcBand->m_ulQ, 70u);
    ASSERT_EQ(pcBand->m_ulFrequency, 1000000u);
    ASSERT_TRUE(m_pcCore->bCanUndo());
    m_pcCore->vUndo(1);
    EXPECT_EQ(pcBand->m_ulType, 0u);
    EXPECT_EQ(pcBand->m_ulQ, 300u);
    EXPECT_EQ(pcBand->m_ulFrequency, 1500000u);
}

TEST_F(K37PanelControlsTest, OnlyFortyEightKilohertzOffersTheFortyEightDecibelCrossovers)
{
    CK37ControlPanel& p = panel();
    auto nItems = [&](uint32_t o, bool bLow)
    { return (bLow ? p.m_pcOutputLPFTypeButton[o] : p.m_pcOutputHPFTypeButton[o])->vecGetItems().size(); };
    for (uint32_t o : {0u, 7u})
        EXPECT_EQ(nItems(o, false) + nItems(o, true), 24u);
    m_pcDevice->m_sDeviceInfo.m_ulSampleRate = 96000;
    p.vSetSampleRate(96000);
    for (uint32_t o : {0u, 7u})
    {
        EXPECT_EQ(nItems(o, false), 9u);
        EXPECT_EQ(nItems(o, true), 9u);
        EXPECT_EQ(p.m_pcOutputLPFTypeButton[o]->m_bAllow48dB, 0);
    }
    EXPECT_FALSE(p.m_pcDEQViewButton->bIsVisible());
    m_pcDevice->m_sDeviceInfo.m_ulSampleRate = 48000;
    p.vSetSampleRate(48000);
    EXPECT_EQ(nItems(3, false), 12u);
    EXPECT_EQ(p.m_pcOutputHPFTypeButton[3]->vecGetItems().back()->m_iType, 111);
}

TEST_F(K37PanelControlsTest, TheDynamicEQGraphFollowsTheSelectedChannelsBands)
{
    CK37ControlPanel& p = panel();
    vResize(1280, 800);
    vClick(p.m_pcDEQViewButton);
    ASSERT_EQ(p.nGetView(), 2);
    for (uint32_t ch : {0u, 9u, 2u})
    {
        vClick(p.m_pcChannelSelectButton[ch]);
        ASSERT_EQ(p.m_pcDEQGraph->nGetCurveCount(), 2u) << ch;
        for (uint32_t b = 0; b < 2; ++b)
            EXPECT_EQ(p.m_pcDEQGraph->pcGetCurve(b)->m_pcProcObj, m_pcDevice->pcGetChannelDEQObject(ch, b))
                << ch;
        EXPECT_EQ(p.m_pcDEQGraph->cGetParamRef().ulChIdx, static_cast<int32_t>(ch));
        // The band graphs of the shown set read the same channel.
        CCompGraphControl* pcComp = ch < 4 ? p.m_pcInDEQCompGraph[1] : p.m_pcOutDEQCompGraph[1];
        EXPECT_TRUE(pcComp->bIsVisible());
        EXPECT_EQ(pcComp->cGetParamRef().ulChIdx, static_cast<int32_t>(ch));
    }
    // Both bands of the channel at work (a fresh band is bypassed, and draws flat).
    for (uint32_t b = 0; b < 2; ++b)
        m_pcDevice->pcGetChannelDEQObject(2, b)->m_ucEnable = 0;
    p.m_pcDEQGraph->vSetAllCurvesDirty();
    // The graph draws its plot in the graph colour where the layout put it, under the sum line.
    const QImage img = cRender();
    const CXPRect rPlot = p.m_pcDEQGraph->cGetLayerRect();
    ASSERT_GT(rPlot.right - rPlot.left, 100);
    // Its background runs from black at the edges to the graph colour at the 0 dB line.
    const QColor c = img.pixelColor(rPlot.left + 5, (rPlot.top + rPlot.bottom) / 2 + 10);
    EXPECT_NEAR(c.green(), 0x6D, 40) << c.name().toStdString();
    EXPECT_NEAR(c.blue(), 0x85, 40) << c.name().toStdString();
    // The sum of the channel's bands (both cut at 1 kHz by default) is drawn where it belongs: take
    // the first column 6 dB down the slope.
    const CDEQControl& g = *p.m_pcDEQGraph;
    const std::vector<double>& vecSum = g.vecGetSum();
    const auto it = std::find_if(vecSum.begin(), vecSum.end(), [](double d) { return d < -6.0; });
    ASSERT_NE(it, vecSum.end());
    const int x = g.m_cRect.left + g.m_cGraphRect.left + static_cast<int>(it - vecSum.begin());
    const int y = static_cast<int>(g.m_cRect.top + g.dZeroLine() - *it * g.dPixelsPerDB());
    EXPECT_TRUE(bLight(cBrightestNear(img, x, y, 2))) << x << ", " << y;
}

// What a paste or an output-channel file puts in the shown channel's dynamic-EQ bands behind the
// panel's controls reaches the bands' graphs: they draw the new curve, not the one they held.
TEST_F(K37PanelControlsTest, DynamicEQBandGraphsDrawPastedAndLoadedBands)
{
    CK37Device& d = *m_pcDevice;
    CK37ControlPanel& p = panel();
    vResize(1280, 800);
    vClick(p.m_pcDEQViewButton);
    const std::wstring strFile = CScratchFileFolder(m_cPlatform).strPath("output.k37");
    const auto fnMenu = [&d](uint32_t ulCopy, uint32_t ulFrom, uint32_t ulPaste, uint32_t ulTo)
    {
        return [=, &d]
        {
            d.vHandleDeviceMenuCommand(ulCopy, ulFrom);
            d.vHandleDeviceMenuCommand(ulPaste, ulTo);
        };
    };
    struct
    {
        const char* pszName;
        uint32_t ulFrom, ulTo; // the channel whose first band differs, and the shown one that takes it
        std::function<void()> fnTake;
    } const aCases[] = {
        {"Paste Input Channel DEQ", 1, 0, fnMenu(3, 1, 10, 0)},
        {"Paste Output Channel", 5, 4, fnMenu(4, 5, 7, 4)},
        {"Paste Output Channel DEQ", 5, 4, fnMenu(4, 5, 12, 4)},
        {"Load Output Channel Settings", 5, 4,
         [&]
         {
             d.vSaveOutputChannelFile(5, strFile);
             d.vLoadOutputChannelFile(4, strFile);
         }},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // Both bands at work (a bypassed band draws flat); the source's with a lower threshold and ratio.
        CDEQObj& cTo = *d.pcGetChannelDEQObject(c.ulTo, 0);
        CDEQObj& cFrom = *d.pcGetChannelDEQObject(c.ulFrom, 0);
        cTo.m_ucEnable = cFrom.m_ucEnable = 0;
        cTo.m_lThreshold = 0;
        cTo.m_ulRatio = 8;
        cFrom.m_lThreshold = -2000;
        cFrom.m_ulRatio = 2;
        vClick(p.m_pcChannelSelectButton[c.ulTo]);
        CCompGraphControl* pcGraph = c.ulTo < 4 ? p.m_pcInDEQCompGraph[0] : p.m_pcOutDEQCompGraph[0];
        cRender();
        const std::vector<CGfxPoint> vecBefore = pcGraph->vecGetCurvePoints();
        ASSERT_FALSE(vecBefore.empty());

        c.fnTake();
        QCoreApplication::processEvents();
        cRender();

        ASSERT_EQ(cTo.m_ulRatio, 2u);
        const std::vector<CGfxPoint>& vecAfter = pcGraph->vecGetCurvePoints();
        ASSERT_EQ(vecAfter.size(), vecBefore.size());
        const auto bSamePoint = [](const CGfxPoint& a, const CGfxPoint& b)
        { return std::abs(a.y - b.y) < 1.0; };
        EXPECT_FALSE(std::equal(vecAfter.begin(), vecAfter.end(), vecBefore.begin(), bSamePoint));
    }
}

TEST_F(K37PanelControlsTest, DraggingADynamicEQHandleChangesTheSelectedChannelsBandAsOneUndoStep)
{
    CK37ControlPanel& p = panel();
    vResize(1280, 800);
    // Band 1 of output 6 (panel and device channel 9) stands apart from band 0, at 5 kHz.
    CDEQObj* pcBand = m_pcDevice->pcGetChannelDEQObject(9, 1);
    CDEQObj* pcOther = m_pcDevice->pcGetChannelDEQObject(0, 1);
    pcBand->m_ulFrequency = 500000;
    vClick(p.m_pcDEQViewButton);
    vClick(p.m_pcChannelSelectButton[9]);
    cRender();
    CDEQControl& g = *p.m_pcDEQGraph;
    const CXPRect rHandle = g.cGetBandHandleRect(1);
    ASSERT_GT(rHandle.right, rHandle.left);
    const int32_t x = (rHandle.left + rHandle.right) / 2, y = (rHandle.top + rHandle.bottom) / 2;
    m_vecUndo.clear();
    vecMouse(MOUSE_LEFT_DOWN, x, y);
    EXPECT_EQ(p.m_pcCaptureControl, &g);
    // Two moves of one drag: 9 dB below 0 dB and further left, then a little further.
    const int32_t y9 = static_cast<int32_t>(g.m_cRect.top + g.dZeroLine() + 9 * g.dPixelsPerDB());
    vecMouse(MOUSE_MOVE, x - 60, y9);
    vecMouse(MOUSE_MOVE, x - 80, y9);
    vecMouse(MOUSE_LEFT_UP, x - 80, y9);
    EXPECT_EQ(p.m_pcCaptureControl, nullptr);
    // A cutting band: the range is the depth below 0 dB.
    EXPECT_NEAR(pcBand->m_lGain, 900, 20);
    EXPECT_LT(pcBand->m_ulFrequency, 500000u);
    EXPECT_EQ(pcOther->m_ulFrequency, 100000u);
    ASSERT_EQ(m_vecUndo.size(), 1u);
    for (const CParamValue& v : m_vecUndo[0].vecValues)
    {
        EXPECT_EQ(v.m_cParamRef.ulChIdx, 9);
        EXPECT_EQ(v.m_cParamRef.ulExData1, 1);
    }
}

// A cross-point changed by hand leaves a crossover routing mode: its undo step brings the mode back
// with the cross-point (the header said "Free Routing" over the crossover's matrix), its redo leaves
// it again.
TEST_F(K37PanelUndoTest, UndoOfAMatrixChangeBringsBackTheCrossoverRoutingModeItLeft)
{
    CK37ControlPanel& p = panel();
    m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode = 3; // 2x4 crossover: outputs 1-4 from A
    p.vSetView(0);
    CButtonControl* pcRoute = p.m_pcMatrixRouteButton[1][0]; // input B to output 1
    ASSERT_NE(pcRoute, nullptr);
    const ParamRef cRoute = pcRoute->cGetParamRef();
    const ParamRef cModeText{m_pcDevice->m_ulDeviceId, -1, 0, 22, 0, 0};
    const uint32_t ulRouteBefore = m_pcDevice->cGetParameter(cRoute).ulValue;
    m_pcCore->vClearUndoRedo();
    vClick(pcRoute);
    ASSERT_NE(m_pcDevice->cGetParameter(cRoute).ulValue, ulRouteBefore);
    ASSERT_EQ(m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode, 1);

    ASSERT_TRUE(m_pcCore->bCanUndo());
    m_pcCore->vUndo(1);
    EXPECT_EQ(m_pcDevice->cGetParameter(cRoute).ulValue, ulRouteBefore);
    EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode, 3);
    EXPECT_EQ(m_pcDevice->cGetParameter(cModeText).strValue.sGetString(), "Routing Mode : 2x4 Crossover");

    ASSERT_TRUE(m_pcCore->bCanRedo());
    m_pcCore->vRedo(1);
    EXPECT_NE(m_pcDevice->cGetParameter(cRoute).ulValue, ulRouteBefore);
    EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode, 1);

    // In free routing a cross-point's step holds the cross-point alone.
    m_pcCore->vClearUndoRedo();
    vClick(pcRoute);
    m_pcCore->vUndo(1);
    EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode, 1);
}
