#pragma once
// Text measuring and paragraph layout. The drawing primitives place and draw the lines
// themselves; the engine behind this interface only says how a text breaks into lines and how
// big they are. The platform installs its own at start; until then (and in engine tests) a
// built-in engine with fixed, predictable metrics answers.

#include "graphics/GraphicsTypes.h"

#include <limits>
#include <string>
#include <vector>

struct CTextLine
{
    std::string strText;  // the line's part of the text (UTF-8), its line break removed
    double dWidth = 0.0;  // advance width without trailing white space
    double dAscent = 0.0; // baseline to the top of the line
    double dDescent = 0.0;
    double dHeight = 0.0; // line pitch: the distance from this line's top to the next one's
};

struct CTextLayout
{
    std::vector<CTextLine> vecLines;
    double dHeight = 0.0; // sum of the line heights: the frame height the text needs
};

// Single-line extents of a text.
struct CTextMetrics
{
    double dWidth = 0.0;
    double dAscent = 0.0;
    double dDescent = 0.0;
    double dLeading = 0.0;
};

enum class ELineBreak
{
    Characters, // a line may break after any character
    Words,      // lines break between words; a word longer than the line is broken by characters
};

class ITextEngine
{
public:
    static constexpr double UNLIMITED_WIDTH = std::numeric_limits<double>::infinity();

    virtual ~ITextEngine() = default;

    // Breaks UTF-8 text into lines no wider than dWidth (UNLIMITED_WIDTH: only at line breaks).
    // Every line holds at least one character, however narrow the width. Lines are spaced by the
    // font's ascent plus descent, with no extra leading. Empty text gives no lines.
    virtual CTextLayout cLayoutText(const CFontSpec& cFont, const std::string& strText, double dWidth,
                                    ELineBreak eBreak) = 0;
    // Typographic extents of the text as one line.
    virtual CTextMetrics cGetLineMetrics(const CFontSpec& cFont, const std::string& strText) = 0;
    // Bounds of the inked glyphs of the text as one line, relative to its baseline origin
    // (y downwards: the top is negative). All zero for empty or blank text.
    virtual CGfxRect cGetGlyphBounds(const CFontSpec& cFont, const std::string& strText) = 0;
};

// Installs the engine (not owned; null restores the built-in one) and returns the previous one.
ITextEngine* pcSetTextEngine(ITextEngine* p);
// The installed engine, or the built-in one; never null.
ITextEngine& cGetTextEngine();
