// Line breaking of the built-in text engine, and its installation.
#include "graphics/FixedMetricsTextEngine.h"

#include <gtest/gtest.h>

namespace
{
// Lays the text out at size 10 and keeps only the text of the lines, so the cases can compare
// plain strings.
std::vector<std::string> vecLines(const std::string& strText, double dWidth, ELineBreak eBreak)
{
    CFixedMetricsTextEngine cEngine;
    std::vector<std::string> v;
    for (const CTextLine& cLine : cEngine.cLayoutText({"Oxygen", 10.0}, strText, dWidth, eBreak).vecLines)
        v.push_back(cLine.strText);
    return v;
}
using V = std::vector<std::string>;
} // namespace

// Spaces at a line's end stay in its text but don't count towards the width: at width 25, "ab cd"
// fills the line exactly and the space after it still belongs there. Line breaks themselves are
// dropped, "\r\n" counts as one, and a final one opens no further line. Empty text has no lines.
TEST(FixedMetricsTextEngineTest, BreaksLines)
{
    // Size 10: five units per character, width 20 holds four.
    struct
    {
        std::string strText;
        double dWidth;
        ELineBreak eBreak;
        V vecExpected;
    } const aCases[] = {
        {"abcdefghij", 20, ELineBreak::Characters, {"abcd", "efgh", "ij"}},
        {"abcdefghij", 20, ELineBreak::Words, {"abcd", "efgh", "ij"}}, // a long word breaks by characters
        {"ab cd ef", 20, ELineBreak::Words, {"ab ", "cd ", "ef"}},
        {"ab cd ef", 25, ELineBreak::Words, {"ab cd ", "ef"}},
        {"ab cdefg", 20, ELineBreak::Characters, {"ab c", "defg"}},
        {"ab cdefg", 20, ELineBreak::Words, {"ab ", "cdef", "g"}},
        {"abcd    ", 20, ELineBreak::Characters, {"abcd    "}}, // spaces hang past the edge
        {"a\n\nb", 100, ELineBreak::Words, {"a", "", "b"}},
        {"a\r\nb\n", 100, ELineBreak::Words, {"a", "b"}},
        {"abc", 0, ELineBreak::Characters, {"a", "b", "c"}}, // at least one character per line
        {"abc def", ITextEngine::UNLIMITED_WIDTH, ELineBreak::Words, {"abc def"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         20,
         ELineBreak::Characters,
         {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9"}}, // characters, not bytes
        {"", 20, ELineBreak::Words, {}},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(vecLines(c.strText, c.dWidth, c.eBreak), c.vecExpected) << c.strText << " / " << c.dWidth;
}

// At size 10 a line is 10 high with 8 of that above the baseline, so two lines make a layout 20
// high.
TEST(FixedMetricsTextEngineTest, Metrics)
{
    CFixedMetricsTextEngine cEngine;
    const CTextLayout cLayout = cEngine.cLayoutText({"Oxygen", 10.0}, "ab \ncd", 100, ELineBreak::Words);
    ASSERT_EQ(cLayout.vecLines.size(), 2u);
    EXPECT_DOUBLE_EQ(cLayout.vecLines[0].dWidth, 10.0); // trailing space not counted
    EXPECT_DOUBLE_EQ(cLayout.vecLines[0].dAscent, 8.0);
    EXPECT_DOUBLE_EQ(cLayout.vecLines[0].dHeight, 10.0);
    EXPECT_DOUBLE_EQ(cLayout.dHeight, 20.0);

    // Bounds cover the ink only. The leading space moves x to 5, the two letters are 10 wide, and
    // y = -7 with height 7 puts the box directly on the baseline. Text of spaces alone has an
    // empty box.
    const CGfxRect cInk = cEngine.cGetGlyphBounds({"Oxygen", 10.0}, " ab ");
    EXPECT_EQ(cInk, (CGfxRect{5, -7, 10, 7}));
    EXPECT_EQ(cEngine.cGetGlyphBounds({"Oxygen", 10.0}, "   "), CGfxRect());
    EXPECT_DOUBLE_EQ(cEngine.cGetLineMetrics({"Oxygen", 10.0}, "abc").dWidth, 15.0);
}

TEST(FixedMetricsTextEngineTest, InstalledEngineAnswersUntilRemoved)
{
    // Overrides the line metrics with a width of 999, which the built-in engine would not give for
    // one character, so the result shows which engine answered.
    class CWideEngine : public CFixedMetricsTextEngine
    {
    public:
        CTextMetrics cGetLineMetrics(const CFontSpec&, const std::string&) override { return {999, 0, 0, 0}; }
    } cWide;
    // Installing returns the engine installed before, here null, so this test relies on no other
    // test leaving one in place.
    EXPECT_EQ(pcSetTextEngine(&cWide), nullptr);
    EXPECT_DOUBLE_EQ(cGetTextEngine().cGetLineMetrics({"x", 10}, "a").dWidth, 999);
    // The engine is held by pointer, not copied, and cWide is local to this test. It must be
    // removed before the test ends, or the global pointer would dangle. Afterwards the built-in
    // engine answers again with 5 for one character.
    EXPECT_EQ(pcSetTextEngine(nullptr), &cWide);
    EXPECT_DOUBLE_EQ(cGetTextEngine().cGetLineMetrics({"x", 10}, "a").dWidth, 5);
}
