/*
 * Breaks text into lines and measures it with Qt, keeping the results so that repeated paints skip
 * the work. Each public measuring call builds a key, asks its own process-wide table, and computes
 * and stores only on a miss. Fonts and keys take their size from the same rounding, so sizes that
 * draw alike share an entry. The tables lock only around lookup and storing, so two threads that
 * miss together may both compute the same result.
 */
#include "platform/QtTextEngine.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace
{
QString qstrText(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Paragraph breaks as the layout wants them; a break at the very end starts no further line.
QString qstrForLayout(const std::string& s)
{
    QString str = qstrText(s);
    // Windows breaks are folded first, or a stray "\r" would stay in the line. Only one final
    // break is dropped: "a\n" gives one line, while "a\n\n" gives "a" and an empty line.
    str.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (str.endsWith(QLatin1Char('\n')))
        str.chop(1);
    str.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return str;
}

// Panels lay out and measure the same labels on every paint; shaping them again each time was most of
// a full repaint's text cost. Results depend only on the font's family and whole pixel size, the text
// and the width, so they are kept by those; a table is emptied when it grows past its bound (texts
// such as live values keep changing).
template <class V> class CTextCache
{
public:
    bool bFind(const std::string& strKey, V& out)
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        const auto it = m_mapValues.find(strKey);
        if (it == m_mapValues.end())
            return false;
        // Copied out under the lock, because another thread may empty the table as soon as it is
        // released.
        out = it->second;
        return true;
    }
    void vKeep(const std::string& strKey, const V& value)
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        if (m_mapValues.size() >= MAX_ENTRIES)
            m_mapValues.clear();
        // If another thread stored the same key meanwhile, its entry stays; both were computed
        // from the same inputs.
        m_mapValues.emplace(strKey, value);
    }

private:
    static constexpr size_t MAX_ENTRIES = 4096;
    std::mutex m_cMutex;
    std::unordered_map<std::string, V> m_mapValues;
};

std::string strTextKey(const CFontSpec& cFont, const std::string& strText, double dWidth, int nKind)
{
    std::string strKey;
    strKey.reserve(cFont.strFamily.size() + strText.size() + 24);
    // The key is kind, family, pixel size, width and text. The kind keeps the two line-break modes
    // apart, which share one table. The width goes in as its raw bytes, so it is matched exactly,
    // and its fixed length means the text after it needs no separator.
    strKey += static_cast<char>('0' + nKind);
    strKey += cFont.strFamily;
    strKey += '\0';
    strKey += std::to_string(CQtTextEngine::nPixelSize(cFont));
    strKey += '\0';
    char achWidth[sizeof dWidth];
    std::memcpy(achWidth, &dWidth, sizeof dWidth);
    strKey.append(achWidth, sizeof achWidth);
    strKey += strText;
    return strKey;
}
} // namespace

QFont CQtTextEngine::qFont(const CFontSpec& cFont)
{
    // The substitution has to be known before a font asks for the family, and the fonts used here
    // are all built by this function.
    static std::once_flag s_cSubstitution;
    std::call_once(s_cSubstitution, []
                   { QFont::insertSubstitution(QStringLiteral("Oxygen"), QStringLiteral("Oxygen-Sans")); });
    QFont cResult(QString::fromStdString(cFont.strFamily));
    cResult.setPixelSize(nPixelSize(cFont));
    return cResult;
}

int CQtTextEngine::nPixelSize(const CFontSpec& cFont)
{
    // Qt needs a pixel size above zero. NaN and infinities become 1, 0.3 becomes 1, and 12.5
    // rounds up to 13.
    const double dSize = std::isfinite(cFont.dSize) ? std::clamp(cFont.dSize, 1.0, 4096.0) : 1.0;
    return static_cast<int>(std::lround(dSize));
}

CTextLayout CQtTextEngine::cLayoutText(const CFontSpec& cFont, const std::string& strText, double dWidth,
                                       ELineBreak eBreak)
{
    static CTextCache<CTextLayout> s_cCache;
    const std::string strKey = strTextKey(cFont, strText, dWidth, eBreak == ELineBreak::Words ? 1 : 2);
    CTextLayout cResult;
    if (s_cCache.bFind(strKey, cResult))
        return cResult;
    cResult = cShapeText(cFont, strText, dWidth, eBreak);
    s_cCache.vKeep(strKey, cResult);
    return cResult;
}

CTextLayout CQtTextEngine::cShapeText(const CFontSpec& cFont, const std::string& strText, double dWidth,
                                      ELineBreak eBreak)
{
    CTextLayout cResult;
    const QString str = qstrForLayout(strText);
    // A text of a single break is also empty by now, but it still goes on and yields one empty
    // line with the font's height.
    if (str.isEmpty() && strText.empty())
        return cResult;

    QTextLayout cLayout(str, qFont(cFont));
    QTextOption cOption;
    // The word mode still breaks inside a word that is too wide for a line of its own.
    cOption.setWrapMode(eBreak == ELineBreak::Words ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                    : QTextOption::WrapAnywhere);
    cLayout.setTextOption(cOption);
    // An unbounded width becomes ten million pixels, so in practice only the text's own breaks end
    // a line. Negative widths count as 0.
    const double dLineWidth = std::isfinite(dWidth) ? std::max(0.0, dWidth) : 1e7;
    cLayout.beginLayout();
    for (QTextLine cLine = cLayout.createLine(); cLine.isValid(); cLine = cLayout.createLine())
    {
        // Setting the width is what fills the line; its length, ascent and width mean nothing
        // before this.
        cLine.setLineWidth(dLineWidth);
        QString strLine = str.mid(cLine.textStart(), cLine.textLength());
        if (strLine.endsWith(QChar::LineSeparator))
            strLine.chop(1);
        CTextLine cOut;
        cOut.strText = strLine.toStdString();
        // Trailing white space hangs past the line end and takes no part in alignment.
        qsizetype nInk = strLine.size();
        // For "ab" followed by two spaces nInk ends at 2, and the width is the cursor position
        // after "b". A line of spaces alone gets the position of its start.
        while (nInk > 0 && strLine.at(nInk - 1).isSpace())
            --nInk;
        cOut.dWidth = nInk == strLine.size() ? cLine.naturalTextWidth()
                                             : cLine.cursorToX(static_cast<int>(cLine.textStart() + nInk));
        cOut.dAscent = cLine.ascent();
        cOut.dDescent = cLine.descent();
        // The font's leading is left out, so the total height is that of lines stacked without a
        // gap.
        cOut.dHeight = cLine.ascent() + cLine.descent();
        cResult.dHeight += cOut.dHeight;
        cResult.vecLines.push_back(cOut);
    }
    cLayout.endLayout();
    return cResult;
}

CTextMetrics CQtTextEngine::cGetLineMetrics(const CFontSpec& cFont, const std::string& strText)
{
    static CTextCache<CTextMetrics> s_cCache;
    const std::string strKey = strTextKey(cFont, strText, 0.0, 3);
    CTextMetrics cResult;
    if (s_cCache.bFind(strKey, cResult))
        return cResult;
    const QFontMetricsF cMetrics(qFont(cFont));
    // The text is measured as one line, without break handling. Empty text has no advance but
    // still gets the font's ascent, descent and leading.
    cResult = {cMetrics.horizontalAdvance(qstrText(strText)), cMetrics.ascent(), cMetrics.descent(),
               cMetrics.leading()};
    s_cCache.vKeep(strKey, cResult);
    return cResult;
}

CGfxRect CQtTextEngine::cGetGlyphBounds(const CFontSpec& cFont, const std::string& strText)
{
    static CTextCache<CGfxRect> s_cCache;
    const std::string strKey = strTextKey(cFont, strText, 0.0, 4);
    CGfxRect cResult;
    if (s_cCache.bFind(strKey, cResult))
        return cResult;
    const QString str = qstrText(strText);
    // Blank text has no ink and keeps the default rectangle, which is cached like the others.
    // Otherwise the rectangle is relative to the baseline origin, so ink above the baseline has a
    // negative y.
    if (!str.trimmed().isEmpty())
    {
        const QRectF r = QFontMetricsF(qFont(cFont)).tightBoundingRect(str);
        cResult = {r.x(), r.y(), r.width(), r.height()};
    }
    s_cCache.vKeep(strKey, cResult);
    return cResult;
}
