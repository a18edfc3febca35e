// libs: vantor_k37 vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as a datagram a K37 device's link receives from its unit: the link walks the frames,
// matches them to the request in flight, bounds what unasked frames may ask for and hands each frame to
// the device. Nothing may be read outside the datagram, and whatever the frames say, a device whose unit
// is known keeps its identity: its MAC, and the MAC of the information record a saved system keeps of it.
//
// Byte 0 sets the scene: bits 0-1 the request in flight (none, the device's information, a channel's
// read-back, a keep-alive), bit 2 a device whose unit is not known yet (no MAC). The rest is the datagram.
#include "core/CommsMessage.h"
#include "core/DeviceLink.h"
#include "devices/k37/K37Constants.h"
#include "devices/k37/K37Device.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
const uint8_t s_aucMAC[6] = {0x02, 0x56, 0x53, 0x00, 0x00, 0x21};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The link's and the handlers' diagnostic lines would cost more than the parsing.
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;

    // A device of a known unit and one not known yet, kept between inputs (building one costs thousands
    // of objects); never destroyed, as they would outlive the life-token table their destructors write.
    static auto* const s_apcDevices = new std::unique_ptr<CK37Device>[2];
    const bool bKnown = (data[0] & 4) == 0;
    std::unique_ptr<CK37Device>& pcDevice = s_apcDevices[bKnown ? 0 : 1];
    if (!pcDevice)
    {
        pcDevice =
            std::make_unique<CK37Device>(nullptr, 201, 1, CXPString("fuzz"), bKnown ? s_aucMAC : nullptr);
        // As discovery leaves it: the unit's own record holds its MAC.
        if (bKnown)
            std::memcpy(pcDevice->m_sDeviceInfo.m_ucDeviceMAC, s_aucMAC, sizeof s_aucMAC);
    }

    CDeviceLink& cLink = *pcDevice->m_pcLink;
    const uint8_t aucZero[4] = {};
    cLink.m_pcInFlight.reset();
    switch (data[0] & 3)
    {
    case 1:
    case 2:
    case 3:
    {
        const int32_t lChannel = (data[0] & 3) == 2 ? 0 : -1;
        const int32_t lObject = (data[0] & 3) == 2 ? K37_OBJ_CHANNEL : 0;
        const int32_t lMethod = (data[0] & 3) == 3 ? KEEP_ALIVE_METHOD : DEVICE_INFO_METHOD;
        cLink.m_pcInFlight = std::make_unique<CCommsMessage>();
        cLink.m_pcInFlight->vSetMessage(lChannel, lObject, lMethod, sizeof aucZero, aucZero, true);
        break;
    }
    default:
        break;
    }

    // The link was never connected: its unit's endpoint is the unset one.
    pcDevice->vHandleReceivedDatagram(data + 1, size - 1, "0.0.0.0", 0);

    if (bKnown && (std::memcmp(pcDevice->m_ucMAC, s_aucMAC, sizeof s_aucMAC) != 0 ||
                   std::memcmp(pcDevice->m_sDeviceInfo.m_ucDeviceMAC, s_aucMAC, sizeof s_aucMAC) != 0))
        std::abort();
    cLink.m_pcInFlight.reset();
    pcDevice->vClearQueue();
    return 0;
}
