/*
 * Turns a module blob into file bytes and back: saving wraps the blob as Base64 text in an archive
 * string, loading undoes that and hands the blob to the family parser with the RZ8 threshold
 * offset. bReadRZ8ModuleFile only gathers the bytes and passes them to bParseRZ8ModuleFileBytes,
 * so a file on disk and bytes in memory meet the same checks. Library data carries no Base64 text
 * and goes straight to bParseModuleData.
 */
#include "devices/rz8/RZ8ModuleFile.h"

#include "devices/rz8/RZ8Constants.h"
#include "foundation/XPArchive.h"
#include "foundation/XPString.h"

#include <climits>
#include <memory>

namespace
{
// The result is always false, so a caller sets the reason and leaves in one return statement.
bool bRZ8ModuleFail(std::string& strError, const char* pszWhy)
{
    strError = pszWhy;
    return false;
}
} // namespace

std::string strBuildRZ8ModuleBlob(const CRZ8ModuleFileData& cData)
{
    return strBuildModuleBlob(cData);
}

std::string strBuildRZ8ModuleFileBytes(const std::string& strBlob)
{
    CXPArchive ar;
    CXPString(strBlob).strBase64Encode().vSerialize(ar);
    int32_t lLength = 0;
    const std::unique_ptr<uint8_t[]> pch(ar.pchCopyStreamData(lLength));
    // A negative length would become a huge size_t below, so it gives an empty string, as a
    // missing buffer does.
    if (!pch || lLength < 0)
        return {};
    return std::string(reinterpret_cast<const char*>(pch.get()), size_t(lLength));
}

bool bParseRZ8ModuleBlob(const uint8_t* pchBlob, size_t nSize, CRZ8ModuleFileData& cData,
                         std::string& strError)
{
    // The RZ8 keeps its limiter thresholds against +22 dB, as the blob carries them: read against 0 dB,
    // every threshold above 0 dB would come in as 0 dB.
    return bParseModuleBlob(pchBlob, nSize, cData, strError, RZ8_THRESHOLD_OFFSET);
}

bool bParseRZ8ModuleFileBytes(const std::string& strFile, CRZ8ModuleFileData& cData, std::string& strError)
{
    // Header word, text version and text length take 4 bytes each, so fewer than 12 cannot hold
    // them; a file of exactly 12 has no text and gets no further than the length check.
    if (strFile.size() < 12 || strFile.size() > RZ8_MODULE_FILE_MAX_SIZE)
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_CORRUPT);
    CXPArchive ar(strFile.data(), int(strFile.size()));
    int32_t lTextVersion = 0, lTextLength = 0;
    if (!ar.bIsGood() || ar.m_ulHeader != 2 || !ar.bReadInt32(lTextVersion))
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_CORRUPT);
    if (lTextVersion != 1)
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_VERSION);
    // The length is held against the bytes left before the resize, so a wrong one cannot ask for a
    // huge buffer; the sign test comes first because the cast would turn a negative length into a
    // large one.
    if (!ar.bReadInt32(lTextLength) || lTextLength <= 0 || uint64_t(lTextLength) > ar.ullGetRemaining())
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_CORRUPT);
    CXPString strText;
    strText.m_strString.resize(size_t(lTextLength));
    if (!ar.bReadBytes(strText.m_strString.data(), size_t(lTextLength)))
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_CORRUPT);
    const std::string strBlob = strText.strBase64Decode().m_strString;
    return bParseRZ8ModuleBlob(reinterpret_cast<const uint8_t*>(strBlob.data()), strBlob.size(), cData,
                               strError);
}

bool bParseRZ8ModuleData(const uint8_t* pchData, size_t nSize, CRZ8ModuleFileData& cData,
                         std::string& strError)
{
    return bParseModuleData(pchData, nSize, cData, strError, RZ8_THRESHOLD_OFFSET);
}

bool bReadRZ8ModuleFile(const std::wstring& strPath, CRZ8ModuleFileData& cData, std::string& strError)
{
    CXPArchive ar(strPath, CXPArchive::eLoad, EFileKind::ModuleFile);
    if (!ar.bIsGood())
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_UNREADABLE);
    const uint64_t ullRest = ar.ullGetRemaining();
    if (ullRest + 4 > RZ8_MODULE_FILE_MAX_SIZE)
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_CORRUPT);
    // Opening the archive has already taken the header word, so it is put back in front, lowest
    // byte first: 2 becomes 02 00 00 00.
    std::string strFile(4 + size_t(ullRest), '\0');
    const uint32_t ulHeader = ar.m_ulHeader;
    for (int i = 0; i < 4; ++i)
        strFile[size_t(i)] = char(ulHeader >> (8 * i) & 0xFF);
    if (ullRest > 0 && !ar.bReadBytes(strFile.data() + 4, size_t(ullRest)))
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_UNREADABLE);
    return bParseRZ8ModuleFileBytes(strFile, cData, strError);
}

bool bWriteRZ8ModuleFile(const std::wstring& strPath, const std::string& strBlob)
{
    const CXPString strText = CXPString(strBlob).strBase64Encode();
    return bStoreFileSafely(
        strPath,
        [&](CXPArchive& ar)
        {
            CXPString strCopy = strText;
            strCopy.vSerialize(ar);
            return ar.bIsGood();
        },
        EFileKind::ModuleFile);
}

std::string strRZ8ModuleFileName(const std::string& strName)
{
    std::string str;
    str.reserve(strName.size());
    for (char c : strName)
    {
        // Where char is signed, bytes from 0x80 up would compare below 0x20 and UTF-8 letters
        // would turn into underscores.
        const auto uc = static_cast<unsigned char>(c);
        str += (c == '/' || c == '\\' || uc < 0x20 || uc == 0x7F) ? '_' : c;
    }
    if (str == "." || str == "..")
        str.assign(str.size(), '_');
    return str;
}
