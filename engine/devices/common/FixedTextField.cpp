#include "devices/common/FixedTextField.h"

#include "foundation/PlatformServices.h"

#include <cstring>
#include <string>

CXPString CFixedTextField::strRead(const char* pchField, size_t nSize)
{
    const size_t n = strnlen(pchField, nSize);
    return CXPString(pchField, static_cast<unsigned>(n));
}

CXPString CFixedTextField::strRead(const uint8_t* pchField, size_t nSize)
{
    return strRead(reinterpret_cast<const char*>(pchField), nSize);
}

void CFixedTextField::vWrite(char* pchField, size_t nSize, const CXPString& strText)
{
    if (nSize == 0)
        return;
    std::memset(pchField, 0, nSize);
    // A name cut inside a character would keep half of it: the field, the unit's display and the
    // panel would show a broken character at the end. The cut falls before that character instead.
    const std::string strKept = sCutUTF8(strText.m_strString, nSize - 1);
    std::memcpy(pchField, strKept.data(), strKept.size());
}

void CFixedTextField::vWrite(uint8_t* pchField, size_t nSize, const CXPString& strText)
{
    vWrite(reinterpret_cast<char*>(pchField), nSize, strText);
}
