/*
 * Answers the RZ8 family's interface requests with Qt windows. Requests that come with a general
 * CDevice are cast to CRZ8Device first, while the others pass straight to a window or a helper
 * function. The dialogs made here live on the stack: each runs through CDialogRunner::vRunSheet,
 * and its answer is then read and turned into the value the interface expects, such as -1 for no
 * user or no PIN.
 */
#include "ui/panels/rz8/RZ8QtUIServices.h"

#include "devices/rz8/RZ8Device.h"
#include "foundation/SyncDialogService.h"
#include "ui/panels/rz8/RZ8ChannelMenu.h"
#include "ui/panels/rz8/RZ8ControlPanel.h"
#include "ui/panels/rz8/RZ8ModuleFileWindows.h"
#include "ui/panels/rz8/RZ8PresetWindows.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/SecuritySettingsWindowController.h"
#include "ui/panels/common/DevicePanelWindow.h"
#include "ui/dialogs/PinDialogWindowController.h"
#include "ui/dialogs/SecurityLockWindowController.h"
#include "ui/dialogs/SecurityUnlockWindowController.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

IDevicePanel* CRZ8QtUIServices::pcCreateControlPanel(CDevice& cDevice, CCore* pCore)
{
    // Installed as the RZ8 family's services: only RZ8 devices ask.
    auto* pcDevice = dynamic_cast<CRZ8Device*>(&cDevice);
    // Any other kind of device gets null. This class keeps no pointer to the new panel, so it
    // belongs to the caller.
    return pcDevice ? new CRZ8ControlPanel(pcDevice, pCore) : nullptr;
}

// Does nothing for a device of another family. The value 0xFFFFFFFF, which stands for the device
// itself, becomes -1 in the cast to int32_t.
void CRZ8QtUIServices::vShowContextMenu(CDevice& cDevice, uint32_t ulChannel)
{
    if (auto* pcDevice = dynamic_cast<CRZ8Device*>(&cDevice))
        CRZ8ChannelMenu::vShowContextMenu(*pcDevice, int32_t(ulChannel));
}

// The leading :: is needed, since without it the name would find this member function and not the
// free one. Note that name and options change places in the call.
int32_t CRZ8QtUIServices::nRunSyncDialog(CRZ8Device& cDevice, const std::string& strName,
                                         const std::string& strOptions, uint32_t ulFlags, const CGUID& cGuid)
{
    // The options text is the window's warning; the name goes under it.
    return ::nRunSyncDialog(cDevice.m_pCore, cDevice.m_ulDeviceId, strOptions, strName, ulFlags, cGuid);
}

// The GUID must be the one given to nRunSyncDialog, as nothing else identifies the window.
void CRZ8QtUIServices::vCloseSyncDialog(const CGUID& cGuid)
{
    ::vWithdrawSyncDialog(cGuid);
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

// The device, the four flags and the lock options are left unnamed because they are not used; the
// caller's lock options stay unchanged.
int32_t CRZ8QtUIServices::nShowPinDialog(CDevice&, const std::string& strLabel, bool, bool, bool, bool,
                                         uint32_t&)
{
    PinDialogWindowController cDialog(strLabel, false, false, false, false, nullptr, nullptr);
    CDialogRunner::vRunSheet(cDialog);
    return static_cast<int32_t>(cDialog.result());
}

// Returns the number of the user who logged in, or -1 when the window ends with no active user.
// The profiles are passed by pointer and must outlive the dialog, which they do as the caller's
// reference.
int32_t CRZ8QtUIServices::nRunLoginDialog(CRZ8Device& cDevice, const CSecuritySettings& cProfiles)
{
    SecurityUnlockWindowController cDialog(&cProfiles, &cDevice);
    CDialogRunner::vRunSheet(cDialog, pcDevicePanelWindow(cDevice));
    const uint32_t ulUser = cDialog.ulGetActiveUser();
    return ulUser == SecurityUnlockWindowController::NO_USER ? -1 : int32_t(ulUser);
}

int32_t CRZ8QtUIServices::nRunLockDialog(CRZ8Device&)
{
    SecurityLockWindowController cDialog;
    CDialogRunner::vRunSheet(cDialog);
    // The PIN is handed on only when the dialog reports it valid; every other ending gives -1.
    return cDialog.bValidPIN() ? int32_t(cDialog.ulGetPIN()) : -1;
}

bool CRZ8QtUIServices::bRunExportModuleDialog(CRZ8Device& cDevice, bool bWithPassword,
                                              ModuleExportAnswer& cAnswer)
{
    return bRunRZ8ExportModuleWindow(cDevice, bWithPassword, cAnswer);
}

bool CRZ8QtUIServices::bRunModulePasswordDialog(CRZ8Device& cDevice, std::string& strPassword)
{
    // The same window as a locked preset file's.
    return bRunPasswordDialog(cDevice, strPassword);
}

// ---- Security, erase and replace windows ---------------------------------------------------------------

bool CRZ8QtUIServices::bRunSecuritySettings(CRZ8Device& cDevice, const CSecuritySettings& cCopy,
                                            SecurityAnswer& cAnswer)
{
    SecuritySettingsWindowController cWindow(cCopy);
    CDialogRunner::vRunSheet(cWindow, pcDevicePanelWindow(cDevice));
    // Read before the result is tested, because removing all security counts as an answer even if
    // the window did not end with OK. On a false return only this flag has been written, and
    // cSettings is untouched.
    cAnswer.bDisableSecurity = cWindow.bDisableSecurity();
    // Cancel (or closing) throws the edits away: only OK, or removing all security, answers.
    if (!cAnswer.bDisableSecurity && cWindow.result() != QDialog::Accepted)
        return false;
    // Filled in for both kinds of answer, so after a removal the caller must look at
    // bDisableSecurity first.
    cAnswer.cSettings = cWindow.cGetSecuritySettings();
    return true;
}
