// Family files of a K37 device: the library ("k37lib", all thirty presets), the preset file
// ("k37pre", the current settings), the locked preset file ("k37lpre", a password and an image
// whose objects carry lock flags) and the output-channel file ("k37opc", the objects of one output).
// All are archives that begin with the archive's own header word (2).
//
// Loading never changes the device before the whole file has been read and checked: every file is
// read once into memory and parsed into scratch records, and only a complete, valid file of the
// right kind is applied. Saving writes a new file beside the old one that replaces it only when
// every byte reached the disk; a failed save leaves the old file and tells the user.

#include "devices/k37/K37Device.h"

#include "core/Core.h"
#include "devices/common/FamilyFile.h"
#include "devices/common/SettingsSync.h"
#include "devices/k37/K37Panel.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPArchive.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

constexpr int32_t FILE_VERSION = 1;
constexpr int32_t DELETE_PRESET_METHOD = 116;
constexpr int32_t DELETE_PRESET_TIMEOUT_MS = 100;

// High-pass and low-pass types that a 96 kHz device cannot run above.
constexpr uint32_t MAX_HIGH_PASS_TYPE_96K = 108;
constexpr uint32_t MAX_LOW_PASS_TYPE_96K = 208;

const char* const TEXT_LIBRARY_CORRUPT = "Load Failed - Library file corrupt";
const char* const TEXT_SETTINGS_CORRUPT = "Load Failed - Settings file corrupt";
const char* const TEXT_UNRECOGNISED_VERSION = "Load Failed - Unrecognised file version";
const char* const TEXT_LOCKED_FIRMWARE =
    "Cannot load locked settings into this firmware version - update firmware to latest version";
const char* const TEXT_NO_PRESETS = "Load Failed - Library file contains no presets";

bool bReadWholeFile(const std::wstring& strPath, Bytes& vecOut)
{
    return familyfile::bReadWholeFile(strPath, vecOut, "K37");
}

// The family file reader with the K37 settings records.
class CFileReader : public familyfile::CFileReader
{
public:
    using familyfile::CFileReader::CFileReader;
    // A memory record and a settings image, both complete and of known versions.
    bool bReadSettings(K37DeviceMemoryInfo& sRecord, CK37ProcObjSet& cImage)
    {
        if (!bNextVersionIn(1, 3))
            return false;
        K37DeviceMemoryInfo::vSerialize(sRecord, ar());
        if (!bNextVersionIn(1, 2))
            return false;
        cImage.vSerialize(ar());
        return ar().bIsGood();
    }
};

// A record's routing mode names one of the eight modes: the device and the panel know no other, and a
// damaged byte would otherwise be sent to the unit and leave the panel with no mode to show.
bool bRecordInRange(const K37DeviceMemoryInfo& sRecord)
{
    return sRecord.ucRoutingMode < K37_NUM_ROUTING_MODES;
}

void vSaveFile(const std::wstring& strPath, const std::function<void(CXPArchive&)>& fnWrite)
{
    familyfile::bSaveFile(strPath, fnWrite, "K37");
}

// The objects of one output as the output-channel file holds them, in file order.
struct COutputObjects
{
    CGainObj cGain;
    CDelayObj cDelay;
    CLimiterObj cLimiter;
    CFilterObj acPEQ[K37_OUTPUT_PEQ_BANDS];
    CFilterObj cHighPass;
    CFilterObj cLowPass;
    CDEQObj acDynEQ[K37_DEQ_BANDS];

    // Values, and what the values are measured against: the limiter's and dynamic-EQ bands' threshold
    // reference and the filters' limits (assignment keeps the target's own, which a scratch copy
    // would not have, and the load's clamps would then pull every threshold to the reference 0).
    void vTakeFrom(const CK37ProcObjSet& s, uint32_t o)
    {
        cLimiter.m_lThresholdOffset = s.m_cLimiter[o].m_lThresholdOffset;
        for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
            acDynEQ[b].m_lThresholdOffset = s.m_cOutputDynEQ[o * K37_DEQ_BANDS + b].m_lThresholdOffset;
        for (uint32_t b = 0; b < K37_OUTPUT_PEQ_BANDS; ++b)
            acPEQ[b].vSetLimits(s.m_cOutputPEQ[o * K37_OUTPUT_PEQ_BANDS + b].pcGetLimits());
        cHighPass.vSetLimits(s.m_cOutputHighPass[o].pcGetLimits());
        cLowPass.vSetLimits(s.m_cOutputLowPass[o].pcGetLimits());
        cGain = s.m_cChannelGain[K37_NUM_INPUTS + o];
        cDelay = s.m_cDelay[K37_NUM_INPUTS + o];
        cLimiter = s.m_cLimiter[o];
        for (uint32_t b = 0; b < K37_OUTPUT_PEQ_BANDS; ++b)
            acPEQ[b] = s.m_cOutputPEQ[o * K37_OUTPUT_PEQ_BANDS + b];
        cHighPass = s.m_cOutputHighPass[o];
        cLowPass = s.m_cOutputLowPass[o];
        for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
            acDynEQ[b] = s.m_cOutputDynEQ[o * K37_DEQ_BANDS + b];
    }
    void vGiveTo(CK37ProcObjSet& s, uint32_t o) const
    {
        s.m_cChannelGain[K37_NUM_INPUTS + o] = cGain;
        s.m_cDelay[K37_NUM_INPUTS + o] = cDelay;
        s.m_cLimiter[o] = cLimiter;
        for (uint32_t b = 0; b < K37_OUTPUT_PEQ_BANDS; ++b)
            s.m_cOutputPEQ[o * K37_OUTPUT_PEQ_BANDS + b] = acPEQ[b];
        s.m_cOutputHighPass[o] = cHighPass;
        s.m_cOutputLowPass[o] = cLowPass;
        for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
            s.m_cOutputDynEQ[o * K37_DEQ_BANDS + b] = acDynEQ[b];
    }
    void vSerialize(CXPArchive& ar)
    {
        cGain.vSerialize(ar);
        cDelay.vSerialize(ar);
        cLimiter.vSerialize(ar);
        for (CFilterObj& c : acPEQ)
            c.vSerialize(ar);
        cHighPass.vSerialize(ar);
        cLowPass.vSerialize(ar);
        for (CDEQObj& c : acDynEQ)
            c.vSerialize(ar);
    }
    // Bytes of the archive form: every object record has one fixed size.
    static uint32_t ulArchiveSize()
    {
        static const uint32_t s_ulSize = []
        {
            auto pcDefaults = std::make_unique<COutputObjects>();
            CXPArchive ar;
            const uint32_t ulStart = ar.ulGetPosition();
            pcDefaults->vSerialize(ar);
            return ar.ulGetPosition() - ulStart;
        }();
        return s_ulSize;
    }
    bool bIsValid() const
    {
        bool b = cGain.bIsValid() && cDelay.bIsValid() && cLimiter.bIsValid() && cHighPass.bIsValid() &&
                 cLowPass.bIsValid();
        for (const CFilterObj& c : acPEQ)
            b = b && c.bIsValid();
        for (const CDEQObj& c : acDynEQ)
            b = b && c.bIsValid();
        return b;
    }
};

} // namespace

// ---- Library file --------------------------------------------------------------------------------

void CK37Device::vSaveLibraryFile(const std::wstring& strPath)
{
    vSaveFile(strPath,
              [this](CXPArchive& ar)
              {
                  std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
                  ar.vWriteInt32(FILE_VERSION);
                  ar.vWriteBytes(m_ucPresetUsed, sizeof m_ucPresetUsed);
                  for (uint32_t k = 0; k < K37_NUM_PRESETS; ++k)
                  {
                      K37DeviceMemoryInfo::vSerialize(m_sPresetMemoryInfo[k], ar);
                      m_cPresetSettings[k].vSerialize(ar);
                  }
              });
}

bool CK37Device::bLoadLibraryFile(const std::wstring& strPath)
{
    Bytes vecFile;
    if (!bReadWholeFile(strPath, vecFile))
    {
        familyfile::vTellCannotRead(strPath);
        return false;
    }

    // Check pass: the whole file into scratch records.
    CFileReader cReader(vecFile);
    CXPArchive& ar = cReader.ar();
    if (!cReader.bHeaderOK())
    {
        vTell(TEXT_LIBRARY_CORRUPT);
        return false;
    }
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion))
    {
        vTell(TEXT_LIBRARY_CORRUPT);
        return false;
    }
    if (lVersion != FILE_VERSION)
    {
        vTell(TEXT_UNRECOGNISED_VERSION);
        return false;
    }
    uint8_t aucUsed[K37_PRESET_SLOTS] = {};
    if (!ar.bReadBytes(aucUsed, sizeof aucUsed))
    {
        vTell(TEXT_LIBRARY_CORRUPT);
        return false;
    }
    // Any non-zero byte marks a used slot; slots past the thirty presets are never used.
    uint32_t ulUsedCount = 0;
    for (uint32_t k = 0; k < K37_PRESET_SLOTS; ++k)
    {
        aucUsed[k] = (k < K37_NUM_PRESETS && aucUsed[k] != 0) ? 1 : 0;
        ulUsedCount += aucUsed[k];
    }

    auto pcRecords = std::make_unique<K37DeviceMemoryInfo[]>(K37_NUM_PRESETS);
    auto pcImages = std::make_unique<CK37ProcObjSet[]>(K37_NUM_PRESETS);
    for (uint32_t k = 0; k < K37_NUM_PRESETS; ++k)
    {
        vInitSettingsRecord(pcImages[k], pcRecords[k], CXPString("Name"));
        pcRecords[k].ulSampleRate = 96000;
        if (!cReader.bReadSettings(pcRecords[k], pcImages[k]))
        {
            vTell(TEXT_LIBRARY_CORRUPT);
            return false;
        }
        if (!aucUsed[k])
        {
            // An empty slot's image is never sent; an invalid one is not kept either.
            if (!pcImages[k].bIsValid())
            {
                K37DeviceMemoryInfo sUnused;
                vInitSettingsRecord(pcImages[k], sUnused, CXPString("Name"));
            }
            if (!bRecordInRange(pcRecords[k]))
                pcRecords[k].ucRoutingMode = 0;
            continue;
        }
        if (!pcImages[k].bIsValid() || !bRecordInRange(pcRecords[k]))
        {
            vTell(TEXT_LIBRARY_CORRUPT);
            return false;
        }
        if (pcImages[k].bHasLockedOutputs() && !bFirmwareSupportsLockedPresets())
        {
            vTell(TEXT_LOCKED_FIRMWARE);
            return false;
        }
    }
    if (ar.ullGetRemaining() != 0)
    {
        vTell(TEXT_LIBRARY_CORRUPT); // the thirty presets end the file
        return false;
    }
    if (ulUsedCount == 0)
    {
        vTell(TEXT_NO_PRESETS);
        return false;
    }

    // Load pass: the checked records replace the presets, and every slot goes to the device.
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        std::memcpy(m_ucPresetUsed, aucUsed, sizeof m_ucPresetUsed);
        m_pcSettingsTransfer->cSync().vBeginSend(4 * ulUsedCount);
        for (uint32_t k = 0; k < K37_NUM_PRESETS; ++k)
        {
            m_sPresetMemoryInfo[k] = pcRecords[k];
            m_cPresetSettings[k] = pcImages[k];
            if (m_ucPresetUsed[k])
            {
                const int32_t alSections[] = {K37_SECTION_MEMORY_RECORD, K37_SECTION_INPUTS,
                                              K37_SECTION_OUTPUTS_1_4, K37_SECTION_OUTPUTS_5_8,
                                              K37_SECTION_OUTPUT_DYNAMICS};
                for (int32_t lSection : alSections)
                    if (CCommsMessage* p = pcBuildSectionMessage(k + 1, lSection))
                        vAddCommsMessage(p);
            }
            else
            {
                const uint8_t chIndex[4] = {static_cast<uint8_t>(k), 0, 0, 0};
                auto* pMessage = new CCommsMessage();
                pMessage->vSetMessage(-1, 0, DELETE_PRESET_METHOD, sizeof chIndex, chIndex, true);
                pMessage->m_bNoRepeatCheck = true;
                pMessage->m_ulTimeout = DELETE_PRESET_TIMEOUT_MS;
                vAddCommsMessage(pMessage);
            }
        }
    }
    if (m_pcControlPanel)
        SendUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pcGetControlPanel()),
                      0);
    return true;
}

// ---- Preset and locked preset files ----------------------------------------------------------------

void CK37Device::vSavePresetFile(const std::wstring& strPath)
{
    vSaveFile(strPath,
              [this](CXPArchive& ar)
              {
                  std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
                  K37DeviceMemoryInfo::vSerialize(m_sCurrentMemoryInfo, ar);
                  m_cCurrentSettings.vSerialize(ar);
              });
}

void CK37Device::vSaveLockedPresetFile(const std::wstring& strPath, const CK37ProcObjSet& cSettings,
                                       const K37DeviceMemoryInfo& sRecord, const CXPString& strPassword)
{
    // The archive forms take their records by reference: copies keep the caller's untouched.
    auto pcSettings = std::make_unique<CK37ProcObjSet>(cSettings);
    K37DeviceMemoryInfo sCopy = sRecord;
    CXPString strEncoded = strPassword.strBase64Encode(); // never the password's own bytes
    vSaveFile(strPath,
              [&](CXPArchive& ar)
              {
                  std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
                  ar.vWriteInt32(FILE_VERSION);
                  strEncoded.vSerialize(ar);
                  K37DeviceMemoryInfo::vSerialize(sCopy, ar);
                  pcSettings->vSerialize(ar);
              });
}

// Reads a preset file (bLocked false) or a locked preset file into the scratch records; shows
// the refusal and returns false when it is not a complete, valid file of that kind.
static bool bReadSettingsFile(CK37Device& d, const std::wstring& strPath, bool bLocked,
                              K37DeviceMemoryInfo& sRecord, CK37ProcObjSet& cImage,
                              CXPString* pStrPassword = nullptr)
{
    Bytes vecFile;
    if (!bReadWholeFile(strPath, vecFile))
    {
        familyfile::vTellCannotRead(strPath);
        return false;
    }
    CFileReader cReader(vecFile);
    CXPArchive& ar = cReader.ar();
    if (!cReader.bHeaderOK())
    {
        vTell(TEXT_SETTINGS_CORRUPT);
        return false;
    }
    if (bLocked)
    {
        int32_t lVersion = 0;
        if (!ar.bReadInt32(lVersion))
        {
            vTell(TEXT_SETTINGS_CORRUPT);
            return false;
        }
        if (lVersion != FILE_VERSION)
        {
            vTell(TEXT_UNRECOGNISED_VERSION);
            return false;
        }
        if (!cReader.bNextVersionIn(1, 1))
        {
            vTell(TEXT_SETTINGS_CORRUPT);
            return false;
        }
        CXPString strPassword; // only the unlocking load looks at it
        strPassword.vSerialize(ar);
        if (pStrPassword)
            *pStrPassword = strPassword;
    }
    d.vInitSettingsRecord(cImage, sRecord, CXPString("Name"));
    sRecord.ulSampleRate = 96000;
    if (!cReader.bReadSettings(sRecord, cImage) || ar.ullGetRemaining() != 0 || !cImage.bIsValid() ||
        !bRecordInRange(sRecord))
    {
        vTell(TEXT_SETTINGS_CORRUPT);
        return false;
    }
    return true;
}

void CK37Device::vLoadPresetFile(const std::wstring& strPath)
{
    K37DeviceMemoryInfo sRecord;
    auto pcImage = std::make_unique<CK37ProcObjSet>();
    if (!bReadSettingsFile(*this, strPath, false, sRecord, *pcImage))
        return;
    vApplyLoadedSettings(sRecord, *pcImage);
}

void CK37Device::vLoadLockedPresetFile(const std::wstring& strPath)
{
    K37DeviceMemoryInfo sRecord;
    auto pcImage = std::make_unique<CK37ProcObjSet>();
    if (!bReadSettingsFile(*this, strPath, true, sRecord, *pcImage))
        return;
    // The lock flags read with the objects stay: the locked parameters refuse edits.
    vApplyLoadedSettings(sRecord, *pcImage);
}

bool CK37Device::bReadLockedPresetFile(const std::wstring& strPath, CXPString& strStoredPassword,
                                       K37DeviceMemoryInfo& sRecord, CK37ProcObjSet& cImage)
{
    return bReadSettingsFile(*this, strPath, true, sRecord, cImage, &strStoredPassword);
}

void CK37Device::vApplyUnlockedPreset(const K37DeviceMemoryInfo& sRecord, const CK37ProcObjSet& cImage)
{
    // The records were read and checked before the password was asked: the file is not read again.
    auto pcUnlocked = std::make_unique<CK37ProcObjSet>(cImage);
    pcUnlocked->vClearLockFlags();
    vApplyLoadedSettings(sRecord, *pcUnlocked);
}

void CK37Device::vApplyLoadedSettings(const K37DeviceMemoryInfo& sRecord, const CK37ProcObjSet& cImage)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        m_sCurrentMemoryInfo = sRecord;
        m_cCurrentSettings = cImage;
        std::memset(m_bEQBypassed, 0, sizeof m_bEQBypassed);
        std::memset(m_ulBypassedBands, 0, sizeof m_ulBypassedBands);
        const int32_t alSections[] = {K37_SECTION_MEMORY_RECORD, K37_SECTION_INPUTS, K37_SECTION_OUTPUTS_1_4,
                                      K37_SECTION_OUTPUTS_5_8, K37_SECTION_OUTPUT_DYNAMICS};
        for (int32_t lSection : alSections)
            if (CCommsMessage* p = pcBuildSectionMessage(0, lSection))
                vAddCommsMessage(p);
    }
    // The current settings no longer match a preset.
    m_sDeviceInfo.m_ucPresetFlags = 0;
    vForgetUndoSteps();
    vRebuildPanelCurves();
    if (m_pcControlPanel)
        SendUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pcGetControlPanel()),
                      0);
}

// ---- Output-channel file ---------------------------------------------------------------------------

void CK37Device::vSaveOutputChannelFile(uint32_t ulChannel, const std::wstring& strPath)
{
    if (ulChannel < K37_NUM_INPUTS || ulChannel >= K37_NUM_CHANNELS)
        return;
    auto pcObjects = std::make_unique<COutputObjects>();
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        pcObjects->vTakeFrom(m_cCurrentSettings, ulChannel - K37_NUM_INPUTS);
    }
    vSaveFile(strPath,
              [&pcObjects](CXPArchive& ar)
              {
                  ar.vWriteInt32(FILE_VERSION);
                  pcObjects->vSerialize(ar);
              });
}

void CK37Device::vLoadOutputChannelFile(uint32_t ulChannel, const std::wstring& strPath)
{
    if (ulChannel < K37_NUM_INPUTS || ulChannel >= K37_NUM_CHANNELS)
        return;
    const uint32_t ulOutput = ulChannel - K37_NUM_INPUTS;

    // Check pass: the file's objects into copies of the output's own (same limits and offsets).
    Bytes vecFile;
    if (!bReadWholeFile(strPath, vecFile))
    {
        familyfile::vTellCannotRead(strPath);
        return;
    }
    CFileReader cReader(vecFile);
    CXPArchive& ar = cReader.ar();
    auto pcRead = std::make_unique<COutputObjects>();
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        pcRead->vTakeFrom(m_cCurrentSettings, ulOutput);
    }
    int32_t lVersion = 0;
    if (!cReader.bHeaderOK() || !ar.bReadInt32(lVersion))
    {
        vTell(TEXT_SETTINGS_CORRUPT);
        return;
    }
    if (lVersion != FILE_VERSION)
    {
        // Nothing changes, but the panel is refreshed as after a load.
        vTell(TEXT_UNRECOGNISED_VERSION);
        vRefreshAfterOutputChannelFile();
        return;
    }
    // An object record of an unknown version is skipped by its reader, which shows as a count of
    // bytes read other than the records' own; nothing may follow the last record either.
    const uint32_t ulStart = ar.ulGetPosition();
    pcRead->vSerialize(ar);
    if (!ar.bIsGood() || ar.ulGetPosition() - ulStart != COutputObjects::ulArchiveSize() ||
        ar.ullGetRemaining() != 0 || !pcRead->bIsValid())
    {
        vTell(TEXT_SETTINGS_CORRUPT);
        return;
    }

    // The outputs linked with this one; the channel itself always.
    uint32_t ulMask = m_sCurrentMemoryInfo.ucLinks[ulChannel];
    ulMask |= 1u << ulOutput;
    const bool b96k = m_sCurrentMemoryInfo.ulSampleRate == 96000;
    std::vector<uint32_t> vecCopies;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        bool bFirst = true;
        for (uint32_t o = 0; o < K37_NUM_OUTPUTS; ++o)
        {
            if (!(ulMask & (1u << o)))
                continue;
            pcRead->vGiveTo(m_cCurrentSettings, o);
            // The output's bands are the file's now: an EQ bypass left running would switch on, when
            // ended, bands the file keeps bypassed.
            m_bEQBypassed[K37_NUM_INPUTS + o] = 0;
            m_ulBypassedBands[K37_NUM_INPUTS + o] = 0;
            if (!bFirst)
                vecCopies.push_back(o);
            bFirst = false;
        }
    }
    // At 96 kHz the copies get crossover types the rate allows; the first output keeps what it read.
    // Set on the objects themselves: a change through the command handler would repeat itself on
    // every linked output, the first one included.
    for (uint32_t o : vecCopies)
    {
        if (!b96k)
            break;
        const struct
        {
            CFilterObj& cFilter;
            int32_t lBand;
            uint32_t ulMax;
        } aCross[] = {{m_cCurrentSettings.m_cOutputHighPass[o], static_cast<int32_t>(K37_OUTPUT_PEQ_BANDS),
                       MAX_HIGH_PASS_TYPE_96K},
                      {m_cCurrentSettings.m_cOutputLowPass[o], static_cast<int32_t>(K37_OUTPUT_PEQ_BANDS) + 1,
                       MAX_LOW_PASS_TYPE_96K}};
        for (const auto& x : aCross)
        {
            if (x.cFilter.m_ulType <= x.ulMax)
                continue;
            CParamValue cType(ParamRef{m_ulDeviceId, static_cast<int32_t>(K37_NUM_INPUTS + o), K37_OBJ_FILTER,
                                       CFilterObj::TYPE, x.lBand, 0});
            cType.ulValueType = PVT_INTEGER;
            cType.ulValue = x.ulMax;
            {
                std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
                x.cFilter.pcSetParameter(cType, false);
            }
            vUpdatePanels(cType);
        }
    }

    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        const int32_t alSections[] = {K37_SECTION_OUTPUTS_1_4, K37_SECTION_OUTPUTS_5_8,
                                      K37_SECTION_OUTPUT_DYNAMICS};
        for (int32_t lSection : alSections)
            if (CCommsMessage* p = pcBuildSectionMessage(0, lSection))
                vAddCommsMessage(p);
    }
    vForgetUndoSteps();
    vRefreshAfterOutputChannelFile();
}

void CK37Device::vRefreshAfterOutputChannelFile()
{
    // The file holds the output's dynamic-EQ bands too: their graphs follow as well as the EQ ones.
    vRebuildPanelCurves();
    if (!m_pcControlPanel)
        return;
    SendUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pcGetControlPanel()), 0);
}
