#include "ui/panels/rz8/RZ8ControlPanel.h"

// The monitor view (view 133): one impedance graph per output, two to a row under the "Monitor
// Info:" box with the device's status text in up to three columns; and the mixer's channel-name
// boxes (view 143), built here with the graphs. Impedance curves arrive from the comms thread as
// (frequency in Hz, impedance in ohms) points; the panel keeps them and turns them into the
// graph's pixels on the main thread, again whenever a graph changes size.

#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/ImpedanceGraphControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
int32_t nRZ8MonTrunc(float f)
{
    return static_cast<int32_t>(f);
}

// The graph's axes: 10 Hz to 20 kHz and 1 to 1000 ohms, both logarithmic.
constexpr double RZ8_IMPEDANCE_FREQ_MIN = 10.0;
constexpr double RZ8_IMPEDANCE_FREQ_MAX = 20000.0;
constexpr double RZ8_IMPEDANCE_OHMS_MIN = 1.0;
constexpr double RZ8_IMPEDANCE_OHMS_MAX = 1000.0;

// The points in pixels of a plot nWidth x nHeight: x right of its left edge, y up from its bottom.
std::vector<CImpedanceGraphControl::CPoint>
vecRZ8ImpedancePixels(const std::vector<std::pair<int32_t, float>>& vecPoints, int32_t nWidth,
                      int32_t nHeight)
{
    std::vector<CImpedanceGraphControl::CPoint> vecPixels;
    if (nWidth <= 0 || nHeight <= 0)
        return vecPixels;
    vecPixels.reserve(vecPoints.size());
    const double dFreqSpan = std::log(RZ8_IMPEDANCE_FREQ_MAX / RZ8_IMPEDANCE_FREQ_MIN);
    const double dOhmsSpan = std::log(RZ8_IMPEDANCE_OHMS_MAX / RZ8_IMPEDANCE_OHMS_MIN);
    for (const auto& [lFrequency, fOhms] : vecPoints)
    {
        // A device's value outside the axes (or not a number) is held at the nearest edge.
        const double f = std::clamp(double(lFrequency), RZ8_IMPEDANCE_FREQ_MIN, RZ8_IMPEDANCE_FREQ_MAX);
        const double z = std::isnan(fOhms)
                             ? RZ8_IMPEDANCE_OHMS_MIN
                             : std::clamp(double(fOhms), RZ8_IMPEDANCE_OHMS_MIN, RZ8_IMPEDANCE_OHMS_MAX);
        CImpedanceGraphControl::CPoint p;
        p.x = uint32_t(std::lround(double(nWidth) * std::log(f / RZ8_IMPEDANCE_FREQ_MIN) / dFreqSpan));
        p.y = float(double(nHeight) * std::log(z / RZ8_IMPEDANCE_OHMS_MIN) / dOhmsSpan);
        vecPixels.push_back(p);
    }
    return vecPixels;
}
} // namespace

void CRZ8ControlPanel::vBuildMonitorPage()
{
    const int32_t d = m_pcDevice->m_ulDeviceId;
    for (uint32_t n = 0; n < MAX_OUTPUTS; ++n)
    {
        auto* pc = pcAddControl(new CImpedanceGraphControl(this, CXPRect{0, 0, iScale(80), iScale(50)},
                                                           ParamRef{d, int32_t(n), 500, 0, 0, 0}, 0),
                                ulViewMask({133}));
        pc->m_cBackgroundColour = CXPColour(0xFF006D85);
        pc->m_cCurveColour = CXPColour(0xFFD0D0D0);
        m_pcImpedanceGraph[n] = pc;
    }
    for (uint32_t i = 0; i < MAX_INPUTS; ++i)
    {
        auto* pc = pcAddControl(new CTextControl(this, CXPRect{0, 0, iScale(52), iScale(15)},
                                                 ParamRef{d, -1, int32_t(i), 22, 0, 0}, 0, 1300000, nullptr,
                                                 0x4A3101),
                                ulViewMask({143}));
        pc->m_nEditFormat = 15;
        pc->m_cBackgroundColour = CXPColour(0xFFDDDDDD);
        pc->m_cTextStyle.vSetFont(pc->m_cTextStyle.m_strFontName, pc->m_cTextStyle.m_cColour, 8.0f);
        pc->m_cTextColour = CXPColour(0xFF000000);
        m_pcMixerChannelNameText[i] = pc;
    }
}

void CRZ8ControlPanel::vSetImpedanceData(uint32_t ulChannel,
                                         const std::vector<std::pair<int32_t, float>>& vecPoints)
{
    // The graphs are numbered by output; the device may name the output by its channel (8-15).
    const uint32_t n =
        ulChannel >= MAX_INPUTS && ulChannel < MAX_CHANNELS ? ulChannel - MAX_INPUTS : ulChannel;
    if (n >= MAX_OUTPUTS)
        return;
    vCallOnMainThread([this, n, vecPoints]() { vOnImpedanceData(vecPoints, n); });
}

void CRZ8ControlPanel::vOnImpedanceData(const std::vector<std::pair<int32_t, float>>& vecPoints, uint32_t n)
{
    CImpedanceGraphControl* pc = n < MAX_OUTPUTS ? m_pcImpedanceGraph[n] : nullptr;
    if (!pc)
        return;
    m_avecImpedancePoints[n] = vecPoints;
    const CXPRect& g = pc->m_cGraphRect;
    pc->vSetData(vecRZ8ImpedancePixels(vecPoints, g.right - g.left, g.bottom - g.top));
    // The graph's own rectangle: it is what changed.
    if (nGetCurrentView() == VIEW_MONITOR)
        PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_RECT,
                      reinterpret_cast<uintptr_t>(static_cast<CBaseControlPanel*>(this)),
                      reinterpret_cast<uintptr_t>(new CXPRect(pc->m_cRect)));
}

void CRZ8ControlPanel::vUpdateImpedanceGraphs()
{
    for (uint32_t n = 0; n < std::min(m_pcDevice->ulGetNumOutputs(), MAX_OUTPUTS); ++n)
        if (m_pcImpedanceGraph[n])
            m_pcImpedanceGraph[n]->vRepublish();
}

void CRZ8ControlPanel::vRefreshImpedanceGraphs()
{
    for (uint32_t n = 0; n < MAX_OUTPUTS; ++n)
        if (CImpedanceGraphControl* pc = m_pcImpedanceGraph[n])
        {
            const CXPRect& g = pc->m_cGraphRect;
            pc->vSetData(vecRZ8ImpedancePixels(m_avecImpedancePoints[n], g.right - g.left, g.bottom - g.top));
        }
}

void CRZ8ControlPanel::vLayoutMonitor(const CXPRect& R)
{
    const int32_t W = R.right - R.left, H = R.bottom - R.top;
    const float sx = float(R.right) / float(iScale(DESIGN_WIDTH));
    const int32_t m = nRZ8MonTrunc(10 * sx);
    const int32_t x0 = nRZ8MonTrunc(6 * sx);
    const int32_t half = W / 2;
    const int32_t top0 = H / 3;
    const uint32_t n = std::min(m_pcDevice->ulGetNumOutputs(), MAX_OUTPUTS);
    // Two graphs to a row; a single output still gets one row of its own.
    const uint32_t ulRows = std::max(n / 2, 1u);
    const int32_t pitch = int32_t(uint32_t(2 * (H / 3) - 6) / ulRows) - 3;
    bool bMoved = false;
    for (uint32_t k = 0; k < MAX_OUTPUTS; ++k)
    {
        CImpedanceGraphControl* pc = m_pcImpedanceGraph[k];
        if (!pc)
            continue;
        const int32_t row = int32_t(k / 2);
        const int32_t l = (k % 2) ? x0 + half : x0;
        const int32_t r = (k % 2) ? half - 2 * m + half : half - 2 * m;
        const CXPRect rc =
            CBaseControl::cNormalised(CXPRect{l, top0 + row * pitch, r, top0 + (row + 1) * pitch});
        if (rc != pc->m_cRect)
        {
            pc->vSetRect(rc);
            bMoved = true;
        }
    }
    // The curves are drawn in pixels of the graph: a graph that changed size draws its points anew.
    if (bMoved)
        vRefreshImpedanceGraphs();
}

void CRZ8ControlPanel::vShowMonitorGroup(bool bShow)
{
    const uint32_t n = std::min(m_pcDevice->ulGetNumOutputs(), MAX_OUTPUTS);
    for (uint32_t k = 0; k < MAX_OUTPUTS; ++k)
        if (m_pcImpedanceGraph[k])
            m_pcImpedanceGraph[k]->vSetVisible(bShow && k < n);
}

void CRZ8ControlPanel::vDrawMonitorView(IGraphicsContext& cContext, const CXPRect& rDirty, float s)
{
    if (!m_pcImpedanceGraph[0])
        return;
    const CXPRect v = cGetViewSelectorBox(s);
    const CXPRect& q = m_pcImpedanceGraph[0]->m_cRect;
    const CXPRect B = CBaseControl::cNormalised(
        CXPRect{nRZ8MonTrunc(5 * s), nRZ8MonTrunc(72 * s), v.right, nRZ8MonTrunc(float(q.top) - 5 * s)});
    if (!CBaseControl::bRectsMeet(B, rDirty))
        return;
    vSetTextSize(12 * s);
    vFillRoundedRectRGBA(cContext, B, 5, 0.1f, 0.1f, 0.1f, 0.5f);
    vDrawPanelText(cContext,
                   CXPRect{B.left + 5, nRZ8MonTrunc(float(B.top) + 2 * s), B.right - 5,
                           nRZ8MonTrunc(float(B.top) + 20 * s)},
                   "Monitor Info:", 0x21);
    vSetTextSize(10 * s);
    const std::string strText = m_pcDevice->strGetStatusText();
    CXPRect r{B.left + 5, nRZ8MonTrunc(float(B.top) + 20 * s), B.right - 5,
              nRZ8MonTrunc(float(B.bottom) - 5 * s)};
    const int32_t nStep = nRZ8MonTrunc(15 * s);
    size_t nStart = 0;
    // Only lines ended by a newline are drawn.
    for (int32_t nLine = 0;; ++nLine)
    {
        const size_t nEnd = strText.find('\n', nStart);
        if (nEnd == std::string::npos)
            break;
        if (nLine == 9 || nLine == 18)
        {
            const int32_t w = r.right - r.left;
            const int32_t dx = nLine == 9 ? w / 2 : nRZ8MonTrunc(float(w / 4) - 5 * s);
            r.top = nRZ8MonTrunc(float(B.top) + 5 * s);
            r.left += dx;
            r.right += dx;
        }
        const std::string strLine = strText.substr(nStart, nEnd - nStart);
        if (CBaseControl::bRectsMeet(CBaseControl::cNormalised(r), rDirty))
            vDrawPanelText(cContext, r, strLine.c_str(), 0x11);
        r.top += nStep;
        r.bottom += nStep;
        nStart = nEnd + 1;
    }
}
