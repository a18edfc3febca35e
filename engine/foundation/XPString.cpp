/*
 * Holds a byte string with null-tolerant construction, an archive form and Base64 in both
 * directions. Lengths come from the string itself, so embedded zero bytes survive storing and
 * encoding; the overloads taking a bare const char* stop at the first zero. Encoder and decoder
 * share one alphabet: the first indexes the table, the second inverts it by character ranges.
 */
#include "foundation/XPString.h"

#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

CXPString::CXPString(const std::string& s) : m_strString(s) {}

CXPString::CXPString(const char* p, unsigned len)
{
    if (p)
        m_strString.assign(p, len);
}

CXPString::CXPString(const char* s)
{
    if (s)
        m_strString = s;
}

CXPString& CXPString::operator=(const char* s)
{
    if (s)
        m_strString = s;
    else
        m_strString.clear();
    return *this;
}

CXPString& CXPString::operator+=(const CXPString& other)
{
    m_strString += other.m_strString;
    return *this;
}

bool CXPString::operator==(const CXPString& other) const
{
    return m_strString == other.m_strString;
}

bool CXPString::operator!=(const CXPString& other) const
{
    return !(*this == other);
}

bool CXPString::operator==(const char* s) const
{
    if (!s)
        return m_strString.empty();
    const size_t n = std::strlen(s);
    // Comparing lengths first keeps memcmp inside both buffers.
    return n == m_strString.size() && std::memcmp(s, m_strString.data(), n) == 0;
}

void CXPString::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        const int32_t len = int32_t(m_strString.size());
        ar.vWriteInt32(1);
        ar.vWriteInt32(len);
        ar.vWriteBytes(m_strString.data(), size_t(len));
        return;
    }
    if (!ar.bIsLoading())
        return;

    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || lVersion != 1)
        return;
    int32_t len = 0;
    if (!ar.bReadInt32(len))
        return;
    // A zero or negative length empties the string without marking the archive failed.
    if (len <= 0)
    {
        m_strString.clear();
        return;
    }
    // A length beyond the data is corrupt input: keep the old text rather than allocate for it.
    if (uint64_t(len) > ar.ullGetRemaining())
    {
        ar.vSetFailed();
        return;
    }
    // Read into a temporary so that a failed read leaves the old text in place.
    std::string tmp(size_t(len), '\0');
    if (ar.bReadBytes(tmp.data(), tmp.size()))
        m_strString = std::move(tmp);
}

void CXPString::vEmpty()
{
    m_strString.clear();
}

bool CXPString::bIsEmpty() const
{
    return m_strString.empty();
}

std::string CXPString::sGetString() const
{
    return m_strString;
}

int CXPString::iGetLength() const
{
    return int(m_strString.size());
}

signed char CXPString::chGetAt(unsigned index) const
{
    // An index past the end yields a space, which a caller cannot tell from a stored one.
    if (index >= m_strString.size())
        return ' ';
    return static_cast<signed char>(m_strString[index]);
}

CXPString CXPString::strRight(int n) const
{
    if (n <= 0)
        return CXPString();
    // Asking for more than there is returns the whole text: n = 10 on "abc" gives count 3 and
    // start 0.
    const size_t count = std::min(size_t(n), m_strString.size());
    return CXPString(m_strString.substr(m_strString.size() - count));
}

namespace
{
const char s_achBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int iBase64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

CXPString CXPString::strBase64Encode() const
{
    const auto* p = reinterpret_cast<const unsigned char*>(m_strString.data());
    const size_t n = m_strString.size();
    std::string out;
    // Each started group of three bytes makes four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((n + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= n; i += 3)
    {
        // Three bytes form 24 bits, cut from the top into four 6-bit indexes: "Man" is 0x4D616E,
        // giving 19, 22, 5, 46, or "TWFu".
        const uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8 | p[i + 2];
        out += s_achBase64[v >> 18 & 63];
        out += s_achBase64[v >> 12 & 63];
        out += s_achBase64[v >> 6 & 63];
        out += s_achBase64[v & 63];
    }
    // One byte left fills two characters, its 8 bits followed by four zero bits: "M" becomes
    // "TQ==".
    if (n - i == 1)
    {
        const uint32_t v = uint32_t(p[i]) << 16;
        out += s_achBase64[v >> 18 & 63];
        out += s_achBase64[v >> 12 & 63];
        out += "==";
    }
    else if (n - i == 2)
    {
        const uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8;
        out += s_achBase64[v >> 18 & 63];
        out += s_achBase64[v >> 12 & 63];
        out += s_achBase64[v >> 6 & 63];
        out += '=';
    }
    return CXPString(out);
}

CXPString CXPString::strBase64Decode() const
{
    std::string out;
    out.reserve(m_strString.size() / 4 * 3 + 2);
    uint32_t ulGroup = 0;
    int nInGroup = 0;
    for (char ch : m_strString)
    {
        // The first "=" or foreign character ends the text; what follows is ignored.
        const int v = iBase64Value(static_cast<unsigned char>(ch));
        if (v < 0)
            break;
        ulGroup = ulGroup << 6 | uint32_t(v);
        if (++nInGroup == 4)
        {
            out += char(ulGroup >> 16 & 0xFF);
            out += char(ulGroup >> 8 & 0xFF);
            out += char(ulGroup & 0xFF);
            ulGroup = 0;
            nInGroup = 0;
        }
    }
    // Two characters carry 12 bits, the low 4 being padding: "TQ" gives 19 << 6 | 16 = 1232, and
    // 1232 >> 4 = 77, "M".
    if (nInGroup == 2)
    {
        out += char(ulGroup >> 4 & 0xFF);
    }
    else if (nInGroup == 3)
    {
        // Three characters carry 18 bits, the low 2 being padding, hence the shifts by 10 and 2. A
        // single leftover character holds only 6 bits and yields no byte.
        out += char(ulGroup >> 10 & 0xFF);
        out += char(ulGroup >> 2 & 0xFF);
    }
    return CXPString(out);
}
