// libs: vantor_core
// Arbitrary bytes as a received datagram: the frame walk must end, hand out only frames that lie
// wholly inside the datagram on accepted channels, and the repeat rule and the firmware header
// reader must stay inside the bytes they are given.
#include "core/CommsMessage.h"
#include "core/FrameWalker.h"
#include "core/HostDataFile.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the device's channel bound; the rest is the datagram.
    const uint32_t ulMaxChannels = size > 0 ? data[0] : 0;
    const uint8_t* pDatagram = size > 0 ? data + 1 : data;
    const size_t nDatagram = size > 0 ? size - 1 : 0;

    // Copy into a buffer of exactly the datagram's size, so that any read past it is caught.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[nDatagram ? nDatagram : 1]);
    for (size_t i = 0; i < nDatagram; ++i)
        copy[i] = pDatagram[i];

    CFrameWalker walker(copy.get(), nDatagram, ulMaxChannels);
    CFrameView frame;
    std::vector<std::unique_ptr<CCommsMessage>> messages;
    size_t nEnd = 0;
    while (walker.bNext(frame))
    {
        if (!CFrameWalker::bIsValidChannel(frame.lChannel, ulMaxChannels) ||
            frame.ulLength > COMMS_MAX_FRAME_PAYLOAD)
            std::abort();
        if (frame.pchPayload < copy.get() || frame.pchPayload + frame.ulLength > copy.get() + nDatagram)
            std::abort();
        if (frame.pchPayload + frame.ulLength <= copy.get() + nEnd)
            std::abort(); // frames move forward
        nEnd = size_t(frame.pchPayload - copy.get()) + frame.ulLength;

        auto m = std::make_unique<CCommsMessage>();
        m->vSetMessage(frame.lChannel, frame.lObject, frame.lMethod, frame.ulLength, frame.pchPayload, true);
        // Let the payload name a target somewhere, in or out of range.
        if (frame.ulLength > 0)
            m->vSetRepeatKey(frame.pchPayload[0], frame.pchPayload[frame.ulLength - 1]);
        messages.push_back(std::move(m));
        (void)CHostDataFile::ulReadHeaderVersion(frame.pchPayload, frame.ulLength, frame.lMethod & 1);
    }
    if (walker.eGetEnd() == CFrameWalker::eNotEnded || walker.nGetOffset() > nDatagram)
        std::abort();

    for (size_t i = 0; i < messages.size(); ++i)
        for (size_t j = 0; j < messages.size(); ++j)
            (void)bIsRepeatMessage(*messages[i], *messages[j]);
    return 0;
}
