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
    bool bOk = false;
    strInput.toLongLong(&bOk, 10);
    return bOk ? Acceptable : Invalid;
}
