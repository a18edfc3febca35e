// libs: vantor_rz6 vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as a datagram from an RZ6 unit: every device-level frame goes to the device's reply
// handler. No handler may read outside its frame, and the device's records must stay inside their
// bounds: preset slots used 0 or 1, the active preset a real one, every settings set one that the
// system file's reader takes; after the datagram a system holding the device is saved and opens
// again as it was (FuzzSystemRoundTrip.h).
//
// The first two bytes set the scene: byte 0 bit 0 a firmware transfer running, bits 1-2 old
// firmware (locks cleared) or new; byte 1 unused. The rest is the datagram.
#include "FuzzDeviceFrames.h"
#include "FuzzModelValid.h"
#include "FuzzSystemRoundTrip.h"
#include "core/FrameWalker.h"
#include "devices/rz6/RZ6Device.h"

#include <cstdint>
#include <cstdio>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The handlers' diagnostic lines would cost more than the parsing.
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;
    // One device kept between inputs (building one costs thousands of objects); never destroyed:
    // it would outlive the life-token table its destructor writes to.
    static const uint8_t s_aucMAC[6] = {0x02, 0x56, 0x53, 0x00, 0x00, 0x26};
    static CRZ6Device* const s_pcDevice = new CRZ6Device(nullptr, 301, 1, CXPString("fuzz"), s_aucMAC);
    CRZ6Device& d = *s_pcDevice;
    const uint8_t ucScene = data[0];
    d.m_bFirmwareLoading = (ucScene & 1) != 0;
    d.m_cInfo.ulFirmwareVersion = (ucScene & 6) == 2 ? 100100 : 100300;
    d.m_abPresetUsed.fill(0);
    d.m_abPresetUsed[1] = 1;
    d.m_cInfo.ucActivePreset = 0;
    d.m_ulNetSectionsExpected = 5;
    d.m_ulNetSectionsReceived = 0;
    d.m_cHostDataFile.vClear();
    d.m_bBulkLoad = true;
    d.m_ulLoadExpected = 10;
    d.m_ulLoadReceived = 0;

    vForEachFuzzedFrame(
        data, size, d.ulGetMaxChannels(),
        [&](const CFrameView& frame, CCommsMessage& cMessage)
        {
            if (frame.lChannel == -1 && (frame.lMethod == 136 || frame.lMethod == 139))
                d.vHandleControlPanelRequest(frame.lMethod, frame.ulLength, cMessage.pchGetPayload());
            else if (frame.lChannel == -1)
                d.vHandleDeviceMessage(frame.lMethod, frame.ulLength, cMessage.pchGetPayload());
            fuzzroundtrip::vCheckPresetBounds(d, RZ6_NUM_PRESETS);
            fuzzvalid::vCheckObjectsValid(d, frame);
        });
    // What the unit reported is saved with the system and opens again.
    fuzzroundtrip::vCheckSavesAndReopens(
        d, [] { return std::make_unique<CRZ6Device>(nullptr, 301, 1, CXPString("fuzz")); });
    d.vClearQueue();
    return 0;
}
