#include "devices/rz6/RZ6Family.h"

#include "core/Core.h"
#include "core/DeviceFamilyRegistry.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6ParameterTable.h"

void vRegisterRZ6Family()
{
    DeviceFamilyTraits cTraits;
    cTraits.fnCreate = &pcCreateRZ6Device;
    // Channel links of RZ6 channels: the input gains, compressors, EQ, delays, dynamic EQ and
    // graphic EQ; the output gains, limiters, EQ and delays.
    cTraits.ulInputLinkExclusions = 0x207C;
    cTraits.ulOutputLinkExclusions = 0x0F00;
    cTraits.pmCopyBuffer = &CCore::m_cRZ6Copy;
    cTraits.fnPrepare = [] { (void)CRZ6ParameterTable::cGet(); };
    CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_RZ6, cTraits);
}
