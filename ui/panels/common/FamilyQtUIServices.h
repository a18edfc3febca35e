#pragma once
// The Qt half of a device family's interface services, written once: a family's Qt services derive
// from this template over the family's own services interface (IDeviceUIServices or a class derived
// from it) and add only the panel builder and the dialogs of their own.
//
//   class CXYZQtUIServices : public CFamilyQtUIServices<IXYZUIServices>
//   {
//       IDevicePanel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override;
//       ...
//   };
//
// Given here: the firmware-load window and the transfer progress sheet that the device's reply
// handler reports to from the comms thread (one of each open at a time for these services, kept by
// the shared transfer windows; the sheet ends when its device goes offline), the erase-firmware
// window, the PIN dialog, the password window and the locked preset options window of the settings
// files, the routing wizard of a device that has one, the device replacement window, and the state
// of the Shift key.

#include "foundation/PlatformServices.h"
#include "foundation/XPString.h"
#include "platform/QtStrings.h"
#include "ui/dialogs/DeviceTransferWindows.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/EraseFirmwareWindowController.h"
#include "ui/dialogs/LockedPresetWindowController.h"
#include "ui/dialogs/ModuleChannelAssignWindowController.h"
#include "ui/dialogs/PasswordDialogWindowController.h"
#include "ui/dialogs/PinDialogWindowController.h"
#include "ui/dialogs/ReplaceDeviceWindowController.h"
#include "ui/dialogs/RoutingWizardWindowController.h"
#include "ui/panels/common/DevicePanelWindow.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDevice;
class QWidget;

template <class TFamilyServices> class CFamilyQtUIServices : public TFamilyServices
{
public:
    CFamilyQtUIServices() = default;
    ~CFamilyQtUIServices() override = default;
    CFamilyQtUIServices(const CFamilyQtUIServices&) = delete;
    CFamilyQtUIServices& operator=(const CFamilyQtUIServices&) = delete;

    // ---- Reports of the device's reply handler (any thread)
    // The firmware-load window's bar (0-10000; 10000 ends the load there).
    bool bSetProgressDialogValue(CDevice&, int32_t nValue) override
    {
        return m_cTransfers.bSetFirmwareValue(nValue);
    }
    // The transfer progress sheet is shown.
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return m_cTransfers.bIsProgressOpen(); }
    // The progress sheet's bar (0-99) or, above 99, its end.
    bool bSetFirmwareLoadProgress(CDevice&, int32_t nPercent) override
    {
        return m_cTransfers.bSetProgressPercent(nPercent);
    }
    // The device refused the image: the firmware window says so and ends with 0.
    void vFirmwareLoadFailed(CDevice&, int32_t nCode) override { m_cTransfers.vFirmwareLoadFailed(nCode); }

    // ---- Main thread
    // The firmware-load window: over the application's main window in a batch update (it runs from
    // the main window's firmware panel), else over pcFirmwareWindowParent.
    int32_t nRunFirmwareLoadDialog(CDevice& cDevice, const std::wstring& strPath, bool bBatch) override
    {
        return m_cTransfers.nRunFirmwareLoad(
            cDevice, strPath, bBatch, bBatch ? pcApplicationMainWindow() : pcFirmwareWindowParent(cDevice));
    }
    int32_t nShowPinDialog(CDevice& cDevice, const std::string& strLabel, bool bShowRecallBox,
                           bool bShowAccessBox, bool bRecallDefault, bool bAccessDefault,
                           uint32_t& ulLockOptions) override
    {
        PinDialogWindowController cDialog(strLabel, bShowRecallBox, bShowAccessBox, bRecallDefault,
                                          bAccessDefault, &ulLockOptions, &cDevice);
        CDialogRunner::vRunSheet(cDialog, pcPinDialogParent(cDevice));
        return static_cast<int32_t>(cDialog.result());
    }
    bool bIsShiftKeyDown() override { return ::bIsShiftKeyDown(); }
    // The erase-firmware window over the panel's window; it queues the erase requests itself.
    void vShowEraseFirmwareDialog(CDevice& cDevice, uint32_t ulFactory, uint32_t ulImage1,
                                  uint32_t ulImage2) override
    {
        EraseFirmwareWindowController cWindow(&cDevice, ulFactory, ulImage1, ulImage2);
        CDialogRunner::vRunSheet(cWindow, pcDevicePanelWindow(cDevice));
    }
    void vRunTransferProgressDialog(CDevice& cDevice) override { vRunTransferProgress(cDevice); }
    void vRunTransferProgressDialogUntil(CDevice& cDevice, const std::function<bool()>& fnFinished) override
    {
        m_cTransfers.vRunProgress(pcDevicePanelWindow(cDevice), &cDevice, fnFinished);
    }
    void vTransferDeviceLost(CDevice& cDevice) override
    {
        if (m_cTransfers.bEndProgressOf(&cDevice))
            bShowMessageBox(CXPString("Progress Failed Lost Connection"), 0);
    }
    bool bRunPasswordDialog(CDevice&, std::string& strPassword) override
    {
        PasswordDialogWindowController cDialog;
        CDialogRunner::vRunSheet(cDialog);
        // Closing the window counts as Cancel.
        if (cDialog.result() != 1)
            return false;
        strPassword = cDialog.m_strPassword.sGetString();
        return true;
    }
    bool bRunLockedPresetWindow(CDevice&, ILockedPresetTarget& cTarget, std::string& strPassword) override
    {
        LockedPresetWindowController cWindow(cTarget);
        CDialogRunner::vRunSheet(cWindow);
        if (cWindow.result() == 0)
            return false;
        // In the form the password window hands back, so that the file opens again with the same text.
        strPassword = sPasswordBytes(qstrFromWString(cWindow.strGetPassword()));
        return true;
    }

    // Over the panel's window; the wizard applies the choices itself before it closes.
    int32_t nRunRoutingWizard(CDevice& cDevice) override
    {
        IRoutingWizardDevice* pcWizardDevice = pcGetRoutingWizardDevice(cDevice);
        if (!pcWizardDevice)
            return 0;
        RoutingWizardWindowController cWizard(pcWizardDevice);
        CDialogRunner::vRunSheet(cWizard, pcDevicePanelWindow(cDevice));
        return static_cast<int32_t>(cWizard.result());
    }

    // Over the panel's window: the chosen candidate's id, -1 when cancelled or closed.
    int32_t nRunReplaceDeviceDialog(CDevice& cDevice, const std::vector<CDevice*>& vecCandidates) override
    {
        ReplaceDeviceWindowController cWindow(vecCandidates);
        CDialogRunner::vRunSheet(cWindow, pcDevicePanelWindow(cDevice));
        return cWindow.result() == QDialog::Accepted ? cWindow.NewDeviceID() : -1;
    }

    // Over the panel's window, over module data or, with none, the module file at strPath: 1 when the
    // window loaded the module.
    uint32_t ulRunModuleChannelAssignDialog(CDevice& cDevice, const uint8_t* pchData, uint32_t ulSize,
                                            const std::wstring& strPath, const CModuleInfo& cModule,
                                            bool bCanExport) override
    {
        std::unique_ptr<ModuleChannelAssignWindowController> pcWindow;
        if (pchData && ulSize > 0)
            pcWindow = std::make_unique<ModuleChannelAssignWindowController>(cDevice, pchData, ulSize,
                                                                             cModule, bCanExport);
        else
            pcWindow =
                std::make_unique<ModuleChannelAssignWindowController>(cDevice, strPath, cModule, bCanExport);
        CDialogRunner::vRunSheet(*pcWindow, pcDevicePanelWindow(cDevice));
        return pcWindow->result() == 1 ? 1u : 0u;
    }

    // The windows open now (tests).
    bool bHasProgressDialog() { return m_cTransfers.bIsProgressOpen(); }
    bool bHasFirmwareDialog() { return m_cTransfers.bIsFirmwareLoadOpen(); }

protected:
    // The window a firmware load outside a batch update runs over (null: the key window); the
    // panel's window unless the family says otherwise.
    virtual QWidget* pcFirmwareWindowParent(CDevice& cDevice) { return pcDevicePanelWindow(cDevice); }
    // The window the PIN dialog runs over (null: the key window, unless the family says otherwise).
    virtual QWidget* pcPinDialogParent(CDevice&) { return nullptr; }
    // The progress sheet of a settings transfer, over the panel's window, until the device's
    // reports close it.
    void vRunTransferProgress(CDevice& cDevice)
    {
        m_cTransfers.vRunProgress(pcDevicePanelWindow(cDevice), &cDevice);
    }

private:
    CDeviceTransferWindows m_cTransfers;
};
