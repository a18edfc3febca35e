/*
 * Connects the device family to its Qt windows: control panel, linking window, context menu and
 * locking options. The lock options handler is registered for as long as a services object lives;
 * the other windows are made on request.
 */
#include "ui/panels/tqn29/TQN29QtUIServices.h"

#include "devices/tqn29/TQN29Device.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/PinDialogWindowController.h"
#include "ui/panels/common/DevicePanelWindow.h"
#include "ui/panels/tqn29/TQN29ChannelMenu.h"
#include "ui/panels/tqn29/TQN29ControlPanel.h"
#include "ui/panels/tqn29/TQN29LinkingWindowController.h"
#include "ui/panels/tqn29/TQN29LockingOptionsWindowController.h"

namespace
{
// The TQN29 locking options window over the PIN dialog's word: Cancel there leaves the word alone.
void vRunTQN29LockOptions(uint32_t& ulFlags, CDevice* /*pDevice*/)
{
    TQN29LockingOptionsWindowController cWindow(ulFlags);
    CDialogRunner::vRunSheet(cWindow);
    // Read after the sheet has ended, while the window still exists on the stack.
    ulFlags = cWindow.result();
}
} // namespace

CTQN29QtUIServices::CTQN29QtUIServices()
{
    PinDialogWindowController::vRegisterLockOptionsWindow(TQN29_DEVICE_FAMILY, &vRunTQN29LockOptions);
}

CTQN29QtUIServices::~CTQN29QtUIServices()
{
    // An empty handler replaces the registered one, so the PIN dialog no longer reaches this
    // family's window.
    PinDialogWindowController::vRegisterLockOptionsWindow(TQN29_DEVICE_FAMILY, {});
}

IDevicePanel* CTQN29QtUIServices::pcCreateControlPanel(CDevice& cBase, CCore* pCore)
{
    // Installed as the TQN29 family's services: only TQN29 devices ask.
    CTQN29Device& cDevice = static_cast<CTQN29Device&>(cBase);
    auto* pcPanel = new CTQN29ControlPanel(&cDevice, pCore);
    pcPanel->vSetSampleRate(TQN29_SAMPLE_RATE);
    // The callback keeps this pointer, so the device has to outlive the panel's use of it.
    CTQN29Device* pcDevice = &cDevice;
    pcPanel->m_fnChannelMenu = [pcDevice](uint32_t ulChannel, const CXPPoint&)
    { CTQN29ChannelMenu::vShow(*pcDevice, ulChannel); };
    return pcPanel;
}

int32_t CTQN29QtUIServices::nRunLinkingDialog(CDevice& cBase)
{
    TQN29LinkingWindowController cWindow(&static_cast<CTQN29Device&>(cBase));
    vRunSheetWhereLeft(cWindow, cBase);
    // The cast turns 0xFFFFFFFF, a window closed without a button, into -1.
    return static_cast<int32_t>(cWindow.result());
}

void CTQN29QtUIServices::vShowContextMenu(CDevice& cBase, uint32_t ulChannel)
{
    CTQN29ChannelMenu::vShow(static_cast<CTQN29Device&>(cBase), ulChannel);
}
