#pragma once
// The RZ8 family's interface services: what every family has (IDeviceUIServices) and the dialogs of
// the RZ8 device's own operations. The interface installs one implementation for the family at
// start (tests install a fake); with none, or with plain family services, every dialog answers as
// cancelled.

#include "devices/common/DeviceUIServices.h"

#include <cstdint>
#include <string>

class CRZ8Device;

class IRZ8UIServices : public IDeviceUIServices
{
public:
    // The modal preset-recall options window: the links part shown with its text, the groups part
    // with its. -1 when the user cancels, otherwise 0x1 = implement the preset's groups that span
    // several devices, 0x2 = implement its links that do.
    virtual int32_t nRunPresetRecallOptionsDialog(CRZ8Device&, bool /*bShowLinks*/,
                                                  const std::string& /*strLinks*/, bool /*bShowGroups*/,
                                                  const std::string& /*strGroups*/)
    {
        return -1;
    }
};
