/*
 * Turns integer rectangles, colours and UTF-8 strings into calls on a graphics context: rounded
 * rectangles, scroll bars and placed text. A string to draw is first made valid, shortened to an
 * ellipsis line if the flags ask for it, laid out by the current text engine and placed by
 * cPlaceText. vDrawText paints that placement and cGetDrawnTextLines only measures it, so the two
 * agree; nGetTextHeight shares the measuring step. The only thing that callers can change here
 * between calls is the observer for cut texts.
 */
#include "graphics/DrawPrimitives.h"

#include "foundation/PlatformServices.h"
#include "graphics/GraphicsContext.h"
#include "graphics/ImageProvider.h"
#include "graphics/TextEngine.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Integer rectangle arithmetic in 64 bits: no field combination can overflow.
int64_t lSpan(int32_t lo, int32_t hi)
{
    // The cast comes before the subtraction, which therefore runs in 64 bits: hi = 2147483647 and
    // lo = -1 give 2147483648.
    return static_cast<int64_t>(hi) - lo;
}

// lo + (hi - lo) / 2 with integer division, as the layouts compute centres.
double dMiddle(int32_t lo, int32_t hi)
{
    // An odd span loses its half: 10 and 15 give 10 + 5 / 2 = 12, not 12.5. The division truncates
    // toward zero, so a reversed span of -5 gives lo - 2.
    return static_cast<double>(lo + lSpan(lo, hi) / 2);
}

constexpr double PI = 3.14159265358979323846;

// Text is drawn one point larger than the size passed.
CFontSpec cTextFont(const CXPString& strFontName, int32_t iSize)
{
    // The one is added in double, so even the largest iSize does not overflow.
    return {strFontName.m_strString, static_cast<double>(iSize) + 1.0};
}

ELineBreak eLineBreak(uint32_t ulFlags)
{
    return (ulFlags & TEXT_WORD_BREAK) ? ELineBreak::Words : ELineBreak::Characters;
}

// The block height for the rectangle's width (unlimited with TEXT_UNLIMITED_WIDTH), rounded up.
double dBlockHeight(const CTextLayout& cLayout)
{
    // The small subtraction keeps rounding noise from adding a whole unit: 39.0000000001 becomes
    // 39, not 40. The result can thus lie a hair below the layout's height, which the line count
    // in cPlaceText tolerates.
    return std::ceil(cLayout.dHeight - 1e-9);
}

// Left-aligned text starts size / 3 right of the box's edge; its lines are that much narrower so
// that they end inside the box.
double dLeftInset(int32_t iSize, uint32_t ulFlags)
{
    // Integer division: size 14 moves the text by 4.
    return (ulFlags & TEXT_ALIGN_LEFT) ? static_cast<double>(iSize / 3) : 0.0;
}

double dLayoutWidth(const CXPRect& r, int32_t iSize, uint32_t ulFlags)
{
    // A rectangle 100 wide with left-aligned text of size 14 leaves 96. The inner max stops a
    // negative size from widening the box, the outer one turns a reversed or too narrow rectangle
    // into width 0.
    return std::max(0.0,
                    static_cast<double>(lSpan(r.left, r.right)) - std::max(0.0, dLeftInset(iSize, ulFlags)));
}

CTextLayout cMeasuringLayout(const CXPRect& r, int32_t iSize, const CFontSpec& cFont,
                             const std::string& strText, uint32_t ulFlags)
{
    const double dWidth =
        (ulFlags & TEXT_UNLIMITED_WIDTH) ? ITextEngine::UNLIMITED_WIDTH : dLayoutWidth(r, iSize, ulFlags);
    return cGetTextEngine().cLayoutText(cFont, strText, dWidth, eLineBreak(ulFlags));
}

// A text drawn as one line that ends in an ellipsis where it does not fit its box.
bool bIsEllipsisLine(uint32_t ulFlags)
{
    return (ulFlags & TEXT_END_ELLIPSIS) && (ulFlags & TEXT_UNLIMITED_WIDTH);
}

// The text of one line as TEXT_END_ELLIPSIS draws it: whole when it fits the box's width, else the
// longest run of its first characters (without the spaces that would end it) that fits with "…"
// after it; "…" alone when no character does.

std::string strEllipsisLine(const CXPRect& r, int32_t iSize, const CFontSpec& cFont,
                            const std::string& strText, uint32_t ulFlags)
{
    // Text with a line break is never shortened; it goes on to the ordinary layout unchanged.
    if (!bIsEllipsisLine(ulFlags) || strText.find_first_of("\r\n") != std::string::npos)
        return strText;
    ITextEngine& cEngine = cGetTextEngine();
    const double dWidth = dLayoutWidth(r, iSize, ulFlags);
    // The half unit of tolerance is the same that cPlaceText allows before it calls a line too
    // wide.
    if (cEngine.cGetLineMetrics(cFont, strText).dWidth <= dWidth + 0.5)
        return strText;
    static const std::string s_strEllipsis = "\xE2\x80\xA6";
    // Where each character starts (the text is valid UTF-8); the longest fitting start is searched.
    std::vector<size_t> vecEnds;
    // Continuation bytes have the form 10xxxxxx and are skipped, so a cut never splits a
    // character. For the bytes 61 C3 A9 62 the ends are 1 and 3. The full length is not among them
    // because the whole text has already failed to fit.
    for (size_t i = 1; i < strText.size(); ++i)
        if ((static_cast<unsigned char>(strText[i]) & 0xC0) != 0x80)
            vecEnds.push_back(i);
    // Spaces go before the ellipsis is added, so a cut after "New " yields "New…" and not "New …".
    const auto strCut = [&](size_t nEnd)
    {
        std::string str = strText.substr(0, nEnd);
        while (!str.empty() && str.back() == ' ')
            str.pop_back();
        return str + s_strEllipsis;
    };
    // Binary search, which relies on a longer run never being narrower. With 9 ends of which 6
    // fit, nMid is 5 (fits), 7 (does not), then 6 (fits), and nLo ends at 6. nMid is rounded up
    // because nLo = nMid would otherwise stand still once the two are neighbours, as with 5 and 6.
    size_t nLo = 0, nHi = vecEnds.size(); // the first nLo ends fit
    while (nLo < nHi)
    {
        const size_t nMid = (nLo + nHi + 1) / 2;
        if (cEngine.cGetLineMetrics(cFont, strCut(vecEnds[nMid - 1])).dWidth <= dWidth + 0.5)
            nLo = nMid;
        else
            nHi = nMid - 1;
    }
    // The lone ellipsis is returned even where it is itself wider than the box.
    return nLo == 0 ? s_strEllipsis : strCut(vecEnds[nLo - 1]);
}

// A line of width 1 centred on a whole coordinate covers half of the pixels on either side; moved
// by 0.5 it fills exactly one row or column when a unit is one pixel.
void vStrokeOffsetRect(IGraphicsContext& cContext, const CXPRect& r)
{
    CGfxRect g = cGfxRect(r);
    g.x += 0.5;
    g.y += 0.5;
    cContext.vStrokeRect(g);
}

void vStrokeTriangle(IGraphicsContext& cContext, const CGfxPoint (&aPoints)[3])
{
    cContext.vBeginPath();
    cContext.vMoveTo(aPoints[0].x + 0.5, aPoints[0].y + 0.5);
    cContext.vAddLineTo(aPoints[1].x + 0.5, aPoints[1].y + 0.5);
    cContext.vAddLineTo(aPoints[2].x + 0.5, aPoints[2].y + 0.5);
    cContext.vClosePath();
    cContext.vStrokePath();
}

CGfxPoint cBoxCentre(const CXPRect& r)
{
    return {dMiddle(r.left, r.right), dMiddle(r.top, r.bottom)};
}

enum class EArrow
{
    Up,
    Down,
    Left,
    Right,
};

// The arrow keeps its size whatever the box: 4 units each way from the centre. In a box from 0 to
// 15 the centre is 7, so Up has the corners (3, 11), (11, 11) and (7, 3), with y growing downward,
// before vStrokeTriangle adds its 0.5.
void vStrokeArrow(IGraphicsContext& cContext, const CXPRect& rBox, EArrow eArrow)
{
    const CGfxPoint c = cBoxCentre(rBox);
    const double k = 4.0;
    switch (eArrow)
    {
    case EArrow::Up:
        vStrokeTriangle(cContext, {{c.x - k, c.y + k}, {c.x + k, c.y + k}, {c.x, c.y - k}});
        break;
    case EArrow::Down:
        vStrokeTriangle(cContext, {{c.x - k, c.y - k}, {c.x + k, c.y - k}, {c.x, c.y + k}});
        break;
    case EArrow::Left:
        vStrokeTriangle(cContext, {{c.x + k, c.y + k}, {c.x + k, c.y - k}, {c.x - k, c.y}});
        break;
    case EArrow::Right:
        vStrokeTriangle(cContext, {{c.x - k, c.y - k}, {c.x - k, c.y + k}, {c.x + k, c.y}});
        break;
    }
}

// Red, green and blue times 0.6, truncated; opaque.
CGfxColour cThumbColour(CXPColour c)
{
    // The casts drop the fraction: a channel of 128 becomes 76.8 and is stored as 76.
    const CXPColour cDark(0xFF, static_cast<uint8_t>(c.m_ucRed * 0.6),
                          static_cast<uint8_t>(c.m_ucGreen * 0.6), static_cast<uint8_t>(c.m_ucBlue * 0.6));
    return cDark.cGetDeviceRGB();
}

// Paints back to front: the bar's fill, then outlines and arrows, then the thumb, which must come
// last to cover the bar. The stroke colour and line width are set once and serve every outline,
// the thumb's included.
void vDrawScrollBar(IGraphicsContext& cContext, const CXPRect& rBar, const CXPRect& rFirstArrow,
                    const CXPRect& rSecondArrow, const CXPRect& rThumb, CXPColour cDragColour,
                    CXPColour cLineColour, bool bDragging, EArrow eFirst, EArrow eSecond)
{
    cContext.vSetFillColour({0.0, 0.0, 0.0, 1.0});
    cContext.vFillRect(cGfxRect(rBar));

    cContext.vSetStrokeColour(cLineColour.cGetOpaqueDeviceRGB());
    cContext.vSetLineWidth(1.0);
    vStrokeOffsetRect(cContext, rBar);
    vStrokeOffsetRect(cContext, rFirstArrow);
    vStrokeOffsetRect(cContext, rSecondArrow);
    vStrokeArrow(cContext, rFirstArrow, eFirst);
    vStrokeArrow(cContext, rSecondArrow, eSecond);

    // Dragging changes only the thumb's fill; its outline keeps the line colour.
    cContext.vSetFillColour(cThumbColour(bDragging ? cDragColour : cLineColour));
    cContext.vFillRect(cGfxRect(rThumb));
    vStrokeOffsetRect(cContext, rThumb);
}
} // namespace

int32_t iScale(int32_t n)
{
    return n;
}

float fGetBackingScaleFactor()
{
    IImageProvider* pcProvider = pcGetImageProvider();
    return pcProvider ? pcProvider->fGetBackingScaleFactor() : 1.0f;
}

CGfxColour pcCreateCGColour(double dRed, double dGreen, double dBlue, double dAlpha)
{
    return {dRed, dGreen, dBlue, dAlpha};
}

CGfxRect cGfxRect(const CXPRect& r)
{
    return {static_cast<double>(r.left), static_cast<double>(r.top),
            static_cast<double>(lSpan(r.left, r.right)), static_cast<double>(lSpan(r.top, r.bottom))};
}

// Adds to the current path without beginning one, so the caller calls vBeginPath first, as the
// fill and stroke functions below do. The path starts on the top edge just after the top-left
// corner and rounds the top-right, bottom-right, bottom-left and top-left corners in that order;
// each arc call names the corner and the one after it.
void vAddRoundedRectPath(IGraphicsContext& cContext, const CXPRect& r, uint32_t ulRadius)
{
    const double dR = ulRadius;
    const double l = r.left, t = r.top, rt = r.right, b = r.bottom;
    cContext.vMoveTo(l + dR, t);
    cContext.vAddArcToPoint(rt, t, rt, b, dR);
    cContext.vAddArcToPoint(rt, b, l, b, dR);
    cContext.vAddArcToPoint(l, b, l, t, dR);
    cContext.vAddArcToPoint(l, t, rt, t, dR);
    cContext.vClosePath();
}

void vFillRoundedRect(IGraphicsContext& cContext, const CXPRect& r, uint32_t ulRadius)
{
    cContext.vBeginPath();
    vAddRoundedRectPath(cContext, r, ulRadius);
    // The context gets the path and also the rectangle and radius that describe it, so both must
    // come from the same values. Converting right and bottom first makes the subtractions run in
    // double, out of reach of 32-bit overflow.
    cContext.vFillRoundedRectPath(CGfxRect{static_cast<double>(r.left), static_cast<double>(r.top),
                                           static_cast<double>(r.right) - r.left,
                                           static_cast<double>(r.bottom) - r.top},
                                  ulRadius);
}

void vFillRoundedRectColour(IGraphicsContext& cContext, const CXPRect& r, uint32_t ulRadius,
                            CXPColour cColour)
{
    cContext.vSetFillColour(cColour.cGetDeviceRGB());
    vFillRoundedRect(cContext, r, ulRadius);
}

void vFillRoundedRectRGBA(IGraphicsContext& cContext, const CXPRect& r, uint32_t ulRadius, float fRed,
                          float fGreen, float fBlue, float fAlpha)
{
    cContext.vSetFillColour({fRed, fGreen, fBlue, fAlpha});
    vFillRoundedRect(cContext, r, ulRadius);
}

// Unlike vStrokeOffsetRect this adds no half unit: the path lies on the rectangle's edges, and a
// line of width 2 reaches one unit to each side of them.
void vStrokeRoundedRect(IGraphicsContext& cContext, const CXPRect& r, uint32_t ulRadius, uint32_t ulLineWidth)
{
    cContext.vSetLineWidth(ulLineWidth);
    cContext.vBeginPath();
    vAddRoundedRectPath(cContext, r, ulRadius);
    cContext.vStrokePath();
}

void vStrokeRoundedRectColour(IGraphicsContext& cContext, const CXPRect& r, uint32_t ulRadius,
                              uint32_t ulLineWidth, CXPColour cColour)
{
    cContext.vSetStrokeColour(cColour.cGetDeviceRGB());
    vStrokeRoundedRect(cContext, r, ulRadius, ulLineWidth);
}

namespace
{
// Being local to the function, the observer is constructed on first use, so it can be set even
// while other files' static objects are still being initialised.
TextCutObserver& rTextCutObserver()
{
    static TextCutObserver s_fnObserver;
    return s_fnObserver;
}
} // namespace

TextCutObserver fnSetTextCutObserver(TextCutObserver fnObserver)
{
    // Passing an empty function removes the observer, and handing the returned one back restores
    // it. vDrawText calls the observer through a reference to this same slot, so exchange it
    // outside a running callback.
    TextCutObserver fnPrevious = std::move(rTextCutObserver());
    rTextCutObserver() = std::move(fnObserver);
    return fnPrevious;
}

namespace
{
// Where vDrawText puts a text's lines: the layout, how many of its lines fit the box, the left edge, the
// width lines are aligned in and the top of the first line's box.
struct STextPlacement
{
    // Already one point larger than the size the caller passed; drawing must use this font, since
    // the layout was measured with it.
    CFontSpec cFont;
    CTextLayout cLayout;
    size_t nFitting = 0;
    double x = 0.0;
    double dWidth = 0.0;
    double dTop = 0.0;
    bool bCut = false; // lines left out, or a line wider than the box
};

// Finds the block's vertical centre from the flags and goes up by half the block height to the
// first line. With a rectangle 60 high from top 0, two lines of 20 and no vertical flag, the
// centre is 30 and the first line starts at 30 - 20 = 10.
STextPlacement cPlaceText(const CXPRect& r, const CXPString& strFontName, int32_t iSize,
                          const std::string& strWhole, uint32_t ulFlags)
{
    STextPlacement c;
    c.cFont = cTextFont(strFontName, iSize);
    const std::string strValid = strEllipsisLine(r, iSize, c.cFont, strWhole, ulFlags);
    ITextEngine& cEngine = cGetTextEngine();

    c.dWidth = dLayoutWidth(r, iSize, ulFlags);
    const CTextLayout cMeasured = cMeasuringLayout(r, iSize, c.cFont, strValid, ulFlags);
    // Taken from the measuring layout, not from the one drawn. With TEXT_UNLIMITED_WIDTH a text
    // 150 wide measures as one line of 20; laid out again in a box 100 wide it has two lines, of
    // which only the first fits these 20.
    const double dBoxHeight = dBlockHeight(cMeasured);
    // The height of the text's glyph bounds, which can differ from a layout line's height; top and
    // bottom alignment are based on it.
    const double dLineHeight = cEngine.cGetGlyphBounds(c.cFont, strValid).height;

    c.x = r.left + dLeftInset(iSize, ulFlags);
    double y;
    if (ulFlags & TEXT_ALIGN_TOP)
        y = r.top + dLineHeight / 2.0;
    else if (ulFlags & TEXT_ALIGN_BOTTOM)
        y = r.bottom - dLineHeight / 2.0;
    else
        y = dMiddle(r.top, r.bottom);

    // The box keeps the rectangle's width even when the height was measured without a limit. A
    // line the ellipsis fitted to the box is one line: laid out in the box's width, a layout that
    // measures a little wider than the line's extents would break it again before its ellipsis.
    if (bIsEllipsisLine(ulFlags) && strValid.find_first_of("\r\n") == std::string::npos)
        c.cLayout = cMeasured;
    else if (ulFlags & TEXT_UNLIMITED_WIDTH)
        c.cLayout = cEngine.cLayoutText(c.cFont, strValid, c.dWidth, eLineBreak(ulFlags));
    else
        c.cLayout = cMeasured;
    double dUsed = 0.0;
    for (const CTextLine& cLine : c.cLayout.vecLines)
    {
        // The tolerance absorbs the tiny amount dBlockHeight takes off as well as summing errors,
        // so the last line of a block that fits exactly is kept.
        if (dUsed + cLine.dHeight > dBoxHeight + 1e-6)
            break;
        dUsed += cLine.dHeight;
        ++c.nFitting;
    }
    // Both tests look at the text after the ellipsis step, so a shortened name counts as cut only
    // if its line is still too wide.
    c.bCut = c.nFitting < c.cLayout.vecLines.size();
    for (const CTextLine& cLine : c.cLayout.vecLines)
        c.bCut = c.bCut || cLine.dWidth > c.dWidth + 0.5;

    c.dTop = y - dBoxHeight / 2.0;
    // Top alignment centres the block half a glyph height below the top, which would push further
    // lines above the rectangle; each fitting line after the first moves it down again. With glyph
    // height 14 and two lines of 20 from top 0: 7 - 20 = -13, plus 14 gives 1.
    if ((ulFlags & TEXT_WORD_BREAK) && (ulFlags & TEXT_ALIGN_TOP) && c.nFitting >= 2)
        c.dTop += static_cast<double>(c.nFitting - 1) * dLineHeight;
    return c;
}
} // namespace

void vDrawText(IGraphicsContext& cContext, const CXPRect& r, const CXPString& strFontName, int32_t iSize,
               const CXPString& strText, uint32_t ulFlags, CXPColour cColour)
{
    cContext.vSaveGState();
    const std::string strValid = sMakeValidUTF8(strText.m_strString);
    // The state is already saved here, so this early exit needs its own restore.
    if (strValid.empty())
    {
        cContext.vRestoreGState();
        return;
    }
    const STextPlacement c = cPlaceText(r, strFontName, iSize, strValid, ulFlags);
    cContext.vSetFillColour(cColour.cGetDeviceRGB());

    // Called on each draw of a cut text, before anything is painted, and with the text as it was
    // before any ellipsis.
    if (const TextCutObserver& fnObserver = rTextCutObserver(); fnObserver && c.bCut)
        fnObserver(strValid, r);

    double dTop = c.dTop;
    for (size_t i = 0; i < c.nFitting; ++i)
    {
        const CTextLine& cLine = c.cLayout.vecLines[i];
        double dX = c.x;
        // The space left beside the line goes wholly or half to its left: a line of 60 in a width
        // of 100 moves by 40 for right alignment and by 20 when centred.
        if (!(ulFlags & TEXT_ALIGN_LEFT))
            dX += (ulFlags & TEXT_ALIGN_RIGHT) ? c.dWidth - cLine.dWidth : (c.dWidth - cLine.dWidth) / 2.0;
        // The y passed is the baseline: a line whose top is 10 with an ascent of 16 is shown at
        // 26. An empty line draws nothing but still takes up its height below.
        if (!cLine.strText.empty())
            cContext.vShowText(c.cFont, cLine.strText, dX, dTop + cLine.dAscent);
        dTop += cLine.dHeight;
    }
    cContext.vRestoreGState();
}

CGfxRect cGetDrawnTextLines(const CXPRect& r, const CXPString& strFontName, int32_t iSize,
                            const CXPString& strText, uint32_t ulFlags)
{
    const std::string strValid = sMakeValidUTF8(strText.m_strString);
    if (strValid.empty())
        return CGfxRect{};
    // Uses the same placement as vDrawText but never calls the observer, so measuring does not
    // report a cut.
    const STextPlacement c = cPlaceText(r, strFontName, iSize, strValid, ulFlags);
    double dHeight = 0.0;
    for (size_t i = 0; i < c.nFitting; ++i)
        dHeight += c.cLayout.vecLines[i].dHeight;
    return CGfxRect{c.x, c.dTop, c.dWidth, dHeight};
}

int32_t nGetTextHeight(const CXPRect& r, const CXPString& strFontName, int32_t iSize,
                       const CXPString& strText, uint32_t ulFlags, CXPColour cColour)
{
    const std::string strValid = sMakeValidUTF8(strText.m_strString);
    if (strValid.empty())
        return 0;
    const double dHeight =
        dBlockHeight(cMeasuringLayout(r, iSize, cTextFont(strFontName, iSize), strValid, ulFlags));
    // Absurd sizes or texts must not overflow the conversion.
    if (!(dHeight > 0.0))
        return 0;
    // The negated comparison above also turns a NaN height into 0. From 2147483647 up the result
    // is clamped, because converting a double outside the integer's range is undefined.
    return dHeight >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(dHeight);
}

void vDrawTextRotated(IGraphicsContext& cContext, const CXPRect& r, const CXPString& strFontName,
                      int32_t iSize, const CXPString& strText, uint32_t ulFlags, CXPColour cColour,
                      uint32_t ulAngle)
{
    cContext.vSaveGState();
    const std::string strValid = sMakeValidUTF8(strText.m_strString);
    if (!strValid.empty())
    {
        const CFontSpec cFont = cTextFont(strFontName, iSize);
        const CTextMetrics cMetrics = cGetTextEngine().cGetLineMetrics(cFont, strValid);
        // The leading is split evenly above and below the glyphs. With ascent 16, descent 4 and
        // leading 2 the height is 22 and the baseline lies at -11 + 16 + 1 = 6, so the glyphs run
        // from -10 to 10 about the axis.
        const double dHeight = cMetrics.dAscent + cMetrics.dDescent + cMetrics.dLeading;
        cContext.vSetFillColour(cColour.cGetDeviceRGB());
        // The translation must precede the rotation: the corner becomes the origin, and the text
        // then turns about it and not about the context's own origin.
        cContext.vTranslate(r.left, r.top);
        cContext.vRotate(static_cast<double>(ulAngle) * PI / 180.0);
        // The line's box runs from -height / 2 to +height / 2 about the rotated x axis.
        cContext.vShowText(cFont, strValid, 0.0, -dHeight / 2.0 + cMetrics.dAscent + cMetrics.dLeading / 2.0);
    }
    cContext.vRestoreGState();
}

void vDrawVerticalScrollBar(IGraphicsContext& cContext, const CXPRect& rDirty, const CXPRect& rBar,
                            const CXPRect& rUpArrow, const CXPRect& rDownArrow, const CXPRect& rThumb,
                            CXPColour cDragColour, CXPColour cLineColour, bool bDragging)
{
    vDrawScrollBar(cContext, rBar, rUpArrow, rDownArrow, rThumb, cDragColour, cLineColour, bDragging,
                   EArrow::Up, EArrow::Down);
}

void vDrawHorizontalScrollBar(IGraphicsContext& cContext, const CXPRect& rDirty, const CXPRect& rBar,
                              const CXPRect& rLeftArrow, const CXPRect& rRightArrow, const CXPRect& rThumb,
                              CXPColour cDragColour, CXPColour cLineColour, bool bDragging)
{
    vDrawScrollBar(cContext, rBar, rLeftArrow, rRightArrow, rThumb, cDragColour, cLineColour, bDragging,
                   EArrow::Left, EArrow::Right);
}

void vRemoveDuplicateRects(std::vector<CXPRect>* pvecRects)
{
    if (!pvecRects)
        return;
    std::vector<CXPRect>& v = *pvecRects;
    const CXPRect cZero{};
    // For the rectangles 0, A, 0, A, B the result is 0, A, B. Only elements after i are tested,
    // which is why a zero rectangle in first place survives. After an erase j stays put, because
    // the next element has moved into its place.
    for (size_t i = 0; i < v.size(); ++i)
    {
        for (size_t j = i + 1; j < v.size();)
        {
            if (v[j] == v[i] || v[j] == cZero)
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(j));
            else
                ++j;
        }
    }
}
