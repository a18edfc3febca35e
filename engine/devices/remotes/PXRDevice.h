#pragma once
// The device class of the button wall remote (type code 401, "HB5"): its settings record, an edit
// copy of its network settings and its forty pages, one button item each. Every message to it is on
// channel -1 and goes through the queue, new messages at the end.
//
// One class, several sources, by topic:
//   PXRDevice.cpp          construction, system-file archive, validation, firmware, targets, tile
//   PXRDeviceMessages.cpp  queue, go-online sync, the senders, the reply handler, the bitmap
//   PXRDeviceEditing.cpp   the panel's commands: pages added, deleted and moved, the network
//                          editor, the lock, the PIN before the panel, peers
//   PXRDeviceCopy.cpp      copy and paste of a whole remote
//
// Threads: the comms thread runs the reply handler; the main thread the commands and panels.

#include "core/DeviceFirmwareCompatibility.h"
#include "core/DeviceTypeTable.h"
#include "devices/common/AskingWindows.h"
#include "devices/common/BlockAnswerPacing.h"
#include "devices/common/ParameterTableDevice.h"
#include "devices/remotes/PXRDeviceSettings.h"
#include "devices/remotes/PXRItemData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CFirmwareBlockTransfer;
class CPINGate;
class CSettingsSync;
struct CDeviceModelLock;
class CXPImage;
class IWallRemotePanel;

class CPXRDevice : public CParameterTableDevice, protected CAskingWindows, public IDeviceFirmwareCompatibility
{
public:
    static constexpr int32_t MODEL = 401;
    // The newest firmware that cannot show the GF-series source-select page.
    static constexpr uint32_t LAST_FIRMWARE_WITHOUT_GF = 100108;

    CPXRDevice(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName,
               const uint8_t* ucMAC = nullptr);
    ~CPXRDevice() override;

    // ---- Virtual operations of CDevice ---------------------------------------------------------------
    void vReserved0() override {}
    uint32_t ulReserved1() override { return 0; }
    // After the base record: int32 1, the settings record, the page count, then the type and record
    // of each page in slot order. A load refuses, and stops at, a page count outside 0-40 or a page
    // type the remote does not know (nothing after it could be read in step).
    void vSerialize(CXPArchive& ar) override;
    bool bValidateLoadedSettings(CXPString& strError) override;
    // The tile: the remote's name and model beside the maker's logo, its status light, a warning
    // while online with a firmware update or a page whose devices are missing, and the PIN of a
    // locked remote. Always 40 high; a null context draws nothing.
    int32_t vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile) override;
    int32_t nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly, const CXPRect& rcArea) override;
    CXPRect cGetTileChannelRect(IGraphicsContext* pContext, const CXPRect& rcArea) override;
    bool bIsLocked() override { return (m_cSettings.m_ulLockWord & 0xFFFFu) != 0; }
    bool bFirmwareHeaderBitReversed() override { return true; }
    // An image whose path holds "PXR1" is sent in blocks of 512 bytes (kind 7); another is refused
    // with its message, and so is one that cannot be read.
    bool bStartFirmwareUpgrade(const std::wstring& strPath) override;
    uint32_t ulGetFirmwareVersion() override { return m_cSettings.m_ulFirmwareVersion; }
    bool bIsFirmwareUpdateAvailable() override;
    void vStoreFirmwareVersion(uint32_t ulVersion) override;
    void vShowFirmwareUpdated() override;
    uint32_t ulGetLatestFirmwareVersion() override;
    std::wstring strGetLatestFirmwarePath() override;
    uint32_t ulGetDeviceFamily() override { return DEVICE_FAMILY_PXR; }
    uint32_t ulGetPrefixLength() override { return m_cSettings.m_ucPrefixLength; }
    bool bSupportsDHCPReset() override { return true; }
    // Repeats of the new message go, unless they are kept; the new one goes at the end. The base
    // removes them and appends under the link's queue mutex.
    void vAddCommsMessage(CCommsMessage* pMessage) override
    {
        vQueueCommsMessage(pMessage, eQueueAtEnd, false);
    }
    // 0 reads the remote's settings and pages into the model; any other mode sends the model to the
    // remote, whose pages beyond the model's are then deleted.
    void vSyncSettings(uint32_t ulMode) override;
    // The remote's replies on channel -1: device information (104), the acknowledgements that count a
    // send (113, 114, 138) and the page flags (118), one page (120) and the bitmap blocks (137); a page
    // change it reports (135) goes to every other device that is no wall remote. A reply shorter than its
    // layout is refused whole.
    void vHandleDeviceMessage(int32_t lMethod, uint32_t ulLength, const uint8_t* pchPayload) override;

    // A processor's gain table for the remote's panel, passed on unchanged (136, no reply awaited).
    void vSendControlPanelGains(uint32_t ulLength, const uint8_t* pchTable) override;
    // Device-level parameters (channel -1) are the family's rows (PXRParameterTable.h), changed,
    // read and asked through the base (CParameterTableDevice); any other reference is no parameter
    // of the remote. The lock, the firmware and the bitmap commands open windows (ASKS_USER rows):
    // run by the core without its lock.
    bool bIsParameterEnabled(const ParamRef& cRef) override;
    // A shared change goes to peer copies of the program (PXRParameterTable says which); another
    // reference is told on standard output.
    bool bIsParameterSharedWithPeers(const CParamValue& cValue) override;
    // A peer's change: the name and timeouts run again here and reach the remote; the page edits
    // read the whole remote again; the lock closes the panel and reads the lock state again.
    void vApplyPeerParameter(const CParamValue& cValue) override;
    CBaseControlPanel* pcGetControlPanel() override;
    IDevicePanel* pcGetDevicePanel() const override;
    // A locked remote asks its PIN first (the lockout of three wrong PINs included).
    void vOpenControlPanel() override;
    // Targets by MAC, over the pages: those with no MAC that name the device id take its MAC; the
    // targets with the MAC learn the device's model type; a replaced MAC is replaced everywhere
    // (true when any target had it); every target has a MAC.
    void vResolveTargetsOfDevice(int32_t lDeviceId, const uint8_t* ucMAC) override;
    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC, int32_t lModelId) override;
    bool bReplaceDeviceMAC(const uint8_t* ucOldMAC, const uint8_t* ucNewMAC) override;
    bool bAllRemoteTargetsResolved() override;
    // Items 1 (Copy Device) and 2 (Paste Device) of the device menu.
    void vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulChannel) override;

    // ---- Lock --------------------------------------------------------------------------------------
    // Sends the lock word (131) and keeps it; the undo history goes.
    void vLockDevice(uint32_t ulLockWord);
    // Keeps the high half of the lock word, PIN 0, and sends that.
    void vUnlockDevice();
    // The lock command, through the family base's PIN gate: a locked remote asks its PIN and
    // unlocks; an unlocked one asks a new PIN (not 0000) and its confirmation, and locks.
    void vLockCommand();

    // ---- Pages and the panel (PXRDeviceEditing.cpp) ------------------------------------------------
    // The panel, built on first use on the main thread (null without the family's services).
    IWallRemotePanel* pcGetPanel();
    void vRedrawPanel();
    // The controls read again, and the panel redrawn.
    void vRefreshPanel();
    // The selected page when it is of the type (0: any type), or null.
    CPXRItemData* pcGetSelectedPage(int32_t lType = 0) const;
    void vResendSelectedPage();
    // The add-page menu's item (tags 3, 4, 5, 35, 58): a new page of that type after the others,
    // selected and sent; refused with its message at 40 pages. The menu is open without the core's
    // lock; the page chosen is added under it and the link's.
    void vAddPage(int32_t lTag);
    void vShowAddPageMenu();
    // The selected page goes and the later ones move down; the remote's last page is deleted and
    // the moved ones sent again.
    void vDeleteSelectedPage();
    // The selected page and page lTo change places (both must be pages); the selection follows.
    void vMovePage(int32_t lTo);
    // Opens (a copy of the stored settings, the current address when none is stored) or closes the
    // network editor.
    void vSetNetworkEditorOpen(bool bOpen);
    // The editor's settings checked and stored, then sent; false (with its message) when refused.
    bool bApplyNetworkSettings();
    // The bitmap for the remote's screen: online, a BMP file the user chooses, refused with its
    // message unless it is 128 x 128, uploaded under the transfer progress sheet; offline, refused
    // with its message. True when a file was chosen.
    bool bLoadBitmapFile();
    // The upload's progress sheet is shown; its bar set to the share sent (above 99 it closes):
    // false when it is not shown. Comms thread.
    bool bIsBitmapProgressShown();
    bool bUpdateBitmapProgress(int32_t nPercent);
    // The send synchronisation again (after a MAC the pages name was replaced).
    void vResendSettings();
    // Whether the devices the page controls are in the system (false for no page), and for every
    // page.
    bool bPageItemDevicesAvailable(uint32_t ulPage);
    bool bAllPageDevicesAvailable();
    // "Firmware Version : A.B.C.D" and "MAC : decimal / hexadecimal", a line each.
    std::string strGetDeviceInfoText() const;

    // ---- Copy and paste (PXRDeviceCopy.cpp) ----------------------------------------------------------
    // Copy: the settings record and deep copies of the pages into the core's first-remote copy
    // buffer (the other buffers emptied). Paste: the buffer's pages into this remote, which keeps its
    // own settings, each sent and the remote's surplus pages deleted; refused (false, with its
    // message) when the copy needs a firmware this remote lacks.
    void vCopyDevice();
    bool bPasteDevice();
    // The panel's right click: the "Copy Device" / "Paste Device" menu.
    void vOnPanelRightClick();

    // ---- Senders (PXRDeviceMessages.cpp) --------------------------------------------------------------
    // The page of the slot (114; nothing for an empty slot, or a page above the message buffer); with
    // the page rows (PXRParameterTable.cpp), whose every change sends it.
    void vSendPageUpdateMessage(uint32_t ulPage);
    void vSendDeviceNameMessage();
    void vSendDisplaySettingsMessage();
    void vSendIPSettingsMessage();
    // A message of the payload (a reply awaited for lWaitMs); bKept: no later repeat removes it.
    void vQueuePXRMessage(int32_t lMethod, const void* pPayload, uint32_t ulLength, int32_t lWaitMs = 30,
                          bool bKept = false);
    // A message of one int32 word.
    void vQueuePXRRequest(int32_t lMethod, int32_t lValue, int32_t lWaitMs = 30, bool bKept = false);

    // ---- Bitmap (128 x 128, in 256 blocks of 64 pixels, one outstanding at a time) -----------------
    static constexpr uint32_t BITMAP_BLOCKS = 256;
    static constexpr uint32_t BITMAP_BLOCK_BYTES = 260;
    // Block b: int32 b, then the 64 pixels of image row 127 - b / 2 (counted from the top), the left
    // half for an even b, as 0xAARRGGBB words; fnPixel gives the pixel at column x of the row y
    // counted from the bottom.
    static void vEncodeBitmapBlock(uint32_t ulBlock,
                                   const std::function<uint32_t(uint32_t, uint32_t)>& fnPixel,
                                   uint8_t* pchOut);
    // Keeps the bitmap and sends block 0; each reply to a block sends the next, until block 255.
    // The remote's reply names no block: the upload is paced by the answers to the block out
    // (m_cBitmapPacing), the block after one the link sent twice held for a moment.
    void vLoadBitmap(std::unique_ptr<CXPImage> pcBitmap);
    void vSendBitmapBlock(uint32_t ulBlock);
    // The held block goes (the hold's end; comms thread, comms mutex held). Nothing while a block is
    // out or once the upload has ended.
    void vSendHeldBitmapBlock();
    static constexpr uint32_t BITMAP_BLOCK_WAIT_MS = 30;

    // ---- Pages ---------------------------------------------------------------------------------------
    // The used slots: those holding a page (the editors keep them packed at the front).
    uint32_t ulGetPageCount() const;
    // A firmware above 100108 takes every page; an older one none of the GF-series source selects.
    bool bSettingsCompatibleWithFirmware(uint32_t ulFirmwareVersion) const;
    // The same, with the warning the device-matching window shows when it is false.
    bool bSettingsSendableToFirmware(uint32_t ulFirmwareVersion, std::string& strWarning) const override;
    // A gain page whose targets include one whose word 2 is 1 or 12 may not raise its gain above 0
    // (PXRParameterTable.cpp, as the other lookups the page rows ask).
    static bool bIsGainItemCappedAtZero(const CPXRItemData& cPage);
    // The page message's payload size of a page (0 for no page).
    static int32_t nGetPageSize(const CPXRItemData* pcPage);

    // ---- Model -------------------------------------------------------------------------------------
    CPXRDeviceSettings m_cSettings;
    CPXRDeviceSettings m_cEditSettings;
    std::array<std::unique_ptr<CPXRItemData>, PXR_PAGE_SLOTS> m_apcPages;
    // Editor state, never stored.
    int32_t m_nSelectedPage = 0;
    int32_t m_nSelectedState = 0;
    int32_t m_nGFSourceType = 0;
    int32_t m_nGFSourceChannel = 0;
    bool m_bNetworkEditorOpen = false;
    std::unique_ptr<CXPImage> m_pcLogoImage; // the maker's rack logo, drawn on the tile
    std::unique_ptr<CXPImage> m_pcBitmap;
    uint32_t m_ulBitmapBlock = 0; // the last bitmap block sent
    CBlockAnswerPacing m_cBitmapPacing{*this};
    std::wstring m_strFirmwarePath;

private:
    CCore* pcGetCore() const;
    // The core's lock, then the link's, as the replies that change the same pages take them.
    CDeviceModelLock cLockModel();
    void vQueueFetch();
    void vQueueSend();
    void vHandleDeviceInfo(uint32_t ulLength, const uint8_t* p);
    void vHandleSectionReply(uint32_t ulLength, const uint8_t* p);
    void vHandlePageFlags(uint32_t ulLength, const uint8_t* p);
    void vHandlePage(uint32_t ulLength, const uint8_t* p);
    void vHandleBitmapReply();
    void vPostRedraw(uint32_t ulMessage);
    // After a lock or unlock: the panel laid out again and redrawn (1025).
    void vRelayoutPanel();
    void vUpdateControls();

    std::unique_ptr<CFirmwareBlockTransfer> m_pcFirmwareTransfer;
    std::unique_ptr<CSettingsSync> m_pcSettingsSync;
    std::unique_ptr<CPINGate> m_pcPINGate;
    std::unique_ptr<IWallRemotePanel> m_pcControlPanel;
    // A fetch: the model's slot of each page the remote holds (the remote may hold them with holes
    // between; the model keeps them packed), or -1.
    std::array<int32_t, PXR_PAGE_SLOTS> m_alFetchSlot{};

    CXPString m_strLoadError;
};

// The device factory's creator: null for a type code that is not a button remote.
CDevice* pcCreatePXRDevice(CCore* pCore, int32_t lModel, int32_t lDeviceId, const CXPString& strName);
