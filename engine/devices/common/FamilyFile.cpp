/*
 * Reads family files whole into memory, checks them there and writes them back through a safe
 * store. A loader calls bReadFileOrTell, hands the bytes to a CFileReader, and tests the header
 * and the version before parsing. Failures are printed for the log, and those the user must know
 * of are also shown through vTell.
 */
#include "devices/common/FamilyFile.h"

#include "foundation/PlatformServices.h"
#include "foundation/BoundedFileRead.h"

#include <cstdio>
#include <string>

namespace familyfile
{

bool bReadWholeFile(const std::wstring& strPath, std::vector<uint8_t>& vecOut, const char* pszFamily)
{
    const std::string strWhy =
        strReadWholeFile(CFileSystemPath(strPath).pchGetPath(), EFileKind::FamilyFile, vecOut);
    if (strWhy.empty())
        return true;
    std::printf("%s file not read: %s\n", pszFamily, strWhy.c_str());
    std::fflush(stdout);
    return false;
}

void vTellRefused(const std::wstring& strPath, const char* pszText, const std::string& strWhy)
{
    const std::string strFile = CFileSystemPath(strPath).pchGetPath();
    std::printf("File %s refused: %s\n", strFile.c_str(), strWhy.c_str());
    std::fflush(stdout);
    vTell((std::string(pszText) + "\n" + strFile + (strWhy.empty() ? "" : ": " + strWhy)).c_str());
}

bool bReadFileOrTell(const std::wstring& strPath, std::vector<uint8_t>& vecOut, const char* pszFamily)
{
    if (bReadWholeFile(strPath, vecOut, pszFamily))
        return true;
    vTellCannotRead(strPath);
    return false;
}

void vTellCannotRead(const std::wstring& strPath)
{
    // bReadWholeFile returns only a bool, so the reason is looked up again; the check may find
    // nothing wrong by now, hence the general wording.
    std::string strWhy = strCheckFileToRead(CFileSystemPath(strPath).pchGetPath(), EFileKind::FamilyFile);
    vTellRefused(strPath, TEXT_CANNOT_READ, strWhy.empty() ? "it could not be read" : strWhy);
}

std::wstring strExtension(const std::wstring& strPath)
{
    // A dot in a folder name does not count: in "/a.b/file" the dot at 2 lies before the slash at
    // 4, giving an empty result.
    const size_t nDot = strPath.rfind(L'.');
    const size_t nSlash = strPath.rfind(L'/');
    if (nDot == std::wstring::npos || (nSlash != std::wstring::npos && nDot < nSlash))
        return std::wstring();
    return strPath.substr(nDot + 1);
}

bool bPeekInt32(const std::vector<uint8_t>& vecData, size_t nPos, int32_t& lValue)
{
    // Testing nPos first keeps the unsigned subtraction from wrapping. With 10 bytes, position 6
    // still reads and 7 fails, leaving lValue untouched.
    if (nPos > vecData.size() || vecData.size() - nPos < 4)
        return false;
    const uint8_t* p = vecData.data() + nPos;
    // Lowest byte first, whatever the host's order: 02 00 00 00 gives 2.
    lValue = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                  (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
    return true;
}

bool bStoredPasswordMatches(const CXPString& strStoredBase64, const std::string& strTyped)
{
    const CXPString strDecoded = strStoredBase64.strBase64Decode();
    // Decoding stops at the first character outside the alphabet: only a text that the password
    // encodes back to was read whole.
    if (strDecoded.strBase64Encode().m_strString != strStoredBase64.m_strString)
        return false;
    // An empty typed password never matches, even when the stored text decodes to nothing.
    return !strTyped.empty() && strDecoded.m_strString == strTyped;
}

// The reader keeps a reference to the vector, which must outlive it and stay unchanged.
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
    // Peeks at the archive's position without moving it, so the record's own reader still finds
    // its version word.
    int32_t l = 0;
    return m_cArchive.bIsGood() && bPeekInt32(m_vecData, m_cArchive.ulGetPosition(), l) && l >= lLow &&
           l <= lHigh;
}

bool bSaveFile(const std::wstring& strPath, const std::function<void(CXPArchive&)>& fnWrite,
               const char* pszFamily)
{
    // The writer reports the archive's state, so a failed write counts as a failed save.
    const bool bOk = bStoreFileSafely(
        strPath,
        [&fnWrite](CXPArchive& ar)
        {
            fnWrite(ar);
            return ar.bIsGood();
        },
        EFileKind::FamilyFile);
    if (!bOk)
    {
        std::printf("%s file not saved\n", pszFamily);
        std::fflush(stdout);
        vTell(TEXT_SAVE_FAILED);
    }
    return bOk;
}

} // namespace familyfile
