/*
 * Implements the device object of the RZ7 family: which model codes exist, what a fresh device
 * contains, and how requests reach the parts that do the work. The constructor fills the current
 * settings with defaults, then creates the helpers for synchronising, replies, presets, commands,
 * file transfer, firmware and the PIN; many later methods simply forward to them. The helpers hold
 * a reference to the device and share its records, so they live and die with it. Settings and
 * memory records are addressed by one index, 0 for the current ones and 1 to 100 for presets. The
 * control panel exists only after it has been opened, so code that uses it has to cope with none.
 */
#include "devices/rz7/RZ7Device.h"

#include "core/Core.h"
#include "core/DevicePanel.h"
#include "core/DeviceTypeTable.h"
#include "devices/common/AskingCommandLock.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/FamilyIconCache.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/PINGate.h"
#include "devices/common/RemoteFileTransfer.h"
#include "devices/rz7/RZ7DeviceCommands.h"
#include "devices/rz7/RZ7Panel.h"
#include "devices/common/PanelOpening.h"
#include "devices/common/PanelMessages.h"
#include "devices/rz7/RZ7DevicePresets.h"
#include "devices/rz7/RZ7DeviceReplies.h"
#include "devices/rz7/RZ7DeviceSync.h"
#include "devices/rz7/RZ7ParameterTable.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"

#include <cstdio>

namespace
{

// Entry of the RZ7 firmware images in the core's table of newest images.
constexpr size_t RZ7_FIRMWARE_SLOT = 10;
constexpr int32_t RZ7_FIRST_MODEL = 501;
// The range covers codes 501 to 526. A new code beyond it needs a larger range and a row in the
// table; rows left out would be zero and so count as no unit.
constexpr int32_t RZ7_MODEL_RANGE = 26;

// The family's tile icons, shared by its devices.
CFamilyIconCache g_cRZ7Icons;

// Counts by model code - 501: analogue inputs, outputs, network inputs (as many network outputs).
// A code of the range that is no unit of the family has none of any.
struct SRZ7ModelCounts
{
    uint8_t ucInputs, ucOutputs, ucNetwork;
};
// Code 508 is the one unit with analogue channels and no network channels.
constexpr SRZ7ModelCounts RZ7_MODEL_COUNTS[RZ7_MODEL_RANGE] = {
    {8, 8, 8}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},            // 501-505
    {8, 8, 8}, {0, 0, 0}, {8, 8, 0}, {0, 0, 0}, {0, 0, 0},            // 506-510
    {4, 8, 8}, {4, 8, 8}, {4, 8, 8}, {4, 8, 8},                       // 511-514
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, // 515-520
    {4, 8, 8}, {4, 8, 8}, {4, 8, 8}, {4, 8, 8}, {4, 8, 8}, {4, 8, 8}, // 521-526
};

// Codes outside the range get zero counts instead of an error, so callers need no check of their
// own. Model 508 is index 7 and gives 8, 8 and 0; model 500 gives index -1 and three zeros.
SRZ7ModelCounts cRZ7Counts(int32_t lModel)
{
    const int32_t n = lModel - RZ7_FIRST_MODEL;
    return n >= 0 && n < RZ7_MODEL_RANGE ? RZ7_MODEL_COUNTS[n] : SRZ7ModelCounts{0, 0, 0};
}

} // namespace

// ---- Models ---------------------------------------------------------------------------------------------

bool CRZ7Device::bIsRZ7Model(int32_t lModel)
{
    // The output count serves as the mark of a real unit, since a row with channels has eight
    // outputs and an empty row has none.
    return cRZ7Counts(lModel).ucOutputs != 0;
}

uint32_t CRZ7Device::ulGetModelInputs(int32_t lModel)
{
    return cRZ7Counts(lModel).ucInputs;
}

uint32_t CRZ7Device::ulGetModelOutputs(int32_t lModel)
{
    return cRZ7Counts(lModel).ucOutputs;
}

uint32_t CRZ7Device::ulGetModelNetworkChannels(int32_t lModel)
{
    return cRZ7Counts(lModel).ucNetwork;
}

CXPImage* CRZ7Device::pcGetWarningIcon()
{
    return g_cRZ7Icons.pcGetWarningIcon();
}

CXPImage* CRZ7Device::pcGetLockIcon()
{
    return g_cRZ7Icons.pcGetLockIcon();
}

CDevice* pcCreateRZ7Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName)
{
    // Codes of the range without channels are no RZ7 units: a device of none would have no channel
    // to show or send, and its panel nothing to lay out.
    const CDeviceTypeInfo* pcRow = CDeviceTypeTable::pcFind(lModel);
    // The model has to be known in both places: the count table here and the core's device-type
    // table, where its row must name this family. The row is tested for null before its family is
    // read.
    if (!CRZ7Device::bIsRZ7Model(lModel) || !pcRow || pcRow->eFamily != DEVICE_FAMILY_RZ7)
        return nullptr;
    return new CRZ7Device(pCore, lModel, lDeviceId, strName);
}

// ---- Construction ---------------------------------------------------------------------------------------

CRZ7Device::CRZ7Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName,
                       const uint8_t* ucMAC)
    : CParameterTableDevice(CRZ7ParameterTable::cGet(), pCore, lModel, lDeviceId, strName, ucMAC),
      m_ulModelInputs(ulGetModelInputs(lModel)),
      m_acPresetProcObjs([this](CRZ7ProcObjSet& cSet) { vInitSettingsSet(cSet); })
{
    // RZ7DeviceInfo starts at the family's defaults (both rates 96000, network output i from
    // source 1 channel i); the editing copy likewise.
    vInitSettingsRecord(m_cCurrentProcObjs, m_cCurrentMemInfo, CXPString("Current Settings"));
    vClearEQBypassAll();
    // The presets' sets are built at these defaults when first used (m_acPresetProcObjs).
    for (size_t p = 0; p < RZ7_NUM_PRESETS; ++p)
    {
        // Sixteen characters hold the longest name, "Preset 100", with its terminator. The number
        // is one above the array index.
        char chName[16];
        std::snprintf(chName, sizeof chName, "Preset %u", static_cast<unsigned>(p + 1));
        vInitMemoryRecord(m_acPresetMemInfo[p], CXPString(chName));
    }
    // Sixteen names are made per direction although a model has at most eight network channels,
    // because the unit may report that many.
    for (uint32_t k = 0; k < RZ7_NETWORK_NAME_COUNT; ++k)
    {
        char chName[24];
        std::snprintf(chName, sizeof chName, "Dante In %u", k + 1);
        m_astrNetworkInputNames[k] = CXPString(chName);
        std::snprintf(chName, sizeof chName, "Dante Out %u", k + 1);
        m_astrNetworkOutputNames[k] = CXPString(chName);
    }

    const char* pszLogo = bIsOKTDevice()   ? "OKTLogoNoBackgroundSVG"
                          : bIsWENDevice() ? "WENLogoSVG"
                                           : "QVLLogoRackSVG";
    m_pcLogo = std::make_unique<CXPImage>(pszLogo);
    // Taken once per device and given back in the destructor, as the icons are shared by the whole
    // family.
    g_cRZ7Icons.vAcquire();
    // The synchroniser has to exist before the reply handler, which is given a reference to it on
    // the next line.
    m_pcSync = std::make_unique<CRZ7DeviceSync>(*this);
    m_pcReplies = std::make_unique<CRZ7DeviceReplies>(*this, *m_pcSync);
    m_pcPresets = std::make_unique<CRZ7DevicePresets>(*this);
    m_pcCommands = std::make_unique<CRZ7DeviceCommands>(*this);
    m_pcRemoteFileTransfer = std::make_unique<CRemoteFileTransfer>(
        *this, m_cRemoteFile, m_cReceivedRemoteFile, CRemoteFileTransfer::Settings{"RZ7", "RZ7", 1u << 20});
    CFirmwareBlockTransfer::Settings cFirmware;
    cFirmware.pszFamily = "RZ7";
    CFirmwareBlockTransfer::DialogHooks cDialog;
    // The hooks capture the bare device pointer. That holds because the device owns the transfer
    // object and so outlives it.
    cDialog.fnSetProgress = [this](int32_t nValue) { CDeviceDialogs::vSetFirmwareProgress(*this, nValue); };
    cDialog.fnFailed = [this](int32_t lCode) { CDeviceDialogs::vFirmwareLoadFailed(*this, lCode); };
    m_pcFirmwareTransfer = std::make_unique<CFirmwareBlockTransfer>(*this, cFirmware, std::move(cDialog));
    CPINGate::Hooks cGate;
    // The hooks read the device record when called, not now, so the gate works with the lock code
    // and options the unit reported last.
    cGate.fnGetPIN = [this] { return static_cast<uint32_t>(m_cDeviceInfo.usLockCode); };
    // The lock dialog starts from the restriction word (its edit-access window changes a copy).
    cGate.fnGetLockOptions = [this] { return m_cDeviceInfo.ulRestrictionFlags; };
    // Locking and unlocking go through the command helper, which was created above; it must stay
    // in place as long as the gate can be used.
    cGate.fnLock = [this](uint32_t ulAnswer, uint32_t ulOptions)
    { m_pcCommands->vLockDevice(ulAnswer, ulOptions); };
    cGate.fnUnlock = [this] { m_pcCommands->vUnlockDevice(); };
    // Lock mode bit of the restricted panel: it opens without the PIN, limited by the restriction word.
    cGate.fnOpensRestricted = [this] { return (m_cDeviceInfo.usLockMode & 0x0002) != 0; };
    m_pcPINGate = std::make_unique<CPINGate>(*this, std::move(cGate));
    // The control panel is built when first opened, on the main thread (vBuildControlPanel).
    m_fnPanel = [this] { return m_pControlPanel.get(); };
}

CRZ7Device::~CRZ7Device()
{
    // The panel and its controls go first: they read the device's records.
    m_pControlPanel.reset();
    m_pcLogo.reset();
    g_cRZ7Icons.vRelease();
}

// ---- Defaults -------------------------------------------------------------------------------------------

void CRZ7Device::vInitSettingsRecord(CRZ7ProcObjSet& cSet, RZ7DeviceMemoryInfo& sRecord,
                                     const CXPString& strName)
{
    // A complete group of settings is a set of objects plus a memory record with the names, links
    // and sample rate; this fills both so that they match.
    vInitSettingsSet(cSet);
    vInitMemoryRecord(sRecord, strName);
}

void CRZ7Device::vInitSettingsSet(CRZ7ProcObjSet& s) const
{
    // Runs for the current settings and again later as the builder of a preset's set on first use.
    // It therefore writes to nothing but the set it is given.
    for (uint32_t c = 0; c < RZ7_NUM_CHANNELS; ++c)
    {
        s.m_cChannelGain[c].vSetDefaults();
        s.m_cDelay[c].vSetDefaults();
        // Meters get their floor directly, so a fresh set shows -60 dB and not 0 before the first
        // reading arrives.
        s.m_cChannelMeter[c].m_lLevel = RZ7_METER_FLOOR;
    }
    for (uint32_t i = 0; i < RZ7_NUM_INPUTS; ++i)
    {
        // Bands are stored input by input: input 2, band 3 is element 2 x 8 + 3 = 19 and starts at
        // 25000, which is 250 Hz.
        for (uint32_t b = 0; b < RZ7_INPUT_PEQ_BANDS; ++b)
            s.m_cInputPEQ[i * RZ7_INPUT_PEQ_BANDS + b].vSetDefaultsAtFrequency(RZ7_INPUT_BAND_FREQUENCIES[b]);
        s.m_cInputHighPass[i].vSetHighPassDefaults();
        for (uint32_t b = 0; b < RZ7_DEQ_BANDS; ++b)
        {
            CDEQObj& cBand = s.m_cInputDEQ[i * RZ7_DEQ_BANDS + b];
            // Defaults come first: set afterwards, they would replace the threshold that the
            // offset has just raised.
            cBand.vSetDefaults();
            cBand.vSetThresholdOffset(RZ7_DYNAMICS_OFFSET); // also raises the threshold by it
        }
        s.m_cCompressor[i].vSetDefaults();
        s.m_cCompressorMeter[i].m_lLevel = RZ7_METER_FLOOR;
        // The same order as for the dynamic-EQ bands, defaults and then offset.
        s.m_cCompressor[i].vSetThresholdOffset(RZ7_DYNAMICS_OFFSET);
    }
    const bool bLettered = bHasLetteredOutputs();
    for (uint32_t o = 0; o < RZ7_NUM_OUTPUTS; ++o)
    {
        for (uint32_t b = 0; b < RZ7_OUTPUT_PEQ_BANDS; ++b)
            s.m_cOutputPEQ[o * RZ7_OUTPUT_PEQ_BANDS + b].vSetDefaultsAtFrequency(
                RZ7_OUTPUT_BAND_FREQUENCIES[b]);
        s.m_cOutputHighPass[o].vSetHighPassDefaults();
        s.m_cOutputLowPass[o].vSetLowPassDefaults();
        s.m_cLimiter[o].vSetDefaults();
        // The rule for the smaller offset has to agree with the one in
        // CRZ7CurrentSection::bDecode. If they differed, a threshold read from a lettered model
        // would be off by 2200 - 1400 = 800, or 8 dB.
        s.m_cLimiter[o].vSetThresholdOffset(bLettered && o < RZ7_LETTERED_SMALL_OFFSET_OUTPUTS
                                                ? RZ7_LETTERED_LIMITER_OFFSET
                                                : RZ7_DYNAMICS_OFFSET);
        s.m_cOutputEQGain[o].vSetDefaults();
        // Input i feeds output i (analogue and network alike); every other crossing is muted.
        for (uint32_t i = 0; i < RZ7_NUM_INPUTS; ++i)
        {
            // Both matrices are input-major, so one index serves them: input 2 to output 5 is
            // element 2 x 8 + 5 = 21.
            for (CGainObj* pcCrossPoint : {&s.m_cMatrixGain[i * RZ7_NUM_OUTPUTS + o],
                                           &s.m_cNetworkMatrixGain[i * RZ7_NUM_OUTPUTS + o]})
            {
                pcCrossPoint->vSetDefaults();
                // Bit 0 is the mute. Elements 0, 9, 18 and so on to 63 are the straight
                // connections and stay as the defaults left them.
                if (i != o)
                    pcCrossPoint->m_ucFlags |= 0x01;
            }
        }
    }
}

void CRZ7Device::vInitMemoryRecord(RZ7DeviceMemoryInfo& sRecord, const CXPString& strName) const
{
    sRecord.ucRoutingMode = 0;
    sRecord.ulSampleRate = RZ7_SAMPLE_RATE;
    sRecord.vSetDefaultLinks();
    const bool bLettered = bHasLetteredOutputs();
    for (uint32_t c = 0; c < RZ7_NUM_CHANNELS; ++c)
    {
        const bool bInput = c < RZ7_NUM_INPUTS;
        // Position within its own side: channel 11 is output index 3, named "Output D" on a
        // lettered model and "Output 4" on the others.
        const uint32_t n = bInput ? c : c - RZ7_NUM_INPUTS;
        char chName[16];
        // All sixteen channels get a name, so a lettered model with four inputs still has names up
        // to "Input H" in its record.
        if (bLettered)
            std::snprintf(chName, sizeof chName, bInput ? "Input %c" : "Output %c",
                          static_cast<char>('A' + n));
        else
            std::snprintf(chName, sizeof chName, bInput ? "Input %d" : "Output %d", static_cast<int>(n + 1));
        sRecord.vSetChannelName(c, CXPString(chName));
    }
    sRecord.vSetName(strName);
}

void CRZ7Device::vClearEQBypassAll()
{
    // Flags and masks are cleared together; a mask left behind would describe a bypass that is no
    // longer on.
    m_abEQBypassed.fill(0);
    m_aulEQBypassMask.fill(0);
}

CRZ7ProcObjSet* CRZ7Device::pcGetSettings(uint32_t ulIndex)
{
    // Index 1 is the first preset and lies in element 0; index 100 is element 99, and 101 gives
    // null. Asking for a preset's set builds it at the defaults if it has not been used yet.
    if (ulIndex == 0)
        return &m_cCurrentProcObjs;
    return ulIndex <= RZ7_NUM_PRESETS ? &m_acPresetProcObjs[ulIndex - 1] : nullptr;
}

RZ7DeviceMemoryInfo* CRZ7Device::pcGetMemoryInfo(uint32_t ulIndex)
{
    // Uses the same numbering as pcGetSettings, so one index yields a set and the record that
    // belongs to it.
    if (ulIndex == 0)
        return &m_cCurrentMemInfo;
    return ulIndex <= RZ7_NUM_PRESETS ? &m_acPresetMemInfo[ulIndex - 1] : nullptr;
}

// ---- Checks ---------------------------------------------------------------------------------------------

bool CRZ7Device::bValidateLoadedSettings(CXPString& strError)
{
    // Checking stops at the first failure, so the text gains one message at most. It is appended,
    // and what the caller already collected stays.
    if (!m_cCurrentProcObjs.bIsValid())
    {
        strError += CXPString("Error Loading RZ7 Device Current Settings. \n");
        return false;
    }
    for (uint32_t p = 0; p < RZ7_NUM_PRESETS; ++p)
    {
        // Unused presets are skipped. The order of the two tests matters: the set is built on
        // access, so testing the flag first avoids creating sets for presets that hold nothing.
        if (m_abPresetUsed[p] && !m_acPresetProcObjs[p].bIsValid())
        {
            char chLine[80];
            std::snprintf(chLine, sizeof chLine, "Error Loading RZ7 Device Preset Settings. Preset: %u\n",
                          p + 1);
            strError += CXPString(chLine);
            return false;
        }
    }
    return true;
}

// ---- Counts and simple answers --------------------------------------------------------------------------

uint32_t CRZ7Device::ulGetNumNetworkInputs()
{
    // Network inputs and outputs share one column of the model table and are equal in number.
    return ulGetModelNetworkChannels(m_ulModelId);
}

uint32_t CRZ7Device::ulGetNumNetworkOutputs()
{
    return ulGetModelNetworkChannels(m_ulModelId);
}

uint32_t CRZ7Device::ulGetNumInputs()
{
    return ulGetModelInputs(m_ulModelId);
}

uint32_t CRZ7Device::ulGetNumOutputs()
{
    return ulGetModelOutputs(m_ulModelId);
}

uint32_t CRZ7Device::ulGetNumChannels()
{
    // Channels the model really has: 4 + 8 = 12 on a lettered model, while ulGetMaxChannels stays
    // at the sixteen of the data model. Loops over stored arrays and loops over real channels need
    // different bounds.
    return ulGetNumInputs() + ulGetNumOutputs();
}

uint32_t CRZ7Device::ulGetMaxChannels()
{
    return RZ7_NUM_CHANNELS;
}

uint32_t CRZ7Device::ulGetNumInputSlots()
{
    return RZ7_NUM_INPUT_SLOTS;
}

bool CRZ7Device::bIsLocked()
{
    // A lock code of 0 means unlocked. The same code is what the PIN gate receives as the PIN.
    return m_cDeviceInfo.usLockCode != 0;
}

uint32_t CRZ7Device::ulGetFirmwareVersion()
{
    return m_cDeviceInfo.ulFirmwareVersion;
}

uint32_t CRZ7Device::ulGetLatestFirmwareVersion()
{
    // The device's own core is preferred and the global one is the fallback. Without either the
    // answer is 0, which can never make an update look available.
    const CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    return pcCore ? pcCore->m_cLatestFirmware[RZ7_FIRMWARE_SLOT].ulVersion : 0;
}

std::wstring CRZ7Device::strGetLatestFirmwarePath()
{
    const CCore* pcCore = m_pCore ? m_pCore : g_pCore;
    return pcCore ? pcCore->m_cLatestFirmware[RZ7_FIRMWARE_SLOT].strPath : std::wstring();
}

bool CRZ7Device::bIsFirmwareUpdateAvailable()
{
    const uint32_t ulVersion = ulGetFirmwareVersion();
    // Version 0 stands for a version not known yet, and no update is offered for it; otherwise it
    // would compare as older than any image.
    return ulVersion != 0 && ulVersion < ulGetLatestFirmwareVersion();
}

void CRZ7Device::vClearDialogOpenFlag()
{
    m_bDialogOpen = false;
}

CXPString CRZ7Device::strGetChannelName(uint32_t ulChannel)
{
    return m_cCurrentMemInfo.strGetChannelName(ulChannel);
}

uint32_t CRZ7Device::ulGetPrefixLength()
{
    return m_cDeviceInfo.ucPrefixLength;
}

int32_t CRZ7Device::nGetActivePreset()
{
    // The low seven bits hold the preset number from 1, and the result counts from 0. A byte of
    // 0x83 gives 3 - 1 = 2; a byte of 0 gives -1, no active preset.
    return static_cast<int32_t>(m_cDeviceInfo.ucActivePreset & 0x7F) - 1;
}

// ---- Settings transfer ----------------------------------------------------------------------------------

void CRZ7Device::vAddCommsMessage(CCommsMessage* pMessage)
{
    vQueueCommsMessage(pMessage, eQueueAtEndUnlessBulk, true);
}

void CRZ7Device::vSyncSettings(uint32_t ulMode)
{
    m_pcSync->vSync(ulMode);
}

void CRZ7Device::vRequestAllSettings()
{
    m_pcSync->vRequestAllSettings();
}

void CRZ7Device::vIncrementLoadProgress()
{
    // The base goes first, so the percentage below is worked out from the counters as they stand
    // after its call.
    CParameterTableDevice::vIncrementLoadProgress();
    // The base redraws the panel at the end of the load; the preset boxes of its GPIO rows are
    // lists of their own, filled when the panel was built, and would keep the names before it.
    const uint64_t ullPercent =
        m_ulLoadExpected ? static_cast<uint64_t>(m_ulLoadReceived) * 100 / m_ulLoadExpected : 0;
    // Division rounds down: 199 of 200 is 99 and does nothing, 200 of 200 refreshes the boxes.
    // With nothing expected the percentage is 0 and no refresh follows. The product is formed in
    // 64 bits because received x 100 could exceed 32.
    if (ullPercent >= 100)
        if (IRZ7Panel* pcPanel = pcFamilyPanel())
            pcPanel->vUpdatePresetComboBoxes();
}

void CRZ7Device::vSerialize(CXPArchive& ar)
{
    // The base's part comes before the settings in the archive; reading and writing share this
    // order, so swapping the calls would make existing archives unreadable.
    CDevice::vSerialize(ar);
    m_pcSync->vSerialize(ar);
}

CDeviceSettingsBlob* CRZ7Device::pcGetSettingsBlob()
{
    return m_pcSync->pcGetSettingsBlob();
}

void CRZ7Device::vApplySettingsBlob(CDeviceSettingsBlob* pBlob)
{
    // The panel draws the snapshot's settings: a redraw alone keeps the curves of those before.
    if (m_pcSync->bApplySettingsBlob(pBlob))
        vRedrawCurvesAndPanel();
}

void CRZ7Device::vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload)
{
    m_pcReplies->vHandleDeviceMessage(ulMethod, ulLength, pchPayload);
}

void CRZ7Device::vRecallPreset(uint32_t ulPreset)
{
    m_pcPresets->vRecall(ulPreset);
}

void CRZ7Device::vMessagePanel(uint32_t ulMessage) const
{
    IDevicePanel* pcPanel = pcFamilyPanel();
    // What travels is the address of the base panel turned into an integer, not that of the
    // interface, since the two can differ under multiple inheritance. The receiver has to turn it
    // back into the base panel type. Without a panel the value is 0.
    vPostOrSendPanelMessage(
        m_pCore ? m_pCore : g_pCore, ulMessage,
        reinterpret_cast<uint64_t>(pcPanel ? static_cast<void*>(pcPanel->pcGetBasePanel()) : nullptr));
}

// ---- Meters the panel shows -----------------------------------------------------------------------------

namespace
{
constexpr int32_t RZ7_VIEW_INPUTS = 0;
constexpr int32_t RZ7_VIEW_OUTPUTS = 1;
constexpr int32_t RZ7_VIEW_MIXER = 37;
constexpr int32_t RZ7_VIEW_MONITOR = 8;

// The view of the device's panel while it is shown, else -1.
int32_t nRZ7ShownView(const CRZ7Device& d)
{
    // The result -1 matches none of the view numbers, so a missing or hidden panel makes the three
    // meter tests below answer false.
    const IDevicePanel* pcPanel = d.pcFamilyPanel();
    return pcPanel && pcPanel->bIsShown() ? pcPanel->nGetView() : -1;
}
} // namespace

bool CRZ7Device::bAreInputMetersShown() const
{
    const int32_t nView = nRZ7ShownView(*this);
    // The monitor view counts only on models with lettered outputs; the inputs and mixer views
    // count on all.
    return nView == RZ7_VIEW_INPUTS || nView == RZ7_VIEW_MIXER ||
           (nView == RZ7_VIEW_MONITOR && bHasLetteredOutputs());
}

bool CRZ7Device::bAreCompressorMetersShown() const
{
    const int32_t nView = nRZ7ShownView(*this);
    // Unlike the input and output tests, this one leaves out the monitor view altogether.
    return nView == RZ7_VIEW_INPUTS || nView == RZ7_VIEW_MIXER;
}

bool CRZ7Device::bAreOutputMetersShown() const
{
    const int32_t nView = nRZ7ShownView(*this);
    return nView == RZ7_VIEW_OUTPUTS || nView == RZ7_VIEW_MIXER ||
           (nView == RZ7_VIEW_MONITOR && bHasLetteredOutputs());
}

// ---- Firmware -------------------------------------------------------------------------------------------

bool CRZ7Device::bStartFirmwareUpgrade(const std::wstring& strPath)
{
    return m_pcFirmwareTransfer->bStartImageOf(strPath, L"TQW57", m_strFirmwareFile);
}

void CRZ7Device::vShowEraseFirmwareDialog(uint32_t ulFactoryVersion, uint32_t ulUpgrade1Version,
                                          uint32_t ulUpgrade2Version)
{
    CDeviceDialogs::vShowEraseFirmwareDialog(*this, ulFactoryVersion, ulUpgrade1Version, ulUpgrade2Version);
}

// ---- The PIN before the panel ---------------------------------------------------------------------------

bool CRZ7Device::bPassPanelPIN()
{
    return m_pcPINGate->bMayOpenPanel();
}

void CRZ7Device::vOpenControlPanel()
{
    // A refused PIN ends here, before the panel is built or the Shift state is touched.
    if (!bPassPanelPIN())
        return;
    // Recorded before the panel is built, so the panel's code finds the state that belongs to this
    // opening.
    m_bShiftHeldOnOpen = CDeviceDialogs::bIsShiftKeyDown(*this);
    vBuildControlPanel();
    CPanelOpening::vShowUnlessOutOfReach(*this);
}

void CRZ7Device::vStorePreset(uint32_t ulPreset)
{
    // Both ways of storing end in the same helper: this one takes the preset from the caller and
    // passes true, while vStoreSelectedPreset uses m_ulSelectedPreset and passes false.
    m_pcPresets->vStore(ulPreset, true);
}

void CRZ7Device::vStoreSelectedPreset()
{
    m_pcPresets->vStore(m_ulSelectedPreset, false);
}

void CRZ7Device::vDeleteSelectedPreset()
{
    m_pcPresets->vDelete(m_ulSelectedPreset);
}

void CRZ7Device::vResetCurrentSettings()
{
    m_pcPresets->vResetCurrentSettings();
}

void CRZ7Device::vStoreFirmwareVersion(uint32_t ulVersion)
{
    // Changes the number that bIsFirmwareUpdateAvailable compares, but redraws nothing;
    // vShowFirmwareUpdated does that separately.
    m_cDeviceInfo.ulFirmwareVersion = ulVersion;
}

void CRZ7Device::vShowFirmwareUpdated()
{
    // Other views are left alone. The view is asked for without bIsShown, so a hidden panel that
    // stands on the system view gets the redraw message too.
    if (const IDevicePanel* pcPanel = pcFamilyPanel(); pcPanel && pcPanel->nGetView() == RZ7_VIEW_SYSTEM)
        vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}
