// The RZ8 device's own files: the library ("RZ8lib", every stored preset), the settings file
// ("RZ8pre", the current settings) and the locked preset file ("RZ8lpre", read only: a password, a
// preset information record and a channel set whose objects carry lock flags).
//
// A loader reads the whole file into memory and parses it into scratch records first; the device
// changes only when the file was read to its last byte and every check passed, so a damaged, cut
// short or hostile file is refused with its message and changes nothing. Groups and links read
// from a file become this device's own with new identities; those that span several devices are
// removed, since the other devices of the file are not this system's.

#include "devices/rz8/RZ8Device.h"

#include "devices/common/AskingCommandLock.h"
#include "devices/common/AskingWindows.h"
#include "core/Core.h"
#include "devices/common/FamilyFile.h"
#include "devices/rz8/RZ8Panel.h"
#include "devices/rz8/RZ8RecordArchive.h"
#include "devices/rz8/RZ8UIServices.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPArchive.h"
#include "foundation/XPString.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

using RZ8FileBytes = std::vector<uint8_t>;

constexpr int32_t RZ8_LIBRARY_FILE_VERSION = 2;
constexpr int32_t RZ8_SETTINGS_FILE_VERSION = 2;
constexpr int32_t RZ8_LOCKED_FILE_VERSION = 1;

const char* const s_szRZ8LibraryCorrupt = "Load Failed - Library file corrupt";
const char* const s_szRZ8SettingsCorrupt = "Load Failed - Settings file corrupt";
const char* const s_szRZ8UnrecognisedVersion = "Load Failed - Unrecognised file version";
const char* const s_szRZ8PasswordIncorrect = "Load Failed - Password incorrect";
const char* const s_szRZ8NoPresets = "Load Failed - Library file contains no presets";
const char* const s_szRZ8LockedFirmware =
    "Cannot load locked settings into this firmware version - update firmware to latest version";
const char* const s_szRZ8LibraryMulti =
    "This File Contains Multi-device Group/Link data and that will be removed on load.";
const char* const s_szRZ8SettingsMulti =
    "This Settings file has multi-device data within the groups/links which will be removed.";

// One preset (or the current settings) as a file holds it, read into scratch records.
struct CRZ8FileImage
{
    RZ8PresetInfo cRecord;
    std::unique_ptr<CRZ8SettingsImage> pcImage;
};

// A version 1 settings file has no file version: its preset information's own version 1 stands
// where the file version would be.
bool bRZ8IsKnownSettingsVersion(int32_t l)
{
    return l == 1 || l == 2;
}

} // namespace

// ---- Reading and checking --------------------------------------------------------------------------

bool CRZ8Device::bReadFileImage(CXPArchive& ar, RZ8PresetInfo& cRecord, CRZ8SettingsImage& cImage,
                                bool bNetworkNames, bool bIONames, IONameTable* pcIONames, bool& bMulti)
{
    vSerializePresetInfo(cRecord, ar);
    vSerializeImage(cImage, ar);
    if (bIONames && pcIONames)
        for (auto& a : *pcIONames)
            ar.bReadBytes(a.data(), a.size());
    for (uint32_t g = 0; g < RZ8_SYSTEM_GROUP_SLOTS && ar.bIsGood(); ++g)
        if (cRecord.bIsSystemGroupInUse(g))
        {
            vSerializeSystemGroup(cImage.m_acSystemGroups[g], ar);
            bMulti = bMulti || bIsGroupTableValid(cImage.m_acSystemGroups[g]);
        }
    for (uint32_t l = 0; l < RZ8_LINK_GROUP_SLOTS && ar.bIsGood(); ++l)
        if (cRecord.bIsLinkGroupInUse(l))
        {
            vSerializeLinkGroup(cImage.m_acLinkGroups[l], ar);
            bMulti = bMulti || bIsLinkTableValid(cImage.m_acLinkGroups[l]);
        }
    if (bNetworkNames)
        vSerializeNetworkNames(cImage, ar);
    return ar.bIsGood();
}

bool CRZ8Device::bIsFileImageValid(const RZ8PresetInfo& cRecord, const CRZ8SettingsImage& cImage,
                                   int32_t lPreset, const char* pszWhat)
{
    // What the system file's save and open check: an image that passes here can never stop the
    // system from being saved, nor the saved file from opening again.
    std::string strText;
    bool bPassed = true;
    if (lPreset >= 0)
    {
        vCheckPresetImage(uint32_t(lPreset), cAsLibraryPreset(cRecord), cImage, false, strText, bPassed);
    }
    else
    {
        std::string strCodes;
        if (!ulAppendErrorCodes(cImage.m_cChannels, &strCodes))
        {
            bPassed = false;
            strText += "Error Validating GF73 Device Current Settings. \n" + strCodes + "\n";
        }
        vCheckCurrentImage(cRecord, cImage, strText, bPassed);
    }
    if (!bPassed)
    {
        std::printf("%s refused:\n%s", pszWhat, strText.c_str());
        std::fflush(stdout);
    }
    return bPassed;
}

void CRZ8Device::vAdoptFileGroupsAndLinks(RZ8PresetInfo& cRecord, CRZ8SettingsImage& cImage)
{
    const auto takeMembers = [this](auto& aMembers)
    {
        for (CRZ8GroupMember& m : aMembers)
            if (!m.bIsEmpty())
            {
                m.ulDeviceId = m_ulDeviceId;
                std::memcpy(m.ucMAC.data(), m_ucMAC, 6);
            }
    };
    for (uint32_t g = 0; g < RZ8_SYSTEM_GROUP_SLOTS; ++g)
    {
        if (!cRecord.bIsSystemGroupInUse(g))
            continue;
        CRZ8SystemGroupSlot& s = cImage.m_acSystemGroups[g];
        if (bIsGroupTableValid(s))
        {
            s.vInit();
            cRecord.ucSystemGroupInUse[g] &= uint8_t(~1u);
            // The group's bands on the outputs go with it.
            for (CRZ8OutputChannel& o : cImage.m_cChannels.m_acOutputs)
                for (CFilterDynObj& b : o.m_acBands)
                    if (b.lGetGroupId() == int32_t(g))
                        b.vSetDefaults();
            continue;
        }
        s.cGuid = CGUID();
        takeMembers(s.sMember);
    }
    for (uint32_t l = 0; l < RZ8_LINK_GROUP_SLOTS; ++l)
    {
        if (!cRecord.bIsLinkGroupInUse(l))
            continue;
        CRZ8LinkGroupSlot& s = cImage.m_acLinkGroups[l];
        if (bIsLinkTableValid(s))
        {
            s.vInit();
            cRecord.ucLinkGroupInUse[l] &= uint8_t(~1u);
            continue;
        }
        s.cGuid = CGUID();
        takeMembers(s.sMember);
    }
}

// ---- Library file ----------------------------------------------------------------------------------

bool CRZ8Device::bSaveLibraryFile(const std::wstring& strPath)
{
    return familyfile::bSaveFile(
        strPath,
        [this](CXPArchive& ar)
        {
            // The reply handler may be filling a preset: the file takes whole records.
            std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
            ar.vWriteInt32(RZ8_LIBRARY_FILE_VERSION);
            std::array<uint8_t, RZ8_PRESET_SLOTS> aucUsed{};
            for (uint32_t p = 0; p < RZ8_PRESET_SLOTS; ++p)
                aucUsed[p] = m_ucPresetInUse[p] ? 1 : 0;
            ar.vWriteBytes(aucUsed.data(), aucUsed.size());
            for (uint32_t p = 0; p < RZ8_PRESET_SLOTS; ++p)
            {
                if (!aucUsed[p])
                    continue;
                CRZ8SettingsImage& cImage = *m_cImages.pcGetPreset(p);
                vSerializePresetInfo(m_sPresetInfo[p], ar);
                vSerializeImage(cImage, ar);
                vSerializeGroupSlots(cImage, m_sPresetInfo[p], ar);
                vSerializeNetworkNames(cImage, ar);
            }
        },
        "RZ8");
}

void CRZ8Device::vSaveLibraryFile(const std::wstring& strPath)
{
    bSaveLibraryFile(strPath);
}

bool CRZ8Device::bLoadLibraryFile(const std::wstring& strPath)
{
    RZ8FileBytes vecFile;
    if (!familyfile::bReadWholeFile(strPath, vecFile, "RZ8"))
    {
        familyfile::vTellCannotRead(strPath);
        return false;
    }
    familyfile::CFileReader cReader(vecFile);
    CXPArchive& ar = cReader.ar();
    int32_t lVersion = 0;
    if (!cReader.bHeaderOK() || !ar.bReadInt32(lVersion))
    {
        vTell(s_szRZ8LibraryCorrupt);
        return false;
    }
    if (lVersion != 1 && lVersion != 2)
    {
        // Said, not only printed: otherwise the user sees nothing happen.
        familyfile::vTellRefused(strPath, s_szRZ8UnrecognisedVersion,
                                 "an RZ8 library file of version " + std::to_string(lVersion));
        return false;
    }
    std::array<uint8_t, RZ8_PRESET_SLOTS> aucUsed{};
    if (!ar.bReadBytes(aucUsed.data(), aucUsed.size()))
    {
        vTell(s_szRZ8LibraryCorrupt);
        return false;
    }

    // Every stored preset into its scratch image, starting from what the device holds for it, so
    // that a version 1 file leaves the network input names as they were.
    std::vector<std::pair<uint32_t, CRZ8FileImage>> vecPresets;
    bool bMulti = false;
    for (uint32_t p = 0; p < RZ8_PRESET_SLOTS; ++p)
    {
        if (aucUsed[p] != 1)
            continue;
        CRZ8FileImage c;
        {
            // The reply handler may be writing this preset (one the unit stored by itself).
            std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
            c.cRecord = m_sPresetInfo[p];
            c.pcImage = std::make_unique<CRZ8SettingsImage>(*m_cImages.pcGetPreset(p));
        }
        if (!bReadFileImage(ar, c.cRecord, *c.pcImage, lVersion == 2, false, nullptr, bMulti) ||
            !bIsFileImageValid(c.cRecord, *c.pcImage, int32_t(p), "RZ8 library file"))
        {
            vTell(s_szRZ8LibraryCorrupt);
            return false;
        }
        if (c.pcImage->m_cChannels.bHasLockedObjects() && !bHasNoFirmwareVersion())
        {
            vTell(s_szRZ8LockedFirmware);
            return false;
        }
        vecPresets.emplace_back(p, std::move(c));
    }
    if (ar.ullGetRemaining() != 0)
    {
        vTell(s_szRZ8LibraryCorrupt); // the last stored preset ends the file
        return false;
    }
    if (vecPresets.empty())
    {
        // Taking the flags over would free every preset of the device and send nothing.
        vTell(s_szRZ8NoPresets);
        return false;
    }
    if (bMulti)
        vTell(s_szRZ8LibraryMulti);

    for (auto& [p, c] : vecPresets)
        vAdoptFileGroupsAndLinks(c.cRecord, *c.pcImage);
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        m_ucPresetInUse.fill(0);
        for (auto& [p, c] : vecPresets)
        {
            m_ucPresetInUse[p] = 1;
            m_sPresetInfo[p] = c.cRecord;
            *m_cImages.pcGetPreset(p) = *c.pcImage;
        }
        // The transfer's total grows with each message queued, so that the progress ends at the last.
        cGetSettingsSync().vBeginSend(0);
        vSendAllPresets();
    }
    vApplyChannelLimits();
    if (m_pControlPanel)
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
    return true;
}

bool CRZ8Device::bSaveLibraryFileDlg()
{
    const std::wstring strPath = CAskingWindows::strChooseFileToSave("RZ8lib");
    if (strPath.empty())
        return false;
    vSaveLibraryFile(strPath);
    return true;
}

bool CRZ8Device::bLoadLibraryFileDlg()
{
    const std::wstring strPath = strChooseFileToOpen({"RZ8lib"});
    if (strPath.empty())
        return false;
    if (!bHasExtension(strPath, "RZ8lib") || !bLoadLibraryFile(strPath))
        return true;
    if (m_bConnected)
        vRunTransferProgress();
    return true;
}

// ---- Settings file ---------------------------------------------------------------------------------

bool CRZ8Device::bSavePresetFile(const std::wstring& strPath)
{
    return familyfile::bSaveFile(
        strPath,
        [this](CXPArchive& ar)
        {
            std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
            ar.vWriteInt32(RZ8_SETTINGS_FILE_VERSION);
            CRZ8SettingsImage& cImage = m_cImages.cGetCurrent();
            vSerializePresetInfo(m_sCurrentPresetInfo, ar);
            vSerializeImage(cImage, ar);
            vSerializeGroupSlots(cImage, m_sCurrentPresetInfo, ar);
            vSerializeNetworkNames(cImage, ar);
        },
        "RZ8");
}

void CRZ8Device::vSavePresetFile(const std::wstring& strPath)
{
    bSavePresetFile(strPath);
}

bool CRZ8Device::bLoadPresetFile(const std::wstring& strPath)
{
    RZ8FileBytes vecFile;
    if (!familyfile::bReadWholeFile(strPath, vecFile, "RZ8"))
    {
        familyfile::vTellCannotRead(strPath);
        return false;
    }
    familyfile::CFileReader cReader(vecFile);
    CXPArchive& ar = cReader.ar();
    int32_t lFirst = 0;
    if (!cReader.bHeaderOK() || !familyfile::bPeekInt32(vecFile, ar.ulGetPosition(), lFirst))
    {
        vTell(s_szRZ8SettingsCorrupt);
        return false;
    }
    if (!bRZ8IsKnownSettingsVersion(lFirst))
    {
        familyfile::vTellRefused(strPath, s_szRZ8UnrecognisedVersion,
                                 "an RZ8 settings file of version " + std::to_string(lFirst));
        return false;
    }
    const bool bVersion2 = lFirst == 2;
    if (bVersion2)
        ar.bReadInt32(lFirst);

    CRZ8FileImage c;
    IONameTable aszIONames{};
    {
        // The reply handler writes the current settings as the unit reports them.
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        c.cRecord = m_sCurrentPresetInfo;
        c.pcImage = std::make_unique<CRZ8SettingsImage>(m_cImages.cGetCurrent());
        aszIONames = m_szIONames;
    }
    bool bMulti = false;
    if (!bReadFileImage(ar, c.cRecord, *c.pcImage, bVersion2, !bVersion2, &aszIONames, bMulti) ||
        ar.ullGetRemaining() != 0 || !bIsFileImageValid(c.cRecord, *c.pcImage, -1, "RZ8 settings file"))
    {
        vTell(s_szRZ8SettingsCorrupt);
        return false;
    }
    if (bMulti)
        vTell(s_szRZ8SettingsMulti);

    // The modules leave the groups and links of the settings that are about to go.
    vRemoveModulesFromGroupsAndLinks();
    vAdoptFileGroupsAndLinks(c.cRecord, *c.pcImage);
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        m_sCurrentPresetInfo = c.cRecord;
        m_cImages.cGetCurrent() = *c.pcImage;
        if (!bVersion2)
            m_szIONames = aszIONames;
        // Groups and links not in use in the file are empty.
        for (uint32_t g = 0; g < RZ8_SYSTEM_GROUP_SLOTS; ++g)
            if (!m_sCurrentPresetInfo.bIsSystemGroupInUse(g))
                m_cCurrentSystemGroups[g].vInit();
        for (uint32_t l = 0; l < RZ8_LINK_GROUP_SLOTS; ++l)
            if (!m_sCurrentPresetInfo.bIsLinkGroupInUse(l))
                m_cCurrentLinkGroups[l].vInit();
        m_abEQBypassToggle.fill(0);
        m_aullBypassedBands.fill(0);
        cGetSettingsSync().vBeginSend(0);
        vSendCurrentSettings();
    }
    m_cDeviceInfo.m_ucActivePresetFlags = 0;
    vApplyChannelLimits();
    vRefreshAfterSettingsLoad();
    vApplyModulePositions();
    return true;
}

void CRZ8Device::vLoadPresetFile(const std::wstring& strPath)
{
    bLoadPresetFile(strPath);
}

void CRZ8Device::vRefreshAfterSettingsLoad()
{
    vRefreshControlPanel();
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    if (!pcPanel)
        return;
    for (uint32_t c = 0; c < RZ8_NUM_CHANNELS; ++c)
    {
        pcPanel->vClearEQCurves(c);
        pcPanel->vRebuildEQCurves(c);
        pcPanel->vSelectPEQBand(c, -1, FILTER_GROUP_CHANNEL);
    }
    vRebuildPanelCurves();
    pcPanel->vUpdateChannelNames();
    pcPanel->vUpdateModuleNames();
    pcPanel->vUpdateInputSourceMeters();
    pcPanel->vUpdateSourceSelectStates();
    ulRefillSourceCombos([](uint32_t) { return true; });
    pcPanel->vUpdateModuleToolTips();
    for (uint32_t o = 0; o < RZ8_NUM_OUTPUTS; ++o)
        pcPanel->vRecalcFIRCurve(RZ8_NUM_INPUTS + o);
    vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}

// ---- Locked preset file ------------------------------------------------------------------------------

int32_t CRZ8Device::nReadLockedPresetFile(const std::wstring& strPath, CXPString& strPassword,
                                          RZ8PresetInfo& cRecord, CRZ8ChannelSet& cChannels)
{
    RZ8FileBytes vecFile;
    if (!familyfile::bReadWholeFile(strPath, vecFile, "RZ8"))
        return 1;
    familyfile::CFileReader cReader(vecFile);
    CXPArchive& ar = cReader.ar();
    int32_t lVersion = 0;
    if (!cReader.bHeaderOK() || !ar.bReadInt32(lVersion))
        return 3;
    if (lVersion != RZ8_LOCKED_FILE_VERSION)
        return 2;
    // A text record of another version would be skipped and the rest misread.
    if (!cReader.bNextVersionIn(1, 1))
        return 3;
    strPassword.vSerialize(ar);
    vSerializePresetInfo(cRecord, ar);
    // The file's set replaces the current one whole: none of the current bands or coefficients stay.
    cChannels.vClearBandsAndCoefficients();
    rz8archive::vLoadWhole(ar, cChannels, "RZ8 locked preset channel set");
    if (!cReader.bReadWhole())
        return 3;
    // The file replaces the current channels and preset information; the rest of the current image stays.
    // What results is checked as the system file checks it.
    std::unique_ptr<CRZ8SettingsImage> pcScratch;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        pcScratch = std::make_unique<CRZ8SettingsImage>(m_cImages.cGetCurrent());
    }
    pcScratch->m_cChannels = cChannels;
    if (!bIsFileImageValid(cRecord, *pcScratch, -1, "RZ8 locked preset file"))
        return 3;
    return 0;
}

void CRZ8Device::vApplyLockedPreset(const RZ8PresetInfo& cRecord, const CRZ8ChannelSet& cChannels,
                                    bool bUnlock)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        m_sCurrentPresetInfo = cRecord;
        m_cCurrentChannels = cChannels;
        if (bUnlock)
            m_cCurrentChannels.vClearLockFlags();
        m_abEQBypassToggle.fill(0);
        m_aullBypassedBands.fill(0);
        vAddCommsMessage(pcBuildPresetNameMessage(0));
        for (uint32_t c = 0; c < RZ8_NUM_CHANNELS; ++c)
            vAddCommsMessage(pcBuildChannelSettingsMessage(c, 0));
        for (uint32_t c = RZ8_NUM_INPUTS; c < RZ8_NUM_CHANNELS; ++c)
            vAddCommsMessage(pcBuildChannelLimitsMessage(c, 0));
        for (uint32_t s = 0; s < RZ8_MODULE_SLOTS; ++s)
            vAddCommsMessage(pcBuildModuleInfoMessage(s, 0));
    }
    m_cDeviceInfo.m_ucActivePresetFlags = 0;
    // The channel set came from the file: its outputs point at this device's limit records again.
    vApplyChannelLimits();
    vRebuildPanelCurves();
    if (m_pControlPanel)
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}

bool CRZ8Device::bLoadLockedPresetFileNoPassword(const std::wstring& strPath)
{
    CXPString strPassword;
    RZ8PresetInfo cRecord;
    std::unique_ptr<CRZ8ChannelSet> pcChannels;
    {
        // The reply handler writes the current settings as the unit reports them.
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        cRecord = m_sCurrentPresetInfo;
        pcChannels = std::make_unique<CRZ8ChannelSet>(m_cCurrentChannels);
    }
    switch (nReadLockedPresetFile(strPath, strPassword, cRecord, *pcChannels))
    {
    case 0:
        break;
    case 1:
        familyfile::vTellCannotRead(strPath);
        return false;
    case 2:
        vTell(s_szRZ8UnrecognisedVersion);
        return false;
    default:
        vTell(s_szRZ8SettingsCorrupt);
        return false;
    }
    vApplyLockedPreset(cRecord, *pcChannels, false);
    return true;
}

void CRZ8Device::vLoadLockedPresetFileNoPassword(const std::wstring& strPath)
{
    bLoadLockedPresetFileNoPassword(strPath);
}

bool CRZ8Device::bLoadLockedPresetFile(const std::wstring& strPath)
{
    CXPString strPassword;
    RZ8PresetInfo cRecord;
    std::unique_ptr<CRZ8ChannelSet> pcChannels;
    {
        // The reply handler writes the current settings as the unit reports them.
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        cRecord = m_sCurrentPresetInfo;
        pcChannels = std::make_unique<CRZ8ChannelSet>(m_cCurrentChannels);
    }
    const auto fail = [](const char* pszText)
    {
        nShowAlert("Error", pszText, {"OK"});
        return false;
    };
    switch (nReadLockedPresetFile(strPath, strPassword, cRecord, *pcChannels))
    {
    case 0:
        break;
    case 1:
        return fail(familyfile::TEXT_CANNOT_READ);
    case 2:
        return fail(s_szRZ8UnrecognisedVersion);
    default:
        return fail(s_szRZ8SettingsCorrupt);
    }
    IRZ8UIServices* pcUI = pcGetRZ8UIServices();
    std::string strTyped;
    if (!pcUI)
        return false;
    {
        const CAskingCommandLock::CWindowOpen cOpen;
        if (!pcUI->bRunPasswordDialog(*this, strTyped))
            return false;
    }
    if (!familyfile::bStoredPasswordMatches(strPassword, strTyped))
        return fail(s_szRZ8PasswordIncorrect);
    vApplyLockedPreset(cRecord, *pcChannels, true);
    return true;
}

// ---- Dialogs ---------------------------------------------------------------------------------------

bool CRZ8Device::bHasExtension(const std::wstring& strPath, const char* pszExtension)
{
    const size_t nDot = strPath.rfind(L'.');
    const std::wstring strExt = nDot == std::wstring::npos ? strPath : strPath.substr(nDot + 1);
    return strExt == std::wstring(pszExtension, pszExtension + std::strlen(pszExtension));
}

void CRZ8Device::vRunTransferProgress()
{
    m_bUploadActive = 0;
    if (m_pcLink)
        vStartTransferWatchdog();
    if (IRZ8UIServices* pcUI = pcGetRZ8UIServices())
    {
        // The transfer's replies are handled on the comms thread while the window is open.
        const CAskingCommandLock::CWindowOpen cOpen;
        pcUI->vRunTransferProgressDialog(*this);
    }
    vStopTransferWatchdog();
}

bool CRZ8Device::bSavePresetFileDlg()
{
    const std::wstring strPath = CAskingWindows::strChooseFileToSave("RZ8pre");
    if (strPath.empty())
        return false;
    vSavePresetFile(strPath);
    return true;
}

bool CRZ8Device::bLoadPresetFileDlg()
{
    IDeviceUIServices* pcUI = CDeviceDialogs::pcServicesOf(*this);
    const bool bShift = pcUI && pcUI->bIsShiftKeyDown();
    // Locked presets go only to a unit whose firmware has not said it cannot hold them.
    const std::wstring strPath = bHasNoFirmwareVersion() ? strChooseFileToOpen({"RZ8pre", "RZ8lpre"})
                                                         : strChooseFileToOpen({"RZ8pre"});
    if (strPath.empty())
        return false;
    if (bHasExtension(strPath, "RZ8pre"))
        vLoadPresetFile(strPath);
    else if (bHasExtension(strPath, "RZ8lpre") && bHasNoFirmwareVersion())
    {
        if (bShift)
            bLoadLockedPresetFile(strPath);
        else
            vLoadLockedPresetFileNoPassword(strPath);
    }
    return true;
}
