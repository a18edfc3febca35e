#pragma once
// The K37 family's interface services: the services every family has (IDeviceUIServices: panel,
// progress and firmware dialogs, PIN dialog, context menu) and the dialogs of the K37 commands.
// The interface installs one implementation at start (tests install a fake); with none installed a
// device has no panel and every dialog answers as cancelled or not shown.

#include "devices/common/DeviceUIServices.h"
#include "devices/k37/K37Panel.h"

#include <cstdint>
#include <string>

class CK37Device;

class IK37UIServices : public IDeviceUIServices
{
public:
    // Builds the device's control panel (owned by the device from then on), or null. The device is
    // a CK37Device.
    IK37Panel* pcCreateControlPanel(CDevice& cDevice, CCore* pCore) override = 0;

    // ---- Dialogs of the device commands (defaults: cancelled, not shown)
    // File panels of the preset, locked-preset and library files; true when a file was chosen.
    virtual bool bLoadPresetFileDlg(CK37Device&) { return false; }
    virtual bool bSavePresetFileDlg(CK37Device&) { return false; }
    virtual bool bSaveLockedPresetFileDlg(CK37Device&) { return false; }
    virtual bool bSaveLibraryFileDlg(CK37Device&) { return false; }
    virtual bool bLoadLibraryFileDlg(CK37Device&) { return false; }
    // File panels of an output channel's settings file (channel 4-11).
    virtual void vLoadOutputChannelFileDlg(CK37Device&, uint32_t /*ulChannel*/) {}
    virtual void vSaveOutputChannelFileDlg(CK37Device&, uint32_t /*ulChannel*/) {}
};

// Installs the implementation as the K37 family's services (not owned); null removes it. Returns
// the previous one.
IK37UIServices* pcSetK37UIServices(IK37UIServices* pcServices);
IK37UIServices* pcGetK37UIServices();
