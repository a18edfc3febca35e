/*
 * Shows a level parameter as a thumb on a vertical scale and turns mouse movement back into
 * values. The value is not stored here: drawing, hit testing and dragging each read it through
 * cReadValue, and changes leave through vSend. The thumb's height fixes the two ends of the scale,
 * which the track, the ticks and the drag arithmetic share. A drag is a press on the thumb that
 * captures the panel's mouse, moves that send values, and a release that gives the mouse back.
 */
#include "ui/toolkit/FaderControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace
{
// Each of red, green and blue plus n, held at 255; opaque.
CGfxColour cLighter(CXPColour c, int n)
{
    // The sum is made in int, so 200 + 70 is held at 255 instead of wrapping round to 14. Only the
    // upper end is limited, so n must not be negative.
    auto add = [n](uint8_t v) { return static_cast<uint8_t>(std::min(255, v + n)); };
    return CXPColour(0xFF, add(c.m_ucRed), add(c.m_ucGreen), add(c.m_ucBlue)).cGetDeviceRGB();
}

CXPRect cOffset(const CXPRect& r, int32_t d)
{
    return CXPRect{r.left + d, r.top + d, r.right + d, r.bottom + d};
}

// Narrows to 32 bits by holding at the nearest limit, where a plain cast could turn a large gain
// into a negative one.
int32_t lSaturated(int64_t ll)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(ll, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
} // namespace

CFaderControl::CFaderControl(CBaseControlPanel* pPanel, const CXPRect& cRect, CXPImage* pThumbImage,
                             const ParamRef& cRef, uint32_t ulStyle, int32_t iMax, int32_t iMin)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_iMax(iMax), m_iMin(iMin), m_pThumbImage(pThumbImage)
{
    m_cTextStyle.vSet("Oxygen", m_cTextColour, 8.0f);
}

CFaderControl::~CFaderControl() = default;

// ---------------------------------------------------------------- geometry

int32_t CFaderControl::nGetThumbHeight() const
{
    return m_pThumbImage ? iScale(36) : 2 * (m_cRect.right - m_cRect.left);
}

int32_t CFaderControl::nGetScaleTop() const
{
    // Half a thumb in from the edge. In a control from 0 to 236 with a thumb of 36, the scale runs
    // from 18 to 218, the same 200 pixels that the thumb can travel.
    return m_cRect.top + nGetThumbHeight() / 2;
}

int32_t CFaderControl::nGetScaleBottom() const
{
    return m_cRect.bottom - nGetThumbHeight() / 2;
}

// Places the thumb by the value's share of the range. With limits -6000 and 1000, a value of -2500
// gives a ratio of 0.5; a travel of 200 pixels then puts the thumb's bottom edge 100 pixels above
// the control's.
CXPRect CFaderControl::cGetThumbRect()
{
    const CParamValue cValue = cReadValue(m_cParamRef);
    // A level is signed and has its own field; other value types are read as unsigned.
    float fValue = cValue.ulValueType == PVT_LEVEL ? static_cast<float>(cValue.lValue)
                                                   : static_cast<float>(cValue.ulValue);
    fValue = std::max(fValue, static_cast<float>(m_iMin));
    // Subtracted in 64 bits because limits far apart would overflow 32. Equal limits give a ratio
    // of 0, so the thumb rests at the bottom instead of dividing by zero.
    const float fSpan = static_cast<float>(static_cast<int64_t>(m_iMax) - m_iMin);
    float fRatio = fSpan != 0.0f ? (fValue - static_cast<float>(m_iMin)) / fSpan : 0.0f;
    // A value above the top keeps the thumb on the top edge: drawn above the control it would lie
    // outside every rectangle that is ever redrawn and leave its pixels behind.
    fRatio = std::clamp(fRatio, 0.0f, 1.0f);
    const int32_t nHeight = nGetThumbHeight();
    const int32_t nTravel = m_cRect.bottom - m_cRect.top - nHeight;
    const int32_t nPos = static_cast<int32_t>(static_cast<float>(nTravel) * fRatio);
    return cNormalised(
        CXPRect{m_cRect.left, m_cRect.bottom - nPos - nHeight, m_cRect.right, m_cRect.bottom - nPos});
}

CXPRect CFaderControl::cGetRect()
{
    // The 3 matches the largest shadow offset in vDraw. Change both together, or a moving thumb
    // leaves bits of shadow behind.
    return CXPRect{m_cRect.left, m_cRect.top, m_cRect.right + 3, m_cRect.bottom + 3};
}

// ---------------------------------------------------------------- drawing

void CFaderControl::vDraw(IGraphicsContext& cContext, const CXPRect&)
{
    if (!bIsVisible() || bIsHidden(m_cParamRef))
        return;
    cContext.vSaveGState();

    if (m_bShowScale && m_nScaleMarks > 0)
        vDrawScale(cContext);

    if (m_bShowTrack)
    {
        // The half pixel centres the 3-wide line on a pixel column, so it covers three whole
        // columns instead of blurring over four.
        const double x = m_cRect.left + (m_cRect.right - m_cRect.left) / 2 + 0.5;
        cContext.vSetStrokeColour(CGfxColour{0.0, 0.0, 0.0, 1.0});
        cContext.vSetLineWidth(3.0);
        cContext.vSetLineCap(ELineCap::Round);
        cContext.vStrokeLine(x, nGetScaleTop() + 0.5, x, nGetScaleBottom() + 0.5);
    }

    const CXPRect rThumb = cGetThumbRect();
    // Three translucent fills, one pixel apart, add up to a soft shadow.
    CXPRect rShadow = rThumb;
    rShadow.right -= 1;
    // Each fill is about a quarter opaque, so the darkness builds from 25% where one lies to about
    // 58% where all three overlap, and the shadow fades outwards.
    for (int32_t d = 1; d <= 3; ++d)
        vFillRoundedRectColour(cContext, cOffset(rShadow, d), 4, CXPColour(0x40000000));

    // Drawn after the shadow so that it covers the part beneath the thumb.
    vDrawThumb(cContext, rThumb);
    cContext.vRestoreGState();
}

namespace
{
// The row of scale mark i (its line's centre).
double dFaderMarkY(int32_t nTop, float fStepPx, int32_t i)
{
    // The offset is cut to whole pixels before the half is added, which keeps the lines sharp:
    // mark 4 at a step of 22.2 lies 88.5 below nTop. Ticks and labels both use this, so they stay
    // level with each other.
    return nTop + static_cast<int32_t>(static_cast<float>(i) * fStepPx) + 0.5;
}
} // namespace

// Spreads the marks evenly from m_iMax at the top to m_iMin at the bottom. Ten marks from 1000 to
// -8000 are 1000 apart and read 10, 0, -10 and so on to -80.
void CFaderControl::vDrawScale(IGraphicsContext& cContext)
{
    const int32_t nTop = nGetScaleTop();
    const float fTravel = static_cast<float>(nGetScaleBottom() - nTop);
    const int32_t nMarks = m_nScaleMarks;
    // A single mark has no spacing: it stands at the top with the maximum.
    const float fStepPx = nMarks > 1 ? fTravel / static_cast<float>(nMarks - 1) : 0.0f;
    const float fStepValue = nMarks > 1 ? static_cast<float>(static_cast<int64_t>(m_iMax) - m_iMin) /
                                              static_cast<float>(nMarks - 1)
                                        : 0.0f;
    // No subdivisions would mean a division by zero.
    const float fSubPx = m_nSubdivisions > 0 ? fStepPx / static_cast<float>(m_nSubdivisions) : 0.0f;
    const float fScale = m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
    const int32_t nFontSize =
        static_cast<int32_t>(static_cast<float>(m_cTextStyle.m_iSize) / 100.0f * fScale);
    const int32_t nWidth = m_cRect.right - m_cRect.left;
    const CXPColour cScale(0xFF, m_cScaleColour.m_ucRed, m_cScaleColour.m_ucGreen, m_cScaleColour.m_ucBlue);

    // Every tick goes into one path, stroked once: a stroke call costs far more than its few pixels.
    cContext.vBeginPath();
    auto vLine = [&](double x0, double x1, double y)
    {
        cContext.vMoveTo(x0, y);
        cContext.vAddLineTo(x1, y);
    };
    for (int32_t i = 0; i < nMarks; ++i)
    {
        vLine(m_cRect.left + 0.5, m_cRect.right + 0.5, dFaderMarkY(nTop, fStepPx, i));
        // n subdivisions need n - 1 short ticks, and none follow the last mark. With 5
        // subdivisions and a step of 22.2, the first four ticks fall at 4, 8, 13 and 17 pixels;
        // the sum is rounded once, so errors do not add up.
        if (i < nMarks - 1 && m_nSubdivisions >= 2)
        {
            for (int32_t j = 1; j < m_nSubdivisions; ++j)
            {
                const double yTick =
                    nTop +
                    static_cast<int32_t>(static_cast<float>(j) * fSubPx + static_cast<float>(i) * fStepPx) +
                    0.5;
                // Leaves a quarter of the width free at each side, so short ticks differ from the
                // full-width marks.
                vLine(m_cRect.left + nWidth / 4 + 0.5, m_cRect.right - nWidth / 4 + 0.5, yTick);
            }
        }
    }
    cContext.vSetLineWidth(1.0);
    cContext.vSetLineCap(ELineCap::Round);
    cContext.vSetStrokeColour(cScale.cGetDeviceRGB());
    cContext.vStrokePath();

    if (m_ulStyle & STYLE_NO_LABELS)
        return;
    // The labels stand beside the ticks, outside the fader's rectangle.
    float fLabel = static_cast<float>(m_iMax);
    for (int32_t i = 0; i < nMarks; ++i, fLabel -= fStepValue)
    {
        const double y = dFaderMarkY(nTop, fStepPx, i);
        char achText[16];
        // Hundredths become whole decibels by cutting towards zero: 250 prints 2 and -250 prints
        // -2.
        std::snprintf(achText, sizeof achText, "%d", static_cast<int32_t>(fLabel / 100.0f));
        const int32_t nBoxTop = static_cast<int32_t>(y - iScale(5) * fScale);
        const int32_t nBoxBottom = static_cast<int32_t>(y + iScale(5) * fScale);
        CXPRect rBox;
        uint32_t ulFlags;
        if (m_ulStyle & STYLE_LABELS_LEFT)
        {
            rBox = CXPRect{static_cast<int32_t>(m_cRect.left - iScale(41) * fScale), nBoxTop,
                           static_cast<int32_t>(m_cRect.left - iScale(1) * fScale), nBoxBottom};
            ulFlags = 0x24;
        }
        else
        {
            rBox = CXPRect{static_cast<int32_t>(m_cRect.right + iScale(1) * fScale), nBoxTop,
                           static_cast<int32_t>(m_cRect.right + iScale(41) * fScale), nBoxBottom};
            ulFlags = 0x21;
        }
        vDrawText(cContext, rBox, CXPString("Oxygen"), nFontSize, CXPString(achText), ulFlags, cScale);
    }
}

void CFaderControl::vDrawThumb(IGraphicsContext& cContext, const CXPRect& rThumb)
{
    // An image replaces the whole drawn thumb, so hovering changes nothing in that case.
    if (m_pThumbImage)
    {
        m_pThumbImage->vDraw(cContext, rThumb);
        return;
    }
    const bool bHover = m_bHover != 0;
    const CGfxColour cBase =
        CXPColour(0xFF, m_cThumbColour.m_ucRed, m_cThumbColour.m_ucGreen, m_cThumbColour.m_ucBlue)
            .cGetDeviceRGB();
    const CGfxColour cLight = cLighter(m_cThumbColour, 70);
    const CGfxColour cLightest = cLighter(m_cThumbColour, 130);
    // Hovering moves the gradient one shade up: the middle takes the ends' usual colour and the
    // ends go lighter still. For the default 800000 thumb, red runs 128, 198, 255 and green and
    // blue run 0, 70, 130.
    const CGfxColour cEnds = bHover ? cLightest : cLight;
    const CGfxColour cMiddle = bHover ? cLight : cBase;

    cContext.vSaveGState();
    cContext.vBeginPath();
    vAddRoundedRectPath(cContext, rThumb, 4);
    // Keeps the gradient inside the rounded corners. The save and restore around it stop the clip
    // from reaching later drawing.
    cContext.vClip(EFillRule::NonZero);
    cContext.vDrawLinearGradient({{0.0, cEnds}, {0.5, cMiddle}, {1.0, cEnds}},
                                 CGfxPoint{0.0, static_cast<double>(rThumb.top)},
                                 CGfxPoint{0.0, static_cast<double>(rThumb.bottom)}, 0);
    if (bHover)
        vStrokeRoundedRectColour(cContext, rThumb, 4, 1, m_cHighlightColour);
    cContext.vRestoreGState();
}

// ---------------------------------------------------------------- events

void CFaderControl::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t, std::vector<CXPRect>& vecDirty,
                             int32_t)
{
    // A release always ends the drag, even when the parameter was locked meanwhile: otherwise the
    // fader would keep the panel's mouse for good.
    if (nType == MOUSE_LEFT_UP)
    {
        // Capture is given up only if this fader holds it, since a release may arrive while
        // another control has the mouse.
        if (m_pcPanel && m_pcPanel->m_pcCaptureControl == this)
            m_pcPanel->m_pcCaptureControl = nullptr;
        m_bDragging = 0;
        vecDirty.push_back(cGetRect());
        return;
    }
    if (!bIsEnabled(m_cParamRef))
        return;

    const int32_t nHalf = nGetThumbHeight() / 2;
    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
    {
        const CXPRect rThumb = cGetThumbRect();
        if (bRectContains(rThumb, cPoint))
        {
            m_bDragging = 1;
            // Cleared on each press, so the first move that changes the value records one undo
            // step for this drag.
            m_bUndoRecorded = 0;
            if (m_pcPanel)
                m_pcPanel->m_pcCaptureControl = this;
            vecDirty.push_back(cGetRect());
            // Remembers where in the thumb it was gripped; without this the thumb would jump to
            // centre itself on the pointer.
            m_cGrabOffset = CXPPoint{cPoint.x - rThumb.left, cPoint.y - rThumb.top};
            break;
        }
        // One decibel towards the click; the processing object limits it to its own range.
        const CParamValue cValue = cReadValue(m_cParamRef);
        if (cValue.ulValueType != PVT_LEVEL)
            break;
        // The press missed the thumb, so comparing with its centre tells above from below: above
        // adds 100, below takes 100 away. The step is 64-bit, so the sum cannot overflow before
        // lSaturated limits it.
        const int64_t llStep = cPoint.y <= rThumb.top + nHalf ? 100 : -100;
        vSend(lSaturated(cValue.lValue + llStep), vecDirty);
        break;
    }
    case MOUSE_MOVE:
    {
        if (!m_bDragging)
            break;
        const int32_t nTop = nGetScaleTop();
        const int32_t nBottom = nGetScaleBottom();
        // Also keeps the bounds of std::clamp in order and the divisor below above zero.
        if (nBottom <= nTop)
            break; // a control no taller than its thumb has no travel
        // Pointer minus grip gives the thumb's top, and half its height more gives its centre.
        // Beyond either end the value stays at that limit.
        const int32_t nCentre = std::clamp(cPoint.y - m_cGrabOffset.y + nHalf, nTop, nBottom);
        const float fSpan = static_cast<float>(static_cast<int64_t>(m_iMax) - m_iMin);
        // The inverse of cGetThumbRect: on a scale from 18 to 218 with limits -6000 and 1000,
        // centre 118 gives 100 * 7000 / 200 = 3500 above the minimum, or -2500.
        const int32_t lNew =
            lSaturated(m_iMin + static_cast<int64_t>(static_cast<float>(nBottom - nCentre) * fSpan /
                                                     static_cast<float>(nBottom - nTop)));
        const CParamValue cValue = cReadValue(m_cParamRef);
        if (cValue.ulValueType != PVT_LEVEL)
            break;
        // Must come before vSend, while the parameter still has its old value.
        if (!m_bUndoRecorded && lNew != cValue.lValue)
        {
            m_bUndoRecorded = 1;
            vRecordUndoStep();
        }
        vSend(lNew, vecDirty);
        break;
    }
    default:
        break;
    }
}

void CFaderControl::vSend(int32_t lValue, std::vector<CXPRect>& vecDirty)
{
    vExecute(cMakeValue(m_cParamRef, PVT_LEVEL, lValue), vecDirty);
}

CXPRect CFaderControl::cOnParamChanged(const CParamValue&)
{
    // The thumb's old and new places both lie in this rectangle, so one redraw erases and repaints
    // it.
    return bIsVisible() ? cGetRect() : CXPRect{};
}

CXPString CFaderControl::strGetClassName()
{
    return CXPString("CFaderControl");
}

CXPRect CFaderControl::cOnMouseLeave()
{
    m_bHover = 0;
    CXPRect r;
    bUnionRect(r, m_cRect, cGetRect());
    return r;
}
