#pragma once
// The device class of the RZ8 module-processor family (GF73 319/600, GF35 601, UGF35 602 and the
// partner variants 611 and 612): eight input and eight output processing channels, eight module
// slots, physical analogue, AES and network I/O with output routing and input failover, and 64
// stored presets. Channels 0-7 are the inputs and 8 + o output o in every record, message and
// reference; settings index 0 is the current settings and n (1-64) preset n.
//
// The offline copy of everything the unit stores lives here: the 65 settings images (channel set,
// limits, modules, routing, group and link slots, network input names) through CRZ8SettingsImages,
// which builds a preset's image the first time it is used; the 65 preset information records; the
// device-level records (I/O names, security settings, device information, remote files).
//
// One class, several sources, by topic:
//   RZ8Device.cpp           construction, models and counts, defaults, panel refresh, lookups
//   RZ8DeviceValidate.cpp   settings checks of file settings, error codes and texts
//   RZ8DeviceParams.cpp     the parameter address space: channel, module, group and link reads
//   RZ8DeviceLevelParams.cpp  the device-level parameters (channel -1)
//   RZ8DeviceAvailability.cpp enabled, hidden and locked
//   RZ8DeviceCommands.cpp   the command handler's frame and tail; channel objects and modules
//   RZ8DeviceChannelCommands.cpp, RZ8DeviceLevelCommands.cpp  channel and device-level commands
//   RZ8DeviceMessages.cpp   send queue, settings messages and read-back requests
//   RZ8DeviceLookups.cpp    band lookups, the channel-set value copy
//   RZ8DeviceRecord.cpp     the device record in the system file
//   RZ8DeviceAdopt.cpp      loaded settings adopted into the system view, groups and links
//   RZ8DeviceDiagnostics.cpp  the unit's event log into the event log file, diagnostic replies
//   RZ8DeviceClock.cpp      the unit's clock, display flash support and flash file transfer
//   RZ8DeviceRemoteFile.cpp the wall-remote file stored into and read back from the unit
//   RZ8DeviceRemotePages.cpp  wall-remote page changes, targets and item texts
//
// Each concern below adds its declarations in its own block, headed by a one-line comment.
//
// Threads: the comms thread runs the reply handlers; the main thread the commands and panels.
// Values that the unit reports reach the settings image only through the core's command interface
// with sending off, so that links, groups, peers and panels follow.

#include "core/DSPDevice.h"
#include "core/DeviceTypeTable.h"
#include "core/DeviceModuleSlots.h"
#include "core/DeviceSourceGainRows.h"
#include "core/DeviceSourceNames.h"
#include "core/GroupRecords.h"
#include "devices/common/AskingWindows.h"
#include "devices/common/BlockAnswerPacing.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/ModuleFileLoading.h"
#include "devices/common/RefusedChangeNotice.h"
#include "devices/common/SettingsSync.h"
#include "devices/rz8/RZ8ChannelFrameDecoder.h"
#include "devices/rz8/RZ8DeviceServices.h"
#include "devices/rz8/RZ8CopyBuffer.h"
#include "devices/rz8/RZ8Constants.h"
#include "devices/rz8/RZ8DeviceInfo.h"
#include "devices/rz8/RZ8PresetInfo.h"
#include "devices/rz8/RZ8SettingsImage.h"
#include "devices/common/SecuritySettings.h"
#include "foundation/XPPoint.h"
#include "model/AVLProcObj.h"
#include "model/MeterObj.h"
#include "model/ModuleInfo.h"
#include "model/RemoteFile.h"
#include "model/SignalGenerator.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdint>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CByteReader;
class CLinkGroup;
class CGroupMember;
class CProcObj;
class CRemoteFileTransfer;
class CReportedValueBatch;
class CSystemGroup;
class CXPArchive;
class CXPImage;
class IRZ8Panel;
struct CModuleWayRecords;
using CRZ8ModuleFileData = CModuleWayRecords;

// The platform's windows it opens give up the lock of an asking command while they are open
// (CAskingWindows).
class CRZ8Device : public CDSPDevice,
                   public IDeviceSourceNames,
                   public IDeviceModuleSlots,
                   public IRZ8DeviceServices,
                   public IDeviceSourceGainRows,
                   public IGroupRecords,
                   public IModuleFileLoading,
                   protected CAskingWindows
{
public:
    // Builds every record at its defaults (presets' images when first used). The control panel is
    // built when first asked for on the main thread. ucMAC: 6 bytes or null (an offline device).
    CRZ8Device(CCore* pCore, int32_t ulModelId, int32_t ulDeviceId, const CXPString& strName,
               const uint8_t* ucMAC = nullptr);
    // ---- Models and counts -------------------------------------------------------------------------------
    // The type codes the family serves.
    static bool bIsRZ8Model(int32_t lModel);
    // The fixed counts of a type code (0 for one outside the family, except slots 13 and 15).
    struct ModelCounts
    {
        uint32_t ulInputs = 0;          // input processing channels (slot 14)
        uint32_t ulOutputs = 0;         // slot 16
        uint32_t ulModuleChannels = 0;  // slot 18
        uint32_t ulAnalogueInputs = 0;  // slot 19
        uint32_t ulAnalogueOutputs = 0; // slot 20
        uint32_t ulAESInputs = 0;       // slot 21
        uint32_t ulAESOutputs = 0;      // slot 22
        uint32_t ulDanteInputs = 0;     // slot 23
        uint32_t ulDanteOutputs = 0;    // slot 24
        uint32_t ulFailoverSources = 0; // slot 25: inputs with a failover record
    };
    static ModelCounts cGetModelCounts(int32_t lModel);

    bool bIsGFModel() const;
    bool bIsOEMVariant() const;
    bool bIsGF73() const;
    // The UGF35 (602).
    bool bIsUGF35() const { return m_ulModelId == RZ8_MODEL_UGF35; }
    bool bIsGF35() const { return m_ulModelId == RZ8_MODEL_GF35; }
    bool bHasNoFirmwareVersion() const { return m_cDeviceInfo.m_ulFirmwareVersion == 0; }

    // ---- Virtual operations of CDevice overridden, in slot order ------------------------------------
    void vReserved0() override {}
    uint32_t ulReserved1() override { return 0; }
    ~CRZ8Device() override;
    // The network audio counts (slots 10 and 11) stay the base's 0: the unit's Dante inputs and
    // outputs are counts of their own (ulGetNumDanteInputs, ulGetNumDanteOutputs), not a network
    // matrix.
    uint32_t ulGetNumChannels() override;
    uint32_t ulGetMaxChannels() override;
    uint32_t ulGetNumInputs() override;
    uint32_t ulGetNumInputSlots() override;
    uint32_t ulGetNumOutputs() override;
    uint32_t ulGetNumModuleChannels() override;
    uint32_t ulGetNumAnalogueInputs() override;
    uint32_t ulGetNumAnalogueOutputs() override;
    uint32_t ulGetNumAESInputs() override;
    uint32_t ulGetNumAESOutputs() override;
    uint32_t ulGetNumDanteInputs() override;
    uint32_t ulGetNumDanteOutputs() override;
    uint32_t ulGetNumFailoverSources() override;
    uint32_t ulGetRZ8Count26() override { return 0; }
    uint32_t ulGetRZ8Count27() override { return 0; }
    CBaseControlPanel* pcGetControlPanel() override;
    IDevicePanel* pcGetDevicePanel() const override;
    // The device tile and system-monitor item (RZ8DeviceTile.cpp).
    int32_t vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile) override;
    int32_t nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly, const CXPRect& rcArea) override;
    CXPRect cGetTileChannelRect(IGraphicsContext* pContext, const CXPRect& rcArea) override;
    uint32_t ulGetFirmwareVersion() override { return m_cDeviceInfo.m_ulFirmwareVersion; }
    // False while the firmware version is unknown (0); true when below the newest of its entry.
    bool bIsFirmwareUpdateAvailable() override;
    // The newest firmware image the core found for the model's entry (GF models one entry, the
    // partner variants another); 0 and empty for any other type code.
    uint32_t ulGetLatestFirmwareVersion() override;
    std::wstring strGetLatestFirmwarePath() override;
    uint32_t ulGetDeviceFamily() override { return DEVICE_FAMILY_RZ8; }

    // ---- Family slots -----------------------------------------------------------------------------------
    // I/O kind 1-8 onto its count: analogue, AES, network, failover inputs, inputs, outputs, 26, 27.
    uint32_t ulGetIOKindCount(uint32_t ulKind);
    // How many of the analogue, AES and network input counts are not 0.
    uint32_t ulGetNumInputKinds();

    // ---- IDeviceSourceNames, IDeviceModuleSlots -----------------------------------------------------
    CXPString strGetInputName(uint32_t n, bool bProcessing) override;
    CXPString strGetNetworkInputName(uint32_t n) override;
    bool bIsModuleSlotUsed(int32_t nSlot) override;
    int32_t nGetModuleChannelOutput(int32_t nSlot, int32_t nChannel) override;
    // ---- IRZ8DeviceServices
    bool bIsObjectInLinkGroup(uint32_t ulKey, int32_t nKind, int32_t nPreset) override;
    CXPString strGetLinkMemberText(uint32_t ulKey, int32_t nKind) override;
    uint32_t ulGetOutputObjectKey(uint32_t ulOutput) override;
    // ---- IDeviceSourceGainRows
    SourceBlocks cGetSourceBlocks() override;

    // ---- Settings images and defaults (RZ8Device.cpp) ------------------------------------------------
    // The records of a settings index (0 current, 1-64 preset n, built on first use); null above 64.
    CRZ8SettingsImage* pcGetImage(uint32_t ulImage) { return m_cImages.pcGetImage(ulImage); }
    CRZ8ChannelSet* pcGetChannelSet(uint32_t ulImage);
    // Output channel 8-15's record in a channel set; null for any other channel or no set.
    static CRZ8OutputChannel* pcGetOutputRecord(CRZ8ChannelSet* pcSet, int32_t lChannel);
    CRZ8ChannelLimitsSet* pcGetLimits(uint32_t ulImage);
    std::array<CModuleInfo, RZ8_MODULE_SLOTS>* pcGetModules(uint32_t ulImage);
    CRZ8OutputRouting* pcGetRouting(uint32_t ulImage);
    std::array<CRZ8SystemGroupSlot, RZ8_SYSTEM_GROUP_SLOTS>* pcGetSystemGroups(uint32_t ulImage);
    std::array<CRZ8LinkGroupSlot, RZ8_LINK_GROUP_SLOTS>* pcGetLinkGroups(uint32_t ulImage);
    // The preset information of a settings index (null above 64); these records are never built lazily.
    RZ8PresetInfo* pcGetPresetInfo(uint32_t ulImage);
    // Preset p (0-63) holds settings.
    bool bIsPresetUsed(uint32_t ulPreset) const
    {
        return ulPreset < RZ8_PRESET_SLOTS && m_ucPresetInUse[ulPreset];
    }

    // The default module of slot n (0-7): "Module n+1", "Default 1-Way Module", one way on output n.
    void vInitDefaultModule(CModuleInfo& cModule, uint32_t ulSlot);
    // The 32 physical I/O names of the model; entries past them are zero.
    void vInitIONames();
    // One image's channels and preset information to the model's defaults, named strName (at most 63
    // characters); the record's store and in-use flags are left.
    void vInitChannelNames(CRZ8ChannelSet& cSet, RZ8PresetInfo& cRecord, const CXPString& strName);
    // The two halves of it: the channel set alone, and the preset information alone.
    void vInitChannelDefaults(CRZ8ChannelSet& cSet) const;
    void vInitPresetInfo(RZ8PresetInfo& cRecord, const CXPString& strName) const;
    // A whole image to the defaults of its index (0 current, 1-64 presets): channels, limits,
    // modules, routing (defaults for the current settings, none for a preset), empty group and link
    // slots, network input names cleared. The preset information is not part of it.
    void vInitImage(CRZ8SettingsImage& cImage, uint32_t ulImage);
    // Every built image's output objects point at their own limit records.
    void vApplyChannelLimits();
    void vInitNetworkLabels();
    // The panel's source indicators follow the current routing and selectors; view 4 is redrawn.
    void vRefreshControlPanel();
    // The number of module slots (of the model's count) that hold a module.
    uint32_t ulCountUsedModules();
    // The selected channel of the panel is an output whose limiter is locked.
    bool bIsActiveOutputLimiterLocked();

    // ---- Control panel ---------------------------------------------------------------------------------
    // The control panel, built here first when asked on the main thread; null without an interface,
    // or when asked on the comms thread before it was built.
    IRZ8Panel* pcGetPanel();
    void vBuildControlPanel();
    // The shared "WarningIconSVG" and "LockIconSVG" while any RZ8 device exists, else null.
    static CXPImage* pcGetWarningIcon();
    static CXPImage* pcGetLockIcon();
    // How many RZ8 devices exist.
    static uint32_t ulGetInstanceCount();

    // ---- Send queue and settings messages (RZ8DeviceMessages.cpp) -----------------------------------
    // The family queue: repeats and superseded cross-point changes dropped; appended, but right
    // behind the head during a bulk transfer (except method 120 and into an empty queue).
    void vAddCommsMessage(CCommsMessage* pMessage) override;
    // Builders of the settings messages (channel -1, object 0, reply expected). Each returns a new
    // message for the caller to queue with vAddCommsMessage, or null for an index outside the
    // records. ulImage is 0 for the current settings, n for preset n (1-64).
    CCommsMessage* pcBuildIOConfigMessage();                                            // 218
    CCommsMessage* pcBuildPresetNameMessage(uint32_t ulImage);                          // 125
    CCommsMessage* pcBuildChannelMapMessage(uint32_t ulImage);                          // 186
    CCommsMessage* pcBuildChannelSettingsMessage(uint32_t ulChannel, uint32_t ulImage); // 180, channel 0-15
    CCommsMessage* pcBuildChannelLimitsMessage(uint32_t ulChannel, uint32_t ulImage);   // 182, channel 8-15
    CCommsMessage* pcBuildModuleInfoMessage(uint32_t ulSlot, uint32_t ulImage);         // 178
    CCommsMessage* pcBuildFailoverMessage(uint32_t ulInput, uint32_t ulImage);          // 184
    CCommsMessage* pcBuildAllFailoverMessage(uint32_t ulImage);                         // 225
    // 198 and 202. For the current settings the slot takes the counter (a link slot's smaller one is
    // reported) and members known only by device id get that device's MAC. 198 leaves the
    // no-repeat flag to its callers.
    CCommsMessage* pcBuildSystemGroupMessage(uint32_t ulSlot, uint32_t ulImage, uint32_t ulCounter);
    CCommsMessage* pcBuildLinkGroupMessage(uint32_t ulSlot, uint32_t ulImage, uint32_t ulCounter);
    CCommsMessage* pcBuildInputNameTableMessage(uint32_t ulImage); // 222
    // The short requests of the table: 124 (int32 0), 199 and 203 (slot, 0), and the reads 104, 118,
    // 119, 153, 154, 161, 166, 168, 213, 214, 217, 221 (int32 0); null for another method.
    CCommsMessage* pcBuildRequest(int32_t lMethod, int32_t lSlot = 0);
    // Builders that queue themselves: the name (113, at most 49 characters), the I/O names (122).
    void vSendDeviceName();
    void vSendMatrixBlock();
    // The output's FIR: its four coefficient blocks when it has coefficients, then its description.
    void vQueueFIRCoefficients(uint32_t ulOutput, uint32_t ulImage);
    // The FIR description alone (channel 8 + output, object 18, method 1).
    void vSendFIRCoefficientBlock(uint32_t ulOutput, uint32_t ulImage);
    // Read-back requests (channel -1, object 0, no-repeat, 50 ms wait): 177 module, 181 limits
    // (channel 8-15), 183 failover, 185 routing, 226 all failovers.
    CCommsMessage* pcBuildModuleInfoRequest(uint32_t ulSlot, uint32_t ulImage);
    CCommsMessage* pcBuildChannelLimitsRequest(uint32_t ulChannel, uint32_t ulImage);
    CCommsMessage* pcBuildFailoverRequest(uint32_t ulInput, uint32_t ulImage);
    CCommsMessage* pcBuildChannelMapRequest(uint32_t ulImage);
    CCommsMessage* pcBuildAllFailoverRequest(uint32_t ulImage);

    // ---- Lookups (RZ8DeviceLookups.cpp) ---------------------------------------------------------------
    // Pool position (0-49) of the first own band (owner -2) of channel 0-15 carrying the band index;
    // -1 when none does (a missing band is never taken for band 0). The one rule between a band's
    // number and its place: commands, limit entries read back and sent all go through it.
    int32_t nGetFilterIndexByKind(uint32_t ulChannel, uint32_t ulBandIndex, uint32_t ulImage);
    // Pool position of the first band of output 0-7 with that owner and band index; -1 when none.
    int32_t nGetOutputFilterIndexByKind(uint32_t ulOutput, int32_t lOwner, uint32_t ulBandIndex,
                                        uint32_t ulImage);
    // The top of the compressor threshold range, 1/100 dB.
    static int32_t nGetMaxGain() { return RZ8_THRESHOLD_OFFSET; }
    // A compressor threshold (object 5, method 0) at the top of its range switches the compressor off.
    bool bIsLevelOff(const ParamRef& cRef, int32_t lValue) const override
    {
        return cRef.ulObj == 5 && cRef.ulMthd == 0 && lValue >= nGetMaxGain();
    }
    // Every value of every object of cFrom into cTo; returns cTo. Bands, crossover filters and
    // limiters come out without limits; dynamic-EQ bands keep their threshold offset; gains and
    // delays keep their layout and limits.
    static CRZ8ChannelSet& vCopyPresetSlots(CRZ8ChannelSet& cTo, const CRZ8ChannelSet& cFrom);

    // ---- System-file record (RZ8DeviceRecord.cpp) -----------------------------------------------------
    // Version 2: device information, security settings, the current image (preset information, channel set,
    // limits, modules, routing), I/O names, the current group and link slots in use, network input
    // names, then the presets in use. A load reads everything into scratch records and takes them
    // over only when the whole record read well; otherwise the archive fails and nothing changes.
    void vSerialize(CXPArchive& ar) override;
    // The sub-records, each with its own version word first.
    static void vSerializeDeviceInfo(CRZ8DeviceInfo& cInfo, CXPArchive& ar);
    static void vSerializeSecuritySettings(CSecuritySettings& cSettings, CXPArchive& ar);
    static void vSerializePresetInfo(RZ8PresetInfo& cRecord, CXPArchive& ar);
    static void vSerializeSystemGroup(CRZ8SystemGroupSlot& cSlot, CXPArchive& ar);
    static void vSerializeLinkGroup(CRZ8LinkGroupSlot& cSlot, CXPArchive& ar);

    // ---- Adoption of loaded settings (RZ8DeviceAdopt.cpp) ---------------------------------------------
    // The device's inputs and modules placed in the system view again from their stored positions;
    // the groups and links of the current settings created in the core when it does not know them
    // (known ones only resolve their members), with the bands a group owns here copied into it.
    void vApplyModulePositions();
    // A system file's settings that passed the checks are adopted once the file is the system.
    void vSystemFileOpened();

    // ---- Settings checks (RZ8DeviceValidate.cpp) ----------------------------------------------------
    // A system file's settings: the current image and every preset in use by its store flags. Each
    // failure appends its line to strError; false when anything failed.
    bool bValidateLoadedSettings(CXPString& strError) override;
    // The checks before a save (system, library or preset file): the current settings (checks 1-6)
    // or the presets in use. They only warn: with bShowMessage a failure is shown in the message
    // box; with bFileWarning the text starts with the file warning. The text also goes to pstrText.
    bool bValidateCurrentSettings(bool bShowMessage, bool bFileWarning, std::string* pstrText = nullptr);
    bool bValidatePresets(bool bShowMessage, bool bFileWarning, std::string* pstrText = nullptr);
    // The warning before a library save: every preset in use checked as the library's load checks it
    // (whole, whatever its store flags), so that the warning names every preset the file will refuse.
    bool bValidateLibraryPresets(bool bShowMessage, std::string* pstrText = nullptr);
    // The store flags a preset is checked by when it travels in a library: channels, modules, limits
    // and failovers always, since the preset goes to the unit whole; groups and links by its flags.
    static RZ8PresetInfo cAsLibraryPreset(const RZ8PresetInfo& cRecord);
    // Every channel of the set passes its checks. With pstrCodes (emptied first) each failing band
    // adds its band code and each failing channel its summary code, as "E%08X ".
    static bool ulAppendErrorCodes(const CRZ8ChannelSet& cSet, std::string* pstrCodes = nullptr);
    // The module is the empty module, or its delay and gain pass their checks.
    static bool bValidateModules(const CModuleInfo& cModule);
    // A system group slot in use: both delays at most 1300000, gain in range, identity not nil. A
    // link slot in use: identity not nil.
    static bool bIsSystemGroupSlotValid(const CRZ8SystemGroupSlot& cSlot);
    static bool bIsLinkGroupSlotValid(const CRZ8LinkGroupSlot& cSlot);

    // ---- Parameter address space (RZ8DeviceParams.cpp, RZ8DeviceLevelParams.cpp,
    // RZ8DeviceAvailability.cpp) --------------------------------------------------------------------
    // Every reference is answered afresh from the current image, the group and link mirrors and the
    // panel's state; an index outside the device's records answers the empty value (disabled, not
    // hidden, not locked). Any thread, no lock: controls ask while they draw.
    CParamValue cGetParameter(const ParamRef& cRef) override;
    bool bIsParameterEnabled(const ParamRef& cRef) override;
    bool bIsParameterHidden(const ParamRef& cRef) override;
    bool bIsParameterLocked(const ParamRef& cRef) override;
    // A command of the device (RZ8DeviceCommands.cpp): by channel -2 a module, -1 a device-level
    // command, 0-15 a channel; the message it builds goes through the common tail (preset mark,
    // link counting and wrapping, queued with bSend while the core is online). A reference outside
    // the records, or a value that would take its object out of range, changes nothing.
    uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags) override;
    // The device-level commands that open a window or ask a question (PIN, file panels,
    // confirmations, module, security and firmware windows). They run under the core's lock taken
    // here (CAskingCommandLock), which every window of the device gives up while it is open.
    bool bAsksUser(const ParamRef& cRef) const override;
    // Changes a lost link keeps (RZ8DeviceCommands.cpp): a band number that names a channel's
    // high-pass or low-pass (the number after its own bands) is kept as that filter's own number, so
    // that after the unit's re-read it names the filter still, whatever bands the unit has; adding,
    // removing and resetting bands move the numbers; a band number past the bands the channel has
    // names none any more (never the filter after them).
    CParamValue cGetKeptChange(const CParamValue& cChange) override;
    bool bMovesReferences(const ParamRef& cRef) const override;
    bool bStillAddresses(const CParamValue& cChange) override;
    // The module slot (0-7) one of whose ways feeds output nChannel (0-7, or its channel index
    // 8-15); -1 when none.
    int32_t nGetModuleOfChannel(int32_t nChannel) override;

    // The object behind a PEQ band number of the current settings (own bands by band index, then
    // the input filter, or an output's high-pass and low-pass; an output may name a group owner
    // first); null when none.
    CFilterObj* pcFindChannelFilter(uint32_t ulChannel, int32_t lOwner, uint32_t ulBand);
    // Band lOwner/ulBandIndex on the output of way 0 of the module; null past the output's used bands.
    CFilterDynObj* pcFindModuleBand(uint32_t ulSlot, int32_t lOwner, uint32_t ulBandIndex);
    // Dynamic EQ band 0-2 of input 0-7; the FIR of output channel 8-15; null outside.
    CDEQObj* pcGetInputDEQBand(uint32_t ulInput, uint32_t ulBand);
    CRZ8OutputFIRObj* pcGetOutputFIRObject(uint32_t ulChannel);
    uint32_t ulGetSelectedPreset() const;
    // The selected preset's usage byte is exactly 1.
    bool bIsSelectedPresetUsed() const;

    // Preset p's recall flag bit (false for a preset not in use), store flag of part n (true for a
    // preset not in use or a part above 8) and whether item i, part k of the selected preset's page
    // is included in a recall.
    bool bIsPresetRecallFlagSet(uint32_t ulPreset, uint32_t ulBit) const;
    bool bGetPresetStoreFlag(uint32_t ulPreset, uint32_t ulPart);
    bool bIsPresetItemIncluded(uint32_t ulItem, uint32_t ulPart);

    // Microseconds: bModule, slot ulIndex: its delay plus the longest delay of the outputs its ways
    // feed; else output channel ulIndex (8-15): its delay plus its module's; both plus the delays
    // of the system groups in use that hold the module.
    uint32_t ulGetTotalDelay(uint32_t ulIndex, bool bModule);
    // 1/100 dB: an input's main gain; an output's main gain plus its module's gain plus the gains
    // of the system groups in use that hold the module.
    int32_t ulGetModuleParamThroughCore(uint32_t ulChannel);
    // The link slot of the current settings holding the object (kind 1 module slot, 4 input), or -1.
    int32_t nFindObjectInLinkGroups(uint32_t ulKey, int32_t nKind);
    // System group slot ulSlot is in use and holds the channel (an output through its module) of
    // this device.
    bool bIsChannelInSystemGroup(int32_t lChannel, int32_t lSlot);

    // Panel and command state that the parameters read.
    bool m_bShowAdvanced = false;
    bool m_bShowBandCurves = false; // the PEQ graphs draw each band's curve too (command 33)

    // The panel selections the parameters read; without a panel nothing is selected.
    struct RZ8PanelState
    {
        int32_t nView = -1;
        int32_t nEditedChannel = -1;
        int32_t nSelectedModule = -1;
        int32_t nSelectedBand = -1;
        int32_t nChannelSubPage = -1;
        int32_t nOutputSubPage = -1;
        int32_t nView65SubPage = -1;
        int32_t nSettingsPage = -1;
        int32_t nPresetPage = -1;
        bool bShowSmaart = false;
        int32_t nEQGraphHighlight = -1; // of the edited channel
        int32_t nActiveBandOwner = FILTER_GROUP_CHANNEL;
    };
    RZ8PanelState cGetPanelState() const;

private:
    using RZ8BandPool = std::array<CFilterDynObj, RZ8_PEQ_BANDS>;
    static uint32_t ulCountOwnBands(const RZ8BandPool& acBands);
    static uint32_t ulCountUsedBands(const RZ8BandPool& acBands);
    static CFilterDynObj* pcFindBand(RZ8BandPool& acBands, int32_t lOwner, uint32_t ulBandIndex);
    static uint32_t ulPercent(uint32_t ulCount, uint32_t ulTotal);
    CFilterObj* pcResolveBandReference(const ParamRef& cRef);
    CFilterObj* pcAvailabilityBand(int32_t lChannel, int32_t lBand);
    int32_t nFindLinkSlotForGroup(int32_t lLinkGroupId);
    int32_t nFindSystemSlotForGroup(int32_t lSystemGroupId);
    bool bIsSystemSlotInUse(uint32_t ulSlot) const;
    bool bIsLinkSlotInUse(uint32_t ulSlot) const;
    // A member of this device (by id, and by MAC when bByMAC) and module in system group slot ulSlot.
    bool bSlotHoldsModuleOfThisDevice(uint32_t ulSlot, int32_t lModule, bool bByMAC) const;
    CParamValue cGetLinkGroupParameter(const ParamRef& cRef);
    CParamValue cGetSystemGroupParameter(const ParamRef& cRef);
    CParamValue cGetModuleParameter(const ParamRef& cRef);
    CParamValue cGetChannelParameter(const ParamRef& cRef);
    CParamValue cGetDeviceParameter(const ParamRef& cRef);
    static CParamValue cGetInputInfo(const CRZ8InputChannel& cInput, const ParamRef& cRef);
    int32_t lGetMeterCeiling(uint32_t ulOutput);
    CParamValue cGetLevelMeter(const ParamRef& cRef);
    CParamValue cGetEditLimit(const ParamRef& cRef);
    CParamValue cGetChannelNameParameter(const ParamRef& cRef);
    CParamValue cGetPresetChannelName(const ParamRef& cRef);
    const std::array<CModuleInfo, RZ8_MODULE_SLOTS>* pcGetPresetModules(uint32_t ulPreset);
    std::string strGetTemperatureText() const;
    std::string strGetActivePresetName() const;
    const CSourceSelectObj* pcGetRoutingSelector(int32_t lMethod, int32_t lIndex);
    const CFailoverSourceSelectObj* pcGetFailoverSelector(int32_t lRecord, int32_t lSelector);
    bool bIsSecurityOn() const;
    bool bIsModuleFlagSet(int32_t lSlot);
    bool bMayAddBand(int32_t lChannel);
    bool bMayRemoveBand(int32_t lChannel, int32_t lBandIndex);
    bool bIsDeviceParameterEnabled(const ParamRef& cRef);
    bool bChannelAvailability(const ParamRef& cRef, int eQuestion);
    bool bModuleAvailability(const ParamRef& cRef, int eQuestion);
    bool bApplyChannelValue(const CParamValue& cValue, bool bSend, std::unique_ptr<CCommsMessage>& pcMessage);
    // The band object a change names and, in cPoolRef, the reference with the band's pool place
    // (50 the high-pass, 51 the low-pass); null when it names none.
    CFilterObj* pcResolveBandChange(const ParamRef& r, ParamRef& cPoolRef);
    // A change not applied because it would take its object out of range: printed, and when it was
    // made here to be sent (bSend), the user is told.
    void vRefuseChange(const CParamValue& cValue, bool bSend);
    // The user is told that cValue was not applied, and why (RefusedChangeNotice.h).
    void vTellRefusedChange(const CParamValue& cValue, const char* pszWhy);
    // Queues the message when the core is online (else the change lives in the model only).
    void vQueueIfOnline(std::unique_ptr<CCommsMessage> pcMessage, bool bNoRepeatCheck);
    // Device methods 56-61 (routing entry e of group 1-3: 56/58/60 its source type, 57/59/61 its
    // source) and 66/67 (failover source ulExData1 of input ulObj: type, source); false for others.
    bool bExecuteRoutingCommand(const CParamValue& cValue, bool bSend);

public:
    // ---- Device-level replies, settings sync, presets and groups -------------------------------------
    // RZ8DeviceReplies.cpp: every device-level frame; the device information and the status report.
    void vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload) override;
    // The panel's floating window shows a page with level meters / compressor meters / the dynamic
    // EQ meters of the channel / limiter meters.
    bool bIsMeterPageShown() const;
    bool bAreCompressorMetersShown() const;
    bool bAreDEQMetersShown(uint32_t ulChannel) const;
    bool bAreLimiterMetersShown() const;
    // A meter reading in hundredths of dB against 2^24 (bits 30 and 31 are not level; 0 and
    // 0xFFFFFFFF read as silence, INT32_MIN).
    static int32_t lRZ8MeterLevel(uint32_t ulRaw);
    // RZ8DeviceSync.cpp: go-online sync (0 fetch, else send), the current settings and the presets
    // in use queued for a send, the full read of the current settings.
    void vSyncSettings(uint32_t ulMode) override;
    void vRequestAllSettings() override;
    void vSendCurrentSettings();
    void vSendAllPresets();
    // The load total follows the requests queued: never below what has arrived.
    void vCountExpectedReplies();
    // One reply of a load arrived; the panel's progress follows.
    void vIncrementLoadProgress() override;
    // A request whose reply counts for the load: while a load runs its total grows by one.
    void vQueueLoadRequest(CCommsMessage* pMessage);
    // RZ8DeviceGroups.cpp: the unit's record of the group / link agrees with the engine's.
    bool bIsSystemGroupInSync(int32_t lGroupId) override;
    bool bIsLinkGroupInSync(int32_t lGroupId) override;
    // This device's current records of the group / link with the identity take the ids of the
    // members with the MAC from the core.
    bool bUpdateGroupIndexes(const CGUID& cGuid, const uint8_t* ucMAC);
    bool bUpdateLinkIndexes(const CGUID& cGuid, const uint8_t* ucMAC);

    std::atomic<bool> m_bTransferActivity{false}; // a step of a settings send was accepted

protected:
    // The core this device belongs to (the global one for a device built without).
    CCore* pcGetCore() const;
    // Redraws the whole panel (1012): posted from the comms thread, sent from any other.
    void vRedrawPanel();

private:
    // The record's parts and the steps after a load (RZ8DeviceRecord.cpp).
    static void vSerializeImage(CRZ8SettingsImage& cImage, CXPArchive& ar);
    static void vSerializeGroupSlots(CRZ8SettingsImage& cImage, const RZ8PresetInfo& cRecord, CXPArchive& ar);
    static void vSerializeNetworkNames(CRZ8SettingsImage& cImage, CXPArchive& ar);
    void vStoreRecord(CXPArchive& ar);
    void vLoadRecord(CXPArchive& ar);
    void vAfterLoad();
    // Members known only by device id get that device's MAC; the core's group or link learns it too.
    void vCompleteMemberMACs(std::span<CRZ8GroupMember> asMembers, CSystemGroup* pcGroup, CLinkGroup* pcLink);
    // Set by a load that read a whole record; adopted when the file is opened, dropped when it fails
    // the checks.
    bool m_bLoadedFromFile = false;
    // Changes made here that were not applied, gathered until the user is told of them.
    CRefusedChangeNotice m_cRefusedChanges;
    // Checks of the current image's modules, failovers, limits, groups and links; of preset p (0-63)
    // by its store flags, with or without the channel codes.
    void vCheckCurrentParts(std::string& strText, bool& bPassed);
    void vCheckPreset(uint32_t ulPreset, bool bWithCodes, std::string& strText, bool& bPassed);
    // The same checks of an image that need not be the device's own (a file's scratch image): the
    // current settings' parts under their preset information, and preset p's by its store flags. These are
    // the one check of what may become settings: the system file's save and open run them, and so
    // does every family file before its image replaces the device's.
    static void vCheckCurrentImage(const RZ8PresetInfo& cRecord, const CRZ8SettingsImage& cImage,
                                   std::string& strText, bool& bPassed);
    static void vCheckPresetImage(uint32_t ulPreset, const RZ8PresetInfo& cRecord,
                                  const CRZ8SettingsImage& cImage, bool bWithCodes, std::string& strText,
                                  bool& bPassed);
    // The store flags name a part the preset checks look at.
    static bool bPresetHasCheckedParts(const RZ8PresetInfo& cRecord);

public:
    // ---- Members, in order ---------------------------------------------------------------------------
    CSecuritySettings m_cSecuritySettings;
    std::array<std::array<char, RZ8_IO_NAME_SIZE>, RZ8_IO_NAMES> m_szIONames{};
    CRZ8DeviceInfo m_cDeviceInfo;
    CRZ8DeviceInfo m_cDeviceInfoCopy; // the network settings while the user edits them
    RZ8PresetInfo m_sCurrentPresetInfo;
    std::array<RZ8PresetInfo, RZ8_PRESET_SLOTS> m_sPresetInfo;
    std::array<uint8_t, RZ8_PRESET_SLOTS> m_ucPresetInUse{}; // 1: preset p + 1 holds settings
    std::array<std::string, RZ8_NETWORK_INPUTS> m_astrNetworkInLabels;
    std::array<std::string, RZ8_NETWORK_OUTPUTS> m_astrNetworkOutLabels;
    CModuleInfo m_cModuleBuffer;
    std::unique_ptr<IRZ8Panel> m_pControlPanel;

    // The 65 settings images: the current one built with the device, each preset's when first used.
    CRZ8SettingsImages m_cImages;
    // The current image's records under their own names.
    CRZ8ChannelSet& m_cCurrentChannels;
    CRZ8ChannelLimitsSet& m_cCurrentLimits;
    CRZ8ChannelLimitsSet& m_cEditLimits;
    std::array<CModuleInfo, RZ8_MODULE_SLOTS> m_acModuleCopies;
    std::array<CModuleInfo, RZ8_MODULE_SLOTS>& m_cCurrentModules;
    CRZ8OutputRouting& m_cCurrentOutputRouting;
    std::array<CRZ8SystemGroupSlot, RZ8_SYSTEM_GROUP_SLOTS>& m_cCurrentSystemGroups;
    std::array<CRZ8LinkGroupSlot, RZ8_LINK_GROUP_SLOTS>& m_cCurrentLinkGroups;
    std::array<std::array<char, RZ8_NETWORK_INPUT_NAME_SIZE>, RZ8_NETWORK_INPUTS>& m_szCurrentDanteInputNames;

    std::array<CAVLProcObj, RZ8_AVL_BLOCKS> m_acAVL;
    std::array<CMeterObj, 12> m_acDeviceMeters;
    CSignalGenerator m_cSignalGenerator;
    CMeterObj m_cGeneratorMeter;
    std::array<uint8_t, RZ8_MODULE_SLOTS> m_abModuleFlags{}; // 1 for each default module
    CRemoteFile m_cRemoteFile;
    CRemoteFile m_cDeviceRemoteFile;
    std::unique_ptr<CXPImage> m_pLogo;

    // State of the reply, command and panel topics that starts other than zero, and the counters
    // they share.
    std::atomic<bool> m_bApplyingDeviceValues{false}; // read-back being applied: no modified mark
    uint32_t m_ulActivePreset = 0;                    // 0-63, the panel's preset list selection
    uint32_t m_ulSerialNumber = 0;
    uint32_t m_ulMessageErrorCount = 0;
    uint32_t m_ulFireAlarmMute = 0;
    uint32_t m_ulStatusPollCount = 0;
    std::array<uint8_t, RZ8_NUM_CHANNELS> m_abEQBypassToggle{};
    std::array<uint64_t, RZ8_NUM_CHANNELS> m_aullBypassedBands{};   // bands the EQ bypass turned off
    std::array<uint8_t, RZ8_NUM_INPUTS> m_ucActiveFailoverSource{}; // 255 none
    int32_t m_nActiveSecurityUser = -1;                             // nobody logged in
    uint32_t m_ulMethod122Value = 3276800;
    std::vector<int32_t> m_alTemperatures{0};
    std::vector<int32_t> m_alFanSpeeds;
    std::vector<int32_t> m_alSupplyValues;

    // ---- Channel and module replies (RZ8DeviceChannelReplies.cpp) -----------------------------------
    // Frames on channels 0-15, decoded by the family's decoder (RZ8ChannelFrameDecoder.h) and applied
    // here, and on the module level (-2). True when the frame answers a request of ours: an
    // acknowledgement, a channel read-back, FIR information or a coefficient block (and for the
    // module level an accepted gain or delay report).
    std::shared_ptr<const CChannelFrameDecoder> pcMakeChannelFrameDecoder() override;
    bool bApplyPreparedChannelFrame(CPreparedChannelFrame& cFrame) override;
    // The channel images (179) the decoder decoded before the core's lock (RZ8DeviceReadBack.cpp).
    void vApplyPreparedDeviceFrame(int32_t lMethod, CPreparedChannelFrame& cFrame) override;
    bool vHandleModuleMessage(CCommsMessage* pMessage, uint32_t ulLength) override;
    // A change of the parameter is repeated to the other members of the channel's link group.
    bool bIsLinkableParam(const ParamRef& cRef) override;
    // Lays a channel's band pool out for a frame's values before they are tried or applied (a channel
    // image resets its bands first).
    using ChannelPrepareFn = std::function<void(std::array<CFilterDynObj, RZ8_PEQ_BANDS>&)>;
    // The processing object that a channel value (channels 0-15) addresses in the set, or null.
    static CProcObj* pcResolveReportedObject(CRZ8ChannelSet& cSet, const ParamRef& cRef);
    // Tries the channel's values on a copy of its record: true when every object they touch stays in
    // range. With bClamp, values merely out of range are pulled into it in vecValues.
    bool bCheckReportedChannelValues(int32_t lChannel, std::vector<CParamValue>& vecValues, bool bClamp,
                                     const ChannelPrepareFn& fnPrepare);
    // Checks a channel frame's values and, when they pass, lays the current settings out and executes
    // them; a read-back's values leave the active preset's modified mark alone. False when refused.
    bool bApplyReportedChannelValues(int32_t lChannel, CReportedValueBatch& cBatch, bool bReadBack,
                                     const ChannelPrepareFn& fnPrepare);
    // Leaves out the run of the channel's values, from the first on, that the model holds already
    // (CReportedValueBatch::nDropHeldRun); answers how many.
    size_t nDropHeldChannelValues(int32_t lChannel, CReportedValueBatch& cBatch);
    // A value the unit reported, executed through the core; never sent back to the unit. Virtual
    // so that a test can watch what a frame applies.
    virtual void vExecuteReportedValue(const CParamValue& cValue, CExecuteFlags cFlags);

private:
    bool bApplyDecodedFrame(CRZ8ChannelFrameDecoder::CFrame& cFrame);
    bool bHandleFIRBlock(int32_t lChannel, uint32_t ulLength, const uint8_t* p);
    bool bHandleFIRInfo(int32_t lChannel, uint32_t ulLength, const uint8_t* p);

public:
    // ---- Channel read-back (RZ8DeviceReadBack.cpp) -------------------------------------------------
    // Device-level replies 177 (module records, below), 179-187 and 226: true when the method is one
    // of them (handled here).
    bool bHandleReadBackReply(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload);
    // The dual-band limiter of output 0-7 of the current settings is in two-band mode.
    bool bIsOutputLimiterOn(uint32_t ulOutput);
    // The output's band (pool index) with that owner and band index in the current settings, or -1.
    int32_t nGetOutputFilterIndexByKind(uint32_t ulOutput, int32_t lOwner, int32_t lBandIndex);
    // The engine system group behind current group slot lSlot (0-19), or null.
    CSystemGroup* pcFindEngineSystemGroupOfSlot(int32_t lSlot);
    // Tells the system view, on the main thread, whether the object of input lIndex (or of module
    // slot lIndex) is shown and where (x in the low, y in the high 32 bits).
    void vUpdateSystemViewObject(bool bModule, int32_t lIndex, bool bShown, uint64_t ullPosition);

private:
    // A channel image handed in whole: decoded by the family's decoder, then applied as one the link
    // decoded before the core's lock.
    void vHandleChannelImage(uint32_t ulLength, const uint8_t* p);
    // The image checked whole against the settings and applied, its group-owned bands matched and
    // those of groups the system does not hold freed; it counts towards the load either way. A band
    // of a slot whose record has not been read yet is kept: the record, read after the channels,
    // matches it with its group (or the slot's usage frees it).
    void vApplyChannelImage(CRZ8ChannelFrameDecoder::CChannelImage& cImage);
    // A group-owned band of an output image against the engine group's band of that index.
    void vMatchGroupBand(uint32_t ulOutput, uint8_t ucBandIndex, int32_t lSlot, int32_t lType,
                         int32_t lFrequency, int32_t lGain, int32_t lQ, uint8_t ucBypass);
    // Every output band the current settings hold for group slot lSlot, matched with its group.
    void vMatchGroupBandsOfSlot(int32_t lSlot);
    // Output ulOutput's band at pool place ulPlace freed here and on the unit.
    void vFreeOutputBand(uint32_t ulOutput, size_t ulPlace);
    // The output bands of group slot lSlot freed here and on the unit (a slot the unit does not use).
    void vFreeGroupBandsOfSlot(int32_t lSlot);
    void vHandleOutputLimits(uint32_t ulLength, const uint8_t* p);
    // One input's three 16-byte failover entries for image ulImage; false when refused.
    bool bApplyFailoverRecord(uint32_t ulInput, uint32_t ulImage, const uint8_t* p);
    void vHandleFailoverSources(uint32_t ulLength, const uint8_t* p);
    void vHandleAllFailoverSources(uint32_t ulLength, const uint8_t* p);
    void vHandleOutputRouting(uint32_t ulLength, const uint8_t* p);
    void vHandleBandRemoved(uint32_t ulLength, const uint8_t* p);

public:
    // ---- Module read-back and module slots (RZ8DeviceModules.cpp) -----------------------------------
    // Reply 177: one module record of the current settings or a preset.
    void vHandleModuleInfo(uint32_t ulLength, const uint8_t* pchPayload);
    // The module slot shown at a place of the current module order, -1 for none: a place beyond
    // the model's module places, or a byte at or above its slot count (255 is the usual one, but a
    // file or a unit may carry any).
    int32_t ulGetChannelModuleSlot(int32_t lChannel);
    // The first place of the module order that holds the slot, -1 when none (and for a slot
    // outside the model's slots).
    int32_t nFindChannelOfModuleSlot(int32_t lSlot);
    // Swaps the two channels' map entries and tells the unit and the system.
    void vSetModuleSlotOfChannel(int32_t lChannelA, int32_t lChannelB);
    bool bCanAssignModuleChannels(const int32_t alAssignment[6]) override;
    // The panel's context menu, through the family's interface services (the menu opens at the
    // pointer, which is where cPoint is): lIndex -1 the device's menu, on the channel views a channel
    // 0-15, on the Modules page a module slot. Any other index opens nothing.
    void vShowInputContextMenuAt(int32_t lIndex, const CXPPoint& cPoint);
    void vShowInputContextMenu(int32_t lIndex);
    // One byte per module slot: the module may be exported from the input channel menu.
    std::array<uint8_t, RZ8_MODULE_SLOTS> m_ucModuleExportable{1, 1, 1, 1, 1, 1, 1, 1};

private:
    // A module link of the current settings that lists this device's slot takes the reported module.
    void vMatchModuleLink(int32_t lSlot, const char* pszGuid);

public:
    // ---- Small slot answers and routing resets (RZ8DeviceSlots.cpp) ---------------------------------
    CDeviceSettingsBlob* pcGetSettingsBlob() override;
    void vApplySettingsBlob(CDeviceSettingsBlob* pBlob) override;
    uint32_t ulGetRZ8Count17() override { return 8; }
    // Analogue input, analogue output, AES input and AES output entries of the combined numbering.
    uint32_t ulGetRZ8Count28() override { return 8; }
    uint32_t ulGetRZ8Count29() override { return 8; }
    uint32_t ulGetRZ8Count30() override { return 8; }
    uint32_t ulGetRZ8Count31() override { return 8; }
    // Network input entries.
    uint32_t ulGetRZ8Count32() override { return 16; }
    uint32_t ulGetRZ8Count33() override { return 16; }
    uint32_t ulGetRZ8Count34() override { return 8; }
    bool bRZ8Capability35() override { return true; }
    bool bRZ8Capability36() override { return true; }
    // Security is on and someone other than the first user profile (or nobody) is logged in.
    bool bIsLocked() override;
    bool bFirmwareHeaderPlain() override { return true; }
    void vClearDialogOpenFlag() override {}
    uint32_t ulGetPrefixLength() override;
    // The 0-based active preset, -1 when none.
    int32_t nGetActivePreset() override;
    void vCopyChannelFromDevice(CDevice* pSource, uint32_t ulSourceChannel, uint32_t ulTargetChannel,
                                uint32_t ulParts) override;
    CRemoteFile* pcGetRemoteFile() override;
    void vRunRoutingDialog() override {}
    bool bSupportsDHCPReset() override { return true; }
    // Stops the link, clears the fire-alarm mute and redraws a panel shown in its own window.
    void vGoOffline() override;
    // The current output routing back to the model's factory routing (variant 0 or 1 of the
    // partner models); nothing for other type codes.
    void vResetOutputRouting(int32_t lVariant);
    void vResetRoutingMap(int32_t lVariant);

private:
    // A command of this device through its own command handler.
    void vExecuteOwnCommand(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lExData1,
                            int32_t lKind, int32_t lValue, CExecuteFlags cFlags);

private:
    // ---- Device-level replies, settings sync, presets and groups ----------------------------------
    static void vRefuseReply(int32_t ulMethod, const char* pszWhy, uint32_t ulLength);
    static bool bIsAckPayload(uint32_t ulLength, const uint8_t* p);
    static void vPutPresetWord(uint8_t* p, int32_t lValue);
    static bool bIsSendStepMethod(int32_t ulMethod);
    void vCountSendStep();
    void vHandleDeviceInfo(uint32_t ulLength, const uint8_t* p);
    void vHandleStatus(uint32_t ulLength, const uint8_t* p);
    bool bIsPanelInOwnWindow() const;
    // Frames of the topics other sources handle (RZ8DeviceReplies.cpp lists them).
    void vHandleOtherDeviceReply(int32_t ulMethod, uint32_t ulLength, const uint8_t* p);
    // RZ8DevicePresetReplies.cpp
    void vHandlePresetReply(int32_t ulMethod, uint32_t ulLength, const uint8_t* p);
    void vHandlePresetsInUse(uint32_t ulLength, const uint8_t* p);
    void vHandleNameRecord(uint32_t ulLength, const uint8_t* p);
    void vQueuePresetSectionRequests(uint32_t n, const RZ8PresetInfo& cRecord);
    void vHoldGroupFlagsUntilRecords(RZ8PresetInfo& cRecord, const CRZ8SettingsImage* pcImage);
    void vHandlePresetSection(uint32_t ulLength, const uint8_t* p);
    void vHandlePresetStored(uint32_t ulLength, const uint8_t* p);
    void vHandlePresetRecalled(uint32_t ulLength, const uint8_t* p);
    void vHandlePresetDeleted(uint32_t ulLength, const uint8_t* p);
    void vHandlePresetRenamed(uint32_t ulLength, const uint8_t* p);
    void vHandlePresetSendProgress(int32_t ulMethod, uint32_t ulLength, const uint8_t* p);
    void vHandleNewCrossover();
    // The name record being handled answers the request of a crossover re-read (vHandleNewCrossover).
    bool bAnswersCrossoverReread();
    void vSendPanelAndRemoteRedraws();
    void vRefreshActivePresetName();
    // RZ8DeviceGroups.cpp
    void vHandleGroupReply(int32_t ulMethod, uint32_t ulLength, const uint8_t* p);
    void vHandleGroupsInUse(bool bLinks, uint32_t ulLength, const uint8_t* p);
    void vHandleGroupCleared(bool bLinks, uint32_t ulLength, const uint8_t* p);
    void vHandleGroupRecord(bool bLink, uint32_t ulLength, const uint8_t* p);
    void vResolveRecordMembers(std::vector<CRZ8GroupMember>& vecIn, CRZ8GroupMember* pMembers,
                               const CGUID& cGuid, bool bLink, bool& bZombies);
    void vTakeCurrentSystemGroup(int32_t lSlot, uint32_t ulCounter, const char* pszName, const CGUID& cGuid,
                                 int32_t lPosX, int32_t lPosY, const CGainObj& cGain, const CDelayObj& cDelay,
                                 std::vector<CRZ8GroupMember>& vecMembers);
    void vTakeCurrentLinkGroup(int32_t lSlot, uint32_t ulCounter, int32_t lKind, int32_t lReserved,
                               const char* pszName, const CGUID& cGuid, int32_t lPosX, int32_t lPosY,
                               std::vector<CRZ8GroupMember>& vecMembers);
    // The current record of the slot goes back to the unit with the counter it came with.
    void vQueueCleanedRecord(bool bLink, int32_t lSlot, uint32_t ulCounter);
    // RZ8DeviceSync.cpp
    CCommsMessage* pcBuildDeviceRequest(int32_t ulMethod, std::initializer_list<int32_t> alWords,
                                        bool bNoRepeat, int32_t lWaitMs);
    void vQueueDeviceRequest(int32_t ulMethod, int32_t lWord, bool bNoRepeat);
    void vCountLoadReply();
    // A message of a send: a settings message whose reply carries the step code adds to the total.
    void vQueueSendMessage(CCommsMessage* pMessage);
    CSettingsSync& cGetSettingsSync();
    CSettingsSync::Hooks cSyncHooks();
    uint32_t ulFirmware() const;
    bool bSendsAllFailoversAtOnce() const;
    void vQueueFetch();
    void vQueueSend();
    void vQueueCommonTail();
    bool bIsProgressDialogOpen();
    bool bSetTransferProgressPercent(int32_t lPercent);

    std::unique_ptr<CSettingsSync> m_pcSettingsSync;

public:
    // ---- Names, security, device record, labels, information texts and firmware images
    // (RZ8DeviceNames.cpp, RZ8DeviceTexts.cpp) --------------------------------------------------------
    // Device-level replies 128, 129, 146, 149, 153, 154, 216, 217, 221, 237-239 and the firmware
    // transfer's 100-103: true when the method is one of them (handled, or refused for its length).
    bool bHandleNameAndInfoReply(int32_t lMethod, uint32_t ulLength, const uint8_t* p);
    // The panel's device information text (MAC, sample rate, firmware, serial number, message
    // errors) and its status text (temperatures of the partner variants, fans, power supply);
    // either thread.
    std::string strGetDeviceInfoText() const;
    std::string strGetStatusText() const;
    // A packed decimal firmware version as "a.b.c.d".
    static std::string strFormatPackedVersion(uint32_t ulVersion);
    // The readings of the status replies, stored and read under their own lock: the comms thread
    // writes them, the panel reads them while it draws. Each list is cut to RZ8_STATUS_VALUES_MAX.
    void vStoreTemperatures(std::vector<int32_t> alTemperatures);
    void vStoreExtendedStatus(std::vector<int32_t> alTemperatures, std::vector<int32_t> alFanSpeeds,
                              std::vector<int32_t> alSupplyValues);
    std::vector<int32_t> vecGetTemperatures() const;
    // The label of network input / output n (0-15), empty outside.
    std::string strGetNetworkOutputLabel(uint32_t n) const;
    // The 20 values of the device record (128), kept as reported.
    std::array<uint32_t, RZ8_DEVICE_RECORD_VALUES> m_aulDeviceRecordValues{};

private:
    void vHandleIONames(uint32_t ulLength, const uint8_t* p);
    void vHandleSecuritySettings(uint32_t ulLength, const uint8_t* p);
    void vHandleNetworkInputNames(uint32_t ulLength, const uint8_t* p);
    void vHandleDeviceRecord(uint32_t ulLength, const uint8_t* p);
    void vHandleNetworkLabels(bool bOutputs, uint32_t ulLength, const uint8_t* p);
    void vHandleFirmwareImages(uint32_t ulLength, const uint8_t* p);
    void vHandleEraseResult(int32_t lMethod, uint32_t ulLength, const uint8_t* p);
    // Refills the panel's source drop-downs of the current inputs (list 5) and outputs (list 6)
    // whose source kind passes fnKind; the number refilled.
    uint32_t ulRefillSourceCombos(const std::function<bool(uint32_t)>& fnKind);
    void vPostPanelRedraw();
    // Guards the network labels and the status readings, which are std::string and std::vector
    // values written on the comms thread and read while the panel draws.
    mutable std::mutex m_cReportedTextMutex;

public:
    // ---- Opening the panel and the firmware upgrade (RZ8DeviceFirmware.cpp) -------------------------
    // Opens the control panel, unless the unit is out of reach of both adapters: then the user is
    // offered a reset of its address to DHCP instead. Main thread.
    void vOpenControlPanel() override;
    // The panel's navigation is undone step by step (its undo records of type 11).
    bool bHasPanelViewUndo() override { return true; }
    // Checks that the image file's name carries the family code ("RZ8" or "RZ9"), reads it and asks
    // the unit to take it; the blocks follow as the unit answers. False when the name is refused or
    // the image cannot be read (nothing is sent then). Main thread.
    bool bStartFirmwareUpgrade(const std::wstring& strPath) override;
    // Replies 100-103 of a firmware transfer: true when the method is one of them (handled here).
    bool bHandleFirmwareReply(int32_t lMethod, uint32_t ulLength, const uint8_t* p);
    // The panel was last opened with the Shift key held: the engineering controls are offered.
    std::atomic<bool> m_bEngineeringMode{false};
    std::wstring m_strFirmwarePath;

private:
    // Built with the device: the comms thread may answer a stray transfer reply at any time.
    std::unique_ptr<CFirmwareBlockTransfer> pcMakeFirmwareTransfer();
    std::unique_ptr<CFirmwareBlockTransfer> m_pcFirmwareTransfer;

public:
    // ---- Copy and paste menu commands and device replacement (RZ8DeviceCopy.cpp,
    // RZ8DeviceReplace.cpp) -------------------------------------------------------------------------
    // An entry of the device's context menu: ulTag the entry (3 copy input, 5 copy device, 6 paste
    // input, 8 paste device, 9 paste input EQ, 10 paste input DEQ, 12 replace device, 13 reset EQ,
    // 14 EQ bypass, 15 export module), ulPosition the input, channel or module slot it was opened
    // on. Main thread.
    void vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulPosition) override;
    // Marks the active preset modified (only for a preset that is active, and not while values the
    // unit reports are applied), or clears the mark.
    void vSetPresetModified(bool bModified) override;
    // Moves everything this offline device holds to the device with the id (an RZ8 unit): security,
    // device values, wall-remote file, I/O names, the current settings and every preset in use,
    // the name and every reference to this device's MAC. Main thread.
    void vReplaceByDevice(int32_t lDeviceId) override;
    // The core's RZ8 copy buffer into this device: 0 the current settings, 1-64 that preset, 65
    // finish (limits, device values and everything sent). Main thread.
    void vPasteDeviceSettings(uint32_t ulTarget);
    // Members of this device's group and link slots in use (current and presets by their store
    // flags) with the old MAC take the new one and the id of the device that carries it; each
    // changed current or preset slot's record is queued. True when any member changed.
    bool bReplaceDeviceMAC(const uint8_t* ucOldMAC, const uint8_t* ucNewMAC) override;
    // The core's RZ8 copy buffer of the state, or null when the buffer holds something else.
    static CRZ8CopyBuffer* pcGetCopyBuffer(CCore* pcCore, int32_t lState);

private:
    void vCopyIntoBuffer(bool bDevice, uint32_t ulInput);
    bool bRefusesChannelPaste(uint32_t ulInput);
    void vPasteInputChannel(uint32_t ulInput);
    void vPasteInputBands(uint32_t ulInput, bool bDynamicEQ);
    void vPasteDevice();
    void vRunReplaceDevice();
    // Applies a device command through the core; with bToggle the value is 1 unless the core reports 1.
    void vApplyMenuCommand(const ParamRef& cRef, int32_t lKind, int32_t lValue, bool bToggle,
                           bool bWithPanel);
    void vRefillSourceCombosOfAllChannels();
    void vExportModule(uint32_t ulSlot);
    // The preset image's part of a replacement's buffer (slots by their in-use flags).
    static void vFillBufferSlots(CRZ8CopyBuffer& cBuffer, const RZ8PresetInfo& cRecord,
                                 const CRZ8SettingsImage& cImage, bool bGroups, bool bLinks, bool bNames);

public:
    // ---- Preset recall, its check and the link and group record operations (RZ8DeviceRecall.cpp) -----
    // Asks the unit to recall preset p (0-63, in use) and brings the mirror into the recalled state.
    // The preset is checked first: one the check refuses is not sent to the unit either, so that the
    // unit and the mirror never part.
    void vRecallPreset(uint32_t ulPreset) override;
    // Applies stored preset p (0-63) to the current settings by its recall flags and exclusions, with
    // the links, groups, panel and system view following. Queues nothing but the link and group
    // records it adopts (202, 198). Nothing changes when the preset is not in use or is refused.
    // lOptions: the check's answer (0x1 the multi-device groups, 0x2 the multi-device links placed).
    // pbApplied, when given, tells whether the preset was applied.
    void vApplyRecalledPreset(uint32_t ulPreset, int32_t lOptions = 0, bool* pbApplied = nullptr);
    // A preset the unit (or a wall remote through it) reports it recalled: applied to the mirror, or,
    // when the mirror cannot follow (the preset not in use here, or refused by the check), the unit's
    // settings are read again so that the mirror does not keep settings the unit no longer runs.
    void vApplyPresetRecalledByUnit(uint32_t ulPreset);
    // -1: do not recall; else 0 (recall, leaving out links and groups of several devices) or the
    // options dialog's bits (0x1 also the multi-device groups, 0x2 the multi-device links).
    // Interactive: refusals are shown, and the dialog runs when multi-device links or groups exist.
    int32_t ulCheckPresetRecall(uint32_t ulPreset, bool bInteractive);
    // The recall options window through the family's interface services; -1 (cancelled) without one.
    int32_t nRunPresetRecallOptionsDialog(bool bShowLinks, const std::string& strLinks, bool bShowGroups,
                                          const std::string& strGroups);
    // A member of the record is the device: by MAC when ucMAC is not all zero, else by device id.
    static bool bIsKeyInLink(const CRZ8LinkGroupSlot& cRecord, int32_t lDeviceId, const uint8_t* ucMAC);
    static bool bIsKeyInGroup(const CRZ8SystemGroupSlot& cRecord, int32_t lDeviceId, const uint8_t* ucMAC);
    // A group record of settings index ulImage (0 current, n preset n - 1) holds this device's key.
    bool bIsChannelInAnySystemGroup(uint32_t ulKey, uint32_t ulImage);
    // The record (null: false) holds this device's key: by a non-zero MAC equal to ours, or by our id.
    bool bIsSelfInGroup(uint32_t ulKey, const CRZ8SystemGroupSlot* pcRecord) const;
    bool bIsSelfInLink(uint32_t ulKey, const CRZ8LinkGroupSlot* pcRecord) const;
    // True when the record spans several devices (the names say the opposite, but the answer is
    // what every caller asks): a link's used members differ from its first in id or MAC; a group's
    // in both.
    static bool bIsLinkTableValid(const CRZ8LinkGroupSlot& cRecord);
    static bool bIsGroupTableValid(const CRZ8SystemGroupSlot& cRecord);

private:
    // The member is this device: by MAC while connected, by device id while not.
    bool bIsRecallMemberSelf(const CRZ8GroupMember& cMember) const;
    // The recall's stages for links and groups, and the sync of the engine's objects with the records.
    void vRecallRemoveFromLinks(const RZ8PresetInfo& R);
    void vRecallTakeLinks(const RZ8PresetInfo& R, const CRZ8SettingsImage& cPreset, int32_t lOptions);
    void vRecallRemoveFromGroups(const RZ8PresetInfo& R);
    void vRecallTakeGroups(const RZ8PresetInfo& R, const CRZ8SettingsImage& cPreset, int32_t lOptions);
    void vRecallSetBandOwners(const RZ8PresetInfo& R, const CRZ8SettingsImage& cPreset);
    std::vector<std::array<uint8_t, 6>> vecRecallDevicesToRefresh();
    void vRecallSyncLinks(int32_t lOptions);
    void vRecallSyncGroups(int32_t lOptions);
    // The checks' texts of a member on another device; false (with the message shown) when refused.
    bool bDescribeRecallLinkMember(const CRZ8LinkGroupSlot& P, const CRZ8GroupMember& m, bool bExisting,
                                   const std::string& strExpected, std::string& strText);
    bool bDescribeRecallGroupMember(const CRZ8GroupMember& m, std::string& strText);

public:
    // ---- Control-panel gain and mute reports, channel and source names (RZ8DeviceSourceNames.cpp) ---
    // A gains (136) or mutes (139) report of this unit: every entry applied through the core with
    // nothing sent, linked, or shared. A report of another model, or one shorter than its count, is
    // dropped whole.
    void vHandleControlPanelRequest(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload) override;
    // Inputs by their name, outputs by the name of the module way that drives them; empty otherwise.
    CXPString strGetChannelName(uint32_t ulChannel) override;
    // With ulExData1 1 the reference's channel is a source number (0-96), else a channel.
    CXPString strGetChannelNameForRef(const ParamRef& cRef) override;
    // Kind 0: a channel's name (0-15); any other kind: I/O name table entry n.
    CXPString strGetChannelOrIOName(uint32_t ulEntry, uint32_t ulKind);
    // Source type 1 analogue, 2 AES, 3 network, 4 failover, 5 input, 6 output; empty for others.
    CXPString strGetSourceTypeName(uint32_t ulType, uint32_t ulIndex);
    // I/O name table entry (0-31) and network channel name (0-15 inputs, 16-31 outputs); empty past.
    CXPString strGetIONameEntry(uint32_t ulEntry) const;
    CXPString strGetNetworkChannelName(uint32_t ulEntry) const;

    // ---- Tile, system-monitor item and system-view meters (RZ8DeviceTile.cpp) ------------------------
    // Channel 0-7 input, 8 + j output j: its meter in dB; -200 when not connected or past the outputs.
    float fGetMeterLevel(uint32_t ulChannel);
    bool bIsChannelClipping(uint32_t ulChannel) override;
    CXPRect cGetSysMonItemRect(const CXPRect& rcRow) override;
    // Bars of an input object (kind 4, the input) or a module object (kind 1, the slot), one per way.
    CXPRect cDrawSystemObjectPart(IGraphicsContext* pContext, const CXPRect& rcObject, int32_t nIndex,
                                  int32_t nKind) override;
    // One bar of unit 8, or of the system view's zoomed unit.
    CXPRect cDrawMeterBar(IGraphicsContext* pContext, const CXPRect& rcBar, bool bOver, bool bMuted,
                          float fLevel, float fTop, float fBottom);
    CXPRect cDrawZoomedMeterBar(IGraphicsContext* pContext, const CXPRect& rcBar, bool bOver, bool bMuted,
                                float fLevel, float fTop, float fBottom, int32_t lUnit);

private:
    // An output bar's level (held to its scale), scale top, limiting and mute; false past the outputs.
    bool bGetOutputBarValues(uint32_t ulOutput, float& fLevel, float& fTop, bool& bOver, bool& bMuted);
    double dGetSystemViewZoom();

public:
    // ---- Peer sharing (RZ8DevicePeers.cpp) ---------------------------------------------------------------
    // Whether a change of the reference goes to peer copies of the program; a reference no rule knows
    // prints its diagnostic line.
    bool bIsParameterSharedWithPeers(const CParamValue& cValue) override;
    // A peer's change: applied here (sent on to the unit only for a linked channel or module, never
    // for method 1004), or the unit's settings read again, or its information and security asked for.
    void vApplyPeerParameter(const CParamValue& cValue) override;
    enum class EPeerAction
    {
        eNothing,
        eReport,
        eApply,
        eRequestAll,
        eFetch,
        ePanelThenInfo,
        eInfo,
        eNotice,
    };
    struct SPeerRule
    {
        bool bShared = false;
        bool bReportOnShare = false;
        EPeerAction eAction = EPeerAction::eNothing;
    };
    static SPeerRule cGetPeerRule(const ParamRef& cRef);

private:
    static void vPrintUnhandledPeerParameter(const ParamRef& cRef);
    void vQueueInfoAndSecurityRequests();

public:
    // ---- Command handler: frame, channel and device-level commands (RZ8DeviceCommands.cpp,
    // RZ8DeviceChannelCommands.cpp, RZ8DeviceLevelCommands.cpp, RZ8DeviceLinkedMessages.cpp,
    // RZ8DeviceSummary.cpp) ------------------------------------------------------------------------
    // Method 210 wrapping the change for link slot ulSlot with the link's counter; null for a slot
    // outside 0-15 or a change too long to wrap. Unless bKeepCounter the slot keeps the counter.
    CCommsMessage* pcBuildLinkedParameterMessage(uint32_t ulSlot, const CCommsMessage& cWrapped,
                                                 uint32_t ulCounter, bool bKeepCounter);
    // The 92-word level summary to the wall remotes through the core.
    void vSendDeviceSummaryToRemotes();
    // The outputs (0-7) the ways of module slot lModule drive, in way order; none outside 0-7.
    std::vector<uint32_t> vecGetModuleWayOutputs(int32_t lModule) const;

    // ---- Device queries and load progress (RZ8DeviceQueries.cpp) ----------------------------------
    // The module's label up to its first zero; empty outside slots 0-7.
    CXPString strGetModuleName(int32_t nSlot) override;
    // How a reference travels through channel links: 1 to the same channel of each member, 2 a
    // device-level reference, 10 a device-level one refused on linked devices.
    uint32_t ulGetParamType(const ParamRef& cRef) override;
    uint32_t ulGetModuleNumChannels(int32_t lModule);
    // The module's identity; null outside slots 0-7.
    const CGUID* pcGetModuleGuid(int32_t lModule) override;
    bool bIsModuleExportable(int32_t lModule);
    // Appends the way outputs of the panel's selected module.
    void vGetModuleWayOutputs(std::vector<int32_t>& vecOutputs);
    // Every way output of the module keeps room for ulExtraBands more bands and ulExtraDelay more
    // microseconds of total delay (true for a module without ways).
    bool bCanModuleJoinGroup(uint32_t ulExtraBands, uint32_t ulExtraDelay, int32_t lModule);
    // No way output of the module has all 50 bands in use.
    bool bModuleOutputsHaveFreeBands(int32_t lModule) override;
    // The bands of the module's first way output that the slot of the core's group lGroupId owns.
    uint32_t ulCountGroupBandsOfModule(int32_t lModule, int32_t lGroupId);
    // The slot of the group (link) has a free member entry; without one, a free slot exists.
    bool bHasRoomInSystemGroup(const CSystemGroup* pcGroup);
    bool bHasRoomInLinkGroup(const CLinkGroup* pcLink);
    // The name of the first module link (kind 1) or input link (kind 4) holding this device's key.
    std::string strGetLinkName(uint32_t ulKey, int32_t lKind);
    // Appends each system group slot in use once per member entry of this device's channel (an
    // output by its module).
    void vGetSystemGroupsOfChannel(int32_t lChannel, std::vector<int32_t>& vecSlots);
    // Appends each system group slot in use that has the channel (an output by its module) as a
    // member, once, in slot order: the group buttons of the output view.
    void vGetChannelSystemGroups(int32_t lChannel, std::vector<int32_t>& vecSlots);
    // The slot's name, or "Not In Use".
    std::string strGetSystemGroupName(int32_t lSlot);
    uint32_t ulGetFailoverSource(int32_t lInput, int32_t lSource);
    uint32_t ulGetFailoverSourceType(int32_t lInput, int32_t lSource);
    bool bIsNotUGF35() const { return !bIsUGF35(); }
    bool bGetShowAdvanced() const { return m_bShowAdvanced; }
    // The panel's share of a settings load: the progress (device method 38) and, once it is
    // complete, names, tooltips, source lists, preset lists and the group panels refreshed.
    void vShowLoadProgress();

    // ---- Panel refresh data (RZ8DevicePanelRefresh.cpp) -------------------------------------------
    struct SourceItem
    {
        std::string strText;
        uint32_t ulValue = 0;
        bool operator==(const SourceItem&) const = default;
    };
    // The entries of a source drop-down for a source type (0 none, 1 analogue, 2 AES, 3 network,
    // 4 failover channel, 5 input channel).
    std::vector<SourceItem> vecGetSourceItems(uint32_t ulType);
    // The meter a failover source's level shows (a placeholder showing nothing for no source).
    ParamRef cGetFailoverSourceMeterRef(uint32_t ulInput, uint32_t ulSource);
    // The information text of module slot ulSlot with its "[MI:n]" mark.
    std::string strGetModuleToolTip(uint32_t ulSlot);

    // ---- Dialogs and progress (RZ8DeviceDialogs.cpp) ----------------------------------------------
    int32_t nRunFirmwareLoadDialog(const std::wstring& strPath, bool bBatch) override;
    // The firmware-load window's bar; false when none is shown.
    bool bUpdateFirmwareProgress(int32_t lValue);
    // The transfer progress dialog's bar; 100 or more closes it; false when none is shown.
    bool bSetProgressDialogPercent(int32_t lPercent);
    void vRunSecuritySettings();
    int32_t nRunSyncDialog(const std::string& strName, const std::string& strOptions, uint32_t ulFlags,
                           const CGUID& cGuid);
    void vCloseSyncDialogForGuid(const CGUID& cGuid);
    void vShowEraseFirmwareDialog(uint32_t ulFactoryVersion, uint32_t ulUpgrade1Version,
                                  uint32_t ulUpgrade2Version) override;
    // A transfer that shows the progress dialog: every ten seconds without an answer of the unit
    // (m_bUploadActive still 0) the dialog closes and the lost connection is told.
    void vStartTransferWatchdog();
    void vStopTransferWatchdog();
    void vOnTransferWatchdog();
    std::atomic<uint8_t> m_bUploadActive{0}; // 1: the unit answered since the watchdog last looked

    // ---- Edit-limit setters (RZ8DeviceEditLimits.cpp) ----------------------------------------------
    // One field of a limit part by the value's method: a range end (never past the other end) or a
    // lock bit (an edit lock is kept while its view bit or bit 31 is set).
    static void vSetGainLimits(ParamLimits& cLimits, const CParamValue& v);
    static void vSetDelayLimits(ParamLimits& cLimits, const CParamValue& v);
    static void vSetBandLimits(FilterLimits& cLimits, const CParamValue& v);
    static void vSetCrossoverLimits(ParamLimits& cLimits, const CParamValue& v);
    static void vSetLimiterLimits(LimiterLimits& cLimits, const CParamValue& v);

    uint32_t m_ulLastInputChannel = 0;               // 0-7, the input the channel view returns to
    uint32_t m_ulLastOutputChannel = RZ8_NUM_INPUTS; // 8-15, the output the module view returns to

private:
    // The common tail: the preset's modified mark, the link's counting and wrapping, the queue.
    void vRunCommandTail(const ParamRef& r, std::unique_ptr<CCommsMessage> pcMessage, CExecuteFlags cFlags);
    // The channel branch (references on channels 0-15, and the input meters on 16-55) and the
    // device-level branch; true when their message goes on to the tail.
    bool bExecuteChannelCommand(const CParamValue& cValue, CExecuteFlags cFlags,
                                std::unique_ptr<CCommsMessage>& pcMessage);
    bool bExecuteDeviceCommand(const CParamValue& cValue, CExecuteFlags cFlags,
                               std::unique_ptr<CCommsMessage>& pcMessage);
    void vAfterGainChange(const CParamValue& cValue, bool bSend);
    // A source gain or selector of an output, on every way of its module: the earlier ways' messages
    // queued at once (with bSend), the last one's left in pcMessage.
    void vApplyToModuleWays(const CParamValue& cValue, bool bSend, std::unique_ptr<CCommsMessage>& pcMessage);
    // An output delay whose increase would take a total delay it is part of (its own, or a linked
    // module's way) past 1.3 s, limited to what is left.
    CParamValue cLimitOutputDelay(const CParamValue& cValue, bool bLinks);
    void vExecuteLimiterAttack(uint32_t ulChannel, int32_t lMethod, int32_t lKind, uint32_t ulValue,
                               CExecuteFlags cFlags);
    void vFollowHighPassInLimiter(uint32_t ulChannel, const CParamValue& cValue, bool bSend);
    void vFollowLimiterChange(uint32_t ulChannel, const CParamValue& cValue, bool bSend);
    void vToggleChannelBypassAll(uint32_t ulChannel);
    void vApplyInputMeter(const CParamValue& cValue, std::unique_ptr<CCommsMessage>& pcMessage);
    void vApplyReportedFailover(const CParamValue& cValue, bool bSend);
    uint32_t ulGetSourceTypeLimit(uint32_t ulType);
    void vRippleFailover(int32_t lSpanChoice, bool bSend);
    void vShowModule(int32_t lModule);
    void vShowChannel(int32_t lChannel);
    void vOpenSystemGroupPanel(int32_t lSlot);
    bool bAddPEQBand(const CParamValue& cValue, bool bSend, std::unique_ptr<CCommsMessage>& pcMessage);
    bool bRemovePEQBand(const CParamValue& cValue, CExecuteFlags cFlags,
                        std::unique_ptr<CCommsMessage>& pcMessage);
    void vAskResetChannelPEQ(int32_t lChannel);
    void vUpdateViewsOf(const CParamValue& cValue);
    // Interface message (1012, 1025, ...) with the panel: posted, or sent (posted on the comms thread).
    void vPostPanelMessage(uint32_t ulMessage);
    void vSendPanelMessage(uint32_t ulMessage);
    bool bIsPanelShownInView(int32_t nView) const;
    // Objects 100-104: the edit limits of the panel's output.
    void vApplyLimitEditor(const CParamValue& cValue);
    // Queries.
    bool bIsThisDevice(const CRZ8GroupMember& cMember) const;
    // A member of a group or link object that is a module or input of this device: by its MAC, or by
    // its id while the member has no MAC (a device made offline has none until it is matched to a
    // unit, and its groups and links are kept in its records all the same).
    bool bIsOwnGroupMember(const CGroupMember& cMember) const;
    uint32_t ulCountUsedOutputBands(uint32_t ulOutput) const;

public:
    // ---- Event log and diagnostics (RZ8DeviceDiagnostics.cpp) ------------------------------------------
    // Replies 211-215, 236 and 240; false for any other method.
    bool bHandleDiagnosticsReply(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload);
    // Event records (12 bytes each) into the core's event log file, the last record first. A null
    // pointer or no records appends nothing.
    void vAppendEventRecords(const uint8_t* pchRecords, uint32_t ulCount);
    // The unit's event log area: sector 0 is the one being written, sectors 1 to S are full, and each
    // holds four blocks. A 211 reply is held to it, so that a corrupt count cannot queue more reads
    // than the unit has blocks.
    static constexpr uint32_t RZ8_EVENT_LOG_SECTORS = 64;
    static constexpr uint32_t RZ8_EVENT_LOG_BLOCKS_PER_SECTOR = 4;
    static constexpr uint32_t RZ8_EVENT_RECORD_SIZE = 12;
    static constexpr uint32_t RZ8_IMPEDANCE_POINTS = 120;

    // Status of each AES input channel and each network input channel (1 good, else a warning).
    std::array<uint8_t, RZ8_AES_INPUTS> m_ucAESInputStatus{};
    std::array<uint8_t, RZ8_NETWORK_INPUTS> m_ucNetworkInputStatus{};

private:
    void vHandleEventLogSectors(uint32_t ulLength, const uint8_t* p);
    void vHandleEventLogBlock(uint32_t ulLength, const uint8_t* p);
    void vHandleTemperatures(uint32_t ulLength, const uint8_t* p);
    void vHandleSerialNumber(uint32_t ulLength, const uint8_t* p);
    void vHandleFailoverStatus(uint32_t ulLength, const uint8_t* p);
    void vHandleExtendedStatus(uint32_t ulLength, const uint8_t* p);
    void vHandleImpedanceCurve(uint32_t ulLength, const uint8_t* p);

public:
    // ---- Device clock and display flash (RZ8DeviceClock.cpp) ------------------------------------------
    // Replies 166, 168 and 169; false for any other method.
    bool bHandleClockReply(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload);
    // The computer's local time minus the unit's clock (a 166 payload) in whole seconds, truncated
    // toward zero; RZ8_CLOCK_UNREADABLE with the reason in strError when the unit's time is not a
    // date and time of the calendar. llNowLocalMicros: the local time in microseconds from
    // 1970-01-01 00:00 of the local calendar.
    static int32_t lGetClockOffset(const uint8_t* pchPayload, uint32_t ulLength, int64_t llNowLocalMicros,
                                   std::string& strError);
    static bool bGetLocalTimeMicros(int64_t& llMicros);
    // Block n of the open display flash file as a 169 message; the file is closed with its last block.
    void vSendEVEFlashBlock(uint32_t n);
    // Opens the display flash file, counts its blocks and sends block 0; false (nothing sent) for a
    // file that cannot be read or is empty. The choice of the file, its checks and the progress
    // dialog are the load command's.
    bool bBeginEVEFlashTransfer(const std::wstring& strPath);

    static constexpr int32_t RZ8_CLOCK_UNREADABLE = -9999;
    struct CRZ8FileCloser
    {
        void operator()(std::FILE* pFile) const { std::fclose(pFile); }
    };
    int32_t m_nClockOffset = 0; // computer time minus the unit's, seconds
    bool m_bEVEFlashSupported = false;
    std::unique_ptr<std::FILE, CRZ8FileCloser> m_pEVEFlashFile; // open during a transfer
    uint32_t m_ulEVEFlashBlocks = 0;
    uint32_t m_ulEVEFlashBlock = 0; // the block last sent
    // The unit's reply names no block: the transfer is paced by the answers to the block out, the
    // block after one the link sent twice held for a moment.
    CBlockAnswerPacing m_cEVEFlashPacing{*this};

private:
    static std::FILE* pfOpenEVEFlashFile(const std::wstring& strPath);
    void vHandleClockReply(uint32_t ulLength, const uint8_t* p);
    void vHandleDisplaySupport(uint32_t ulLength, const uint8_t* p);
    void vHandleDisplayFlashBlock(uint32_t ulLength, const uint8_t* p);

public:
    // ---- Wall-remote file storage and transfer (RZ8DeviceRemoteFile.cpp) ------------------------------
    // True for the 611 and for the 600 from firmware 1.1.0.850 on (or while its firmware is unknown).
    bool bSupportsRemoteFile() override;
    // The file becomes the device's; its transfer starts with 158 and the progress record follows it.
    void vStoreRemoteFile(const CRemoteFile& cFile, CRemoteFileLoadSaveInfo& cProgress) override;
    // Forgets the file and sends an empty information record (176).
    void vDeleteRemoteFile() override;
    bool bHasRemoteFile() override;
    // Replies 158-162 and 176; false for any other method.
    bool bHandleRemoteFileReply(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload);
    // The largest file a read-back takes (the logo alone may be 50 KB).
    static constexpr uint32_t RZ8_REMOTE_FILE_MAX_SIZE = 1u << 20;
    // The transfers of the file, the family base's: m_cRemoteFile is the unit's file, m_cDeviceRemoteFile
    // the one waiting to be stored. Built with the device (a reply may come at any time).
    CRemoteFileTransfer& cGetRemoteFileTransfer() { return *m_pcRemoteFileTransfer; }

private:
    std::unique_ptr<CRemoteFileTransfer> m_pcRemoteFileTransfer;

public:
    // ---- Wall-remote page changes, item texts and targets (RZ8DeviceRemotePages.cpp) ------------------
    // Reply 135: the items of a page change that carry this device's MAC, applied to the model
    // without a message back to the unit.
    void vHandlePageChange(uint32_t ulLength, const uint8_t* pchPayload);
    CXPString strGetPresetItemText(uint32_t ulPreset) override;
    void vGetPresetList(std::vector<CRemotePresetTarget>& vecList) override;
    CXPString strGetGainItemText(uint32_t ulChannel, uint32_t ulSource, int32_t lKind) override;
    // Filter f: 0 all but sources, 1 output gains, 2 matrix gains, 3 input gains, 4 module gains,
    // 5 input sources, 6 outputs as sources.
    void vGetGainTargets(std::vector<CRemoteParamTarget>& vecList, int32_t lKind) override;
    void vGetSourceTargets(std::vector<CRemoteParamTarget>& vecList) override;
    CXPString strGetMuteItemText(uint32_t ulChannel, uint32_t ulSource, int32_t lKind) override;
    CXPString strGetSourceItemText(uint32_t ulChannel, uint32_t ulSelector) override;
    void vGetMuteTargets(std::vector<CRemoteParamTarget>& vecList) override;
    // Channel 0-15 of the current settings: muted; how many PEQ bands it uses itself.
    bool bGetChannelFlag(uint32_t ulChannel) override;
    uint32_t ulGetNumFreeBands(uint32_t ulChannel) override;

private:
    bool bIsOwnItem(const uint8_t* pItem) const;
    void vExecutePageValue(const ParamRef& cRef, int32_t lKind, int32_t lValue);
    void vHandleSourceSelectPage(uint32_t ulLength, const uint8_t* p);
    CRemoteParamTarget cMakeRemoteTarget(int32_t w2, int32_t w3, int32_t w4) const;
    // Channel 8 + the output of way 0 of the module in the slot; -1 when it has none.
    int32_t nGetModuleFirstOutputChannel(int32_t nSlot);
    std::string strGetIONameText(uint32_t ulEntry) const;
    std::string strGetModuleOfChannelName(uint32_t ulChannel);

public:
    // ---- Panel navigation commands (RZ8DeviceNavigation.cpp) -------------------------------------
    // Views, sub-pages, channel and module selection and the band-curve and library pop-up toggles
    // of the panel (methods 0-10, 33, 55, 65, 78-84, 101, 106, 107, 109-111, 133, 134, 143, 144):
    // true when the method is one of them (done, or nothing to do without a panel).
    bool bExecuteNavigationCommand(const ParamRef& r);
    // ---- Presets: store, delete, the preset commands and the interactive recall
    // (RZ8DevicePresets.cpp) -----------------------------------------------------------------------
    // Stores the current settings into the selected preset with the store flags (the store window's
    // answer): the whole image is copied whatever the flags; a re-store with the same flags keeps the
    // preset's recall choices, any other store recalls everything stored. Queues 114, then 125.
    // Named apart from the core's vStorePreset, whose argument is a preset index (the global store).
    void vStorePresetWithFlags(uint32_t ulStoreFlags);
    // Deletes the selected preset (116): it becomes free and gets its default name back; its images
    // stay. A deleted active preset leaves none active.
    void vDeletePreset();
    // "Storing: " and the parts of the preset's store flags joined by " + ", then "."; empty for an
    // index outside 0-63.
    std::string strGetPresetStoreText(uint32_t ulPreset) const;
    // The 420-byte record to and from a message payload; both return 420.
    static uint32_t ulPackPresetName(const RZ8PresetInfo& cRecord, uint8_t* pchOut);
    static uint32_t ulUnpackPresetName(RZ8PresetInfo& cRecord, const uint8_t* pchIn);
    // One 12-byte event record; returns 12.
    static uint32_t ulCopyEventTime(uint8_t* pchTo, const uint8_t* pchFrom);
    // The preset storing window through the family's interface services: the flags to store with,
    // 0 when cancelled or without services.
    uint32_t nRunPresetStoringDialog(uint32_t ulOldFlags);
    // Commands 86 (recall flag k of preset p) and 77 (recall exclusion of item i, part k of the
    // selected preset on the panel's recall-options page); bSend queues the preset's record (125).
    void vSetPresetRecallFlag(uint32_t ulPreset, uint32_t ulFlag, bool bSet, bool bSend);
    void vSetPresetRecallExclusion(int32_t lItem, int32_t lPart, bool bRecalled, bool bSend);
    // Command 15: the selected preset recalled after its module check and the link and group check
    // (which may ask the user); the unit is told with the options word, then the mirror follows.
    void vRecallSelectedPreset();
    // The module slot of the i-th module in use (GUID not nil) of preset p, in slot order; -1 when none.
    int32_t nGetUsedModuleSlot(uint32_t ulPreset, int32_t lIndex);

private:
    // The preset commands of the device-level branch (14-19, 77, 86, 87); false for other methods.
    bool bExecutePresetCommand(const CParamValue& cValue, CExecuteFlags cFlags);
    void vRenamePreset(int32_t lPreset, const std::string& strName, bool bSend);
    void vSetPresetNotes(const std::string& strText, bool bSend);
    // The module check of a recall: true when every module the recall changes has the preset's ways
    // on the same outputs (or the recall takes every module whole).
    bool bPresetModulesMatch(uint32_t ulPreset);
    // 1012 with the panel (data 0 without one): posted on the comms thread, else sent.
    void vSendRedrawWithPanel();
    // 125 for preset p when it is in use.
    void vQueuePresetRecord(uint32_t ulPreset);

public:
    // ---- Device-side link groups and link value copy (RZ8DeviceLinkSlots.cpp, RZ8DeviceLinkCopy.cpp)
    // The current link slot holding the link's identity, the first free one (nil identity); -1 none.
    int32_t nFindLinkSlot(const CGUID& cGuid) const;
    int32_t nFindFreeLinkSlot() const;
    // The link into current slot ulSlot (name, identity, kind, position, members); the record goes to
    // the unit (202), or, when the link holds no member of this device, the slot is emptied (203).
    void vWriteLinkGroupSlot(CLinkGroup& cLink, uint32_t ulSlot);
    // Command 3: the link takes the slot it has or a free one, and this device's key takes the linked
    // values from member ulSource (or any other).
    void vJoinLinkGroup(CLinkGroup& cLink, uint32_t ulKey, uint32_t ulSource);
    // Command 4: bRemoveOne takes only this device's member ulKey out of the link; the slot is
    // emptied when no member of this device is left, or always with bClearAlways.
    void vLeaveLinkGroup(CLinkGroup& cLink, bool bRemoveOne, bool bClearAlways, uint32_t ulKey);
    // Members of the link's slot known only by id take their device's MAC (only those of lDeviceId,
    // unless 0); with lSend the record goes to the unit again when one was filled in.
    void vResendLinkGroup(const CGUID& cLinkGuid, int32_t lDeviceId, int32_t lSend) override;
    // This device's input (module slot) ulKey takes every linked value of another member of the link:
    // ulPreferred first when it is a member index (0-15), else the first other used member.
    void vCopyLinkedInputSettings(CLinkGroup& cLink, uint32_t ulKey, uint32_t ulPreferred);
    void vCopyLinkedModuleSettings(CLinkGroup& cLink, uint32_t ulKey, uint32_t ulPreferred);

    // ---- What the core's groups and links ask of the device's records (RZ8DeviceGroupRecords.cpp)
    void vUpdateSystemGroup(const CGUID& cGroupGuid, int32_t lDeviceId, int32_t lSend) override;
    int32_t nFindSystemGroupById(const CGUID& cGroupGuid) override;
    const CFilterDynObj* pcGetModuleLinkInfo(int32_t lModule, int32_t lRecord, int32_t lBand) override;
    uint32_t ulCountModuleChannelsInGroup(int32_t lModule, int32_t lGroupId) override;
    bool bIsSystemGroupEmpty(const CSystemGroup& cGroup) override;
    bool bHasRoomInLink(const CLinkGroup& cLink) override;
    bool ulGetModuleMemberCount(int32_t lExtraBands, int32_t lExtraDelay, int32_t lModule) override;

private:
    // Commands of channel -4; the message a command makes is left in pcMessage for the tail.
    void vExecuteLinkGroupCommand(const CParamValue& cValue, CExecuteFlags cFlags,
                                  std::unique_ptr<CCommsMessage>& pcMessage);
    CLinkGroup* pcJoinOrLeaveLink(const CParamValue& cValue, bool bSend, bool bRequestSettings);
    bool bLinkHoldsOwnMac(const CLinkGroup& cLink) const;
    // Empties the slot and its in-use bit; 203 into *ppcMessage, or queued when it is null.
    void vClearLinkSlot(uint32_t ulSlot, std::unique_ptr<CCommsMessage>* ppcMessage);
    void vCopyLinkedSettingsByKind(CLinkGroup& cLink, uint32_t ulSlot, uint32_t ulKey, uint32_t ulSource);
    void vLinkMemberRemoved(CLinkGroup& cLink, int32_t lSlot, uint32_t k,
                            std::unique_ptr<CCommsMessage>& pcMessage);
    std::string strGetLinkKeyName(int32_t lSlotKind, int32_t lKey);
    // Method 1: the check, its text and the user's answer as a join or a leave through the core.
    void vCheckLinkSync(CLinkGroup& cLink, int32_t lKey, int32_t lSource);
    int32_t nChooseLinkSource(const CLinkGroup& cLink, uint32_t ulKey, uint32_t ulPreferred,
                              uint32_t ulKind) const;
    // Each (method, value type) of the object read from cFrom and executed on cTo through the core.
    void vCopyLinkedValues(const ParamRef& cFrom, const ParamRef& cTo, int32_t lObject,
                           std::initializer_list<std::pair<int32_t, int32_t>> cRows);
    void vCopyLinkedBands(CRZ8Device* pcSource, int32_t lSourceChannel, int32_t lChannel, int32_t lOwnerWord);

public:
    // ---- Device-side system groups and their PEQ bands on module outputs (RZ8DeviceGroupSlots.cpp)
    int32_t nFindFreeSystemGroupSlot() const;
    // The group into current slot ulSlot (name, identity, position, gain, delay, members); the record
    // goes to the unit (198), or, when the group holds no member of this device, the slot is emptied
    // (199).
    void vWriteSystemGroupSlot(CSystemGroup& cGroup, uint32_t ulSlot);
    // The group's bands placed on every way output of the module under the group's slot as owner
    // (207 each), and the slot's bands past the group's count removed (208). A band that finds no
    // free place ends the placement.
    void vApplyGroupPEQToModule(CSystemGroup& cGroup, int32_t lModule);
    // Every band of the slot on the module's way outputs freed, the unit told first (208 each).
    void vRemoveGroupBandsFromModule(uint32_t ulSlot, int32_t lModule);
    // Commands 12 (lMode 1) and 13 (lMode 2, the group PEQ alone), and 14.
    void vJoinSystemGroup(CSystemGroup& cGroup, int32_t lModule, int32_t lMode);
    void vLeaveSystemGroup(CSystemGroup& cGroup, bool bRemoveOne, bool bClearAlways, int32_t lModule);
    static void vSetGroupSlotName(CRZ8SystemGroupSlot& cSlot, const std::string& strText);
    // 204 and 205 of the slot of image ulImage; both store the counter in the current slot.
    CCommsMessage* pcBuildSystemGroupGainMessage(uint32_t ulSlot, uint32_t ulImage, uint32_t ulCounter);
    CCommsMessage* pcBuildSystemGroupDelayMessage(uint32_t ulSlot, uint32_t ulImage, uint32_t ulCounter);
    // 206, 207 or 208 for group band ulBandIndex of the slot, by the request that caused it.
    CCommsMessage* pcBuildGroupBandMessage(const CParamValue& cRequest, uint32_t ulSlot, uint32_t ulBandIndex,
                                           uint32_t ulCounter);

private:
    // Commands of channel -3; the message a command makes is left in pcMessage for the tail.
    void vExecuteSystemGroupCommand(const CParamValue& cValue, CExecuteFlags cFlags,
                                    std::unique_ptr<CCommsMessage>& pcMessage);
    CSystemGroup* pcJoinOrLeaveGroup(const CParamValue& cValue, bool bSend, bool bRequestSettings);
    void vClearSystemGroupSlot(uint32_t ulSlot, std::unique_ptr<CCommsMessage>* ppcMessage);
    // The way outputs (0-7) a band message names, by its request.
    std::vector<uint32_t> vecGetGroupBandOutputs(const CParamValue& cRequest, uint32_t ulSlot);
    void vQueueGroupMessage(CCommsMessage* pcMessage, bool bNoRepeat);
    static void vFreeGroupBand(CFilterDynObj& cBand);
    void vRefreshGroupPanel();
    void vAddGroupBand(CSystemGroup& cGroup, int32_t s, int32_t n, const CParamValue& cValue, bool bSend);
    void vRemoveGroupBand(CSystemGroup& cGroup, int32_t s, int32_t n, const CParamValue& cValue);
    // -3/9: the check, its text and the user's answer as a join or a leave through the core.
    void vCheckSystemGroupSync(CSystemGroup& cGroup, int32_t lModule, int32_t lValue);

public:
    // ---- Modules: records, order, loading, files and lock editing (RZ8DeviceModuleCommands.cpp,
    // RZ8DeviceModuleLoad.cpp, RZ8DeviceModuleExport.cpp, RZ8DeviceLockEditing.cpp) ----------------
    // The edit copies of the modules, and per slot whether its module may be edited and exported
    // without its password, under the names the module commands use.
    std::array<CModuleInfo, RZ8_MODULE_SLOTS>& m_cEditModules = m_acModuleCopies;
    std::array<uint8_t, RZ8_MODULE_SLOTS>& m_bModuleUnlocked = m_ucModuleExportable;
    // Per output, the edit copy of its FIR flags word (bit 0: FIR active), taken by command 41.
    std::array<uint32_t, RZ8_NUM_OUTPUTS> m_aulEditFIRFlags{};
    // Module order of the current settings: the slot leaves every place it holds (those behind
    // move up), or takes the first place that holds none unless it already has one; the current
    // preset information is queued either way.
    void vRemoveModuleFromOrder(uint32_t ulSlot);
    void vAddModuleToOrder(uint32_t ulSlot);
    // Every module of this device leaves the core's system groups and links the current settings
    // list.
    void vRemoveModulesFromGroupsAndLinks();
    // The module channel assignment (six outputs, -1 for an unused entry, used entries first):
    // the modules it replaces are named and the user asked; true without a question when it
    // replaces none.
    bool bConfirmModuleLoad(const int32_t alAssignment[6]) override;
    // Loads module data as the library hands it over (the blob behind a 4-byte header word; the
    // block is new[] and deleted here) into the assigned outputs. bStateValue: the loaded module's
    // state value 1; bPlaceInView: shown in the system view; bUnlocked: the password was given
    // (or there is none). The data is checked whole first: data that fails is refused with its
    // message and the device keeps every module it had. False when refused.
    bool bLoadModule(uint8_t* pchData, uint32_t ulSize, const int32_t alAssignment[6], bool bStateValue,
                     bool bPlaceInView, bool bUnlocked) override;
    // The same from a module file.
    void vLoadModuleByPath(const std::wstring& strPath, const int32_t alAssignment[6],
                           bool bUnlocked) override;
    // The module edit of commands 41 and 52: the export window, then the file written.
    void vExportModule(bool bWithPassword);
    // The panel's module as a module file at the path: its edit copy becomes the current module
    // with the name, password, next revision and a new identity, its outputs take the edit limits
    // and FIR flags, and everything goes to the unit. A file that could not be written is told.
    void vWriteModuleFile(const CXPString& strName, const std::wstring& strPath,
                          const CXPString& strPassword);
    // A module file chosen by the user; empty when cancelled.
    std::wstring strChooseModuleFile();
    // The user typed the module's password ("Load Failed - Password incorrect" when not).
    bool bCheckModulePassword(const std::string& strPassword);
    // The module channel assignment window for module data or a module file; its answer (0 when
    // there is no window).
    uint32_t ulRunModuleChannelAssignDialog(const uint8_t* pchData, uint32_t ulSize,
                                            const CModuleInfo& cModule, bool bUnlocked);
    uint32_t ulRunModuleChannelAssignFileDialog(const std::wstring& strPath, const CModuleInfo& cModule,
                                                bool bUnlocked);
    // PEQ bands of input a / of the output of channel c (8-15, or an output index below 8) in
    // settings index ulImage: the channel's own, and with bWithGroups those of system groups too.
    uint32_t ulCountOwnFilterBands(uint32_t ulInput, uint32_t ulImage, bool bWithGroups);
    uint32_t ulCountChannelFilters(uint32_t ulChannel, uint32_t ulImage, bool bWithGroups);
    // Status byte of AES input (type 2) or network input (type 3) n as the unit last reported it;
    // 1 (good) for any other type or an input the device does not have.
    uint32_t ulGetSourceStatus(uint32_t ulType, uint32_t ulInput);
    // The same availability byte by source kind (2 AES, 3 network) and number, as the panel asks it.
    uint32_t ulGetIOEnabled(uint32_t ulKind, uint32_t ulNumber)
    {
        return ulGetSourceStatus(ulKind, ulNumber);
    }
    // The network block is being edited (command 68 sets and clears it).
    bool bGetSettingsFlag() const { return m_bShowAdvanced; }

private:
    // The module-level commands (channel -2); true when their message goes on to the tail.
    bool bExecuteModuleCommand(const CParamValue& cValue, CExecuteFlags cFlags,
                               std::unique_ptr<CCommsMessage>& pcMessage);
    void vExecuteModuleProperty(const CParamValue& cValue, CExecuteFlags cFlags,
                                std::unique_ptr<CCommsMessage>& pcMessage);
    CParamValue cLimitModuleDelay(const CParamValue& cValue, bool bLinks);
    // The device-level commands of module lock editing and band stepping (41, 45-47, 49-53, 62,
    // 63); false for any other method.
    bool bExecuteLockEditCommand(const CParamValue& cValue);
    void vStepPEQBand(uint32_t ulChannel, bool bNext);
    // A device command of this device through the core (no panel, nothing sent, links and peers).
    void vExecuteViewCommand(int32_t lMethod, int32_t lExData1);
    // The slots the used entries of an assignment drive, each once in the order first met.
    std::vector<uint32_t> vecGetReplacedModules(const int32_t alAssignment[6]);
    // The modules in the slots unloaded: their outputs to defaults, out of the view, the groups
    // and links; bOverrideGroups forces the removal from the system view.
    bool bUnloadModules(const std::vector<uint32_t>& vecSlots, bool bOverrideGroups);
    // Module data checked whole into the device; bFromFile chooses the file path's differences.
    bool bApplyLoadedModule(CRZ8ModuleFileData& cData, const int32_t alAssignment[6], int32_t lStateValue,
                            bool bUnlocked, bool bFromFile, bool bPlaceInView);
    void vRemoveModuleMembers(uint32_t ulSlot);
    void vSendModuleRecord(uint32_t ulSlot);

public:
public:
    // ---- Library, settings and locked preset files (RZ8DeviceFiles.cpp) -------------------------------
    // A loader reads the whole file and checks it in scratch records: a file that is cut short, has
    // bytes past its end, is of an unknown version or fails the settings checks is refused with its
    // message and changes nothing. Groups and links of the file become this device's own with new
    // identities; those spanning several devices are removed (the user is told). Main thread.
    // Library ("RZ8lib", version 2): every stored preset. A load replaces every preset and queues
    // them all; false when refused (a file without stored presets too).
    void vSaveLibraryFile(const std::wstring& strPath);
    bool bSaveLibraryFile(const std::wstring& strPath);
    bool bLoadLibraryFile(const std::wstring& strPath);
    // Settings file ("RZ8pre", version 2; version 1 read too): the current settings. A load leaves
    // no preset active and queues all current settings; false when refused.
    void vSavePresetFile(const std::wstring& strPath);
    bool bSavePresetFile(const std::wstring& strPath);
    void vLoadPresetFile(const std::wstring& strPath);
    bool bLoadPresetFile(const std::wstring& strPath);
    // Locked preset file ("RZ8lpre", read only): the preset information and channel set replace the
    // current ones, with their locks; with the file's password (asked for) the locks are lifted.
    void vLoadLockedPresetFileNoPassword(const std::wstring& strPath);
    bool bLoadLockedPresetFileNoPassword(const std::wstring& strPath);
    bool bLoadLockedPresetFile(const std::wstring& strPath);
    // The file panels; true when a file was chosen. A library loaded on a connected unit shows the
    // transfer's progress with its watchdog.
    bool bSaveLibraryFileDlg();
    bool bLoadLibraryFileDlg();
    bool bSavePresetFileDlg();
    bool bLoadPresetFileDlg();
    // The characters after the last "." (the whole path without one) are exactly the extension.
    static bool bHasExtension(const std::wstring& strPath, const char* pszExtension);

    using IONameTable = std::array<std::array<char, RZ8_IO_NAME_SIZE>, RZ8_IO_NAMES>;

private:
    // One image as a file holds it: preset information, channels, limits, modules, routing, (the
    // I/O names of a version 1 settings file), the group and link slots in use, (network input
    // names). bMulti is set when a slot read spans several devices. False when the archive failed.
    bool bReadFileImage(CXPArchive& ar, RZ8PresetInfo& cRecord, CRZ8SettingsImage& cImage, bool bNetworkNames,
                        bool bIONames, IONameTable* pcIONames, bool& bMulti);
    // The checks of a file's image: the system file's checks of the current settings (lPreset -1) or
    // of preset lPreset, its channels, modules, limits and failovers whatever its store flags. A
    // failure prints its lines after pszWhat.
    static bool bIsFileImageValid(const RZ8PresetInfo& cRecord, const CRZ8SettingsImage& cImage,
                                  int32_t lPreset, const char* pszWhat);
    // Multi-device slots cleared (with the group's bands), the others made this device's own.
    void vAdoptFileGroupsAndLinks(RZ8PresetInfo& cRecord, CRZ8SettingsImage& cImage);
    void vRefreshAfterSettingsLoad();
    // 0 read and checked, 1 unreadable, 2 unknown version, 3 corrupt.
    int32_t nReadLockedPresetFile(const std::wstring& strPath, CXPString& strPassword, RZ8PresetInfo& cRecord,
                                  CRZ8ChannelSet& cChannels);
    void vApplyLockedPreset(const RZ8PresetInfo& cRecord, const CRZ8ChannelSet& cChannels, bool bUnlock);
    // The transfer progress sheet while a library upload runs, with the ten-second watchdog.
    void vRunTransferProgress();

public:
    // ---- Resets (RZ8DeviceResets.cpp) -----------------------------------------------------------------
    // The current settings back to the defaults: modules leave groups and links and the system
    // view, default modules, limits, channels, routing, muted outputs, no FIR, no active preset; the
    // unit is told with 224. Presets stay. Main thread.
    void vResetCurrentSettings() override;
    // The channel's own PEQ bands to their defaults (an output keeps bands whose limits were
    // narrowed) and the channel sent again; a channel outside 0-15 changes and sends nothing.
    virtual void vResetChannelPEQ(uint32_t ulChannel);
    // Output 0-7's FIR emptied (rate 96000) and its description sent.
    void vClearOutputFIR(uint32_t ulOutput);
    // The panel's FIR curves of every output drawn again.
    void vRecalcFIRCurves();

    // ---- File, firmware and reset commands, FIR coefficient and display flash files
    // (RZ8DeviceFileCommands.cpp) ---------------------------------------------------------------------
    // Device-level commands 12 (firmware update), 25/26 (settings file), 27 (reset), 29/30 (library),
    // 36/37 (an output's FIR loaded or removed) and 73 (display flash file); false for other methods.
    bool bExecuteFileCommand(const CParamValue& cValue);
    // A coefficient file's text: values separated by "," or line feeds (a space or carriage return
    // may stand before the separator). At most 1024 values, at least one, every one a finite
    // number, their sum at most 4.0. dSum is the sum of what was read.
    enum EFIRParse : int32_t
    {
        RZ8_FIR_OK = 0,
        RZ8_FIR_TOO_MANY,
        RZ8_FIR_GAIN_TOO_HIGH,
        RZ8_FIR_NOT_A_NUMBER,
        RZ8_FIR_NONE,
    };
    static int32_t nParseFIRCoefficients(const char* pchText, size_t nLength, std::vector<float>& vecValues,
                                         double& dSum);
    // The file's values into output 0-7's FIR of the current settings (value i into entry 1023 - i,
    // rate 96000, flag bit 0); a refused or unreadable file is told and changes nothing.
    bool bLoadFIRCoefficientFile(const std::wstring& strPath, uint32_t ulOutput);
    // The open panel ("CSV", "TXT"), the load, the file's name as the FIR's and the FIR sent.
    void vRunFIRFileDialog(uint32_t ulOutput);
    // The panel's FIR queries on the current settings; an output may be given as its channel (8-15).
    bool bIsOutputFlagSet(uint32_t ulOutput);
    bool bIsOutputFIRCurveHidden(uint32_t ulOutput);
    bool bIsOutputFIRInfoHidden(uint32_t ulOutput);
    CXPString strGetOutputFIRName(uint32_t ulOutput);
    // Display flash file checks: the header (block size 2048, more than 4 entries, the fixed block
    // at 16) and the checksum (the sum of the little-endian words from offset 16 against the
    // big-endian word at 12). A file shorter than 80 bytes fails the header.
    enum EEVECheck : int32_t
    {
        RZ8_EVE_OK = 0,
        RZ8_EVE_BAD_HEADER,
        RZ8_EVE_BAD_CHECKSUM,
    };
    static int32_t nCheckEVEFlashHeader(const uint8_t* pchHead, size_t nLength);
    static int32_t nCheckEVEFlashData(const uint8_t* pch, size_t nLength);
    // Adds the bytes to the running word sum; ulOffset is the byte place (0-3) in the current word.
    static uint32_t ulSumEVEFlashWords(const uint8_t* pch, size_t nLength, uint32_t ulSum,
                                       uint32_t& ulOffset);
    // The device's open flash file passes the checks; false after the reason was shown.
    bool bValidateEVEFlashFile();
    // The open panel ("bin"), the checks and block 0 sent (with the progress sheet on a connected
    // unit); false only when cancelled.
    bool bLoadEVEFlashFile();

    // ---- Names, identity and resends (RZ8DeviceNameCommands.cpp) -----------------------------------
    // Device-level commands 11, 13, 22, 39, 42, 43, 74 and 76; false for other methods. bToTail: the
    // message left in pcMessage goes to the common tail.
    bool bExecuteNameCommand(const CParamValue& cValue, CExecuteFlags cFlags,
                             std::unique_ptr<CCommsMessage>& pcMessage, bool& bToTail);
    // Method 209: input 0-7's information record (position, flags, name) of the current settings,
    // 200 ms wait; null for another input.
    CCommsMessage* pcBuildInputInfoMessage(uint32_t ulInput, int32_t lImage);
    // Channel object 401 of an input: 405 its name, 406 its system-view position.
    bool bExecuteInputInfoCommand(const CParamValue& cValue, CExecuteFlags cFlags,
                                  std::unique_ptr<CCommsMessage>& pcMessage);

    // ---- Network settings, clock and security (RZ8DeviceSecurity.cpp) -------------------------------
    // Device-level commands 68-72, 75, 94-97 and 119; false for other methods.
    bool bExecuteSecurityCommand(const CParamValue& cValue);
    // Method 188 with the applied network settings (address mode, address, prefix length).
    void vSendIPSettings();
    // The edited settings applied: DHCP at once; a fixed address only when no other device or
    // interface uses it and the core takes it with its prefix as valid (else told, nothing changes).
    void vApplyNetworkSettings();
    // Method 167 with the local time given; the clock offset becomes 0.
    void vSetDeviceClock(const std::tm& tmLocal);
    // Nobody logged in, security off, every profile empty; method 218 queued.
    void vRemoveSecurity();
    // The first profile becomes "admin" with the PIN, security on, 218 queued.
    void vLockWithPin(uint32_t ulPIN);
    void vSetActiveUser(int32_t lUser);
    // The log-in window picks the user and checks the PIN itself (wrong ones count towards the
    // lockout); a cancelled one keeps whoever is logged in. The lock asks a new PIN twice, or on a
    // locked unit the first profile's.
    void vRunLoginDialog();
    void vRunLockDialog();
    // Firmware version := the newest the core knows for the model's entry; the System view rebuilt.
    void vStoreFirmwareVersion(uint32_t ulVersion) override;
    void vShowFirmwareUpdated() override;

public:
    // ---- The failover records sent to the unit (RZ8DeviceFailoverReset.cpp) ----
    // Input ulInput's record (184) and every input's record (225), each marked as a kept repeat.
    CCommsMessage* pcBuildInputChannelMessage(uint32_t ulInput, uint32_t ulImage);
    CCommsMessage* pcBuildSourceNamesMessage(uint32_t ulImage);

private:
    uint64_t ullPanelData() const;
    void vRenameChannelOrIO(const CParamValue& cValue, CExecuteFlags cFlags,
                            std::unique_ptr<CCommsMessage>& pcMessage, bool& bToTail);
    void vShowInputInSystemView(const CParamValue& cValue, std::unique_ptr<CCommsMessage>& pcMessage,
                                bool& bToTail);
    // The System page on its view, advanced settings off, undo emptied, toolbar and panel redrawn.
    void vLeaveSecureState(bool bSystemView144);

public:
    // ---- System page, configuration flags and resets (RZ8DeviceSystemPage.cpp) ---------------------
    // The real-time clock's frequency in hundredths of a hertz (32758.89 Hz to 32776.96 Hz).
    static constexpr uint32_t RTC_FREQUENCY_MIN = 3275889;
    static constexpr uint32_t RTC_FREQUENCY_MAX = 3277696;
    // Device-level commands 88, 91-93, 102-104, 108, 114, 115, 117, 118, 121-123, 127, 135 and
    // 1006; false for other methods. bToTail: the message left in pcMessage (method 220) goes to
    // the common tail.
    bool bExecuteSystemPageCommand(const CParamValue& cValue, CExecuteFlags cFlags,
                                   std::unique_ptr<CCommsMessage>& pcMessage, bool& bToTail);
    // "00:1D:C1:60:02:01" of six bytes.
    static std::string strFormatMAC(const uint8_t* ucMAC);
    // Method 219: the screen number, daylight-saving enable, region and the third byte (7 bytes).
    CCommsMessage* pcBuildScreenMessage() const;
    // Method 142: the four GPIO words.
    CCommsMessage* pcBuildGPIOMessage() const;
    // GPIO input lInput (0-3): 102 sets its word from a mode value (a preset-recall mode keeps its
    // preset numbers), 103 its first (lField 0) or second (1) preset number 0-63; anything else
    // changes nothing. bSend queues method 142.
    void vSetGPIO(int32_t lMethod, int32_t lInput, int32_t lField, uint32_t ulValue, bool bSend);
    // The error log's header lines into a file named for the device in the error-log folder (asked
    // for when it does not exist), then method 211: the unit's log sectors follow into the file.
    void vCaptureErrorLog();
    // The current routing to its defaults, sent (186), the panel refreshed.
    void vResetOutputRouting();
    // Every input's failover sources back to its defaults (network, AES, analogue of its own
    // number; none past the analogue inputs of the partner models), sent per input (184) on
    // GF73 firmware 1.2.0.949 and older, else as one record (225).
    void vResetFailover();
    // The failover time code last chosen (8, 16, 32 or 64).
    uint32_t m_ulFailoverTimeCode = 0;

    // ---- Loading a module from a file or the library (RZ8DeviceModuleFileLoad.cpp) ---------------
    // Device-level commands 40 ("Load Custom Module": a module file chosen by the user) and 54 (a
    // module of the library, its file bytes as the value's text); false for other methods.
    bool bExecuteModuleLoadCommand(const CParamValue& cValue);
    // A module file read and its channel assignment window run. Export is allowed for a module
    // without a password; with one, only when Shift was held and the password is given correctly
    // (a wrong one stops the load). A file that does not read is refused with its message.
    void vLoadModuleFile(const std::wstring& strPath, bool bShift);
    // The same for the bytes of a module file from the library: export only without a password;
    // the library pop-up closes afterwards.
    void vLoadLibraryModule(const std::string& strData);
};

// The device factory's creator of the family: a new device for an RZ8 type code, else null.
CDevice* pcCreateRZ8Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName);
