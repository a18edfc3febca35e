// libs: vantor_rz7 vantor_devices_common vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary parameter references to an RZ7 device, as peers, links, controls and units may make them,
// answered by the family's rows: every read and question and every channel change stays inside the
// device's records whatever the channel, object, method, band or input, and the device's settings
// still pass the system file's check afterwards.
//
// Byte 0 sets the scene: bit 0 online, bit 1 a restricted lock with every restriction bit, bit 2
// changes sent, bits 3-7 every channel's link mask. The rest is references (FuzzParamRefs.h).
#include "FuzzParamRefs.h"

#include "devices/rz7/RZ7Device.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;
    // Never destroyed: the device would outlive the life-token table its destructor writes to.
    static auto* const s_pcDevice = new CRZ7Device(nullptr, 501, 1, CXPString("fuzz"));
    CRZ7Device& d = *s_pcDevice;
    d.m_bConnected = (data[0] & 1) != 0;
    d.m_cDeviceInfo.usLockCode = (data[0] & 2) ? 0x1234 : 0;
    d.m_cDeviceInfo.usLockMode = (data[0] & 2) ? 2 : 0;
    d.m_cDeviceInfo.ulRestrictionFlags = 0xFFFFFFFFu;
    const bool bSend = (data[0] & 4) != 0;
    for (uint8_t& uc : d.m_cCurrentMemInfo.aucLinkMask)
        uc = static_cast<uint8_t>(data[0] >> 3);
    fuzzrefs::vAskAndChangeEach(d, data, size, bSend);
    return 0;
}
