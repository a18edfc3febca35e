#pragma once
// Little-endian reader over a caller's block. Reads past the block give 0 and mark the reader short,
// so a truncated device block can never be read beyond its end.

#include <cstddef>
#include <cstdint>

class CByteReader
{
public:
    CByteReader(const uint8_t* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}

    uint8_t ucUInt8()
    {
        if (m_nPos >= m_nSize || !m_pData)
        {
            m_bShort = true;
            ++m_nPos;
            return 0;
        }
        return m_pData[m_nPos++];
    }
    // Signed byte widened with its sign.
    int32_t lInt8() { return static_cast<int8_t>(ucUInt8()); }
    uint32_t ulUInt32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(ucUInt8()) << (8 * i);
        return v;
    }
    int32_t lInt32() { return static_cast<int32_t>(ulUInt32()); }
    void vBytes(void* p, size_t n)
    {
        auto* pch = static_cast<uint8_t*>(p);
        for (size_t i = 0; i < n; ++i)
            pch[i] = ucUInt8();
    }
    void vSkip(size_t n) { m_nPos += n; }

    bool bIsShort() const { return m_bShort; }
    size_t nGetPosition() const { return m_nPos; }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
    bool m_bShort = false;
};
