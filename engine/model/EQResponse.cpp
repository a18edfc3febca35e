/*
 * Computes the magnitude in dB and the phase of a filter across the plot columns.
 * vCalculateFilterCurve turns type, frequency, Q and gain into the coefficients of one or more
 * analogue sections, and vAddSectionResponse evaluates a section at each column and adds it to the
 * curve. Sections in cascade multiply, so their dB values and phases add. Columns are spaced
 * evenly in log frequency, and frequencies come in as hundredths of a hertz.
 */
#include "model/EQResponse.h"

#include "model/EQCurveData.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace
{
// Smallest |H| put through the logarithm: a zero landing exactly on a column would give -inf
// and spoil every sum it enters.
constexpr double MIN_MAGNITUDE = 1e-12;

struct CXoverSection
{
    double a1; // 0 for a first-order section
    // High-pass sections divide the crossover frequency by k and low-pass sections multiply it.
    double k;
};

struct CXoverSlope
{
    int nCount;
    CXoverSection acSections[4];
};

constexpr double FIRST = 0.0;

// Indexed by type % 100, so the type numbers fix the order of the rows. The total filter order
// grows from 1 in the first row to 8 in the last three.
const CXoverSlope XOVER_SLOPES[12] = {
    {1, {{FIRST, 1.0}}},
    {1, {{1.7320508075688772, 1.2736}}},
    {1, {{1.4142135623730951, 1.0}}},
    {2, {{FIRST, 1.0}, {FIRST, 1.0}}},
    {2, {{1.447, 1.4524}, {FIRST, 1.327}}},
    {2, {{1.0, 1.0}, {FIRST, 1.0}}},
    {2, {{1.916, 1.4192}, {1.241, 1.5912}}},
    {2, {{1.8477590650225735, 1.0}, {0.7653668647301795, 1.0}}},
    {2, {{1.4142135623730951, 1.0}, {1.4142135623730951, 1.0}}},
    {4, {{1.9763, 1.7837}, {1.787, 1.8376}, {1.4067, 1.9591}, {0.8158, 2.1953}}},
    {4,
     {{1.9615705608064609, 1.0},
      {1.6629392246050905, 1.0},
      {1.1111404660392046, 1.0},
      {0.3901806440322566, 1.0}}},
    {4,
     {{1.8477590650225735, 1.0},
      {1.8477590650225735, 1.0},
      {0.7653668647301795, 1.0},
      {0.7653668647301795, 1.0}}},
};
} // namespace

// With limits 2000 and 2000000 (20 Hz to 20 kHz) and a width of 300, each step is 0.01 decade, so
// column 100 lies at 200 Hz. Both limits must be above zero for the logarithm.
double CEQResponse::dPointFrequency(const CSettings& c, int32_t i)
{
    const double L = std::log10(c.ulLowerFrequency / 100.0);
    const double U = std::log10(c.ulUpperFrequency / 100.0);
    const double step = c.lWidth > 0 ? (U - L) / c.lWidth : 0.0;
    return std::pow(10.0, i * step + L);
}

double CEQResponse::dLimitSectionFrequency(double x, uint32_t ulSampleRate)
{
    const double dMax = ulSampleRate == 48000 ? 22000.0 : 44000.0;
    x = std::min(x, dMax);
    return std::max(x, 10.0);
}

double CEQResponse::dWrapPhase(double d)
{
    // An infinite value would never leave the loops below.
    if (!std::isfinite(d))
        return 0.0;
    // Whole turns in one go, then the last step by step so the bounds match the repeated loop.
    if (std::fabs(d) > 100.0 * TWO_PI)
        d -= std::trunc(d / TWO_PI) * TWO_PI;
    while (d > PI)
        d -= TWO_PI;
    while (d < -PI)
        d += TWO_PI;
    return d;
}

void CEQResponse::vAddSectionResponse(CEQCurveData& cCurve, const CSettings& c, double b2, double b1,
                                      double b0, double a2, double a1, double a0, double f0,
                                      uint32_t ulBandType, uint32_t ulBandFrequency, int32_t lBandGain)
{
    // The negated test on f0 refuses NaN as well as zero and negative values.
    if (!cCurve.m_pdMagnitude || !cCurve.m_pdPhase || c.lWidth <= 0 || !(f0 > 0.0))
        return;
    // Keeps writes inside the arrays; the column spacing still follows the full width.
    const int32_t nPoints = static_cast<int32_t>(std::min<int64_t>(c.lWidth, cCurve.m_ulNumPoints));
    const bool bGraph = c.eVariant == VARIANT_GRAPH;
    const bool bExactPeak = c.eVariant != VARIANT_GRAPHIC_EQ && ulBandType == 0;
    const bool bNotch = bGraph && ulBandType == 5;
    const bool bWrap = bGraph && ulBandType == 7;
    const double fb = ulBandFrequency / 100.0;
    const double L = std::log10(c.ulLowerFrequency / 100.0);
    const double U = std::log10(c.ulUpperFrequency / 100.0);
    const double step = (U - L) / c.lWidth;

    double dPrevFreq = 0.0;
    for (int32_t i = 0; i < nPoints; ++i)
    {
        const double fi = std::pow(10.0, i * step + L);
        const std::complex<double> s(0.0, fi / f0);
        const std::complex<double> N = b2 * s * s + b1 * s + b0;
        const std::complex<double> D = a2 * s * s + a1 * s + a0;
        const std::complex<double> H = N / D;
        const double dAbs = std::abs(H);
        // A response of zero is floored at -240 dB, and a non-finite one, such as a pole on a
        // column, counts as +240 dB.
        double dMag =
            20.0 * std::log10(std::isfinite(dAbs) ? std::max(dAbs, MIN_MAGNITUDE) : 1.0 / MIN_MAGNITUDE);
        double dPhase = std::atan2(H.imag(), H.real());
        if (!std::isfinite(dPhase))
            dPhase = 0.0;

        // A peak or notch centre falling between two columns would be missed, so the first column
        // past it takes the band gain or the lower plot limit instead.
        const bool bCrossing = i >= 1 && dPrevFreq < fb && fb < fi;
        if (bExactPeak && bCrossing)
            cCurve.m_pdMagnitude[i] = lBandGain / 100.0;
        else if (bNotch && bCrossing)
            cCurve.m_pdMagnitude[i] = c.lLowerGainLimit / 100.0;
        else
            cCurve.m_pdMagnitude[i] += dMag;

        // The jump from negative to positive is where the phase passes -180 degrees; pinning the
        // two columns to -PI and PI lets the plotted line reach both edges.
        if (bWrap && i >= 1 && i <= c.lWidth - 2 && cCurve.m_pdPhase[i - 1] < 0.0 && dPhase > 0.0)
        {
            cCurve.m_pdPhase[i - 1] = -PI;
            cCurve.m_pdPhase[i] = PI;
        }
        else
            cCurve.m_pdPhase[i] += dPhase;
        dPrevFreq = fi;
    }
}

void CEQResponse::vCalculateFilterCurve(CEQCurveData& cCurve, const CSettings& c, uint32_t ulType,
                                        uint32_t ulFrequency, uint32_t ulQ, int32_t lGain, bool bBypass,
                                        bool bAccumulate)
{
    // Runs before the early returns, so a bypassed or flat band leaves zeros rather than the
    // former curve.
    if (!bAccumulate && cCurve.m_pdMagnitude && cCurve.m_pdPhase)
    {
        std::fill(cCurve.m_pdMagnitude, cCurve.m_pdMagnitude + cCurve.m_ulNumPoints, 0.0);
        std::fill(cCurve.m_pdPhase, cCurve.m_pdPhase + cCurve.m_ulNumPoints, 0.0);
    }
    const bool bCrossover = ulType >= 100;
    if ((bCrossover && ulFrequency <= 1000) || bBypass || (ulType <= 2 && lGain == 0))
        return;
    if (ulFrequency == 0)
        return; // no section frequency to evaluate at

    const double G = lGain / 100.0;
    const double f = ulFrequency / 100.0;
    // Q 0 would divide by zero in every section.
    const double Q = std::max<uint32_t>(ulQ, 1) / 100.0;
    // The square root of the linear gain: 6 dB gives A = 1.41, and A * A = 2.0 is the 6 dB at the
    // centre of a peak.
    const double A = std::pow(10.0, G / 40.0);
    const double B = std::pow(10.0, std::fabs(G) / 40.0);
    const double rA = std::sqrt(A);

    auto add = [&](double b2, double b1, double b0, double a2, double a1, double a0, double f0)
    { vAddSectionResponse(cCurve, c, b2, b1, b0, a2, a1, a0, f0, ulType, ulFrequency, lGain); };

    switch (ulType)
    {
    case 0:
        // In the last two branches boost widens the numerator and cut the denominator, so a cut
        // mirrors a boost of equal size. The graphic variant reaches the same coefficients through
        // A * B and B / A without testing the sign.
        if (c.eVariant == VARIANT_THUMBNAIL)
            add(1, A / Q, 1, 1, 1 / (A * Q), 1, f);
        else if (c.eVariant == VARIANT_GRAPHIC_EQ)
            add(1, A * B / Q, 1, 1, B / (A * Q), 1, f);
        else if (G > 0)
            add(1, A * A / Q, 1, 1, 1 / Q, 1, f);
        else
            add(1, 1 / Q, 1, 1, 1 / (A * A * Q), 1, f);
        return;
    // Gain is A * A far below f and 1 far above it; type 2 swaps the two ends.
    case 1:
        add(A, A * rA / Q, A * A, A, rA / Q, 1, f);
        return;
    case 2:
        add(A * A, A * rA / Q, A, 1, rA / Q, A, f);
        return;
    case 3:
    case 10:
        add(1, 0, 0, 1, 1 / Q, 1, f);
        return;
    case 4:
    case 9:
        add(0, 0, 1, 1, 1 / Q, 1, f);
        return;
    case 5:
        add(1, 0, 1, 1, 1 / Q, 1, f);
        return;
    case 6:
    {
        if (c.eVariant == VARIANT_THUMBNAIL)
        {
            add(0, -1, 1, 0, 1, 1, f);
            return;
        }
        // The Q field holds the angle in whole degrees; 0 degrees is no shift at all (and 1/t
        // would be infinite).
        const double t = std::tan(-static_cast<double>(ulQ) * PI / 360.0);
        if (ulQ == 0 || !std::isfinite(t) || t == 0.0)
            return;
        // At f the phase is -ulQ degrees with magnitude 1: 90 gives t = -1 and H = (1 - j) / (1 +
        // j) = -j.
        add(0, 1, 1 / t, 0, -1, 1 / t, f);
        return;
    }
    case 7:
        add(1, -1 / Q, 1, 1, 1 / Q, 1, f);
        return;
    case 8:
        add(0, 1 / Q, 0, 1, 1 / Q, 1, f);
        return;
    // The zero lies at 2 * f, and far above it a quarter of the amplitude remains, about -12 dB.
    // Type 12 mirrors this with its zero at f / 2.
    case 11:
        add(0.25, 0, 1, 1, 1.074709263010234, 1, f);
        return;
    case 12:
        add(1, 0, 0.25, 1, 1.074709263010234, 1, f);
        return;
    default:
        break;
    }

    const bool bHigh = ulType >= 100 && ulType <= 111;
    const bool bLow = ulType >= 200 && ulType <= 211;
    if (!bHigh && !bLow)
        return;
    const CXoverSlope& cSlope = XOVER_SLOPES[ulType % 100];
    const bool bLimit = c.eVariant != VARIANT_THUMBNAIL;
    for (int n = 0; n < cSlope.nCount; ++n)
    {
        const CXoverSection& s = cSlope.acSections[n];
        // For 1000 Hz, type 101 evaluates its section at 1000 / 1.2736 = 785 Hz and type 201 at
        // 1273.6 Hz.
        double f0 = bHigh ? f / s.k : f * s.k;
        if (bLimit && s.k != 1.0)
            f0 = dLimitSectionFrequency(f0, c.ulSampleRate);
        const bool bFirst = s.a1 == FIRST;
        if (bHigh)
        {
            if (bFirst)
                add(0, 1, 0, 0, 1, 1, f0);
            else
                add(1, 0, 0, 1, s.a1, 1, f0);
        }
        else
        {
            if (bFirst)
                add(0, 0, 1, 0, 1, 1, f0);
            else
                add(0, 0, 1, 1, s.a1, 1, f0);
        }
    }
}
