#pragma once
// How a device fuzz target hands an input to a family's device: the datagram (the input from byte 2
// on; the first two bytes choose the model and what the device holds) copied into a buffer of exactly
// its size, so that a read past a frame is caught, walked as the link walks it, and each frame given
// to fn in a record of exactly its length, as the link builds it.

#include "core/CommsMessage.h"
#include "core/FrameWalker.h"

#include <cstddef>
#include <cstdint>
#include <memory>

template <class F> void vForEachFuzzedFrame(const uint8_t* data, size_t size, uint32_t ulMaxChannels, F&& fn)
{
    if (size < 2)
        return;
    const size_t n = size - 2;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[n ? n : 1]);
    for (size_t i = 0; i < n; ++i)
        copy[i] = data[2 + i];

    CFrameWalker walker(copy.get(), n, ulMaxChannels);
    CFrameView frame;
    while (walker.bNext(frame))
    {
        auto pcMessage = std::make_unique<CCommsMessage>();
        pcMessage->vSetMessage(frame.lChannel, frame.lObject, frame.lMethod, frame.ulLength, frame.pchPayload,
                               true);
        fn(frame, *pcMessage);
    }
}

// The usual road of a unit's frames: device-level frames to the device's reply handler, channel
// frames to its channel-frame decoder and the device; fnCheck(frame) after each frame.
template <class TDevice, class F>
void vFeedDeviceAndChannelFrames(TDevice& d, const uint8_t* data, size_t size, F&& fnCheck)
{
    vForEachFuzzedFrame(data, size, d.ulGetMaxChannels(),
                        [&](const CFrameView& frame, CCommsMessage& cMessage)
                        {
                            if (frame.lChannel == -1)
                                d.vHandleDeviceMessage(frame.lMethod, frame.ulLength,
                                                       cMessage.pchGetPayload());
                            else
                                d.bHandleChannelMessage(&cMessage, frame.ulLength);
                            fnCheck(frame);
                        });
}
