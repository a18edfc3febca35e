// libs: vantor_devsim
// Feeds arbitrary datagrams to the emulated device as if the program had sent them, on the device port
// and on the discovery port: neither the splitter nor the generic device may read past a frame, and
// every reply must be a whole frame within the size limit.
#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "FamilyHandler.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that a read past the datagram is caught.
    std::vector<uint8_t> datagram(data, data + size);
    std::vector<CEmulatorFrame> frames;
    std::string err;
    CEmulatorFrame::bParseDatagram(datagram.data(), datagram.size(), frames, err);

    CFamilyHandler handler;
    CEmulatedDevice d;
    d.m_lModel = 201;
    d.m_strName = "Fuzz";
    d.m_aucMAC = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x01};
    handler.vInitDevice(d);
    for (const CEmulatorFrame& f : frames)
    {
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
    }
    return 0;
}
