#pragma once
// The touch remote family's interface services: the services every family has (IDeviceUIServices:
// panel, progress and firmware dialogs, PIN dialog, context menu) and the remote's own menu and
// colour panel. The interface installs one implementation at start (tests install a fake); with
// none installed a remote has no panel and nothing is shown.

#include "devices/common/DeviceUIServices.h"
#include "devices/remotes/HB6Panel.h"

#include <cstdint>

class CHB6Device;

class IHB6UIServices : public IDeviceUIServices
{
public:
    // What the application's colour panel was opened for.
    enum EColourTarget : uint32_t
    {
        COLOUR_PANE = 1,
        COLOUR_BEZEL = 256,
    };

    // Builds the device's control panel (owned by the device from then on), or null. The device is
    // a CHB6Device.
    IHB6Panel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override = 0;

    // The add-pane menu at the point of the panel; the chosen item's tag goes to
    // CHB6Device::vAddPane.
    virtual void vShowAddPaneMenu(CHB6Device&, const CXPPoint& /*cAt*/) {}
    // The device menu ("Copy Device" / "Paste Device"); the chosen item (1 or 2) goes to
    // CHB6Device::vHandleDeviceMenuCommand.
    virtual void vShowDeviceMenu(CHB6Device&) {}
    // The application's colour panel, starting at the colour (0xAARRGGBB); a colour chosen for
    // COLOUR_PANE goes to CHB6Device::vSetSelectedPaneColour, one for COLOUR_BEZEL to
    // CHB6Device::vSetBezelColour.
    virtual void vShowColourPanel(CHB6Device&, EColourTarget, uint32_t /*ulColour*/) {}
};

// Installs the implementation as the touch remote family's services (not owned); null removes it.
// Returns the previous one.
IHB6UIServices* pcSetHB6UIServices(IHB6UIServices* pcServices);
IHB6UIServices* pcGetHB6UIServices();
