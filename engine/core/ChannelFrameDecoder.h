#pragma once
// Decoding a device's channel frames before the core's lock is taken. A link's read handler hands
// each channel frame of the datagram it received to its device's decoder with only the link's lock
// held, and applies the decoded frame afterwards under the core's lock
// (CDevice::bApplyPreparedChannelFrame). Decoding a read-back and formatting its diagnostic lines
// is most of a frame's work that does not touch the model; done outside the core's lock, two comms
// threads decode side by side instead of one waiting for the other.
//
// The same holds for the device's own frames on channel -1 that carry a read-back of a whole
// channel: the decoder prepares those it decodes (pcPrepareDeviceFrame) and the device applies them
// under the core's lock (CDevice::vApplyPreparedDeviceFrame); every other device frame is handed to
// the device whole, under the core's lock (CDevice::vHandleDeviceMessage).
//
// A decoder reads nothing but the frame and what it was made with (the device's id, model and
// channel counts, all fixed for a device's life): it never reaches the device or the model, which
// other threads change under the core's lock, and it outlives the device if it must (the link holds
// it). It keeps nothing between frames, so one decoder serves any thread.

#include "core/FrameWalker.h"

#include <cstdint>
#include <memory>

class CDiagnosticLines;

// One frame as a device's decoder left it, to be applied by that device.
class CPreparedChannelFrame
{
public:
    virtual ~CPreparedChannelFrame() = default;
    // Writes the decoding's diagnostic lines to standard output; a second call writes nothing.
    virtual void vWriteLines() = 0;

    // Whether it was decoded from this frame (the link walks the datagram again under the core's lock).
    bool bIsFrame(const CFrameView& c) const
    {
        return c.lChannel == m_lChannel && c.lObject == m_lObject && c.lMethod == m_lMethod &&
               c.ulLength == m_ulLength;
    }
    void vSetFrame(const CFrameView& c)
    {
        m_lChannel = c.lChannel;
        m_lObject = c.lObject;
        m_lMethod = c.lMethod;
        m_ulLength = c.ulLength;
    }

private:
    int32_t m_lChannel = 0;
    int32_t m_lObject = 0;
    int32_t m_lMethod = 0;
    uint32_t m_ulLength = 0;
};

class CChannelFrameDecoder
{
public:
    // ulMaxChannels: the channel bound the device's datagrams are walked with.
    explicit CChannelFrameDecoder(uint32_t ulMaxChannels) : m_ulMaxChannels(ulMaxChannels) {}
    virtual ~CChannelFrameDecoder() = default;

    uint32_t ulGetMaxChannels() const { return m_ulMaxChannels; }
    // The frame (a channel index's) decoded: every frame gets one, for the device to apply or refuse
    // (null: refused without a word). Any thread, no lock needed.
    virtual std::unique_ptr<CPreparedChannelFrame> pcPrepare(const CFrameView& cFrame) const = 0;
    // A device frame (channel -1) decoded: null for a frame the device takes whole under the
    // core's lock, which is every one unless the family's decoder says otherwise. Any thread.
    virtual std::unique_ptr<CPreparedChannelFrame> pcPrepareDeviceFrame(const CFrameView& /*cFrame*/) const
    {
        return nullptr;
    }

protected:
    // What every family's decoder reads first of a frame: its fields, its payload (null and 0 bytes
    // for a frame without one), and whether it is an acknowledgement (one word, DEVICE_ACK_VALUE),
    // which is said on the decoder's lines ("<family> Channel c Message Object o ACKed").
    struct CFrameStart
    {
        const uint8_t* p = nullptr;
        uint32_t ulLength = 0;
        int32_t lChannel = 0;
        int32_t lObject = 0;
        int32_t lMethod = 0;
        bool bAck = false;
    };
    static CFrameStart cStartFrame(const CFrameView& cFrame, const char* pszFamily, CDiagnosticLines& cLines);

private:
    const uint32_t m_ulMaxChannels;
};
