#pragma once
// The Qt side of the K37 family's interface services: the device's control panel with its preset
// list and channel menu, the progress and firmware windows the device's reply handler reports to,
// the PIN dialog with the family's lock options window, the routing wizard, and the file panels of
// the library, preset, locked-preset and output-channel files. Install one at start, on the main
// thread (pcSetK37UIServices); it registers the lock options window with the PIN dialog.
//
// The progress and firmware windows are one of each for the whole program: set before their sheet
// starts, cleared when it has ended. The reply handler's reports reach them on the comms thread
// under a lock; with none open a report is answered false and changes nothing.

#include "devices/k37/K37UIServices.h"
#include "ui/dialogs/DeviceTransferWindows.h"

class QWidget;

class CK37QtUIServices : public IK37UIServices
{
public:
    CK37QtUIServices();
    ~CK37QtUIServices() override;
    CK37QtUIServices(const CK37QtUIServices&) = delete;
    CK37QtUIServices& operator=(const CK37QtUIServices&) = delete;

    IK37Panel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override;

    // bUpdateFirmwareProgress: 0-10000 to the firmware window.
    bool bSetProgressDialogValue(CDevice& cDevice, int32_t nValue) override;
    // bIsProgressDialogOpen.
    bool bIsFirmwareLoadDialogOpen(CDevice& cDevice) override;
    // bSetProgressDialogPercent: the bar (0-99) or, above 99, the end of the progress window.
    bool bSetFirmwareLoadProgress(CDevice& cDevice, int32_t nPercent) override;
    // The device refused the image: the firmware window ends with 0 after saying so.
    void vFirmwareLoadFailed(CDevice& cDevice, int32_t nCode) override;

    int32_t nShowPinDialog(CDevice& cDevice, const std::string& strLabel, bool bShowRecallBox,
                           bool bShowAccessBox, bool bRecallDefault, bool bAccessDefault,
                           uint32_t& ulLockOptions) override;
    int32_t nShowRoutingWizard(CK37Device& cDevice) override;
    bool bLoadPresetFileDlg(CK37Device& cDevice) override;
    bool bSavePresetFileDlg(CK37Device& cDevice) override;
    bool bSaveLockedPresetFileDlg(CK37Device& cDevice) override;
    bool bSaveLibraryFileDlg(CK37Device& cDevice) override;
    bool bLoadLibraryFileDlg(CK37Device& cDevice) override;
    bool bIsShiftKeyDown() override;
    int32_t nRunFirmwareLoadDialog(CDevice& cDevice, const std::wstring& strPath, bool bBatch) override;
    void vLoadOutputChannelFileDlg(CK37Device& cDevice, uint32_t ulChannel) override;
    void vSaveOutputChannelFileDlg(CK37Device& cDevice, uint32_t ulChannel) override;
    void vShowContextMenu(CDevice& cDevice, uint32_t ulChannel) override;

    // The unlocking load of a locked preset: asks the password and, when it matches the file's,
    // loads the preset with every lock cleared. False when refused or cancelled.
    bool bLoadLockedPresetFileWithPassword(CK37Device& cDevice, const std::wstring& strPath);

    // The windows open now (tests).
    bool bHasProgressDialog();
    bool bHasFirmwareDialog();

private:
    // The application's main window when shown, else the key window.
    static QWidget* pcMainWindow();
    // The window showing the device's panel, else the key window.
    static QWidget* pcPanelWindow(CDevice& cDevice);

    CDeviceTransferWindows m_cTransfers;
};
