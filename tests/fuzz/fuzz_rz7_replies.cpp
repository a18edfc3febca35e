// libs: vantor_rz7 vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as a datagram from an RZ7 unit: every device-level frame goes to the device's reply
// handler, every channel frame to its channel-frame decoder and the device. No handler may read outside its
// frame, and the device's records must stay inside their bounds: preset slots used 0 or 1, the active preset
// a real one, every settings set one that the system file's reader takes; after the datagram a system holding
// the device is saved and opens again as it was (FuzzSystemRoundTrip.h).
//
// Byte 0 sets the scene (bit 0 a send counting its replies, bits 1-2 the firmware generation);
// byte 1 is unused. The rest is the datagram.
#include "FuzzDeviceFrames.h"
#include "FuzzModelValid.h"
#include "FuzzSystemRoundTrip.h"
#include "devices/rz7/RZ7Device.h"

#include <cstdint>
#include <cstdio>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;
    // One device kept between inputs; never destroyed (it would outlive the life-token table its
    // destructor writes to).
    static const uint8_t s_aucMAC[6] = {0x02, 0x56, 0x53, 0x00, 0x00, 0x57};
    static CRZ7Device* const s_pcDevice = new CRZ7Device(nullptr, 501, 1, CXPString("fuzz"), s_aucMAC);
    CRZ7Device& d = *s_pcDevice;
    const uint8_t ucScene = data[0];
    static const uint32_t s_aulFirmware[4] = {0, 20007400, 20010800, 20015400};
    d.m_cDeviceInfo.ulFirmwareVersion = s_aulFirmware[(ucScene >> 1) & 3];
    d.m_abPresetUsed.fill(0);
    d.m_abPresetUsed[1] = 1;
    d.m_cDeviceInfo.ucActivePreset = 0;
    d.m_ulNetSectionsExpected = (ucScene & 1) ? 14 : 0;
    d.m_ulNetSectionsReceived = 0;
    d.m_bBulkLoad = true;
    d.m_ulLoadExpected = 14;
    d.m_ulLoadReceived = 0;

    vFeedDeviceAndChannelFrames(d, data, size,
                                [&](const CFrameView& frame)
                                {
                                    fuzzroundtrip::vCheckPresetBounds(d, RZ7_NUM_PRESETS);
                                    fuzzvalid::vCheckObjectsValid(d, frame);
                                });
    fuzzroundtrip::vCheckSavesAndReopens(
        d, [] { return std::make_unique<CRZ7Device>(nullptr, 501, 1, CXPString("fuzz")); });
    d.vClearQueue();
    return 0;
}
