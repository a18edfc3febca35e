#include "devices/common/ModuleWayRecords.h"

#include "devices/common/OutputRecordChecks.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPArchive.h"

#include <memory>

namespace
{
// A text of the module record cut to the most its field holds (model/ModuleInfo.h).
void vCutModuleText(std::string& str, size_t nMax)
{
    // A text ends at its first zero, as the device form reads it.
    if (const size_t nZero = str.find('\0'); nZero != std::string::npos)
        str.resize(nZero);
    str = sCutUTF8(str, nMax);
}

bool bModuleFail(std::string& strError, const char* pszWhy)
{
    strError = pszWhy;
    return false;
}
} // namespace

std::string strBuildModuleBlob(const CModuleWayRecords& cData)
{
    CXPArchive ar; // writes its own header word first, which the blob does not keep
    ar.vWriteInt32(MODULE_BLOB_HEADER);
    ar.vWriteInt32(MODULE_BLOB_FORMAT);
    CModuleInfo cModule = cData.cModule;
    cModule.vSerialize(ar);
    for (const COutputEditLimits& c : cData.vecLimits)
        c.vStore(ar);
    for (const COutputChannelRecord& c : cData.vecOutputs)
    {
        COutputChannelRecord cCopy = c;
        cCopy.vStore(ar);
    }
    int32_t lLength = 0;
    const std::unique_ptr<uint8_t[]> pch(ar.pchCopyStreamData(lLength));
    if (!pch || lLength < 4)
        return {};
    return std::string(reinterpret_cast<const char*>(pch.get()) + 4, size_t(lLength) - 4);
}

bool bParseModuleBlob(const uint8_t* pchBlob, size_t nSize, CModuleWayRecords& cData, std::string& strError,
                      int32_t lLimiterThresholdOffset)
{
    if (!pchBlob || nSize < 12 || nSize > MODULE_DATA_MAX_SIZE)
        return bModuleFail(strError, MODULE_LOAD_CORRUPT);
    // The archive over the blob takes its first word as its header.
    CXPArchive ar(pchBlob, int(nSize));
    int32_t lFormat = 0;
    if (!ar.bIsGood() || ar.m_ulHeader != uint32_t(MODULE_BLOB_HEADER) || !ar.bReadInt32(lFormat))
        return bModuleFail(strError, MODULE_LOAD_CORRUPT);
    if (lFormat != MODULE_BLOB_FORMAT)
        return bModuleFail(strError, MODULE_LOAD_VERSION);

    // The record's reader leaves a record of a version it does not know as it was, without failing
    // the archive: the version is looked at first, so that the ways are never read from the wrong
    // place.
    const uint32_t ulRecordVersion = uint32_t(pchBlob[8]) | uint32_t(pchBlob[9]) << 8 |
                                     uint32_t(pchBlob[10]) << 16 | uint32_t(pchBlob[11]) << 24;
    if (ulRecordVersion != 1 && ulRecordVersion != 2)
        return bModuleFail(strError, MODULE_LOAD_VERSION);

    auto pcRead = std::make_unique<CModuleWayRecords>();
    CModuleInfo& m = pcRead->cModule;
    m.vSerialize(ar);
    if (!ar.bIsGood())
        return bModuleFail(strError, MODULE_LOAD_CORRUPT);
    if (m.m_ulNumWays < 0 || m.m_ulNumWays > MODULE_WAY_COUNT)
        return bModuleFail(strError, MODULE_LOAD_CORRUPT);
    if (m.m_ulNumWays == 0)
        return bModuleFail(strError, MODULE_LOAD_NO_WAYS);
    const size_t nWays = size_t(m.m_ulNumWays);

    pcRead->vecLimits.resize(nWays);
    for (COutputEditLimits& c : pcRead->vecLimits)
        if (!c.bLoad(ar))
            return bModuleFail(strError, MODULE_LOAD_CORRUPT);
    pcRead->vecOutputs.resize(nWays);
    for (COutputChannelRecord& c : pcRead->vecOutputs)
    {
        c.vSetDefaults();
        c.m_cLimiter.vSetThresholdOffset(lLimiterThresholdOffset);
        if (!c.bLoad(ar))
            return bModuleFail(strError, MODULE_LOAD_CORRUPT);
    }
    if (!ar.bIsGood() || !bIsModuleDataValid(m))
        return bModuleFail(strError, MODULE_LOAD_CORRUPT);
    for (size_t k = 0; k < nWays; ++k)
        if (!bIsChannelLimitsValid(pcRead->vecLimits[k]) || !bIsOutputRecordInRange(pcRead->vecOutputs[k]))
            return bModuleFail(strError, MODULE_LOAD_CORRUPT);

    vCutModuleText(m.m_strName, MODULE_NAME_MAX);
    vCutModuleText(m.m_strLabel, MODULE_NAME_MAX);
    vCutModuleText(m.m_strPassword, MODULE_PASSWORD_MAX);
    vCutModuleText(m.m_strNotes, MODULE_NOTES_MAX);
    for (std::string& s : m.m_strWayNames)
        vCutModuleText(s, MODULE_WAY_NAME_MAX);
    cData = std::move(*pcRead);
    return true;
}

bool bParseModuleData(const uint8_t* pchData, size_t nSize, CModuleWayRecords& cData, std::string& strError,
                      int32_t lLimiterThresholdOffset)
{
    // The fresh header word the library's decoder put in front of the blob.
    if (!pchData || nSize < 4)
        return bModuleFail(strError, MODULE_LOAD_CORRUPT);
    return bParseModuleBlob(pchData + 4, nSize - 4, cData, strError, lLimiterThresholdOffset);
}
