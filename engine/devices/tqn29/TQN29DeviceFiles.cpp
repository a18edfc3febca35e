// The TQN29 family's own files: the library ("tqn29lib": the thirty presets), the preset file
// ("tqn29pre": the current settings), the locked preset file ("tqn29lpre": a password and settings
// whose objects carry lock flags) and the output channel file ("tqn29opc", and the RZ7's "tqw57opc"
// of the same layout), with the file choosers the commands open before them.
//
// A loader reads the whole file into memory and parses it into scratch records; only a whole file of
// a known version whose settings are in range reaches the device, under its comms mutex, and is sent
// to the unit. Anything else changes nothing and tells the user why. A save replaces the old file
// only when every byte was written, and says when it could not.

#include "devices/tqn29/TQN29Device.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "devices/common/AskingCommandLock.h"
#include "devices/common/AskingWindows.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/FamilyFile.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/common/RoutingWizardSteps.h"
#include "devices/tqn29/TQN29DevicePresets.h"
#include "devices/tqn29/TQN29DeviceSync.h"
#include "devices/tqn29/TQN29Panel.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{

constexpr int32_t TQN29_LIBRARY_VERSION = 1;
constexpr int32_t TQN29_LOCKED_FILE_VERSION = 1;
constexpr int32_t TQN29_CHANNEL_FILE_VERSION = 2;
// The library keeps room for a hundred used flags; the unit has thirty presets.
constexpr uint32_t TQN29_LIBRARY_FLAGS = 100;
constexpr int32_t TQN29_DELETE_WAIT_MS = 100;
// The sections that hold the outputs' filters, gains and limiters, then the delays.
constexpr int32_t TQN29_OUTPUT_SECTIONS[] = {6, 7, 8, 9, 0};

const char* const TQN29_TEXT_LOCKED_SAVE_UNAVAILABLE =
    "Save Failed - Locked presets cannot be saved for this device";

// The objects of one output as an output channel file holds them.
struct SOutputObjects
{
    CGainObj cGain;
    CDelayObj cDelay;
    CLimiterObj cLimiter;
    CFilterObj acPEQ[TQN29_NUM_PEQ_BANDS];
    CFilterObj cHPF;
    CFilterObj cLPF;
    CGainObj cOffsetGain;

    void vTake(const CTQN29ProcObjSet& s, uint32_t o)
    {
        cGain = s.m_cOutputGain[o];
        cDelay = s.m_cDelay[o];
        cLimiter = s.m_cLimiter[o];
        for (uint32_t b = 0; b < TQN29_NUM_PEQ_BANDS; ++b)
            acPEQ[b] = s.m_cPEQ[o * TQN29_NUM_PEQ_BANDS + b];
        cHPF = s.m_cHPF[o];
        cLPF = s.m_cLPF[o];
        cOffsetGain = s.m_cOffsetGain[o];
    }
    // bOffsetGain: a file of version 1 leaves the outputs' offset gains as they are.
    void vPut(CTQN29ProcObjSet& s, uint32_t o, bool bOffsetGain) const
    {
        s.m_cOutputGain[o] = cGain;
        s.m_cDelay[o] = cDelay;
        s.m_cLimiter[o] = cLimiter;
        for (uint32_t b = 0; b < TQN29_NUM_PEQ_BANDS; ++b)
            s.m_cPEQ[o * TQN29_NUM_PEQ_BANDS + b] = acPEQ[b];
        s.m_cHPF[o] = cHPF;
        s.m_cLPF[o] = cLPF;
        if (bOffsetGain)
            s.m_cOffsetGain[o] = cOffsetGain;
    }
    // The file's order; the offset gain from version 2 on. False once the archive failed.
    bool bXfer(CXPArchive& ar, bool bOffsetGain)
    {
        familyarchive::bXferObject(ar, cGain);
        familyarchive::bXferObject(ar, cDelay);
        familyarchive::bXferObject(ar, cLimiter);
        for (CFilterObj& c : acPEQ)
            familyarchive::bXferObject(ar, c);
        familyarchive::bXferObject(ar, cHPF);
        familyarchive::bXferObject(ar, cLPF);
        if (bOffsetGain)
            familyarchive::bXferObject(ar, cOffsetGain);
        return ar.bIsGood();
    }
};

bool bReadTQN29File(const std::wstring& strPath, std::vector<uint8_t>& vecData)
{
    return familyfile::bReadFileOrTell(strPath, vecData, "TQN29");
}

// The archive header and the file's version word; the user is told of another version.
bool bTQN29Version(familyfile::CFileReader& r, const std::wstring& strPath, int32_t lLow, int32_t lHigh,
                   int32_t& lVersion, const char* pszWhy)
{
    if (r.bHeaderOK() && r.ar().bReadInt32(lVersion) && lVersion >= lLow && lVersion <= lHigh)
        return true;
    familyfile::vTellRefused(strPath, familyfile::TEXT_UNRECOGNISED_VERSION, pszWhy);
    return false;
}

std::wstring strExtensionOf(const std::wstring& strPath)
{
    const size_t nDot = strPath.rfind(L'.');
    return nDot == std::wstring::npos ? std::wstring() : strPath.substr(nDot + 1);
}

} // namespace

// ---- Library ------------------------------------------------------------------------------------------

bool CTQN29Device::bSaveLibraryFile(const std::wstring& strPath)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return familyfile::bSaveFile(
        strPath,
        [this](CXPArchive& ar)
        {
            ar.vWriteInt32(TQN29_LIBRARY_VERSION);
            uint8_t aucFlags[TQN29_LIBRARY_FLAGS] = {};
            for (uint32_t p = 0; p < TQN29_NUM_PRESETS; ++p)
                aucFlags[p] = m_abPresetUsed[p] != 0 ? 1 : 0;
            ar.vWriteBytes(aucFlags, sizeof aucFlags);
            for (uint32_t p = 0; p < TQN29_NUM_PRESETS; ++p)
            {
                pcGetMemoryInfo(p + 1)->vSerialize(ar);
                pcGetSettings(p + 1)->vSerialize(ar);
            }
        },
        "TQN29");
}

bool CTQN29Device::bLoadLibraryFile(const std::wstring& strPath)
{
    std::vector<uint8_t> vecData;
    if (!bReadTQN29File(strPath, vecData))
        return false;
    familyfile::CFileReader r(vecData);
    // Nothing is sent for a file of another version: no transfer is waited for.
    int32_t lVersion = 0;
    if (!bTQN29Version(r, strPath, TQN29_LIBRARY_VERSION, TQN29_LIBRARY_VERSION, lVersion,
                       "library version not 1"))
        return false;
    uint8_t aucFlags[TQN29_LIBRARY_FLAGS] = {};
    r.ar().bReadBytes(aucFlags, sizeof aucFlags);
    // Only the thirty slots the unit has count; a flag that is not 0 marks a preset (and is kept as 1).
    std::vector<TQN29DeviceMemoryInfo> vecRecords(TQN29_NUM_PRESETS);
    std::vector<std::unique_ptr<CTQN29ProcObjSet>> vecImages;
    uint32_t ulUsed = 0;
    for (uint32_t p = 0; p < TQN29_NUM_PRESETS; ++p)
    {
        auto pcImage = std::make_unique<CTQN29ProcObjSet>();
        vInitSettingsRecord(*pcImage, vecRecords[p], CXPString("Name"));
        const bool bUsed = aucFlags[p] != 0;
        if (!familyfile::bReadSettings(r, vecRecords[p], *pcImage) || (bUsed && !pcImage->bIsValid()))
        {
            familyfile::vTellRefused(strPath, familyfile::TEXT_LIBRARY_CORRUPT,
                                     "a preset is damaged or cut short");
            return false;
        }
        vecImages.push_back(std::move(pcImage));
        ulUsed += bUsed ? 1 : 0;
    }
    if (!r.bReadWhole())
    {
        familyfile::vTellRefused(strPath, familyfile::TEXT_LIBRARY_CORRUPT, "bytes after the last preset");
        return false;
    }
    // A library without a preset would delete every preset of the unit: it changes nothing.
    if (ulUsed == 0)
    {
        familyfile::vTellRefused(strPath, familyfile::TEXT_NO_PRESETS, "no preset marked used");
        return false;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        // Ten section acknowledgements per preset sent, one per preset deleted.
        m_pcSync->cSettingsSync().vBeginSend(9 * ulUsed + TQN29_NUM_PRESETS);
        for (uint32_t p = 0; p < TQN29_NUM_PRESETS; ++p)
        {
            m_abPresetUsed[p] = aucFlags[p] != 0 ? 1 : 0;
            *pcGetMemoryInfo(p + 1) = vecRecords[p];
            *pcGetSettings(p + 1) = *vecImages[p];
            if (m_abPresetUsed[p])
                m_pcSync->vQueueImage(p + 1);
            else
                m_pcSync->vQueueRequest(TQN29_METHOD_DELETE_PRESET, static_cast<int32_t>(p), true,
                                        TQN29_DELETE_WAIT_MS);
        }
    }
    vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
    return true;
}

// ---- Preset and locked preset files -------------------------------------------------------------------

bool CTQN29Device::bSavePresetFile(const std::wstring& strPath)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return familyfile::bSaveSettings(strPath, m_sCurrentMemoryInfo, m_cCurrentProcObjs, "TQN29");
}

namespace
{

// Settings read whole from a file become the current settings, are sent, and no preset is active.
void vApplyTQN29Settings(CTQN29Device& d, const TQN29DeviceMemoryInfo& sRecord,
                         const CTQN29ProcObjSet& cImage)
{
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        d.m_sCurrentMemoryInfo = sRecord;
        d.m_cCurrentProcObjs = cImage;
        d.vClearEQBypass();
        d.cGetSync().vQueueImage(0);
        d.m_sDeviceInfo.ucActivePreset = 0;
    }
    d.vForgetUndoSteps();
    d.vRebuildPanelCurves();
    if (d.pcFamilyPanel())
        d.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

} // namespace

bool CTQN29Device::bLoadPresetFile(const std::wstring& strPath)
{
    std::vector<uint8_t> vecData;
    if (!bReadTQN29File(strPath, vecData))
        return false;
    TQN29DeviceMemoryInfo sRecord;
    auto pcImage = std::make_unique<CTQN29ProcObjSet>();
    vInitSettingsRecord(*pcImage, sRecord, CXPString("Name"));
    familyfile::CFileReader r(vecData);
    if (!r.bHeaderOK() || !familyfile::bReadSettings(r, sRecord, *pcImage) || !r.bReadWhole() ||
        !pcImage->bIsValid())
    {
        familyfile::vTellRefused(strPath, familyfile::TEXT_SETTINGS_CORRUPT, "not a whole preset file");
        return false;
    }
    vApplyTQN29Settings(*this, sRecord, *pcImage);
    return true;
}

bool CTQN29Device::bSaveLockedPresetFile(const std::wstring& strPath, const CTQN29ProcObjSet& cSettings,
                                         const TQN29DeviceMemoryInfo& sRecord, const CXPString& strPassword)
{
    return familyfile::bSaveLockedSettings(strPath, TQN29_LOCKED_FILE_VERSION, sRecord, cSettings,
                                           strPassword, "TQN29");
}

namespace
{

// A locked preset file read whole into scratch: its password as the file keeps it (Base64 text),
// record and image.
bool bReadTQN29LockedFile(CTQN29Device& d, const std::wstring& strPath, CXPString& strPassword,
                          TQN29DeviceMemoryInfo& sRecord, CTQN29ProcObjSet& cImage)
{
    std::vector<uint8_t> vecData;
    if (!bReadTQN29File(strPath, vecData))
        return false;
    familyfile::CFileReader r(vecData);
    int32_t lVersion = 0;
    if (!bTQN29Version(r, strPath, TQN29_LOCKED_FILE_VERSION, TQN29_LOCKED_FILE_VERSION, lVersion,
                       "locked preset version not 1"))
        return false;
    d.vInitSettingsRecord(cImage, sRecord, CXPString("Name"));
    CXPString strEncoded;
    strEncoded.vSerialize(r.ar());
    if (!r.ar().bIsGood() || !familyfile::bReadSettings(r, sRecord, cImage) || !r.bReadWhole() ||
        !cImage.bIsValid())
    {
        familyfile::vTellRefused(strPath, familyfile::TEXT_SETTINGS_CORRUPT,
                                 "not a whole locked preset file");
        return false;
    }
    strPassword = strEncoded;
    return true;
}

} // namespace

bool CTQN29Device::bLoadLockedPresetFileNoPassword(const std::wstring& strPath)
{
    CXPString strPassword;
    TQN29DeviceMemoryInfo sRecord;
    auto pcImage = std::make_unique<CTQN29ProcObjSet>();
    if (!bReadTQN29LockedFile(*this, strPath, strPassword, sRecord, *pcImage))
        return false;
    vApplyTQN29Settings(*this, sRecord, *pcImage);
    return true;
}

bool CTQN29Device::bLoadLockedPresetFileWithPassword(const std::wstring& strPath)
{
    // Read and checked once, into scratch records: the device changes only after the password
    // matched, from those records.
    CXPString strStored;
    TQN29DeviceMemoryInfo sRecord;
    auto pcImage = std::make_unique<CTQN29ProcObjSet>();
    if (!bReadTQN29LockedFile(*this, strPath, strStored, sRecord, *pcImage))
        return false;
    std::string strTyped;
    if (!CDeviceDialogs::bRunPasswordDialog(*this, strTyped))
        return false;
    if (!familyfile::bStoredPasswordMatches(strStored, strTyped))
    {
        CAskingWindows::nShowAlert("Error", familyfile::TEXT_PASSWORD_INCORRECT, {"OK"});
        return false;
    }
    pcImage->vClearLocks();
    vApplyTQN29Settings(*this, sRecord, *pcImage);
    return true;
}

// ---- Output channel files -----------------------------------------------------------------------------

bool CTQN29Device::bSaveOutputChannelFile(uint32_t ulOutput, const std::wstring& strPath)
{
    if (ulOutput >= TQN29_NUM_OUTPUTS)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return familyfile::bSaveFile(
        strPath,
        [&](CXPArchive& ar)
        {
            auto pcObjects = std::make_unique<SOutputObjects>();
            pcObjects->vTake(m_cCurrentProcObjs, ulOutput);
            ar.vWriteInt32(TQN29_CHANNEL_FILE_VERSION);
            pcObjects->bXfer(ar, true);
        },
        "TQN29");
}

bool CTQN29Device::bLoadOutputChannelFile(uint32_t ulOutput, const std::wstring& strPath)
{
    if (ulOutput >= TQN29_NUM_OUTPUTS)
        return false;
    std::vector<uint8_t> vecData;
    if (!bReadTQN29File(strPath, vecData))
        return false;
    familyfile::CFileReader r(vecData);
    int32_t lVersion = 0;
    if (!bTQN29Version(r, strPath, 1, TQN29_CHANNEL_FILE_VERSION, lVersion,
                       "output channel version not 1 or 2"))
    {
        vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
        return false;
    }
    const bool bOffsetGain = lVersion >= 2;
    bool bTaken = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        // The group's lowest output takes the file; the others take a copy of it. The output itself
        // always belongs to its group.
        const uint32_t ulMask = (m_sCurrentMemoryInfo.aulLinkMask[ulOutput] | (1u << ulOutput)) & 0xFFFFu;
        uint32_t ulFirst = 0;
        while (!((ulMask >> ulFirst) & 1u))
            ++ulFirst;
        auto pcObjects = std::make_unique<SOutputObjects>();
        pcObjects->vTake(m_cCurrentProcObjs, ulFirst);
        auto pcSet = std::make_unique<CTQN29ProcObjSet>(m_cCurrentProcObjs);
        if (pcObjects->bXfer(r.ar(), bOffsetGain) && r.bReadWhole())
        {
            for (uint32_t o = ulFirst; o < TQN29_NUM_OUTPUTS; ++o)
                if ((ulMask >> o) & 1u)
                    pcObjects->vPut(*pcSet, o, bOffsetGain);
            bTaken = pcSet->bIsValid();
        }
        if (bTaken)
        {
            m_cCurrentProcObjs = *pcSet;
            for (int32_t lBlock : TQN29_OUTPUT_SECTIONS)
                if (CCommsMessage* pMessage = m_pcSync->pcBuildSectionMessage(0, lBlock))
                    vAddCommsMessage(pMessage);
        }
    }
    // Told without the device's lock: the message gives the core's lock up while it is shown.
    if (!bTaken)
    {
        familyfile::vTellRefused(strPath, familyfile::TEXT_SETTINGS_CORRUPT,
                                 "not a whole output channel file with values in range");
        return false;
    }
    vForgetUndoSteps();
    vRebuildPanelCurves();
    vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
    return true;
}

bool CTQN29Device::bLoadRZ7OutputChannelFile(uint32_t ulOutput, const std::wstring& strPath)
{
    // The RZ7 family writes its output channel files in the same layout.
    return bLoadOutputChannelFile(ulOutput, strPath);
}

// ---- File choosers ------------------------------------------------------------------------------------

bool CTQN29Device::bSaveLibraryFileDlg()
{
    const std::wstring strPath = strChooseFileToSave("tqn29lib");
    if (strPath.empty())
        return false;
    bSaveLibraryFile(strPath);
    return true;
}

bool CTQN29Device::bLoadLibraryFileDlg()
{
    const std::wstring strPath = strChooseFileToOpen({"tqn29lib"});
    if (strPath.empty())
        return false;
    // The unit's acknowledgements close the progress window as the presets arrive.
    if (strExtensionOf(strPath) == L"tqn29lib" && bLoadLibraryFile(strPath) && m_bConnected)
        CDeviceDialogs::vRunTransferProgressDialog(*this);
    return true;
}

bool CTQN29Device::bSavePresetFileDlg()
{
    const std::wstring strPath = strChooseFileToSave("tqn29pre");
    if (strPath.empty())
        return false;
    bSavePresetFile(strPath);
    return true;
}

bool CTQN29Device::bLoadPresetFileDlg()
{
    // Shift is read before any window is shown.
    const bool bShift = CDeviceDialogs::bIsShiftKeyDown(*this);
    const std::wstring strPath = strChooseFileToOpen({"tqn29pre", "tqn29lpre"});
    if (strPath.empty())
        return false;
    const std::wstring strExtension = strExtensionOf(strPath);
    if (strExtension == L"tqn29pre")
        bLoadPresetFile(strPath);
    else if (strExtension == L"tqn29lpre" && bShift)
        bLoadLockedPresetFileWithPassword(strPath);
    else if (strExtension == L"tqn29lpre")
        bLoadLockedPresetFileNoPassword(strPath);
    return true;
}

void CTQN29Device::vSaveLockedPreset()
{
    // The family has no locked preset window: the user is told rather than left without a file.
    std::printf("TQN29 locked preset save: not available\n");
    CAskingWindows::bShowMessageBox(CXPString(TQN29_TEXT_LOCKED_SAVE_UNAVAILABLE), 0);
}

void CTQN29Device::vLoadOutputChannelFileDlg(uint32_t ulOutput)
{
    if (ulOutput >= TQN29_NUM_OUTPUTS)
        return;
    const std::wstring strPath = strChooseFileToOpen({"tqn29opc", "tqw57opc"});
    const std::wstring strExtension = strExtensionOf(strPath);
    if (strExtension == L"tqn29opc")
        bLoadOutputChannelFile(ulOutput, strPath);
    else if (strExtension == L"tqw57opc")
        bLoadRZ7OutputChannelFile(ulOutput, strPath);
}

void CTQN29Device::vSaveOutputChannelFileDlg(uint32_t ulOutput)
{
    if (ulOutput >= TQN29_NUM_OUTPUTS)
        return;
    if (const std::wstring strPath = strChooseFileToSave("tqn29opc"); !strPath.empty())
        bSaveOutputChannelFile(ulOutput, strPath);
}
