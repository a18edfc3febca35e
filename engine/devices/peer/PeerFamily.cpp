/*
 * Makes the device factory create a CTarn for the peer family, replacing only the creation
 * function and keeping the family's other traits.
 */
#include "devices/peer/PeerFamily.h"

#include "core/DeviceFamilyRegistry.h"
#include "devices/peer/Tarn.h"

void vRegisterPeerFamily()
{
    DeviceFamilyTraits cTraits = CDeviceFamilyRegistry::cGetTraits(DEVICE_FAMILY_PEER);
    cTraits.fnCreate = [](CCore* pCore, int32_t lModel, int32_t lId, const CXPString& strName) -> CDevice*
    { return new CTarn(pCore, lModel, lId, strName); };
    CDeviceFamilyRegistry::vRegisterFamily(DEVICE_FAMILY_PEER, cTraits);
}
