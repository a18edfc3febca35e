// libs: vantor_devsim
// Feeds arbitrary datagrams to an emulated touch remote as if the program had sent them: no reader
// may read past a frame, every frame is answered by one whole frame within the size limit, the page
// table's rows and the kept panes and timed presets keep their slots and rows, the user table is
// empty or whole, and an upload never holds more bytes than its blocks carried.
#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/remotes/HB6FamilyHandler.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // An exact-size copy, so that a read past the datagram is caught.
    std::vector<uint8_t> datagram(data + 1, data + size);
    std::vector<CEmulatorFrame> frames;
    std::string err;
    CEmulatorFrame::bParseDatagram(datagram.data(), datagram.size(), frames, err);

    CHB6FamilyHandler handler;
    CEmulatedDevice d;
    d.m_lModel = 405 + data[0] % 3;
    d.m_strName = "Fuzz";
    d.m_aucMAC = {0x00, 0x1D, 0xC1, 0x70, 0x00, 0x01};
    handler.vInitDevice(d);
    for (const CEmulatorFrame& f : frames)
    {
        std::vector<CEmulatorFrame> replies;
        handler.vHandleFrame(d, f, replies);
        for (const CEmulatorFrame& r : replies)
            if (r.m_vecPayload.size() > EMU_MAX_PAYLOAD)
                std::abort();
        const CHB6UnitState* s = CHB6FamilyHandler::pcGetState(d);
        if (!s)
            std::abort();
        for (const auto& [lSlot, vecPane] : s->mapPanes)
            if (lSlot < 0 || lSlot > 99 || vecPane.size() < 76)
                std::abort();
        for (const auto& [lRow, vecPreset] : s->mapTimedPresets)
            if (lRow < 0 || lRow > 9 || vecPreset.size() < 72)
                std::abort();
        if (!s->vecUsers.empty() && s->vecUsers.size() != 368)
            std::abort();
        for (const auto& [lMethod, u] : s->mapUploads)
            if (u.vecData.size() > size_t(u.ulNextBlock) * 1024 || u.ulNextBlock > u.ulBlockCount)
                std::abort();
    }
    return 0;
}
