#pragma once
// Text measuring and line breaking with Qt's text layout. Font sizes are pixel sizes, so a text
// takes the same room as on the screens the layouts were designed for. "Oxygen" is the
// interface font; Debian's fonts-oxygen names its family "Oxygen-Sans", which stands in for it.

#include "graphics/TextEngine.h"

#include <QFont>

class CQtTextEngine : public ITextEngine
{
public:
    CTextLayout cLayoutText(const CFontSpec& cFont, const std::string& strText, double dWidth,
                            ELineBreak eBreak) override;
    CTextMetrics cGetLineMetrics(const CFontSpec& cFont, const std::string& strText) override;
    CGfxRect cGetGlyphBounds(const CFontSpec& cFont, const std::string& strText) override;

    // The font cFont describes: the family (with the substitution above in place) at the size in
    // pixels, rounded to whole pixels and at least 1.
    static QFont qFont(const CFontSpec& cFont);
    static int nPixelSize(const CFontSpec& cFont);

private:
    // The layout itself, without the cache in front of it.
    static CTextLayout cShapeText(const CFontSpec& cFont, const std::string& strText, double dWidth,
                                  ELineBreak eBreak);
};
