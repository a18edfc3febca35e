#pragma once
// The button remote family's interface services: the services every family has (IDeviceUIServices:
// panel, progress and firmware dialogs, PIN dialog) and the remote's own menus and its bitmap
// upload. The interface installs one implementation at start (tests install a fake); with none
// installed a remote has no panel and nothing is shown.

#include "devices/common/DeviceUIServices.h"
#include "devices/remotes/WallRemotePanel.h"
#include "graphics/XPImage.h"

#include <cstdint>
#include <memory>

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
    // The bitmap the user picks for the remote's screen, already 128 x 128, or null when cancelled.
    virtual std::unique_ptr<CXPImage> pcChooseBitmap(CPXRDevice&) { return nullptr; }
    // The bitmap upload's progress sheet: shown, and its share (0-100; it closes above 99).
    virtual bool bIsBitmapProgressShown(CPXRDevice&) { return false; }
    virtual bool bUpdateBitmapProgress(CPXRDevice&, int32_t /*nPercent*/) { return false; }
};

// Installs the implementation as the button remote family's services (not owned); null removes it.
// Returns the previous one.
IPXRUIServices* pcSetPXRUIServices(IPXRUIServices* pcServices);
IPXRUIServices* pcGetPXRUIServices();
