#pragma once
// The button remote family's interface services: the services every family has (IDeviceUIServices:
// panel, progress and firmware dialogs, PIN dialog; the bitmap upload shows the transfer progress
// sheet) and the remote's own menus. The interface installs one implementation at start (tests
// install a fake); with none installed a remote has no panel and nothing is shown.

#include "devices/common/DeviceUIServices.h"
#include "devices/remotes/WallRemotePanel.h"

#include <cstdint>

class CPXRDevice;

class IPXRUIServices : public IDeviceUIServices
{
public:
    // Builds the device's control panel (owned by the device from then on), or null. The device is
    // a CPXRDevice.
    IWallRemotePanel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override = 0;

    // The add-page menu at the point of the panel; the chosen item's tag goes to
    // CPXRDevice::vAddPage.
    virtual void vShowAddPageMenu(CPXRDevice&, const CXPPoint& /*cAt*/) {}
    // The device menu ("Copy Device" / "Paste Device"); the chosen item (1 or 2) goes to
    // CPXRDevice::vHandleDeviceMenuCommand.
    virtual void vShowDeviceMenu(CPXRDevice&) {}
};

// Installs the implementation as the button remote family's services (not owned); null removes it.
// Returns the previous one.
IPXRUIServices* pcSetPXRUIServices(IPXRUIServices* pcServices);
IPXRUIServices* pcGetPXRUIServices();
