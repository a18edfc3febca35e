#pragma once
// The Qt side of the RZ8 family's interface services: the device's control panel, its context menu,
// the preset storing and recall options windows, the module export, password and channel
// assignment windows, the security, replace-device and synchronisation windows. The firmware-load
// and erase-firmware windows, the transfer progress sheet that the device's reply handler reports to
// from the comms thread, the PIN dialog and the Shift key are the shared Qt half's
// (CFamilyQtUIServices). The family's other dialogs answer as cancelled (IRZ8UIServices' defaults).

#include "devices/rz8/RZ8UIServices.h"
#include "ui/panels/common/FamilyQtUIServices.h"

class CRZ8QtUIServices : public CFamilyQtUIServices<IRZ8UIServices>
{
public:
    CRZ8QtUIServices() = default;
    ~CRZ8QtUIServices() override = default;
    CRZ8QtUIServices(const CRZ8QtUIServices&) = delete;
    CRZ8QtUIServices& operator=(const CRZ8QtUIServices&) = delete;

    IDevicePanel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override;

    // The preset storing and recall options windows, as sheets over the panel's window.
    uint32_t nRunPresetStoringDialog(CRZ8Device& cDevice, uint32_t ulOldFlags) override;
    int32_t nRunPresetRecallOptionsDialog(CRZ8Device& cDevice, bool bShowLinks, const std::string& strLinks,
                                          bool bShowGroups, const std::string& strGroups) override;
    // The panel's context menu of the device (0xFFFFFFFF), a channel or a module slot.
    void vShowContextMenu(CDevice& cDevice, uint32_t ulChannel) override;

    // The PIN dialog of a user's log-in: six digits, as the family's user PINs have (the shared
    // dialog takes four with a device); no lock options, which the family does not have.
    int32_t nShowPinDialog(CDevice& cDevice, const std::string& strLabel, bool bShowRecallBox,
                           bool bShowAccessBox, bool bRecallDefault, bool bAccessDefault,
                           uint32_t& ulLockOptions) override;
    // The device's file, password and log-in windows.
    int32_t nRunLoginDialog(CRZ8Device&, const CSecuritySettings& cProfiles) override;
    int32_t nRunLockDialog(CRZ8Device&) override;
    // The module export and module password windows (RZ8ModuleFileWindows.cpp).
    bool bRunExportModuleDialog(CRZ8Device& cDevice, bool bWithPassword,
                                ModuleExportAnswer& cAnswer) override;
    bool bRunModulePasswordDialog(CRZ8Device& cDevice, std::string& strPassword) override;
    // The security settings window over the copy: its edited profiles after OK, or the removal of
    // all security; false after Cancel or closing, which keep the device's profiles.
    bool bRunSecuritySettings(CRZ8Device& cDevice, const CSecuritySettings& cCopy,
                              SecurityAnswer& cAnswer) override;
    // The synchronisation window of a link or group, through the application's sync-window service
    // (over the panel's window, else the main window); withdrawn by identity from any thread.
    int32_t nRunSyncDialog(CRZ8Device& cDevice, const std::string& strName, const std::string& strOptions,
                           uint32_t ulFlags, const CGUID& cGuid) override;
    void vCloseSyncDialog(const CGUID& cGuid) override;
};
