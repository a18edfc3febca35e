#include "ui/dialogs/OnlyIntegerValueFormatter.h"

#include <QApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

OnlyIntegerValueFormatter::OnlyIntegerValueFormatter(QObject* pParent) : QValidator(pParent) {}

bool OnlyIntegerValueFormatter::isPartialStringValid(const QString& strText) const
{
    if (strText.isEmpty())
        return true;
    if (strText == QStringLiteral("-"))
        return m_bAllowsNegatives;
    const QString strPoint = QLocale().decimalPoint();
    int i = 0;
    if (strText[0] == QLatin1Char('-'))
    {
        if (!m_bAllowsNegatives)
            return false;
        ++i;
    }
    int nInteger = 0, nFraction = 0;
    bool bPoint = false;
    for (; i < strText.size(); ++i)
    {
        const QChar ch = strText[i];
        if (ch.isDigit() && ch.unicode() < 128)
            (bPoint ? nFraction : nInteger) += 1;
        else if (!bPoint && (QString(ch) == strPoint || ch == QLatin1Char('.')))
            bPoint = true;
        else
            return false;
    }
    // A lone separator is no number; a number may end in its separator while typing.
    if (nInteger == 0 && nFraction == 0)
        return false;
    return !bPoint || nFraction <= m_nMaxFraction;
}

QValidator::State OnlyIntegerValueFormatter::validate(QString& strText, int&) const
{
    if (isPartialStringValid(strText))
        return Acceptable;
    QApplication::beep();
    return Invalid;
}

QString OnlyIntegerValueFormatter::stringForValue(double dValue) const
{
    // As many fraction digits as the value has, between the minimum and the maximum: a field that
    // takes a tenth shows the tenth it holds.
    const int nMin = std::max(m_nMinFraction, 0);
    const int nMax = std::max(m_nMaxFraction, nMin);
    const QLocale cLocale;
    QString s = cLocale.toString(dValue, 'f', nMax);
    s.remove(cLocale.groupSeparator());
    const QString strPoint = cLocale.decimalPoint();
    const qsizetype nPoint = s.lastIndexOf(strPoint);
    if (nPoint >= 0)
    {
        qsizetype nEnd = s.size();
        const QString strZero = cLocale.zeroDigit();
        while (nEnd > nPoint + strPoint.size() + nMin && s.mid(nEnd - 1, 1) == strZero)
            --nEnd;
        if (nEnd == nPoint + strPoint.size())
            nEnd = nPoint;
        s.truncate(nEnd);
    }
    return s;
}

double OnlyIntegerValueFormatter::valueForString(const QString& strText) const
{
    // The field holds at most one separator, the user's or the point (the typing filter takes
    // either). Where the user's group separator is the point, a point in a text without the
    // user's own separator is that separator typed as a point, not a group mark: "1250.5" is
    // 1250.5 in a German locale too, never 12505.
    const QLocale cLocale;
    const QString strPoint = cLocale.decimalPoint();
    const QString strGroup = cLocale.groupSeparator();
    QString s = strText.trimmed();
    if (strPoint != QLatin1String("."))
    {
        if (s.contains(strPoint))
        {
            s.remove(strGroup);
            s.replace(strPoint, QStringLiteral("."));
        }
        else if (strGroup != QLatin1String("."))
            s.remove(strGroup);
    }
    else
        s.remove(strGroup);
    bool bOK = false;
    double d = QLocale::c().toDouble(s, &bOK);
    if (!bOK) // digits of the user's own script, as the locale writes them
        d = cLocale.toDouble(strText.trimmed(), &bOK);
    return bOK && std::isfinite(d) ? d : 0.0;
}
