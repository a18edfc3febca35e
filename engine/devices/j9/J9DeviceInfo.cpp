/*
 * Gives a new record its non-zero defaults and blanks the MAC on request.
 */
#include "devices/j9/J9DeviceInfo.h"

#include <cstring>

J9DeviceInfo::J9DeviceInfo()
{
    vSetSampleRate(96000);
    vSetActivePreset(0xFF);
}

void J9DeviceInfo::vClearMAC()
{
    std::memset(ucMAC, 0, sizeof ucMAC);
    std::memset(ucSpare58, 0, sizeof ucSpare58);
}
