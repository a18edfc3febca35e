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
    const int nDigits = std::max(m_nMinFraction, 0);
    QString s = QLocale().toString(dValue, 'f', nDigits);
    s.remove(QLocale().groupSeparator());
    return s;
}

double OnlyIntegerValueFormatter::valueForString(const QString& strText) const
{
    QString s = strText.trimmed();
    s.remove(QLocale().groupSeparator());
    bool bOK = false;
    double d = QLocale().toDouble(s, &bOK);
    if (!bOK)
        d = QLocale::c().toDouble(s, &bOK);
    return bOK && std::isfinite(d) ? d : 0.0;
}
