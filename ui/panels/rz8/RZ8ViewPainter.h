#pragma once
// The drawing terms the RZ8 panel's channel views share: the panel's scale and its two ratios, the
// test against the dirty rectangle, the section box, the framed and titled boxes, and labels in the
// panel text style at a size given in points (n x s), plus the pieces both channel views draw alike
// (the selection box with its numbers, the meter column with its scale, the band captions).

#include "foundation/XPRect.h"

#include <cstdint>
#include <span>

class IGraphicsContext;
class CXPTextStyle;
class CBaseControl;
class CButtonControl;

class CRZ8ViewPainter
{
public:
    CRZ8ViewPainter(IGraphicsContext& cContext, CXPTextStyle& cStyle, const CXPRect& rDirty, int32_t nWidth,
                    int32_t nHeight);

    static int32_t nTrunc(float f) { return static_cast<int32_t>(f); }
    // A normalised rectangle.
    static CXPRect cRect(int32_t l, int32_t t, int32_t r, int32_t b);
    // A control's rectangle, or an empty one for a control that was not built.
    static const CXPRect& rcOf(const CBaseControl* pc);
    static bool bShown(CBaseControl* pc);

    bool bMeets(const CXPRect& r) const;
    void vSectionBox(const CXPRect& r);
    // A section box outlined in white; the crossover boxes fill with a smaller corner.
    void vFramedBox(const CXPRect& r, uint32_t ulFillRadius = 5);
    // A framed box whose top strip (20 x sy high) is framed again and holds the title.
    void vTitledBox(const CXPRect& r, const char* pchTitle, uint32_t ulFillRadius = 5);
    void vTitleStrip(const CXPRect& rBox, const char* pchTitle, uint32_t ulFillRadius = 5);
    // Text at fSize points in the panel text style (the style keeps the size, as every user sets it).
    void vText(const CXPRect& r, float fSize, const char* pchText, uint32_t ulFlags);
    void vSetSize(float fSize);
    // A caption in a box of the control's height just above it, widened on both sides; nDown lets it
    // overlap the control. Drawn only when the box meets the dirty rectangle.
    void vCaptionAbove(const CXPRect& rc, int32_t nWiden, float fSize, const char* pchText,
                       int32_t nDown = 0);

    // The selection box under the view-selector box (its bottom given) with the channel numbers
    // under the visible select buttons; the title is left out when null. Returns the box.
    CXPRect cSelectionBox(int32_t nSelectorBottom, const CXPRect& rcHeader, const char* pchTitle,
                          std::span<CButtonControl* const> apcButtons);
    // The level scale beside the strip's meter, against the left edge of its box (drawn after the
    // boxes of the column so that none hides it).
    void vMeterScale(const CXPRect& rBox, const CBaseControl* pcMeter);
    // "Freq", "Gain" and "Q" (or "BW") over the band editor's value boxes.
    void vBandCaptions(const CBaseControl* pcFreq, const CBaseControl* pcGain, const CBaseControl* pcQ,
                       bool bBandwidth);

    const float s, sx, sy;
    const int32_t W, H;

private:
    IGraphicsContext& m_cContext;
    CXPTextStyle& m_cStyle;
    const CXPRect m_rDirty;
};
