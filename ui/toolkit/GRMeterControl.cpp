/*
 * Draws gain reduction as a bar that grows down from the top edge, either continuous or in
 * segments, with an optional scale beside it. fGetLevel turns the parameter into a fraction from 0
 * to 1, which both drawing and change detection use. The bar is a layer of its own: a parameter
 * change repaints only the bar, and only if the level differs from what the layer last showed.
 * Moving the control or changing its visibility sets m_bFullRedraw, which widens the repaint to
 * the whole control until the next vDraw.
 */
#include "ui/toolkit/GRMeterControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/MeterControl.h"

#include <algorithm>
#include <bit>

CGRMeterControl::CGRMeterControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                 uint32_t ulStyle, int32_t iRange)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_iRange(iRange), m_nScaleMarks(iRange / 500 + 1)
{
}

CGRMeterControl::~CGRMeterControl() = default;

// Segmented and full-width meters fill the control; otherwise a quarter is left free on both sides
// for the scale. A control 40 wide from 0 gives a bar from 10 to 30.
CXPRect CGRMeterControl::cGetBarRect() const
{
    if (m_ulStyle & (STYLE_SEGMENTED | STYLE_FULL_WIDTH))
        return m_cRect;
    const int32_t w = m_cRect.right - m_cRect.left;
    return CXPRect{m_cRect.left + w / 4, m_cRect.top, m_cRect.right - w / 4, m_cRect.bottom};
}

float CGRMeterControl::fGetLevel()
{
    // Keeps the divisions below from dividing by zero.
    if (m_iRange == 0)
        return 0.0f;
    const CParamValue cValue = cReadValue(m_cParamRef);
    // Gain reduction arrives as a negative level.
    const int64_t llValue = cValue.ulValueType == PVT_LEVEL
                                ? cValue.lValue
                                : static_cast<int64_t>(static_cast<int32_t>(cValue.ulValue));
    const float fRange = static_cast<float>(m_iRange);
    // With a range of 2000, a value of -500 gives 0.25, or 0.275 when segmented. Positive values
    // turn negative here and the clamp brings them to 0, or to the remaining half segment at most.
    float f = static_cast<float>(-llValue) / fRange;
    if (m_ulStyle & STYLE_SEGMENTED)
        f += 50.0f / fRange; // half a segment
    return std::clamp(f, 0.0f, 1.0f);
}

// Packs the exact bits of the level into the low 32 bits and the flag into bit 32, so two states
// are compared as one integer. This meter passes false for the flag throughout.
uint64_t CGRMeterControl::ullStateWord(float fLevel, bool bFlag)
{
    return uint64_t{std::bit_cast<uint32_t>(fLevel)} | (uint64_t{bFlag} << 32);
}

uint64_t CGRMeterControl::ullShownState()
{
    return ullStateWord(fGetLevel(), false);
}

void CGRMeterControl::vDrawScaleUnlessLayer(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // A dirty rectangle equal to the bar means that only the layer is being refreshed, and the
    // scale lies outside it. The two styles without side margins have no room for a scale.
    if (m_bShowScale && !(rDirty == cGetBarRect()) && !(m_ulStyle & (STYLE_SEGMENTED | STYLE_FULL_WIDTH)))
        CMeterControl::vDrawScale(cContext, m_cRect, m_nScaleMarks, m_nSubdivisions, m_cScaleColour, false,
                                  false, 1.5, 0.5);
}

void CGRMeterControl::vDrawSegments(IGraphicsContext& cContext, float f,
                                    const std::vector<CGradientStop>& vecStops)
{
    const int32_t w = m_cRect.right - m_cRect.left;
    const int32_t h = m_cRect.bottom - m_cRect.top;
    CMeterControl::vFillGrey(cContext, cGfxRect(m_cRect), 0.1);
    const int32_t nSegments = m_iRange / 100;
    // A range under 100 has no segments; the grey background stays and the division by the count
    // is avoided.
    if (nSegments <= 0)
        return;
    // One pixel per segment is set aside as a gap. With a height of 200 and a range of 2000 there
    // are 20 segments, each 9 high and 10 apart.
    const float s = static_cast<float>(h - nSegments) / static_cast<float>(nSegments);
    const int32_t nCount = CMeterControl::nSegmentCount(f, m_iRange);
    std::vector<CGfxRect> vecLit;
    // Each top is calculated from the index and not added up, so rounding down does not build up
    // along the bar.
    for (int32_t i = 0; i < nCount; ++i)
        vecLit.push_back(CGfxRect{
            static_cast<double>(m_cRect.left),
            static_cast<double>(m_cRect.top + static_cast<int32_t>(static_cast<float>(i) * (s + 1.0f))),
            static_cast<double>(w), static_cast<double>(static_cast<int32_t>(s))});
    // The gradient spans the whole control and not just the lit part, so a segment keeps its
    // colour whatever the level.
    CMeterControl::vFillGradientIn(cContext, vecLit, vecStops,
                                   CGfxPoint{0.0, static_cast<double>(m_cRect.top)},
                                   CGfxPoint{0.0, static_cast<double>(m_cRect.bottom)});
}

void CGRMeterControl::vDraw(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // Returning here leaves m_bFullRedraw set, so a hidden meter still gets its full repaint once
    // it is shown.
    if (!bIsVisible())
        return;
    cContext.vSaveGState();
    vDrawScaleUnlessLayer(cContext, rDirty);
    const float f = fGetLevel();
    if (m_ulStyle & STYLE_SEGMENTED)
        vDrawSegments(cContext, f, CMeterControl::vecGainReductionStops());
    else
    {
        const int32_t w = m_cRect.right - m_cRect.left;
        const int32_t h = m_cRect.bottom - m_cRect.top;
        const float fScale = m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
        const bool bFull = (m_ulStyle & STYLE_FULL_WIDTH) != 0;
        const double x0 = bFull ? m_cRect.left : m_cRect.left + w / 4;
        const double dWidth = bFull ? w : (w / 2) * fScale;
        // The lit part comes first from the top and grey fills the rest: a height of 200 at level
        // 0.25 gives 50 lit and 150 grey. Rounding once to whole pixels makes the two parts meet
        // exactly.
        const int32_t nLit = static_cast<int32_t>(static_cast<float>(h) * f);
        const double t = m_cRect.top;
        CMeterControl::vFillGrey(cContext, CGfxRect{x0, t + nLit, dWidth, static_cast<double>(h - nLit)},
                                 0.2);
        CMeterControl::vFillGradientIn(cContext, {CGfxRect{x0, t, dWidth, static_cast<double>(nLit)}},
                                       CMeterControl::vecGainReductionStops(), CGfxPoint{x0, t},
                                       CGfxPoint{x0, static_cast<double>(m_cRect.bottom)});
    }
    // From here on cGetRect answers with the bar alone, until vSetRect or vSetVisible asks for
    // everything again.
    m_bFullRedraw = 0;
    m_fLevel = f;
    // Only the layer's own refresh says what the layer shows (a full paint may go to another picture).
    if (bIsLayerRefresh(rDirty))
        m_ullLayerShows = ullStateWord(f, false);
    cContext.vRestoreGState();
}

void CGRMeterControl::vOnMouse(int32_t, const CXPPoint&, int32_t, std::vector<CXPRect>&, int32_t) {}

// The value passed in is ignored; the level is read again through ullShownState. The full redraw
// test must come first, because an unchanged level would otherwise suppress the repaint that a
// move or a visibility change needs.
CXPRect CGRMeterControl::cOnParamChanged(const CParamValue&)
{
    if (!bIsVisible())
        return CXPRect{};
    if (m_bFullRedraw)
        return m_cRect;
    // The layer already shows this: nothing to repaint.
    if (ullShownState() == m_ullLayerShows)
        return CXPRect{};
    return cGetRect();
}

CXPString CGRMeterControl::strGetClassName()
{
    return CXPString("CGRMeterControl");
}

// The scale moves with the control, so repainting the bar alone would not be enough.
void CGRMeterControl::vSetRect(const CXPRect& cRect)
{
    m_cRect = cRect;
    m_bFullRedraw = 1;
}

CXPRect CGRMeterControl::cGetRect()
{
    return m_bFullRedraw ? m_cRect : cGetBarRect();
}

// Unlike cGetRect this stays the bar even while a full redraw is pending. vDrawScaleUnlessLayer
// compares against the same rectangle to recognise a layer refresh.
CXPRect CGRMeterControl::cGetLayerRect()
{
    return cGetBarRect();
}

CXPRect CGRMeterControl::cOnMouseLeave()
{
    return CXPRect{};
}

CXPRect CGRMeterControl::cOnMouseEnter()
{
    return CXPRect{};
}

void CGRMeterControl::vSetVisible(bool bVisible)
{
    m_bVisible = bVisible ? 1 : 0;
    m_bFullRedraw = 1;
}
