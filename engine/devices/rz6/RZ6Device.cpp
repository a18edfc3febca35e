/*
 * Sets up an RZ6 device with its default settings and answers simple questions about its model,
 * lock, firmware and active preset. The constructor fills the current set and the memory records
 * at once, while a preset's processing set is built through vInitSettingsSet on first use.
 * Settings are addressed by one index, 0 for the current ones and 1-100 for the presets, which
 * pcGetSettings and pcGetMemoryInfo must map alike. The devices share one icon cache, acquired in
 * the constructor and released in the destructor.
 */
#include "devices/rz6/RZ6Device.h"

#include "core/Core.h"
#include "core/DeviceTypeTable.h"
#include "devices/common/BrandLogo.h"
#include "devices/common/FamilyIconCache.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/rz6/RZ6DeviceCommandSet.h"
#include "devices/rz6/RZ6DevicePresets.h"
#include "devices/rz6/RZ6DeviceReplies.h"
#include "devices/rz6/RZ6DeviceSync.h"
#include "devices/rz6/RZ6ParameterTable.h"
#include "graphics/XPImage.h"

#include <cstdio>

namespace
{

// Entry of the RZ6 firmware images in the core's table of newest images.
constexpr size_t RZ6_FIRMWARE_SLOT = 0;

// The family's tile icons, shared by its devices.
CFamilyIconCache g_cRZ6Icons;

} // namespace

// ---- Models ---------------------------------------------------------------------------------------------

bool CRZ6Device::bIsRZ6Model(int32_t lModel)
{
    // The range returns its answer at once, so its gaps never reach the second test. The channel
    // counts and pcCreateRZ6Device depend on this list: a new code needs an entry here and a row
    // of this family in the device-type table, or no device is made.
    if (lModel >= 301 && lModel <= 324)
        return !(lModel >= 307 && lModel <= 310) && lModel != 319;
    return lModel == 235 || lModel == 240 || lModel == 241;
}

uint32_t CRZ6Device::ulGetModelInputs(int32_t lModel)
{
    return bIsRZ6Model(lModel) ? RZ6_NUM_INPUTS : 0;
}

uint32_t CRZ6Device::ulGetModelOutputs(int32_t lModel)
{
    return bIsRZ6Model(lModel) ? RZ6_NUM_OUTPUTS : 0;
}

CXPImage* CRZ6Device::pcGetWarningIcon()
{
    return g_cRZ6Icons.pcGetWarningIcon();
}

CXPImage* CRZ6Device::pcGetLockIcon()
{
    return g_cRZ6Icons.pcGetLockIcon();
}

CDevice* pcCreateRZ6Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName)
{
    // Codes without channels (307-310, 319) are no RZ6 units: a device of none would have no
    // channel to show or send.
    const CDeviceTypeInfo* pcRow = CDeviceTypeTable::pcFind(lModel);
    // The device is made without a MAC, so it starts with the constructor's null default.
    if (!CRZ6Device::bIsRZ6Model(lModel) || !pcRow || pcRow->eFamily != DEVICE_FAMILY_RZ6)
        return nullptr;
    return new CRZ6Device(pCore, lModel, lDeviceId, strName);
}

// ---- Construction ---------------------------------------------------------------------------------------

CRZ6Device::CRZ6Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName,
                       const uint8_t* ucMAC)
    : CParameterTableDevice(CRZ6ParameterTable::cGet(), pCore, lModel, lDeviceId, strName, ucMAC),
      m_acPresetProcObjs([this](CRZ6ProcObjSet& cSet) { vInitSettingsSet(cSet); })
{
    m_cInfo.ulSampleRate = RZ6_SAMPLE_RATE;
    m_cInfo.ucReserved = 64;

    vInitSettingsRecord(m_cCurrentProcObjs, m_cCurrentMemoryInfo, CXPString("Current Settings"));
    vClearEQBypassAll();
    // The presets' sets are built at these defaults when first used (m_acPresetProcObjs).
    for (size_t p = 0; p < RZ6_NUM_PRESETS; ++p)
    {
        // The name counts from 1 while p counts from 0: record 0 is "Preset 1" and record 99
        // "Preset 100", which fits the 16 bytes with its zero.
        char chName[16];
        std::snprintf(chName, sizeof chName, "Preset %u", static_cast<unsigned>(p + 1));
        vInitMemoryRecord(m_acPresetMemoryInfo[p], CXPString(chName));
    }

    const char* pszPartnerLogo = pszPartnerLogoName(*this);
    m_pcOEMLogo = std::make_unique<CXPImage>(pszPartnerLogo ? pszPartnerLogo : MAKER_LOGO_NAME);
    // Pairs with vRelease in the destructor; the two must stay balanced, since the cache is shared
    // by all devices of the family.
    g_cRZ6Icons.vAcquire();
    vMakeTransferParts();
    // The control panel is built when first opened, on the main thread.
}

CRZ6Device::~CRZ6Device()
{
    // The panel shows this device: it goes first.
    {
        // The reply handlers read the panel pointer under this mutex, so holding it keeps the
        // panel from vanishing while one of them uses it. The inner block releases the mutex
        // before the rest is taken down.
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        m_pControlPanel.reset();
    }
    m_pcOEMLogo.reset();
    g_cRZ6Icons.vRelease();
}

// ---- Defaults -------------------------------------------------------------------------------------------

void CRZ6Device::vInitSettingsRecord(CRZ6ProcObjSet& cSet, RZ6DeviceMemoryInfo& sRecord,
                                     const CXPString& strName)
{
    vInitSettingsSet(cSet);
    vInitMemoryRecord(sRecord, strName);
}

void CRZ6Device::vInitSettingsSet(CRZ6ProcObjSet& s) const
{
    // The sets are flat arrays with one channel's bands side by side: band 3 of input 2 is input
    // PEQ entry 2 * 8 + 3 = 19.
    for (uint32_t c = 0; c < RZ6_NUM_CHANNELS; ++c)
    {
        s.m_cChannelGain[c].vSetDefaults();
        s.m_cDelay[c].vSetDefaults();
        s.m_cChannelMeter[c].m_lLevel = RZ6_METER_FLOOR;
    }
    for (uint32_t i = 0; i < RZ6_NUM_INPUTS; ++i)
    {
        for (uint32_t b = 0; b < RZ6_INPUT_PEQ_BANDS; ++b)
            s.m_cInputPEQ[i * RZ6_INPUT_PEQ_BANDS + b].vSetDefaultsAtFrequency(RZ6_INPUT_BAND_FREQUENCIES[b]);
        s.m_cInputHighPass[i].vSetHighPassDefaults();
        for (uint32_t b = 0; b < RZ6_DEQ_BANDS; ++b)
        {
            CDEQObj& cBand = s.m_cInputDEQ[i * RZ6_DEQ_BANDS + b];
            cBand.vSetDefaults();
            // The offset shifts the threshold already in the object, so the defaults have to be
            // set before it; the compressors and limiters below follow the same order.
            cBand.vSetThresholdOffset(RZ6_DYNAMICS_OFFSET); // also raises the threshold by it
        }
        s.m_cInputGEQ[i].vSetDefaults();
        s.m_cCompressor[i].vSetDefaults();
        s.m_cCompressorMeter[i].m_lLevel = RZ6_METER_FLOOR;
        s.m_cCompressor[i].vSetThresholdOffset(RZ6_DYNAMICS_OFFSET);
    }
    for (uint32_t o = 0; o < RZ6_NUM_OUTPUTS; ++o)
    {
        for (uint32_t b = 0; b < RZ6_OUTPUT_PEQ_BANDS; ++b)
            s.m_cOutputPEQ[o * RZ6_OUTPUT_PEQ_BANDS + b].vSetDefaultsAtFrequency(
                RZ6_OUTPUT_BAND_FREQUENCIES[b]);
        s.m_cOutputHighPass[o].vSetHighPassDefaults();
        s.m_cOutputLowPass[o].vSetLowPassDefaults();
        s.m_cLimiter[o].vSetDefaults();
        s.m_cLimiter[o].vSetThresholdOffset(RZ6_DYNAMICS_OFFSET);
        // Inputs A and C feed outputs 1, 3, 5, 7; B and D outputs 2, 4, 6, 8.
        for (uint32_t k = 0; k < RZ6_NUM_INPUTS; ++k)
        {
            CGainObj& cCrossPoint = s.m_cMatrixGain[k * RZ6_NUM_OUTPUTS + o];
            cCrossPoint.vSetDefaults();
            // Bit 0x01 takes a cross-point out of the routing. Input B (k = 1) to output 1 (o = 0)
            // sums to 1, odd, and gets the bit; B to output 4 (o = 3) sums to 4 and keeps feeding.
            // The bit is added after vSetDefaults so that the other default flags stay.
            if ((k + o) % 2 == 1)
                cCrossPoint.m_ucFlags |= 0x01;
        }
        s.m_strFIRName[o] = CXPString();
    }
    s.m_alFIRTaps.fill(0);
}

void CRZ6Device::vInitMemoryRecord(RZ6DeviceMemoryInfo& sRecord, const CXPString& strName) const
{
    sRecord.ucRoutingMode = 0;
    sRecord.vClearFIR();
    sRecord.ulSampleRate = RZ6_SAMPLE_RATE;
    sRecord.vSetDefaultLinks();
    // Some models letter their outputs, so channel 4 becomes "Output A" or "Output 1", and channel
    // 11 "Output H" or "Output 8".
    const bool bLettered = bHasLetteredOutputs();
    for (uint32_t c = 0; c < RZ6_NUM_CHANNELS; ++c)
    {
        char chName[16];
        if (c < RZ6_NUM_INPUTS)
            std::snprintf(chName, sizeof chName, "Input %c", static_cast<char>('A' + c));
        else if (bLettered)
            std::snprintf(chName, sizeof chName, "Output %c", static_cast<char>('A' + c - RZ6_NUM_INPUTS));
        else
            std::snprintf(chName, sizeof chName, "Output %u", c - RZ6_NUM_INPUTS + 1);
        sRecord.vSetChannelName(c, CXPString(chName));
    }
    sRecord.vSetName(strName);
}

void CRZ6Device::vClearEQBypassAll()
{
    // Both arrays are cleared together: saved bits left from the former settings would name bands
    // that bypass-all never touched in the new ones.
    m_abEQBypassAll.fill(0);
    m_aulEQBypassSaved.fill(0);
}

CRZ6ProcObjSet* CRZ6Device::pcGetSettings(uint32_t ulIndex)
{
    if (ulIndex == 0)
        return &m_cCurrentProcObjs;
    // Index 1 is preset 0, 100 is preset 99, and 101 gives null. Asking for a preset's set builds
    // it if it was not used before, so callers that only need the record should use
    // pcGetMemoryInfo.
    return ulIndex <= RZ6_NUM_PRESETS ? &m_acPresetProcObjs[ulIndex - 1] : nullptr;
}

RZ6DeviceMemoryInfo* CRZ6Device::pcGetMemoryInfo(uint32_t ulIndex)
{
    if (ulIndex == 0)
        return &m_cCurrentMemoryInfo;
    return ulIndex <= RZ6_NUM_PRESETS ? &m_acPresetMemoryInfo[ulIndex - 1] : nullptr;
}

// ---- Checks ---------------------------------------------------------------------------------------------

bool CRZ6Device::bValidateLoadedSettings(CXPString& strError)
{
    if (!m_cCurrentProcObjs.bIsValid())
    {
        strError += CXPString("Error Loading RZ6 Device Current Settings. \n");
        return false;
    }
    for (uint32_t p = 0; p < RZ6_NUM_PRESETS; ++p)
    {
        // The used flag is tested first, so an unused preset does not get its set built just for
        // this check. The search ends at the first bad preset, and its text is appended to what
        // strError already holds.
        if (m_abPresetUsed[p] && !m_acPresetProcObjs[p].bIsValid())
        {
            char chLine[80];
            std::snprintf(chLine, sizeof chLine, "Error Loading RZ6 Device Preset Settings. Preset: %u\n",
                          p + 1);
            strError += CXPString(chLine);
            return false;
        }
    }
    return true;
}

// ---- Counts and simple answers --------------------------------------------------------------------------

uint32_t CRZ6Device::ulGetNumInputs()
{
    // The count follows the model code, so a code outside the family gives 0 here, while
    // ulGetMaxChannels stays at 12.
    return ulGetModelInputs(m_ulModelId);
}

uint32_t CRZ6Device::ulGetNumOutputs()
{
    return ulGetModelOutputs(m_ulModelId);
}

uint32_t CRZ6Device::ulGetNumChannels()
{
    return ulGetNumInputs() + ulGetNumOutputs();
}

uint32_t CRZ6Device::ulGetMaxChannels()
{
    return RZ6_NUM_CHANNELS;
}

bool CRZ6Device::bIsLocked()
{
    // Bits above the low 16 do not lock the device: 0x00030000 counts as unlocked, 0x00030001 as
    // locked.
    return (m_cInfo.ulLockCode & 0xFFFFu) != 0;
}

uint32_t CRZ6Device::ulGetFirmwareVersion()
{
    return m_cInfo.ulFirmwareVersion;
}

uint32_t CRZ6Device::ulGetLatestFirmwareVersion()
{
    // A device without a core of its own uses the global one; with neither, the version is 0 and
    // the path below is empty.
    const CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    return pcCore ? pcCore->m_cLatestFirmware[RZ6_FIRMWARE_SLOT].ulVersion : 0;
}

std::wstring CRZ6Device::strGetLatestFirmwarePath()
{
    const CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    return pcCore ? pcCore->m_cLatestFirmware[RZ6_FIRMWARE_SLOT].strPath : std::wstring();
}

bool CRZ6Device::bIsFirmwareUpdateAvailable()
{
    const uint32_t ulVersion = ulGetFirmwareVersion();
    // When no newer image is known the latest version is 0, and no unsigned version is below that,
    // so the answer is false without a further test.
    return ulVersion != 0 && ulVersion < ulGetLatestFirmwareVersion();
}

void CRZ6Device::vClearDialogOpenFlag()
{
    m_bDialogOpen = false;
}

CXPString CRZ6Device::strGetChannelName(uint32_t ulChannel)
{
    return m_cCurrentMemoryInfo.strGetChannelName(ulChannel);
}

uint32_t CRZ6Device::ulGetPrefixLength()
{
    return m_cNetworkSettings.ucPrefixLength;
}

int32_t CRZ6Device::nGetActivePreset()
{
    // The top bit is masked off before the number becomes an index: 0x85 gives 5 - 1 = 4, and 0x80
    // gives -1. The result counts presets from 0, so pcGetSettings needs it plus 1.
    return static_cast<int32_t>(m_cInfo.ucActivePreset & 0x7F) - 1;
}
