#pragma once
// The RZ6 family's interface services: what every family has (IDeviceUIServices) and the FIR
// configuration window of the RZ6's outputs. The interface installs one implementation for the
// family at start (tests install a fake); with none, or with plain family services, the window
// answers as cancelled.

#include "devices/common/DeviceUIServices.h"

#include <cstdint>

class CRZ6Device;

class IRZ6UIServices : public IDeviceUIServices
{
public:
    // The modal FIR configuration window over a copy of the device's current FIR settings; OK sends
    // the configuration the window holds to the device. 1 OK, 0 Cancel, 0xFFFFFFFF closed.
    virtual uint32_t ulRunFIRConfigDialog(CRZ6Device&) { return 0; }
};

// The RZ6 family's services when the installed ones are of this kind, else null.
IRZ6UIServices* pcGetRZ6UIServices();
