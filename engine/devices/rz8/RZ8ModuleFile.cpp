#include "devices/rz8/RZ8ModuleFile.h"

#include "devices/rz8/RZ8ChannelSet.h"
#include "devices/rz8/RZ8SettingsChecks.h"
#include "foundation/XPArchive.h"
#include "foundation/XPString.h"

#include <climits>
#include <memory>

namespace
{
// The fields of the module record and the most each holds.
constexpr size_t RZ8_MODULE_NAME_MAX = 63;
constexpr size_t RZ8_MODULE_WAY_NAME_MAX = 11;
constexpr size_t RZ8_MODULE_PASSWORD_MAX = 31;
constexpr size_t RZ8_MODULE_NOTES_MAX = 255;

void vCutRZ8ModuleText(std::string& str, size_t nMax)
{
    // A text ends at its first zero, as the device form reads it.
    if (const size_t nZero = str.find('\0'); nZero != std::string::npos)
        str.resize(nZero);
    if (str.size() > nMax)
        str.resize(nMax);
}

bool bRZ8ModuleFail(std::string& strError, const char* pszWhy)
{
    strError = pszWhy;
    return false;
}
} // namespace

std::string strBuildRZ8ModuleBlob(const CRZ8ModuleFileData& cData)
{
    CXPArchive ar; // writes its own header word first, which the file does not keep
    ar.vWriteInt32(RZ8_MODULE_BLOB_HEADER);
    ar.vWriteInt32(RZ8_MODULE_BLOB_FORMAT);
    CModuleInfo cModule = cData.cModule;
    cModule.vSerialize(ar);
    for (const CRZ8ChannelLimits& c : cData.vecLimits)
        c.vStore(ar);
    for (const CRZ8OutputChannel& c : cData.vecOutputs)
    {
        CRZ8OutputChannel cCopy = c;
        cCopy.vStore(ar);
    }
    int32_t lLength = 0;
    const std::unique_ptr<uint8_t[]> pch(ar.pchCopyStreamData(lLength));
    if (!pch || lLength < 4)
        return {};
    return std::string(reinterpret_cast<const char*>(pch.get()) + 4, size_t(lLength) - 4);
}

std::string strBuildRZ8ModuleFileBytes(const std::string& strBlob)
{
    CXPArchive ar;
    CXPString(strBlob).strBase64Encode().vSerialize(ar);
    int32_t lLength = 0;
    const std::unique_ptr<uint8_t[]> pch(ar.pchCopyStreamData(lLength));
    if (!pch || lLength < 0)
        return {};
    return std::string(reinterpret_cast<const char*>(pch.get()), size_t(lLength));
}

bool bParseRZ8ModuleBlob(const uint8_t* pchBlob, size_t nSize, CRZ8ModuleFileData& cData,
                         std::string& strError)
{
    if (!pchBlob || nSize < 12 || nSize > RZ8_MODULE_FILE_MAX_SIZE)
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_CORRUPT);
    // The archive over the blob takes its first word as its header.
    CXPArchive ar(pchBlob, int(nSize));
    int32_t lFormat = 0;
    if (!ar.bIsGood() || ar.m_ulHeader != uint32_t(RZ8_MODULE_BLOB_HEADER) || !ar.bReadInt32(lFormat))
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_CORRUPT);
    if (lFormat != RZ8_MODULE_BLOB_FORMAT)
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_VERSION);

    // The record's reader leaves a record of a version it does not know as it was, without failing
    // the archive: the version is looked at first, so that the ways are never read from the wrong
    // place.
    const uint32_t ulRecordVersion = uint32_t(pchBlob[8]) | uint32_t(pchBlob[9]) << 8 |
                                     uint32_t(pchBlob[10]) << 16 | uint32_t(pchBlob[11]) << 24;
    if (ulRecordVersion != 1 && ulRecordVersion != 2)
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_VERSION);

    auto pcRead = std::make_unique<CRZ8ModuleFileData>();
    CModuleInfo& m = pcRead->cModule;
    m.vSerialize(ar);
    if (!ar.bIsGood())
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_CORRUPT);
    if (m.m_ulNumWays < 0 || m.m_ulNumWays > MODULE_WAY_COUNT)
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_CORRUPT);
    if (m.m_ulNumWays == 0)
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_NO_WAYS);
    const size_t nWays = size_t(m.m_ulNumWays);

    // The ways are checked in a whole image of defaults, as the settings checks see an image.
    auto pacLimits = std::make_unique<CRZ8ChannelLimitsSet>();
    auto pcChannels = std::make_unique<CRZ8ChannelSet>();
    for (CRZ8OutputChannel& o : pcChannels->m_acOutputs)
        o.vSetDefaults();
    for (size_t k = 0; k < nWays; ++k)
        if (!(*pacLimits)[k].bLoad(ar))
            return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_CORRUPT);
    for (size_t k = 0; k < nWays; ++k)
        if (!pcChannels->m_acOutputs[k].bLoad(ar))
            return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_CORRUPT);
    if (!ar.bIsGood() || !vCheckSettingsRanges(*pcChannels, *pacLimits, m))
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_CORRUPT);

    vCutRZ8ModuleText(m.m_strName, RZ8_MODULE_NAME_MAX);
    vCutRZ8ModuleText(m.m_strLabel, RZ8_MODULE_NAME_MAX);
    vCutRZ8ModuleText(m.m_strPassword, RZ8_MODULE_PASSWORD_MAX);
    vCutRZ8ModuleText(m.m_strNotes, RZ8_MODULE_NOTES_MAX);
    for (std::string& s : m.m_strWayNames)
        vCutRZ8ModuleText(s, RZ8_MODULE_WAY_NAME_MAX);
    pcRead->vecLimits.assign(pacLimits->begin(), pacLimits->begin() + std::ptrdiff_t(nWays));
    pcRead->vecOutputs.assign(pcChannels->m_acOutputs.begin(),
                              pcChannels->m_acOutputs.begin() + std::ptrdiff_t(nWays));
    cData = std::move(*pcRead);
    return true;
}

bool bParseRZ8ModuleFileBytes(const std::string& strFile, CRZ8ModuleFileData& cData, std::string& strError)
{
    if (strFile.size() < 12 || strFile.size() > RZ8_MODULE_FILE_MAX_SIZE)
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_CORRUPT);
    CXPArchive ar(strFile.data(), int(strFile.size()));
    int32_t lTextVersion = 0, lTextLength = 0;
    if (!ar.bIsGood() || ar.m_ulHeader != 2 || !ar.bReadInt32(lTextVersion))
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_CORRUPT);
    if (lTextVersion != 1)
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_VERSION);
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
    // The fresh header word the library's decoder put in front of the blob.
    if (!pchData || nSize < 4)
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_CORRUPT);
    return bParseRZ8ModuleBlob(pchData + 4, nSize - 4, cData, strError);
}

bool bReadRZ8ModuleFile(const std::wstring& strPath, CRZ8ModuleFileData& cData, std::string& strError)
{
    CXPArchive ar(strPath, CXPArchive::eLoad, EFileKind::ModuleFile);
    if (!ar.bIsGood())
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_UNREADABLE);
    const uint64_t ullRest = ar.ullGetRemaining();
    if (ullRest + 4 > RZ8_MODULE_FILE_MAX_SIZE)
        return bRZ8ModuleFail(strError, RZ8_MODULE_LOAD_CORRUPT);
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
    return bStoreFileSafely(strPath,
                            [&](CXPArchive& ar)
                            {
                                CXPString strCopy = strText;
                                strCopy.vSerialize(ar);
                                return ar.bIsGood();
                            });
}

std::string strRZ8ModuleFileName(const std::string& strName)
{
    std::string str;
    str.reserve(strName.size());
    for (char c : strName)
    {
        const auto uc = static_cast<unsigned char>(c);
        str += (c == '/' || c == '\\' || uc < 0x20 || uc == 0x7F) ? '_' : c;
    }
    if (str == "." || str == "..")
        str.assign(str.size(), '_');
    return str;
}
