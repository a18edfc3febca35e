// libs: vantor_remotes vantor_devices_common vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as a datagram from a button remote: every device frame goes to its reply handler.
// No handler may read outside its frame, and the model must stay inside its bounds: pages of the
// five known types in the forty slots, the selection below the page count, names within their
// fields, no more counted acknowledgements than the send expects; after the datagram the device's
// system-file record is saved and opens again as it was.
//
// Byte 0: bit 0 a send's section count running, bit 1 the sync direction (send); byte 1 unused.
// The rest is the datagram.
#include "FuzzDeviceFrames.h"
#include "FuzzModelValid.h"
#include "FuzzSystemRoundTrip.h"
#include "devices/remotes/PXRDevice.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

void vCheckPXR(CPXRDevice& d)
{
    for (const auto& pcPage : d.m_apcPages)
        if (pcPage && !pcCreatePXRItem(pcPage->nGetType()))
            std::abort();
    if (d.m_nSelectedPage >= PXR_PAGE_SLOTS || d.m_nSelectedPage < -1)
        std::abort();
    if (d.m_cSettings.strGetName().size() > CPXRDeviceSettings::NAME_FIELD)
        std::abort();
    if (d.m_ulNetSectionsReceived > d.m_ulNetSectionsExpected)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;
    // One device, kept between inputs; never destroyed (see fuzz_k37_replies.cpp).
    static auto* const s_pcDevice = new std::unique_ptr<CPXRDevice>;
    std::unique_ptr<CPXRDevice>& pcDevice = *s_pcDevice;
    if (!pcDevice)
        pcDevice = std::make_unique<CPXRDevice>(nullptr, CPXRDevice::MODEL, 1, CXPString("fuzz"));
    pcDevice->m_ulNetSectionsExpected = (data[0] & 1) ? 42 : 0;
    pcDevice->m_ulNetSectionsReceived = 0;
    pcDevice->m_ulSyncMode = (data[0] & 2) ? 1 : 0;

    vForEachFuzzedFrame(data, size, 1,
                        [&](const CFrameView& frame, CCommsMessage& cMessage)
                        {
                            if (frame.lChannel == -1)
                                pcDevice->vHandleDeviceMessage(frame.lMethod, frame.ulLength,
                                                               cMessage.pchGetPayload());
                            vCheckPXR(*pcDevice);
                            fuzzvalid::vCheckObjectsValid(*pcDevice, frame);
                        });
    fuzzroundtrip::vCheckSavesAndReopens(
        *pcDevice,
        [&] { return std::make_unique<CPXRDevice>(nullptr, CPXRDevice::MODEL, 1, CXPString("fuzz")); });
    pcDevice->vClearQueue();
    return 0;
}
