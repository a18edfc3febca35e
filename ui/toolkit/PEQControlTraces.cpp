// Live measurement traces on the parametric EQ graph: the reduction of a stream's points on the
// stream's thread, and their drawing as a line or bars on the main thread.

#include "core/MeasurementStreams.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/PEQControl.h"

#include <cmath>

namespace
{
// Bands per octave of each banding index.
constexpr int32_t s_anBandsPerOctave[7] = {0, 48, 24, 12, 6, 3, 1};

// Sums the power of the points strictly inside (lo, hi), from k on; k is left at the first point
// at or above hi.
void vSumPower(const MeasurementTrace& v, size_t& k, double lo, double hi, double& dSum, uint32_t& ulCount)
{
    // Points must come in ascending frequency, because k moves forward and stops at the first one
    // at or above hi. That lets neighbouring intervals share one k, so a whole trace is reduced in
    // a single pass.
    dSum = 0.0;
    ulCount = 0;
    for (; k < v.size(); ++k)
    {
        const double F = v[k].fFrequency;
        if (F >= hi)
            break;
        if (F > lo)
        {
            // Levels are dB, so they are added as power: two points at 0 dB give 1 + 1 = 2, which
            // reads back as about 3 dB.
            dSum += std::pow(10.0, v[k].fLevel / 10.0);
            ++ulCount;
        }
    }
}
} // namespace

void CPEQControl::vGetBandGeometry(uint32_t ulBanding, float L, int32_t m, float& fCentre, float& fWidth)
{
    // An index outside the table is treated as 0, which has no bands and gives width 0; a caller
    // must not divide by that width.
    const int32_t n = s_anBandsPerOctave[ulBanding < 7 ? ulBanding : 0];
    // An octave counts as 0.3 decades, so index 4 with 6 bands per octave gives bands 0.05 wide.
    fWidth = n > 0 ? 0.3f / static_cast<float>(n) : 0.0f;
    if (n <= 0)
    {
        fCentre = 0.0f;
        return;
    }
    const float h = fWidth / 2.0f;
    // The grid is anchored on 1 kHz (log10 = 3), and g1 is the number of bands from band 0 up to
    // it. With a 10 Hz limit (L = 1) and one band per octave, g1 = int(1.85 / 0.3) + 1 = 7, so
    // band 0 is centred at 0.9 and its upper edge, 1.05, lies just inside the plot.
    const int32_t g1 = static_cast<int32_t>((3.0f - h - L) / fWidth) + 1;
    fCentre = 3.0f - static_cast<float>(g1) * fWidth + static_cast<float>(m) * fWidth;
}

void CPEQControl::vUpdateRTATrace(const MeasurementTrace& v, uint32_t ulSlot, int32_t lGainOffset)
{
    if (!m_bShowTraces || ulSlot >= 5)
        return;
    IMeasurementStreams* pStreams = pcGetMeasurementStreams();
    uint32_t ulBanding = pStreams ? pStreams->ulGetBanding() : 0;
    if (ulBanding > 6)
        ulBanding = 0;
    // Stored for vDrawRTATrace, which must know whether a trace position is a pixel column (0) or
    // a band number.
    m_ulBanding = ulBanding;
    // The limits are held in hundredths of a hertz: 1000 is 10 Hz, so L = 1, and 2000000 is 20
    // kHz, so U is about 4.3.
    const float L = std::log10(static_cast<float>(m_ulLowerFrequencyLimit) / 100.0f);
    const float U = std::log10(static_cast<float>(m_ulUpperFrequencyLimit) / 100.0f);
    const int32_t W = nGetPlotWidth();
    const double dOffset = lGainOffset / 100.0;

    std::vector<CTracePoint> vecResult;
    size_t k = 0;
    double dSum = 0.0;
    uint32_t ulCount = 0;
    if (ulBanding != 0)
    {
        float d = 0.0f, c0 = 0.0f;
        vGetBandGeometry(ulBanding, L, 0, c0, d);
        const float h = d / 2.0f;
        // g1 must follow the same formula as vGetBandGeometry. With L = 1, U = 4.3 and octave
        // bands, g1 = 7 and g0 = 3 + 2 = 5, so 12 bands run up to the one centred at 4.2, whose
        // upper edge passes U.
        const int32_t g1 = static_cast<int32_t>((3.0f - h - L) / d) + 1;
        const int32_t g0 = static_cast<int32_t>((U - 3.0f - h) / d) + 2;
        for (int32_t m = 0; m < g0 + g1 && k < v.size(); ++m)
        {
            const float c = c0 + static_cast<float>(m) * d;
            vSumPower(v, k, std::pow(10.0f, c - h), std::pow(10.0f, c + h), dSum, ulCount);
            // A band without points stores nothing, as the logarithm of zero power is minus
            // infinity. A band holds the total power of its points, while a pixel column below
            // holds their mean: two 0 dB points give 3 dB in a band and 0 dB in a column.
            if (ulCount > 0)
                vecResult.push_back(CTracePoint{static_cast<uint32_t>(m),
                                                static_cast<float>(10.0 * std::log10(dSum) + dOffset)});
        }
    }
    else
    {
        for (int32_t x = 0; x < W && k < v.size(); ++x)
        {
            // Each column reaches half a pixel to either side of its own frequency. On a 330-pixel
            // plot from 10 Hz to 20 kHz, column 0 covers about 9.89 to 10.12 Hz.
            const double lo = std::pow(10.0, (x - 0.5) / W * (U - L) + L);
            const double hi = std::pow(10.0, (x + 0.5) / W * (U - L) + L);
            vSumPower(v, k, lo, hi, dSum, ulCount);
            if (ulCount > 0)
                vecResult.push_back(
                    CTracePoint{static_cast<uint32_t>(x),
                                static_cast<float>(10.0 * std::log10(dSum) -
                                                   10.0 * std::log10(double(ulCount)) + dOffset)});
        }
    }
    // The lock covers only the swap, so drawing never waits for the reduction above. Empty input
    // swaps in an empty trace and thereby clears the slot.
    std::lock_guard<std::mutex> cLock(m_cTraceLock);
    m_avecTraces[ulSlot].swap(vecResult);
}

void CPEQControl::vDrawRTATrace(IGraphicsContext& c, uint32_t ulSlot)
{
    if (ulSlot >= 5)
        return;
    IMeasurementStreams* pStreams = pcGetMeasurementStreams();
    CXPColour cColour;
    if (!pStreams || !pStreams->bGetStreamMeasurementColour(ulSlot, cColour))
        return;
    const double dPx = dPixelsPerDB();
    const double dSpan = (m_lUpperGainLimit - m_lLowerGainLimit) / 100;
    // 0 dB sits at half the gain span below the top of the plot: with limits of 1800 and -1800 the
    // span is 36 dB and the line lies 18 dB down.
    const double dZero = m_cRect.top + m_cPlotRect.top + dSpan / 2 * dPx;
    const uint32_t ulBanding = m_ulBanding;
    std::vector<CGfxPoint>& vecPoints = m_avecTracePoints[ulSlot];
    if (ulBanding == 0)
    {
        {
            // The points are copied under the lock and stroked after it is released, so the
            // stream's thread is not held up by the drawing.
            std::lock_guard<std::mutex> cLock(m_cTraceLock);
            const std::vector<CTracePoint>& t = m_avecTraces[ulSlot];
            vecPoints.resize(t.size());
            for (size_t i = 0; i < t.size(); ++i)
                vecPoints[i] = CGfxPoint{double(m_cPlotRect.left + m_cRect.left) + t[i].ulPosition,
                                         dZero - t[i].fLevel * dPx};
        }
        if (vecPoints.empty())
            return;
        c.vBeginPath();
        c.vMoveTo(vecPoints[0].x, vecPoints[0].y);
        for (size_t i = 1; i < vecPoints.size(); ++i)
            c.vAddLineTo(vecPoints[i].x, vecPoints[i].y);
        c.vSetLineWidth(2.0);
        c.vSetStrokeColour(cColour.cGetDeviceRGB());
        c.vStrokePath();
        return;
    }
    const float L = std::log10(static_cast<float>(m_ulLowerFrequencyLimit) / 100.0f);
    const double dBottom = m_cRect.top + m_cPlotRect.bottom;
    std::vector<CGfxRect> vecBars;
    {
        std::lock_guard<std::mutex> cLock(m_cTraceLock);
        for (const CTracePoint& p : m_avecTraces[ulSlot])
        {
            float fCentre = 0.0f, d = 0.0f;
            // The position is a band number here, and the geometry comes from the function the
            // reduction used, so each bar covers the band it was summed over.
            vGetBandGeometry(ulBanding, L, static_cast<int32_t>(p.ulPosition), fCentre, d);
            const double x0 = static_cast<int32_t>(dFrequencyX(std::pow(10.0f, fCentre - d / 2)));
            const double x1 = static_cast<int32_t>(dFrequencyX(std::pow(10.0f, fCentre + d / 2)));
            const double y = dZero - p.fLevel * dPx;
            // Skips bars less than one whole pixel wide and levels at or below the bottom of the
            // plot, which would have no height.
            if (x1 > x0 && dBottom > y)
                vecBars.push_back(CGfxRect{x0, y, x1 - x0, dBottom - y});
        }
    }
    if (vecBars.empty())
        return;
    c.vSetFillColour(cColour.cGetDeviceRGB());
    for (const CGfxRect& r : vecBars)
        c.vFillRect(r);
}
