#include "platform/QtTextEngine.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>
#include <mutex>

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
    str.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (str.endsWith(QLatin1Char('\n')))
        str.chop(1);
    str.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return str;
}
} // namespace

QFont CQtTextEngine::qFont(const CFontSpec& cFont)
{
    static std::once_flag s_cSubstitution;
    std::call_once(s_cSubstitution, []
                   { QFont::insertSubstitution(QStringLiteral("Oxygen"), QStringLiteral("Oxygen-Sans")); });
    QFont cResult(QString::fromStdString(cFont.strFamily));
    const double dSize = std::isfinite(cFont.dSize) ? cFont.dSize : 1.0;
    cResult.setPixelSize(std::clamp(static_cast<int>(std::lround(dSize)), 1, 4096));
    return cResult;
}

CTextLayout CQtTextEngine::cLayoutText(const CFontSpec& cFont, const std::string& strText, double dWidth,
                                       ELineBreak eBreak)
{
    CTextLayout cResult;
    const QString str = qstrForLayout(strText);
    if (str.isEmpty() && strText.empty())
        return cResult;

    QTextLayout cLayout(str, qFont(cFont));
    QTextOption cOption;
    cOption.setWrapMode(eBreak == ELineBreak::Words ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                    : QTextOption::WrapAnywhere);
    cLayout.setTextOption(cOption);
    const double dLineWidth = std::isfinite(dWidth) ? std::max(0.0, dWidth) : 1e7;
    cLayout.beginLayout();
    for (QTextLine cLine = cLayout.createLine(); cLine.isValid(); cLine = cLayout.createLine())
    {
        cLine.setLineWidth(dLineWidth);
        QString strLine = str.mid(cLine.textStart(), cLine.textLength());
        if (strLine.endsWith(QChar::LineSeparator))
            strLine.chop(1);
        CTextLine cOut;
        cOut.strText = strLine.toStdString();
        // Trailing white space hangs past the line end and takes no part in alignment.
        qsizetype nInk = strLine.size();
        while (nInk > 0 && strLine.at(nInk - 1).isSpace())
            --nInk;
        cOut.dWidth = nInk == strLine.size() ? cLine.naturalTextWidth()
                                             : cLine.cursorToX(static_cast<int>(cLine.textStart() + nInk));
        cOut.dAscent = cLine.ascent();
        cOut.dDescent = cLine.descent();
        cOut.dHeight = cLine.ascent() + cLine.descent();
        cResult.dHeight += cOut.dHeight;
        cResult.vecLines.push_back(cOut);
    }
    cLayout.endLayout();
    return cResult;
}

CTextMetrics CQtTextEngine::cGetLineMetrics(const CFontSpec& cFont, const std::string& strText)
{
    const QFontMetricsF cMetrics(qFont(cFont));
    return {cMetrics.horizontalAdvance(qstrText(strText)), cMetrics.ascent(), cMetrics.descent(),
            cMetrics.leading()};
}

CGfxRect CQtTextEngine::cGetGlyphBounds(const CFontSpec& cFont, const std::string& strText)
{
    const QString str = qstrText(strText);
    if (str.trimmed().isEmpty())
        return {};
    const QRectF r = QFontMetricsF(qFont(cFont)).tightBoundingRect(str);
    return {r.x(), r.y(), r.width(), r.height()};
}
