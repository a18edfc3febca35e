#pragma once
// How a fuzz target of an emulated family hands its unit what the program could send: the datagram
// (copied to a buffer of exactly its size, so that a read past it is caught) split as the emulator
// splits it, each frame given to the unit on both of its ports, each reply one whole frame within the
// size limit, and a frame the unit refused leaving what fnKept reads of the unit as it was. The status
// report stays within the size limit too.

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

template <class THandler, class FnKept>
void vFeedEmulatedUnit(THandler& handler, CEmulatedDevice& d, const uint8_t* data, size_t size, FnKept fnKept)
{
    const std::vector<uint8_t> datagram(data, data + size);
    std::vector<CEmulatorFrame> frames;
    std::string err;
    CEmulatorFrame::bParseDatagram(datagram.data(), datagram.size(), frames, err);
    for (const CEmulatorFrame& f : frames)
    {
        const auto before = fnKept(*THandler::pcGetState(d));
        const uint32_t refusedBefore = THandler::pcGetState(d)->m_ulRefused;
        std::vector<CEmulatorFrame> replies;
        handler.vHandleDiscoveryFrame(d, f, replies);
        handler.vHandleFrame(d, f, replies);
        for (const CEmulatorFrame& r : replies)
        {
            if (r.m_vecPayload.size() > EMU_MAX_PAYLOAD)
                std::abort();
            const std::vector<uint8_t> bytes = r.vecEncode();
            std::vector<CEmulatorFrame> back;
            if (!CEmulatorFrame::bParseDatagram(bytes.data(), bytes.size(), back, err) || back.size() != 1)
                std::abort();
        }
        if (THandler::pcGetState(d)->m_ulRefused != refusedBefore &&
            !(fnKept(*THandler::pcGetState(d)) == before))
            std::abort(); // a refused frame changed what the unit keeps
        d.m_vecPendingLog.clear();
    }
    if (handler.vecBuildStatus(d, 0).size() > EMU_MAX_PAYLOAD)
        std::abort();
}
