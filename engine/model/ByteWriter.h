#pragma once
// Little-endian writer over a caller's fixed block: message payloads and device settings blocks.
// Writes past the block are dropped (the callers size their blocks from fixed layouts).

#include <cstddef>
#include <cstdint>

class CByteWriter
{
public:
    CByteWriter(uint8_t* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}

    void vUInt8(uint8_t v)
    {
        if (m_nPos < m_nSize)
            m_pData[m_nPos] = v;
        ++m_nPos;
    }
    void vInt8(int8_t v) { vUInt8(static_cast<uint8_t>(v)); }
    void vUInt32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            vUInt8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void vInt32(int32_t v) { vUInt32(static_cast<uint32_t>(v)); }
    void vBytes(const void* p, size_t n)
    {
        const auto* pch = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i)
            vUInt8(pch[i]);
    }
    // Steps over bytes the layout leaves alone.
    void vSkip(size_t n) { m_nPos += n; }

    size_t nGetPosition() const { return m_nPos; }

private:
    uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};
