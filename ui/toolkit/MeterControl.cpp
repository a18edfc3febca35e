/*
 * Turns a parameter value into a level from 0 to 1 and paints it as a plain vertical, plain
 * horizontal or segmented bar, with an optional scale and indicator. To keep frequent updates
 * cheap, a repaint of exactly the bar rectangle counts as a layer refresh: it skips the scale and
 * records the state it painted. A later parameter change is compared with that record and asks for
 * no repaint when nothing differs. The full-redraw flag overrides this shortcut after a move or a
 * visibility change, until the next paint.
 */
#include "ui/toolkit/MeterControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
// The indicator above a vertical bar: object 8, method 0 of the same channel, two words.
constexpr int32_t INDICATOR_OBJECT = 8;
// The comparison is strict: a word of exactly -50 leaves the indicator dark.
constexpr int32_t INDICATOR_THRESHOLD = -50;
} // namespace

// One major mark per 500 units of range, plus one for the far end: a range of 6000 gives 13 marks
// with 12 intervals between them.
CMeterControl::CMeterControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                             uint32_t ulStyle, int32_t iRange)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_iRange(iRange), m_nScaleMarks(iRange / 500 + 1)
{
}

CMeterControl::~CMeterControl() = default;

// ---------------------------------------------------------------- shared drawing

int32_t CMeterControl::nSegmentCount(float fLevel, int32_t iRange)
{
    // Levels come in hundredths of a segment: the float's own rounding error must not push an
    // exact half up (half a segment at the bottom of the scale lights nothing).
    const double dSegments = static_cast<double>(fLevel) * iRange / 100.0 - 1e-4;
    // Rounds to the nearest segment with halves going down. As fGetLevel adds half a segment for
    // this style, a segment that is only partly reached lights whole: with a range of 6000, a
    // value 4510 above the bottom is 45.6 after that addition and lights 46, while 4500 gives 45.5
    // and lights 45.
    return static_cast<int32_t>(std::ceil(dSegments - 0.5));
}

// Position 0 is the loud end, so callers start the gradient at the top of a vertical bar or the
// right of a horizontal one; swapping the points would put red at the quiet end.
std::vector<CGradientStop> CMeterControl::vecLevelStops()
{
    return {{0.0, {0.9, 0.0, 0.0, 1.0}}, {0.5, {0.9, 0.9, 0.0, 1.0}}, {1.0, {0.0, 0.9, 0.0, 1.0}}};
}

// Runs from yellow at the start point to red at the end point, so here red belongs to the end,
// unlike in vecLevelStops.
std::vector<CGradientStop> CMeterControl::vecGainReductionStops()
{
    return {{0.0, {0.9, 0.9, 0.0, 1.0}}, {0.5, {0.9, 0.45, 0.0, 1.0}}, {1.0, {0.9, 0.0, 0.0, 1.0}}};
}

std::vector<CGradientStop> CMeterControl::vecDynamicEQStops()
{
    return {{0.0, {1.0, 0.55, 0.09, 1.0}}, {1.0, {0.0, 0.8, 0.0, 1.0}}};
}

// Empty rectangles are dropped here so that callers need not test for them: at full level the
// unlit part of a bar has no height.
void CMeterControl::vFillGrey(IGraphicsContext& cContext, const CGfxRect& r, double dGrey)
{
    if (r.width <= 0.0 || r.height <= 0.0)
        return;
    cContext.vSetFillColour(CGfxColour{dGrey, dGrey, dGrey, 1.0});
    cContext.vFillRect(r);
}

// Collects the rectangles into one clip and paints a single gradient through it, so many segments
// cost one gradient. The start and end points must be those of the whole bar, not of the lit part.
// Saving and restoring the state keeps the clip from affecting later drawing.
void CMeterControl::vFillGradientIn(IGraphicsContext& cContext, const std::vector<CGfxRect>& vecRects,
                                    const std::vector<CGradientStop>& vecStops, const CGfxPoint& cStart,
                                    const CGfxPoint& cEnd)
{
    bool bAny = false;
    cContext.vSaveGState();
    cContext.vBeginPath();
    for (const CGfxRect& r : vecRects)
    {
        if (r.width > 0.0 && r.height > 0.0)
        {
            cContext.vAddRect(r);
            bAny = true;
        }
    }
    // The gradient spans the whole bar; the clip decides which part shows, so every lit pixel has
    // the colour of its height.
    if (bAny)
    {
        cContext.vClip(EFillRule::NonZero);
        cContext.vDrawLinearGradient(vecStops, cStart, cEnd,
                                     GRADIENT_DRAWS_BEFORE_START | GRADIENT_DRAWS_AFTER_END);
    }
    else
        cContext.vBeginPath();
    cContext.vRestoreGState();
}

// Spreads the marks over the extent less one pixel, so that the first and last both fall on a
// pixel. A height of 121 with 13 marks and 5 subdivisions gives a major tick every 10 pixels and
// minor ones 2, 4, 6 and 8 pixels after it. The two left insets apply to vertical scales only.
void CMeterControl::vDrawScale(IGraphicsContext& cContext, const CXPRect& r, int32_t nMarks,
                               int32_t nSubdivisions, CXPColour cColour, bool bHorizontal, bool bNoMinor,
                               double dMajorLeft, double dEndLeft)
{
    // Every tick goes into one path, stroked once: a stroke call costs far more than its few pixels.
    cContext.vBeginPath();
    auto vLine = [&](double x0, double y0, double x1, double y1)
    {
        cContext.vMoveTo(x0, y0);
        cContext.vAddLineTo(x1, y1);
    };
    const int32_t nExtent = bHorizontal ? r.right - r.left : r.bottom - r.top;
    // With one mark or none there is no interval to divide by; the loop then draws nothing and
    // only the end line remains.
    const float fStep = nMarks > 1 ? static_cast<float>(nExtent - 1) / static_cast<float>(nMarks - 1) : 0.0f;
    const float fSub = nSubdivisions > 0 ? fStep / static_cast<float>(nSubdivisions) : 0.0f;
    for (int32_t i = 0; i + 1 < nMarks; ++i)
    {
        const float fMajor = static_cast<float>(i) * fStep;
        if (bHorizontal)
        {
            const double x = r.left + 0.5 + static_cast<int32_t>(fMajor);
            vLine(x, r.top + 0.5, x, r.bottom - 0.5);
        }
        else
        {
            const double y = r.top + 1.5 + static_cast<int32_t>(fMajor);
            vLine(r.left + dMajorLeft, y, r.right + 0.5, y);
        }
        if (bNoMinor)
            continue;
        for (int32_t j = 1; j < nSubdivisions; ++j)
        {
            const int32_t nMinor = static_cast<int32_t>(static_cast<float>(j) * fSub + fMajor);
            if (bHorizontal)
                vLine(r.left + 0.5 + nMinor, r.top + 2.5, r.left + 0.5 + nMinor, r.bottom - 2.5);
            else
                vLine(r.left + 2.5, r.top + 1.5 + nMinor, r.right - 2.5, r.top + 1.5 + nMinor);
        }
    }
    // The last mark is placed from the far edge itself, so the truncation of the computed
    // positions cannot shift it.
    if (bHorizontal)
        vLine(r.right - 0.5, r.top + 0.5, r.right - 0.5, r.bottom - 0.5);
    else
        vLine(r.left + dEndLeft, r.bottom + 0.5, r.right + 0.5, r.bottom + 0.5);
    cContext.vSetLineWidth(1.0);
    cContext.vSetLineCap(ELineCap::Round);
    cContext.vSetStrokeColour(cColour.cGetOpaqueDeviceRGB());
    cContext.vStrokePath();
}

// ---------------------------------------------------------------- geometry and level

CXPRect CMeterControl::cGetBarRect() const
{
    const int32_t w = m_cRect.right - m_cRect.left;
    const int32_t h = m_cRect.bottom - m_cRect.top;
    // A segmented meter has no separate scale area, so its bar is the whole control.
    if (m_ulStyle & STYLE_SEGMENTED)
        return m_cRect;
    if (m_ulStyle & STYLE_HORIZONTAL)
        return CXPRect{m_cRect.left, m_cRect.top + h / 4, m_cRect.right, m_cRect.bottom - h / 4};
    // The middle half of the width: a control 20 wide has its bar from 5 to 15. With the indicator
    // the rectangle grows upwards past the control's own top, because the indicator is painted
    // there and has to be refreshed with the bar.
    CXPRect r{m_cRect.left + w / 4, m_cRect.top, m_cRect.left + w / 4 + w / 2, m_cRect.bottom};
    if (m_ulStyle & STYLE_INDICATOR)
        r.top -= iScale(5);
    return r;
}

// Reads the parameters on each call and returns the share of the range that is lit, limited to 0
// to 1. With the scale's top at 0 and a range of 6000 the bottom is -6000, so a value of -1500
// gives 4500 / 6000 = 0.75. The differences are taken in 64 bits, so extreme 32-bit values cannot
// overflow.
float CMeterControl::fGetLevel()
{
    int64_t llBottom;
    if (m_ulStyle & STYLE_OWN_BOTTOM)
        llBottom = m_iBottom;
    else
    {
        // Method 1 of the meter holds the top of the scale; the bar ends m_iRange below it.
        ParamRef r = m_cParamRef;
        r.ulMthd = 1;
        r.ulExData2 = 0;
        llBottom = static_cast<int64_t>(cReadValue(r).lValue) - m_iRange;
    }
    const CParamValue cValue = cReadValue(m_cParamRef);
    // Only PVT_LEVEL values are signed; any other type is read through the unsigned word.
    const int64_t llValue =
        cValue.ulValueType == PVT_LEVEL ? cValue.lValue : static_cast<int64_t>(cValue.ulValue);
    // Guards the divisions below; a meter without a range stays dark.
    if (m_iRange == 0)
        return 0.0f;
    const float fRange = static_cast<float>(m_iRange);
    float f = static_cast<float>(llValue - llBottom) / fRange;
    if (m_cParamRef.ulMthd == 2)
        f = 0.0f;
    if (m_ulStyle & STYLE_SEGMENTED)
        f += 50.0f / fRange; // half a segment
    return std::clamp(f, 0.0f, 1.0f);
}

// Lit as soon as either of the two words is below the threshold: -60 and 0 light it, -50 and 0 do
// not. Other bar styles answer false without reading the parameters, which keeps their shown state
// free of the indicator.
bool CMeterControl::bIndicatorLit()
{
    if (!(m_ulStyle & STYLE_INDICATOR) || (m_ulStyle & (STYLE_SEGMENTED | STYLE_HORIZONTAL)))
        return false;
    ParamRef rIndicator{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, INDICATOR_OBJECT, 0, 0, 0};
    const int32_t lFirst = cReadValue(rIndicator).lValue;
    rIndicator.ulExData1 = 1;
    const int32_t lSecond = cReadValue(rIndicator).lValue;
    return std::min(lFirst, lSecond) < INDICATOR_THRESHOLD;
}

// Packs everything that can change on the layer into one comparable word: the level's exact bits
// in the lower half and the indicator in bit 32. Anything new that the layer shows must go in here
// too, or cOnParamChanged will skip its repaint.
uint64_t CMeterControl::ullShownState(float fLevel)
{
    return uint64_t{std::bit_cast<uint32_t>(fLevel)} | (uint64_t{bIndicatorLit()} << 32);
}

// ---------------------------------------------------------------- drawing

void CMeterControl::vDraw(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (!bIsVisible())
        return;
    cContext.vSaveGState();
    const CXPRect rBar = cGetBarRect();
    // Only an exact match counts. For a segmented meter the bar is the whole control, so a paint
    // of its full rectangle is a layer refresh as well.
    const bool bLayerRefresh = rDirty == rBar;
    const int32_t w = m_cRect.right - m_cRect.left;
    const int32_t h = m_cRect.bottom - m_cRect.top;
    const double l = m_cRect.left, t = m_cRect.top, r = m_cRect.right, b = m_cRect.bottom;

    if (m_bShowScale && !bLayerRefresh && !(m_ulStyle & (STYLE_NO_SCALE | STYLE_SEGMENTED)))
        vDrawScale(cContext, m_cRect, m_nScaleMarks, m_nSubdivisions, m_cScaleColour,
                   (m_ulStyle & STYLE_HORIZONTAL) != 0, (m_ulStyle & STYLE_NO_MINOR_TICKS) != 0, 0.5, 1.5);

    const float f = fGetLevel();
    const std::vector<CGradientStop> vecStops = vecLevelStops();
    if (m_ulStyle & STYLE_SEGMENTED)
    {
        vFillGrey(cContext, cGfxRect(m_cRect), 0.1);
        const int32_t nSegments = m_iRange / 100;
        if (nSegments > 0)
        {
            // The pitch is the segment height plus a one-pixel gap: 60 segments in a height of 180
            // give s = 2 and a pitch of 3. The dark fill painted before shows through the gaps and
            // where segments are unlit.
            const float s = static_cast<float>(h - nSegments) / static_cast<float>(nSegments);
            const int32_t nCount = nSegmentCount(f, m_iRange);
            std::vector<CGfxRect> vecLit;
            for (int32_t i = 1; i <= nCount; ++i)
                vecLit.push_back(CGfxRect{l, b - static_cast<int32_t>(static_cast<float>(i) * (s + 1.0f)),
                                          static_cast<double>(w),
                                          static_cast<double>(static_cast<int32_t>(s))});
            vFillGradientIn(cContext, vecLit, vecStops, CGfxPoint{l, t}, CGfxPoint{l, b});
        }
    }
    else if (m_ulStyle & STYLE_HORIZONTAL)
    {
        const int32_t nLit = static_cast<int32_t>(f * static_cast<float>(w));
        const double y0 = t + h / 4;
        const double dHeight = h / 2;
        // Grey covers just the unlit remainder, so the two fills meet at nLit without overlapping.
        vFillGrey(cContext, CGfxRect{l + nLit, y0, static_cast<double>(w - nLit), dHeight}, 0.2);
        vFillGradientIn(cContext, {CGfxRect{l, y0, static_cast<double>(nLit), dHeight}}, vecStops,
                        CGfxPoint{r, y0}, CGfxPoint{l, y0});
    }
    else
    {
        // A level of 0.75 on a height of 120 lights the lower 90 pixels and leaves 30 grey above.
        const int32_t nLit = static_cast<int32_t>(f * static_cast<float>(h));
        const double x0 = l + w / 4;
        const double dWidth = w / 2;
        vFillGrey(cContext, CGfxRect{x0, t, dWidth, static_cast<double>(h - nLit)}, 0.2);
        vFillGradientIn(cContext, {CGfxRect{x0, b - nLit, dWidth, static_cast<double>(nLit)}}, vecStops,
                        CGfxPoint{x0, t}, CGfxPoint{x0, b});
        if (m_ulStyle & STYLE_INDICATOR)
        {
            const bool bLit = bIndicatorLit();
            cContext.vSetFillColour(bLit ? CGfxColour{1.0, 0.1, 0.1, 1.0} : CGfxColour{0.1, 0.1, 0.1, 1.0});
            cContext.vFillRect(CGfxRect{x0, t - iScale(5), dWidth, static_cast<double>(iScale(3))});
        }
    }
    m_bFullRedraw = 0;
    m_fUnlit = 1.0f - f;
    // Only the layer's own refresh says what the layer shows (a full paint may go to another picture).
    if (bLayerRefresh)
        m_ullLayerShows = ullShownState(f);
    // Without a scale of its own the meter may be painted over by its neighbours' full repaints.
    if ((m_ulStyle & STYLE_NO_SCALE) && !bLayerRefresh)
        m_bFullRedraw = 1;
    cContext.vRestoreGState();
}

// ---------------------------------------------------------------- updates

void CMeterControl::vOnMouse(int32_t, const CXPPoint&, int32_t, std::vector<CXPRect>&, int32_t) {}

// The order of the tests matters: a pending full redraw must win over the comparison, since after
// a move the recorded state may equal the new one although the meter has not been painted at its
// new place. The level is read again rather than taken from the notice.
CXPRect CMeterControl::cOnParamChanged(const CParamValue&)
{
    if (!bIsVisible())
        return CXPRect{};
    if (m_bFullRedraw)
        return m_cRect;
    // The layer already shows this: nothing to repaint.
    if (ullShownState(fGetLevel()) == m_ullLayerShows)
        return CXPRect{};
    return cGetRect();
}

CXPString CMeterControl::strGetClassName()
{
    return CXPString("CMeterControl");
}

// The flag makes the next update cover the scale as well as the bar; cGetRect and cOnParamChanged
// both follow it.
void CMeterControl::vSetRect(const CXPRect& cRect)
{
    m_cRect = cRect;
    m_bFullRedraw = 1;
}

CXPRect CMeterControl::cGetRect()
{
    if (m_bFullRedraw || (m_ulStyle & STYLE_SEGMENTED))
        return m_cRect;
    return cGetBarRect();
}

// Must stay the same rectangle that vDraw compares the dirty area with; otherwise layer refreshes
// would go unrecognised and the shown state would never be recorded.
CXPRect CMeterControl::cGetLayerRect()
{
    return cGetBarRect();
}

CXPRect CMeterControl::cOnMouseLeave()
{
    return CXPRect{};
}

CXPRect CMeterControl::cOnMouseEnter()
{
    return CXPRect{};
}

// What the layer last showed no longer counts once visibility is set, so the whole control is due
// for repainting, even if the level has not changed.
void CMeterControl::vSetVisible(bool bVisible)
{
    m_bVisible = bVisible ? 1 : 0;
    m_bFullRedraw = 1;
}
