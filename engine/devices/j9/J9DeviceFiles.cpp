// The J9 family's own files: the library ("J9lib": every preset the unit holds) and the preset file
// ("m62pre": the current settings), and the commands that open them. A loader reads the whole file
// into scratch records first and changes nothing, with a message, when it is not a complete file of
// its kind; a save replaces the old file only with a complete new one and says when it could not.

#include "devices/j9/J9Device.h"

#include "core/Core.h"
#include "devices/common/AskingCommandLock.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/FamilyFile.h"
#include "devices/common/InOutLockedPresetTarget.h"
#include "devices/common/PanelMessages.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{

constexpr int32_t J9_LIBRARY_VERSION = 1;
constexpr int32_t J9_DELETE_WAIT_MS = 100;
constexpr int32_t J9_LOCKED_FILE_VERSION = 1;

const char* const J9_TEXT_SETTINGS_CORRUPT = "Load Failed - Settings file corrupt";
const char* const J9_TEXT_UNRECOGNISED_VERSION = "Load Failed - Unrecognised file version";
const char* const J9_TEXT_NO_PRESETS = "Load Failed - Library file contains no presets";

// A memory record and a settings image, both read whole and of known versions.
bool bReadJ9Settings(familyfile::CFileReader& r, J9DeviceMemoryInfo& sRecord, CJ9ProcObjSet& cImage)
{
    if (!r.bNextVersionIn(1, 2))
        return false;
    sRecord.vSerialize(r.ar());
    if (!r.bNextVersionIn(1, 1))
        return false;
    cImage.vSerialize(r.ar());
    return r.ar().bIsGood();
}

bool bReadJ9File(const std::wstring& strPath, std::vector<uint8_t>& vecData)
{
    return familyfile::bReadFileOrTell(strPath, vecData, "J9");
}

// The archive header and a version word of 1; the user is told of any other.
bool bJ9VersionOne(familyfile::CFileReader& r, const std::wstring& strPath, const char* pszWhy)
{
    int32_t lVersion = 0;
    if (r.bHeaderOK() && r.ar().bReadInt32(lVersion) && lVersion == 1)
        return true;
    familyfile::vTellRefused(strPath, J9_TEXT_UNRECOGNISED_VERSION, pszWhy);
    return false;
}

} // namespace

// ---- Preset file --------------------------------------------------------------------------------------

bool CJ9Device::bSavePresetFile(const std::wstring& strPath)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return familyfile::bSaveSettings(strPath, m_sCurrentMemoryInfo, m_cCurrentSettings, "J9");
}

bool CJ9Device::bLoadPresetFile(const std::wstring& strPath)
{
    std::vector<uint8_t> vecData;
    if (!bReadJ9File(strPath, vecData))
        return false;
    J9DeviceMemoryInfo sRecord;
    auto pcImage = std::make_unique<CJ9ProcObjSet>();
    vInitSettingsRecord(*pcImage, sRecord, CXPString("Name"));
    familyfile::CFileReader r(vecData);
    if (!r.bHeaderOK() || !bReadJ9Settings(r, sRecord, *pcImage) || !r.bReadWhole() || !pcImage->bIsValid())
    {
        familyfile::vTellRefused(strPath, J9_TEXT_SETTINGS_CORRUPT,
                                 "not a whole preset file of a known version");
        return false;
    }
    vApplyLoadedSettings(sRecord, *pcImage);
    return true;
}

// ---- Locked preset file ---------------------------------------------------------------------------

bool CJ9Device::bSaveLockedPresetFile(const std::wstring& strPath, const CJ9ProcObjSet& cSettings,
                                      const J9DeviceMemoryInfo& sRecord, const CXPString& strPassword)
{
    return familyfile::bSaveLockedSettings(strPath, J9_LOCKED_FILE_VERSION, sRecord, cSettings, strPassword,
                                           "J9");
}

bool CJ9Device::bReadLockedPresetFile(const std::wstring& strPath, CXPString& strStoredPassword,
                                      J9DeviceMemoryInfo& sRecord, CJ9ProcObjSet& cImage)
{
    std::vector<uint8_t> vecData;
    if (!bReadJ9File(strPath, vecData))
        return false;
    familyfile::CFileReader r(vecData);
    if (!bJ9VersionOne(r, strPath, "locked preset version not 1"))
        return false;
    vInitSettingsRecord(cImage, sRecord, CXPString("Name"));
    CXPString strEncoded;
    strEncoded.vSerialize(r.ar());
    if (!r.ar().bIsGood() || !bReadJ9Settings(r, sRecord, cImage) || !r.bReadWhole() || !cImage.bIsValid())
    {
        familyfile::vTellRefused(strPath, J9_TEXT_SETTINGS_CORRUPT, "not a whole locked preset file");
        return false;
    }
    strStoredPassword = strEncoded;
    return true;
}

bool CJ9Device::bLoadLockedPresetFileNoPassword(const std::wstring& strPath)
{
    CXPString strPassword;
    J9DeviceMemoryInfo sRecord;
    auto pcImage = std::make_unique<CJ9ProcObjSet>();
    if (!bReadLockedPresetFile(strPath, strPassword, sRecord, *pcImage))
        return false;
    vApplyLoadedSettings(sRecord, *pcImage);
    return true;
}

void CJ9Device::vApplyUnlockedPreset(const J9DeviceMemoryInfo& sRecord, const CJ9ProcObjSet& cImage)
{
    auto pcUnlocked = std::make_unique<CJ9ProcObjSet>(cImage);
    pcUnlocked->vClearLocks();
    vApplyLoadedSettings(sRecord, *pcUnlocked);
}

void CJ9Device::vApplyLoadedSettings(const J9DeviceMemoryInfo& sRecord, const CJ9ProcObjSet& cImage)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        m_sCurrentMemoryInfo = sRecord;
        m_cCurrentSettings = cImage;
        vQueueSettingsImage(0);
        // The settings are the file's now: no preset of the unit is active.
        m_sDeviceInfo.vSetActivePreset(J9_NO_ACTIVE_PRESET);
    }
    vForgetUndoSteps();
    vRedrawPanel();
    // Peer copies of the program read the unit again.
    vAnnounceSettingsReplaced();
}

// ---- Library ------------------------------------------------------------------------------------------

bool CJ9Device::bSaveLibraryFile(const std::wstring& strPath)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return familyfile::bSaveFile(
        strPath,
        [this](CXPArchive& ar)
        {
            ar.vWriteInt32(J9_LIBRARY_VERSION);
            ar.vWriteBytes(m_ucPresetUsed, J9_PRESET_SLOTS);
            for (uint32_t p = 0; p < J9_DEVICE_PRESETS; ++p)
            {
                m_sPresetMemoryInfo[p].vSerialize(ar);
                m_cPresetSettings[p].vSerialize(ar);
            }
        },
        "J9");
}

bool CJ9Device::bLoadLibraryFile(const std::wstring& strPath)
{
    std::vector<uint8_t> vecData;
    if (!bReadJ9File(strPath, vecData))
        return false;
    familyfile::CFileReader r(vecData);
    // Nothing is sent for a file of another version: no transfer is waited for.
    if (!bJ9VersionOne(r, strPath, "library version not 1"))
        return false;
    uint8_t aucFlags[J9_PRESET_SLOTS] = {};
    r.ar().bReadBytes(aucFlags, sizeof aucFlags);
    std::vector<J9DeviceMemoryInfo> vecRecords(J9_DEVICE_PRESETS);
    std::vector<std::unique_ptr<CJ9ProcObjSet>> vecImages;
    uint32_t ulUsed = 0;
    for (uint32_t p = 0; p < J9_DEVICE_PRESETS; ++p)
    {
        vecImages.push_back(std::make_unique<CJ9ProcObjSet>(m_cPresetSettings[p]));
        vecRecords[p] = m_sPresetMemoryInfo[p];
        const bool bUsed = aucFlags[p] == 1;
        if (!bReadJ9Settings(r, vecRecords[p], *vecImages[p]) || (bUsed && !vecImages[p]->bIsValid()))
        {
            familyfile::vTellRefused(strPath, J9_TEXT_SETTINGS_CORRUPT, "a preset is damaged or cut short");
            return false;
        }
        ulUsed += bUsed ? 1 : 0;
    }
    if (!r.bReadWhole())
    {
        familyfile::vTellRefused(strPath, J9_TEXT_SETTINGS_CORRUPT, "bytes after the last preset");
        return false;
    }
    if (ulUsed == 0)
    {
        familyfile::vTellRefused(strPath, J9_TEXT_NO_PRESETS, "no preset marked used");
        return false;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        m_pcSettingsSync->vBeginSend(ulUsed * m_pcSections->ulGetBlockCount());
        for (uint32_t p = 0; p < J9_PRESET_SLOTS; ++p)
            m_ucPresetUsed[p] = p < J9_DEVICE_PRESETS && aucFlags[p] == 1 ? 1 : 0;
        for (uint32_t p = 0; p < J9_DEVICE_PRESETS; ++p)
        {
            m_sPresetMemoryInfo[p] = vecRecords[p];
            m_cPresetSettings[p] = *vecImages[p];
            if (m_ucPresetUsed[p])
                vQueueSettingsImage(p + 1);
            else
                vQueueJ9Request(-1, 0, J9_DELETE_PRESET, int32_t(p), true, J9_DELETE_WAIT_MS);
        }
        // An active preset the file leaves empty is deleted on the unit: none is active any more
        // (the header named an empty slot).
        const uint8_t ucActive = m_sDeviceInfo.ucGetActivePreset();
        if (ucActive != J9_NO_ACTIVE_PRESET && !bIsPresetUsed(ucActive & 0x7Fu))
            m_sDeviceInfo.vSetActivePreset(J9_NO_ACTIVE_PRESET);
    }
    vRedrawPanel();
    vAnnounceSettingsReplaced();
    return true;
}

// ---- Commands that open a file ---------------------------------------------------------------------

void CJ9Device::vExecuteAskingCommand(const CParamValue& cValue)
{
    // The core runs this command without its lock: the command holds it for what it reads and
    // changes, and gives it up while the file chooser is open.
    const CAskingCommandLock cAsking(pcGetCore(), this);
    switch (cValue.m_cParamRef.ulMthd)
    {
    case J9_DEV_FIRMWARE:
        if (lGetFirmwareLine(m_ulModelId) >= 0 &&
            nRunFirmwareLoadDialog(strGetLatestFirmwarePath(), false) == 1)
            vSetFirmwareUpdated();
        vRedrawPanel();
        return;
    case 16:
        if (const std::wstring strPath = strChooseFileToSave("J9lib"); !strPath.empty())
            bSaveLibraryFile(strPath);
        return;
    case 17:
        // The unit's replies close the progress window as the presets arrive.
        if (const std::wstring strPath = strChooseFileToOpen({"J9lib"});
            !strPath.empty() && bLoadLibraryFile(strPath) && m_bConnected)
            CDeviceDialogs::vRunTransferProgressDialog(*this);
        return;
    case 19:
        CDeviceDialogs::nRunLinkingDialog(*this);
        return;
    case 20:
        vSavePresetFileDlg();
        return;
    case 21:
        vLoadPresetFileDlg();
        return;
    default:
        return;
    }
}

void CJ9Device::vSavePresetFileDlg()
{
    if (!CDeviceDialogs::bIsShiftKeyDown(*this))
    {
        if (const std::wstring strPath = strChooseFileToSave("m62pre"); !strPath.empty())
            bSavePresetFile(strPath);
        return;
    }
    // With Shift held the preset is saved locked; locks already in force cannot be set again.
    auto pcSettings = std::make_unique<CJ9ProcObjSet>();
    J9DeviceMemoryInfo sRecord;
    bool bLocked = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        bLocked = m_cCurrentSettings.bHasLockedParameters(ulGetNumInputs());
        if (!bLocked)
        {
            *pcSettings = m_cCurrentSettings;
            sRecord = m_sCurrentMemoryInfo;
        }
    }
    // The message is shown without the device's lock: the window gives the core's lock back while it
    // is open and takes it again when it closes, which must not happen under the device's.
    if (bLocked)
    {
        bShowMessageBox(CXPString("Cannot re-lock a preset with locked parameters"), 0);
        return;
    }
    // The window sets lock flags in the copies; the device's own settings stay as they are.
    uint8_t aucOutputLinks[J9_MAX_OUTPUTS];
    for (uint32_t o = 0; o < J9_MAX_OUTPUTS; ++o)
        aucOutputLinks[o] = sRecord.ucGetLink(J9_FIRST_OUTPUT_SLOT + o);
    CInOutLockedPresetTarget<CJ9ProcObjSet> cTarget(*pcSettings, aucOutputLinks, ulGetNumOutputs(),
                                                    ulGetNumInputs());
    std::string strPassword;
    if (!CDeviceDialogs::bRunLockedPresetWindow(*this, cTarget, strPassword))
        return;
    if (const std::wstring strPath = strChooseFileToSave("m62lpre"); !strPath.empty())
        bSaveLockedPresetFile(strPath, *pcSettings, sRecord, CXPString(strPassword));
}

void CJ9Device::vLoadPresetFileDlg()
{
    // Shift is read before any window is shown.
    const bool bShift = CDeviceDialogs::bIsShiftKeyDown(*this);
    const std::wstring strPath = strChooseFileToOpen({"m62pre", "m62lpre"});
    const size_t nDot = strPath.rfind(L'.');
    const std::wstring strExtension = nDot == std::wstring::npos ? std::wstring() : strPath.substr(nDot + 1);
    if (strExtension == L"m62pre")
        bLoadPresetFile(strPath);
    else if (strExtension == L"m62lpre" && bShift)
        bLoadLockedPresetFileWithPassword(strPath);
    else if (strExtension == L"m62lpre")
        bLoadLockedPresetFileNoPassword(strPath);
}

bool CJ9Device::bLoadLockedPresetFileWithPassword(const std::wstring& strPath)
{
    // Read and checked once, into scratch records: the device changes only after the password
    // matched, from those records.
    CXPString strStored;
    J9DeviceMemoryInfo sRecord;
    auto pcImage = std::make_unique<CJ9ProcObjSet>();
    if (!bReadLockedPresetFile(strPath, strStored, sRecord, *pcImage))
        return false;
    std::string strTyped;
    if (!CDeviceDialogs::bRunPasswordDialog(*this, strTyped))
        return false;
    if (!familyfile::bStoredPasswordMatches(strStored, strTyped))
    {
        nShowAlert("Error", "Load Failed - Password incorrect", {"OK"});
        return false;
    }
    vApplyUnlockedPreset(sRecord, *pcImage);
    return true;
}
