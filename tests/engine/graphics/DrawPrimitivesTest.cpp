// The drawing helpers, checked through the recording context and the built-in fixed-metrics
// text engine (a font of size s is s/2 wide per character, ascent 0.8 s, descent 0.2 s, ink
// 0.7 s above the baseline; the helpers draw at size + 1).
#include "graphics/DrawPrimitives.h"
#include "graphics/RecordingContext.h"
#include "graphics/RecordingImageProvider.h"
#include "graphics/TextEngine.h"

#include <gtest/gtest.h>

namespace
{
CPathElement cEl(EPathElement eType, std::vector<double> vecArgs = {})
{
    return {eType, std::move(vecArgs)};
}

void vExpectColour(const CGfxColour& c, double r, double g, double b, double a)
{
    EXPECT_NEAR(c.dRed, r, 1e-9);
    EXPECT_NEAR(c.dGreen, g, 1e-9);
    EXPECT_NEAR(c.dBlue, b, 1e-9);
    EXPECT_NEAR(c.dAlpha, a, 1e-9);
}

// The text calls of one vDrawText, with the checks every call must pass.
std::vector<CDrawCall> vecDrawText(const CXPRect& r, int32_t iSize, const std::string& strText,
                                   uint32_t ulFlags, CXPColour cColour = 0xFF000000)
{
    CRecordingContext cContext;
    vDrawText(cContext, r, "Oxygen", iSize, strText, ulFlags, cColour);
    EXPECT_EQ(cContext.nGetSaveDepth(), 0u);
    EXPECT_EQ(cContext.nGetUnbalancedRestores(), 0);
    EXPECT_EQ(cContext.cGetState().cFill, CRecordedState().cFill) << "the fill colour leaks out";
    return cContext.vecGetCalls(EDrawOp::Text);
}
} // namespace

TEST(DrawPrimitivesTest, ScaleHookReturnsItsArgument)
{
    for (int32_t n : {-1, 0, 1, 37, INT32_MIN, INT32_MAX})
        EXPECT_EQ(iScale(n), n);
}

TEST(DrawPrimitivesTest, BackingScaleComesFromTheProvider)
{
    EXPECT_FLOAT_EQ(fGetBackingScaleFactor(), 1.0f);
    CRecordingImageProvider cProvider;
    cProvider.m_fBackingScale = 2.0f;
    pcSetImageProvider(&cProvider);
    EXPECT_FLOAT_EQ(fGetBackingScaleFactor(), 2.0f);
    pcSetImageProvider(nullptr);
}

TEST(DrawPrimitivesTest, RoundedRectPathArcsThroughEachCorner)
{
    CRecordingContext cContext;
    vAddRoundedRectPath(cContext, {10, 20, 110, 70}, 6);
    const std::vector<CPathElement> vecExpected = {
        cEl(EPathElement::MoveTo, {16, 20}),
        cEl(EPathElement::ArcToPoint, {110, 20, 110, 70, 6}),
        cEl(EPathElement::ArcToPoint, {110, 70, 10, 70, 6}),
        cEl(EPathElement::ArcToPoint, {10, 70, 10, 20, 6}),
        cEl(EPathElement::ArcToPoint, {10, 20, 110, 20, 6}),
        cEl(EPathElement::Close),
    };
    EXPECT_EQ(cContext.vecGetCurrentPath(), vecExpected);
    EXPECT_TRUE(cContext.vecGetCalls().empty()) << "adding a path paints nothing";
}

TEST(DrawPrimitivesTest, RoundedRectFillsAndStrokesTakeTheirColours)
{
    CRecordingContext cContext;
    vFillRoundedRectColour(cContext, {0, 0, 20, 10}, 3, 0x40102030);
    vFillRoundedRectRGBA(cContext, {0, 0, 20, 10}, 3, 0.25f, 0.5f, 0.75f, 0.0f);
    cContext.vSetFillColour({0.1, 0.2, 0.3, 1.0});
    vFillRoundedRect(cContext, {0, 0, 20, 10}, 3);
    vStrokeRoundedRectColour(cContext, {5, 5, 15, 15}, 2, 4, 0xFF00A000);
    cContext.vSetStrokeColour({1, 1, 1, 0.5});
    vStrokeRoundedRect(cContext, {5, 5, 15, 15}, 2, 1);

    const std::vector<CDrawCall> vecFills = cContext.vecGetCalls(EDrawOp::FillPath);
    ASSERT_EQ(vecFills.size(), 3u);
    vExpectColour(vecFills[0].cState.cFill, 0x10 / 255.0, 0x20 / 255.0, 0x30 / 255.0, 0x40 / 255.0);
    vExpectColour(vecFills[1].cState.cFill, 0.25, 0.5, 0.75, 0.0); // alpha 0: nothing visible
    vExpectColour(vecFills[2].cState.cFill, 0.1, 0.2, 0.3, 1.0);
    for (const CDrawCall& c : vecFills)
    {
        ASSERT_EQ(c.vecPath.size(), 6u) << "only the rounded rectangle is filled";
        EXPECT_EQ(c.vecPath.front(), cEl(EPathElement::MoveTo, {3, 0}));
    }

    const std::vector<CDrawCall> vecStrokes = cContext.vecGetCalls(EDrawOp::StrokePath);
    ASSERT_EQ(vecStrokes.size(), 2u);
    vExpectColour(vecStrokes[0].cState.cStroke, 0, 160 / 255.0, 0, 1);
    EXPECT_DOUBLE_EQ(vecStrokes[0].cState.dLineWidth, 4.0);
    vExpectColour(vecStrokes[1].cState.cStroke, 1, 1, 1, 0.5);
    EXPECT_DOUBLE_EQ(vecStrokes[1].cState.dLineWidth, 1.0);
    // The helpers leave their colours and width set.
    EXPECT_DOUBLE_EQ(cContext.cGetState().dLineWidth, 1.0);
}

struct CScrollBarCase
{
    bool bVertical;
    bool bDragging;
};

class ScrollBarTest : public ::testing::TestWithParam<CScrollBarCase>
{
};

TEST_P(ScrollBarTest, PaintsBarBoxesArrowsAndThumb)
{
    const CScrollBarCase c = GetParam();
    CRecordingContext cContext;
    CXPRect rBar, rFirst, rSecond, rThumb;
    if (c.bVertical)
    {
        rBar = {100, 0, 116, 200};
        rFirst = {100, 0, 116, 16};
        rSecond = {100, 184, 116, 200};
        rThumb = {100, 50, 116, 80};
        // Line colour half transparent: the bar still draws it opaque.
        vDrawVerticalScrollBar(cContext, rBar, rBar, rFirst, rSecond, rThumb, 0xFF009CBE, 0x80FFFFFF,
                               c.bDragging);
    }
    else
    {
        rBar = {0, 100, 200, 116};
        rFirst = {0, 100, 16, 116};
        rSecond = {184, 100, 200, 116};
        rThumb = {50, 100, 80, 116};
        vDrawHorizontalScrollBar(cContext, rBar, rBar, rFirst, rSecond, rThumb, 0xFF009CBE, 0x80FFFFFF,
                                 c.bDragging);
    }

    const std::vector<CDrawCall> vecFills = cContext.vecGetCalls(EDrawOp::FillPath);
    ASSERT_EQ(vecFills.size(), 2u);
    EXPECT_EQ(vecFills[0].vecPath,
              std::vector<CPathElement>{
                  cEl(EPathElement::Rect, {double(rBar.left), double(rBar.top), 16.0 + 184 * !c.bVertical,
                                           16.0 + 184 * c.bVertical})});
    vExpectColour(vecFills[0].cState.cFill, 0, 0, 0, 1);
    // The thumb: line or drag colour, each component x 0.6 truncated, opaque.
    if (c.bDragging)
        vExpectColour(vecFills[1].cState.cFill, 0, 93 / 255.0, 114 / 255.0, 1);
    else
        vExpectColour(vecFills[1].cState.cFill, 153 / 255.0, 153 / 255.0, 153 / 255.0, 1);

    const std::vector<CDrawCall> vecStrokes = cContext.vecGetCalls(EDrawOp::StrokePath);
    ASSERT_EQ(vecStrokes.size(), 6u); // bar, two boxes, two arrows, thumb outline
    for (const CDrawCall& s : vecStrokes)
    {
        vExpectColour(s.cState.cStroke, 1, 1, 1, 1);
        EXPECT_DOUBLE_EQ(s.cState.dLineWidth, 1.0);
    }
    auto cOffsetRect = [](const CXPRect& r)
    {
        return std::vector<CPathElement>{
            cEl(EPathElement::Rect,
                {r.left + 0.5, r.top + 0.5, double(r.right - r.left), double(r.bottom - r.top)})};
    };
    EXPECT_EQ(vecStrokes[0].vecPath, cOffsetRect(rBar));
    EXPECT_EQ(vecStrokes[1].vecPath, cOffsetRect(rFirst));
    EXPECT_EQ(vecStrokes[2].vecPath, cOffsetRect(rSecond));
    EXPECT_EQ(vecStrokes[5].vecPath, cOffsetRect(rThumb));

    // Arrow triangles of half-size 4 round the integer box centres, all points + 0.5.
    auto cTriangle = [](double x0, double y0, double x1, double y1, double x2, double y2)
    {
        return std::vector<CPathElement>{
            cEl(EPathElement::MoveTo, {x0 + 0.5, y0 + 0.5}), cEl(EPathElement::LineTo, {x1 + 0.5, y1 + 0.5}),
            cEl(EPathElement::LineTo, {x2 + 0.5, y2 + 0.5}), cEl(EPathElement::Close)};
    };
    if (c.bVertical)
    {
        EXPECT_EQ(vecStrokes[3].vecPath, cTriangle(104, 12, 112, 12, 108, 4));     // up, centre (108, 8)
        EXPECT_EQ(vecStrokes[4].vecPath, cTriangle(104, 188, 112, 188, 108, 196)); // down, centre (108, 192)
    }
    else
    {
        EXPECT_EQ(vecStrokes[3].vecPath, cTriangle(12, 112, 12, 104, 4, 108));     // left, centre (8, 108)
        EXPECT_EQ(vecStrokes[4].vecPath, cTriangle(188, 104, 188, 112, 196, 108)); // right, centre (192, 108)
    }
}

INSTANTIATE_TEST_SUITE_P(Bars, ScrollBarTest,
                         ::testing::Values(CScrollBarCase{true, false}, CScrollBarCase{true, true},
                                           CScrollBarCase{false, false}, CScrollBarCase{false, true}));

TEST(DrawPrimitivesTest, RemoveDuplicateRects)
{
    const CXPRect A{1, 2, 3, 4}, B{5, 6, 7, 8}, Z{};
    struct
    {
        std::vector<CXPRect> vecIn, vecOut;
    } const aCases[] = {
        {{A, A, Z, B, A}, {A, B}},
        {{Z, A}, {Z, A}},
        {{Z, Z, A, Z}, {Z, A}},
        {{}, {}},
        {{B, A, B, A, {1, 2, 3, 5}}, {B, A, {1, 2, 3, 5}}},
        {{A, {0, 0, 0, 1}}, {A, {0, 0, 0, 1}}}, // empty but not all zero: kept
    };
    for (const auto& c : aCases)
    {
        std::vector<CXPRect> v = c.vecIn;
        vRemoveDuplicateRects(&v);
        EXPECT_EQ(v, c.vecOut);
    }
    vRemoveDuplicateRects(nullptr);
}

// ---------------------------------------------------------------- text

// Size 9 draws at 10: characters 5 wide, line pitch 10, ink height L = 7.
TEST(DrawTextTest, VerticalPlacementByFlags)
{
    struct
    {
        uint32_t ulFlags;
        CXPRect r;
        double dX, dBaseline;
    } const aCases[] = {
        {0x21, {0, 0, 100, 10}, 3, 8},     // left (+9/3), centred on row 5: box 0..10, baseline 8
        {0x11, {0, 0, 100, 10}, 3, 6.5},   // centre L/2 = 3.5 below the top
        {0x41, {0, 0, 100, 10}, 3, 9.5},   // centre L/2 above the bottom
        {0x51, {0, 0, 100, 10}, 3, 6.5},   // top wins over bottom
        {0x21, {0, 0, 100, 11}, 3, 8},     // integer half of the height
        {0x21, {20, 30, 120, 60}, 23, 48}, // centre y = 45
        {0x24, {0, 0, 100, 10}, 90, 8},    // right: 100 - width 10
        {0x25, {0, 0, 100, 10}, 3, 8},     // left wins over right
        {0x22, {0, 0, 100, 10}, 45, 8},    // centred; bit 0x02 has no effect
        {0x28, {0, 0, 100, 10}, 45, 8},    // bit 0x08 has no effect
        {0x00, {0, 0, 101, 10}, 45.5, 8},  // centred in an odd width
    };
    for (const auto& c : aCases)
    {
        const std::vector<CDrawCall> vecTexts = vecDrawText(c.r, 9, "AB", c.ulFlags);
        ASSERT_EQ(vecTexts.size(), 1u) << std::hex << c.ulFlags;
        EXPECT_EQ(vecTexts[0].strText, "AB");
        EXPECT_DOUBLE_EQ(vecTexts[0].cPoint.x, c.dX) << std::hex << c.ulFlags;
        EXPECT_DOUBLE_EQ(vecTexts[0].cPoint.y, c.dBaseline) << std::hex << c.ulFlags;
        EXPECT_EQ(vecTexts[0].cFont, (CFontSpec{"Oxygen", 10.0}));
    }
}

TEST(DrawTextTest, ColourWithAlphaAndStateRestored)
{
    CRecordingContext cContext;
    cContext.vSetFillColour({0.5, 0.5, 0.5, 1.0});
    vDrawText(cContext, {0, 0, 100, 20}, "Oxygen", 9, "x", 0x21, 0x80FF0000);
    const std::vector<CDrawCall> vecTexts = cContext.vecGetCalls(EDrawOp::Text);
    ASSERT_EQ(vecTexts.size(), 1u);
    vExpectColour(vecTexts[0].cState.cFill, 1, 0, 0, 128 / 255.0);
    vExpectColour(cContext.cGetState().cFill, 0.5, 0.5, 0.5, 1.0);
    EXPECT_EQ(cContext.vecGetCalls().front().eOp, EDrawOp::SaveGState);
    EXPECT_EQ(cContext.vecGetCalls().back().eOp, EDrawOp::RestoreGState);
}

TEST(DrawTextTest, WrappingByCharactersOrWords)
{
    // Left-aligned, the text starts 3 in: width 40 holds 7 characters.
    std::vector<CDrawCall> v = vecDrawText({0, 0, 40, 20}, 9, "ab cdefgh", 0x21);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].strText, "ab cdef");
    EXPECT_EQ(v[1].strText, "gh");

    v = vecDrawText({0, 0, 40, 20}, 9, "ab cdefgh", 0x121);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].strText, "ab ");
    EXPECT_EQ(v[1].strText, "cdefgh");
    // Two lines (block 20) centred on row 10: the box runs 0..20.
    EXPECT_DOUBLE_EQ(v[0].cPoint.y, 8);
    EXPECT_DOUBLE_EQ(v[1].cPoint.y, 18);
}

// Every line ends inside the box whatever the alignment, wrapping or limit on width.
TEST(DrawTextTest, LinesEndInsideTheBox)
{
    const std::string strText = "Notes that run on well past the width of their box";
    for (const uint32_t ulFlags : {0x11u, 0x111u, 0x91u, 0x191u, 0x112u, 0x114u, 0x21u})
        for (const int32_t iSize : {9, 14, 30})
        {
            const CXPRect r{10, 0, 130, 400};
            const std::vector<CDrawCall> v = vecDrawText(r, iSize, strText, ulFlags);
            ASSERT_FALSE(v.empty());
            const double dCharWidth = (iSize + 1) / 2.0;
            for (const CDrawCall& c : v)
            {
                EXPECT_GE(c.cPoint.x, r.left) << std::hex << ulFlags << " " << c.strText;
                EXPECT_LE(c.cPoint.x + dCharWidth * double(c.strText.find_last_not_of(' ') + 1),
                          r.right + 1e-9)
                    << std::hex << ulFlags << std::dec << " size " << iSize << " \"" << c.strText << "\"";
            }
        }
    // The height measured for a left-aligned text is that of the narrower lines it is drawn in.
    EXPECT_EQ(nGetTextHeight({0, 0, 40, 10}, "Oxygen", 9, "abcdefgh", 0x01, 0xFF000000), 20);
}

TEST(DrawTextTest, CentredAndRightAlignmentPerLine)
{
    std::vector<CDrawCall> v = vecDrawText({0, 0, 40, 20}, 9, "ab cdefgh", 0x120);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_DOUBLE_EQ(v[0].cPoint.x, 15); // "ab" inks 10 of 40 (the trailing space does not count)
    EXPECT_DOUBLE_EQ(v[1].cPoint.x, 5);  // 30 of 40
    v = vecDrawText({0, 0, 40, 20}, 9, "ab cdefgh", 0x124);
    EXPECT_DOUBLE_EQ(v[0].cPoint.x, 30);
    EXPECT_DOUBLE_EQ(v[1].cPoint.x, 10);
}

TEST(DrawTextTest, TopPlacedWordWrappedTextMovesDownByExtraLines)
{
    // Three lines of words in width 43 (40 after the left inset of 3); top-placed, word-broken:
    // centre y = L/2 = 3.5, box of 30 from -11.5, moved down by 2 x L = 14.
    std::vector<CDrawCall> v = vecDrawText({0, 0, 43, 100}, 9, "aa bb cc dd ee ff gg", 0x111);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_DOUBLE_EQ(v[0].cPoint.y, -11.5 + 14 + 8);
    EXPECT_DOUBLE_EQ(v[2].cPoint.y, -11.5 + 14 + 28);

    // The same lines broken by characters are not moved.
    v = vecDrawText({0, 0, 43, 100}, 9, "aa bb cc dd ee ff gg", 0x011);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_DOUBLE_EQ(v[0].cPoint.y, -11.5 + 8);

    // One word-wrapped line is not moved either.
    v = vecDrawText({0, 0, 40, 100}, 9, "aaaa", 0x111);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_DOUBLE_EQ(v[0].cPoint.y, 6.5);
}

TEST(DrawTextTest, UnlimitedWidthKeepsOnlyTheLinesThatFitItsHeight)
{
    // Measured unwrapped: one line, block 10; laid out in the rectangle's width 23 (20 after the
    // left inset) it breaks into two lines, of which only the first fits.
    std::vector<CDrawCall> v = vecDrawText({0, 0, 23, 10}, 9, "ABCDEFGH", 0xA1);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].strText, "ABCD");

    // Fits the width: unchanged, and centred in the rectangle's width.
    v = vecDrawText({0, 0, 100, 10}, 9, "ABCD", 0xA2);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_DOUBLE_EQ(v[0].cPoint.x, 40);

    // Without the flag the block grows to hold both lines.
    v = vecDrawText({0, 0, 23, 10}, 9, "ABCDEFGH", 0x21);
    ASSERT_EQ(v.size(), 2u);
}

// A name in a box of fixed width: a line that does not fit ends in an ellipsis inside the box
// (without the spaces before it), rather than being cut at a character with no sign of it; a line
// that fits is left whole, and a shortened one is not reported cut.
TEST(DrawTextTest, AnEllipsisEndsALineTooWideForItsBox)
{
    const uint32_t ulFlags = 0xA1 | TEXT_END_ELLIPSIS; // 20 wide after the inset: four characters
    const struct
    {
        const char* pchText;
        CXPRect r;
        const char* pchDrawn;
    } cases[] = {
        {"ABCD", {0, 0, 23, 10}, "ABCD"},
        {"ABCDEFGH", {0, 0, 23, 10}, "ABC\xE2\x80\xA6"},
        {"AB CDEFG", {0, 0, 23, 10}, "AB\xE2\x80\xA6"},
        {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9", {0, 0, 23, 10}, "\xC3\xA4\xC3\xB6\xC3\xBC\xE2\x80\xA6"},
        {"ABCDEFGH", {0, 0, 6, 10}, "\xE2\x80\xA6"},
    };
    int nCut = 0;
    const TextCutObserver fnPrevious =
        fnSetTextCutObserver([&](const std::string&, const CXPRect&) { ++nCut; });
    for (const auto& c : cases)
    {
        const std::vector<CDrawCall> v = vecDrawText(c.r, 9, c.pchText, ulFlags);
        ASSERT_EQ(v.size(), 1u) << c.pchText;
        EXPECT_EQ(v[0].strText, c.pchDrawn) << c.pchText;
    }
    fnSetTextCutObserver(fnPrevious);
    EXPECT_EQ(nCut, 1) << "only the ellipsis alone, wider than its box, is cut";
    // Without the flag the line is cut at the box's width with no sign of it.
    EXPECT_EQ(vecDrawText({0, 0, 23, 10}, 9, "ABCDEFGH", 0xA1)[0].strText, "ABCD");
}

TEST(DrawTextTest, LineBreaksInTheText)
{
    std::vector<CDrawCall> v = vecDrawText({0, 0, 100, 40}, 9, "one\ntwo\n", 0x21);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].strText, "one");
    EXPECT_EQ(v[1].strText, "two");
    EXPECT_DOUBLE_EQ(v[1].cPoint.y - v[0].cPoint.y, 10);
}

TEST(DrawTextTest, InvalidUTF8DrawsItsLongestValidPrefix)
{
    std::vector<CDrawCall> v = vecDrawText({0, 0, 100, 10}, 9,
                                           "AB\xFF"
                                           "CD",
                                           0x21);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].strText, "AB");
    v = vecDrawText({0, 0, 100, 10}, 9, "\xC3", 0x21); // cut-short sequence only
    EXPECT_TRUE(v.empty());
    v = vecDrawText({0, 0, 100, 10}, 9, "", 0x21);
    EXPECT_TRUE(v.empty());
    v = vecDrawText({0, 0, 100, 10}, 9, "\xC3\xA9t\xC3\xA9", 0x21); // "été"
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].strText, "\xC3\xA9t\xC3\xA9");
}

TEST(DrawTextTest, TextHeight)
{
    struct
    {
        CXPRect r;
        std::string strText;
        uint32_t ulFlags;
        int32_t iExpected;
    } const aCases[] = {
        {{0, 0, 20, 10}, "ABCDEFGH", 0x00, 20}, // two lines of 10
        {{0, 0, 20, 10}, "ABCDEFGH", 0x80, 10}, // unwrapped
        {{0, 0, 100, 10}, "one\ntwo\nthree", 0x21, 30},
        {{0, 0, 100, 10}, "", 0x21, 0},
        {{0, 0, 100, 10},
         "\xFF"
         "abc",
         0x21,
         0}, // no valid prefix
        {{0, 0, 40, 10}, "ab cdefgh", 0x100, 20},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(nGetTextHeight(c.r, "Oxygen", 9, c.strText, c.ulFlags, 0xFF000000), c.iExpected)
            << c.strText;
    // Rounded up: size 2 draws at 3, a line pitch of 3.0000000000000004 must not become 4.
    EXPECT_EQ(nGetTextHeight({0, 0, 100, 10}, "Oxygen", 2, "a", 0, 0xFF000000), 3);
    EXPECT_EQ(nGetTextHeight({0, 0, 100, 10}, "Oxygen", 3, "a", 0, 0xFF000000), 4); // 4.0
    EXPECT_EQ(nGetTextHeight({0, 0, 100, 10}, "Oxygen", 4, "a", 0, 0xFF000000), 5);
}

TEST(DrawTextTest, RotatedTextTurnsAboutTheTopLeftCorner)
{
    CRecordingContext cContext;
    vDrawTextRotated(cContext, {30, 40, 90, 60}, "Oxygen", 9, "Gain", 0x21, 0xFFFFFFFF, 90);
    EXPECT_EQ(cContext.nGetSaveDepth(), 0u);
    EXPECT_EQ(cContext.cGetState().cTransform, CGfxTransform()) << "the rotation is undone";
    const std::vector<CDrawCall> v = cContext.vecGetCalls(EDrawOp::Text);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].strText, "Gain");
    EXPECT_EQ(v[0].cFont, (CFontSpec{"Oxygen", 10.0}));
    // Line height 10 centred on the rotated baseline direction: baseline 3 below it.
    EXPECT_DOUBLE_EQ(v[0].cPoint.x, 0.0);
    EXPECT_DOUBLE_EQ(v[0].cPoint.y, 3.0);
    // A quarter turn clockwise: the text runs down the screen from (30, 40), its baseline 3 to the left.
    const CGfxPoint p = v[0].cState.cTransform.cApply(v[0].cPoint);
    EXPECT_NEAR(p.x, 27.0, 1e-9);
    EXPECT_NEAR(p.y, 40.0, 1e-9);
    const CGfxPoint q = v[0].cState.cTransform.cApply({10.0, 3.0});
    EXPECT_NEAR(q.x, 27.0, 1e-9);
    EXPECT_NEAR(q.y, 50.0, 1e-9);
}

TEST(DrawTextTest, RotatedInvalidTextDrawsNothing)
{
    CRecordingContext cContext;
    vDrawTextRotated(cContext, {30, 40, 90, 60}, "Oxygen", 9, "\x80", 0, 0xFFFFFFFF, 270);
    EXPECT_TRUE(cContext.vecGetCalls(EDrawOp::Text).empty());
    EXPECT_EQ(cContext.nGetSaveDepth(), 0u);
}

TEST(DrawTextTest, AbsurdSizesAndRectanglesNeitherCrashNorOverflow)
{
    EXPECT_EQ(nGetTextHeight({0, 0, 100, 10}, "Oxygen", INT32_MAX - 1, "a\nb", 0, 0xFF000000), INT32_MAX);
    EXPECT_EQ(nGetTextHeight({0, 0, 100, 10}, "Oxygen", -50, "ab", 0, 0xFF000000), 0);
    for (const CXPRect& r :
         {CXPRect{0, 0, 0, 0}, CXPRect{50, 50, 10, 10}, CXPRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}})
        for (int32_t iSize : {0, -1, 9, 100000})
        {
            CRecordingContext cContext;
            vDrawText(cContext, r, "Oxygen", iSize, "some text here", 0x1A5, 0xFF000000);
            vDrawTextRotated(cContext, r, "Oxygen", iSize, "some text", 0, 0xFF000000, 720);
            EXPECT_EQ(cContext.nGetSaveDepth(), 0u);
        }
}
