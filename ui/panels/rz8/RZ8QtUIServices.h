#pragma once
// The Qt side of the RZ8 family's interface services: the device's control panel, its context menu
// and the preset storing and recall options windows. The family's other dialogs answer as cancelled until
// they are built (IRZ8UIServices' defaults).

#include "devices/rz8/RZ8UIServices.h"

class CRZ8QtUIServices : public IRZ8UIServices
{
public:
    CRZ8QtUIServices() = default;
    ~CRZ8QtUIServices() override = default;
    CRZ8QtUIServices(const CRZ8QtUIServices&) = delete;
    CRZ8QtUIServices& operator=(const CRZ8QtUIServices&) = delete;

    IDevicePanel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override;

    // No firmware or transfer progress window of the family is shown yet.
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    bool bIsShiftKeyDown() override;
    // The preset storing and recall options windows, as sheets over the panel's window.
    uint32_t nRunPresetStoringDialog(CRZ8Device& cDevice, uint32_t ulOldFlags) override;
    int32_t nRunPresetRecallOptionsDialog(CRZ8Device& cDevice, bool bShowLinks, const std::string& strLinks,
                                          bool bShowGroups, const std::string& strGroups) override;
    // The panel's context menu of the device (0xFFFFFFFF), a channel or a module slot.
    void vShowContextMenu(CDevice& cDevice, uint32_t ulChannel) override;

    // The device's file, password, PIN and log-in windows.
    int32_t nShowPinDialog(CDevice& cDevice, const std::string& strLabel, bool bShowRecallBox,
                           bool bShowAccessBox, bool bRecallDefault, bool bAccessDefault,
                           uint32_t& ulLockOptions) override;
    std::wstring strChooseFileToSave(CRZ8Device&, const std::string& strType) override;
    bool bRunPasswordDialog(CRZ8Device&, std::string& strPassword) override;
    int32_t nRunLoginDialog(CRZ8Device&, const CSecuritySettings& cProfiles) override;
    // The module export and module password windows (RZ8ModuleFileWindows.cpp).
    bool bRunExportModuleDialog(CRZ8Device& cDevice, bool bWithPassword,
                                ModuleExportAnswer& cAnswer) override;
    bool bRunModulePasswordDialog(CRZ8Device& cDevice, std::string& strPassword) override;
};
