#pragma once
// Diagnostic lines for standard output, gathered and written in one go. A device's read-back prints
// a score of lines per frame from the comms thread, while it holds the core's lock; one printf per
// line, with its double conversions and the stream's lock each time, was a noticeable part of the
// time that lock is held. The text is exactly what the printf formats named below produce.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// "%.2f" of l / 100.0.
struct CHundredths
{
    int32_t l;
};
// "%.2f" of l / 1000.0 (say, milliseconds from microseconds).
struct CThousandths
{
    int32_t l;
};
// "%x".
struct CHex
{
    uint32_t ul;
};

class CDiagnosticLines
{
public:
    CDiagnosticLines() { vGrow(2048); }
    // What is left is written out: a decoder that returns early loses none of its lines.
    ~CDiagnosticLines() { vFlush(); }
    CDiagnosticLines(const CDiagnosticLines&) = delete;
    CDiagnosticLines& operator=(const CDiagnosticLines&) = delete;

    // A read-back prints a hundred short pieces: each is a bounds check and a copy into a buffer of
    // its own, made where it is written (so that a literal's length is known there: hence always
    // inline), and a number is written straight into its place.
    [[gnu::always_inline]] CDiagnosticLines& operator<<(std::string_view sv)
    {
        std::memcpy(pchRoom(sv.size()), sv.data(), sv.size());
        m_nUsed += sv.size();
        return *this;
    }
    [[gnu::always_inline]] CDiagnosticLines& operator<<(const char* psz)
    {
        return *this << std::string_view(psz);
    }
    [[gnu::always_inline]] CDiagnosticLines& operator<<(char ch)
    {
        *pchRoom(1) = ch;
        ++m_nUsed;
        return *this;
    }
    // "%d"; a byte (uint8_t) comes here too, as printf's promotion to int takes it.
    CDiagnosticLines& operator<<(int32_t l);
    // "%u".
    CDiagnosticLines& operator<<(uint32_t ul);
    CDiagnosticLines& operator<<(CHundredths c);
    CDiagnosticLines& operator<<(CThousandths c);
    CDiagnosticLines& operator<<(CHex c);

    std::string strGetText() const { return std::string(m_pchText.get(), m_nUsed); }
    // The length of the text so far, and the text from such a length on (valid until more is
    // written): a piece written once can be copied and written again.
    size_t nGetLength() const { return m_nUsed; }
    std::string_view svGetTextFrom(size_t nFrom) const
    {
        return nFrom < m_nUsed ? std::string_view(m_pchText.get() + nFrom, m_nUsed - nFrom)
                               : std::string_view();
    }
    // Writes the lines gathered so far to standard output, through its stdio stream so that they keep
    // their place among lines printed by other code, and starts again.
    void vFlush();

private:
    // Room for n more characters at the end of the text.
    [[gnu::always_inline]] char* pchRoom(size_t n)
    {
        if (m_nCapacity - m_nUsed < n)
            vGrow(n);
        return m_pchText.get() + m_nUsed;
    }
    void vGrow(size_t n);

    std::unique_ptr<char[]> m_pchText;
    size_t m_nUsed = 0;
    size_t m_nCapacity = 0;
};
