#pragma once
// What the RZ8 family's own controls use of its device beyond CDevice and the neutral capabilities
// (source names, module slots): its system links. The family's device class implements it next to
// CDevice; a test's device may implement it alone.

#include "foundation/XPString.h"

#include <cstdint>

class IRZ8DeviceServices
{
public:
    virtual ~IRZ8DeviceServices() = default;

    // The key is a member of one of the device's system links (kind 1: links of output modules,
    // 4: links of inputs), in the preset given (-1: the current settings).
    virtual bool bIsObjectInLinkGroup(uint32_t ulKey, int32_t nKind, int32_t nPreset) = 0;
    // The text naming the link the key belongs to.
    virtual CXPString strGetLinkMemberText(uint32_t ulKey, int32_t nKind) = 0;
    // The object key of output channel n (0-7), for the link tests of kind 1.
    virtual uint32_t ulGetOutputObjectKey(uint32_t ulOutput) = 0;
};
