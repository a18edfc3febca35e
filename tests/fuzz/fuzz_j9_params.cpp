// libs: vantor_j9 vantor_devices_common vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary parameter references to a J9 device, as peers, links, controls and units may make them,
// answered by the family's rows: every read and question and every channel change stays inside the
// device's records whatever the channel, object, method, band or input, and the device's settings
// still pass the system file's check afterwards.
//
// Byte 0 sets the scene: bit 0 online, bit 2 changes sent (the family has no lock options). The rest
// is references (FuzzParamRefs.h).
#include "FuzzParamRefs.h"

#include "devices/j9/J9Device.h"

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
    static auto* const s_pcDevice = new CJ9Device(nullptr, 223, 1, CXPString("fuzz"));
    CJ9Device& d = *s_pcDevice;
    d.m_bConnected = (data[0] & 1) != 0;
    const bool bSend = (data[0] & 4) != 0;
    fuzzrefs::vAskAndChangeEach(d, data, size, bSend);
    return 0;
}
