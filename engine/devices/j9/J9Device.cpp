/*
 * Holds the parts of a J9 device that need no exchange with the unit: its model's limits, its
 * default settings and its form in the system file. One model table answers the model queries, and
 * its threshold maxima flow into the default images. The constructor builds the transfer helpers
 * and fills the current settings, while preset slots are filled by the same default routines on
 * first use. Loading takes two steps: vSerialize reads and may keep an error text, then
 * bValidateLoadedSettings reports that text or the first image that fails its check. Preset
 * numbers count from 1, with 0 for the current settings, but stored slots count from 0.
 */
#include "devices/j9/J9Device.h"

#include "core/Core.h"
#include "devices/common/BrandLogo.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/j9/J9Panel.h"
#include "devices/common/FamilyIconCache.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/common/PanelMessages.h"
#include "foundation/XPArchive.h"
#include "graphics/XPImage.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{

// One row per type code. The input count has no field because it is 2 for the whole family
// (ulGetModelInputs).
struct SJ9Model
{
    int32_t lModel;
    uint32_t ulOutputs;
    int32_t lFirmwareLine; // entry of the core's newest-firmware table
    int32_t nLimiterMax;
    int32_t nCompressorMax;
};

constexpr SJ9Model s_asJ9Models[] = {
    {203, 2, 4, 1400, 2200}, {205, 2, 4, 1400, 2200}, {208, 2, 4, 1400, 2200}, {219, 2, 5, 1400, 2200},
    {223, 4, 6, 1200, 1200}, {229, 4, 6, 1200, 1200}, {226, 4, 9, 1400, 2200}, {227, 4, 9, 1400, 2200},
    {234, 4, 9, 1400, 2200}, {238, 4, 9, 1400, 2200},
};

// Null means the type code is not of this family; the callers turn that into false, 0 or -1.
const SJ9Model* psFindJ9Model(int32_t lModel)
{
    for (const SJ9Model& s : s_asJ9Models)
        if (s.lModel == lModel)
            return &s;
    return nullptr;
}

// PEQ bands start an octave apart from 63.5 Hz (Hz x 100).
constexpr uint32_t s_aulJ9BandFrequencies[J9_OUTPUT_PEQ_BANDS] = {6350,   12500,  25000,  50000,
                                                                  100000, 200000, 400000, 800000};

// The tile's firmware-update mark, shared by the family's devices.
CFamilyIconCache g_cJ9Icons;

} // namespace

// ---- Models -----------------------------------------------------------------------------------------

bool CJ9Device::bIsJ9Model(int32_t lModel)
{
    return psFindJ9Model(lModel) != nullptr;
}

uint32_t CJ9Device::ulGetModelInputs(int32_t lModel)
{
    return bIsJ9Model(lModel) ? 2 : 0;
}

uint32_t CJ9Device::ulGetModelOutputs(int32_t lModel)
{
    const SJ9Model* ps = psFindJ9Model(lModel);
    return ps ? ps->ulOutputs : 0;
}

int32_t CJ9Device::lGetFirmwareLine(int32_t lModel)
{
    const SJ9Model* ps = psFindJ9Model(lModel);
    return ps ? ps->lFirmwareLine : -1;
}

// Besides bounding the panel, this value becomes the limiters' threshold offset in
// vInitSettingsImage, as the compressor maximum does for the compressors.
int32_t CJ9Device::nGetMaxLimiterThreshold() const
{
    const SJ9Model* ps = psFindJ9Model(m_ulModelId);
    return ps ? ps->nLimiterMax : 0;
}

int32_t CJ9Device::nGetMaxCompressorThreshold() const
{
    const SJ9Model* ps = psFindJ9Model(m_ulModelId);
    return ps ? ps->nCompressorMax : 0;
}

// The caller owns the new device. No MAC is given, so the constructor's null default goes to the
// base.
CDevice* pcCreateJ9Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName)
{
    if (!CJ9Device::bIsJ9Model(lModel))
        return nullptr;
    return new CJ9Device(pCore, lModel, lDeviceId, strName);
}

// ---- Construction -----------------------------------------------------------------------------------

CJ9Device::CJ9Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName,
                     const uint8_t* ucMAC)
    : CParameterTableDevice(cParameterTable(), pCore, lModel, lDeviceId, strName, ucMAC),
      m_ulModelInputs(ulGetModelInputs(lModel)), m_ulModelOutputs(ulGetModelOutputs(lModel))
{
    // The block transfer is shared code; these method numbers are what make it speak to a J9 unit.
    CFirmwareBlockTransfer::Settings cFirmware;
    cFirmware.pszFamily = "J9";
    cFirmware.lStartMethod = J9_START_FIRMWARE_LOAD;
    cFirmware.lBlockMethod = J9_SEND_FIRMWARE_BLOCK;
    cFirmware.lEndMethod = J9_END_FIRMWARE_LOAD;
    cFirmware.lErrorMethod = J9_FIRMWARE_LOAD_ERROR;
    cFirmware.lRebootMethod = J9_REBOOT;
    CFirmwareBlockTransfer::DialogHooks cDialog;
    // The hooks capture a bare this pointer, which holds because the device owns the transfer.
    cDialog.fnSetProgress = [this](int32_t nValue) { CDeviceDialogs::vSetFirmwareProgress(*this, nValue); };
    cDialog.fnFailed = [this](int32_t lCode) { CDeviceDialogs::vFirmwareLoadFailed(*this, lCode); };
    m_pcFirmwareTransfer = std::make_unique<CFirmwareBlockTransfer>(*this, cFirmware, std::move(cDialog));
    m_pcSettingsSync = std::make_unique<CSettingsSync>(*this, "J9", cSyncHooks());
    m_pcSections = std::make_unique<CSectionTransfer>("J9", cSectionLayout(), cSectionHooks());

    // The device information and every record start at 96000 Hz with no active preset (their
    // constructors); preset images and records are built at their defaults when first used.
    vInitSettingsImage(m_cCurrentSettings);
    vInitSettingsRecord(m_cCurrentSettings, m_sCurrentMemoryInfo, CXPString("Current Settings"));
    // A partner's device carries its brand's logo; model 229 is sold by a partner under no brand row.
    const char* pszLogo = pszPartnerLogoName(*this);
    if (!pszLogo)
        pszLogo = m_ulModelId == 229 ? "LXMLogoRackSVG" : MAKER_LOGO_NAME;
    m_pcLogo = std::make_unique<CXPImage>(pszLogo);
    // Taken once per device and given back in the destructor, so the shared icon lasts as long as
    // one J9 device exists.
    g_cJ9Icons.vAcquire();
    m_sDeviceInfo.vClearMAC();
}

// Defined here, not in the header, because the header only forward-declares the panel, logo and
// firmware transfer types, and a unique_ptr needs the complete type to delete its object.
CJ9Device::~CJ9Device()
{
    // The panel shows the logo: it goes first.
    m_pControlPanel.reset();
    m_pcLogo.reset();
    g_cJ9Icons.vRelease();
}

CXPImage* CJ9Device::pcGetWarningIcon()
{
    return g_cJ9Icons.pcGetWarningIcon();
}

// ---- Defaults ---------------------------------------------------------------------------------------

void CJ9Device::vInitSettingsImage(CJ9ProcObjSet& s) const
{
    // All four inputs and four outputs are filled even on a smaller model, so no part of the image
    // is left without defaults. Gain, delay and level meter share one index over inputs and
    // outputs.
    for (uint32_t e = 0; e < J9_ENTRIES; ++e)
    {
        s.m_cChannelGain[e].vSetDefaults();
        s.m_cDelay[e].vSetDefaults();
        s.m_cChannelMeter[e].m_lLevel = J9_METER_FLOOR;
    }
    for (uint32_t i = 0; i < J9_MAX_INPUTS; ++i)
    {
        // Inputs take the first six frequencies, 63.5 Hz to 2 kHz; outputs take all eight, up to 8
        // kHz.
        for (uint32_t b = 0; b < J9_INPUT_PEQ_BANDS; ++b)
            s.m_cInputPEQ[i][b].vSetDefaultsAtFrequency(s_aulJ9BandFrequencies[b]);
        s.m_cInputHighPass[i].vSetHighPassDefaults();
        for (CDEQObj& cBand : s.m_cInputDEQ[i])
            cBand.vSetDefaults();
        s.m_cCompressor[i].vSetDefaults();
        // The offset is the model's maximum, 2200 for type 203 and 1200 for type 223, so an image
        // belongs to the model it was initialised for.
        s.m_cCompressor[i].vSetThresholdOffset(nGetMaxCompressorThreshold());
        s.m_cCompressorMeter[i].m_lLevel = J9_METER_FLOOR;
    }
    for (uint32_t o = 0; o < J9_MAX_OUTPUTS; ++o)
    {
        for (uint32_t b = 0; b < J9_OUTPUT_PEQ_BANDS; ++b)
            s.m_cOutputPEQ[o][b].vSetDefaultsAtFrequency(s_aulJ9BandFrequencies[b]);
        s.m_cOutputHighPass[o].vSetHighPassDefaults();
        s.m_cOutputLowPass[o].vSetLowPassDefaults();
        for (CDEQObj& cBand : s.m_cOutputDEQ[o])
            cBand.vSetDefaults();
        s.m_cLimiter[o].vSetDefaults();
        s.m_cLimiter[o].vSetThresholdOffset(nGetMaxLimiterThreshold());
        // Cross-points are stored input by input: input 1 to output 2 is entry 1 * 4 + 2 = 6.
        for (uint32_t k = 0; k < J9_MAX_INPUTS; ++k)
            s.m_cMatrixGain[k * J9_MAX_OUTPUTS + o].vSetDefaults();
    }
}

// Touches only links and channel names, so both the current record and the preset records can be
// started with it and then given their own name.
void CJ9Device::vInitChannelNames(J9DeviceMemoryInfo& sRecord) const
{
    const uint32_t nInputs = ulGetModelInputs(m_ulModelId);
    sRecord.vSetDefaultLinks();
    for (uint32_t s = 0; s < J9_NAME_SLOTS; ++s)
    {
        char chName[16];
        // Slots 0 and 1 become Input A and Input B. Outputs start at slot 4, so subtracting 3
        // makes slot 4 read Output 1 and slot 7 Output 4.
        if (s < nInputs)
            std::snprintf(chName, sizeof chName, "Input %c", static_cast<char>('A' + s));
        else
            std::snprintf(chName, sizeof chName, "Output %d", static_cast<int>(s) - 3);
        sRecord.vSetChannelName(s, CXPString(chName));
    }
}

void CJ9Device::vInitSettingsRecord(CJ9ProcObjSet& cSettings, J9DeviceMemoryInfo& sRecord,
                                    const CXPString& strName) const
{
    vInitSettingsImage(cSettings);
    vInitChannelNames(sRecord);
    sRecord.vSetName(strName);
}

// Run by the preset store when a record is first used. The name counts from 1, so slot 0 becomes
// Preset 1.
void CJ9Device::vInitPresetRecord(J9DeviceMemoryInfo& sRecord, size_t nSlot) const
{
    char chName[16];
    std::snprintf(chName, sizeof chName, "Preset %u", static_cast<unsigned>(nSlot + 1));
    vInitChannelNames(sRecord);
    sRecord.vSetName(CXPString(chName));
}

// Preset 1 is slot 0 and preset 50 slot 49; 51 and above give null. Zero is handled first, so the
// subtraction cannot wrap.
CJ9ProcObjSet* CJ9Device::pcGetSettings(uint32_t ulPreset)
{
    if (ulPreset == 0)
        return &m_cCurrentSettings;
    return ulPreset <= J9_PRESET_SLOTS ? &m_cPresetSettings[ulPreset - 1] : nullptr;
}

// Numbered as in pcGetSettings, so one number yields the matching record and image.
J9DeviceMemoryInfo* CJ9Device::pcGetMemoryInfo(uint32_t ulPreset)
{
    if (ulPreset == 0)
        return &m_sCurrentMemoryInfo;
    return ulPreset <= J9_PRESET_SLOTS ? &m_sPresetMemoryInfo[ulPreset - 1] : nullptr;
}

// ---- Firmware ----------------------------------------------------------------------------

uint32_t CJ9Device::ulGetLatestFirmwareVersion()
{
    const int32_t lLine = lGetFirmwareLine(m_ulModelId);
    const CCore* pcCore = pcGetCore();
    // With no firmware line or no core the answer is 0. No version is below 0, so
    // bIsFirmwareUpdateAvailable then says no.
    if (lLine < 0 || !pcCore)
        return 0;
    return pcCore->m_cLatestFirmware[static_cast<size_t>(lLine)].ulVersion;
}

std::wstring CJ9Device::strGetLatestFirmwarePath()
{
    const int32_t lLine = lGetFirmwareLine(m_ulModelId);
    const CCore* pcCore = pcGetCore();
    if (lLine < 0 || !pcCore)
        return std::wstring();
    return pcCore->m_cLatestFirmware[static_cast<size_t>(lLine)].strPath;
}

bool CJ9Device::bIsFirmwareUpdateAvailable()
{
    const uint32_t ulVersion = ulGetFirmwareVersion();
    // A version of 0 means it is not known yet. Without the first test it would count as older
    // than any real release and an update would be offered.
    return ulVersion != 0 && ulVersion < ulGetLatestFirmwareVersion();
}

void CJ9Device::vStoreFirmwareVersion(uint32_t ulVersion)
{
    if (lGetFirmwareLine(m_ulModelId) >= 0)
        m_sDeviceInfo.vSetFirmwareVersion(ulVersion);
}

void CJ9Device::vShowFirmwareUpdated()
{
    // The panel's update button and note follow the version when it is drawn: a unit updated by the
    // batch update, with its panel open, went on offering the load it had just taken.
    vPostOrSendPanelRedraw(pcGetCore(), pcGetControlPanel());
}

// ---- Tile -------------------------------------------------------------------------------------------

// ---- System file ------------------------------------------------------------------------------------

void CJ9Device::vSerialize(CXPArchive& ar)
{
    // The base record comes first in both directions, and the fields after it must be read in the
    // order they are written.
    CDevice::vSerialize(ar);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        m_sDeviceInfo.vSerialize(ar);
        m_cCurrentSettings.vSerialize(ar);
        m_sCurrentMemoryInfo.vSerialize(ar);
        int32_t lUsed = 0;
        // The used presets are counted in a pass of their own because the count goes ahead of the
        // entries. Slots 25 to 49 are neither counted nor written.
        for (uint32_t p = 0; p < J9_DEVICE_PRESETS; ++p)
            lUsed += m_ucPresetUsed[p] ? 1 : 0;
        ar.vWriteInt32(lUsed);
        // If only presets 1 and 7 are used, the count is 2, followed by index 0 and index 6, each
        // with its record and then its image.
        for (uint32_t p = 0; p < J9_DEVICE_PRESETS; ++p)
            if (m_ucPresetUsed[p])
            {
                ar.vWriteInt32(static_cast<int32_t>(p));
                m_sPresetMemoryInfo[p].vSerialize(ar);
                m_cPresetSettings[p].vSerialize(ar);
            }
        return;
    }
    int32_t lVersion = 0;
    // Lowest and highest accepted version are both 1; on any other the load ends before a family
    // field is read.
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 1))
        return;
    m_sDeviceInfo.vSerialize(ar);
    // The base keeps its own copy of the MAC, which is brought in line with the loaded information
    // only if that was read whole.
    if (ar.bIsGood())
        std::memcpy(m_ucMAC, m_sDeviceInfo.pGetMAC(), sizeof m_ucMAC);
    m_cCurrentSettings.vSerialize(ar);
    m_sCurrentMemoryInfo.vSerialize(ar);
    int32_t lCount = 0;
    if (!ar.bIsGood() || !ar.bReadInt32(lCount))
        return;
    // The unit holds presets 1-25: a count or slot index outside them is not a file we wrote, and
    // nothing after it can be trusted.
    if (lCount < 0 || lCount > static_cast<int32_t>(J9_DEVICE_PRESETS))
    {
        // vSerialize returns nothing, so the text is kept for bValidateLoadedSettings to hand on.
        m_strLoadError = CXPString("Error Loading J9 Device Presets. Preset count out of range.\n");
        ar.vSetFailed();
        return;
    }
    for (int32_t n = 0; n < lCount && ar.bIsGood(); ++n)
    {
        int32_t lSlot = -1;
        if (!ar.bReadInt32(lSlot))
            return;
        // Checked before the index reaches the preset arrays. The limit is the 25 presets of the
        // file, not the 50 slots held in memory.
        if (lSlot < 0 || lSlot >= static_cast<int32_t>(J9_DEVICE_PRESETS))
        {
            char chLine[96];
            // This message gives the index as the file holds it, counted from 0, while
            // bValidateLoadedSettings prints the preset number counted from 1.
            std::snprintf(chLine, sizeof chLine,
                          "Error Loading J9 Device Presets. Preset index %d out of range.\n", lSlot);
            m_strLoadError = CXPString(chLine);
            ar.vSetFailed();
            return;
        }
        m_sPresetMemoryInfo[static_cast<size_t>(lSlot)].vSerialize(ar);
        m_cPresetSettings[static_cast<size_t>(lSlot)].vSerialize(ar);
        // Marked used only after both parts were read, so a file that breaks off inside an entry
        // does not mark that slot. If an index comes twice, the later entry overwrites the earlier
        // one.
        if (ar.bIsGood())
            m_ucPresetUsed[lSlot] = 1;
    }
}

// Appends to strError and stops at the first problem, so at most one message is added per call.
bool CJ9Device::bValidateLoadedSettings(CXPString& strError)
{
    // A load error goes first: the load stopped early, and this text names the cause.
    if (!m_strLoadError.m_strString.empty())
    {
        strError += m_strLoadError;
        return false;
    }
    if (!m_cCurrentSettings.bIsValid())
    {
        strError += CXPString("Error Loading J9 Device Current Settings. \n");
        return false;
    }
    for (uint32_t p = 0; p < J9_PRESET_SLOTS; ++p)
    {
        // Unused slots are passed over before their image is touched, which also avoids building a
        // default image just to check it.
        if (!m_ucPresetUsed[p] || m_cPresetSettings[p].bIsValid())
            continue;
        char chLine[80];
        std::snprintf(chLine, sizeof chLine, "Error Loading J9 Device Preset Settings. Preset: %u\n", p + 1);
        strError += CXPString(chLine);
        return false;
    }
    return true;
}
