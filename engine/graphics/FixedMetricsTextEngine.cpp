/*
 * Lays out and measures text by counting characters: every UTF-8 character has the same advance,
 * so a width is a count times the font size times a constant. cLayoutText splits the text into
 * paragraphs, runs each through a fresh CLineBuilder and turns the collected lines into the
 * result. Spaces at the end of a line are left out of its layout width but counted by
 * cGetLineMetrics. Nothing is kept between calls.
 */
#include "graphics/FixedMetricsTextEngine.h"

#include <cstddef>
#include <vector>

namespace
{
// Byte length of the UTF-8 sequence starting at s[i]; a stray byte counts as one character.
size_t nCharLength(const std::string& s, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = 1;
    if (c >= 0xF0)
        n = 4;
    else if (c >= 0xE0)
        n = 3;
    else if (c >= 0xC0)
        n = 2;
    // A sequence cut off by the end of the string is shortened to the bytes left. The result is at
    // least 1 for a valid index, so the loop in vecSplitChars always advances.
    return i + n <= s.size() ? n : s.size() - i;
}

bool bIsSpace(const std::string& ch)
{
    return ch == " " || ch == "\t";
}

std::vector<std::string> vecSplitChars(const std::string& s)
{
    std::vector<std::string> chars;
    for (size_t i = 0; i < s.size();)
    {
        const size_t n = nCharLength(s, i);
        chars.push_back(s.substr(i, n));
        i += n;
    }
    return chars;
}

// Collects one paragraph's lines: vecCurrent is the open line, one string per character, and
// vecLines holds the finished ones. The last line stays open until the caller calls vBreak.
// cLayoutText initialises the fields by position, so their order matters.
struct CLineBuilder
{
    double dCharWidth;
    double dMaxWidth;
    std::vector<std::string> vecCurrent;
    std::vector<std::vector<std::string>> vecLines;

    // Ignores spaces at the end only: "ab  " counts 2 characters, "  ab" counts 4.
    double dInkWidth(const std::vector<std::string>& chars) const
    {
        size_t n = chars.size();
        while (n > 0 && bIsSpace(chars[n - 1]))
            --n;
        return static_cast<double>(n) * dCharWidth;
    }
    bool bFits(double dWidth) const { return dWidth <= dMaxWidth + 1e-9; }
    void vBreak()
    {
        vecLines.push_back(vecCurrent);
        vecCurrent.clear();
    }
    // Adds characters one by one, breaking before one that would overflow a non-empty line.
    // Spaces hang past the edge.
    void vAddByCharacters(const std::vector<std::string>& chars)
    {
        for (const std::string& ch : chars)
        {
            // The position counts spaces already in the line. With 10 per character and a width of
            // 50, "abcde f" keeps its space as a sixth, hanging character; "f" would end at 70 and
            // starts a new line. A line without ink is never broken, so a character wider than the
            // limit still gets placed.
            const double dEnd = static_cast<double>(vecCurrent.size() + 1) * dCharWidth;
            if (!bIsSpace(ch) && dInkWidth(vecCurrent) > 0.0 && !bFits(dEnd))
                vBreak();
            vecCurrent.push_back(ch);
        }
    }
};
} // namespace

CTextLayout CFixedMetricsTextEngine::cLayoutText(const CFontSpec& cFont, const std::string& strText,
                                                 double dWidth, ELineBreak eBreak)
{
    CTextLayout cLayout;
    if (strText.empty())
        return cLayout;

    // Paragraphs end at "\n" (or "\r\n"); a break at the very end starts no further line.
    std::vector<std::string> vecParagraphs;
    std::string strCurrent;
    // "a\n\nb" gives "a", an empty paragraph and "b". A "\r" is dropped only directly before "\n".
    for (size_t i = 0; i < strText.size(); ++i)
    {
        if (strText[i] == '\n')
        {
            if (!strCurrent.empty() && strCurrent.back() == '\r')
                strCurrent.pop_back();
            vecParagraphs.push_back(strCurrent);
            strCurrent.clear();
        }
        else
            strCurrent += strText[i];
    }
    if (!strCurrent.empty())
        vecParagraphs.push_back(strCurrent);

    const double dCharWidth = cFont.dSize * CHAR_ADVANCE;
    for (const std::string& strParagraph : vecParagraphs)
    {
        CLineBuilder cBuilder{dCharWidth, dWidth, {}, {}};
        const std::vector<std::string> vecChars = vecSplitChars(strParagraph);
        if (eBreak == ELineBreak::Characters)
            cBuilder.vAddByCharacters(vecChars);
        else
        {
            // Words with the spaces that follow them.
            size_t i = 0;
            while (i < vecChars.size())
            {
                std::vector<std::string> vecWord;
                while (i < vecChars.size() && !bIsSpace(vecChars[i]))
                    vecWord.push_back(vecChars[i++]);
                std::vector<std::string> vecSpaces;
                while (i < vecChars.size() && bIsSpace(vecChars[i]))
                    vecSpaces.push_back(vecChars[i++]);

                const double dWordWidth = static_cast<double>(vecWord.size()) * dCharWidth;
                const double dLineWidth = cBuilder.dInkWidth(cBuilder.vecCurrent);
                const bool bLineHasInk = dLineWidth > 0.0;
                // With 10 per character and a width of 100, "hello " takes 60 and "world" would
                // end at 110, so the line breaks; "foo" after "world " ends at 90 and stays.
                if (bLineHasInk && !cBuilder.bFits(cBuilder.vecCurrent.size() * dCharWidth + dWordWidth))
                    cBuilder.vBreak();
                // Tested again because the break may have emptied the line; on an empty line a
                // failure means that the word alone is too long.
                if (!cBuilder.bFits(cBuilder.vecCurrent.size() * dCharWidth + dWordWidth))
                    cBuilder.vAddByCharacters(vecWord); // longer than a whole line
                else
                    cBuilder.vecCurrent.insert(cBuilder.vecCurrent.end(), vecWord.begin(), vecWord.end());
                cBuilder.vecCurrent.insert(cBuilder.vecCurrent.end(), vecSpaces.begin(), vecSpaces.end());
            }
        }
        cBuilder.vBreak(); // the paragraph's last line, empty for an empty paragraph

        for (const std::vector<std::string>& vecLine : cBuilder.vecLines)
        {
            CTextLine cLine;
            for (const std::string& ch : vecLine)
                cLine.strText += ch;
            // The line's text keeps its hanging spaces while its width omits them, so centred and
            // right-aligned lines are placed by their visible characters.
            cLine.dWidth = cBuilder.dInkWidth(vecLine);
            cLine.dAscent = cFont.dSize * ASCENT;
            cLine.dDescent = cFont.dSize * DESCENT;
            cLine.dHeight = cLine.dAscent + cLine.dDescent;
            cLayout.dHeight += cLine.dHeight;
            cLayout.vecLines.push_back(cLine);
        }
    }
    return cLayout;
}

CTextMetrics CFixedMetricsTextEngine::cGetLineMetrics(const CFontSpec& cFont, const std::string& strText)
{
    CTextMetrics cMetrics;
    // For "ab " at size 20 this gives 30, where the layout's line width is 20.
    cMetrics.dWidth = static_cast<double>(vecSplitChars(strText).size()) * cFont.dSize * CHAR_ADVANCE;
    cMetrics.dAscent = cFont.dSize * ASCENT;
    cMetrics.dDescent = cFont.dSize * DESCENT;
    return cMetrics;
}

CGfxRect CFixedMetricsTextEngine::cGetGlyphBounds(const CFontSpec& cFont, const std::string& strText)
{
    const std::vector<std::string> vecChars = vecSplitChars(strText);
    size_t nFirst = 0;
    while (nFirst < vecChars.size() && (bIsSpace(vecChars[nFirst]) || vecChars[nFirst] == "\n"))
        ++nFirst;
    size_t nEnd = vecChars.size();
    while (nEnd > nFirst && (bIsSpace(vecChars[nEnd - 1]) || vecChars[nEnd - 1] == "\n"))
        --nEnd;
    // Text of nothing but spaces, tabs and newlines has no ink and gets an empty rectangle.
    // Otherwise y is relative to the baseline and negative upward: " ab " at size 20 gives x 10, y
    // -14, width 20 and height 14.
    if (nFirst == nEnd)
        return {};
    const double dCharWidth = cFont.dSize * CHAR_ADVANCE;
    return {static_cast<double>(nFirst) * dCharWidth, -cFont.dSize * INK_HEIGHT,
            static_cast<double>(nEnd - nFirst) * dCharWidth, cFont.dSize * INK_HEIGHT};
}
