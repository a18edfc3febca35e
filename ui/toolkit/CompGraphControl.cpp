/*
 * Plots the output level of a dynamics processor against its input level over a decibel grid.
 * bTransfer reads the processor's settings and gives the output for one input level,
 * vCalculateCurve stores one point per whole decibel, and vDrawCurve strokes those points. A
 * change of the shown object's parameters refills the points at once, whereas a new rectangle only
 * raises a flag that makes the next vDraw render the background and refill the points. The plot
 * rectangle is relative to the control but the points are in panel coordinates, so they go stale
 * when the control moves.
 */
#include "ui/toolkit/CompGraphControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/GraphicsImage.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/GraphBackground.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int32_t OBJ_COMPRESSOR = 5;
constexpr int32_t OBJ_DEQ_BAND = 6;
constexpr int32_t OBJ_LEVEL_METER = 10;

} // namespace

// Steps are counted in whole decibels: a range of 0 to 50 has none, and its top is raised to 100,
// which is one decibel. The curve's pixel step is a division by this count.
CCompGraphControl::CCompGraphControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                     uint32_t ulStyle, int32_t iRangeTop, int32_t iRangeBottom,
                                     uint32_t ulCurveColour, uint32_t ulBackgroundColour)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_iRangeTop(iRangeTop), m_iRangeBottom(iRangeBottom),
      m_cBackgroundColour(ulBackgroundColour), m_cCurveColour(ulCurveColour)
{
    // A range under one whole decibel has no steps to draw: keep at least one.
    if (nGetSteps() < 1)
        m_iRangeTop = (nGetBottomDB() + 1) * 100;
    // The plot rectangle is all zeros until this call derives it from the control's size.
    vSetRect(cRect);
}

CCompGraphControl::~CCompGraphControl() = default;

CXPString CCompGraphControl::strGetClassName()
{
    return CXPString("CCompGraphControl");
}

void CCompGraphControl::vSetParamRef(const ParamRef& cRef)
{
    // The base takes the new reference first, because the curve is read through it.
    CBaseControl::vSetParamRef(cRef);
    vCalculateCurve();
}

void CCompGraphControl::vOnMouse(int32_t, const CXPPoint&, int32_t, std::vector<CXPRect>&, int32_t) {}

CXPRect CCompGraphControl::cOnMouseLeave()
{
    m_bHover = 0;
    CXPRect r;
    bUnionRect(r, m_cRect, cGetRect());
    return r;
}

void CCompGraphControl::vSetRect(const CXPRect& cRect)
{
    const int32_t w = cRect.right - cRect.left;
    const int32_t h = cRect.bottom - cRect.top;
    if (m_ulStyle & STYLE_COMPACT)
        m_cGraphRect = cNormalised(CXPRect{0, 0, w, h});
    else
    {
        // If iScale leaves the numbers as they are, a control of 300 by 200 gets a plot from 40 to
        // 280 across and from 20 to 160 down. In a control narrower than its margins the edges
        // would cross; min and max swap them, so a width of 50 gives 30 to 40.
        const int32_t l = iScale(40), t = iScale(20), rm = iScale(20), bm = iScale(40);
        m_cGraphRect =
            CXPRect{std::min(l, w - rm), std::min(t, h - bm), std::max(l, w - rm), std::max(t, h - bm)};
    }
    m_bChanged = true;
    CBaseControl::vSetRect(cRect);
}

ParamRef CCompGraphControl::cObjectRef(int32_t lMethod) const
{
    // The extra number is passed on for an EQ band only; other objects are read with 0.
    const int32_t x1 = m_cParamRef.ulObj == OBJ_DEQ_BAND ? m_cParamRef.ulExData1 : 0;
    return ParamRef{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, m_cParamRef.ulObj, lMethod, x1, 0};
}

bool CCompGraphControl::bIsParamRef(const CParamValue& cValue)
{
    const ParamRef& q = cValue.m_cParamRef;
    if (q.ulDeviceId != m_cParamRef.ulDeviceId || q.ulChIdx != m_cParamRef.ulChIdx)
        return false;
    // The method is not compared, since a change of any setting of the object can alter the curve.
    return (q.ulObj == m_cParamRef.ulObj && q.ulExData1 == m_cParamRef.ulExData1) ||
           q.ulObj == OBJ_LEVEL_METER;
}

CXPRect CCompGraphControl::cOnParamChanged(const CParamValue& cValue)
{
    const ParamRef& q = cValue.m_cParamRef;
    if (q.ulDeviceId != m_cParamRef.ulDeviceId || q.ulChIdx != m_cParamRef.ulChIdx)
        return CXPRect{};
    if (q.ulObj == m_cParamRef.ulObj && q.ulExData1 == m_cParamRef.ulExData1)
    {
        // The points are refilled even while the control is hidden, so that they are current when
        // it is shown again.
        vCalculateCurve();
        return bIsVisible() ? m_cRect : CXPRect{};
    }
    // The level does not shape the curve, so a redraw is enough: vDrawCurve reads the level
    // itself.
    if (q.ulObj == OBJ_LEVEL_METER && bIsVisible())
        return m_cRect;
    return CXPRect{};
}

// ---------------------------------------------------------------- the transfer law

bool CCompGraphControl::bTransfer(double x, double& y) const
{
    if (m_cParamRef.ulObj == OBJ_COMPRESSOR)
    {
        const double T = cReadValue(cObjectRef(0)).lValue / 100.0;
        // A ratio below 1:1 is no compression; 0 would divide by zero.
        const uint32_t R = std::max<uint32_t>(cReadValue(cObjectRef(1)).ulValue, 1);
        // K is half the width of the knee, which reaches from T - K to T + K. The absolute value
        // keeps these two in order.
        const double K = std::abs(cReadValue(cObjectRef(4)).lValue / 100.0);
        // g is the share of the overshoot that is taken away. With T = -20, R = 4 and K = 5, g is
        // 0.75: an input of -10 gives -10 - 10 * 0.75 = -17.5, and -20, in the knee, gives -20 -
        // 25 * 0.75 / 20 = -20.9375. At -15 both formulas give -18.75, so the pieces join. With K
        // = 0 the first two branches take every input and the division by K is not reached.
        const float g = static_cast<float>(1.0 - 1.0 / R);
        if (x <= T - K)
            y = x;
        else if (x >= T + K)
            y = x - (x - T) * g;
        else
            y = x - (x - T + K) * (x - T + K) * g / (4.0 * K);
        return true;
    }
    if (m_cParamRef.ulObj == OBJ_DEQ_BAND)
    {
        const double T = cReadValue(cObjectRef(5)).lValue / 100.0;
        // At least 1, as two of the modes divide by it.
        const double R = std::max<uint32_t>(cReadValue(cObjectRef(6)).ulValue, 1);
        // G limits how far the output may depart from the input in each of the four modes.
        const double G = cReadValue(cObjectRef(1)).lValue / 100.0;
        const uint32_t ulMode = cReadValue(cObjectRef(10)).ulValue;
        switch (ulMode)
        {
        // With T = -30, R = 2 and G = 6, an input of -20 would rise to -10; that is 10 dB of gain,
        // so it is held at -14.
        case 1: // upward expansion above the threshold
            y = x < T ? x : T + (x - T) * R;
            if (y - x > G)
                y = x + G;
            break;
        // With T = -30, R = 4 and G = 6, an input of -10 would fall to -25, a cut of 15 dB, and is
        // held at -16.
        case 2: // downward compression above the threshold
            y = x < T ? x : T + (x - T) / R;
            if (x - y > G)
                y = x - G;
            break;
        // With T = -30, R = 2 and G = 6, an input of -50 would rise to -40 and is held at -44.
        case 4: // upward compression below the threshold
            y = x > T ? x : T - (T - x) / R;
            if (y - x > G)
                y = x + G;
            break;
        // With T = -30, R = 2 and G = 6, an input of -33 falls to -36, within the limit, while -40
        // would fall to -50 and is held at -46.
        case 8: // downward expansion below the threshold
            y = x > T ? x : T - (T - x) * R;
            if (x - y > G)
                y = x - G;
            break;
        case 0:
            return false;
        default:
            y = 0.0;
            break;
        }
        return true;
    }
    return false;
}

void CCompGraphControl::vCalculateCurve()
{
    // Clearing comes before the checks, so an object without a law leaves no points and vDrawCurve
    // draws nothing.
    m_pCurvePoints.clear();
    const int32_t N = nGetSteps();
    const bool bComp = m_cParamRef.ulObj == OBJ_COMPRESSOR;
    if ((!bComp && m_cParamRef.ulObj != OBJ_DEQ_BAND) || N < 1)
        return;
    const int32_t W = m_cGraphRect.right - m_cGraphRect.left;
    // One decibel takes the same number of pixels on both axes, taken from the width, so that
    // equal input and output lie on a 45 degree line. A plot 200 wide with a range of -50 to 0 has
    // 4 pixels per decibel.
    const float px = static_cast<float>(W) / static_cast<float>(N);
    const double dLeft = m_cRect.left + m_cGraphRect.left;
    const double dBottom = m_cRect.top + m_cGraphRect.bottom;
    const double dHalf = bComp ? 0.5 : 0.0;
    const int32_t nBottom = nGetBottomDB();
    m_pCurvePoints.resize(static_cast<size_t>(N) + 1);
    for (int32_t i = 0; i <= N; ++i)
    {
        const double x = nBottom + i;
        double y = 0.0;
        if (!bTransfer(x, y))
        {
            // Mode 0 draws nothing: every point on the plot's bottom-left corner.
            m_pCurvePoints[static_cast<size_t>(i)] = CGfxPoint{dLeft, dBottom};
            continue;
        }
        // At 4 pixels per decibel and a bottom of -50, an input of -20 with an output of -25 lies
        // 120 pixels right of and 100 above the plot's corner.
        m_pCurvePoints[static_cast<size_t>(i)] =
            CGfxPoint{dLeft + dHalf + i * px, dBottom + dHalf - (y - nBottom) * px};
    }
}

// ---------------------------------------------------------------- drawing

void CCompGraphControl::vPaintBackground(IGraphicsContext& c, double s)
{
    const bool bCompact = (m_ulStyle & STYLE_COMPACT) != 0;
    const int32_t w = m_cRect.right - m_cRect.left, h = m_cRect.bottom - m_cRect.top;
    const int32_t gL = m_cGraphRect.left, gT = m_cGraphRect.top, gR = m_cGraphRect.right,
                  gB = m_cGraphRect.bottom;
    const int32_t W = gR - gL;
    auto S = [s](double v) { return v * s; };
    auto I = [s](double v) { return static_cast<int32_t>(v * s); };
    const CGfxColour cWhite{1.0, 1.0, 1.0, 1.0};

    if (!bCompact)
    {
        const uint32_t ulRadius = static_cast<uint32_t>(I(20));
        vFillRoundedRectRGBA(c, CXPRect{0, 0, I(w), I(h)}, ulRadius, 0.1f, 0.1f, 0.1f, 1.0f);
        vStrokeRoundedRectColour(c, CXPRect{I(1), I(1), I(w - 2), I(h - 2)}, ulRadius,
                                 static_cast<uint32_t>(std::max(1, I(3))), CXPColour(0xFFC0C0C0));
    }

    CGraphBackground::vFillPlot(c, CGfxRect{S(gL), S(gT), S(W), S(gB - gT)}, m_cBackgroundColour,
                                CGfxPoint{S(gL), S(gT)}, CGfxPoint{S(gR), S(gB)});

    // Grid every 10 dB from the round value at or below the bottom.
    const float b = m_iRangeBottom / 100.0f, t = m_iRangeTop / 100.0f;
    // fmod keeps the sign of its first argument: a bottom of -65 gives -65 + 5 = -60 as the first
    // line.
    const int32_t nFirst = static_cast<int32_t>(b - std::fmod(std::trunc(b), 10.0f));
    c.vSetLineWidth(1.0);
    c.vSetStrokeColour(CGfxColour{0.5, 0.5, 0.5, 1.0});
    for (int32_t v = nFirst; v <= static_cast<int32_t>(t) && t > b; v += 10)
    {
        // One offset serves both the vertical and the horizontal line of a value. From -60 to 0
        // over a width of 240, the value -20 lies 40 / 60 * 240 = 160 from the corner.
        const int32_t B = static_cast<int32_t>((v - b) / (t - b) * W);
        const double xv = S(gL + B) + 0.5, yh = S(gB - B) + 0.5;
        c.vSetStrokeColour(CGfxColour{0.5, 0.5, 0.5, 1.0});
        c.vStrokeLine(xv, S(gT) + 0.5, xv, S(bCompact ? gB : gB + 3) + 0.5);
        c.vStrokeLine(S(bCompact ? gL : gL - 3) + 0.5, yh, S(gR) + 0.5, yh);
        if (bCompact)
            continue;
        // The longest int takes 11 characters, so with the unit and the final zero 14 are enough.
        char ach[16];
        std::snprintf(ach, sizeof ach, "%ddB", v);
        vDrawText(c, CXPRect{I(gL + B - 20), I(gB + 4), I(gL + B + 20), I(gB + 14)}, CXPString("Oxygen"),
                  I(8), CXPString(ach), 0x22, CXPColour(0xFFFFFFFF));
        vDrawText(c, CXPRect{I(gL - 40), I(gB - B - 5), I(gL - 2), I(gB - B + 5)}, CXPString("Oxygen"), I(8),
                  CXPString(ach), 0x24, CXPColour(0xFFFFFFFF));
    }

    // In the compact style the plot ends at the control's own edge, so the right and bottom lines
    // move in by one to stay inside.
    const int32_t nRight = bCompact ? gR - 1 : gR, nBottom = bCompact ? gB - 1 : gB;
    c.vSetStrokeColour(cWhite);
    c.vBeginPath();
    c.vMoveTo(S(gL) + 0.5, S(gT) + 0.5);
    c.vAddLineTo(S(nRight) + 0.5, S(gT) + 0.5);
    c.vAddLineTo(S(nRight) + 0.5, S(nBottom) + 0.5);
    c.vAddLineTo(S(gL) + 0.5, S(nBottom) + 0.5);
    c.vClosePath();
    c.vStrokePath();
}

void CCompGraphControl::vBuildBackground()
{
    ++m_nBackgroundBuilds;
    CGraphBackground::vBuild(m_cRect, m_pBitmapContext, m_pBackgroundImage,
                             [this](IGraphicsContext& c, double s) { vPaintBackground(c, s); });
}

void CCompGraphControl::vDraw(IGraphicsContext& c, const CXPRect&)
{
    if (!bIsVisible())
        return;
    c.vSaveGState();
    // Position counts as well as size, because the curve points include the control's place in the
    // panel.
    if (m_bChanged || !(m_cRect == m_cCachedRect))
    {
        vBuildBackground();
        m_cCachedRect = m_cRect;
        m_bChanged = false;
        vCalculateCurve();
    }
    CGraphBackground::vDraw(c, m_cRect, m_pBackgroundImage.get(),
                            [this](IGraphicsContext& cContext, double s) { vPaintBackground(cContext, s); });
    // The clip is set after the background, whose frame and labels lie outside the plot. It cuts
    // off curve parts whose output leaves the range.
    c.vClipToRect(CGfxRect{double(m_cRect.left + m_cGraphRect.left), double(m_cRect.top + m_cGraphRect.top),
                           double(m_cGraphRect.right - m_cGraphRect.left),
                           double(m_cGraphRect.bottom - m_cGraphRect.top)});
    vDrawCurve(c);
    c.vRestoreGState();
}

void CCompGraphControl::vDrawCurve(IGraphicsContext& c)
{
    if (m_pCurvePoints.empty())
        return;
    const int32_t N = nGetSteps();
    if (m_cParamRef.ulObj == OBJ_COMPRESSOR)
    {
        const int32_t L =
            cReadValue(ParamRef{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, OBJ_LEVEL_METER, 0, 0, 0})
                .lValue;
        const double T = cReadValue(cObjectRef(0)).lValue / 100.0;
        // With a range of -60 to 0 and a level of -2000, k is 60 - 20 = 40 and the area ends at
        // point 39. A level of -6000 gives 0 and no area is drawn.
        const int32_t k = L < 100 ? N + L / 100 : N;
        if (k > 0)
        {
            // There are N + 1 points, so the last index must not pass N.
            const size_t nLast = static_cast<size_t>(std::min(k, N + 1)) - 1;
            c.vSaveGState();
            c.vBeginPath();
            c.vMoveTo(m_pCurvePoints[0].x, m_pCurvePoints[0].y);
            for (size_t i = 1; i <= nLast; ++i)
                c.vAddLineTo(m_pCurvePoints[i].x, m_pCurvePoints[i].y);
            // From the point of the current level the edge runs flat to the right, so the area is
            // as high as the output for that level.
            c.vAddLineTo(m_cRect.right - 1, m_pCurvePoints[nLast].y);
            c.vAddLineTo(m_cRect.right - 1, m_cRect.bottom - 1);
            c.vClosePath();
            c.vClip(EFillRule::NonZero);
            // The threshold sets where yellow sits between red at the top and green at the bottom:
            // with a top of 0, T = -20 and N = 60 it is a third of the way down the control.
            // Clamping keeps the stops in order when the threshold lies outside the range.
            const double dYellow = std::clamp((nGetTopDB() - T) / N, 0.0, 1.0);
            c.vDrawLinearGradient({{0.0, CGfxColour{0.9, 0.0, 0.0, 0.8}},
                                   {dYellow, CGfxColour{0.9, 0.9, 0.0, 0.8}},
                                   {1.0, CGfxColour{0.0, 0.9, 0.0, 0.8}}},
                                  CGfxPoint{double(m_cRect.left), double(m_cRect.top)},
                                  CGfxPoint{double(m_cRect.left), double(m_cRect.bottom)}, 0);
            c.vRestoreGState();
        }
    }
    // The curve is stroked after the area, and after its clip is lifted, so that the line lies
    // whole on top of the colours.
    c.vSetLineWidth(2.0);
    c.vSetStrokeColour(m_cCurveColour.cGetOpaqueDeviceRGB());
    c.vBeginPath();
    c.vMoveTo(m_pCurvePoints[0].x, m_pCurvePoints[0].y);
    for (size_t i = 1; i < m_pCurvePoints.size(); ++i)
        c.vAddLineTo(m_pCurvePoints[i].x, m_pCurvePoints[i].y);
    c.vStrokePath();
}
