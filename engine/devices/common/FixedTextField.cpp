#include "devices/common/FixedTextField.h"

#include <algorithm>
#include <cstring>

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
    const size_t n = std::min(strText.m_strString.size(), nSize - 1);
    std::memcpy(pchField, strText.m_strString.data(), n);
}

void CFixedTextField::vWrite(uint8_t* pchField, size_t nSize, const CXPString& strText)
{
    vWrite(reinterpret_cast<char*>(pchField), nSize, strText);
}
