// The RZ8 family's EQ graph: the response and group delay of an output's FIR filter, worked out
// from the coefficients; the combined curve of own and group bands; hidden bands neither drawn nor
// edited; the FIR, link and bypass captions.

#include "../../toolkit/ListTestSupport.h"

#include "model/EQCurveData.h"
#include "model/FilterDynObj.h"
#include "devices/rz8/RZ8DeviceServices.h"
#include "devices/rz8/RZ8OutputFIRObj.h"
#include "ui/panels/rz8/RZ8PEQControl.h"
#include "ui/panels/rz8/RZ8PEQGraphHost.h"
#include "platform/QtGraphicsContext.h"

#include <QPainter>

#include <cmath>
#include <complex>

namespace
{

// A named device with the RZ8's system links.
class CRZ8NamedDevice : public CNamedDevice, public IRZ8DeviceServices
{
public:
    using CNamedDevice::CNamedDevice;
    bool bIsObjectInLinkGroup(uint32_t ulKey, int32_t nKind, int32_t) override
    {
        return m_setLinked.count({ulKey, nKind}) != 0;
    }
    CXPString strGetLinkMemberText(uint32_t ulKey, int32_t) override
    {
        return CXPString("Link of " + std::to_string(ulKey));
    }
    uint32_t ulGetOutputObjectKey(uint32_t ulOutput) override { return 1000 + ulOutput; }

    std::set<std::pair<uint32_t, int32_t>> m_setLinked;
};

class CRZ8Panel : public CTestPanel, public IRZ8PEQGraphHost
{
public:
    bool bIsOutputFIRLoaded(int32_t) override { return m_bLoaded; }
    bool bIsFIRCurveHidden(int32_t) override { return m_bCurveHidden; }
    bool bIsFIRInfoHidden(int32_t) override { return m_bInfoHidden; }
    CXPString strGetFIRName(int32_t) override { return CXPString("Horn.fir"); }
    void vGetModuleValues(int32_t, std::vector<int32_t>& v) override { v = {0}; }
    bool m_bLoaded = true;
    bool m_bCurveHidden = false;
    bool m_bInfoHidden = false;
};

class RZ8PEQTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_pcPanel.reset();
        m_pcRZ8Panel = new CRZ8Panel;
        m_pcPanel.reset(m_pcRZ8Panel);
        m_pcPanel->vResize(CXPRect{0, 0, 600, 400});
        m_pcRZ8 = new CRZ8NamedDevice(21, "GF", 8, 8);
        m_pcCore->m_vecDevices.push_back(m_pcRZ8);
        m_cHidden.ulLockMask = FILTER_LOCK_HIDE_BAND;
    }
    // An output graph (channel 9) whose plot is 400 columns wide (10 Hz .. 20 kHz).
    CRZ8PEQControl* pcGraph(int32_t nChannel = 9)
    {
        auto* g = pcAdd(new CRZ8PEQControl(m_pcPanel.get(), {0, 0, 480, 300}, cRef(21, nChannel, 3, 0), 0));
        g->vSetRect({0, 0, 480, 300});
        return g;
    }
    CRZ8OutputFIRObj cImpulse(uint32_t ulAt, uint32_t ulRate = 96000)
    {
        CRZ8OutputFIRObj f;
        f.m_afCoefficients[ulAt] = 1.0f;
        f.m_ulSampleRate = ulRate;
        f.m_ulFlags = CRZ8OutputFIRObj::FLAG_COEFFICIENTS;
        return f;
    }
    // The bin frequency of a plot column, Hz.
    static double dColumnHz(int32_t k) { return std::pow(10.0, k / 400.0 * std::log10(2000.0) + 1.0); }

    CRZ8Panel* m_pcRZ8Panel = nullptr;
    CRZ8NamedDevice* m_pcRZ8 = nullptr;
    FilterLimits m_cHidden;
};

// The coefficients are kept in reverse order: the file's first value is entry 1023, its last entry
// 0. An impulse at entry i is N - i samples late.
TEST_F(RZ8PEQTest, FIRGroupDelayIsWhereTheImpulsePeaks)
{
    struct Case
    {
        uint32_t ulPeak;
        uint32_t ulRate;
        uint32_t ulFlags;
        double dDelayMs;
    };
    const Case aCases[] = {
        {512, 96000, 1, 1000.0 * 512 / 96000}, // 5.333 ms
        {1023, 96000, 1, 1000.0 * 1 / 96000},  // a minimum-phase filter: its first value peaks
        {0, 96000, 1, 1000.0 * 1024 / 96000},  // peaking at the file's 1024th value
        {768, 48000, 1, 1000.0 * 256 / 48000}, // a linear-phase filter of 512 taps
        {512, 96000, 3, 0.0},                  // coefficients not to be shown
        {512, 96000, 0, 0.0},                  // no coefficients
        {512, 0, 1, 0.0},                      // no sample rate
    };
    for (const Case& c : aCases)
    {
        CRZ8PEQControl* g = pcGraph();
        CRZ8OutputFIRObj f = cImpulse(c.ulPeak, c.ulRate);
        f.m_ulFlags = c.ulFlags;
        g->vSetFIRObj(&f);
        g->vCalculateFIRCurve();
        EXPECT_NEAR(g->dGetGroupDelay() * 1000.0, c.dDelayMs, 1e-9) << c.ulPeak << " " << c.ulFlags;
        m_pcPanel->vDeleteControls();
    }
}

TEST_F(RZ8PEQTest, FIRResponseAveragesTheBinsOfEachColumnAndExtendsBelowTheFirstBin)
{
    CRZ8PEQControl* g = pcGraph();
    ASSERT_EQ(g->nGetPlotWidth(), 400);
    // A delayed impulse: flat at 0 dB, and with its delay taken out, no phase.
    CRZ8OutputFIRObj f = cImpulse(512);
    g->vSetFIRObj(&f);
    g->vCalculateFIRCurve();
    const CEQCurveData& c = g->cGetFIRCurve();
    for (int32_t k = 0; k < 390; ++k)
    {
        ASSERT_NEAR(c.m_pdMagnitude[k], 0.0, 1e-9) << k;
        ASSERT_NEAR(c.m_pdPhase[k], 0.0, 1e-6) << k;
    }

    // h = 1, 0.5 at taps 512, 513: |H(f)| = |1 + 0.5 e^(i 2 pi f / fs)|, each bin in a column of its own
    // from 93.75 Hz to 4 kHz. Columns between bins are straight lines; those before the first bin extend the
    // line through the first two filled columns.
    f.m_afCoefficients[513] = 0.5f;
    g->vCalculateFIRCurve();
    auto dExpected = [](double fHz)
    { return 20 * std::log10(std::abs(1.0 + 0.5 * std::polar(1.0, 2 * 3.1415926535 * fHz / 96000))); };
    const double D = 96000.0 / 1024;
    std::vector<int32_t> vecBinColumns;
    for (int j = 1; j * D < 4000; ++j) // below 4 kHz bins are further apart than columns
    {
        // The column whose band holds bin j.
        const int32_t k =
            static_cast<int32_t>(std::lround((std::log10(j * D) - 1.0) / std::log10(2000.0) * 400));
        vecBinColumns.push_back(k);
        EXPECT_NEAR(c.m_pdMagnitude[k], dExpected(j * D), 1e-6) << j;
    }
    const int32_t k1 = vecBinColumns[0], k2 = vecBinColumns[1];
    const double dSlope = (c.m_pdMagnitude[k2] - c.m_pdMagnitude[k1]) / (k2 - k1);
    EXPECT_NEAR(c.m_pdMagnitude[0], c.m_pdMagnitude[k1] - dSlope * k1, 1e-9);
    EXPECT_NE(c.m_pdMagnitude[0], 0.0);
    const int32_t kMid = (k1 + k2) / 2;
    EXPECT_NEAR(c.m_pdMagnitude[kMid],
                c.m_pdMagnitude[k1] + (c.m_pdMagnitude[k2] - c.m_pdMagnitude[k1]) * (kMid - k1) / (k2 - k1),
                1e-9);
}

TEST_F(RZ8PEQTest, CaptionsForTheFIRTheLinkAndTheBypass)
{
    CRZ8PEQControl* g = pcGraph();
    CRZ8OutputFIRObj f = cImpulse(512);
    g->vSetFIRObj(&f);
    g->vCalculateFIRCurve();
    m_pcRZ8->m_setLinked = {{1001, 1}}; // output 1 (channel 9) in a link of output modules
    m_pcRZ8->vSet(cRef(21, 9, -1, 1006), PVT_ONOFF, 1);
    CRecordingContext rec;
    g->vDraw(rec, g->m_cRect);
    std::vector<std::string> v = rec.vecGetTexts();
    auto bHas = [&](const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); };
    EXPECT_TRUE(bHas("Horn.fir"));
    EXPECT_TRUE(bHas("FIR Group Delay: 5.333 ms"));
    EXPECT_TRUE(bHas("Link of 1001"));
    EXPECT_TRUE(bHas("Channel EQ Bypassed"));
    EXPECT_EQ(rec.vecGetCalls(EDrawOp::Image).size(), 2u);

    // Name and delay hidden, curve still summed; bypass off; an input is looked up with kind 4.
    m_pcRZ8Panel->m_bInfoHidden = true;
    m_pcRZ8->vSet(cRef(21, 9, -1, 1006), PVT_ONOFF, 0);
    CRecordingContext hidden;
    g->vDraw(hidden, g->m_cRect);
    v = hidden.vecGetTexts();
    EXPECT_FALSE(bHas("Horn.fir"));
    EXPECT_FALSE(bHas("Channel EQ Bypassed"));
    EXPECT_TRUE(bHas("Link of 1001"));
    CRZ8PEQControl* in = pcGraph(3);
    CRecordingContext input;
    in->vDraw(input, in->m_cRect);
    EXPECT_TRUE(input.vecGetCalls(EDrawOp::Image).empty());
}

TEST_F(RZ8PEQTest, HiddenFIRCurveIsNotSummedAndCombinedCurveFollowsTheGroupFilter)
{
    CRZ8PEQControl* g = pcGraph();
    g->vUpdateColours();
    EXPECT_EQ(g->m_cCombinedColour.m_ucAlpha, 128);
    EXPECT_EQ(g->m_cCombinedColour.m_ucGreen, static_cast<uint8_t>(255 + 20));
    CFilterDynObj own, ownOther, plain, group;
    own.m_lGroupId = 4;
    ownOther.m_lGroupId = 5;
    group.m_lGroupId = 4;
    group.m_ucBandIndex = 2;
    g->CPEQControl::vAddCurve(&own);
    g->CPEQControl::vAddCurve(&ownOther);
    g->CPEQControl::vAddCurve(&plain);
    g->vAddCurve(&group);
    EXPECT_EQ(g->vecGetCombinedList().size(), 4u);
    g->vSetGroupFilter(4);
    const std::vector<CEQCurveData*> v = g->vecGetCombinedList();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0]->m_pcProcObj, &own);
    EXPECT_EQ(v[1]->m_pcProcObj, &group);
    g->vRemoveFilterCurve(4, 1);
    EXPECT_EQ(g->nGetGroupCurveCount(), 1u);
    g->vRemoveChannelCurves(4);
    EXPECT_EQ(g->nGetGroupCurveCount(), 0u);
    g->CPEQControl::vRemoveAllCurves();

    // A +12 dB FIR at every frequency: summed unless the panel hides its curve.
    CRZ8OutputFIRObj f = cImpulse(512);
    f.m_afCoefficients[512] = 3.981071705f;
    g->vSetFIRObj(&f);
    g->vCalculateFIRCurve();
    CRecordingContext rec;
    g->vDraw(rec, g->m_cRect);
    EXPECT_NEAR(g->vecGetCombinedPoints()[200].y,
                g->m_cRect.top + 10 + g->nZeroLine() - 12 * g->dPixelsPerDB(), 1e-3);
    m_pcRZ8Panel->m_bCurveHidden = true;
    g->vDraw(rec, g->m_cRect);
    EXPECT_NEAR(g->vecGetCombinedPoints()[200].y, g->m_cRect.top + 10 + g->nZeroLine(), 1e-9);
}

TEST_F(RZ8PEQTest, AHiddenBandCanNeitherBeSelectedNorSeen)
{
    CRZ8PEQControl* g = pcGraph(2);
    CFilterDynObj visible, hidden;
    visible.m_ulFrequency = 10000;
    hidden.m_ulFrequency = 500000;
    hidden.m_pcBandLimits = &m_cHidden;
    g->CPEQControl::vAddCurve(&hidden);
    g->CPEQControl::vAddCurve(&visible);
    const CXPRect rHidden = g->cGetHandleRect(0);
    const CXPRect rVisible = g->cGetHandleRect(1);
    const std::vector<CParamValue>& vecSent = m_pcRZ8->m_vecExecuted;
    vecMouse(MOUSE_LEFT_DOWN, (rHidden.left + rHidden.right) / 2, (rHidden.top + rHidden.bottom) / 2);
    EXPECT_EQ(g->iGetSelectedCurve(), -1);
    EXPECT_TRUE(vecSent.empty());
    vecMouse(MOUSE_LEFT_DOWN, (rVisible.left + rVisible.right) / 2, (rVisible.top + rVisible.bottom) / 2);
    vecMouse(MOUSE_LEFT_UP, 0, 0);
    EXPECT_EQ(g->iGetSelectedCurve(), 1);
    ASSERT_EQ(vecSent.size(), 1u);
    EXPECT_EQ(vecSent[0].m_cParamRef.ulMthd, 1000);
    EXPECT_EQ(vecSent[0].m_cParamRef.ulExData1, 2);
    EXPECT_EQ(vecSent[0].ulValue, 1u);

    // One handle circle: the visible band's.
    CRecordingContext rec;
    g->vDraw(rec, g->m_cRect);
    size_t nEllipses = 0;
    for (const CDrawCall& c : rec.vecGetCalls(EDrawOp::StrokePath))
        for (const CPathElement& e : c.vecPath)
            nEllipses += e.eType == EPathElement::Ellipse;
    EXPECT_EQ(nEllipses, 1u);
}

// Under its layer the graph leaves only what lies outside its plot (the view draws it whole in the
// layer over that picture): drawn whole over it gives the pixels of the graph drawn whole twice,
// with every caption, trace and band button shown, and nothing of the plot is drawn under it.
TEST_F(RZ8PEQTest, WhatItLeavesUnderItsLayerGivesTheSamePixelsUnderTheWholeGraph)
{
    for (const int32_t nChannel : {9, 3})
    {
        SCOPED_TRACE(nChannel);
        CRZ8PEQControl* g = pcGraph(nChannel);
        g->vUpdateColours();
        CRZ8OutputFIRObj f = cImpulse(300);
        g->vSetFIRObj(&f);
        g->vCalculateFIRCurve();
        m_pcRZ8->m_setLinked = {{1001, 1}, {3, 4}};
        m_pcRZ8->vSet(cRef(21, nChannel, -1, 1006), PVT_ONOFF, 1);
        g->m_bShowTraces = true;
        g->m_avecTracePoints[0] = {{10.0, 100.0}, {200.0, 40.0}, {400.0, 120.0}};
        // A ground of many colours, some translucent, so that a pixel drawn once instead of twice shows.
        QImage cGround(500, 320, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < cGround.height(); ++y)
            for (int x = 0; x < cGround.width(); ++x)
                cGround.setPixel(
                    x, y,
                    qPremultiply(qRgba((x * 7) % 256, (y * 5) % 256, (x + y) % 256, 128 + (x * y) % 128)));
        auto cDrawn = [&](bool bUnderLayer)
        {
            QImage c = cGround.copy();
            QPainter p(&c);
            CQtGraphicsContext cContext(&p);
            if (bUnderLayer)
                g->vDrawUnderLayer(cContext, g->m_cRect);
            else
                g->vDraw(cContext, g->m_cRect);
            g->vDraw(cContext, g->m_cRect);
            return c;
        };
        const QImage cUnder = cDrawn(true), cWhole = cDrawn(false);
        int nDiffering = 0;
        for (int y = 0; y < cWhole.height(); ++y)
            for (int x = 0; x < cWhole.width(); ++x)
                nDiffering += cUnder.pixel(x, y) != cWhole.pixel(x, y);
        EXPECT_EQ(nDiffering, 0);
        CRecordingContext rec;
        g->vDrawUnderLayer(rec, g->m_cRect);
        EXPECT_TRUE(rec.vecGetCalls(EDrawOp::Image).empty());
        EXPECT_TRUE(rec.vecGetCalls(EDrawOp::LinearGradient).empty());
        const std::vector<std::string> v = rec.vecGetTexts();
        EXPECT_EQ(std::find(v.begin(), v.end(), "Channel EQ Bypassed"), v.end());
        EXPECT_NE(std::find(v.begin(), v.end(), "1kHz"), v.end());
    }
}

TEST_F(RZ8PEQTest, Gallery)
{
    m_pcRZ8Panel->m_bBackground = true;
    m_pcPanel->vResize(CXPRect{0, 0, 480, 300});
    CRZ8PEQControl* g = pcGraph();
    g->vUpdateColours();
    // A FIR with a gentle high-frequency roll-off, linked, with one own band and one group band.
    CRZ8OutputFIRObj f = cImpulse(300);
    f.m_afCoefficients[299] = 0.25f;
    f.m_afCoefficients[301] = 0.25f;
    g->vSetFIRObj(&f);
    g->vCalculateFIRCurve();
    m_pcRZ8->m_setLinked = {{1001, 1}};
    CFilterDynObj own, grp;
    own.m_ulFrequency = 8000;
    own.m_lGain = 600;
    own.m_ulQ = 140;
    own.m_lGroupId = 4;
    grp.m_ulFrequency = 300000;
    grp.m_lGain = -900;
    grp.m_ulQ = 100;
    grp.m_lGroupId = 4;
    own.m_ucBypass = grp.m_ucBypass = 0;
    own.m_ulType = grp.m_ulType = 0;
    g->CPEQControl::vAddCurve(&own);
    g->vAddCurve(&grp);
    g->vSetSelectedCurve(0);
    const QImage img = cRender(480, 300);
    vSaveToGallery("toolkit_rz8_peq", img);
    EXPECT_FALSE(img.isNull());
}

} // namespace
