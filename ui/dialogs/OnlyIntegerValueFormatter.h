#pragma once
// The typing filter of the dialogs' numeric fields: a field keeps only text that reads as one
// decimal number in the user's locale (the C locale's point is taken too); the empty text is
// allowed while typing. A minus sign is allowed only when the formatter allows negatives (a pasted
// negative number included: unsigned fields must never receive one). The fraction digits are
// limited to the maximum set; the minimum fraction and integer digits shape the shown text.

#include <QValidator>

class OnlyIntegerValueFormatter : public QValidator
{
public:
    explicit OnlyIntegerValueFormatter(QObject* pParent = nullptr);

    bool allowsNegatives() const { return m_bAllowsNegatives; }
    void setAllowsNegatives(bool b) { m_bAllowsNegatives = b; }
    void setMaximumFractionDigits(int n) { m_nMaxFraction = n; }
    void setMinimumFractionDigits(int n) { m_nMinFraction = n; }
    void setMinimumIntegerDigits(int n) { m_nMinInteger = n; }
    int maximumFractionDigits() const { return m_nMaxFraction; }

    // The typing filter: the partial text may stand.
    bool isPartialStringValid(const QString& strText) const;
    State validate(QString& strText, int& nPos) const override;

    // The value as the field shows it, in the user's locale.
    QString stringForValue(double dValue) const;
    // The field's text as a number (0 when it is not one).
    double valueForString(const QString& strText) const;

private:
    bool m_bAllowsNegatives = false;
    int m_nMaxFraction = 3;
    int m_nMinFraction = 0;
    int m_nMinInteger = 1;
};
