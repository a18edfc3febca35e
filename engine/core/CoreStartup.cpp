// Start-up checks the interface asks the core for.

#include "core/Core.h"

#include "core/Device.h"
#include "foundation/PlatformServices.h"

#include <cstdlib>
#include <string>

namespace
{
// "3.1.2" -> 312; text without digits -> 0.
uint64_t ullVersionNumber(const std::string& strVersion)
{
    std::string strDigits;
    for (char c : strVersion)
        if (c != '.')
            strDigits += c;
    // Conversion stops at the first character that is not a digit, so "3.1b2" gives 31, and an
    // empty string gives 0.
    return std::strtoull(strDigits.c_str(), nullptr, 10);
}
} // namespace

// Stops at the first device that reports an update; null entries are skipped and an empty list
// gives false.
bool CCore::bAnyDeviceNeedsUpdate()
{
    for (CDevice* pDevice : m_vecDevices)
        if (pDevice && pDevice->bIsFirmwareUpdateAvailable())
            return true;
    return false;
}

void CCore::vCheckVersionUpgrade()
{
    const std::string strCurrent = strGetProgramVersion(this);
    const uint64_t ullCurrent = ullVersionNumber(strCurrent);
    // Read before the stored version is overwritten below, or the upgrade could not be seen.
    const uint64_t ullLastRun = ullVersionNumber(m_cAppPrefs.m_strLastRunVersion);
    // True only when the step crosses 3000000: 2999999 to 3000000 shows the message, 3000000 to
    // 3000001 does not. An empty stored version counts as 0, so it also passes the first test.
    if (ullLastRun <= 2999999 && ullCurrent >= 3000000)
        bShowMessageBox(CXPString("The Version has been updated.\nThe Linking Manager and Snapshot Manager "
                                  "features have been deprecated and will not work with the GF73.\nThey "
                                  "can be re-enabled in Settings"),
                        0);
    std::string strStored;
    for (char c : strCurrent)
        if (c != '.')
            strStored += c;
    // Stored without dots, which ullVersionNumber reads as the same number. With no preferences
    // path the new value stays in memory only.
    m_cAppPrefs.m_strLastRunVersion = strStored;
    const std::wstring strPath = strGetAppPrefsFilename();
    if (!strPath.empty())
        bSaveAppPreferences(strPath);
}
