/*
 * Runs the dialogs of the K37 family and hands their outcome to the device. A file action asks for
 * a path, treats an empty one as a cancel and otherwise passes it on to the CK37Device. Saving a
 * locked preset lets the user set locks in copies of the settings and memory record, so the
 * device's current state is only read. The unlocking load goes the other way: file into scratch
 * records, password check, locks cleared, then the device. The constructor and destructor bracket
 * the time in which the PIN dialog can open the family's lock options window.
 */
#include "ui/panels/k37/K37QtUIServices.h"

#include "core/Core.h"
#include "devices/common/FamilyFile.h"
#include "devices/k37/K37Device.h"
#include "foundation/PlatformServices.h"
#include "platform/PanelHostView.h"
#include "platform/QtStrings.h"
#include "ui/dialogs/DeviceTransferWindows.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/K37LoadFirmwareWindowController.h"
#include "ui/dialogs/LockedPresetWindowController.h"
#include "ui/dialogs/PasswordDialogWindowController.h"
#include "ui/dialogs/PinDialogWindowController.h"
#include "ui/dialogs/ProgressDialogWindowController.h"
#include "ui/panels/common/DevicePanelWindow.h"
#include "ui/panels/k37/K37ChannelMenu.h"
#include "ui/panels/k37/K37ControlPanel.h"
#include "ui/panels/k37/K37LockingOptionsWindowController.h"
#include "ui/panels/k37/K37PresetControl.h"
#include "ui/panels/k37/K37LockedPresetTarget.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <QFileInfo>
#include <QProgressBar>

#include <QApplication>
#include <QMainWindow>

#include <algorithm>
#include <memory>

namespace
{
// The key for both registering and removing the lock options window, so the two calls must use the
// same number.
constexpr uint32_t K37_FAMILY = 1;

std::wstring wstrPath(const QString& s)
{
    return s.toStdWString();
}

void vShowError(const char* pchText)
{
    nShowAlert("Error", pchText, {"OK"});
}
} // namespace

CK37QtUIServices::CK37QtUIServices()
{
    PinDialogWindowController::vRegisterLockOptionsWindow(
        K37_FAMILY, &CRestrictionOptionsWindow::vRunOverWord<K37LockingOptionsWindowController>);
}

CK37QtUIServices::~CK37QtUIServices()
{
    // An empty function takes the place of the constructor's entry, so the registration ends with
    // this object.
    PinDialogWindowController::vRegisterLockOptionsWindow(K37_FAMILY, {});
}

// ---------------------------------------------------------------- control panel

IK37Panel* CK37QtUIServices::pcCreateControlPanel(CDevice& cBase, CCore* pCore)
{
    // Installed as the K37 family's services: only K37 devices ask.
    CK37Device& cDevice = static_cast<CK37Device&>(cBase);
    auto* pcPanel = new CK37ControlPanel(&cDevice, pCore);
    // The list is built on the panel, so the panel has to exist first. The 17 is
    // PRESET_METHOD_SLOT, the 30 is the number of rows and the last 0 the style.
    auto* pcList = new CK37PresetControl(pcPanel, CXPRect{0, 0, 300, 250},
                                         ParamRef{cDevice.m_ulDeviceId, -1, 0, 17, 0, 0}, 30, 0);
    // Replaces the list's built-in selection colour, so this must come after construction.
    pcList->m_cSelectionColour = CXPColour(pcPanel->ulGetAccentColour());
    pcPanel->vSetPresetList(pcList);
    // The callback outlives this call, so it holds the device pointer by value; the device must
    // live as long as the panel can call it.
    CK37Device* pcDevice = &cDevice;
    pcPanel->m_fnChannelMenu = [pcDevice](uint32_t ulChannel, const CXPPoint&)
    { CK37ChannelMenu::vShowContextMenu(*pcDevice, ulChannel); };
    return pcPanel;
}

// ---------------------------------------------------------------- file panels

bool CK37QtUIServices::bLoadPresetFileDlg(CK37Device& cDevice)
{
    // Shift is read before anything is shown.
    const bool bShift = bIsShiftKeyDown();
    // The locked type is offered only when the firmware supports it, and the same list is
    // consulted again before a locked file is loaded.
    QStringList vecTypes{QStringLiteral("k37pre")};
    if (cDevice.bFirmwareSupportsLockedPresets())
        vecTypes << QStringLiteral("k37lpre");
    const QString strPath = CDialogRunner::strRunFilePanel(false, vecTypes);
    if (strPath.isEmpty())
        return false;
    // The suffix is the text after the last dot, so "hall.v2.k37pre" gives "k37pre". It alone
    // decides which loader runs.
    const QString strType = QFileInfo(strPath).suffix();
    if (strType == QLatin1String("k37pre"))
        cDevice.vLoadPresetFile(wstrPath(strPath));
    else if (strType == QLatin1String("k37lpre") && vecTypes.contains(strType))
    {
        // With Shift held the password is asked and the locks are cleared; without it the device
        // loads the file itself.
        if (bShift)
            bLoadLockedPresetFileWithPassword(cDevice, wstrPath(strPath));
        else
            cDevice.vLoadLockedPresetFile(wstrPath(strPath));
    }
    // True means that a file was chosen, not that it was loaded: a refused password also ends
    // here.
    return true;
}

bool CK37QtUIServices::bSavePresetFileDlg(CK37Device& cDevice)
{
    const QString strPath = CDialogRunner::strRunFilePanel(true, {QStringLiteral("k37pre")});
    if (strPath.isEmpty())
        return false;
    cDevice.vSavePresetFile(wstrPath(strPath));
    return true;
}

bool CK37QtUIServices::bSaveLibraryFileDlg(CK37Device& cDevice)
{
    const QString strPath = CDialogRunner::strRunFilePanel(true, {QStringLiteral("k37lib")});
    if (strPath.isEmpty())
        return false;
    cDevice.vSaveLibraryFile(wstrPath(strPath));
    return true;
}

bool CK37QtUIServices::bLoadLibraryFileDlg(CK37Device& cDevice)
{
    const QString strPath = CDialogRunner::strRunFilePanel(false, {QStringLiteral("k37lib")});
    if (strPath.isEmpty())
        return false;
    // Progress is shown only when the library was read and a device is connected. The answer is
    // true in the other cases too, since a file was chosen.
    if (cDevice.bLoadLibraryFile(wstrPath(strPath)) && cDevice.bIsConnected())
        vRunTransferProgress(cDevice);
    return true;
}

void CK37QtUIServices::vLoadOutputChannelFileDlg(CK37Device& cDevice, uint32_t ulChannel)
{
    const QString strPath = CDialogRunner::strRunFilePanel(false, {QStringLiteral("k37opc")});
    if (!strPath.isEmpty())
        cDevice.vLoadOutputChannelFile(ulChannel, wstrPath(strPath));
}

void CK37QtUIServices::vSaveOutputChannelFileDlg(CK37Device& cDevice, uint32_t ulChannel)
{
    const QString strPath = CDialogRunner::strRunFilePanel(true, {QStringLiteral("k37opc")});
    if (!strPath.isEmpty())
        cDevice.vSaveOutputChannelFile(ulChannel, wstrPath(strPath));
}

void CK37QtUIServices::vShowContextMenu(CDevice& cDevice, uint32_t ulChannel)
{
    // The cast is unchecked, so the caller must pass a K37 device.
    CK37ChannelMenu::vShowContextMenu(static_cast<CK37Device&>(cDevice), ulChannel);
}

// ---------------------------------------------------------------- locked presets

bool CK37QtUIServices::bSaveLockedPresetFileDlg(CK37Device& cDevice)
{
    // The window sets lock flags in copies; the device's own settings stay as they are.
    auto pcSettings = std::make_unique<CK37ProcObjSet>();
    K37DeviceMemoryInfo sRecord;
    {
        // Both copies are made under one lock, so settings and record belong to the same moment.
        // The block ends before the window opens, so the mutex is not held while the user makes
        // choices.
        std::lock_guard<std::recursive_mutex> lock(cDevice.m_cCommsMutex);
        *pcSettings = cDevice.m_cCurrentSettings;
        sRecord = cDevice.m_sCurrentMemoryInfo;
    }
    // The target points at the two local copies, which must therefore outlive the window.
    // Cancelling here or in the file panel simply drops them.
    CK37LockedPresetTarget cTarget(&cDevice, pcSettings.get(), &sRecord);
    std::string strPassword;
    if (!bRunLockedPresetWindow(cDevice, cTarget, strPassword))
        return false;
    const QString strPath = CDialogRunner::strRunFilePanel(true, {QStringLiteral("k37lpre")});
    if (strPath.isEmpty())
        return false;
    cDevice.vSaveLockedPresetFile(wstrPath(strPath), *pcSettings, sRecord, CXPString(strPassword));
    return true;
}

bool CK37QtUIServices::bLoadLockedPresetFileWithPassword(CK37Device& cDevice, const std::wstring& strPath)
{
    // The file is read and checked once, into scratch records; the device changes only after the
    // password matched, from those records.
    auto pcImage = std::make_unique<CK37ProcObjSet>();
    K37DeviceMemoryInfo sRecord;
    CXPString strStored;
    // A file that cannot be read ends the load before any password is asked.
    if (!cDevice.bReadLockedPresetFile(strPath, strStored, sRecord, *pcImage))
        return false;
    std::string strTyped;
    if (!bRunPasswordDialog(cDevice, strTyped))
        return false;
    // Only a wrong password gets a message; a cancelled password dialog returns silently above.
    if (!familyfile::bStoredPasswordMatches(strStored, strTyped))
    {
        vShowError("Load Failed - Password incorrect");
        return false;
    }
    // The locks are cleared in the scratch image before it is applied, so the device receives
    // settings without them.
    pcImage->vClearLockFlags();
    cDevice.vApplyUnlockedPreset(sRecord, *pcImage);
    return true;
}
