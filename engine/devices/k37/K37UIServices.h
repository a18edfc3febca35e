#pragma once
// The K37 family's panel and dialogs live in the interface, which the engine cannot include. The
// interface installs one implementation of these services at start (tests install a fake); the
// device engine reaches its panel and dialogs only through them. With none installed a device has
// no panel and every dialog answers as cancelled or not shown.

#include <cstdint>
#include <string>

class CCore;
class CK37Device;
class IK37Panel;

class IK37UIServices
{
public:
    virtual ~IK37UIServices() = default;

    // ---- Control panel
    // Builds the device's control panel (owned by the device from then on), or null.
    virtual IK37Panel* pcCreateControlPanel(CK37Device& cDevice, CCore* pCore) = 0;

    // ---- Firmware and transfer progress dialogs
    // Passes 0-10000 to the firmware-load dialog's bar (10000 ends the load there); false when
    // no such dialog is shown.
    virtual bool bSetProgressDialogValue(CK37Device& cDevice, int32_t nValue) = 0;
    // The progress sheet of a library transfer is shown.
    virtual bool bIsFirmwareLoadDialogOpen(CK37Device& cDevice) = 0;
    // Sets that sheet's bar (0-99) or closes it (above 99); false when it is not shown.
    virtual bool bSetFirmwareLoadProgress(CK37Device& cDevice, int32_t nPercent) = 0;
    // The device refused the firmware image with the error code: the firmware dialog ends without
    // success (no 10000 follows). Comms thread: hand it to the main thread.
    virtual void vFirmwareLoadFailed(CK37Device& /*cDevice*/, int32_t /*nCode*/) {}

    // ---- Dialogs of the device commands (defaults: cancelled, not shown)
    // PIN dialog as a sheet: the entered PIN + 0x10000 when the front-panel recall box is ticked
    // + 0x20000 when the access box is ticked, or -1 when cancelled. With the boxes shown the
    // dialog may also edit the lock-option word.
    virtual int32_t nShowPinDialog(CK37Device&, const std::string& /*strLabel*/, bool /*bShowRecallBox*/,
                                   bool /*bShowAccessBox*/, bool /*bRecallDefault*/, bool /*bAccessDefault*/,
                                   uint32_t& /*ulLockOptions*/)
    {
        return -1;
    }
    // Runs the routing wizard, which applies its choices itself; its result.
    virtual int32_t nShowRoutingWizard(CK37Device&) { return 0; }
    // File panels of the preset, locked-preset and library files; true when a file was chosen.
    virtual bool bLoadPresetFileDlg(CK37Device&) { return false; }
    virtual bool bSavePresetFileDlg(CK37Device&) { return false; }
    virtual bool bSaveLockedPresetFileDlg(CK37Device&) { return false; }
    virtual bool bSaveLibraryFileDlg(CK37Device&) { return false; }
    virtual bool bLoadLibraryFileDlg(CK37Device&) { return false; }
    // The Shift key is held in the current event.
    virtual bool bIsShiftKeyDown() { return false; }

    // ---- Further dialogs of the family (defaults: cancelled, nothing shown)
    // The firmware-load window over the image: 1 when the load completed, 0 when cancelled.
    virtual int32_t nRunFirmwareLoadDialog(CK37Device&, const std::wstring& /*strPath*/, bool /*bBatch*/)
    {
        return 0;
    }
    // File panels of an output channel's settings file (channel 4-11).
    virtual void vLoadOutputChannelFileDlg(CK37Device&, uint32_t /*ulChannel*/) {}
    virtual void vSaveOutputChannelFileDlg(CK37Device&, uint32_t /*ulChannel*/) {}
    // The context menu of a channel (0-3 inputs, 4-11 outputs); the chosen item goes to the
    // device's vHandleDeviceMenuCommand.
    virtual void vShowContextMenu(CK37Device&, uint32_t /*ulChannel*/) {}
};

// Installs the implementation (not owned); null removes it. Returns the previous one.
IK37UIServices* pcSetK37UIServices(IK37UIServices* pcServices);
IK37UIServices* pcGetK37UIServices();
