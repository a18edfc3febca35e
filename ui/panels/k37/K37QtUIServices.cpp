#include "ui/panels/k37/K37QtUIServices.h"

#include "core/Core.h"
#include "devices/k37/K37Device.h"
#include "foundation/PlatformServices.h"
#include "platform/PanelHostView.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/K37LoadFirmwareWindowController.h"
#include "ui/dialogs/PinDialogWindowController.h"
#include "ui/dialogs/ProgressDialogWindowController.h"
#include "ui/panels/k37/K37ChannelMenu.h"
#include "ui/panels/k37/K37ControlPanel.h"
#include "ui/panels/k37/K37LockingOptionsWindowController.h"
#include "ui/panels/k37/K37PresetControl.h"
#include "ui/panels/k37/RoutingWizardWindowController.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <QProgressBar>

#include <algorithm>

namespace
{
constexpr uint32_t K37_FAMILY = 1;

// The K37 lock options window over the PIN dialog's word: Cancel there leaves the word alone.
void vRunK37LockOptions(uint32_t& ulFlags, CDevice* pDevice)
{
    K37LockingOptionsWindowController cWindow(ulFlags, dynamic_cast<CDSPDevice*>(pDevice));
    CDialogRunner::vRunSheet(cWindow);
    ulFlags = cWindow.result();
}
} // namespace

CK37QtUIServices::CK37QtUIServices()
{
    PinDialogWindowController::vRegisterLockOptionsWindow(K37_FAMILY, &vRunK37LockOptions);
}

CK37QtUIServices::~CK37QtUIServices()
{
    PinDialogWindowController::vRegisterLockOptionsWindow(K37_FAMILY, {});
}

// ---------------------------------------------------------------- control panel

IK37Panel* CK37QtUIServices::pcCreateControlPanel(CK37Device& cDevice, CCore* pCore)
{
    auto* pcPanel = new CK37ControlPanel(&cDevice, pCore);
    auto* pcList = new CK37PresetControl(pcPanel, CXPRect{0, 0, 300, 250},
                                         ParamRef{cDevice.m_ulDeviceId, -1, 0, 17, 0, 0}, 30, 0);
    pcList->m_cSelectionColour = CXPColour(pcPanel->ulGetAccentColour());
    pcPanel->vSetPresetList(pcList);
    CK37Device* pcDevice = &cDevice;
    pcPanel->m_fnChannelMenu = [pcDevice](uint32_t ulChannel, const CXPPoint&)
    { CK37ChannelMenu::vShowContextMenu(*pcDevice, ulChannel); };
    return pcPanel;
}

QWidget* CK37QtUIServices::pcPanelWindow(CK37Device& cDevice)
{
    if (CBaseControlPanel* pcPanel = cDevice.pcGetControlPanel())
        if (CPanelHostView* pcView = pcPanel->pcGetHostView())
            return pcView->window();
    return CDialogRunner::pcKeyWindow();
}

// ---------------------------------------------------------------- progress reports (comms thread)

bool CK37QtUIServices::bSetProgressDialogValue(CK37Device&, int32_t nValue)
{
    std::lock_guard<std::mutex> lock(m_cDialogMutex);
    if (!m_pcFirmwareDialog)
        return false;
    m_pcFirmwareDialog->updateProgressBar(static_cast<uint64_t>(std::max(nValue, 0)));
    return true;
}

bool CK37QtUIServices::bIsFirmwareLoadDialogOpen(CK37Device&)
{
    std::lock_guard<std::mutex> lock(m_cDialogMutex);
    return m_pcProgressDialog != nullptr;
}

bool CK37QtUIServices::bSetFirmwareLoadProgress(CK37Device&, int32_t nPercent)
{
    std::lock_guard<std::mutex> lock(m_cDialogMutex);
    if (!m_pcProgressDialog)
        return false;
    // The close is queued to the main thread like the bar.
    if (nPercent > 99)
        m_pcProgressDialog->closeModal(1);
    else
        m_pcProgressDialog->vQueueProgress(nPercent);
    return true;
}

bool CK37QtUIServices::bHasProgressDialog()
{
    std::lock_guard<std::mutex> lock(m_cDialogMutex);
    return m_pcProgressDialog != nullptr;
}

bool CK37QtUIServices::bHasFirmwareDialog()
{
    std::lock_guard<std::mutex> lock(m_cDialogMutex);
    return m_pcFirmwareDialog != nullptr;
}

int32_t CK37QtUIServices::nRunFirmwareLoadDialog(CK37Device& cDevice, const std::wstring& strPath,
                                                 bool bBatch)
{
    K37LoadFirmwareWindowController cWindow(&cDevice, strPath, bBatch);
    cWindow.progressBar()->setValue(0);
    {
        std::lock_guard<std::mutex> lock(m_cDialogMutex);
        m_pcFirmwareDialog = &cWindow;
    }
    QWidget* pcParent = nullptr;
    if (bBatch && g_pCore)
        pcParent = CDialogRunner::pcKeyWindow();
    CDialogRunner::vRunSheet(cWindow, pcParent);
    {
        std::lock_guard<std::mutex> lock(m_cDialogMutex);
        m_pcFirmwareDialog = nullptr;
    }
    return static_cast<int32_t>(cWindow.result());
}

// ---------------------------------------------------------------- PIN, routing wizard

int32_t CK37QtUIServices::nShowPinDialog(CK37Device& cDevice, const std::string& strLabel,
                                         bool bShowRecallBox, bool bShowAccessBox, bool bRecallDefault,
                                         bool bAccessDefault, uint32_t& ulLockOptions)
{
    PinDialogWindowController cDialog(strLabel, bShowRecallBox, bShowAccessBox, bRecallDefault,
                                      bAccessDefault, &ulLockOptions, &cDevice);
    CDialogRunner::vRunSheet(cDialog);
    return static_cast<int32_t>(cDialog.result());
}

int32_t CK37QtUIServices::nShowRoutingWizard(CK37Device& cDevice)
{
    RoutingWizardWindowController cWizard(&cDevice);
    CDialogRunner::vRunSheet(cWizard);
    return static_cast<int32_t>(cWizard.result());
}

// ---------------------------------------------------------------- menus and keys

bool CK37QtUIServices::bIsShiftKeyDown()
{
    return ::bIsShiftKeyDown();
}

void CK37QtUIServices::vShowContextMenu(CK37Device& cDevice, uint32_t ulChannel)
{
    CK37ChannelMenu::vShowContextMenu(cDevice, ulChannel);
}
