#pragma once
// The device class of the touch-screen wall remote (type codes 405-407): its settings record, the
// page table that orders and types its panes, its users, the clock offset and its uploads. Every
// message to it is on channel -1 and goes through the queue, new messages at the end.
//
// One class, several sources, by topic:
//   HB6Device.cpp          models, construction, system-file archive, validation, lock, firmware
//   HB6DeviceMessages.cpp  queue, go-online sync, the senders, the reply handler
//   HB6Uploads.cpp         screensaver, logo and display-flash uploads (a part of its own)
//   HB6DeviceEditing.cpp   the panel's editing: panes, users, colours, the IP editor, peers
//
// Threads: the comms thread runs the reply handler; the main thread the commands and panels.

#include "core/DeviceFirmwareCompatibility.h"
#include "core/DeviceTypeTable.h"
#include "devices/common/AskingWindows.h"
#include "devices/common/ParameterTableDevice.h"
#include "devices/remotes/HB6Constants.h"
#include "devices/remotes/HB6DeviceSettings.h"
#include "devices/remotes/HB6ItemData.h"
#include "devices/remotes/HB6Panel.h"
#include "devices/remotes/HB6TimedPresetRecallItemData.h"
#include "devices/remotes/HB6Uploads.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CFirmwareBlockTransfer;
class CXPImage;
class CPINGate;
class CRemoteFileUser;
class CSettingsSync;
struct CDeviceModelLock;

class CHB6Device : public CParameterTableDevice, protected CAskingWindows, public IDeviceFirmwareCompatibility
{
public:
    CHB6Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName,
               const uint8_t* ucMAC = nullptr);
    ~CHB6Device() override;

    static bool bIsHB6Model(int32_t lModel) { return lModel >= 405 && lModel <= 407; }

    // ---- Virtual operations of CDevice ---------------------------------------------------------------
    void vReserved0() override {}
    uint32_t ulReserved1() override { return 0; }
    // After the base record: int32 1, the settings record, the users (count, then each), the 100
    // page-table rows, the panes (count, then slot and type of each) and the timed presets. A load
    // refuses, and stops at, a user count above 10, a pane count above 100, a pane slot outside
    // 0-99 or a pane type outside 1-8 (nothing after it could be read in step).
    void vSerialize(CXPArchive& ar) override;
    bool bValidateLoadedSettings(CXPString& strError) override;
    void vHandleDeviceMessage(int32_t lMethod, uint32_t ulLength, const uint8_t* pchPayload) override;
    // The side bar's tile, 40 high (also without a context): the model's background and logo, name
    // and model line, status light, warning (an update, a clock off by more than a minute or a pane's
    // device missing) and a locked unit's PIN and lock icon.
    int32_t vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile) override;
    int32_t nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly, const CXPRect& rcArea) override;
    CXPRect cGetTileChannelRect(IGraphicsContext* pContext, const CXPRect& rcArea) override;
    bool bIsLocked() override { return (m_cSettings.m_ulLockWord & 0xFFFFu) != 0; }
    bool bFirmwareHeaderBitReversed() override { return true; }
    bool bStartFirmwareUpgrade(const std::wstring& strPath) override;
    uint32_t ulGetFirmwareVersion() override { return m_cSettings.m_ulFirmwareVersion; }
    bool bIsFirmwareUpdateAvailable() override;
    void vStoreFirmwareVersion(uint32_t ulVersion) override;
    void vShowFirmwareUpdated() override;
    uint32_t ulGetLatestFirmwareVersion() override;
    std::wstring strGetLatestFirmwarePath() override;
    uint32_t ulGetDeviceFamily() override { return DEVICE_FAMILY_HB6; }
    uint32_t ulGetPrefixLength() override { return m_cSettings.m_ucPrefixLength; }
    bool bSupportsDHCPReset() override { return true; }
    // Targets by MAC, over the panes of the used rows and then the ten timed presets: the
    // GF-series panes learn the model type of the device with that MAC; a replaced MAC is replaced
    // everywhere (true when any target had it); every target has a MAC.
    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC, int32_t lModelId) override;
    bool bReplaceDeviceMAC(const uint8_t* ucOldMAC, const uint8_t* ucNewMAC) override;
    bool bAllRemoteTargetsResolved() override;
    // Targets with no MAC that name the device id take its MAC.
    void vResolveTargetsOfDevice(int32_t lDeviceId, const uint8_t* ucMAC) override;
    // Whether the devices the row's pane controls are there: a target known by MAC when a device of
    // the core has that MAC, one not yet known by MAC (preset, gain and routing panes) when a device
    // has its id; a source-select pane tests only its outputs known by MAC, a GF-series pane only its
    // states whose sources are all known by MAC; the other panes always pass. False for a row
    // without a pane.
    bool bPaneDevicesAvailable(uint32_t ulRow);
    // Every used row with a pane passes.
    bool bAllPaneDevicesAvailable();
    // A processor's gain table for the remote's panel, passed on unchanged (136, no reply awaited).
    void vSendControlPanelGains(uint32_t ulLength, const uint8_t* pchTable) override;
    // Device-level parameters (channel -1) are the family's rows (HB6ParameterTable.h), changed,
    // read and asked through the base (CParameterTableDevice); any other reference is no parameter
    // of the remote. The lock command asks PINs (ASKS_USER rows): run by the core without its lock.
    bool bIsParameterEnabled(const ParamRef& cRef) override;
    // A shared change goes to peer copies of the program (the rows say which); another reference
    // is told on standard output.
    bool bIsParameterSharedWithPeers(const CParamValue& cValue) override;
    // A peer's change: the settings commands run again and reach the remote; the editing commands
    // read the whole remote again; the lock closes the panel and reads the lock state again.
    void vApplyPeerParameter(const CParamValue& cValue) override;
    CBaseControlPanel* pcGetControlPanel() override;
    IDevicePanel* pcGetDevicePanel() const override;
    // A double click on the tile or the side bar row: the panel opens, for the PIN of a locked remote.
    void vOpenControlPanel() override;
    // Repeats of the new message go, unless they are kept; the new one goes at the end. The base
    // removes them and appends under the link's queue mutex: callers never hold it, so no sender
    // takes it twice.
    void vAddCommsMessage(CCommsMessage* pMessage) override
    {
        vQueueCommsMessage(pMessage, eQueueAtEnd, false);
    }
    // 0 reads the remote's state into the model; any other mode sends the model to the remote.
    void vSyncSettings(uint32_t ulMode) override;

    // "Firmware Version : a.b.c.d" and "MAC : decimal / hexadecimal", each line ending in a line feed.
    std::string strGetDeviceInfoText() const;
    // The remote's address is set by hand, not by DHCP: the panel's network editor is open and shows
    // the address being edited.
    bool bIsStaticIPEnabled() const { return m_bIPEditorOpen; }
    // The name of user nIndex (0-9); empty for an empty entry or an index out of the table.
    std::string strGetUserName(int32_t nIndex) const;

    // ---- Lock --------------------------------------------------------------------------------------
    // Sends the lock word (131) and keeps it; the undo history goes.
    void vLockDevice(uint32_t ulLockWord);
    // Keeps the high half of the lock word, PIN 0, and sends that.
    void vUnlockDevice();
    // The lock command, through the family base's PIN gate: a locked remote asks its PIN and
    // unlocks; an unlocked one asks a new PIN (not 0000) and its confirmation, and locks.
    void vLockCommand();

    // ---- Firmware and panes ------------------------------------------------------------------------
    // A firmware above 100413 takes every pane; an older one none of the GF-series source selects.
    bool bSettingsCompatibleWithFirmware(uint32_t ulFirmwareVersion) const;
    // The same, with the warning the device-matching window shows when it is false.
    bool bSettingsSendableToFirmware(uint32_t ulFirmwareVersion, std::string& strWarning) const override;
    // A gain pane whose targets include one whose word 2 is 1 or 12 may not raise its gain above 0
    // (HB6PaneParameters.cpp, as the other lookups the pane rows ask).
    static bool bIsGainPaneZeroCapped(const CHB6ItemData& cPane);
    // Used page-table rows: those at the front whose type byte is not 0.
    uint32_t ulGetUsedRowCount() const;

    // ---- Senders (HB6DeviceMessages.cpp) ------------------------------------------------------------
    void vSendDisplaySettingsMessage();
    void vSendDeviceNameMessage();
    void vSendUserInfoUpdateMessage();
    void vSendPageInfoUpdateMessage();
    // The pane of the slot (nothing for an empty slot, or a pane above the message buffer); with the
    // pane rows (HB6PaneParameters.cpp), whose every change sends it.
    void vSendPaneUpdateMessage(int32_t lSlot);
    void vSendTimedPresetUpdateMessage(int32_t lRow);
    void vSendTimedPresetHeaderUpdateMessage();
    // A request of one int32 word; bKept: no later repeat removes it.
    void vQueueHB6Request(int32_t lMethod, int32_t lValue, bool bKept = false);
    // A message of the payload (a reply awaited, 30 ms); bKept as above.
    void vQueueHB6Message(int32_t lMethod, const void* pPayload, uint32_t ulLength, bool bKept = false);

    // ---- Copy and paste (HB6DeviceCopy.cpp) ------------------------------------------------------------
    // Copy: the whole model, deep, into the core's wall-remote copy buffer (the other buffers
    // emptied). Paste: the buffer's model into this remote, which keeps its MAC and firmware
    // version, then everything sent again; refused (false, with its message) when the copy needs a
    // firmware this remote lacks. The menu's items 1 and 2 run them.
    void vCopyDevice();
    bool bPasteDevice();
    void vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulChannel) override;
    // The panel's right click: the "Copy Device" / "Paste Device" menu.
    void vOnPanelRightClick();

    // ---- Editing (HB6DeviceEditing.cpp) -----------------------------------------------------------------
    // The panel, built on first use on the main thread (null without the family's services).
    IHB6Panel* pcGetPanel();
    // The add-pane menu's item (tags 3, 4, 5, 35, 63, 103, 104, 129): a new pane of that type in the
    // first free slot, on a new last row every user may use; refused with its message at 100 rows.
    void vAddPane(int32_t lTag);
    void vShowAddPaneMenu();
    // What the editors add to a pane or timed preset.
    enum EHB6Addition : int32_t
    {
        ADD_PRESET,
        ADD_GAIN,
        ADD_MUTE,
        ADD_OUTPUT,
        ADD_STATE,
        ADD_SOURCE,
    };
    // Asked by the editors before they add to a pane (or timed preset) of that encoded size: false,
    // with the refusal shown, once it is above 1400 bytes, so a pane never grows more than one
    // addition past that.
    static bool bMayAddTo(int32_t lEncodedSize, EHB6Addition eAddition);
    // The colour panel for the selected pane or the bezel; its answer comes back through the setters.
    void vPickPaneColour();
    void vPickBezelColour();
    void vSetSelectedPaneColour(uint32_t ulColour);
    void vSetBezelColour(uint32_t ulColour);
    // "%d:%d:%d:%d": an amplifier's address, its four bytes in stored order with colons between them.
    static std::string strFormatAddressColons(const uint8_t* pucAddress);
    // The pane of the selected row when it is of the type (0: any type), or null.
    CHB6ItemData* pcGetSelectedPane(int32_t lType = 0) const;
    // The selected pane's message again (nothing without a pane).
    void vResendSelectedPane();
    void vDeleteSelectedPane();
    // The selected row's entry and row lTo's change places; the selection follows the pane.
    void vMovePane(int32_t lTo);
    void vAddUser();
    void vDeleteSelectedUser();
    // The computer's local date and time (167); the RTC frequency (174); the network settings (188).
    void vSendDeviceTime();
    void vSendRTCFrequency();
    void vSendIPSettingsMessage();
    // Opens (a copy of the stored settings, the current address when none is stored) or closes the
    // network editor.
    void vSetIPEditorOpen(bool bOpen);
    // The editor's settings checked and stored, then sent; false (with its message) when refused.
    bool bApplyIPSettings();
    // The controls read again, and the panel redrawn.
    void vRefreshPanel();
    void vRedrawPanel();
    // The interface message (a redraw) queued for the panel, from any thread.
    void vPostRedraw(uint32_t ulMessage);

    // ---- Uploads -----------------------------------------------------------------------------------
    // Each asks for its file (PNG, or "bin" for the display flash); false when the user cancelled.
    // Images are refused while the remote is offline.
    bool vLoadScreensaverImage();
    bool vLoadLogoImage();
    bool vLoadEVEFlashFile();
    // Checks the file and sends its first block, under the core's lock and then the link's, which the
    // reply handler holds (the main thread); the watchdog is armed while the remote is online.
    // False, with the refusal shown, when the file is refused.
    bool bStartUpload(CHB6Uploads::EKind eKind, const std::wstring& strPath);
    // The upload started and, while the remote is online, the progress sheet run until the upload
    // ends (main thread).
    void vRunUpload(CHB6Uploads::EKind eKind, const std::wstring& strPath);
    // The uploads' state: read or changed under the link's lock (m_cCommsMutex) only.
    CHB6Uploads& cUploads() { return *m_pcUploads; }
    // 15 s without the next reply of an upload: the progress sheet closes and the user is told the
    // connection was lost. Nothing once the upload ended.
    void vOnUploadWatchdog(CHB6Uploads::EKind eKind);
    // The one progress sheet of the uploads is shown. The two updates pass it a share (0-99), or
    // close it above 99; false when no sheet is shown.
    bool bIsUploadProgressShown();
    bool bUpdateImageUploadProgress(int32_t nPercent);
    bool bUpdateEVEFlashProgress(int32_t nPercent);

    // ---- Model -------------------------------------------------------------------------------------
    CHB6DeviceSettings m_cSettings;
    CHB6DeviceSettings m_cEditSettings;
    std::array<uint32_t, HB6_MAX_PANES> m_aulPageTable{};
    std::array<std::unique_ptr<CHB6ItemData>, HB6_MAX_PANES> m_apcPanes;
    std::array<std::unique_ptr<CRemoteFileUser>, HB6_MAX_USERS> m_apcUsers;
    std::array<CHB6TimedPresetRecallItemData, HB6_TIMED_PRESETS> m_acTimedPresets;
    // Editor state, never stored: the selected page row, state rows (the source-select and GF-series
    // editors share one), timed preset and user; the GF-series editor's source type and channel;
    // the network editor's flag (m_cEditSettings is its copy).
    int32_t m_nSelectedRow = 0;
    int32_t m_nSelectedStateRow = 0;
    int32_t m_nSelectedKVXStateRow = 0;
    int32_t m_nSelectedTimedPreset = 0;
    int32_t m_nSelectedUser = 0;
    int32_t m_nGFSourceType = 0;
    int32_t m_nGFSourceChannel = 0;
    bool m_bIPEditorOpen = false;
    int32_t m_nClockOffset = 0;
    uint32_t m_ulRTCFrequency = HB6_RTC_FREQUENCY;
    bool m_bServiceControls = false;
    bool m_bPaneColourPending = false;
    bool m_bBezelColourPending = false;
    std::wstring m_strFirmwarePath;

private:
    CCore* pcGetCore() const;
    uint32_t ulCountUsers() const;
    // The core's lock, then the link's (cLockDeviceModel), around what the main thread reads and
    // changes in the model outside a command that holds the core's lock.
    using CModelLock = CDeviceModelLock;
    CModelLock cLockModel();
    // Reply steps (HB6DeviceMessages.cpp).
    void vHandleDeviceInfo(uint32_t ulLength, const uint8_t* p);
    void vHandleSectionReply();
    void vHandlePageTable(uint32_t ulLength, const uint8_t* p);
    void vHandlePane(uint32_t ulLength, const uint8_t* p);
    void vHandleTimedPresetStatus(uint32_t ulLength, const uint8_t* p);
    void vHandleTimedPreset(uint32_t ulLength, const uint8_t* p);
    void vHandleUsers(uint32_t ulLength, const uint8_t* p);
    void vHandleClock(uint32_t ulLength, const uint8_t* p);
    void vRelayPageChange(uint32_t ulLength, const uint8_t* p);
    // The panes of the used rows, in row order (slots without a pane skipped).
    std::vector<CHB6ItemData*> vecPanesInRowOrder() const;
    void vQueueFetch();
    void vQueueSend();
    void vUploadProgress(CHB6Uploads::EKind eKind, int32_t nPercent);

    std::unique_ptr<CFirmwareBlockTransfer> m_pcFirmwareTransfer;
    std::unique_ptr<CSettingsSync> m_pcSettingsSync;
    std::unique_ptr<CHB6Uploads> m_pcUploads;
    std::unique_ptr<CPINGate> m_pcPINGate;
    std::unique_ptr<IHB6Panel> m_pcControlPanel;
    std::unique_ptr<CXPImage> m_pcLogoImage; // the model's tile logo
    CXPString m_strLoadError;
};

// The device factory's creator: null for a type code that is not a touch remote.
CDevice* pcCreateHB6Device(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName);

// The clock offset of a reply's date and time against the computer's local time now, in whole
// seconds (positive when the remote is behind), or -9999 when the date or time is not valid.
int32_t nHB6ClockOffset(int32_t lYear, uint8_t ucMonth, uint8_t ucDay, uint8_t ucHour, uint8_t ucMinute,
                        uint8_t ucSecond, int64_t llNow);
