// libs: vantor_remotes vantor_devices_common vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as a datagram from a touch remote: every device frame goes to its reply handler.
// No handler may read outside its frame, and the model must stay inside its bounds: used page-table
// rows packed and naming panes of types 1..8 in slots below 100, at most ten users, names within
// their fields; after the datagram the device's system-file record is saved and opens again as it
// was.
//
// Byte 0: bit 0 a send's section count running; byte 1 the model. The rest is the datagram.
#include "FuzzDeviceFrames.h"
#include "FuzzModelValid.h"
#include "FuzzSystemRoundTrip.h"
#include "devices/remotes/HB6Device.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

void vCheckHB6(CHB6Device& d)
{
    const uint32_t ulUsed = d.ulGetUsedRowCount();
    for (uint32_t r = 0; r < HB6_MAX_PANES; ++r)
    {
        const uint32_t ulRow = d.m_aulPageTable[r];
        if (r >= ulUsed && ulRow != 0)
            std::abort(); // a used row after an unused one
        if (r < ulUsed && ((ulRow >> 24) >= HB6_MAX_PANES || (ulRow & 0xFF) > 8))
            std::abort();
    }
    if (d.m_cSettings.strGetName().size() > HB6_NAME_FIELD)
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
    // One device per model, kept between inputs; never destroyed (see fuzz_k37_replies.cpp).
    static auto* const s_apcDevices = new std::unique_ptr<CHB6Device>[3];
    const int32_t lModel = 405 + (data[1] % 3);
    std::unique_ptr<CHB6Device>& pcDevice = s_apcDevices[data[1] % 3];
    if (!pcDevice)
        pcDevice = std::make_unique<CHB6Device>(nullptr, lModel, 1, CXPString("fuzz"));
    pcDevice->m_ulNetSectionsExpected = (data[0] & 1) ? 16 : 0;
    pcDevice->m_ulNetSectionsReceived = 0;

    vForEachFuzzedFrame(data, size, 1,
                        [&](const CFrameView& frame, CCommsMessage& cMessage)
                        {
                            if (frame.lChannel == -1)
                                pcDevice->vHandleDeviceMessage(frame.lMethod, frame.ulLength,
                                                               cMessage.pchGetPayload());
                            vCheckHB6(*pcDevice);
                            fuzzvalid::vCheckObjectsValid(*pcDevice, frame);
                        });
    fuzzroundtrip::vCheckSavesAndReopens(
        *pcDevice, [&] { return std::make_unique<CHB6Device>(nullptr, lModel, 1, CXPString("fuzz")); });
    pcDevice->vClearQueue();
    return 0;
}
