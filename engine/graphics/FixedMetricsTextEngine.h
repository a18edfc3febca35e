#pragma once
// A text engine with simple fixed metrics, needing no fonts: every character is half the font
// size wide, the ascent is 0.8 and the descent 0.2 of the size, inked glyphs reach 0.7 of the size
// above the baseline. It answers while no platform engine is installed and makes text placement
// checkable in tests without pixels.

#include "graphics/TextEngine.h"

class CFixedMetricsTextEngine : public ITextEngine
{
public:
    static constexpr double CHAR_ADVANCE = 0.5;
    static constexpr double ASCENT = 0.8;
    static constexpr double DESCENT = 0.2;
    static constexpr double INK_HEIGHT = 0.7;

    CTextLayout cLayoutText(const CFontSpec& cFont, const std::string& strText, double dWidth,
                            ELineBreak eBreak) override;
    CTextMetrics cGetLineMetrics(const CFontSpec& cFont, const std::string& strText) override;
    CGfxRect cGetGlyphBounds(const CFontSpec& cFont, const std::string& strText) override;
};
