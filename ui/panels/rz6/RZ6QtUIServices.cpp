#include "ui/panels/rz6/RZ6QtUIServices.h"

#include "devices/rz6/RZ6Device.h"
#include "graphics/DrawPrimitives.h"
#include "ui/panels/rz6/RZ6ChannelMenu.h"
#include "ui/panels/rz6/RZ6ControlPanel.h"
#include "ui/panels/rz6/RZ6FIRConfigWindowController.h"
#include "ui/panels/rz6/RZ6LockingOptionsWindowController.h"
#include "ui/panels/rz6/RZ6PresetControl.h"

#include <mutex>

CRZ6QtUIServices::CRZ6QtUIServices()
{
    PinDialogWindowController::vRegisterLockOptionsWindow(
        RZ6_DEVICE_FAMILY, &CRestrictionOptionsWindow::vRunOverWord<RZ6LockingOptionsWindowController>);
}

CRZ6QtUIServices::~CRZ6QtUIServices()
{
    PinDialogWindowController::vRegisterLockOptionsWindow(RZ6_DEVICE_FAMILY, {});
}

IDevicePanel* CRZ6QtUIServices::pcCreateControlPanel(CDevice& cBase, CCore* pCore)
{
    // Installed as the RZ6 family's services: only RZ6 devices ask.
    CRZ6Device& cDevice = static_cast<CRZ6Device&>(cBase);
    auto* pcPanel = new CRZ6ControlPanel(&cDevice, pCore);
    // The hundred preset slots, on the device's preset list reference.
    auto* pcList = new CRZ6PresetControl(pcPanel, CXPRect{0, 0, iScale(300), iScale(250)},
                                         ParamRef{cDevice.m_ulDeviceId, -1, 0, 18, 0, 0}, RZ6_NUM_PRESETS, 0);
    pcPanel->vSetPresetList(pcList);
    pcPanel->m_fnStartPresetRename = [pcList] { pcList->vStartRenameEditor(); };
    CRZ6Device* pcDevice = &cDevice;
    pcPanel->m_fnChannelMenu = [pcDevice, pcPanel](uint32_t ulChannel, const CXPPoint&)
    { CRZ6ChannelMenu::vShowContextMenu(*pcDevice, ulChannel, pcPanel->nGetCurrentView()); };
    // The EQ graphs draw for the rate the unit reported (its information reply, under the comms
    // mutex); a change of it later comes through the same call from the reply.
    uint32_t ulSampleRate = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(cDevice.m_cCommsMutex);
        ulSampleRate = cDevice.m_cInfo.ulSampleRate;
    }
    pcPanel->vSetSampleRate(ulSampleRate);
    return pcPanel;
}

void CRZ6QtUIServices::vShowContextMenu(CDevice& cBase, uint32_t ulChannel)
{
    CRZ6Device& cDevice = static_cast<CRZ6Device&>(cBase);
    const IRZ6Panel* pcPanel = cDevice.pcGetPanel();
    CRZ6ChannelMenu::vShowContextMenu(cDevice, ulChannel, pcPanel ? pcPanel->nGetView() : 0);
}

uint32_t CRZ6QtUIServices::ulRunFIRConfigDialog(CRZ6Device& cDevice)
{
    RZ6FIRConfigWindowController cWindow(&cDevice);
    CDialogRunner::vRunSheet(cWindow);
    return cWindow.result();
}
