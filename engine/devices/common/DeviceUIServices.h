#pragma once
// A device family's panel and dialogs live in the interface, which the engine cannot include. The
// interface installs one implementation of these services per family at start (tests install a
// fake); a device engine reaches its panel and the dialogs every family shares only through them.
// A family whose Parts give it further dialogs derives its own services from this class. With none
// installed a device has no panel and every dialog answers as cancelled or not shown.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCore;
class CDevice;
class CModuleInfo;
class IDevicePanel;
class ILockedPresetTarget;

class IDeviceUIServices
{
public:
    virtual ~IDeviceUIServices() = default;

    // ---- Control panel
    // Builds the device's control panel (owned by the device from then on), or null. Main thread.
    virtual IDevicePanel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) = 0;

    // ---- Firmware and transfer progress dialogs
    // Passes 0-10000 to the firmware-load dialog's bar (10000 ends the load there); false when
    // no such dialog is shown.
    virtual bool bSetProgressDialogValue(CDevice& cDevice, int32_t nValue) = 0;
    // The progress sheet of a settings transfer is shown.
    virtual bool bIsFirmwareLoadDialogOpen(CDevice& cDevice) = 0;
    // Sets that sheet's bar (0-99) or closes it (above 99); false when it is not shown.
    virtual bool bSetFirmwareLoadProgress(CDevice& cDevice, int32_t nPercent) = 0;
    // The device refused the firmware image with the error code: the firmware dialog ends without
    // success (no 10000 follows). Comms thread: hand it to the main thread.
    virtual void vFirmwareLoadFailed(CDevice& /*cDevice*/, int32_t /*nCode*/) {}
    // The firmware-load window over the image: 1 when the load completed, 0 when cancelled.
    virtual int32_t nRunFirmwareLoadDialog(CDevice&, const std::wstring& /*strPath*/, bool /*bBatch*/)
    {
        return 0;
    }
    // The determinate progress sheet of a settings transfer over the device's panel, until it is
    // closed (by the transfer reaching 100 per cent or by the device's watchdog). Main thread.
    virtual void vRunTransferProgressDialog(CDevice&) {}
    // The same sheet for a transfer its caller has already begun: fnFinished is asked once the sheet
    // is set up to take the replies, and a transfer that ended before (its last reply came first)
    // closes it at once, as its report of 100 would have.
    virtual void vRunTransferProgressDialogUntil(CDevice& cDevice,
                                                 const std::function<bool()>& /*fnFinished*/)
    {
        vRunTransferProgressDialog(cDevice);
    }
    // The device's link gave up: a progress sheet shown for its transfer would wait for replies
    // that no longer come, so it ends and the user is told. Main thread.
    virtual void vTransferDeviceLost(CDevice&) {}

    // ---- Windows of the settings files and links (defaults: cancelled)
    // The password window of a locked preset file: false when cancelled, else the typed password as
    // the file system's bytes.
    virtual bool bRunPasswordDialog(CDevice&, std::string& /*strPassword*/) { return false; }
    // The locked preset options window over the target's copies, where the user sets lock flags and
    // a password: false when cancelled, else the password as the file system's bytes.
    virtual bool bRunLockedPresetWindow(CDevice&, ILockedPresetTarget& /*cTarget*/,
                                        std::string& /*strPassword*/)
    {
        return false;
    }
    // The family's linking window, which sets the device's link groups itself: its result (0 when
    // cancelled or when the family has none).
    virtual int32_t nRunLinkingDialog(CDevice&) { return 0; }
    // The routing wizard of a device that has one (pcGetRoutingWizardDevice): 1 when the user
    // pressed OK (the choices are applied by then), 0 when cancelled or not shown.
    virtual int32_t nRunRoutingWizard(CDevice&) { return 0; }

    // ---- PIN and input state (defaults: cancelled, not held)
    // PIN dialog as a sheet: the entered PIN + 0x10000 when the front-panel recall box is ticked
    // + 0x20000 when the access box is ticked, or -1 when cancelled. With the boxes shown the
    // dialog may also edit the lock-option word.
    virtual int32_t nShowPinDialog(CDevice&, const std::string& /*strLabel*/, bool /*bShowRecallBox*/,
                                   bool /*bShowAccessBox*/, bool /*bRecallDefault*/, bool /*bAccessDefault*/,
                                   uint32_t& /*ulLockOptions*/)
    {
        return -1;
    }
    // The Shift key is held in the current event.
    virtual bool bIsShiftKeyDown() { return false; }
    // The context menu of a channel; the chosen item goes to the device's vHandleDeviceMenuCommand.
    virtual void vShowContextMenu(CDevice&, uint32_t /*ulChannel*/) {}

    // ---- Firmware images
    // The window that shows the versions of the unit's factory image and two upgrade images (packed,
    // 0 = none) and queues the erase requests of the ticked upgrade images itself. Main thread.
    virtual void vShowEraseFirmwareDialog(CDevice&, uint32_t /*ulFactory*/, uint32_t /*ulImage1*/,
                                          uint32_t /*ulImage2*/)
    {
    }

    // ---- Module channel assignment (default: not loaded)
    // The module channel assignment window over module data (pchData, ulSize) or, with no data, the
    // module file at strPath; its OK loads the module through the device. 1 when loaded, else 0.
    virtual uint32_t ulRunModuleChannelAssignDialog(CDevice&, const uint8_t* /*pchData*/, uint32_t /*ulSize*/,
                                                    const std::wstring& /*strPath*/,
                                                    const CModuleInfo& /*cModule*/, bool /*bCanExport*/)
    {
        return 0;
    }

    // ---- Device replacement
    // The window that picks the device to replace cDevice by, from the candidates: the chosen
    // device's id, or -1 when cancelled.
    virtual int32_t nRunReplaceDeviceDialog(CDevice&, const std::vector<CDevice*>& /*vecCandidates*/)
    {
        return -1;
    }
};

// Installs the family's implementation (not owned; family numbers of EDeviceFamily); null removes
// it. Returns the previous one; an unknown family installs nothing and returns null.
IDeviceUIServices* pcSetDeviceUIServices(uint32_t ulFamily, IDeviceUIServices* pcServices);
IDeviceUIServices* pcGetDeviceUIServices(uint32_t ulFamily);

// The dialogs every family shares, forwarded to the services of the device's family, with the
// answers of a cancelled or missing dialog when none are installed.
class CDeviceDialogs
{
public:
    static IDeviceUIServices* pcServicesOf(CDevice& cDevice);
    static int32_t nShowPinDialog(CDevice& cDevice, const std::string& strLabel, bool bShowRecallBox,
                                  bool bShowAccessBox, bool bRecallDefault, bool bAccessDefault,
                                  uint32_t& ulLockOptions);
    // Gives up the lock of an asking command while the window is open.
    static int32_t nRunFirmwareLoadDialog(CDevice& cDevice, const std::wstring& strPath, bool bBatch);
    // The firmware command: the device's own firmware window (its nRunFirmwareLoadDialog) with the
    // family's newest image, the device marked updated when the load ends well. Nothing while no image
    // of the family is known.
    static void vRunFirmwareCommand(CDevice& cDevice);
    // These give up the lock of an asking command while their window is open.
    static void vRunTransferProgressDialog(CDevice& cDevice);
    static void vRunTransferProgressDialog(CDevice& cDevice, const std::function<bool()>& fnFinished);
    // The device has gone offline (main thread): its transfer's progress sheet, if shown, ends.
    static void vTransferDeviceLost(CDevice& cDevice);
    // The reply handler's side of that sheet (any thread): whether it is shown, and its bar set to
    // the share (held to 0-100; 100 ends it), false when no sheet is shown.
    static bool bIsTransferProgressShown(CDevice& cDevice);
    static bool bSetTransferProgress(CDevice& cDevice, int32_t nPercent);
    static bool bRunPasswordDialog(CDevice& cDevice, std::string& strPassword);
    static bool bRunLockedPresetWindow(CDevice& cDevice, ILockedPresetTarget& cTarget,
                                       std::string& strPassword);
    static int32_t nRunLinkingDialog(CDevice& cDevice);
    static int32_t nRunRoutingWizard(CDevice& cDevice);
    static void vShowContextMenu(CDevice& cDevice, uint32_t ulChannel);
    static bool bIsShiftKeyDown(CDevice& cDevice);
    static void vSetFirmwareProgress(CDevice& cDevice, int32_t nValue);
    static void vFirmwareLoadFailed(CDevice& cDevice, int32_t nCode);
    static int32_t nRunReplaceDeviceDialog(CDevice& cDevice, const std::vector<CDevice*>& vecCandidates);
    // These give up the lock of an asking command while their window is open.
    static void vShowEraseFirmwareDialog(CDevice& cDevice, uint32_t ulFactory, uint32_t ulImage1,
                                         uint32_t ulImage2);
    static uint32_t ulRunModuleChannelAssignDialog(CDevice& cDevice, const uint8_t* pchData, uint32_t ulSize,
                                                   const std::wstring& strPath, const CModuleInfo& cModule,
                                                   bool bCanExport);
};
