// libs: vantor_devsim
// Feeds arbitrary datagrams to an emulated K37 unit as if the program had sent them: no decoder may read
// past a frame, every reply must be one whole frame within the size limit, and the unit must never
// change its settings image for a frame it did not acknowledge. The first byte picks a reply fault, so
// the spoiling code runs on every kind of reply too.
#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/k37/K37DeviceState.h"
#include "families/k37/K37FamilyHandler.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    CReplyFaults faults;
    faults.m_eKind = static_cast<CReplyFaults::EKind>(data[0] % 7);
    faults.m_ulKeepBytes = data[1];
    // An exact-size copy, so that a read past the datagram is caught.
    std::vector<uint8_t> datagram(data + 2, data + size);
    std::vector<CEmulatorFrame> frames;
    std::string err;
    CEmulatorFrame::bParseDatagram(datagram.data(), datagram.size(), frames, err);

    CK37FamilyHandler handler(faults);
    CEmulatedDevice d;
    d.m_lModel = (data[1] & 1) ? 210 : 201;
    d.m_strName = "Fuzz";
    d.m_aucMAC = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x01};
    handler.vInitDevice(d);
    for (const CEmulatorFrame& f : frames)
    {
        const CK37DeviceState* s = CK37FamilyHandler::pcGetState(d);
        const CK37EmulatedImage before = s->m_cCurrent;
        const uint32_t refusedBefore = s->m_ulRefused;
        std::vector<CEmulatorFrame> replies;
        handler.vHandleDiscoveryFrame(d, f, replies);
        handler.vHandleFrame(d, f, replies);
        for (const CEmulatorFrame& r : replies)
        {
            const std::vector<uint8_t> bytes = r.vecEncode();
            std::vector<CEmulatorFrame> back;
            if (!CEmulatorFrame::bParseDatagram(bytes.data(), bytes.size(), back, err) || back.size() != 1)
                std::abort();
        }
        s = CK37FamilyHandler::pcGetState(d);
        if (s->m_ulRefused != refusedBefore && !(s->m_cCurrent == before))
            std::abort(); // a refused frame changed the current settings
        d.m_vecPendingLog.clear();
    }
    const std::vector<uint8_t> status = handler.vecBuildStatus(d, 0);
    if (status.size() > EMU_MAX_PAYLOAD)
        std::abort();
    return 0;
}
