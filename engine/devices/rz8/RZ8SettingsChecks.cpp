/*
 * Checks module settings by running the shared record checks over the module, the limits and the
 * outputs, stopping at the first failure.
 */
#include "devices/rz8/RZ8SettingsChecks.h"

#include "devices/rz8/RZ8ChannelSet.h"
#include "model/ModuleInfo.h"

bool bIsChannelRangeValid(const CRZ8ChannelLimitsSet& acLimits)
{
    for (const CRZ8ChannelLimits& l : acLimits)
        if (!bIsChannelLimitsValid(l))
            return false;
    return true;
}

bool vCheckSettingsRanges(const CRZ8ChannelSet& cChannels, const CRZ8ChannelLimitsSet& acLimits,
                          const CModuleInfo& cModule)
{
    // The module record is tested first, then the limits, and the outputs only if both pass.
    if (!bIsModuleDataValid(cModule) || !bIsChannelRangeValid(acLimits))
        return false;
    for (const CRZ8OutputChannel& o : cChannels.m_acOutputs)
        if (!bIsOutputRecordInRange(o))
            return false;
    return true;
}
