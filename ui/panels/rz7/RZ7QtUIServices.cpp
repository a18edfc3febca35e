/*
 * Connects the RZ7 device to its Qt panel, channel menu and locking options window. The menu can
 * be reached from the panel's own callback or through the services call, and both end in
 * CRZ7ChannelMenu with the view then showing.
 */
#include "ui/panels/rz7/RZ7QtUIServices.h"

#include "devices/rz7/RZ7Device.h"
#include "ui/panels/rz7/RZ7ChannelMenu.h"
#include "ui/panels/rz7/RZ7ControlPanel.h"
#include "ui/panels/rz7/RZ7LockingOptionsWindowController.h"

CRZ7QtUIServices::CRZ7QtUIServices()
{
    PinDialogWindowController::vRegisterLockOptionsWindow(
        RZ7_DEVICE_FAMILY, &CRestrictionOptionsWindow::vRunOverWord<RZ7LockingOptionsWindowController>);
}

CRZ7QtUIServices::~CRZ7QtUIServices()
{
    // Puts an empty function in place of the one the constructor registered, so the entry lasts no
    // longer than these services.
    PinDialogWindowController::vRegisterLockOptionsWindow(RZ7_DEVICE_FAMILY, {});
}

IDevicePanel* CRZ7QtUIServices::pcCreateControlPanel(CDevice& cBase, CCore* pCore)
{
    // Installed as the RZ7 family's services: only RZ7 devices ask.
    CRZ7Device* pcDevice = &static_cast<CRZ7Device&>(cBase);
    auto* pcPanel = new CRZ7ControlPanel(pcDevice, pCore);
    // The callback keeps plain pointers, so the device must outlive the panel's use of it. The
    // view is read when the menu opens, not when the panel is built.
    pcPanel->m_fnChannelMenu = [pcDevice, pcPanel](uint32_t ulChannel, const CXPPoint&)
    { CRZ7ChannelMenu::vShowContextMenu(*pcDevice, ulChannel, pcPanel->nGetCurrentView()); };
    return pcPanel;
}

void CRZ7QtUIServices::vShowContextMenu(CDevice& cBase, uint32_t ulChannel)
{
    CRZ7Device& cDevice = static_cast<CRZ7Device&>(cBase);
    const IRZ7Panel* pcPanel = cDevice.m_pControlPanel.get();
    // A device without a panel gets the menu for view 0.
    CRZ7ChannelMenu::vShowContextMenu(cDevice, ulChannel, pcPanel ? pcPanel->nGetView() : 0);
}

QWidget* CRZ7QtUIServices::pcPinDialogParent(CDevice& cDevice)
{
    return pcDevicePanelWindow(cDevice);
}
