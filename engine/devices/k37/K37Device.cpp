/*
 * Builds a K37 device at its model's defaults, answers questions about its model, lock, firmware
 * and presets, and saves, loads, checks and snapshots its settings. The model tables drive the
 * construction: they fix the output count, the sample rate, the channel names and the threshold
 * offsets that go into every default record and image. The archive and the snapshot both write a
 * settings image with its memory record, but in opposite orders, so each reader has to mirror its
 * own writer. A snapshot is read into scratch records and checked before it replaces the current
 * settings and is queued to the unit. The comms mutex guards the handover of the settings and of
 * the panel pointer between the main and the comms thread.
 */
#include "devices/k37/K37Device.h"

#include "core/Core.h"
#include "core/DeviceSettingsBlob.h"
#include "core/SnapshotImageCheck.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/PINGate.h"
#include "devices/k37/K37Panel.h"
#include "devices/k37/K37UIServices.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPArchive.h"
#include "devices/common/BrandLogo.h"
#include "devices/common/FamilyIconCache.h"
#include "graphics/XPImage.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{

// Models with eight numbered outputs, by default sample rate; the lettered models have six
// outputs and run at 48 kHz.
constexpr int32_t s_alNumbered96k[] = {201, 209, 204, 217, 218, 239};
constexpr int32_t s_alNumbered48k[] = {202, 215, 216, 220, 224};
constexpr int32_t s_alLettered[] = {206, 207, 210, 211, 213, 214, 221, 222, 225,
                                    228, 230, 231, 232, 233, 236, 237, 242, 243};

// Scans the whole table, whose length the template takes from the array itself, so a model code
// can be added to a table without changing a count.
template <size_t N> bool bIn(const int32_t (&table)[N], int32_t lModel)
{
    for (int32_t l : table)
        if (l == lModel)
            return true;
    return false;
}

// The default channel names of a memory record ("Input A".., then "Output 1".. or "Output A"..), made
// once. A new unit's model names the channels of each of its records (the current settings and the
// presets): printf's reading of a format for each name was a third of building the model, on the main
// thread while units come online.
const std::array<CXPString, K37_NUM_CHANNELS>& acDefaultChannelNames(bool bLettered)
{
    // Both sets are function-local statics, which C++ initialises once even when two threads
    // arrive together; devices may be made on the comms thread as well as on the main one.
    static const auto fnMake = [](bool bLetters)
    {
        std::array<CXPString, K37_NUM_CHANNELS> a;
        for (uint32_t c = 0; c < K37_NUM_CHANNELS; ++c)
        {
            // The longest name, such as "Output A", takes nine bytes with its terminator.
            char chName[16];
            if (c < K37_NUM_INPUTS)
                std::snprintf(chName, sizeof chName, "Input %c", static_cast<char>('A' + c));
            else if (bLetters)
                std::snprintf(chName, sizeof chName, "Output %c",
                              static_cast<char>('A' + (c - K37_NUM_INPUTS)));
            else
                std::snprintf(chName, sizeof chName, "Output %u", c - K37_NUM_INPUTS + 1);
            a[c] = CXPString(chName);
        }
        return a;
    };
    static const std::array<CXPString, K37_NUM_CHANNELS> s_acLettered = fnMake(true);
    static const std::array<CXPString, K37_NUM_CHANNELS> s_acNumbered = fnMake(false);
    return bLettered ? s_acLettered : s_acNumbered;
}

constexpr uint32_t s_aulInputBandFrequencies[K37_INPUT_PEQ_BANDS] = {6350,  12500,  25000,
                                                                     50000, 100000, 200000};
constexpr uint32_t s_aulOutputBandFrequencies[K37_OUTPUT_PEQ_BANDS] = {6350,   12500,  25000,  50000,
                                                                       100000, 200000, 400000, 800000};
// Level given to the channel and compressor meters of a fresh image, so that they start at the
// bottom until a reading arrives.
constexpr int32_t METER_FLOOR = -6000;
// The one type whose two threshold offsets are both 1000. It stands in the numbered 48 kHz table,
// so the lettered-model test never catches it first.
constexpr int32_t MODEL_LOW_HEADROOM = 216;

// Entry of the K37 firmware images in the core's table of newest images.
constexpr size_t K37_FIRMWARE_SLOT = 3;

// The family's tile icons, shared by its devices.
CFamilyIconCache g_cK37Icons;

} // namespace

// ---- Models ---------------------------------------------------------------------------------------------

bool CK37Device::bIsK37Model(int32_t lModel)
{
    // The three tables together define the family: a code missing from all of them gets no inputs,
    // no outputs and no device.
    return bIn(s_alNumbered96k, lModel) || bIn(s_alNumbered48k, lModel) || bIn(s_alLettered, lModel);
}

uint32_t CK37Device::ulGetModelInputs(int32_t lModel)
{
    return bIsK37Model(lModel) ? K37_NUM_INPUTS : 0;
}

uint32_t CK37Device::ulGetModelOutputs(int32_t lModel)
{
    // The lettered test has to come first: these codes are K37 models too, and the general answer
    // below would give them eight outputs.
    if (bIn(s_alLettered, lModel))
        return 6;
    return bIsK37Model(lModel) ? K37_NUM_OUTPUTS : 0;
}

uint32_t CK37Device::ulGetDefaultSampleRate(int32_t lModel)
{
    // Any code outside the 96 kHz table answers 48000, also one that is no K37 model, so the
    // caller checks the model first where that matters.
    return bIn(s_alNumbered96k, lModel) ? 96000 : 48000;
}

// Refuses a foreign model code before anything is built. The caller receives a plain pointer to a
// new device, made without a MAC address.
CDevice* pcCreateK37Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName)
{
    if (!CK37Device::bIsK37Model(lModel))
        return nullptr;
    return new CK37Device(pCore, lModel, lDeviceId, strName);
}

// ---- Construction ---------------------------------------------------------------------------------------

namespace
{
// Declared ahead because the constructor registers it, while its definition needs the blob reader
// further down.
bool bIsK37SnapshotImageValid(CDevice& cDevice, const CDeviceSettingsBlob& cBlob);
} // namespace

// The hooks given to the firmware transfer and the PIN gate capture this device and read its
// members at each call, so they follow the current lock word and options. The members they touch
// must therefore outlive both helpers' use of them.
CK37Device::CK37Device(CCore* pCore, int32_t ulModelId, int32_t ulDeviceId, const CXPString& strName,
                       const uint8_t* ucMAC)
    : CParameterTableDevice(cParameterTable(), pCore, ulModelId, ulDeviceId, strName, ucMAC),
      m_ulModelChannels(ulGetModelInputs(ulModelId) + ulGetModelOutputs(ulModelId))
{
    // Snapshots holding K37 images are checked whenever a K37 device exists to take them.
    vAddSnapshotImageCheck(&bIsK37SnapshotImageValid);
    CFirmwareBlockTransfer::Settings cFirmware;
    cFirmware.pszFamily = "K37";
    cFirmware.lStartMethod = K37_START_FIRMWARE_LOAD;
    cFirmware.lBlockMethod = K37_SEND_FIRMWARE_BLOCK;
    cFirmware.lEndMethod = K37_END_FIRMWARE_LOAD;
    cFirmware.lErrorMethod = K37_FIRMWARE_LOAD_ERROR;
    cFirmware.lRebootMethod = K37_REBOOT;
    cFirmware.ulBlockSize = FIRMWARE_BLOCK_SIZE;
    CFirmwareBlockTransfer::DialogHooks cHooks;
    cHooks.fnSetProgress = [this](int32_t nValue) { CDeviceDialogs::vSetFirmwareProgress(*this, nValue); };
    cHooks.fnFailed = [this](int32_t lCode) { CDeviceDialogs::vFirmwareLoadFailed(*this, lCode); };
    m_pcFirmwareTransfer = std::make_unique<CFirmwareBlockTransfer>(*this, cFirmware, std::move(cHooks));
    CPINGate::Hooks cGate;
    cGate.fnGetPIN = [this] { return m_sDeviceInfo.m_ulLockCode; };
    cGate.fnGetLockOptions = [this] { return m_sDeviceInfo.m_ulLockOptions; };
    cGate.fnLock = [this](uint32_t ulAnswer, uint32_t ulOptions) { vLockDevice(ulAnswer, ulOptions); };
    cGate.fnUnlock = [this] { vUnlockDevice(); };
    // Tests bit 17 of the lock word apart from the PIN in the low 16 bits: 0x204D2 holds PIN 1234
    // with the bit set and gives true, 0x004D2 holds the same PIN and gives false.
    cGate.fnOpensRestricted = [this] { return (m_sDeviceInfo.m_ulLockCode & K37_LOCK_MODE_RESTRICTED) != 0; };
    m_pcPINGate = std::make_unique<CPINGate>(*this, std::move(cGate));
    m_pcSettingsTransfer = std::make_unique<CK37SettingsTransfer>(*this);

    // Device information of a device not heard from yet.
    m_sDeviceInfo = K37DeviceInfo{};
    m_sDeviceInfo.m_ulSampleRate = 96000;
    m_sDeviceInfo.m_ucReserved82 = 64;

    // Memory record: everything from byte 212 to 227 zero (the members' defaults). The presets'
    // records and images are built when first used (m_sPresetMemoryInfo, m_cPresetSettings).
    vInitSettingsRecord(m_cCurrentSettings, m_sCurrentMemoryInfo, CXPString("Current Settings"));

    const char* pszPartnerLogo = pszPartnerLogoName(*this);
    // A device without a partner brand gets a null name and falls back to the maker's logo.
    m_pcLogo = std::make_unique<CXPImage>(pszPartnerLogo ? pszPartnerLogo : MAKER_LOGO_NAME);
    vAcquireSharedIcons();

    std::memset(m_sDeviceInfo.m_ucDeviceMAC, 0, sizeof m_sDeviceInfo.m_ucDeviceMAC);
    // Replaces the provisional 96000 set above by the model's own rate: type 201 keeps 96000, type
    // 206 gets 48000.
    m_sDeviceInfo.m_ulSampleRate = ulGetDefaultSampleRate(m_ulModelId);
    m_sDeviceInfo.m_ulLockCode = 0;
    m_ulSelectedPreset = 0;
    // The control panel is built when first opened, on the main thread (vBuildControlPanel).
}

// Leaves the pointer null when it is called on the comms thread, when no interface is installed or
// when the interface makes no panel. A later call then simply tries again.
void CK37Device::vBuildControlPanel()
{
    if (m_pcControlPanel)
        return;
    CCore* pCore = pcGetCore();
    if (pCore && pCore->bIsCommsThread())
        return;
    IK37UIServices* pcUI = pcGetK37UIServices();
    if (!pcUI)
        return;
    std::unique_ptr<IK37Panel> pcPanel(pcUI->pcCreateControlPanel(*this, pCore));
    if (!pcPanel)
        return;
    // The comms thread writes the device information and reads the panel pointer under the
    // device's comms mutex; the panel's own work runs outside it.
    uint32_t ulRate = 0;
    {
        // Only the copy of the rate is made under the mutex, which is released before the panel is
        // called.
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        ulRate = m_sDeviceInfo.m_ulSampleRate;
    }
    pcPanel->vSetSampleRate(ulRate);
    // The pointer is published last, so the comms thread sees either no panel or one that already
    // has its sample rate.
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    m_pcControlPanel = std::move(pcPanel);
}

IK37Panel* CK37Device::pcGetPanel()
{
    vBuildControlPanel();
    return m_pcControlPanel.get();
}

// The panel was made from this device, so it is destroyed here while the other members still
// exist. Left to the implicit order it would go after the settings image, the PIN gate and the
// transfers, which are declared later. The icon release balances the constructor's acquire.
CK37Device::~CK37Device()
{
    m_pcLogo.reset();
    m_pcControlPanel.reset();
    vReleaseSharedIcons();
}

void CK37Device::vAcquireSharedIcons()
{
    g_cK37Icons.vAcquire();
}

void CK37Device::vReleaseSharedIcons()
{
    g_cK37Icons.vRelease();
}

CXPImage* CK37Device::pcGetWarningIcon()
{
    return g_cK37Icons.pcGetWarningIcon();
}

CXPImage* CK37Device::pcGetLockIcon()
{
    return g_cK37Icons.pcGetLockIcon();
}

// ---- Defaults -------------------------------------------------------------------------------------------

int32_t CK37Device::nGetMaxGain() const
{
    return m_ulModelId == MODEL_LOW_HEADROOM ? 1000 : 2200;
}

// Offset of the output limiters' thresholds. The lettered test comes first: type 206 gives 1400,
// type 216 gives 1000 and type 201 gives 2200. It differs from nGetMaxGain for the lettered models
// only.
int32_t CK37Device::nGetMaxInputGain() const
{
    if (bHasLetteredOutputs())
        return 1400;
    return m_ulModelId == MODEL_LOW_HEADROOM ? 1000 : 2200;
}

void CK37Device::vInitSettingsRecord(CK37ProcObjSet& s, K37DeviceMemoryInfo& sRecord,
                                     const CXPString& strName)
{
    vInitSettingsImage(s);
    vInitMemoryRecord(sRecord, strName);
}

// Fills all twelve channels even for a six-output model, because every image has the same layout.
// The per-channel objects lie in flat arrays indexed channel times bands plus band: band 3 of
// input 2 is entry 2 * 6 + 3 = 15.
void CK37Device::vInitSettingsImage(CK37ProcObjSet& s) const
{
    const int32_t lDynamicsOffset = nGetMaxGain();

    for (uint32_t c = 0; c < K37_NUM_CHANNELS; ++c)
    {
        s.m_cChannelGain[c].vSetDefaults();
        s.m_cDelay[c].vSetDefaults();
        s.m_cChannelMeter[c].m_lLevel = METER_FLOOR;
    }

    for (uint32_t i = 0; i < K37_NUM_INPUTS; ++i)
    {
        for (uint32_t b = 0; b < K37_INPUT_PEQ_BANDS; ++b)
            s.m_cInputPEQ[i * K37_INPUT_PEQ_BANDS + b].vSetDefaultsAtFrequency(s_aulInputBandFrequencies[b]);
        s.m_cInputHighPass[i].vSetHighPassDefaults();
        for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
        {
            CDEQObj& cBand = s.m_cInputDynEQ[i * K37_DEQ_BANDS + b];
            // Defaults first, offset second: the offset is added to the threshold that the
            // defaults have just set.
            cBand.vSetDefaults();
            cBand.vSetThresholdOffset(lDynamicsOffset); // also raises the threshold by it
        }
        s.m_cCompressor[i].vSetDefaults();
        s.m_cCompressorMeter[i].m_lLevel = METER_FLOOR;
        s.m_cCompressor[i].vSetThresholdOffset(lDynamicsOffset);
    }

    for (uint32_t o = 0; o < K37_NUM_OUTPUTS; ++o)
    {
        for (uint32_t b = 0; b < K37_OUTPUT_PEQ_BANDS; ++b)
            s.m_cOutputPEQ[o * K37_OUTPUT_PEQ_BANDS + b].vSetDefaultsAtFrequency(
                s_aulOutputBandFrequencies[b]);
        s.m_cOutputHighPass[o].vSetHighPassDefaults();
        s.m_cOutputLowPass[o].vSetLowPassDefaults();
        for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
        {
            CDEQObj& cBand = s.m_cOutputDynEQ[o * K37_DEQ_BANDS + b];
            cBand.vSetDefaults();
            cBand.vSetThresholdOffset(lDynamicsOffset);
        }
        s.m_cLimiter[o].vSetDefaults();
        // The limiter takes the other offset: on a lettered model it is 1400, while the dynamic EQ
        // and the compressor use 2200.
        s.m_cLimiter[o].vSetThresholdOffset(nGetMaxInputGain());
        // Inputs A and C feed the odd outputs, B and D the even ones.
        for (uint32_t k = 0; k < K37_NUM_INPUTS; ++k)
        {
            // The matrix is stored input by input, eight outputs each: input C (2) to output index
            // 5 is entry 2 * 8 + 5 = 21.
            CGainObj& cCrossPoint = s.m_cMatrixGain[k * K37_NUM_OUTPUTS + o];
            cCrossPoint.vSetDefaults();
            // Bit 0 is the mute flag. Output index 0 keeps inputs 0 and 2 open, as their sums are
            // even, and mutes 1 and 3; output index 1 does the reverse.
            if ((k + o) % 2 == 1)
                cCrossPoint.m_ucFlags |= 0x01;
        }
    }
}

// Sets the routing mode, rate, links, channel names and name only. Whatever else the record holds
// stays, so a record used before is not fully reset by this.
void CK37Device::vInitMemoryRecord(K37DeviceMemoryInfo& sRecord, const CXPString& strName)
{
    sRecord.ucRoutingMode = 0;
    sRecord.ulSampleRate = ulGetDefaultSampleRate(m_ulModelId);
    const std::array<CXPString, K37_NUM_CHANNELS>& acNames = acDefaultChannelNames(bHasLetteredOutputs());
    for (uint32_t c = 0; c < K37_NUM_CHANNELS; ++c)
    {
        // Each channel starts linked to itself alone. The bit counts within its own side: input 2
        // gives 1 << 2 = 4, output channel 9 gives 1 << 5 = 32. Output channel 11 gives 128, the
        // highest bit the byte has.
        sRecord.ucLinks[c] = static_cast<uint8_t>(1u << (c < K37_NUM_INPUTS ? c : c - K37_NUM_INPUTS));
        sRecord.vSetChannelName(c, acNames[c]);
    }
    sRecord.vSetName(strName);
}

// The preset store calls this when a record is first used. The slot counts from 0 and the name
// from 1, so slot 29 becomes "Preset 30".
void CK37Device::vInitPresetMemoryRecord(K37DeviceMemoryInfo& sRecord, size_t nSlot)
{
    char chName[16];
    std::snprintf(chName, sizeof chName, "Preset %u", static_cast<unsigned>(nSlot + 1));
    vInitMemoryRecord(sRecord, CXPString(chName));
}

// ---- Counts and simple answers ------------------------------------------------------------------------

uint32_t CK37Device::ulGetNumInputs()
{
    return ulGetModelInputs(m_ulModelId);
}

uint32_t CK37Device::ulGetNumOutputs()
{
    return ulGetModelOutputs(m_ulModelId);
}

uint32_t CK37Device::ulGetNumChannels()
{
    return m_ulModelChannels;
}

// The size of the records, not of the model: a lettered model answers 12 here but 10 from
// ulGetNumChannels.
uint32_t CK37Device::ulGetMaxChannels()
{
    return K37_NUM_CHANNELS;
}

// Does not build the panel, unlike pcGetPanel, so it gives null until the panel has been opened
// once.
CBaseControlPanel* CK37Device::pcGetControlPanel()
{
    return m_pcControlPanel ? m_pcControlPanel->pcGetBasePanel() : nullptr;
}

IDevicePanel* CK37Device::pcGetDevicePanel() const
{
    return m_pcControlPanel.get();
}

bool CK37Device::bIsLocked()
{
    // Only the PIN in the low 16 bits counts. The mode bits stay after unlocking, so a word of
    // 0x20000 alone means unlocked.
    return (m_sDeviceInfo.m_ulLockCode & 0xFFFFu) != 0;
}

uint32_t CK37Device::ulGetFirmwareVersion()
{
    return m_sDeviceInfo.m_ulFirmwareVersion;
}

int32_t CK37Device::nGetActivePreset()
{
    // The low seven bits hold the preset counted from 1, and bit 7 is the modified mark. A value
    // of 0x83 gives 3 - 1 = 2, the third preset, modified or not; 0 gives -1, no active preset.
    return static_cast<int32_t>(m_sDeviceInfo.m_ucPresetFlags & 0x7F) - 1;
}

uint32_t CK37Device::ulGetLatestFirmwareVersion()
{
    const CCore* pcCore = pcGetCore();
    return pcCore ? pcCore->m_cLatestFirmware[K37_FIRMWARE_SLOT].ulVersion : 0;
}

std::wstring CK37Device::strGetLatestFirmwarePath()
{
    const CCore* pcCore = pcGetCore();
    return pcCore ? pcCore->m_cLatestFirmware[K37_FIRMWARE_SLOT].strPath : std::wstring();
}

bool CK37Device::bIsFirmwareUpdateAvailable()
{
    const uint32_t ulVersion = ulGetFirmwareVersion();
    // Version 0 means the unit has not reported one yet, and no update is offered then. Without a
    // core the newest version is 0, which also gives false.
    return ulVersion != 0 && ulVersion < ulGetLatestFirmwareVersion();
}

// Index 0 is the current image, and presets are shifted by one: index 30 is slot 29. The image
// store has 100 slots, but those above 29 are not reachable here, and callers must expect null.
CK37ProcObjSet* CK37Device::pcGetSettings(uint32_t ulIndex)
{
    if (ulIndex == 0)
        return &m_cCurrentSettings;
    return ulIndex <= K37_NUM_PRESETS ? &m_cPresetSettings[ulIndex - 1] : nullptr;
}

K37DeviceMemoryInfo* CK37Device::pcGetMemoryInfo(uint32_t ulIndex)
{
    if (ulIndex == 0)
        return &m_sCurrentMemoryInfo;
    return ulIndex <= K37_NUM_PRESETS ? &m_sPresetMemoryInfo[ulIndex - 1] : nullptr;
}

// ---- System-file archive --------------------------------------------------------------------------------

void CK37Device::vSerialize(CXPArchive& ar)
{
    // The base class's part comes first in both directions. From here on the loading branch must
    // read in exactly the order in which this one writes, as the entries carry no lengths or tags.
    CDevice::vSerialize(ar);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        m_sDeviceInfo.vSerialize(ar);
        m_cCurrentSettings.vSerialize(ar);
        K37DeviceMemoryInfo::vSerialize(m_sCurrentMemoryInfo, ar);
        int32_t lUsed = 0;
        // The used presets are counted before any is written, because the reader needs the number
        // ahead of the entries.
        for (uint32_t p = 0; p < K37_NUM_PRESETS; ++p)
            lUsed += m_ucPresetUsed[p] ? 1 : 0;
        ar.vWriteInt32(lUsed);
        for (uint32_t p = 0; p < K37_NUM_PRESETS; ++p)
        {
            if (!m_ucPresetUsed[p])
                continue;
            ar.vWriteInt32(static_cast<int32_t>(p));
            K37DeviceMemoryInfo::vSerialize(m_sPresetMemoryInfo[p], ar);
            m_cPresetSettings[p].vSerialize(ar);
        }
        return;
    }

    int32_t lVersion = 0;
    if (ar.bReadInt32(lVersion) && lVersion != 1)
    {
        // Nothing after a record of another version can be found: the whole load fails.
        std::printf("K37 device archive: record version %d refused\n", lVersion);
        ar.vSetFailed();
    }
    if (ar.bIsGood() && lVersion == 1)
    {
        m_sDeviceInfo.vSerialize(ar);
        // The device's own address follows the archive only when the device information was read
        // whole.
        if (ar.bIsGood())
            std::memcpy(m_ucMAC, m_sDeviceInfo.m_ucDeviceMAC, sizeof m_ucMAC);
        m_cCurrentSettings.vSerialize(ar);
        K37DeviceMemoryInfo::vSerialize(m_sCurrentMemoryInfo, ar);

        int32_t lCount = 0;
        if (ar.bReadInt32(lCount))
        {
            // The limit is the 100 slots, not the 30 presets, so a file with higher indexes is
            // still read through. A refused count marks the archive failed, and that keeps the
            // loop below from running.
            if (lCount < 0 || lCount > static_cast<int32_t>(K37_PRESET_SLOTS))
            {
                std::printf("K37 device archive: preset count %d refused\n", lCount);
                ar.vSetFailed();
            }
            else
            {
                // The file names exactly the presets in use.
                std::memset(m_ucPresetUsed, 0, sizeof m_ucPresetUsed);
            }
            for (int32_t n = 0; n < lCount && ar.bIsGood(); ++n)
            {
                int32_t lIndex = 0;
                if (!ar.bReadInt32(lIndex))
                    break;
                if (lIndex >= 0 && lIndex < static_cast<int32_t>(K37_NUM_PRESETS))
                {
                    K37DeviceMemoryInfo::vSerialize(m_sPresetMemoryInfo[lIndex], ar);
                    m_cPresetSettings[lIndex].vSerialize(ar);
                    // The slot counts as used only after its record and image were both read, so a
                    // file that breaks off inside an entry leaves that preset marked unused.
                    if (ar.bIsGood())
                        m_ucPresetUsed[lIndex] = 1;
                }
                else
                {
                    // Only presets 1-30 exist: read past the entry and drop it.
                    std::printf("K37 device archive: preset index %d refused\n", lIndex);
                    // An entry has no length to jump over, so the scratch objects consume exactly
                    // the bytes that a valid one would, and the next index is found in its place.
                    auto pcScratchRecord = std::make_unique<K37DeviceMemoryInfo>();
                    auto pcScratchSettings = std::make_unique<CK37ProcObjSet>(m_cCurrentSettings);
                    K37DeviceMemoryInfo::vSerialize(*pcScratchRecord, ar);
                    pcScratchSettings->vSerialize(ar);
                }
            }
        }
    }
    // Reached after a load, a failed one included; storing has returned above.
    if (m_pcControlPanel)
        m_pcControlPanel->vSetView(0);
}

// ---- Validation -------------------------------------------------------------------------------------------

bool CK37Device::bValidateLoadedSettings(CXPString& strError)
{
    // Stops at the first fault and appends its message to strError, leaving what the caller
    // already gathered there.
    if (!m_cCurrentSettings.bIsValid())
    {
        strError += CXPString("Error Loading K37 Device Current Settings. \n");
        return false;
    }
    for (uint32_t p = 0; p < K37_PRESET_SLOTS; ++p)
    {
        // An unused slot is passed over before its image is looked at. The message counts from 1,
        // so slot 4 is reported as preset 5.
        if (m_ucPresetUsed[p] && !m_cPresetSettings[p].bIsValid())
        {
            char chLine[80];
            std::snprintf(chLine, sizeof chLine, "Error Loading K37 Device Preset Settings. Preset: %u\n",
                          p + 1);
            strError += CXPString(chLine);
            return false;
        }
    }
    return true;
}

// ---- Settings snapshot ------------------------------------------------------------------------------------

CDeviceSettingsBlob* CK37Device::pcGetSettingsBlob()
{
    // A memory archive: no temporary file that two programs could share.
    CXPArchive ar;
    // The order is version, memory record, settings image. The system-file form puts the image
    // before the record, so the two layouts cannot be read by each other's code; bReadSettingsBlob
    // is the reader of this one.
    ar.vWriteInt32(1);
    K37DeviceMemoryInfo::vSerialize(m_sCurrentMemoryInfo, ar);
    m_cCurrentSettings.vSerialize(ar);
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pchImage(ar.pchCopyStreamData(lLength));
    if (!pchImage || lLength <= 0)
        return nullptr;

    // The caller takes ownership of the blob. Nothing is allocated for it until the archive has
    // given a non-empty image.
    auto* pBlob = new CDeviceSettingsBlob();
    pBlob->m_ulDeviceId = m_ulDeviceId;
    pBlob->m_ucFlag = 1;
    // One spare byte after the image, never read.
    pBlob->m_lLength = lLength + 1;
    pBlob->m_pchData = std::make_unique<uint8_t[]>(static_cast<size_t>(pBlob->m_lLength));
    std::memcpy(pBlob->m_pchData.get(), pchImage.get(), static_cast<size_t>(lLength));
    return pBlob;
}

namespace
{
// A snapshot image read whole into scratch records: version 1, memory record, settings image, and
// nothing after it but the one spare byte. False when any of that is missing or out of range.
bool bReadSettingsBlob(CK37Device& d, const CDeviceSettingsBlob& cBlob, K37DeviceMemoryInfo& sRecord,
                       CK37ProcObjSet& cImage)
{
    if (!cBlob.m_pchData || cBlob.m_lLength <= 0)
        return false;
    CXPArchive ar(cBlob.m_pchData.get(), cBlob.m_lLength);
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || lVersion != 1)
        return false;
    // Both scratch records start from this model's defaults, so anything the archive does not
    // carry holds a usable value.
    d.vInitSettingsRecord(cImage, sRecord, CXPString("Name"));
    K37DeviceMemoryInfo::vSerialize(sRecord, ar);
    cImage.vSerialize(ar);
    // With an image of 5000 bytes the blob is 5001 long and one byte remains, which is accepted.
    // Two or more left over mean another layout, and the image is refused.
    return ar.bIsGood() && ar.ullGetRemaining() <= 1 && cImage.bIsValid();
}

// The family's snapshot check: a K37 image must read whole and in range.
bool bIsK37SnapshotImageValid(CDevice& cDevice, const CDeviceSettingsBlob& cBlob)
{
    auto* pcK37 = dynamic_cast<CK37Device*>(&cDevice);
    // A device of another family passes, because this check can judge K37 images only.
    if (!pcK37)
        return true;
    K37DeviceMemoryInfo sRecord;
    auto pcImage = std::make_unique<CK37ProcObjSet>();
    return bReadSettingsBlob(*pcK37, cBlob, sRecord, *pcImage);
}
} // namespace

// Replaces the current settings by a snapshot and sends them. A refused image changes nothing, on
// the device object or on the unit.
void CK37Device::vApplySettingsBlob(CDeviceSettingsBlob* pBlob)
{
    // Checked whole before anything changes or is queued: a damaged image never reaches the unit.
    K37DeviceMemoryInfo sRecord;
    auto pcImage = std::make_unique<CK37ProcObjSet>();
    if (!pBlob || !bReadSettingsBlob(*this, *pBlob, sRecord, *pcImage))
    {
        std::printf("K37 snapshot image of device %d refused: damaged or out of range\n", m_ulDeviceId);
        return;
    }
    {
        // Record and image change together under the mutex, so the comms thread cannot meet the
        // new record with the old image.
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        m_sCurrentMemoryInfo = sRecord;
        m_cCurrentSettings = *pcImage;
    }
    // The bypass flags and remembered bands belong to the settings just replaced. Kept, they would
    // later turn on bands of the new image that its snapshot had off.
    std::memset(m_bEQBypassed, 0, sizeof m_bEQBypassed);
    std::memset(m_ulBypassedBands, 0, sizeof m_ulBypassedBands);
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        // Index 0 is the current settings, so this has to follow the copy above or the unit would
        // be sent the old ones.
        vQueueSettings(0);
    }
    // Clears the number and the modified mark at once: the settings now come from no preset, and
    // nGetActivePreset gives -1.
    m_sDeviceInfo.m_ucPresetFlags = 0;
    vRebuildPanelCurves();
    if (m_pcControlPanel)
        PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pcGetControlPanel()),
                      0);
}

void CK37Device::vSyncSettings(uint32_t ulMode)
{
    m_pcSettingsTransfer->cSync().vSync(ulMode);
}
