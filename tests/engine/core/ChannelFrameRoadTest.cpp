// The one road of a device's channel frames: a frame handed in whole goes through the device's
// decoder and is applied as the link applies one it decoded before the core's lock; a device without
// a decoder refuses it and says so.

#include "TestDevice.h"

#include "core/CommsMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// What a decoder made of a frame: its payload's first byte.
class CByteFrame : public CPreparedChannelFrame
{
public:
    void vWriteLines() override {}
    int32_t m_lFirst = -1;
    uint32_t m_ulLength = 0;
};

class CFirstByteDecoder : public CChannelFrameDecoder
{
public:
    CFirstByteDecoder() : CChannelFrameDecoder(8) {}
    std::unique_ptr<CPreparedChannelFrame> pcPrepare(const CFrameView& cFrame) const override
    {
        auto pc = std::make_unique<CByteFrame>();
        pc->m_ulLength = cFrame.ulLength;
        if (cFrame.pchPayload && cFrame.ulLength > 0)
            pc->m_lFirst = cFrame.pchPayload[0];
        return pc;
    }
};

// A family's device: its decoder and what it applied, and the base's road for frames handed in whole.
class CDecodingDevice : public CTestDevice
{
public:
    std::shared_ptr<const CChannelFrameDecoder> pcMakeChannelFrameDecoder() override
    {
        return std::make_shared<const CFirstByteDecoder>();
    }
    bool bApplyPreparedChannelFrame(CPreparedChannelFrame& cFrame) override
    {
        auto& c = dynamic_cast<CByteFrame&>(cFrame);
        m_vecApplied.push_back(c.m_lFirst);
        m_vecLengths.push_back(c.m_ulLength);
        return c.m_lFirst == 7;
    }
    bool bHandleWhole(CCommsMessage* m, uint32_t ulLength)
    {
        return CDevice::bHandleChannelMessage(m, ulLength);
    }

    std::vector<int32_t> m_vecApplied;
    std::vector<uint32_t> m_vecLengths;
};

} // namespace

TEST(ChannelFrameRoadTest, AFrameHandedInWholeGoesThroughTheDecoderAndIsAppliedAsPrepared)
{
    CDecodingDevice d;
    const uint8_t payload[] = {7, 1, 2, 3};
    CCommsMessage m;
    m.vSetMessage(2, 3, 4, sizeof payload, payload, true);
    EXPECT_TRUE(d.bHandleWhole(&m, sizeof payload));
    // A length beyond what the message holds is cut to it.
    EXPECT_TRUE(d.bHandleWhole(&m, 1000));
    const uint8_t other[] = {9};
    CCommsMessage n;
    n.vSetMessage(2, 3, 4, sizeof other, other, true);
    EXPECT_FALSE(d.bHandleWhole(&n, sizeof other)); // the device's answer stands
    EXPECT_EQ(d.m_vecApplied, (std::vector<int32_t>{7, 7, 9}));
    EXPECT_EQ(d.m_vecLengths, (std::vector<uint32_t>{4, 4, 1}));
}

TEST(ChannelFrameRoadTest, ADeviceWithoutADecoderRefusesAChannelFrameAndSaysSo)
{
    CTestDevice d;
    const uint8_t payload[] = {1, 0, 0, 0};
    CCommsMessage m;
    m.vSetMessage(3, 5, 2, sizeof payload, payload, true);
    testing::internal::CaptureStdout();
    const bool bAccepted = d.CDevice::bHandleChannelMessage(&m, sizeof payload);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(bAccepted);
    EXPECT_EQ(strOut,
              "Channel 3 frame (object 5, method 2) refused: the device has no channel frame decoder\n");
}
