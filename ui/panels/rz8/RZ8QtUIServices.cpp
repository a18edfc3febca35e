#include "ui/panels/rz8/RZ8QtUIServices.h"

#include "devices/rz8/RZ8Device.h"
#include "ui/panels/rz8/RZ8ChannelMenu.h"
#include "ui/panels/rz8/RZ8ControlPanel.h"
#include "ui/panels/rz8/RZ8ModuleFileWindows.h"
#include "ui/panels/rz8/RZ8PresetWindows.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/PasswordDialogWindowController.h"
#include "ui/dialogs/PinDialogWindowController.h"
#include "ui/dialogs/SecurityUnlockWindowController.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <cstring>
#include <string>
#include <vector>

IDevicePanel* CRZ8QtUIServices::pcCreateControlPanel(CDevice& cDevice, CCore* pCore)
{
    // Installed as the RZ8 family's services: only RZ8 devices ask.
    auto* pcDevice = dynamic_cast<CRZ8Device*>(&cDevice);
    return pcDevice ? new CRZ8ControlPanel(pcDevice, pCore) : nullptr;
}

bool CRZ8QtUIServices::bIsShiftKeyDown()
{
    return ::bIsShiftKeyDown();
}

void CRZ8QtUIServices::vShowContextMenu(CDevice& cDevice, uint32_t ulChannel)
{
    if (auto* pcDevice = dynamic_cast<CRZ8Device*>(&cDevice))
        CRZ8ChannelMenu::vShowContextMenu(*pcDevice, int32_t(ulChannel));
}

uint32_t CRZ8QtUIServices::nRunPresetStoringDialog(CRZ8Device& cDevice, uint32_t ulOldFlags)
{
    return ulRunRZ8PresetStoringWindow(cDevice, ulOldFlags);
}

int32_t CRZ8QtUIServices::nRunPresetRecallOptionsDialog(CRZ8Device& cDevice, bool bShowLinks,
                                                        const std::string& strLinks, bool bShowGroups,
                                                        const std::string& strGroups)
{
    return nRunRZ8PresetRecallOptionsWindow(cDevice, bShowLinks, strLinks, bShowGroups, strGroups);
}

int32_t CRZ8QtUIServices::nShowPinDialog(CDevice& cDevice, const std::string& strLabel, bool bShowRecallBox,
                                         bool bShowAccessBox, bool bRecallDefault, bool bAccessDefault,
                                         uint32_t& ulLockOptions)
{
    PinDialogWindowController cDialog(strLabel, bShowRecallBox, bShowAccessBox, bRecallDefault,
                                      bAccessDefault, &ulLockOptions, &cDevice);
    CDialogRunner::vRunSheet(cDialog);
    return static_cast<int32_t>(cDialog.result());
}

std::wstring CRZ8QtUIServices::strChooseFileToSave(CRZ8Device&, const std::string& strType)
{
    return CDialogRunner::strRunFilePanel(true, {QString::fromStdString(strType)}).toStdWString();
}

bool CRZ8QtUIServices::bRunPasswordDialog(CRZ8Device&, std::string& strPassword)
{
    PasswordDialogWindowController cDialog;
    CDialogRunner::vRunSheet(cDialog);
    // Closing the window counts as Cancel.
    if (cDialog.result() != 1)
        return false;
    strPassword = cDialog.m_strPassword.sGetString();
    return true;
}

int32_t CRZ8QtUIServices::nRunLoginDialog(CRZ8Device&, const CSecuritySettings& cProfiles)
{
    // Profiles without a PIN hold no user.
    std::vector<std::string> vecUsers;
    for (const SecurityUserProfile& s : cProfiles.m_sUserProfile)
        vecUsers.push_back(
            s.ulPIN == SecurityUserProfile::NO_PIN
                ? std::string()
                : std::string(s.chUsername.data(), strnlen(s.chUsername.data(), s.chUsername.size())));
    SecurityUnlockWindowController cDialog(vecUsers);
    CDialogRunner::vRunSheet(cDialog);
    return cDialog.ulGetActiveUser();
}

bool CRZ8QtUIServices::bRunExportModuleDialog(CRZ8Device& cDevice, bool bWithPassword,
                                              ModuleExportAnswer& cAnswer)
{
    return bRunRZ8ExportModuleWindow(cDevice, bWithPassword, cAnswer);
}

bool CRZ8QtUIServices::bRunModulePasswordDialog(CRZ8Device&, std::string& strPassword)
{
    return bRunRZ8ModulePasswordWindow(strPassword);
}
