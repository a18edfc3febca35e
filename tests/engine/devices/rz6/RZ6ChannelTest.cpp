// RZ6 channel frames: the input and output records and the single reports against bytes written out
// from the record tables, every length checked before a byte is read, a frame tried whole before any
// value applies, acknowledgements, the load count and the flags a record leaves as they were.

#include "../families/ReadBackRefusedWholeContract.h"
#include "../families/UnitReportContract.h"

#include "core/Core.h"
#include "devices/rz6/RZ6ChannelFrameDecoder.h"
#include "RZ6TestSupport.h"

#include "devices/rz6/RZ6Device.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace devtest;
using rz6test::CMarkingRZ6Device;

namespace
{

class RZ6Channel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = pcAdd();
        m_pcCore->m_bOnline = true;
    }
    void TearDown() override { m_pcCore.reset(); }
    CMarkingRZ6Device* pcAdd()
    {
        auto* d = new CMarkingRZ6Device(m_pcCore.get(), 301, ++m_lNextId, CXPString("RZ6 under test"));
        m_pcCore->vAddDevice(d, 0, false);
        return d;
    }
    CMarkingRZ6Device& dev() { return *m_pcDevice; }
    CRZ6ProcObjSet& cur() { return dev().m_cCurrentProcObjs; }
    bool bHandle(int32_t lChannel, int32_t lObject, int32_t lMethod, const Bytes& payload)
    {
        auto pc = std::make_unique<CCommsMessage>();
        pc->vSetMessage(lChannel, lObject, lMethod, static_cast<uint32_t>(payload.size()), payload.data(),
                        false);
        testing::internal::CaptureStdout();
        const bool b = dev().bHandleChannelMessage(pc.get(), static_cast<uint32_t>(payload.size()));
        m_strOut = testing::internal::GetCapturedStdout();
        return b;
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CMarkingRZ6Device* m_pcDevice = nullptr;
    int32_t m_lNextId = 60;
    std::string m_strOut;
};

// A PEQ band of a record: type, frequency, gain, Q, bypass, lock, padding.
void vBand(Bytes& v, uint32_t ulType, uint32_t ulFreq, int32_t lGain, uint32_t ulQ, uint8_t ucBypass,
           uint8_t ucLock = 0)
{
    vU32(v, ulType);
    vU32(v, ulFreq);
    vI32(v, lGain);
    vU32(v, ulQ);
    vU8(v, ucBypass);
    vU8(v, ucLock);
    vZeros(v, 2);
}

// An input record from the table: gain -350, muted, compressor threshold -1000 (reported against the
// headroom), dynamic-EQ band 1's gain 900, PEQ band 3 at 2 kHz +4 dB, high-pass at 80 Hz, GEQ band 27
// at -200, delay 1500 us.
Bytes vecInputRecord(int32_t lGain = -350, uint8_t ucPEQBypass = 0)
{
    Bytes v;
    vI32(v, lGain);
    vZeros(v, 8);
    vU8(v, 0x01);
    vZeros(v, 3);
    vI32(v, -1000); // compressor threshold
    vU32(v, 45000);
    vU32(v, 720000);
    vI32(v, 400);
    vU32(v, 4);
    vZeros(v, 4);
    for (int b = 0; b < 3; ++b)
    {
        vU32(v, 0);
        vU32(v, 100000);
        vI32(v, b == 1 ? 900 : 1200);
        vU32(v, 300);
        vU8(v, 1);
        vZeros(v, 3);
        vI32(v, 0);
        vU32(v, 45000);
        vU32(v, 720000);
        vI32(v, 0);
        vU32(v, 8);
        vU32(v, 0x80000002u);
    }
    const uint32_t aulHz[8] = {3175, 6250, 12500, 25000, 50000, 100000, 200000, 400000};
    for (int b = 0; b < 8; ++b)
        vBand(v, 0, b == 3 ? 200000 : aulHz[b], b == 3 ? 400 : 0, 100, b == 3 ? ucPEQBypass : 0);
    vU32(v, 3); // high-pass: type, frequency, bypass
    vU32(v, 8000);
    vU8(v, 0);
    vZeros(v, 3);
    for (int k = 0; k < 28; ++k)
        vI32(v, k == 27 ? -200 : 0);
    vU8(v, 0);
    vZeros(v, 3);
    vU32(v, 1500);
    return v;
}

// An output record from the table: band 0 locked, high-pass and low-pass, gain -600 with lock, a
// limiter reported at 0, input C into this output at -900 and muted, delay 2500 us.
Bytes vecOutputRecord()
{
    Bytes v;
    for (int b = 0; b < 16; ++b)
        vBand(v, 0, 100000, b == 0 ? -300 : 0, 100, 0, b == 0 ? 0x81 : 0);
    vU32(v, 3);
    vU32(v, 9000);
    vU8(v, 0);
    vU8(v, 0);
    vZeros(v, 2);
    vU32(v, 4);
    vU32(v, 1800000);
    vU8(v, 1);
    vU8(v, 0);
    vZeros(v, 2);
    vI32(v, -600); // gain
    vZeros(v, 8);
    vU8(v, 0x02); // polarity
    vU8(v, 0x80); // gain lock
    vZeros(v, 2);
    vI32(v, 0); // limiter threshold, relative
    vU32(v, 10000);
    vU32(v, 16);
    vI32(v, 400);
    vU32(v, 16);
    vU32(v, 0); // automatic off
    vU8(v, 0);  // limiter lock
    vZeros(v, 3);
    for (int i = 0; i < 4; ++i)
    {
        vI32(v, i == 2 ? -900 : 0);
        vZeros(v, 8);
        vU8(v, i == 2 ? 5 : 0);
        vZeros(v, 3);
    }
    vU32(v, 2500); // delay
    vZeros(v, 4);
    vU8(v, 0); // delay lock
    vZeros(v, 3);
    return v;
}

} // namespace

TEST_F(RZ6Channel, RecordsFollowTheirTables)
{
    const Bytes in = vecInputRecord();
    ASSERT_EQ(in.size(), 464u);
    const Bytes out = vecOutputRecord();
    ASSERT_EQ(out.size(), 464u);
    dev().vRequestAllSettings();

    EXPECT_TRUE(bHandle(1, -1, 104, in));
    EXPECT_EQ(cur().m_cChannelGain[1].m_lGain, -350);
    EXPECT_EQ(cur().m_cChannelGain[1].m_ucFlags & 1, 1);
    EXPECT_EQ(cur().m_cCompressor[1].m_lThreshold, 1200);
    EXPECT_EQ(dev().cGetParameter(ParamRef{dev().m_ulDeviceId, 1, 6, 1, 1, 0}).lValue, 900);
    EXPECT_EQ(cur().m_cInputPEQ[1 * 8 + 3].m_ulFrequency, 200000u);
    EXPECT_EQ(cur().m_cInputPEQ[1 * 8 + 3].m_lGain, 400);
    EXPECT_EQ(cur().m_cInputHighPass[1].m_ulFrequency, 8000u);
    EXPECT_EQ(cur().m_cInputGEQ[1].m_alBandGain[27], -200);
    EXPECT_EQ(cur().m_cDelay[1].m_ulDelay, 1500u);
    EXPECT_NE(m_strOut.find("CRZ6Device::bHandleChannelMessage channel = 1\n"), std::string::npos);
    EXPECT_NE(m_strOut.find("Gain = -3.50, mute = 1\n"), std::string::npos);

    dev().m_cCurrentMemoryInfo.ucRoutingMode = 2;
    EXPECT_TRUE(bHandle(6, -1, 104, out));
    EXPECT_EQ(cur().m_cOutputPEQ[2 * 16].m_ucLockByte, 0x81);
    EXPECT_EQ(cur().m_cOutputPEQ[2 * 16].m_lGain, -300);
    EXPECT_EQ(cur().m_cOutputHighPass[2].m_ulFrequency, 9000u);
    EXPECT_EQ(cur().m_cOutputLowPass[2].m_ucBypass, 1);
    EXPECT_EQ(cur().m_cChannelGain[6].m_lGain, -600);
    EXPECT_EQ(cur().m_cChannelGain[6].m_ucFlags, 0x02);
    EXPECT_EQ(cur().m_cChannelGain[6].m_ucLockByte, 0x80);
    EXPECT_EQ(cur().m_cLimiter[2].m_lThreshold, 2200);
    EXPECT_EQ(cur().m_cMatrixGain[2 * 8 + 2].m_lGain, -900);
    EXPECT_EQ(cur().m_cMatrixGain[2 * 8 + 2].m_ucFlags & 1, 1);
    EXPECT_EQ(cur().m_cDelay[6].m_ulDelay, 2500u);
    // A record's matrix keeps the wizard's routing mode and leaves the wizard's flag as it was.
    EXPECT_EQ(dev().m_cCurrentMemoryInfo.ucRoutingMode, 2);
    EXPECT_FALSE(dev().m_bDialogOpen);
    // Records never mark the preset modified, and nothing goes back to the unit.
    EXPECT_TRUE(dev().m_vecModified.empty());
    EXPECT_EQ(dev().m_ulLoadReceived, 2u);
    for (const CQueued& q : vecQueued(dev()))
        EXPECT_TRUE(q.lChannel == -1 || q.lObject == -1) << "a reported value was sent back";
}

TEST_F(RZ6Channel, ARecordWhileTheWizardRunsLeavesItsFlagSet)
{
    dev().m_bDialogOpen = true;
    dev().m_cCurrentMemoryInfo.ucRoutingMode = 3;
    EXPECT_TRUE(bHandle(4, -1, 104, vecOutputRecord()));
    EXPECT_TRUE(dev().m_bDialogOpen);
    EXPECT_EQ(dev().m_cCurrentMemoryInfo.ucRoutingMode, 3);
}

TEST_F(RZ6Channel, ShortOrStrayFramesApplyNothing)
{
    dev().vRequestAllSettings();
    const Bytes in = vecInputRecord();
    const Bytes out = vecOutputRecord();
    struct Case
    {
        const char* pszWhat;
        int32_t lChannel, lObject, lMethod;
        Bytes payload;
        bool bReply;
    } const cases[] = {
        {"input record one byte short", 1, -1, 104, Bytes(in.begin(), in.end() - 1), false},
        {"output record one byte short", 6, -1, 104, Bytes(out.begin(), out.end() - 1), false},
        {"record of another method", 1, -1, 105, in, false},
        {"channel 12", 12, -1, 104, in, false},
        {"channel -3", -3, 0, 0, Bytes(13, 0x11), false},
        {"gain of 12 bytes", 2, 0, 0, Bytes(12, 0x11), false},
        {"delay of 3 bytes", 2, 2, 0, Bytes(3, 0x11), false},
        {"PEQ band of 20 bytes", 2, 3, 0, Bytes(20, 0x01), false},
        {"output filter 18", 5, 3, 0, Bytes{18, 0, 0, 0, 3, 0, 0, 0, 0x10, 0x27, 0, 0, 0}, false},
        {"input filter 9", 1, 3, 0, Bytes{9, 0, 0, 0, 3, 0, 0, 0, 0x10, 0x27, 0, 0, 0}, false},
        {"limiter of an input", 1, 4, 0, Bytes(24, 0), false},
        {"limiter of 23 bytes", 5, 4, 0, Bytes(23, 0), false},
        {"matrix report", 5, 1, 0, Bytes(24, 0), false},
        {"empty", 5, 0, 0, Bytes(), false},
    };
    auto pcBefore = std::make_unique<CRZ6ProcObjSet>(cur());
    for (const Case& c : cases)
    {
        EXPECT_EQ(bHandle(c.lChannel, c.lObject, c.lMethod, c.payload), c.bReply) << c.pszWhat;
        EXPECT_EQ(dev().m_ulLoadReceived, 0u) << c.pszWhat;
    }
    // Nothing of any of them reached the settings.
    EXPECT_EQ(vecStoredBytes(*pcBefore), vecStoredBytes(cur()));
}

TEST_F(RZ6Channel, AcknowledgementsAnswerAndChangeNothing)
{
    Bytes ack;
    vI32(ack, 2222);
    for (int32_t c : {0, 7, 11, 30})
        EXPECT_TRUE(bHandle(c, 3, 0, ack)) << c;
    EXPECT_NE(m_strOut.find("RZ6 Channel 30 Message Object 3 ACKed\n"), std::string::npos);
    EXPECT_EQ(cur().m_cChannelGain[0].m_lGain, 0);
}

TEST_F(RZ6Channel, SingleReportsApplyAndMarkThePreset)
{
    Bytes gain;
    vI32(gain, -725);
    vZeros(gain, 8);
    vU8(gain, 0x01);
    EXPECT_FALSE(bHandle(9, 0, 0, gain));
    EXPECT_EQ(cur().m_cChannelGain[9].m_lGain, -725);
    EXPECT_EQ(cur().m_cChannelGain[9].m_ucFlags & 1, 1);
    EXPECT_FALSE(dev().m_vecModified.empty());

    // Output filter 16 is the high-pass, 17 the low-pass.
    for (uint8_t x : {16, 17})
    {
        Bytes f;
        vU32(f, x);
        vU32(f, x == 16 ? 3 : 4);
        vU32(f, x == 16 ? 12000 : 1500000);
        vU8(f, 0);
        EXPECT_FALSE(bHandle(5, 3, 0, f));
    }
    EXPECT_EQ(cur().m_cOutputHighPass[1].m_ulFrequency, 12000u);
    EXPECT_EQ(cur().m_cOutputLowPass[1].m_ulFrequency, 1500000u);

    Bytes limiter;
    vI32(limiter, -500);
    vU32(limiter, 20000);
    vU32(limiter, 16);
    vI32(limiter, 400);
    vU32(limiter, 16);
    vU32(limiter, 0);
    EXPECT_FALSE(bHandle(11, 4, 0, limiter));
    EXPECT_EQ(cur().m_cLimiter[7].m_lThreshold, 1700);
    EXPECT_EQ(cur().m_cLimiter[7].m_ulAutomatic, 0u);
}

TEST_F(RZ6Channel, AFrameWithAValueNoObjectHoldsIsRefusedWhole)
{
    EXPECT_TRUE(bHandle(1, -1, 104, vecInputRecord(-350, 0)));
    // Same record, another gain, and one bypass byte that is neither on nor off.
    EXPECT_TRUE(bHandle(1, -1, 104, vecInputRecord(-900, 7)));
    EXPECT_EQ(cur().m_cChannelGain[1].m_lGain, -350);
    EXPECT_NE(m_strOut.find("report refused"), std::string::npos);
}

TEST_F(RZ6Channel, TheDecoderReadsOnlyTheFrame)
{
    const CRZ6ChannelFrameDecoder cDecoder(7, 4, 12, 12);
    const Bytes in = vecInputRecord();
    const CFrameView cView{2, -1, 104, static_cast<uint32_t>(in.size()), in.data()};
    const auto pcFrame = cDecoder.pcDecode(cView);
    ASSERT_TRUE(pcFrame->m_bRecord);
    // Gain, mute, polarity, 5 compressor, 36 dynamic-EQ, 40 PEQ, 3 high-pass, 28 + 1 GEQ, delay.
    EXPECT_EQ(pcFrame->m_cBatch.nSize(), 3u + 5 + 36 + 40 + 3 + 29 + 1);
    EXPECT_EQ(pcFrame->m_cBatch.vecGetValues()[0].m_cParamRef.ulDeviceId, 7);
    EXPECT_EQ(pcFrame->m_cBatch.vecGetValues()[0].m_cParamRef.ulChIdx, 2);
    pcFrame->m_cLines.vFlush();
    // A device without channels has no frame to take.
    const CRZ6ChannelFrameDecoder cNone(7, 0, 0, 12);
    EXPECT_FALSE(cNone.pcDecode(cView)->m_bChannel);
}

namespace
{
// The family's refused-read-back contract: input records with a bypass byte no band holds.
class CRZ6ReadBackContract : public RZ6Channel
{
protected:
    CDevice& cReadBackDevice() { return *pcAdd(); }
    std::vector<family_contract::SRefusedReadBack> vecRefusedReadBacks()
    {
        Bytes vecFilterType = vecInputRecord(-900, 0);
        vPutAt(vecFilterType, 172 + 20 * 3, 9999); // PEQ band 3's type
        return {{"a PEQ bypass byte of 7", 1, -1, 104, vecInputRecord(-350, 0), vecInputRecord(-900, 7)},
                {"a filter type no band has", 2, -1, 104, vecInputRecord(-350, 0), vecFilterType}};
    }
    std::vector<int64_t> vecChannelValues(CDevice& d, int32_t lChannel)
    {
        const CRZ6ProcObjSet& s = static_cast<CRZ6Device&>(d).m_cCurrentProcObjs;
        return {s.m_cChannelGain[lChannel].m_lGain, int64_t(s.m_cDelay[lChannel].m_ulDelay),
                s.m_cInputPEQ[8 * lChannel + 3].m_lGain, s.m_cCompressor[lChannel].m_lThreshold};
    }
};
} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ6, FamilyReadBackRefusedWhole, CRZ6ReadBackContract);

namespace
{
// The family's unit-report contract, with the reports of the base's decoder.
class CRZ6UnitReportContract : public RZ6Channel
{
protected:
    CDevice& cReportDevice() { return dev(); }
    std::vector<family_contract::SUnitReport> vecUnitReports()
    {
        return family_contract::vecInOutUnitReports(1, 5);
    }
};
} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ6, FamilyUnitReport, CRZ6UnitReportContract);
