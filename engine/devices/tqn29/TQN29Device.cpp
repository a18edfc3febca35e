/*
 * Builds a sixteen-output device at its defaults, stores and loads its record in a system file,
 * and hands transfers, preset recalls and unit messages to helper objects made in the constructor.
 * Settings index 0 means the current image and 1-30 the stored presets, each image paired with a
 * memory record of the same index. A load fills scratch objects first and takes the comms mutex
 * only to apply them. The firmware queries read the core's table of newest images.
 */
#include "devices/tqn29/TQN29Device.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DeviceTypeTable.h"
#include "devices/tqn29/TQN29Panel.h"
#include "devices/common/FamilyIconCache.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/PINGate.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/PresetImageArchive.h"
#include "devices/common/RemoteFileTransfer.h"
#include "devices/tqn29/TQN29DeviceCommandSet.h"
#include "devices/tqn29/TQN29DevicePresets.h"
#include "devices/tqn29/TQN29DeviceReplies.h"
#include "devices/tqn29/TQN29DeviceSync.h"
#include "devices/tqn29/TQN29ParameterTable.h"
#include "foundation/ByteOrder.h"
#include "graphics/XPImage.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{

// Entry of the TQN29 firmware images in the core's table of newest images.
constexpr size_t TQN29_FIRMWARE_SLOT = 11;
constexpr int32_t TQN29_FIRST_MODEL = 502;
constexpr int32_t TQN29_MODEL_RANGE = 6;
// Outputs by type code - 502 (types 502-507).
constexpr uint8_t TQN29_MODEL_OUTPUTS[TQN29_MODEL_RANGE] = {16, 0, 0, 16, 0, 16};
// Version 2 added the remote file at the end of the record; another change of layout needs a new
// number and its own branch in vSerialize.
constexpr int32_t TQN29_RECORD_VERSION = 2;
constexpr uint32_t TQN29_NAME_WAIT_MS = 50;

// The family's tile icons, shared by its devices.
CFamilyIconCache g_cTQN29Icons;

} // namespace

// ---- Types ----------------------------------------------------------------------------------------------

uint32_t CTQN29Device::ulGetModelOutputs(int32_t lModel)
{
    const int32_t n = lModel - TQN29_FIRST_MODEL;
    // Type 505 gives n = 3 and 16 outputs, type 503 gives n = 1 and none. The range test runs
    // before the table is indexed, so a code below 502 (negative n) also answers 0.
    return n >= 0 && n < TQN29_MODEL_RANGE ? TQN29_MODEL_OUTPUTS[n] : 0;
}

CXPImage* CTQN29Device::pcGetWarningIcon()
{
    return g_cTQN29Icons.pcGetWarningIcon();
}

CXPImage* CTQN29Device::pcGetLockIcon()
{
    return g_cTQN29Icons.pcGetLockIcon();
}

CDevice* pcCreateTQN29Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName)
{
    // A code without outputs would make a device with no channel to show, send or lay out.
    const CDeviceTypeInfo* pcRow = CDeviceTypeTable::pcFind(lModel);
    // Type 504 lies in the family's range but has no outputs, so it ends here, as does a code
    // whose type row is absent or belongs to another family.
    if (CTQN29Device::ulGetModelOutputs(lModel) == 0 || !pcRow || pcRow->eFamily != DEVICE_FAMILY_TQN29)
        return nullptr;
    return new CTQN29Device(pCore, lModel, lDeviceId, strName);
}

// ---- Construction ---------------------------------------------------------------------------------------

CTQN29Device::CTQN29Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName,
                           const uint8_t* ucMAC)
    : CParameterTableDevice(CTQN29ParameterTable::cGet(), pCore, lModel, lDeviceId, strName, ucMAC),
      m_acPresetProcObjs([this](CTQN29ProcObjSet& cSet) { vInitSettingsSet(cSet); })
{
    // The information records start at the family's defaults (TQN29DeviceInfo).
    m_sCurrentMemoryInfo.vSetDefaults(CXPString("Current Settings"));
    // The record's own defaults are set just before this because vInitMemoryRecord writes only
    // some of its fields and leaves the rest as they are.
    vInitSettingsRecord(m_cCurrentProcObjs, m_sCurrentMemoryInfo, CXPString("Current Settings"));
    // The presets' images are built at these defaults when first used (m_acPresetProcObjs).
    for (size_t p = 0; p < TQN29_NUM_PRESETS; ++p)
    {
        char chName[16];
        // Slots count from 0 and names from 1: slot 29 becomes "Preset 30".
        std::snprintf(chName, sizeof chName, "Preset %u", static_cast<unsigned>(p + 1));
        m_acPresetMemInfo[p].vSetDefaults(CXPString(chName));
        vInitMemoryRecord(m_acPresetMemInfo[p], CXPString(chName));
    }
    for (uint32_t k = 0; k < TQN29_NUM_NETWORK_INPUTS; ++k)
    {
        char chName[24];
        std::snprintf(chName, sizeof chName, "Dante In %u", k + 1);
        m_strNetworkInputNames[k] = CXPString(chName);
    }
    const char* pszLogo = bIsOKTDevice()   ? "OKTLogoNoBackgroundSVG"
                          : bIsWENDevice() ? "WENLogoSVG"
                                           : "QVLLogoRackSVG";
    m_pcLogo = std::make_unique<CXPImage>(pszLogo);
    g_cTQN29Icons.vAcquire();
    // The sync object must exist before the replies object, which is given a reference to it.
    m_pcSync = std::make_unique<CTQN29DeviceSync>(*this);
    m_pcPresets = std::make_unique<CTQN29DevicePresets>(*this);
    m_pcReplies = std::make_unique<CTQN29DeviceReplies>(*this, *m_pcSync);
    vMakeFirmwareAndGate();
    // Looks the panel up at each call, so a panel built or removed later is seen at once; until
    // there is one the answer is null.
    m_fnPanel = [this]() -> ITQN29Panel* { return m_pControlPanel.get(); };
}

CTQN29Device::~CTQN29Device()
{
    // The panel's controls read the device while they go.
    m_pControlPanel.reset();
    m_pcLogo.reset();
    // Pairs with vAcquire in the constructor; the cache is shared by the family's devices, so the
    // two calls must stay balanced.
    g_cTQN29Icons.vRelease();
}

// ---- Defaults -------------------------------------------------------------------------------------------

void CTQN29Device::vInitSettingsRecord(CTQN29ProcObjSet& cSet, TQN29DeviceMemoryInfo& sRecord,
                                       const CXPString& strName)
{
    vInitSettingsSet(cSet);
    vInitMemoryRecord(sRecord, strName);
}

// Serves the current settings, presets built on first use and images being loaded, so all three
// start from the same values.
void CTQN29Device::vInitSettingsSet(CTQN29ProcObjSet& s) const
{
    for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
    {
        s.m_cOutputGain[o].vSetDefaults();
        s.m_cOffsetGain[o].vSetDefaults();
        s.m_cDelay[o].vSetDefaults();
        s.m_cOutputMeter[o].m_lLevel = TQN29_METER_FLOOR;
    }
    for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
    {
        // Bands are stored output by output: output 2, band 5 is element 2 * 16 + 5 = 37 and
        // starts at 17500, which is 175 Hz.
        for (uint32_t b = 0; b < TQN29_NUM_PEQ_BANDS; ++b)
            s.m_cPEQ[o * TQN29_NUM_PEQ_BANDS + b].vSetDefaultsAtFrequency(TQN29_BAND_FREQUENCIES[b]);
        s.m_cHPF[o].vSetHighPassDefaults();
        s.m_cLPF[o].vSetLowPassDefaults();
        s.m_cLimiter[o].vSetDefaults();
        // Follows vSetDefaults because it shifts the threshold already in place.
        s.m_cLimiter[o].vSetThresholdOffset(TQN29_LIMITER_OFFSET); // also raises the threshold by it
        s.m_cInputGain[o].vSetDefaults();
        // Network input k feeds output k; every other crossing is muted.
        for (uint32_t k = 0; k < TQN29_NUM_NETWORK_INPUTS; ++k)
        {
            // The input is the major index here: input 3 to output 5 is element 3 * 16 + 5 = 53.
            // The crossings left open are elements 0, 17, 34 and so on up to 255.
            CGainObj& cCrossPoint = s.m_cMatrixGain[k * TQN29_NUM_OUTPUTS + o];
            cCrossPoint.vSetDefaults();
            if (k != o)
                cCrossPoint.m_ucFlags |= 0x01;
        }
    }
}

void CTQN29Device::vInitMemoryRecord(TQN29DeviceMemoryInfo& sRecord, const CXPString& strName) const
{
    sRecord.ucLayout = 0;
    sRecord.ulSampleRate = TQN29_SAMPLE_RATE;
    const bool bLettered = bHasLetteredOutputs();
    for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
    {
        // An output starts linked with itself alone: output 3 gets 0x8 in all three masks.
        sRecord.aulLinkMask[o] = 1u << o;
        sRecord.aulLinkMask2[o] = 1u << o;
        sRecord.aulLinkMask3[o] = 1u << o;
        char chName[16];
        if (bLettered)
            std::snprintf(chName, sizeof chName, "Output %c", static_cast<char>('A' + o));
        else
            std::snprintf(chName, sizeof chName, "Output %u", o + 1);
        sRecord.vSetOutputName(o, CXPString(chName));
    }
    sRecord.vSetName(strName);
}

CTQN29ProcObjSet* CTQN29Device::pcGetSettings(uint32_t ulIndex)
{
    if (ulIndex == 0)
        return &m_cCurrentProcObjs;
    // Index 1 is slot 0 and index 30 slot 29; 31 gives null. Asking for a preset builds its image
    // if it has not been used yet.
    return ulIndex <= TQN29_NUM_PRESETS ? &m_acPresetProcObjs[ulIndex - 1] : nullptr;
}

TQN29DeviceMemoryInfo* CTQN29Device::pcGetMemoryInfo(uint32_t ulIndex)
{
    if (ulIndex == 0)
        return &m_sCurrentMemoryInfo;
    return ulIndex <= TQN29_NUM_PRESETS ? &m_acPresetMemInfo[ulIndex - 1] : nullptr;
}

void CTQN29Device::vClearEQBypass()
{
    // Switches and masks are cleared together, since a mask left behind would name bands of
    // settings that are gone.
    m_abEQBypassed.fill(0);
    m_aulEQBypassBandMask.fill(0);
}

// ---- Device record in the system file -------------------------------------------------------------------

void CTQN29Device::vSerialize(CXPArchive& ar)
{
    // The base record comes first in both directions. Version, information record, images and
    // remote file follow, and the load must read them in the order the store writes them.
    CDevice::vSerialize(ar);
    if (ar.bIsStoring())
    {
        // Held for the whole store, so the comms thread cannot change a record between two parts
        // of it.
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        ar.vWriteInt32(TQN29_RECORD_VERSION);
        m_sDeviceInfo.vSerialize(ar);
        presetimages::vStoreImages(ar, *this);
        m_cRemoteFile.bSerialize(ar);
        return;
    }

    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion))
        return;
    if (lVersion != 1 && lVersion != TQN29_RECORD_VERSION)
    {
        // Nothing after a record of another version can be found: the whole load fails.
        std::printf("TQN29 device archive: record version %d refused\n", lVersion);
        ar.vSetFailed();
        return;
    }

    // The whole record into scratch first: a damaged or cut record leaves the device as it was.
    TQN29DeviceInfo sInfo = m_sDeviceInfo;
    presetimages::SLoaded<TQN29DeviceMemoryInfo, CTQN29ProcObjSet> cImages;
    auto pcRemoteFile = std::make_unique<CRemoteFile>();
    sInfo.vSerialize(ar);
    presetimages::bLoadImages<TQN29DeviceMemoryInfo, CTQN29ProcObjSet>(
        ar, *this, "TQN29", [this](CTQN29ProcObjSet& cSet) { vInitSettingsSet(cSet); }, cImages);
    // Version 1 records were written before units held a wall-remote file.
    const bool bRemoteFile = lVersion == TQN29_RECORD_VERSION;
    // A failed remote file marks the archive as failed, so the one test below covers every part of
    // the record.
    if (bRemoteFile && ar.bIsGood() && !pcRemoteFile->bSerialize(ar))
        ar.vSetFailed();
    if (!ar.bIsGood())
    {
        std::printf("TQN29 device archive: record of device %d cut short or damaged, not loaded\n",
                    m_ulDeviceId);
        ar.vSetFailed();
        return;
    }

    // Locked only after all reading is done: the comms thread waits just for the copying, and sees
    // the new records and images appear together.
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    m_sDeviceInfo = sInfo;
    // The address is kept both in the information record and in the device, so both copies must
    // change together.
    std::memcpy(m_ucMAC, sInfo.aucMAC, sizeof m_ucMAC);
    presetimages::vApplyImages(*this, cImages);
    // A version 1 record carries no remote file, so the device keeps the one it has.
    if (bRemoteFile)
        m_cRemoteFile = *pcRemoteFile;
}

// ---- Transfer and presets ------------------------------------------------------------------------------

void CTQN29Device::vAddCommsMessage(CCommsMessage* pMessage)
{
    vQueueCommsMessage(pMessage, eQueueAtEndUnlessBulk, true);
}

void CTQN29Device::vSyncSettings(uint32_t ulMode)
{
    m_pcSync->vSync(ulMode);
}

CDeviceSettingsBlob* CTQN29Device::pcGetSettingsBlob()
{
    return m_pcSync->pcGetSettingsBlob();
}

void CTQN29Device::vApplySettingsBlob(CDeviceSettingsBlob* pBlob)
{
    m_pcSync->vApplySettingsBlob(pBlob);
    // The panel draws the settings now current: a redraw alone keeps the curves of those before.
    vRebuildPanelCurves();
    // Tested here because vMessagePanel does not stop without a panel: it would pass on a panel
    // address of 0.
    if (pcFamilyPanel())
        vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

void CTQN29Device::vRecallPreset(uint32_t ulPreset)
{
    m_pcPresets->vRecall(ulPreset);
}

void CTQN29Device::vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload)
{
    m_pcReplies->vHandleDeviceMessage(ulMethod, ulLength, pchPayload);
}

bool CTQN29Device::bIsPanelShowingOutputs() const
{
    const IDevicePanel* pcPanel = pcFamilyPanel();
    if (!pcPanel || !pcPanel->bIsShown())
        return false;
    const int32_t nView = pcPanel->nGetView();
    return nView == TQN29_VIEW_OUTPUTS_1_8 || nView == TQN29_VIEW_OUTPUTS_9_16;
}

void CTQN29Device::vMessagePanel(uint32_t ulMessage) const
{
    IDevicePanel* pcPanel = pcFamilyPanel();
    CBaseControlPanel* pcBase = pcPanel ? pcPanel->pcGetBasePanel() : nullptr;
    // The panel's address travels as an integer in the message, and the program's global core
    // stands in when the device was given none.
    vPostOrSendPanelMessage(m_pCore ? m_pCore : g_pCore, ulMessage, reinterpret_cast<uint64_t>(pcBase));
}

// ---- Checks ---------------------------------------------------------------------------------------------

bool CTQN29Device::bValidateLoadedSettings(CXPString& strError)
{
    if (!m_cCurrentProcObjs.bIsValid())
    {
        strError += CXPString("Error Loading TQN29 Device Current Settings. \n");
        return false;
    }
    for (uint32_t p = 0; p < TQN29_NUM_PRESETS; ++p)
    {
        // The used flag is tested first so that an unused preset's image is not touched, which
        // would build it merely to check its defaults.
        if (m_abPresetUsed[p] && !m_acPresetProcObjs[p].bIsValid())
        {
            char chLine[80];
            std::snprintf(chLine, sizeof chLine, "Error Loading TQN29 Device Preset Settings. Preset: %u\n",
                          p + 1);
            strError += CXPString(chLine);
            // Stops at the first bad preset, so one call adds at most one line to strError and
            // keeps the text already there.
            return false;
        }
    }
    return true;
}

// ---- Firmware and names ---------------------------------------------------------------------------------

uint32_t CTQN29Device::ulGetLatestFirmwareVersion()
{
    const CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    // Without a core the answer is 0, and bIsFirmwareUpdateAvailable is then false, as no version
    // is below 0.
    return pcCore ? pcCore->m_cLatestFirmware[TQN29_FIRMWARE_SLOT].ulVersion : 0;
}

std::wstring CTQN29Device::strGetLatestFirmwarePath()
{
    const CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    // Read from the same slot as the version, so path and version describe one image.
    return pcCore ? pcCore->m_cLatestFirmware[TQN29_FIRMWARE_SLOT].strPath : std::wstring();
}

bool CTQN29Device::bIsFirmwareUpdateAvailable()
{
    const uint32_t ulVersion = ulGetFirmwareVersion();
    // Version 0 means unknown; without the first test such a unit would be offered any image the
    // core knows.
    return ulVersion != 0 && ulVersion < ulGetLatestFirmwareVersion();
}

void CTQN29Device::vSendDeviceName()
{
    vSendDeviceNameMessage(static_cast<int32_t>(TQN29_NAME_WAIT_MS));
}

CXPString CTQN29Device::strGetChannelName(uint32_t ulChannel)
{
    // Each preset's record holds output names of its own; replacing the current record therefore
    // changes the names answered here.
    return m_sCurrentMemoryInfo.strGetOutputName(ulChannel);
}
