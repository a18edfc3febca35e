#pragma once
// The device class of the K37 processor family: four inputs (A-D), eight outputs, a routing matrix
// from every input to every output and thirty stored presets, with the partner-brand variants of
// the same hardware. Channel indexes 0-3 are inputs A-D and 4-11 outputs 1-8 in every K37 record,
// message and reference; settings index 0 is the current settings and 1-30 presets 1-30.
//
// One class, several sources, by topic:
//   K37Device.cpp          construction, models, defaults, archive, validation, snapshots
//   K37SettingsTransfer.h  a part of its own (CK37SettingsTransfer): settings sections, name
//                          message, requests, go-online sync
//   K37DeviceMessages.cpp  device-level replies and reports (channel -1)
//   K37DeviceChannel.cpp   channel acknowledgements, read-backs and reports
//   K37DeviceRecall.cpp    preset recall mirror, channel names, firmware versions
//   K37DeviceParams.cpp    parameter access (the parameter table, cGetParameter and the
//                          enable/hide/lock/peer slots) and the road of a change: the entry
//                          (ulExecuteCommand), the preset mark, the wall remotes' gains
//   K37DeviceCommands.cpp  device commands (channel -1), asking commands, locking
//   K37DevicePresets.cpp   presets, sample rate, reset, recall options, names and links, linked-EQ reset
//   K37DeviceRouting.cpp   the routing wizard's changes: matrix, links, crossover, channel names
//   K37DeviceCopy.cpp      copies from another K37 device, the channel menu's copy and paste
//   K37DeviceRemoteTargets.cpp  the presets, gains and mutes offered to wall remotes, and their labels
//
// Threads: the comms thread runs the reply handlers; the main thread the commands and panels.
// Values that the device reports reach the settings image only through the core's command
// interface (with sending off), so that links, groups, peers and panels follow.

#include "devices/common/AskingWindows.h"
#include "devices/common/ParameterTableDevice.h"
#include "devices/common/PresetImages.h"
#include "devices/common/RefusedChangeNotice.h"
#include "devices/common/RoutingWizardDevice.h"
#include "devices/k37/K37CalibrationInfo.h"
#include "devices/k37/K37ChannelFrameDecoder.h"
#include "devices/k37/K37Constants.h"
#include "devices/k37/K37DeviceInfo.h"
#include "devices/k37/K37DeviceMemoryInfo.h"
#include "devices/k37/K37ProcObjSet.h"
#include "devices/k37/K37SettingsTransfer.h"
#include "model/XoverInfo.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CFirmwareBlockTransfer;
class CPINGate;
class CXPImage;
class IK37Panel;
class CCore;

extern CCore* g_pCore; // the program's core (core/Core.h)

// The platform's windows it opens give up the lock of an asking command while they are open
// (CAskingWindows).
class CK37Device : public CParameterTableDevice, public IRoutingWizardDevice, protected CAskingWindows
{
public:
    // Builds the settings records at their defaults and, when the interface is installed, the
    // control panel. ucMAC: 6 bytes or null (an offline device).
    CK37Device(CCore* pCore, int32_t ulModelId, int32_t ulDeviceId, const CXPString& strName,
               const uint8_t* ucMAC = nullptr);

    // ---- Models --------------------------------------------------------------------------------------
    // The type codes the family serves.
    static bool bIsK37Model(int32_t lModel);
    // 4 inputs for a K37 code, else 0; 8 outputs, or 6 for the lettered models, else 0.
    static uint32_t ulGetModelInputs(int32_t lModel);
    static uint32_t ulGetModelOutputs(int32_t lModel);
    // Sample rate of a new settings image of the model: 96000 or 48000.
    static uint32_t ulGetDefaultSampleRate(int32_t lModel);
    // The inputs and outputs of this device's model (ulGetNumChannels), looked up once: every change
    // of a channel is checked against it.
    uint32_t ulGetModelChannels() const { return m_ulModelChannels; }

    // ---- Virtual operations of CDevice overridden, in slot order ------------------------------------
    void vReserved0() override {}
    uint32_t ulReserved1() override { return 0; }
    ~CK37Device() override;
    // System-file form after the base record: int32 1, device information, current image and
    // memory record, then the used presets (count, then index, record and image of each).
    void vSerialize(CXPArchive& ar) override;
    bool bValidateLoadedSettings(CXPString& strError) override;
    CDeviceSettingsBlob* pcGetSettingsBlob() override;
    void vApplySettingsBlob(CDeviceSettingsBlob* pBlob) override;
    void vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload) override;
    uint32_t ulGetNumChannels() override;
    uint32_t ulGetMaxChannels() override;
    uint32_t ulGetNumInputs() override;
    uint32_t ulGetNumOutputs() override;
    CBaseControlPanel* pcGetControlPanel() override;
    IDevicePanel* pcGetDevicePanel() const override;
    // PIN gate: a locked device without restricted access asks its PIN first (wrong codes count
    // towards the core's lockout); then the core shows the panel.
    void vOpenControlPanel() override;
    int32_t vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile) override;
    int32_t nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly, const CXPRect& rcArea) override;
    CXPRect cGetTileChannelRect(IGraphicsContext* pContext, const CXPRect& rcArea) override;
    // The meter area inside a system-monitor row: the span of the tile's bars.
    CXPRect cGetSysMonItemRect(const CXPRect& rcRow) override;
    // A connected device's channel of the model whose meter reads above -1 dB.
    bool bIsChannelClipping(uint32_t ulChannel) override;
    // Command handler (K37DeviceParams.cpp): device commands (channel -1, K37DeviceCommands.cpp) and
    // channel changes through the parameter table, repeated on the linked channels of the same side.
    // Always 0. The device commands that ask first (the rows' ASKS_USER: firmware, store, delete,
    // sample rate, routing wizard, preset and library files, reset, lock and PEQ reset) run outside
    // the core's lock. The value, asks-the-user, locked, hidden, shared and linkable queries are the
    // rows' (CParameterTableDevice); no K37 parameter is copied through link groups.
    uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags) override;
    // Parameter access (K37DeviceParams.cpp).
    bool bIsParameterEnabled(const ParamRef& cRef) override;
    void vApplyPeerParameter(const CParamValue& cValue) override;
    void vAskLockAgain() override;
    // Queues the device information, the current memory record and every channel's read-back.
    void vRequestAllSettings() override;
    // vGoOffline: device tile and meters.
    bool bIsLocked() override;
    // Starts a firmware upgrade with the image: false (nothing sent, no transfer running) when the
    // file name does not name a K37 image or the image cannot be read.
    bool bStartFirmwareUpgrade(const std::wstring& strPath) override;
    bool bFirmwareHeaderBitReversed() override { return true; }
    uint32_t ulGetFirmwareVersion() override;
    bool bIsFirmwareUpdateAvailable() override;
    // Presets and device-level operations (K37DevicePresets.cpp): the version of the newest known
    // firmware, which the device now runs, and the System view rebuilt to show it.
    void vStoreFirmwareVersion(uint32_t ulVersion) override;
    void vShowFirmwareUpdated() override;
    uint32_t ulGetLatestFirmwareVersion() override;
    std::wstring strGetLatestFirmwarePath() override;
    // The routing wizard's window closed.
    void vClearDialogOpenFlag() override;
    uint32_t ulGetDeviceFamily() override { return 1; }
    CXPString strGetChannelName(uint32_t ulChannel) override;
    // Flags read by the channel links: 1 repeatable, 2 device-level, 8 not executed on links.
    uint32_t ulGetParamType(const ParamRef& cRef) override;
    // Recalls used preset n (0-29) on the device and mirrors it; nothing for an unused slot.
    void vRecallPreset(uint32_t ulPreset) override;
    int32_t nGetActivePreset() override;
    // Copies between K37 devices (K37DeviceCopy.cpp), as a device or channel joining a link takes
    // the link's settings: the parts the link's flags leave out stay (only with bit 0x2 set); the
    // device is then sent whole sections. A source of another family copies nothing.
    void vCopySettingsFromDevice(CDevice* pSource, uint32_t ulParts) override;
    void vCopyChannelFromDevice(CDevice* pSource, uint32_t ulSourceChannel, uint32_t ulTargetChannel,
                                uint32_t ulParts) override;
    // The channel context menu's commands (tags 1-13) on the channel; other tags do nothing.
    void vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulChannel) override;
    // Wall-remote targets and their labels (K37DeviceRemoteTargets.cpp). Lists are appended to.
    void vGetPresetList(std::vector<CRemotePresetTarget>& vecList) override;
    // Set 0 every channel gain then every matrix gain, 1 outputs, 2 matrix, 3 inputs, other none.
    void vGetGainTargets(std::vector<CRemoteParamTarget>& vecList, int32_t lSet) override;
    void vGetMuteTargets(std::vector<CRemoteParamTarget>& vecList) override;
    // "<device> - <preset>", "<device> - <channel>", "<device> - <output> - Matrix Gain from <input>"
    // (and Mute); an index outside this device's channels or presets gives the Invalid text.
    CXPString strGetPresetItemText(uint32_t ulPreset) override;
    CXPString strGetGainItemText(uint32_t ulChannel, uint32_t ulInput, int32_t lObject) override;
    CXPString strGetMuteItemText(uint32_t ulChannel, uint32_t ulInput, int32_t lObject) override;
    // Presets (K37DevicePresets.cpp). Stores the current settings as preset n (0-29; any other
    // index is refused), keeping the slot's name and recall options.
    void vStorePreset(uint32_t ulPreset) override;
    // The same for the selected preset, bands stored as they are.
    void vStoreSelectedPreset() override;
    void vDeleteSelectedPreset() override;
    // 48000 <-> 96000, sent to the device (which must be rebooted).
    void vToggleSampleRate() override;
    // Defaults with every output muted, sent as whole sections.
    void vResetCurrentSettings() override;
    void vRunRoutingDialog() override;
    // The family queue: repeats and superseded cross-points dropped; appended, but behind the head
    // during a bulk load (except section requests).
    void vAddCommsMessage(CCommsMessage* pMessage) override;
    // vHandleDeviceMenuCommand: its own topic. Channel frames: decoded by
    // the family's decoder (K37ChannelFrameDecoder.h), applied here.
    std::shared_ptr<const CChannelFrameDecoder> pcMakeChannelFrameDecoder() override;
    bool bApplyPreparedChannelFrame(CPreparedChannelFrame& cFrame) override;
    // Mode 0 fetches everything from the device; any other mode sends the stored settings.
    void vSyncSettings(uint32_t ulMode) override;
    // Bit 7 of the active-preset flags: false clears it; true sets it only when a preset is active,
    // no read-back is being applied and it is clear, then the preset-name controls follow.
    void vSetPresetModified(bool bModified) override;

    // ---- Family files (K37DeviceFiles.cpp) -------------------------------------------------------------
    // Library ("k37lib": all thirty presets), preset ("k37pre": the current settings), locked preset
    // ("k37lpre": a password and an image with lock flags) and output-channel ("k37opc": the objects
    // of one output) files. Loaders read the whole file into scratch records first and change
    // nothing, with a message, when it is not a complete file of its kind. Savers replace the old
    // file only with a complete new one and tell the user when that failed.
    bool bLoadLibraryFile(const std::wstring& strPath);
    void vSaveLibraryFile(const std::wstring& strPath);
    void vLoadPresetFile(const std::wstring& strPath);
    void vSavePresetFile(const std::wstring& strPath);
    void vLoadLockedPresetFile(const std::wstring& strPath);
    // The unlocking load's two halves: the file read and checked as vLoadLockedPresetFile reads it
    // (refusals shown, false), handing back the stored password (Base64 text); then the checked
    // records applied with every lock flag cleared and sent.
    bool bReadLockedPresetFile(const std::wstring& strPath, CXPString& strStoredPassword,
                               K37DeviceMemoryInfo& sRecord, CK37ProcObjSet& cImage);
    void vApplyUnlockedPreset(const K37DeviceMemoryInfo& sRecord, const CK37ProcObjSet& cImage);
    void vSaveLockedPresetFile(const std::wstring& strPath, const CK37ProcObjSet& cSettings,
                               const K37DeviceMemoryInfo& sRecord, const CXPString& strPassword);
    // Channel 4-11 (output 1-8); any other channel is refused.
    void vSaveOutputChannelFile(uint32_t ulChannel, const std::wstring& strPath);
    void vLoadOutputChannelFile(uint32_t ulChannel, const std::wstring& strPath);
    // The EQ graphs invalidated and the panel redrawn (1012) after an output-channel file load,
    // also one refused for its version.
    void vRefreshAfterOutputChannelFile();

    // ---- Settings records (K37Device.cpp) --------------------------------------------------------
    // Both to the defaults of this model; the record takes the name (at most 63 characters).
    void vInitSettingsRecord(CK37ProcObjSet& cSettings, K37DeviceMemoryInfo& sRecord,
                             const CXPString& strName);
    // The image alone to the defaults of this model (a preset image when it is first used).
    void vInitSettingsImage(CK37ProcObjSet& cSettings) const;
    void vInitMemoryRecord(K37DeviceMemoryInfo& sRecord, const CXPString& strName);
    // A preset's record at its defaults, named after its slot (0 is "Preset 1").
    void vInitPresetMemoryRecord(K37DeviceMemoryInfo& sRecord, size_t nSlot);
    // Threshold offsets of this model: compressor and dynamic-EQ (1000 for type 216, else 2200)
    // and limiter (1400 for lettered models, 1000 for type 216, else 2200).
    int32_t nGetMaxGain() const;
    int32_t nGetMaxInputGain() const;
    // The image and record of a settings index (0 current, 1-30 presets); null above 30.
    CK37ProcObjSet* pcGetSettings(uint32_t ulIndex);
    K37DeviceMemoryInfo* pcGetMemoryInfo(uint32_t ulIndex);
    // The control panel, built here first when asked on the main thread (discovery makes devices on
    // the comms thread, and a panel belongs to the main thread); null without an interface, or when
    // asked on the comms thread before it was built.
    IK37Panel* pcGetPanel();
    // Builds the control panel if the interface is installed and it is not built yet (main thread).
    void vBuildControlPanel();

    // ---- Copies into this device (K37DeviceCopy.cpp) --------------------------------------------------
    // High-pass types above 108 and low-pass types above 208 of the output channel are set to 108
    // and 208 through the core, when the current settings run at 96000 Hz.
    void vApply96kFilterRule(uint32_t ulChannel);
    // The source record's name, channel names, recall flags, links, version and reserved words
    // 212-227; the target keeps its sample rate, routing mode and bytes 240-255.
    static void vCopyMemoryRecordKeepingRate(K37DeviceMemoryInfo& sTarget,
                                             const K37DeviceMemoryInfo& sSource);

    // ---- Settings transfer: the device's part CK37SettingsTransfer (K37SettingsTransfer.h) says what
    // each does.
    CCommsMessage* pcBuildSectionMessage(uint32_t ulIndex, int32_t lSection)
    {
        return m_pcSettingsTransfer->pcBuildSectionMessage(ulIndex, lSection);
    }
    void vQueueSettings(uint32_t ulIndex) { m_pcSettingsTransfer->vQueueSettings(ulIndex); }
    void vSendDeviceName() { m_pcSettingsTransfer->vSendDeviceName(); }
    bool bFirmwareSupportsLockedPresets() const
    {
        return m_pcSettingsTransfer->bFirmwareSupportsLockedPresets();
    }

    // ---- Routing wizard (K37DeviceRouting.cpp) -----------------------------------------------------------
    // Applies the wizard's choices: with bReset the processing back to its defaults (matrix, record
    // and EQ bypass kept); every output muted and sent; with bApplyXover and a multi-way mode the
    // crossover, delay, gain and limiter of outputs 1-w; the matrix of the mode; mode and links
    // stored and sent with the names; every link group copied from its lowest member; sections 0-3
    // queued; the panel redrawn; peers asked to read the device again.
    void vApplyRoutingWizard(uint32_t ulMode, const uint8_t* ucLinks, const XoverInfo& cXover,
                             bool bApplyXover, bool bReset) override;
    // Names the channels after the stored routing mode (each at most 11 characters) and queues the
    // memory record; a mode above 7 leaves them.
    void vRenameChannelsForRouting() override;
    // The wizard's view of the model: four lettered inputs; six-output models offer the six-output
    // modes; the 48 dB filter types at 48 kHz only.
    Traits cGetRoutingWizardTraits() override;
    void vGetRoutingWizardState(uint32_t& ulMode, uint8_t aucLinks[MAX_LINK_BYTES]) override;
    // Copies one input onto another, or one output onto another (gain, delay, EQ, filters, dynamic
    // EQ, compressor or limiter); matrix, names and EQ bypass stay. Nothing is sent.
    void vCopyChannelWithin(uint32_t ulFrom, uint32_t ulTo);
    // Band outputs of a routing mode: 4 (mode 3), 3 (5, 6), 2 (4, 7), else 0.
    static uint32_t ulGetRoutingWays(uint32_t ulMode);
    // Input i (0-3) feeds output o (0-7) in routing mode 2-7.
    static bool bRoutingFeeds(uint32_t ulMode, uint32_t ulOutput, uint32_t ulInput);

    // ---- Device messages (K37DeviceMessages.cpp) ----------------------------------------------------
    // The panel is shown on a view with meters (0 or 5).
    bool bIsMeterViewShown() const;

    // ---- Preset recall mirror and names (K37DeviceRecall.cpp) -----------------------------------------
    // Copies used preset n (0-29) into the current settings by its recall options and marks it
    // active; nothing for an unused or unknown slot.
    void vApplyPresetRecall(uint32_t ulPreset);
    // Copies the record: name, the names and links of the recalled channel groups, bytes 208-227
    // and 240-255.
    static void vCopyMemoryInfo(K37DeviceMemoryInfo& sTarget, const K37DeviceMemoryInfo& sSource,
                                uint32_t ulRecallFlags);

    // ---- Parameter access (K37DeviceParams.cpp) -------------------------------------------------------
    // The family's address space: channel changes, parameter reads, the commands that ask, locks and
    // what peers share, as rows of the base's parameter table.
    static const CParameterTable& cParameterTable();
    // The filter of a channel: bands 0-5 of an input and 6 its high-pass; bands 0-7 of an output,
    // 8 its high-pass and 9 its low-pass; null for anything else.
    CFilterObj* pcGetChannelObject(uint32_t ulChannel, uint32_t ulBand);
    // Dynamic-EQ band 0 or 1 of a channel, or null.
    CDEQObj* pcGetChannelDynEQ(uint32_t ulChannel, uint32_t ulBand);
    // The same, under the name the control panel asks by.
    CDEQObj* pcGetChannelDEQObject(uint32_t ulChannel, uint32_t ulBand)
    {
        return pcGetChannelDynEQ(ulChannel, ulBand);
    }
    // Recall option f (0-4) of preset p (0-29); false for an empty slot or any other number.
    bool bGetPresetRecallFlag(uint32_t ulPreset, uint32_t ulFlag) const;
    // Both channels are on one side (inputs or outputs) and a's link mask holds b.
    bool bIsChannelLinked(uint32_t ulChannelA, uint32_t ulChannelB) const;
    // The processing object of the current settings that a channel reference names, or null.
    CProcObj* pcResolveObject(const ParamRef& cRef);
    // The lock options apply: a PIN code is set and restricted panel access (bit 17) is on.
    bool bIsLockInForce() const;
    // Any bit of the mask is set in the lock options while the lock is in force.
    bool bIsLockOptionSet(uint32_t ulMask) const;

    // ---- Commands (K37DeviceCommands.cpp) --------------------------------------------------------------
    // Recall option f of used preset p (0-29): options 0-3 are stored inverted, 4 plain.
    void vSetPresetRecallFlag(uint32_t ulPreset, uint32_t ulFlag, bool bValue);
    // Queues method 122 (channel names and routing mode), then 127 (link masks).
    void vSendChannelNamesAndLinks();
    // Hands the gains table to the wall remotes: the table handed last time, its rows written again
    // where the gains differ from it now.
    void vNotifyRemoteGains();
    // The gains table of method 136 (REMOTE_GAINS_SIZE bytes): model, MAC, 44, the 12 channel
    // gains and the 32 matrix gains output by output.
    static constexpr uint32_t REMOTE_GAINS_SIZE = 192;
    void vBuildRemoteGainsTable(uint8_t* pchTable);
    // Sends and stores the lock word and options; the panel is laid out again without what they
    // take away. Unlocking keeps the mode bits and the options for the next lock.
    void vLockDevice(uint32_t ulLockWord, uint32_t ulLockOptions);
    void vUnlockDevice();
    // Resets the unlocked PEQ bands of every channel linked with the channel and sends their sections.
    virtual void vResetLinkedEQ(uint32_t ulChannel);

    // Dialogs of the family panel (through the interface services; cancelled without them).
    // PIN dialog: the PIN + 0x10000 (front-panel recall box) + 0x20000 (access box), or -1.
    int32_t bShowPinDialog(const CXPString& strLabel, bool bShowRecallBox, bool bShowAccessBox,
                           bool bRecallDefault, bool bAccessDefault, uint32_t& ulLockOptions);
    int32_t bShowRoutingWizard();
    bool bLoadPresetFileDlg();
    bool bSavePresetFileDlg();
    bool bSaveLockedPresetFileDlg();
    bool bSaveLibraryFileDlg();
    bool bLoadLibraryFileDlg();
    // Output channel 4-11's settings file.
    void vLoadOutputChannelFileDlg(uint32_t ulChannel);
    void vSaveOutputChannelFileDlg(uint32_t ulChannel);
    // The channel's context menu (0-3 inputs, 4-11 outputs), as a right click on the panel opens it.
    void vShowChannelContextMenu(uint32_t ulChannel);

private:
    void vExecuteDeviceCommand(const CParamValue& cValue, bool bSend);
    // The commands of bAsksUser, run without the core's lock (see CDevice::bAsksUser).
    void vExecuteAskingCommand(const CParamValue& cValue);
    // A checked preset or locked preset file's records become the current settings and are sent.
    void vApplyLoadedSettings(const K37DeviceMemoryInfo& sRecord, const CK37ProcObjSet& cImage);
    // Stores preset n; bRestoreBypassedBands gives the stored copy back the bands that the EQ
    // bypass turned off.
    void vStorePresetAs(uint32_t ulPreset, bool bRestoreBypassedBands);
    void vRecallSelectedPreset(bool bSend);
    void vRenamePreset(const CParamValue& cValue, bool bSend);
    void vLockOrUnlock();
    void vToggleEQBypass(uint32_t ulChannel, bool bSend);
    void vCoupleLimiterAttack(uint32_t ulOutput, bool bSend);
    // A hand-made matrix change leaves the crossover routing modes (not while the routing wizard
    // runs or a read-back applies matrix gains).
    bool bLeavesCrossoverRouting() const;
    void vLeaveCrossoverRouting(bool bSend);
    // The routing mode (0-7) set, the unit told when sending (names and links carry it), the panel
    // shown again; another number, or the mode it has, changes nothing.
    void vSetRoutingMode(uint32_t ulMode, bool bSend);
    // Queues a channel message when sending and online; frees it otherwise.
    void vQueueChannelMessage(std::unique_ptr<CCommsMessage> pcMessage, bool bSend, bool bNoRepeatCheck);
    // Redraws the whole panel now (1012).
    void vRedrawPanel();
    // The controls showing the value follow it.
    void vUpdatePanels(const CParamValue& cValue);
    // Core service of the wall remotes.
    void vHandRemoteGainsToCore(const uint8_t* pchTable, uint32_t ulLength);

    // The gains table last handed to the wall remotes (REMOTE_GAINS_SIZE bytes), kept so that a
    // level step writes its own row only; empty until first built.
    std::vector<uint8_t> m_vecRemoteGains;
    // ulGetModelChannels: the model is fixed for the device's life.
    uint32_t m_ulModelChannels = 0;

public:
    // ---- Members, in order ---------------------------------------------------------------------------
    // Set while the device object itself applies values through the core (read-backs, the output
    // mutes of a recall): such changes do not mark the active preset modified.
    bool m_bApplyingReadBack = false;
    K37DeviceInfo m_sDeviceInfo;
    K37DeviceMemoryInfo m_sCurrentMemoryInfo; // "Current Settings"
    // Index 0 is preset 1; only presets 1-30 exist. As with the images, a record is built when first
    // used (a unit reports the records of its used presets only); one never used reads as the
    // defaults ("Preset n", the model's channel names and rate).
    CPresetImages<K37DeviceMemoryInfo, K37_NUM_PRESETS> m_sPresetMemoryInfo{
        [this](K37DeviceMemoryInfo& s, size_t nSlot) { vInitPresetMemoryRecord(s, nSlot); }};
    uint8_t m_ucPresetUsed[K37_PRESET_SLOTS] = {};
    // Built when first used; an unused slot holds this model's defaults.
    CPresetImages<CK37ProcObjSet, K37_PRESET_SLOTS> m_cPresetSettings{[this](CK37ProcObjSet& s)
                                                                      { vInitSettingsImage(s); }};
    uint32_t m_ulSelectedPreset = 0; // 0-29, the panel's preset list selection
    K37CalibrationInfo m_sCalibrationInfo;
    uint8_t m_bEQBypassed[K37_NUM_CHANNELS] = {};
    uint32_t m_ulBypassedBands[K37_NUM_CHANNELS] = {};
    std::unique_ptr<IK37Panel> m_pcControlPanel;
    // Set while the routing wizard runs and while a read-back applies matrix gains: matrix changes
    // then keep the routing mode. The window's flag is set on the main thread and read where the
    // unit's frames are applied.
    std::atomic<bool> m_bKeepRoutingMode = false;
    bool m_bShowBandCurves = false;
    uint32_t m_ulStatusWord = 0; // word 56 of the last status message
    std::wstring m_strFirmwarePath;
    CK37ProcObjSet m_cCurrentSettings;
    std::unique_ptr<CXPImage> m_pcLogo;

protected:
    // Applies a value that the device reported through the core: no send, links and peers on.
    void vExecuteReported(const CParamValue& cValue);
    // The core this device belongs to (the global one for a device built without).
    CCore* pcGetCore() const { return m_pCore ? m_pCore : g_pCore; }

private:
    // Device replies, each after its payload length was checked against its layout.
    void vHandleDeviceInfo(uint32_t ulLength, const uint8_t* p);
    void vHandleStatus(uint32_t ulLength, const uint8_t* p);
    void vHandlePresetUsed(uint32_t ulLength, const uint8_t* p);
    void vHandleMemoryInfo(uint32_t ulLength, const uint8_t* p);
    void vHandleSection(uint32_t ulLength, const uint8_t* p);
    void vHandleSectionAck(uint32_t ulLength, const uint8_t* p, bool bAck);
    void vHandleNewCrossover();
    void vHandlePageChange(uint32_t ulLength, const uint8_t* p);
    void vHandleRemoteGains(uint32_t ulLength, const uint8_t* p);
    void vHandleRemoteMutes(uint32_t ulLength, const uint8_t* p);
    void vRefreshPanelView();

    // Channel frames: applying what the decoder decoded (checked whole first; the decoder's lines
    // written before anything is applied).
    bool bApplyDecodedFrame(CK37ChannelFrameDecoder::CFrame& cFrame);

    // Class-wide: the instance count and the two shared icons.
    static void vAcquireSharedIcons();
    static void vReleaseSharedIcons();

    // The firmware upgrade (start, blocks, end, reboot) over the family's numbers.
    std::unique_ptr<CFirmwareBlockTransfer> m_pcFirmwareTransfer;
    // Changes made here that were not applied, gathered until the user is told of them.
    CRefusedChangeNotice m_cRefusedChanges;
    // The PIN asked before the panel opens and by the lock command, over the lock word.
    std::unique_ptr<CPINGate> m_pcPINGate;
    // The settings transfer: sections, records, requests, the go-online sync and its counts.
    std::unique_ptr<CK37SettingsTransfer> m_pcSettingsTransfer;

public:
    // The shared "WarningIconSVG" and "LockIconSVG" while any K37 device exists, else null.
    static CXPImage* pcGetWarningIcon();
    static CXPImage* pcGetLockIcon();
};

// The device factory's creator of the family: a new device for a K37 type code, else null.
CDevice* pcCreateK37Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName);
