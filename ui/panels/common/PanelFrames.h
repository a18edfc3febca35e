#pragma once
// The translucent frames and small captions that family panels draw under their controls, in one
// place: the section and header fills, the light strip of an output, outlines, captions in "Oxygen"
// and the rectangles captions take relative to a control. Each draws only when its rectangle meets
// the dirty rectangle (edges touching count); rectangles are normalised first.

#include "foundation/XPRect.h"
#include "graphics/XPColour.h"

#include <cstdint>

class IGraphicsContext;

class CPanelFrames
{
public:
    // Text alignment flags of vDrawText.
    enum : uint32_t
    {
        TOP_LEFT = 0x11,
        TOP_CENTRE = 0x12,
        LEFT = 0x21,
        CENTRE = 0x22,
        RIGHT = 0x24,
        BOTTOM_CENTRE = 0x42,
    };

    explicit CPanelFrames(IGraphicsContext& rcContext, const CXPRect& rDirty)
        : m_rc(rcContext), m_rDirty(rDirty)
    {
    }

    IGraphicsContext& rContext() const { return m_rc; }
    // The rectangle meets the dirty rectangle.
    bool bMeets(const CXPRect& r) const;
    // A dark translucent section (0.1 grey at half alpha), corner radius 5.
    void vSection(const CXPRect& r) const;
    // A grey translucent header block (0.5 grey at half alpha), corner radius nRadius.
    void vHeader(const CXPRect& r, uint32_t ulRadius = 3) const;
    // A light translucent strip (0.8 grey at half alpha), corner radius 5.
    void vLightStrip(const CXPRect& r) const;
    // Any translucent grey fill.
    void vFill(const CXPRect& r, uint32_t ulRadius, float fGrey, float fAlpha) const;
    // A rounded outline, line width 1.
    void vOutline(const CXPRect& r, uint32_t ulColour, uint32_t ulRadius = 5) const;
    // A caption in "Oxygen" at nPoints.
    void vCaption(const CXPRect& r, int32_t nPoints, const char* pszText, uint32_t ulFlags,
                  uint32_t ulColour = 0xFFFFFFFF) const;

    // The band of height n above a control's rectangle.
    static CXPRect cAbove(const CXPRect& c, int32_t n) { return CXPRect{c.left, c.top - n, c.right, c.top}; }
    // The rectangle moved down by n (up for a negative n).
    static CXPRect cMoved(const CXPRect& c, int32_t n)
    {
        return CXPRect{c.left, c.top + n, c.right, c.bottom + n};
    }

private:
    IGraphicsContext& m_rc;
    CXPRect m_rDirty;
};
