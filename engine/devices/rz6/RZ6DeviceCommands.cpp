// Device-level commands of the RZ6 device (channel -1): views, names, presets, locking, network
// settings, input and output modes, global EQ and the rest of the family's command table.

#include "devices/rz6/RZ6Device.h"

uint32_t CRZ6Device::ulExecuteDeviceCommand(const CParamValue&, CExecuteFlags)
{
    // No device command is carried out here yet.
    return 0;
}
