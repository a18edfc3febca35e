#pragma once
// The device class of the J9 family: the small processor with two inputs and two or four outputs
// (ten type codes, among them partner-brand variants of the same hardware), 25 stored presets and
// no PIN. Channel indexes 0..inputs-1 are the inputs, then the outputs, in every reference and
// message; the memory record's names and links use slots 0-3 for inputs and 4-7 for outputs.
//
// One class, several sources, by topic:
//   J9Device.cpp          models, construction, defaults, system-file archive, validation
//   J9DeviceMessages.cpp  queue, go-online sync, device-level replies, firmware start
//   J9DeviceParams.cpp    parameter access: the family's rows of the base's parameter table
//   J9DeviceCommands.cpp  command handler, presets, linking, the active preset's mark
//   J9DeviceChannel.cpp   channel frames: acknowledgements and a channel's read, applied whole
//   J9DeviceFiles.cpp     library and preset files, the commands that open them
//   J9DeviceCopy.cpp      copy and paste, copies for links, output-channel file, small queries
//   J9DevicePanel.cpp     the control panel: built on opening, its view and channel commands
//   J9DeviceTile.cpp      the side bar row and the System Monitor tile
//
// Threads: the comms thread runs the reply handlers; the main thread the commands and panels.

#include "core/DeviceTypeTable.h"
#include "devices/common/AskingWindows.h"
#include "devices/common/ParameterTableDevice.h"
#include "devices/common/PresetImages.h"
#include "devices/common/SectionTransfer.h"
#include "devices/common/SettingsSync.h"
#include "devices/j9/J9Constants.h"
#include "devices/j9/J9DeviceInfo.h"
#include "devices/j9/J9DeviceMemoryInfo.h"
#include "devices/j9/J9ProcObjSet.h"

#include <cstdint>
#include <memory>
#include <string>

class CFirmwareBlockTransfer;
class IJ9Panel;
struct J9CopyRecord;
class CXPImage;

extern CCore* g_pCore; // the program's core (core/Core.h)

// The platform's windows it opens give up the lock of an asking command while they are open
// (CAskingWindows).
class CJ9Device : public CParameterTableDevice, protected CAskingWindows
{
public:
    // The settings image, the current record and the 50 preset records at their defaults.
    CJ9Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName,
              const uint8_t* ucMAC = nullptr);
    ~CJ9Device() override;

    // ---- Models ------------------------------------------------------------------------------------
    static bool bIsJ9Model(int32_t lModel);
    // 2 inputs; 2 or 4 outputs; 0 for another type code.
    static uint32_t ulGetModelInputs(int32_t lModel);
    static uint32_t ulGetModelOutputs(int32_t lModel);
    // Entry of the model's firmware line in the core's newest-firmware table, or -1.
    static int32_t lGetFirmwareLine(int32_t lModel);
    // Limiter and compressor threshold maxima in 1/100 dB (1400 and 2200, 1200 and 1200 for 223
    // and 229, 0 for another type code): the panel's bounds and the thresholds' offsets.
    int32_t nGetMaxLimiterThreshold() const;
    int32_t nGetMaxCompressorThreshold() const;

    // ---- Virtual operations of CDevice ---------------------------------------------------------------
    void vReserved0() override {}
    uint32_t ulReserved1() override { return 0; }
    // System-file form after the base record: int32 1, device information, current image and record,
    // then the used presets among 1-25 (count, then slot index, record and image of each). A count
    // or slot index outside the 25 presets stops the device's load.
    void vSerialize(CXPArchive& ar) override;
    bool bValidateLoadedSettings(CXPString& strError) override;
    uint32_t ulGetNumChannels() override { return m_ulModelInputs + m_ulModelOutputs; }
    uint32_t ulGetMaxChannels() override { return J9_MAX_CHANNELS; }
    uint32_t ulGetNumInputs() override { return m_ulModelInputs; }
    uint32_t ulGetNumOutputs() override { return m_ulModelOutputs; }
    // The side bar's row and the System Monitor tile (J9DeviceTile.cpp).
    int32_t vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile) override;
    int32_t nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly, const CXPRect& rcArea) override;
    CXPRect cGetTileChannelRect(IGraphicsContext* pContext, const CXPRect& rcArea) override;
    uint32_t ulGetFirmwareVersion() override { return m_sDeviceInfo.ulGetFirmwareVersion(); }
    // The version is known (not 0) and below the newest of the model's line.
    bool bIsFirmwareUpdateAvailable() override;
    // The device runs the newest version of its line (nothing without a line); the panel shows it.
    void vStoreFirmwareVersion(uint32_t ulVersion) override;
    void vShowFirmwareUpdated() override;
    uint32_t ulGetLatestFirmwareVersion() override;
    std::wstring strGetLatestFirmwarePath() override;
    uint32_t ulGetDeviceFamily() override { return DEVICE_FAMILY_J9; }
    // Device-level replies (J9DeviceMessages.cpp).
    void vHandleDeviceMessage(int32_t lMethod, uint32_t ulLength, const uint8_t* pchPayload) override;
    // Queues with the repeat rule; during a bulk load behind the message in flight (not a block
    // request). Superseded changes go (a filter band or a cross-point only by a change of the same one).
    void vAddCommsMessage(CCommsMessage* pMessage) override
    {
        vQueueCommsMessage(pMessage, eQueueAtEndUnlessBulk, false);
    }
    // 0 fetches the unit's settings and presets; any other mode sends the system file's.
    void vSyncSettings(uint32_t ulMode) override;
    // False, with nothing sent and no transfer running, when the image cannot be read.
    bool bStartFirmwareUpgrade(const std::wstring& strPath) override;
    bool bFirmwareHeaderBitReversed() override { return true; }
    // Parameter access and the entry of every command (J9DeviceParams.cpp: channel changes go to the
    // rows, device commands to J9DeviceCommands.cpp). The value, locked, shared, linkable and
    // asks-the-user queries are the rows' (CParameterTableDevice).
    uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags) override;
    bool bIsParameterEnabled(const ParamRef& cRef) override;
    bool bIsParameterHidden(const ParamRef& cRef) override;
    void vApplyPeerParameter(const CParamValue& cValue) override;
    // Queues the device information, the current record and every channel's read.
    void vRequestAllSettings() override;
    // Bit 7 of the active-preset byte: false clears it; true sets it while a preset is active, no
    // read-back is being applied and it is clear, and the controls showing the name follow.
    void vSetPresetModified(bool bModified) override;
    // Channel frames: decoded by the family's decoder (J9ChannelFrameDecoder.h), applied here.
    std::shared_ptr<const CChannelFrameDecoder> pcMakeChannelFrameDecoder() override;
    bool bApplyPreparedChannelFrame(CPreparedChannelFrame& cFrame) override;
    // Copies (J9DeviceCopy.cpp). The channel menu's items 1-10 on a channel: 1 load an output-channel
    // file, 3-5 copy an input, an output or the device, 6-10 paste them (9 and 10 the EQ only) into
    // the channel's link group; a paste takes only a buffer of its kind.
    void vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulChannel) override;
    // A J9 source's groups the link's flag word leaves in (bit 0x2 set: each further bit leaves one
    // group out); another family's device copies nothing. No preset stays active.
    void vCopySettingsFromDevice(CDevice* pSource, uint32_t ulParts) override;
    void vCopyChannelFromDevice(CDevice* pSource, uint32_t ulSourceChannel, uint32_t ulTargetChannel,
                                uint32_t ulParts) override;
    // Clipping: the channel's level above -1 dB while connected.
    bool bIsChannelClipping(uint32_t ulChannel) override;
    CXPRect cGetSysMonItemRect(const CXPRect& rcTile) override;
    // The control panel (J9DevicePanel.cpp): built on first opening through the family's interface
    // services (main thread), then kept for the device's life.
    CBaseControlPanel* pcGetControlPanel() override;
    IDevicePanel* pcGetDevicePanel() const override;
    void vOpenControlPanel() override;
    void vBuildControlPanel();
    IJ9Panel* pcGetPanel() const { return m_pControlPanel.get(); }
    // The name of a channel (inputs, then outputs, as every caller counts them); empty for another.
    // The record keeps output names from slot 4 on, so a two-input model's outputs are not at their
    // channel's slot.
    CXPString strGetChannelName(uint32_t ulChannel) override;
    // The record's name and link slot of a channel.
    uint32_t ulNameSlot(uint32_t ulChannel) const;

    // ---- Settings records --------------------------------------------------------------------------
    // The image to the model's defaults (meters at the floor, thresholds offset by the model's
    // maxima) and the record's links, channel names and name; the record's sample rate, recall flags
    // and other words are left.
    void vInitSettingsRecord(CJ9ProcObjSet& cSettings, J9DeviceMemoryInfo& sRecord,
                             const CXPString& strName) const;
    void vInitSettingsImage(CJ9ProcObjSet& cSettings) const;
    // Links each slot alone; input slots "Input A".."Input B", every other slot "Output n" with
    // n = slot - 3 (so a two-input model's unused input slots read "Output -1" and "Output 0").
    void vInitChannelNames(J9DeviceMemoryInfo& sRecord) const;
    // The image and record of a preset number (0 current, 1-50 presets), or null.
    CJ9ProcObjSet* pcGetSettings(uint32_t ulPreset);
    J9DeviceMemoryInfo* pcGetMemoryInfo(uint32_t ulPreset);
    // The slot (0-49) holds a preset.
    bool bIsPresetUsed(uint32_t ulSlot) const
    {
        return ulSlot < J9_PRESET_SLOTS && m_ucPresetUsed[ulSlot] != 0;
    }

    // ---- Settings transfer (J9DeviceMessages.cpp) ---------------------------------------------------
    // The memory record (lKind 125) or section 0/1 message of preset number 0-25 (0 current); null
    // for another. Owned by the caller until queued.
    CCommsMessage* pcBuildSectionMessage(uint32_t ulPreset, int32_t lKind) const;
    // Queues the memory record and both sections of preset number 0-25.
    void vQueueSettingsImage(uint32_t ulPreset);
    // Method 113 with the device's name (at most 49 bytes, zero-terminated in its 50-byte field).
    void vQueueDeviceName();
    // Queues section 0 and/or 1 of preset number 0-25.
    void vQueueSections(uint32_t ulPreset, bool bInputs, bool bOutputs);
    // Queues 117 with the name of preset slot 0-24.
    void vQueuePresetName(uint32_t ulSlot, bool bNoRepeat);
    // Queues a request of one int32 word.
    void vQueueJ9Request(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lValue,
                         bool bNoRepeat = false, int32_t lWaitMs = 30);
    // Queues the read of every channel (104 on channel c, object -1).
    void vQueueChannelReads();
    uint32_t ulCountUsedDevicePresets() const;
    // Words of a meter report of a model with nInputs inputs.
    static uint32_t ulGetMeterWords(uint32_t nInputs);

    // ---- Family files (J9DeviceFiles.cpp) -----------------------------------------------------------
    // Preset file ("m62pre": the current memory record and image) and library ("J9lib": int32 1, the
    // 50 used flags, then the record and image of presets 1-25). Loads read the whole file first and
    // change nothing, with a message, unless it is a complete file of a known version whose used
    // images are valid; a library without a used preset is refused. A loaded preset file becomes the
    // current settings with no active preset; a library replaces presets 1-25 and sends them (unused
    // ones deleted on the unit). Saves answer false, the old file kept, when they could not write.
    bool bSavePresetFile(const std::wstring& strPath);
    bool bLoadPresetFile(const std::wstring& strPath);
    bool bSaveLibraryFile(const std::wstring& strPath);
    bool bLoadLibraryFile(const std::wstring& strPath);
    // Locked preset file ("m62lpre": int32 1, the password Base64-encoded as a string, the record and
    // an image whose objects carry lock flags). Read whole and checked first (refusals shown, false),
    // handing back the stored password as the file keeps it (Base64 text, checked by
    // familyfile::bStoredPasswordMatches); the locks kept (no password asked) or cleared (the
    // password matched, which the family's window checks).
    bool bSaveLockedPresetFile(const std::wstring& strPath, const CJ9ProcObjSet& cSettings,
                               const J9DeviceMemoryInfo& sRecord, const CXPString& strPassword);
    bool bReadLockedPresetFile(const std::wstring& strPath, CXPString& strStoredPassword,
                               J9DeviceMemoryInfo& sRecord, CJ9ProcObjSet& cImage);
    bool bLoadLockedPresetFileNoPassword(const std::wstring& strPath);
    // The password path: the file read whole and checked, then the password window; a matching
    // password loads the file with every lock lifted, a wrong one is told and changes nothing.
    bool bLoadLockedPresetFileWithPassword(const std::wstring& strPath);
    // Command 20: the preset file's save panel; with Shift held the locked preset options window
    // over copies of the current settings, then the locked file's save panel (refused while the
    // current settings carry locks). Command 21: the open panel of both preset files; a locked one
    // keeps its locks, or with Shift held asks the password and lifts them.
    void vSavePresetFileDlg();
    void vLoadPresetFileDlg();
    void vApplyUnlockedPreset(const J9DeviceMemoryInfo& sRecord, const CJ9ProcObjSet& cImage);

    // Output-channel file ("w62opc": version 1, the output's gain, delay, limiter, eight PEQ bands,
    // high-pass and low-pass); output channels only. A load reads the whole file first and gives it to
    // the output's link group, or changes nothing.
    bool bSaveOutputChannelFile(uint32_t ulChannel, const std::wstring& strPath);
    // The channel menu's items: the open or save panel of "w62opc" files, then the load or save of
    // the output channel; true when a file was chosen.
    bool bLoadOutputChannelFileDlg(uint32_t ulChannel);
    bool bSaveOutputChannelFileDlg(uint32_t ulChannel);
    bool bLoadOutputChannelFile(uint32_t ulChannel, const std::wstring& strPath);
    // "IP : ...", "MAC : ...", "Sample Rate : ...", "Firmware Version : ..." lines.
    CXPString strGetDeviceInfoText();
    // dB of a channel's level meter; -200 while not connected, 0 for no such channel.
    float fGetMeterLevel(uint32_t ulChannel);

    // ---- Parameters and commands ---------------------------------------------------------------------
    static const CParameterTable& cParameterTable();
    // Filter band (inputs 0-5 PEQ, 6 high-pass; outputs 0-7 PEQ, 8 high-pass, 9 low-pass) and
    // dynamic-EQ band 0-1 of a channel of the current settings, or null.
    CFilterObj* pcGetFilter(uint32_t ulChannel, uint32_t ulBand);
    CDEQObj* pcGetDynamicEQ(uint32_t ulChannel, uint32_t ulBand);
    // Recall option 0-3 of used listed preset 0-19 (options 1-3 stored inverted); false otherwise.
    bool bGetRecallFlag(uint32_t ulPreset, uint32_t ulOption) const;
    void vSetRecallFlag(uint32_t ulPreset, uint32_t ulOption, bool bOn);
    // Both channels on one side and a's link byte holds b.
    bool bIsChannelLinked(uint32_t a, uint32_t b) const;
    // Stores the link bytes of the eight slots, sends them, gives each group the settings of its
    // lowest member and queues both sections.
    void vSetLinking(const uint8_t aucMasks[J9_NAME_SLOTS]);
    // One channel's processing onto another of the same side, within the current settings; nothing
    // is sent (matrix gains and names stay).
    void vCopyChannelSettings(uint32_t ulFrom, uint32_t ulTo);
    // The limiter attack of the output and its linked outputs follows the high-pass frequency (0
    // while bypassed): after a high-pass change only automatic limiters, each after its own
    // high-pass; after a limiter was made automatic every linked one after this output's.
    void vFollowHighPass(uint32_t ulChannel, bool bSend, bool bOnlyAutomatic);
    // Presets selected in the list (0-19): store, recall by its options, delete.
    void vStoreSelectedPreset() override;
    void vRecallSelectedPreset();
    void vDeleteSelectedPreset() override;
    // The panel's commands: views 0-2, channel selection 3 and the preset rename 11; false for
    // another method. What the view and channel buttons show (pressed or not).
    bool bExecutePanelCommand(const CParamValue& cValue);
    CParamValue cGetPanelValue(const ParamRef& cRef) const;
    // The panel follows the sample rate.
    void vUpdatePanelSampleRate();
    // Queues 122 with the eight channel names.
    void vSendChannelNames();
    // The controls showing the value follow it.
    void vUpdatePanels(const CParamValue& cValue);
    // Queues a channel change's message when it is to be sent and the program is online.
    void vQueueChannelMessage(std::unique_ptr<CCommsMessage> pcMessage, bool bSend, bool bNoRepeat);

    // The shared "WarningIconSVG" while any J9 device exists, else null.
    static CXPImage* pcGetWarningIcon();

    // ---- Members -----------------------------------------------------------------------------------
    // While set, changes do not mark the active preset modified (values read back from the unit).
    bool m_bSuppressPresetModified = false;
    J9DeviceInfo m_sDeviceInfo;
    J9DeviceMemoryInfo m_sCurrentMemoryInfo; // "Current Settings"
    // Built when first used; a record never used reads "Preset n" with the model's channel names.
    CPresetImages<J9DeviceMemoryInfo, J9_PRESET_SLOTS> m_sPresetMemoryInfo{
        [this](J9DeviceMemoryInfo& s, size_t nSlot) { vInitPresetRecord(s, nSlot); }};
    uint8_t m_ucPresetUsed[J9_PRESET_SLOTS] = {};
    CPresetImages<CJ9ProcObjSet, J9_PRESET_SLOTS> m_cPresetSettings{[this](CJ9ProcObjSet& s)
                                                                    { vInitSettingsImage(s); }};
    // The 44-byte payload of the last method-128 reply.
    uint32_t m_ulReply128Words[11] = {};
    int32_t m_nSelectedPreset = 0; // 0-19, the preset list's selection
    std::wstring m_strFirmwarePath;
    CJ9ProcObjSet m_cCurrentSettings;
    std::unique_ptr<CXPImage> m_pcLogo;
    std::unique_ptr<IJ9Panel> m_pControlPanel;

protected:
    CCore* pcGetCore() const { return m_pCore ? m_pCore : g_pCore; }

private:
    // The inputs and outputs of the model, looked up once when the device is made: every change of a
    // channel is checked against them.
    const uint32_t m_ulModelInputs;
    const uint32_t m_ulModelOutputs;

    void vExecuteDeviceCommand(const CParamValue& cValue, bool bSend);
    // A checked file's records become the current settings, are sent, and no preset stays active.
    void vApplyLoadedSettings(const J9DeviceMemoryInfo& sRecord, const CJ9ProcObjSet& cImage);
    // The commands of bAsksUser, run without the core's lock.
    void vExecuteAskingCommand(const CParamValue& cValue);
    void vQueueDeviceMessage(int32_t lMethod, const uint8_t* pchPayload, uint32_t ulLength, int32_t lWaitMs);
    void vRedrawPanel();
    // Peers read the device again (1009, value 0).
    void vAnnounceSettingsReplaced();
    void vPasteInput(const J9CopyRecord& cBuffer, uint32_t ulChannel, bool bEQOnly);
    void vPasteOutput(const J9CopyRecord& cBuffer, uint32_t ulChannel, bool bEQOnly);
    void vHandleDeviceInfo(uint32_t ulLength, const uint8_t* p);
    void vHandleMeters(uint32_t ulLength, const uint8_t* p);
    // The Mixer view lists the presets: drawn again whole when a read of the unit changed them.
    void vRedrawPresetList();
    CSettingsSync::Hooks cSyncHooks();
    CSectionTransfer::Hooks cSectionHooks();
    CSectionTransfer::Layout cSectionLayout() const;

    // The firmware upgrade, the go-online sync and the record-and-sections transfer, over the
    // family's numbers.
    std::unique_ptr<CFirmwareBlockTransfer> m_pcFirmwareTransfer;
    std::unique_ptr<CSettingsSync> m_pcSettingsSync;
    std::unique_ptr<CSectionTransfer> m_pcSections;

    void vInitPresetRecord(J9DeviceMemoryInfo& sRecord, size_t nSlot) const;
    // A system file's device part named a preset outside 1-25: told by bValidateLoadedSettings.
    CXPString m_strLoadError;
};

// The device factory's creator of the family: a new device for a J9 type code, else null.
CDevice* pcCreateJ9Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName);
