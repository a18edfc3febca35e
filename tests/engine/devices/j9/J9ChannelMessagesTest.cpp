// The read of one J9 channel (264-byte input and 176 + 16n + 149-byte output records, written out by
// hand from their tables), acknowledgements, refusals, and the family's read-back contract.

#include "J9TestSupport.h"

#include "devices/j9/J9ChannelFrameDecoder.h"
#include "engine/devices/families/ReadBackRefusedWholeContract.h"

using namespace j9test;

namespace
{

bool bChannelFrame(CDevice& d, int32_t lChannel, const Bytes& payload, int32_t lObject = -1)
{
    auto pc = std::make_unique<CCommsMessage>();
    pc->vSetMessage(lChannel, lObject, 104, static_cast<uint32_t>(payload.size()), payload.data(), false);
    return d.bHandleChannelMessage(pc.get(), static_cast<uint32_t>(payload.size()));
}

// An input record: gain -300, muted; band b at 100 Hz x (b + 1), gain b x 100, Q 200; high-pass type
// 102 at 50 Hz; compressor threshold lThreshold against the maximum; delay 2500 us.
Bytes vecInputRecord(int32_t lThreshold = -500)
{
    Bytes v;
    vI32(v, -300);
    vZeros(v, 8);
    vU8(v, 0x01);
    vZeros(v, 3);
    for (int b = 0; b < 6; ++b)
    {
        vU32(v, 0);                       // type: parametric
        vU32(v, 10000 * uint32_t(b + 1)); // frequency
        vI32(v, 100 * b);                 // gain
        vU32(v, 200);                     // Q
        vU8(v, 0);                        // bypass
        vZeros(v, 3);
    }
    vU32(v, 102);  // HPF type
    vU32(v, 5000); // 50 Hz
    vU8(v, 0);
    vZeros(v, 3);
    vI32(v, lThreshold); // compressor at 148
    vU32(v, 10000);      // attack
    vU32(v, 200000);     // release
    vI32(v, 600);        // knee
    vU32(v, 4);          // ratio
    vZeros(v, 260 - v.size());
    vU32(v, 2500); // delay at 260
    return v;
}

// An output record of a two-input model: H = 208.
Bytes vecOutputRecord(int32_t lLimiterThreshold = 0, int32_t lGain = -200)
{
    Bytes v;
    vI32(v, lGain);
    vZeros(v, 8);
    vU8(v, 0x02); // polarity
    vU8(v, 0);    // gain lock
    vZeros(v, 2);
    for (int k = 0; k < 2; ++k)
    {
        vI32(v, -100 * (k + 1)); // matrix gain
        vZeros(v, 8);
        vU8(v, uint8_t(k)); // mute
        vU8(v, 0);          // lock
        vZeros(v, 2);
    }
    for (int b = 0; b < 8; ++b)
    {
        vU32(v, 0);
        vU32(v, 20000 * uint32_t(b + 1));
        vI32(v, -50 * b);
        vU32(v, 150);
        vU8(v, 0);
        vU8(v, 0);
        vZeros(v, 2);
    }
    EXPECT_EQ(v.size(), 208u);
    vU32(v, 104); // HPF
    vU32(v, 8000);
    vU8(v, 0);
    vU8(v, 0);
    vZeros(v, 2);
    vU32(v, 204); // LPF
    vU32(v, 1600000);
    vU8(v, 1);
    vU8(v, 0);
    vZeros(v, 2);
    vZeros(v, 88);
    EXPECT_EQ(v.size(), 208u + 112);
    vI32(v, lLimiterThreshold);
    vU32(v, 5000); // attack
    vU32(v, 16);   // release
    vI32(v, 300);  // clip threshold
    vU32(v, 16);   // clip release
    vU32(v, 0);    // automatic
    vU8(v, 0);     // lock at H+136
    vZeros(v, 3);
    vU32(v, 1200); // delay at H+140
    vZeros(v, 4);
    vU8(v, 0); // delay lock at H+148
    EXPECT_EQ(v.size(), 357u);
    return v;
}

class J9ChannelTest : public J9DeviceInCoreFixture
{
protected:
    int32_t lModel() const override { return 219; } // 2 inputs, 2 outputs, compressor max 2200
};

} // namespace

TEST_F(J9ChannelTest, InputReadIsAppliedWithoutMarkingThePreset)
{
    CJ9Device& d = *m_pcDevice;
    d.m_sDeviceInfo.vSetActivePreset(1);
    d.m_cCurrentSettings.m_cInputDEQ[0][1].m_lGain = 700;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(bChannelFrame(d, 0, vecInputRecord()));
    testing::internal::GetCapturedStdout();
    const CJ9ProcObjSet& s = d.m_cCurrentSettings;
    EXPECT_EQ(s.m_cChannelGain[0].m_lGain, -300);
    EXPECT_EQ(s.m_cChannelGain[0].m_ucFlags & 1, 1);
    EXPECT_EQ(s.m_cInputPEQ[0][3].m_ulFrequency, 40000u);
    EXPECT_EQ(s.m_cInputPEQ[0][3].m_lGain, 300);
    EXPECT_EQ(s.m_cInputHighPass[0].m_ulFrequency, 5000u);
    EXPECT_EQ(d.cGetParameter(ParamRef{21, 0, 5, 0, 0, 0}).lValue, 1700); // -500 + 2200
    EXPECT_EQ(d.cGetParameter(ParamRef{21, 0, 2, 0, 0, 0}).ulValue, 2500u);
    EXPECT_EQ(s.m_cInputDEQ[0][1].m_lGain, CDEQObj().m_lGain); // the read carries no dynamic EQ
    EXPECT_EQ(d.m_sDeviceInfo.ucGetActivePreset(), 1);
    EXPECT_TRUE(vecQueued(d).empty()); // nothing goes back to the unit
}

TEST_F(J9ChannelTest, OutputReadAtItsOffsets)
{
    CJ9Device& d = *m_pcDevice;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(bChannelFrame(d, 3, vecOutputRecord(0)));
    testing::internal::GetCapturedStdout();
    const CJ9ProcObjSet& s = d.m_cCurrentSettings;
    EXPECT_EQ(s.m_cChannelGain[3].m_lGain, -200);
    EXPECT_EQ(s.m_cChannelGain[3].m_ucFlags & 2, 2);
    EXPECT_EQ(s.m_cMatrixGain[0 * 4 + 1].m_lGain, -100);
    EXPECT_EQ(s.m_cMatrixGain[1 * 4 + 1].m_lGain, -200);
    EXPECT_EQ(s.m_cOutputPEQ[1][7].m_ulFrequency, 160000u);
    EXPECT_EQ(s.m_cOutputHighPass[1].m_ulFrequency, 8000u);
    EXPECT_EQ(s.m_cOutputLowPass[1].m_ucBypass, 1);
    EXPECT_EQ(d.cGetParameter(ParamRef{21, 3, 4, 0, 0, 0}).lValue, 1400); // 0 + the limiter maximum
    EXPECT_EQ(d.cGetParameter(ParamRef{21, 3, 2, 0, 0, 0}).ulValue, 1200u);
}

TEST_F(J9ChannelTest, AcknowledgementsShortRecordsAndOtherChannels)
{
    CJ9Device& d = *m_pcDevice;
    Bytes ack;
    vU32(ack, 2222);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(bChannelFrame(d, 3, ack, 0));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(strOut.find("J9 Channel 3 Message Object 0 ACKed"), std::string::npos);
    const int32_t lGain = d.m_cCurrentSettings.m_cChannelGain[3].m_lGain;

    // A record a byte short of its layout, and a channel the model has not: refused, nothing read.
    Bytes cut = vecOutputRecord(0, -2400);
    cut.pop_back();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bChannelFrame(d, 3, cut));
    EXPECT_FALSE(bChannelFrame(d, 4, vecOutputRecord(0, -2400)));
    Bytes cutInput = vecInputRecord();
    cutInput.resize(263);
    EXPECT_FALSE(bChannelFrame(d, 1, cutInput));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[3].m_lGain, lGain);
}

TEST(J9ChannelDecoder, FourOutputModelsPutTheHighPassAfterTheirMatrix)
{
    // Two inputs, four outputs: H = 176 + 32 = 208 for every J9 model, whose inputs are two.
    CJ9ChannelFrameDecoder cDecoder(5, 2, 6, 1200, 1200);
    const Bytes record = vecOutputRecord(-200);
    CFrameView cView{5, -1, 104, static_cast<uint32_t>(record.size()), record.data()};
    testing::internal::CaptureStdout();
    auto pcFrame = cDecoder.pcDecode(cView);
    pcFrame->vWriteLines();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(pcFrame->m_bRead);
    bool bFound = false;
    for (const CParamValue& v : pcFrame->m_cBatch.vecGetValues())
        if (v.m_cParamRef.ulObj == 4 && v.m_cParamRef.ulMthd == 0)
        {
            EXPECT_EQ(v.lValue, 1000); // -200 + 1200
            bFound = true;
        }
    EXPECT_TRUE(bFound);
}

// ---- The family's read-back contract ---------------------------------------------------------------

class CJ9ReadBackContract : public J9ChannelTest
{
protected:
    CDevice& cReadBackDevice() { return *m_pcDevice; }
    std::vector<family_contract::SRefusedReadBack> vecRefusedReadBacks()
    {
        family_contract::SRefusedReadBack cInput;
        cInput.strName = "input with a band at 0 Hz";
        cInput.lChannel = 1;
        cInput.lMethod = 104;
        cInput.vecGood = vecInputRecord(-400);
        cInput.vecRefused = vecInputRecord(-800);
        vPutAt(cInput.vecRefused, 16 + 20 * 2 + 4, 0); // band 2's frequency
        family_contract::SRefusedReadBack cOutput;
        cOutput.strName = "output with a filter type no band has";
        cOutput.lChannel = 2;
        cOutput.lMethod = 104;
        cOutput.vecGood = vecOutputRecord(-100, -900);
        cOutput.vecRefused = vecOutputRecord(-300, -1900);
        vPutAt(cOutput.vecRefused, 48 + 20 * 4, 77); // band 4's type
        return {cInput, cOutput};
    }
    std::vector<int64_t> vecChannelValues(CDevice& d, int32_t lChannel)
    {
        std::vector<int64_t> v;
        for (int32_t lObject : {0, 2, 4, 5})
            v.push_back(d.cGetParameter(ParamRef{d.m_ulDeviceId, lChannel, lObject, 0, 0, 0}).lValue);
        for (int32_t b = 0; b < 8; ++b)
        {
            const CParamValue c = d.cGetParameter(ParamRef{d.m_ulDeviceId, lChannel, 3, 2, b, 0});
            v.push_back(c.ulValue);
        }
        return v;
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(J9, FamilyReadBackRefusedWhole, CJ9ReadBackContract);
