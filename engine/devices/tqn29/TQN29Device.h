#pragma once
// The device class of the TQN29 family: the sixteen-output network matrix processor (types 502, 505
// and 507) with sixteen network inputs, a 16 x 16 network matrix, no analogue inputs, the current
// settings and thirty stored presets. Channel indexes 0-15 are the outputs; the network inputs are
// the matrix gains' second index and the channel index of the input gains.
//
// Files of the family:
//   TQN29Device            types, construction, defaults, counts, the device record, the checks, the tile
//   TQN29ProcObjSet        the processing objects of one settings image
//   TQN29DeviceMemoryInfo  the 512-byte record beside each image
//   TQN29DeviceInfo        what the unit reports about itself (132 bytes)
//   TQN29SettingsBlocks    the ten sections an image travels in
//   TQN29DeviceSync        sections out and back, the go-online sync, the snapshot pair
//   TQN29DevicePresets     presets recalled at the unit and here, and the unit's preset replies
//   TQN29DeviceReplies     device-level messages of the unit
//   TQN29ParameterTable    the address space as rows of the family base's table, and the road of a
//                          change kept with them: the entry (ulExecuteCommand), the preset mark, the
//                          wall remotes' gains
//   TQN29DeviceParams.cpp  parameter access, control states and the channel reports
//   TQN29DeviceFirmware.cpp  the firmware upgrade's start, the PIN before the panel
//   TQN29Family            the family's entry in the core's registry
//
// Threads: construction, the device record and the checks run on the main thread; the comms thread
// runs the reply handlers. The records change under the device's comms mutex.

#include "devices/common/ParameterTableDevice.h"
#include "devices/common/PresetImages.h"
#include "devices/common/RestrictionWord.h"
#include "devices/tqn29/TQN29Constants.h"
#include "devices/tqn29/TQN29DeviceInfo.h"
#include "devices/tqn29/TQN29DeviceMemoryInfo.h"
#include "devices/tqn29/TQN29ProcObjSet.h"
#include "model/RemoteFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFirmwareBlockTransfer;
class CRemoteFileTransfer;
class CPINGate;
class CTQN29DeviceCommandSet;
class CTQN29DevicePresets;
class CTQN29DeviceReplies;
class CTQN29DeviceSync;
class CXPImage;
class ITQN29Panel;

class CTQN29Device : public CParameterTableDevice
{
public:
    // Builds the settings images at the family's defaults. ucMAC: 6 bytes or null (offline).
    CTQN29Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName,
                 const uint8_t* ucMAC = nullptr);
    ~CTQN29Device() override;

    // ---- Types -----------------------------------------------------------------------------------------
    // Outputs by type code: 16 for 502, 505 and 507; none for every other code (503, 504 and 506 of
    // the family's range included), which makes no device.
    static uint32_t ulGetModelOutputs(int32_t lModel);
    // The family's tile icons, alive while any TQN29 device is; null otherwise.
    static CXPImage* pcGetWarningIcon();
    static CXPImage* pcGetLockIcon();

    // ---- Virtual operations of CDevice overridden, in slot order -----------------------------------------
    void vReserved0() override {}
    uint32_t ulReserved1() override { return 0; }
    // Version 2: the CDevice record, the information record, the current image and record, the used
    // presets (index, record, image) and the stored wall-remote file; version 1 has no remote file.
    // A record of another version, cut short or naming a preset outside 0-29 fails the archive and
    // leaves the device as it was.
    void vSerialize(CXPArchive& ar) override;
    // The current image and every used preset's image in range; otherwise a text and false.
    bool bValidateLoadedSettings(CXPString& strError) override;
    uint32_t ulGetNumNetworkInputs() override { return TQN29_NUM_NETWORK_INPUTS; }
    uint32_t ulGetNumChannels() override { return ulGetNumInputs() + ulGetNumOutputs(); }
    uint32_t ulGetMaxChannels() override { return TQN29_NUM_OUTPUTS; }
    uint32_t ulGetNumInputs() override { return 0; }
    uint32_t ulGetNumOutputs() override { return ulGetModelOutputs(m_ulModelId); }
    // ---- Tile (TQN29DeviceTile.cpp) ------------------------------------------------------------------
    // The header band, 40 high: logo, name, model line ("TQN29" in the accent colour, a WEN unit's
    // own name in grey), status light, update warning, PIN and lock icon of a locked unit.
    int32_t vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile) override;
    // The system-monitor row, 250 wide (its width also without a context): the output bars, then
    // unless bMetersOnly the dB scale, lock icon, name and the frame green online, red offline.
    int32_t nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly, const CXPRect& rcArea) override;
    // The sixteen output bars from 20 units in, 12 apart, from 10 below the top to 30 above the
    // bottom: each on a 40 dB scale topped by its limiter's threshold line (empty while offline),
    // the upper mark lit while it limits or is muted. Answers an empty rectangle.
    CXPRect cGetTileChannelRect(IGraphicsContext* pContext, const CXPRect& rcArea) override;
    // Where the bars stand in a row.
    CXPRect cGetSysMonItemRect(const CXPRect& rcRow) override;
    // Online and the output's meter above -1 dB.
    bool bIsChannelClipping(uint32_t ulChannel) override;
    // The model line of a type code: "TQN29", or the WEN unit's name; "" for another code.
    static const char* pszGetModelName(int32_t lModel);
    // The PIN bits (0-15) of the lock code are not 0.
    bool bIsLocked() override { return m_sDeviceInfo.bIsLocked(); }
    // The restriction word of the device's lock (in force only locked with the restricted panel).
    CRestrictionWord cRestrictions() const
    {
        return CRestrictionWord(m_sDeviceInfo.ulLockCode, m_sDeviceInfo.ulLockOptions);
    }
    bool bFirmwareHeaderBitReversed() override { return true; }
    bool bSupportsDHCPReset() override { return true; }
    // The unit's version, 200154 answered as 200076 (the information text shows the stored one).
    uint32_t ulGetFirmwareVersion() override;
    // The link stopped, the fire-alarm mute forgotten, a panel in its window redrawn.
    void vGoOffline() override;
    // Known (not 0) and below the newest TQN29 image the core knows.
    bool bIsFirmwareUpdateAvailable() override;
    uint32_t ulGetLatestFirmwareVersion() override;
    std::wstring strGetLatestFirmwarePath() override;
    uint32_t ulGetDeviceFamily() override { return TQN29_DEVICE_FAMILY; }
    // Output a's name from the current memory record; empty for 16 and above.
    CXPString strGetChannelName(uint32_t ulChannel) override;
    uint32_t ulGetPrefixLength() override { return m_sDeviceInfo.ucPrefixLength; }
    // (active-preset byte & 0x7F) - 1: -1 when none is active.
    int32_t nGetActivePreset() override
    {
        return static_cast<int32_t>(m_sDeviceInfo.ucActivePreset & 0x7F) - 1;
    }

    // ---- Settings transfer (TQN29DeviceSync) -----------------------------------------------------------
    // The family's send queue: repeats replaced (a cross-point only by the same input), and during a
    // bulk load every message but a section read goes behind the head of the queue.
    void vAddCommsMessage(CCommsMessage* pMessage) override;
    void vSyncSettings(uint32_t ulMode) override;
    CDeviceSettingsBlob* pcGetSettingsBlob() override;
    void vApplySettingsBlob(CDeviceSettingsBlob* pBlob) override;
    CTQN29DeviceSync& cGetSync() { return *m_pcSync; }
    // Asks the unit to recall a used preset (0-29) and applies it here (TQN29DevicePresets).
    void vRecallPreset(uint32_t ulPreset) override;
    CTQN29DevicePresets& cGetPresets() { return *m_pcPresets; }
    // One preset section read; at the end of the read the panel shows the presets and the contact
    // inputs' preset lists are filled again.
    void vIncrementLoadProgress() override;
    // Device-level messages of the unit (TQN29DeviceReplies).
    void vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload) override;

    // ---- Firmware and the panel's PIN (TQN29DeviceFirmware.cpp) ---------------------------------------
    // A firmware image whose path names the family ("TQN29") and can be read: its transfer starts
    // (512-byte blocks on the family base). Otherwise the user is told why and nothing is sent.
    bool bStartFirmwareUpgrade(const std::wstring& strPath) override;
    CFirmwareBlockTransfer& cGetFirmwareTransfer() { return *m_pcFirmwareTransfer; }
    CRemoteFileTransfer& cGetRemoteFileTransfer() { return *m_pcRemoteFiles; }
    // The erase-firmware window over the versions the unit reported (method 237).
    void vShowEraseFirmwareDialog(uint32_t ulFactoryVersion, uint32_t ulUpgrade1Version,
                                  uint32_t ulUpgrade2Version) override;
    // The newest firmware the core knows is now the unit's; the panel shows it.
    void vStoreFirmwareVersion(uint32_t ulVersion) override;
    void vShowFirmwareUpdated() override;
    // A unit locked without the restricted panel opens its panel only past its PIN (three wrong ones
    // lock the entry out); a locked type 507 needs none and opens on its restricted view. Then an
    // unreachable unit offers its address reset instead of the panel.
    void vOpenControlPanel() override;
    // The panel, built on the main thread through the family's interface services the first time it
    // is asked for (TQN29DevicePanel.cpp); null without services.
    CBaseControlPanel* pcGetControlPanel() override;
    IDevicePanel* pcGetDevicePanel() const override;
    void vBuildControlPanel();
    // The System view's information: serial number (an empty line without one), MAC, sample rate,
    // the stored firmware version and the message error count, each line ending in a line feed.
    CXPString strGetDeviceInfoText() const;
    // The PIN step alone: true when the panel may open.
    bool bPassPanelPIN();
    // The firmware transfer and the PIN gate, made with the device.
    void vMakeFirmwareAndGate();

    // ---- The road of a change, kept with the rows (TQN29ParameterTable.cpp) ---------------------------
    // Device references (channel -1) are the panel's commands (TQN29DeviceCommandSet); a gain of an
    // output of type 507 is its one volume (vApplyVolume); every other channel reference goes through
    // the family's rows. Always 0.
    uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags) override;
    // Bit 7 of the active-preset byte (nothing while none is active).
    void vSetPresetModified(bool bModified) override;
    // The gains table of the wall remotes (1104 bytes: model, MAC in two words, 272, the 16 output
    // gains, the 256 matrix gains by output then input), handed to every wall remote.
    void vSendGainsToWallRemotes();
    std::vector<uint8_t> vecWallRemoteGains();

    // ---- Parameters (TQN29DeviceParams.cpp) ----------------------------------------------------------
    // The core's query and command interface over the family's table. Channel changes go to the
    // current settings and the linked outputs, refused under the restriction word of a restricted
    // lock when they are to be sent, and mark the active preset modified (not a mute). The value,
    // hidden, shared, linkable and asks-the-user queries are the rows' (CParameterTableDevice); the
    // device's own references are never locked.
    bool bIsParameterEnabled(const ParamRef& cRef) override;
    bool bIsParameterLocked(const ParamRef& cRef) override;
    // A peer copy of the program changed this device: its output changes and the device's own values
    // are applied here (through the core, not sent, not passed on); what the unit changed with a store,
    // delete, recall, file load or lock is read from the unit again. Meters are ignored.
    void vApplyPeerParameter(const CParamValue& cValue) override;
    // The unit's wall-remote file information, asked again on its firmware that keeps one.
    bool bAskRemoteFileAgain() override;
    // The device information record, which carries the lock.
    void vAskLockAgain() override;
    uint32_t ulGetParamType(const ParamRef& cRef) override;
    CTQN29DeviceCommandSet& cGetCommands() { return *m_pcCommands; }
    CPINGate& cGetPINGate() { return *m_pcPINGate; }
    void vClearDialogOpenFlag() override { m_bDialogOpen = false; }
    // The wall remote's relayed state (136 gains, 139 mutes) of this model: the model and the panels
    // follow, nothing is sent.
    void vHandleControlPanelRequest(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload) override;
    // Queues 122 {193, the sixteen 12-byte output names, the record's byte 273} and then 127 {the
    // sixteen output link masks}, each with a reply expected within 50 ms.
    void vSendChannelNamesAndLinks();
    // Device information, the current record and sections, contact inputs and network names.
    void vRequestAllSettings() override;
    // Filter ulIndex of an output: 0-15 its PEQ bands, 16 its high-pass, 17 its low-pass; null else.
    CFilterObj* pcGetChannelObject(uint32_t ulOutput, uint32_t ulIndex);
    // The controls showing a value follow it (a change's message is queued by the devices' one rule,
    // CDevice::vQueueChangeMessage).
    void vUpdatePanels(const CParamValue& cValue);
    // The outputs' reports (on the family base's decoder): tried whole, applied through the core, not sent
    // back; an output's whole settings block answers its request and leaves the active preset unmarked.
    std::shared_ptr<const CChannelFrameDecoder> pcMakeChannelFrameDecoder() override;
    bool bApplyPreparedChannelFrame(CPreparedChannelFrame& cPrepared) override;

    // ---- Settings images ---------------------------------------------------------------------------------
    // Both to the family's defaults; the record takes the name (at most 63 characters). The record's
    // bytes the defaults do not name, and the gain-reduction meters, keep what they hold.
    void vInitSettingsRecord(CTQN29ProcObjSet& cSet, TQN29DeviceMemoryInfo& sRecord,
                             const CXPString& strName);
    void vInitSettingsSet(CTQN29ProcObjSet& cSet) const;
    void vInitMemoryRecord(TQN29DeviceMemoryInfo& sRecord, const CXPString& strName) const;
    // The image and record of a settings index: 0 the current settings, 1-30 preset 0-29; null above.
    CTQN29ProcObjSet* pcGetSettings(uint32_t ulIndex);
    TQN29DeviceMemoryInfo* pcGetMemoryInfo(uint32_t ulIndex);
    // The EQ-bypass state of every output cleared (settings replaced whole).
    void vClearEQBypass();

    // ---- Channel rules (TQN29DeviceChannelRules.cpp) ----------------------------------------------------
    // The linking window's sixteen output link masks: stored in the current record and sent (127), each
    // new group made uniform from its lowest output and the output sections sent, the panel refreshed,
    // the undo history cleared (TQN29DeviceLinking.cpp).
    void vSetLinking(const uint32_t* pulMasks);
    // Output ulOther takes output ulOutput's changes (bit ulOther of ulOutput's link mask); an output
    // always takes its own, whether its mask carries its bit or not.
    bool bIsOutputLinked(uint32_t ulOutput, uint32_t ulOther) const;

    // ---- Modules (TQN29DeviceModules.cpp) ----------------------------------------------------------------
    // The outputs a module's ways go to (an output 0-15 or -1 each): none linked with another of them;
    // the confirmation lists every output the load overwrites.
    bool bCanAssignModuleChannels(const int32_t alAssignment[6]) override;
    bool bConfirmModuleLoad(const int32_t alAssignment[6]) override;
    // Module data (the library's header word, then the module's blob; owned from the call on) into
    // the assigned outputs: at most six ways, each to its own output; the used bands in order of
    // their band index (those beyond 16 left out); lock bytes from the way's limits; the way's name;
    // linked outputs take the output's settings and name; the record and sections 0, 6-9 sent; peers
    // read the device again. Data that cannot be read whole, a way without a valid output of its
    // own, or values out of range change nothing and are told.
    bool bLoadModule(uint8_t* pchData, uint32_t ulSize, const int32_t alAssignment[6], bool, bool,
                     bool) override;
    // A module of the panel's library (command 40: an archive holding the module data in Base64),
    // read whole, then the module channel assignment window over it (outside the core's lock); the
    // library list closes. Text that holds no readable module is refused and told.
    void vLoadModuleData(const CXPString& strText);
    // Output ulFrom's gains, delay and level onto output ulTo (values; locks stay), its PEQ bands,
    // high-pass, low-pass and limiter whole; nothing is sent.
    void vCopyChannelSettings(uint32_t ulFrom, uint32_t ulTo);
    // Type 507: a gain change of any output moves all sixteen, sent as the first output's gain.
    void vApplyVolume(const CParamValue& cValue, CExecuteFlags cFlags);
    // After a high-pass change of the output: the automatic limiters of it and of its linked outputs
    // take their attack from their own high-pass (0 while it is bypassed). bSend: the addressed
    // output's limiter change is sent.
    void vFollowHighPass(uint32_t ulOutput, bool bSend);
    // A limiter switched to automatic: the output and its linked outputs take its high-pass.
    void vFollowLimiterAuto(uint32_t ulOutput);
    // The EQ bypass switch of an output and its linked outputs (bands bypassed by hand stay so).
    void vToggleEQBypass(uint32_t ulOutput, CExecuteFlags cFlags);
    // Force flat: the unlocked PEQ bands of the output and its linked outputs to their defaults, and
    // with bSend their sections to the unit while online (a peer's force flat is its program's to send).
    void vResetOutputEQ(uint32_t ulOutput, bool bSend);
    // A change not made here redraws the EQ view whole while it shows the global EQ.
    void vRedrawGlobalEQ(CExecuteFlags cFlags) const;
    // Queues 113 {uint32 50; the device name, at most 49 characters and a zero}, a reply expected
    // within 50 ms.
    void vSendDeviceName();
    // Upper limit of the output gain controls: +22.00 dB.
    static int32_t nGetMaxGain() { return 2200; }

    // ---- Stored presets, wall-remote targets and file (TQN29DeviceStoredPresets.cpp) ------------------
    // The current settings stored as preset ulPreset (0-29; the core's global store): 114 sent with
    // the slot's own name; a re-stored preset keeps its recall options, a new one has none; the outputs
    // whose EQ bypass switch is on store the bands the switch bypassed as active. The preset becomes
    // the active one. A slot outside the thirty does nothing.
    void vStorePreset(uint32_t ulPreset) override;
    // The same for the panel's selected preset, without the EQ-bypass step.
    void vStoreSelectedPreset() override;
    // The selected preset deleted (116): named "Preset n" again, no recall options, no longer active.
    void vDeleteSelectedPreset() override;
    // The family's defaults named "Current Settings", every output muted, no EQ bypass switch on, all
    // sent (ten sections counted); no preset active.
    void vResetCurrentSettings() override;
    // Slots 0-29; false and an empty name beyond.
    bool bIsPresetUsed(uint32_t ulSlot) const
    {
        return ulSlot < TQN29_NUM_PRESETS && m_abPresetUsed[ulSlot] != 0;
    }
    CXPString strGetPresetName(uint32_t ulSlot) const;
    CXPString strGetPresetItemText(uint32_t ulPreset) override;
    void vGetPresetList(std::vector<CRemotePresetTarget>& vecList) override;
    // Targets {model, object 0 or 12, output, network input, 0}: kind 0 the outputs then the 256
    // matrix points, 1 the outputs, 2 the matrix points, any other none.
    void vGetGainTargets(std::vector<CRemoteParamTarget>& vecList, int32_t lKind) override;
    CXPString strGetGainItemText(uint32_t ulOutput, uint32_t ulInput, int32_t lObject) override;
    void vGetMuteTargets(std::vector<CRemoteParamTarget>& vecList) override;
    CXPString strGetMuteItemText(uint32_t ulOutput, uint32_t ulInput, int32_t lObject) override;
    // Types 502 and 505 whose firmware is unknown (0) or above 200079.
    bool bSupportsRemoteFile() override;
    void vStoreRemoteFile(const CRemoteFile& cFile, CRemoteFileLoadSaveInfo& cProgress) override;
    void vDeleteRemoteFile() override;
    bool bHasRemoteFile() override;
    CRemoteFile* pcGetRemoteFile() override { return &m_cRemoteFile; }

    // ---- Menu commands, copies and replacement (TQN29DeviceMenu.cpp) ------------------------------------
    // The channel menu's commands on output ulOutput: 1 load and 2 save its channel file, 3 copy it, 4
    // copy the device, 5 paste an output (a TQN29's or an RZ7's) into its link group, 6 paste a device,
    // 7 paste an output's EQ, 8 mute, 9 unmute and 10 reset the gains of the whole matrix (asked first),
    // 11 replace the device by another of its model.
    void vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulOutput) override;
    // Position 0: the copy buffer's device becomes the current settings (no preset used); 1-30: it
    // becomes preset position - 1, used; 101: contact inputs, lock and restriction words sent, then
    // everything. The copy buffer must hold a whole TQN29 device; other positions do nothing.
    void vPasteFromCopyBuffer(uint32_t ulPosition);
    // This device's settings, presets, name ("-2" added while it fits), lock, contact inputs and
    // remote file go to the TQN29 device of that id, which takes this device's MAC address's place.
    void vReplaceByDevice(int32_t lDeviceId) override;
    // A device link's copy from another TQN29: what the link's flags leave in, output by output, the
    // EQ bypass state and the record's first 468 bytes; all sent.
    void vCopySettingsFromDevice(CDevice* pSource, uint32_t ulParts) override;
    // A channel link's copy of one output of another TQN29; the section of the target output sent.
    void vCopyChannelFromDevice(CDevice* pSource, uint32_t ulSourceChannel, uint32_t ulTargetChannel,
                                uint32_t ulParts) override;
    // The linking window (the device's dialog-open flag set while it is open).
    void vRunRoutingDialog() override;
    // Peers and linked devices read this device again (device method 1009).
    void vNotifyPeers();
    // The core the device belongs to (the program's one when none was given).
    CCore* pcGetCore() const;

    // ---- Files (TQN29DeviceFiles.cpp) -------------------------------------------------------------------
    // Library "tqn29lib": int32 1, 100 used flags (the thirty slots, then zeros), thirty slots each as
    // record and image. Preset "tqn29pre": the current record and image. Locked preset "tqn29lpre":
    // int32 1, the Base64 password as a string, record, image. Output channel "tqn29opc" (and the RZ7's
    // "tqw57opc"): int32 2, then output gain, delay, limiter, PEQ bands 1-16, high-pass, low-pass and
    // offset gain of one output (version 1 without the offset gain). Every file follows the archive
    // header word.
    // A load reads the whole file into scratch first: a file cut short, of another version or with
    // values out of range changes nothing and is told. A save replaces the file only when whole; false
    // (told) otherwise.
    bool bSaveLibraryFile(const std::wstring& strPath);
    // The used slots' images and records sent as presets, the unused deleted on the unit (each delete
    // kept in the queue beside the others); a file with no preset used is refused.
    bool bLoadLibraryFile(const std::wstring& strPath);
    bool bSavePresetFile(const std::wstring& strPath);
    // The current settings and record become the file's and are sent; no EQ-bypass switch is on and
    // no preset is active afterwards.
    bool bLoadPresetFile(const std::wstring& strPath);
    bool bSaveLockedPresetFile(const std::wstring& strPath, const CTQN29ProcObjSet& cSettings,
                               const TQN29DeviceMemoryInfo& sRecord, const CXPString& strPassword);
    // As a preset file, the file's locks kept.
    bool bLoadLockedPresetFileNoPassword(const std::wstring& strPath);
    // The password window first; the settings load with every lock cleared when the typed password is
    // the file's, byte for byte.
    bool bLoadLockedPresetFileWithPassword(const std::wstring& strPath);
    bool bSaveOutputChannelFile(uint32_t ulOutput, const std::wstring& strPath);
    // Into the lowest output of the output's link group, copied to the rest of the group; the output
    // sections and the delays sent. The record is left alone.
    bool bLoadOutputChannelFile(uint32_t ulOutput, const std::wstring& strPath);
    bool bLoadRZ7OutputChannelFile(uint32_t ulOutput, const std::wstring& strPath);

    // The file choosers before them (commands 22, 23, 26, 27; menu commands 1 and 2). A chooser left
    // without a file does nothing (false).
    bool bSaveLibraryFileDlg();
    // A library taken while online shows the transfer's progress until the unit has every preset.
    bool bLoadLibraryFileDlg();
    bool bSavePresetFileDlg();
    // "tqn29pre" or "tqn29lpre"; a locked preset asks the password when Shift was held at the start.
    bool bLoadPresetFileDlg();
    // The save with Shift held: the family has no locked preset window, so no "tqn29lpre" file is
    // made this way; the user is told so.
    void vSaveLockedPreset();
    void vLoadOutputChannelFileDlg(uint32_t ulOutput);
    void vSaveOutputChannelFileDlg(uint32_t ulOutput);

    // ---- Members, in order -------------------------------------------------------------------------------
    // While set, parameter changes do not mark the active preset modified.
    bool m_bSuppressPresetModified = false;
    TQN29DeviceInfo m_sDeviceInfo;
    TQN29DeviceMemoryInfo m_sCurrentMemoryInfo;
    // The unit's thirty presets; a slot number a reply carries beyond them is refused.
    std::array<TQN29DeviceMemoryInfo, TQN29_NUM_PRESETS> m_acPresetMemInfo{};
    std::array<uint8_t, TQN29_NUM_PRESETS> m_abPresetUsed{};
    // Built when first used, at the family's defaults.
    CPresetImages<CTQN29ProcObjSet, TQN29_NUM_PRESETS> m_acPresetProcObjs;
    int32_t m_nSelectedPreset = 0;
    // The unit's last 76-byte production record; its word at byte 72 is the serial number.
    std::array<uint8_t, 76> m_ucProductionInfo{};
    std::array<CXPString, TQN29_NUM_NETWORK_INPUTS> m_strNetworkInputNames;
    std::array<uint8_t, TQN29_NUM_OUTPUTS> m_abEQBypassed{};
    std::array<uint32_t, TQN29_NUM_OUTPUTS> m_aulEQBypassBandMask{}; // bit per PEQ band bypassed by it
    bool m_bShowGlobalEQ = false;      // every EQ graph shows the other outputs' curves
    bool m_bDialogOpen = false;        // the linking window is open
    TQN29DeviceInfo m_sEditDeviceInfo; // the network settings while the user edits them
    CRemoteFile m_cRemoteFile;
    CRemoteFile m_cPendingRemoteFile; // to be stored in the unit when it next answers 161; empty: none
    std::wstring m_strFirmwarePath;
    CTQN29ProcObjSet m_cCurrentProcObjs;
    std::unique_ptr<CXPImage> m_pcLogo;
    // The status report's word at byte 128: the count of messages the unit could not take, which
    // the information text shows.
    uint32_t m_ulStatusWord = 0;
    uint32_t m_ulFireAlarmMute = 0;   // nonzero: the unit's fire-alarm mute is active
    bool m_bStaticIPSelected = false; // the network settings editor is open

    // The device's panel when it has one; the replies post to it, never call it.
    std::function<ITQN29Panel*()> m_fnPanel;
    ITQN29Panel* pcFamilyPanel() const { return m_fnPanel ? m_fnPanel() : nullptr; }
    // An interface message for the panel (null without one): posted from the comms thread, sent
    // from any other.
    void vMessagePanel(uint32_t ulMessage) const;
    // The panel is shown in its window on one of the two output views (outputs 1-8 or 9-16): the
    // status report's meters are made for it.
    bool bIsPanelShowingOutputs() const;

    // The device's parts, made in the constructor.
    std::unique_ptr<CTQN29DeviceSync> m_pcSync;
    std::unique_ptr<CTQN29DevicePresets> m_pcPresets;
    std::unique_ptr<CTQN29DeviceReplies> m_pcReplies;
    std::unique_ptr<CFirmwareBlockTransfer> m_pcFirmwareTransfer;
    std::unique_ptr<CPINGate> m_pcPINGate;
    std::unique_ptr<CTQN29DeviceCommandSet> m_pcCommands;
    std::unique_ptr<CRemoteFileTransfer> m_pcRemoteFiles; // the unit's wall-remote file in and out
    bool m_bShiftAtPanelOpen = false;
    // The control panel (m_fnPanel answers it); the reply handlers read it under the comms mutex.
    std::unique_ptr<ITQN29Panel> m_pControlPanel;
};

// The core's creator of the family's devices: null for a code without outputs or outside the family.
CDevice* pcCreateTQN29Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName);
