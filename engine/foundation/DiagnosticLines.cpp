#include "foundation/DiagnosticLines.h"

#include "foundation/BriefLock.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace
{

// The longest number written: a sign, twenty digits, a point and two decimals.
constexpr size_t MAX_NUMBER = 32;

// Two decimals of a non-negative number given in hundredths, written at p; answers its end.
char* pchFixed2(char* p, bool bNegative, uint64_t ullHundredths)
{
    if (bNegative)
        *p++ = '-';
    p = std::to_chars(p, p + 21, ullHundredths / 100).ptr;
    const auto uFraction = static_cast<unsigned>(ullHundredths % 100);
    *p++ = '.';
    *p++ = static_cast<char>('0' + uFraction / 10);
    *p++ = static_cast<char>('0' + uFraction % 10);
    return p;
}

uint64_t ullMagnitude(int32_t l)
{
    return l < 0 ? uint64_t(0) - static_cast<uint64_t>(static_cast<int64_t>(l)) : static_cast<uint64_t>(l);
}

} // namespace

void CDiagnosticLines::vGrow(size_t n)
{
    const size_t nCapacity = std::max(m_nCapacity * 2, m_nUsed + n);
    auto pchText = std::make_unique_for_overwrite<char[]>(nCapacity);
    if (m_nUsed > 0)
        std::memcpy(pchText.get(), m_pchText.get(), m_nUsed);
    m_pchText = std::move(pchText);
    m_nCapacity = nCapacity;
}

CDiagnosticLines& CDiagnosticLines::operator<<(int32_t l)
{
    char* p = pchRoom(MAX_NUMBER);
    m_nUsed = static_cast<size_t>(std::to_chars(p, p + MAX_NUMBER, l).ptr - m_pchText.get());
    return *this;
}

CDiagnosticLines& CDiagnosticLines::operator<<(uint32_t ul)
{
    char* p = pchRoom(MAX_NUMBER);
    m_nUsed = static_cast<size_t>(std::to_chars(p, p + MAX_NUMBER, ul).ptr - m_pchText.get());
    return *this;
}

CDiagnosticLines& CDiagnosticLines::operator<<(CHex c)
{
    char* p = pchRoom(MAX_NUMBER);
    m_nUsed = static_cast<size_t>(std::to_chars(p, p + MAX_NUMBER, c.ul, 16).ptr - m_pchText.get());
    return *this;
}

CDiagnosticLines& CDiagnosticLines::operator<<(CHundredths c)
{
    // l / 100.0 lies far closer to l's own two decimals than to any other, so printf's rounding
    // gives exactly the integer's digits (and no "-0.00": only l == 0 rounds to zero).
    char* p = pchRoom(MAX_NUMBER);
    m_nUsed = static_cast<size_t>(pchFixed2(p, c.l < 0, ullMagnitude(c.l)) - m_pchText.get());
    return *this;
}

CDiagnosticLines& CDiagnosticLines::operator<<(CThousandths c)
{
    const uint64_t ullAbs = ullMagnitude(c.l);
    if (ullAbs % 10 == 5)
    {
        // Halfway between two hundredths: which way printf goes depends on the double nearest to
        // l / 1000 (and on ties to even where that is exact, as for 0.125), so it is asked.
        char ach[MAX_NUMBER];
        const int n = std::snprintf(ach, sizeof ach, "%.2f", static_cast<double>(c.l) / 1000.0);
        return *this << std::string_view(ach, static_cast<size_t>(std::clamp(n, 0, int(sizeof ach) - 1)));
    }
    // Any other last digit is at least a thousandth from the halfway point, far more than the
    // double's error; a negative value rounding to zero prints as "-0.00", as printf does.
    char* p = pchRoom(MAX_NUMBER);
    m_nUsed = static_cast<size_t>(pchFixed2(p, c.l < 0, (ullAbs + 5) / 10) - m_pchText.get());
    return *this;
}

void CDiagnosticLines::vFlush()
{
    if (m_nUsed == 0)
        return;
    // Both comms threads write a frame's lines here, and the stream's lock is held through the
    // write to the system when the buffer fills: taken as the core's lock is (BriefLock.h).
    struct CStdoutLock
    {
        bool try_lock() { return ::ftrylockfile(stdout) == 0; }
        void lock() { ::flockfile(stdout); }
    } cLock;
    vLockBriefly(cLock);
    std::fwrite(m_pchText.get(), 1, m_nUsed, stdout);
    ::funlockfile(stdout);
    m_nUsed = 0;
}
