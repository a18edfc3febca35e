/*
 * Paints a panel's rounded boxes, outlines and captions, skipping those that miss the dirty
 * rectangle. The filled frames go through vFill and differ only in radius and grey level.
 * Rectangles are normalised both for the test and for drawing, so the two always judge the same
 * area.
 */
#include "ui/panels/common/PanelFrames.h"

#include "foundation/XPString.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/BaseControl.h"

bool CPanelFrames::bMeets(const CXPRect& r) const
{
    return CBaseControl::bRectsMeet(CBaseControl::cNormalised(r), m_rDirty);
}

void CPanelFrames::vFill(const CXPRect& r, uint32_t ulRadius, float fGrey, float fAlpha) const
{
    if (bMeets(r))
        vFillRoundedRectRGBA(m_rc, CBaseControl::cNormalised(r), ulRadius, fGrey, fGrey, fGrey, fAlpha);
}

void CPanelFrames::vSection(const CXPRect& r) const
{
    vFill(r, 5, 0.1f, 0.5f);
}

void CPanelFrames::vHeader(const CXPRect& r, uint32_t ulRadius) const
{
    vFill(r, ulRadius, 0.5f, 0.5f);
}

void CPanelFrames::vLightStrip(const CXPRect& r) const
{
    vFill(r, 5, 0.8f, 0.5f);
}

void CPanelFrames::vOutline(const CXPRect& r, uint32_t ulColour, uint32_t ulRadius) const
{
    if (bMeets(r))
        vStrokeRoundedRectColour(m_rc, CBaseControl::cNormalised(r), ulRadius, 1, CXPColour(ulColour));
}

void CPanelFrames::vCaption(const CXPRect& r, int32_t nPoints, const char* pszText, uint32_t ulFlags,
                            uint32_t ulColour) const
{
    // Built once, on the first call, and reused by later captions; the caption's own string is
    // made only after the dirty test passes.
    static const CXPString s_strOxygen("Oxygen");
    if (bMeets(r))
        vDrawText(m_rc, CBaseControl::cNormalised(r), s_strOxygen, nPoints, CXPString(pszText), ulFlags,
                  CXPColour(ulColour));
}
