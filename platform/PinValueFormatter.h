#pragma once
// The number formatter of PIN entry: a text is accepted while it is empty, or at most the given
// number of characters long and made of the digits 0-9 only (no sign, no space).

#include <QValidator>

class CPinValueFormatter : public QValidator
{
    Q_OBJECT

public:
    // nDigits: 4 or 6.
    explicit CPinValueFormatter(int nDigits, QObject* parent = nullptr);

    State validate(QString& strInput, int& nPos) const override;
    int nGetDigits() const { return m_nDigits; }

private:
    int m_nDigits;
};
