#include "foundation/AppPreferences.h"

#include "foundation/PlatformServices.h"
#include "foundation/XPArchive.h"

#include <algorithm>
#include <iterator>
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

std::vector<std::string> CAppPreferences::vecResetOutOfRange()
{
    const CAppPreferences cDefaults;
    std::vector<std::string> vec;
    const auto vCheck = [&vec](const char* pszName, uint32_t& ulField, uint32_t ulDefault, bool bInRange)
    {
        if (bInRange)
            return;
        vec.push_back(std::string("Preference ") + pszName + " " + std::to_string(ulField) +
                      " is out of range: " + std::to_string(ulDefault) + " is used");
        ulField = ulDefault;
    };
    // Any period up to the longest the window offers is kept (the window shows one it does not
    // offer as its first entry).
    vCheck("autosave time", m_ulAutosaveTime, cDefaults.m_ulAutosaveTime,
           m_ulAutosaveTime <= *std::max_element(std::begin(AUTOSAVE_MINUTES), std::end(AUTOSAVE_MINUTES)));
    vCheck("load last file on startup", m_ulLoadLastFileOnStartup, cDefaults.m_ulLoadLastFileOnStartup,
           m_ulLoadLastFileOnStartup <= 1);
    vCheck("check for updates", m_ulCheckForUpdates, cDefaults.m_ulCheckForUpdates, m_ulCheckForUpdates <= 1);
    vCheck("go online default", m_ulGoOnlineDefault, cDefaults.m_ulGoOnlineDefault, m_ulGoOnlineDefault <= 2);
    vCheck("delay units", m_ulDelayUnits, cDefaults.m_ulDelayUnits, m_ulDelayUnits <= 2);
    vCheck("text box fader size", m_ulTextBoxFaderSize, cDefaults.m_ulTextBoxFaderSize,
           m_ulTextBoxFaderSize >= MIN_TEXT_BOX_FADER_SIZE &&
               m_ulTextBoxFaderSize <= MAX_TEXT_BOX_FADER_SIZE);
    // An adapter of a type this program does not know (0 Auto, 1 None, 2 Wi-Fi, 3 Ethernet) is the
    // default adapter again, its names and address with it.
    for (CNetworkAdapterInfo* pcAdapter : {&m_cPrimaryInterface, &m_cSecondaryInterface})
    {
        if (pcAdapter->m_ulAdapterType <= 3)
            continue;
        vec.push_back("Preference network adapter type " + std::to_string(pcAdapter->m_ulAdapterType) +
                      " is out of range: the Auto adapter is used");
        *pcAdapter = CNetworkAdapterInfo();
    }
    return vec;
}

bool CAppPreferences::vSerialize(CXPArchive& ar, std::vector<std::string>* pvecCorrected)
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

    // Read in place, field by field: a record that ends early (or a text that is not UTF-8) ends the
    // load there, and what was read stays while the rest keep their values. The archive changes no
    // field once it has failed, so no field is ever half read.
    bool bEndedEarly = false;
    try
    {
        vLoadFields(ar, lVersion);
        bEndedEarly = !ar.bIsGood();
    }
    catch (const std::exception&)
    {
        bEndedEarly = true;
    }
    std::vector<std::string> vecCorrected = vecResetOutOfRange();
    if (bEndedEarly)
        vecCorrected.insert(vecCorrected.begin(), "Preferences file ends early or is damaged: the settings "
                                                  "after the last one read keep their values");
    if (pvecCorrected)
        *pvecCorrected = std::move(vecCorrected);
    return true;
}

bool CAppPreferences::bLoadFromFile(const std::wstring& path, std::vector<std::string>* pvecCorrected)
{
    CXPArchive ar(path, CXPArchive::eLoad, EFileKind::Preferences);
    if (!ar.bIsGood())
    {
        // A folder, a pipe or a file far too big where the file belongs: said once, and the
        // defaults stay.
        const std::string& strWhy = ar.strGetOpenFailure();
        if (!strWhy.empty() && bFileExists(nullptr, path))
            bShowMessageBox(
                CXPString("Cannot open file (" + strWhy + "): " + CFileSystemPath(path).pchGetPath()), 0);
        return false;
    }
    return vSerialize(ar, pvecCorrected);
}

bool CAppPreferences::bSaveToFile(const std::wstring& path) const
{
    CAppPreferences cCopy(*this);
    return bStoreFileSafely(
        path, [&cCopy](CXPArchive& ar) { return cCopy.vSerialize(ar); }, EFileKind::Preferences);
}
