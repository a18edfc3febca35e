/*
 * Finds the interface by a run-time cast from the device's actual class.
 */
#include "devices/common/ModuleFileLoading.h"

#include "core/Device.h"

IModuleFileLoading* pcGetModuleFileLoading(CDevice& cDevice)
{
    return dynamic_cast<IModuleFileLoading*>(&cDevice);
}
