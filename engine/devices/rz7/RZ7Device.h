#pragma once
// The device class of the RZ7 family: a matrix processor with eight (or four) analogue inputs,
// eight outputs, eight network inputs and outputs (none on one model), a local matrix (analogue
// inputs to outputs), a network matrix (network inputs to outputs), the current settings and one
// hundred stored presets. Channel indexes 0-7 are the inputs and 8-15 the outputs on every model;
// preset indexes 0-99 in memory (numbers 1-100 in the active-preset byte and in texts).
//
// The device owns its parts, each a class of its own header; this file keeps the records and the
// operations of the device itself:
//   RZ7Device.cpp          models, construction, defaults, counts, the records' checks
//   RZ7DeviceTile.cpp      the tile and the system-monitor row
//   RZ7DeviceRemoteTargets.cpp  what the wall remotes' editor may target, the remote file
//   RZ7DeviceCopy.cpp      copies from another device or channel, the information text
//   RZ7DeviceRouting.cpp   the routing wizard's choices applied, channels named after the mode
//   RZ7DeviceModules.cpp   modules loaded into outputs
//   RZ7DeviceRemoteState.cpp  what a wall remote did, mirrored
//   RZ7DeviceFiles.cpp     the family's files (RZ7DeviceFiles.h: the steps its readers share)
//   RZ7DeviceImports.cpp   the sibling family's preset and library files converted
//   RZ7DeviceDialogs.cpp   the files' open and save panels and windows
//   RZ7DeviceMenu.cpp      the channel menu: copy and paste, whole-matrix commands, replacement
//   RZ7ProcObjSet          the processing objects of one settings set
//   RZ7DeviceMemoryInfo    the 512-byte record beside each set
//   RZ7DeviceInfo          what the unit reports about itself (132 bytes)
//   RZ7SettingsBlocks      the seven blocks a set travels in
//   RZ7DeviceSync          sections out and back, the go-online sync, snapshots, the device record
//   RZ7DeviceReplies       device-level messages of the unit
//   RZ7DevicePresets       presets stored, recalled, deleted and renamed at the unit
//   RZ7ParameterTable      the address space as rows of the family base's parameter table, and the
//                          road of a change kept with them: the entry (ulExecuteCommand), the rows'
//                          lookups (restriction word, channel links), the preset mark, the wall
//                          remotes' gains
//   RZ7DeviceCommands      the device commands (channel -1 references)
//   RZ7Panel.h             what the device asks of its control panel
//   RZ7DeviceParams.cpp    parameter access, peers' changes and the channel functions' writes
//   RZ7DeviceChannel.cpp   channel reports and current-settings sections applied
//   RZ7CurrentSection      a current-settings section (140) decoded
//
// Threads: the comms thread runs the reply handlers under the device's comms mutex; the main
// thread the commands and panels. Records change under that mutex.

#include "devices/common/ChannelFunctions.h"
#include "devices/common/ParameterTableDevice.h"
#include "devices/common/PresetImages.h"
#include "devices/common/ReportedValueBatch.h"
#include "devices/common/RestrictionWord.h"
#include "devices/common/RoutingWizardDevice.h"
#include "devices/rz7/RZ7Constants.h"
#include "devices/rz7/RZ7DeviceInfo.h"
#include "devices/rz7/RZ7DeviceMemoryInfo.h"
#include "devices/rz7/RZ7ProcObjSet.h"
#include "model/RemoteFile.h"
#include "model/XoverInfo.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CFirmwareBlockTransfer;
class CPINGate;
class CRZ7DeviceCommands;
class CRemoteFileTransfer;
class CRZ7DevicePresets;
class CRZ7DeviceReplies;
class IRZ7Panel;
class CRZ7DeviceSync;
class CXPImage;

class CRZ7Device : public CParameterTableDevice, public IRoutingWizardDevice
{
public:
    // Builds the settings records at the family's defaults. ucMAC: 6 bytes or null (offline).
    CRZ7Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName,
               const uint8_t* ucMAC = nullptr);
    ~CRZ7Device() override;

    // ---- Models ----------------------------------------------------------------------------------------
    // 501, 506, 508, 511-514 and 521-526 are the family's units; every other code has no channels.
    static bool bIsRZ7Model(int32_t lModel);
    static uint32_t ulGetModelInputs(int32_t lModel);
    static uint32_t ulGetModelOutputs(int32_t lModel);
    // The analogue inputs of this device's model (ulGetModelInputs), looked up once when the device is
    // made (the model is fixed for its life): every channel change asks the kind of its channel.
    uint32_t ulGetModelInputCount() const { return m_ulModelInputs; }
    // Network inputs, and as many network outputs: 8, none on 508.
    static uint32_t ulGetModelNetworkChannels(int32_t lModel);
    // The family's tile icons, alive while any RZ7 device is; null otherwise.
    static CXPImage* pcGetWarningIcon();
    static CXPImage* pcGetLockIcon();

    // ---- Virtual operations of CDevice overridden, in slot order -----------------------------------------
    void vReserved0() override {}
    uint32_t ulReserved1() override { return 0; }
    // The current set and every used preset's set in range; otherwise a text and false.
    bool bValidateLoadedSettings(CXPString& strError) override;
    uint32_t ulGetNumNetworkInputs() override;
    uint32_t ulGetNumNetworkOutputs() override;
    uint32_t ulGetNumChannels() override;
    // 16 for every RZ7 object: the data model holds all sixteen channels whatever the model.
    uint32_t ulGetMaxChannels() override;
    uint32_t ulGetNumInputs() override;
    uint32_t ulGetNumOutputs() override;
    uint32_t ulGetNumInputSlots() override;
    int32_t vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile) override;
    int32_t nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly, const CXPRect& rcArea) override;
    CXPRect cGetTileChannelRect(IGraphicsContext* pContext, const CXPRect& rcArea) override;
    // A channel's level above -1 dB while online; false for channel 16 and above.
    bool bIsChannelClipping(uint32_t ulChannel) override;
    // The lock PIN is not 0.
    bool bIsLocked() override;
    bool bFirmwareHeaderBitReversed() override { return true; }
    uint32_t ulGetFirmwareVersion() override;
    // Known (not 0) and below the newest RZ7 image the core knows.
    bool bIsFirmwareUpdateAvailable() override;
    uint32_t ulGetLatestFirmwareVersion() override;
    std::wstring strGetLatestFirmwarePath() override;
    void vClearDialogOpenFlag() override;
    uint32_t ulGetDeviceFamily() override { return RZ7_DEVICE_FAMILY; }
    // From the current memory record; empty for channel 16 and above.
    CXPString strGetChannelName(uint32_t ulChannel) override;
    uint32_t ulGetPrefixLength() override;
    // (active-preset byte & 0x7F) - 1: -1 when none is active.
    int32_t nGetActivePreset() override;
    // The sample rate is fixed at 96000 Hz.
    void vToggleSampleRate() override {}
    bool bSupportsDHCPReset() override { return true; }
    // The meter block of the device's system-monitor row.
    CXPRect cGetSysMonItemRect(const CXPRect& rcRow) override;
    // False for the partner models 511-514, whose panel differs.
    bool bIsNotType511To514() const;

    // ---- Settings transfer (RZ7DeviceSync) -------------------------------------------------------------
    // The family's send queue: repeats replaced (a cross-point only by the same input), and during a
    // bulk load every message but a block read goes behind the head of the queue.
    void vAddCommsMessage(CCommsMessage* pMessage) override;
    void vSyncSettings(uint32_t ulMode) override;
    void vRequestAllSettings() override;
    // The base's step; once the load is whole, the panel's GPIO preset boxes take the names of the
    // presets it brought.
    void vIncrementLoadProgress() override;
    void vSerialize(CXPArchive& ar) override;
    CDeviceSettingsBlob* pcGetSettingsBlob() override;
    void vApplySettingsBlob(CDeviceSettingsBlob* pBlob) override;
    CRZ7DeviceSync& cGetSync() { return *m_pcSync; }
    // Device-level messages of the unit (RZ7DeviceReplies).
    void vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload) override;
    CRZ7DeviceReplies& cGetReplies() { return *m_pcReplies; }
    // Asks the unit to recall a used preset (0-99) and applies it here (RZ7DevicePresets).
    void vRecallPreset(uint32_t ulPreset) override;
    CRZ7DevicePresets& cGetPresets() { return *m_pcPresets; }
    // The current settings stored as preset ulPreset (0-99; bands a bypass-all switched off stored
    // active), or as the selected preset (stored as they are); the selected preset deleted; the
    // current settings reset and sent (RZ7DevicePresets).
    void vStorePreset(uint32_t ulPreset) override;
    void vStoreSelectedPreset() override;
    void vDeleteSelectedPreset() override;
    void vResetCurrentSettings() override;
    // The newest firmware the core knows is now the unit's; the System view shows it.
    void vStoreFirmwareVersion(uint32_t ulVersion) override;
    void vShowFirmwareUpdated() override;
    // A firmware image whose path names the family ("TQW57") and can be read: its transfer starts.
    // Otherwise the user is told why and nothing is sent.
    bool bStartFirmwareUpgrade(const std::wstring& strPath) override;
    CFirmwareBlockTransfer& cGetFirmwareTransfer() { return *m_pcFirmwareTransfer; }
    // The erase-firmware window over the versions the unit reported (method 237).
    void vShowEraseFirmwareDialog(uint32_t ulFactoryVersion, uint32_t ulUpgrade1Version,
                                  uint32_t ulUpgrade2Version) override;
    // The panel of a unit locked without the restricted panel opens only past its PIN (the low 16
    // bits of the PIN dialog's answer; three wrong ones lock the entry out); then an unreachable
    // unit offers its address reset instead of the panel. Opens nothing while the unit has no panel.
    void vOpenControlPanel() override;
    // The panel, built through the family's interface services on first opening (main thread);
    // null before that or without such services.
    CBaseControlPanel* pcGetControlPanel() override;
    IDevicePanel* pcGetDevicePanel() const override;
    void vBuildControlPanel();
    // The PIN step alone: true when the panel may open.
    bool bPassPanelPIN();
    CPINGate& cGetPINGate() { return *m_pcPINGate; }

    // ---- Device commands (RZ7DeviceCommands) -------------------------------------------------------------
    // Commands that open a window first (questions, the PIN dialog, refusals) are ASKS_USER rows.
    // 1 for channel references; for device commands 2, or 10 where a device link refuses them.
    uint32_t ulGetParamType(const ParamRef& cRef) override;
    CRZ7DeviceCommands& cGetCommands() { return *m_pcCommands; }

    // ---- The road of a change, kept with the rows (RZ7ParameterTable.cpp) ------------------------------
    // Channel references change the current settings through the family's rows (on the linked
    // channels of the side, refused under the restriction word when sent); the device commands of
    // channel -1 are the base's. Always 0.
    uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags) override;
    // Bit 7 of the active-preset byte: cleared, or set while a preset is active and no reported
    // values are being applied (the panels showing its name follow).
    void vSetPresetModified(bool bModified) override;
    // The restriction word of the device's lock (in force only locked with the restricted panel).
    CRestrictionWord cRestrictions() const;
    // Both inputs and b's bit in a's link byte, or both outputs and bit b - 8; a channel with itself
    // by its own bit. False outside channels 0-15.
    bool bIsChannelLinked(uint32_t a, uint32_t b) const;
    // The gains of the channels and both matrices to the core's wall-remote notifier (592 bytes).
    void vNotifyWallRemotes();

    // ---- Parameter access and channel writes (RZ7DeviceParams.cpp) -------------------------------------
    // The restriction word's edit bits disable; model 508 has no network matrix or outputs; the
    // network editor's fields follow its state; then the object decides.
    bool bIsParameterEnabled(const ParamRef& cRef) override;
    // Only the objects' own lock bytes hide or lock (the restriction word does not); the device's
    // own references are never locked. Hidden and shared are the rows' (CParameterTableDevice).
    bool bIsParameterLocked(const ParamRef& cRef) override;
    // A peer program's change: applied here without sending, or the settings read again.
    void vApplyPeerParameter(const CParamValue& cValue) override;
    // The unit's wall-remote file information, asked again on its firmware that keeps one.
    bool bAskRemoteFileAgain() override;
    // The device information record, which carries the lock.
    void vAskLockAgain() override;
    // Option 0-3 on when its bit of the preset's recall flags is clear, 4 when bit 4 is set; false
    // for a preset above 99 or unused, or another option.
    bool bGetPresetRecallOption(uint32_t ulPreset, uint32_t ulOption) const;
    // Filter b of a channel of the current settings: an input's 8 PEQ bands then its high-pass; an
    // output's 16 PEQ bands, high-pass, low-pass. Null otherwise.
    CFilterObj* pcGetChannelObject(uint32_t ulChannel, uint32_t ulBand);
    // Dynamic-EQ band 0-1 of input 0-7; null otherwise.
    CDEQObj* pcGetDEQBand(uint32_t ulChannel, uint32_t ulBand);
    bool bIsStaticIPSelected() const { return m_bStaticIPSelected; }
    // The limiter's headroom (threshold offset) of a channel: 1400 for the first four outputs of a
    // lettered model, 2200 otherwise; also the top of its gain fader.
    int32_t nGetMaxGain(uint32_t ulChannel) const;
    // The panel's own values of the device rows (views, selection); empty without a panel.
    CParamValue cGetPanelValue(const ParamRef& cRef) const;
    // The bands of the channel and its linked channels with no lock back to their defaults at the
    // band's own frequency; the current settings' blocks of that side sent; the panel redrawn.
    void vResetChannelPEQ(uint32_t ulChannel);
    // The links and the PEQ bands of the current settings, for the base's channel functions.
    CChannelFunctions::Hooks cChannelFunctionHooks();
    // Bypass-all of the channel's PEQ bands on or off, on its linked channels too; bands bypassed
    // before, and bands a locked preset holds, are left alone and come back as they were.
    void vToggleEQBypassAll(uint32_t ulChannel, CExecuteFlags cFlags);
    // The limiters of an output and its linked outputs take a high-pass reference (the frequency, 0
    // while bypassed). After a high-pass change each automatic limiter takes its own output's, sent
    // with bSend for the output itself; when a limiter turns automatic (bFromLimiter) every linked
    // limiter takes the output's own, none sent.
    void vFollowHighPassWithLimiter(uint32_t ulChannel, bool bSend, bool bFromLimiter);
    // A matrix gain set by hand leaves a routing wizard's mode (2 and above) for none.
    void vLeaveWizardRouting(const CParamValue& cValue);
    // The channel names with the routing mode (122) and the link bytes (127) of the current record.
    void vSendChannelNamesAndLinks();

    // ---- Channel frames and current-settings sections (RZ7DeviceChannel.cpp) ------------------------------
    std::shared_ptr<const CChannelFrameDecoder> pcMakeChannelFrameDecoder() override;
    // Acknowledgements and whole channel reports answer (true); single reports apply and answer
    // nothing. The values of a frame are applied only when every one of them leaves its object in range.
    bool bApplyPreparedChannelFrame(CPreparedChannelFrame& cFrame) override;
    // Values the unit reported, tried whole, then applied through the core (links and peers follow,
    // nothing is sent back); the unit's own cross-points leave the routing mode alone. bSettings: the
    // unit's current settings, which leave the active preset unmarked. False when refused.
    bool bApplyReportedValues(const CReportedValueBatch& cBatch, bool bSettings);

    // ---- What a wall remote did (RZ7DeviceRemoteState.cpp) ------------------------------------------------
    // A page change the core relays (135): this unit's preset recalls applied here, gains, mutes and
    // source selects through the core (links and peers follow, nothing goes back).
    void vHandlePageChange(uint32_t ulLength, const uint8_t* pchPayload);
    // The control panel's gains (136) or mutes (139) of this model: the channels, then the local and
    // the network matrix, output by output; applied without sending, links or peers.
    void vHandleControlPanelRequest(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload) override;

    // ---- Routing wizard (RZ7DeviceRouting.cpp) ---------------------------------------------------------
    // The wizard's choices: with bReset the channels' processing back to its defaults first; every
    // output muted; the crossover of the mode's first outputs when bApplyXover; the local matrix by
    // the mode (above 7 every cross-point muted); the mode and the 16 link bytes stored and sent;
    // each link group given its first member's settings; the current settings' blocks sent; undo
    // cleared. Main thread.
    void vApplyRoutingWizard(uint32_t ulMode, const uint8_t* pucLinks, const XoverInfo& cXover,
                             bool bApplyXover, bool bReset) override;
    // The channels named after the stored mode (0-7; another mode renames nothing), the record sent,
    // peer copies of the program told to read the device again. Main thread.
    void vRenameChannelsForRouting() override;
    // What the wizard offers an RZ7: eight link inputs named by number (a four-input model shows
    // only its own), the eight outputs, no Free Routing, the nine filter types up to 24 dB.
    Traits cGetRoutingWizardTraits() override;
    // The current record's routing mode and its 16 link bytes.
    void vGetRoutingWizardState(uint32_t& ulMode, uint8_t aucLinks[MAX_LINK_BYTES]) override;
    // The wizard's window over the panel (outside the core's lock while it is open): 1 after OK,
    // 0 when cancelled or when there is no interface to show it.
    uint32_t ulRunRoutingWizard();
    // Raises the dialog flag (a matrix change then keeps the wizard's mode) and runs the wizard;
    // the flag stays up until vClearDialogOpenFlag.
    void vRunRoutingDialog() override;

    // ---- Modules (RZ7DeviceCopy.cpp, RZ7DeviceModules.cpp) ---------------------------------------------
    // The outputs a module's ways go to (an output 0-7 or -1 each): none linked with another of them;
    // the confirmation lists every output the load overwrites.
    bool bCanAssignModuleChannels(const int32_t alAssignment[6]) override;
    bool bConfirmModuleLoad(const int32_t alAssignment[6]) override;
    // Module data (the library's header word, then the module's blob; owned from the call on) into
    // the assigned outputs (RZ7DeviceModules.cpp): at most six ways, each way's limiter against its
    // output's headroom, bands placed by their index (those beyond 16 left out), lock bytes from the
    // way's limits, the way's name; linked outputs take the output's settings and name; the record
    // and output blocks 2, 5, 6 sent; peers read the device again. Data that cannot be read whole,
    // a way without a valid output of its own, or values out of range change nothing and are told.
    bool bLoadModule(uint8_t* pchData, uint32_t ulSize, const int32_t alAssignment[6], bool, bool,
                     bool) override;
    // A module of the panel's library (command 44: an archive holding the module data in Base64),
    // read whole, then the module channel assignment window over it (outside the core's lock); the
    // library list closes. Text that holds no readable module is refused and told.
    void vLoadModuleData(const CXPString& strText);

    // ---- Copies and the information text (RZ7DeviceCopy.cpp) ----------------------------------------------
    // Channel ulFrom's processing (not its cross-points or name) onto channel ulTo of the same side,
    // in the current settings; nothing is sent (callers send the blocks).
    void vCopyChannelSettings(uint32_t ulFrom, uint32_t ulTo);
    // The current settings of another RZ7 device (a device link's first member) but the parts the
    // link's flags keep out, its bypass-all state and most of its record; sent whole; no preset active.
    void vCopySettingsFromDevice(CDevice* pSource, uint32_t ulFlags) override;
    // One channel of another RZ7 device onto a channel of the same side (a channel link); its block sent.
    void vCopyChannelFromDevice(CDevice* pSource, uint32_t ulSourceChannel, uint32_t ulTargetChannel,
                                uint32_t ulFlags) override;
    // Serial number (an empty line when the unit has none), MAC, sample rate, firmware and the
    // message error count, a line each.
    CXPString strGetDeviceInfoText() const;
    // The panel's EQ, DEQ and compressor curves built again, and the panel redrawn.
    void vRedrawCurvesAndPanel();

    // ---- Wall remotes (RZ7DeviceRemoteTargets.cpp) --------------------------------------------------------
    // Used presets, the channels the model has, the local cross-points and the network ones (none
    // on model 508) as targets; their labels by the current channel and network input names.
    void vGetPresetList(std::vector<CRemotePresetTarget>& vecList) override;
    CXPString strGetPresetItemText(uint32_t ulPreset) override;
    void vGetGainTargets(std::vector<CRemoteParamTarget>& vecList, int32_t lKind) override;
    CXPString strGetGainItemText(uint32_t ulChannel, uint32_t ulSource, int32_t lKind) override;
    void vGetMuteTargets(std::vector<CRemoteParamTarget>& vecList) override;
    CXPString strGetMuteItemText(uint32_t ulChannel, uint32_t ulSource, int32_t lKind) override;
    // The family's own and partner units but 525 and 526, with firmware not yet known or above 200153.
    bool bSupportsRemoteFile() override;
    // The file becomes the device's and goes to the unit (158, then a block per answer, 160, 176);
    // deleted, the unit gets an empty information record (176).
    void vStoreRemoteFile(const CRemoteFile& cFile, CRemoteFileLoadSaveInfo& cProgress) override;
    void vDeleteRemoteFile() override;
    bool bHasRemoteFile() override;
    // The file the unit holds: the core loads it into the editor and checks its lock code before it
    // deletes or overwrites it.
    CRemoteFile* pcGetRemoteFile() override { return &m_cRemoteFile; }
    CRemoteFileTransfer& cGetRemoteFileTransfer() { return *m_pcRemoteFileTransfer; }
    // Offline: the fire-alarm mute is forgotten and an open panel redrawn.
    void vGoOffline() override;

    // ---- Family files (RZ7DeviceFiles.cpp, RZ7DeviceImports.cpp) ----------------------------------------
    // Every loader reads the whole file into scratch records and checks them (known version, read to
    // its end, values in range) before anything of the device changes; a refused file changes nothing,
    // sends nothing and tells the user why. A save replaces the old file only once all of it was
    // written. True when the file was saved or taken.
    // "tqw57lib": version 2, the 100 used bytes, then every preset's record and set.
    bool vSaveLibraryFile(const std::wstring& strPath);
    // "tqw57lib" of version 1 (30 presets) or 2 (100): the presets replace the store; each used one
    // is sent as its record and seven blocks, each other slot is deleted at the unit, and the send
    // counts 6 x used + slots replies. A library with no preset used is refused.
    bool bLoadLibraryFile(const std::wstring& strPath);
    // "tqw57pre": the current record and set.
    bool vSavePresetFile(const std::wstring& strPath);
    bool vLoadPresetFile(const std::wstring& strPath);
    // "tqw57lpre": version 1, the password as Base64 text, the record, the set with its lock flags.
    bool vSaveLockedPresetFile(const std::wstring& strPath, const CRZ7ProcObjSet& cSet,
                               const RZ7DeviceMemoryInfo& sRecord, const CXPString& strPassword);
    // Loaded with the file's locks, no password asked.
    bool vLoadLockedPresetFileNoPassword(const std::wstring& strPath);
    // Asks the password (RZ7DeviceDialogs.cpp); the right one loads the file with every lock cleared.
    // Refusals are "Error" alerts.
    bool vLoadLockedPresetFile(const std::wstring& strPath);
    // "tqw57opc": version 2, the objects of output channel 8-15.
    bool vSaveOutputChannelFile(uint32_t ulChannel, const std::wstring& strPath);
    // An output-channel file into channel 8-15 and the outputs linked with it (the lowest of them
    // reads the file, the others take its values): "tqw57opc" and "tqn29opc" of version 1 (without
    // the second gain, which the outputs keep) or 2; the sibling family's "rz6opc" of version 0-3,
    // whose outputs' second gains go back to their defaults and whose FIR part is not taken. Blocks
    // 5, 6 and 2 are sent.
    bool vLoadOutputChannelFile(uint32_t ulChannel, const std::wstring& strPath);
    bool vLoadTQN29OutputChannelFile(uint32_t ulChannel, const std::wstring& strPath);
    bool vLoadRZ6OutputChannelFile(uint32_t ulChannel, const std::wstring& strPath);
    // The sibling family's preset ("rz6pre") and library ("rz6lib") converted: what the RZ6 has is
    // taken onto the RZ7 defaults (inputs 0-3, the eight outputs, the matrix of inputs 0-3, names
    // and links); the rest keeps the defaults. A preset's inputs 4-7 are muted in the local matrix.
    bool vLoadRZ6PresetFile(const std::wstring& strPath);
    bool bLoadRZ6LibraryFile(const std::wstring& strPath);

    // ---- The files' windows (RZ7DeviceDialogs.cpp) --------------------------------------------------------
    // The save and open panels: the chosen file goes to its writer or, by its extension, its reader.
    // False when the panel was cancelled.
    bool bSaveLibraryFileDlg();
    bool bSavePresetFileDlg();
    // The locking options window over copies of the current settings, then the save panel; false
    // when either is cancelled.
    bool bSaveLockedPresetFileDlg();
    // A library taken while online waits under the transfer progress sheet.
    bool bLoadLibraryFileDlg();
    // Shift held when the command was given opens a locked preset with its password, unlocked.
    bool bLoadPresetFileDlg();
    bool bLoadOutputChannelFileDlg(uint32_t ulChannel);
    bool bSaveOutputChannelFileDlg(uint32_t ulChannel);
    // The transfer sheet's bar (0-99) or, above 99, its end; false when it is not shown. Any thread.
    bool bSetProgressDialogPercent(uint32_t ulPercent);
    bool bIsProgressDialogOpen();
    // The firmware window's bar (0-9999; 10000 ends the load); false when it is not shown.
    bool bUpdateFirmwareProgress(uint32_t ulValue);

    // ---- Channel menu, copy and paste, replacement (RZ7DeviceMenu.cpp) ----------------------------------
    // A channel menu item (1-16) for channel 0-15: output-channel files, copies into the core's RZ7
    // buffer, pastes onto the channel and the channels linked with it (an output also from the RZ6's
    // buffer), the whole matrix of the view shown muted, unmuted or reset, the device replaced. Pastes
    // send the blocks they changed; peer copies of the program read the device again. Main thread.
    void vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulChannel) override;
    // Device ulDeviceId (an RZ7) takes this device's place: its GPIO, lock and remote file, current
    // settings, used presets and name, then everything is sent to it and the MAC handed over.
    void vReplaceByDevice(int32_t ulDeviceId) override;
    // From a whole-device copy in the RZ7 buffer: 0 the current settings (every preset then unused),
    // 1-100 preset 0-99 (then used); 101 the GPIO, lock word and restriction flags sent, then
    // everything. Other indexes, or a buffer without a device, change nothing.
    void vPasteDeviceSettings(uint32_t ulIndex);

    // ---- Settings records --------------------------------------------------------------------------------
    // Both to the family's defaults; the record takes the name (at most 63 characters). Fields of the
    // record the defaults do not name, and the limiter and DEQ meters, keep what they hold.
    void vInitSettingsRecord(CRZ7ProcObjSet& cSet, RZ7DeviceMemoryInfo& sRecord, const CXPString& strName);
    // The set alone to the family's defaults (a preset's set when it is first used).
    void vInitSettingsSet(CRZ7ProcObjSet& cSet) const;
    void vInitMemoryRecord(RZ7DeviceMemoryInfo& sRecord, const CXPString& strName) const;
    // The set and record of a settings index: 0 the current settings, 1-100 preset 0-99; null above.
    CRZ7ProcObjSet* pcGetSettings(uint32_t ulIndex);
    RZ7DeviceMemoryInfo* pcGetMemoryInfo(uint32_t ulIndex);
    // The bypass-all-EQ state of every channel cleared (settings loaded whole).
    void vClearEQBypassAll();

    // ---- Members, in order -------------------------------------------------------------------------------
    RZ7DeviceInfo m_cDeviceInfo;
    RZ7DeviceMemoryInfo m_cCurrentMemInfo;
    std::array<RZ7DeviceMemoryInfo, RZ7_NUM_PRESETS> m_acPresetMemInfo{};
    std::array<uint8_t, RZ7_NUM_PRESETS> m_abPresetUsed{};
    // ulGetModelInputCount.
    uint32_t m_ulModelInputs = 0;
    // Built when first used, at the family's defaults (CPresetImages).
    CPresetImages<CRZ7ProcObjSet, RZ7_NUM_PRESETS> m_acPresetProcObjs;
    uint32_t m_ulSelectedPreset = 0;
    // The unit's last 76-byte status record; its last word is the serial number.
    std::array<uint8_t, 76> m_aucStatus128{};
    std::array<CXPString, RZ7_NETWORK_NAME_COUNT> m_astrNetworkInputNames;
    std::array<CXPString, RZ7_NETWORK_NAME_COUNT> m_astrNetworkOutputNames;
    std::array<uint8_t, RZ7_NUM_CHANNELS> m_abEQBypassed{};
    std::array<uint32_t, RZ7_NUM_CHANNELS> m_aulEQBypassMask{}; // bit per PEQ band bypassed by it
    bool m_bStaticIPSelected = false;
    bool m_bShiftHeldOnOpen = false;
    RZ7DeviceInfo m_cNetworkEditInfo; // the network settings while the user edits them
    // Set while the routing wizard runs and while reported matrix gains are applied: a matrix change
    // then leaves the routing mode alone.
    bool m_bDialogOpen = false;
    bool m_bShowGlobalEQ = false;
    uint32_t m_ulMessageErrorCount = 0;
    uint32_t m_ulFireAlarmMute = 0; // nonzero: the unit's fire-alarm mute is active
    CRemoteFile m_cRemoteFile;
    CRemoteFile m_cReceivedRemoteFile; // what the unit reports, compared with m_cRemoteFile
    std::wstring m_strFirmwareFile;
    CRZ7ProcObjSet m_cCurrentProcObjs;
    std::unique_ptr<CXPImage> m_pcLogo;

    // The device's panel when it has one (the built one, unless a test puts its own); the replies post
    // to it, never call it.
    std::function<IRZ7Panel*()> m_fnPanel;
    IRZ7Panel* pcFamilyPanel() const { return m_fnPanel ? m_fnPanel() : nullptr; }
    // An interface message for the panel (null without one): posted from the comms thread, sent
    // from any other.
    void vMessagePanel(uint32_t ulMessage) const;
    // Which meters the open panel shows: input levels in views 0 and 37 (and 8 on a lettered model),
    // compressor meters in views 0 and 37, output meters in views 1 and 37 (and 8 on a lettered
    // model). False while the panel is not shown.
    bool bAreInputMetersShown() const;
    bool bAreCompressorMetersShown() const;
    bool bAreOutputMetersShown() const;

    // Set while values the unit reported are applied: they do not mark the active preset modified.
    std::atomic<bool> m_bApplyingDeviceValues{false};
    // The device's parts, made in the constructor.
    std::unique_ptr<CRZ7DeviceSync> m_pcSync;
    std::unique_ptr<CRZ7DeviceReplies> m_pcReplies;
    std::unique_ptr<CRZ7DevicePresets> m_pcPresets;
    std::unique_ptr<CRZ7DeviceCommands> m_pcCommands;
    // On m_cRemoteFile and m_cReceivedRemoteFile (the file waiting for the unit).
    std::unique_ptr<CRemoteFileTransfer> m_pcRemoteFileTransfer;
    std::unique_ptr<CFirmwareBlockTransfer> m_pcFirmwareTransfer;
    std::unique_ptr<CPINGate> m_pcPINGate;
    // Set on the main thread under the comms mutex, read by the reply handlers under it.
    std::unique_ptr<IRZ7Panel> m_pControlPanel;
};

// The core's creator of the family's devices: null for a code that is not one of the family's units
// (a code of the family's range without channels makes no device).
CDevice* pcCreateRZ7Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName);
