/*
 * Plots a graphic equaliser: a curve for each band, their sum as a line and the selected band as a
 * translucent fill, over a grid kept as an image. Parameter changes only mark curves dirty; the
 * next vDraw recalculates those and then rebuilds the sums. The sum arrays hold one entry per
 * pixel column of the plot, so vSetRect resizes them with the width. m_cPlotRect is relative to
 * the control, and m_cRect's corner is added when drawing.
 */
#include "ui/toolkit/GEQControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/GraphicsImage.h"
#include "model/EQCurveData.h"
#include "model/EQResponse.h"
#include "model/GEQObj.h"
#include "ui/toolkit/EQCurveList.h"
#include "ui/toolkit/EQGridPainter.h"
#include "ui/toolkit/GraphBackground.h"

#include <algorithm>

// Indexed by band number, the same index that selects the curve and the gain from the model, so
// the order must not change.
const uint32_t CGEQControl::s_aulBandFrequency[CGEQControl::BAND_COUNT] = {
    3125,   4000,   5000,   6300,   8000,   10000,   12500,   16000,  20000,  25000,
    31500,  40000,  50000,  63000,  80000,  100000,  125000,  160000, 200000, 250000,
    315000, 400000, 500000, 630000, 800000, 1000000, 1250000, 1600000};

CGEQControl::CGEQControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                         uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle)
{
    // The base class has the rectangle already, but the plot area and the sum arrays are set up
    // only here.
    vSetRect(cRect);
}

CGEQControl::~CGEQControl()
{
    CEQCurveList::vRemoveAll(m_vecCurves);
}

CXPString CGEQControl::strGetClassName()
{
    return CXPString("CGEQControl");
}

// The curves still show the previous object's gains, so all are marked. Null is allowed: bands
// then count as gain 0 and nothing is bypassed.
void CGEQControl::vSetGEQObj(CGEQObj* pObj)
{
    m_pcGEQObj = pObj;
    vSetAllCurvesDirty();
}

void CGEQControl::vAddCurve()
{
    // The curve gets as many points as the sums have columns, so the two can be added index by
    // index.
    CEQCurveList::vAdd(m_vecCurves, nullptr, static_cast<uint32_t>(m_vecSumMagnitude.size()));
}

void CGEQControl::vRemoveAllCurves()
{
    CEQCurveList::vRemoveAll(m_vecCurves);
}

void CGEQControl::vSetAllCurvesDirty()
{
    CEQCurveList::vSetAllDirty(m_vecCurves);
}

void CGEQControl::vSetRect(const CXPRect& cRect)
{
    const int32_t w = cRect.right - cRect.left;
    const int32_t h = cRect.bottom - cRect.top;
    // Must be read before m_cPlotRect is replaced below.
    const int32_t nOldWidth = nGetPlotWidth();
    m_cPlotRect = cNormalised(CXPRect{iScale(40), iScale(10), w - iScale(15), h - iScale(30)});
    const int32_t nWidth = nGetPlotWidth();
    // Curves depend on the number of columns, not on position or height, so a move keeps them. The
    // test for empty sums lets the first call through even if the width has not changed.
    if (nWidth != nOldWidth || m_vecSumMagnitude.empty())
    {
        const uint32_t n = static_cast<uint32_t>(std::max(0, nWidth));
        CEQCurveList::vResize(m_vecCurves, n);
        m_vecSumMagnitude.assign(n, 0.0);
        m_vecSumPhase.assign(n, 0.0);
        m_vecSumPoints.assign(n, CGfxPoint{});
    }
    CBaseControl::vSetRect(cRect);
}

CXPRect CGEQControl::cOnMouseLeave()
{
    m_bHover = 0;
    return m_cRect;
}

// Compares device, channel and object only; the method and band are left for cOnParamChanged to
// sort out.
bool CGEQControl::bIsParamRef(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    return r.ulDeviceId == m_cParamRef.ulDeviceId && r.ulChIdx == m_cParamRef.ulChIdx && r.ulObj == OBJ_GEQ;
}

CXPRect CGEQControl::cOnParamChanged(const CParamValue& cValue)
{
    if (!bIsParamRef(cValue))
        return CXPRect{};
    const ParamRef& r = cValue.m_cParamRef;
    // A hidden control asks for no redraw, but its curves are still marked below, so they are
    // right once it is shown.
    const CXPRect rShown = bIsVisible() ? m_cRect : CXPRect{};
    // The method is tested first: a flatten carries a band index too, and must mark every band.
    if (r.ulMthd == CGEQObj::BYPASS)
        return rShown;
    if (r.ulMthd == CGEQObj::FLATTEN)
    {
        vSetAllCurvesDirty();
        return rShown;
    }
    // The extra data is the band index: 5 marks only curve 5. An index with no curve falls through
    // to the empty rectangle.
    if (r.ulExData1 >= 0 && static_cast<size_t>(r.ulExData1) < m_vecCurves.size())
    {
        m_vecCurves[static_cast<size_t>(r.ulExData1)]->m_bDirty = 1;
        return rShown;
    }
    return CXPRect{};
}

void CGEQControl::vOnMouse(int32_t, const CXPPoint&, int32_t, std::vector<CXPRect>&, int32_t) {}

double CGEQControl::dPixelsPerDB() const
{
    const int32_t nSpan = (m_lUpperGainLimit - m_lLowerGainLimit) / 100;
    // Real division, as the parametric graphs: an integer one misplaces small plots' zero line.
    return nSpan > 0 ? static_cast<double>(m_cPlotRect.bottom - m_cPlotRect.top) / nSpan : 0.0;
}

void CGEQControl::vCalculateFilterCurve(uint32_t ulCurve, uint32_t ulFrequency, uint32_t ulQ, int32_t lGain)
{
    if (ulCurve >= m_vecCurves.size())
        return;
    CEQResponse::CSettings s;
    s.ulLowerFrequency = m_ulLowerFrequencyLimit;
    s.ulUpperFrequency = m_ulUpperFrequencyLimit;
    s.lWidth = nGetPlotWidth();
    s.lLowerGainLimit = m_lLowerGainLimit;
    s.ulSampleRate = m_ulSampleRate;
    s.eVariant = CEQResponse::VARIANT_GRAPHIC_EQ;
    CEQResponse::vCalculateFilterCurve(*m_vecCurves[ulCurve], s, 0, ulFrequency, ulQ, lGain, false, false);
}

// Recalculates only the marked curves and reports whether there were any, which tells vDraw to add
// up the sums again.
bool CGEQControl::bRecalculateDirty()
{
    bool bAny = false;
    for (uint32_t i = 0; i < m_vecCurves.size(); ++i)
    {
        if (!m_vecCurves[i]->m_bDirty)
            continue;
        const int32_t g = m_pcGEQObj ? m_pcGEQObj->lGetBandGain(static_cast<int32_t>(i)) : 0;
        // A curve past the end of the table takes the last frequency, so the table is never read
        // out of bounds.
        const uint32_t f = i < BAND_COUNT ? s_aulBandFrequency[i] : s_aulBandFrequency[BAND_COUNT - 1];
        // Q is derived from the gain, so a gain change alters the width of the curve as well as
        // its height.
        vCalculateFilterCurve(i, f, ulGEQBandQ(g), g);
        m_vecCurves[i]->m_bDirty = 0;
        bAny = true;
    }
    return bAny;
}

void CGEQControl::vBuildSum()
{
    // The sums start again from zero because a recalculated curve no longer holds the values it
    // added before.
    std::fill(m_vecSumMagnitude.begin(), m_vecSumMagnitude.end(), 0.0);
    std::fill(m_vecSumPhase.begin(), m_vecSumPhase.end(), 0.0);
    for (const CEQCurveData* p : m_vecCurves)
    {
        const size_t n = std::min<size_t>(p->m_ulNumPoints, m_vecSumMagnitude.size());
        for (size_t i = 0; i < n; ++i)
        {
            // Magnitudes are in decibels, so adding them gives the bands' combined effect: +3 and
            // +2 make +5.
            m_vecSumMagnitude[i] += p->m_pdMagnitude[i];
            m_vecSumPhase[i] += p->m_pdPhase[i];
        }
    }
    vBuildSumPoints();
}

void CGEQControl::vBuildSumPoints()
{
    const double dPx = dPixelsPerDB();
    const double y0 = m_cRect.top + m_cPlotRect.top + (m_lUpperGainLimit / 100) * dPx;
    const double dLower = m_lLowerGainLimit / 100.0;
    const double dUpper = m_lUpperGainLimit / 100.0;
    // Sums beyond the gain limits are pinned to the plot's edge. With limits of 15 either way, 4
    // pixels per decibel and the plot's top at 10, the zero line is at 70 and a sum of +20 is
    // drawn as +15, at 10.
    for (size_t j = 0; j < m_vecSumPoints.size() && j < m_vecSumMagnitude.size(); ++j)
        m_vecSumPoints[j] = CGfxPoint{double(m_cRect.left + m_cPlotRect.left) + double(j),
                                      y0 - std::clamp(m_vecSumMagnitude[j], dLower, dUpper) * dPx};
}

void CGEQControl::vPaintBackground(IGraphicsContext& c, double s)
{
    CEQGridSpec g;
    g.rPlot = m_cPlotRect;
    g.ulLowerFrequency = m_ulLowerFrequencyLimit;
    g.ulUpperFrequency = m_ulUpperFrequencyLimit;
    g.lLowerGain = m_lLowerGainLimit;
    g.lUpperGain = m_lUpperGainLimit;
    g.cBackground = m_cBackgroundColour;
    g.nLabelSize = 10;
    vPaintEQGrid(c, s, g);
}

void CGEQControl::vDraw(IGraphicsContext& c, const CXPRect&)
{
    if (!bIsVisible())
        return;
    auto fnPaint = [this](IGraphicsContext& cc, double s) { vPaintBackground(cc, s); };
    // The grid is costly to paint, so its image is rebuilt only when the control has moved or
    // changed size.
    if (m_cRect != m_cBackgroundRect)
    {
        CGraphBackground::vBuild(m_cRect, m_pBitmapContext, m_pBackgroundImage, fnPaint);
        m_cBackgroundRect = m_cRect;
    }
    CGraphBackground::vDraw(c, m_cRect, m_pBackgroundImage.get(), fnPaint);

    const CXPRect rPlot{m_cRect.left + m_cPlotRect.left, m_cRect.top + m_cPlotRect.top,
                        m_cRect.left + m_cPlotRect.right, m_cRect.top + m_cPlotRect.bottom};
    c.vSaveGState();
    // Stops the 3-wide line from spilling over the axes and labels around the plot.
    c.vClipToRect(cGfxRect(rPlot));
    const double dPx = dPixelsPerDB();
    const double y0 = rPlot.top + (m_lUpperGainLimit / 100) * dPx;
    // Has to come before the selected band is filled, because the fill reads that curve's
    // magnitudes.
    const bool bChanged = bRecalculateDirty();
    const double dLower = m_lLowerGainLimit / 100.0;
    const double dUpper = m_lUpperGainLimit / 100.0;

    if (m_iSelectedBand >= 0 && static_cast<size_t>(m_iSelectedBand) < m_vecCurves.size())
    {
        const CEQCurveData* p = m_vecCurves[static_cast<size_t>(m_iSelectedBand)];
        c.vBeginPath();
        // The path starts and ends on the zero line, so the fill covers the area between it and
        // the curve: above the line for a boost, below it for a cut.
        c.vMoveTo(rPlot.left, y0);
        for (uint32_t j = 0; j < p->m_ulNumPoints; ++j)
            c.vAddLineTo(rPlot.left + j + 0.5,
                         y0 - std::clamp(p->m_pdMagnitude[j], dLower, dUpper) * dPx + 0.5);
        c.vAddLineTo(rPlot.right, y0);
        c.vClosePath();
        c.vSetFillColour(CGfxColour{1.0, 1.0, 1.0, 0.5});
        c.vFillPath(EFillRule::NonZero);
    }
    // The sums wait for a band to change; their points follow the plot, which a relayout can move
    // or stretch without changing its width.
    if (bChanged)
        vBuildSum();
    else
        vBuildSumPoints();

    const bool bBypassed = m_pcGEQObj && m_pcGEQObj->m_ucBypass != 0;
    // Bypass hides only the sum line. The curves were still brought up to date above, so the line
    // is correct as soon as bypass ends.
    if (!bBypassed && !m_vecCurves.empty() && !m_vecSumPoints.empty())
    {
        c.vBeginPath();
        c.vMoveTo(m_vecSumPoints[0].x, m_vecSumPoints[0].y);
        for (size_t j = 1; j < m_vecSumPoints.size(); ++j)
            c.vAddLineTo(m_vecSumPoints[j].x, m_vecSumPoints[j].y);
        c.vSetLineWidth(3.0);
        c.vSetStrokeColour(
            CXPColour(0xFF, m_cCurveColour.m_ucRed, m_cCurveColour.m_ucGreen, m_cCurveColour.m_ucBlue)
                .cGetDeviceRGB());
        c.vStrokePath();
    }
    c.vRestoreGState();
    // Drawn after the restore, so the plot's clip no longer applies to the text.
    if (bBypassed)
        vDrawText(c, CXPRect{rPlot.left, rPlot.top + iScale(-3), rPlot.right, rPlot.bottom + iScale(-3)},
                  CXPString("Oxygen"), 22, CXPString("Bypassed"), 0x22, CXPColour(0xFFFFFFFF));
}
