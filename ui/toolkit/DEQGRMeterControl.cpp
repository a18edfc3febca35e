/*
 * Shows one band's dynamic gain change as a bar that starts at the middle of the control and grows
 * up or down with the band's mode. The level comes from the base meter but is forced to zero while
 * the band is bypassed. Level and direction together form the state word: drawing stores it after
 * a layer refresh, and ullShownState computes it afresh in the same way.
 */
#include "ui/toolkit/DEQGRMeterControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/MeterControl.h"

namespace
{
// The band's object and its methods: 10 the dynamics mode, 11 the bypass.
constexpr int32_t BAND_OBJECT = 6;
constexpr int32_t METHOD_MODE = 10;
constexpr int32_t METHOD_BYPASS = 11;
// The mode is the low 28 bits of the mode word.
constexpr uint32_t MODE_MASK = 0x0FFFFFFF;
} // namespace

CDEQGRMeterControl::CDEQGRMeterControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                       uint32_t ulStyle, int32_t iRange)
    : CGRMeterControl(pPanel, cRect, cRef, ulStyle, iRange)
{
}

CDEQGRMeterControl::~CDEQGRMeterControl() = default;

// Bypass is read at each call, so a bypassed band shows no gain change whatever its meter holds.
float CDEQGRMeterControl::fGetLevel()
{
    const ParamRef cBypass{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx,   BAND_OBJECT,
                           METHOD_BYPASS,          m_cParamRef.ulExData1, 0};
    if (cReadValue(cBypass).ulValue == 1)
        return 0.0f;
    return CGRMeterControl::fGetLevel();
}

// Modes 1 and 4 grow upwards and all others downwards. The mask drops the upper four bits, which
// are not part of the mode.
bool CDEQGRMeterControl::bGrowsUpward()
{
    const ParamRef cMode{
        m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, BAND_OBJECT, METHOD_MODE, m_cParamRef.ulExData1, 0};
    const uint32_t ulMode = cReadValue(cMode).ulValue & MODE_MASK;
    return ulMode == 4 || ulMode == 1;
}

// Must combine the same two values that vDraw stores in m_ullLayerShows, or the two words could
// not be compared.
uint64_t CDEQGRMeterControl::ullShownState()
{
    return ullStateWord(fGetLevel(), bGrowsUpward());
}

void CDEQGRMeterControl::vDraw(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (!bIsVisible())
        return;
    cContext.vSaveGState();
    vDrawScaleUnlessLayer(cContext, rDirty);
    const float fBefore = fGetLevel();
    const bool bUp = bGrowsUpward();
    // The flipped level serves the segment drawing and m_fLevel; the plain bar below uses the
    // unflipped one.
    const float f = bUp ? 1.0f - fBefore : fBefore;
    const std::vector<CGradientStop> vecStops = CMeterControl::vecDynamicEQStops();
    if (m_ulStyle & STYLE_SEGMENTED)
        vDrawSegments(cContext, f, vecStops);
    else
    {
        const int32_t w = m_cRect.right - m_cRect.left;
        const int32_t h = m_cRect.bottom - m_cRect.top;
        const bool bFull = (m_ulStyle & STYLE_FULL_WIDTH) != 0;
        const double x0 = bFull ? m_cRect.left : m_cRect.left + w / 4;
        const double dWidth = bFull ? w : w / 2;
        const int32_t nHalf = h / 2;
        const int32_t nMid = m_cRect.top + nHalf;
        // A full level fills one half. For a control 100 high with its top at 0, a level of 0.5
        // lights 25 pixels: 25 to 50 when growing up, 50 to 75 when growing down.
        const int32_t nLit = static_cast<int32_t>(static_cast<float>(nHalf) * fBefore);
        const double t = m_cRect.top;
        auto cBand = [&](int32_t nFrom, int32_t nTo) {
            return CGfxRect{x0, static_cast<double>(nFrom), dWidth, static_cast<double>(nTo - nFrom)};
        };
        if (bUp)
        {
            const int32_t m = m_cRect.bottom - nHalf;
            CMeterControl::vFillGrey(cContext, cBand(m_cRect.top, nMid - nLit), 0.2);
            CMeterControl::vFillGrey(cContext, cBand(nMid, nMid + nHalf), 0.2);
            // The gradient covers the whole half, not just the lit part, so a colour keeps its
            // place as the bar grows.
            CMeterControl::vFillGradientIn(cContext, {cBand(m - nLit, m)}, vecStops, CGfxPoint{x0, t},
                                           CGfxPoint{x0, static_cast<double>(m)});
        }
        else
        {
            CMeterControl::vFillGrey(cContext, cBand(m_cRect.top, nMid), 0.2);
            CMeterControl::vFillGrey(cContext, cBand(nMid + nLit, nMid + nHalf), 0.2);
            CMeterControl::vFillGradientIn(cContext, {cBand(nMid, nMid + nLit)}, vecStops,
                                           CGfxPoint{x0, static_cast<double>(m_cRect.bottom)},
                                           CGfxPoint{x0, static_cast<double>(nMid)});
        }
    }
    m_bFullRedraw = 0;
    m_fLevel = f;
    // Uses the unflipped level, as ullShownState does, and only when the layer itself was
    // repainted.
    if (bIsLayerRefresh(rDirty))
        m_ullLayerShows = ullStateWord(fBefore, bUp);
    cContext.vRestoreGState();
}
