// libs: vantor_rz8 vantor_devices_common vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as a datagram from an RZ8 unit, cut into frames as the link cuts them: channel
// frames, module frames and the settings-read replies of the device level (module records, channel
// images, limits, failover sources, routing, band removal). No handler may read outside its frame,
// and whatever the unit reports, the device stays one that a saved system file can hold: its
// reported values are applied to the objects they address (as the command handler does), and the
// settings checks of the system file's reader must pass after every frame, and after the datagram
// a system holding the device is saved and opens again as it was (FuzzSystemRoundTrip.h).
//
// The first two bytes set the scene: byte 0 picks the model, byte 1 the presets marked in use.
#include "FuzzRZ8Device.h"
#include "FuzzSystemRoundTrip.h"
#include "FuzzDeviceFrames.h"
#include "core/FrameWalker.h"
#include "devices/rz8/RZ8Device.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
// The device with the command handler's part that matters here: a channel value goes into the
// object it addresses in the current settings, without a message.
class CFuzzRZ8Device : public CRZ8Device
{
public:
    using CRZ8Device::CRZ8Device;
    void vExecuteReportedValue(const CParamValue& cValue, CExecuteFlags) override
    {
        if (CProcObj* pcObject = pcResolveReportedObject(m_cCurrentChannels, cValue.m_cParamRef))
            pcObject->pcSetParameter(cValue, false);
    }
    void vAddCommsMessage(CCommsMessage* pMessage) override { delete pMessage; }
};

const int32_t s_alRZ8Models[8] = {319, 600, 601, 602, 611, 612, 600, 601};

void vCheckRZ8(CRZ8Device& d, const CFrameView& f)
{
    CXPString strError;
    if (!d.m_bApplyingDeviceValues && d.bValidateLoadedSettings(strError))
        return;
    std::string strCodes;
    CRZ8Device::ulAppendErrorCodes(d.m_cCurrentChannels, &strCodes);
    std::fprintf(stderr, "after frame channel %d object %d method %d, %u bytes: %s %s\n", f.lChannel,
                 f.lObject, f.lMethod, f.ulLength, strError.m_strString.c_str(), strCodes.c_str());
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The handlers' diagnostic lines would cost more than the parsing.
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;

    // A new device for every input, so that a failing input fails again on its own.
    auto pcDevice =
        std::make_unique<CFuzzRZ8Device>(nullptr, s_alRZ8Models[data[0] & 7], 1, CXPString("fuzz"));
    for (uint32_t p = 0; p < 8; ++p)
        pcDevice->m_ucPresetInUse[p] = (data[1] >> p) & 1;
    pcDevice->m_ulLoadExpected = 1000000;
    pcDevice->m_ulLoadReceived = 0;

    vForEachFuzzedFrame(data, size, pcDevice->ulGetMaxChannels(),
                        [&](const CFrameView& frame, CCommsMessage& cMessage)
                        {
                            if (frame.lChannel == -1)
                                (void)pcDevice->bHandleReadBackReply(frame.lMethod, frame.ulLength,
                                                                     cMessage.pchGetPayload());
                            else if (frame.lChannel == -2)
                                (void)pcDevice->vHandleModuleMessage(&cMessage, frame.ulLength);
                            else if (frame.lChannel >= 0)
                                (void)pcDevice->bHandleChannelMessage(&cMessage, frame.ulLength);
                            vCheckRZ8(*pcDevice, frame);
                        });
    // What the unit reported is saved with the system and opens again.
    fuzzroundtrip::vCheckSavesAndReopens(*pcDevice, [&] { return pcFreshRZ8Device(*pcDevice); });
    return 0;
}
