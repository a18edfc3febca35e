#include "foundation/AppPreferences.h"

#include "foundation/PlatformServices.h"
#include "foundation/RegularFile.h"
#include "foundation/XPArchive.h"

#include <stdexcept>

CAppPreferences::CAppPreferences() : m_cTarnGUID(0) {}

void CAppPreferences::vStore(CXPArchive& ar)
{
    ar.vWriteInt32(CURRENT_VERSION);
    ar.vWriteUInt32(m_ulAutosaveTime);
    ar.vWriteUInt32(m_ulLoadLastFileOnStartup);
    ar.vWriteUInt32(m_ulCheckForUpdates);
    m_cWinPos.vSerialize(ar);
    ar.vWriteBool(m_bDisplayQasBandwidth);
    ar.vWriteUInt32(m_ulGoOnlineDefault);
    ar.vWriteUInt32(m_ulDelayUnits);
    ar.vWriteBool(m_bTextBoxesWorkAsFaders);
    ar.vWriteBool(m_bShowFIRConfig);
    ar.vWriteBool(m_bShowGlobalMuteButton);
    ar.vWriteBool(m_bShowLinkingManagerButton);
    ar.vWriteBool(m_bShowSnapshotManagerButton);
    vArchiveWriteString(ar, m_strLastRunVersion);
    vArchiveWriteWString(ar, m_strErrorLogDirectory);
    vArchiveWriteWString(ar, m_strUserModuleDirectory);
    m_cPrimaryInterface.vSerialize(ar);
    m_cSecondaryInterface.vSerialize(ar);
    vSerializeGUID(m_cTarnGUID, ar);
    ar.vWriteUInt32(m_ulTextBoxFaderSize);
}

void CAppPreferences::vLoadFields(CXPArchive& ar, int32_t lVersion)
{
    ar.bReadUInt32(m_ulAutosaveTime);
    ar.bReadUInt32(m_ulLoadLastFileOnStartup);
    ar.bReadUInt32(m_ulCheckForUpdates);
    m_cWinPos.vSerialize(ar);

    // Fields a version lacks get fixed values up to version 7; later ones keep what the record has.
    m_bDisplayQasBandwidth = false;
    m_ulGoOnlineDefault = 2;
    m_ulDelayUnits = 0;
    m_bTextBoxesWorkAsFaders = true;
    m_bShowFIRConfig = false;
    m_bShowGlobalMuteButton = true;

    if (lVersion >= 2)
        ar.bReadBool(m_bDisplayQasBandwidth);
    if (lVersion >= 3)
        ar.bReadUInt32(m_ulGoOnlineDefault);
    if (lVersion >= 4)
        ar.bReadUInt32(m_ulDelayUnits);
    if (lVersion >= 5)
        ar.bReadBool(m_bTextBoxesWorkAsFaders);
    if (lVersion >= 6)
        ar.bReadBool(m_bShowFIRConfig);
    if (lVersion >= 7)
        ar.bReadBool(m_bShowGlobalMuteButton);
    if (lVersion >= 8)
    {
        ar.bReadBool(m_bShowLinkingManagerButton);
        ar.bReadBool(m_bShowSnapshotManagerButton);
        vArchiveReadString(ar, m_strLastRunVersion);
    }
    if (lVersion >= 9)
    {
        vArchiveReadWString(ar, m_strErrorLogDirectory);
        vArchiveReadWString(ar, m_strUserModuleDirectory);
    }
    if (lVersion >= 10)
    {
        m_cPrimaryInterface.vSerialize(ar);
        m_cSecondaryInterface.vSerialize(ar);
    }
    if (lVersion >= 11)
        vSerializeGUID(m_cTarnGUID, ar);
    if (lVersion >= 12)
        ar.bReadUInt32(m_ulTextBoxFaderSize);
}

bool CAppPreferences::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        vStore(ar);
        return ar.bIsGood();
    }
    if (!ar.bIsLoading())
        return false;

    int32_t lVersion = 0;
    ar.bReadInt32(lVersion);
    // Only a version a little past ours can come from a newer program; a missing, negative or wild
    // version word is damage, and saying "newer" would send the user looking for an update.
    constexpr int32_t MAX_NEWER_VERSIONS = 100;
    if (lVersion < 1 || lVersion > CURRENT_VERSION + MAX_NEWER_VERSIONS)
    {
        bShowMessageBox(CXPString("Cannot open file (the file is damaged or incomplete)"), 0);
        return false;
    }
    if (lVersion > CURRENT_VERSION)
    {
        bShowMessageBox(CXPString("Cannot open file (probably created in a more recent version)"), 0);
        return false;
    }

    // Read into a copy and take it over only when the whole record was there.
    CAppPreferences cLoaded(*this);
    try
    {
        cLoaded.vLoadFields(ar, lVersion);
    }
    catch (const std::exception&)
    {
        return false;
    }
    if (!ar.bIsGood())
        return false;
    *this = cLoaded;
    return true;
}

bool CAppPreferences::bLoadFromFile(const std::wstring& path)
{
    CXPArchive ar(path, CXPArchive::eLoad);
    if (!ar.bIsGood())
    {
        // A folder or a pipe where the file belongs: said once, and the defaults stay.
        const std::string strFile = CFileSystemPath(path).pchGetPath();
        const std::string strWhy = strCheckRegularFile(strFile, true);
        if (!strWhy.empty())
            bShowMessageBox(CXPString("Cannot open file (" + strWhy + "): " + strFile), 0);
        return false;
    }
    return vSerialize(ar);
}

bool CAppPreferences::bSaveToFile(const std::wstring& path) const
{
    CAppPreferences cCopy(*this);
    return bStoreFileSafely(path, [&cCopy](CXPArchive& ar) { return cCopy.vSerialize(ar); });
}
