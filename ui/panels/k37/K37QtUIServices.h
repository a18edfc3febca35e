#pragma once
// The Qt side of the K37 family's interface services: the device's control panel with its preset
// list and channel menu, the progress and firmware windows the device's reply handler reports to,
// the PIN dialog with the family's lock options window, the routing wizard, and the file panels of
// the library, preset, locked-preset and output-channel files. Install one at start, on the main
// thread (pcSetK37UIServices); it registers the lock options window with the PIN dialog.
//
// The progress and firmware windows, the PIN dialog and the Shift key are the shared Qt half's
// (CFamilyQtUIServices); a firmware load outside a batch update runs over the key window.

#include "devices/k37/K37UIServices.h"
#include "ui/panels/common/FamilyQtUIServices.h"

class QWidget;

class CK37QtUIServices : public CFamilyQtUIServices<IK37UIServices>
{
public:
    CK37QtUIServices();
    ~CK37QtUIServices() override;
    CK37QtUIServices(const CK37QtUIServices&) = delete;
    CK37QtUIServices& operator=(const CK37QtUIServices&) = delete;

    IK37Panel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override;

    bool bLoadPresetFileDlg(CK37Device& cDevice) override;
    bool bSavePresetFileDlg(CK37Device& cDevice) override;
    bool bSaveLockedPresetFileDlg(CK37Device& cDevice) override;
    bool bSaveLibraryFileDlg(CK37Device& cDevice) override;
    bool bLoadLibraryFileDlg(CK37Device& cDevice) override;
    void vLoadOutputChannelFileDlg(CK37Device& cDevice, uint32_t ulChannel) override;
    void vSaveOutputChannelFileDlg(CK37Device& cDevice, uint32_t ulChannel) override;
    void vShowContextMenu(CDevice& cDevice, uint32_t ulChannel) override;

    // The unlocking load of a locked preset: asks the password and, when it matches the file's,
    // loads the preset with every lock cleared. False when refused or cancelled.
    bool bLoadLockedPresetFileWithPassword(CK37Device& cDevice, const std::wstring& strPath);

protected:
    // Outside a batch update the firmware window runs over the key window.
    QWidget* pcFirmwareWindowParent(CDevice&) override { return nullptr; }
};
