/*
 * Draws the response graph of a channel's dynamic equaliser and turns mouse actions on it into
 * parameter writes. Parameter messages only mark a band's curve dirty and return the area to
 * redraw; the next draw recomputes dirty curves from the band objects, then paints the static,
 * momentary and summed curves over a cached grid. Handles and hit tests share the same rectangles,
 * and a drag runs the handle's position formula backwards. Curves and the sum hold one value per
 * plot pixel, so a change of width must resize them together.
 */
#include "ui/toolkit/DEQControl.h"

#include "foundation/SharedHelpers.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/GraphicsImage.h"
#include "model/DEQObj.h"
#include "model/EQCurveData.h"
#include "model/EQResponse.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/EQCurveList.h"
#include "ui/toolkit/GraphBackground.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Object 6 holds a band's settings and object 9 its meter value. In references to both, the band
// index travels in ulExData1.
constexpr int32_t OBJ_DEQ_BAND = 6;
constexpr int32_t OBJ_DEQ_METER = 9;
// Method number of the message that announces the selected band. Its reference carries the channel
// in ulExData1 and -1 in the channel field.
constexpr int32_t ACTIVE_BAND_COMMAND = 1001;

// In modes 2 and 8 the band's gain goes below 0 dB. The range itself is stored without that
// direction, so drawing and dragging both ask here for the sign.
bool bIsCuttingMode(uint32_t ulMode)
{
    return ulMode == 2 || ulMode == 8;
}
} // namespace

// The plot rectangle starts empty, so this first vSetRect sees a new width and allocates the
// per-pixel buffers. No curves exist yet; they come later through vAddCurve.
CDEQControl::CDEQControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                         uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle)
{
    vSetRect(cRect);
}

CDEQControl::~CDEQControl()
{
    // The vector holds plain pointers, so its own destruction would not free the curves.
    CEQCurveList::vRemoveAll(m_vCurves);
}

CXPString CDEQControl::strGetClassName()
{
    return CXPString("CDEQControl");
}

float CDEQControl::fScale() const
{
    return m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
}

// Gives null for an index past the curves and for a curve whose object is not a CDEQObj. Callers
// test the result before use.
CDEQObj* CDEQControl::pcBand(uint32_t ulBand) const
{
    return ulBand < m_vCurves.size() ? dynamic_cast<CDEQObj*>(m_vCurves[ulBand]->m_pcProcObj) : nullptr;
}

// Addresses one setting of any band on this control's device and channel, whichever band the
// control's own reference names.
ParamRef CDEQControl::cBandRef(int32_t lMethod, int32_t iBand) const
{
    return ParamRef{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, OBJ_DEQ_BAND, lMethod, iBand, 0};
}

// The mode word is masked first so that its other bits cannot upset the comparison. A stored range
// of 600 gives -600 in mode 2 and 600 in mode 1.
int32_t CDEQControl::lSignedRange(const CDEQObj& b)
{
    return bIsCuttingMode(b.m_ulModeWord & CDEQObj::FILTER_MODE_MASK) ? -b.m_lGain : b.m_lGain;
}

bool CDEQControl::bIsBypassed(const CDEQObj& b)
{
    // The band's switch (method 11) is its bypass, 1 bypassed: as the unit, the bypass button and
    // the gain-reduction meter read it. A fresh band is bypassed.
    return b.m_ucEnable != 0;
}

// Curves must be added in band order, because a curve's index is used as the band number in
// references, handles and hit tests. The width is held at zero or more before the unsigned cast,
// which would turn a negative one into a huge count.
void CDEQControl::vAddCurve(CProcObj* pcProcObj)
{
    CEQCurveList::vAdd(m_vCurves, pcProcObj, static_cast<uint32_t>(std::max(0, nGetPlotWidth())));
}

void CDEQControl::vRemoveAllCurves()
{
    CEQCurveList::vRemoveAll(m_vCurves);
}

// Nothing is computed here; vDrawCurves does the work at the next draw.
void CDEQControl::vSetAllCurvesDirty()
{
    CEQCurveList::vSetAllDirty(m_vCurves);
}

// Sets the plot area relative to the control's own corner, leaving margins for the labels and,
// with the style set, the button row. If iScale returns its argument unchanged, a 400 by 300
// control with buttons gets a plot from (40, 10) to (385, 250), which is 345 wide.
void CDEQControl::vSetRect(const CXPRect& cRect)
{
    const int32_t w = cRect.right - cRect.left, h = cRect.bottom - cRect.top;
    const int32_t nOldWidth = nGetPlotWidth();
    const int32_t nBottom = iScale(30) + ((m_ulStyle & STYLE_BAND_BUTTONS) ? iScale(20) : 0);
    m_cGraphRect = cNormalised(CXPRect{iScale(40), iScale(10), w - iScale(15), h - nBottom});
    const int32_t W = nGetPlotWidth();
    // Only the width matters, since curves are stored in dB per pixel column and the height is
    // applied while drawing. The empty test covers the first call.
    if (W != nOldWidth || m_pdSum.empty())
    {
        CEQCurveList::vResize(m_vCurves, static_cast<uint32_t>(std::max(0, W)));
        m_pdSum.assign(static_cast<size_t>(std::max(0, W)), 0.0);
        m_pSumPoints.assign(static_cast<size_t>(std::max(0, W)), CGfxPoint{});
    }
    CBaseControl::vSetRect(cRect);
}

// Shifts the plot rectangle by the control's position into panel coordinates. It serves both as
// the clip for the curves and as the area redrawn when a meter value changes.
CXPRect CDEQControl::cGetLayerRect()
{
    return CXPRect{m_cRect.left + m_cGraphRect.left, m_cRect.top + m_cGraphRect.top,
                   m_cRect.left + m_cGraphRect.right, m_cRect.top + m_cGraphRect.bottom};
}

CXPRect CDEQControl::cOnMouseLeave()
{
    m_bHover = 0;
    return m_cRect;
}

// Gain limits are in dB x 100. The default limits span 36 dB, so a plot 240 pixels high gives
// about 6.67 pixels per dB. An empty or reversed span gives 0, which vPointToBandValues tests
// before dividing.
double CDEQControl::dPixelsPerDB() const
{
    const int32_t nSpan = (m_iGainTop - m_iGainBottom) / 100;
    return nSpan > 0 ? static_cast<double>(m_cGraphRect.bottom - m_cGraphRect.top) / nSpan : 0.0;
}

double CDEQControl::dZeroLine() const
{
    // With the default top of 18 dB, a 240-pixel plot and a top margin of 10, this is 18 x 6.67 +
    // 10 = 130.
    return (m_iGainTop / 100) * dPixelsPerDB() + m_cGraphRect.top;
}

void CDEQControl::vCalculateFilterCurve(uint32_t ulCurve, uint32_t ulType, uint32_t ulFrequency, uint32_t ulQ,
                                        int32_t lRange, bool bBypass)
{
    if (ulCurve >= m_vCurves.size())
        return;
    // The curve is computed for the same frequency limits and pixel width as the grid, so that
    // column j of the curve lies over the grid's frequency at that column.
    CEQResponse::CSettings c;
    c.ulLowerFrequency = m_ulFreqMin;
    c.ulUpperFrequency = m_ulFreqMax;
    c.lWidth = nGetPlotWidth();
    c.lLowerGainLimit = m_iGainBottom;
    c.eVariant = CEQResponse::VARIANT_GRAPH;
    CEQResponse::vCalculateFilterCurve(*m_vCurves[ulCurve], c, ulType, ulFrequency, ulQ, lRange, bBypass,
                                       false);
}

// ---------------------------------------------------------------- updates

bool CDEQControl::bIsParamRef(const CParamValue& cValue)
{
    const ParamRef& p = cValue.m_cParamRef;
    return p.ulDeviceId == m_cParamRef.ulDeviceId && p.ulChIdx == m_cParamRef.ulChIdx &&
           (p.ulObj == OBJ_DEQ_BAND || p.ulObj == OBJ_DEQ_METER) && m_cParamRef.ulExData1 >= 0 &&
           static_cast<size_t>(m_cParamRef.ulExData1) < m_vCurves.size();
}

CXPRect CDEQControl::cOnParamChanged(const CParamValue& cValue)
{
    const ParamRef& p = cValue.m_cParamRef;
    if (p.ulDeviceId != m_cParamRef.ulDeviceId || p.ulChIdx != m_cParamRef.ulChIdx)
        return CXPRect{};
    if (p.ulObj == OBJ_DEQ_BAND && p.ulExData1 >= 0 && static_cast<size_t>(p.ulExData1) < m_vCurves.size())
    {
        // The flag is set even while the control is hidden, so the curve is right when it is next
        // drawn. Only the returned area depends on visibility.
        m_vCurves[static_cast<size_t>(p.ulExData1)]->m_bDirty = 1;
        return bIsVisible() ? m_cRect : CXPRect{};
    }
    // A meter value changes only the momentary curves, so the plot area is enough and no curve
    // needs recomputing.
    if (p.ulObj == OBJ_DEQ_METER && bIsVisible() && m_cParamRef.ulExData1 >= 0 &&
        static_cast<size_t>(m_cParamRef.ulExData1) < m_vCurves.size())
        return cGetLayerRect();
    return CXPRect{};
}

// ---------------------------------------------------------------- background

void CDEQControl::vPaintBackground(IGraphicsContext& c, double s)
{
    // Frequencies are in Hz x 100, so the default limits of 1000 and 2000000 give 1.0 and about
    // 4.30.
    const double L = std::log10(m_ulFreqMin / 100.0);
    const double U = std::log10(m_ulFreqMax / 100.0);
    const int32_t gL = m_cGraphRect.left, gT = m_cGraphRect.top, gR = m_cGraphRect.right,
                  gB = m_cGraphRect.bottom;
    const int32_t W = gR - gL, gH = gB - gT;
    const CGfxColour cWhite{1.0, 1.0, 1.0, 1.0};
    const CGfxColour cMinor{0.5, 0.6, 0.5, 1.0};
    auto I = [s](double v) { return static_cast<int32_t>(v * s); };
    // The half-unit offset puts a line of width 1 on pixel centres, so it does not smear over two
    // pixel rows or columns.
    auto line = [&](double x1, double y1, double x2, double y2)
    { c.vStrokeLine(x1 * s + 0.5, y1 * s + 0.5, x2 * s + 0.5, y2 * s + 0.5); };
    const int32_t nFont = I(10);

    CGraphBackground::vFillPlot(c, CGfxRect{gL * s, gT * s, W * s, gH * s}, m_cBackgroundColour,
                                CGfxPoint{gL * s, gT * s}, CGfxPoint{gL * s, gB * s});
    c.vSetLineWidth(1.0);

    // Steps through 1 to 9 times each power of ten. The U > L test keeps the position formula from
    // dividing by zero. With the default limits and a plot 345 wide, 1000 Hz falls at (3 - 1) /
    // 3.301 x 345 = 209.
    for (int decade = 10; decade <= 100000 && U > L; decade *= 10)
    {
        for (int k = 1; k <= 9 && decade * k <= 29999; ++k)
        {
            const int F = decade * k;
            const int32_t x = static_cast<int32_t>((std::log10(double(F)) - L) / (U - L) * W);
            // A line at the lower limit would fall on the frame, so column 0 is left out along
            // with everything outside the axis.
            if (x <= 0 || x > W)
                continue;
            c.vSetStrokeColour(k == 1 ? cWhite : cMinor);
            line(gL + x, gT, gL + x, gB);
            if ((k == 1 || k == 2 || k == 5) && F >= 11)
            {
                c.vSetStrokeColour(cWhite);
                line(gL + x, gB, gL + x, gB + 3);
                char ach[16];
                if (F < 1000)
                    std::snprintf(ach, sizeof ach, "%dHz", F);
                else
                    std::snprintf(ach, sizeof ach, "%dkHz", F / 1000);
                vDrawText(c, CXPRect{I(gL + x - 20), I(gB + 4), I(gL + x + 20), I(gB + 14)},
                          CXPString("Oxygen"), nFont, CXPString(ach), 0x22, CXPColour(0xFFFFFFFF));
            }
        }
    }

    const int32_t lSpan = m_iGainTop - m_iGainBottom;
    const bool bLabelAll = m_iGainBottom % 2 == 0;
    // Steps by 300, which is 3 dB, up from the lower limit. The default limits give 13 lines, 20
    // pixels apart on a plot 240 high. The span test guards the division inside the loop.
    for (int32_t g = m_iGainBottom; g <= m_iGainTop && lSpan > 0; g += 300)
    {
        const int32_t y = gB - static_cast<int32_t>(double(g - m_iGainBottom) / lSpan * gH);
        c.vSetStrokeColour(g == 0 ? cWhite : cMinor);
        line(gL, y, gR, y);
        if (g != 0 && !bLabelAll)
            continue;
        c.vSetStrokeColour(cWhite);
        line(gL - 3, y, gL, y);
        char ach[16];
        std::snprintf(ach, sizeof ach, "%ddB", g / 100);
        vDrawText(c, CXPRect{0, I(y - 5), I(gL - 4), I(y + 5)}, CXPString("Oxygen"), nFont, CXPString(ach),
                  0x24, CXPColour(0xFFFFFFFF));
    }
    c.vSetStrokeColour(cWhite);
    c.vStrokeRect(CGfxRect{gL * s + 0.5, gT * s + 0.5, W * s, gH * s});
}

void CDEQControl::vBuildBackground()
{
    CGraphBackground::vBuild(m_cRect, m_pBitmapContext, m_pBackgroundImage,
                             [this](IGraphicsContext& c, double s) { vPaintBackground(c, s); });
}

// ---------------------------------------------------------------- drawing

void CDEQControl::vDraw(IGraphicsContext& c, const CXPRect&)
{
    if (!bIsVisible())
        return;
    c.vSaveGState();
    // Any move or resize rebuilds the grid. A change of the axis limits or the background colour
    // alone does not alter the rectangle and so does not trigger a rebuild here.
    if (!(m_cRect == m_cCachedRect))
    {
        vBuildBackground();
        m_cCachedRect = m_cRect;
    }
    CGraphBackground::vDraw(c, m_cRect, m_pBackgroundImage.get(),
                            [this](IGraphicsContext& cContext, double s) { vPaintBackground(cContext, s); });
    const bool bEnabled = bIsEnabled(m_cParamRef);
    // The inner state confines curves and handles to the plot. It must be restored before the
    // button row is drawn, because the buttons lie below the plot and would be clipped away.
    c.vSaveGState();
    c.vClipToRect(cGfxRect(cGetLayerRect()));
    vDrawCurves(c);
    if (bEnabled)
        vDrawBandHandles(c);
    c.vRestoreGState();
    if ((m_ulStyle & STYLE_BAND_BUTTONS) && bEnabled)
        vDrawBandButtons(c);
    c.vRestoreGState();
}

void CDEQControl::vDrawCurves(IGraphicsContext& c)
{
    // Recomputes stale curves first, then paints from back to front: the selected band's area, the
    // momentary fills, and the sum line on top.
    const int32_t W = nGetPlotWidth();
    for (uint32_t i = 0; i < m_vCurves.size(); ++i)
    {
        CEQCurveData* p = m_vCurves[i];
        if (!p->m_bDirty)
            continue;
        if (const CDEQObj* b = pcBand(i))
            vCalculateFilterCurve(i, b->m_ulType, b->m_ulFrequency, b->m_ulQ, lSignedRange(*b),
                                  bIsBypassed(*b));
        // Cleared even when the curve has no CDEQObj behind it; its stored values then stay as
        // they were.
        p->m_bDirty = 0;
    }
    if (W <= 0)
        return;
    const double px = dPixelsPerDB();
    const double y0 = m_cRect.top + dZeroLine();
    const double x0 = m_cRect.left + m_cGraphRect.left;
    const double dTop = m_iGainTop / 100.0, dBottom = m_iGainBottom / 100.0;
    // Reads one column in dB, limited to the axes. Columns beyond the computed points count as 0
    // dB, so the outline falls back to the zero line.
    auto mag = [&](const CEQCurveData* p, int32_t j)
    {
        return static_cast<uint32_t>(j) < p->m_ulNumPoints ? std::clamp(p->m_pdMagnitude[j], dBottom, dTop)
                                                           : 0.0;
    };

    // The selected band's static curve.
    if (m_iSelectedBand >= 0 && static_cast<size_t>(m_iSelectedBand) < m_vCurves.size())
    {
        const CDEQObj* b = pcBand(static_cast<uint32_t>(m_iSelectedBand));
        if (b && !bIsBypassed(*b))
        {
            const CEQCurveData* p = m_vCurves[static_cast<size_t>(m_iSelectedBand)];
            // The outline starts and ends on the 0 dB line, so closing it encloses the area
            // between that line and the curve, for boosts and cuts alike.
            c.vBeginPath();
            c.vMoveTo(x0 + 0.5, y0 + 0.5);
            for (int32_t j = 0; j < W; ++j)
                c.vAddLineTo(x0 + j + 0.5, y0 - mag(p, j) * px + 0.5);
            c.vAddLineTo(m_cRect.left + m_cGraphRect.right + 0.5, y0 + 0.5);
            c.vClosePath();
            c.vSetFillColour(cWithAlpha(m_cSelectionColour, 0.5));
            c.vFillPath(EFillRule::NonZero);
        }
    }

    // Momentary curves: the static curve scaled by the band's present gain change.
    for (uint32_t i = 0; i < m_vCurves.size(); ++i)
    {
        const CDEQObj* b = pcBand(i);
        // A bypassed band acts on nothing; a zero range cannot be scaled.
        if (!b || bIsBypassed(*b) || b->m_lGain == 0)
            continue;
        const double v = cReadValue(ParamRef{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, OBJ_DEQ_METER, 0,
                                             static_cast<int32_t>(i), 0})
                             .lValue;
        // The meter value divided by the range is the share of the range in use. The negative
        // factor suits the addition below, as y grows downwards. With a range of 1200 and a meter
        // value of 600 the factor is -0.5, and a static -12 dB is drawn at y0 + 6 dB, below the
        // zero line.
        const double k = -std::abs(v / b->m_lGain);
        const CEQCurveData* p = m_vCurves[i];
        c.vSaveGState();
        c.vBeginPath();
        c.vMoveTo(x0, y0);
        for (int32_t j = 0; j < W; ++j)
            c.vAddLineTo(x0 + j, y0 + mag(p, j) * k * px);
        c.vAddLineTo(m_cRect.left + m_cGraphRect.right, y0);
        c.vClosePath();
        // The path becomes a clip rather than a fill so that the gradient shows only inside the
        // momentary curve. The saved state undoes the clip before the next band.
        c.vClip(EFillRule::NonZero);
        const double R = std::abs(b->m_lGain) / 100;
        const CGfxColour cRed{0.7, 0.0, 0.0, 0.7}, cYellow{0.7, 0.7, 0.0, 0.7}, cGreen{0.0, 0.7, 0.0, 0.7};
        // The gradient spans the full range on both sides of the zero line, so a colour stands for
        // a fixed share of the range whatever the present gain: green at 0 dB, yellow at 40
        // percent and red at the whole range.
        c.vDrawLinearGradient({{0.0, cRed}, {0.3, cYellow}, {0.5, cGreen}, {0.7, cYellow}, {1.0, cRed}},
                              CGfxPoint{x0, y0 + R * px}, CGfxPoint{x0, y0 - R * px}, 0);
        c.vRestoreGState();
    }

    // The sum of the static curves.
    std::fill(m_pdSum.begin(), m_pdSum.end(), 0.0);
    for (const CEQCurveData* p : m_vCurves)
        for (size_t j = 0; j < m_pdSum.size() && j < p->m_ulNumPoints; ++j)
            m_pdSum[j] += p->m_pdMagnitude[j];
    for (size_t j = 0; j < m_pSumPoints.size() && j < m_pdSum.size(); ++j)
        m_pSumPoints[j] =
            CGfxPoint{x0 + static_cast<double>(j), y0 - std::clamp(m_pdSum[j], dBottom, dTop) * px};
    if (m_pSumPoints.empty())
        return;
    c.vSetLineWidth(3.0);
    c.vSetStrokeColour(m_cSumColour.cGetOpaqueDeviceRGB());
    c.vBeginPath();
    c.vMoveTo(m_pSumPoints[0].x, m_pSumPoints[0].y);
    for (size_t j = 1; j < m_pSumPoints.size(); ++j)
        c.vAddLineTo(m_pSumPoints[j].x, m_pSumPoints[j].y);
    c.vStrokePath();
}

// Centres the handle on the band's frequency and signed range. Using the geometry above, 1 kHz
// with a range of 600 in a cutting mode lies 249 pixels right of the control's left edge and 130 +
// 40 = 170 below its top. Returns an empty rectangle when there is no band.
CXPRect CDEQControl::cGetBandHandleRect(uint32_t ulBand)
{
    const CDEQObj* b = pcBand(ulBand);
    if (!b)
        return CXPRect{};
    const double L = std::log10(m_ulFreqMin / 100.0), U = std::log10(m_ulFreqMax / 100.0);
    const int32_t W = nGetPlotWidth();
    // The floor of 1 Hz keeps the logarithm finite for a frequency of 0.
    const double dFreq = std::max(1.0, b->m_ulFrequency / 100.0);
    const int32_t x = m_cRect.left + m_cGraphRect.left +
                      (U > L ? static_cast<int32_t>(W / (U - L) * (std::log10(dFreq) - L)) : 0);
    double y = m_cRect.top + dZeroLine();
    // Types without a gain have no height to show, so their handle stays on the zero line.
    if (CDEQObj::bTypeHasGain(b->m_ulType))
        y -= lSignedRange(*b) / 100.0 * dPixelsPerDB();
    const int32_t n = static_cast<int32_t>(10 * fScale());
    const int32_t yi = static_cast<int32_t>(y);
    return cNormalised(CXPRect{x - n, yi - n, x + n, yi + n});
}

// Takes its horizontal position from the handle, so a button follows its band's frequency. The
// centre is a third of the space outside the plot up from the bottom: with 300 against 240, 60 / 3
// = 20 pixels.
CXPRect CDEQControl::cGetBandButtonRect(uint32_t ulBand)
{
    const CXPRect h = cGetBandHandleRect(ulBand);
    if (h.bIsEmpty())
        return CXPRect{};
    const int32_t n = static_cast<int32_t>(10 * fScale());
    const int32_t gH = m_cGraphRect.bottom - m_cGraphRect.top;
    const int32_t y = m_cRect.bottom - ((m_cRect.bottom - m_cRect.top) - gH) / 3;
    return CXPRect{h.left, y - n, h.right, y + n};
}

// Shared by handles and buttons, so the selected band is filled in both places. Bands are numbered
// from 1 on screen and from 0 in the code.
void CDEQControl::vDrawBandCircle(IGraphicsContext& c, const CXPRect& r, uint32_t ulBand)
{
    const CGfxRect g = cGfxRect(r);
    if (static_cast<int32_t>(ulBand) == m_iSelectedBand)
    {
        c.vBeginPath();
        c.vAddEllipseInRect(g);
        c.vSetFillColour(cWithAlpha(m_cBackgroundColour, 0.8));
        c.vFillPath(EFillRule::NonZero);
    }
    c.vSetLineWidth(1.0);
    c.vSetStrokeColour(CGfxColour{0.9, 0.9, 0.9, 1.0});
    c.vBeginPath();
    c.vAddEllipseInRect(g);
    c.vStrokePath();
    char ach[16];
    std::snprintf(ach, sizeof ach, "%d", static_cast<int>(ulBand + 1));
    vDrawText(c, r, CXPString("Oxygen"), static_cast<int32_t>(8 * fScale()), CXPString(ach), 0x22,
              CXPColour(0xFFFFFFFF));
}

void CDEQControl::vDrawBandHandles(IGraphicsContext& c)
{
    for (uint32_t i = 0; i < m_vCurves.size(); ++i)
        if (pcBand(i))
            vDrawBandCircle(c, cGetBandHandleRect(i), i);
}

void CDEQControl::vDrawBandButtons(IGraphicsContext& c)
{
    for (uint32_t i = 0; i < m_vCurves.size(); ++i)
        if (pcBand(i))
            vDrawBandCircle(c, cGetBandButtonRect(i), i);
}

// ---------------------------------------------------------------- events

int32_t CDEQControl::nHitBandHandle(const CXPPoint& p)
{
    for (uint32_t i = 0; i < m_vCurves.size(); ++i)
        if (pcBand(i) && bRectContains(cGetBandHandleRect(i), p))
            return static_cast<int32_t>(i);
    return -1;
}

// Without the button style there is no row to hit, even though the rectangles could still be
// computed.
int32_t CDEQControl::nHitBandButton(const CXPPoint& p)
{
    if (!(m_ulStyle & STYLE_BAND_BUTTONS))
        return -1;
    for (uint32_t i = 0; i < m_vCurves.size(); ++i)
        if (pcBand(i) && bRectContains(cGetBandButtonRect(i), p))
            return static_cast<int32_t>(i);
    return -1;
}

// Inverse of the placement in cGetBandHandleRect. A point 170 pixels below the control's top gives
// (130 - 170) / 6.67 x 100, about -600. Both values are limited while still doubles, so the
// integer casts cannot go out of range. A plot without height gives 0 dB and one without width the
// lowest frequency.
void CDEQControl::vPointToBandValues(const CXPPoint& p, int32_t& lGain, uint32_t& ulFrequency) const
{
    const double px = dPixelsPerDB();
    const int32_t W = nGetPlotWidth();
    const double dGain =
        px > 0.0 ? ((m_iGainTop / 100) * px + m_cRect.top + m_cGraphRect.top - p.y) / px * 100.0 : 0.0;
    lGain = static_cast<int32_t>(std::clamp(std::trunc(dGain), double(m_iGainBottom), double(m_iGainTop)));
    const double L = std::log10(m_ulFreqMin / 100.0), U = std::log10(m_ulFreqMax / 100.0);
    const double dFreq =
        W > 0 ? std::pow(10.0, (U - L) * (p.x - m_cRect.left - m_cGraphRect.left) / W + L) * 100.0
              : m_ulFreqMin;
    ulFrequency =
        static_cast<uint32_t>(std::clamp(std::trunc(dFreq), double(m_ulFreqMin), double(m_ulFreqMax)));
}

void CDEQControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t, std::vector<CXPRect>& vecDirty,
                           int32_t nWheel)
{
    if (nType == MOUSE_LEFT_UP)
    {
        // Always let go of the mouse, even when the band became uneditable during the drag.
        m_bDragging = 0;
        if (m_pcPanel && m_pcPanel->m_pcCaptureControl == this)
            m_pcPanel->m_pcCaptureControl = nullptr;
        return;
    }
    if (!bIsEnabled(m_cParamRef))
        return;
    if (nType == MOUSE_LEFT_DOWN)
    {
        const int32_t iHandle = nHitBandHandle(p);
        // Handles take precedence over buttons. A button press only selects its band, while a
        // handle press also starts a drag.
        const int32_t iButton = iHandle < 0 ? nHitBandButton(p) : -1;
        if (iHandle >= 0 || iButton >= 0)
        {
            if (iHandle >= 0)
            {
                m_bDragging = 1;
                // Reset at each handle press, so every drag records its own undo step at its first
                // move.
                m_bUndoRecorded = 0;
            }
            m_iSelectedBand = iHandle >= 0 ? iHandle : iButton;
            vecDirty.push_back(m_cRect);
            if (m_pcPanel)
                m_pcPanel->m_pcCaptureControl = this;
        }
        else if (m_iSelectedBand >= 0 && !m_bDragging)
        {
            m_iSelectedBand = -1;
            vecDirty.push_back(m_cRect);
        }
        std::printf("DEQ Control:: Active Channel: %u, Active Band: %u.\n",
                    static_cast<unsigned>(m_cParamRef.ulChIdx), static_cast<unsigned>(m_iSelectedBand));
        // Sent on each press while enabled, whether or not the selection changed. With nothing
        // selected, -1 goes out as the largest unsigned value.
        vExecute(
            cMakeValue(ParamRef{m_cParamRef.ulDeviceId, -1, 0, ACTIVE_BAND_COMMAND, m_cParamRef.ulChIdx, 0},
                       PVT_INTEGER, static_cast<uint32_t>(m_iSelectedBand)),
            vecDirty);
        return;
    }
    // Moves and wheel turns act only while a handle is held.
    if (!m_bDragging || m_iSelectedBand < 0)
        return;
    const CDEQObj* b = pcBand(static_cast<uint32_t>(m_iSelectedBand));
    if (!b)
        return;
    if (nType == MOUSE_MOVE)
    {
        int32_t G = 0;
        uint32_t F = 0;
        vPointToBandValues(p, G, F);
        const ParamRef rRange = cBandRef(CDEQObj::GAIN, m_iSelectedBand);
        const ParamRef rFreq = cBandRef(CDEQObj::FREQUENCY, m_iSelectedBand);
        const ParamRef rQ = cBandRef(CDEQObj::Q, m_iSelectedBand);
        const CParamValue cRange = cReadValue(rRange), cFreq = cReadValue(rFreq);
        // Runs before the drag's first move writes anything. Q is part of the step because the
        // wheel can change it during the same drag.
        if (!m_bUndoRecorded)
        {
            m_bUndoRecorded = 1;
            vRecordUndoStep({rRange, rFreq, rQ});
        }
        const bool bCut = bIsCuttingMode(b->m_ulModeWord & CDEQObj::FILTER_MODE_MASK);
        // The range is written as a magnitude and the mode supplies the direction, so a drag past
        // the zero line stops at 0. In a cutting mode -600 gives 600 and +300 gives 0; in the
        // others +600 gives 600 and -300 gives 0.
        const int32_t lRange = bCut ? (G <= 0 ? -G : 0) : (G > 0 ? G : 0);
        // Writes only real changes, so a purely horizontal move sends no range.
        if (lRange != cRange.lValue)
            vExecute(cMakeValue(rRange, PVT_LEVEL, lRange), vecDirty);
        if (F != cFreq.ulValue)
            vExecute(cMakeValue(rFreq, PVT_FREQUENCY, F), vecDirty);
        return;
    }
    if (nType == MOUSE_WHEEL)
    {
        const ParamRef rQ = cBandRef(CDEQObj::Q, m_iSelectedBand);
        // The floor of 1 keeps the logarithm finite when Q reads 0.
        const uint32_t ulQ = std::max<uint32_t>(cReadValue(rQ).ulValue, 1);
        // Steps Q by ratio rather than by amount: each wheel unit multiplies it by 2 to the power
        // 0.1, so ten units double it. From 100, one unit gives 107.
        const int iNew =
            iRoundHalfDown(static_cast<float>(std::pow(2.0, std::log2(double(ulQ)) + 0.1 * nWheel)));
        vExecute(cMakeValue(rQ, PVT_Q, std::clamp(iNew, 40, 12800)), vecDirty);
    }
}
