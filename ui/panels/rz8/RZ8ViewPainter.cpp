/*
 * Draws the fixed parts of the RZ8 panel views: boxes, titles, captions and meter scales. The
 * constructor works out the scale factors and keeps the dirty rectangle, and the caption and scale
 * methods ask bMeets so that they skip text outside it. Text goes through vText, which sets the
 * size in the shared style before drawing. Positions come from the controls' own rectangles, so
 * the controls must be laid out before painting.
 */
#include "ui/panels/rz8/RZ8ViewPainter.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPTextStyle.h"
#include "ui/panels/rz8/RZ8ControlPanel.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/ButtonControl.h"

#include <string>

// s is the panel's scale, while sx and sy hold what remains between the real size and the scaled
// design size: a width of 880 against a scaled 800 gives sx = 1.1.
CRZ8ViewPainter::CRZ8ViewPainter(IGraphicsContext& cContext, CXPTextStyle& cStyle, const CXPRect& rDirty,
                                 int32_t nWidth, int32_t nHeight)
    : s(CRZ8ControlPanel::fScaleFor(nWidth, nHeight)),
      sx(float(nWidth) / float(iScale(CRZ8ControlPanel::DESIGN_WIDTH))),
      sy(float(nHeight) / float(iScale(CRZ8ControlPanel::DESIGN_HEIGHT))), W(nWidth), H(nHeight),
      m_cContext(cContext), m_cStyle(cStyle), m_rDirty(CBaseControl::cNormalised(rDirty))
{
}

CXPRect CRZ8ViewPainter::cRect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    return CBaseControl::cNormalised(CXPRect{l, t, r, b});
}

// The empty rectangle is static so that the returned reference stays valid when there is no
// control.
const CXPRect& CRZ8ViewPainter::rcOf(const CBaseControl* pc)
{
    static const CXPRect s_rcNone{};
    return pc ? pc->m_cRect : s_rcNone;
}

bool CRZ8ViewPainter::bShown(CBaseControl* pc)
{
    return pc && pc->bIsVisible();
}

bool CRZ8ViewPainter::bMeets(const CXPRect& r) const
{
    return CBaseControl::bRectsMeet(CBaseControl::cNormalised(r), m_rDirty);
}

void CRZ8ViewPainter::vSectionBox(const CXPRect& r)
{
    vFillRoundedRectRGBA(m_cContext, r, 5, 0.1f, 0.1f, 0.1f, 0.5f);
}

// ulFillRadius rounds the fill only; the white outline keeps radius 5.
void CRZ8ViewPainter::vFramedBox(const CXPRect& r, uint32_t ulFillRadius)
{
    vFillRoundedRectRGBA(m_cContext, r, ulFillRadius, 0.1f, 0.1f, 0.1f, 0.5f);
    vStrokeRoundedRectColour(m_cContext, r, 5, 1, CXPColour(0xFFFFFFFF));
}

void CRZ8ViewPainter::vTitleStrip(const CXPRect& rBox, const char* pchTitle, uint32_t ulFillRadius)
{
    // The height follows sy but the text size follows s. With top 100 and sy 1.5 the strip ends at
    // 130.
    const CXPRect rStrip = cRect(rBox.left, rBox.top, rBox.right, nTrunc(float(rBox.top) + 20 * sy));
    vFramedBox(rStrip, ulFillRadius);
    vText(rStrip, 10 * s, pchTitle, 0x22);
}

// The strip comes second so that its outline and title lie on top of the box's fill.
void CRZ8ViewPainter::vTitledBox(const CXPRect& r, const char* pchTitle, uint32_t ulFillRadius)
{
    vFramedBox(r, ulFillRadius);
    vTitleStrip(r, pchTitle, ulFillRadius);
}

// Changes the style the caller passed in, and the new size stays in force after the call.
void CRZ8ViewPainter::vSetSize(float fSize)
{
    m_cStyle.vSetFont(m_cStyle.m_strFontName, m_cStyle.m_cColour, fSize);
}

// The size is read back from the style, where m_iSize is kept in hundredths. There is no dirty
// test here, so callers that want one make it first.
void CRZ8ViewPainter::vText(const CXPRect& r, float fSize, const char* pchText, uint32_t ulFlags)
{
    vSetSize(fSize);
    vDrawText(m_cContext, CBaseControl::cNormalised(r), m_cStyle.m_strFontName, m_cStyle.m_iSize / 100,
              CXPString(pchText), ulFlags, m_cStyle.m_cColour);
}

// The caption is as tall as the control and sits right above it. For a control at 10, 100, 50, 120
// with nWiden 5 and nDown 3 it gets 5, 83, 55, 103.
void CRZ8ViewPainter::vCaptionAbove(const CXPRect& rc, int32_t nWiden, float fSize, const char* pchText,
                                    int32_t nDown)
{
    const int32_t h = rc.bottom - rc.top;
    const CXPRect r = cRect(rc.left - nWiden, rc.top - h + nDown, rc.right + nWiden, rc.top + nDown);
    if (bMeets(r))
        vText(r, fSize, pchText, 0x22);
}

// Returns the box even when it lies outside the dirty area and is not painted. With the selector
// bottom at 200 and s = 2 it runs from 206 to 290.
CXPRect CRZ8ViewPainter::cSelectionBox(int32_t nSelectorBottom, const CXPRect& rcHeader, const char* pchTitle,
                                       std::span<CButtonControl* const> apcButtons)
{
    const CXPRect rBox = cRect(rcHeader.left, nTrunc(float(nSelectorBottom) + 3 * s), rcHeader.right,
                               nTrunc(float(nSelectorBottom) + 45 * s));
    if (bMeets(rBox))
    {
        vSectionBox(rBox);
        if (pchTitle)
            vText(cRect(rBox.left, rBox.top, rBox.right, rBox.top + nTrunc(12 * s)), 9 * s, pchTitle, 0x42);
    }
    // A channel whose button is hidden has no place in the row (an output without a module).
    for (size_t i = 0; i < apcButtons.size(); ++i)
        if (bShown(apcButtons[i]))
        {
            // The number goes between the button and the box's bottom edge. It comes from the
            // index, so a hidden second button leaves 1 and 3 and does not renumber the row.
            const CXPRect& b = apcButtons[i]->m_cRect;
            const CXPRect r = cRect(b.left, b.bottom, b.right, rBox.bottom);
            if (bMeets(r))
                vText(r, 8 * s, std::to_string(i + 1).c_str(), 0x22);
        }
    return rBox;
}

void CRZ8ViewPainter::vMeterScale(const CXPRect& rBox, const CBaseControl* pcMeter)
{
    if (!pcMeter)
        return;
    // The meter's 0 dB at its top, -30 and -60 down its length, right-aligned against it.
    const CXPRect& M = pcMeter->m_cRect;
    CXPRect r =
        cRect(rBox.left - 3, nTrunc(float(M.top) - 2 * sy), M.left - 2, nTrunc(float(M.top) + 10 * sy));
    if (bMeets(r))
        vText(r, 8 * s, "0", 0x24);
    // For a meter from 100 to 300 with sy = 1, "0" stands at 98 to 110 and d is 98, which puts
    // "-30" at 196 to 208 and "-60" at 294 to 306.
    const int32_t d = nTrunc(float((M.bottom - M.top) / 2) - 2 * sy);
    r.right = M.left - 1;
    for (const char* pch : {"-30", "-60"})
    {
        // Moved before the dirty test, so a skipped "-30" does not displace "-60".
        r.top += d;
        r.bottom += d;
        if (bMeets(r))
            vText(r, 8 * s, pch, 0x24);
    }
}

// bBandwidth changes only the third caption, not its place.
void CRZ8ViewPainter::vBandCaptions(const CBaseControl* pcFreq, const CBaseControl* pcGain,
                                    const CBaseControl* pcQ, bool bBandwidth)
{
    vCaptionAbove(rcOf(pcFreq), 0, 9 * s, "Freq");
    vCaptionAbove(rcOf(pcGain), 0, 9 * s, "Gain");
    vCaptionAbove(rcOf(pcQ), 0, 9 * s, bBandwidth ? "BW" : "Q");
}
