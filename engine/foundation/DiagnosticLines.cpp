#include "foundation/DiagnosticLines.h"

#include <charconv>
#include <cstdio>

namespace
{

// Two decimals of a non-negative number given in hundredths.
void vAppendFixed2(std::string& str, bool bNegative, uint64_t ullHundredths)
{
    char ach[32];
    char* p = ach;
    if (bNegative)
        *p++ = '-';
    p = std::to_chars(p, ach + sizeof ach, ullHundredths / 100).ptr;
    const auto uFraction = static_cast<unsigned>(ullHundredths % 100);
    *p++ = '.';
    *p++ = static_cast<char>('0' + uFraction / 10);
    *p++ = static_cast<char>('0' + uFraction % 10);
    str.append(ach, p);
}

uint64_t ullMagnitude(int32_t l)
{
    return l < 0 ? uint64_t(0) - static_cast<uint64_t>(static_cast<int64_t>(l)) : static_cast<uint64_t>(l);
}

} // namespace

CDiagnosticLines& CDiagnosticLines::operator<<(int32_t l)
{
    char ach[16];
    m_strText.append(ach, std::to_chars(ach, ach + sizeof ach, l).ptr);
    return *this;
}

CDiagnosticLines& CDiagnosticLines::operator<<(uint32_t ul)
{
    char ach[16];
    m_strText.append(ach, std::to_chars(ach, ach + sizeof ach, ul).ptr);
    return *this;
}

CDiagnosticLines& CDiagnosticLines::operator<<(CHex c)
{
    char ach[16];
    m_strText.append(ach, std::to_chars(ach, ach + sizeof ach, c.ul, 16).ptr);
    return *this;
}

CDiagnosticLines& CDiagnosticLines::operator<<(CHundredths c)
{
    // l / 100.0 lies far closer to l's own two decimals than to any other, so printf's rounding
    // gives exactly the integer's digits (and no "-0.00": only l == 0 rounds to zero).
    vAppendFixed2(m_strText, c.l < 0, ullMagnitude(c.l));
    return *this;
}

CDiagnosticLines& CDiagnosticLines::operator<<(CThousandths c)
{
    const uint64_t ullAbs = ullMagnitude(c.l);
    if (ullAbs % 10 == 5)
    {
        // Halfway between two hundredths: which way printf goes depends on the double nearest to
        // l / 1000 (and on ties to even where that is exact, as for 0.125), so it is asked.
        char ach[32];
        const int n = std::snprintf(ach, sizeof ach, "%.2f", static_cast<double>(c.l) / 1000.0);
        m_strText.append(ach, static_cast<size_t>(n > 0 ? n : 0));
        return *this;
    }
    // Any other last digit is at least a thousandth from the halfway point, far more than the
    // double's error; a negative value rounding to zero prints as "-0.00", as printf does.
    vAppendFixed2(m_strText, c.l < 0, (ullAbs + 5) / 10);
    return *this;
}

void CDiagnosticLines::vFlush()
{
    if (m_strText.empty())
        return;
    std::fwrite(m_strText.data(), 1, m_strText.size(), stdout);
    m_strText.clear();
}
