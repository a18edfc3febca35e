/*
 * Decodes fields through one bounds check, bTake, which each read passes before it touches the
 * data or moves the offset. The signed reads go through the unsigned ones.
 */
#include "EmuByteReader.h"

bool CEmuByteReader::bTake(size_t n)
{
    // Comparing with the remaining bytes, not adding n to the offset, keeps a huge n from wrapping
    // around; the offset never exceeds the size, so the subtraction cannot underflow.
    if (!m_bOk || n > m_ulSize - m_ulOffset)
    {
        m_bOk = false;
        return false;
    }
    return true;
}

bool CEmuByteReader::bUInt32(uint32_t& value)
{
    if (!bTake(4))
        return false;
    const uint8_t* p = m_p + m_ulOffset;
    value = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
            (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    m_ulOffset += 4;
    return true;
}

bool CEmuByteReader::bInt32(int32_t& value)
{
    // The local value keeps the caller's target unchanged on failure.
    uint32_t u = 0;
    if (!bUInt32(u))
        return false;
    value = static_cast<int32_t>(u);
    return true;
}

bool CEmuByteReader::bUInt8(uint8_t& value)
{
    if (!bTake(1))
        return false;
    value = m_p[m_ulOffset++];
    return true;
}

bool CEmuByteReader::bInt8(int8_t& value)
{
    uint8_t u = 0;
    if (!bUInt8(u))
        return false;
    value = static_cast<int8_t>(u);
    return true;
}

bool CEmuByteReader::bBytes(size_t n, std::vector<uint8_t>& out)
{
    if (!bTake(n))
        return false;
    out.assign(m_p + m_ulOffset, m_p + m_ulOffset + n);
    m_ulOffset += n;
    return true;
}

bool CEmuByteReader::bSkip(size_t n)
{
    if (!bTake(n))
        return false;
    m_ulOffset += n;
    return true;
}
