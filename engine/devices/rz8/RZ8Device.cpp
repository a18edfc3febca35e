/*
 * Builds the offline model of an RZ8 unit and answers questions about it: which type codes belong
 * to the family, how many channels each has, and which names, modules, links and firmware images
 * apply. The constructor fills the current settings image through the vInitImage callback handed
 * to m_cImages, then the device-level records; a preset's image takes the same callback when first
 * asked for. The model code sizes the defaults, the name table and much of the panel refresh
 * through cGetModelCounts. The control panel comes later, on demand and off the comms thread, and
 * is published under m_cCommsMutex. Lookups read the current image through references bound at
 * construction, so new settings must be written into that image, not swapped in as another object.
 */
#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/PlatformServices.h"
#include "devices/common/FamilyIconCache.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/RemoteFileTransfer.h"
#include "graphics/XPImage.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

namespace
{

// Entries of the core's table of newest firmware images: the GF models and the partner variants.
constexpr size_t RZ8_GF_FIRMWARE_SLOT = 1;
constexpr size_t RZ8_OEM_FIRMWARE_SLOT = 2;

// The family's tile icons, shared by its devices.
CFamilyIconCache g_cRZ8Icons;

// Panel view that shows the routing and the source indicators.
constexpr int32_t RZ8_ROUTING_VIEW = 4;

// Identity of the default modules: fifteen zero bytes, then 1.
CGUID cDefaultModuleGuid()
{
    // All default modules share this one GUID. Because it is not nil, bIsModuleSlotUsed counts a
    // slot holding a default module as used.
    CGUID c(1);
    c.m_UUID[15] = 1;
    return c;
}

// A default name: the prefix and a number, as "%s%u" writes them. A new unit's model makes a hundred and
// more (presets, inputs and outputs, network labels, modules): printf's reading of a format for each
// was a quarter of building the model, on the main thread while units come online.
struct CNumberedName
{
    // The prefix is cut to 36 characters (48 - 12). A uint32_t has at most 10 digits, so prefix
    // and number end by character 46 and to_chars cannot run out of room. "Preset " with 1 gives 7
    // + 1 = 8 characters. A longer prefix loses its tail, not its number.
    CNumberedName(std::string_view svPrefix, uint32_t n)
    {
        const size_t nPrefix = std::min(svPrefix.size(), sizeof ach - 12);
        std::memcpy(ach, svPrefix.data(), nPrefix);
        nLength = static_cast<size_t>(std::to_chars(ach + nPrefix, ach + sizeof ach, n).ptr - ach);
    }
    // The view points into this object's own array, so it must not outlive the object; str() gives
    // an independent copy.
    std::string_view sv() const { return std::string_view(ach, nLength); }
    std::string str() const { return std::string(ach, nLength); }

    // Not zero-terminated, and the characters from nLength on are uninitialised: read it only
    // together with nLength.
    char ach[48];
    size_t nLength = 0;
};

// The name cut to the entry's size, the rest of the entry zeros (as snprintf leaves it).
void vWriteName(std::array<char, RZ8_IO_NAME_SIZE>& achName, std::string_view svPrefix, uint32_t n)
{
    // Filling first clears what an earlier, longer name left behind. The copy below then takes at
    // most size - 1 characters, so the last byte stays zero and the name is terminated even when
    // it is cut.
    achName.fill('\0');
    const CNumberedName cName(svPrefix, n);
    std::memcpy(achName.data(), cName.ach, std::min(cName.nLength, achName.size() - 1));
}

} // namespace

// ---- Models ---------------------------------------------------------------------------------------------

bool CRZ8Device::bIsRZ8Model(int32_t lModel)
{
    // Keep this list in step with cGetModelCounts and with bIsGFModel and bIsOEMVariant: a code
    // accepted here but absent there would give a device with zero channels and no firmware entry.
    switch (lModel)
    {
    case RZ8_MODEL_GF73_OLD:
    case RZ8_MODEL_GF73:
    case RZ8_MODEL_GF35:
    case RZ8_MODEL_UGF35:
    case RZ8_MODEL_OEM_A:
    case RZ8_MODEL_OEM_B:
        return true;
    default:
        return false;
    }
}

// The values are positional and follow the field order of ModelCounts, so reordering the struct
// silently changes every model. For the GF35 they read: 4 inputs, 8 outputs, 8 module channels, 4
// analogue in, 8 analogue out, 4 AES in, 8 AES out, 8 Dante in, 8 Dante out, no failover.
CRZ8Device::ModelCounts CRZ8Device::cGetModelCounts(int32_t lModel)
{
    ModelCounts c;
    switch (lModel)
    {
    case RZ8_MODEL_GF73_OLD:
    case RZ8_MODEL_GF73:
        c = {8, 8, 8, 8, 8, 8, 8, 16, 16, 8};
        break;
    case RZ8_MODEL_GF35:
        c = {4, 8, 8, 4, 8, 4, 8, 8, 8, 0};
        break;
    case RZ8_MODEL_UGF35:
        c = {4, 8, 8, 4, 8, 0, 0, 0, 0, 0};
        break;
    case RZ8_MODEL_OEM_A:
    case RZ8_MODEL_OEM_B:
        // The leading 0 means no input processing channels; vInitChannelDefaults tests for it and
        // feeds these models' outputs straight from the analogue inputs.
        c = {0, 4, 4, 4, 4, 4, 0, 8, 8, 8};
        break;
    default:
        break;
    }
    return c;
}

bool CRZ8Device::bIsGFModel() const
{
    // Together with bIsOEMVariant this splits the family in two without overlap, which is what
    // picks the entry of the firmware table.
    return m_ulModelId == RZ8_MODEL_GF73_OLD || m_ulModelId == RZ8_MODEL_GF73 ||
           m_ulModelId == RZ8_MODEL_GF35 || m_ulModelId == RZ8_MODEL_UGF35;
}

bool CRZ8Device::bIsOEMVariant() const
{
    return m_ulModelId == RZ8_MODEL_OEM_A || m_ulModelId == RZ8_MODEL_OEM_B;
}

bool CRZ8Device::bIsGF73() const
{
    return m_ulModelId == RZ8_MODEL_GF73_OLD || m_ulModelId == RZ8_MODEL_GF73;
}

CDevice* pcCreateRZ8Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName)
{
    // The null answer tells the caller that the code belongs to another family. On success the
    // caller receives a raw pointer from new; the device starts with no MAC.
    if (!CRZ8Device::bIsRZ8Model(lModel))
        return nullptr;
    return new CRZ8Device(pCore, lModel, lDeviceId, strName);
}

// ---- Construction ---------------------------------------------------------------------------------------

CRZ8Device::CRZ8Device(CCore* pCore, int32_t ulModelId, int32_t ulDeviceId, const CXPString& strName,
                       const uint8_t* ucMAC)
    : CDSPDevice(pCore, ulModelId, ulDeviceId, strName, ucMAC),
      m_cImages([this](CRZ8SettingsImage& cImage, uint32_t ulImage) { vInitImage(cImage, ulImage); }),
      m_cCurrentChannels(m_cImages.cGetCurrent().m_cChannels),
      m_cCurrentLimits(m_cImages.cGetCurrent().m_acLimits), m_cEditLimits(m_cImages.m_cEditLimits),
      m_cCurrentModules(m_cImages.cGetCurrent().m_acModules),
      m_cCurrentOutputRouting(m_cImages.cGetCurrent().m_cOutputRouting),
      m_cCurrentSystemGroups(m_cImages.cGetCurrent().m_acSystemGroups),
      m_cCurrentLinkGroups(m_cImages.cGetCurrent().m_acLinkGroups),
      m_szCurrentDanteInputNames(m_cImages.cGetCurrent().m_aszDanteInputNames)
{
    // The current image took its defaults when m_cImages was built (vInitImage); presets take
    // theirs when first used.
    for (CRZ8ChannelLimits& c : m_cEditLimits)
        c.vSetDefaults();
    // The edit copies start equal to the current modules. This relies on m_cImages and
    // m_cCurrentModules being declared, and so constructed, in that order before the body runs.
    for (uint32_t i = 0; i < RZ8_MODULE_SLOTS; ++i)
    {
        m_acModuleCopies[i] = m_cCurrentModules[i];
        m_abModuleFlags[i] = 1;
    }

    // The count getters used in here are virtual; during construction they resolve to this class's
    // versions, even when a derived class is being built.
    vInitIONames();
    vInitPresetInfo(m_sCurrentPresetInfo, CXPString("Current Settings"));
    m_cSecuritySettings.vSetDefaults();
    m_ucPresetInUse.fill(0);
    for (uint32_t p = 0; p < RZ8_PRESET_SLOTS; ++p)
    {
        // Index p is 0-based and the name 1-based: m_sPresetInfo[0] is "Preset 1". The presets get
        // their information records now, although their settings images do not exist yet.
        vInitPresetInfo(m_sPresetInfo[p], CXPString(CNumberedName("Preset ", p + 1).str()));
    }
    // vInitPresetInfo does not touch the slot usage flags, so the current settings' group and link
    // slots are marked free here.
    m_sCurrentPresetInfo.ucSystemGroupInUse.fill(0);
    m_sCurrentPresetInfo.ucLinkGroupInUse.fill(0);
    vApplyChannelLimits();

    // Every RZ8 type code is a QVL unit: the brand tests of the DSP devices end in the QVL logo.
    m_pLogo = std::make_unique<CXPImage>("QVLLogoRackSVG");
    // Paired with vRelease in the destructor. The count also serves as the number of living
    // devices, so each device must acquire exactly once.
    g_cRZ8Icons.vAcquire();

    m_cDeviceInfo = CRZ8DeviceInfo();
    m_cDeviceInfoCopy = CRZ8DeviceInfo();
    m_cDeviceInfoCopy.m_ulFlags = 0;
    // 255 stands for no active source; the zero from the member's declaration would name source 0
    // instead.
    m_ucActiveFailoverSource.fill(255);
    vInitNetworkLabels();
    m_cSignalGenerator.vSetDefaults();
    for (uint32_t i = 0; i < RZ8_AVL_BLOCKS; ++i)
    {
        m_acAVL[i].vSetDefaultsWithName(CNumberedName("AVL ", i + 1).str());
    }
    m_cDeviceRemoteFile.vClear();
    m_pcFirmwareTransfer = pcMakeFirmwareTransfer();
    m_pcRemoteFileTransfer = std::make_unique<CRemoteFileTransfer>(
        *this, m_cRemoteFile, m_cDeviceRemoteFile,
        CRemoteFileTransfer::Settings{"RZ8", "RZ8", RZ8_REMOTE_FILE_MAX_SIZE});
    // The control panel is built when first opened, on the main thread (vBuildControlPanel).
}

CRZ8Device::~CRZ8Device()
{
    m_pLogo.reset();
    // The panel was created with a reference to this device. Left to automatic destruction it
    // would outlive the settings images, which are declared after it and so destroyed first; here
    // all members still exist while it goes.
    m_pControlPanel.reset();
    g_cRZ8Icons.vRelease();
}

CXPImage* CRZ8Device::pcGetWarningIcon()
{
    return g_cRZ8Icons.pcGetWarningIcon();
}

CXPImage* CRZ8Device::pcGetLockIcon()
{
    return g_cRZ8Icons.pcGetLockIcon();
}

// Equals the number of devices, since the constructor acquires the icon cache once and the
// destructor releases it once.
uint32_t CRZ8Device::ulGetInstanceCount()
{
    return g_cRZ8Icons.ulGetUsers();
}

CCore* CRZ8Device::pcGetCore() const
{
    return m_pCore ? m_pCore : g_pCore;
}

// ---- Control panel --------------------------------------------------------------------------------------

void CRZ8Device::vBuildControlPanel()
{
    // A second call does nothing, which lets pcGetPanel call this every time.
    if (m_pControlPanel)
        return;
    CCore* pCore = pcGetCore();
    // Leaving without an error keeps the pointer null, so a later call from the main thread can
    // still build the panel.
    if (pCore && pCore->bIsCommsThread())
        return;
    IDeviceUIServices* pcUI = pcGetDeviceUIServices(DEVICE_FAMILY_RZ8);
    if (!pcUI)
        return;
    // Ownership moves in two steps. pcBuilt holds the object until the cast shows that it is an
    // IRZ8Panel; if the cast fails, returning destroys it. Between the construction of pcPanel and
    // the release two owners exist, so no statement that can throw or return may be put there.
    std::unique_ptr<IDevicePanel> pcBuilt(pcUI->pcCreateControlPanel(*this, pCore));
    auto* pcRZ8 = dynamic_cast<IRZ8Panel*>(pcBuilt.get());
    if (!pcRZ8)
        return;
    std::unique_ptr<IRZ8Panel> pcPanel(pcRZ8);
    (void)pcBuilt.release();
    // The comms thread writes the device information and reads the panel pointer under the
    // device's comms mutex; the panel's own work runs outside it.
    uint32_t ulRate = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        ulRate = m_cDeviceInfo.m_ulSampleRate;
    }
    pcPanel->vSetSampleRate(ulRate);
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        // Published once the sample rate is set, so the comms thread sees either no panel or one
        // that already has its rate.
        m_pControlPanel = std::move(pcPanel);
    }
    // Must follow the assignment above: the refresh reads m_pControlPanel and returns at once
    // while it is null.
    vRefreshControlPanel();
    // Each source list is built for the first slot's analogue inputs and the others' empty kind;
    // the refresh above refills them with the kinds the settings hold only for a unit online. A
    // device offline (a system file opened, settings loaded) lists its sources by its own kinds.
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        vRefillSourceCombosOfAllChannels();
    }
}

IRZ8Panel* CRZ8Device::pcGetPanel()
{
    vBuildControlPanel();
    return m_pControlPanel.get();
}

// Never builds the panel, unlike pcGetPanel, so the answer is null until the panel has been
// opened. The same holds for pcGetDevicePanel.
CBaseControlPanel* CRZ8Device::pcGetControlPanel()
{
    return m_pControlPanel ? m_pControlPanel->pcGetBasePanel() : nullptr;
}

IDevicePanel* CRZ8Device::pcGetDevicePanel() const
{
    return m_pControlPanel.get();
}

void CRZ8Device::vRedrawPanel()
{
    if (!m_pControlPanel)
        return;
    vPostOrSendPanelRedraw(pcGetCore(), pcGetControlPanel());
}

void CRZ8Device::vRefreshControlPanel()
{
    // The plain member is used here rather than pcGetPanel, so that a refresh cannot cause a panel
    // to be built.
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    if (!pcPanel)
        return;
    // The order analogue, AES, Dante must match the three consecutive indicator numbers from
    // INDICATOR_ANALOGUE_OUTPUT, because g is added to that constant below.
    const uint32_t aulGroupCounts[3] = {ulGetNumAnalogueOutputs(), ulGetNumAESOutputs(),
                                        ulGetNumDanteOutputs()};
    // The starts come from the table's fixed capacities, not from the model's counts. On a partner
    // variant with four analogue outputs and no AES outputs, Dante output 0 still sits behind the
    // full analogue and AES blocks.
    const uint32_t aulGroupStarts[3] = {0, RZ8_ANALOGUE_OUTPUTS, RZ8_ANALOGUE_OUTPUTS + RZ8_AES_OUTPUTS};
    for (int32_t g = 0; g < 3; ++g)
        for (uint32_t i = 0; i < aulGroupCounts[g]; ++i)
        {
            const CSourceSelectObj& c = m_cCurrentOutputRouting.m_acEntries[aulGroupStarts[g] + i];
            pcPanel->vSetSourceIndicatorColour(IRZ8Panel::INDICATOR_ANALOGUE_OUTPUT + g, i, 0, c.ucGetType());
            pcPanel->vSetRoutingSource(IRZ8Panel::INDICATOR_ANALOGUE_OUTPUT + g, i, c.ucGetType(),
                                       c.m_ulSource);
        }
    for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
        for (uint32_t k = 0; k < RZ8_SOURCES; ++k)
            pcPanel->vSetSourceIndicatorColour(
                IRZ8Panel::INDICATOR_INPUT_SOURCE, i, k,
                m_cCurrentChannels.m_acInputs[i].m_acSourceSelects[k].ucGetType());
    // Outputs stop at the model's count, while the inputs above are refreshed for all records
    // whatever the model. The min keeps the index inside the record array.
    for (uint32_t o = 0; o < std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS); ++o)
        for (uint32_t k = 0; k < RZ8_SOURCES; ++k)
            pcPanel->vSetSourceIndicatorColour(
                IRZ8Panel::INDICATOR_OUTPUT_SOURCE, o, k,
                m_cCurrentChannels.m_acOutputs[o].m_acSourceSelects[k].ucGetType());
    for (uint32_t f = 0; f < std::min(ulGetNumFailoverSources(), RZ8_NUM_INPUTS); ++f)
        for (uint32_t k = 0; k < RZ8_FAILOVER_SOURCES; ++k)
            pcPanel->vSetSourceIndicatorColour(IRZ8Panel::INDICATOR_FAILOVER, f, k,
                                               m_cCurrentChannels.m_acFailovers[f].m_acSources[k].m_ucFlag);
    // Setting the sources alone does not redraw the routing view; on other views the full redraw
    // is spared.
    if (pcPanel->nGetView() == RZ8_ROUTING_VIEW)
        vRedrawPanel();
}

// ---- Counts ---------------------------------------------------------------------------------------------

uint32_t CRZ8Device::ulGetNumChannels()
{
    // Counts what the model processes, for example 4 + 8 = 12 on the GF35 and 0 + 4 = 4 on a
    // partner variant. Channel numbers are not packed that way: output 0 is channel 8 on every
    // model, so this sum must not be used as an upper bound for them.
    return ulGetNumInputs() + ulGetNumOutputs();
}

uint32_t CRZ8Device::ulGetMaxChannels()
{
    return RZ8_NUM_CHANNELS;
}

uint32_t CRZ8Device::ulGetNumInputs()
{
    return cGetModelCounts(m_ulModelId).ulInputs;
}

uint32_t CRZ8Device::ulGetNumInputSlots()
{
    // The number of input records, which is the same for every model, even for one whose
    // ulGetNumInputs is 0.
    return RZ8_NUM_INPUTS;
}

uint32_t CRZ8Device::ulGetNumOutputs()
{
    return cGetModelCounts(m_ulModelId).ulOutputs;
}

uint32_t CRZ8Device::ulGetNumModuleChannels()
{
    return cGetModelCounts(m_ulModelId).ulModuleChannels;
}

uint32_t CRZ8Device::ulGetNumAnalogueInputs()
{
    return cGetModelCounts(m_ulModelId).ulAnalogueInputs;
}

uint32_t CRZ8Device::ulGetNumAnalogueOutputs()
{
    return cGetModelCounts(m_ulModelId).ulAnalogueOutputs;
}

uint32_t CRZ8Device::ulGetNumAESInputs()
{
    return cGetModelCounts(m_ulModelId).ulAESInputs;
}

uint32_t CRZ8Device::ulGetNumAESOutputs()
{
    return cGetModelCounts(m_ulModelId).ulAESOutputs;
}

uint32_t CRZ8Device::ulGetNumDanteInputs()
{
    return cGetModelCounts(m_ulModelId).ulDanteInputs;
}

uint32_t CRZ8Device::ulGetNumDanteOutputs()
{
    return cGetModelCounts(m_ulModelId).ulDanteOutputs;
}

uint32_t CRZ8Device::ulGetNumFailoverSources()
{
    return cGetModelCounts(m_ulModelId).ulFailoverSources;
}

uint32_t CRZ8Device::ulGetIOKindCount(uint32_t ulKind)
{
    switch (ulKind)
    {
    case 1:
        return ulGetNumAnalogueInputs();
    case 2:
        return ulGetNumAESInputs();
    case 3:
        return ulGetNumDanteInputs();
    case 4:
        return ulGetNumFailoverSources();
    case 5:
        return ulGetNumInputs();
    case 6:
        return ulGetNumOutputs();
    case 7:
        // ulGetRZ8Count26 and ulGetRZ8Count27 return 0 in this class, so kinds 7 and 8 are valid
        // but empty.
        return ulGetRZ8Count26();
    case 8:
        return ulGetRZ8Count27();
    default:
        return 0;
    }
}

uint32_t CRZ8Device::ulGetNumInputKinds()
{
    // Counts kinds, not channels: the UGF35 has analogue inputs alone and answers 1, the GF73 and
    // GF35 answer 3.
    return (ulGetNumAnalogueInputs() ? 1u : 0u) + (ulGetNumAESInputs() ? 1u : 0u) +
           (ulGetNumDanteInputs() ? 1u : 0u);
}

// ---- Firmware -------------------------------------------------------------------------------------------

uint32_t CRZ8Device::ulGetLatestFirmwareVersion()
{
    const CCore* pcCore = pcGetCore();
    if (!pcCore)
        return 0;
    if (bIsGFModel())
        return pcCore->m_cLatestFirmware[RZ8_GF_FIRMWARE_SLOT].ulVersion;
    if (bIsOEMVariant())
        return pcCore->m_cLatestFirmware[RZ8_OEM_FIRMWARE_SLOT].ulVersion;
    return 0;
}

// The choice of entry must mirror ulGetLatestFirmwareVersion; otherwise the version offered and
// the file loaded would belong to different images.
std::wstring CRZ8Device::strGetLatestFirmwarePath()
{
    const CCore* pcCore = pcGetCore();
    if (!pcCore)
        return std::wstring();
    if (bIsGFModel())
        return pcCore->m_cLatestFirmware[RZ8_GF_FIRMWARE_SLOT].strPath;
    if (bIsOEMVariant())
        return pcCore->m_cLatestFirmware[RZ8_OEM_FIRMWARE_SLOT].strPath;
    return std::wstring();
}

bool CRZ8Device::bIsFirmwareUpdateAvailable()
{
    const uint32_t ulVersion = ulGetFirmwareVersion();
    // Without a core, or for an unknown model, the latest version is 0, and no unsigned version is
    // below 0, so no update is offered.
    return ulVersion != 0 && ulVersion < ulGetLatestFirmwareVersion();
}

// ---- Settings images ------------------------------------------------------------------------------------

CRZ8ChannelSet* CRZ8Device::pcGetChannelSet(uint32_t ulImage)
{
    // Asking for a preset builds its image if it has none yet, so this lookup and the ones below
    // it can allocate. Code that merely wants to know whether an image exists should ask
    // m_cImages.pcFindPreset.
    CRZ8SettingsImage* p = pcGetImage(ulImage);
    return p ? &p->m_cChannels : nullptr;
}

CRZ8OutputChannel* CRZ8Device::pcGetOutputRecord(CRZ8ChannelSet* pcSet, int32_t lChannel)
{
    // The comparison is made in signed numbers, so that the negative channels used for device and
    // module references are refused rather than wrapped. Channel 8 gives record 0, channel 15
    // record 7.
    if (!pcSet || lChannel < int32_t(RZ8_NUM_INPUTS) || lChannel >= int32_t(RZ8_NUM_CHANNELS))
        return nullptr;
    return &pcSet->m_acOutputs[size_t(lChannel) - RZ8_NUM_INPUTS];
}

CRZ8ChannelLimitsSet* CRZ8Device::pcGetLimits(uint32_t ulImage)
{
    CRZ8SettingsImage* p = pcGetImage(ulImage);
    return p ? &p->m_acLimits : nullptr;
}

std::array<CModuleInfo, RZ8_MODULE_SLOTS>* CRZ8Device::pcGetModules(uint32_t ulImage)
{
    CRZ8SettingsImage* p = pcGetImage(ulImage);
    return p ? &p->m_acModules : nullptr;
}

CRZ8OutputRouting* CRZ8Device::pcGetRouting(uint32_t ulImage)
{
    CRZ8SettingsImage* p = pcGetImage(ulImage);
    return p ? &p->m_cOutputRouting : nullptr;
}

std::array<CRZ8SystemGroupSlot, RZ8_SYSTEM_GROUP_SLOTS>* CRZ8Device::pcGetSystemGroups(uint32_t ulImage)
{
    CRZ8SettingsImage* p = pcGetImage(ulImage);
    return p ? &p->m_acSystemGroups : nullptr;
}

std::array<CRZ8LinkGroupSlot, RZ8_LINK_GROUP_SLOTS>* CRZ8Device::pcGetLinkGroups(uint32_t ulImage)
{
    CRZ8SettingsImage* p = pcGetImage(ulImage);
    return p ? &p->m_acLinkGroups : nullptr;
}

RZ8PresetInfo* CRZ8Device::pcGetPresetInfo(uint32_t ulImage)
{
    if (ulImage == 0)
        return &m_sCurrentPresetInfo;
    // Settings index n is array entry n - 1: index 64 gives entry 63 and 65 gives null. Index 0
    // was taken above, so the subtraction cannot wrap.
    return ulImage <= RZ8_PRESET_SLOTS ? &m_sPresetInfo[ulImage - 1] : nullptr;
}

// ---- Defaults -------------------------------------------------------------------------------------------

void CRZ8Device::vInitDefaultModule(CModuleInfo& cModule, uint32_t ulSlot)
{
    cModule.m_ulProperty106 = 0;
    cModule.m_strLabel = CNumberedName("Module ", ulSlot + 1).str();
    cModule.m_strName = "Default 1-Way Module";
    for (std::string& s : cModule.m_strWayNames)
        s.clear();
    cModule.m_strWayNames[0] = CNumberedName("Output ", ulSlot + 1).str();
    // 255 marks a way without an output. The fill comes first because the next line then sets way
    // 0 to the output with the slot's own number.
    cModule.m_ucWayOutputs.fill(255);
    cModule.m_ucWayOutputs[0] = static_cast<uint8_t>(ulSlot);
    // Readers such as ulGetOutputObjectKey scan this many ways, so it has to agree with the
    // entries filled above.
    cModule.m_ulNumWays = 1;
    cModule.m_cGain.m_lGain = 0;
    cModule.m_cGain.m_lExtraLevel1 = 0;
    cModule.m_cGain.m_lExtraLevel2 = 0;
    cModule.m_cGain.m_ucFlags = 0;
    cModule.m_cGain.m_ucLockByte = 0;
    cModule.m_cDelay.m_ulDelay = 0;
    cModule.m_cDelay.m_ulSecondDelay = 0;
    cModule.m_cDelay.m_ucLockByte = 0;
    cModule.m_llProperty119 = 0;
    cModule.m_bProperty107 = false;
    cModule.m_strPassword.clear();
    cModule.m_strNotes = "Default module. All EQ flat; no crossovers or limiters in place.";
    cModule.m_ulProperty108 = 1;
    cModule.m_ulFlags = 0;
    cModule.m_ulSpare = 0;
    cModule.m_cGUID = cDefaultModuleGuid();
}

// The names are packed in the order analogue in, AES in, analogue out, AES out, with no gaps for
// what a model lacks. On the GF35 "AES In 1" is entry 4, "Analogue Out 1" entry 8 and entries 24
// on stay empty. strGetInputName depends on the inputs coming first.
void CRZ8Device::vInitIONames()
{
    // Every entry is cleared first: the entries past the model's names go to files and to the unit
    // (method 122) and must not carry stray bytes.
    for (auto& a : m_szIONames)
        a.fill('\0');
    const struct
    {
        const char* pszPrefix;
        uint32_t ulCount;
    } acGroups[] = {{"Analogue In ", ulGetNumAnalogueInputs()},
                    {"AES In ", ulGetNumAESInputs()},
                    {"Analogue Out ", ulGetNumAnalogueOutputs()},
                    {"AES Out ", ulGetNumAESOutputs()}};
    // Runs on across the groups, which is what packs them; the bound in the inner loop drops names
    // that would pass the end of the table.
    uint32_t ulPos = 0;
    for (const auto& g : acGroups)
        for (uint32_t n = 1; n <= g.ulCount && ulPos < RZ8_IO_NAMES; ++n)
            vWriteName(m_szIONames[ulPos++], g.pszPrefix, n);
}

void CRZ8Device::vInitChannelDefaults(CRZ8ChannelSet& cSet) const
{
    // All input records get defaults, also those beyond the model's input count, since the panel
    // refresh reads every one of them.
    for (uint32_t c = 0; c < RZ8_NUM_INPUTS; ++c)
    {
        CRZ8InputChannel& cIn = cSet.m_acInputs[c];
        for (CFilterDynObj& b : cIn.m_acBands)
            b.vSetDefaults();
        cIn.m_cHighPass.vSetDefaults();
        cIn.m_cHighPass.vSetHighPassDefaults();
        for (CDEQObj& d : cIn.m_acDynEQ)
        {
            d.vSetDefaults();
            d.vSetThresholdOffset(RZ8_THRESHOLD_OFFSET); // also raises the threshold by it
        }
        cIn.m_cCompressor.vSetDefaults();
        cIn.m_cCompressor.vSetThresholdOffset(RZ8_THRESHOLD_OFFSET);
        cIn.m_acCompressorMeters[0].m_lLevel = RZ8_METER_FLOOR;
        cIn.m_cGain.m_lGain = 0;
        cIn.m_cGain.m_lExtraLevel1 = 0;
        cIn.m_cGain.m_lExtraLevel2 = 0;
        cIn.m_cGain.m_ucFlags = 0;
        cIn.m_cGain.m_ucLockByte = 0;
        cIn.m_cDelay.m_ulDelay = 0;
        cIn.m_cDelay.m_ulSecondDelay = 0;
        cIn.m_cDelay.m_ucLockByte = 0;
        cIn.m_cMeter.m_lLevel = RZ8_METER_FLOOR;
        cIn.m_cInputInfo.vClear();
        // The processing inputs are lettered: record 0 is "Input A", record 7 "Input H".
        cIn.m_cInputInfo.vSetName(std::string("Input ") + static_cast<char>('A' + c));
        for (CGainObj& g : cIn.m_acSourceGains)
            g.vSetDefaults();
        for (CSourceSelectObj& s : cIn.m_acSourceSelects)
            s.vSetDefaults();
        cIn.m_acSourceSelects[0].m_ulSource = c;
        // m_ucEnable holds the kind of source, not a yes or no. Kind and number belong together:
        // input c starts on analogue input c.
        cIn.m_acSourceSelects[0].m_ucEnable = RZ8_SOURCE_ANALOGUE;
    }

    const ModelCounts cCounts = cGetModelCounts(m_ulModelId);
    const bool bUGF35 = m_ulModelId == RZ8_MODEL_UGF35;
    // Output records past the model's count are left as they are.
    for (uint32_t o = 0; o < std::min(cCounts.ulOutputs, RZ8_NUM_OUTPUTS); ++o)
    {
        CRZ8OutputChannel& cOut = cSet.m_acOutputs[o];
        // Has to come first: the threshold offset and the source choices below would be lost if
        // the defaults were set after them.
        cOut.vSetDefaults(); // bands, filters, limiter, FIR, gain, delay, meter, sources
        cOut.m_cLimiter.vSetThresholdOffset(RZ8_THRESHOLD_OFFSET);
        if (bUGF35)
        {
            // Inputs 1-4 all feed every output; the odd-parity pairs start muted.
            for (uint32_t k = 0; k < RZ8_SOURCES; ++k)
            {
                cOut.m_acSourceSelects[k].m_ulSource = k;
                cOut.m_acSourceSelects[k].m_ucEnable = RZ8_SOURCE_INPUT_CHANNEL;
                // With k and o counted from 0, output 0 hears sources 0 and 2 while 1 and 3 are
                // muted, and output 1 the reverse. The OR sets the mute bit and keeps the gain's
                // other flags.
                if (((k ^ o) & 1u) != 0)
                    cOut.m_acSourceGains[k].m_ucFlags |= 0x01;
            }
        }
        else
        {
            cOut.m_acSourceSelects[0].m_ulSource = o;
            // On a model with input channels output o starts on processing input o; the partner
            // variants have none, so there the same number means analogue input o.
            cOut.m_acSourceSelects[0].m_ucEnable =
                cCounts.ulInputs != 0 ? RZ8_SOURCE_INPUT_CHANNEL : RZ8_SOURCE_ANALOGUE;
        }
    }

    // Each record is given its own input number for its default sources. Models without failover
    // skip the loop.
    for (uint32_t f = 0; f < std::min(cCounts.ulFailoverSources, RZ8_NUM_INPUTS); ++f)
        cSet.m_acFailovers[f].vSetDefaultSources(f);
}

// Resets names, masks and module order but not the group and link usage flags; a caller that needs
// those slots free must clear them itself.
void CRZ8Device::vInitPresetInfo(RZ8PresetInfo& cRecord, const CXPString& strName) const
{
    const uint32_t ulModules = std::min(cGetModelCounts(m_ulModelId).ulModuleChannels, RZ8_MODULE_SLOTS);
    for (uint32_t i = 0; i < ulModules; ++i)
    {
        // The order starts as the identity: place i shows slot i. Entries past the model's module
        // count are not written.
        cRecord.ucModuleOrder[i] = static_cast<uint8_t>(i);
        cRecord.ucModuleSourceMask[i] = 0;
        cRecord.ucModuleMask[i] = 0;
    }
    cRecord.szStoreText[0] = '\0';
    cRecord.ulRecallFlags = 0;
    cRecord.ulMemVersion = 1;
    cRecord.ucInputSourceMask.fill(0);
    cRecord.ucInputMask.fill(0);
    cRecord.ulFailoverMask = 0;
    cRecord.ulDanteNameMask = 0;
    cRecord.ulRoutingMask = 0;
    cRecord.vSetName(strName.sGetString());
}

void CRZ8Device::vInitChannelNames(CRZ8ChannelSet& cSet, RZ8PresetInfo& cRecord, const CXPString& strName)
{
    vInitChannelDefaults(cSet);
    vInitPresetInfo(cRecord, strName);
}

// For the current image this runs while m_cImages is still being constructed. It may therefore use
// the image passed in, static functions and base-class state such as m_ulModelId, but no member
// declared after m_cImages, the m_cCurrent references included.
void CRZ8Device::vInitImage(CRZ8SettingsImage& cImage, uint32_t ulImage)
{
    for (CRZ8ChannelLimits& c : cImage.m_acLimits)
        c.vSetDefaults();
    for (uint32_t i = 0; i < RZ8_MODULE_SLOTS; ++i)
        vInitDefaultModule(cImage.m_acModules[i], i);
    if (ulImage == 0)
        cImage.m_cOutputRouting.vSetDefaults();
    else
        cImage.m_cOutputRouting = CRZ8OutputRouting();
    vInitChannelDefaults(cImage.m_cChannels);
    for (auto& a : cImage.m_aszDanteInputNames)
        a.fill('\0');
    for (CRZ8SystemGroupSlot& s : cImage.m_acSystemGroups)
        s.vInit();
    for (CRZ8LinkGroupSlot& s : cImage.m_acLinkGroups)
        s.vInit();
    // Ties the image's output objects to the limit records of the same image. Code that replaces
    // those objects has to run this again, or limits and locks would be read from the wrong place.
    cImage.vApplyChannelLimits();
}

void CRZ8Device::vApplyChannelLimits()
{
    m_cImages.cGetCurrent().vApplyChannelLimits();
    // pcFindPreset tells whether the image exists without building it; going straight to the
    // images would create all 64 for nothing.
    for (uint32_t p = 0; p < RZ8_PRESET_SLOTS; ++p)
        if (m_cImages.pcFindPreset(p))
            m_cImages.pcGetPreset(p)->vApplyChannelLimits();
}

void CRZ8Device::vInitNetworkLabels()
{
    // Writes without taking m_cReportedTextMutex, which fits construction, when no other thread
    // knows the device yet. A later caller must hold that lock, as the labels are read under it.
    for (uint32_t i = 0; i < RZ8_NETWORK_INPUTS; ++i)
        m_astrNetworkInLabels[i] = CNumberedName("Dante In ", i + 1).str();
    for (uint32_t i = 0; i < RZ8_NETWORK_OUTPUTS; ++i)
        m_astrNetworkOutLabels[i] = CNumberedName("Dante Out ", i + 1).str();
}

uint32_t CRZ8Device::ulCountUsedModules()
{
    uint32_t ulUsed = 0;
    // Default modules count too, because their GUID is not nil: a new GF73 answers 8 and a new
    // partner variant 4. Slots beyond the model's count are not looked at.
    for (uint32_t i = 0; i < std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS); ++i)
        ulUsed += bIsModuleSlotUsed(static_cast<int32_t>(i)) ? 1 : 0;
    return ulUsed;
}

bool CRZ8Device::bIsActiveOutputLimiterLocked()
{
    if (!m_pControlPanel)
        return false;
    // The panel reports a channel number, so an output arrives as 8-15; an input, or any number
    // out of range, answers not locked.
    const uint32_t ulChannel = m_pControlPanel->ulGetSelectedChannel();
    if (ulChannel < RZ8_NUM_INPUTS || ulChannel >= RZ8_NUM_CHANNELS)
        return false;
    const CDBLimiterObj& cLimiter = m_cCurrentChannels.m_acOutputs[ulChannel - RZ8_NUM_INPUTS].m_cLimiter;
    // A limiter with no limit record attached is not locked; with one, a single set bit in the
    // mask is enough.
    return cLimiter.pcGetLimits() && cLimiter.pcGetLimits()->ulLockMask != 0;
}

// ---- Services for the toolkit's lists -------------------------------------------------------------------

CXPString CRZ8Device::strGetInputName(uint32_t n, bool bProcessing)
{
    if (!bProcessing)
    {
        // n indexes the packed name table, where the outputs follow the inputs. On the GF35 entry
        // 8 is already "Analogue Out 1", so the limit is 4 + 4.
        if (n >= ulGetNumAnalogueInputs() + ulGetNumAESInputs() || n >= RZ8_IO_NAMES)
            return CXPString();
        const auto& a = m_szIONames[n];
        // The search stops at the end of the entry, so a name that fills it without a zero is
        // still read within bounds.
        return CXPString(std::string(a.begin(), std::find(a.begin(), a.end(), '\0')));
    }
    // With bProcessing the numbers mean something else: 0-7 are processing inputs and the
    // following ones module slots, so 10 is the label of slot 2.
    if (n < RZ8_NUM_INPUTS)
        return CXPString(m_cCurrentChannels.m_acInputs[n].m_cInputInfo.strGetName());
    if (n < RZ8_NUM_INPUTS + RZ8_MODULE_SLOTS)
        return CXPString(m_cCurrentModules[n - RZ8_NUM_INPUTS].m_strLabel);
    return CXPString();
}

// The returned string is built before the lock goes out of scope, so a rename cannot change the
// label halfway through.
CXPString CRZ8Device::strGetNetworkInputName(uint32_t n)
{
    // The comms thread renames the labels (153).
    std::lock_guard<std::mutex> cLock(m_cReportedTextMutex);
    return n < RZ8_NETWORK_INPUTS ? CXPString(m_astrNetworkInLabels[n]) : CXPString();
}

bool CRZ8Device::bIsModuleSlotUsed(int32_t nSlot)
{
    if (nSlot < 0 || nSlot >= static_cast<int32_t>(RZ8_MODULE_SLOTS))
        return false;
    return !m_cCurrentModules[static_cast<size_t>(nSlot)].m_cGUID.bIsNil();
}

int32_t CRZ8Device::nGetModuleChannelOutput(int32_t nSlot, int32_t nWay)
{
    // Through the core, so that the answer is the core's model of the device.
    ParamRef cRef;
    cRef.ulDeviceId = m_ulDeviceId;
    cRef.ulChIdx = -2;
    cRef.ulObj = 100;
    cRef.ulMthd = 112;
    cRef.ulExData1 = nSlot;
    cRef.ulExData2 = nWay;
    CCore* pcCore = pcGetCore();
    // The core is asked only when it maps this id to this very object. A device that is not
    // registered, or whose id belongs to another object, would otherwise get someone else's
    // answer; it reads its own records below.
    if (pcCore && pcCore->pcGetDevice(m_ulDeviceId) == this)
        return static_cast<int32_t>(pcCore->cGetParameter(cRef).ulValue);
    // 255 is the same "no output" mark that unused ways carry, so callers need one test for both.
    if (nSlot < 0 || nSlot >= static_cast<int32_t>(RZ8_MODULE_SLOTS) || nWay < 0 || nWay >= MODULE_WAY_COUNT)
        return 255;
    return m_cCurrentModules[static_cast<size_t>(nSlot)].m_ucWayOutputs[static_cast<size_t>(nWay)];
}

bool CRZ8Device::bIsObjectInLinkGroup(uint32_t ulKey, int32_t nKind, int32_t nPreset)
{
    if (nKind != 1 && nKind != 4)
        return false;
    // Turns the caller's numbering into a settings index: -1 becomes 0 (current), preset 0 becomes
    // 1.
    const uint32_t ulImage = nPreset < 0 ? 0u : static_cast<uint32_t>(nPreset) + 1;
    const RZ8PresetInfo* pcRecord = pcGetPresetInfo(ulImage);
    if (!pcRecord)
        return false;
    // Must stand before pcGetLinkGroups, which would build the preset's image just to find it
    // empty. The dereferences below are sound because pcGetPresetInfo has already refused indexes
    // out of range.
    if (ulImage != 0 && !m_cImages.pcFindPreset(ulImage - 1))
        return false; // a preset never used holds no links
    const auto* pacSlots = pcGetLinkGroups(ulImage);
    // A module is asked about in the module links, an input in the input links; an all-zero MAC of
    // ours names no member (members known only by id would all match it).
    const int32_t lSlotKind = nKind == 1 ? 2 : 1;
    const bool bHasMAC = std::any_of(m_ucMAC, m_ucMAC + 6, [](uint8_t c) { return c != 0; });
    for (uint32_t s = 0; s < RZ8_LINK_GROUP_SLOTS; ++s)
    {
        // The usage flag decides, not the slot's contents, so members still written in a free slot
        // are ignored.
        if (!pcRecord->bIsLinkGroupInUse(s) || (*pacSlots)[s].ulKind != lSlotKind)
            continue;
        for (const CRZ8GroupMember& m : (*pacSlots)[s].sMember)
            if (!m.bIsEmpty() && static_cast<uint32_t>(m.ulMember) == ulKey &&
                (m.ulDeviceId == m_ulDeviceId || (bHasMAC && std::memcmp(m.ucMAC.data(), m_ucMAC, 6) == 0)))
                return true;
    }
    return false;
}

CXPString CRZ8Device::strGetLinkMemberText(uint32_t ulKey, int32_t nKind)
{
    if (nKind != 1 && nKind != 4)
        return CXPString();
    for (uint32_t s = 0; s < RZ8_LINK_GROUP_SLOTS; ++s)
    {
        if (!m_sCurrentPresetInfo.bIsLinkGroupInUse(s))
            continue;
        for (const CRZ8GroupMember& m : m_cCurrentLinkGroups[s].sMember)
            if (static_cast<uint32_t>(m.ulMember) == ulKey && bIsThisDevice(m))
                return CXPString(m_cCurrentLinkGroups[s].strGetName());
    }
    return CXPString();
}

uint32_t CRZ8Device::ulGetOutputObjectKey(uint32_t ulOutput)
{
    // Links of kind 1 hold module slots: an output's key is the slot of the module that feeds it.
    for (uint32_t m = 0; m < RZ8_MODULE_SLOTS; ++m)
    {
        const CModuleInfo& c = m_cCurrentModules[m];
        // Only the ways in use are compared, limited to the array's size. When several modules
        // name the output the lowest slot wins; with default modules output 3 answers slot 3.
        for (int w = 0; w < std::min(c.m_ulNumWays, MODULE_WAY_COUNT); ++w)
            if (c.m_ucWayOutputs[static_cast<size_t>(w)] == ulOutput)
                return m;
    }
    // No slot has this number, so it matches no link member when used as a key.
    return 0xFFFFFFFFu;
}

IDeviceSourceGainRows::SourceBlocks CRZ8Device::cGetSourceBlocks()
{
    // Inputs from 0 (analogue, AES, network, failover), outputs from 65 (analogue, AES, network),
    // each block as long as its count slot says.
    constexpr uint64_t ullFirstOutput = 65;
    // Each length moves the start of the block that follows it, so a block's number is the sum of
    // the lengths before it. With this class's counts the inputs start at 0 (analogue), 8 (AES),
    // 16 (network) and 32 (failover), the outputs at 65, 73 and 81. Changing one count shifts
    // every later block on its side.
    const uint64_t ullAES = ulGetRZ8Count28(), ullAESOut = ulGetRZ8Count29();
    const uint64_t ullNetwork = ulGetRZ8Count30(), ullNetworkOut = ulGetRZ8Count31();
    const uint64_t ullFailover = ulGetRZ8Count32();
    SourceBlocks c;
    c.ullAESInputs = ullAES;
    c.ullNetworkInputs = ullAES + ullNetwork;
    c.ullFailoverSources = ullAES + ullNetwork + ullFailover;
    c.ullAnalogueOutputs = ullFirstOutput;
    c.ullAESOutputs = ullFirstOutput + ullAESOut;
    c.ullNetworkOutputs = ullFirstOutput + ullAESOut + ullNetworkOut;
    return c;
}
