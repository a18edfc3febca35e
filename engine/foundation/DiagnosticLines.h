#pragma once
// Diagnostic lines for standard output, gathered and written in one go. A device's read-back prints
// a score of lines per frame from the comms thread, while it holds the core's lock; one printf per
// line, with its double conversions and the stream's lock each time, was a noticeable part of the
// time that lock is held. The text is exactly what the printf formats named below produce.

#include <cstdint>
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
    CDiagnosticLines() { m_strText.reserve(2048); }
    // What is left is written out: a decoder that returns early loses none of its lines.
    ~CDiagnosticLines() { vFlush(); }
    CDiagnosticLines(const CDiagnosticLines&) = delete;
    CDiagnosticLines& operator=(const CDiagnosticLines&) = delete;

    CDiagnosticLines& operator<<(std::string_view sv)
    {
        m_strText.append(sv);
        return *this;
    }
    CDiagnosticLines& operator<<(const char* psz) { return *this << std::string_view(psz); }
    CDiagnosticLines& operator<<(char ch)
    {
        m_strText.push_back(ch);
        return *this;
    }
    // "%d"; a byte (uint8_t) comes here too, as printf's promotion to int takes it.
    CDiagnosticLines& operator<<(int32_t l);
    // "%u".
    CDiagnosticLines& operator<<(uint32_t ul);
    CDiagnosticLines& operator<<(CHundredths c);
    CDiagnosticLines& operator<<(CThousandths c);
    CDiagnosticLines& operator<<(CHex c);

    const std::string& strGetText() const { return m_strText; }
    // Writes the lines gathered so far to standard output, through its stdio stream so that they keep
    // their place among lines printed by other code, and starts again.
    void vFlush();

private:
    std::string m_strText;
};
