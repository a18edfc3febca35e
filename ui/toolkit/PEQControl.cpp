/*
 * Draws a parametric EQ graph and turns mouse actions on it into parameter edits. Curves hold one
 * value per pixel column of the plot; a parameter change merely flags its curve dirty, and the
 * next draw recalculates it, sums the curves and converts the sums to screen points. vSetRect has
 * to run before anything useful is drawn, because it lays out the plot rectangle and sizes the sum
 * and point buffers. The plot rectangle is relative to the control's corner, so drawing and hit
 * testing add m_cRect to it. Gains are in dB x 100 and frequencies in Hz x 100 throughout, and are
 * divided by 100 before any dB or logarithm arithmetic.
 */
#include "ui/toolkit/PEQControl.h"

#include "foundation/SharedHelpers.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "model/EQCurveData.h"
#include "model/FilterDynObj.h"
#include "model/FilterObj.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/EQCurveList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Margins in unscaled pixels; vSetRect and cGetRect pass them through iScale, so the two must keep
// using the same constants.
constexpr int32_t MARGIN_LEFT = 40;
constexpr int32_t MARGIN_TOP = 10;
constexpr int32_t MARGIN_RIGHT = 40;
constexpr int32_t MARGIN_BOTTOM = 30;
constexpr int32_t BUTTON_STRIP = 20;
// With the phase scale shown, the rotated axis captions take this much of each side margin.
constexpr int32_t PHASE_CAPTION_BAND = 14;
// The object number that marks a parameter as belonging to a filter band; the band's curve index
// travels in ulExData1 of the same reference.
constexpr int32_t OBJ_FILTER = 3;

// Curves of these types count towards the sum but get neither handle nor button, and they stop
// vRemovePEQBandCurves.
bool bIsCrossover(uint32_t ulType)
{
    return ulType >= 100;
}

// A lock byte blocks an edit only when it carries every bit of the mask: bit 7 marks any lock, so
// a frequency-only lock (0x82) must still let the gain move. Bit 7 without a method bit locks the
// whole band.
bool bLocked(uint8_t ucLock, uint8_t ucMask)
{
    // 0x80 alone blocks gain, frequency and Q alike, although it does not carry the method bit of
    // their masks.
    if ((ucLock & 0x80) && !(ucLock & 0x7F))
        return true;
    // With lock 0x82 the gain mask 0x81 gives 0x80, which is not the mask, so gain moves; the
    // frequency mask 0x82 gives 0x82 and is blocked. A byte without bit 7, such as 0x01, blocks
    // nothing.
    return (ucLock & ucMask) == ucMask;
}

} // namespace

CPEQControl::CPEQControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                         uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle)
{
}

CPEQControl::~CPEQControl()
{
    // The vector holds raw pointers that belong to this control, so the curves have to be released
    // before the vector goes.
    CEQCurveList::vRemoveAll(m_vecCurves);
}

CXPString CPEQControl::strGetClassName()
{
    return CXPString("CPEQControl");
}

float CPEQControl::fScale() const
{
    // A control without a panel works at scale 1.
    return m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
}

// ---------------------------------------------------------------- curves

CFilterObj* CPEQControl::pcBand(uint32_t ulCurve) const
{
    // Null stands for two cases, an index out of range and a curve whose object is not a filter,
    // so callers have to test the result.
    if (ulCurve >= m_vecCurves.size())
        return nullptr;
    return dynamic_cast<CFilterObj*>(m_vecCurves[ulCurve]->m_pcProcObj);
}

void CPEQControl::vAddCurve(CProcObj* pcProcObj)
{
    // One point more than the plot is wide, so that both edges have a column; a negative width
    // counts as 0 and gives one point. vSetRect uses the same formula, which keeps curves and sum
    // buffers the same length.
    CEQCurveList::vAdd(m_vecCurves, pcProcObj, static_cast<uint32_t>(std::max(0, nGetPlotWidth())) + 1);
}

void CPEQControl::vInsertCurve(CProcObj* pcProcObj, uint32_t n)
{
    CEQCurveList::vInsert(m_vecCurves, pcProcObj, n, static_cast<uint32_t>(std::max(0, nGetPlotWidth())) + 1);
}

void CPEQControl::vRemoveCurve(uint32_t n)
{
    CEQCurveList::vRemove(m_vecCurves, n);
    // The selection is an index, and after a removal it could name a different band, so it is
    // dropped.
    m_iSelectedCurve = -1;
}

void CPEQControl::vRemoveAllCurves()
{
    CEQCurveList::vRemoveAll(m_vecCurves);
    m_iSelectedCurve = -1;
}

// Removes curves from the front up to the first crossover and keeps everything from there on.
// Types 0, 2, 101, 1 leave 101 and 1. A curve without a filter object does not stop the loop and
// is removed too.
void CPEQControl::vRemovePEQBandCurves()
{
    while (!m_vecCurves.empty())
    {
        CFilterObj* f = pcBand(0);
        if (f && bIsCrossover(f->m_ulType))
            break;
        // Deleted before the erase, since the vector would drop the pointer without freeing the
        // curve.
        delete m_vecCurves.front();
        m_vecCurves.erase(m_vecCurves.begin());
    }
    m_iSelectedCurve = -1;
}

void CPEQControl::vSetAllCurvesDirty()
{
    CEQCurveList::vSetAllDirty(m_vecCurves);
}

void CPEQControl::vSetSampleRate(uint32_t ulRate)
{
    // An unchanged rate keeps the calculated curves; a new one invalidates them all, because the
    // response is calculated for the sample rate.
    if (m_ulSampleRate == ulRate)
        return;
    m_ulSampleRate = ulRate;
    vSetAllCurvesDirty();
}

CEQResponse::CSettings CPEQControl::cSettings() const
{
    CEQResponse::CSettings c;
    c.ulLowerFrequency = m_ulLowerFrequencyLimit;
    c.ulUpperFrequency = m_ulUpperFrequencyLimit;
    // The plot width fixes how frequencies map to columns, so curves calculated for one width do
    // not fit another; vSetRect resizes them when it changes.
    c.lWidth = nGetPlotWidth();
    c.lLowerGainLimit = m_lLowerGainLimit;
    c.ulSampleRate = m_ulSampleRate;
    c.eVariant = CEQResponse::VARIANT_GRAPH;
    return c;
}

void CPEQControl::vCalculateFilterCurve(uint32_t ulCurve, uint32_t ulType, uint32_t ulFrequency, uint32_t ulQ,
                                        int32_t lGain, bool bBypass, bool bAccumulate)
{
    if (ulCurve >= m_vecCurves.size())
        return;
    CEQResponse::vCalculateFilterCurve(*m_vecCurves[ulCurve], cSettings(), ulType, ulFrequency, ulQ, lGain,
                                       bBypass, bAccumulate);
}

// Brings flagged curves up to date from their filter objects and tells whether there were any,
// which vDrawOverlayCurve uses to decide if its sum must be rebuilt.
bool CPEQControl::bRecalculateDirty()
{
    bool bAny = false;
    for (uint32_t i = 0; i < m_vecCurves.size(); ++i)
    {
        CEQCurveData* p = m_vecCurves[i];
        if (!p->m_bDirty)
            continue;
        if (CFilterObj* f = pcBand(i))
            vCalculateFilterCurve(i, f->m_ulType, f->m_ulFrequency, f->m_ulQ, f->m_lGain, f->m_ucBypass == 1,
                                  false);
        // Cleared even when the curve has no filter object to calculate from; otherwise it would
        // report a change on every draw.
        p->m_bDirty = 0;
        bAny = true;
    }
    return bAny;
}

// Adds the curves column by column. The magnitudes are in dB, so filters in series add up: +6 dB
// and -2 dB in one column give +4 dB. Run bRecalculateDirty first, or the sum is built from old
// values.
void CPEQControl::vBuildSum()
{
    std::fill(m_vecSumMagnitude.begin(), m_vecSumMagnitude.end(), 0.0);
    std::fill(m_vecSumPhase.begin(), m_vecSumPhase.end(), 0.0);
    for (uint32_t c = 0; c < m_vecCurves.size(); ++c)
    {
        const CEQCurveData* p = m_vecCurves[c];
        const CFilterObj* f = pcBand(c);
        // Types 0 to 12 drop out of the sum with any lock bit set, not just bit 7. Higher types
        // and curves without a filter object are summed whatever their lock.
        if (f && f->m_ulType <= 12 && f->m_ucLockByte != 0)
            continue;
        // The shorter length bounds the loop, so a curve with another number of points cannot run
        // past the sum buffers.
        const size_t n = std::min<size_t>(p->m_ulNumPoints, m_vecSumMagnitude.size());
        for (size_t i = 0; i < n; ++i)
        {
            m_vecSumMagnitude[i] += p->m_pdMagnitude[i];
            m_vecSumPhase[i] += p->m_pdPhase[i];
        }
    }
}

// ---------------------------------------------------------------- geometry

double CPEQControl::dPixelsPerDB() const
{
    // Whole dB in the visible range: limits of -1800 and 1800 give 36, so a plot 360 pixels high
    // has 10 pixels per dB. An empty range gives 0, which callers that divide by the result must
    // check.
    const int32_t nSpan = (m_lUpperGainLimit - m_lLowerGainLimit) / 100;
    // Real division: an integer one puts small plots' zero line at the top.
    return nSpan > 0 ? static_cast<double>(m_cPlotRect.bottom - m_cPlotRect.top) / nSpan : 0.0;
}

int32_t CPEQControl::nZeroLine() const
{
    // Distance from the plot's top down to 0 dB, cut to a whole pixel: an upper limit of 1800 at
    // 10 pixels per dB gives 180.
    return static_cast<int32_t>((m_lUpperGainLimit / 100) * dPixelsPerDB());
}

// Maps a frequency in Hz to an absolute x on a logarithmic axis. With limits of 20 Hz and 20 kHz
// and a plot 600 pixels wide, a decade takes 200 pixels, so 200 Hz lies 200 pixels right of the
// plot's left edge.
double CPEQControl::dFrequencyX(double dHz) const
{
    const double L = std::log10(m_ulLowerFrequencyLimit / 100.0);
    const double U = std::log10(m_ulUpperFrequencyLimit / 100.0);
    // An empty range would divide by zero and a frequency of 0 has no logarithm; both land on the
    // left edge.
    if (U <= L || dHz <= 0.0)
        return m_cPlotRect.left + m_cRect.left;
    return m_cPlotRect.left + m_cRect.left + nGetPlotWidth() / (U - L) * (std::log10(dHz) - L);
}

void CPEQControl::vSetRect(const CXPRect& cRect)
{
    const int32_t w = cRect.right - cRect.left;
    const int32_t h = cRect.bottom - cRect.top;
    // Taken before m_cPlotRect is replaced, since the width is compared below to see whether the
    // buffers still fit.
    const int32_t nOldWidth = nGetPlotWidth();
    // The scale labels keep their room beside the plot and the axis captions beside them.
    const int32_t nCaption = m_bShowPhase ? PHASE_CAPTION_BAND : 0;
    // Relative to the control's corner. At scale 1, a 500 by 300 control without phase or buttons
    // gets 40, 10, 460, 270; with the phase scale the sides move in to 54 and 446.
    CXPRect r{iScale(MARGIN_LEFT + nCaption), iScale(MARGIN_TOP), w - iScale(MARGIN_RIGHT + nCaption),
              h - iScale((m_ulStyle & STYLE_BAND_BUTTONS) ? MARGIN_BOTTOM + BUTTON_STRIP : MARGIN_BOTTOM)};
    m_cPlotRect = cNormalised(r);
    const int32_t nWidth = nGetPlotWidth();
    // Columns depend on the width alone, so a change of height keeps the curves. The empty test
    // covers the first layout, when the width may happen to equal the old one.
    if (nWidth != nOldWidth || m_vecSumMagnitude.empty())
    {
        const uint32_t n = static_cast<uint32_t>(std::max(0, nWidth)) + 1;
        CEQCurveList::vResize(m_vecCurves, n);
        m_vecSumMagnitude.assign(n, 0.0);
        m_vecSumPhase.assign(n, 0.0);
        m_vecSumPoints.assign(n, CGfxPoint{});
        m_vecPhasePoints.assign(n, CGfxPoint{});
    }
    // Comes last; the layout above works from the argument, as m_cRect still holds the old
    // rectangle until here.
    CBaseControl::vSetRect(cRect);
}

// The graph's area in absolute coordinates, one pixel beyond the basic margins on each side so
// that the frame's stroke is included.
CXPRect CPEQControl::cGetRect()
{
    // The fixed margins whatever the style: with the band-button strip the plot ends 20 pixels
    // higher, but the axis labels under it must still be redrawn with the graph.
    return CXPRect{m_cRect.left + iScale(MARGIN_LEFT) - 1, m_cRect.top + iScale(MARGIN_TOP) - 1,
                   m_cRect.right - iScale(MARGIN_RIGHT) + 1, m_cRect.bottom - iScale(MARGIN_BOTTOM) + 1};
}

CXPRect CPEQControl::cOnMouseLeave()
{
    m_bHover = 0;
    CXPRect r;
    bUnionRect(r, m_cRect, cGetRect());
    return r;
}

// The square around a band's handle, used for both drawing and hit testing. It is empty for
// crossovers and for indices without a filter.
CXPRect CPEQControl::cGetHandleRect(uint32_t ulCurve)
{
    const CFilterObj* f = pcBand(ulCurve);
    if (!f || bIsCrossover(f->m_ulType))
        return CXPRect{};
    const double x = dFrequencyX(f->m_ulFrequency / 100.0);
    double y = m_cRect.top + m_cPlotRect.top + nZeroLine();
    // Types 0 to 2 sit at their gain, so +600 at 10 pixels per dB is 60 pixels above the zero
    // line. The other types stay on the zero line.
    if (f->m_ulType <= 2)
        y -= f->m_lGain / 100.0 * dPixelsPerDB();
    const int32_t nHalf = static_cast<int32_t>(10 * fScale());
    return cNormalised(CXPRect{static_cast<int32_t>(x) - nHalf, static_cast<int32_t>(y) - nHalf,
                               static_cast<int32_t>(x) + nHalf, static_cast<int32_t>(y) + nHalf});
}

CXPRect CPEQControl::cGetBandButtonRect(uint32_t k)
{
    const float s = fScale();
    const int32_t nRadius = static_cast<int32_t>(10 * s);
    const int32_t w = m_cRect.right - m_cRect.left;
    // Buttons are about 22 scaled pixels apart, and those past the width get an empty rectangle,
    // which callers read as no button. At scale 1 a width of 500 gives 22.7, so indices up to 22
    // are placed.
    if (s <= 0.0f || static_cast<float>(k) >= w / (22 * s))
        return CXPRect{};
    // The height not taken by the plot, top and bottom margins together. With the button strip at
    // scale 1 that is 10 + 50 = 60, which puts the centres 20 pixels above the control's bottom.
    const int32_t M = (m_cRect.bottom - m_cRect.top) - (m_cPlotRect.bottom - m_cPlotRect.top);
    const int32_t cx = m_cRect.left + static_cast<int32_t>(10 * s + k * (20 * s + 2));
    const int32_t cy = m_cRect.bottom - M / 3;
    return CXPRect{cx - nRadius, cy - nRadius, cx + nRadius, cy + nRadius};
}

// ---------------------------------------------------------------- updates

ParamRef CPEQControl::cBandRef(int32_t lMethod) const
{
    // Addresses the selected band, so a selection must exist; vOnMouse returns before using it
    // when the index is negative.
    return ParamRef{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, OBJ_FILTER, lMethod, m_iSelectedCurve, 0};
}

uint8_t CPEQControl::ucGetMoveLock(const CFilterObj* pBand) const
{
    return pBand ? pBand->m_ucLockByte : 0;
}

CXPRect CPEQControl::cOnParamChanged(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    if (r.ulDeviceId != m_cParamRef.ulDeviceId || r.ulChIdx != m_cParamRef.ulChIdx || r.ulObj != OBJ_FILTER ||
        r.ulExData1 < 0 || static_cast<size_t>(r.ulExData1) >= m_vecCurves.size())
        return CXPRect{};
    // Flagged even while the control is hidden, so that the curve is recalculated when it is next
    // drawn.
    m_vecCurves[static_cast<size_t>(r.ulExData1)]->m_bDirty = 1;
    return bIsVisible() ? m_cRect : CXPRect{};
}

bool CPEQControl::bIsParamRef(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    return r.ulDeviceId == m_cParamRef.ulDeviceId && r.ulChIdx == m_cParamRef.ulChIdx &&
           r.ulObj == OBJ_FILTER && m_cParamRef.ulExData1 >= 0 &&
           static_cast<size_t>(m_cParamRef.ulExData1) < m_vecCurves.size() + m_vecOverlayGraphs.size();
}

// ---------------------------------------------------------------- drawing

void CPEQControl::vBuildPoints()
{
    const int32_t nWidth = nGetPlotWidth();
    const double dPx = dPixelsPerDB();
    const double dHeight = m_cPlotRect.bottom - m_cPlotRect.top;
    // Absolute y of 0 dB, the base line for magnitude and phase alike. Screen y grows downwards,
    // hence the subtractions below.
    const double dTop = m_cRect.top + m_cPlotRect.top + nZeroLine();
    const double dUpper = m_lUpperGainLimit / 100.0;
    const double dLower = m_lLowerGainLimit / 100.0;
    const size_t n = std::min<size_t>(static_cast<size_t>(std::max(0, nWidth)) + 1, m_vecSumPoints.size());
    for (size_t j = 0; j < n && j < m_vecSumMagnitude.size(); ++j)
    {
        const double x = m_cPlotRect.left + m_cRect.left + static_cast<double>(j);
        // Beyond the limits the curve runs along the plot's edge instead of leaving it.
        const double m = std::clamp(m_vecSumMagnitude[j], dLower, dUpper);
        m_vecSumPoints[j] = CGfxPoint{x, dTop - m * dPx};
        const double p = CEQResponse::dWrapPhase(m_vecSumPhase[j]);
        // One full turn of phase spans the plot height, so a quarter turn in a plot 260 pixels
        // high moves the point 65 pixels from the zero line.
        m_vecPhasePoints[j] = CGfxPoint{x, dTop - p * dHeight / CEQResponse::TWO_PI};
    }
}

void CPEQControl::vDrawBackground(IGraphicsContext& c)
{
    const double L = std::log10(m_ulLowerFrequencyLimit / 100.0);
    const double U = std::log10(m_ulUpperFrequencyLimit / 100.0);
    const int32_t pl = m_cRect.left + m_cPlotRect.left, pt = m_cRect.top + m_cPlotRect.top;
    const int32_t pr = m_cRect.left + m_cPlotRect.right, pb = m_cRect.top + m_cPlotRect.bottom;
    const int32_t nWidth = pr - pl, nHeight = pb - pt;
    const CGfxColour cWhite{1.0, 1.0, 1.0, 1.0};
    const CGfxColour cMinor{0.5, 0.6, 0.5, 1.0};
    const CGfxColour cBlack{0.0, 0.0, 0.0, 1.0};
    c.vSaveGState();
    // Half a pixel of offset centres the one-pixel lines on pixels; on whole coordinates they
    // would straddle two and blur.
    c.vTranslate(0.5, 0.5);
    if (!m_bOutsidePlotOnly)
    {
        c.vSaveGState();
        c.vBeginPath();
        c.vAddRect(CGfxRect{double(pl), double(pt), double(nWidth), double(nHeight)});
        c.vClip(EFillRule::NonZero);
        c.vDrawLinearGradient(
            {{0.0, cBlack}, {0.5, m_cBackgroundColour.cGetOpaqueDeviceRGB()}, {1.0, cBlack}},
            CGfxPoint{0.0, double(pt)}, CGfxPoint{0.0, double(pb)}, 0);
        c.vRestoreGState();
    }
    c.vSetLineWidth(1.0);

    // An empty frequency range draws no grid, which also keeps U - L from being a zero divisor
    // below.
    for (int decade = 10; decade <= 100000 && U > L; decade *= 10)
    {
        // Lines at 1 to 9 times each decade below 30 kHz, so the last one is 20 kHz.
        for (int k = 1; k <= 9 && decade * k < 30000; ++k)
        {
            const int F = decade * k;
            const int32_t x = static_cast<int32_t>((std::log10(double(F)) - L) / (U - L) * nWidth);
            // A line exactly on the left edge is dropped together with its label, while one on the
            // right edge is kept: with a lower limit of 20 Hz, the 20 Hz mark does not appear.
            if (x <= 0 || x > nWidth)
                continue;
            c.vSetStrokeColour(k == 1 ? cWhite : cMinor);
            // A line on the plot's edge reaches the pixels about its corners, which the gradient
            // does not cover.
            if (!m_bOutsidePlotOnly || x == nWidth)
                c.vStrokeLine(pl + x, pt, pl + x, pb);
            if ((k == 1 || k == 2 || k == 5) && F >= 11)
            {
                c.vSetStrokeColour(cWhite);
                c.vStrokeLine(pl + x, pb, pl + x, pb + 3);
                char ach[16];
                if (F < 1000)
                    std::snprintf(ach, sizeof ach, "%dHz", F);
                else
                    std::snprintf(ach, sizeof ach, "%dkHz", F / 1000);
                vDrawText(c, CXPRect{pl + x - 20, pb + 4, pl + x + 20, pb + 14}, CXPString("Oxygen"), 10,
                          CXPString(ach), 0x22, CXPColour(0xFFFFFFFF));
            }
        }
    }

    const int32_t lSpan = m_lUpperGainLimit - m_lLowerGainLimit;
    const bool bLabelAll = m_lLowerGainLimit % 2 == 0;
    // Lines every 3 dB counted up from the lower limit, not from 0: limits of -1800 and 1800 give
    // 13 lines, with 0 dB among them.
    for (int32_t g = m_lLowerGainLimit; g <= m_lUpperGainLimit && lSpan > 0; g += 300)
    {
        // Measured up from the plot's bottom: with limits of -1800 and 1800 and a height of 240,
        // the -1500 line is 300 / 3600 * 240 = 20 pixels up.
        const int32_t y = pb - static_cast<int32_t>(float(g - m_lLowerGainLimit) / float(lSpan) * nHeight);
        c.vSetStrokeColour(g == 0 ? cWhite : cMinor);
        if (!m_bOutsidePlotOnly || y <= pt || y >= pb)
            c.vStrokeLine(pl, y, pr, y);
        if (g != 0 && !bLabelAll)
            continue;
        char ach[16];
        c.vSetStrokeColour(cWhite);
        c.vStrokeLine(pl - 3, y, pl, y);
        std::snprintf(ach, sizeof ach, "%ddB", g / 100);
        vDrawText(c, CXPRect{m_cRect.left, y - 5, pl - 4, y + 5}, CXPString("Oxygen"), 10, CXPString(ach),
                  0x24, CXPColour(0xFFFFFFFF));
        if (m_bShowPhase)
        {
            // The phase labels share the gain lines: 1800 reads +180 and -300 reads -30. Limits of
            // -1800 and 1800 thus span the one turn that vBuildPoints fits into the plot height.
            c.vStrokeLine(pr, y, pr + 3, y);
            if (g > 0)
                std::snprintf(ach, sizeof ach, "+%d", g / 10);
            else
                std::snprintf(ach, sizeof ach, "%d", -((-g) / 10));
            vDrawText(c, CXPRect{pr + 4, y - 5, m_cRect.right, y + 5}, CXPString("Oxygen"), 10,
                      CXPString(ach), 0x21, m_cPhaseColour);
        }
    }
    if (m_bShowPhase)
    {
        const int32_t yMid = pt + nHeight / 2 + 30;
        vDrawTextRotated(c, CXPRect{m_cRect.left + 5, yMid, m_cRect.left + 205, yMid + 12},
                         CXPString("Oxygen"), 10, CXPString("Gain / dB"), 0x12, CXPColour(0xFFFFFFFF), 270);
        vDrawTextRotated(c, CXPRect{m_cRect.right - 8, yMid, m_cRect.right + 192, yMid + 12},
                         CXPString("Oxygen"), 10, CXPString("Phase / degrees"), 0x12, m_cPhaseColour, 270);
    }
    c.vSetStrokeColour(cWhite);
    c.vStrokeRect(CGfxRect{double(pl), double(pt), double(nWidth), double(nHeight)});
    c.vRestoreGState();
    m_cBackgroundRect = m_cRect;
}

// Reuses vDraw for what surrounds the plot. The flag makes vDraw and vDrawBackground leave out the
// fill, the inner grid lines and the curves, and has to be cleared afterwards or the next normal
// draw would lack them too.
void CPEQControl::vDrawUnderLayer(IGraphicsContext& c, const CXPRect& rDirty)
{
    m_bOutsidePlotOnly = true;
    vDraw(c, rDirty);
    m_bOutsidePlotOnly = false;
}

void CPEQControl::vDraw(IGraphicsContext& c, const CXPRect&)
{
    if (!bIsVisible())
        return;
    vDrawBackground(c);
    const bool bEditable = bIsEnabled(m_cParamRef);
    if (m_bOutsidePlotOnly)
    {
        // The buttons lie below the plot, so they belong to this pass as well as to the full one.
        if ((m_ulStyle & STYLE_BAND_BUTTONS) && bEditable)
            vDrawBandButtons(c);
        return;
    }
    c.vSaveGState();
    c.vBeginPath();
    c.vAddRect(cGfxRect(CXPRect{m_cRect.left + m_cPlotRect.left, m_cRect.top + m_cPlotRect.top,
                                m_cRect.left + m_cPlotRect.right, m_cRect.top + m_cPlotRect.bottom}));
    // Keeps thick strokes and handles near the limits from spilling over the scales.
    c.vClip(EFillRule::NonZero);
    vDrawCurves(c);
    if (m_bShowOverlays && m_cParamRef.ulDeviceId != PARAMREF_SYSTEM_GROUP)
        for (CPEQControl* p : m_vecOverlayGraphs)
            if (p)
                p->vDrawOverlayCurve(c);
    if (bEditable)
        vDrawBandHandles(c);
    if (m_bShowTraces)
        for (uint32_t ulSlot = 0; ulSlot < 5; ++ulSlot)
            vDrawRTATrace(c, ulSlot);
    // Lifts the clip before the buttons are drawn; they are outside the plot and would otherwise
    // be cut away.
    c.vRestoreGState();
    if ((m_ulStyle & STYLE_BAND_BUTTONS) && bEditable)
        vDrawBandButtons(c);
}

void CPEQControl::vDrawCurves(IGraphicsContext& c)
{
    // Has to come first: both the selected band's area and the sum read the curves' points.
    bRecalculateDirty();
    const bool bGroup = m_cParamRef.ulDeviceId == PARAMREF_SYSTEM_GROUP;
    const double dPx = dPixelsPerDB();
    const double dTop = m_cRect.top + m_cPlotRect.top + nZeroLine();
    const int32_t nWidth = nGetPlotWidth();
    if (m_iSelectedCurve >= 0 && static_cast<size_t>(m_iSelectedCurve) < m_vecCurves.size() && nWidth > 0)
    {
        const CFilterObj* f = pcBand(static_cast<uint32_t>(m_iSelectedCurve));
        // For a single device, a bypassed or locked band gets no area; in a system group it is
        // drawn regardless.
        if (bGroup || (f && f->m_ucBypass != 1 && f->m_ucLockByte == 0))
        {
            const CEQCurveData* p = m_vecCurves[static_cast<size_t>(m_iSelectedCurve)];
            const double x0 = m_cRect.left + m_cPlotRect.left;
            c.vBeginPath();
            // The outline starts on the zero line, follows the curve and returns to the zero line
            // at the right edge, so the fill covers what lies between the curve and 0 dB, for
            // boosts and cuts alike.
            c.vMoveTo(x0, dTop);
            for (int32_t j = 0; j < nWidth && static_cast<uint32_t>(j) < p->m_ulNumPoints; ++j)
            {
                const double m =
                    std::clamp(p->m_pdMagnitude[j], m_lLowerGainLimit / 100.0, m_lUpperGainLimit / 100.0);
                c.vAddLineTo(x0 + j + 0.5, dTop - m * dPx + 0.5);
            }
            c.vAddLineTo(m_cRect.left + m_cPlotRect.right, dTop);
            c.vClosePath();
            c.vSetFillColour(cWithAlpha(m_cSelectedAreaColour, 0.5));
            c.vFillPath(EFillRule::NonZero);
        }
    }
    vBuildSum();
    vBuildPoints();
    auto stroke = [&](const std::vector<CGfxPoint>& v, CGfxColour col)
    {
        if (v.empty() || nWidth <= 0)
            return;
        c.vSetLineWidth(3.0);
        c.vSetStrokeColour(col);
        c.vBeginPath();
        c.vMoveTo(v[0].x, v[0].y);
        // One point per pixel column, the last one step below the upper limit: the curves hold no
        // value for the column at the limit itself, whose point would fall back to 0 dB.
        for (size_t i = 1; i < v.size() && i < static_cast<size_t>(nWidth); ++i)
            c.vAddLineTo(v[i].x, v[i].y);
        c.vStrokePath();
    };
    if (!m_vecCurves.empty())
    {
        stroke(m_vecSumPoints, m_cSumColour.cGetOpaqueDeviceRGB());
        if (m_bShowPhase)
            stroke(m_vecPhasePoints, m_cPhaseColour.cGetOpaqueDeviceRGB());
    }
    else
    {
        // The hint invites adding a band: only true where bands can be added; a disabled graph
        // says instead what it waits for, when its owner gave a text for that.
        const CXPString& str = bIsEnabled(m_cParamRef) ? m_strEmptyText : m_strDisabledText;
        if (!str.bIsEmpty())
            vDrawText(c,
                      CXPRect{m_cRect.left + m_cPlotRect.left, m_cRect.top + m_cPlotRect.top,
                              m_cRect.left + m_cPlotRect.right, m_cRect.top + m_cPlotRect.bottom},
                      CXPString("Oxygen"), 20, str, 0x22, CXPColour(0xFFFFFFFF));
    }
}

// Called by another graph on its overlay. The points come from this control's own rectangle and
// limits, so the curve lines up with the caller's scales just where both controls share position,
// size and limits.
void CPEQControl::vDrawOverlayCurve(IGraphicsContext& c)
{
    // Sum and points are kept between draws and rebuilt when a curve has changed.
    if (bRecalculateDirty() || m_vecSumPoints.empty())
    {
        vBuildSum();
        vBuildPoints();
    }
    if (m_vecCurves.empty() || m_vecSumPoints.empty())
        return;
    c.vSetLineWidth(3.0);
    // The colour's alpha of 0 to 255 becomes an opacity of 0 to 1, so 128 is about one half.
    c.vSetStrokeColour(cWithAlpha(m_cOverlayColour, m_cOverlayColour.m_ucAlpha / 255.0));
    c.vBeginPath();
    c.vMoveTo(m_vecSumPoints[0].x, m_vecSumPoints[0].y);
    for (size_t i = 1; i < m_vecSumPoints.size() && i < static_cast<size_t>(std::max(0, nGetPlotWidth()));
         ++i)
        c.vAddLineTo(m_vecSumPoints[i].x, m_vecSumPoints[i].y);
    c.vStrokePath();
}

void CPEQControl::vDrawHandleCircle(IGraphicsContext& c, const CXPRect& r, uint32_t ulCurve, uint32_t ulType)
{
    const CGfxRect g = cGfxRect(r);
    c.vSetLineWidth(1.0);
    c.vSetStrokeColour(CGfxColour{0.9, 0.9, 0.9, 1.0});
    c.vBeginPath();
    c.vAddEllipseInRect(g);
    if (static_cast<int32_t>(ulCurve) == m_iSelectedCurve)
    {
        c.vSetFillColour(cWithAlpha(m_cSumColour, 0.8));
        c.vFillPath(EFillRule::NonZero);
        // The ellipse is added afresh so that the outline below has a path of its own after the
        // fill.
        c.vBeginPath();
        c.vAddEllipseInRect(g);
    }
    c.vStrokePath();
    const int32_t nSize = static_cast<int32_t>(8 * fScale());
    char ach[16];
    // Bands are numbered from 1 on screen: curve 0 shows "1".
    std::snprintf(ach, sizeof ach, "%d", static_cast<int>(ulCurve + 1));
    vDrawText(c, r, CXPString("Oxygen"), nSize, CXPString(ach), 0x22, CXPColour(0xFFFFFFFF));
    const char* pszTag = ulType == 7 ? "AP" : ulType == 6 ? "Ph" : nullptr;
    if (pszTag)
    {
        const int32_t h = r.bottom - r.top;
        // The tag goes one circle height above the handle, clear of the number inside it.
        vDrawText(c, CXPRect{r.left, r.top - h, r.right, r.bottom - h}, CXPString("Oxygen"), nSize,
                  CXPString(pszTag), 0x22, CXPColour(0xFFFFFFFF));
    }
}

void CPEQControl::vDrawBandHandles(IGraphicsContext& c)
{
    const bool bGroup = m_cParamRef.ulDeviceId == PARAMREF_SYSTEM_GROUP;
    for (uint32_t i = 0; i < m_vecCurves.size(); ++i)
    {
        const CFilterObj* f = pcBand(i);
        // A single device hides the handles of bands with any lock bit set; a system group shows
        // them.
        if (!f || bIsCrossover(f->m_ulType) || (!bGroup && f->m_ucLockByte != 0))
            continue;
        vDrawHandleCircle(c, cGetHandleRect(i), i, f->m_ulType);
    }
}

void CPEQControl::vDrawBandButtons(IGraphicsContext& c)
{
    for (uint32_t i = 0; i < m_vecCurves.size(); ++i)
    {
        const CXPRect r = cGetBandButtonRect(i);
        const CFilterObj* f = pcBand(i);
        if (!f || bIsCrossover(f->m_ulType) || (r.right == r.left))
            continue;
        if (!bButtonShown(i))
            continue;
        // A type that matches no tag, so the buttons carry just their number.
        vDrawHandleCircle(c, r, i, 0xFFFFFFFFu);
    }
}

// Shared by drawing and hit testing, so a hidden button cannot be clicked. A dynamic band decides
// by bIsBandHidden, other filters by bit 7 of the lock byte: 0x82 hides the button, 0x02 does not.
bool CPEQControl::bButtonShown(uint32_t ulCurve) const
{
    const CFilterObj* f = pcBand(ulCurve);
    if (!f || bIsCrossover(f->m_ulType))
        return false;
    if (m_cParamRef.ulDeviceId == PARAMREF_SYSTEM_GROUP)
        return true;
    if (const auto* d = dynamic_cast<const CFilterDynObj*>(f))
        return !d->bIsBandHidden();
    return (f->m_ucLockByte & 0x80) == 0;
}

// ---------------------------------------------------------------- events

int32_t CPEQControl::iHitHandle(const CXPPoint& p)
{
    // The first match wins, so where handles overlap the band with the lowest index is picked.
    for (uint32_t i = 0; i < m_vecCurves.size(); ++i)
    {
        const CFilterObj* f = pcBand(i);
        if (f && !bIsCrossover(f->m_ulType) && bRectContains(cGetHandleRect(i), p))
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t CPEQControl::iHitButton(const CXPPoint& p)
{
    if (!(m_ulStyle & STYLE_BAND_BUTTONS))
        return -1;
    for (uint32_t i = 0; i < m_vecCurves.size(); ++i)
    {
        const CXPRect r = cGetBandButtonRect(i);
        if (r.right != r.left && bButtonShown(i) && bRectContains(r, p))
            return static_cast<int32_t>(i);
    }
    return -1;
}

void CPEQControl::vAnnounceSelection(std::vector<CXPRect>& vecDirty)
{
    ParamRef r;
    if (m_cParamRef.ulDeviceId == PARAMREF_SYSTEM_GROUP)
        r = ParamRef{PARAMREF_SYSTEM_GROUP, m_cParamRef.ulChIdx, PARAMREF_SYSTEM_GROUP, 1002, 0, 0};
    else
    {
        // For a single device the channel moves into the extra data and the channel field holds
        // -1; the value sent carries the band index.
        r = ParamRef{m_cParamRef.ulDeviceId, -1, 0, 1000, m_cParamRef.ulChIdx, 0};
        std::printf("PEQ Control:: Active Channel: %u, Active Band: %u.\n",
                    static_cast<unsigned>(m_cParamRef.ulChIdx), static_cast<unsigned>(m_iSelectedCurve));
    }
    // Through the unsigned cast, no selection (-1) is sent as 4294967295, not as a negative
    // number.
    vExecute(cMakeValue(r, PVT_ONOFF + 1, static_cast<int64_t>(static_cast<uint32_t>(m_iSelectedCurve))),
             vecDirty);
}

void CPEQControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t, std::vector<CXPRect>& vecDirty,
                           int32_t nWheel)
{
    if (nType == MOUSE_LEFT_UP)
    {
        // Handled before the enabled test, so a drag ends and the capture is released even if the
        // control was disabled in the meantime.
        m_bDragging = 0;
        if (m_pcPanel && m_pcPanel->m_pcCaptureControl == this)
            m_pcPanel->m_pcCaptureControl = nullptr;
        return;
    }
    if (nType == MOUSE_DOUBLE_CLICK)
    {
        // A double click on a handle or button changes nothing; elsewhere it toggles the phase
        // scale, on a disabled graph too.
        if (iHitHandle(p) < 0 && iHitButton(p) < 0)
        {
            m_bShowPhase = !m_bShowPhase;
            // The phase captions take room from the side margins, so the plot's width changes and
            // the curves have to be resized.
            vSetRect(m_cRect);
            m_cBackgroundRect = CXPRect{};
            // The scales and captions beside the plot move: what lies under the graph's own layer
            // changes too. A redraw of exactly that layer would show it over the old labels, so the
            // rectangle asked for is one pixel larger, which the hosting view repaints whole.
            vecDirty.push_back(
                CXPRect{m_cRect.left - 1, m_cRect.top - 1, m_cRect.right + 1, m_cRect.bottom + 1});
        }
        return;
    }
    if (!bIsEnabled(m_cParamRef))
        return;
    if (nType == MOUSE_LEFT_DOWN)
    {
        const int32_t iHandle = iHitHandle(p);
        // Handles take precedence over buttons.
        const int32_t iButton = iHandle < 0 ? iHitButton(p) : -1;
        if (iHandle >= 0)
        {
            m_bDragging = 1;
            // Each press on a handle starts a new undo step, recorded at the first move rather
            // than here, so a plain click leaves none.
            m_bUndoRecorded = 0;
            m_iSelectedCurve = iHandle;
            m_cDragOrigin = p;
            m_bMovedAcross = m_bMovedUpDown = false;
        }
        else if (iButton >= 0)
            m_iSelectedCurve = iButton;
        if (iHandle >= 0 || iButton >= 0)
        {
            vecDirty.push_back(m_cRect);
            if (m_pcPanel)
                m_pcPanel->m_pcCaptureControl = this;
        }
        else if (m_iSelectedCurve >= 0 && !m_bDragging)
        {
            m_iSelectedCurve = -1;
            vecDirty.push_back(m_cRect);
        }
        // Sent for each left press on an enabled graph, including one that leaves the selection as
        // it was.
        vAnnounceSelection(vecDirty);
        return;
    }
    // Moves and wheel turns count only while a handle is held, so the wheel does not alter Q for a
    // band that is merely selected.
    if (!m_bDragging || m_iSelectedCurve < 0)
        return;
    const CFilterObj* f = pcBand(static_cast<uint32_t>(m_iSelectedCurve));
    const uint8_t ucLock = ucGetMoveLock(f);
    if (nType == MOUSE_MOVE)
    {
        const double dPx = dPixelsPerDB();
        const int32_t nWidth = nGetPlotWidth();
        // Both are divisors below.
        if (dPx <= 0.0 || nWidth <= 0)
            return;
        // The inverse of the handle's position: at 10 pixels per dB with an upper limit of 1800, a
        // pointer 120 pixels below the plot's top gives (180 - 120) / 10 * 100 = 600.
        const double dGain =
            ((m_lUpperGainLimit / 100) * dPx + m_cPlotRect.top + m_cRect.top - p.y) / dPx * 100.0;
        // Clamped to the 16-bit range before the cast, because converting a floating-point value
        // that does not fit is undefined; the gain limits apply afterwards.
        const int32_t lGain = std::clamp<int32_t>(static_cast<int16_t>(std::clamp(dGain, -32768.0, 32767.0)),
                                                  m_lLowerGainLimit, m_lUpperGainLimit);
        const double L = std::log10(m_ulLowerFrequencyLimit / 100.0);
        const double U = std::log10(m_ulUpperFrequencyLimit / 100.0);
        // The inverse of dFrequencyX: with 20 Hz to 20 kHz over 600 pixels, 200 pixels from the
        // left edge gives 200 Hz, stored as 20000.
        const double dFreq =
            std::pow(10.0, (U - L) * (p.x - m_cPlotRect.left - m_cRect.left) / nWidth + L) * 100.0;
        // The limits apply before the conversion, since a pointer far outside the plot can give a
        // value too large for 32 bits.
        const uint32_t ulFreq =
            static_cast<uint32_t>(std::clamp(dFreq, static_cast<double>(m_ulLowerFrequencyLimit),
                                             static_cast<double>(m_ulUpperFrequencyLimit)));
        const ParamRef rGain = cBandRef(CFilterObj::GAIN), rFreq = cBandRef(CFilterObj::FREQUENCY),
                       rQ = cBandRef(CFilterObj::Q);
        const CParamValue cGain = cReadValue(rGain), cFreq = cReadValue(rFreq);
        if (!m_bUndoRecorded)
        {
            // Recorded once per drag and before this move's edits, so one undo takes back the
            // whole movement. Q is included because the wheel can change it during the same drag.
            m_bUndoRecorded = 1;
            vRecordUndoStep({rGain, rFreq, rQ});
        }
        // An axis the pointer has not moved along keeps its value: a handle sits between pixel
        // columns and rows, so converting the unmoved coordinate back would shift the band.
        m_bMovedAcross = m_bMovedAcross || p.x != m_cDragOrigin.x;
        // Once set, the flags hold until the next press, so bringing the pointer back to its
        // origin still sends the value for that place.
        m_bMovedUpDown = m_bMovedUpDown || p.y != m_cDragOrigin.y;
        // Sent only on a real change; the two axes are tested separately, so a band with one of
        // them locked still follows the pointer along the other.
        if (m_bMovedUpDown && lGain != cGain.lValue && !bLocked(ucLock, 0x81))
            vExecute(cMakeValue(rGain, PVT_LEVEL, lGain), vecDirty);
        if (m_bMovedAcross && ulFreq != cFreq.ulValue && !bLocked(ucLock, 0x82))
            vExecute(cMakeValue(rFreq, PVT_FREQUENCY, ulFreq), vecDirty);
        return;
    }
    if (nType == MOUSE_WHEEL)
    {
        if (bLocked(ucLock, 0x84))
            return;
        const ParamRef rQ = cBandRef(CFilterObj::Q);
        // At least 1, as a Q of 0 has no logarithm.
        const uint32_t ulQ = std::max<uint32_t>(cReadValue(rQ).ulValue, 1);
        // Ten wheel units double the Q and one multiplies it by about 1.07: 100 becomes 107.
        // Working in the logarithm makes steps feel alike at low and high values.
        const int iNew =
            iRoundHalfDown(static_cast<float>(std::pow(2.0, std::log2(double(ulQ)) + 0.1 * nWheel)));
        vExecute(cMakeValue(rQ, PVT_Q, std::clamp(iNew, 40, 12800)), vecDirty);
    }
}
