#include "platform/PinValueFormatter.h"

CPinValueFormatter::CPinValueFormatter(int nDigits, QObject* parent) : QValidator(parent), m_nDigits(nDigits)
{
}

QValidator::State CPinValueFormatter::validate(QString& strInput, int&) const
{
    if (strInput.isEmpty())
        return Acceptable;
    if (strInput.size() > m_nDigits)
        return Invalid;
    // Digits only: a sign would let "-1" through, which packs as the Cancel word, and other
    // negative PINs would wrap into the option bits.
    for (const QChar c : strInput)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
    return Acceptable;
}
