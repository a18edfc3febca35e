#pragma once
// What the RZ8 family's parametric EQ graph asks of the panel that owns it: whether an output's FIR
// filter is loaded, whether its curve and its name and delay are hidden, the FIR's name, and which
// other channels' graphs are overlaid on an output's graph. The RZ8 control panel implements it.

#include "foundation/XPString.h"

#include <cstdint>
#include <vector>

class IRZ8PEQGraphHost
{
public:
    virtual ~IRZ8PEQGraphHost() = default;
    virtual bool bIsOutputFIRLoaded(int32_t nChannel) = 0;
    virtual bool bIsFIRCurveHidden(int32_t nChannel) = 0;
    virtual bool bIsFIRInfoHidden(int32_t nChannel) = 0;
    virtual CXPString strGetFIRName(int32_t nChannel) = 0;
    // The indexes of the overlay graphs an output channel's graph shows (its module's channels).
    virtual void vGetModuleValues(int32_t nChannel, std::vector<int32_t>& vecIndexes) = 0;
};
