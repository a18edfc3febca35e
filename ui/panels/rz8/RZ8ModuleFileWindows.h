#pragma once
// The windows of the RZ8 device's module files: the export window (a name and a password or
// notes), as a sheet over the device's panel. The module password window is the family services'
// password window.

#include "devices/rz8/RZ8UIServices.h"

#include <string>

class CRZ8Device;

bool bRunRZ8ExportModuleWindow(CRZ8Device& cDevice, bool bWithPassword,
                               IRZ8UIServices::ModuleExportAnswer& cAnswer);
