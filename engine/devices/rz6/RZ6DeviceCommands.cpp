// Device-level commands of the RZ6 device (channel -1): views, names, presets, locking, network
// settings, input and output modes, global EQ and the rest of the family's command table, carried
// out by the device's command set (RZ6DeviceCommandSet).

#include "devices/rz6/RZ6Device.h"

#include "devices/rz6/RZ6DeviceCommandSet.h"

uint32_t CRZ6Device::ulExecuteDeviceCommand(const CParamValue& cValue, CExecuteFlags cFlags)
{
    return m_pcCommands->ulExecute(cValue, cFlags);
}
