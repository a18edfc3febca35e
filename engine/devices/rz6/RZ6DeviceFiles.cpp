// Family files of an RZ6 device: the library ("rz6lib", every preset), the preset file ("rz6pre",
// the current settings), the locked preset file ("rz6lpre", a password and settings whose objects
// carry lock flags) and the output-channel file ("rz6opc", the objects of one output), with the
// output-channel files of the K37 ("k37opc") and RZ7 ("tqw57opc") families. All are archives that
// begin with the archive's own header word (2).
//
// A loader reads the whole file into memory and parses it into scratch records; only a whole file of
// a known version whose settings are valid is applied, under the device's comms mutex, and sent to
// the unit. Anything else changes nothing and tells the user why. A save writes a new file that
// replaces the old one only when every byte was written.

#include "devices/rz6/RZ6Device.h"

#include "core/Core.h"
#include "core/CommsMessage.h"
#include "devices/common/FamilyFile.h"
#include "devices/common/FamilySettingsFiles.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/SectionTransfer.h"
#include "devices/rz6/RZ6DeviceSync.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
constexpr int32_t RZ6_LIBRARY_VERSION = 2;
constexpr uint32_t RZ6_LIBRARY_V1_PRESETS = 30;
constexpr int32_t RZ6_LOCKED_FILE_VERSION = familyfile::LOCKED_FILE_VERSION;
constexpr int32_t RZ6_CHANNEL_FILE_VERSION = 3;
constexpr int32_t RZ6_K37_CHANNEL_FILE_VERSION = 1;
constexpr uint32_t RZ6_K37_OUTPUT_PEQ_BANDS = 8;
// The K37's own output-channel files carry its three output dynamic-EQ bands after the low-pass.
constexpr uint32_t RZ6_K37_OUTPUT_DEQ_BANDS = 3;
constexpr int32_t RZ6_LIBRARY_DELETE_METHOD = 116;
constexpr int32_t RZ6_LIBRARY_DELETE_WAIT_MS = 100;
constexpr uint32_t RZ6_LOCKED_PRESET_FIRMWARE = 100121;

const char* const RZ6_TEXT_FIR_NOT_LOADED = "FIR coefficients not loaded from file";

bool bReadRZ6File(const std::wstring& strPath, std::vector<uint8_t>& vecData)
{
    return familyfile::bReadFileOrTell(strPath, vecData, "RZ6");
}

// An "Error" alert, as the locked-preset reader with the password shows its refusals.
void vRZ6TellError(const char* pszText)
{
    std::printf("RZ6 locked preset refused: %s\n", pszText);
    std::fflush(stdout);
    CAskingWindows::nShowAlert("Error", pszText, {"OK"});
}

// The objects of output o (channel 4 + o) as an output-channel file holds them, stored or loaded
// with ulBands PEQ bands; on a load the bands beyond take their class defaults. False once the
// archive has failed.
bool bXferRZ6OutputObjects(CXPArchive& ar, CRZ6ProcObjSet& s, uint32_t o, uint32_t ulBands)
{
    using familyarchive::bXferObject;
    bXferObject(ar, s.m_cChannelGain[RZ6_NUM_INPUTS + o]);
    bXferObject(ar, s.m_cDelay[RZ6_NUM_INPUTS + o]);
    bXferObject(ar, s.m_cLimiter[o]);
    for (uint32_t b = 0; b < RZ6_OUTPUT_PEQ_BANDS; ++b)
    {
        CFilterObj& cBand = s.m_cOutputPEQ[o * RZ6_OUTPUT_PEQ_BANDS + b];
        if (b < ulBands)
            bXferObject(ar, cBand);
        else if (!ar.bIsStoring())
            cBand = CFilterObj(); // the class defaults; the band keeps its limits
    }
    bXferObject(ar, s.m_cOutputHighPass[o]);
    bXferObject(ar, s.m_cOutputLowPass[o]);
    return ar.bIsGood();
}

// Output `from`'s objects of a channel file copied to output `to` of the same set.
void vCopyRZ6OutputObjects(CRZ6ProcObjSet& s, uint32_t from, uint32_t to)
{
    s.m_cChannelGain[RZ6_NUM_INPUTS + to] = s.m_cChannelGain[RZ6_NUM_INPUTS + from];
    s.m_cDelay[RZ6_NUM_INPUTS + to] = s.m_cDelay[RZ6_NUM_INPUTS + from];
    s.m_cLimiter[to] = s.m_cLimiter[from];
    for (uint32_t b = 0; b < RZ6_OUTPUT_PEQ_BANDS; ++b)
        s.m_cOutputPEQ[to * RZ6_OUTPUT_PEQ_BANDS + b] = s.m_cOutputPEQ[from * RZ6_OUTPUT_PEQ_BANDS + b];
    s.m_cOutputHighPass[to] = s.m_cOutputHighPass[from];
    s.m_cOutputLowPass[to] = s.m_cOutputLowPass[from];
}

// The kinds of output-channel file a device loads.
enum class ERZ6ChannelFile
{
    RZ6,
    K37,
    RZ7,
};
} // namespace

bool CRZ6Device::bFirmwareSupportsLockedPresets()
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex); // the comms thread writes the version
    const uint32_t ulVersion = ulGetFirmwareVersion();
    return ulVersion == 0 || ulVersion >= RZ6_LOCKED_PRESET_FIRMWARE;
}

void CRZ6Device::vApplyLoadedSettings(const RZ6DeviceMemoryInfo& sRecord, const CRZ6ProcObjSet& cSet,
                                      uint32_t ulCurves)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        m_cCurrentMemoryInfo = sRecord;
        m_cCurrentProcObjs = cSet;
        vClearEQBypassAll();
        // The record, then blocks 0, 1, 3, 4, 2; then the FIR settings after them.
        m_pcSync->vQueueImage(0);
        vSendFIRSettingsOf(0);
        m_cInfo.ucActivePreset = 0;
    }
    vForgetUndoSteps();
    vRefreshPanelCurves(ulCurves);
    vPostOrSendPanelRedraw(m_pCore ? m_pCore : g_pCore, pcGetControlPanel());
}

// ---- Preset file ----------------------------------------------------------------------------------------

bool CRZ6Device::bSavePresetFile(const std::wstring& strPath)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return familyfile::bSaveSettings(strPath, m_cCurrentMemoryInfo, m_cCurrentProcObjs, "RZ6");
}

bool CRZ6Device::bLoadPresetFile(const std::wstring& strPath)
{
    RZ6DeviceMemoryInfo sRecord;
    auto pcSet = std::make_unique<CRZ6ProcObjSet>();
    vInitSettingsRecord(*pcSet, sRecord, CXPString("Name"));
    if (!familyfile::bReadSettingsFile(strPath, "RZ6",
                                       [&](familyfile::CFileReader& r) {
                                           return familyfile::bReadSettings(r, sRecord, *pcSet) &&
                                                  pcSet->bIsValid();
                                       }))
        return false;
    vApplyLoadedSettings(sRecord, *pcSet);
    return true;
}

// ---- Locked preset file -------------------------------------------------------------------------------

bool CRZ6Device::bSaveLockedPresetFile(const std::wstring& strPath, const CRZ6ProcObjSet& cSet,
                                       const RZ6DeviceMemoryInfo& sRecord, const CXPString& strPassword)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return familyfile::bSaveLockedSettings(strPath, RZ6_LOCKED_FILE_VERSION, sRecord, cSet, strPassword,
                                           "RZ6");
}

bool CRZ6Device::bReadLockedPresetFile(const std::wstring& strPath, CXPString& strStoredPassword,
                                       RZ6DeviceMemoryInfo& sRecord, CRZ6ProcObjSet& cSet)
{
    auto pcSet = std::make_unique<CRZ6ProcObjSet>();
    RZ6DeviceMemoryInfo sScratch;
    vInitSettingsRecord(*pcSet, sScratch, CXPString("Name"));
    CXPString strEncoded;
    switch (familyfile::eReadLockedFile(strPath, "RZ6", strEncoded,
                                        [&](familyfile::CFileReader& r) {
                                            return familyfile::bReadSettings(r, sScratch, *pcSet) &&
                                                   pcSet->bIsValid();
                                        }))
    {
    case familyfile::ELockedRead::READ:
        break;
    case familyfile::ELockedRead::UNREADABLE:
        return false;
    case familyfile::ELockedRead::UNKNOWN_VERSION:
        vRZ6TellError(familyfile::TEXT_UNRECOGNISED_VERSION);
        return false;
    case familyfile::ELockedRead::CORRUPT:
        vRZ6TellError(familyfile::TEXT_SETTINGS_CORRUPT);
        return false;
    }
    strStoredPassword = strEncoded;
    sRecord = sScratch;
    cSet = *pcSet;
    return true;
}

bool CRZ6Device::bLoadLockedPresetFile(const std::wstring& strPath, const CXPString& strEnteredPassword)
{
    CXPString strStored;
    RZ6DeviceMemoryInfo sRecord;
    auto pcSet = std::make_unique<CRZ6ProcObjSet>();
    if (!bReadLockedPresetFile(strPath, strStored, sRecord, *pcSet))
        return false;
    if (!familyfile::bStoredPasswordMatches(strStored, strEnteredPassword.sGetString()))
    {
        vRZ6TellError(familyfile::TEXT_PASSWORD_INCORRECT);
        return false;
    }
    pcSet->vClearLocks();
    // The FIR settings the record names go too, as with every other settings file.
    vApplyLoadedSettings(sRecord, *pcSet);
    return true;
}

bool CRZ6Device::bLoadLockedPresetFileNoPassword(const std::wstring& strPath)
{
    CXPString strStored;
    RZ6DeviceMemoryInfo sRecord;
    auto pcSet = std::make_unique<CRZ6ProcObjSet>();
    if (!bReadLockedPresetFile(strPath, strStored, sRecord, *pcSet))
        return false;
    vApplyLoadedSettings(sRecord, *pcSet); // with the file's locks
    return true;
}

// ---- Library -------------------------------------------------------------------------------------------

bool CRZ6Device::bSaveLibraryFile(const std::wstring& strPath)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return familyfile::bSaveFile(
        strPath,
        [this](CXPArchive& ar)
        {
            ar.vWriteInt32(RZ6_LIBRARY_VERSION);
            ar.vWriteBytes(m_abPresetUsed.data(), RZ6_NUM_PRESETS);
            for (uint32_t p = 0; p < RZ6_NUM_PRESETS; ++p)
            {
                m_acPresetMemoryInfo[p].vSerialize(ar);
                m_acPresetProcObjs[p].vSerialize(ar);
            }
        },
        "RZ6");
}

bool CRZ6Device::bLoadLibraryFile(const std::wstring& strPath)
{
    std::vector<RZ6DeviceMemoryInfo> vecRecords;
    std::vector<std::unique_ptr<CRZ6ProcObjSet>> vecSets;
    std::vector<uint8_t> vecUsed;
    uint32_t ulUsed = 0;
    uint32_t ulFIRReplies = 0;
    const familyfile::CLibraryLayout cLayout{"RZ6", "library", RZ6_NUM_PRESETS, [](int32_t lVersion) {
                                                 return lVersion == 1 ? RZ6_LIBRARY_V1_PRESETS
                                                        : lVersion == RZ6_LIBRARY_VERSION ? RZ6_NUM_PRESETS
                                                                                          : 0u;
                                             }};
    const uint32_t ulPresets = familyfile::ulReadLibrary(
        strPath, cLayout, vecUsed,
        [&](familyfile::CFileReader& r, uint32_t p, bool bUsed)
        {
            RZ6DeviceMemoryInfo& sRecord = vecRecords.emplace_back();
            CRZ6ProcObjSet& cSet = *vecSets.emplace_back(std::make_unique<CRZ6ProcObjSet>());
            vInitSettingsRecord(cSet, sRecord, CXPString("Preset " + std::to_string(p + 1)));
            if (!familyfile::bReadSettings(r, sRecord, cSet))
                return familyfile::EPresetRead::DAMAGED;
            if (bUsed && !cSet.bIsValid())
            {
                // The first used preset out of range refuses the library: the user is told once.
                familyfile::vTellRefused(strPath, familyfile::TEXT_LIBRARY_CORRUPT,
                                         "preset " + std::to_string(p + 1) + " holds values out of range");
                return familyfile::EPresetRead::REFUSED;
            }
            if (bUsed && cSet.bHasLockedParameters() && !bFirmwareSupportsLockedPresets())
            {
                familyfile::vTellRefused(strPath, familyfile::TEXT_LOCKED_FIRMWARE,
                                         "preset " + std::to_string(p + 1) + " is locked");
                return familyfile::EPresetRead::REFUSED;
            }
            if (!bUsed && !cSet.bIsValid())
            {
                // An unused slot is never sent; an invalid one is not kept either.
                RZ6DeviceMemoryInfo sUnused;
                vInitSettingsRecord(cSet, sUnused, CXPString("Name"));
            }
            if (bUsed)
            {
                ++ulUsed;
                if (sRecord.ucFIRMode != 0)
                {
                    uint32_t ulOutputs = 0;
                    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
                        ulOutputs += (sRecord.ucFIRChannelMask >> o) & 1u;
                    ulFIRReplies += ulGetMaxFIRTaps(sRecord.ucFIRMode) * ulOutputs / RZ6_FIR_BLOCK_TAPS + 1;
                }
            }
            return familyfile::EPresetRead::READ;
        });
    if (ulPresets == 0)
        return false;
    vApplyLoadedLibrary(vecUsed.data(), vecRecords, vecSets, ulPresets + 4 * ulUsed + ulFIRReplies);
    return true;
}

void CRZ6Device::vApplyLoadedLibrary(const uint8_t* pucUsed,
                                     const std::vector<RZ6DeviceMemoryInfo>& vecRecords,
                                     const std::vector<std::unique_ptr<CRZ6ProcObjSet>>& vecSets,
                                     uint32_t ulExpectedReplies)
{
    const size_t nPresets = std::min<size_t>({vecRecords.size(), vecSets.size(), RZ6_NUM_PRESETS});
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        m_pcSync->cSettingsSync().vBeginSend(ulExpectedReplies);
        for (uint32_t p = 0; p < nPresets; ++p)
        {
            m_abPresetUsed[p] = pucUsed[p] == 1 ? 1 : 0;
            m_acPresetMemoryInfo[p] = vecRecords[p];
            m_acPresetProcObjs[p] = *vecSets[p];
            if (m_abPresetUsed[p])
            {
                m_pcSync->vQueueImage(p + 1);
                vSendFIRSettingsOf(p + 1);
            }
            else
                vAddCommsMessage(CSectionTransfer::pcBuildRequest(
                    RZ6_LIBRARY_DELETE_METHOD, {static_cast<int32_t>(p)}, true, RZ6_LIBRARY_DELETE_WAIT_MS));
        }
    }
    vPostOrSendPanelRedraw(m_pCore ? m_pCore : g_pCore, pcGetControlPanel());
}

// ---- Output-channel files -------------------------------------------------------------------------------

bool CRZ6Device::bSaveOutputChannelFile(uint32_t ulChannel, const std::wstring& strPath)
{
    if (ulChannel < RZ6_NUM_INPUTS || ulChannel >= RZ6_NUM_CHANNELS)
        return false;
    const uint32_t o = ulChannel - RZ6_NUM_INPUTS;
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return familyfile::bSaveFile(
        strPath,
        [&](CXPArchive& ar)
        {
            ar.vWriteInt32(RZ6_CHANNEL_FILE_VERSION);
            bXferRZ6OutputObjects(ar, m_cCurrentProcObjs, o, RZ6_OUTPUT_PEQ_BANDS);
            const int32_t* plTaps = m_cCurrentProcObjs.plGetFIRTaps(o);
            for (uint32_t k = 0; k < RZ6_FIR_TAPS; ++k)
                ar.vWriteInt32(plTaps[k]);
            m_cCurrentProcObjs.m_strFIRName[o].vSerialize(ar);
        },
        "RZ6");
}

// Reads an output-channel file of the kind into output ulChannel and the outputs linked with it.
static bool bLoadRZ6ChannelFile(CRZ6Device& d, uint32_t ulChannel, const std::wstring& strPath,
                                ERZ6ChannelFile eKind)
{
    if (ulChannel < RZ6_NUM_INPUTS || ulChannel >= RZ6_NUM_CHANNELS)
        return false;
    std::vector<uint8_t> vecData;
    if (!bReadRZ6File(strPath, vecData))
        return false;
    familyfile::CFileReader r(vecData);
    CXPArchive& ar = r.ar();
    int32_t lVersion = 0;
    if (!r.bHeaderOK() || !ar.bReadInt32(lVersion))
    {
        familyfile::vTellRefused(strPath, familyfile::TEXT_SETTINGS_CORRUPT, "no channel file header");
        return false;
    }
    const bool bKnown = eKind == ERZ6ChannelFile::RZ6 ? lVersion >= 0 && lVersion <= RZ6_CHANNEL_FILE_VERSION
                        : eKind == ERZ6ChannelFile::K37 ? lVersion == RZ6_K37_CHANNEL_FILE_VERSION
                                                        : lVersion == 1 || lVersion == 2;
    if (!bKnown)
    {
        familyfile::vTellRefused(strPath, familyfile::TEXT_UNRECOGNISED_VERSION,
                                 "channel file version " + std::to_string(lVersion));
        return false;
    }

    // The outputs linked with this one, the output itself always, in ascending order; the first
    // reads the file and the others copy it. All of it on a copy of the current set, under the
    // mutex: the comms thread changes the same set.
    const uint32_t ulOutput = ulChannel - RZ6_NUM_INPUTS;
    bool bFIRName = false;
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        const uint32_t ulMask = d.m_cCurrentMemoryInfo.ucLinks[ulChannel] | (1u << ulOutput);
        uint32_t ulFirst = 0;
        while (!((ulMask >> ulFirst) & 1u))
            ++ulFirst;
        auto pcSet = std::make_unique<CRZ6ProcObjSet>(d.m_cCurrentProcObjs);
        const uint32_t ulBands =
            eKind == ERZ6ChannelFile::K37 ? RZ6_K37_OUTPUT_PEQ_BANDS : RZ6_OUTPUT_PEQ_BANDS;
        bXferRZ6OutputObjects(ar, *pcSet, ulFirst, ulBands);
        if (eKind == ERZ6ChannelFile::RZ6 && lVersion == RZ6_CHANNEL_FILE_VERSION)
        {
            // The taps are never taken from a channel file: only whether it named a FIR file.
            for (uint32_t k = 0; k < RZ6_FIR_TAPS && ar.bIsGood(); ++k)
            {
                int32_t lTap = 0;
                ar.bReadInt32(lTap);
            }
            CXPString strName;
            if (ar.bIsGood())
                strName.vSerialize(ar);
            bFIRName = !strName.bIsEmpty();
        }
        if (eKind == ERZ6ChannelFile::K37 && ar.ullGetRemaining() != 0)
        {
            CDEQObj cDropped;
            for (uint32_t b = 0; b < RZ6_K37_OUTPUT_DEQ_BANDS; ++b)
                familyarchive::bXferObject(ar, cDropped);
        }
        if (!r.bReadWhole() || !pcSet->bIsValid())
        {
            familyfile::vTellRefused(strPath, familyfile::TEXT_SETTINGS_CORRUPT,
                                     "not a whole output-channel file with values in range");
            return false;
        }
        for (uint32_t o = ulFirst + 1; o < RZ6_NUM_OUTPUTS; ++o)
            if ((ulMask >> o) & 1u)
                vCopyRZ6OutputObjects(*pcSet, ulFirst, o);
        d.m_cCurrentProcObjs = *pcSet;
        for (int32_t lBlock : {3, 4, 2})
            if (CCommsMessage* pMessage = d.cGetSync().pcBuildSectionMessage(0, lBlock))
                d.vAddCommsMessage(pMessage);
    }
    d.vForgetUndoSteps();
    if (bFIRName)
        CAskingWindows::bShowMessageBox(CXPString(RZ6_TEXT_FIR_NOT_LOADED), 0);
    d.vRefreshPanelCurves(RZ6_CURVES_PEQ); // outputs only: their PEQ bands and crossovers
    vPostOrSendPanelRedraw(d.m_pCore ? d.m_pCore : g_pCore, d.pcGetControlPanel());
    return true;
}

bool CRZ6Device::bLoadOutputChannelFile(uint32_t ulChannel, const std::wstring& strPath)
{
    return bLoadRZ6ChannelFile(*this, ulChannel, strPath, ERZ6ChannelFile::RZ6);
}

bool CRZ6Device::bLoadK37OutputChannelFile(uint32_t ulChannel, const std::wstring& strPath)
{
    return bLoadRZ6ChannelFile(*this, ulChannel, strPath, ERZ6ChannelFile::K37);
}

bool CRZ6Device::bLoadRZ7OutputChannelFile(uint32_t ulChannel, const std::wstring& strPath)
{
    return bLoadRZ6ChannelFile(*this, ulChannel, strPath, ERZ6ChannelFile::RZ7);
}
