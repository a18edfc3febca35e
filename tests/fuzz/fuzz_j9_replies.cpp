// libs: vantor_j9 vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as a datagram from a J9 unit: every frame goes to the device-level or channel
// handler. No handler may read outside its frame, and the device's records must stay inside their
// bounds: preset slots only 0-24 used and 0 or 1, the active preset a real one or none, the
// read-back flag clear after each frame, and every settings image one that the system file's reader
// takes; after the datagram a system holding the device is saved and opens again as it was.
//
// Byte 0: bit 0 a firmware transfer running; byte 1 the model. The rest is the datagram.
#include "FuzzDeviceFrames.h"
#include "FuzzModelValid.h"
#include "FuzzSystemRoundTrip.h"
#include "core/FrameWalker.h"
#include "devices/j9/J9Device.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

const int32_t s_alJ9Models[4] = {203, 219, 223, 238};

void vCheckJ9(CJ9Device& d)
{
    for (uint32_t k = 0; k < J9_PRESET_SLOTS; ++k)
        if (d.m_ucPresetUsed[k] > 1 || (k >= J9_DEVICE_PRESETS && d.m_ucPresetUsed[k] != 0))
            std::abort();
    const uint8_t ucActive = d.m_sDeviceInfo.ucGetActivePreset();
    if (ucActive != J9_NO_ACTIVE_PRESET && (ucActive & 0x7F) >= J9_DEVICE_PRESETS)
        std::abort();
    if (d.m_bSuppressPresetModified || d.m_strName.m_strString.size() >= J9_DEVICE_NAME_FIELD)
        std::abort();
    CXPString strError;
    if (!d.bValidateLoadedSettings(strError))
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
    static auto* const s_apcDevices = new std::unique_ptr<CJ9Device>[4];
    const int32_t lModel = s_alJ9Models[data[1] & 3];
    std::unique_ptr<CJ9Device>& pcDevice = s_apcDevices[data[1] & 3];
    if (!pcDevice)
        pcDevice = std::make_unique<CJ9Device>(nullptr, lModel, 1, CXPString("fuzz"));
    pcDevice->m_bFirmwareLoading = (data[0] & 1) != 0;
    std::memset(pcDevice->m_ucPresetUsed, 0, sizeof pcDevice->m_ucPresetUsed);
    pcDevice->m_ucPresetUsed[1] = 1;
    pcDevice->m_sDeviceInfo.vSetActivePreset(J9_NO_ACTIVE_PRESET);
    pcDevice->m_ulNetSectionsExpected = 4;
    pcDevice->m_ulNetSectionsReceived = 0;
    pcDevice->m_cHostDataFile.vClear();
    pcDevice->m_bBulkLoad = true;
    pcDevice->m_ulLoadExpected = 8;
    pcDevice->m_ulLoadReceived = 0;

    vForEachFuzzedFrame(data, size, pcDevice->ulGetMaxChannels(),
                        [&](const CFrameView& frame, CCommsMessage& cMessage)
                        {
                            if (frame.lChannel == -1)
                                pcDevice->vHandleDeviceMessage(frame.lMethod, frame.ulLength,
                                                               cMessage.pchGetPayload());
                            else if (frame.lChannel >= 0)
                                (void)pcDevice->bHandleChannelMessage(&cMessage, frame.ulLength);
                            vCheckJ9(*pcDevice);
                            fuzzvalid::vCheckObjectsValid(*pcDevice, frame);
                        });
    fuzzroundtrip::vCheckSavesAndReopens(
        *pcDevice, [&] { return std::make_unique<CJ9Device>(nullptr, lModel, 1, CXPString("fuzz")); });
    pcDevice->vClearQueue();
    return 0;
}
