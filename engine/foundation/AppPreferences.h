#pragma once
// The user's application settings, kept in the preferences file. The record's version has grown from
// 1 to 12; a load reads every older version and fills in what that version lacks.

#include "foundation/GUID.h"
#include "foundation/NetworkAdapterInfo.h"
#include "foundation/XPWindowPosition.h"

#include <cstdint>
#include <string>
#include <vector>

class CXPArchive;

class CAppPreferences
{
public:
    static constexpr int32_t CURRENT_VERSION = 12;

    CAppPreferences();
    CAppPreferences(const CAppPreferences& o) = default;
    CAppPreferences& operator=(const CAppPreferences& o) = default;
    virtual ~CAppPreferences() = default;

    // Store writes version 12 and returns true when every byte was written. Load of a version outside
    // 1..12 shows a warning, returns false and leaves every field as it was. A record of a known
    // version is read field by field: one that ends early or holds invalid UTF-8 ends the load there,
    // the fields read so far stay, the others keep their values, and the load still returns true
    // (with a line for the log), so that a damaged file costs only the settings it no longer holds.
    // A loaded field outside its range falls back to its default, with a line for the log in
    // pvecCorrected (when given).
    bool vSerialize(CXPArchive& ar, std::vector<std::string>* pvecCorrected = nullptr);

    // Preferences file helpers. A missing or empty file returns false without a message and leaves
    // the record alone. Saving writes a temporary file and replaces the old one only when all of it
    // was written.
    bool bLoadFromFile(const std::wstring& path, std::vector<std::string>* pvecCorrected = nullptr);
    bool bSaveToFile(const std::wstring& path) const;

    uint32_t m_ulAutosaveTime = 0; // minutes; 0 off
    uint32_t m_ulLoadLastFileOnStartup = 0;
    uint32_t m_ulCheckForUpdates = 1;
    bool m_bDisplayQasBandwidth = false;
    CXPWindowPosition m_cWinPos;
    uint32_t m_ulGoOnlineDefault = 2;
    uint32_t m_ulDelayUnits = 0; // 0 time, 1 metres, 2 feet
    bool m_bTextBoxesWorkAsFaders = true;
    bool m_bShowFIRConfig = false;
    bool m_bShowGlobalMuteButton = true;
    bool m_bShowLinkingManagerButton = false;
    bool m_bShowSnapshotManagerButton = false;
    std::string m_strLastRunVersion = "0.0.0";
    std::wstring m_strErrorLogDirectory;
    std::wstring m_strUserModuleDirectory;
    CNetworkAdapterInfo m_cPrimaryInterface;
    CNetworkAdapterInfo m_cSecondaryInterface;
    CGUID m_cTarnGUID; // this program copy's identifier towards its peers
    uint32_t m_ulTextBoxFaderSize = 100;

    // The autosave periods the preferences window offers (minutes); 0 is off.
    static constexpr uint32_t AUTOSAVE_MINUTES[5] = {1, 2, 5, 10, 20};
    // The drag size of text-box faders in pixels: the window takes no less, and more than a screen
    // is of no use (and would overflow the drag's arithmetic).
    static constexpr uint32_t MIN_TEXT_BOX_FADER_SIZE = 50;
    static constexpr uint32_t MAX_TEXT_BOX_FADER_SIZE = 10000;

    // Sets every field outside its range to its default; one line per field set, naming the value
    // found and the one taken.
    std::vector<std::string> vecResetOutOfRange();

private:
    void vStore(CXPArchive& ar);
    // Reads the fields a file of this version holds, in place; may throw std::range_error.
    void vLoadFields(CXPArchive& ar, int32_t lVersion);
};
