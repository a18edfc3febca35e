#include "devices/rz8/RZ8Device.h"

// The two messages that carry failover records to the unit (the failover source commands and the
// failover page's "Reset" send them). Both builders mark their message as a kept repeat:
// every input's record (184) has the same header, so an unmarked one would be replaced in the send
// queue by the next input's, and that input's change would never reach the unit.

CCommsMessage* CRZ8Device::pcBuildInputChannelMessage(uint32_t ulInput, uint32_t ulImage)
{
    CCommsMessage* pc = pcBuildFailoverMessage(ulInput, ulImage);
    if (pc)
        pc->m_bNoRepeatCheck = true;
    return pc;
}

CCommsMessage* CRZ8Device::pcBuildSourceNamesMessage(uint32_t ulImage)
{
    CCommsMessage* pc = pcBuildAllFailoverMessage(ulImage);
    if (pc)
        pc->m_bNoRepeatCheck = true;
    return pc;
}
