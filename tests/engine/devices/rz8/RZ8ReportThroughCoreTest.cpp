// Values an RZ8 unit reports, through the core and the device's own command handler: a read-back
// checked whole reaches the current settings whole, its band's new type and frequency together.

#include "RZ8ParamsSupport.h"

#include "../../model/ModelTestUtil.h"
#include "engine/devices/families/UnitReportContract.h"

namespace
{
using namespace rz8paramtest;
using RZ8ReportThroughCore = RZ8ParamsFixture;

// An output read-back (channel 9) whose band 0 reports a low shelf at 5 kHz with the given gain, every
// other object as a unit set up plainly reports it.
Bytes vecOutputReadBack(int32_t lBand0Gain)
{
    CLe b;
    for (int i = 0; i < 50; ++i)
        b.i32(i == 0 ? 1 : 0)
            .u32(i == 0 ? 500000 : 100000)
            .i32(i == 0 ? lBand0Gain : 0)
            .u32(i == 0 ? 70 : 300)
            .u8(i == 0 ? 0 : 1)
            .u8(0)
            .zeros(2);
    b.i32(103).u32(2000).u8(0).u8(0).zeros(2).i32(203).u32(2000000).u8(1).u8(0).zeros(2);
    b.i32(0).u8(0).u8(0).zeros(2).i32(-2200).i32(5000).i32(16).i32(400).i32(8).i32(1).u8(0).zeros(3);
    for (int j = 0; j < 8; ++j)
        b.i32(0).u8(0).zeros(3);
    b.i32(0).zeros(4).u8(0).zeros(3);
    return b;
}

TEST_F(RZ8ReportThroughCore, ReadBackReachesTheSettingsThroughTheCommandHandler)
{
    // Own band 0 of output 1: a parametric band at 15 kHz. The unit reports a low shelf at 5 kHz
    // (type first, frequency second).
    CFilterDynObj& cBand = dev().m_cCurrentChannels.m_acOutputs[1].m_acBands[0];
    cBand.vSetGroupId(FILTER_GROUP_CHANNEL);
    cBand.vSetBandIndex(0);
    cBand.m_ulType = 0;
    cBand.m_ulFrequency = 1500000;
    cBand.m_ucBypass = 0;
    ASSERT_TRUE(cBand.bIsValid());

    const Bytes payload = vecOutputReadBack(300);
    auto pcFrame = std::make_unique<CCommsMessage>();
    pcFrame->vSetMessage(9, -1, 104, uint32_t(payload.size()), payload.data(), false);
    EXPECT_TRUE(dev().bHandleChannelMessage(pcFrame.get(), uint32_t(payload.size())));
    EXPECT_EQ(cBand.m_ulType, 1u);
    EXPECT_EQ(cBand.m_ulFrequency, 500000u);
    EXPECT_EQ(cBand.m_lGain, 300);
    EXPECT_TRUE(cBand.bIsValid());
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[1].m_cLowPass.m_ulType, 203u);
    EXPECT_FALSE(dev().m_bApplyingDeviceValues);
    // Nothing goes back to the unit.
    EXPECT_EQ(dev().nGetQueueLength(), 0u);
}

// A band the model holds out of range is pulled into it where the unit reports what the model holds,
// and a band that differs from the model takes the unit's value, whatever the values around it hold.
TEST_F(RZ8ReportThroughCore, AReadBackMendsABandOutOfRangeThatReportsWhatTheModelHolds)
{
    CFilterDynObj& cBand = dev().m_cCurrentChannels.m_acOutputs[1].m_acBands[0];
    cBand.vSetGroupId(FILTER_GROUP_CHANNEL);
    cBand.vSetBandIndex(0);
    const auto handle = [&](const Bytes& payload)
    {
        auto pcFrame = std::make_unique<CCommsMessage>();
        pcFrame->vSetMessage(9, -1, 104, uint32_t(payload.size()), payload.data(), false);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(dev().bHandleChannelMessage(pcFrame.get(), uint32_t(payload.size())));
        return testing::internal::GetCapturedStdout();
    };
    handle(vecOutputReadBack(300));
    ASSERT_EQ(cBand.m_lGain, 300);
    handle(vecOutputReadBack(300));
    EXPECT_EQ(cBand.m_lGain, 300);
    handle(vecOutputReadBack(-450));
    EXPECT_EQ(cBand.m_lGain, -450);

    cBand.m_lGain = 1600; // above a shelf's range
    ASSERT_FALSE(cBand.bIsValid());
    const std::string out = handle(vecOutputReadBack(1600));
    EXPECT_EQ(out.find("refused"), std::string::npos) << out;
    EXPECT_EQ(cBand.m_lGain, 1500);
    EXPECT_TRUE(cBand.bIsValid());
}
} // namespace

namespace
{
// The family's unit-report contract with the unit's channel and module reports, written out from their
// layouts: a channel gain of two words (gain, flags), and a module's gain and delay named by their slot.
class CRZ8UnitReportContract : public RZ8ParamsFixture
{
protected:
    CDevice& cReportDevice() { return dev(); }
    std::vector<family_contract::SUnitReport> vecUnitReports()
    {
        return {
            // Input 3 at -4.20 dB, polarity; under our -6.00 dB.
            {"input gain",
             2,
             0,
             0,
             {0xA8, 0xFD, 0xFF, 0xFF, 0x00},
             {0x5C, 0xFE, 0xFF, 0xFF, 0x02},
             {0, 2, 0, 0, 0, 0},
             -420,
             {0, 2, 0, 0, 0, 0},
             -600},
            // 1.30 ms; under our 2.00 ms.
            {"output delay",
             9,
             2,
             0,
             {0xD0, 0x07, 0, 0},
             {0x14, 0x05, 0, 0},
             {0, 9, 2, 0, 0, 0},
             1300,
             {0, 9, 2, 0, 0, 0},
             2000},
            // Module slot 6 at -6.00 dB, muted and inverted; under our 0 dB.
            {"module gain",
             -2,
             0,
             0,
             {6, 0, 0, 0, 0, 0, 0, 0, 0x00},
             {6, 0, 0, 0, 0xA8, 0xFD, 0xFF, 0xFF, 0x03},
             {0, -2, 0, 0, 6, 0},
             -600,
             {0, -2, 0, 0, 6, 0},
             0},
            // Module slot 3 at 2.50 ms; under our 0 ms.
            {"module delay",
             -2,
             2,
             0,
             {3, 0, 0, 0, 0, 0, 0, 0},
             {3, 0, 0, 0, 0xC4, 0x09, 0, 0},
             {0, -2, 2, 0, 3, 0},
             2500,
             {0, -2, 2, 0, 3, 0},
             0},
        };
    }
};
} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ8, FamilyUnitReport, CRZ8UnitReportContract);
