#pragma once
// The drawing helpers every control and panel paints with. They keep no state: each sets the
// colours and line width it needs and leaves them set in the context (callers that need the old
// values save and restore the graphics state); only the text functions restore the state.
//
// Integer rectangles are handed to the context exactly: x = left, y = top,
// width = right - left, height = bottom - top.

#include "foundation/XPRect.h"
#include "foundation/XPString.h"
#include "graphics/GraphicsTypes.h"
#include "graphics/XPColour.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IGraphicsContext;

// The colour's red, green and blue with the alpha given, whatever its own alpha byte.
inline CGfxColour cWithAlpha(CXPColour c, double dAlpha)
{
    CGfxColour g = c.cGetOpaqueDeviceRGB();
    g.dAlpha = dAlpha;
    return g;
}

// Text flags of vDrawText and nGetTextHeight. Bits 0x02, 0x08 and 0x20 have no effect here;
// callers pass them (0x21, 0xA1, 0xA2 ...) and they are accepted.
enum : uint32_t
{
    TEXT_ALIGN_LEFT = 0x01,   // also moves the text size / 3 pixels right of the left edge and
                              // narrows its lines by as much, so they end inside the box
    TEXT_ALIGN_RIGHT = 0x04,  // ignored with TEXT_ALIGN_LEFT; neither: centred
    TEXT_ALIGN_TOP = 0x10,    // neither this nor bottom: vertically centred
    TEXT_ALIGN_BOTTOM = 0x40, // ignored with TEXT_ALIGN_TOP
    TEXT_UNLIMITED_WIDTH = 0x80,
    TEXT_WORD_BREAK = 0x100, // without it lines break between characters
    // With TEXT_UNLIMITED_WIDTH: a line wider than the box is cut before the character that would
    // pass its edge and ends in an ellipsis ("…"), instead of running past the box. For names in
    // boxes of a fixed width.
    TEXT_END_ELLIPSIS = 0x200,
};

// The layout scaling hook: every pixel constant of a layout passes through it. Returns its argument.
int32_t iScale(int32_t n);
// Device pixels per point on the main screen (1 without a platform).
float fGetBackingScaleFactor();
// A device-RGB colour. Returned by value: there is nothing to release.
CGfxColour pcCreateCGColour(double dRed, double dGreen, double dBlue, double dAlpha);

CGfxRect cGfxRect(const CXPRect& r);

void vAddRoundedRectPath(IGraphicsContext& cContext, const CXPRect& r, uint32_t ulRadius);
void vFillRoundedRect(IGraphicsContext& cContext, const CXPRect& r, uint32_t ulRadius);
void vFillRoundedRectColour(IGraphicsContext& cContext, const CXPRect& r, uint32_t ulRadius,
                            CXPColour cColour);
void vFillRoundedRectRGBA(IGraphicsContext& cContext, const CXPRect& r, uint32_t ulRadius, float fRed,
                          float fGreen, float fBlue, float fAlpha);
void vStrokeRoundedRect(IGraphicsContext& cContext, const CXPRect& r, uint32_t ulRadius,
                        uint32_t ulLineWidth);
void vStrokeRoundedRectColour(IGraphicsContext& cContext, const CXPRect& r, uint32_t ulRadius,
                              uint32_t ulLineWidth, CXPColour cColour);

// Draws UTF-8 text (its longest valid prefix) in the font at size + 1 points, placed in r by the
// flags. The layout box is the only limit: lines that do not fit its height are not drawn.
void vDrawText(IGraphicsContext& cContext, const CXPRect& r, const CXPString& strFontName, int32_t iSize,
               const CXPString& strText, uint32_t ulFlags, CXPColour cColour);
// Texts vDrawText shows cut: lines left out below the box, or a line wider than the box (a word
// longer than the width). The observer (one at a time, main thread; none by default) gets the whole
// text and the box; tests and diagnostics watch with it. Returns the previous observer.
using TextCutObserver = std::function<void(const std::string& strText, const CXPRect& rBox)>;
TextCutObserver fnSetTextCutObserver(TextCutObserver fnObserver);
// Where vDrawText puts the lines it draws of the text in r: from the first line's top to the last
// one's bottom (each line ascent + descent high), across the width the lines are aligned in. Empty
// when nothing is drawn.
CGfxRect cGetDrawnTextLines(const CXPRect& r, const CXPString& strFontName, int32_t iSize,
                            const CXPString& strText, uint32_t ulFlags);
// The height vDrawText gives the text block for the width of r (unlimited with
// TEXT_UNLIMITED_WIDTH), rounded up; 0 when no valid text is left.
int32_t nGetTextHeight(const CXPRect& r, const CXPString& strFontName, int32_t iSize,
                       const CXPString& strText, uint32_t ulFlags, CXPColour cColour);
// One line of text, left-aligned, rotated clockwise by ulAngle degrees about the top-left
// corner of r and centred vertically on the rotated baseline direction. Flags are not used.
void vDrawTextRotated(IGraphicsContext& cContext, const CXPRect& r, const CXPString& strFontName,
                      int32_t iSize, const CXPString& strText, uint32_t ulFlags, CXPColour cColour,
                      uint32_t ulAngle);

// Scroll bars: a black bar with outlined arrow boxes, arrows and a thumb. The line and thumb
// colours are drawn opaque whatever their alpha. The dirty rectangle is not used (the host clips).
void vDrawVerticalScrollBar(IGraphicsContext& cContext, const CXPRect& rDirty, const CXPRect& rBar,
                            const CXPRect& rUpArrow, const CXPRect& rDownArrow, const CXPRect& rThumb,
                            CXPColour cDragColour, CXPColour cLineColour, bool bDragging);
void vDrawHorizontalScrollBar(IGraphicsContext& cContext, const CXPRect& rDirty, const CXPRect& rBar,
                              const CXPRect& rLeftArrow, const CXPRect& rRightArrow, const CXPRect& rThumb,
                              CXPColour cDragColour, CXPColour cLineColour, bool bDragging);

// Removes, in place, every rectangle equal to an earlier one and every all-zero rectangle after
// the first element; the first element always stays and the survivors keep their order.
void vRemoveDuplicateRects(std::vector<CXPRect>* pvecRects);
