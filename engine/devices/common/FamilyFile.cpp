#include "devices/common/FamilyFile.h"

#include "foundation/PlatformServices.h"
#include "foundation/RegularFile.h"

#include <cstdio>
#include <fstream>

namespace familyfile
{

bool bReadWholeFile(const std::wstring& strPath, std::vector<uint8_t>& vecOut, const char* pszFamily)
{
    // A folder would throw on the first read and a pipe would block until a writer came.
    const std::string strWhy = strCheckRegularFile(CFileSystemPath(strPath).pchGetPath(), false);
    if (!strWhy.empty())
    {
        std::printf("%s file not read: %s\n", pszFamily, strWhy.c_str());
        std::fflush(stdout);
        return false;
    }
    std::ifstream cFile(CFileSystemPath(strPath).pchGetPath(), std::ios::binary);
    if (!cFile.is_open())
        return false;
    cFile.seekg(0, std::ios::end);
    const std::streamoff nSize = cFile.tellg();
    if (nSize < 0 || static_cast<uint64_t>(nSize) > MAX_FILE_SIZE)
    {
        std::printf("%s file not read: too big for a family file\n", pszFamily);
        std::fflush(stdout);
        return false;
    }
    cFile.seekg(0, std::ios::beg);
    vecOut.resize(static_cast<size_t>(nSize));
    return nSize == 0 || static_cast<bool>(cFile.read(reinterpret_cast<char*>(vecOut.data()), nSize));
}

bool bPeekInt32(const std::vector<uint8_t>& vecData, size_t nPos, int32_t& lValue)
{
    if (nPos > vecData.size() || vecData.size() - nPos < 4)
        return false;
    const uint8_t* p = vecData.data() + nPos;
    lValue = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                  (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
    return true;
}

CFileReader::CFileReader(const std::vector<uint8_t>& vecData)
    : m_vecData(vecData), m_cArchive(vecData.data(), static_cast<int>(vecData.size()))
{
}

bool CFileReader::bHeaderOK() const
{
    return m_cArchive.bIsGood() && m_cArchive.m_ulHeader == ARCHIVE_HEADER;
}

bool CFileReader::bNextVersionIn(int32_t lLow, int32_t lHigh) const
{
    int32_t l = 0;
    return m_cArchive.bIsGood() && bPeekInt32(m_vecData, m_cArchive.ulGetPosition(), l) && l >= lLow &&
           l <= lHigh;
}

bool bSaveFile(const std::wstring& strPath, const std::function<void(CXPArchive&)>& fnWrite,
               const char* pszFamily)
{
    const bool bOk = bStoreFileSafely(strPath,
                                      [&fnWrite](CXPArchive& ar)
                                      {
                                          fnWrite(ar);
                                          return ar.bIsGood();
                                      });
    if (!bOk)
    {
        std::printf("%s file not saved\n", pszFamily);
        std::fflush(stdout);
        vTell(TEXT_SAVE_FAILED);
    }
    return bOk;
}

} // namespace familyfile
