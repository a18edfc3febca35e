#pragma once
// Reads little-endian fields one after another from a byte span and never past its end: a read that
// does not fit fails, leaves its target alone and makes every later read fail too, so a decoder can
// read a whole layout and check once at the end.

#include <cstddef>
#include <cstdint>
#include <vector>

class CEmuByteReader
{
public:
    CEmuByteReader(const uint8_t* p, size_t ulSize) : m_p(p), m_ulSize(p ? ulSize : 0) {}
    explicit CEmuByteReader(const std::vector<uint8_t>& v) : CEmuByteReader(v.data(), v.size()) {}

    bool bInt32(int32_t& value);
    bool bUInt32(uint32_t& value);
    bool bUInt8(uint8_t& value);
    bool bInt8(int8_t& value);
    // Copies n bytes into out (resized to n).
    bool bBytes(size_t n, std::vector<uint8_t>& out);
    bool bSkip(size_t n);

    bool bOk() const { return m_bOk; }
    size_t ulGetOffset() const { return m_ulOffset; }
    size_t ulGetRemaining() const { return m_ulSize - m_ulOffset; }
    const uint8_t* pGetCursor() const { return m_p ? m_p + m_ulOffset : nullptr; }

private:
    bool bTake(size_t n);

    const uint8_t* m_p = nullptr;
    size_t m_ulSize = 0;
    size_t m_ulOffset = 0;
    bool m_bOk = true;
};
