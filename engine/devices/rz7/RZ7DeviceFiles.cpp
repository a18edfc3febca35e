// Family files of an RZ7 device: the library ("tqw57lib", every preset), the preset file ("tqw57pre",
// the current settings), the locked preset file ("tqw57lpre", a password and settings whose objects
// carry lock flags) and the output-channel file ("tqw57opc", the objects of one output), which the
// TQN29 writes in the same layout ("tqn29opc") and the RZ6 in a layout of its own ("rz6opc"). All
// are archives that begin with the archive's own header word (2).
//
// A loader reads the whole file into memory and parses it into scratch records at the family's
// defaults; only a whole file of a known version whose settings are in range is taken, under the
// device's comms mutex, and sent to the unit. Anything else changes nothing and tells the user why.

#include "devices/rz7/RZ7Device.h"

#include "core/CommsMessage.h"
#include "devices/common/AskingWindows.h"
#include "devices/common/FamilyFile.h"
#include "devices/common/FamilySettingsFiles.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/SectionTransfer.h"
#include "devices/rz7/RZ7DeviceFiles.h"
#include "devices/rz7/RZ7DeviceSync.h"
#include "devices/rz7/RZ7Panel.h"

#include <array>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
constexpr int32_t RZ7_LIBRARY_VERSION = 2;
constexpr int32_t RZ7_CHANNEL_FILE_VERSION = 2;
constexpr int32_t RZ7_RZ6_CHANNEL_FILE_LAST_VERSION = 3;
constexpr uint32_t RZ7_RZ6_FIR_TAPS = 1024;
const char* const RZ7_TEXT_FIR_NOT_LOADED = "FIR coefficients not loaded from file";

// An "Error" alert, as the unlocking load shows its refusals.
void vRZ7TellError(const char* pszText)
{
    std::printf("RZ7 locked preset refused: %s\n", pszText);
    std::fflush(stdout);
    CAskingWindows::nShowAlert("Error", pszText, {"OK"});
}

// The objects of output o (channel 8 + o) as an output-channel file holds them, in its order; the
// second gain only when bSecondGain. Each object keeps its threshold offset. False once the archive
// has failed.
bool bXferRZ7OutputObjects(CXPArchive& ar, CRZ7ProcObjSet& s, uint32_t o, bool bSecondGain)
{
    using familyarchive::bXferObject;
    using Objects = CInOutObjectSet<CRZ7ProcObjSet>;
    bXferObject(ar, s.m_cChannelGain[RZ7_NUM_INPUTS + o]);
    bXferObject(ar, s.m_cDelay[RZ7_NUM_INPUTS + o]);
    bXferObject(ar, s.m_cLimiter[o]);
    for (uint32_t b = 0; b < RZ7_OUTPUT_PEQ_BANDS; ++b)
        bXferObject(ar, Objects::cOutputPEQ(s, o, b));
    bXferObject(ar, s.m_cOutputHighPass[o]);
    bXferObject(ar, s.m_cOutputLowPass[o]);
    if (bSecondGain)
        bXferObject(ar, s.m_cOutputEQGain[o]);
    return ar.bIsGood();
}

// The lowest output of a link byte (which always names the output itself too).
uint32_t ulFirstRZ7Output(uint32_t ulMask)
{
    uint32_t o = 0;
    while (o < RZ7_NUM_OUTPUTS && !((ulMask >> o) & 1u))
        ++o;
    return o;
}
} // namespace

// ---- Shared steps -----------------------------------------------------------------------------------------

bool rz7files::bReadFile(const std::wstring& strPath, std::vector<uint8_t>& vecData)
{
    return familyfile::bReadFileOrTell(strPath, vecData, "RZ7");
}

void rz7files::vApplyCurrentSettings(CRZ7Device& d, const RZ7DeviceMemoryInfo& sRecord,
                                     const CRZ7ProcObjSet& cSet, bool bClearLocks)
{
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        d.m_cCurrentMemInfo = sRecord;
        d.m_cCurrentProcObjs = cSet;
        if (bClearLocks)
            d.m_cCurrentProcObjs.vClearLocks();
        d.vClearEQBypassAll();
        // The record, then blocks 0-6 of the current settings.
        d.cGetSync().vQueueImage(0);
        d.m_cDeviceInfo.ucActivePreset = 0; // no preset active, none modified
    }
    d.vForgetUndoSteps();
    d.vRedrawCurvesAndPanel();
}

RZ7DeviceMemoryInfo& rz7files::SLibraryScratch::sNextRecord(CRZ7Device& d)
{
    RZ7DeviceMemoryInfo& sRecord = vecRecords.emplace_back();
    d.vInitSettingsRecord(*vecSets.emplace_back(std::make_unique<CRZ7ProcObjSet>()), sRecord,
                          CXPString("Name"));
    return sRecord;
}

void rz7files::vApplyLibrary(CRZ7Device& d, const SLibraryScratch& s)
{
    const uint32_t ulPresets =
        static_cast<uint32_t>(std::min({s.vecRecords.size(), s.vecSets.size(), size_t{RZ7_NUM_PRESETS}}));
    const auto bUsed = [&](uint32_t p) { return p < ulPresets && p < s.vecUsed.size() && s.vecUsed[p] == 1; };
    uint32_t ulUsed = 0;
    for (uint32_t p = 0; p < ulPresets; ++p)
        ulUsed += bUsed(p) ? 1 : 0;
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        // Each used preset's seven blocks are answered, each other slot's delete.
        d.cGetSync().cSettingsSync().vBeginSend(6 * ulUsed + ulPresets);
        for (uint32_t p = 0; p < RZ7_NUM_PRESETS; ++p)
        {
            // Flags are kept as 0 or 1; the slots a shorter library has no room for end unused.
            d.m_abPresetUsed[p] = bUsed(p) ? 1 : 0;
            if (p >= ulPresets)
                continue;
            d.m_acPresetMemInfo[p] = s.vecRecords[p];
            d.m_acPresetProcObjs[p] = *s.vecSets[p];
            if (d.m_abPresetUsed[p])
                d.cGetSync().vQueueImage(p + 1);
            else
                d.vAddCommsMessage(CSectionTransfer::pcBuildRequest(RZ7_METHOD_DELETE_PRESET_FILE_SLOT,
                                                                    {static_cast<int32_t>(p)}, true,
                                                                    RZ7_DELETE_PRESET_WAIT_MS));
        }
    }
    d.vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

bool rz7files::bApplyOutputChannel(
    CRZ7Device& d, uint32_t ulChannel, const std::wstring& strPath,
    const std::function<bool(CXPArchive&, CRZ7ProcObjSet&, uint32_t, bool&)>& fnRead, bool bResetSecondGain)
{
    if (ulChannel < RZ7_NUM_INPUTS || ulChannel >= RZ7_NUM_CHANNELS)
        return false;
    std::vector<uint8_t> vecData;
    if (!bReadFile(strPath, vecData))
        return false;
    familyfile::CFileReader r(vecData);
    if (!r.bHeaderOK())
    {
        familyfile::vTellRefused(strPath, familyfile::TEXT_SETTINGS_CORRUPT, "no channel file header");
        return false;
    }
    bool bTaken = false;
    {
        // All of it on a copy of the current set, under the mutex: the comms thread changes the same set.
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        const uint32_t ulOutput = ulChannel - RZ7_NUM_INPUTS;
        const uint32_t ulMask = d.m_cCurrentMemInfo.aucLinkMask[ulChannel] | (1u << ulOutput);
        const uint32_t ulFirst = ulFirstRZ7Output(ulMask);
        auto pcSet = std::make_unique<CRZ7ProcObjSet>(d.m_cCurrentProcObjs);
        auto pcDefaults = std::make_unique<CRZ7ProcObjSet>();
        d.vInitSettingsSet(*pcDefaults);
        bool bSecondGain = false;
        if (!fnRead(r.ar(), *pcSet, ulFirst, bSecondGain))
            return false; // the reader has told why
        if (bResetSecondGain)
            pcSet->m_cOutputEQGain[ulFirst] = pcDefaults->m_cOutputEQGain[ulFirst];
        // The other outputs of the group take the first one's values; each limiter keeps its headroom.
        using Objects = CInOutObjectSet<CRZ7ProcObjSet>;
        for (uint32_t o = ulFirst + 1; o < RZ7_NUM_OUTPUTS; ++o)
            if ((ulMask >> o) & 1u)
            {
                Objects::vCopyOutputParts(*pcSet, o, *pcSet, ulFirst, Objects::PARTS_CHANNEL, RZ7_NUM_INPUTS);
                if (bResetSecondGain)
                    pcSet->m_cOutputEQGain[o] = pcDefaults->m_cOutputEQGain[o];
                else if (bSecondGain)
                    pcSet->m_cOutputEQGain[o] = pcSet->m_cOutputEQGain[ulFirst];
            }
        if (r.bReadWhole() && pcSet->bIsValid())
        {
            d.m_cCurrentProcObjs = *pcSet;
            for (int32_t lBlock : {5, 6, 2})
                if (CCommsMessage* pMessage = d.cGetSync().pcBuildSectionMessage(0, lBlock))
                    d.vAddCommsMessage(pMessage);
            bTaken = true;
        }
    }
    if (!bTaken)
    {
        familyfile::vTellRefused(strPath, familyfile::TEXT_SETTINGS_CORRUPT,
                                 "not a whole output-channel file with values in range");
        return false;
    }
    d.vForgetUndoSteps();
    d.vRedrawCurvesAndPanel();
    return true;
}

// ---- Preset file ----------------------------------------------------------------------------------------

bool CRZ7Device::vSavePresetFile(const std::wstring& strPath)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return familyfile::bSaveSettings(strPath, m_cCurrentMemInfo, m_cCurrentProcObjs, "RZ7");
}

bool CRZ7Device::vLoadPresetFile(const std::wstring& strPath)
{
    RZ7DeviceMemoryInfo sRecord;
    auto pcSet = std::make_unique<CRZ7ProcObjSet>();
    vInitSettingsRecord(*pcSet, sRecord, CXPString("Name"));
    if (!familyfile::bReadSettingsFile(strPath, "RZ7",
                                       [&](familyfile::CFileReader& r)
                                       { return rz7files::bReadSettings(r, sRecord, *pcSet); }))
        return false;
    rz7files::vApplyCurrentSettings(*this, sRecord, *pcSet, false);
    return true;
}

// ---- Locked preset file -------------------------------------------------------------------------------

bool CRZ7Device::vSaveLockedPresetFile(const std::wstring& strPath, const CRZ7ProcObjSet& cSet,
                                       const RZ7DeviceMemoryInfo& sRecord, const CXPString& strPassword)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return familyfile::bSaveLockedSettings(strPath, familyfile::LOCKED_FILE_VERSION, sRecord, cSet,
                                           strPassword, "RZ7");
}

familyfile::ELockedRead rz7files::eReadLockedPresetFile(CRZ7Device& d, const std::wstring& strPath,
                                                        CXPString& strStoredPassword,
                                                        RZ7DeviceMemoryInfo& sRecord, CRZ7ProcObjSet& cSet)
{
    d.vInitSettingsRecord(cSet, sRecord, CXPString("Name"));
    sRecord.ulSampleRate = RZ7_SAMPLE_RATE;
    return familyfile::eReadLockedFile(strPath, "RZ7", strStoredPassword,
                                       [&](familyfile::CFileReader& r)
                                       { return bReadSettings(r, sRecord, cSet); });
}

bool rz7files::bReadSettings(familyfile::CFileReader& r, RZ7DeviceMemoryInfo& sRecord, CRZ7ProcObjSet& cSet)
{
    return familyfile::bReadSettings(r, sRecord, cSet) && cSet.bIsValid();
}

bool CRZ7Device::vLoadLockedPresetFileNoPassword(const std::wstring& strPath)
{
    CXPString strStored;
    RZ7DeviceMemoryInfo sRecord;
    auto pcSet = std::make_unique<CRZ7ProcObjSet>();
    switch (rz7files::eReadLockedPresetFile(*this, strPath, strStored, sRecord, *pcSet))
    {
    case familyfile::ELockedRead::READ:
        break;
    case familyfile::ELockedRead::UNREADABLE:
        return false;
    case familyfile::ELockedRead::UNKNOWN_VERSION:
        // Nothing of such a file is known: the current settings are not sent again for it.
        familyfile::vTellRefused(strPath, familyfile::TEXT_UNRECOGNISED_VERSION, "locked preset version");
        return false;
    case familyfile::ELockedRead::CORRUPT:
        familyfile::vTellRefused(strPath, familyfile::TEXT_SETTINGS_CORRUPT,
                                 "not a whole, valid locked preset");
        return false;
    }
    rz7files::vApplyCurrentSettings(*this, sRecord, *pcSet, false); // with the file's locks
    return true;
}

bool rz7files::bLoadLockedPresetWithPassword(CRZ7Device& d, const std::wstring& strPath,
                                             const std::function<bool(std::string&)>& fnAskPassword)
{
    CXPString strStored;
    RZ7DeviceMemoryInfo sRecord;
    auto pcSet = std::make_unique<CRZ7ProcObjSet>();
    switch (eReadLockedPresetFile(d, strPath, strStored, sRecord, *pcSet))
    {
    case familyfile::ELockedRead::READ:
        break;
    case familyfile::ELockedRead::UNREADABLE:
        return false;
    case familyfile::ELockedRead::UNKNOWN_VERSION:
        vRZ7TellError(familyfile::TEXT_UNRECOGNISED_VERSION);
        return false;
    case familyfile::ELockedRead::CORRUPT:
        vRZ7TellError(familyfile::TEXT_SETTINGS_CORRUPT);
        return false;
    }
    std::string strTyped;
    if (!fnAskPassword(strTyped))
        return false; // cancelled: nothing changes, nothing is said
    if (!familyfile::bStoredPasswordMatches(strStored, strTyped))
    {
        vRZ7TellError(familyfile::TEXT_PASSWORD_INCORRECT);
        return false;
    }
    vApplyCurrentSettings(d, sRecord, *pcSet, true);
    return true;
}

// ---- Library -------------------------------------------------------------------------------------------

bool CRZ7Device::vSaveLibraryFile(const std::wstring& strPath)
{
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return familyfile::bSaveFile(
        strPath,
        [this](CXPArchive& ar)
        {
            ar.vWriteInt32(RZ7_LIBRARY_VERSION);
            ar.vWriteBytes(m_abPresetUsed.data(), RZ7_NUM_PRESETS);
            for (uint32_t p = 0; p < RZ7_NUM_PRESETS; ++p)
            {
                m_acPresetMemInfo[p].vSerialize(ar);
                m_acPresetProcObjs[p].vSerialize(ar);
            }
        },
        "RZ7");
}

bool CRZ7Device::bLoadLibraryFile(const std::wstring& strPath)
{
    rz7files::SLibraryScratch sScratch;
    const familyfile::CLibraryLayout cLayout{"RZ7", "library", RZ7_NUM_PRESETS, [](int32_t lVersion) {
                                                 return lVersion == 1 ? RZ7_LIBRARY_V1_PRESETS
                                                        : lVersion == RZ7_LIBRARY_VERSION ? RZ7_NUM_PRESETS
                                                                                          : 0u;
                                             }};
    const auto eRead = [&](familyfile::CFileReader& r, uint32_t, bool bUsed)
    {
        RZ7DeviceMemoryInfo& sRecord = sScratch.sNextRecord(*this);
        CRZ7ProcObjSet& cSet = sScratch.cLastSet();
        const bool bValid = rz7files::bReadSettings(r, sRecord, cSet);
        if (!r.ar().bIsGood())
            return familyfile::EPresetRead::DAMAGED;
        if (bUsed && !bValid)
            return familyfile::EPresetRead::OUT_OF_RANGE;
        if (!bValid)
            vInitSettingsRecord(cSet, sRecord, CXPString("Name")); // an unused slot is not kept either
        return familyfile::EPresetRead::READ;
    };
    if (familyfile::ulReadLibrary(strPath, cLayout, sScratch.vecUsed, eRead) == 0)
        return false;
    rz7files::vApplyLibrary(*this, sScratch);
    return true;
}

// ---- Output-channel files -------------------------------------------------------------------------------

bool CRZ7Device::vSaveOutputChannelFile(uint32_t ulChannel, const std::wstring& strPath)
{
    if (ulChannel < RZ7_NUM_INPUTS || ulChannel >= RZ7_NUM_CHANNELS)
        return false;
    const uint32_t o = ulChannel - RZ7_NUM_INPUTS;
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return familyfile::bSaveFile(
        strPath,
        [&](CXPArchive& ar)
        {
            ar.vWriteInt32(RZ7_CHANNEL_FILE_VERSION);
            bXferRZ7OutputObjects(ar, m_cCurrentProcObjs, o, true);
        },
        "RZ7");
}

// Version 1 or 2 of the layout the RZ7 and the TQN29 write.
static bool bReadRZ7ChannelFile(CXPArchive& ar, CRZ7ProcObjSet& s, uint32_t o, bool& bSecondGain,
                                const std::wstring& strPath)
{
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || (lVersion != 1 && lVersion != RZ7_CHANNEL_FILE_VERSION))
    {
        familyfile::vTellRefused(strPath, familyfile::TEXT_UNRECOGNISED_VERSION,
                                 "channel file version " + std::to_string(lVersion));
        return false;
    }
    // Version 1 has no second gain: the outputs keep their own.
    bSecondGain = lVersion == RZ7_CHANNEL_FILE_VERSION;
    if (!bXferRZ7OutputObjects(ar, s, o, bSecondGain))
    {
        familyfile::vTellRefused(strPath, familyfile::TEXT_SETTINGS_CORRUPT, "cut short or damaged");
        return false;
    }
    return true;
}

bool CRZ7Device::vLoadOutputChannelFile(uint32_t ulChannel, const std::wstring& strPath)
{
    return rz7files::bApplyOutputChannel(
        *this, ulChannel, strPath,
        [&strPath](CXPArchive& ar, CRZ7ProcObjSet& s, uint32_t o, bool& bSecondGain)
        { return bReadRZ7ChannelFile(ar, s, o, bSecondGain, strPath); },
        false);
}

bool CRZ7Device::vLoadTQN29OutputChannelFile(uint32_t ulChannel, const std::wstring& strPath)
{
    return vLoadOutputChannelFile(ulChannel, strPath);
}

bool CRZ7Device::vLoadRZ6OutputChannelFile(uint32_t ulChannel, const std::wstring& strPath)
{
    bool bFIRName = false;
    const bool bTaken = rz7files::bApplyOutputChannel(
        *this, ulChannel, strPath,
        [&](CXPArchive& ar, CRZ7ProcObjSet& s, uint32_t o, bool&)
        {
            int32_t lVersion = 0;
            if (!ar.bReadInt32(lVersion) || lVersion < 0 || lVersion > RZ7_RZ6_CHANNEL_FILE_LAST_VERSION)
            {
                familyfile::vTellRefused(strPath, familyfile::TEXT_UNRECOGNISED_VERSION,
                                         "channel file version " + std::to_string(lVersion));
                return false;
            }
            bXferRZ7OutputObjects(ar, s, o, false);
            if (lVersion == RZ7_RZ6_CHANNEL_FILE_LAST_VERSION)
            {
                // The taps have no place here: only whether the file named a FIR file is kept.
                for (uint32_t k = 0; k < RZ7_RZ6_FIR_TAPS && ar.bIsGood(); ++k)
                {
                    int32_t lTap = 0;
                    ar.bReadInt32(lTap);
                }
                CXPString strName;
                if (ar.bIsGood())
                    strName.vSerialize(ar);
                bFIRName = ar.bIsGood() && !strName.bIsEmpty();
            }
            if (!ar.bIsGood())
            {
                familyfile::vTellRefused(strPath, familyfile::TEXT_SETTINGS_CORRUPT, "cut short or damaged");
                return false;
            }
            return true;
        },
        true);
    if (bTaken && bFIRName)
        CAskingWindows::bShowMessageBox(CXPString(RZ7_TEXT_FIR_NOT_LOADED), 0);
    return bTaken;
}
