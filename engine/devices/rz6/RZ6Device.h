#pragma once
// The device class of the RZ6 family: four inputs (A-D), eight outputs with FIR filtering, a 4 x 8
// routing matrix, the current settings and one hundred stored presets, with the partner-brand
// variants of the same hardware. Channel indexes 0-3 are inputs A-D and 4-11 outputs 1-8; preset
// indexes 0-99 in memory (numbers 1-100 in the active-preset byte and in texts).
//
// The device owns its parts, each a class of its own header; this file keeps the records and the
// operations of the device itself:
//   RZ6Device.cpp          models, construction, defaults, counts, the records' checks
//   RZ6ProcObjSet          the processing objects, FIR taps and FIR names of one settings set
//   RZ6DeviceMemoryInfo    the 256-byte record beside each set
//   RZ6DeviceInfo, RZ6NetworkSettings  what the unit reports about itself
//   RZ6ParameterTable      the address space as rows of the family base's parameter table, and the
//                          road of a change kept with them: the entry (ulExecuteCommand), the rows'
//                          lookups (restriction word, channel links), the preset mark, the wall
//                          remotes' gains
//   RZ6DeviceParams.cpp    parameter access and the channel functions' writes
//   RZ6DeviceCommands.cpp  device-level commands (channel -1)
//   RZ6ChannelFrameDecoder, RZ6DeviceChannel.cpp  channel frames decoded, tried whole, applied
//
// Threads: the comms thread runs the reply handlers under the device's comms mutex; the main
// thread the commands and panels. Records change under that mutex.

#include "devices/common/AskingWindows.h"
#include "devices/common/ChannelFunctions.h"
#include "devices/common/ParameterTableDevice.h"
#include "devices/common/PresetImages.h"
#include "devices/common/RestrictionWord.h"
#include "devices/common/RoutingWizardDevice.h"
#include "devices/rz6/RZ6Constants.h"
#include "devices/rz6/RZ6DeviceInfo.h"
#include "devices/rz6/RZ6DeviceMemoryInfo.h"
#include "devices/rz6/RZ6NetworkSettings.h"
#include "devices/rz6/RZ6Panel.h"
#include "devices/rz6/RZ6ProcObjSet.h"
#include "model/XoverInfo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFirmwareBlockTransfer;
class CRZ6DeviceCommandSet;
struct K37CopyRecord;
struct RZ7CopyRecord;
class CRZ6DevicePresets;
class CRZ6DeviceReplies;
class CRZ6DeviceSync;
class CXPImage;

class CRZ6Device : public CParameterTableDevice, public IRoutingWizardDevice, protected CAskingWindows
{
public:
    // Builds the settings records at the family's defaults. ucMAC: 6 bytes or null (offline).
    CRZ6Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName,
               const uint8_t* ucMAC = nullptr);
    ~CRZ6Device() override;

    // ---- Models ----------------------------------------------------------------------------------------
    // 235, 240, 241, 301-306, 311-318 and 320-324 are the family's processors (4 inputs and 8
    // outputs); every other code has no channels.
    static bool bIsRZ6Model(int32_t lModel);
    static uint32_t ulGetModelInputs(int32_t lModel);
    static uint32_t ulGetModelOutputs(int32_t lModel);
    // The family's tile icons, alive while any RZ6 device is; null otherwise.
    static CXPImage* pcGetWarningIcon();
    static CXPImage* pcGetLockIcon();

    // ---- Virtual operations of CDevice overridden, in slot order -----------------------------------------
    void vReserved0() override {}
    uint32_t ulReserved1() override { return 0; }
    // The current set and every used preset's set in range; otherwise a text and false.
    bool bValidateLoadedSettings(CXPString& strError) override;
    uint32_t ulGetNumChannels() override;
    // 12 for every RZ6 object: the link takes channel frames of channels 0-11 from any model.
    uint32_t ulGetMaxChannels() override;
    uint32_t ulGetNumInputs() override;
    uint32_t ulGetNumOutputs() override;
    int32_t vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile) override;
    int32_t nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly, const CXPRect& rcArea) override;
    CXPRect cGetTileChannelRect(IGraphicsContext* pContext, const CXPRect& rcArea) override;
    CXPRect cGetSysMonItemRect(const CXPRect& rcRow) override;
    // Online and the channel's level above -1 dB.
    bool bIsChannelClipping(uint32_t ulChannel) override;
    // The lock PIN (low 16 bits of the lock word) is not 0.
    bool bIsLocked() override;
    bool bFirmwareHeaderBitReversed() override { return true; }
    uint32_t ulGetFirmwareVersion() override;
    // Known (not 0) and below the newest RZ6 image the core knows.
    bool bIsFirmwareUpdateAvailable() override;
    uint32_t ulGetLatestFirmwareVersion() override;
    std::wstring strGetLatestFirmwarePath() override;
    void vClearDialogOpenFlag() override;
    // Sets the dialog-open flag (left set until vClearDialogOpenFlag) and runs the routing wizard.
    void vRunRoutingDialog() override;
    // The link stops (the base); a panel shown in its window is redrawn to show the device offline.
    void vGoOffline() override;
    uint32_t ulGetDeviceFamily() override { return RZ6_DEVICE_FAMILY; }
    // From the current memory record; empty for channel 12 and above.
    CXPString strGetChannelName(uint32_t ulChannel) override;
    uint32_t ulGetPrefixLength() override;
    // (active-preset byte & 0x7F) - 1: -1 when none is active.
    int32_t nGetActivePreset() override;
    // The sample rate is fixed at 96000 Hz.
    void vToggleSampleRate() override {}
    bool bSupportsDHCPReset() override { return true; }
    bool bReplaceDeviceMAC(const uint8_t*, const uint8_t*) override { return false; }

    // ---- Control panel (RZ6DevicePanel.cpp) -------------------------------------------------------------
    // Built when first opened, on the main thread, by the family's interface services.
    CBaseControlPanel* pcGetControlPanel() override;
    IDevicePanel* pcGetDevicePanel() const override;
    // Asks the PIN of a locked device (unless locked with the restricted panel), notes the Shift key,
    // offers the DHCP reset of a unit out of reach, then shows the panel.
    void vOpenControlPanel() override;
    void vBuildControlPanel();
    // The panel once built, else null (any thread).
    IRZ6Panel* pcGetPanel() const { return m_pControlPanel.get(); }
    // Settings changed other than through the panel's own controls: the graphs named by ulCurves
    // (ERZ6PanelCurves bits) build their curves again, PEQ and thumbnails first, then DEQ, GEQ and
    // the compressors; all of them is the family base's vRebuildPanelCurves. Nothing without a
    // panel. Any thread (the panel queues the work to the main thread); the device's parts and file
    // readers call it after a change of some graphs' settings, before the redraw.
    void vRefreshPanelCurves(uint32_t ulCurves);
    // The panel's own commands (views, channel selection, the lists over the views, global EQ,
    // preset rename): true when the method is one of them. Nothing happens without a panel.
    bool bExecutePanelCommand(const CParamValue& cValue);
    // What the panel's view and selection buttons show (methods 0-7, 9, 10 and 48 of channel -1).
    CParamValue cGetPanelValue(const ParamRef& cRef) const;

    // ---- Modules (RZ6DeviceModules.cpp) ----------------------------------------------------------------
    // Entry i of a selection is the output (0-7) that way i goes to, -1 none. True unless two of the
    // selected outputs are linked with each other.
    bool bCanAssignModuleChannels(const int32_t alAssignment[6]) override;
    // Refuses a linked selection with a message; otherwise asks whether to overwrite the selected
    // outputs and those linked with them. True: go ahead.
    bool bConfirmModuleLoad(const int32_t alAssignment[6]) override;
    // Loads module data (the library's archive header word, then the module blob) into the outputs
    // of the selection: each assigned way's objects, lock bytes and name, copied on to the outputs
    // linked with it; the record, the output blocks and the FIR configuration go to the unit. Data
    // that fails its checks, a FIR the current configuration cannot take and values the outputs
    // cannot hold are refused whole, with a message. pchData is freed here. True when loaded.
    bool bLoadModule(uint8_t* pchData, uint32_t ulSize, const int32_t alAssignment[6], bool, bool,
                     bool) override;
    // A module of the panel's library (command 40: an archive holding the module data in Base64),
    // read whole, then the module channel assignment window over it (outside the core's lock); the
    // library list closes. Text that holds no readable module is refused and told.
    void vLoadModuleData(const CXPString& strText);

    // ---- Copies from a linked device (RZ6DeviceCopy.cpp) ----------------------------------------------
    // The parts of the source's current settings that the link's flags allow (LinkCopyParts), the
    // EQ-bypass-all state and the memory record (sample rate and routing mode kept); then the record,
    // the five blocks and the FIR configuration are queued. No preset is active afterwards.
    void vCopySettingsFromDevice(CDevice* pSource, uint32_t ulFlags) override;
    // One channel of the same side (no matrix, no FIR); the side's blocks are queued.
    void vCopyChannelFromDevice(CDevice* pSource, uint32_t ulSourceChannel, uint32_t ulTargetChannel,
                                uint32_t ulFlags) override;
    // Every setting of a channel onto another of the same side in the current settings (gain, delay,
    // meter reading, and the side's EQ and dynamics); names, FIR, matrix and links untouched. No
    // lock, message or panel update: the callers do that.
    void vCopyChannelSettings(uint32_t ulFrom, uint32_t ulTo);
    // The parts (LinkCopyParts) of input s of S into input t of T (both 0-3); of output s into
    // output t (both 0-7), the FIR taps and file name with the EQ only when asked.
    static void vCopyInputParts(CRZ6ProcObjSet& T, uint32_t t, const CRZ6ProcObjSet& S, uint32_t s,
                                uint32_t ulParts);
    static void vCopyOutputParts(CRZ6ProcObjSet& T, uint32_t t, const CRZ6ProcObjSet& S, uint32_t s,
                                 uint32_t ulParts, bool bWithFIR);
    // What a copied device's record gives another: name, channel names, reserved word, recall and FIR
    // flags, version, FIR mode and mask, link bytes and delay compensation (not the sample rate and
    // not the routing mode).
    static void vTakeMemoryRecord(RZ6DeviceMemoryInfo& M, const RZ6DeviceMemoryInfo& R);

    // ---- Routing wizard (RZ6DeviceRouting.cpp) ----------------------------------------------------------
    // The wizard's choices applied: the current settings reset first when asked, every output muted,
    // the crossover of the mode's first outputs when asked, the mode's matrix, the mode and the 12
    // link bytes (pucLinks) stored and sent with the names, each link group's first member copied to
    // the others, blocks 0, 1, 3, 4 and 2 sent; undo cleared, peers told to read the device again.
    void vApplyRoutingWizard(uint32_t ulMode, const uint8_t* pucLinks, const XoverInfo& cXover,
                             bool bApplyXover, bool bReset) override;
    // The 12 channel names of the stored routing mode, sent with the memory record.
    void vRenameChannelsForRouting() override;
    // Four lettered inputs, every filter type; the six-output models offer the six-output modes.
    Traits cGetRoutingWizardTraits() override;
    void vGetRoutingWizardState(uint32_t& ulMode, uint8_t aucLinks[MAX_LINK_BYTES]) override;
    // The routing wizard over the device's panel: 1 OK (the choices applied by then), 0 otherwise.
    uint32_t ulRunRoutingWizard();

    // ---- Channel menu, copy buffer and replacement (RZ6DeviceMenu.cpp) ----------------------------------
    // The channel menu's commands 1 and 3-16 on the channel (0-11): an output channel file loaded
    // into an output, copies into the core's RZ6 copy buffer,
    // pastes from it (onto the channel and the channels of its side linked with it), the whole-matrix
    // commands and the replacement; others do nothing.
    void vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulChannel) override;
    // Pastes from the K37's copy buffer (under the comms mutex): a channel's parts onto the targets
    // of its side (bands the K37 lacks take the RZ6 defaults; no graphic EQ, names kept), or the whole
    // device (gains, delays, dynamics, EQ, dynamic EQ, matrix, names and links; the FIR off), queued.
    void vPasteFromK37Channel(const K37CopyRecord& cFrom, bool bInput,
                              const std::vector<uint32_t>& vecTargets, uint32_t ulParts);
    void vPasteFromK37Device(const K37CopyRecord& cFrom);
    // An RZ7 output's gain, delay, limiter and filters (as the parts say) and, with bName, its name
    // onto the output targets (under the comms mutex).
    void vPasteFromRZ7Output(const RZ7CopyRecord& cFrom, const std::vector<uint32_t>& vecTargets,
                             uint32_t ulParts, bool bName);
    // The buffer's device copy into settings position 0 (current, every preset marked unused) or
    // 1-100 (preset position - 1, marked used); 101 sends the lock and restriction words and then
    // everything. Other positions do nothing.
    void vPasteCopyBuffer(uint32_t ulPosition);
    // This device's lock, settings, used presets and name (with "-2" where it fits) onto the RZ6 with
    // that id, which is sent everything; its MAC takes this device's place in the system.
    void vReplaceByDevice(int32_t lDeviceId) override;

    // ---- Wall-remote targets, information text and model options (RZ6DeviceRemoteTargets.cpp) ---------
    void vGetPresetList(std::vector<CRemotePresetTarget>& vecList) override;
    CXPString strGetPresetItemText(uint32_t ulPreset) override;
    // Set 0 every channel and cross-point, 1 outputs, 2 cross-points, 3 inputs.
    void vGetGainTargets(std::vector<CRemoteParamTarget>& vecList, int32_t lSet) override;
    CXPString strGetGainItemText(uint32_t ulChannel, uint32_t ulInput, int32_t lObject) override;
    void vGetMuteTargets(std::vector<CRemoteParamTarget>& vecList) override;
    CXPString strGetMuteItemText(uint32_t ulChannel, uint32_t ulInput, int32_t lObject) override;
    // MAC, sample rate, firmware, the serial number when the unit has one, message error count.
    CXPString strGetDeviceInfoText() const;
    // Models whose inputs, and whose outputs, have a selectable mode.
    bool bHasInputModeSelect() const;
    bool bHasOutputModeSelect() const;

    // ---- The road of a change, kept with the rows (RZ6ParameterTable.cpp) ------------------------------
    // Channel references change the current settings through the family's rows (on the linked
    // channels of the side, refused under the restriction word when sent); channel -1 runs a device
    // command (ulExecuteDeviceCommand). Always 0.
    uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags) override;
    // The restriction word of the device's lock (in force only locked with the restricted panel).
    CRestrictionWord cRestrictions() const;
    // Both inputs and b's bit in a's link byte, or both outputs and likewise; a channel with itself
    // by its own bit. False outside channels 0-11.
    bool bAreChannelsLinked(uint32_t a, uint32_t b) const;
    // False clears the modified mark of the active preset; true sets it on an active preset unless
    // settings are being applied, and the panels showing the preset follow.
    void vSetPresetModified(bool bModified) override;
    // The gains table of the channels and the matrix to the core's wall-remote notifier.
    void vSendGainsToWallRemotes();

    // ---- Parameter access and channel writes (RZ6DeviceParams.cpp) -------------------------------------
    // The value, hidden, locked, shared, linkable and asks-the-user queries are the rows'
    // (CParameterTableDevice): only the lock bytes of a locked preset hide or lock (the restriction
    // word does not); the device commands that open a window are ASKS_USER rows.
    // A row's edit bit in force disables it; then its object decides.
    bool bIsParameterEnabled(const ParamRef& cRef) override;
    void vApplyPeerParameter(const CParamValue& cValue) override;
    void vAskLockAgain() override;
    // Device information, the current memory record and every channel's record, counted as a load.
    void vRequestAllSettings() override;
    // 1 for channel references; device commands by their method (10: links do not repeat it).
    uint32_t ulGetParamType(const ParamRef& cRef) override;
    // A device command (channel -1); 0.
    uint32_t ulExecuteDeviceCommand(const CParamValue& cValue, CExecuteFlags cFlags);

    // ---- Channel frames (RZ6DeviceChannel.cpp) -------------------------------------------------------
    std::shared_ptr<const CChannelFrameDecoder> pcMakeChannelFrameDecoder() override;
    // Acknowledgements and whole records answer (true); a record counts a section of the load. The
    // values of a frame are applied only when every one of them leaves its object in range.
    bool bApplyPreparedChannelFrame(CPreparedChannelFrame& cFrame) override;
    // Counts a section only during a load.
    void vIncrementLoadProgress() override;

    // Option 0-3 set when its bit of the preset's recall flags is clear, 4 when bit 4 is set; false
    // for a preset above 99 or unused.
    bool bGetRecallOption(uint32_t ulPreset, uint32_t ulOption) const;
    // Filter ulIndex of a channel: an input's 8 PEQ bands then its high-pass; an output's 16 PEQ
    // bands, high-pass, low-pass. Null otherwise.
    CFilterObj* pcGetChannelObject(uint32_t ulChannel, uint32_t ulIndex);
    CDEQObj* pcGetInputDEQBand(uint32_t ulInput, uint32_t ulBand);
    CGEQObj* pcGetInputGEQ(uint32_t ulInput);
    // The panels showing the value follow it.
    void vUpdatePanels(const CParamValue& cValue);
    // Channel names with the routing mode (122) and the link bytes (127) of the current record.
    void vSendChannelNamesAndLinks();
    // A hand-made matrix change leaves a wizard's routing mode (above 1) for free routing.
    void vLeaveCrossoverRouting(CExecuteFlags cFlags);
    // An automatic limiter of the output and its linked outputs takes the high-pass frequency (0 when
    // bypassed); sent only for the output itself.
    void vFollowHighPassWithLimiter(uint32_t ulChannel, bool bSend);
    // Bypass-all of the channel's PEQ bands on or off, on its linked channels too; bands bypassed
    // before, and bands a locked preset holds, are left alone and come back as they were.
    void vToggleEQBypassAll(uint32_t ulChannel, CExecuteFlags cFlags);
    // Force Flat of an input's graphic EQ, on its linked inputs too; only the input itself sends its
    // flatten (the unit is given the links with method 127). An output does nothing.
    void vFlattenGEQ(uint32_t ulChannel, CExecuteFlags cFlags);
    // The PEQ bands of a channel and its linked channels back to their defaults at the band's own
    // frequency, bands with a lock left alone; the current settings' block(s) of those bands sent.
    void vResetPEQToDefaults(uint32_t ulChannel, CExecuteFlags cFlags);
    // The links and the PEQ bands of the current settings, for the base's channel functions.
    CChannelFunctions::Hooks cChannelFunctionHooks();

    // ---- Settings transfer, replies and firmware (RZ6DeviceTransfer.cpp) ---------------------------------
    // The family's send queue: repeats replaced (a cross-point only by the same input), and during a
    // bulk load every message but a block read goes behind the head of the queue.
    void vAddCommsMessage(CCommsMessage* pMessage) override;
    void vSyncSettings(uint32_t ulMode) override;
    void vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload) override;
    void vSerialize(CXPArchive& ar) override;
    CDeviceSettingsBlob* pcGetSettingsBlob() override;
    void vApplySettingsBlob(CDeviceSettingsBlob* pBlob) override;
    // The path names the family ("RZ6") and the image can be read: the transfer starts.
    bool bStartFirmwareUpgrade(const std::wstring& strPath) override;
    // Presets (RZ6DevicePresets): store, delete, reset, recall, wall-remote requests.
    void vStorePreset(uint32_t ulPreset) override;
    void vStoreSelectedPreset() override;
    void vDeleteSelectedPreset() override;
    void vResetCurrentSettings() override;
    void vRecallPreset(uint32_t ulPreset) override;
    void vHandleControlPanelRequest(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload) override;
    CRZ6DevicePresets& cGetPresets() { return *m_pcPresets; }
    CRZ6DeviceCommandSet& cGetCommands() { return *m_pcCommands; }
    CRZ6DeviceSync& cGetSync() { return *m_pcSync; }
    CRZ6DeviceReplies& cGetReplies() { return *m_pcReplies; }

    // ---- FIR filtering of the outputs (RZ6DeviceFIR.cpp) ---------------------------------------------
    // Taps per filtered output (256, 512, 1024) and filtered outputs at most (8, 4, 2) of FIR modes
    // 1-3; 0 for any other mode.
    static uint32_t ulGetMaxFIRTaps(uint32_t ulMode);
    static uint32_t ulGetFIRChannelCount(uint32_t ulMode);
    // The firmware is known and above 100169: it takes FIR settings.
    bool bIsFirmwareAbove100169();
    // Output 0-7 is filtered in the current settings.
    bool bIsFIRChannelEnabled(uint32_t ulOutput) const;
    // Queues a FIR configuration for settings index ulPreset (0 current, 1-100 preset): the taps of
    // each filtered output in blocks of 256 (147), the eight file names (150), then the mode, mask,
    // options and delay compensation (146). plTaps: 8 x 1024, output-major; pusDelayComp: 8;
    // pstrNames: 8. Index 0 also takes the configuration into the current settings. Nothing below
    // firmware 100170.
    void vSendFIRConfig(uint8_t ucMode, uint8_t ucMask, const int32_t* plTaps, uint32_t ulFlags,
                        const uint16_t* pusDelayComp, const CXPString* pstrNames, uint32_t ulPreset);
    // 146 with mode 0 and nothing else for the settings index (firmware above 100169 only).
    void vSendEmptyFIRConfig(uint32_t ulPreset);
    // The FIR settings held for settings index ulIndex (0-100): the whole configuration when its
    // mode is not 0, else the empty one.
    void vSendFIRSettingsOf(uint32_t ulIndex);
    // Delay compensation (taps) that lines up the main peaks of the filtered outputs, with the
    // mode's pipeline adjustment; all 0 before the adjustment when bOn is false.
    static void vComputeFIRDelayCompensation(const int32_t* plTaps, uint32_t ulMode, uint32_t ulMask,
                                             uint32_t ulTapsPerOutput, uint16_t* pusOut, bool bOn);
    // Reads a coefficient text file (numbers separated by "," or line ends) into 1024 fixed-point
    // values (x 2^24), zeros after the last; at most ulMaxCount numbers. A refused file shows why and
    // leaves plValues alone.
    // What the coefficient reader made of a text: the values (fixed point), or why it refused it.
    enum EFIRText
    {
        FIR_TEXT_OK,
        FIR_TEXT_TOO_MANY,  // more than the count, or text that is not a number list
        FIR_TEXT_GAIN_HIGH, // the sum is above 4.0, or a value beyond what 32-bit fixed point holds
    };
    static EFIRText eParseFIRCoefficients(const char* pchText, size_t nLength, uint32_t ulMaxCount,
                                          std::vector<int32_t>& vecValues);
    bool nReadFIRCoefficientsFile(const std::wstring& strPath, int32_t* plValues, uint32_t ulMaxCount);

    // ---- Family files (RZ6DeviceFiles.cpp) ---------------------------------------------------------------
    // Library "rz6lib" (every preset), preset "rz6pre" (the current settings), locked preset "rz6lpre"
    // (a password and settings with lock flags) and output channel "rz6opc" (one output's objects);
    // the output-channel files of the K37 ("k37opc") and RZ7 ("tqw57opc") families load too. A
    // loader reads the whole file into scratch records and changes nothing, telling the user why,
    // unless it is a whole, valid file of its kind and version; a loaded file's settings go to the
    // unit. A save replaces the old file only with a whole new one. True when done.
    // Firmware 0 (not known yet) or from 100121 takes locked presets.
    bool bFirmwareSupportsLockedPresets();
    bool bSaveLibraryFile(const std::wstring& strPath);
    bool bLoadLibraryFile(const std::wstring& strPath);
    bool bSavePresetFile(const std::wstring& strPath);
    bool bLoadPresetFile(const std::wstring& strPath);
    bool bSaveLockedPresetFile(const std::wstring& strPath, const CRZ6ProcObjSet& cSet,
                               const RZ6DeviceMemoryInfo& sRecord, const CXPString& strPassword);
    // The locked file read and checked into the records, its password as the file keeps it (Base64
    // text, familyfile::bStoredPasswordMatches); the window that asks for the password reads it first.
    bool bReadLockedPresetFile(const std::wstring& strPath, CXPString& strStoredPassword,
                               RZ6DeviceMemoryInfo& sRecord, CRZ6ProcObjSet& cSet);
    // With the password entered: the settings without their locks, when it is the file's.
    bool bLoadLockedPresetFile(const std::wstring& strPath, const CXPString& strEnteredPassword);
    // The settings with their locks; no password asked.
    bool bLoadLockedPresetFileNoPassword(const std::wstring& strPath);
    // Channel 4-11; the load fills the output and the outputs linked with it.
    bool bSaveOutputChannelFile(uint32_t ulChannel, const std::wstring& strPath);
    bool bLoadOutputChannelFile(uint32_t ulChannel, const std::wstring& strPath);
    bool bLoadK37OutputChannelFile(uint32_t ulChannel, const std::wstring& strPath);
    bool bLoadRZ7OutputChannelFile(uint32_t ulChannel, const std::wstring& strPath);
    // Loaded settings become the current settings and go to the unit: the record, the five blocks
    // and the FIR settings; bypass-all cleared, no preset active, the panel's graphs of ulCurves
    // (ERZ6PanelCurves) refreshed and the panel redrawn.
    void vApplyLoadedSettings(const RZ6DeviceMemoryInfo& sRecord, const CRZ6ProcObjSet& cSet,
                              uint32_t ulCurves = RZ6_CURVES_ALL);

    // Loaded presets (records and sets checked, pucUsed their used flags) replace presets 1 to their
    // count and go to the unit with their FIR settings; an unused slot is deleted there. The send
    // waits for ulExpectedReplies.
    void vApplyLoadedLibrary(const uint8_t* pucUsed, const std::vector<RZ6DeviceMemoryInfo>& vecRecords,
                             const std::vector<std::unique_ptr<CRZ6ProcObjSet>>& vecSets,
                             uint32_t ulExpectedReplies);

    // ---- Windows of the device's commands (RZ6DeviceDialogs.cpp) ------------------------------------------
    // The family's file panels; a chosen file goes to its reader or writer by its extension (another
    // extension reads nothing). True when the panel was confirmed.
    bool bSaveLibraryFileDlg();
    bool bSavePresetFileDlg();
    // The locked preset options over copies of the current settings, then the save panel: true when
    // both were confirmed.
    bool bSaveLockedPresetFileDlg();
    // Output channel 4-11 (false for any other).
    bool bSaveOutputChannelFileDlg(uint32_t ulChannel);
    bool bLoadOutputChannelFileDlg(uint32_t ulChannel);
    // "rz6lib" or "k37lib"; a library read whole and sent to a connected unit shows the transfer's
    // progress sheet until the unit's replies (or the transfer's watchdog) close it.
    bool bLoadLibraryFileDlg();
    // "rz6pre", "rz6lpre" (offered from firmware 100121 or while the firmware is not known), "k37pre"
    // and "tqw57pre"; a locked preset asks for its password only with Shift held at the start.
    bool bLoadPresetFileDlg();
    // The FIR configuration window (1 OK, 0 Cancel or none shown, 0xFFFFFFFF closed).
    uint32_t ulRunFIRConfigDialog();
    // The erase-firmware window over the versions the unit reported (method 237).
    void vShowEraseFirmwareDialog(uint32_t ulFactoryVersion, uint32_t ulUpgrade1Version,
                                  uint32_t ulUpgrade2Version) override;
    // The newest RZ6 version the core knows becomes the unit's; the System view shows it.
    void vStoreFirmwareVersion(uint32_t ulVersion) override;
    void vShowFirmwareUpdated() override;

    // ---- Imports of other families' settings files (RZ6DeviceImports.cpp) ------------------------------
    // A K37 preset file ("k37pre") into the current settings, a K37 library ("k37lib", thirty
    // presets) into presets 1-30: each converted from the K37's records onto the RZ6 defaults and
    // sent to the unit, with the FIR off. Read and refused as the family's own files are.
    bool bLoadK37PresetFile(const std::wstring& strPath);
    bool bLoadK37LibraryFile(const std::wstring& strPath);
    // An RZ7 preset file ("tqw57pre") into the current settings: inputs A-D and outputs 1-8 of the
    // RZ7's eight and eight, with their names and links; the rest keeps the RZ6 defaults.
    bool bLoadRZ7PresetFile(const std::wstring& strPath);

    // ---- Settings records --------------------------------------------------------------------------------
    // Both to the family's defaults; the record takes the name (at most 63 characters). The record's
    // reserved word, recall flags and version byte are kept.
    void vInitSettingsRecord(CRZ6ProcObjSet& cSet, RZ6DeviceMemoryInfo& sRecord, const CXPString& strName);
    // The set alone to the family's defaults (a preset's set when it is first used).
    void vInitSettingsSet(CRZ6ProcObjSet& cSet) const;
    void vInitMemoryRecord(RZ6DeviceMemoryInfo& sRecord, const CXPString& strName) const;
    // The set and record of a settings index: 0 the current settings, 1-100 preset 0-99; null above.
    CRZ6ProcObjSet* pcGetSettings(uint32_t ulIndex);
    RZ6DeviceMemoryInfo* pcGetMemoryInfo(uint32_t ulIndex);
    // The bypass-all-EQ state of every channel cleared (settings loaded whole).
    void vClearEQBypassAll();

    // The reply wait of a message: the longer one when the device was made with a link context
    // (the factory and discovery make every device without one).
    int32_t lReplyWait(int32_t lWaitMs, int32_t lLinkedWaitMs) const
    {
        return m_pLinkContext ? lLinkedWaitMs : lWaitMs;
    }
    const void* m_pLinkContext = nullptr;

    // ---- Members, in order
    // --------------------------------------------------------------------------------- Settings from the
    // device or a recall are being applied: they do not mark the preset modified.
    bool m_bApplyingSettings = false;
    RZ6DeviceInfo m_cInfo;
    RZ6NetworkSettings m_cNetworkSettings;
    RZ6NetworkSettings m_cNetworkSettingsEdit; // the panel's copy, refreshed when settings arrive
    RZ6DeviceMemoryInfo m_cCurrentMemoryInfo;
    std::array<RZ6DeviceMemoryInfo, RZ6_NUM_PRESETS> m_acPresetMemoryInfo{};
    std::array<uint8_t, RZ6_NUM_PRESETS> m_abPresetUsed{};
    // Built when first used, at the family's defaults (CPresetImages).
    CPresetImages<CRZ6ProcObjSet, RZ6_NUM_PRESETS> m_acPresetProcObjs;
    CRZ6ProcObjSet m_cCurrentProcObjs;
    uint32_t m_ulSelectedPreset = 0;
    // Calibration record of the unit; its last word is the serial number.
    std::array<uint8_t, 60> m_acCalInfo{};
    std::array<uint8_t, RZ6_NUM_CHANNELS> m_abEQBypassAll{};
    std::array<uint32_t, RZ6_NUM_CHANNELS> m_aulEQBypassSaved{}; // bit per PEQ band bypassed by it
    bool m_bNetworkEditorShown = false;
    bool m_bShiftHeldAtOpen = false;
    bool m_bDialogOpen = false; // the routing wizard runs for this device
    bool m_bShowGlobalEQ = false;
    uint32_t m_ulStatusWord = 0;
    std::wstring m_strFirmwarePath;
    std::unique_ptr<CXPImage> m_pcOEMLogo;

    // The device's parts, made by vMakeTransferParts in the constructor.
    std::unique_ptr<CRZ6DeviceSync> m_pcSync;
    std::unique_ptr<CFirmwareBlockTransfer> m_pcFirmwareTransfer;
    std::unique_ptr<CRZ6DeviceReplies> m_pcReplies;
    std::unique_ptr<CRZ6DevicePresets> m_pcPresets;
    std::unique_ptr<CRZ6DeviceCommandSet> m_pcCommands;
    // Set and reset on the main thread under the comms mutex; the reply handlers read it under it.
    std::unique_ptr<IRZ6Panel> m_pControlPanel;

private:
    void vMakeTransferParts();
};

// The core's creator of the family's devices: null for a code that is not an RZ6 code of the
// device-type table.
CDevice* pcCreateRZ6Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName);
