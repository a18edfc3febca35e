#include "devices/k37/K37Family.h"

#include "core/Core.h"
#include "core/DeviceFamilyRegistry.h"
#include "devices/k37/K37Device.h"

void vRegisterK37Family()
{
    DeviceFamilyTraits cTraits;
    cTraits.fnCreate = &pcCreateK37Device;
    // Channel links of K37 channels: input gains, compressors, EQ, delays and dynamic EQ on inputs;
    // output gains, limiters, EQ, delays and dynamic EQ on outputs.
    cTraits.ulInputLinkExclusions = 0x007C;
    cTraits.ulOutputLinkExclusions = 0x1F00;
    cTraits.pmCopyBuffer = &CCore::m_cK37Copy;
    cTraits.fnPrepare = [] { (void)CK37Device::cParameterTable(); };
    CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_K37, cTraits);
}
